// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "platform/folders.h"
#include "sources/tools.h"

namespace kalvento {

// The os version code off Windows: "anything else".
inline constexpr int kOtherOsVersion = 999;

// What both front ends learn once at start-up and pass down; nothing of it is global.
struct StartupContext {
  platform::Folders folders;     // program, data, log, temp, documents, desktop
  std::string locale_date_mask;  // the user's short date format as a date mask
  int os_version_code = kOtherOsVersion;
  ToolLocations tool_locations;  // where the helper tools were found
  DeployedTools tools;           // what the readers get; empty until deployed

  // The settings file in the data folder.
  std::string SettingsPath() const;
};

struct StartupRequest {
  // The locale's short date format in "dd.MM.yyyy" letters: the window asks its toolkit, the
  // command line the C library (`platform::SystemShortDateFormat`).
  std::string short_date_format;
  // Commands that read no files (showing settings) skip loading MediaInfo and copying ExifTool.
  bool deploy_tools = true;
};

// The core's part of start-up: the text table, the folders found and created, the locale's date
// mask, the tools located and deployed (MediaInfo loaded, leftover ExifTool processes ended).
StartupContext StartUp(const StartupRequest& request);

// The core's part of shutdown: releases MediaInfo. Each run has already ended its ExifTool.
void ShutDown(StartupContext& context);

}  // namespace kalvento
