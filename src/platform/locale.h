// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace kalvento::platform {

// The values of the locale variables that choose a program's language (an unset one is empty).
struct LocaleVariables {
  std::string language;     // LANGUAGE: a list such as "de:en"
  std::string lc_all;       // LC_ALL
  std::string lc_messages;  // LC_MESSAGES
  std::string lang;         // LANG
};

// What the environment holds now.
LocaleVariables LocaleVariablesNow();

// The short date format of the user's locale (LC_TIME from the environment) in the letters the
// start-up rule reads: "dd.MM.yyyy", "MM/dd/yy", "yyyy-MM-dd". Empty when the locale gives none.
std::string SystemShortDateFormat();

// A strftime date format ("%d.%m.%Y") in those letters ("dd.MM.yyyy"). Conversions that are no
// day, month or year are left out.
std::string ShortDateFormatOf(std::string_view strftime_format);

}  // namespace kalvento::platform
