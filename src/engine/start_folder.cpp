// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/start_folder.h"

#include "engine/analysis.h"
#include "texts/text_table.h"

namespace kalvento {

// Resolves the path once; a folder that resolves cleanly but whose path is not a listable name
// comes back as kUnlistableName with the rest left empty, so callers only see a path or a reason.
platform::RealFolder CheckStartFolder(std::string_view folder) {
  platform::RealFolder real = platform::ResolveFolder(folder);
  // Its path starts every folder line and file path the run writes.
  if (real.problem == platform::FolderProblem::kNone && !IsListableName(real.path)) {
    return {platform::FolderProblem::kUnlistableName, {}};
  }
  return real;
}

std::string StartFolderProblemText(platform::FolderProblem problem) {
  using platform::FolderProblem;
  switch (problem) {
    case FolderProblem::kNotLocal:
      return Text("TXT00045");
    case FolderProblem::kNotFound:
      return Text("TXT00915");
    case FolderProblem::kNotAFolder:
      return Text("TXT00916");
    case FolderProblem::kNotReadable:
      return Text("TXT00917");
    case FolderProblem::kLinkLoop:
      return Text("TXT00918");
    case FolderProblem::kUnlistableName:
      return Text("TXT00919");
    case FolderProblem::kNone:
      break;
  }
  // kNone breaks out of the switch, and so would any value not listed, both landing on this
  // general text.
  return Text("TXT00912");
}

}  // namespace kalvento
