#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and build file of ours names its licence near the top.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=0
while IFS= read -r file; do
  case $file in
    tests/fixtures/* | tests/fuzz/corpus/* | samples/*) continue ;;
  esac
  if ! head -n 5 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "check-licence: $file has no SPDX-License-Identifier line" >&2
    missing=1
  fi
done < <(git ls-files --cached --others --exclude-standard -- \
  '*.cpp' '*.h' '*.h.in' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' Makefile .ci/run \
  data/bash-completion/kalvento-cli 'data/man/*.1' '*.html' '*.desktop')
exit $missing
