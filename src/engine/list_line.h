// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/result_list.h"

// The rules of the result list's lines, for every front end and export alike: how a line
// splits into its fields, what a click on its mark does, which folder and file it names, and
// which lines may be taken out.
namespace kalvento {

// A line's tab-separated fields in order, without copying; past the last field it yields empty
// fields.
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : rest_(line) {}
  std::string_view Next() {
    if (done_) return {};
    const size_t tab = rest_.find('\t');
    if (tab == std::string_view::npos) {
      done_ = true;
      return rest_;
    }
    const std::string_view field = rest_.substr(0, tab);
    rest_.remove_prefix(tab + 1);
    return field;
  }
  bool AtEnd() const { return done_; }
  // What follows the fields read so far, tabs and all; empty at the end.
  std::string_view Rest() const { return done_ ? std::string_view() : rest_; }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// The fields of a result row as views into it: at most kColumnCount, the last ending at the
// next tab; `count` says how many the row has (an empty row has one, empty).
struct RowFields {
  std::array<std::string_view, kColumnCount> text{};
  int count = 0;
};
RowFields SplitFields(std::string_view row);
// A line's fields as the list shows them: a folder line is one field, its path may hold a tab.
RowFields FieldsOfLine(std::string_view line);

// A click on the mark of `line`: the header sets every line to its new state, a folder line its
// files up to the next spacer, any other line only itself. Nothing for a line past the end.
void FlipMark(ResultList& list, size_t line);
// The folder `line` lies in, as an absolute path: the folder line itself or the nearest one
// above; empty for the header, spacers and lines above every folder.
std::string FolderOfLine(const ResultList& list, size_t line);
// The file `line` names (a folder line names its folder); empty when it names none.
std::string FileOfLine(const ResultList& list, size_t line);
// Takes out a file's line and counts one file less; false, with nothing changed, for any other
// line (the header, folders, spacers and notes carry the list's shape).
bool RemoveFileLine(ResultList& list, size_t line);

}  // namespace kalvento
