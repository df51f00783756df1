// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The display's rules for the progress: the stop hint comes with a running bar or a percent bar
// and goes with it, and a percent that does not change is no change.

#include <gtest/gtest.h>

#include <string>

#include "engine/run_view.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

TEST(RunDisplayTest, APercentBarBringsTheStopHintAndTakesItAway) {
  struct Step {
    int percent;
    bool changed;
    int shown_percent;
    bool hint_shown;
  };
  const Step steps[] = {
      {-1, false, -1, false}, {0, true, 0, true},    {0, false, 0, true},
      {37, true, 37, true},   {-5, true, -1, false}, {-1, false, -1, false},
  };
  RunDisplay display;
  for (const Step& step : steps) {
    EXPECT_EQ(SetListPercent(display, step.percent), step.changed) << step.percent;
    EXPECT_EQ(display.list_percent, step.shown_percent) << step.percent;
    EXPECT_EQ(display.stop_hint_shown, step.hint_shown) << step.percent;
  }
  EXPECT_EQ(display.stop_hint, Text("GAD00089"));
}

TEST(RunDisplayTest, AHintSetDuringTheBarStaysUntilTheBarEnds) {
  RunDisplay display;
  SetListPercent(display, 1);
  display.stop_hint = "folders";
  SetListPercent(display, 50);
  EXPECT_EQ(display.stop_hint, "folders");
  EXPECT_TRUE(display.stop_hint_shown);
  SetListPercent(display, -1);
  EXPECT_FALSE(display.stop_hint_shown);
}

TEST(RunDisplayTest, TheRunningBarBringsTheStopHintAndTakesItAway) {
  RunDisplay display;
  EXPECT_FALSE(display.stop_hint.has_value());
  SetBusy(display, true);
  EXPECT_TRUE(display.busy);
  EXPECT_EQ(display.stop_hint, Text("GAD00089"));
  EXPECT_TRUE(display.stop_hint_shown);
  SetBusy(display, false);
  EXPECT_FALSE(display.busy);
  EXPECT_FALSE(display.stop_hint_shown);
  // Nothing else of the display is touched.
  RunDisplay expected;
  expected.stop_hint = Text("GAD00089");
  EXPECT_EQ(display, expected);
}

}  // namespace
}  // namespace kalvento
