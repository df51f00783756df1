// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dates/datef.h"
#include "platform/new_file.h"
#include "texts/text_table.h"

namespace kalvento {

// The log of a run (the correction, and the undo that reverses one): UTF-8 without byte-order
// mark, CR LF line ends, created anew so that two runs never share a file. Its lines: the program
// line, "Start: " and the time, the folder line, the column heading, then one date line per file
// whose dates changed (old Created, new Created, old Modified, new Modified, path) and a rename
// line after it when the file got another name; the stop note when the user stopped; an empty
// line and "Stop: " with the time. A renamed file always gets a date line (old and new the same
// when its dates stayed), so that the undo can tell it is still the file the run renamed. Both
// sides of the form stand here: RunLog writes it, LogParser reads it back.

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

// Writes a log. Each line goes straight to the file, so that a reader following it sees every
// file as soon as it is done; a failed write is remembered, and the run takes back the change
// the line was for.
// The message when the log could not be written to its end: one of its lines failed
// (`line_failed`) or its end did. `path` names the log.
std::string LogNotFinishedText(bool line_failed, const std::string& path);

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

// Why a log cannot be undone at all; nothing is changed then.
enum class LogProblem {
  kNone,
  kUnreadable,  // the file cannot be read (missing, a folder, no permission)
  kForeign,     // no log of ours: its first line is not our program line
  kDamaged,     // ours, but a line has no shape a log line can have
  kOutside,     // a line names a file outside the log's folder (or on a way through "..")
};

// The message for a log that cannot be undone (empty for kNone).
std::string LogProblemText(LogProblem problem, int64_t bad_line);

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

// The complete lines of a log file, read a chunk at a time: memory stays at about one chunk
// and the longest line, whatever the file's size.
class LogLines {
 public:
  explicit LogLines(const std::string& path) : in_(path, std::ios::binary) {}
  bool is_open() const { return in_.is_open(); }
  void Rewind();
  // The next line without its "\n"; false after the last complete line. `too_long`: a line
  // longer than any log line starts here (`line` is then empty).
  bool Next(std::string_view& line, bool& too_long);
  // After the last line: bytes were left without a line end.
  bool cut_line() const { return pos_ < buffer_.size(); }
  bool failed() const { return failed_; }

 private:
  std::ifstream in_;
  std::string buffer_;
  size_t pos_ = 0;      // the start of the next line
  size_t scanned_ = 0;  // no "\n" before this
  bool at_end_ = false;
  bool failed_ = false;
};

// Reads the whole log through `parser`, handing every file whose lines are complete to
// `take` in log order. False when the log was refused or could not be read.
template <typename Take>
bool ReadLog(LogLines& lines, LogParser& parser, Take take) {
  std::vector<LoggedFile>& files = parser.log().files;
  const auto hand_over = [&](size_t keep) {
    if (files.size() <= keep) return;
    const auto last = files.end() - static_cast<std::ptrdiff_t>(keep);
    for (auto file = files.begin(); file != last; ++file) take(std::move(*file));
    files.erase(files.begin(), last);
  };
  std::string_view line;
  bool too_long = false;
  while (lines.Next(line, too_long)) {
    if (too_long) {
      parser.TakeTooLong();
      return false;
    }
    if (!parser.Take(line)) return false;
    hand_over(1);  // the last file may still get its rename line
  }
  if (lines.failed()) {
    parser.log().problem = LogProblem::kUnreadable;
    return false;
  }
  parser.End(lines.cut_line());
  if (parser.log().problem != LogProblem::kNone) return false;
  hand_over(0);
  return true;
}

}  // namespace kalvento
