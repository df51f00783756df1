#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's analysis speed: 100,000 empty files in 1,000 folders analysed from the window
# (offscreen, current dates as sources) against `kalvento-cli analyse` of the same tree, and the
# window's longest stall during that run (largest gap between two 1 ms timer ticks on the GUI
# thread).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${KALVENTO_BIN:-$root/build/release/bin}"
folders="${BENCH_FOLDERS:-1000}"
per_folder="${BENCH_FILES_PER_FOLDER:-100}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kalvento-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

echo "building $((folders * per_folder)) files in $folders folders under $tree"
python3 - "$tree" "$folders" "$per_folder" <<'PY'
import os, sys
tree, folders, per_folder = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for f in range(folders):
    folder = os.path.join(tree, f"year {2010 + f % 12}", f"album_{f}")
    os.makedirs(folder, exist_ok=True)
    for n in range(per_folder):
        open(os.path.join(folder, f"IMG_{n}.jpg"), "wb").close()
PY

# The window's time runs from the click on Analyse to the list shown (its start-up is not counted;
# the command line's start-up is, which favours neither much: both start the same core).
stalls="$work/stalls"
times="$work/times"
run_window() {
  "$bin/kalvento-window-bench" "$tree/" >"$work/window.txt"
  read -r seconds gap files <"$work/window.txt"
  echo "$gap" >>"$stalls"
  echo "$seconds" >>"$times"
  [ "$files" = "$((folders * per_folder))" ] || { echo "window listed $files files" >&2; exit 1; }
}
run_cli() {
  "$bin/kalvento-cli" analyse --settings "$work/bench.ini" --created SAMEDATE --modified SAMEDATE \
    "$tree/" >"$work/cli.txt"
}

# Warm the cache, then time the best of three runs of each.
run_cli; run_window
rm -f "$times"
source "$(dirname "$0")/best_of_three.sh"
cli=$(best run_cli)
for _ in 1 2 3; do run_window; done
window=$(sort -g "$times" | head -1)
stall=$(sort -n "$stalls" | tail -1)

printf 'window (offscreen):  %.3f s\n' "$window"
printf 'kalvento-cli:        %.3f s\n' "$cli"
printf 'ratio window/cli:    %.2f (goal <= 1.1)\n' "$(echo "$window / $cli" | bc -l)"
printf 'longest GUI stall:   %d ms (goal <= 50 ms)\n' "$stall"
