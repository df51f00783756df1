#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# What the terminal's progress line costs: `kalvento-cli analyse` of 100,000 files in 1,000
# folders with its stderr on a terminal (a pseudo-terminal made by script(1)), once drawing the
# progress line and once with --no-progress, best of three each on a warm cache. Prints both
# times and their ratio.
#
#   make build && bash bench/progress.sh        (KALVENTO_CLI=... for another binary)
set -euo pipefail

source "$(dirname "$0")/photo_tree.sh"
command -v script >/dev/null || { echo "script(1) (util-linux) is needed" >&2; exit 1; }

run_analyse() {  # $1: extra option (or none); stdout to a file, stderr on the pseudo-terminal
  script -qec "'$cli' analyse '$tree/' --settings '$work/settings.ini' $1 >'$work/list.txt'" \
    "$work/terminal.txt" </dev/null >/dev/null || { echo "kalvento-cli analyse failed" >&2; exit 1; }
}

find "$tree" -type f >/dev/null
run_analyse ""
grep -q $'\r' "$work/terminal.txt" || { echo "no progress line was drawn" >&2; exit 1; }
run_analyse --no-progress
if grep -q $'\r\x1b\\[K' "$work/terminal.txt"; then
  echo "--no-progress drew a progress line" >&2
  exit 1
fi

best_with=
best_without=
for ((r = 1; r <= rounds; r++)); do
  start=$(now_ns); run_analyse ""; took=$(($(now_ns) - start))
  [[ -z $best_with || $took -lt $best_with ]] && best_with=$took
  start=$(now_ns); run_analyse --no-progress; took=$(($(now_ns) - start))
  [[ -z $best_without || $took -lt $best_without ]] && best_without=$took
done

echo "files:                    $((folders * files_per_folder))"
echo "analyse, progress line:   $(seconds "$best_with") s"
echo "analyse, --no-progress:   $(seconds "$best_without") s"
echo "ratio (line / none):      $(awk -v a="$best_with" -v b="$best_without" 'BEGIN { printf "%.3f", a / b }')"
