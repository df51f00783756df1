// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/undo.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "dates/datef.h"
#include "engine/correction.h"
#include "engine/list_line.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_walk.h"
#include "platform/paths.h"
#include "texts/program_config.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

constexpr size_t kProgressAbove = 500;
constexpr size_t kProgressEvery = 100;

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

namespace {

// A line longer than this is no log line (a date line with the longest path takes about 8 KB).
constexpr size_t kMaxLineBytes = 1 << 20;
constexpr size_t kReadChunk = 1 << 20;

// The complete lines of a log file, read a chunk at a time: memory stays at about one chunk
// and the longest line, whatever the file's size.
class LogLines {
 public:
  explicit LogLines(const std::string& path) : in_(path, std::ios::binary) {}
  bool is_open() const { return in_.is_open(); }
  void Rewind() {
    in_.clear();
    in_.seekg(0);
    buffer_.clear();
    pos_ = scanned_ = 0;
    at_end_ = failed_ = false;
  }
  // The next line without its "\n"; false after the last complete line. `too_long`: a line
  // longer than any log line starts here (`line` is then empty).
  bool Next(std::string_view& line, bool& too_long) {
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

// What a folder of the log holds now, as far as the undo needs it.
struct FolderState {
  platform::FolderOpen open = platform::FolderOpen::kUnreadable;
  int fd = -1;
  std::unordered_map<std::string, bool> entries;  // regular files (false) and folders (true)
  std::unordered_set<std::string> freed;          // names a dry run has moved away from
  // A dry run's renames and dates: the name a file has on disk by the name the trial gave it,
  // and the dates the trial gave a file (by its name on disk).
  std::unordered_map<std::string, std::string> trial_names;
  std::unordered_map<std::string, FileDates> trial_dates;
};

class UndoRunner {
 public:
  UndoRunner(const UndoRequest& request, ResultList& list, RunView& view)
      : request_(request), list_(list), view_(view) {}

  UndoOutcome Run();

 private:
  void StartList();
  // Checks the whole log before anything changes; false (and the message shown) when refused.
  bool CheckLog(LogLines& lines);
  void UndoFolder(const std::vector<LoggedFile>& files);
  void OpenFolder(const std::string& folder, FolderState& state);
  void UndoFile(const LoggedFile& file, FolderState& state);
  // A file's row; its fields widen the columns, as an analysis's rows do.
  void AddRow(const std::array<std::string, kColumnCount>& fields);
  // The run's own counters and status line, so nothing of the run before stays on show.
  void ShowSummary();
  // Writes one logged date back. `current` is the row field (the date the file holds),
  // `outcome` the proposal field; `logged_new` gets the date the file holds afterwards.
  // Returns whether the date on disk changed; `failed` when it is not the old date now.
  bool WriteBack(int fd, const std::string& name, FileDateKind kind, const std::string& old_date,
                 std::string& current, std::string& outcome, std::string& logged_new, bool& failed);
  bool NameTaken(FolderState& state, const std::string& name) const;
  bool ShowsProgress() const { return total_ > kProgressAbove; }

  const UndoRequest& request_;
  ResultList& list_;
  RunView& view_;
  RunDisplay display_;
  platform::FolderWalker walker_;
  RunLog log_;
  bool log_failed_ = false;  // a line could not be written: no further change
  UndoOutcome outcome_;
  std::string current_folder_;  // the log's folder line
  size_t total_ = 0;
  size_t done_ = 0;
};

void UndoRunner::StartList() {
  list_.lines.clear();
  list_.columns.clear();
  list_.folders.clear();
  list_.folder_ids.clear();
  list_.unreadable_folders.clear();
  list_.widths.fill(0);
  std::array<std::string, kColumnCount> titles;
  for (int i = 0; i < kColumnCount; ++i) {
    titles[i] = Text(kColumnTitleKeys[i]);
    list_.columns.push_back({std::string(kColumnKeys[i]), i + 1, titles[i]});
  }
  list_.GrowWidths(titles);
  list_.lines.push_back({JoinRow(titles), 1});
  list_.lines.push_back({std::string(kSpacerLine), 0});
}

void UndoRunner::AddRow(const std::array<std::string, kColumnCount>& fields) {
  list_.GrowWidths(fields);
  list_.lines.push_back({JoinRow(fields), 1});
}

void UndoRunner::ShowSummary() {
  display_.file_count = std::to_string(list_.file_count);
  const std::string passed = Text("TXT00444") + " " + std::to_string(outcome_.files_passed_over);
  if (request_.dry_run) {
    display_.status =
        "  " + Text("TXT00443") + " " + std::to_string(outcome_.files_restored) + ", " + passed;
  } else {
    display_.status = "  " + Text("TXT00445") + " " + std::to_string(outcome_.files_restored) +
                      ", " + passed + ", " + Text("TXT00446") + " " +
                      std::to_string(outcome_.files_failed);
  }
  view_.Show(display_);
}

void UndoRunner::OpenFolder(const std::string& folder, FolderState& state) {
  state.open = walker_.Open(folder, state.fd);
  if (state.open != platform::FolderOpen::kOpened) return;
  const auto listed = platform::ListFolderAt(state.fd, false);
  if (!listed) {
    state.open = platform::FolderOpen::kUnreadable;
    return;
  }
  state.entries.reserve(listed->size());
  for (const platform::FolderEntry& entry : *listed)
    state.entries.emplace(entry.name, entry.is_folder);
}

bool UndoRunner::NameTaken(FolderState& state, const std::string& name) const {
  if (state.entries.count(name)) return true;
  // Links and other things the listing leaves out still hold their name.
  return !state.freed.count(name) && platform::ReadFileTimesAt(state.fd, name).has_value();
}

bool UndoRunner::WriteBack(int fd, const std::string& name, FileDateKind kind,
                           const std::string& old_date, std::string& current, std::string& outcome,
                           std::string& logged_new, bool& failed) {
  logged_new = current;
  const DateValue value = ParseDate(kDisplayMask, old_date);
  DateValue held = 0;
  // Only what reads back as the old date counts as restored (a clamped date, or a local time
  // that now falls into a daylight-saving gap, does not).
  const DateWrite result =
      value > 0 ? WriteFileDateAt(fd, name, kind, value, held) : DateWrite::kNotWritten;
  if (result == DateWrite::kWritten) {
    current = old_date;
    logged_new = old_date;
    outcome = "<- " + Text("GAD00316");
    ++outcome_.dates_written;
    return true;
  }
  failed = true;
  ++outcome_.writes_failed;
  if (result == DateWrite::kNotWritten || held <= 0) {
    // The log keeps the date the file still holds: it never claims one that is not on disk.
    outcome = "!! " + Text(platform::IsReadOnlyAt(fd, name) ? "GAD00317" : "GAD00318");
    return false;
  }
  const std::string held_text = FormatDate(kDisplayMask, held);
  outcome = "!! " + Text("TXT00411") + " " + held_text;
  if (held_text == current) return false;
  current = held_text;
  logged_new = held_text;
  return true;
}

void UndoRunner::UndoFile(const LoggedFile& file, FolderState& state) {
  const bool renamed = !file.new_name.empty();
  // The name the run left the file under.
  const std::string& run_name = renamed ? file.new_name : file.name;
  std::array<std::string, kColumnCount> fields;
  fields[kNameField] = run_name;
  if (file.has_dates) {
    fields[kCreatedField] = file.new_created;
    fields[kModifiedField] = file.new_modified;
  }
  const auto pass_over = [&](const std::string& reason) {
    fields[kCreatedNewField] = "!! " + reason;
    fields[kModifiedNewField] = "!! " + reason;
    ++outcome_.files_passed_over;
    AddRow(fields);
  };
  if (state.open == platform::FolderOpen::kChanged) return pass_over(Text("TXT00423"));
  if (state.open != platform::FolderOpen::kOpened) return pass_over(Text("TXT00424"));

  const int fd = state.fd;
  const auto entry = state.entries.find(run_name);
  if (entry == state.entries.end() || entry->second) {
    // Something else of that name (a link, a folder) is not the file the run left there.
    const bool something =
        entry != state.entries.end() ||
        (!state.freed.count(run_name) && platform::ReadFileTimesAt(fd, run_name).has_value());
    return pass_over(Text(something ? "TXT00421" : "TXT00420"));
  }
  // In a dry run the name may belong to a file the trial has renamed, with the trial's dates.
  const auto trial_name = state.trial_names.find(run_name);
  const std::string disk_name =
      trial_name == state.trial_names.end() ? run_name : trial_name->second;
  FileDates now;
  if (const auto trial = state.trial_dates.find(disk_name); trial != state.trial_dates.end()) {
    now = trial->second;
  } else {
    const std::optional<platform::FileTimes> times = platform::ReadFileTimesAt(fd, disk_name);
    if (!times) return pass_over(Text("TXT00420"));
    if (!FileDatesFromTimes(*times, now)) return pass_over(Text("TXT00421"));
  }
  const std::string now_created = FormatDate(kDisplayMask, now.created);
  const std::string now_modified = FormatDate(kDisplayMask, now.modified);
  fields[kCreatedField] = now_created;
  fields[kModifiedField] = now_modified;
  if (file.has_dates) {
    // Still as the run left it: the Modified date it wrote, and the Created date where the file
    // system keeps one (where it keeps none, Created reads as Modified and says nothing).
    const bool created_counts = file.new_created != file.old_created || now.created != now.modified;
    if (now_modified != file.new_modified || (created_counts && now_created != file.new_created)) {
      return pass_over(Text("TXT00421"));
    }
  }
  if (renamed && NameTaken(state, file.name)) return pass_over(Text("TXT00422") + " " + file.name);
  const bool restore_created = file.has_dates && file.new_created != file.old_created;
  const bool restore_modified = file.has_dates && file.new_modified != file.old_modified;

  const std::string renamed_text = run_name + std::string(kLogRenameArrow) + file.name;
  if (request_.dry_run) {
    FileDates after = now;
    if (restore_created) {
      fields[kCreatedNewField] = file.old_created;
      after.created = ParseDate(kDisplayMask, file.old_created);
    }
    if (restore_modified) {
      fields[kModifiedNewField] = file.old_modified;
      after.modified = ParseDate(kDisplayMask, file.old_modified);
    }
    state.trial_dates[disk_name] = after;
    if (renamed) {
      fields[kInfoModifiedField] = Text("TXT00425") + " " + renamed_text;
      state.entries.erase(run_name);
      state.freed.insert(run_name);
      state.trial_names.erase(run_name);
      state.entries.emplace(file.name, false);
      state.freed.erase(file.name);
      state.trial_names[file.name] = disk_name;
    }
    ++outcome_.files_restored;
    AddRow(fields);
    return;
  }

  // The name first: a file whose old name cannot be given back is left as it is.
  std::string name = run_name;
  if (renamed) {
    const platform::RenameResult result = platform::RenameNoReplaceAt(fd, run_name, file.name);
    if (result == platform::RenameResult::kExists) {
      return pass_over(Text("TXT00422") + " " + file.name);
    }
    if (result != platform::RenameResult::kRenamed) {
      return pass_over(Text("TXT00413") + " " + file.name);
    }
    ++outcome_.renames_done;
    state.entries.erase(run_name);
    state.entries.emplace(file.name, false);
    name = file.name;
    fields[kNameField] = file.name;
    fields[kInfoModifiedField] = Text("TXT00412") + " " + renamed_text;
  }
  bool failed = false;
  std::string logged_created = now_created;
  std::string logged_modified = now_modified;
  bool created_changed = false;
  bool modified_changed = false;
  if (restore_created) {
    created_changed =
        WriteBack(fd, name, FileDateKind::kCreated, file.old_created, fields[kCreatedField],
                  fields[kCreatedNewField], logged_created, failed);
  }
  if (restore_modified) {
    modified_changed =
        WriteBack(fd, name, FileDateKind::kModified, file.old_modified, fields[kModifiedField],
                  fields[kModifiedNewField], logged_modified, failed);
  }
  // In the form of the correction's log: the dates the file had and has now, under the name it
  // had, then the rename; so an undo of this undo finds the file and reverses it.
  const std::string& folder = file.folder;
  const bool logged = (!(created_changed || modified_changed || renamed) ||
                       log_.DateLine(now_created, logged_created, now_modified, logged_modified,
                                     folder + run_name)) &&
                      (!renamed || log_.RenameLine(folder + run_name, folder + file.name));
  if (!logged) {
    // No change without its line in the log: the file is left as the run found it.
    log_failed_ = true;
    DateValue held = 0;
    const std::string note = "!! " + Text("TXT00417");
    if (created_changed) {
      WriteFileDateAt(fd, name, FileDateKind::kCreated, now.created, held);
      --outcome_.dates_written;
      fields[kCreatedField] = now_created;
      fields[kCreatedNewField] = note;
    }
    if (modified_changed) {
      WriteFileDateAt(fd, name, FileDateKind::kModified, now.modified, held);
      --outcome_.dates_written;
      fields[kModifiedField] = now_modified;
      fields[kModifiedNewField] = note;
    }
    if (renamed &&
        platform::RenameNoReplaceAt(fd, name, run_name) == platform::RenameResult::kRenamed) {
      --outcome_.renames_done;
      state.entries.erase(name);
      state.entries.emplace(run_name, false);
      fields[kNameField] = run_name;
      fields[kInfoModifiedField] = note;
    }
    failed = true;
  }
  if (failed) {
    ++outcome_.files_failed;
  } else {
    ++outcome_.files_restored;
  }
  AddRow(fields);
}

void UndoRunner::UndoFolder(const std::vector<LoggedFile>& files) {
  if (files.empty() || outcome_.stopped || log_failed_) return;
  const std::string& folder = files.front().folder;
  list_.folders.push_back(folder);
  list_.lines.push_back({folder, 1});
  FolderState state;
  OpenFolder(folder, state);
  // Last to first, so that a name the run freed and gave to another file is free again when
  // the first file wants it back.
  for (auto file = files.rbegin(); file != files.rend() && !log_failed_; ++file) {
    UndoFile(*file, state);
    ++done_;
    view_.ShowFilesDone(static_cast<int64_t>(done_), static_cast<int64_t>(total_), folder);
    if (ShowsProgress() && done_ % kProgressEvery == 0 &&
        SetListPercent(display_, static_cast<int>(static_cast<int64_t>(done_) * 100 /
                                                  static_cast<int64_t>(total_)))) {
      view_.Show(display_);
    }
    if (view_.StopRequested() && view_.AskYesNo(Text("TXT00081"), Text("TXT00426"), false)) {
      outcome_.stopped = true;
      break;
    }
  }
  list_.lines.push_back({std::string(kSpacerLine), 0});
}

bool UndoRunner::CheckLog(LogLines& lines) {
  LogParser parser;
  const bool readable = platform::FileSize(request_.log_path) >= 0 && lines.is_open();
  if (readable && ReadLog(lines, parser, [this](LoggedFile&&) { ++total_; })) {
    outcome_.truncated = parser.log().truncated;
    current_folder_ = parser.log().current_folder;
    return true;
  }
  const ParsedLog& parsed = parser.log();
  outcome_.problem = readable ? parsed.problem : LogProblem::kUnreadable;
  outcome_.bad_line = readable ? parsed.bad_line : 0;
  view_.ShowMessage(Text("TXT00013"),
                    LogProblemText(outcome_.problem, outcome_.bad_line) + ": " + request_.log_path,
                    MessageKind::kError);
  return false;
}

UndoOutcome UndoRunner::Run() {
  const DateValue start = NowDate();
  display_.new_list = true;
  display_.line_counter = Text("GAD00221") + " 0 / 0";
  display_.file_count = ". . .";
  view_.Show(display_);
  StartList();
  // The whole log is checked before the first change, then read again file by file.
  LogLines lines(request_.log_path);
  if (!CheckLog(lines)) {
    ShowSummary();
    return outcome_;
  }
  if (outcome_.truncated) {
    view_.ShowMessage(Text("TXT00013"), Text("TXT00433") + ": " + request_.log_path,
                      MessageKind::kWarning);
  }

  display_.wait_cursor = true;
  view_.Show(display_);
  LogParser parser;
  lines.Rewind();
  if (!request_.dry_run) {
    // Every change goes into the undo's own log: without one nothing is changed.
    const std::string created = request_.folders.log.empty()
                                    ? std::string()
                                    : log_.Open(request_.folders.log, start, current_folder_);
    if (created.empty() || !log_.ok()) {
      outcome_.log_failed = true;
      view_.ShowMessage(Text("TXT00013"),
                        Text("TXT00416") + " " + request_.folders.log +
                            (created.empty() ? LogNameFor(start) : created),
                        MessageKind::kError);
      display_.wait_cursor = false;
      ShowSummary();
      return outcome_;
    }
    outcome_.log_path = request_.folders.log + created;
  }
  // Anchored at the root: every folder on the way is opened by name, never through a link, so
  // the folder changed is the one the log names.
  walker_.SetRoot("/");
  if (ShowsProgress() && SetListPercent(display_, 1)) view_.Show(display_);
  list_.lines.reserve(list_.lines.size() + total_ + 2);
  // One folder's files at a time, in log order.
  std::vector<LoggedFile> folder_files;
  const bool complete = ReadLog(lines, parser, [this, &folder_files](LoggedFile&& file) {
    if (!folder_files.empty() && folder_files.front().folder != file.folder) {
      UndoFolder(folder_files);
      folder_files.clear();
    }
    folder_files.push_back(std::move(file));
  });
  UndoFolder(folder_files);
  if (!complete) {
    // The log changed since it was checked: what it said up to there is done.
    outcome_.truncated = true;
    view_.ShowMessage(
        Text("TXT00013"),
        LogProblemText(parser.log().problem, parser.log().bad_line) + ": " + request_.log_path,
        MessageKind::kError);
  }
  list_.file_count = static_cast<int64_t>(done_);

  if (SetListPercent(display_, -1)) view_.Show(display_);
  if (log_.is_open()) outcome_.log_failed = !log_.Finish(outcome_.stopped, NowDate());
  if (outcome_.log_failed) {
    view_.ShowMessage(Text("TXT00013"),
                      Text(log_failed_ ? "TXT00418" : "TXT00414") + " " + outcome_.log_path,
                      MessageKind::kError);
  }
  display_.wait_cursor = false;
  ShowSummary();
  return outcome_;
}

}  // namespace

UndoOutcome RunUndo(const UndoRequest& request, ResultList& list, RunView& view) {
  UndoRunner runner(request, list, view);
  return runner.Run();
}

}  // namespace kalvento
