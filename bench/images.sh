#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Image analysis speed: kalvento-cli analyse (image sources only) through exiv2 (ImageReader =
# auto, the default) against, in the same call:
# - a plain driver of one `exiftool -stay_open` that sends the same seven request lines per file
#   and reads each answer to its end;
# - `exiv2 -T rename` setting every file's time from its EXIF date, on a fresh copy of the tree
#   for each run (the copy is not timed);
# - kalvento-cli analyse through ExifTool (ImageReader = exiftool), the reading of earlier
#   versions.
# Two cases: 2,000 small JPEGs with EXIF dates and a single photo (start-up and stop: no slower
# than through ExifTool).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${KALVENTO_CLI:-}"
for candidate in "$root/build/rel/bin/kalvento-cli" "$root/build/release/bin/kalvento-cli"; do
  if [ -z "$cli" ] && [ -x "$candidate" ]; then cli="$candidate"; fi
done
[ -n "$cli" ] || { echo "no release kalvento-cli (set KALVENTO_CLI)" >&2; exit 1; }
count="${BENCH_IMAGES:-2000}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kalvento-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
tree="$work/photos"
single="$work/one"
mkdir -p "$tree" "$single"

echo "building $count JPEGs with EXIF dates under $tree"
python3 - "$tree/template.jpg" <<'PY'
import sys
jpeg = bytes.fromhex("ffd8ffdb004300") + b"\x01" * 64 + bytes.fromhex(
    "ffc0000b080001000101011100" "ffda000801010000003f00" "00ffd9")
open(sys.argv[1], "wb").write(jpeg)
PY
exiftool -q -overwrite_original '-DateTimeOriginal=2019:07:14 10:12:33' \
  '-ModifyDate=2019:07:15 08:00:00' '-XMP:CreateDate=2019:07:14 10:12:33' "$tree/template.jpg"
for ((i = 0; i < count; i++)); do cp "$tree/template.jpg" "$tree/IMG_$i.jpg"; done
mv "$tree/template.jpg" "$single/photo.jpg"

settings="$work/bench.ini"
exiftool_settings="$work/exiftool.ini"
printf 'ImageReader = exiftool\r\n' >"$exiftool_settings"
folder=""
analyse() {
  "$cli" analyse --settings "$1" --created "EXIF taken,IPTC created" \
    --modified "EXIF changed,XMP modified" "$folder/" >"$2"
}
run_ours() { analyse "$settings" "$work/ours.txt"; }
run_ours_exiftool() { analyse "$exiftool_settings" "$work/ours_exiftool.txt"; }
copy="$work/copy"
run_exiv2_rename() { exiv2 -T rename "$copy"/*.jpg; }
# The shortest of three runs of exiv2 -T rename, each on a fresh copy (copying not timed).
best_exiv2_rename() {
  local best_time="" start end elapsed
  for _ in 1 2 3; do
    rm -rf "$copy"; cp -a "$folder" "$copy"
    start=$(date +%s.%N); run_exiv2_rename; end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc -l)
    if [ -z "$best_time" ] || [ "$(echo "$elapsed < $best_time" | bc -l)" = 1 ]; then best_time=$elapsed; fi
  done
  echo "$best_time"
}
run_baseline() {
  python3 - "$folder" >"$work/baseline.txt" <<'PY'
import os, subprocess, sys
folder = sys.argv[1]
tool = subprocess.Popen(["exiftool", "-stay_open", "True", "-@", "-"], stdin=subprocess.PIPE,
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
for name in sorted(os.listdir(folder)):
    path = os.path.join(folder, name)
    request = ["-charset", "filename=utf8", path, "-G0", "-S", "-a", "-execute"]
    tool.stdin.write(("\n".join(request) + "\n").encode())
    tool.stdin.flush()
    tags = {}
    for line in tool.stdout:
        text = line.decode(errors="replace").rstrip("\r\n")
        if text == "{ready}":
            break
        key, _, value = text.partition(": ")
        tags.setdefault(key, value)
    print(name, tags.get("[EXIF] DateTimeOriginal", ""))
tool.stdin.write(b"-stay_open\nFalse\n")
tool.stdin.flush()
tool.wait()
PY
}

source "$(dirname "$0")/best_of_three.sh"
echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
ratio() { echo "$1 / $2" | bc -l; }
for case in many one; do
  if [ "$case" = many ]; then folder="$tree"; label="$count JPEGs"; else
    folder="$single"; label="one photo"; fi
  run_ours; run_ours_exiftool; run_baseline  # warm the cache
  proposed=$(grep -c "2019.07.14 10:12:33" "$work/ours.txt" || true)
  through_exiftool=$(grep -c "2019.07.14 10:12:33" "$work/ours_exiftool.txt" || true)
  expected=$(grep -c "2019:07:14 10:12:33" "$work/baseline.txt" || true)
  [ "$proposed" = "$expected" ] && [ "$through_exiftool" = "$expected" ] && [ "$proposed" -gt 0 ] ||
    { echo "$label: $proposed EXIF dates proposed ($through_exiftool through ExifTool), $expected read by the driver" >&2; exit 1; }
  cmp -s "$work/ours.txt" "$work/ours_exiftool.txt" ||
    { echo "$label: the rows through exiv2 differ from those through ExifTool" >&2; exit 1; }
  ours=$(best run_ours)
  ours_exiftool=$(best run_ours_exiftool)
  baseline=$(best run_baseline)
  exiv2_rename=$(best_exiv2_rename)
  printf '%s: kalvento-cli analyse %.3f s (through ExifTool %.3f s), one-session exiftool driver %.3f s, exiv2 -T rename %.3f s\n' \
    "$label" "$ours" "$ours_exiftool" "$baseline" "$exiv2_rename"
  if [ "$case" = many ]; then
    printf '%s ratio to the exiftool driver: %.3f (goal <= 0.1)\n' "$label" "$(ratio "$ours" "$baseline")"
    printf '%s ratio to exiv2 -T rename: %.2f (goal <= 3)\n' "$label" "$(ratio "$ours" "$exiv2_rename")"
  else
    printf '%s ratio to kalvento-cli through ExifTool: %.2f (goal <= 1)\n' "$label" \
      "$(ratio "$ours" "$ours_exiftool")"
    printf '%s ratio to the exiftool driver: %.2f\n' "$label" "$(ratio "$ours" "$baseline")"
  fi
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
