#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The three exports of a result list of 1,000,000 file rows: time and peak memory of each type
# (the PDF report's on a line of its own, with its goal);
# the text export against writing the same bytes with `cat` from a file, and with `cat` followed by
# `sync` of the copy (the export flushes its file to disk before it replaces the old one, so that
# a power cut leaves the old file or the new, never an empty one; plain `cat` leaves the bytes in
# the page cache). All into the same folder; five runs of each, taken in turns, and their medians.
#
#   bash bench/exports.sh            (BENCH_ROWS=... for another size)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rows=${BENCH_ROWS:-1000000}
build=${BENCH_BUILD:-$root/build/bench-exports}
work=$(mktemp -d "${TMPDIR:-/tmp}/kalvento-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if ! { cmake -S "$root/bench/exports" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" &&
       cmake --build "$build" --target exports_bench -j "${JOBS:-2}"; } >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
bench=$build/exports_bench
export TZ=Europe/Berlin

seconds_of() {  # command... ; prints its wall time in seconds
  local start end
  start=$(date +%s.%N); "$@"; end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() {  # numbers... ; prints the middle one
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

run_export() {  # type output ; prints "seconds before_kib peak_kib lines"
  "$bench" "$1" "$2" "$rows"
}

echo "result list: $rows file rows"
printf '%-14s %10s %12s %14s %14s\n' export seconds "file MiB" "list KiB" "peak KiB"
pdf_line=""
for type in tab semicolon xls pdf; do
  out=$work/list.$type
  rounds=3
  [[ $type == pdf ]] && rounds=1
  best=""
  for ((r = 0; r < rounds; r++)); do
    rm -f "$out"
    read -r seconds before peak lines < <(run_export "$type" "$out")
    if [[ -z $best ]] || (( $(echo "$seconds < $best" | bc -l) )); then best=$seconds; fi
  done
  size=$(stat -c %s "$out")
  printf '%-14s %10.3f %12.1f %14d %14d\n' "$type" "$best" "$(echo "$size / 1048576" | bc -l)" \
    "$before" "$peak"
  [[ $type == tab ]] && cp "$out" "$work/source.txt"
  [[ $type == pdf ]] && pdf_line=$(printf 'PDF report: %.1f s, peak %.0f MB with the list, %.0f MB above it (goal <= 10 s, <= 300 MB)' \
    "$best" "$(echo "$peak * 1024 / 1000000" | bc -l)" "$(echo "($peak - $before) * 1024 / 1000000" | bc -l)")
  rm -f "$out"
done

# The text export and a cat of its bytes, five times each, in turns: both see the same state of
# the machine, and the medians leave out a stray slow run.
copy() { cat "$work/source.txt" >"$work/copy.txt"; }
copy_flushed() { cat "$work/source.txt" >"$work/copy.txt" && sync "$work/copy.txt"; }
copy
texts=()
cats=()
flushed=()
for _ in 1 2 3 4 5; do
  rm -f "$work/list.tab"
  read -r seconds _ _ _ < <(run_export tab "$work/list.tab")
  texts+=("$seconds")
  rm -f "$work/copy.txt"
  cats+=("$(seconds_of copy)")
  rm -f "$work/copy.txt"
  flushed+=("$(seconds_of copy_flushed)")
done
rm -f "$work/list.tab" "$work/copy.txt"
text_median=$(median "${texts[@]}")
cat_median=$(median "${cats[@]}")
flushed_median=$(median "${flushed[@]}")
printf 'text export, median of 5: %.3f s; of the same %.1f MiB, median of 5: cat %.3f s, cat + sync %.3f s\n' \
  "$text_median" "$(echo "$(stat -c %s "$work/source.txt") / 1048576" | bc -l)" "$cat_median" \
  "$flushed_median"
printf 'ratio text export / cat: %.2f (the export alone flushes to disk)\n' \
  "$(echo "$text_median / $cat_median" | bc -l)"
printf 'ratio text export / cat + sync: %.2f (goal <= 1.5)\n' \
  "$(echo "$text_median / $flushed_median" | bc -l)"
echo "$pdf_line"
