// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The German and the English table hold the same keys, and each English text joins its values
// as the German one does.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "texts/text_table.h"

namespace kalvento {
namespace {

std::set<std::string_view> KeySet(Language language) {
  const std::vector<std::string_view> keys = TextKeys(language);
  return {keys.begin(), keys.end()};
}

size_t Count(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The snippet entries insert the text before their first two blanks.
std::string_view SnippetPattern(std::string_view entry) {
  return entry.substr(0, entry.find("  "));
}

TEST(Languages, BothTablesHoldTheSameKeys) {
  const std::set<std::string_view> german = KeySet(Language::kGerman);
  const std::set<std::string_view> english = KeySet(Language::kEnglish);
  for (std::string_view key : german) {
    EXPECT_TRUE(english.count(key)) << key << " has no English text";
  }
  for (std::string_view key : english) {
    EXPECT_TRUE(german.count(key)) << key << " has no German text";
  }
  EXPECT_EQ(german.size(), TextKeys(Language::kGerman).size());
  EXPECT_EQ(english.size(), TextKeys(Language::kEnglish).size());
  EXPECT_GT(german.size(), 200u);
}

TEST(Languages, EachTextJoinsItsValuesAsTheGermanOneDoes) {
  for (std::string_view key : TextKeys(Language::kGerman)) {
    SCOPED_TRACE(key);
    const std::string& german = Text(key, Language::kGerman);
    const std::string& english = Text(key, Language::kEnglish);
    ASSERT_FALSE(english.empty());
    EXPECT_NE(english.front(), ' ');
    EXPECT_NE(english.back(), ' ');
    EXPECT_EQ(english.find('\t'), std::string::npos);
    // A text followed by ": " or " " and a value ends in the same way.
    EXPECT_EQ(german.back() == ':', english.back() == ':') << english;
    EXPECT_EQ(german.back() == '.', english.back() == '.') << english;
    // Mnemonics, the markers of the source names and the patterns tab, menu ellipses.
    for (std::string_view mark : {"&", "♦", "…", "/"}) {
      if (mark == "/") {
        EXPECT_EQ(Count(german, mark) > 0, Count(english, mark) > 0) << mark << ": " << english;
      } else {
        EXPECT_EQ(Count(german, mark), Count(english, mark)) << mark << ": " << english;
      }
    }
    // Line breaks: the same number, except in the help, which needs as many as it needs.
    if (key != "TXT00900") EXPECT_EQ(Count(german, "\r\n"), Count(english, "\r\n")) << english;
    // A row text must not start with a digit in either language (it would read as a date).
    EXPECT_EQ(german.front() >= '0' && german.front() <= '9',
              english.front() >= '0' && english.front() <= '9');
  }
}

TEST(Languages, SnippetsInsertTheSamePatternInBothLanguages) {
  for (std::string_view key :
       {"GAD00520", "GAD00521", "GAD00522", "GAD00523", "GAD00524", "GAD00525", "GAD00526",
        "GAD00530", "GAD00531", "GAD00532", "GAD00533", "GAD00534"}) {
    const std::string& german = Text(key, Language::kGerman);
    ASSERT_NE(german.find("  "), std::string::npos) << key;
    EXPECT_EQ(SnippetPattern(german), SnippetPattern(Text(key, Language::kEnglish))) << key;
  }
}

TEST(Languages, TheEnglishTableHasNoGermanWord) {
  // Words that give German away; "Deutsch" names the language in the language menu.
  const std::vector<std::string_view> german_words = {
      "Datei", "Ordner", "Datum", "geändert", "erstellt", "nicht", "unverändert", "gefunden",
      "ä",     "ö",      "ü",     "ß",        " und ",    " der ", " die ",       " das "};
  for (std::string_view key : TextKeys(Language::kEnglish)) {
    const std::string& english = Text(key, Language::kEnglish);
    for (std::string_view word : german_words) {
      EXPECT_EQ(english.find(word), std::string::npos) << key << ": " << english;
    }
  }
}

TEST(Languages, TextAnswersInTheChosenLanguage) {
  const Language before = TextLanguage();
  SetTextLanguage(Language::kEnglish);
  EXPECT_EQ(Text("GAD00320"), "unchanged");
  EXPECT_EQ(&Text("GAD00320"), &Text("GAD00320", Language::kEnglish));
  // Config values are the same in both.
  EXPECT_EQ(Text("Program_Name"), Text("Program_Name", Language::kGerman));
  EXPECT_EQ(Text("Offline_Hilfe"), "docs/Kalvento-Help.html");
  SetTextLanguage(Language::kGerman);
  EXPECT_EQ(Text("GAD00320"), "unverändert");
  EXPECT_EQ(Text("Offline_Hilfe"), "docs/Kalvento-Hilfe.html");
  EXPECT_TRUE(Text("GAD99999", Language::kEnglish).empty());
  SetTextLanguage(before);
}

}  // namespace
}  // namespace kalvento
