// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether a file system can take a Created date, asked of real mounts (tmpfs, ext4, vfat, NTFS
// through ntfs-3g), and that each file system is asked once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "mounted_file_system.h"
#include "platform/file_times.h"
#include "test_support.h"

namespace kalvento::platform {
namespace {

using test::FileSystemKind;

struct OpenFolder {
  explicit OpenFolder(const std::string& path)
      : fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~OpenFolder() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

uint64_t DeviceOf(int fd) {
  struct stat st {};
  EXPECT_EQ(fstat(fd, &st), 0);
  return static_cast<uint64_t>(st.st_dev);
}

TEST(CreatedSupport, EachFileSystemSaysWhetherItTakesACreatedDate) {
  KALVENTO_REQUIRE_ROOT_FOR_MOUNTS();
  struct Case {
    FileSystemKind kind;
    bool settable;
    std::string type;  // as mounted; NTFS shows as a FUSE file system
  };
  const std::vector<Case> cases = {
      {FileSystemKind::kTmpfs, false, "tmpfs"},
      {FileSystemKind::kExt4, false, "ext4"},
      {FileSystemKind::kVfat, false, "vfat"},
      {FileSystemKind::kNtfs, true, "fuse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::KindName(c.kind));
    if (!test::KernelKnows(c.kind)) {
      std::cout << "[ NOTE     ] this kernel cannot mount " << test::KindName(c.kind) << "\n";
      continue;
    }
    test::TempFolder temp;
    test::MountedFileSystem mounted(c.kind, temp.path());
    ASSERT_TRUE(mounted.mounted());
    const std::string file = mounted.path() + "a.txt";
    std::ofstream(file) << "a";
    OpenFolder folder(mounted.path());
    ASSERT_GE(folder.fd, 0);

    CreatedSupportCache cache;
    EXPECT_EQ(cache.Known(DeviceOf(folder.fd)), nullptr);
    const CreatedSupport& support = cache.Of(folder.fd);
    EXPECT_EQ(support.settable, c.settable);
    EXPECT_TRUE(support.type.starts_with(c.type)) << support.type;
    ASSERT_NE(cache.Known(DeviceOf(folder.fd)), nullptr);
    EXPECT_EQ(cache.Known(DeviceOf(folder.fd))->settable, c.settable);

    // The answer holds: a Created date is written exactly where one is said to be settable.
    const FileInstant when{1563120235, 0};
    EXPECT_EQ(WriteFileTimeAt(folder.fd, "a.txt", FileTimeKind::kCreated, when), c.settable);
    if (c.settable) {
      const auto times = ReadFileTimes(file);
      ASSERT_TRUE(times);
      EXPECT_EQ(times->created, when);
    }
  }
}

TEST(CreatedSupport, AFileSystemIsAskedOncePerCache) {
  test::TempFolder temp;
  const std::string sub = temp.MakeFolder("sub");
  OpenFolder top(temp.path());
  OpenFolder below(sub);
  CreatedSupportCache cache;
  const CreatedSupport& first = cache.Of(top.fd);
  // Another folder on the same file system gets the same answer, not a new one.
  EXPECT_EQ(&cache.Of(below.fd), &first);
  EXPECT_EQ(cache.Known(DeviceOf(top.fd)), &first);
  // The test folder's file system keeps no settable creation time, and names its type.
  EXPECT_FALSE(first.settable);
  EXPECT_FALSE(first.type.empty());
  EXPECT_EQ(MountedFileSystemType(DeviceOf(top.fd)), first.type);
  EXPECT_EQ(MountedFileSystemType(~uint64_t{0}), "");
}

}  // namespace
}  // namespace kalvento::platform
