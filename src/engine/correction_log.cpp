// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/correction_log.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/list_line.h"
#include "platform/paths.h"
#include "texts/program_config.h"

namespace kalvento {
namespace {

constexpr std::string_view kLogNameStemMask = "%yyyy-%mm-%dd_%hh-%ii-%ss";
constexpr std::string_view kLogNameEnd = ".txt";
constexpr std::string_view kLineEnd = "\r\n";
// Logs started within the same second get "_2", "_3", ... up to this number.
constexpr int kLastLogNumber = 9999;
constexpr unsigned kLogMode = 0644;
// A line longer than this is no log line (a date line with the longest path takes about 8 KB).
constexpr size_t kMaxLineBytes = 1 << 20;
constexpr size_t kReadChunk = 1 << 20;

// The date form of the log's fields, naming a real date: "2019.07.14 18:03:55".
bool IsLogDate(std::string_view field) {
  static constexpr std::string_view kShape = "9999.99.99 99:99:99";
  if (field.size() != kShape.size()) return false;
  for (size_t i = 0; i < field.size(); ++i) {
    const bool digit = field[i] >= '0' && field[i] <= '9';
    if (kShape[i] == '9' ? !digit : field[i] != kShape[i]) return false;
  }
  // "2025.02.30 25:61:61" has the shape but names no time.
  const auto number = [field](size_t at, size_t width) {
    int value = 0;
    for (size_t i = at; i < at + width; ++i) value = value * 10 + (field[i] - '0');
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return year > 1600 && month >= 1 && month <= 12 && day >= 1 &&
         day <= kDays[month - 1] - (month == 2 && !leap ? 1 : 0) && number(11, 2) < 24 &&
         number(14, 2) < 60 && number(17, 2) < 60;
}

// A name in a folder: not empty, no "/", not "." or "..". A tab never stands in a name the
// run logged (such a name gets no row), so it marks a line with a field too many.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\t") == std::string_view::npos;
}

// Every name between the slashes of `folder` (which ends with "/") is a plain name.
bool HasPlainNames(std::string_view folder) {
  for (size_t pos = 0; pos < folder.size();) {
    const size_t slash = folder.find('/', pos);
    if (!IsPlainName(folder.substr(pos, slash - pos))) return false;
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return true;
}

// "/folder/name" -> {"/folder/", "name"}; false for anything else.
bool SplitPath(std::string_view path, std::string& folder, std::string& name) {
  if (path.empty() || path.front() != '/') return false;
  const size_t slash = path.rfind('/');
  if (!IsPlainName(path.substr(slash + 1))) return false;
  folder = std::string(path.substr(0, slash + 1));
  name = std::string(path.substr(slash + 1));
  return true;
}

// A rename line's "old path -> new path", both in one folder. Names may hold " -> " themselves:
// the arrow that counts is the one after which the same folder starts again.
bool ParseRename(std::string_view rest, std::string& folder, std::string& from, std::string& to) {
  for (size_t arrow = rest.find(kLogRenameArrow); arrow != std::string_view::npos;
       arrow = rest.find(kLogRenameArrow, arrow + 1)) {
    const std::string_view left = rest.substr(0, arrow);
    const std::string_view right = rest.substr(arrow + kLogRenameArrow.size());
    std::string left_folder, right_folder;
    if (SplitPath(left, left_folder, from) && SplitPath(right, right_folder, to) &&
        left_folder == right_folder) {
      folder = std::move(left_folder);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string LogNameFor(DateValue start) {
  return FormatDate(kLogNameStemMask, start) + std::string(kLogNameEnd);
}
std::string LogProgramLine() { return config::ProgramName() + ", " + config::VersionName(); }
std::string LogFolderPrefix(Language language) { return Text("GAD00252", language) + " "; }
std::string LogColumnHeading(Language language) {
  return Text("TXT00401", language) + "\t" + Text("TXT00402", language) + "\t" +
         Text("TXT00403", language) + "\t" + Text("TXT00404", language) + "\t" +
         Text("TXT00405", language);
}
std::string LogRenamePrefix(Language language) { return Text("TXT00412", language) + " "; }
std::string LogStopNote(Language language) { return Text("TXT00400", language); }

std::string RunLog::Open(const std::string& log_folder, DateValue start,
                         const std::string& current_folder) {
  const std::string stem = FormatDate(kLogNameStemMask, start);
  std::string created;
  for (int number = 1; number <= kLastLogNumber; ++number) {
    const std::string candidate =
        (number == 1 ? stem : stem + "_" + std::to_string(number)) + std::string(kLogNameEnd);
    auto file = platform::NewFile::Create(log_folder + candidate, kLogMode);
    if (file) {
      file_ = std::move(*file);
      created = candidate;
      break;
    }
    if (file.error() != std::errc::file_exists) break;
  }
  if (created.empty()) return {};
  ok_ = true;
  Line(LogProgramLine());
  Line("");
  Line(std::string(kLogStartPrefix) + FormatDate(kDisplayMask, start));
  Line("");
  Line(LogFolderPrefix() + current_folder);
  Line("");
  Line(LogColumnHeading());
  return created;
}

bool RunLog::Line(std::string_view text) {
  if (!file_) return true;
  std::string line(text);
  line += kLineEnd;
  ok_ = file_->Write(line) && ok_;
  return ok_;
}

bool RunLog::DateLine(std::string_view old_created, std::string_view new_created,
                      std::string_view old_modified, std::string_view new_modified,
                      std::string_view path) {
  if (!file_) return true;
  std::string line;
  line.reserve(old_created.size() * 4 + path.size() + 6);
  line.append(old_created).append("\t").append(new_created).append("\t");
  line.append(old_modified).append("\t").append(new_modified).append("\t").append(path);
  return Line(line);
}

bool RunLog::RenameLine(std::string_view from_path, std::string_view to_path) {
  if (!file_) return true;
  std::string line = LogRenamePrefix();
  line.append(from_path).append(kLogRenameArrow).append(to_path);
  return Line(line);
}

bool RunLog::Finish(bool stopped, DateValue end) {
  if (!file_) return false;
  if (stopped) Line(LogStopNote());
  Line("");
  Line(std::string(kLogStopPrefix) + FormatDate(kDisplayMask, end));
  const bool complete = file_->Close().has_value();
  file_.reset();
  return complete;
}

LogParser::LogParser() { UseLanguage(TextLanguage()); }

void LogParser::UseLanguage(Language language) {
  folder_prefix_ = LogFolderPrefix(language);
  heading_ = LogColumnHeading(language);
  rename_prefix_ = LogRenamePrefix(language);
  stop_note_ = LogStopNote(language);
}

bool LogParser::Refuse(LogProblem problem) {
  log_.problem = problem;
  log_.bad_line = index_ + 1;
  log_.files.clear();
  return false;
}

bool LogParser::Take(std::string_view line) {
  if (log_.problem != LogProblem::kNone) return false;
  if (index_ == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  if (line.ends_with('\r')) line.remove_suffix(1);
  const bool taken = TakeLine(line);
  ++index_;
  return taken;
}

bool LogParser::TakeLine(std::string_view line) {
  // The head: program line, empty, start, empty, folder, empty, column heading.
  constexpr int64_t kHeadLines = 7;
  if (index_ == 0) {
    if (line.starts_with(config::ProgramName() + ", ")) return true;
    log_.problem = LogProblem::kForeign;
    return false;
  }
  if (index_ < kHeadLines) {
    bool fits = false;
    if (index_ % 2 == 1) {
      fits = line.empty();
    } else if (index_ == 2) {
      fits = line.starts_with(kLogStartPrefix) && IsLogDate(line.substr(kLogStartPrefix.size()));
    } else if (index_ == 4) {
      // A log keeps the words of the run that wrote it: ours or the other language's.
      const Language other =
          TextLanguage() == Language::kGerman ? Language::kEnglish : Language::kGerman;
      if (!line.starts_with(folder_prefix_) && line.starts_with(LogFolderPrefix(other))) {
        UseLanguage(other);
      }
      // Empty in the log of an undo whose own log had lost its folder line.
      const std::string_view folder = line.substr(std::min(folder_prefix_.size(), line.size()));
      fits = line.starts_with(folder_prefix_) &&
             (folder.empty() || (platform::IsFolderLine(folder) && folder.front() == '/' &&
                                 HasPlainNames(folder.substr(1))));
      if (fits) log_.current_folder = std::string(folder);
    } else {
      fits = line == heading_;
    }
    return fits || Refuse(LogProblem::kDamaged);
  }
  if (stop_seen_) return Refuse(LogProblem::kDamaged);  // nothing after the end
  if (end_seen_) {
    // The end: an empty line, "Stop: " and the time.
    if (!line.starts_with(kLogStopPrefix) || !IsLogDate(line.substr(kLogStopPrefix.size()))) {
      return Refuse(LogProblem::kDamaged);
    }
    stop_seen_ = true;
    return true;
  }
  const bool after_date_line = std::exchange(last_was_date_line_, false);
  if (line.empty()) {
    end_seen_ = true;
    return true;
  }
  if (line == stop_note_) return true;
  LoggedFile file;
  if (line.starts_with(rename_prefix_)) {
    std::string from, to;
    if (!ParseRename(line.substr(rename_prefix_.size()), file.folder, from, to) || from == to) {
      return Refuse(LogProblem::kDamaged);
    }
    if (!Inside(file.folder)) return Refuse(LogProblem::kOutside);
    // A rename line belongs to the date line of the same file right before it.
    if (after_date_line && log_.files.back().folder == file.folder &&
        log_.files.back().name == from) {
      log_.files.back().new_name = std::move(to);
      return true;
    }
    file.name = std::move(from);
    file.new_name = std::move(to);
  } else {
    // A date line: four dates and the path, no field more; the path may hold a tab.
    std::array<std::string_view, 4> fields;
    FieldReader reader(line);
    for (std::string_view& field : fields) {
      field = reader.Next();
      if (reader.AtEnd() || !IsLogDate(field)) return Refuse(LogProblem::kDamaged);
    }
    if (!SplitPath(reader.Rest(), file.folder, file.name)) {
      return Refuse(LogProblem::kDamaged);
    }
    if (!Inside(file.folder)) return Refuse(LogProblem::kOutside);
    file.has_dates = true;
    file.old_created = std::string(fields[0]);
    file.new_created = std::string(fields[1]);
    file.old_modified = std::string(fields[2]);
    file.new_modified = std::string(fields[3]);
    last_was_date_line_ = true;
  }
  file.line_number = index_ + 1;
  log_.files.push_back(std::move(file));
  return true;
}

bool LogParser::Inside(const std::string& folder) const {
  // Only the folder the run corrected and the folders below it, named without "." or "..".
  const std::string& root = log_.current_folder;
  return !root.empty() && folder.starts_with(root) &&
         HasPlainNames(std::string_view(folder).substr(root.size()));
}

void LogParser::TakeTooLong() {
  if (log_.problem != LogProblem::kNone) return;
  if (index_ == 0) {
    log_.problem = LogProblem::kForeign;
  } else {
    Refuse(LogProblem::kDamaged);
  }
}

void LogParser::End(bool cut_line) {
  if (log_.problem != LogProblem::kNone) return;
  if (index_ == 0) {
    log_.problem = LogProblem::kForeign;
  } else if (stop_seen_) {
    // A line without its end after the "Stop: " line.
    if (cut_line) Refuse(LogProblem::kDamaged);
  } else {
    log_.truncated = true;
  }
}

ParsedLog ParseCorrectionLog(std::string_view bytes) {
  LogParser parser;
  // Complete lines only: a line without its end may have been cut by a killed run.
  size_t pos = 0;
  for (size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n', pos)) {
    if (!parser.Take(bytes.substr(pos, end - pos))) break;
    pos = end + 1;
  }
  parser.End(pos < bytes.size());
  return std::move(parser.log());
}

std::string LogProblemText(LogProblem problem, int64_t bad_line) {
  switch (problem) {
    case LogProblem::kNone:
      return "";
    case LogProblem::kUnreadable:
      return Text("TXT00432");
    case LogProblem::kForeign:
      return Text("TXT00430");
    case LogProblem::kDamaged:
      return Text("TXT00431") + " " + std::to_string(bad_line);
    case LogProblem::kOutside:
      return Text("TXT00435") + " " + std::to_string(bad_line);
  }
  return "";
}

void LogLines::Rewind() {
  in_.clear();
  in_.seekg(0);
  buffer_.clear();
  pos_ = scanned_ = 0;
  at_end_ = failed_ = false;
}

bool LogLines::Next(std::string_view& line, bool& too_long) {
  too_long = false;
  for (;;) {
    const size_t end = buffer_.find('\n', std::max(pos_, scanned_));
    if (end != std::string::npos) {
      line = std::string_view(buffer_).substr(pos_, end - pos_);
      pos_ = scanned_ = end + 1;
      return true;
    }
    scanned_ = buffer_.size();
    if (buffer_.size() - pos_ > kMaxLineBytes) {
      too_long = true;
      line = {};
      return true;
    }
    if (at_end_) return false;
    buffer_.erase(0, pos_);
    scanned_ -= pos_;
    pos_ = 0;
    const size_t held = buffer_.size();
    buffer_.resize(held + kReadChunk);
    in_.read(buffer_.data() + held, static_cast<std::streamsize>(kReadChunk));
    buffer_.resize(held + static_cast<size_t>(in_.gcount()));
    if (in_.bad()) failed_ = true;
    if (!in_) at_end_ = true;
  }
}

std::string LogNotFinishedText(bool line_failed, const std::string& path) {
  return Text(line_failed ? "TXT00418" : "TXT00414") + " " + path;
}

}  // namespace kalvento
