// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The core's start-up: folders, the locale's date mask and the tools, the same for both front ends.

#include "engine/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/env_guard.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "test_support.h"

namespace kalvento {
namespace {

// Each strftime field becomes a repeated-letter field; the - flag is dropped (%-d gives dd), %e
// gives a single d, %b has no counterpart and leaves only its spaces, and a lone % gives an empty
// result.
TEST(StartupLocale, StrftimeFormatsBecomeShortDateFormats) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%d.%m.%Y", "dd.MM.yyyy"},
      {"%m/%d/%y", "MM/dd/yy"},
      {"%Y-%m-%d", "yyyy-MM-dd"},
      {"%D", "MM/dd/yy"},
      {"%F", "yyyy-MM-dd"},
      {"%-d.%-m.%Y", "dd.MM.yyyy"},
      {"%e/%m/%Y", "d/MM/yyyy"},
      {"%d %b %Y", "dd  yyyy"},
      {"", ""},
      {"%", ""},
  };
  for (const auto& [format, expected] : cases) {
    EXPECT_EQ(platform::ShortDateFormatOf(format), expected) << format;
  }
}

// The environment guards send the config and temp folders into the temporary home and pin the C
// locale, so the paths and the mask below are predictable.
TEST(Startup, FindsCreatesAndReleases) {
  test::TempFolder home;
  test::EnvGuard config("XDG_CONFIG_HOME", home.path() + "config");
  test::EnvGuard temp("TMPDIR", home.path() + "tmp");
  test::EnvGuard lc_all("LC_ALL", "C");
  home.MakeFolder("tmp");

  StartupRequest request;
  request.short_date_format = platform::SystemShortDateFormat();
  StartupContext context = StartUp(request);
  // The mask doubles each letter and puts % before each field.
  EXPECT_EQ(context.locale_date_mask, "%mm/%dd/%yy");  // the C locale's "%m/%d/%y"
  EXPECT_EQ(context.os_version_code, kOtherOsVersion);
  // The settings path is built from XDG_CONFIG_HOME, with a Kalvento folder and a Kalvento.ini
  // file.
  EXPECT_EQ(context.SettingsPath(), home.path() + "config/Kalvento/Kalvento.ini");
  EXPECT_TRUE(platform::IsFolder(context.folders.log));
  EXPECT_TRUE(platform::IsFolder(context.folders.temp));
  EXPECT_TRUE(context.tools.media_info_loaded);
  EXPECT_FALSE(context.tools.exiftool.empty());
  // ShutDown releases what StartUp loaded, so media_info_loaded reads false afterwards.
  ShutDown(context);
  EXPECT_FALSE(context.tools.media_info_loaded);
}

TEST(Startup, WithoutToolsDeploysNothing) {
  test::TempFolder home;
  test::EnvGuard config("XDG_CONFIG_HOME", home.path() + "config");
  test::EnvGuard temp("TMPDIR", home.path() + "tmp");
  home.MakeFolder("tmp");
  StartupRequest request;
  // With deploy_tools off, nothing is loaded and no tool path is set.
  request.deploy_tools = false;
  StartupContext context = StartUp(request);
  EXPECT_FALSE(context.tools.media_info_loaded);
  EXPECT_TRUE(context.tools.exiftool.empty());
  // A negative size means the ExifTool file was never written into the temp folder.
  EXPECT_LT(platform::FileSize(context.folders.temp + "Kalvento_ExifTool"), 0);
  ShutDown(context);
}

}  // namespace
}  // namespace kalvento
