// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Audio and video recording dates: the small byte readers of the containers (MP3's ID3 tags,
// WAV, AVCHD; each in a unit of its own), then the MediaInfo library for everything else.

#include <string>

#include "dates/datef.h"
#include "sources/readers.h"

namespace kalvento {

// The "AV recorded" date of one file, 0 when none. An MP3 whose tag holds no recording time and
// of which MediaInfo reads no date is dated by its ID3 year frames. Nothing is read (0) unless
// context.media_info_loaded is set and context.media_info is there.
DateValue ReadAudioVideoDate(const std::string& path, ReaderContext& context);

}  // namespace kalvento
