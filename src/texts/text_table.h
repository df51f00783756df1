// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvento {

// The text under `key`, or the empty text for a key that is not in the table.
const std::string& Text(std::string_view key);

// Keys that stand more than once in the built-in lists: only the first would ever be seen.
std::vector<std::string_view> DuplicateTextKeys();

}  // namespace kalvento
