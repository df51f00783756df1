// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/language.h"

#include "util/strings.h"

namespace kalvento {
namespace {

// "de_DE.UTF-8@euro" -> "de"; the language is the part before "_", "." and "@".
std::string_view LanguagePart(std::string_view name) {
  return name.substr(0, name.find_first_of("_.@"));
}

bool IsCLocale(std::string_view name) {
  const std::string_view language = LanguagePart(name);
  return name.empty() || language == "C" || language == "POSIX";
}

}  // namespace

Language LanguageOfLocale(const platform::LocaleVariables& locale) {
  std::string_view messages = locale.lc_all;
  if (messages.empty()) messages = locale.lc_messages;
  if (messages.empty()) messages = locale.lang;
  // gettext reads LANGUAGE only when a locale other than C is in force.
  if (IsCLocale(messages)) return Language::kGerman;
  // The first entry of LANGUAGE that we have texts for wins, as gettext takes the first
  // language it has a catalogue for.
  for (std::string_view entry : SplitText(locale.language, ':')) {
    const std::string_view language = LanguagePart(entry);
    if (language == "de") return Language::kGerman;
    if (language == "en") return Language::kEnglish;
  }
  return LanguagePart(messages) == "de" ? Language::kGerman : Language::kEnglish;
}

std::optional<LanguageChoice> ParseLanguageChoice(std::string_view text) {
  const std::string lower = AsciiLower(TrimBlanks(text));
  if (lower == "auto") return LanguageChoice{};
  if (lower == "de") return LanguageChoice{Language::kGerman};
  if (lower == "en") return LanguageChoice{Language::kEnglish};
  return std::nullopt;
}

std::string LanguageChoiceText(const LanguageChoice& choice) {
  if (!choice.fixed) return "auto";
  return *choice.fixed == Language::kEnglish ? "en" : "de";
}

Language ChosenLanguage(const LanguageChoice& choice, const platform::LocaleVariables& locale) {
  return choice.fixed ? *choice.fixed : LanguageOfLocale(locale);
}

}  // namespace kalvento
