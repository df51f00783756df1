// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento {

// Blanks and tabs off both ends.
std::string_view TrimBlanks(std::string_view text);
std::string AsciiLower(std::string_view text);
bool IsAscii(std::string_view text);
// A number of at most two digits with a leading zero ("7" -> "07").
std::string TwoDigits(int64_t number);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Every piece between `separator`s, empty ones included ("a;;b;" -> a, "", b, "").
std::vector<std::string_view> SplitText(std::string_view text, char separator);
// Bytes read as ISO 8859-1, as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
// Appends one code point as UTF-8; a surrogate or a value beyond U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, uint32_t code_point);
// UTF-16LE as UTF-8; ends at the first NUL character; an odd last byte is dropped; an unpaired
// surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
// Number of Unicode code points; a byte that starts no valid sequence counts as one.
size_t CodePointCount(std::string_view text);
bool IsValidUtf8(std::string_view text);
// Length of the valid UTF-8 sequence at `pos` (pos < size) and its code point; 0 when none
// starts there.
size_t DecodeUtf8At(std::string_view text, size_t pos, uint32_t& code_point);
// Calls `character(piece, code_point)` for each UTF-8 character of `text` in order; a byte that
// starts no valid sequence comes alone, with the code point kNotUtf8.
inline constexpr uint32_t kNotUtf8 = 0xFFFFFFFF;
template <typename Character>
void ForEachCharacter(std::string_view text, Character&& character) {
  size_t pos = 0;
  while (pos < text.size()) {
    uint32_t code_point = 0;
    size_t length = DecodeUtf8At(text, pos, code_point);
    if (length == 0) {
      length = 1;
      code_point = kNotUtf8;
    }
    character(text.substr(pos, length), code_point);
    pos += length;
  }
}
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace kalvento
