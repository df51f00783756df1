// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <string>

namespace kalvento::platform {

namespace {

std::mutex& WriteLimitMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<unsigned long long>& WriteLimit() {
  static std::optional<unsigned long long> limit;
  return limit;
}

}  // namespace

void LimitNewFileWritesForTests(std::optional<unsigned long long> bytes) {
  std::lock_guard<std::mutex> lock(WriteLimitMutex());
  WriteLimit() = bytes;
}

std::unique_ptr<NewFile> NewFile::Create(const std::string& path, unsigned mode, bool* exists) {
  if (path.empty()) {
    if (exists != nullptr) *exists = false;
    return nullptr;
  }
  return CreateAt(AT_FDCWD, path, mode, exists);
}

std::unique_ptr<NewFile> NewFile::CreateAt(int folder_fd, const std::string& name, unsigned mode,
                                           bool* exists) {
  if (exists != nullptr) *exists = false;
  const int fd =
      openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
             static_cast<mode_t>(mode));
  if (fd < 0) {
    if (exists != nullptr) *exists = errno == EEXIST;
    return nullptr;
  }
  return std::unique_ptr<NewFile>(new NewFile(fd));
}

NewFile::~NewFile() {
  if (fd_ >= 0) close(fd_);
}

bool NewFile::Write(std::string_view bytes) {
  if (fd_ < 0 || !ok_) return ok_ = false;
  size_t allowed = bytes.size();
  {
    std::lock_guard<std::mutex> lock(WriteLimitMutex());
    if (WriteLimit()) {
      const unsigned long long room = *WriteLimit() > written_ ? *WriteLimit() - written_ : 0;
      if (room < allowed) allowed = static_cast<size_t>(room);
    }
  }
  size_t done = 0;
  while (done < allowed) {
    const ssize_t put = write(fd_, bytes.data() + done, allowed - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  written_ += done;
  if (done < bytes.size()) ok_ = false;
  return ok_;
}

bool NewFile::Close() {
  if (fd_ < 0) return false;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  ok_ = ok_ && closed;
  return ok_;
}

}  // namespace kalvento::platform
