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
#include "engine/verified_write.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/folder_walk.h"
#include "platform/paths.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

constexpr size_t kProgressAbove = 500;
constexpr size_t kProgressEvery = 100;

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
  // Only what reads back as the old date counts as restored (a clamped date, or a local time
  // that now falls into a daylight-saving gap, does not).
  VerifiedWrite write = WriteDateVerified(fd, name, kind, old_date, current);
  if (write.status == VerifiedWrite::Status::kWritten) {
    ++outcome_.dates_written;
  } else {
    failed = true;
    ++outcome_.writes_failed;
  }
  outcome = std::move(write.cell);
  current = write.on_disk;
  logged_new = std::move(write.on_disk);
  return write.changed();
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
    view_.ShowMessage(Text("TXT00013"), LogNotFinishedText(log_failed_, outcome_.log_path),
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
