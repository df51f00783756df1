// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A small file system mounted for one test (root only): tmpfs, or an ext4, vfat or NTFS
// (ntfs-3g) image in a loop file. Unmounted again when the value goes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace kalvento::test {

enum class FileSystemKind { kTmpfs, kExt4, kVfat, kNtfs };

inline const char* KindName(FileSystemKind kind) {
  switch (kind) {
    case FileSystemKind::kTmpfs:
      return "tmpfs";
    case FileSystemKind::kExt4:
      return "ext4";
    case FileSystemKind::kVfat:
      return "vfat";
    case FileSystemKind::kNtfs:
      return "ntfs";
  }
  return "";
}

// Whether the running kernel knows this file system (a sandbox may lack the vfat module).
inline bool KernelKnows(FileSystemKind kind) {
  if (kind == FileSystemKind::kNtfs) return true;  // through FUSE
  std::ifstream in("/proc/filesystems");
  std::stringstream all;
  all << in.rdbuf();
  return all.str().find(std::string("\t") + KindName(kind) + "\n") != std::string::npos;
}

class MountedFileSystem {
 public:
  // Mounts at `folder` + "mnt/" (made here); the image goes into a temporary folder of its own.
  MountedFileSystem(FileSystemKind kind, const std::string& folder)
      : point_(folder + "mnt"), image_(image_folder_.path() + "image") {
    const std::string quiet = " >/dev/null 2>&1";
    std::string mount;
    switch (kind) {
      case FileSystemKind::kTmpfs:
        mount = "mount -t tmpfs -o size=4m none '" + point_ + "'";
        break;
      case FileSystemKind::kExt4:
        mount = "truncate -s 8M '" + image_ + "' && mkfs.ext4 -q -F '" + image_ +
                "' && mount -o loop '" + image_ + "' '" + point_ + "'";
        break;
      case FileSystemKind::kVfat:
        mount = "truncate -s 8M '" + image_ + "' && mkfs.vfat '" + image_ + "' && mount -o loop '" +
                image_ + "' '" + point_ + "'";
        break;
      case FileSystemKind::kNtfs:
        mount = "truncate -s 8M '" + image_ + "' && mkfs.ntfs -F -Q '" + image_ + "' && ntfs-3g '" +
                image_ + "' '" + point_ + "'";
        break;
    }
    mounted_ = std::system(("(mkdir -p '" + point_ + "' && " + mount + ")" + quiet).c_str()) == 0;
    EXPECT_TRUE(mounted_) << "cannot mount " << KindName(kind) << ": " << mount;
  }
  ~MountedFileSystem() {
    if (mounted_) {
      EXPECT_EQ(std::system(("umount '" + point_ + "'").c_str()), 0) << point_;
    }
  }
  MountedFileSystem(const MountedFileSystem&) = delete;
  MountedFileSystem& operator=(const MountedFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  // The mounted folder, ending with "/".
  std::string path() const { return point_ + "/"; }

 private:
  TempFolder image_folder_;
  std::string point_;
  std::string image_;
  bool mounted_ = false;
};

// Mounting needs root; elsewhere the tests that mount say so and stop.
#define KALVENTO_REQUIRE_ROOT_FOR_MOUNTS()                                  \
  do {                                                                      \
    if (geteuid() != 0) GTEST_SKIP() << "mounting file systems needs root"; \
  } while (false)

}  // namespace kalvento::test
