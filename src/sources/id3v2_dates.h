// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The ID3v2 tag at the start of an MP3: its recording time ("TDRC", 2.3 and 2.4) and its year
// frames ("TYE"/"TYER" with "TDA"/"TDAT" and "TIM"/"TIME", 2.2 and 2.3).

#include <string>
#include <string_view>

#include "dates/datef.h"

namespace kalvento {

// The recording time's text on a file; empty text when there is none.
std::string ReadId3RecordingTime(const std::string& path);
// The date of an MP3's ID3v2.2/2.3 year frames ("TYE"/"TYER", with "TDA"/"TDAT" and "TIM"/"TIME"
// where valid), else of its ID3v1 tag's year: a year alone is the first of January. 0 when none.
DateValue ReadId3YearDate(const std::string& path);

// The same on bytes already read: `head` starts at the file's first byte and holds the 10-byte
// header and the frame area.
std::string Id3RecordingTimeFromBytes(std::string_view head);
// The year frames' date of the ID3v2 tag at the start of `head`; 0 when none.
DateValue Id3YearFramesDate(std::string_view head);

// The recording time's text as a date. `hit` tells whether the text passed the year test;
// MediaInfo is then not asked, even when the date is <= 0.
DateValue Id3TextDate(std::string_view text, bool& hit);

}  // namespace kalvento
