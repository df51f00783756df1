// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small text pieces the audio and video readers share: fixed-width fields cut from tags and the
// padding of a partial date text to a whole one.

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvento::av_text {

// The piece of `count` characters at `pos`; empty or shorter past the end.
inline std::string_view Piece(std::string_view text, size_t pos, size_t count) {
  if (pos >= text.size()) return {};
  return text.substr(pos, count);
}

// Single-byte text of at most `count` bytes at `pos`, ending at a zero byte or the buffer's end.
inline std::string SingleByteText(std::string_view bytes, size_t pos, size_t count) {
  std::string_view text = Piece(bytes, pos, count);
  text = text.substr(0, text.find('\0'));
  return std::string(text);
}

// Appends the last 19 − length characters of `pattern` (a 19-character date text).
inline std::string PadWith(std::string_view text, std::string_view pattern) {
  std::string padded(text);
  if (padded.size() < pattern.size()) padded += pattern.substr(padded.size());
  return padded;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace kalvento::av_text
