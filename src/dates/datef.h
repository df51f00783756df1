// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_times.h"

namespace kalvento {

// A date value: whole seconds since 1601-01-01 00:00:00 (proleptic Gregorian), local wall-clock
// time without zone. -1 is invalid; every value <= 0 counts as no date.
using DateValue = int64_t;

inline constexpr DateValue kInvalidDate = -1;
inline constexpr DateValue kLargestDate = 265046774399;  // 9999-12-31 23:59:59
using platform::kTicksPerSecond;
inline constexpr int64_t kSecondsPerDay = 86400;

// English month and weekday names as "%mon" and "%day", mail headers and pdfinfo write them.
inline constexpr std::array<std::string_view, 12> kMonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline constexpr std::array<std::string_view, 7> kWeekdayAbbreviations = {
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The one format of dates inside result rows.
inline constexpr std::string_view kDisplayMask = "%yyyy.%mm.%dd %hh:%ii:%ss";

// Date values split into their fields carry no milliseconds (always 0).
using platform::CalendarTime;

using FileDateKind = platform::FileTimeKind;

struct FileDates {
  DateValue created = 0;
  DateValue modified = 0;
  DateValue accessed = 0;
};

// Year 0 keeps only the time of day; all six 0 is no date (0).
DateValue MakeDate(int year, int month, int day, int hour, int minute, int second);
// The present moment from the program's clock, as a date value.
DateValue NowDate();

// A negative value stands for now.
CalendarTime SplitDate(DateValue value);
int YearOf(DateValue value);
int MonthOf(DateValue value);
int DayOf(DateValue value);
int HourOf(DateValue value);
int MinuteOf(DateValue value);
int SecondOf(DateValue value);

std::string FormatDate(std::string_view mask, DateValue value);
DateValue ParseDate(std::string_view mask, std::string_view text);
DateValue ParseDateFlexible(std::string_view mask, std::string_view text, int pivot,
                            bool allow_partial);

// The two-digit rule: y <= pivot -> 2000 + y, else y <= 99 -> 1900 + y.
int ApplyTwoDigitRule(int year, int pivot);

// The user's short date format ("dd.MM.yyyy", "M/d/yyyy", ...) as a date mask
// ("%dd.%mm.%yyyy", "%mm/%dd/%yyyy"); empty for an empty format.
std::string LocaleDateMask(std::string_view short_date_format);

// The value of a piece of text: leading digits after optional blanks or tabs and a sign; 0 when
// there are none. Saturates instead of overflowing.
int64_t DecimalValue(std::string_view text);

// The month of an English month abbreviation found in "jan,feb,...,dec", ignoring case: a name
// found at (1-based) position p gives (p - 1) / 4 + 1. 0 when it is not found, and for the
// empty name (which the substring search would find at position 1).
int MonthFromName(std::string_view name);

// Non-zero when the date was written into the one slot `kind` selects.
int SetFileDate(const std::string& path, FileDateKind kind, DateValue value);
// Empty (all 0) and false when the times cannot be read.
bool ReadFileDates(const std::string& path, FileDates& dates);

enum class DateWrite {
  kWritten,        // the date reads back as written
  kNotWritten,     // the write failed (or could not be read back): nothing is known to change
  kHeldOtherwise,  // the file system keeps another date (clamped, moved by a time change)
};
// Writes one date of `name` in the open folder and reads it back. `held` is the date the file
// holds afterwards (0 when unknown).
DateWrite WriteFileDateAt(int folder_fd, const std::string& name, FileDateKind kind,
                          DateValue value, DateValue& held);
// The same from times already read (a folder listing with times).
bool FileDatesFromTimes(const platform::FileTimes& times, FileDates& dates);
DateValue ToLocalFromUtc(DateValue utc_value);

}  // namespace kalvento
