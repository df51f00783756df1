// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The terminal's progress line, as text.

#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <string>

#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento::cli {
namespace {

// Checks ProgressLine, which turns a ProgressState (counts, elapsed seconds, animation tick,
// current folder) into one terminal line no wider than a given number of code points, and
// ClockText, whose clock format also appears in that line. The text language is global state set
// by SetTextLanguage and chooses the word for files, so each test that compares words sets it
// first.
TEST(ProgressLine, ShowsBarPercentCountsRateTimesAndFolder) {
  SetTextLanguage(Language::kEnglish);
  ProgressState state;
  state.done = 100;
  state.total = 200;
  state.seconds = 2.0;
  state.folder = "/photos/2019/";
  // With 100 of 200 done, the bar's 20 cells hold ten = signs and then the arrow; 100 files in 2 s
  // is 50 files/s, and the 100 left at that rate give an ETA of 2 s.
  EXPECT_EQ(ProgressLine(state, 120),
            "[==========>         ]   50%  100/200 files  50 files/s  0:02  ETA 0:02  "
            "/photos/2019/");
  state.done = 200;
  state.seconds = 3725;
  // Once done equals total the arrow and the ETA drop out; 200 files in 3725 s shows as 0 files/s,
  // and 3725 s is 1 h 2 min 5 s, so hours appear.
  EXPECT_EQ(ProgressLine(state, 120),
            "[====================]  100%  200/200 files  0 files/s  1:02:05  /photos/2019/");
  SetTextLanguage(Language::kGerman);
  state.done = 0;
  state.seconds = 0;
  // With nothing done there is neither a rate nor an ETA, and the unit follows the language just
  // set.
  EXPECT_EQ(ProgressLine(state, 120),
            "[>                   ]    0%  0/200 Dateien  0:00  /photos/2019/");
}

TEST(ProgressLine, WithoutATotalTheBarRunsToAndFroAndNoTimeIsLeft) {
  SetTextLanguage(Language::kEnglish);
  ProgressState state;
  state.done = 5000;
  state.seconds = 10;
  std::string previous;
  for (int tick = 0; tick < 40; ++tick) {
    state.tick = tick;
    const std::string line = ProgressLine(state, 120);
    // No total is set, so a moving marker replaces the percentage and no ETA is given; 5000 files
    // in 10 s give 500 files/s. The marker moves every tick, so no two lines in a row match, while
    // the closing bracket stays at index 21, after the opening one and 20 cells.
    EXPECT_NE(line.find("<=>"), std::string::npos) << line;
    EXPECT_EQ(line.find('%'), std::string::npos) << line;
    EXPECT_EQ(line.find("ETA"), std::string::npos) << line;
    EXPECT_NE(line.find("  5000 files  500 files/s  0:10"), std::string::npos) << line;
    EXPECT_NE(line, previous);
    EXPECT_EQ(line.find(']'), 21u);
    previous = line;
  }
  SetTextLanguage(Language::kGerman);
}

TEST(ProgressLine, ALongFolderIsCutFromTheLeftAndTheLineFitsTheTerminal) {
  ProgressState state;
  state.done = 1;
  state.total = 3;
  state.seconds = 1;
  const std::string folder = "/home/anna/Bilder/Urlaub in Österreich/2019/Juli/";
  state.folder = folder;
  for (size_t width : {200u, 100u, 80u, 70u, 40u, 10u}) {
    const std::string line = ProgressLine(state, width);
    // Width counts code points, not bytes, because the folder holds a multibyte character.
    EXPECT_LE(CodePointCount(line), width) << line;
    const size_t cut = line.find("  …");
    if (width == 200) {
      EXPECT_TRUE(line.ends_with("  " + folder)) << line;
    } else if (width >= 80) {
      // The end of the folder, as much as fits: the end names it best.
      ASSERT_NE(cut, std::string::npos) << line;
      EXPECT_TRUE(folder.ends_with(line.substr(cut + std::string("  …").size()))) << line;
      EXPECT_EQ(CodePointCount(line), width) << line;
    } else {
      EXPECT_EQ(line.find("/home"), std::string::npos) << line;
      EXPECT_EQ(line.find("…"), std::string::npos) << line;
    }
  }
}

TEST(ProgressLine, ClockTextGrowsHoursOnlyWhenNeeded) {
  EXPECT_EQ(ClockText(0), "0:00");
  EXPECT_EQ(ClockText(59), "0:59");
  EXPECT_EQ(ClockText(61), "1:01");
  EXPECT_EQ(ClockText(3599), "59:59");
  EXPECT_EQ(ClockText(3600), "1:00:00");
  EXPECT_EQ(ClockText(-5), "0:00");
}

}  // namespace
}  // namespace kalvento::cli
