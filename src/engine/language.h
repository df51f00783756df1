// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/locale.h"
#include "texts/text_table.h"

namespace kalvento {

// The language the locale asks for, read as gettext reads it: the locale of the messages is the
// first set one of LC_ALL, LC_MESSAGES and LANG; when it is the C or POSIX locale (or none is
// set) no language was chosen and the texts stay German; otherwise the LANGUAGE list, in its
// order, may name German or English first, else the locale's own language counts. German names
// German; every other named language gets English.
Language LanguageOfLocale(const platform::LocaleVariables& locale);

// The setting "Language" and the option --lang: "auto", "de" or "en" (any case); nothing for
// another value. Empty optional inside means "auto".
struct LanguageChoice {
  std::optional<Language> fixed;  // none: follow the locale
};
std::optional<LanguageChoice> ParseLanguageChoice(std::string_view text);
std::string LanguageChoiceText(const LanguageChoice& choice);

// The language of a start: a fixed choice wins, "auto" follows the locale.
Language ChosenLanguage(const LanguageChoice& choice, const platform::LocaleVariables& locale);

}  // namespace kalvento
