// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace kalvento::test {

// mkdtemp replaces the XXXXXX in place and creates the folder. An empty TMPDIR counts as unset,
// and a failure throws.
TempFolder::TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvento-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // path_ always ends in "/", so callers join names by plain concatenation.
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner rights are added back first, so a folder a test left without write or search rights can
  // still be emptied. Errors are ignored so that the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::WriteFile(const std::string& relative, const std::string& contents) const {
  std::string full = path_ + relative;
  // Parent folders are created, so "a/b/c.txt" works without MakeFolder first. create_directories
  // throws if it fails.
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  // Binary mode writes the bytes unchanged. If the file cannot be opened, nothing is written but
  // the path is still returned.
  std::ofstream out(full, std::ios::binary);
  out << contents;
  return full;
}

std::string TempFolder::MakeFolder(const std::string& relative) const {
  std::string full = path_ + relative;
  std::filesystem::create_directories(full);
  // The trailing slash is added so the result joins like path().
  if (full.back() != '/') full += '/';
  return full;
}

void SetModifiedUnix(const std::string& path, long long unix_seconds) {
  // Access and modification time get the same second. lutimes acts on a link itself, not its
  // target, and its result is not checked.
  timeval times[2] = {{static_cast<time_t>(unix_seconds), 0},
                      {static_cast<time_t>(unix_seconds), 0}};
  lutimes(path.c_str(), times);
}

std::string OnTestFileSystem(const std::string& created_proposal) {
  // A proposal counts as a date exactly when it starts with a digit. "2019-07-14" becomes "--
  // 2019-07-14", while empty or other text is returned unchanged.
  const bool date =
      !created_proposal.empty() && created_proposal[0] >= '0' && created_proposal[0] <= '9';
  return date ? "-- " + created_proposal : created_proposal;
}

}  // namespace kalvento::test

namespace kalvento::test {
bool PathExistsForTesting(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a dangling link still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A path that cannot be opened gives an empty stream, and so an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long long ModifiedUnix(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return -1;
  // Only whole seconds are returned; the nanoseconds of st_mtim are dropped.
  return info.st_mtim.tv_sec;
}

std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overload turns a missing folder into an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // The names are sorted because directory order is not fixed.
  std::sort(names.begin(), names.end());
  return names;
}
std::string MakeDeepFolders(const std::string& root, int levels, const std::string& file_name,
                            int* bottom_fd) {
  // Each level adds 201 characters, so 21 levels add 4221, more than the 4096 a Linux path may
  // hold. mkdirat and openat work relative to the open parent and never see the full path.
  const std::string level(200, 'd');
  std::string deep = root;
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    // A failed mkdirat or openat gives -1, which ends the loop. The parent is closed in either
    // case, so only one directory is open at a time.
    const int child = mkdirat(fd, level.c_str(), 0755) == 0
                          ? openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                          : -1;
    close(fd);
    fd = child;
    deep += level + "/";
  }
  if (fd < 0) return {};
  const int file = openat(fd, file_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (file >= 0) close(file);
  // Without bottom_fd, or when the file could not be made, the bottom folder is closed here. The
  // caller only owns a descriptor when it gets a path back.
  if (file < 0 || bottom_fd == nullptr) {
    close(fd);
    return file < 0 ? std::string() : deep;
  }
  *bottom_fd = fd;
  return deep;
}

}  // namespace kalvento::test

namespace kalvento::test {

void CrashWhileInAPipe(const std::function<std::vector<int>()>& pids, const std::atomic<bool>& done,
                       int times) {
  // hits counts only successful kills, so the loop runs until times processes were hit or done is
  // set. pids() is asked again each round, so processes started meanwhile are seen.
  for (int hits = 0; hits < times && !done;) {
    for (int pid : pids()) {
      // What the kernel names where the process waits: an open of a pipe without a writer.
      std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
      std::string where;
      wchan >> where;
      // A process is hit only while its wchan reads wait_for_partner. A process that has gone
      // reads as empty and is skipped.
      if (where == "wait_for_partner" && kill(pid, SIGSEGV) == 0) ++hits;
    }
    // The list of processes is polled every 10 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace kalvento::test
