#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and runs each for the given number of seconds.
# Usage: scripts/run-fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
seconds=${2:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
# Absolute, because each target runs in a scratch folder of its own.
build_dir=$(realpath -m "${1:-build/fuzz}")
CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKALVENTO_TESTS=OFF -DKALVENTO_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target fuzzers -j "${JOBS:-$(nproc)}"
# Whole stacks for every allocation, so a leak inside a library (suppressed by name) is told from
# one of ours even where the library keeps no frame pointers.
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# GLib's slice allocator would keep a lost GObject reachable and out of the leak check's sight.
export G_SLICE=always-malloc

# The longest input of each target: a little past the most bytes its reader takes, so the cut at
# the bound is fuzzed too. Targets not named here read small heads or lines.
max_len_of() {
  case $1 in
    heic | avchd | takeout_sidecar) echo $((1048576 + 4096)) ;;  # 1 MiB heads, sidecars
    msg_utf16) echo $((196608 + 4096)) ;;                  # the .msg scan
    eml | ole_summary) echo $((4 * 1048576 + 4096)) ;;     # message text, summary stream
    xmp) echo $((16 * 1048576 + 4096)) ;;                  # sidecar files
    core_xml | meta_xml) echo $((64 * 1048576 + 4096)) ;;  # ZIP members
    msg_compound) echo $((16 * 1048576)) ;;                # compound files (streams up to 512 MiB are not fuzzable)
    *) echo 65536 ;;
  esac
}
status=0
for program in "$build_dir"/bin/fuzz_*; do
  [ -x "$program" ] || continue
  name=${program##*/fuzz_}
  work=$(mktemp -d)
  seeds=()
  [ -d "$root/tests/fuzz/corpus/$name" ] && seeds=("$root/tests/fuzz/corpus/$name")
  max_len=$(max_len_of "$name")
  echo "fuzz $name: ${seconds} s, inputs up to $max_len bytes"
  if ! (cd "$work" && "$program" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
        "$work" "${seeds[@]}" >"$work/log" 2>&1); then
    tail -40 "$work/log"
    echo "fuzz $name: FAILED" >&2
    status=1
  fi
  rm -rf "$work"
done
exit $status
