// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/help_file.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "texts/program_config.h"

namespace kalvento {

std::string HelpFilePath(const std::string& program_folder) {
  const std::string& configured = config::HelpFile();
  if (program_folder.empty() || configured.empty()) return {};
  const std::string folder = platform::WithTrailingSlash(program_folder);
  const size_t slash = configured.rfind('/');
  const std::string name = slash == std::string::npos ? configured : configured.substr(slash + 1);
  const std::string candidates[] = {
      folder + configured,
      folder + "../share/doc/kalvento/" + name,
  };
  for (const std::string& candidate : candidates) {
    // FileSize answers only for a regular file (a link to one included).
    if (platform::FileSize(candidate) >= 0) return platform::AbsolutePath(candidate);
  }
  return {};
}

}  // namespace kalvento
