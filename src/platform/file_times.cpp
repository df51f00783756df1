// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <limits>

#include "platform/paths.h"
#include "util/bytes.h"

namespace kalvento::platform {

namespace {

// The creation-time attributes, each a 64-bit little-endian FILETIME (100 ns ticks since
// 1601-01-01 UTC): NTFS through ntfs-3g, then SMB/CIFS through the kernel client.
constexpr const char* kCreationAttributes[] = {"system.ntfs_crtime", "system.cifs_creationtime"};

FileInstant FromTimespec(int64_t seconds, int64_t nanoseconds) {
  return FileInstant{seconds, static_cast<int32_t>(nanoseconds)};
}

// Whole seconds since 1601 that still fit a signed 64-bit tick count with any sub-second part.
constexpr int64_t kMaxSecondsSince1601 =
    (std::numeric_limits<int64_t>::max() - (kTicksPerSecond - 1)) / kTicksPerSecond;

// `name` inside the open folder as a path that reaches the folder through its descriptor, for
// the attribute calls, which have no *at form: nothing of the folder's own path is used.
std::string PathAt(int folder_fd, const std::string& name) {
  return "/proc/self/fd/" + std::to_string(folder_fd) + "/" + name;
}

void TicksToBytes(uint64_t ticks, unsigned char (&bytes)[8]) {
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(ticks >> (8 * i));
}

// The creation time from a file system's creation-time attribute, for file systems whose statx
// keeps no birth time (ntfs-3g through FUSE).
std::optional<FileInstant> ReadCreationAttribute(const std::string& path) {
  for (const char* name : kCreationAttributes) {
    unsigned char raw[8] = {};
    ssize_t got = lgetxattr(path.c_str(), name, raw, sizeof raw);
    if (got != static_cast<ssize_t>(sizeof raw)) continue;
    const uint64_t ticks = bytes::LittleEndian<uint64_t>(raw);
    if (auto instant = InstantFromFileTime(ticks)) return instant;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> FileTimeFromInstant(const FileInstant& when) {
  if (when.nanoseconds < 0 || when.nanoseconds > 999999999) return std::nullopt;
  if (when.seconds < -kSecondsFrom1601To1970) return std::nullopt;
  if (when.seconds > kMaxSecondsSince1601 - kSecondsFrom1601To1970) return std::nullopt;
  const int64_t since_1601 = when.seconds + kSecondsFrom1601To1970;
  return static_cast<uint64_t>(since_1601 * kTicksPerSecond + when.nanoseconds / 100);
}

std::optional<FileInstant> InstantFromFileTime(uint64_t ticks) {
  if (ticks == 0 || ticks > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return std::nullopt;
  }
  const int64_t value = static_cast<int64_t>(ticks);
  return FileInstant{value / kTicksPerSecond - kSecondsFrom1601To1970,
                     static_cast<int32_t>((value % kTicksPerSecond) * 100)};
}

namespace {

// The times of `name` in the folder opened as `folder_fd` (AT_FDCWD: `name` is the path);
// `path` reaches the same file, for the creation-time attribute.
// `path` (empty: `name` in the folder, reached through its descriptor) is only needed where the
// file system keeps no birth time.
std::optional<FileTimes> ReadTimesAt(int folder_fd, const char* name, const std::string& path,
                                     bool must_be_folder) {
  FileTimes times;
  bool have_birth = false;
  mode_t mode = 0;
  struct statx stx {};
  if (statx(folder_fd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
            STATX_TYPE | STATX_BTIME | STATX_MTIME | STATX_ATIME, &stx) == 0) {
    mode = stx.stx_mode;
    times.modified = FromTimespec(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    times.accessed = FromTimespec(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    if (stx.stx_mask & STATX_BTIME) {
      times.created = FromTimespec(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
      have_birth = true;
    }
  } else if (errno == ENOSYS || errno == EPERM) {
    // statx refused (old kernel, restrictive seccomp filter): the classic call still answers.
    struct stat st {};
    if (fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    mode = st.st_mode;
    times.modified = FromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    times.accessed = FromTimespec(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  } else {
    return std::nullopt;
  }
  if (must_be_folder && !S_ISDIR(mode)) return std::nullopt;

  if (!have_birth) {
    std::optional<FileInstant> created;
    if (!S_ISLNK(mode))
      created = ReadCreationAttribute(path.empty() ? PathAt(folder_fd, name) : path);
    if (created) {
      times.created = *created;
    } else {
      times.created = times.modified;
    }
  }
  return times;
}

}  // namespace

std::optional<FileTimes> ReadFileTimes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::string target = WithoutTrailingSlash(path);
  // A path written with a trailing "/" must name a folder itself, not a link to one.
  return ReadTimesAt(AT_FDCWD, target.c_str(), target, target.size() != path.size());
}

std::optional<FileTimes> ReadFileTimesAt(int folder_fd, const std::string& name) {
  if (name.empty()) return std::nullopt;
  return ReadTimesAt(folder_fd, name.c_str(), std::string(), false);
}

namespace {

bool WriteTimes(int folder_fd, const char* name, FileTimeKind kind, const FileInstant& when) {
  timespec ts[2];  // [0] access, [1] modification
  timespec value{};
  value.tv_sec = static_cast<time_t>(when.seconds);
  value.tv_nsec = when.nanoseconds;
  timespec omit{};
  omit.tv_nsec = UTIME_OMIT;
  ts[0] = kind == FileTimeKind::kAccessed ? value : omit;
  ts[1] = kind == FileTimeKind::kModified ? value : omit;
  if (name == nullptr) return futimens(folder_fd, ts) == 0;
  return utimensat(folder_fd, name, ts, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

bool WriteFileTimeAt(int folder_fd, const std::string& name, FileTimeKind kind,
                     const FileInstant& when) {
  if (name.empty() || when.nanoseconds < 0 || when.nanoseconds > 999999999) return false;
  if (kind != FileTimeKind::kCreated) return WriteTimes(folder_fd, name.c_str(), kind, when);
  const auto ticks = FileTimeFromInstant(when);
  if (!ticks) return false;
  unsigned char bytes[8];
  TicksToBytes(*ticks, bytes);
  const std::string path = PathAt(folder_fd, name);
  for (const char* attribute : kCreationAttributes) {
    if (lsetxattr(path.c_str(), attribute, bytes, sizeof bytes, 0) == 0) return true;
  }
  return false;
}

bool WriteFolderTime(int folder_fd, FileTimeKind kind, const FileInstant& when) {
  if (when.nanoseconds < 0 || when.nanoseconds > 999999999) return false;
  if (kind != FileTimeKind::kCreated) return WriteTimes(folder_fd, nullptr, kind, when);
  const auto ticks = FileTimeFromInstant(when);
  if (!ticks) return false;
  unsigned char bytes[8];
  TicksToBytes(*ticks, bytes);
  for (const char* attribute : kCreationAttributes) {
    if (fsetxattr(folder_fd, attribute, bytes, sizeof bytes, 0) == 0) return true;
  }
  return false;
}

bool CanWriteCreated(int folder_fd) {
  unsigned char bytes[8];
  for (const char* attribute : kCreationAttributes) {
    if (fgetxattr(folder_fd, attribute, bytes, sizeof bytes) ==
        static_cast<ssize_t>(sizeof bytes)) {
      return true;
    }
  }
  return false;
}

const CreatedSupport& CreatedSupportCache::Of(int folder_fd) {
  struct stat st {};
  if (fstat(folder_fd, &st) != 0) {
    static const CreatedSupport kUnknown;
    return kUnknown;
  }
  const uint64_t device = static_cast<uint64_t>(st.st_dev);
  const auto known = by_device_.find(device);
  if (known != by_device_.end()) return known->second;
  CreatedSupport support{CanWriteCreated(folder_fd), MountedFileSystemType(device)};
  return by_device_.emplace(device, std::move(support)).first->second;
}

const CreatedSupport* CreatedSupportCache::Known(uint64_t device) const {
  const auto known = by_device_.find(device);
  return known == by_device_.end() ? nullptr : &known->second;
}

std::string MountedFileSystemType(uint64_t device) {
  // A line: id parent major:minor root mount-point options [optional fields] - type source ...
  const std::string wanted = std::to_string(major(static_cast<dev_t>(device))) + ":" +
                             std::to_string(minor(static_cast<dev_t>(device)));
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    const size_t third = second == std::string::npos ? second : line.find(' ', second + 1);
    if (third == std::string::npos || line.compare(second + 1, third - second - 1, wanted) != 0) {
      continue;
    }
    const size_t dash = line.find(" - ", third);
    if (dash == std::string::npos) continue;
    const size_t start = dash + 3;
    return line.substr(start, line.find(' ', start) - start);
  }
  return {};
}

bool WriteFileTime(const std::string& path, FileTimeKind kind, const FileInstant& when) {
  if (path.empty()) return false;
  if (when.nanoseconds < 0 || when.nanoseconds > 999999999) return false;
  const std::string target = WithoutTrailingSlash(path);
  if (target.size() != path.size()) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }

  switch (kind) {
    case FileTimeKind::kModified:
    case FileTimeKind::kAccessed:
      return WriteTimes(AT_FDCWD, target.c_str(), kind, when);
    case FileTimeKind::kCreated: {
      auto ticks = FileTimeFromInstant(when);
      if (!ticks) return false;
      unsigned char bytes[8];
      TicksToBytes(*ticks, bytes);
      for (const char* name : kCreationAttributes) {
        if (lsetxattr(target.c_str(), name, bytes, sizeof bytes, 0) == 0) return true;
      }
      return false;
    }
  }
  return false;
}

}  // namespace kalvento::platform
