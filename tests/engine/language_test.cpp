// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Which language a start chooses: the setting, else the locale as gettext reads it.

#include "engine/language.h"

#include <gtest/gtest.h>

namespace kalvento {
namespace {

constexpr Language kDe = Language::kGerman;
constexpr Language kEn = Language::kEnglish;

TEST(Language, TheLocaleChoosesAsGettextReadsIt) {
  struct Case {
    platform::LocaleVariables locale;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    Language expected;
  };
  const Case cases[] = {
      {{"", "", "", ""}, kDe},   // nothing chosen: as today
      {{"", "", "", "C"}, kDe},  // the C locale
      {{"", "", "", "POSIX"}, kDe},
      {{"", "", "", "C.UTF-8"}, kDe},
      {{"en", "", "", "C.UTF-8"}, kDe},  // LANGUAGE counts only beside a locale
      {{"", "", "", "de_DE.UTF-8"}, kDe},
      {{"", "", "", "de_AT.UTF-8@euro"}, kDe},
      {{"", "", "", "en_US.UTF-8"}, kEn},
      {{"", "", "", "fr_FR.UTF-8"}, kEn},  // another language: English
      {{"", "", "", "ja_JP"}, kEn},
      {{"", "en_GB.UTF-8", "", "de_DE.UTF-8"}, kEn},  // LC_ALL before LANG
      {{"", "C", "", "en_US.UTF-8"}, kDe},            // LC_ALL=C is the C locale
      {{"", "", "de_DE.UTF-8", "en_US.UTF-8"}, kDe},  // LC_MESSAGES before LANG
      {{"", "", "en_US.UTF-8", "de_DE.UTF-8"}, kEn},
      {{"de", "", "", "en_US.UTF-8"}, kDe},  // LANGUAGE before the locale
      {{"en:de", "", "", "de_DE.UTF-8"}, kEn},
      {{"fr:de_CH:en", "", "", "en_US.UTF-8"}, kDe},  // first language we have texts for
      {{"fr:it", "", "", "de_DE.UTF-8"}, kDe},        // none: the locale's own
      {{"fr:it", "", "", "sv_SE.UTF-8"}, kEn},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOfLocale(c.locale), c.expected)
        << "LANGUAGE=" << c.locale.language << " LC_ALL=" << c.locale.lc_all
        << " LC_MESSAGES=" << c.locale.lc_messages << " LANG=" << c.locale.lang;
  }
}

TEST(Language, TheSettingWinsOverTheLocale) {
  const platform::LocaleVariables english{"", "", "", "en_US.UTF-8"};
  const platform::LocaleVariables german{"", "", "", "de_DE.UTF-8"};
  EXPECT_EQ(ChosenLanguage(*ParseLanguageChoice("de"), english), kDe);
  EXPECT_EQ(ChosenLanguage(*ParseLanguageChoice("EN"), german), kEn);
  EXPECT_EQ(ChosenLanguage(*ParseLanguageChoice("auto"), english), kEn);
  EXPECT_EQ(ChosenLanguage(*ParseLanguageChoice(" auto "), german), kDe);
  EXPECT_FALSE(ParseLanguageChoice("fr"));
  EXPECT_FALSE(ParseLanguageChoice(""));
  for (const char* text : {"auto", "de", "en"}) {
    EXPECT_EQ(LanguageChoiceText(*ParseLanguageChoice(text)), text);
  }
}

}  // namespace
}  // namespace kalvento
