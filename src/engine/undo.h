// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

#include "engine/correction_log.h"
#include "engine/result_list.h"
#include "engine/run_view.h"
#include "platform/folders.h"

namespace kalvento {

struct UndoRequest {
  std::string log_path;       // the log of the run to undo
  bool dry_run = false;       // change nothing, write no log: show what would happen
  platform::Folders folders;  // log: where the undo's own log goes
};

struct UndoOutcome {
  LogProblem problem = LogProblem::kNone;  // not kNone: nothing was done
  int64_t bad_line = 0;
  bool truncated = false;
  bool stopped = false;           // the user confirmed a stop
  int64_t files_restored = 0;     // every date and the name as before the run
  int64_t files_passed_over = 0;  // left alone: missing, changed since, name taken, folder gone
  int64_t files_failed = 0;       // touched, but a date could not be written back as logged
  int64_t dates_written = 0;
  int64_t writes_failed = 0;
  int64_t renames_done = 0;
  std::string log_path;     // the undo's own log, or empty
  bool log_failed = false;  // it could not be created or written in full (not in a dry run)
};

// Undoes a correction from its log: for every logged file that is still as the run left it
// (under the name the run gave it, with the dates the log says were written), writes the old
// dates back and gives it its old name again, never over another file. Every other file is
// passed over with the reason in its row. `list` gets one row per logged file, grouped by
// folder, the outcome in the proposal fields. The undo's own log has the same form, so that an
// undo can itself be undone.
UndoOutcome RunUndo(const UndoRequest& request, ResultList& list, RunView& view);

}  // namespace kalvento
