// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Helper of tests/package/check-package.sh, run against the unpacked package:
//   package_probe help          prints where the help page is found for the program folder this
//                               probe runs from (copy it beside the installed programs), or
//                               nothing
//   package_probe msg FILE      writes an Outlook message whose only date is its delivery time
//                               (14.07.2019 08:12:33 UTC), readable only through kalvento-msgtext

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/help_file.h"
#include "msgtext/msg_builder.h"
#include "platform/folders.h"
#include "texts/program_config.h"
#include "texts/text_table.h"

int main(int argc, char** argv) {
  using namespace kalvento;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "help" && argc == 2) {
    const platform::Folders folders =
        platform::FindFolders(config::AppDataSubdir(), config::TempSubdir());
    std::printf("%s\n", HelpFilePath(folders.program).c_str());
    return 0;
  }
  if (command == "msg" && argc == 3) {
    test::MsgStorage message = test::MsgMessageStorage();
    message.Time(0x0E06, test::FileTimeFromUnix(1563091953));
    std::ofstream out(argv[2], std::ios::binary);
    out << test::MsgBytes(message);
    return out.flush() ? 0 : 1;
  }
  std::fputs("usage: package_probe help | package_probe msg FILE\n", stderr);
  return 2;
}
