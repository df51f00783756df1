// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalvento::cli {

// Where a run stands, for the progress line.
struct ProgressState {
  int64_t done = 0;
  int64_t total = 0;   // 0: not known (the analysis finds its files as it goes)
  double seconds = 0;  // since the run started
  std::string_view folder;
  int tick = 0;  // counts the redraws; moves the bar while the total is not known
};

// One terminal line of at most `width` characters: bar, percent (when the total is known),
// files done / total, files per second, time elapsed, time left, and the folder at work, cut
// from the left when the line is too long.
//   [=========>          ]  45%  90000/200000 files  12345 files/s  0:07  ETA 0:09  /photos/2019/
std::string ProgressLine(const ProgressState& state, size_t width);

// "0:07", "12:05", "1:02:03".
std::string ClockText(int64_t seconds);

}  // namespace kalvento::cli
