// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace kalvento::platform {

// What the system's package manager says about an installed program file. On Debian the trust
// in an installed program is its package: its files are checked against the checksums the
// package shipped (dpkg --verify).
struct PackageCheck {
  enum class State {
    kIntact,       // installed from `package`; every file matches its checksum
    kChanged,      // installed from `package`; the files in `changed` do not match
    kNotPackaged,  // no package installed this file
    kUnknown,      // no package manager to ask, or it did not answer
  };
  State state = State::kUnknown;
  std::string package;
  std::vector<std::string> changed;
};

PackageCheck CheckPackageOf(const std::string& file);

}  // namespace kalvento::platform
