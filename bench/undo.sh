#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Undo of a correction of 100,000 files in 1,000 folders: `kalvento-cli undo LOG` against the
# `kalvento-cli correct --log` run that wrote LOG (a fixed Modified date, every file renamed
# after it). Each round corrects with another date and undoes it again, both on a warm cache;
# the best time of each counts. Prints both times and their ratio.
#
#   make build && bash bench/undo.sh        (KALVENTO_CLI=... for another binary)
set -euo pipefail

source "$(dirname "$0")/photo_tree.sh"
# Every file is renamed after its new date, so the undo has names to give back too.
mkdir -p "$work/config/Kalvento"
printf 'RenameFormat=YYYYMMDD_\nRenameDate=modified\nRenameType=corrected\n' \
  >"$work/config/Kalvento/KalventoOptions.ini"
find "$tree" -type f -print0 | xargs -0 touch -m -d "2010-05-01 12:00:00"
original=$(stat -c %Y "$sample")

run_correct() {  # $1: day of February 2020; leaves the log's path in $log
  # German words, whatever the locale: the log's path is read from them.
  "$cli" correct "$tree/" --lang de --settings "$work/settings.ini" --log --no-created \
    --modified FIXEDDATE --fixed-modified "$(printf '%02d' "$1").02.2020,10:00:00" \
    </dev/null >"$work/list.txt" 2>"$work/cli.err" || { cat "$work/cli.err" >&2; exit 1; }
  log=$(sed -n 's/^Protokoll: //p' "$work/cli.err")
}

run_undo() {
  "$cli" undo "$log" </dev/null >"$work/undo.txt" 2>"$work/undo.err" \
    || { echo "kalvento-cli undo failed:" >&2; cat "$work/undo.err" >&2; exit 1; }
}

check_round() {  # $1: day of the correction just undone
  local renamed
  renamed=$tree/album_0/202002$(printf '%02d' "$1")_IMG_0.jpg
  if [[ ! -e $sample || -e $renamed || $(stat -c %Y "$sample") != "$original" ]]; then
    echo "round $1: kalvento-cli undo did not restore $sample" >&2
    exit 1
  fi
}

# Warm the cache (and check both runs) before anything is timed.
find "$tree" -type f >/dev/null
run_correct 28
[[ -n $log && -e $tree/album_0/20200228_IMG_0.jpg ]] || { echo "no correction or log" >&2; exit 1; }
run_undo
check_round 28

best_correct=
best_undo=
for ((r = 1; r <= rounds; r++)); do
  start=$(now_ns); run_correct "$r"; took=$(($(now_ns) - start))
  [[ -z $best_correct || $took -lt $best_correct ]] && best_correct=$took
  start=$(now_ns); run_undo; took=$(($(now_ns) - start))
  [[ -z $best_undo || $took -lt $best_undo ]] && best_undo=$took
  check_round "$r"
done

echo "files:                $((folders * files_per_folder)) (each corrected, renamed, and back)"
echo "kalvento-cli correct: $(seconds "$best_correct") s"
echo "kalvento-cli undo:    $(seconds "$best_undo") s"
echo "ratio:                $(awk -v a="$best_undo" -v b="$best_correct" 'BEGIN { printf "%.2f", a / b }') (goal <= 1.2)"
