// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace kalvento::platform {
namespace {

// Maps one strftime conversion letter to the letters of the short format. Any other letter, such
// as %a or %H, gives the empty text and drops out. %e, the day without a leading zero, becomes a
// single "d".
std::string_view LettersOf(char conversion) {
  switch (conversion) {
    case 'd':
      return "dd";
    case 'e':
      return "d";
    case 'm':
      return "MM";
    case 'y':
      return "yy";
    case 'Y':
      return "yyyy";
    case 'D':
      return "MM/dd/yy";
    case 'F':
      return "yyyy-MM-dd";
    default:
      return "";
  }
}

}  // namespace

std::string ShortDateFormatOf(std::string_view strftime_format) {
  std::string format;
  for (size_t i = 0; i < strftime_format.size(); ++i) {
    const char c = strftime_format[i];
    if (c != '%') {
      format += c;
      continue;
    }
    // A lone '%' at the very end is dropped rather than copied.
    if (++i == strftime_format.size()) break;
    // glibc flags and widths ("%-d", "%Ey") change nothing here.
    while (i + 1 < strftime_format.size() &&
           std::string_view("_-0^#EO").find(strftime_format[i]) != std::string_view::npos) {
      // The loop stops one short of the end, so a trailing flag ("%E") is itself looked up below
      // and maps to nothing.
      ++i;
    }
    // "%%" keeps a literal '%'. Example: "%d.%m.%Y" gives "dd" + "." + "MM" + "." + "yyyy" =
    // "dd.MM.yyyy".
    format += strftime_format[i] == '%' ? std::string_view("%") : LettersOf(strftime_format[i]);
  }
  return format;
}

std::string SystemShortDateFormat() {
  // A locale of our own, so the process-wide one (and with it number formats) stays "C".
  locale_t user_locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (user_locale == static_cast<locale_t>(0)) {
    // When the environment names a locale that cannot be loaded, the "C" locale's date format is
    // used instead.
    user_locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (user_locale == static_cast<locale_t>(0)) return {};
  }
  const char* format = nl_langinfo_l(D_FMT, user_locale);
  std::string result = format ? ShortDateFormatOf(format) : std::string();
  // The result is copied out before the locale is freed, because the text from nl_langinfo_l may
  // belong to it.
  freelocale(user_locale);
  return result;
}

LocaleVariables LocaleVariablesNow() {
  const auto value = [](const char* name) {
    const char* text = std::getenv(name);
    // An unset variable and one set to the empty text both come back empty.
    return std::string(text == nullptr ? "" : text);
  };
  // The order matches the fields of LocaleVariables: language, lc_all, lc_messages, lang.
  return {value("LANGUAGE"), value("LC_ALL"), value("LC_MESSAGES"), value("LANG")};
}

}  // namespace kalvento::platform
