// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSpinBox>

namespace kalvento::ui {

// A spin field that takes any whole number while typing and, when the edit ends, clamps it to
// its range (75 in a 0..59 field becomes 59, -5 becomes 0) instead of refusing the keys.
class ClampSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  using QSpinBox::QSpinBox;

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;
};

// The number of `text` clamped to [minimum, maximum]; text that is no number gives the minimum.
long long ClampedValue(const QString& text, long long minimum, long long maximum);

}  // namespace kalvento::ui
