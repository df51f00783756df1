// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the MediaInfo library answers about a file's dates, read as a date.

#include <functional>
#include <string>
#include <string_view>

#include "dates/datef.h"

namespace kalvento {

// One MediaInfo answer for `parameter` as a date (<= 0: none). A "Recorded_Date" holding only a
// year sets `year_only` instead and gives 0. Values marked UTC ("UTC 2019-07-14 08:12:33", or
// with the suffix "2019-07-14 08:12:33 UTC" that MediaInfo 23.04 writes) and values stating
// their offset ("2019-07-14 10:12:33-05:00", "...Z") become local time. Dates written with
// slashes ("2009/10/27 12:14:34") are read; the unset QuickTime/MP4 times (1904-01-01 or
// 1970-01-01 00:00:00 UTC) are none.
DateValue MediaInfoAnswerDate(std::string_view parameter, std::string_view answer,
                              DateValue& year_only);

// The MediaInfo part of the dispatch (steps 4 and 5) on an answering function: asks the
// parameters in their order while no date was found, and falls back to a year-only
// "Recorded_Date". `is_mov` adds "com.apple.quicktime.creationdate" first.
DateValue MediaInfoDate(bool is_mov,
                        const std::function<std::string(std::string_view parameter)>& ask);

}  // namespace kalvento
