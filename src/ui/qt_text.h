// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace kalvento::ui {

// A text of the table, and any UTF-8 text, as Qt wants them.
inline QString T(std::string_view key) { return QString::fromStdString(Text(key)); }
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// Numbers and dates in the window follow the language of its texts: start-up makes the locale of
// that language the default.
inline QLocale ProgramLocale() { return QLocale(); }

}  // namespace kalvento::ui
