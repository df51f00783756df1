// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Dates found in file names by the user's pattern.

#include "sources/filename_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalvento {
namespace {

// Two-digit years are placed using this value together with the parser chosen. Under YYMMDD, 17
// gives 2017 and 24 gives 2024, while under DD.MM.YY, 24 gives 1924.
constexpr int kPivot = 23;

struct NameCase {
  std::string pattern;
  std::string file_name;
  // A negative result also counts as no date (see the EXPECT_LE check below).
  DateValue expected;  // 0: no date
};

// A pattern matches anywhere in the name, and month names may be English or German, short or full.
// "YYYY" alone gives 1 January of that year. A digit group of the wrong length, such as "2017123",
// or a literal prefix that differs from the pattern gives no date.
const std::vector<NameCase> kNameCases = {
    {"YYYY-MM-DD hh.mm.ss", "2017-12-03 09.10.55.jpg", MakeDate(2017, 12, 3, 9, 10, 55)},
    {"YYYY-MM-DD hhmm", "Scan 2017-12-03 0910.pdf", MakeDate(2017, 12, 3, 9, 10, 0)},
    {"YYYYMMDD_hhmmss", "IMG_20171203_091055.jpg", MakeDate(2017, 12, 3, 9, 10, 55)},
    {"YYYYMMDD_hhmmss", "IMG_2017123_091055.jpg", 0},
    {"DD-MM-YYYY hh.mm", "12-3-2017 09.10.txt", MakeDate(2017, 3, 12, 9, 10, 0)},
    {"DD MMM YY", "Party 3 Dec 17.mov", MakeDate(2017, 12, 3, 0, 0, 0)},
    {"DD MMM YY", "Party 3 Dez 17.mov", MakeDate(2017, 12, 3, 0, 0, 0)},
    {"DD MMM YY", "Party 3 December 17.mov", MakeDate(2017, 12, 3, 0, 0, 0)},
    {"DD. MMM YYYY", "3. M\xC3\xA4rz 2017.doc", MakeDate(2017, 3, 3, 0, 0, 0)},
    {"YYMMDD", "IMG_171203.jpg", MakeDate(2017, 12, 3, 0, 0, 0)},
    {"YYMMDD", "241203.jpg", MakeDate(2024, 12, 3, 0, 0, 0)},
    {"DD.MM.YY", "03.12.24.jpg", MakeDate(1924, 12, 3, 0, 0, 0)},
    {"YYYY", "IMG_20171203.jpg", MakeDate(2017, 1, 1, 0, 0, 0)},
    {"YYYYMMDD", "holiday.jpg", 0},
    {"Summer_YYYY", "Summer_2017.jpg", 0},
    {"IMG_YYYYMMDD", "img_20171203.jpg", 0},
    {"Email_YYYY-MM-DD", "Email_2017-12-03.pdf", 0},
    // Only time tokens: a time on the first day of the calendar, which can win.
    {"hh.mm", "Call 09.10.txt", MakeDate(1601, 1, 1, 9, 10, 0)},
    // A found text whose numbers are all 0 would read as "now": never a date.
    {"YYYY-MM-DD", "0000-00-00.jpg", 0},
    {"DD.MM.YY", "Scan 00.00.00.pdf", 0},
    {"YYYYMMDD", "IMG_00000000.jpg", 0},
    {"YYYYMMDD_hhmmss", "IMG_00000000_000000.jpg", 0},
    {"hhmmss", "000000.wav", 0},
    {"hh.mm", "Call 00.00.txt", 0},
    // Every character other than the tokens stands for itself, expression syntax included.
    {"YYYY*MM*DD", "2020*01*02.txt", MakeDate(2020, 1, 2, 0, 0, 0)},
    {"YYYY*MM*DD", "20200102.txt", 0},
    {"YYYY|MM|DD", "2020|01|02.txt", MakeDate(2020, 1, 2, 0, 0, 0)},
    {"YYYY|MM|DD", "2020.txt", 0},
    {"YYYY?MM?DD", "2020?01?02.txt", MakeDate(2020, 1, 2, 0, 0, 0)},
    {"YYYY?MM?DD", "20201-02.txt", 0},
    {"YYYY\\MM\\DD", "2020\\01\\02.txt", MakeDate(2020, 1, 2, 0, 0, 0)},
    {"[YYYY]MM]DD", "[2020]01]02.txt", MakeDate(2020, 1, 2, 0, 0, 0)},
    {"YYYY.MM.DD", "2020x01x02.txt", 0},
    {"\\dYYYY-MM-DD", "\\d2020-01-02.txt", MakeDate(2020, 1, 2, 0, 0, 0)},
    {"\\QYYYY\\E-MM-DD", "\\Q2020\\E-01-02.txt", MakeDate(2020, 1, 2, 0, 0, 0)},
    {"#YYYY MM DD", "#2020 01 02.txt", MakeDate(2020, 1, 2, 0, 0, 0)},
};

TEST(FileNameDateTest, ExamplesGiveTheirDates) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.pattern + " on " + c.file_name);
    const auto matcher = BuildFileNameMatcher(c.pattern);
    ASSERT_NE(matcher, nullptr);
    const DateValue found = FileNameDate(*matcher, c.file_name, kPivot);
    if (c.expected == 0) {
      // LE rather than EQ, so a negative "not found" value also passes. FormatDate prints the
      // wrong date on failure.
      EXPECT_LE(found, 0) << FormatDate(kDisplayMask, found);
    } else {
      EXPECT_EQ(found, c.expected) << FormatDate(kDisplayMask, found);
    }
  }
}

// These are what a pattern compiles to: a regular expression to find the text, a % mask to read
// the date from it, and the choice of parser.
struct MatcherCase {
  std::string pattern;
  std::string expression;
  std::string mask;
  bool strict;
};

// YYYY becomes \d{4}, MM and DD become \d{1,2}, hh/mm/ss become \d{2}, and MMM becomes
// [a-zA-Z]{3,9}. Every other character is backslash-escaped. The mask writes minutes as %ii so
// they differ from months (%mm). "MMMMM" splits into MMM then MM, and "YYYYYY" into YYYY then YY.
// Here strict is true only where number tokens touch with no month name between them.
TEST(FileNameDateTest, PatternBecomesExpressionMaskAndParserChoice) {
  const std::vector<MatcherCase> cases = {
      {"YYYY-MM-DD hh.mm.ss", "\\d{4}\\-\\d{1,2}\\-\\d{1,2}\\ \\d{2}\\.\\d{2}\\.\\d{2}",
       "%yyyy-%mm-%dd %hh.%ii.%ss", false},
      {"YYYYMMDD_hhmmss", "\\d{4}\\d{1,2}\\d{1,2}\\_\\d{2}\\d{2}\\d{2}", "%yyyy%mm%dd_%hh%ii%ss",
       true},
      {"DD MMM YY", "\\d{1,2}\\ [a-zA-Z]{3,9}\\ \\d{2}", "%dd %mon %yy", false},
      {"MMMMM YYYYYY", "[a-zA-Z]{3,9}\\d{1,2}\\ \\d{4}\\d{2}", "%mon%mm %yyyy%yy", false},
      {"(YY+MM)", "\\(\\d{2}\\+\\d{1,2}\\)", "(%yy+%mm)", false},
      {"hhmm", "\\d{2}\\d{2}", "%hh%ii", true},
  };
  for (const MatcherCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto matcher = BuildFileNameMatcher(c.pattern);
    ASSERT_NE(matcher, nullptr);
    EXPECT_EQ(matcher->expression(), c.expression);
    EXPECT_EQ(matcher->mask(), c.mask);
    EXPECT_EQ(matcher->strict(), c.strict);
  }
}

// Only the empty pattern yields nullptr. Since all other characters are escaped, even a lone "[",
// a trailing backslash or an embedded NUL byte compiles.
TEST(FileNameDateTest, EmptyPatternGivesNoMatcherAndEveryOtherCompiles) {
  EXPECT_EQ(BuildFileNameMatcher(""), nullptr);
  // Expression syntax in a pattern is literal text, so no pattern fails to compile.
  for (const std::string& pattern : std::vector<std::string>{
           "*YYYY", "?YYYYMMDD", "YYYY\\", "(YYYY", "YYYY{", "[", "\\E", std::string("a\0b", 3)}) {
    SCOPED_TRACE(pattern);
    EXPECT_NE(BuildFileNameMatcher(pattern), nullptr);
  }
}

// Results are lowercase English, accepting ä, Ä or "ae" for März. The replacement also happens
// inside other words, so "Email" becomes "Emayl", and a name with no month text comes back
// unchanged.
TEST(FileNameDateTest, GermanMonthNamesBecomeEnglish) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"3. M\xC3\xA4rz 2017", "3. march 2017"},
      {"3. M\xC3\x84RZ 2017", "3. march 2017"},
      {"Maerz", "march"},
      {"M\xC3\xA4r 17", "mar 17"},
      {"1 Mai 2019", "1 may 2019"},
      {"Okt-Dez", "oct-dec"},
      {"Email_2017", "Emayl_2017"},  // also inside other words
      {"IMG_0001.jpg", "IMG_0001.jpg"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(NormaliseMonthNames(name), expected) << name;
  }
}

}  // namespace
}  // namespace kalvento
