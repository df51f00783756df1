// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPalette>

namespace kalvento::ui {

// What the result list paints with: the rows' backgrounds, the bars between columns and the
// texts.
struct GridColours {
  QColor header;
  QColor folder;
  QColor row;
  QColor even_bar;
  QColor odd_bar;
  QColor text;
  QColor unmarked;
  QColor written;  // fields beginning "<-"
  QColor failed;   // fields beginning "!!"
  QColor highlight;
};

// The list's colours under `palette`: the fixed greys and white of the light design under a light
// palette; under a dark one the palette's own base and text, with every text colour lightened
// until it reads on every background at a contrast of at least kReadableContrast.
GridColours GridColoursFor(const QPalette& palette);

// The contrast ratio of two colours as accessibility guidelines define it (1 to 21).
double ContrastRatio(const QColor& first, const QColor& second);
inline constexpr double kReadableContrast = 4.5;

}  // namespace kalvento::ui
