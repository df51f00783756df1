// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/tools.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/replacing_file.h"
#include "sources/email_dates.h"
#include "sources/exiftool_session.h"
#include "sources/exiv2_dates.h"
#include "texts/program_config.h"
#include "util/strings.h"

namespace kalvento {
namespace {

// A location with "/" is taken as it is; a bare name is looked for next to the program, then in
// PATH. Empty when there is no such program.
std::string FindProgram(const std::string& location, const std::string& program_folder) {
  if (location.empty()) return {};
  if (location.find('/') != std::string::npos)
    return platform::IsExecutableFile(location) ? location : "";
  if (!program_folder.empty() && platform::IsExecutableFile(program_folder + location)) {
    return program_folder + location;
  }
  const char* search_path = std::getenv("PATH");
  for (const auto& folder : SplitText(search_path ? search_path : "", ':')) {
    if (folder.empty()) continue;
    const std::string candidate = platform::WithTrailingSlash(folder) + location;
    if (platform::IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

// Copies the program when the copy's size differs (a missing copy has size -1) or it cannot be
// run. A runnable copy of the right size is left alone, whatever it holds. The new copy replaces
// the old one (read-only or not) in one rename, so a failed write keeps the old one.
bool DeployCopy(const std::string& source, const std::string& copy) {
  const long long source_size = platform::FileSize(source);
  if (source_size < 0) return false;
  if (platform::FileSize(copy) == source_size && platform::IsExecutableFile(copy)) return true;
  const std::string bytes = platform::ReadFileHead(source, static_cast<size_t>(source_size));
  if (static_cast<long long>(bytes.size()) != source_size) return false;
  return platform::WriteWholeFile(copy, bytes, 0700);
}

// ExifTool looks for its modules in "lib" next to the script (where a link to it points); the
// copy in the temp folder has none there. Empty when the modules are installed for Perl itself.
std::string ExifToolModuleFolder(const std::string& exiftool) {
  const std::string script = platform::ResolvedPath(exiftool);
  const size_t slash = script.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string modules = script.substr(0, slash + 1) + "lib";
  return platform::IsFolder(modules + "/Image/ExifTool") ? modules : "";
}

}  // namespace

ToolLocations ConfiguredToolLocations(const std::string& program_folder) {
  ToolLocations locations;
  locations.exiftool = FindProgram(config::ExifToolLocation(), program_folder);
  locations.pdfinfo = FindProgram(config::PdfInfoLocation(), program_folder);
  locations.msgtext = FindProgram(config::MsgTextLocation(), program_folder);
  locations.helper = FindProgram(config::HelperLocation(), program_folder);
  locations.media_info_library = config::MediaInfoLibrary();
  return locations;
}

void DeployTools(const ToolLocations& locations, const std::string& temp_folder,
                 DeployedTools& tools) {
  tools.media_info_loaded = false;
  if (!locations.media_info_library.empty()) {
    tools.media_info_loaded = LoadMediaInfo(locations.media_info_library, tools.media_info);
  }
  tools.pdfinfo = platform::IsExecutableFile(locations.pdfinfo) ? locations.pdfinfo : "";
  tools.msgtext = platform::IsExecutableFile(locations.msgtext) ? locations.msgtext : "";

  RemoveStaleMsgScratch(temp_folder);
  // Our own copy of ExifTool, so that ending leftovers by name can never hit another program's.
  EndStaleExifTool();
  const std::string copy = temp_folder + std::string(kExifToolCopyName);
  const bool private_folder = !temp_folder.empty() && platform::IsPrivateFolder(temp_folder);
  tools.exiftool = private_folder && DeployCopy(locations.exiftool, copy) ? copy : "";
  tools.exiftool_session = std::make_unique<ExifToolSession>(
      tools.exiftool, kExifToolSilenceLimit, ExifToolModuleFolder(locations.exiftool),
      DefaultExifToolSessions());
  // Started by the first photo it is asked about, like ExifTool.
  tools.image_helper.reset();
  tools.pdf_helper.reset();
  if (platform::IsExecutableFile(locations.helper)) {
    tools.image_helper =
        std::make_unique<HelperPool>(MetadataHelperProtocol(locations.helper, "image"),
                                     kHelperSilenceLimit, DefaultHelperSessions());
    tools.pdf_helper = std::make_unique<HelperPool>(MetadataHelperProtocol(locations.helper, "pdf"),
                                                    kHelperSilenceLimit, DefaultHelperSessions());
  }
}

ReaderContext ReaderContextFor(DeployedTools& tools, const std::string& temp_folder) {
  ReaderContext context;
  context.temp_folder = temp_folder;
  context.media_info_loaded = tools.media_info_loaded;
  context.media_info = tools.media_info_loaded ? &tools.media_info : nullptr;
  context.exiftool = tools.exiftool_session.get();
  context.image_helper = tools.image_helper.get();
  context.pdf_helper = tools.pdf_helper.get();
  context.pdfinfo = tools.pdfinfo;
  context.msgtext = tools.msgtext;
  return context;
}

void ReleaseMediaInfo(DeployedTools& tools) {
  if (tools.media_info_loaded) UnloadMediaInfo(tools.media_info);
  tools.media_info_loaded = false;
}

}  // namespace kalvento
