// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/result_list.h"
#include "engine/run_view.h"
#include "platform/replacing_file.h"

// What the three exports share: the replace question, the progress rule, the stop question and
// the walk over a row's fields.
namespace kalvento::export_run {

// True when `path` may be written: it does not exist, or the user agreed to replace it
// (TXT00090 / TXT00091 with the bare file name, No preselected).
bool ConfirmReplace(const std::string& path, RunView& view);

// Escape was pressed and the user confirmed the stop.
bool StopRequested(RunView& view);

// An export's display: the wait cursor from construction to End(), and the percent bar of a
// pass over `count` rows, shown only when count / 100 exceeds `threshold`.
class ListProgress {
 public:
  ListProgress(RunView& view, size_t count, size_t threshold);
  void AtRow(size_t index) {
    if (in_use_ && index % step_ == 0 &&
        SetListPercent(display_, static_cast<int>(index / step_ + 1))) {
      view_.Show(display_);
    }
  }
  void End();

 private:
  RunView& view_;
  RunDisplay display_;
  size_t step_ = 0;
  bool in_use_ = false;
};

// Trailing blanks off a row; the tabs between empty fields stay.
std::string_view WithoutTrailingBlanks(std::string_view text);

// The pass of every export: each row, trailing blanks off, goes with its index to
// `write(index, row)` while the progress moves on. False when the user stopped the export first.
template <typename WriteRow>
bool ForEachRow(const ResultList& list, RunView& view, ListProgress& progress, WriteRow&& write) {
  // Rows lie apart in memory: asking for a row's bytes a few rows ahead hides the wait for them.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < list.lines.size(); ++i) {
    if (i + kAhead < list.lines.size()) {
      const std::string& ahead = list.lines[i + kAhead].text;
      __builtin_prefetch(ahead.data());
      if (ahead.size() > 64) __builtin_prefetch(ahead.data() + 64);
    }
    const std::string_view row = WithoutTrailingBlanks(list.lines[i].text);
    progress.AtRow(i);
    if (StopRequested(view)) return false;
    write(i, row);
  }
  return true;
}
// Blanks off both ends of a field.
std::string_view TrimFieldBlanks(std::string_view field);

// A file written through one large buffer, so that a million rows cost few system calls. It
// replaces the file of that name only once it is complete: a failed export leaves the old one.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { file_.Abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts the file (beside the one it will replace); false when it cannot be created.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_.IsOpen(); }
  // The buffer to append to; Flush hands it to the file once it is large.
  std::string& Buffer() { return buffer_; }
  void FlushIfLarge() {
    if (buffer_.size() >= kFlushSize) Flush();
  }
  // Writes what is left and puts the file in place; false, with the old file kept, when any
  // write failed.
  bool Close();

 private:
  static constexpr size_t kFlushSize = size_t{1} << 20;
  void Flush();

  platform::ReplacingFile file_;
  std::string buffer_;
};

// The path names no file an export could write: it ends with "/", its name is "." or "..", or
// it is a folder.
bool IsFolderTarget(const std::string& path);

// Number of list columns; 0 before the first analysis run built the column map.
int ListColumnCount(const ResultList& list);

}  // namespace kalvento::export_run
