// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The package check with the system's dpkg: a file a package installed, and one none did.
#include "platform/package_check.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kalvento::platform {
namespace {

using State = PackageCheck::State;

TEST(PackageCheck, AFileOfAnInstalledPackageIsCheckedAgainstItsChecksums) {
  // /bin/true is coreutils' on every Debian system (the name dpkg knows it by).
  const PackageCheck check = CheckPackageOf("/bin/true");
  EXPECT_EQ(check.package, "coreutils");
  EXPECT_EQ(check.state, State::kIntact);
  EXPECT_TRUE(check.changed.empty());
}

TEST(PackageCheck, AFileNoPackageInstalledIsSaidToBeSo) {
  test::TempFolder tmp;
  tmp.WriteFile("program", "#!/bin/sh\n");
  const PackageCheck check = CheckPackageOf(tmp.path() + "program");
  EXPECT_EQ(check.state, State::kNotPackaged);
  EXPECT_TRUE(check.package.empty());
}

}  // namespace
}  // namespace kalvento::platform
