// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// WAV (and BWF) recording dates: the ID3 date frames that editors leave in the file's last
// kilobyte.

#include <string>
#include <string_view>

#include "dates/datef.h"

namespace kalvento {

// The date text of a WAV file ("DD.MM.YYYY hh:mm:ss" or a whole "TDAT" text); empty when none.
std::string ReadWavId3Date(const std::string& path);
// The same on the file's last kilobyte (the "RIFF"/"WAVE" and size checks belong to
// ReadWavId3Date).
std::string WavId3DateFromBytes(std::string_view tail);

// The text as a date. `hit` tells whether the text passed the year test; MediaInfo is then not
// asked, even when the date is <= 0.
DateValue WavTextDate(std::string_view text, bool& hit);

}  // namespace kalvento
