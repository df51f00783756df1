// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grid_colours.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/result_grid.h"

namespace kalvento::ui {
namespace {

// `share` of `to` mixed into `from` (0 keeps `from`).
QColor Mix(const QColor& from, const QColor& to, double share) {
  const auto channel = [share](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * share));
  };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

double Luminance(const QColor& colour) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
         0.0722 * linear(colour.blue());
}

// `colour`, moved towards white (on dark backgrounds) until it reads on each of `backgrounds`.
template <size_t N>
QColor Readable(QColor colour, const std::array<QColor, N>& backgrounds) {
  const auto worst = [&backgrounds](const QColor& c) {
    double lowest = 21.0;
    for (const QColor& back : backgrounds) lowest = std::min(lowest, ContrastRatio(c, back));
    return lowest;
  };
  for (int step = 0; step < 40 && worst(colour) < kReadableContrast; ++step) {
    colour = Mix(colour, Qt::white, 0.1);
  }
  return colour;
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
  const double a = Luminance(first);
  const double b = Luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

GridColours GridColoursFor(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const QColor text = palette.color(QPalette::Active, QPalette::Text);
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  GridColours colours;
  if (base.lightnessF() >= 0.5) {
    // The light design, whatever light palette the desktop has.
    colours.header = QColor(ResultGrid::kHeaderColour);
    colours.folder = QColor(ResultGrid::kFolderColour);
    colours.row = QColor(ResultGrid::kRowColour);
    colours.even_bar = QColor(ResultGrid::kEvenBarColour);
    colours.odd_bar = QColor(ResultGrid::kOddBarColour);
    colours.text = QColor(Qt::black);
    colours.unmarked = QColor(ResultGrid::kUnmarkedColour);
    colours.written = QColor(ResultGrid::kWrittenColour);
    colours.failed = QColor(ResultGrid::kFailedColour);
    // A light tint of the selection colour, so that the cell's own colours still read on it.
    const QColor over = palette.color(QPalette::Active, QPalette::HighlightedText);
    const auto tint = [](int a, int b) { return (a * 199 + b * 57) / 256; };
    colours.highlight =
        QColor(tint(over.red(), highlight.red()), tint(over.green(), highlight.green()),
               tint(over.blue(), highlight.blue()));
    return colours;
  }
  // A dark palette: its base for the rows, shades towards its text for headers and bars.
  colours.row = base;
  colours.folder = Mix(base, text, 0.08);
  colours.header = Mix(base, text, 0.2);
  colours.even_bar = Mix(base, text, 0.45);
  colours.odd_bar = Mix(base, text, 0.15);
  colours.highlight = Mix(base, highlight, 0.45);
  const std::array<QColor, 4> backs = {colours.row, colours.folder, colours.header,
                                       colours.highlight};
  colours.text = Readable(text, backs);
  colours.unmarked = Readable(Mix(text, base, 0.4), backs);
  colours.written = Readable(QColor(0x00C400), backs);
  colours.failed = Readable(QColor(0xFF0000), backs);
  return colours;
}

}  // namespace kalvento::ui
