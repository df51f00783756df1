#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The result list's view: the grid (offscreen, the window's size) over a list of a million lines
# against the same grid over 100 lines. Paint, jump to the end, hand-back and search times with
# their ratios to the small list, and the memory the grid adds over the list.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${KALVENTO_BIN:-$root/build/release/bin}"
lines="${BENCH_LINES:-1000000}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kalvento-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$bin/kalvento-view-bench" "$lines" || { echo "kalvento-view-bench failed" >&2; exit 1; }
