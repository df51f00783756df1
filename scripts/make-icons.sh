#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the PNG icon sizes desktops use from data/icons/kalvento.svg (with rsvg-convert from
# librsvg2-bin). The PNGs are committed; run this after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" kalvento.svg -o "hicolor/${size}x${size}/apps/kalvento.png"
done
