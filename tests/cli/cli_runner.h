// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace kalvento::test {

struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the built kalvento-cli with `arguments`, HOME and XDG_CONFIG_HOME pointing at `home` so
// that no user settings are read or written, stdin from /dev/null. `locale` holds the locale
// variables ("LANG=en_US.UTF-8"); by default the C locale.
CliResult RunCli(const std::vector<std::string>& arguments, const std::string& home,
                 const std::vector<std::string>& locale = {"LC_ALL=C.UTF-8"});
// The same with `folder` as the working folder.
CliResult RunCliIn(const std::string& folder, const std::vector<std::string>& arguments,
                   const std::string& home);

struct LimitedRun {
  int exit_code = -1;
  bool signalled = false;  // killed by a signal (an abort, a crash)
  std::string err;
  long peak_kilobytes = 0;  // the largest resident size it reached
};
// The same with the program's address space limited to `address_space` bytes.
LimitedRun RunCliLimited(const std::vector<std::string>& arguments, const std::string& home,
                         long long address_space);

}  // namespace kalvento::test
