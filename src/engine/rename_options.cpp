// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/rename_options.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <utility>

#include "dates/datef.h"
#include "texts/program_config.h"
#include "util/strings.h"

namespace kalvento {

RenameOptions ParseRenameOptions(std::string_view file_bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Drops a UTF-8 byte-order mark, so that the first key still matches.
  if (file_bytes.starts_with(kByteOrderMark)) file_bytes.remove_prefix(kByteOrderMark.size());
  RenameOptions options;
  std::array<bool, 4> seen{};
  for (std::string_view raw : SplitText(file_bytes, '\n')) {
    // Accepts CR LF as well as LF line ends.
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::string_view line = TrimBlanks(raw);
    if (line.starts_with('[')) break;  // the keys stand before any section
    const size_t equals = line.find('=');
    // Lines without "=" (blanks, comments) are skipped.
    if (equals == std::string_view::npos) continue;
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    const std::string_view value = TrimBlanks(line.substr(equals + 1));
    // The first line of a key counts.
    if (EqualsIgnoringAsciiCase(key, "RenameFormat") && !std::exchange(seen[0], true)) {
      options.format = std::string(value);
    } else if (EqualsIgnoringAsciiCase(key, "RenameDate") && !std::exchange(seen[1], true)) {
      options.date = AsciiLower(value);
    } else if (EqualsIgnoringAsciiCase(key, "RenameType") && !std::exchange(seen[2], true)) {
      options.type = AsciiLower(value);
    } else if (EqualsIgnoringAsciiCase(key, "RenameRemove") && !std::exchange(seen[3], true)) {
      // A negative count is clamped to 0.
      options.remove = std::max<int64_t>(DecimalValue(value), 0);
    }
  }
  return options;
}

RenameOptions ReadRenameOptions(const platform::Folders& folders) {
  // The first folder whose file opens wins, even when that file holds none of the keys; the data
  // folder is then not read.
  for (const std::string& folder : {folders.program, folders.data}) {
    if (folder.empty()) continue;
    std::ifstream in(folder + config::OptionsFileName(), std::ios::binary);
    if (!in) continue;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ParseRenameOptions(bytes.str());
  }
  return {};
}

// Trace: "YYYY-MM-DD_hh.mm.ss_" becomes "YYYY-MM-DD_%hh.mm.ss_", then "%ii" replaces "mm", then
// "%ss", "%yyyy", "%mm" and "%dd". If "MM" went first, its "%mm" would then be turned into
// minutes.
std::string RenameMask(std::string_view rename_format) {
  // Time tokens first, so that the "mm" of a replaced "MM" is never read as minutes.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTokens = {{
      {"hh", "%hh"},
      {"mm", "%ii"},
      {"ss", "%ss"},
      {"YYYY", "%yyyy"},
      {"MM", "%mm"},
      {"DD", "%dd"},
  }};
  std::string mask(rename_format);
  for (const auto& [token, piece] : kTokens) mask = ReplaceAll(std::move(mask), token, piece);
  return mask;
}

bool RenameMaskMakesNames(std::string_view rename_mask) {
  // The widest date: every field of the mask at its full width.
  const std::string made = FormatDate(rename_mask, MakeDate(2038, 12, 31, 23, 59, 59));
  // The two-byte view holds both "/" and the NUL character; a plain literal would end at the NUL.
  // A name that is "." or ".." would name a folder, not a file.
  return made != "." && made != ".." &&
         made.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

}  // namespace kalvento
