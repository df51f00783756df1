// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/id3v1_dates.h"

#include "sources/av_text.h"

namespace kalvento {
namespace {

// Four digits at the start of `text`, as a number; -1 otherwise.
int FourDigits(std::string_view text) {
  if (text.size() < 4) return -1;
  int value = 0;
  for (size_t k = 0; k < 4; ++k) {
    if (!av_text::IsDigit(text[k])) return -1;
    value = value * 10 + (text[k] - '0');
  }
  return value;
}

}  // namespace

DateValue Id3YearFieldsDate(std::string_view year, std::string_view day_month,
                            std::string_view time) {
  const int y = FourDigits(year);
  if (y < 1601 || y > 9999) return 0;
  const DateValue first_of_january = MakeDate(y, 1, 1, 0, 0, 0);
  const int dm = FourDigits(day_month);
  if (dm < 0) return first_of_january;
  const int day = dm / 100;
  const int month = dm % 100;
  const int hm = FourDigits(time);
  const int hour = hm >= 0 && hm / 100 <= 23 && hm % 100 <= 59 ? hm / 100 : 0;
  const int minute = hm >= 0 && hm / 100 <= 23 && hm % 100 <= 59 ? hm % 100 : 0;
  // MakeDate rolls impossible days over; such a day is not taken.
  const DateValue date = MakeDate(y, month, day, hour, minute, 0);
  if (month < 1 || month > 12 || day < 1 || date <= 0 || DayOf(date) != day ||
      MonthOf(date) != month) {
    return first_of_january;
  }
  return date;
}

DateValue Id3v1YearDate(std::string_view tail) {
  if (tail.size() < kId3v1Size) return 0;
  const std::string_view tag = tail.substr(tail.size() - kId3v1Size);
  if (tag.substr(0, 3) != "TAG") return 0;
  return Id3YearFieldsDate(tag.substr(93, 4), {}, {});
}

}  // namespace kalvento
