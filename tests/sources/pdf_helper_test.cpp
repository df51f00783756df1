// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// PDF dates through our helper (poppler's library in processes of their own) are pdfinfo's; a
// file that hangs or kills a helper costs that file only.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sources/document_dates.h"
#include "sources/exiv2_dates.h"
#include "sources/helper_pool.h"
#include "sources/pdf_fixtures.h"
#include "test_support.h"

namespace kalvento {
namespace {

using namespace std::chrono_literals;
using test::MinimalPdf;
using test::TempFolder;

constexpr const char* kPdfInfo = "/usr/bin/pdfinfo";

TEST(PdfHelperTest, TheDatesAreThoseOfPdfInfo) {
  const std::string good =
      MinimalPdf("/CreationDate (D:20190714101233+02'00') /ModDate (D:20190715060000Z)");
  std::string shifted = good;
  shifted.insert(9, std::string(37, '%') + "\n");  // the cross-reference table must be rebuilt
  const std::vector<std::string> contents = {
      good,
      shifted,
      MinimalPdf("/CreationDate (D:20190707101233)"),
      MinimalPdf("/CreationDate (D:20191027013000Z) /ModDate (20190311142000+05'30)"),
      MinimalPdf("/CreationDate <FEFF0044003A00320030003100390030003700310034> /ModDate (D:2019)"),
      MinimalPdf("/ModDate (D:20190715060000-05'00')"),
      // pdfinfo finds nothing: the tail scan reads the dates.
      std::string(200, 'x') + "<</CreationDate(D:20190714101233+02'00')/ModDate(D:20200101)>>" +
          std::string(60, ' '),
      "",
  };
  TempFolder folder;
  std::vector<std::string> paths;
  for (size_t k = 0; k < contents.size(); ++k) {
    paths.push_back(folder.WriteFile("d" + std::to_string(k) + ".pdf", contents[k]));
  }
  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "pdf"), kHelperSilenceLimit, 2);
  helper.ExpectFiles(paths);
  int dated = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const DocumentDates expected = ReadPdfInfoDates(path, kPdfInfo);
    const DocumentDates dates = ReadPdfHelperDates(path, helper);
    EXPECT_EQ(dates.created, expected.created);
    EXPECT_EQ(dates.modified, expected.modified);
    if (dates.created > 0) ++dated;
  }
  EXPECT_EQ(dated, 6);
}

// The created dates of four PDFs and, at `bad`, a named pipe that blocks the reading helper.
std::vector<DateValue> CreatedThroughOneHelper(size_t bad, std::chrono::milliseconds silence_limit,
                                               bool crash) {
  TempFolder folder;
  std::vector<std::string> paths;
  for (int k = 0; k < 4; ++k) {
    paths.push_back(
        folder.WriteFile("doc" + std::to_string(k) + ".pdf",
                         MinimalPdf("/CreationDate (D:2019071" + std::to_string(k) + "101233)")));
  }
  paths.insert(paths.begin() + static_cast<long>(bad), folder.path() + "bad.pdf");
  EXPECT_EQ(mkfifo(paths[bad].c_str(), 0600), 0);

  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "pdf"), silence_limit, 1);
  helper.ExpectFiles(paths);
  std::vector<DateValue> created;
  for (size_t k = 0; k < paths.size(); ++k) {
    std::atomic<bool> done = false;
    // Each process that takes the pipe is killed while it waits on it; after the second the
    // pool gives the file up.
    std::thread crasher([&] {
      if (crash && k == bad) test::CrashWhileInAPipe([&] { return helper.ProcessIds(); }, done, 2);
    });
    created.push_back(ReadPdfHelperDates(paths[k], helper).created);
    done = true;
    crasher.join();
  }
  return created;
}

TEST(PdfHelperTest, AFileThatHangsTheHelperCostsThatFileOnly) {
  const std::vector<DateValue> created = CreatedThroughOneHelper(2, 500ms, /*crash=*/false);
  for (size_t k = 0; k < created.size(); ++k) EXPECT_EQ(created[k] == 0, k == 2) << k;
}

TEST(PdfHelperTest, AFileThatKillsTheHelperCostsThatFileOnly) {
  // A long silence limit: the file ends by the crash, not by the wait.
  const std::vector<DateValue> created = CreatedThroughOneHelper(1, 60s, /*crash=*/true);
  for (size_t k = 0; k < created.size(); ++k) EXPECT_EQ(created[k] == 0, k == 1) << k;
}

}  // namespace
}  // namespace kalvento
