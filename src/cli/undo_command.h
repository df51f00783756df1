// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/cli_options.h"
#include "platform/folders.h"

namespace kalvento::cli {

// `undo LOG [--dry-run]`: reverses the correction that wrote LOG, file by file where the file is
// still as that run left it. Prints the result list on stdout; its own log and the counts go to
// stderr. Exit status as `correct`: 3 when some file could not be restored (or the log ends
// early), 4 when its own log could not be written in full, 2 for a log it refuses.
int RunUndoCommand(const Options& options, const platform::Folders& folders);

}  // namespace kalvento::cli
