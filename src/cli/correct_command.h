// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "engine/analysis.h"
#include "engine/result_list.h"
#include "engine/settings_file.h"
#include "platform/folders.h"
#include "sources/tools.h"

namespace kalvento::cli {

// Exit status when some date could not be written or some file could not be renamed.
inline constexpr int kExitWritesFailed = 3;
// Exit status when the log was asked for and could not be created or written in full.
inline constexpr int kExitLogFailed = 4;

// `correct [FOLDER]`: the analysis as `analyse` runs it, then the correction of every marked row.
// Prints the rewritten list on stdout; the log's path and the counts go to stderr.
int RunCorrect(const Options& options, StoredSettings& stored, const std::string& settings_path,
               const platform::Folders& folders, DeployedTools& tools);

// The analysis both `analyse` and `correct` run: the given folder with the stored settings.
AnalysisRequest CommandAnalysis(const Options& options, const StoredSettings& stored,
                                const platform::Folders& folders, DeployedTools& tools);
// Says why the analysis did not start; the exit status for it.
int RefuseStartFolder(const AnalysisRequest& request);

// One line on stderr for each folder the analysis could not read.
void PrintUnreadableFolders(const std::vector<std::string>& folders);

// Leaves marked only the file rows whose name matches one of `globs` (fnmatch); no globs
// changes nothing.
void KeepOnlyMatching(ResultList& list, const std::vector<std::string>& globs);

}  // namespace kalvento::cli
