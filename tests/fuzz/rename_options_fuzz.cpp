// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The rename-options file (KalventoOptions.ini) reader on arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/rename_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kalvento::RenameOptions options = kalvento::ParseRenameOptions(bytes);
  if (options.remove < 0) std::abort();
  // Values are trimmed lines of the file: never longer than it, never holding a line break.
  for (const std::string* value : {&options.format, &options.date, &options.type}) {
    if (value->size() > size || value->find('\n') != std::string::npos) std::abort();
  }
  for (char c : options.date + options.type) {
    if (c >= 'A' && c <= 'Z') std::abort();
  }
  // A section ends the keys: what follows it changes nothing.
  if (kalvento::ParseRenameOptions(std::string(bytes) + "\n[Section]\nRenameFormat=x\n") !=
      options) {
    std::abort();
  }
  (void)kalvento::RenameMask(options.format);
  return 0;
}
