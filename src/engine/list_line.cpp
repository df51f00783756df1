// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/list_line.h"

#include "platform/paths.h"
#include "util/strings.h"

namespace kalvento {

// Reads until seven fields or the end: "a\tb" gives count 2 ("a", "b"); an empty row gives count 1
// with one empty field. The seventh field stops at the next tab, and anything after it is dropped.
RowFields SplitFields(std::string_view row) {
  RowFields fields;
  FieldReader reader(row);
  while (fields.count < kColumnCount && !reader.AtEnd()) {
    fields.text[static_cast<size_t>(fields.count++)] = reader.Next();
  }
  return fields;
}

RowFields FieldsOfLine(std::string_view line) {
  // A folder line stays whole, because a tab inside its path must not split it into fields.
  if (!platform::IsFolderLine(line)) return SplitFields(line);
  RowFields fields;
  fields.text[0] = line;
  fields.count = 1;
  return fields;
}

void FlipMark(ResultList& list, size_t line) {
  std::vector<ResultLine>& lines = list.lines;
  if (line >= lines.size()) return;
  // The new state is the opposite of this line's; a header or folder click then spreads that same
  // state instead of flipping each line.
  const uint8_t flag = lines[line].mark > 0 ? 0 : 1;
  lines[line].mark = flag;
  if (line == 0) {
    for (size_t i = 1; i < lines.size(); ++i) lines[i].mark = flag;
  } else if (platform::IsFolderLine(lines[line].text)) {
    // Stops at the first spacer or empty line, so only this folder's file lines change.
    for (size_t i = line + 1; i < lines.size() && IsContentLine(lines[i].text); ++i) {
      lines[i].mark = flag;
    }
  }
}

std::string FolderOfLine(const ResultList& list, size_t line) {
  if (line >= list.lines.size()) return {};
  const std::string& text = list.lines[line].text;
  if (platform::IsFolderLine(text)) return text;
  if (!IsContentLine(text)) return {};
  for (size_t above = line; above-- > 1;) {
    const std::string_view folder = TrimBlanks(list.lines[above].text);
    if (platform::IsFolderLine(folder)) return std::string(folder);
  }
  return {};
}

std::string FileOfLine(const ResultList& list, size_t line) {
  const std::string folder = FolderOfLine(list, line);
  if (folder.empty()) return {};
  const std::string& text = list.lines[line].text;
  if (platform::IsFolderLine(text)) return folder;
  // The folder text and the first field are joined as they stand, e.g. "/photos/" + "a.jpg".
  return folder + std::string(FieldsOfLine(text).text[0]);
}

bool RemoveFileLine(ResultList& list, size_t line) {
  if (line == 0 || line >= list.lines.size()) return false;
  const std::string& text = list.lines[line].text;
  // A file line needs at least two fields, so a one-field note line between files stays.
  if (!IsContentLine(text) || platform::IsFolderLine(text) || FieldsOfLine(text).count < 2) {
    return false;
  }
  list.lines.erase(list.lines.begin() + static_cast<std::ptrdiff_t>(line));
  // Keeps file_count from going below zero.
  if (list.file_count > 0) --list.file_count;
  return true;
}

}  // namespace kalvento
