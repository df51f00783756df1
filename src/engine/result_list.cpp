// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/result_list.h"

#include "engine/list_line.h"
#include "util/strings.h"

namespace kalvento {

// The first column with the key wins; 0 is never a valid column number.
int ResultList::ColumnNumber(std::string_view key) const {
  for (const Column& column : columns) {
    if (column.key == key) return column.number;
  }
  return 0;
}

bool ResultList::GrowWidths(const std::array<std::string, kColumnCount>& fields) {
  bool grew = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    const int length = static_cast<int>(CodePointCount(fields[i]));
    // widths is indexed by column number 1..7, so field i goes to widths[i + 1] and widths[0]
    // stays unused. Length counts characters, not bytes: "ä" counts 1.
    if (length > widths[i + 1]) {
      widths[i + 1] = length;
      grew = true;
    }
  }
  return grew;
}

// Only the lines, widths and file count are reset; columns, folders, folder_ids and
// unreadable_folders keep their values.
void ResultList::Clear() {
  lines.clear();
  widths.fill(0);
  file_count = 0;
}

std::array<std::string, kColumnCount> SplitRow(std::string_view row) {
  const RowFields split = SplitFields(row);
  std::array<std::string, kColumnCount> fields;
  // Fields the row does not have stay empty views, so they copy as empty strings.
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = split.text[i];
  return fields;
}

std::string JoinRow(const std::array<std::string, kColumnCount>& fields) {
  // Sized once: a list keeps every row, and growing by appending leaves up to twice the bytes.
  size_t size = kColumnCount - 1;
  for (const std::string& field : fields) size += field.size();
  std::string row;
  row.reserve(size);
  row.append(fields[0]);
  for (int i = 1; i < kColumnCount; ++i) row.append("\t").append(fields[i]);
  return row;
}

bool IsContentLine(std::string_view line) { return !line.empty() && line != kSpacerLine; }

bool HoldsDate(std::string_view field) {
  // Only the first character is tested; a "-- " proposal that cannot be set starts with '-', so it
  // never counts as a date.
  return !field.empty() && field[0] >= '0' && field[0] <= '9';
}

}  // namespace kalvento
