// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the update check asks the server: the values it sends, their text coding and cipher, and
// the request address.

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvento::update {

// `text` (UTF-8) in the 8-bit Windows-1252 code page, converted by iconv: a character the code
// page cannot hold becomes "?", and so does each byte that is not part of a UTF-8 character.
std::string Windows1252Bytes(std::string_view text);

// `text` as Windows1252Bytes, enciphered with RC4 whose key bytes are the low bytes of the key's
// characters, as standard Base64. The empty text gives the empty text; an empty key gives the
// empty text (RC4 has none).
std::string EncodeUpdateQuery(std::string_view text, std::string_view key);

// The values the check sends and the places it uses.
struct UpdateQuery {
  std::string check_address;    // the answer comes from check_address + "?VERSION" + query
  std::string archive_address;  // the update archive
  std::string build_number;     // compared as text with the offered build
  std::string version_name;     // its second blank-separated field is the version number
  std::string cipher_key;
  std::string edition;          // one decimal digit
  std::string installation_id;  // the settings value SortAddress
  std::string temp_folder;      // the program's private temp folder, ending with "/"
  std::string updater_name;     // the unpacked updater's file name in temp_folder
};

// The config values, with the installation identifier and temp folder given.
UpdateQuery QueryFromConfig(const std::string& installation_id, const std::string& temp_folder);

// Version_Name's number + "|" ...: the text sent (before encoding), and the whole request address.
std::string QueryText(const UpdateQuery& query);
std::string RequestAddress(const UpdateQuery& query);

// Field `index` (from 0) of `text` split at `separator`; empty when there are fewer.
std::string_view Field(std::string_view text, char separator, size_t index);

}  // namespace kalvento::update
