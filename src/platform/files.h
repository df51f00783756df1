// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_times.h"

namespace kalvento::platform {

struct FolderEntry {
  std::string name;
  bool is_folder = false;          // otherwise a regular file
  std::optional<FileTimes> times;  // when asked for; empty when unreadable
};

// Regular files and folders directly in `folder` (a path ending with "/"); "." and "..",
// symbolic links and anything else are left out; hidden files are listed. Empty when the folder
// cannot be opened. Order is that of the file system. With `with_times`, each entry's times are
// read in the same pass.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder,
                                                   bool with_times = false);

// The same for a folder already open as `folder_fd` (which stays open).
std::optional<std::vector<FolderEntry>> ListFolderAt(int folder_fd, bool with_times = false);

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

// The folder at `path`, created when missing, opened without following a link; -1 when that
// fails, with errno telling why (ELOOP or ENOTDIR: the name is no folder) and `make_failed`
// whether it was the creation.
int OpenOrMakeFolderNoFollow(const std::string& path, bool& make_failed);
// Both paths exist and name the same file.
bool SameFile(const std::string& a, const std::string& b);

// A file created anew, never over an existing name or through a link, written with every write
// checked: for logs, which must neither mix two runs nor lose lines silently.
class NewFile {
 public:
  // Nothing when the file cannot be created; `exists` tells whether the name was taken.
  // errno tells why.
  static std::unique_ptr<NewFile> Create(const std::string& path, unsigned mode,
                                         bool* exists = nullptr);
  // The same for `name` in the open folder.
  static std::unique_ptr<NewFile> CreateAt(int folder_fd, const std::string& name, unsigned mode,
                                           bool* exists = nullptr);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // False when not all bytes could be written (also after an earlier failure).
  bool Write(std::string_view bytes);
  // Closes the file; false when it or any write before failed.
  bool Close();

 private:
  explicit NewFile(int fd) : fd_(fd) {}
  int fd_;
  bool ok_ = true;
  unsigned long long written_ = 0;
};

// Tests: writes of a NewFile fail (no space) once it holds this many bytes; empty: never.
void LimitNewFileWritesForTesting(std::optional<unsigned long long> bytes);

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
// Removes a file (also a read-only one); true when it is gone afterwards.
bool RemoveFile(const std::string& path);
// Removes a folder and everything below it (links are removed, not followed).
bool RemoveFolderTree(const std::string& folder);
// Removes everything inside the open folder `folder_fd`, which stays open: sub-folders with their
// contents; links are removed, never followed.
bool EmptyFolderAt(int folder_fd);
// Writes `bytes` to a new file `path` with the given permission bits, replacing what was there
// (also a read-only file, and a link itself rather than its target). Written through a
// ReplacingFile, so a failure leaves the old file.
bool WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode);

// A file that takes the place of `path` only when it is complete: written to a temporary file of
// a fresh name in the target's folder (created exclusively), flushed to disk and renamed over the
// target by Commit. Until then, and whenever anything fails, the old file stays as it was; an
// uncommitted temporary file is removed. The bytes go to the file as they are written (callers
// buffer), so a file of any size costs no memory here.
class ReplacingFile {
 public:
  struct Options {
    // A link at `path` is followed (also through further links) and its target replaced; the
    // link stays. Without, the link itself is replaced.
    bool follow_link = true;
    // The permission bits; -1 keeps those of the file replaced, and a new file gets 0666 less
    // the umask, as any newly created file.
    int mode = -1;
  };

  ReplacingFile() = default;
  ~ReplacingFile() { Abandon(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file; false when it cannot be created (folder missing, no right) or
  // the target is no file (a folder, a device, a pipe).
  bool Open(const std::string& path) { return Open(path, Options()); }
  bool Open(const std::string& path, const Options& options);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends; false once any write failed (a full disk), and Commit then fails too.
  bool Write(std::string_view bytes);
  // A name under which a library that writes files by name reaches the temporary file (it
  // opens the same file again, whatever happens to the folder meanwhile).
  std::string NameForLibraries() const;
  // Flushes, closes and renames the temporary file over the target; false, with the target
  // untouched and the temporary file gone, when anything failed.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon();
  // The file that Commit replaces (the target of a followed link).
  const std::string& target() const { return target_; }

 private:
  int fd_ = -1;
  std::string target_;
  std::string temporary_;
  long long written_ = 0;
  long long handed_on_ = 0;  // bytes whose writing to the disk was started
  bool failed_ = false;
};

// For tests: after `bytes` more bytes, writes of a ReplacingFile fail as on a full disk (ENOSPC),
// also bytes that a library wrote by name (counted at Commit). A negative value switches it off.
void FailFileWritesAfterForTesting(long long bytes);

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
