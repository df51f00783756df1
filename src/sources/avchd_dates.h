// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// AVCHD transport streams (.mts, .m2ts, .m2t): the recording time in the camera's MDPM block.

#include <string>
#include <string_view>

#include "dates/datef.h"

namespace kalvento {

// The recording time's text ("YYYY-MM-DD hh:mm:ss"); empty when none is found.
std::string ReadAvchdDate(const std::string& path);
// The same on bytes already read from the file's first byte; the first MiB only is looked at.
std::string AvchdDateFromBytes(std::string_view head);

// The text as a date. `hit` tells whether the text passed the year test; MediaInfo is then not
// asked, even when the date is <= 0.
DateValue AvchdTextDate(std::string_view text, bool& hit);

}  // namespace kalvento
