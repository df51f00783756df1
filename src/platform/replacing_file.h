// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "util/result.h"

namespace kalvento::platform {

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

  // Creates the temporary file; the reason when it cannot be created (folder missing, no right)
  // or the target is no file (a folder, a device, a pipe).
  Result<void> Open(const std::string& path) { return Open(path, Options()); }
  Result<void> Open(const std::string& path, const Options& options);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends; false once any write failed (a full disk), and Commit then fails too.
  bool Write(std::string_view bytes);
  // A name under which a library that writes files by name reaches the temporary file (it
  // opens the same file again, whatever happens to the folder meanwhile).
  std::string NameForLibraries() const;
  // Flushes, closes and renames the temporary file over the target; the reason, with the target
  // untouched and the temporary file gone, when anything failed (also an earlier write).
  Result<void> Commit();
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
  std::error_code error_;    // of the first write that failed
};

// For tests: after `bytes` more bytes, writes of a ReplacingFile fail as on a full disk (ENOSPC),
// also bytes that a library wrote by name (counted at Commit). A negative value switches it off.
void FailFileWritesAfterForTesting(long long bytes);

}  // namespace kalvento::platform
