// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/stated_zone.h"

#include <array>
#include <utility>

#include "util/strings.h"

namespace kalvento {
namespace {

// This is 1439 minutes, so a stated zone of up to 23:59 either way is accepted and "+2400" is not.
constexpr int kLargestOffset = 23 * 60 + 59;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Callers check both characters with DigitsAt first; nothing is validated here.
int TwoDigitValue(std::string_view text, size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// A range running past the end counts as not digits, so callers can probe beyond the text without
// their own length check.
bool DigitsAt(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  for (size_t k = at; k < at + count; ++k) {
    if (!IsDigit(text[k])) return false;
  }
  return true;
}

// Hours arrive unchecked and are bounded only through the total. "-0530" gives -330, while "+0560"
// fails on the minutes.
std::optional<int> Signed(char sign, int hours, int minutes) {
  if (minutes > 59) return std::nullopt;
  const int offset = hours * 60 + minutes;
  if (offset > kLargestOffset) return std::nullopt;
  return sign == '-' ? -offset : offset;
}

}  // namespace

std::optional<int> EmailZoneOffset(std::string_view zone) {
  // A numeric zone must be exactly a sign plus four digits; "-0000" yields -0, which is 0.
  if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-') && DigitsAt(zone, 1, 4)) {
    return Signed(zone[0], TwoDigitValue(zone, 1), TwoDigitValue(zone, 3));
  }
  static constexpr std::array<std::pair<std::string_view, int>, 11> kNames = {{
      {"ut", 0},
      {"gmt", 0},
      {"z", 0},
      {"est", -5 * 60},
      {"edt", -4 * 60},
      {"cst", -6 * 60},
      {"cdt", -5 * 60},
      {"mst", -7 * 60},
      {"mdt", -6 * 60},
      {"pst", -8 * 60},
      {"pdt", -7 * 60},
  }};
  for (const auto& [name, offset] : kNames) {
    if (EqualsIgnoringAsciiCase(zone, name)) return offset;
  }
  return std::nullopt;
}

// For "2019-07-14 10:12:33-05:00", the seconds are skipped up to position 19, and the zone
// "-05:00" then gives -300.
std::optional<int> IsoTrailingOffset(std::string_view full, size_t* zone_at) {
  const std::string_view value = TrimBlanks(full);
  // yyyy-mm-dd, "T" or a blank, hh:mm
  if (value.size() < 16 || !DigitsAt(value, 0, 4) || value[4] != '-' || !DigitsAt(value, 5, 2) ||
      value[7] != '-' || !DigitsAt(value, 8, 2) || (value[10] != 'T' && value[10] != ' ') ||
      !DigitsAt(value, 11, 2) || value[13] != ':' || !DigitsAt(value, 14, 2)) {
    return std::nullopt;
  }
  size_t at = 16;
  if (at < value.size() && value[at] == ':') {
    if (!DigitsAt(value, at + 1, 2)) return std::nullopt;
    at += 3;
    if (at < value.size() && (value[at] == '.' || value[at] == ',')) {
      ++at;
      const size_t digits = at;
      while (at < value.size() && IsDigit(value[at])) ++at;
      // A '.' or ',' with no digits after it makes the whole value unreadable.
      if (at == digits) return std::nullopt;
    }
  }
  const std::string_view zone = value.substr(at);
  // The position is measured from `full`, so leading blanks that TrimBlanks removed still count.
  // It is written before the zone text is checked.
  if (zone_at != nullptr) *zone_at = static_cast<size_t>(zone.data() - full.data());
  if (zone == "Z" || zone == "z") return 0;
  if (zone.empty() || (zone[0] != '+' && zone[0] != '-') || !DigitsAt(zone, 1, 2)) {
    return std::nullopt;
  }
  const int hours = TwoDigitValue(zone, 1);
  if (zone.size() == 3) return Signed(zone[0], hours, 0);
  if (zone.size() == 5 && DigitsAt(zone, 3, 2)) {
    return Signed(zone[0], hours, TwoDigitValue(zone, 3));
  }
  if (zone.size() == 6 && zone[3] == ':' && DigitsAt(zone, 4, 2)) {
    return Signed(zone[0], hours, TwoDigitValue(zone, 4));
  }
  return std::nullopt;
}

std::optional<int> PdfZoneOffset(std::string_view zone) {
  if (zone.empty()) return std::nullopt;
  // Only the first character is looked at, so any "00'00'" after "Z" is ignored.
  if (zone[0] == 'Z' || zone[0] == 'z') return 0;
  if ((zone[0] != '+' && zone[0] != '-') || !DigitsAt(zone, 1, 2)) return std::nullopt;
  const int hours = TwoDigitValue(zone, 1);
  size_t at = 3;
  // "+05'30'" skips the apostrophe and reads 330, while "+05" with no minutes reads 300.
  if (at < zone.size() && zone[at] == '\'') ++at;
  const int minutes = DigitsAt(zone, at, 2) ? TwoDigitValue(zone, at) : 0;
  return Signed(zone[0], hours, minutes);
}

DateValue LocalFromOffset(DateValue as_written, int offset_minutes) {
  if (as_written <= 0) return 0;
  // Subtracting the offset gives UTC: 10:12:33 written at -300 minutes becomes 15:12:33 UTC before
  // ToLocalFromUtc converts it.
  const DateValue utc = as_written - static_cast<DateValue>(offset_minutes) * 60;
  if (utc <= 0 || utc > kLargestDate) return 0;
  const DateValue local = ToLocalFromUtc(utc);
  return local > 0 && local <= kLargestDate ? local : 0;
}

}  // namespace kalvento
