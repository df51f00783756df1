// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The ID3v2 recording-time and year-frame readers on arbitrary file heads, and the ID3v1 year on
// the same bytes taken as a file's tail.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sources/id3v1_dates.h"
#include "sources/id3v2_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view head(reinterpret_cast<const char*>(data), size);
  const std::string text = kalvento::Id3RecordingTimeFromBytes(head);
  // The text comes from inside the tag: single-byte text is a piece of it, UTF-16 text at most
  // doubles in UTF-8 (three bytes for two).
  if (text.size() > size * 2) std::abort();
  bool hit = false;
  const kalvento::DateValue date = kalvento::Id3TextDate(text, hit);
  if (date > kalvento::kLargestDate || (!hit && date != 0)) std::abort();
  const kalvento::DateValue year = kalvento::Id3YearFramesDate(head);
  const kalvento::DateValue v1 = kalvento::Id3v1YearDate(head);
  for (const kalvento::DateValue d : {year, v1}) {
    if (d < 0 || d > kalvento::kLargestDate) std::abort();
  }
  if (v1 != 0 && kalvento::SplitDate(v1).month != 1) std::abort();  // a year alone
  return 0;
}
