// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/startup.h"

#include "dates/datef.h"
#include "platform/calendar_time.h"
#include "texts/program_config.h"

namespace kalvento {

std::string StartupContext::SettingsPath() const {
  return folders.data + config::SettingsFileName();
}

StartupContext StartUp(const StartupRequest& request) {
  StartupContext context;
  // The zone is fixed before any run thread starts: loading it may set TZ.
  platform::LoadTimeZoneOnce();
  context.folders = platform::FindFolders(config::AppDataSubdir(), config::TempSubdir());
  platform::CreateWorkingFolders(context.folders);
  context.locale_date_mask = LocaleDateMask(request.short_date_format);
  context.tool_locations = ConfiguredToolLocations(context.folders.program);
  if (request.deploy_tools) {
    DeployTools(context.tool_locations, context.folders.temp, context.tools);
  }
  return context;
}

void ShutDown(StartupContext& context) { ReleaseMediaInfo(context.tools); }

}  // namespace kalvento
