// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kalvento::test {

// A 1×1 greyscale JPEG of ours: only its structure, enough for ExifTool to write tags into.
std::string TinyJpegBytes();

// A 1×1 greyscale little-endian TIFF of ours, for ExifTool to write tags into.
std::string TinyTiffBytes();

// Lets the installed exiftool set tags (as "-Tag=value" arguments) on the file at `path`.
bool WriteTagsWithExifTool(const std::string& path, const std::vector<std::string>& tag_arguments);

// The same for many files in one exiftool run (one argument file, "-execute" between files);
// false when any of them failed.
bool WriteTagsWithExifTool(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& files_and_tags);

// Writes the tiny JPEG to `path` and lets the installed exiftool set tags on it, given as
// "-Tag=value" arguments. False when exiftool failed.
bool MakeJpegWithTags(const std::string& path, const std::vector<std::string>& tag_arguments);

}  // namespace kalvento::test
