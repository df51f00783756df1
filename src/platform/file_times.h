// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/calendar_time.h"

namespace kalvento::platform {

// The three slots of a file's times; the numbers are those the runs use.
enum class FileTimeKind { kCreated = 0, kAccessed = 1, kModified = 2 };

struct FileTimes {
  FileInstant created;  // birth time; the modification time where the file system keeps none
  FileInstant modified;
  FileInstant accessed;
};

// Times of a file or folder, not following a symbolic link at the end of the path.
std::optional<FileTimes> ReadFileTimes(const std::string& path);

// The same for the entry `name` inside the folder open as `folder_fd`: no path walk per file,
// and nothing of the folder's path is trusted again.
std::optional<FileTimes> ReadFileTimesAt(int folder_fd, const std::string& name);

// Writes one slot and leaves the other two as they are. Created goes through the file system's
// creation-time attribute (NTFS, SMB/CIFS); where there is none the write fails. True when written.
bool WriteFileTime(const std::string& path, FileTimeKind kind, const FileInstant& when);

// The same for `name` in the folder open as `folder_fd` (not following a link at `name`).
bool WriteFileTimeAt(int folder_fd, const std::string& name, FileTimeKind kind,
                     const FileInstant& when);
// The same for the open folder itself.
bool WriteFolderTime(int folder_fd, FileTimeKind kind, const FileInstant& when);
// Whether the file system of the open folder keeps a creation time that we can write.
bool CanWriteCreated(int folder_fd);

// What a file system offers for the Created date.
struct CreatedSupport {
  bool settable = false;  // it offers a creation-time attribute that can be written
  std::string type;       // its type as mounted ("ext4", "tmpfs", "fuseblk"); empty if unknown
};

// Answers once per file system (by device) whether Created can be set there: by what the file
// system offers (its creation-time attribute reads from the folder), never by its type's name.
// One per run, so that a file system mounted meanwhile is asked anew the next time.
class CreatedSupportCache {
 public:
  // The answer for the file system of the open folder `folder_fd`.
  const CreatedSupport& Of(int folder_fd);
  // The answer already given for `device` (a folder's st_dev), or null.
  const CreatedSupport* Known(uint64_t device) const;

 private:
  std::unordered_map<uint64_t, CreatedSupport> by_device_;
};

// The type of the file system mounted from `device` as /proc/self/mountinfo names it, or empty.
std::string MountedFileSystemType(uint64_t device);

// A FILETIME counts 100 ns ticks from 1601-01-01 UTC.
inline constexpr int64_t kTicksPerSecond = 10000000;
inline constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

// Instant <-> Windows FILETIME (100 ns ticks since 1601-01-01 UTC), the value of the creation-time
// attributes. Empty before 1601, past the signed 64-bit range or for a tick count of 0; sub-tick
// nanoseconds are dropped.
std::optional<uint64_t> FileTimeFromInstant(const FileInstant& when);
std::optional<FileInstant> InstantFromFileTime(uint64_t ticks);

}  // namespace kalvento::platform
