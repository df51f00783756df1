// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvento {

// The languages of the table. German is the program's own; both hold the same keys.
enum class Language { kGerman, kEnglish };

// The language Text() answers in. Chosen once at start-up, before a run or a second thread
// starts; German until then.
void SetTextLanguage(Language language);
Language TextLanguage();

// The text under `key` in the chosen language, or the empty text for a key that is not in the
// table. Config values are the same in both languages.
const std::string& Text(std::string_view key);
const std::string& Text(std::string_view key, Language language);

// The keys of one language's texts (config values left out), in table order.
std::vector<std::string_view> TextKeys(Language language);

// Keys that stand more than once in the built-in lists: only the first would ever be seen.
std::vector<std::string_view> DuplicateTextKeys();

}  // namespace kalvento
