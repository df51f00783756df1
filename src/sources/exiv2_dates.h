// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The image reader at native speed: our metadata helper (exiv2, in processes of its own) reads
// the Exif, IPTC and XMP date keys, and the ExifTool chains run over them, each key turned into
// the text ExifTool prints for that tag. A file exiv2 refuses is read by ExifTool instead.

#include <chrono>
#include <string>
#include <string_view>

#include "sources/helper_pool.h"
#include "sources/readers.h"

namespace kalvento {

// How long the helper may stay silent on one file before it is ended (and the file has no
// date): exiv2 reads a photo in well under a millisecond.
inline constexpr std::chrono::milliseconds kHelperSilenceLimit = std::chrono::seconds(10);

// The helper answering requests of one kind ("image") on stdin/stdout.
HelperProtocol MetadataHelperProtocol(const std::string& executable, std::string kind);

// The text ExifTool prints for an XMP date value ("2019-07-14T10:12+02:00" →
// "2019:07:14 10:12+02:00").
std::string ExifToolXmpDate(std::string_view value);

// The four dates from the helper's answer; `refused` is set when exiv2 could not read the file.
ImageDates ImageDatesFromExiv2Keys(const TagCache& keys, bool* refused = nullptr);

// The dates through context.image_helper; ExifTool's (ReadExifImageDates) for a file exiv2
// refuses or when there is no helper.
ImageDates ReadExiv2ImageDates(const std::string& path, ReaderContext& context);

}  // namespace kalvento
