// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the correction and undo tests share: a run at a pinned time, with the program's folders
// and a folder of photos in a temporary folder.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/folders.h"
#include "recording_view.h"
#include "test_support.h"

namespace kalvento::test {

inline constexpr long long kRunUnix = 1709989531;  // 2024-03-09 14:05:31 in Berlin
inline constexpr char kOldDate[] = "2001.01.01 01:00:00";
inline constexpr long long kOldUnix = 978307200;
inline constexpr char kNewModified[] = "2019.07.14 18:03:55";
inline constexpr long long kNewModifiedUnix = 1563120235;  // 16:03:55 UTC, summer time

class RunFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClockForTesting(platform::FileInstant{kRunUnix, 0});
    folders_.program = temp_.MakeFolder("program");
    folders_.data = temp_.MakeFolder("data");
    folders_.log = temp_.MakeFolder("data/Logs");
    photos_ = temp_.MakeFolder("photos");
  }
  void TearDown() override { platform::SetClockForTesting(std::nullopt); }

  TempFolder temp_;
  platform::Folders folders_;
  std::string photos_;
  RecordingView view_;
};

}  // namespace kalvento::test
