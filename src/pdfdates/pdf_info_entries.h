// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The date entries of a PDF's document information, read by poppler's library in the process
// that calls it. poppler parses whatever bytes the file holds, so only a helper process that a
// crash may end calls this.

#include <string>

namespace kalvento::pdfdates {

// The text of the entries as `pdfinfo -rawdates` prints them: the same parser (a damaged
// cross-reference table is rebuilt as pdfinfo does), only the first line of a value, empty when
// the entry is missing or no text, or the file cannot be opened or is locked by a password.
struct PdfInfoEntries {
  bool opened = false;  // poppler read the file as a PDF
  std::string creation_date;
  std::string mod_date;
};

PdfInfoEntries ReadPdfInfoEntries(const std::string& path);

}  // namespace kalvento::pdfdates
