// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The "image" answer of kalvento-helper: the date keys of a photo's Exif, IPTC and XMP data as
// exiv2 reads them, in the order they stand in the file.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalvento::helper {

using AnswerLines = std::vector<std::pair<std::string, std::string>>;

// The label of the line that says exiv2 could not read the file at all (unknown format, damaged
// structure); the reader then asks ExifTool.
inline constexpr std::string_view kRefusedLabel = "refused";

// Once per process: exiv2 stays silent and reads the BMFF family (HEIC, AVIF, CR3).
void SetUpExiv2();

AnswerLines ImageKeysOfFile(const std::string& path);
AnswerLines ImageKeysOfBytes(std::string_view bytes);

}  // namespace kalvento::helper
