// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace kalvento {

// The help page the "open help" command shows: the config value Offline_Hilfe taken relative to
// the program folder (the build tree, or a folder unpacked as one), else the installed copy in
// `<prefix>/share/doc/kalvento/` beside the program's `<prefix>/bin/`. `program_folder` ends
// with "/". Empty when neither is a file.
std::string HelpFilePath(const std::string& program_folder);

}  // namespace kalvento
