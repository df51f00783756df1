// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/cli_common.h"

#include <cstdio>

#include "platform/paths.h"
#include "util/strings.h"

namespace kalvento::cli {

void PrintErr(const std::string& text) {
  const std::string line = ReplaceAll(text, "\r\n", "\n") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void PrintList(const ResultList& list) {
  // In pieces: a copy of the whole list would double the memory of a long run.
  constexpr size_t kPiece = 1 << 16;
  std::string out;
  out.reserve(kPiece * 2);
  for (const ResultLine& line : list.lines) {
    out.append(line.text).append("\n");
    if (out.size() >= kPiece) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

std::string StartFolder(const std::string& given) {
  if (given.empty()) return platform::WithTrailingSlash(platform::AbsolutePath("."));
  if (given.find("://") != std::string::npos || platform::IsLocalAbsolutePath(given)) return given;
  return platform::AbsolutePath(given);
}

}  // namespace kalvento::cli
