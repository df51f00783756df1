// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>
#include <utility>

#include "util/result.h"

// The file classes have units of their own; callers of this header still get them all.

namespace kalvento::platform {

bool IsFolder(const std::string& path);             // a folder, not through a symbolic link
bool PathExists(const std::string& path);           // anything of that name, links included
bool IsVolumeAvailable(const std::string& folder);  // statvfs answers for the folder
// The owner's write permission bit is clear (what "chmod a-w" sets).
bool IsReadOnly(const std::string& path);

// Renames without ever replacing: fails when `to` exists.
bool RenameNoReplace(const std::string& from, const std::string& to);

enum class RenameResult { kRenamed, kExists, kFailed };
// The same for two names in the folder open as `folder_fd`; tells "the target exists" apart from
// other failures.
RenameResult RenameNoReplaceAt(int folder_fd, const std::string& from, const std::string& to);
// The owner's write permission bit of `name` in the open folder is clear.
bool IsReadOnlyAt(int folder_fd, const std::string& name);

// Owns an open descriptor (-1: none) and closes it at the end of its scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd = -1);

 private:
  int fd_;
};

// Creates the folder `path` (its parent must exist); a name that is taken already is no failure.
Result<void> MakeFolderIfMissing(const std::string& path);
// The folder at `path` opened without following a link: its descriptor, or why not
// (std::errc::too_many_symbolic_link_levels or not_a_directory: the name is no folder).
Result<int> OpenFolderNoFollow(const std::string& path);
// Both paths exist and name the same file.
bool SameFile(const std::string& a, const std::string& b);

// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& folder);

// The size of a regular file in bytes (following links); -1 when there is none.
long long FileSize(const std::string& path);
// A regular file (following links) that this process may run.
bool IsExecutableFile(const std::string& path);
// Up to `max_bytes` from the start of a file, opened read-only without changing its access time
// where allowed; empty when it cannot be read.
std::string ReadFileHead(const std::string& path, size_t max_bytes);
// The last `max_bytes` bytes of a file (all of it when shorter); empty when it cannot be read.
std::string ReadFileTail(const std::string& path, size_t max_bytes);
// Removes a file (also a read-only one): done when it is gone afterwards, else why not.
Result<void> RemoveFile(const std::string& path);
// Removes a folder and everything below it (links are removed, not followed).
bool RemoveFolderTree(const std::string& folder);
// Removes everything inside the open folder `folder_fd`, which stays open: sub-folders with their
// contents; links are removed, never followed.
bool EmptyFolderAt(int folder_fd);
// A file opened read-only and reachable, while this object lives, under a plain ASCII name: for
// libraries that turn names into bytes through the locale and so could miss or mistake a name
// with other characters (or one that is not UTF-8).
class OpenedFileName {
 public:
  // Nothing when the file cannot be opened.
  static std::unique_ptr<OpenedFileName> Open(const std::string& path);
  ~OpenedFileName();
  OpenedFileName(const OpenedFileName&) = delete;
  OpenedFileName& operator=(const OpenedFileName&) = delete;

  const std::string& name() const { return name_; }

 private:
  OpenedFileName(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  int fd_;
  std::string name_;
};

}  // namespace kalvento::platform
