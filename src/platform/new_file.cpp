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

// Function-local statics are built on first use and shared by every NewFile. The mutex guards the
// limit against a test changing it while another thread writes.
std::mutex& WriteLimitMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<unsigned long long>& WriteLimit() {
  static std::optional<unsigned long long> limit;
  return limit;
}

}  // namespace

// The limit applies to each file separately, because each NewFile counts its own written_ against
// it.
void LimitNewFileWritesForTesting(std::optional<unsigned long long> bytes) {
  std::lock_guard<std::mutex> lock(WriteLimitMutex());
  WriteLimit() = bytes;
}

Result<std::unique_ptr<NewFile>> NewFile::Create(const std::string& path, unsigned mode) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  // AT_FDCWD makes a relative path count from the working folder.
  return CreateAt(AT_FDCWD, path, mode);
}

Result<std::unique_ptr<NewFile>> NewFile::CreateAt(int folder_fd, const std::string& name,
                                                   unsigned mode) {
  // O_EXCL with O_CREAT fails when the name exists, and O_NOFOLLOW refuses a symbolic link as the
  // last component.
  const int fd =
      openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
             static_cast<mode_t>(mode));
  if (fd < 0) return LastSystemError();
  return std::unique_ptr<NewFile>(new NewFile(fd));
}

NewFile::~NewFile() {
  if (fd_ >= 0) close(fd_);
}

bool NewFile::Write(std::string_view bytes) {
  // Writing after Close records bad_file_descriptor as the file's lasting error.
  if (fd_ < 0) error_ = std::make_error_code(std::errc::bad_file_descriptor);
  if (error_) return false;
  size_t allowed = bytes.size();
  {
    std::lock_guard<std::mutex> lock(WriteLimitMutex());
    if (WriteLimit()) {
      // Example: with a limit of 10, 7 bytes written and a 5-byte write, room is 3, so 3 bytes go
      // out and the write then reports no space.
      const unsigned long long room = *WriteLimit() > written_ ? *WriteLimit() - written_ : 0;
      if (room < allowed) allowed = static_cast<size_t>(room);
    }
  }
  size_t done = 0;
  while (done < allowed) {
    const ssize_t put = write(fd_, bytes.data() + done, allowed - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) error_ = LastSystemError();
    // A zero-byte write ends the loop without an errno; the check below turns the shortfall into
    // no space.
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  // Partial writes count, so a later write sees the true amount.
  written_ += done;
  // A write that stops short without a reason, or at the test limit, is a full disk.
  if (done < bytes.size() && !error_) error_ = std::make_error_code(std::errc::no_space_on_device);
  return !error_;
}

Result<void> NewFile::Close() {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  const bool closed = close(fd_) == 0;
  // fd_ is cleared even when close fails, so the destructor never closes it again and a second
  // Close reports bad_file_descriptor.
  fd_ = -1;
  if (!closed && !error_) error_ = LastSystemError();
  return error_;
}

}  // namespace kalvento::platform
