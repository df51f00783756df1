// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helper/image_keys.h"

#include <algorithm>
#include <array>
#include <exception>
#include <exiv2/exiv2.hpp>

namespace kalvento::helper {
namespace {

// Every key a date chain may ask for.
constexpr auto kDateKeys = std::to_array<std::string_view>({
    "Exif.Image.DateTimeOriginal",
    "Exif.Photo.DateTimeOriginal",
    "Exif.Photo.DateTimeDigitized",
    "Exif.Image.DateTime",
    "Iptc.Application2.DateCreated",
    "Iptc.Application2.TimeCreated",
    "Xmp.xmp.CreateDate",
    "Xmp.xmp.ModifyDate",
    "Xmp.xmp.MetadataDate",
    "Xmp.photoshop.DateCreated",
    "Xmp.exif.DateTimeOriginal",
});

// An exact, case-sensitive comparison against the eleven listed keys.
bool IsDateKey(const std::string& key) {
  return std::find(kDateKeys.begin(), kDateKeys.end(), key) != kDateKeys.end();
}

// Works for the Exif, IPTC and XMP containers alike through key() and toString(); matching entries
// keep the container's order, and repeated keys are all kept.
template <typename Data>
void TakeKeys(const Data& data, AnswerLines& lines) {
  for (const auto& datum : data) {
    std::string key = datum.key();
    if (IsDateKey(key)) lines.emplace_back(std::move(key), datum.toString());
  }
}

// Results come as Exif, then IPTC, then XMP entries; a missing image or a read error gives one
// refused line instead of any keys.
AnswerLines KeysOf(Exiv2::Image::AutoPtr image) {
  AnswerLines lines;
  try {
    if (image.get() == nullptr) return {{std::string(kRefusedLabel), "no image"}};
    image->readMetadata();
    TakeKeys(image->exifData(), lines);
    TakeKeys(image->iptcData(), lines);
    TakeKeys(image->xmpData(), lines);
  } catch (const std::exception& error) {
    // What was read before the damage is not trusted: ExifTool reads the file instead.
    return {{std::string(kRefusedLabel), error.what()}};
  }
  return lines;
}

}  // namespace

// Mutes Exiv2's log messages, initializes its XMP parser and enables BMFF support.
void SetUpExiv2() {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  Exiv2::XmpParser::initialize();
  Exiv2::enableBMFF(true);
}

AnswerLines ImageKeysOfFile(const std::string& path) {
  try {
    // open runs before KeysOf's own try block, so its exceptions are caught here.
    return KeysOf(Exiv2::ImageFactory::open(path));
  } catch (const std::exception& error) {
    return {{std::string(kRefusedLabel), error.what()}};
  }
}

AnswerLines ImageKeysOfBytes(std::string_view bytes) {
  try {
    // Exiv2 takes the buffer size as a long.
    return KeysOf(Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                                            static_cast<long>(bytes.size())));
  } catch (const std::exception& error) {
    return {{std::string(kRefusedLabel), error.what()}};
  }
}

}  // namespace kalvento::helper
