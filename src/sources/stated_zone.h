// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Dates that state their own zone. A value with an offset is an instant, shown in this machine's
// local time with the rules of that date; a value without one stays as written (it is normally
// the recorder's local time, and nothing better is known).

#include <optional>
#include <string_view>

#include "dates/datef.h"

namespace kalvento {

// Offsets are minutes east of UTC; only offsets within ±23:59 count.

// An e-mail Date header's zone field: "+hhmm"/"-hhmm" ("-0000" is UTC too), "UT", "GMT", "Z" and
// the old US names EST, EDT, CST, CDT, MST, MDT, PST, PDT, in any case. The other military
// letters are unknown (their sign was defined both ways), as is anything else: empty.
std::optional<int> EmailZoneOffset(std::string_view zone);

// The zone at the end of an ISO 8601 date-time "yyyy-mm-dd[T ]hh:mm[:ss[.fff]]" followed by "Z",
// "+hh", "+hhmm" or "+hh:mm" and nothing else (trailing blanks aside). Empty when the text has no
// time of day or no zone, or when anything else follows the time. `zone_at`, when given, gets
// where the zone starts in `value`.
std::optional<int> IsoTrailingOffset(std::string_view value, size_t* zone_at = nullptr);

// The zone of a PDF date, `zone` being what follows its digits: "Z" (maybe with "00'00'"),
// or "+HH'mm'" with the apostrophes and minutes optional. Empty when none is written.
std::optional<int> PdfZoneOffset(std::string_view zone);

// A date written in a zone `offset_minutes` east of UTC, as local time; 0 when it does not fit.
DateValue LocalFromOffset(DateValue as_written, int offset_minutes);

}  // namespace kalvento
