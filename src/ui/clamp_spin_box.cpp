// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/clamp_spin_box.h"

#include <QRegularExpression>
#include <algorithm>

namespace kalvento::ui {

// Reads the digits as unsigned so that toULongLong's failure flag catches a number too long for 64
// bits. For example, "75" in 0..59 gives 59, "abc" gives the minimum and "-5" gives the minimum.
long long ClampedValue(const QString& text, long long minimum, long long maximum) {
  const QString digits = text.trimmed();
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
  if (!number.match(digits).hasMatch()) return minimum;
  if (digits.startsWith('-')) return minimum;  // every range here starts at 0 or above
  bool ok = false;
  const qulonglong value = digits.toULongLong(&ok);
  if (!ok || value > static_cast<qulonglong>(maximum)) return maximum;  // also past 64 bits
  return std::clamp(static_cast<long long>(value), minimum, maximum);
}

QValidator::State ClampSpinBox::validate(QString& text, int& pos) const {
  const QString digits = text.trimmed();
  // An empty field or a lone minus sign is a number still being typed, so it must stay
  // Intermediate, or the key that started it would be refused.
  if (digits.isEmpty() || digits == QStringLiteral("-")) return QValidator::Intermediate;
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
  if (!number.match(digits).hasMatch()) return QValidator::Invalid;
  // QSpinBox's verdict is kept only when Acceptable. Its Invalid for an out-of-range value becomes
  // Intermediate, so the keys are taken and fixup clamps later.
  const QValidator::State state = QSpinBox::validate(text, pos);
  return state == QValidator::Acceptable ? state : QValidator::Intermediate;
}

void ClampSpinBox::fixup(QString& text) const {
  // A field left empty or at "-" ends at the minimum, since ClampedValue gives the minimum for
  // text that is no number.
  text = QString::number(ClampedValue(text, minimum(), maximum()));
}

}  // namespace kalvento::ui
