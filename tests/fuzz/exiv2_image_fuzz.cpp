// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The exiv2 image reader on arbitrary bytes: exiv2's parse of the photo as our helper runs it,
// the four dates from the keys it gives, and the same keys holding the bytes as text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "helper/image_keys.h"
#include "sources/exiv2_dates.h"

namespace {

void CheckDates(const kalvento::ImageDates& dates) {
  for (kalvento::DateValue date :
       {dates.taken, dates.iptc_created, dates.exif_changed, dates.xmp_modified}) {
    if (date < 0 || date > kalvento::kLargestDate) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool set_up = [] {
    kalvento::helper::SetUpExiv2();
    return true;
  }();
  (void)set_up;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  kalvento::TagCache keys;
  for (auto& [label, value] : kalvento::helper::ImageKeysOfBytes(bytes)) {
    keys.try_emplace(std::move(label), std::move(value));
  }
  CheckDates(kalvento::ImageDatesFromExiv2Keys(keys));

  // Every key holding the same text (a value exiv2 could hand over from a damaged file).
  const std::string text(bytes.substr(0, 64));
  kalvento::TagCache same;
  for (const char* key :
       {"Exif.Image.DateTimeOriginal", "Exif.Photo.DateTimeOriginal",
        "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime", "Iptc.Application2.DateCreated",
        "Iptc.Application2.TimeCreated", "Xmp.xmp.CreateDate", "Xmp.xmp.ModifyDate",
        "Xmp.xmp.MetadataDate", "Xmp.photoshop.DateCreated", "Xmp.exif.DateTimeOriginal"}) {
    same.emplace(key, text);
  }
  CheckDates(kalvento::ImageDatesFromExiv2Keys(same));
  const std::string printed = kalvento::ExifToolXmpDate(text);
  if (printed.size() > text.size()) std::abort();  // separators replaced, blanks dropped
  return 0;
}
