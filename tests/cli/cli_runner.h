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

}  // namespace kalvento::test
