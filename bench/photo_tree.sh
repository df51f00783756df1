# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmarks that write dates: finds kalvento-cli, makes a private work folder
# (settings, logs and temporary files stay in it) and a tree of empty photos in it.
# Sets: root cli folders files_per_folder rounds work tree sample; now_ns and seconds.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${KALVENTO_CLI:-$root/build/release/bin/kalvento-cli}
folders=${BENCH_FOLDERS:-1000}
files_per_folder=${BENCH_FILES_PER_FOLDER:-100}
rounds=${BENCH_ROUNDS:-3}

if [[ ! -x $cli ]]; then
  echo "no $cli: run 'make build' first" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kalvento-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree
export HOME=$work XDG_CONFIG_HOME=$work/config TMPDIR=$work TZ=Europe/Berlin

echo "creating $((folders * files_per_folder)) files in $folders folders under $tree"
for ((f = 0; f < folders; f++)); do
  dir=$tree/album_$f
  mkdir -p "$dir"
  for ((i = 0; i < files_per_folder; i++)); do : >"$dir/IMG_$i.jpg"; done
done
sample=$tree/album_0/IMG_0.jpg

now_ns() { date +%s%N; }
# Seconds as a decimal text from a nanosecond count.
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
