// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/correction.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "dates/datef.h"
#include "engine/correction_log.h"
#include "engine/rename_options.h"
#include "engine/verified_write.h"
#include "platform/clock.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/folder_walk.h"
#include "platform/paths.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento {
namespace {

constexpr size_t kProgressAbove = 500;
constexpr size_t kProgressEvery = 100;
constexpr int kLastCandidate = 999;

struct NameParts {
  std::string stem;
  std::optional<std::string> extension;  // empty optional: the name holds no dot
};

NameParts SplitName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {std::string(name), std::nullopt};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

std::string JoinName(const std::string& stem, const std::optional<std::string>& extension) {
  return extension ? stem + "." + *extension : stem;
}

// Byte length of the first `count` characters of `text`; a multi-byte character is never split.
size_t PrefixBytes(std::string_view text, int64_t count) {
  size_t pos = 0;
  for (int64_t i = 0; i < count && pos < text.size(); ++i) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

// A new name must stay a name in the row's folder.
bool StaysInFolder(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The folder of the rows being corrected, as the run could open it.
struct RowFolder {
  std::string path;  // the folder row's text, trimmed
  platform::FolderOpen state = platform::FolderOpen::kUnreadable;
  int fd = -1;                    // valid while state is kOpened, until the next folder is opened
  bool created_settable = false;  // its file system can set a Created date (when opened)
};

class CorrectionRunner {
 public:
  CorrectionRunner(const CorrectionRequest& request, ResultList& list, RunView& view)
      : request_(request), list_(list), view_(view) {}

  CorrectionOutcome Run();

 private:
  void OpenLog(DateValue start);
  void CorrectRow(ResultLine& line);
  // Writes one proposal; `current` and `proposal` are the row's fields of that kind. Returns
  // whether the date on disk changed, sets `logged_new` to the date the file holds now and
  // `written` when that is the proposal.
  bool WriteProposal(const std::string& name, FileDateKind kind, std::string& current,
                     std::string& proposal, std::string& logged_new, bool& written);
  // Renames after the date; returns the new name, or empty when the file keeps its name (a
  // rename that failed is noted in `info`).
  std::string RenameAfterDate(const std::string& name, const std::string& basis, std::string& info);
  // The log could not take the line of a change: the change is taken back, the run ends.
  void TakeBackDates(const std::string& name, bool created, bool modified,
                     const std::string& old_created, const std::string& old_modified,
                     std::array<std::string, kColumnCount>& fields);
  void TakeBackRename(const std::string& new_name, const std::string& name, std::string& info);
  void SetFolderDates();
  // The marked rows propose nothing but Created dates their file systems cannot take, and
  // nothing else would change: a run could only say so.
  bool OnlyUnsettableProposals() const;
  bool ShowsProgress() const { return list_.lines.size() > kProgressAbove; }

  const CorrectionRequest& request_;
  ResultList& list_;
  RunView& view_;
  RunDisplay display_;
  RenameOptions rename_;
  std::string rename_mask_;
  RowFolder row_folder_;
  platform::FolderWalker walker_;
  platform::CreatedSupportCache created_support_;
  RunLog log_;
  bool log_failed_ = false;  // a line could not be written: no further change
  CorrectionOutcome outcome_;
};

void CorrectionRunner::OpenLog(DateValue start) {
  outcome_.last_log = LogNameFor(start);
  outcome_.log_failed = true;  // until the log is closed complete
  if (request_.folders.log.empty()) return;
  // The folder the list starts from holds every file of the run (the window's current folder
  // may have moved on since the analysis): an undo acts only below the folder the log names.
  const std::string& folder =
      list_.folders.empty() ? request_.current_folder : list_.folders.front();
  const std::string created = log_.Open(request_.folders.log, start, folder);
  if (created.empty()) return;
  outcome_.last_log = created;
  outcome_.log_path = request_.folders.log + created;
}

bool CorrectionRunner::WriteProposal(const std::string& name, FileDateKind kind,
                                     std::string& current, std::string& proposal,
                                     std::string& logged_new, bool& written) {
  logged_new = current;
  written = false;
  // The analysis' mark is a hint only: the file system is asked again below.
  if (proposal.starts_with(kNotSettablePrefix)) proposal.erase(0, kNotSettablePrefix.size());
  if (!HoldsDate(proposal)) {
    proposal.clear();
    return false;
  }
  if (row_folder_.state == platform::FolderOpen::kChanged) {
    proposal = "!! " + Text("TXT00410");
    ++outcome_.writes_failed;
    return false;
  }
  const bool opened = row_folder_.state == platform::FolderOpen::kOpened;
  if (opened && kind == FileDateKind::kCreated && !row_folder_.created_settable) {
    // Not tried, not logged and no failure: this file system offers no way to set it.
    proposal = std::string(kNotSettablePrefix) + Text("TXT00441");
    ++outcome_.dates_not_settable;
    return false;
  }
  VerifiedWrite write =
      WriteDateVerified(opened ? row_folder_.fd : -1, name, kind, proposal, current);
  written = write.status == VerifiedWrite::Status::kWritten;
  ++(written ? outcome_.dates_written : outcome_.writes_failed);
  proposal = std::move(write.cell);
  current = write.on_disk;
  logged_new = std::move(write.on_disk);
  return write.changed();
}

void CorrectionRunner::CorrectRow(ResultLine& line) {
  std::array<std::string, kColumnCount> fields = SplitRow(line.text);
  const std::string name = fields[kNameField];
  const std::string path = row_folder_.path + name;
  const std::string old_created = fields[kCreatedField];
  const std::string old_modified = fields[kModifiedField];
  std::string new_created;
  std::string new_modified;
  bool created_written = false;
  bool modified_written = false;
  const bool created_changed =
      WriteProposal(name, FileDateKind::kCreated, fields[kCreatedField], fields[kCreatedNewField],
                    new_created, created_written);
  const bool modified_changed =
      WriteProposal(name, FileDateKind::kModified, fields[kModifiedField],
                    fields[kModifiedNewField], new_modified, modified_written);

  const bool dates_logged = created_changed || modified_changed;
  if (dates_logged && !log_.DateLine(old_created, new_created, old_modified, new_modified, path)) {
    // No date without its line in the log: the file gets its old dates back.
    TakeBackDates(name, created_changed, modified_changed, old_created, old_modified, fields);
    list_.GrowWidths(fields);
    line.text = JoinRow(fields);
    return;
  }

  const bool by_created = rename_.date == "created";
  const bool by_modified = rename_.date == "modified";
  if (!rename_mask_.empty() && (by_created || by_modified)) {
    const bool written = by_created ? created_written : modified_written;
    if (rename_.type == "all" || (rename_.type == "corrected" && written)) {
      std::string& info = fields[by_created ? kInfoCreatedField : kInfoModifiedField];
      const std::string new_name =
          RenameAfterDate(name, fields[by_created ? kCreatedField : kModifiedField], info);
      if (!new_name.empty()) {
        // The dates the file has, so that the undo can tell it is still the file renamed.
        const std::string& created = fields[kCreatedField];
        const std::string& modified = fields[kModifiedField];
        const bool logged = (dates_logged || !HoldsDate(created) || !HoldsDate(modified) ||
                             log_.DateLine(created, created, modified, modified, path)) &&
                            log_.RenameLine(path, row_folder_.path + new_name);
        if (logged) {
          // The row names the file as it is called now, so that exports and a later run find it.
          fields[kNameField] = new_name;
        } else {
          TakeBackRename(new_name, name, info);
        }
      }
    }
  }
  // The outcomes are longer than the dates they replace: the columns grow to show them whole.
  list_.GrowWidths(fields);
  line.text = JoinRow(fields);
}

void CorrectionRunner::TakeBackDates(const std::string& name, bool created, bool modified,
                                     const std::string& old_created,
                                     const std::string& old_modified,
                                     std::array<std::string, kColumnCount>& fields) {
  log_failed_ = true;
  const std::string note = "!! " + Text("TXT00417");
  const auto take_back = [&](FileDateKind kind, const std::string& old_date, int current,
                             int proposal) {
    DateValue held = 0;
    WriteFileDateAt(row_folder_.fd, name, kind, ParseDate(kDisplayMask, old_date), held);
    // A date the file system held otherwise was counted as failed already.
    if (fields[proposal].starts_with("<- ")) {
      --outcome_.dates_written;
      ++outcome_.writes_failed;
    }
    fields[current] = held > 0 ? FormatDate(kDisplayMask, held) : old_date;
    fields[proposal] = note;
  };
  if (created) take_back(FileDateKind::kCreated, old_created, kCreatedField, kCreatedNewField);
  if (modified) {
    take_back(FileDateKind::kModified, old_modified, kModifiedField, kModifiedNewField);
  }
}

void CorrectionRunner::TakeBackRename(const std::string& new_name, const std::string& name,
                                      std::string& info) {
  log_failed_ = true;
  if (platform::RenameNoReplaceAt(row_folder_.fd, new_name, name) ==
      platform::RenameResult::kRenamed) {
    --outcome_.renames_done;
  }
  ++outcome_.renames_failed;
  if (!info.empty()) info += " ";
  info += "!! " + Text("TXT00417");
}

std::string CorrectionRunner::RenameAfterDate(const std::string& name, const std::string& basis,
                                              std::string& info) {
  const DateValue date = ParseDate(kDisplayMask, basis);
  if (date <= 0) return {};  // a field without a date names nothing
  const NameParts old_parts = SplitName(name);
  const std::string kept = old_parts.stem.substr(PrefixBytes(old_parts.stem, rename_.remove));
  const std::string new_name = JoinName(FormatDate(rename_mask_, date) + kept, old_parts.extension);
  if (!StaysInFolder(new_name) || new_name == name) return {};

  const int fd = row_folder_.fd;
  // A folder that could not be opened (or is another one now) renames nothing.
  platform::RenameResult result = row_folder_.state == platform::FolderOpen::kOpened
                                      ? platform::RenameNoReplaceAt(fd, name, new_name)
                                      : platform::RenameResult::kFailed;
  if (result == platform::RenameResult::kRenamed) {
    ++outcome_.renames_done;
    return new_name;
  }
  // Taken: the numbered names, as long as each one is taken; any other failure ends the search.
  const NameParts new_parts = SplitName(new_name);
  for (int number = 2; number <= kLastCandidate && result == platform::RenameResult::kExists;
       ++number) {
    const std::string candidate =
        JoinName(new_parts.stem + " (" + std::to_string(number) + ")", new_parts.extension);
    result = platform::RenameNoReplaceAt(fd, name, candidate);
    if (result == platform::RenameResult::kRenamed) {
      ++outcome_.renames_done;
      return candidate;
    }
  }
  ++outcome_.renames_failed;
  if (!info.empty()) info += " ";
  info += "!! " + Text("TXT00413") + " " + new_name;
  return {};
}

void CorrectionRunner::SetFolderDates() {
  const bool created = request_.folder_date_created;
  const bool modified = request_.folder_date_modified;
  display_.stop_hint = Text("GAD00343");
  display_.stop_hint_shown = true;
  view_.Show(display_);
  // Last to first: subfolders come after their parents in the list, and a parent must see the
  // dates its subfolders have just been given.
  for (auto folder = list_.folders.rbegin(); folder != list_.folders.rend(); ++folder) {
    int fd = -1;
    if (walker_.Open(*folder, fd) != platform::FolderOpen::kOpened) continue;
    const auto entries = platform::ListFolderAt(fd, true);
    if (!entries) continue;
    // A Created date that this file system cannot write is the time a file arrived here (a
    // copy, a restore), not a date of its contents: it does not make the folder newer.
    const bool created_counts = created_support_.Of(fd).settable;
    bool any = false;
    platform::FileInstant earliest;
    platform::FileInstant latest;
    for (const platform::FolderEntry& entry : *entries) {
      const auto& times = entry.times;
      if (!times) continue;
      if (!any) {
        earliest = times->created;
        latest = times->modified;
        any = true;
      }
      if (created && times->created < earliest) earliest = times->created;
      if (modified) {
        if (times->modified > latest) latest = times->modified;
        if (created_counts && times->created > latest) latest = times->created;
      }
    }
    if (!any) continue;
    // A folder whose times cannot be written (or a file system without creation times) is
    // passed over without a word.
    if (created && created_counts) {
      platform::WriteFolderTime(fd, platform::FileTimeKind::kCreated, earliest);
    }
    if (modified) platform::WriteFolderTime(fd, platform::FileTimeKind::kModified, latest);
  }
}

bool CorrectionRunner::OnlyUnsettableProposals() const {
  if (request_.folder_date_modified || (!rename_mask_.empty() && rename_.type == "all")) {
    return false;
  }
  bool unsettable = false;
  for (size_t i = 2; i < list_.lines.size(); ++i) {
    const ResultLine& line = list_.lines[i];
    if (line.mark != 1 || !IsContentLine(line.text) || platform::IsFolderLine(line.text)) continue;
    const std::array<std::string, kColumnCount> fields = SplitRow(line.text);
    const std::string_view created = fields[kCreatedNewField];
    if (HoldsDate(created) || HoldsDate(fields[kModifiedNewField])) return false;
    if (created.starts_with(kNotSettablePrefix) &&
        HoldsDate(created.substr(kNotSettablePrefix.size()))) {
      unsettable = true;
    }
  }
  return unsettable;
}

CorrectionOutcome CorrectionRunner::Run() {
  const DateValue start = NowDate();
  rename_ = ReadRenameOptions(request_.folders);
  rename_mask_ = RenameMask(rename_.format);
  if (!rename_mask_.empty() && (rename_.date == "created" || rename_.date == "modified") &&
      !RenameMaskMakesNames(rename_mask_)) {
    view_.ShowMessage(Text("TXT00013"), Text("TXT00419") + " " + rename_.format,
                      MessageKind::kError);
    outcome_.refused = true;
    return outcome_;
  }
  if (OnlyUnsettableProposals()) {
    outcome_.nothing_settable = true;
    view_.ShowMessage(Text("TXT00013"), Text("TXT00442"), MessageKind::kInformation);
    return outcome_;
  }
  display_.status = "  " + Text(platform::IsDaylightSavingNow() ? "GAD00333" : "GAD00334");
  display_.wait_cursor = true;
  view_.Show(display_);
  if (request_.create_log) {
    OpenLog(start);
    // The old dates are in the log or nowhere: without it nothing is written.
    if (!log_.ok()) {
      outcome_.log_failed = true;
      view_.ShowMessage(Text("TXT00013"),
                        Text("TXT00416") + " " + request_.folders.log + outcome_.last_log,
                        MessageKind::kError);
      display_.wait_cursor = false;
      view_.Show(display_);
      return outcome_;
    }
  }
  // Each folder must still be the one the analysis listed; all are opened from the first.
  if (!list_.folders.empty()) walker_.SetRoot(list_.folders.front());
  for (size_t i = 0; i < list_.folders.size() && i < list_.folder_ids.size(); ++i) {
    if (list_.folder_ids[i] != platform::FolderIdentity{}) {
      walker_.Expect(list_.folders[i], list_.folder_ids[i]);
    }
  }

  const size_t count = list_.lines.size();
  if (ShowsProgress() && SetListPercent(display_, 1)) view_.Show(display_);
  int64_t files_done = 0;
  for (size_t i = 0; i < count; ++i) {
    ResultLine& line = list_.lines[i];
    if (i >= 2 && IsContentLine(line.text)) {
      if (platform::IsFolderLine(line.text)) {
        row_folder_.path = std::string(TrimBlanks(line.text));
        row_folder_.state = walker_.Open(row_folder_.path, row_folder_.fd);
        row_folder_.created_settable = row_folder_.state == platform::FolderOpen::kOpened &&
                                       created_support_.Of(row_folder_.fd).settable;
      } else {
        if (line.mark == 1 && !row_folder_.path.empty()) {
          // A row above every folder row names no file on disk.
          CorrectRow(line);
        }
        view_.ShowFilesDone(++files_done, list_.file_count, row_folder_.path);
      }
    }
    if (ShowsProgress() && i > 0 && i % kProgressEvery == 0) {
      const int64_t percent = static_cast<int64_t>(i) * 100 / static_cast<int64_t>(count);
      if (percent >= 2 && percent <= 100 && SetListPercent(display_, static_cast<int>(percent))) {
        view_.Show(display_);
      }
    }
    if (log_failed_) break;
    if (view_.StopRequested() && view_.AskYesNo(Text("TXT00081"), Text("TXT00088"), false)) {
      outcome_.stopped = true;
      break;
    }
  }

  if (!outcome_.stopped && !log_failed_ &&
      (request_.folder_date_created || request_.folder_date_modified)) {
    SetFolderDates();
  }

  if (SetListPercent(display_, -1)) view_.Show(display_);
  if (log_.is_open()) outcome_.log_failed = !log_.Finish(outcome_.stopped, NowDate());
  if (outcome_.log_failed) {
    const std::string log =
        outcome_.log_path.empty() ? request_.folders.log + outcome_.last_log : outcome_.log_path;
    view_.ShowMessage(Text("TXT00013"), LogNotFinishedText(log_failed_, log), MessageKind::kError);
  }
  display_.wait_cursor = false;
  display_.correct_enabled = false;
  display_.stop_hint = Text("GAD00341");
  display_.stop_hint_shown = true;
  view_.Show(display_);
  return outcome_;
}

}  // namespace

CorrectionOutcome RunCorrection(const CorrectionRequest& request, ResultList& list, RunView& view) {
  CorrectionRunner runner(request, list, view);
  return runner.Run();
}

}  // namespace kalvento
