// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Builds a result list of ROWS file rows (1,000 per folder) and times one export of it.
//   exports_bench pdf|tab|semicolon|xls OUTPUT [ROWS]
// Prints: seconds of the export, the process's resident memory before it and its peak.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/result_list.h"
#include "engine/run_view.h"
#include "export/export_type.h"
#include "texts/text_table.h"

namespace {

// Reads /proc/self/status a token at a time and returns the number after the "VmRSS:" key, in kB.
// It returns 0 when the file cannot be read or has no such key.
long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    // Drops the rest of a line that is not VmRSS, so that the next token read is the next line's
    // key.
    status.ignore(4096, '\n');
  }
  return 0;
}

// On Linux ru_maxrss is given in kilobytes. It is the peak over the whole process, so it also
// covers building the list and not only the export.
long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The list holds a header, a spacer, and then for each 1,000 rows a folder line, the rows, and a
// closing spacer. The folder line's year is 2000 + row / 100000, so row 123456 falls under "year
// 2001/album_123/".
kalvento::ResultList MakeList(long rows) {
  using kalvento::JoinRow;
  kalvento::ResultList list;
  const std::array<std::string, kalvento::kColumnCount> titles = {"Dateiname",
                                                                  "Erstellt",
                                                                  "Erstellt (neu)",
                                                                  "Geändert",
                                                                  "Geändert (neu)",
                                                                  "Quelle für 'Erstellt'",
                                                                  "Quelle für 'Geändert'"};
  for (int i = 0; i < kalvento::kColumnCount; ++i) {
    list.columns.push_back({std::string(kalvento::kColumnKeys[i]), i + 1, titles[i]});
  }
  // Slot 0 stays 0 and each column's width follows it. The widths are fixed here, not measured
  // from the rows.
  list.widths = {0, 24, 19, 19, 19, 19, 21, 21};
  // Each 1,000 rows add a folder line and a spacer, which is rows / 500 lines, and 4 more cover
  // the header, the first spacer and a partial last folder. For 1,000,000 rows this reserves
  // 1,002,004 lines, and 1,002,002 are used.
  list.lines.reserve(static_cast<size_t>(rows + rows / 500 + 4));
  list.lines.push_back({JoinRow(titles), 1});
  list.lines.push_back({" ", 0});
  for (long row = 0; row < rows; ++row) {
    if (row % 1000 == 0) {
      list.lines.push_back({"/srv/photos/year " + std::to_string(2000 + row / 100000) + "/album_" +
                                std::to_string(row / 1000) + "/",
                            1});
    }
    // The day runs from 10 to 27, so every date keeps two digits.
    const std::string day = std::to_string(10 + row % 18);
    list.lines.push_back(
        {"IMG_" + std::to_string(row) + ".jpg\t2019.07." + day + " 18:03:55\t2019.07." + day +
             " 18:03:55\t2020.01.02 03:04:05\t2019.07." + day + " 18:03:55\tEXIF taken\tEXIF taken",
         1});
    // Only a folder that reaches 1,000 rows gets a closing spacer, so a partial last folder has
    // none.
    if (row % 1000 == 999) list.lines.push_back({" ", 0});
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: exports_bench pdf|tab|semicolon|xls OUTPUT [ROWS]\n");
    return 2;
  }
  const std::string kind = argv[1];
  // Any kind other than pdf, tab or semicolon, a misspelling included, selects the spreadsheet
  // export.
  const int type = kind == "pdf"         ? kalvento::kExportPdf
                   : kind == "tab"       ? kalvento::kExportTextTab
                   : kind == "semicolon" ? kalvento::kExportTextSemicolon
                                         : kalvento::kExportSpreadsheet;
  // atol gives 0 for text that is not a number, which leaves only the header and the spacer.
  const long rows = argc > 3 ? std::atol(argv[3]) : 1000000;
  const kalvento::ResultList list = MakeList(rows);
  // Taken after MakeList, so this figure already includes the list.
  const long before_kib = ResidentKib();
  kalvento::SilentRunView view;
  const kalvento::ExportRequest request{type, argv[2], "Kalvento", "/srv/photos/"};
  const auto start = std::chrono::steady_clock::now();
  const kalvento::ExportOutcome outcome = kalvento::ExportList(list, request, view);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (outcome != kalvento::ExportOutcome::kWritten) {
    std::fprintf(stderr, "export failed\n");
    return 1;
  }
  // Prints the seconds, the resident kB before the export, the peak kB, and the number of lines.
  std::printf("%.3f %ld %ld %zu\n", took.count(), before_kib, PeakKib(), list.lines.size());
  return 0;
}
