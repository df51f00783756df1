// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace kalvento::test {

// A fresh folder under the system temp folder, removed with everything in it at destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder path, ending with "/".
  const std::string& path() const { return path_; }
  // Writes a file (creating parent folders) and returns its full path.
  std::string WriteFile(const std::string& relative, const std::string& contents = "") const;
  // Creates a sub-folder and returns its path ending with "/".
  std::string MakeFolder(const std::string& relative) const;

 private:
  std::string path_;
};

// A chain of `levels` folders with 200-character names below `root` (ending with "/") and an empty
// file `file_name` at its bottom, made through descriptors, so it may be deeper than any path the
// kernel takes. The bottom folder's path ending with "/"; empty when a step failed. With
// `bottom_fd`, the bottom folder stays open there for the caller to close.
std::string MakeDeepFolders(const std::string& root, int levels, const std::string& file_name,
                            int* bottom_fd = nullptr);

// Sets the modification time (and access time) of a path, seconds since 1970 UTC.
void SetModifiedUnix(const std::string& path, long long unix_seconds);

// A proposed Created date as a row shows it on the tests' file system, which cannot take one:
// a date is marked "-- ", any other text stays as it is.
std::string OnTestFileSystem(const std::string& created_proposal);

// Gives a segmentation fault, up to `times` times, to the process of `pids()` that sits in the
// opening of a named pipe (a file that never answers), as a bad parse would crash a reader; waits
// for such a process, so one reading other files is never hit. Stops when `done` is set.
void CrashWhileInAPipe(const std::function<std::vector<int>()>& pids, const std::atomic<bool>& done,
                       int times);

}  // namespace kalvento::test

namespace kalvento::test {
bool PathExistsForTesting(const std::string& path);
// The whole file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// The modification time in seconds since 1970 (not following a link); -1 when it cannot be read.
long long ModifiedUnix(const std::string& path);
// The names of everything in a folder (links included), sorted; empty when it cannot be read.
std::vector<std::string> EntryNames(const std::string& folder);
}  // namespace kalvento::test
