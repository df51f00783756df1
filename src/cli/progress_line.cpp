// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/progress_line.h"

#include <algorithm>

#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento::cli {
namespace {

constexpr size_t kBarWidth = 20;
constexpr std::string_view kEllipsis = "…";

// With a known total, filled = done * 20 / total. Example: 90000 of 200000 fills 9 cells with '='
// and puts '>' at cell 9. At done == total all 20 cells are filled and no '>' is drawn; a negative
// done clamps to 0.
std::string Bar(const ProgressState& state) {
  std::string bar(kBarWidth, ' ');
  if (state.total > 0) {
    const int64_t done = std::clamp<int64_t>(state.done, 0, state.total);
    const size_t filled = static_cast<size_t>(done * static_cast<int64_t>(kBarWidth) / state.total);
    std::fill_n(bar.begin(), filled, '=');
    if (filled < kBarWidth) bar[filled] = '>';
  } else {
    // A small block that runs to and fro, as pv shows a run of unknown size.
    constexpr size_t kBlock = 3;
    // span is 17, so step cycles through 0..33 and `at` rises 0..17, then falls back. Example:
    // tick 20 gives step 20 and at = 34 - 20 = 14.
    const size_t span = kBarWidth - kBlock;
    const size_t step = static_cast<size_t>(state.tick) % (2 * span);
    const size_t at = step <= span ? step : 2 * span - step;
    bar.replace(at, kBlock, "<=>");
  }
  return "[" + bar + "]";
}

// The last characters of `text` that fit in `room`, with an ellipsis in front when cut.
std::string Tail(std::string_view text, size_t room) {
  // Lengths count code points, not bytes. A room of 1 or less cannot hold more than the ellipsis,
  // so it yields nothing.
  const size_t length = CodePointCount(text);
  if (length <= room) return std::string(text);
  if (room <= 1) return "";
  size_t skip = length - (room - 1);
  size_t at = 0;
  // Each pass steps over one lead byte and its continuation bytes. Example: "/photos/2019/" (13)
  // with room 6 skips 8 code points and gives "…2019/".
  while (skip > 0 && at < text.size()) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    --skip;
  }
  return std::string(kEllipsis) + std::string(text.substr(at));
}

}  // namespace

std::string ClockText(int64_t seconds) {
  // Negative input clamps to 0. Example: 3723 gives "1:02:03" and 65 gives "1:05"; minutes are
  // padded only when hours are shown.
  seconds = std::max<int64_t>(seconds, 0);
  const int64_t hours = seconds / 3600;
  const int64_t minutes = seconds / 60 % 60;
  const auto two = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (hours > 0) return std::to_string(hours) + ":" + two(minutes) + ":" + two(seconds % 60);
  return std::to_string(minutes) + ":" + two(seconds % 60);
}

std::string ProgressLine(const ProgressState& state, size_t width) {
  std::string line = Bar(state);
  if (state.total > 0) {
    // The percent is clamped to 0..100, so it has at most three digits and is right-aligned in
    // five columns: 45 becomes "   45%".
    const int64_t percent = std::clamp<int64_t>(state.done * 100 / state.total, 0, 100);
    std::string number = std::to_string(percent);
    line += std::string(5 - std::min<size_t>(number.size(), 3), ' ') + number + "%";
    line += "  " + std::to_string(state.done) + "/" + std::to_string(state.total);
  } else {
    line += "  " + std::to_string(state.done);
  }
  line += " " + Text("TXT00985");
  // Below 0.05 s no rate is computed, so the first redraws do not divide by a near-zero time.
  const double rate = state.seconds > 0.05 ? static_cast<double>(state.done) / state.seconds : 0;
  if (rate > 0)
    line += "  " + std::to_string(static_cast<int64_t>(rate + 0.5)) + " " + Text("TXT00986");
  line += "  " + ClockText(static_cast<int64_t>(state.seconds));
  // Time left appears only when the total is known, the rate is positive and the run is
  // unfinished; it is rounded to the nearest second.
  if (state.total > 0 && rate > 0 && state.done < state.total) {
    const double left = static_cast<double>(state.total - state.done) / rate;
    line += "  " + Text("TXT00987") + " " + ClockText(static_cast<int64_t>(left + 0.5));
  }
  const size_t used = CodePointCount(line);
  // The folder is added only when at least three columns remain after the two spaces; Tail keeps
  // its end.
  if (!state.folder.empty() && used + 2 < width)
    line += "  " + Tail(state.folder, width - used - 2);
  // A very narrow terminal gets the start of the line only.
  while (CodePointCount(line) > width && !line.empty()) {
    // Walks back from the last byte to a lead byte, so each pass removes one whole code point.
    size_t cut = line.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.erase(cut);
  }
  return line;
}

}  // namespace kalvento::cli
