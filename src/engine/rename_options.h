// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folders.h"

namespace kalvento {

// The rename options of the hand-edited options file. Empty texts mean: no renaming.
struct RenameOptions {
  std::string format;  // RenameFormat, its own tokens (YYYY MM DD hh mm ss)
  std::string date;    // RenameDate, lower case: "created" or "modified"
  std::string type;    // RenameType, lower case: "all" or "corrected"
  int64_t remove = 0;  // RenameRemove: leading characters of the old name to drop, >= 0

  bool operator==(const RenameOptions&) const = default;
};

// The options from the file's text: key=value lines before the first section, values trimmed.
RenameOptions ParseRenameOptions(std::string_view file_bytes);
// The options file (config value Ini_File) from the program folder, else the data folder; the
// defaults when neither can be opened.
RenameOptions ReadRenameOptions(const platform::Folders& folders);
// RenameFormat as a date mask: "YYYY-MM-DD_hh.mm.ss_" -> "%yyyy-%mm-%dd_%hh.%ii.%ss_".
std::string RenameMask(std::string_view rename_format);
// Whether names made with the mask stay names in their folder: no "/", never "." or "..".
bool RenameMaskMakesNames(std::string_view rename_mask);

}  // namespace kalvento
