// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The photo-export sidecar reader on arbitrary bytes, and the sidecar names of arbitrary names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sources/takeout_sidecar.h"
#include "util/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kalvento;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const DateValue taken = TakeoutTakenDate(bytes);
  if (taken < 0 || taken > kLargestDate) std::abort();
  if (size > kMostSidecarBytes && taken != 0) std::abort();
  if (size <= 4096) {
    for (const std::string& name : TakeoutSidecarNames(bytes)) {
      if (!name.ends_with(".json") || name == bytes) std::abort();
      // Cut to the bound, but for a duplicate's "(N)".
      const size_t bracket = name.rfind('(');
      const size_t counted = bracket != std::string::npos && name.ends_with(").json")
                                 ? CodePointCount(std::string_view(name).substr(0, bracket)) + 5
                                 : CodePointCount(name);
      if (counted > kMostSidecarNameCharacters) std::abort();
    }
  }
  return 0;
}
