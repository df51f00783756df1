// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// File tests, renaming without replacing, folder creation.

#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/replacing_file.h"
#include "test_support.h"

namespace kalvento::platform {
namespace {

using test::TempFolder;

TEST(Files, FolderAndExistenceTests) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt");
  const std::string folder = tmp.MakeFolder("sub");
  const std::string link = tmp.path() + "sub-link";
  const std::string dangling = tmp.path() + "dangling";
  ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);

  EXPECT_TRUE(IsFolder(folder));
  // IsFolder accepts a folder path with or without its trailing slash.
  EXPECT_TRUE(IsFolder(folder.substr(0, folder.size() - 1)));
  EXPECT_TRUE(IsFolder("/"));
  EXPECT_FALSE(IsFolder(file));
  // A link to a folder is not a folder, and adding a trailing slash does not make IsFolder follow
  // it.
  EXPECT_FALSE(IsFolder(link));
  EXPECT_FALSE(IsFolder(link + "/"));
  EXPECT_FALSE(IsFolder(tmp.path() + "missing/"));
  // An empty path is neither a folder nor, as checked below, an existing path.
  EXPECT_FALSE(IsFolder(""));

  EXPECT_TRUE(PathExists(file));
  EXPECT_TRUE(PathExists(folder));
  EXPECT_TRUE(PathExists(link));
  // PathExists looks at the link itself, so a link to nothing still exists.
  EXPECT_TRUE(PathExists(dangling));
  EXPECT_FALSE(PathExists(tmp.path() + "missing"));
  // A trailing slash after a regular file names nothing.
  EXPECT_FALSE(PathExists(file + "/"));
  EXPECT_FALSE(PathExists(""));

  // IsVolumeAvailable holds for existing folders and fails for a missing folder and for the empty
  // path.
  EXPECT_TRUE(IsVolumeAvailable(tmp.path()));
  EXPECT_TRUE(IsVolumeAvailable("/"));
  EXPECT_FALSE(IsVolumeAvailable(tmp.path() + "missing/"));
  EXPECT_FALSE(IsVolumeAvailable(""));
}

// Only the owner's write bit decides. 0466 lets group and others write yet reads as read-only, and
// this holds even when run as root, who could write regardless.
TEST(Files, ReadOnlyIsTheOwnerWriteBitEvenForRoot) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt", "x");
  EXPECT_FALSE(IsReadOnly(file));
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);  // chmod a-w
  EXPECT_TRUE(IsReadOnly(file));
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  EXPECT_FALSE(IsReadOnly(file));
  ASSERT_EQ(chmod(file.c_str(), 0466), 0);  // others may write, the owner may not
  EXPECT_TRUE(IsReadOnly(file));

  const std::string folder = tmp.MakeFolder("sub");
  // Folders follow the same rule, and 0555 has no owner write bit.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  EXPECT_TRUE(IsReadOnly(folder));
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_FALSE(IsReadOnly(folder));

  // A missing path gives false, not read-only.
  EXPECT_FALSE(IsReadOnly(tmp.path() + "missing"));
}

TEST(RenameNoReplace, RenamesToAFreeName) {
  TempFolder tmp;
  const std::string from = tmp.WriteFile("IMG_0001.jpg", "photo");
  const std::string to = tmp.path() + "20190714_IMG_0001.jpg";
  EXPECT_TRUE(RenameNoReplace(from, to));
  EXPECT_FALSE(PathExists(from));
  EXPECT_EQ(test::ReadFileBytes(to), "photo");
}

TEST(RenameNoReplace, RefusesAnExistingTargetAndLeavesBothIntact) {
  TempFolder tmp;
  const std::string from = tmp.WriteFile("a.jpg", "first");
  const std::string to = tmp.WriteFile("b.jpg", "second");
  const std::string folder = tmp.MakeFolder("c.jpg");
  EXPECT_FALSE(RenameNoReplace(from, to));
  // A folder of the target name blocks the rename too, and renaming a path onto itself fails
  // because the name is already taken by the source.
  EXPECT_FALSE(RenameNoReplace(from, folder.substr(0, folder.size() - 1)));
  EXPECT_FALSE(RenameNoReplace(from, from));
  EXPECT_EQ(test::ReadFileBytes(from), "first");
  EXPECT_EQ(test::ReadFileBytes(to), "second");
  EXPECT_TRUE(IsFolder(folder));

  // Even a dangling link is something of that name.
  const std::string dangling = tmp.path() + "dangling.jpg";
  ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);
  // The dangling link blocks the rename although nothing lies behind it, so the name is what
  // counts, not what it points at.
  EXPECT_FALSE(RenameNoReplace(from, dangling));
  EXPECT_EQ(test::ReadFileBytes(from), "first");
}

TEST(RenameNoReplace, AMissingSourceFails) {
  TempFolder tmp;
  EXPECT_FALSE(RenameNoReplace(tmp.path() + "missing", tmp.path() + "other"));
  // A failed rename must not leave the target name behind.
  EXPECT_FALSE(PathExists(tmp.path() + "other"));
  EXPECT_FALSE(RenameNoReplace("", tmp.path() + "other"));
}

TEST(MakeFolders, CreatesTheFolderAndItsParents) {
  TempFolder tmp;
  const std::string deep = tmp.path() + "a/b/c/";
  EXPECT_TRUE(MakeFolders(deep));
  EXPECT_TRUE(IsFolder(deep));
  EXPECT_TRUE(MakeFolders(deep));  // already there
  // The doubled slash counts as one separator, so a/d/ is made.
  EXPECT_TRUE(MakeFolders(tmp.path() + "a//d"));
  EXPECT_TRUE(IsFolder(tmp.path() + "a/d/"));

  const std::string file = tmp.WriteFile("file");
  // An existing file is not a folder, and no folder can be made below it.
  EXPECT_FALSE(MakeFolders(file));
  EXPECT_FALSE(MakeFolders(file + "/below/"));
  EXPECT_FALSE(MakeFolders(""));
}

TEST(RemoveFolderTree, RemovesEverythingBelowButNothingALinkPointsAt) {
  TempFolder tmp;
  TempFolder outside;
  const std::string kept = outside.WriteFile("keep/me.txt", "x");
  tmp.WriteFile("tree/a.txt", "a");
  tmp.WriteFile("tree/sub/deeper/b.txt", "b");
  // The owner-only read mode on this file must not stop the tree from being removed.
  chmod((tmp.path() + "tree/sub/deeper/b.txt").c_str(), 0400);  // read-only goes too
  // This link inside the tree points at a folder outside it. Removing the tree removes the link,
  // and the check below shows the file behind it survived.
  ASSERT_EQ(symlink((outside.path() + "keep").c_str(), (tmp.path() + "tree/sub/link").c_str()), 0);
  EXPECT_TRUE(RemoveFolderTree(tmp.path() + "tree/"));
  EXPECT_FALSE(PathExists(tmp.path() + "tree"));
  EXPECT_EQ(test::ReadFileBytes(kept), "x");
  // A link given as the folder is removed, not followed; a missing folder is already gone.
  ASSERT_EQ(symlink((outside.path() + "keep").c_str(), (tmp.path() + "alias").c_str()), 0);
  EXPECT_TRUE(RemoveFolderTree(tmp.path() + "alias"));
  EXPECT_FALSE(PathExists(tmp.path() + "alias"));
  EXPECT_EQ(test::ReadFileBytes(kept), "x");
  // A path that is already gone counts as removed.
  EXPECT_TRUE(RemoveFolderTree(tmp.path() + "missing"));
}

}  // namespace
}  // namespace kalvento::platform

namespace kalvento::platform {
namespace {

// The reasons the calls give back instead of leaving them in errno.
TEST(Files, FailuresSayWhy) {
  test::TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt", "x");
  const std::string folder = tmp.MakeFolder("sub");
  ASSERT_EQ(symlink(folder.c_str(), (tmp.path() + "link").c_str()), 0);

  // MakeFolderIfMissing succeeds for a new or already existing folder. A missing parent comes back
  // as a std::errc value rather than through errno.
  EXPECT_TRUE(MakeFolderIfMissing(tmp.path() + "new"));
  EXPECT_TRUE(IsFolder(tmp.path() + "new"));
  EXPECT_TRUE(MakeFolderIfMissing(tmp.path() + "new"));  // taken already: no failure
  EXPECT_EQ(MakeFolderIfMissing(tmp.path() + "no/such").error(),
            std::errc::no_such_file_or_directory);

  const Result<int> opened = OpenFolderNoFollow(folder);
  ASSERT_TRUE(opened);
  // The descriptor from the successful open is handed to a Descriptor.
  Descriptor keep(*opened);
  EXPECT_EQ(OpenFolderNoFollow(file).error(), std::errc::not_a_directory);
  // A link to a folder is no folder here; the kernel names it either way.
  const std::error_code through_link = OpenFolderNoFollow(tmp.path() + "link").error();
  // Which of the two codes comes back depends on the kernel, so either is accepted.
  EXPECT_TRUE(through_link == std::errc::not_a_directory ||
              through_link == std::errc::too_many_symbolic_link_levels)
      << through_link.message();
  EXPECT_EQ(OpenFolderNoFollow(tmp.path() + "missing").error(),
            std::errc::no_such_file_or_directory);

  EXPECT_TRUE(RemoveFile(file));
  // Removing a file that is already gone still succeeds, while a folder is refused as
  // is_a_directory.
  EXPECT_TRUE(RemoveFile(file));  // gone already
  EXPECT_EQ(RemoveFile(folder).error(), std::errc::is_a_directory);

  ReplacingFile replacing;
  // A path ending in ".." names no file to replace and is refused as an invalid argument.
  EXPECT_EQ(replacing.Open(folder + "..").error(), std::errc::invalid_argument);
  EXPECT_EQ(replacing.Open(tmp.path() + "new").error(), std::errc::is_a_directory);
  EXPECT_EQ(replacing.Open(tmp.path() + "missing/x").error(), std::errc::no_such_file_or_directory);
  // Commit without a successfully opened file reports a bad file descriptor.
  EXPECT_EQ(replacing.Commit().error(), std::errc::bad_file_descriptor);
}

}  // namespace
}  // namespace kalvento::platform
