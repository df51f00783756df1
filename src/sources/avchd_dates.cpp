// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/avchd_dates.h"

#include <algorithm>
#include <cstddef>

#include "platform/files.h"
#include "sources/av_text.h"
#include "util/bytes.h"

namespace kalvento {
namespace {

using bytes::ByteAt;

constexpr size_t kAvchdHeadSize = 1048576;
constexpr size_t kAvchdScanMargin = 48;

constexpr std::string_view kMdpmMarker(
    "\x17\xEE\x8C\x60\xF8\x4D\x11\xD9\x8C\xD6\x08\x00\x20\x0C\x9A\x66", 16);

constexpr std::string_view kIsoMask = "%yyyy-%mm-%dd %hh:%ii:%ss";

// One search pass of ReadAvchdDate from `start`: the position p of the 0x18 byte after the
// marker and "PM", or npos when a stage finds nothing. `hit` says whether p + 5 holds 0x19.
size_t AvchdPass(std::string_view head, size_t limit, size_t start, bool& hit) {
  hit = false;
  const std::string_view area = head.substr(0, limit);
  const size_t marker = area.find(kMdpmMarker, start);
  if (marker == std::string_view::npos) return std::string_view::npos;
  const size_t pm = area.find("PM", marker + kMdpmMarker.size());
  if (pm == std::string_view::npos) return std::string_view::npos;
  const size_t p = area.find('\x18', pm);
  if (p == std::string_view::npos) return std::string_view::npos;
  hit = ByteAt(head, p + 5) == 0x19;  // p < limit = size − 48, so p + 9 is inside
  return p;
}

// A BCD byte as two decimal numbers, or two blanks from 0xA0 on.
std::string Bcd(std::string_view head, size_t at) {
  const unsigned x = ByteAt(head, at);
  if (x >= 0xA0) return "  ";
  return std::to_string(x >> 4) + std::to_string(x & 0x0F);
}

}  // namespace

std::string AvchdDateFromBytes(std::string_view head) {
  head = head.substr(0, std::min(head.size(), kAvchdHeadSize));
  if (head.size() <= kAvchdScanMargin) return {};
  const size_t limit = head.size() - kAvchdScanMargin;
  bool hit = false;
  const size_t first = AvchdPass(head, limit, 0, hit);
  if (!hit) return {};
  size_t h = first;
  bool second_hit = false;
  const size_t second = AvchdPass(head, limit, first, second_hit);
  if (second_hit) h = second;
  return Bcd(head, h + 2) + Bcd(head, h + 3) + "-" + Bcd(head, h + 4) + "-" + Bcd(head, h + 6) +
         " " + Bcd(head, h + 7) + ":" + Bcd(head, h + 8) + ":" + Bcd(head, h + 9);
}

std::string ReadAvchdDate(const std::string& path) {
  if (platform::FileSize(path) <= 0) return {};
  return AvchdDateFromBytes(platform::ReadFileHead(path, kAvchdHeadSize));
}

DateValue AvchdTextDate(std::string_view text, bool& hit) {
  hit = false;
  if (text.empty()) return 0;
  const std::string_view year = av_text::Piece(text, 0, 4);
  if (year < "1601" || year > "9999") return 0;
  hit = true;
  return ParseDate(kIsoMask, text);
}

}  // namespace kalvento
