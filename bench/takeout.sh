#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Photo-export sidecars: kalvento-cli analyse with "JSON taken" first in both lists over 100,000
# photos in 1,000 folders, each with its Takeout sidecar (plain, supplemental, cut, numbered
# duplicates and edited copies mixed), against the same photos without sidecars, on a warm cache.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${KALVENTO_CLI:-$root/build/release/bin/kalvento-cli}"
folders="${BENCH_FOLDERS:-1000}"
per_folder="${BENCH_FILES_PER_FOLDER:-100}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kalvento-bench-XXXXXX")"
trap '[ -n "${KEEP_TREE:-}" ] || rm -rf "$work"' EXIT
[ -n "${KEEP_TREE:-}" ] && echo "tree: $work"

echo "building $((folders * per_folder)) photos in $folders folders, with and without sidecars"
python3 - "$work" "$folders" "$per_folder" <<'PY'
import json, os, sys
work, folders, per_folder = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
base = 1262304000  # 2010-01-01
def sidecar_name(photo, n):
    kind = n % 5
    if kind == 3:  # edited copy: the original's sidecar
        return photo.replace("-edited", "") + ".json"
    if kind == 4:  # numbered duplicate
        stem, ext = photo.rsplit(".", 1)
        return stem[:-3] + "." + ext + ".supplemental-metadata(1).json"
    middle = [".json", ".supplemental-metadata.json", ".supplemental-metadata.json"][kind]
    text = photo + middle[:-5]
    return text[:46] + ".json"
for f in range(folders):
    rel = os.path.join(f"Fotos aus {2010 + f % 12}", f"album_{f}")
    for tree in ("with", "without"):
        os.makedirs(os.path.join(work, tree, rel), exist_ok=True)
    for n in range(per_folder):
        photo = [f"IMG_{n}.jpg", f"PXL_20190714_081233123_{n}.MP.jpg",
                 f"Urlaub in Knaufspesch in der Schneifel ({n}).JPG", f"IMG_{n}-edited.jpg",
                 f"IMG_{n}(1).jpg"][n % 5]
        when = base + (f * per_folder + n) * 3607
        for tree in ("with", "without"):
            path = os.path.join(work, tree, rel, photo)
            open(path, "wb").close()
            os.utime(path, (when, when))
        taken = {"timestamp": str(when - 86400), "formatted": ""}
        data = {"title": photo, "description": "", "imageViews": "7",
                "creationTime": {"timestamp": str(when), "formatted": ""},
                "photoTakenTime": taken,
                "geoData": {"latitude": 50.3, "longitude": 6.5, "altitude": 0.0,
                            "latitudeSpan": 0.0, "longitudeSpan": 0.0},
                "url": "https://photos.google.com/photo/AF1QipN" + "x" * 40,
                "googlePhotosOrigin": {"mobileUpload": {"deviceType": "ANDROID_PHONE"}}}
        with open(os.path.join(work, "with", rel, sidecar_name(photo, n)), "w") as out:
            json.dump(data, out, indent=2)
PY

settings="$work/bench.ini"
analyse() {
  "$cli" analyse --settings "$settings" --created "$1" --modified "$1" "$2/" >"$3"
}
run_ours() { analyse "JSON taken,SAMEDATE" "$work/with" "$work/ours.txt"; }
run_baseline() { analyse "JSON taken,SAMEDATE" "$work/without" "$work/baseline.txt"; }
# The tree with sidecars, the source off: its files (the sidecars are files, too) without reading
# a sidecar.
run_listing() { analyse "SAMEDATE" "$work/with" "$work/listing.txt"; }

# Warm the cache, then time the best of three runs of each.
run_ours; run_baseline; run_listing
source "$(dirname "$0")/best_of_three.sh"
ours=$(best run_ours)
baseline=$(best run_baseline)
listing=$(best run_listing)
from_sidecar=$(awk -F'\t' 'NR > 2 && NF == 7 && $6 != "" && $6 !~ /aktuelles/' "$work/ours.txt" | wc -l)
photos=$(awk -F'\t' 'NR > 2 && NF == 7 && $1 !~ /\.json$/' "$work/ours.txt" | wc -l)

printf 'photos listed:            %d (%d dated from their sidecar)\n' "$photos" "$from_sidecar"
printf 'with sidecars:            %.3f s\n' "$ours"
printf 'without sidecars:         %.3f s\n' "$baseline"
printf 'ratio with/without:       %.2f (goal <= 1.5)\n' "$(echo "$ours / $baseline" | bc -l)"
printf 'with sidecars, source off: %.3f s (the sidecars listed as files, none read)\n' "$listing"
printf 'ratio read/not read:      %.2f\n' "$(echo "$ours / $listing" | bc -l)"
