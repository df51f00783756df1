// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include "platform/paths.h"

namespace kalvento {

// The folder a run starts on, as every caller takes it in (the runs, the command line, the
// window's tree, path dialog and LastDirectory): resolved once to the real folder, so that the
// rows, folder lines, log and correction name that folder and never a link to it; or the reason
// it cannot be used.
platform::RealFolder CheckStartFolder(std::string_view folder);

// The message that tells the user why a start folder cannot be used (TXT00045 for a path that is
// not local); the general "not found or not readable" text for kNone.
std::string StartFolderProblemText(platform::FolderProblem problem);

}  // namespace kalvento
