// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Fixed-size numbers in byte buffers: least significant byte first, as compound files, property
// sets and FILETIME attributes hold them, or most significant first, as ID3 tags, WAV chunks of
// ID3 frames and PNG chunks hold them.
namespace kalvento::bytes {

// The byte at `at` as a number 0-255; `at` must be inside `bytes`.
inline unsigned ByteAt(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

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

template <typename T>
constexpr T BigEndian(const unsigned char* p) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value << 8 | p[i]);
  return value;
}

inline uint16_t Be16(const char* p) {
  return BigEndian<uint16_t>(reinterpret_cast<const unsigned char*>(p));
}
// Three bytes, most significant first (the frame sizes of ID3v2.2).
inline uint32_t Be24(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{u[0]} << 16 | uint32_t{u[1]} << 8 | u[2];
}
inline uint32_t Be32(const char* p) {
  return BigEndian<uint32_t>(reinterpret_cast<const unsigned char*>(p));
}

// Four bytes of seven bits each, most significant first (ID3v2 sizes); the top bit of each byte
// is not counted.
inline uint32_t Synchsafe32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{u[0] & 0x7Fu} << 21 | uint32_t{u[1] & 0x7Fu} << 14 | uint32_t{u[2] & 0x7Fu} << 7 |
         (u[3] & 0x7Fu);
}

// The four bytes at `at`; nothing when fewer than four stand there.
inline std::optional<uint32_t> Le32At(std::string_view bytes, size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  return Le32(bytes.data() + at);
}

}  // namespace kalvento::bytes
