// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/undo_command.h"

#include "cli/cli_common.h"
#include "cli/correct_command.h"
#include "cli/terminal_view.h"
#include "engine/undo.h"
#include "platform/paths.h"
#include "texts/text_table.h"

namespace kalvento::cli {

int RunUndoCommand(const Options& options, const platform::Folders& folders) {
  UndoRequest request;
  // A log path that is not already local and absolute goes through platform::AbsolutePath first,
  // so RunUndo always gets an absolute path.
  request.log_path = platform::IsLocalAbsolutePath(options.log_file)
                         ? options.log_file
                         : platform::AbsolutePath(options.log_file);
  request.dry_run = options.dry_run;
  request.folders = folders;
  ResultList list;
  UndoOutcome outcome;
  {
    // The view sits in its own block so that its destructor runs before the list, the log path and
    // the counts are printed.
    TerminalView view(list);
    outcome = RunUndo(request, list, view);
  }
  // A log the undo refuses ends the command at once with the bad-input status, and nothing is
  // printed.
  if (outcome.problem != LogProblem::kNone) return kExitBadInput;
  PrintList(list);
  if (!outcome.log_path.empty()) PrintErr(Text("TXT00920") + ": " + outcome.log_path);
  if (options.dry_run) PrintErr(Text("TXT00964"));
  std::string counts = Text("TXT00961") + ": " + std::to_string(outcome.files_restored) + ", " +
                       Text("TXT00962") + ": " + std::to_string(outcome.files_passed_over);
  if (outcome.files_failed > 0) {
    counts += ", " + Text("TXT00963") + ": " + std::to_string(outcome.files_failed);
  }
  PrintErr(counts);
  // The checks run in order, so a stopped run returns kExitStopped even when files also failed or
  // its own log failed.
  if (outcome.stopped) return kExitStopped;
  if (outcome.log_failed) return kExitLogFailed;
  // A log that ends early (truncated) also gives kExitWritesFailed, even when every file was
  // restored.
  return outcome.files_passed_over > 0 || outcome.files_failed > 0 || outcome.truncated
             ? kExitWritesFailed
             : kExitDone;
}

}  // namespace kalvento::cli
