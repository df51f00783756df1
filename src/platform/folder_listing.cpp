// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kalvento::platform {

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder, bool with_times) {
  if (folder.empty()) return std::nullopt;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  auto entries = ListFolderAt(fd, with_times);
  close(fd);
  return entries;
}

std::optional<std::vector<FolderEntry>> ListFolderAt(int folder_fd, bool with_times) {
  // The listing runs on a duplicate, so that the caller's descriptor stays open.
  const int listing = fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
  if (listing < 0) return std::nullopt;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return std::nullopt;
  }
  rewinddir(dir);  // the duplicate shares the read position of the caller's descriptor

  std::vector<FolderEntry> entries;
  bool failed = false;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      failed = errno != 0;
      break;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;

    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      // Some file systems (XFS without ftype, some network and FUSE ones) do not fill d_type.
      struct stat st {};
      if (fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISREG(st.st_mode)) {
        type = DT_REG;
      } else if (S_ISDIR(st.st_mode)) {
        type = DT_DIR;
      }
    }
    if (type == DT_REG || type == DT_DIR) {
      FolderEntry listed{std::string(name), type == DT_DIR, std::nullopt};
      if (with_times) listed.times = ReadFileTimesAt(folder_fd, listed.name);
      entries.push_back(std::move(listed));
    }
    // Symbolic links, devices, pipes and sockets are left out.
  }
  closedir(dir);  // closes the duplicate
  if (failed) return std::nullopt;
  return entries;
}

}  // namespace kalvento::platform
