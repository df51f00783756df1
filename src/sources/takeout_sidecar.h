// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The JSON files that photo-service exports (Google Takeout) put beside each photo and video: the
// names they may have for a media file, and the date the photo was taken that they record.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dates/datef.h"

namespace kalvento {

// A sidecar is read only up to this size; a longer one gives no date.
inline constexpr size_t kMostSidecarBytes = size_t{1} << 20;

// Takeout cuts the text before ".json" so that the whole sidecar name has at most this many
// characters (Unicode code points).
inline constexpr size_t kMostSidecarNameCharacters = 51;

// The names the sidecar of the media file `name` may have in the same folder, in the order they
// are tried (the first one present wins): the file's own name with ".json" and with
// ".supplemental-metadata.json", each cut to the length Takeout allows; for a numbered duplicate
// "NAME(N).EXT" the same of "NAME.EXT" with "(N)" before ".json"; for an edited copy
// ("NAME-edited.EXT" and its translations) those of the original. None for a .json file, and an
// album's "metadata.json" is never among them.
std::vector<std::string> TakeoutSidecarNames(std::string_view name);

// The `photoTakenTime.timestamp` of a sidecar's text (seconds since 1970 UTC, written as a
// string) as a local date value; 0 for text that is no JSON, is longer than kMostSidecarBytes or
// has no such timestamp, and for a timestamp of 0.
DateValue TakeoutTakenDate(std::string_view json);

// The same from the sidecar file at `path`.
DateValue ReadTakeoutTakenDate(const std::string& path);

}  // namespace kalvento
