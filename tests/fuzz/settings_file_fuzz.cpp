// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings-file reader on arbitrary bytes, and the writer over them as the file it replaces.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/settings_file.h"

namespace {

bool FitsOnALine(const std::string& text) {
  return text.find_first_of(std::string_view("\t\r\n\0", 4)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kalvento::StoredSettings read = kalvento::ParseSettings(bytes, "/docs/");
  const kalvento::CorrectionSettings& c = read.correction;
  if (c.depth_limit < 0 || c.depth_limit > kalvento::kMaxDepthLimit) std::abort();
  if (!kalvento::IsValidSourceList(c.created.sources) ||
      !kalvento::IsValidSourceList(c.modified.sources)) {
    std::abort();
  }
  if (read.export_type < 0 || read.export_type > 3) std::abort();

  // Written over the same bytes and read again, every value that a line can hold comes back,
  // and writing once more changes nothing.
  const std::string written = kalvento::SerializeSettings(read, bytes);
  if (written.compare(0, 3, "\xEF\xBB\xBF") != 0) std::abort();
  const kalvento::StoredSettings again = kalvento::ParseSettings(written, "/docs/");
  if (again.correction != read.correction && FitsOnALine(read.correction.created.pattern) &&
      FitsOnALine(read.correction.modified.pattern) &&
      FitsOnALine(read.correction.created.shift_sign) &&
      FitsOnALine(read.correction.modified.shift_sign)) {
    std::abort();
  }
  if (FitsOnALine(read.last_log) && again.last_log != read.last_log) std::abort();
  if (kalvento::SerializeSettings(again, written) != written) std::abort();
  return 0;
}
