// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Fixed-size numbers stored least significant byte first, as compound files, property sets and
// FILETIME attributes hold them.
namespace kalvento::bytes {

template <typename T>
constexpr T LittleEndian(const unsigned char* p) {
  T value = 0;
  for (size_t i = sizeof(T); i-- > 0;) value = static_cast<T>(value << 8 | p[i]);
  return value;
}

inline uint16_t Le16(const char* p) {
  return LittleEndian<uint16_t>(reinterpret_cast<const unsigned char*>(p));
}
inline uint32_t Le32(const char* p) {
  return LittleEndian<uint32_t>(reinterpret_cast<const unsigned char*>(p));
}
inline uint64_t Le64(const char* p) {
  return LittleEndian<uint64_t>(reinterpret_cast<const unsigned char*>(p));
}

// The four bytes at `at`; nothing when fewer than four stand there.
inline std::optional<uint32_t> Le32At(std::string_view bytes, size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  return Le32(bytes.data() + at);
}

}  // namespace kalvento::bytes
