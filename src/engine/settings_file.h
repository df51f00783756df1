// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include "engine/correction_settings.h"

namespace kalvento {

// Everything the settings file keeps from one start to the next.
struct StoredSettings {
  CorrectionSettings correction;
  std::string last_directory;
  std::string sort_address;  // installation identifier sent with the update query
  std::string export_file;
  int export_type = 0;
  bool create_log = false;
  std::string last_log;
  int window_state = 0;
  int window_x = 0;
  int window_y = 0;
  int window_width = 0;
  int window_height = 0;
  // "auto" (follow the locale), "de" or "en".
  std::string language = "auto";

  bool operator==(const StoredSettings&) const = default;
};

// What a first start has: `documents_folder` gives the default export file name.
StoredSettings DefaultSettings(const std::string& documents_folder);

// Reads the file's text (UTF-8 with byte-order mark or when valid UTF-8, else Latin-1) over the
// defaults. A missing or unreadable file gives the defaults; values that are not numbers read as
// 0; a depth limit above the widest one reads as the widest.
StoredSettings ParseSettings(std::string_view file_bytes, const std::string& documents_folder);
StoredSettings LoadSettings(const std::string& path, const std::string& documents_folder);

// The file's bytes: byte-order mark, empty line, "key = value" CR LF in the fixed key order.
// Given the bytes of the file it replaces, that file's lines stay, in their order: our keys get
// their new values in place, unknown keys, sections and other lines are kept, and keys the file
// lacked go before its first section. A value holding a tab, CR or LF is never written (the old
// line of its key stays).
std::string SerializeSettings(const StoredSettings& settings, std::string_view existing_bytes = {});
// Writes to a temporary name beside the file (beside a link's target, for a link) and renames it
// into place, keeping the file's mode; false when that fails.
bool SaveSettings(const std::string& path, const StoredSettings& settings);

// The source-list text "i,e;" x 12, and its reading with the upgrade of ten- and eleven-entry
// lists. A text that does not name every index once gives the default list.
std::string EncodeSourceList(const SourceList& list);
SourceList DecodeSourceList(std::string_view text);

// "DD.MM.YYYY,hh:mm:ss" and back; reading takes the fields by position.
std::string EncodeFixedDate(const CalendarTime& record);
CalendarTime DecodeFixedDate(std::string_view text);

}  // namespace kalvento
