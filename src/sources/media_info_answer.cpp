// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/media_info_answer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "sources/av_text.h"
#include "sources/stated_zone.h"
#include "util/strings.h"

namespace kalvento {
namespace {

using av_text::IsDigit;
using av_text::PadWith;
using av_text::Piece;

constexpr std::string_view kCreationDate = "com.apple.quicktime.creationdate";
constexpr std::string_view kRecordedDate = "Recorded_Date";
constexpr std::string_view kEncodedDate = "Encoded_Date";
constexpr std::string_view kMasteredDate = "Mastered_Date";

constexpr std::string_view kIsoMask = "%yyyy-%mm-%dd %hh:%ii:%ss";
constexpr std::string_view kDayFirstMask = "%dd.%mm.%yyyy %hh:%ii:%ss";

// A four-character year text between "1601" and "9999", compared as text.
bool YearTextInRange(std::string_view text, size_t pos) {
  if (pos + 4 > text.size()) return false;
  const std::string_view year = text.substr(pos, 4);
  return year >= "1601" && year <= "9999";
}

// Dates MediaInfo passes on with slashes ("2009/10/27 12:14:34", from cameras' AVI files) written
// with dashes, so that the slashes are left to separate values.
std::string WithDashedDates(std::string_view answer) {
  std::string t(answer);
  for (size_t at = 0; at + 10 <= t.size(); ++at) {
    if (t[at + 4] != '/' || t[at + 7] != '/') continue;
    if (at > 0 && IsDigit(t[at - 1])) continue;
    bool digits = true;
    for (const size_t k : {0, 1, 2, 3, 5, 6, 8, 9}) digits = digits && IsDigit(t[at + k]);
    if (!digits || (at + 10 < t.size() && IsDigit(t[at + 10]))) continue;
    t[at + 4] = '-';
    t[at + 7] = '-';
  }
  return t;
}

// The times QuickTime and MP4 files hold when nobody set them (0 seconds since 1904 or since
// 1970), marked as UTC ("UTC 1904-01-01 00:00:00", "1970-01-01 00:00:00 UTC").
bool IsUnsetTime(std::string_view value) {
  value = TrimBlanks(value);
  if (value.starts_with("UTC ")) {
    value.remove_prefix(4);
  } else if (value.ends_with(" UTC")) {
    value.remove_suffix(4);
  } else {
    return false;
  }
  std::string t(TrimBlanks(value));
  std::replace(t.begin(), t.end(), 'T', ' ');
  return t == "1904-01-01 00:00:00" || t == "1970-01-01 00:00:00";
}

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

// The upper-case C time form of some Mastered_Date answers, "SUN JUL 14 08:12:33 2019".
bool IsUpperCaseCTime(std::string_view t) {
  static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
    constexpr std::string_view kExpression = R"(^[A-Z]{3} [A-Z]{3} \d\d \d\d:\d\d:\d\d \d\d\d\d)";
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    return std::unique_ptr<pcre2_code, CodeDeleter>(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kExpression.data()), kExpression.size(), 0,
                      &error_code, &error_offset, nullptr));
  }();
  if (!code) return false;
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code.get(), nullptr);
  if (match == nullptr) return false;
  const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(t.data()), t.size(), 0, 0,
                                match, nullptr);
  pcre2_match_data_free(match);
  return found > 0;
}

// "SUN JUL 14 08:12:33 2019" → "2019-07-14 08:12:33 "; unchanged when the month is unknown.
std::string RebuildUpperCaseCTime(std::string_view t) {
  constexpr std::string_view kMonths =
      "JAN,01,FEB,02,MAR,03,APR,04,MAY,05,JUN,06,JUL,07,AUG,08,SEP,09,OCT,10,NOV,11,DEC,12";
  const size_t at = kMonths.find(t.substr(4, 3));
  if (at == std::string_view::npos) return std::string(t);
  std::string rebuilt(t.substr(20, 4));
  rebuilt += '-';
  rebuilt += kMonths.substr(at + 4, 2);
  rebuilt += '-';
  rebuilt += t.substr(8, 2);
  rebuilt += ' ';
  rebuilt += t.substr(11, 8);
  rebuilt += ' ';
  return rebuilt;
}

// Of several values " / ", the second, unless it holds the placeholder year 1900 or is an unset
// time.
std::string ChosenValue(std::string t) {
  const size_t slash = t.find('/');
  if (slash == std::string::npos) return t;
  const std::string a(TrimBlanks(std::string_view(t).substr(0, slash)));
  const size_t next = t.find('/', slash + 1);
  const std::string b(TrimBlanks(std::string_view(t).substr(
      slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1)));
  return b.find("1900") != std::string::npos || IsUnsetTime(b) ? a : b;
}

// How a value states its zone.
struct ValueZone {
  bool utc = false;
  std::optional<int> offset;
};

// Takes the UTC mark off the value: as a prefix ("UTC 2019-...") or as the suffix MediaInfo
// 23.04 writes. An ISO 8601 value may state its offset instead ("2019-07-14 10:12:33-05:00",
// "...Z"). What is left is cut to a date and time.
ValueZone TakeZone(std::string& t) {
  ValueZone zone;
  if (t.starts_with("UTC")) {
    zone.utc = true;
    t = std::string(Piece(t, 4, 19));
    return zone;
  }
  const std::string_view trimmed = TrimBlanks(t);
  zone.utc = trimmed.ends_with("UTC");
  size_t zone_at = 0;
  if (!zone.utc) zone.offset = IsoTrailingOffset(trimmed, &zone_at);
  // Without the mark or the offset, so that a short value ("2019-07-14 UTC", "...10:12Z")
  // keeps none of it.
  std::string rest = t;
  if (zone.utc) rest = std::string(TrimBlanks(trimmed.substr(0, trimmed.size() - 3)));
  if (zone.offset) rest = std::string(trimmed.substr(0, zone_at));
  t = rest.substr(0, 19);
  return zone;
}

// A wall-clock value, year first or day first, missing parts filled from 1601-01-01 00:00:00.
DateValue YearOrDayFirstDate(std::string t) {
  if (YearTextInRange(t, 0)) {
    t = PadWith(t, "1601-01-01 00:00:00");
    if (t.size() >= 8 && t[4] == ' ') {
      for (int replaced = 0; replaced < 2;) {
        const size_t blank = t.find(' ');
        if (blank == std::string::npos) break;
        t[blank] = '-';
        ++replaced;
      }
    }
    return ParseDate(kIsoMask, t);
  }
  if (t.size() >= 3 && t[2] == '.' && YearTextInRange(t, 6)) {
    return ParseDate(kDayFirstMask, PadWith(t, "01.01.1601 00:00:00"));
  }
  return 0;
}

}  // namespace

DateValue MediaInfoAnswerDate(std::string_view parameter, std::string_view answer,
                              DateValue& year_only) {
  if (answer.empty()) return 0;
  std::string t = ChosenValue(WithDashedDates(answer));
  if (IsUnsetTime(t)) return 0;
  // The upper-case C time form of some Mastered_Date values.
  if (parameter == kMasteredDate && IsUpperCaseCTime(t)) t = RebuildUpperCaseCTime(t);
  const ValueZone zone = TakeZone(t);
  std::replace(t.begin(), t.end(), 'T', ' ');
  // A year alone, kept for the end.
  if (parameter == kRecordedDate && t.size() == 4) {
    year_only = ParseDate("%yyyy", t);
    return 0;
  }
  DateValue date = YearOrDayFirstDate(t);
  if (zone.utc && date > 0) date = ToLocalFromUtc(date);
  if (zone.offset && date > 0) date = LocalFromOffset(date, *zone.offset);
  return date;
}

DateValue MediaInfoDate(bool is_mov,
                        const std::function<std::string(std::string_view parameter)>& ask) {
  static constexpr std::array<std::string_view, 4> kParameters = {kCreationDate, kRecordedDate,
                                                                  kEncodedDate, kMasteredDate};
  DateValue date = 0;
  DateValue year_only = 0;
  for (size_t k = is_mov ? 0 : 1; k < kParameters.size() && date <= 0; ++k) {
    const std::string answer = ask(kParameters[k]);
    if (answer.empty()) continue;
    date = MediaInfoAnswerDate(kParameters[k], answer, year_only);
  }
  if (date <= 0 && year_only > 0) date = year_only;
  return date > 0 ? date : 0;
}

}  // namespace kalvento
