// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "engine/correction_settings.h"
#include "engine/result_list.h"
#include "engine/run_view.h"
#include "platform/paths.h"
#include "sources/readers.h"

namespace kalvento {

struct AnalysisRequest {
  // The current folder, absolute; a link to a folder may be given. A started run replaces it by
  // the real folder it scanned, ending with "/".
  std::string folder;
  CorrectionSettings settings;  // as the controls hold them; a raised depth limit is written back
  FileReaders readers = InstalledReaders();
  ReaderContext context;
  // Set by the run: why the folder could not be used (kNone when it started).
  platform::FolderProblem problem = platform::FolderProblem::kNone;
  // Set by the run: the one line that says on which file systems the Created dates asked for
  // cannot be set (empty when they all can). The window shows it in the status line.
  std::string created_note;
};

enum class AnalysisOutcome {
  kRefused,     // not a local absolute folder: the message was shown
  kNotStarted,  // unusable folder (`problem` says why) or volume gone: nothing changed
  kCompleted,
  kStopped,  // the user confirmed a stop; the list ends with the stop line
};

// The Analyse command: scans the folder (and its subfolders down to the depth limit), proposes
// a Created and a Modified date for every file and fills `list`.
AnalysisOutcome RunAnalysis(AnalysisRequest& request, ResultList& list, RunView& view);

// A name a result row can hold: no tab, CR or LF (they would shift the row's fields).
bool IsListableName(std::string_view name);

}  // namespace kalvento
