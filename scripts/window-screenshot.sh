#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's screenshot: the window on a private virtual display, after an analysis of the
# samples. Needs Xvfb, xdotool and ImageMagick (apt-get install xvfb xdotool imagemagick).
# Usage: scripts/window-screenshot.sh [PROGRAM] [OUT.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build/release/bin/kalvento}")"
out="$(realpath -m "${2:-$root/docs/window.png}")"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install xvfb xdotool imagemagick)" >&2; exit 2; }
done

scratch="$(mktemp -d /tmp/kalvento-screenshot.XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The samples with the dates copied files have, and a settings file that chooses them.
bash "$root/scripts/make-samples.sh" "$scratch/Beispiele" >/dev/null
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_CONFIG_HOME/Kalvento" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '\xef\xbb\xbf\r\nLastDirectory = %s/\r\nDateFormatCreated = YYYY-MM-DD\r\nDateFormatModified = YYYY-MM-DD\r\nCreatedListEntries = 0,1;1,1;2,1;3,1;7,1;8,1;4,0;5,0;6,0;9,0;10,0\r\nModifiedListEntries = 0,1;1,1;2,1;3,1;7,1;8,1;4,0;5,0;6,0;9,0;10,0\r\n' \
  "$scratch/Beispiele" > "$XDG_CONFIG_HOME/Kalvento/Kalvento.ini"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1024x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$program" 2>"$scratch/kalvento.log" &
program_pid=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name '^Kalvento$' 2>/dev/null | head -1)" && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { cat "$scratch/kalvento.log" >&2; echo "no window" >&2; exit 1; }
sleep 1
# Analyse: the run button below the tab panel (window coordinates, menu bar included).
xdotool mousemove --window "$window" 315 387 click 1
sleep 3
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
# Its settings are of no further use: the program is simply ended.
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
echo "screenshot: $out"
