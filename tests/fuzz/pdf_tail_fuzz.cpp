// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The raw scan of a PDF's last bytes for its information-dictionary dates.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sources/document_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kalvento::DocumentDates dates =
      kalvento::PdfTailDates(std::string_view(reinterpret_cast<const char*>(data), size));
  if (dates.created < 0 || dates.modified < 0) __builtin_trap();
  return 0;
}
