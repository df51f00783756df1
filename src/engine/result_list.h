// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_walk.h"

namespace kalvento {

inline constexpr int kColumnCount = 7;

// The column keys in column order (column number = position + 1).
inline constexpr std::array<std::string_view, kColumnCount> kColumnKeys = {
    "FILE Name",        "FILE Created",         "FILE CreatedNew",      "FILE Modified",
    "FILE ModifiedNew", "FILE InfoFromCreated", "FILE InfoFromModified"};

// The text keys of the column titles, in column order.
inline constexpr std::array<std::string_view, kColumnCount> kColumnTitleKeys = {
    "GAD00066", "GAD00310", "GAD00312", "GAD00311", "GAD00313", "GAD00314", "GAD00315"};

// Field positions of a result row (SplitRow).
inline constexpr int kNameField = 0;
inline constexpr int kCreatedField = 1;
inline constexpr int kCreatedNewField = 2;
inline constexpr int kModifiedField = 3;
inline constexpr int kModifiedNewField = 4;
inline constexpr int kInfoCreatedField = 5;
inline constexpr int kInfoModifiedField = 6;

struct ResultLine {
  std::string text;
  uint8_t mark = 0;  // 1 = marked for correction
};

struct Column {
  std::string key;
  int number = 0;  // 1..7
  std::string title;
};

// The working data the runs and exports share: line 0 is the header, line 1 a spacer, then per
// folder a folder line, its file lines and a spacer.
struct ResultList {
  std::vector<ResultLine> lines;
  std::vector<Column> columns;                 // the column map, rebuilt by every analysis run
  std::array<int, kColumnCount + 1> widths{};  // characters per column, indices 1..7
  std::vector<std::string> folders;            // scanned folders, root first, natural order
  // Beside each folder, what it was when the analysis opened it ({0, 0}: not opened); the
  // correction refuses a folder that has become another one since.
  std::vector<platform::FolderIdentity> folder_ids;
  // The folders the last analysis could not open or list, in the order met.
  std::vector<std::string> unreadable_folders;
  int64_t file_count = 0;

  // The column number stored under `key`, or 0.
  int ColumnNumber(std::string_view key) const;
  // Widens the columns to a row's fields (in characters); true when one grew.
  bool GrowWidths(const std::array<std::string, kColumnCount>& fields);
  void Clear();
};

inline constexpr std::string_view kSpacerLine = " ";
// Starts a proposal the file system cannot take, and the neutral outcome that it was skipped.
inline constexpr std::string_view kNotSettablePrefix = "-- ";

// A result row split at its tabs into the seven fields (missing ones empty), as copies; see
// SplitFields (engine/list_line.h) for the rule.
std::array<std::string, kColumnCount> SplitRow(std::string_view row);
std::string JoinRow(const std::array<std::string, kColumnCount>& fields);

// A line that is neither empty nor the single-blank spacer.
bool IsContentLine(std::string_view line);
// A row field that holds a date: its first character is a digit.
bool HoldsDate(std::string_view field);

}  // namespace kalvento
