// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The ID3v1 tag in the last 128 bytes of an MP3, and the rule by which ID3 year fields become a
// date (also for the ID3v2.2/2.3 year frames).

#include <cstddef>
#include <string_view>

#include "dates/datef.h"

namespace kalvento {

inline constexpr size_t kId3v1Size = 128;

// The year of the ID3v1 tag in the last 128 bytes of `tail`; 0 when none.
DateValue Id3v1YearDate(std::string_view tail);

// A year text (four digits), with the day ("DDMM") and the time ("HHMM") where they are there and
// valid: a year alone is the first of January. 0 for a year outside 1601-9999.
DateValue Id3YearFieldsDate(std::string_view year, std::string_view day_month,
                            std::string_view time);

}  // namespace kalvento
