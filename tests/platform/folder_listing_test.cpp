// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The listing of a folder's regular files and folders.

#include "platform/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace kalvento::platform {
namespace {

using test::TempFolder;

// Keeps the names of entries of one kind, folders or not, and sorts them so the listing's own
// order does not matter to the comparison.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries, bool folders) {
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    if (entry.is_folder == folders) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ListFolder, ListsFilesAndFoldersIncludingHiddenOnes) {
  TempFolder tmp;
  tmp.WriteFile("b.txt", "1");
  tmp.WriteFile(".hidden", "2");
  // Writing into sub/ creates that folder, so sub is listed as a folder and inner.txt is not
  // listed at all.
  tmp.WriteFile("sub/inner.txt", "3");  // not a direct entry
  tmp.MakeFolder(".config");
  tmp.MakeFolder("empty");

  auto entries = ListFolder(tmp.path());
  ASSERT_TRUE(entries);
  // Names starting with a dot are listed like any other name.
  EXPECT_EQ(Names(*entries, false), (std::vector<std::string>{".hidden", "b.txt"}));
  EXPECT_EQ(Names(*entries, true), (std::vector<std::string>{".config", "empty", "sub"}));

  // The folder path without its trailing slash must list the same number of entries.
  auto without_slash = ListFolder(tmp.path().substr(0, tmp.path().size() - 1));
  ASSERT_TRUE(without_slash);
  EXPECT_EQ(without_slash->size(), entries->size());
}

TEST(ListFolder, LeavesOutSymbolicLinksAndOtherThings) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("real.txt", "x");
  const std::string folder = tmp.MakeFolder("real-folder");
  tmp.WriteFile("real-folder/deep.txt", "y");
  ASSERT_EQ(symlink(file.c_str(), (tmp.path() + "file-link").c_str()), 0);
  ASSERT_EQ(symlink(folder.c_str(), (tmp.path() + "folder-link").c_str()), 0);
  ASSERT_EQ(symlink(tmp.path().c_str(), (tmp.path() + "real-folder/loop").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (tmp.path() + "dangling").c_str()), 0);
  // A named pipe is neither a regular file nor a folder and is left out like the links.
  ASSERT_EQ(mkfifo((tmp.path() + "pipe").c_str(), 0600), 0);

  auto entries = ListFolder(tmp.path());
  ASSERT_TRUE(entries);
  EXPECT_EQ(Names(*entries, false), (std::vector<std::string>{"real.txt"}));
  EXPECT_EQ(Names(*entries, true), (std::vector<std::string>{"real-folder"}));

  // Walking the tree through ListFolder never reaches through a link, so it ends.
  std::vector<std::string> queue = {tmp.path()};
  std::vector<std::string> files;
  for (size_t i = 0; i < queue.size(); ++i) {
    // Stops the walk if it grows too far; following the loop link would queue the same folders
    // again and again.
    ASSERT_LT(queue.size(), 10u);
    auto listed = ListFolder(queue[i]);
    ASSERT_TRUE(listed);
    for (const auto& entry : *listed) {
      if (entry.is_folder) {
        // Each listed folder is queued with a trailing slash so its entry names can be appended to
        // the path.
        queue.push_back(queue[i] + entry.name + "/");
      } else {
        files.push_back(queue[i] + entry.name);
      }
    }
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{tmp.path() + "real-folder/deep.txt", file}));
  // Only the root and real-folder are queued, because the loop link inside real-folder is not
  // taken for a folder.
  EXPECT_EQ(queue.size(), 2u);
}

TEST(ListFolder, ReadsTimesInTheSamePassWhenAsked) {
  test::TempFolder folder;
  const std::string file = folder.WriteFile("a.txt", "x");
  test::SetModifiedUnix(file, 1563091953);
  folder.MakeFolder("sub");
  for (const std::string& base :
       {folder.path(), folder.path().substr(0, folder.path().size() - 1)}) {
    // Passing true asks for each entry's times in the same listing, tried for both spellings of
    // the folder path.
    const auto entries = ListFolder(base, true);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    for (const FolderEntry& entry : *entries) {
      ASSERT_TRUE(entry.times.has_value()) << entry.name;
      // folder.path() ends in a slash, so the entry name can be appended directly whichever base
      // was listed.
      const auto direct = ReadFileTimes(folder.path() + entry.name);
      ASSERT_TRUE(direct.has_value());
      EXPECT_EQ(entry.times->modified, direct->modified);
      // For the folder only the modification time is compared. The file also checks its created
      // time and the seconds set above.
      if (entry.is_folder) continue;
      EXPECT_EQ(entry.times->created, direct->created);
      EXPECT_EQ(entry.times->modified.seconds, 1563091953);
    }
  }
  const auto without = ListFolder(folder.path());
  ASSERT_TRUE(without.has_value());
  // Without the second argument, no entry carries times.
  for (const FolderEntry& entry : *without) EXPECT_FALSE(entry.times.has_value());
}

TEST(ListFolder, AFolderThatCannotBeOpenedGivesNothing) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt");
  EXPECT_FALSE(ListFolder(tmp.path() + "missing/"));
  // A regular file cannot be listed as a folder.
  EXPECT_FALSE(ListFolder(file));
  EXPECT_FALSE(ListFolder(""));
}

TEST(ListFolder, AnEmptyFolderGivesAnEmptyList) {
  TempFolder tmp;
  auto entries = ListFolder(tmp.MakeFolder("empty"));
  ASSERT_TRUE(entries);
  EXPECT_TRUE(entries->empty());
}

}  // namespace
}  // namespace kalvento::platform
