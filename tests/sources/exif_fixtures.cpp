// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/exif_fixtures.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/replacing_file.h"

namespace kalvento::test {

std::string TinyJpegBytes() {
  // The length is given because the bytes contain zeros, which would end a plain C string early;
  // the same holds for the appends below.
  std::string bytes("\xff\xd8\xff\xdb\x00\x43\x00", 7);  // start, one quantisation table
  // The quantisation table's 64 entries, all 1.
  bytes.append(64, '\x01');
  bytes.append("\xff\xc0\x00\x0b\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);  // 1×1, one component
  bytes.append("\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\x00\xff\xd9", 13);  // scan, end
  return bytes;
}

namespace {

// A little-endian TIFF: the header, `signature` behind it, and `directories` chained directories
// that each describe the same 1×1 grey pixel.
std::string TiffBytes(std::string_view signature, unsigned directories) {
  // "II" marks little-endian byte order; the offset of the first directory follows it.
  std::string bytes("II*\0", 4);
  const auto add16 = [&](unsigned value) {
    // Writes the low byte first, as little-endian requires.
    bytes += static_cast<char>(value & 0xFF), bytes += static_cast<char>(value >> 8);
  };
  const auto add32 = [&](unsigned value) { add16(value & 0xFFFF), add16(value >> 16); };
  // width, height, bits, no compression, black is zero, strip offset, samples, rows, strip bytes
  const unsigned entries[][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                 {273, 4, 0}, {277, 3, 1}, {278, 3, 1}, {279, 4, 1}};
  const unsigned count = sizeof entries / sizeof entries[0];
  // The first directory follows the 8-byte header and the signature. Each directory holds a count,
  // 12 bytes per entry and a 4-byte link: 2 + 12 × 9 + 4 = 114 bytes. The pixel follows the last
  // directory, for example at 16 + 4 × 114 = 472 for the CR2 bytes.
  const unsigned first = 8 + static_cast<unsigned>(signature.size());
  const unsigned directory_size = 2 + 12 * count + 4;
  const unsigned pixel_offset = first + directories * directory_size;
  add32(first);
  bytes += signature;
  for (unsigned directory = 0; directory < directories; ++directory) {
    add16(count);
    for (const auto& entry : entries) {
      add16(entry[0]);
      add16(entry[1]);
      add32(1);
      // Each entry has a count of 1. The strip offset points at the pixel, and the other entries
      // carry their own value.
      add32(entry[0] == 273 ? pixel_offset : entry[2]);
    }
    // Links each directory to the next; the last links to 0, which ends the chain.
    add32(directory + 1 < directories ? first + (directory + 1) * directory_size : 0);
  }
  // The single strip byte: the one grey pixel.
  bytes += '\x80';
  return bytes;
}

}  // namespace

std::string TinyTiffBytes() { return TiffBytes({}, 1); }

std::string TinyCr2Bytes() { return TiffBytes(std::string_view("CR\x02\0\0\0\0\0", 8), 4); }

// Runs exiftool quietly on one file, overwriting it in place and reading file names as UTF-8. It
// succeeds only if exiftool starts and its Wait of 60 seconds returns 0.
bool WriteTagsWithExifTool(const std::string& path, const std::vector<std::string>& tag_arguments) {
  platform::ProcessOptions options;
  options.argv = {"exiftool", "-q", "-q", "-overwrite_original", "-charset", "filename=utf8"};
  options.argv.insert(options.argv.end(), tag_arguments.begin(), tag_arguments.end());
  options.argv.push_back(path);
  auto child = platform::ChildProcess::Start(options);
  return child && child->Wait(std::chrono::seconds(60)) == 0;
}

bool WriteTagsWithExifTool(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& files_and_tags) {
  // An empty list succeeds without running exiftool.
  if (files_and_tags.empty()) return true;
  std::string arguments;
  for (const auto& [path, tags] : files_and_tags) {
    // The argument file holds one argument per line, and -execute ends each file's command, so one
    // exiftool run handles every file.
    arguments += "-q\n-q\n-overwrite_original\n-charset\nfilename=utf8\n";
    for (const std::string& tag : tags) arguments += tag + "\n";
    arguments += path + "\n-execute\n";
  }
  // The argument file lies beside the first path and is removed after the run.
  const std::string argument_file = files_and_tags.front().first + ".args";
  if (!platform::WriteWholeFile(argument_file, arguments, 0644)) return false;
  platform::ProcessOptions options;
  options.argv = {"exiftool", "-@", argument_file};
  auto child = platform::ChildProcess::Start(options);
  // A file that could not be written makes the exit status non-zero.
  const bool written = child && child->Wait(std::chrono::seconds(120)) == 0;
  std::remove(argument_file.c_str());
  return written;
}

bool MakeJpegWithTags(const std::string& path, const std::vector<std::string>& tag_arguments) {
  // The tags are written only if the tiny JPEG could be written first.
  return platform::WriteWholeFile(path, TinyJpegBytes(), 0644) &&
         WriteTagsWithExifTool(path, tag_arguments);
}

}  // namespace kalvento::test
