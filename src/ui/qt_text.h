// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace kalvento::ui {

// A text of the table, and any UTF-8 text, as Qt wants them.
inline QString T(std::string_view key) { return QString::fromStdString(Text(key)); }
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace kalvento::ui
