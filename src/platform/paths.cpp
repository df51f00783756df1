// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/paths.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kalvento::platform {

// "/" alone counts, since its first and last character are the same slash.
bool IsFolderLine(std::string_view line) {
  return !line.empty() && line.front() == '/' && line.back() == '/';
}

// Every '/' counts, so an unnormalised "/a//b/" gives 4.
int FolderDepth(std::string_view folder) {
  int depth = 0;
  for (char c : folder) {
    if (c == '/') ++depth;
  }
  return depth;
}

bool IsLocalAbsolutePath(std::string_view path) {
  // "smb://host/share", "file:///x" and relative paths do not start with "/". A NUL byte can never
  // reach a system call intact.
  return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

std::string WithTrailingSlash(std::string_view folder) {
  std::string result(folder);
  if (!result.empty() && result.back() != '/') result += '/';
  return result;
}

std::string WithoutTrailingSlash(std::string_view path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  // The bound end > 1 keeps the root: "///" gives "/".
  return std::string(path.substr(0, end));
}

// "/a" gives "/"; a path ending in "/" comes back whole.
std::string FolderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  return std::string(path.substr(0, slash + 1));
}

namespace {

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    // The buffer doubles from 4096 bytes; the last try uses 2 MiB, and any error other than ERANGE
    // gives up at once.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string AbsolutePath(std::string_view path) {
  if (path.empty()) return std::string();
  std::string full;
  if (path.front() == '/') {
    full = std::string(path);
  } else {
    full = WorkingFolder();
    // A working folder that cannot be read or does not start with "/" yields the empty result.
    if (full.empty() || full.front() != '/') return std::string();
    full += '/';
    full += path;
  }

  std::vector<std::string_view> parts;
  std::string_view rest(full);
  bool ends_as_folder = false;
  size_t pos = 0;
  // The bound pos <= size also visits the empty part after a trailing "/". Example: "/a/b/" splits
  // into "", "a", "b", "", and that last empty part marks the path as a folder.
  while (pos <= rest.size()) {
    size_t next = rest.find('/', pos);
    if (next == std::string_view::npos) next = rest.size();
    std::string_view part = rest.substr(pos, next - pos);
    bool last = next == rest.size();
    if (part.empty() || part == ".") {
      if (last) ends_as_folder = true;
    } else if (part == "..") {
      // A ".." with nothing left to remove is dropped, which keeps the path at the root.
      if (!parts.empty()) parts.pop_back();
      if (last) ends_as_folder = true;
    } else {
      parts.push_back(part);
      if (last) ends_as_folder = false;
    }
    pos = next + 1;
  }

  std::string result;
  result.reserve(full.size());
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  // Example: "/a/b/.." leaves the parts [a] with ends_as_folder set, giving "/a/". No parts at all
  // gives "/".
  if (result.empty() || ends_as_folder) result += '/';
  return result;
}

std::string ResolvedPath(const std::string& path) {
  // With a null buffer, realpath allocates the result, which must be released with free.
  char* resolved = realpath(path.c_str(), nullptr);
  // Any failure gives the empty result, not only a missing path.
  if (resolved == nullptr) return {};
  std::string result(resolved);
  free(resolved);
  return result;
}

RealFolder ResolveFolder(std::string_view path) {
  if (!IsLocalAbsolutePath(path)) return {FolderProblem::kNotLocal, {}};
  // Without the trailing "/", so that a link to a file reads as "not a folder" rather than as
  // missing.
  const std::string given = WithoutTrailingSlash(path);
  char* resolved = realpath(given.c_str(), nullptr);
  if (resolved == nullptr) {
    // errno from realpath tells the kinds of failure apart. Every case not listed counts as not
    // found.
    switch (errno) {
      case ELOOP:
        return {FolderProblem::kLinkLoop, {}};
      case EACCES:
      case EIO:
        return {FolderProblem::kNotReadable, {}};
      default:  // ENOENT (also a dangling link), ENOTDIR on the way, ENAMETOOLONG
        return {FolderProblem::kNotFound, {}};
    }
  }
  std::string real(resolved);
  free(resolved);

  struct stat st {};
  // The path is already free of links, so lstat reports the object itself.
  if (lstat(real.c_str(), &st) != 0) return {FolderProblem::kNotFound, {}};
  if (!S_ISDIR(st.st_mode)) return {FolderProblem::kNotAFolder, {}};
  // A run lists the folder and reads the files in it.
  const int fd = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {errno == ENOENT ? FolderProblem::kNotFound : FolderProblem::kNotReadable, {}};
  close(fd);
  if (faccessat(AT_FDCWD, real.c_str(), X_OK, AT_EACCESS) != 0) {
    return {FolderProblem::kNotReadable, {}};
  }
  return {FolderProblem::kNone, WithTrailingSlash(real)};
}

}  // namespace kalvento::platform
