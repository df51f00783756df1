// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Every export replaces its file only with a complete one, and never writes into a folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "export/export_type.h"
#include "export/list_builder.h"
#include "platform/files.h"
#include "platform/replacing_file.h"
#include "recording_view.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Switches the full-disk hook off again whatever the test does.
class DiskFillsAfter {
 public:
  // Arms the write-failure hook so file writes fail once `bytes` more bytes have gone out. The
  // destructor passes -1 to clear it, so the limit ends with the scope even when an assertion
  // returns early.
  explicit DiskFillsAfter(long long bytes) { platform::FailFileWritesAfterForTesting(bytes); }
  ~DiskFillsAfter() { platform::FailFileWritesAfterForTesting(-1); }
};

// The four export types that every test below runs through, one pass each.
constexpr ExportType kTypes[] = {kExportPdf, kExportTextTab, kExportTextSemicolon,
                                 kExportSpreadsheet};

// Builds a request for `type` and `path` and exports 3000 lines. The tests below expect this to
// fail under every budget, so the output must exceed even the 10000-byte one.
ExportOutcome Export(ExportType type, const std::string& path, test::RecordingView& view) {
  ExportRequest request;
  request.type = type;
  request.path = path;
  request.creator = "Kalvento";
  request.current_folder = "/data/photos/";
  return ExportList(test::ListOfLines(3000), request, view);
}

TEST(FailedExportTest, AFullDiskLeavesTheOldFileAndNoPartOfTheNewOne) {
  struct Case {
    long long budget;  // bytes that still fit on the disk
    bool existing;     // an older export is there
  };
  // Six cases per type: budgets 0, 1000 and 10000 bytes, each with and without an older file at
  // the target path.
  for (ExportType type : kTypes) {
    for (const Case c : {Case{0, true}, Case{0, false}, Case{1000, true}, Case{1000, false},
                         Case{10000, true}, Case{10000, false}}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(c.budget) +
                   " bytes, existing " + std::to_string(c.existing));
      test::TempFolder folder;
      const std::string path = folder.path() + "keep.out";
      if (c.existing) folder.WriteFile("keep.out", "the old export\r\n");
      test::RecordingView view;
      {
        // The inner block ends the budget before the folder is read back, so the checks below are
        // not cut short by the hook.
        DiskFillsAfter full(c.budget);
        EXPECT_EQ(Export(type, path, view), ExportOutcome::kNotWritten);
      }
      // A failed write may leave only the old file or nothing at all; a leftover temporary name
      // beside `keep.out` fails this check.
      EXPECT_EQ(test::EntryNames(folder.path()),
                c.existing ? std::vector<std::string>{"keep.out"} : std::vector<std::string>{});
      if (c.existing) EXPECT_EQ(test::ReadFileBytes(path), "the old export\r\n");
      // A failure opens no document and must reset the wait cursor it set.
      EXPECT_TRUE(view.opened_documents.empty());
      EXPECT_FALSE(view.wait_cursor);
    }
  }
}

TEST(FailedExportTest, ACompleteExportReplacesTheFileKeepingItsModeAndLeavesNothingElse) {
  for (ExportType type : kTypes) {
    SCOPED_TRACE(type);
    test::TempFolder folder;
    const std::string path = folder.WriteFile("list.out", "old");
    // The unusual mode 0640 shows whether the replacement takes over the old file's permissions
    // instead of a default mode.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Through a link the target is replaced and the link stays.
    const std::string link = folder.path() + "link.out";
    ASSERT_EQ(symlink("list.out", link.c_str()), 0);
    test::RecordingView view;
    ASSERT_EQ(Export(type, link, view), ExportOutcome::kWritten);
    EXPECT_EQ(test::EntryNames(folder.path()), (std::vector<std::string>{"link.out", "list.out"}));
    struct stat st {};
    // lstat checks the link itself is still a link; stat below follows it to the replaced target.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Masking with 07777 compares permission and special bits only, dropping the file-type bits;
    // the size shows the new contents replaced "old".
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_GT(st.st_size, 1000);
  }
}

TEST(FailedExportTest, AFolderIsNoExportFile) {
  for (ExportType type : kTypes) {
    test::TempFolder folder;
    const std::string sub = folder.MakeFolder("ex");
    const std::string link = sub + "to-ex";
    ASSERT_EQ(symlink(sub.c_str(), link.c_str()), 0);
    // Each path names a folder: plain and with its trailing slash dropped, via "." or "..",
    // through a link, or as a missing folder ending in "/".
    for (const std::string& path :
         {sub, folder.path() + "ex", sub + ".", sub + "..", link, folder.path() + "missing/"}) {
      SCOPED_TRACE(std::to_string(type) + " " + path);
      test::RecordingView view;
      EXPECT_EQ(Export(type, path, view), ExportOutcome::kNotWritten);
      // A folder is refused without asking whether to replace it.
      EXPECT_TRUE(view.questions.empty());
      // Nothing was created inside the folder or beside it: each still holds only what the setup
      // made.
      EXPECT_EQ(test::EntryNames(sub), std::vector<std::string>{"to-ex"});
      EXPECT_EQ(test::EntryNames(folder.path()), std::vector<std::string>{"ex"});
    }
  }
}

}  // namespace
}  // namespace kalvento
