// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "sources/helper_pool.h"

namespace kalvento {

// How long a query waits for ExifTool to print a line before it gives up on it.
inline constexpr std::chrono::milliseconds kExifToolSilenceLimit = std::chrono::seconds(30);

// Set in our ExifTool's environment: the process that owns it, so that start-up ends only
// leftovers whose program is gone and never the ExifTool of another run still going.
inline constexpr std::string_view kExifToolOwnerVariable = "KALVENTO_SESSION_OWNER";

inline int DefaultExifToolSessions() { return DefaultHelperSessions(); }

// ExifTool processes in stay-open mode, asked once per file for all its tags ("-G0 -S -a"),
// in a helper pool.
class ExifToolPool : public HelperPool {
 public:
  // `module_folder`, when set, is where its Perl modules are.
  ExifToolPool(const std::string& executable, std::chrono::milliseconds silence_limit,
               const std::string& module_folder, int sessions);
};

}  // namespace kalvento
