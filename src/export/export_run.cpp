// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/export_run.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/paths.h"
#include "texts/text_table.h"

namespace kalvento::export_run {

// Serves every export with the steps they share, each asking through the RunView. The replace
// question is asked only when the path already exists, and shows just the part after the last
// slash. A ListProgress holds the wait cursor, and the percent bar if one is shown, from its
// construction until End. Rows and fields lose their blanks as views into the caller's text, with
// nothing copied. An OutputFile gathers text in one buffer and passes it to the ReplacingFile in
// large writes; only Close commits it.
bool ConfirmReplace(const std::string& path, RunView& view) {
  if (!platform::PathExists(path)) return true;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return view.AskYesNo(Text("TXT00090"), Text("TXT00091") + "\r\n\r\n" + name, true);
}

bool StopRequested(RunView& view) {
  return view.StopRequested() && view.AskYesNo(Text("TXT00081"), Text("TXT00082"), false);
}

// step_ is a hundredth of the rows: 50,000 rows give a step of 500, and 500 > 100 turns the bar
// on. Below 100 rows step_ is 0, and 0 never exceeds a size_t threshold, so AtRow never divides by
// zero.
ListProgress::ListProgress(RunView& view, size_t count, size_t threshold)
    : view_(view), step_(count / 100), in_use_(count / 100 > threshold) {
  display_.wait_cursor = true;
  if (in_use_) SetListPercent(display_, 0);
  view_.Show(display_);
}

// Setting in_use_ to false keeps any later AtRow call from bringing the cleared bar back.
void ListProgress::End() {
  SetListPercent(display_, -1);
  display_.wait_cursor = false;
  view_.Show(display_);
  in_use_ = false;
}

// "a b  " gives "a b"; a row of blanks only gives an empty view.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view TrimFieldBlanks(std::string_view field) {
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // A non-blank exists here, so the last one is at or after the first: " x " gives "x".
  return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

bool OutputFile::Open(const std::string& path) {
  // Abandon runs on any file begun before, so a second Open starts fresh. The extra quarter in the
  // reserve leaves room for a row appended past the flush size.
  file_.Abandon();
  buffer_.clear();
  if (!file_.Open(path)) return false;
  buffer_.reserve(kFlushSize + kFlushSize / 4);
  return true;
}

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  file_.Write(buffer_);  // a failure stays with the file and fails Close
  buffer_.clear();
}

// Without a successful Open nothing is committed and the result is false.
bool OutputFile::Close() {
  if (!file_.IsOpen()) return false;
  Flush();
  const bool written = file_.Commit().has_value();
  buffer_.clear();
  buffer_.shrink_to_fit();
  return written;
}

// An empty path counts as a folder too.
bool IsFolderTarget(const std::string& path) {
  if (path.empty() || path.back() == '/') return true;
  const size_t slash = path.rfind('/');
  const std::string_view name =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name == "." || name == ".." || platform::IsFolder(path)) return true;
  // A link to a folder names a folder too.
  const std::string resolved = platform::ResolvedPath(path);
  return !resolved.empty() && platform::IsFolder(resolved);
}

int ListColumnCount(const ResultList& list) {
  return static_cast<int>(std::min<size_t>(list.columns.size(), kColumnCount));
}

}  // namespace kalvento::export_run
