// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/exiftool_pool.h"

#include <cstdlib>

#include "platform/process.h"

namespace kalvento {
namespace {

// Builds the argument lines for one long-running ExifTool: "-stay_open True" keeps the process
// alive between requests, and "-@ -" makes it read further arguments from standard input, one per
// line.
HelperProtocol ExifToolProtocol(const std::string& executable, const std::string& module_folder) {
  HelperProtocol protocol;
  protocol.argv = {executable, "-stay_open", "True", "-@", "-"};
  // The owner marker holds this process's identity; EndStaleExifTool reads it back to tell
  // leftovers from the ExifTool of a run still going.
  protocol.environment = {{std::string(kExifToolOwnerVariable),
                           platform::ProcessIdentity(platform::CurrentProcessId())}};
  if (!module_folder.empty()) {
    // The module folder goes first in PERL5LIB, and any existing non-empty value is kept after a
    // colon.
    const char* more = std::getenv("PERL5LIB");
    protocol.environment.emplace_back(
        "PERL5LIB",
        module_folder + (more != nullptr && *more != '\0' ? ":" + std::string(more) : ""));
  }
  // One file per request. The numbered "-execute" line ends the request's arguments, so each
  // answer can be matched to its request number.
  protocol.request_lines = [](const std::string& path, long number) {
    return std::vector<std::string>{
        "-charset", "filename=utf8", path, "-G0", "-S", "-a", "-execute" + std::to_string(number)};
  };
  protocol.stop_lines = {"-stay_open", "False"};
  return protocol;
}

}  // namespace

ExifToolPool::ExifToolPool(const std::string& executable, std::chrono::milliseconds silence_limit,
                           const std::string& module_folder, int sessions)
    : HelperPool(ExifToolProtocol(executable, module_folder), silence_limit, sessions) {}

}  // namespace kalvento
