// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/paths.h"

namespace kalvento::platform {
namespace {

// Deep trees keep at most this many folders open; deeper ones are opened again from the
// deepest folder still held.
constexpr size_t kMaxHeld = 64;

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& FailingName() {
  static std::string name;
  return name;
}

// `name` is one name or a folder path ending with "/" (then its last name counts).
bool FailsForTesting(std::string_view name) {
  if (name.ends_with('/')) {
    name.remove_suffix(1);
    name = name.substr(name.rfind('/') + 1);
  }
  std::lock_guard<std::mutex> lock(HookMutex());
  return !FailingName().empty() && FailingName() == name;
}

FolderOpen OpenFailure(int error) {
  // A link (ELOOP) or something that is no folder now (ENOTDIR) stands where a folder was.
  return error == ELOOP || error == ENOTDIR ? FolderOpen::kChanged : FolderOpen::kUnreadable;
}

}  // namespace

void FailFolderOpenForTesting(const std::string& name) {
  std::lock_guard<std::mutex> lock(HookMutex());
  FailingName() = name;
}

FolderWalker::~FolderWalker() { CloseAll(); }

void FolderWalker::CloseAll() {
  for (const Level& level : levels_) {
    if (level.fd >= 0) close(level.fd);
  }
  levels_.clear();
}

void FolderWalker::SetRoot(const std::string& root) {
  CloseAll();
  root_ = root;
}

void FolderWalker::Expect(const std::string& folder, const FolderIdentity& identity) {
  known_[folder] = identity;
}

std::optional<FolderIdentity> FolderWalker::IdentityOf(const std::string& folder) const {
  const auto found = known_.find(folder);
  if (found == known_.end()) return std::nullopt;
  return found->second;
}

FolderOpen FolderWalker::Check(const std::string& path, int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return FolderOpen::kChanged;
  const FolderIdentity identity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  const auto [known, first_time] = known_.try_emplace(path, identity);
  return first_time || known->second == identity ? FolderOpen::kOpened : FolderOpen::kChanged;
}

FolderOpen FolderWalker::Open(const std::string& folder, int& fd) {
  fd = -1;
  if (folder.empty() || folder.front() != '/' || folder.back() != '/') {
    return FolderOpen::kUnreadable;
  }
  if (root_.empty() || !folder.starts_with(root_)) {
    CloseAll();
    root_ = folder;
  }
  // Back up to the deepest open folder on the way to `folder`.
  while (!levels_.empty() && !folder.starts_with(levels_.back().path)) {
    close(levels_.back().fd);
    levels_.pop_back();
  }
  if (levels_.empty()) {
    if (FailsForTesting(root_)) return FolderOpen::kUnreadable;
    const std::string root_path = WithoutTrailingSlash(root_);
    const int root_fd = open(root_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root_fd < 0) return OpenFailure(errno);
    if (const FolderOpen checked = Check(root_, root_fd); checked != FolderOpen::kOpened) {
      close(root_fd);
      return checked;
    }
    levels_.push_back({root_, root_fd});
  }
  // Then one name at a time.
  while (levels_.back().path.size() < folder.size()) {
    const std::string& parent = levels_.back().path;
    const size_t end = folder.find('/', parent.size());
    const std::string name = folder.substr(parent.size(), end - parent.size());
    if (name.empty() || name == "." || name == "..") return FolderOpen::kUnreadable;
    std::string path = folder.substr(0, end + 1);
    if (FailsForTesting(name)) return FolderOpen::kUnreadable;
    const int child =
        openat(levels_.back().fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) return OpenFailure(errno);
    if (const FolderOpen checked = Check(path, child); checked != FolderOpen::kOpened) {
      close(child);
      return checked;
    }
    if (levels_.size() >= kMaxHeld) {
      close(levels_.back().fd);
      levels_.pop_back();
    }
    levels_.push_back({std::move(path), child});
  }
  fd = levels_.back().fd;
  return FolderOpen::kOpened;
}

}  // namespace kalvento::platform
