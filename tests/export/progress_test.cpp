// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "export/export_type.h"
#include "export/list_builder.h"
#include "recording_view.h"
#include "test_support.h"

namespace kalvento {
namespace {

// 0, then i / step + 1 at every step-th row (1 to 100), then -1 at the end.
std::vector<int> FullProgress() {
  // 102 values: 0, each percent from 1 to 100, then -1.
  std::vector<int> values = {0};
  for (int percent = 1; percent <= 100; ++percent) values.push_back(percent);
  values.push_back(-1);
  return values;
}

// The bar appears only from 10100 lines for the two text types and from 5100 lines for spreadsheet
// and PDF. One line fewer shows no progress at all.
TEST(ExportProgressTest, TheBarShowsFrom10100TextRowsAnd5100RowsOfTheOthers) {
  struct Case {
    int type;
    size_t rows;
    bool shown;
  };
  const Case cases[] = {
      {kExportTextTab, 10100, true},       {kExportTextTab, 10099, false},
      {kExportTextSemicolon, 10100, true}, {kExportSpreadsheet, 5100, true},
      {kExportSpreadsheet, 5099, false},   {kExportPdf, 5100, true},
      {kExportPdf, 5099, false},
  };
  for (const Case& c : cases) {
    test::TempFolder folder;
    test::RecordingView view;
    // Fields in order: type, path, creator, current folder.
    const ExportRequest request{c.type, folder.path() + "list", "Kalvento", "/data/"};
    ASSERT_EQ(ExportList(test::ListOfLines(c.rows), request, view), ExportOutcome::kWritten);
    EXPECT_EQ(view.progress, c.shown ? FullProgress() : std::vector<int>{})
        << "type " << c.type << ", " << c.rows << " rows";
    // Every line is polled once, whether or not the bar is shown.
    EXPECT_EQ(view.polls, static_cast<int>(c.rows));
  }
}

TEST(ExportTypeTest, TheExtensionOfTheTypeIsAppendedUnlessTheNameHasIt) {
  struct Case {
    std::string file;
    int type;
    std::string expected;
  };
  // The extension check ignores case and accepts only the type's own extension, so .csv and .xlsx
  // get one appended. A dot in a folder name does not count, a trailing dot still gets ".txt", and
  // an unknown type (7) leaves the name as it is.
  const Case cases[] = {
      {"/d/list", kExportPdf, "/d/list.pdf"},
      {"/d/list.PDF", kExportPdf, "/d/list.PDF"},
      {"/d/list.TXT", kExportTextTab, "/d/list.TXT"},
      {"/d/list.csv", kExportTextTab, "/d/list.csv.txt"},
      {"/d/list.csv", kExportTextSemicolon, "/d/list.csv.txt"},
      {"/d/list.xls", kExportSpreadsheet, "/d/list.xls"},
      {"/d/list.xlsx", kExportSpreadsheet, "/d/list.xlsx.xls"},
      {"/d.x/list", kExportTextTab, "/d.x/list.txt"},
      {"/d/list.", kExportTextTab, "/d/list..txt"},
      {"list", 7, "list"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithExportExtension(c.file, c.type), c.expected) << c.file << " type " << c.type;
  }
}

}  // namespace
}  // namespace kalvento
