// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include "engine/result_list.h"
#include "engine/run_view.h"
#include "export/export_outcome.h"

namespace kalvento {

// Every row of the list as one line of the file `path` (UTF-8, CR LF): the row's fields with
// their blanks trimmed (a file's name keeps its own), joined by the first character of
// `separator` (a blank when it is empty). A field holding the separator, a quote or a line break
// is quoted as RFC 4180 says; one starting with "=", "+", "-" or "@" is quoted with an apostrophe
// in front, so that spreadsheet programs never run it as a formula. An existing file is replaced
// only after the question, and only by a complete file.
ExportOutcome ExportText(const ResultList& list, const std::string& path,
                         std::string_view separator, RunView& view);

}  // namespace kalvento
