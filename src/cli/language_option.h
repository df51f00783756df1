// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace kalvento::cli {

// The options that hold for the whole call, taken out of the arguments wherever they stand.
struct CallOptions {
  bool progress = true;  // false with --no-progress
  std::string error;     // a refused --lang, in the language chosen without it
};

// Takes "--lang auto|de|en" ("--lang=...") and "--no-progress" out of `arguments` and sets the
// texts' language before anything is said: --lang, else the Language setting of the settings
// file the call reads (--settings or the usual one), else the locale.
CallOptions TakeCallOptions(std::vector<std::string>& arguments);

}  // namespace kalvento::cli
