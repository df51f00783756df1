// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result_list.h"
#include "engine/run_view.h"
#include "platform/folders.h"
#include "texts/text_table.h"

namespace kalvento {

// Why a log cannot be undone at all; nothing is changed then.
enum class LogProblem {
  kNone,
  kUnreadable,  // the file cannot be read (missing, a folder, no permission)
  kForeign,     // no log of ours: its first line is not our program line
  kDamaged,     // ours, but a line has no shape a log line can have
  kOutside,     // a line names a file outside the log's folder (or on a way through "..")
};

// One file as a correction log names it.
struct LoggedFile {
  std::string folder;    // ends with "/"
  std::string name;      // the name before the run
  std::string new_name;  // the name the run gave it; empty when it was not renamed
  bool has_dates = false;
  // The date line's fields in the display form (when has_dates).
  std::string old_created, new_created, old_modified, new_modified;
  int64_t line_number = 0;  // of its first line, counted from 1
};

struct ParsedLog {
  LogProblem problem = LogProblem::kNone;
  int64_t bad_line = 0;           // kDamaged, kOutside: the first line refused
  std::string current_folder;     // the folder line's folder
  bool truncated = false;         // the log ends before its "Stop: " line (the run was killed)
  std::vector<LoggedFile> files;  // in log order
};

// Reads a log line by line, so that a log of any size is checked in little memory: the head
// first, then every line as it comes. The files read so far collect in log().files, where the
// reader may take them out; the last one may still get its rename line.
class LogParser {
 public:
  LogParser();
  // One complete line without its line end. False once the log is refused.
  bool Take(std::string_view line);
  // A line longer than any log line stands next: the log is refused.
  void TakeTooLong();
  // After the last line; `cut_line`: the bytes end in a line without its end.
  void End(bool cut_line);
  ParsedLog& log() { return log_; }

 private:
  bool TakeLine(std::string_view line);
  bool Refuse(LogProblem problem);
  bool Inside(const std::string& folder) const;
  // The words of the log's head, rename and stop lines in that language.
  void UseLanguage(Language language);

  std::string folder_prefix_, heading_, rename_prefix_, stop_note_;
  ParsedLog log_;
  int64_t index_ = 0;  // of the next line, counted from 0
  bool last_was_date_line_ = false;
  bool end_seen_ = false;   // the empty line after the files
  bool stop_seen_ = false;  // the "Stop: " line
};

// Reads a log's bytes. A last line without its line end is left out (the run may have been
// killed while writing it); so is everything of a truncated log that is missing.
ParsedLog ParseCorrectionLog(std::string_view bytes);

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

// The message for a log that cannot be undone (empty for kNone).
std::string LogProblemText(LogProblem problem, int64_t bad_line);

}  // namespace kalvento
