// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dates/datef.h"
#include "engine/result_list.h"
#include "engine/run_view.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "texts/text_table.h"

namespace kalvento {

// The rename options of the hand-edited options file. Empty texts mean: no renaming.
struct RenameOptions {
  std::string format;  // RenameFormat, its own tokens (YYYY MM DD hh mm ss)
  std::string date;    // RenameDate, lower case: "created" or "modified"
  std::string type;    // RenameType, lower case: "all" or "corrected"
  int64_t remove = 0;  // RenameRemove: leading characters of the old name to drop, >= 0

  bool operator==(const RenameOptions&) const = default;
};

// The options from the file's text: key=value lines before the first section, values trimmed.
RenameOptions ParseRenameOptions(std::string_view file_bytes);
// The options file (config value Ini_File) from the program folder, else the data folder; the
// defaults when neither can be opened.
RenameOptions ReadRenameOptions(const platform::Folders& folders);
// RenameFormat as a date mask: "YYYY-MM-DD_hh.mm.ss_" -> "%yyyy-%mm-%dd_%hh.%ii.%ss_".
std::string RenameMask(std::string_view rename_format);
// Whether names made with the mask stay names in their folder: no "/", never "." or "..".
bool RenameMaskMakesNames(std::string_view rename_mask);

struct CorrectionRequest {
  std::string current_folder;  // the window's current folder, for the log of an empty list
  bool create_log = false;
  bool folder_date_created = false;   // SetFolderDateCreated
  bool folder_date_modified = false;  // SetFolderDateModified
  platform::Folders folders;          // program and data (options file), log
};

struct CorrectionOutcome {
  bool refused = false;  // the options file's rename format names no file: nothing was done
  bool stopped = false;  // the user confirmed a stop
  int64_t dates_written = 0;
  int64_t writes_failed = 0;  // dates not written, or not held as proposed by the file system
  // Created dates skipped because their file system cannot set one: no failure.
  int64_t dates_not_settable = 0;
  // Nothing was asked but Created dates no file system here can take: the run said so and did
  // not start.
  bool nothing_settable = false;
  int64_t renames_done = 0;
  int64_t renames_failed = 0;
  std::string last_log;     // this run's log name (without folder) when logging was on: the file
                            // written, or the first name tried when none could be created
  std::string log_path;     // the log written, or empty
  bool log_failed = false;  // logging was on and the log could not be created or written in full
};

// The log of a run (the correction, and the undo that reverses one): UTF-8 without byte-order
// mark, CR LF line ends, created anew so that two runs never share a file. Its lines: the program
// line, "Start: " and the time, the folder line, the column heading, then one date line per file
// whose dates changed (old Created, new Created, old Modified, new Modified, path) and a rename
// line after it when the file got another name; the stop note when the user stopped; an empty
// line and "Stop: " with the time. A renamed file always gets a date line (old and new the same
// when its dates stayed), so that the undo can tell it is still the file the run renamed. Each
// line goes straight to the file, so that a reader following it sees every file as soon as it is
// done; a failed write is remembered, and the run takes back the change the line was for.
class RunLog {
 public:
  // Creates the log named after `start` in `log_folder` (or, when that name is taken, the first
  // free "name_N.txt") and writes the head naming `current_folder`. Returns the name created,
  // or empty.
  std::string Open(const std::string& log_folder, DateValue start,
                   const std::string& current_folder);
  bool is_open() const { return file_ != nullptr; }
  // Open, and every line so far written in full.
  bool ok() const { return file_ != nullptr && ok_; }
  // Each returns false when the log is open and the line (or an earlier one) could not be
  // written; without an open log they write nothing and return true.
  bool Line(std::string_view text);
  bool DateLine(std::string_view old_created, std::string_view new_created,
                std::string_view old_modified, std::string_view new_modified,
                std::string_view path);
  bool RenameLine(std::string_view from_path, std::string_view to_path);
  // The stop note when stopped, the empty line and the "Stop: " line; then closes the log.
  // False when a write or the closing failed (or the log was never open).
  bool Finish(bool stopped, DateValue end);

 private:
  std::unique_ptr<platform::NewFile> file_;
  bool ok_ = true;
};

// The pieces of the log's lines, for the undo that reads a log back.
inline constexpr std::string_view kLogStartPrefix = "Start: ";
inline constexpr std::string_view kLogStopPrefix = "Stop: ";
inline constexpr std::string_view kLogRenameArrow = " -> ";
// The log's name for a run started at `start`, e.g. "2024-03-09_14-05-31.txt".
std::string LogNameFor(DateValue start);
std::string LogProgramLine();  // "Kalvento, Kalvento 0.1.0"
// The words of a log are those of the run's language; a log is read in either language.
// The folder line up to the folder; the five column titles joined by tabs; a rename line up to
// the old path; the line of a run the user stopped.
std::string LogFolderPrefix(Language language = TextLanguage());
std::string LogColumnHeading(Language language = TextLanguage());
std::string LogRenamePrefix(Language language = TextLanguage());
std::string LogStopNote(Language language = TextLanguage());

// The Correct command: writes the proposals of every marked file row, rewrites those rows with
// the outcome, renames after the date as the options file asks, logs, and then sets the folder
// dates when asked.
CorrectionOutcome RunCorrection(const CorrectionRequest& request, ResultList& list, RunView& view);

}  // namespace kalvento
