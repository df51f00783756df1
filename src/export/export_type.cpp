// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/export_type.h"

#include "export/pdf_report.h"
#include "export/spreadsheet_export.h"
#include "export/text_export.h"
#include "util/strings.h"

namespace kalvento {

// Ties the Export command's type numbers 0 to 3 to a file extension and to the exporter that
// writes the list. Any other number gets an empty extension, leaves the chosen file name as it is,
// and makes ExportList return kNotWritten without writing anything.
bool IsExportType(int type) { return type >= kExportPdf && type <= kExportSpreadsheet; }

std::string_view ExportExtension(int type) {
  switch (type) {
    case kExportPdf:
      return "pdf";
    case kExportTextTab:
    case kExportTextSemicolon:
      return "txt";
    case kExportSpreadsheet:
      return "xls";
    default:
      return "";
  }
}

std::string WithExportExtension(std::string_view file, int type) {
  const std::string_view extension = ExportExtension(type);
  std::string chosen(file);
  if (extension.empty()) return chosen;
  // Only the name after the last slash is searched for a dot: in "a.b/list" the folder's dot does
  // not count, so the tab type gives "a.b/list.txt".
  const size_t slash = file.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const size_t dot = name.rfind('.');
  const std::string_view current = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (dot == std::string_view::npos || AsciiLower(current) != extension) {
    chosen.append(".").append(extension);
  }
  return chosen;
}

ExportOutcome ExportList(const ResultList& list, const ExportRequest& request, RunView& view) {
  switch (request.type) {
    case kExportPdf:
      return ExportPdfReport(list, {request.path, request.creator, request.current_folder, 0},
                             view);
    // Both text types share ExportText and differ only in the separator passed to it.
    case kExportTextTab:
      return ExportText(list, request.path, "\t", view);
    case kExportTextSemicolon:
      return ExportText(list, request.path, ";", view);
    case kExportSpreadsheet:
      return ExportSpreadsheet(list, request.path, view);
    default:
      return ExportOutcome::kNotWritten;
  }
}

}  // namespace kalvento
