// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Folders opened by descriptor from a run's root, and the file calls relative to them.

#include "platform/folder_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/new_file.h"
#include "test_support.h"

namespace kalvento::platform {
namespace {

// Lists a folder by its descriptor alone, without times. A failed listing gives an empty vector,
// so a test sees it as no names.
std::vector<std::string> ListedNames(int fd) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : ListFolderAt(fd, false).value_or(std::vector<FolderEntry>{})) {
    names.push_back(entry.name);
  }
  return names;
}

// One way the folder root/a/b/ can be changed between two opens by the same walker, together with
// the result the second open must give.
struct SwapCase {
  std::string title;
  // What happens to root/a/b/ after the walker first opened it (and then moved on).
  std::function<void(const std::string& root, const std::string& outside)> change;
  FolderOpen expected;
};

TEST(FolderWalker, RefusesAFolderThatIsNotTheOneFirstOpened) {
  const std::vector<SwapCase> cases = {
      {"unchanged", [](const std::string&, const std::string&) {}, FolderOpen::kOpened},
      {"swapped for a link",
       [](const std::string& root, const std::string& outside) {
         // The old folder is moved aside, not removed, so it still exists under another name while
         // a link to the outside folder takes its place.
         ASSERT_EQ(rename((root + "a/b").c_str(), (root + "a/b.old").c_str()), 0);
         ASSERT_EQ(symlink(outside.c_str(), (root + "a/b").c_str()), 0);
       },
       FolderOpen::kChanged},
      {"parent swapped for a link",
       [](const std::string& root, const std::string& outside) {
         ASSERT_EQ(rename((root + "a").c_str(), (root + "a.old").c_str()), 0);
         // outside/b is created so the path through the new link still reaches a folder named b.
         // The walker must still see that a/ is not the a/ it first opened.
         ASSERT_EQ(mkdir((outside + "b").c_str(), 0755), 0);
         ASSERT_EQ(symlink(outside.c_str(), (root + "a").c_str()), 0);
       },
       FolderOpen::kChanged},
      {"replaced by another folder",
       [](const std::string& root, const std::string&) {
         ASSERT_EQ(rename((root + "a/b").c_str(), (root + "a/b.old").c_str()), 0);
         // A new, empty folder takes the old name: same path, but not the folder first opened.
         ASSERT_EQ(mkdir((root + "a/b").c_str(), 0755), 0);
       },
       FolderOpen::kChanged},
      {"a file now",
       [](const std::string& root, const std::string&) {
         ASSERT_EQ(rename((root + "a/b").c_str(), (root + "a/b.old").c_str()), 0);
         FILE* file = std::fopen((root + "a/b").c_str(), "w");
         ASSERT_NE(file, nullptr);
         std::fclose(file);
       },
       FolderOpen::kChanged},
      {"gone",
       [](const std::string& root, const std::string&) {
         // With nothing left at a/b, the open is reported as unreadable rather than changed.
         ASSERT_EQ(rename((root + "a/b").c_str(), (root + "a/b.old").c_str()), 0);
       },
       FolderOpen::kUnreadable},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempFolder temp;
    const std::string root = temp.MakeFolder("root");
    temp.MakeFolder("root/a/b");
    temp.WriteFile("root/a/b/inside.txt", "x");
    const std::string outside = temp.MakeFolder("outside");
    temp.WriteFile("outside/outside.txt", "x");

    FolderWalker walker;
    walker.SetRoot(root);
    int fd = -1;
    // This first open fixes which folders a/ and a/b/ are for this walker. The reopen after the
    // change is checked against them.
    ASSERT_EQ(walker.Open(root + "a/b/", fd), FolderOpen::kOpened);
    EXPECT_EQ(ListedNames(fd), std::vector<std::string>{"inside.txt"});
    ASSERT_EQ(walker.Open(root, fd), FolderOpen::kOpened);  // closes a/ and a/b/
    // The change happens after the walker moved back to root and released a/ and a/b/, so it must
    // notice the difference when it reopens them.
    c.change(root, outside);
    EXPECT_EQ(walker.Open(root + "a/b/", fd), c.expected);
    if (c.expected == FolderOpen::kOpened) {
      EXPECT_EQ(ListedNames(fd), std::vector<std::string>{"inside.txt"});
    } else {
      // On refusal the walker leaves fd at -1 and hands back no descriptor.
      EXPECT_EQ(fd, -1);
    }
  }
}

TEST(FolderWalker, AnExpectedIdentityIsCheckedOnTheFirstOpen) {
  test::TempFolder temp;
  const std::string root = temp.MakeFolder("root");
  temp.MakeFolder("root/a");
  FolderWalker first;
  int fd = -1;
  // This walker has no root set, yet it opens the folder and can afterwards report the folder's
  // identity.
  ASSERT_EQ(first.Open(root + "a/", fd), FolderOpen::kOpened);
  const FolderIdentity listed = first.IdentityOf(root + "a/").value();

  FolderWalker same;
  // Expect gives a fresh walker the identity it must demand on its first open of that path.
  same.Expect(root + "a/", listed);
  EXPECT_EQ(same.Open(root + "a/", fd), FolderOpen::kOpened);

  ASSERT_EQ(rename((root + "a").c_str(), (root + "a.old").c_str()), 0);
  // The recreated folder has the same path but not the identity listed earlier.
  temp.MakeFolder("root/a");
  FolderWalker later;
  later.Expect(root + "a/", listed);
  EXPECT_EQ(later.Open(root + "a/", fd), FolderOpen::kChanged);
}

// Deeper than the folders the walker keeps open, and deeper than a path the kernel takes.
TEST(FolderWalker, OpensFoldersBelowAnyPathLength) {
  test::TempFolder temp;
  const std::string root = temp.MakeFolder("root");
  const std::string level(200, 'd');
  const std::string deep = test::MakeDeepFolders(root, 80, "deep.txt");
  // The path is longer than 4096 bytes, the Linux path length limit, so it can only be reached
  // folder by folder through descriptors.
  ASSERT_GT(deep.size(), 4096u);

  FolderWalker walker;
  walker.SetRoot(root);
  int opened = -1;
  ASSERT_EQ(walker.Open(deep, opened), FolderOpen::kOpened);
  EXPECT_EQ(ListedNames(opened), std::vector<std::string>{"deep.txt"});
  // Back up and down again: the folders still held are used, the others opened anew.
  ASSERT_EQ(walker.Open(root + level + "/", opened), FolderOpen::kOpened);
  ASSERT_EQ(walker.Open(deep, opened), FolderOpen::kOpened);
  EXPECT_EQ(ListedNames(opened), std::vector<std::string>{"deep.txt"});
}

TEST(FolderWalker, TheTestHookMakesAFolderUnreadable) {
  test::TempFolder temp;
  const std::string root = temp.MakeFolder("root");
  temp.MakeFolder("root/locked");
  // While the hook names "locked", opening a folder of that name reports kUnreadable; the empty
  // name turns the hook off.
  FailFolderOpenForTesting("locked");
  FolderWalker walker;
  walker.SetRoot(root);
  int fd = -1;
  EXPECT_EQ(walker.Open(root + "locked/", fd), FolderOpen::kUnreadable);
  FailFolderOpenForTesting("");
  // The same walker opens the folder once the hook is cleared, so the earlier failure is not
  // remembered.
  EXPECT_EQ(walker.Open(root + "locked/", fd), FolderOpen::kOpened);
}

TEST(FilesAt, RenameTellsATakenNameFromOtherFailures) {
  test::TempFolder temp;
  temp.WriteFile("a.txt", "a");
  temp.WriteFile("taken.txt", "t");
  temp.MakeFolder("folder");
  const int fd = open(temp.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(RenameNoReplaceAt(fd, "a.txt", "taken.txt"), RenameResult::kExists);
  // kExists covers any taken name, a folder as well as a file.
  EXPECT_EQ(RenameNoReplaceAt(fd, "a.txt", "folder"), RenameResult::kExists);
  // A 300-character name is longer than a single name may be on the usual Linux file systems, so
  // this fails for a reason other than a taken name.
  EXPECT_EQ(RenameNoReplaceAt(fd, "a.txt", std::string(300, 'n')), RenameResult::kFailed);
  EXPECT_EQ(RenameNoReplaceAt(fd, "missing.txt", "b.txt"), RenameResult::kFailed);
  EXPECT_EQ(RenameNoReplaceAt(fd, "a.txt", "b.txt"), RenameResult::kRenamed);
  EXPECT_EQ(test::ReadFileBytes(temp.path() + "b.txt"), "a");
  // None of the refused renames touched taken.txt.
  EXPECT_EQ(test::ReadFileBytes(temp.path() + "taken.txt"), "t");
  close(fd);
}

TEST(FilesAt, TimesAreWrittenThroughTheFolderAndNeverThroughALink) {
  test::TempFolder temp;
  const std::string target = temp.WriteFile("target.txt", "t");
  test::SetModifiedUnix(target, 1000000000);
  ASSERT_EQ(symlink(target.c_str(), (temp.path() + "link").c_str()), 0);
  const std::string file = temp.WriteFile("file.txt", "f");
  const int fd = open(temp.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  const FileInstant when{1500000000, 0};
  EXPECT_TRUE(WriteFileTimeAt(fd, "file.txt", FileTimeKind::kModified, when));
  EXPECT_EQ(test::ModifiedUnix(file), 1500000000);
  // Whether the write through the link succeeds is left unchecked; only the target's time must
  // stay at 1000000000.
  WriteFileTimeAt(fd, "link", FileTimeKind::kModified, when);
  EXPECT_EQ(test::ModifiedUnix(target), 1000000000);
  // WriteFolderTime sets the time of the folder the descriptor itself refers to.
  EXPECT_TRUE(WriteFolderTime(fd, FileTimeKind::kModified, when));
  EXPECT_EQ(test::ModifiedUnix(temp.path()), 1500000000);
  EXPECT_EQ(ReadFileTimesAt(fd, "file.txt").value().modified, when);
  close(fd);
}

TEST(NewFileTest, IsCreatedOnlyUnderAFreeNameAndReportsFailedWrites) {
  test::TempFolder temp;
  const std::string taken = temp.WriteFile("taken.txt", "keep");
  ASSERT_EQ(symlink(taken.c_str(), (temp.path() + "link.txt").c_str()), 0);
  // An existing file is not opened for writing: Create reports file_exists, and the contents stay
  // "keep".
  EXPECT_EQ(NewFile::Create(taken, 0644).error(), std::errc::file_exists);
  // A link is a taken name too, even when it points at an existing file.
  EXPECT_EQ(NewFile::Create(temp.path() + "link.txt", 0644).error(), std::errc::file_exists);
  EXPECT_EQ(NewFile::Create(temp.path() + "no/such.txt", 0644).error(),
            std::errc::no_such_file_or_directory);
  EXPECT_EQ(test::ReadFileBytes(taken), "keep");

  // Each pair is a write limit in bytes and whether Close should succeed. The two writes total 6
  // bytes, so limits of 0 and 5 fall short, 6 is just enough, and nullopt lets everything through.
  const std::vector<std::pair<std::optional<unsigned long long>, bool>> cases = {
      {std::nullopt, true}, {0, false}, {5, false}, {6, true}};
  int n = 0;
  for (const auto& [limit, complete] : cases) {
    SCOPED_TRACE(n);
    LimitNewFileWritesForTesting(limit);
    // n names the files new0.txt to new3.txt in the order of the cases.
    auto created = NewFile::Create(temp.path() + "new" + std::to_string(n++) + ".txt", 0644);
    ASSERT_TRUE(created);
    NewFile& file = **created;
    file.Write("abc");
    file.Write("def");
    // The shortfall is reported by Close, as no_space_on_device.
    const Result<void> closed = file.Close();
    EXPECT_EQ(closed.has_value(), complete);
    if (!complete) {
      EXPECT_EQ(closed.error(), std::errc::no_space_on_device);
    }
  }
  // The limit is cleared so it does not affect later writes.
  LimitNewFileWritesForTesting(std::nullopt);
  // new2.txt ran under the limit of 5, so exactly the first five bytes reached the file.
  EXPECT_EQ(test::ReadFileBytes(temp.path() + "new2.txt"), "abcde");
}

}  // namespace
}  // namespace kalvento::platform
