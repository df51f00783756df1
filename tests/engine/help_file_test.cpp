// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the help page is found: in the program folder (build tree) or the installed doc folder.

#include "engine/help_file.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "texts/program_config.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

TEST(HelpFile, FoundBesideTheProgramOrInTheInstalledDocFolder) {
  ASSERT_EQ(config::HelpFile(), "docs/Kalvento-Hilfe.html");
  test::TempFolder root;
  const std::string build_bin = root.MakeFolder("build/bin");
  const std::string usr_bin = root.MakeFolder("usr/bin");
  const std::string empty_bin = root.MakeFolder("empty/bin");
  const std::string beside = root.WriteFile("build/bin/docs/Kalvento-Hilfe.html", "<html/>");
  const std::string installed =
      root.WriteFile("usr/share/doc/kalvento/Kalvento-Hilfe.html", "<html/>");

  EXPECT_EQ(HelpFilePath(build_bin), beside);
  EXPECT_EQ(HelpFilePath(usr_bin), installed);
  EXPECT_EQ(HelpFilePath(usr_bin.substr(0, usr_bin.size() - 1)), installed);  // without the "/"
  EXPECT_EQ(HelpFilePath(empty_bin), "");
  EXPECT_EQ(HelpFilePath(""), "");

  // The copy beside the program wins; a folder of the page's name is no page.
  root.WriteFile("usr/bin/docs/Kalvento-Hilfe.html", "<html/>");
  EXPECT_EQ(HelpFilePath(usr_bin), usr_bin + "docs/Kalvento-Hilfe.html");
  root.MakeFolder("empty/share/doc/kalvento/Kalvento-Hilfe.html");
  EXPECT_EQ(HelpFilePath(empty_bin), "");
}

}  // namespace
}  // namespace kalvento
