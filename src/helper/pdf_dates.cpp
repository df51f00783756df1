// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helper/pdf_dates.h"

#include "pdfdates/pdf_info_entries.h"

namespace kalvento::helper {

// Each entry that reads as empty gets no line, so the answer holds zero, one or two lines, with
// CreationDate first when both are present.
AnswerLines PdfDatesOfFile(const std::string& path) {
  const pdfdates::PdfInfoEntries entries = pdfdates::ReadPdfInfoEntries(path);
  AnswerLines lines;
  if (!entries.creation_date.empty()) lines.emplace_back("CreationDate", entries.creation_date);
  if (!entries.mod_date.empty()) lines.emplace_back("ModDate", entries.mod_date);
  return lines;
}

}  // namespace kalvento::helper
