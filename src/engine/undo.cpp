// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/undo.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "dates/datef.h"
#include "engine/correction.h"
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
// A log larger than this is no log of ours (100,000 files take about 15 MB).
constexpr long long kMaxLogBytes = 1LL << 31;

// The date form of the log's fields: "2019.07.14 18:03:55".
bool HasDateShape(std::string_view field) {
  static constexpr std::string_view kShape = "9999.99.99 99:99:99";
  if (field.size() != kShape.size()) return false;
  for (size_t i = 0; i < field.size(); ++i) {
    const bool digit = field[i] >= '0' && field[i] <= '9';
    if (kShape[i] == '9' ? !digit : field[i] != kShape[i]) return false;
  }
  return true;
}

// A name in a folder: not empty, no "/", not "." or "..".
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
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

// The language whose column heading (or, in a log cut before it, folder line) the head has;
// the chosen language when neither fits.
Language LogLanguage(const std::vector<std::string_view>& lines) {
  const Language chosen = TextLanguage();
  const Language other = chosen == Language::kGerman ? Language::kEnglish : Language::kGerman;
  const auto fits = [&lines](Language language) {
    if (lines.size() > 6) return lines[6] == LogColumnHeading(language);
    return lines.size() > 4 && lines[4].starts_with(LogFolderPrefix(language));
  };
  return !fits(chosen) && fits(other) ? other : chosen;
}

}  // namespace

ParsedLog ParseCorrectionLog(std::string_view bytes) {
  ParsedLog log;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // Complete lines only: a line without its end may have been cut by a killed run.
  std::vector<std::string_view> lines;
  bool cut_line = false;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) {
      cut_line = true;
      break;
    }
    std::string_view line = bytes.substr(pos, end - pos);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  const auto damaged = [&log](size_t index) {
    log.problem = LogProblem::kDamaged;
    log.bad_line = static_cast<int64_t>(index) + 1;
    log.files.clear();
    return log;
  };

  if (lines.empty() || !lines[0].starts_with(config::ProgramName() + ", ")) {
    log.problem = LogProblem::kForeign;
    return log;
  }
  // The head: program line, empty, start, empty, folder, empty, column heading. Its words are
  // those of the run that wrote it: ours or the other language's.
  const Language language = LogLanguage(lines);
  const std::string folder_prefix = LogFolderPrefix(language);
  const std::string heading = LogColumnHeading(language);
  constexpr size_t kHeadLines = 7;
  for (size_t i = 1; i < kHeadLines && i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    bool fits = false;
    if (i % 2 == 1) {
      fits = line.empty();
    } else if (i == 2) {
      fits = line.starts_with(kLogStartPrefix) && HasDateShape(line.substr(kLogStartPrefix.size()));
    } else if (i == 4) {
      // Empty in the log of an undo whose own log had lost its folder line.
      const std::string_view folder = line.substr(std::min(folder_prefix.size(), line.size()));
      fits = line.starts_with(folder_prefix) && (folder.empty() || platform::IsFolderLine(folder));
      if (fits) log.current_folder = std::string(line.substr(folder_prefix.size()));
    } else {
      fits = line == heading;
    }
    if (!fits) return damaged(i);
  }
  if (lines.size() < kHeadLines) {
    log.truncated = true;
    return log;
  }

  const std::string rename_prefix = LogRenamePrefix(language);
  const std::string stop_note = LogStopNote(language);
  size_t i = kHeadLines;
  // Whether the line before was the date line of the last file (a rename line belongs to it).
  bool last_was_date_line = false;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string_view line = lines[i];
    const bool after_date_line = std::exchange(last_was_date_line, false);
    if (line == stop_note) continue;
    if (line.starts_with(rename_prefix)) {
      std::string folder, from, to;
      if (!ParseRename(line.substr(rename_prefix.size()), folder, from, to) || from == to) {
        return damaged(i);
      }
      if (after_date_line && log.files.back().folder == folder && log.files.back().name == from) {
        log.files.back().new_name = std::move(to);
        continue;
      }
      LoggedFile file;
      file.folder = std::move(folder);
      file.name = std::move(from);
      file.new_name = std::move(to);
      file.line_number = static_cast<int64_t>(i) + 1;
      log.files.push_back(std::move(file));
      continue;
    }
    // A date line: four dates and the path.
    std::array<std::string_view, 5> fields;
    size_t start = 0;
    bool shaped = true;
    for (size_t f = 0; f < 4 && shaped; ++f) {
      const size_t tab = line.find('\t', start);
      shaped = tab != std::string_view::npos && HasDateShape(line.substr(start, tab - start));
      if (shaped) fields[f] = line.substr(start, tab - start);
      start = tab + 1;
    }
    LoggedFile file;
    if (!shaped || !SplitPath(line.substr(start), file.folder, file.name)) return damaged(i);
    file.has_dates = true;
    file.old_created = std::string(fields[0]);
    file.new_created = std::string(fields[1]);
    file.old_modified = std::string(fields[2]);
    file.new_modified = std::string(fields[3]);
    file.line_number = static_cast<int64_t>(i) + 1;
    log.files.push_back(std::move(file));
    last_was_date_line = true;
  }
  // The end: an empty line, "Stop: " and the time, and nothing after it.
  if (i + 1 >= lines.size()) {
    log.truncated = true;
    return log;
  }
  const std::string_view stop = lines[i + 1];
  if (!stop.starts_with(kLogStopPrefix) || !HasDateShape(stop.substr(kLogStopPrefix.size()))) {
    return damaged(i + 1);
  }
  if (i + 2 < lines.size() || cut_line) return damaged(i + 2);
  return log;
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
  }
  return "";
}

namespace {

// What a folder of the log holds now, as far as the undo needs it.
struct FolderState {
  platform::FolderOpen open = platform::FolderOpen::kUnreadable;
  int fd = -1;
  std::unordered_map<std::string, bool> entries;  // regular files (false) and folders (true)
  std::unordered_set<std::string> freed;          // names a dry run has moved away from
};

class UndoRunner {
 public:
  UndoRunner(const UndoRequest& request, ResultList& list, RunView& view)
      : request_(request), list_(list), view_(view) {}

  UndoOutcome Run();

 private:
  void StartList();
  void OpenFolder(const std::string& folder, FolderState& state);
  void UndoFile(const LoggedFile& file, FolderState& state);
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
  platform::FolderWalker walker_;
  RunLog log_;
  UndoOutcome outcome_;
  size_t total_ = 0;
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
  list_.lines.push_back({JoinRow(titles), 1});
  list_.lines.push_back({std::string(kSpacerLine), 0});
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
    list_.lines.push_back({JoinRow(fields), 1});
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
  const std::optional<platform::FileTimes> times = platform::ReadFileTimesAt(fd, run_name);
  FileDates now;
  if (!times) return pass_over(Text("TXT00420"));
  if (!FileDatesFromTimes(*times, now)) return pass_over(Text("TXT00421"));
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
    if (restore_created) fields[kCreatedNewField] = file.old_created;
    if (restore_modified) fields[kModifiedNewField] = file.old_modified;
    if (renamed) {
      fields[kInfoModifiedField] = Text("TXT00425") + " " + renamed_text;
      state.entries.erase(run_name);
      state.freed.insert(run_name);
      state.entries.emplace(file.name, false);
      state.freed.erase(file.name);
    }
    ++outcome_.files_restored;
    list_.lines.push_back({JoinRow(fields), 1});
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
  bool changed = false;
  if (restore_created) {
    changed |= WriteBack(fd, name, FileDateKind::kCreated, file.old_created, fields[kCreatedField],
                         fields[kCreatedNewField], logged_created, failed);
  }
  if (restore_modified) {
    changed |=
        WriteBack(fd, name, FileDateKind::kModified, file.old_modified, fields[kModifiedField],
                  fields[kModifiedNewField], logged_modified, failed);
  }
  // In the form of the correction's log: the dates the file had and has now, under the name it
  // had, then the rename; so an undo of this undo finds the file and reverses it.
  const std::string& folder = file.folder;
  if (changed) {
    log_.DateLine(now_created, logged_created, now_modified, logged_modified, folder + run_name);
  }
  if (renamed) log_.RenameLine(folder + run_name, folder + file.name);
  if (failed) {
    ++outcome_.files_failed;
  } else {
    ++outcome_.files_restored;
  }
  list_.lines.push_back({JoinRow(fields), 1});
}

UndoOutcome UndoRunner::Run() {
  const DateValue start = NowDate();
  StartList();
  const long long size = platform::FileSize(request_.log_path);
  std::string bytes;
  if (size > 0 && size <= kMaxLogBytes) {
    bytes = platform::ReadFileHead(request_.log_path, static_cast<size_t>(size));
  }
  ParsedLog parsed;
  if (size < 0 || size > kMaxLogBytes || (size > 0 && bytes.empty())) {
    parsed.problem = LogProblem::kUnreadable;
  } else {
    parsed = ParseCorrectionLog(bytes);
  }
  bytes.clear();
  bytes.shrink_to_fit();
  outcome_.problem = parsed.problem;
  outcome_.bad_line = parsed.bad_line;
  if (parsed.problem != LogProblem::kNone) {
    view_.ShowMessage(Text("TXT00013"),
                      LogProblemText(parsed.problem, parsed.bad_line) + ": " + request_.log_path,
                      MessageKind::kError);
    return outcome_;
  }
  outcome_.truncated = parsed.truncated;
  if (parsed.truncated) {
    view_.ShowMessage(Text("TXT00013"), Text("TXT00433") + ": " + request_.log_path,
                      MessageKind::kWarning);
  }

  // One visit per folder, parents before their subfolders, so the walker opens each once; in a
  // folder the files go last to first, so that a name the run freed and gave to another file
  // is free again when the first file wants it back.
  std::unordered_map<std::string, std::vector<size_t>> by_folder;
  for (size_t i = 0; i < parsed.files.size(); ++i) by_folder[parsed.files[i].folder].push_back(i);
  std::vector<std::string> folders;
  folders.reserve(by_folder.size());
  for (const auto& [folder, files] : by_folder) folders.push_back(folder);
  std::sort(folders.begin(), folders.end());
  total_ = parsed.files.size();

  view_.SetWaitCursor(true);
  if (!request_.dry_run) {
    const std::string created = request_.folders.log.empty()
                                    ? std::string()
                                    : log_.Open(request_.folders.log, start, parsed.current_folder);
    outcome_.log_failed = created.empty();
    if (!created.empty()) outcome_.log_path = request_.folders.log + created;
  }
  if (!parsed.current_folder.empty()) walker_.SetRoot(parsed.current_folder);
  if (ShowsProgress()) view_.ShowListProgress(1);
  list_.lines.reserve(list_.lines.size() + total_ + 2 * folders.size());
  size_t done = 0;
  for (const std::string& folder : folders) {
    list_.folders.push_back(folder);
    list_.lines.push_back({folder, 1});
    FolderState state;
    OpenFolder(folder, state);
    const std::vector<size_t>& indices = by_folder[folder];
    for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
      UndoFile(parsed.files[*index], state);
      ++done;
      view_.ShowFilesDone(static_cast<int64_t>(done), static_cast<int64_t>(total_), folder);
      if (ShowsProgress() && done % kProgressEvery == 0) {
        view_.ShowListProgress(
            static_cast<int>(static_cast<int64_t>(done) * 100 / static_cast<int64_t>(total_)));
      }
      if (view_.PollEscapeKey() && view_.AskYesNo(Text("TXT00081"), Text("TXT00426"), false)) {
        outcome_.stopped = true;
        break;
      }
    }
    list_.lines.push_back({std::string(kSpacerLine), 0});
    if (outcome_.stopped) break;
  }
  list_.file_count = static_cast<int64_t>(done);

  if (ShowsProgress()) view_.ShowListProgress(-1);
  if (log_.is_open()) outcome_.log_failed = !log_.Finish(outcome_.stopped, NowDate());
  if (outcome_.log_failed) {
    const std::string log =
        outcome_.log_path.empty() ? request_.folders.log + LogNameFor(start) : outcome_.log_path;
    view_.ShowMessage(Text("TXT00013"), Text("TXT00414") + " " + log, MessageKind::kError);
  }
  view_.SetWaitCursor(false);
  view_.RepaintList();
  return outcome_;
}

}  // namespace

UndoOutcome RunUndo(const UndoRequest& request, ResultList& list, RunView& view) {
  UndoRunner runner(request, list, view);
  return runner.Run();
}

}  // namespace kalvento
