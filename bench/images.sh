#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Image analysis speed: kalvento-cli analyse (image sources only) against a plain driver of one
# `exiftool -stay_open` that sends the same seven request lines per file and reads each answer to
# its end, in the same call. Two cases: 2,000 small JPEGs with EXIF dates (our sessions read
# ahead on every core, so we should need clearly less than the one-session driver) and a single
# photo (start-up and stop: no fixed waits of ours on top of ExifTool's own start).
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
folder=""
run_ours() {
  "$cli" analyse --settings "$settings" --created "EXIF taken,IPTC created" \
    --modified "EXIF changed,XMP modified" "$folder/" >"$work/ours.txt"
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
for case in many one; do
  if [ "$case" = many ]; then folder="$tree"; goal=0.6; label="$count JPEGs"; else
    folder="$single"; goal=1.5; label="one photo"; fi
  run_ours; run_baseline  # warm the cache
  proposed=$(grep -c "2019.07.14 10:12:33" "$work/ours.txt" || true)
  expected=$(grep -c "2019:07:14 10:12:33" "$work/baseline.txt" || true)
  [ "$proposed" = "$expected" ] && [ "$proposed" -gt 0 ] ||
    { echo "$label: $proposed EXIF dates proposed, $expected read by the driver" >&2; exit 1; }
  ours=$(best run_ours)
  baseline=$(best run_baseline)
  printf '%s: kalvento-cli analyse %.3f s, one-session exiftool driver %.3f s\n' \
    "$label" "$ours" "$baseline"
  printf '%s ratio: %.2f (goal <= %s)\n' "$label" "$(echo "$ours / $baseline" | bc -l)" "$goal"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
