// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace kalvento::platform {

bool WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  ReplacingFile file;
  ReplacingFile::Options options;
  options.follow_link = false;
  options.mode = static_cast<int>(mode & 07777);
  return file.Open(path, options) && file.Write(bytes) && file.Commit();
}

namespace {

// Bytes left before the test hook makes writes fail; negative when the hook is off.
std::atomic<long long> g_write_budget{-1};

// Takes up to `wanted` bytes from the test budget; all of them when the hook is off.
size_t TakeFromWriteBudget(size_t wanted) {
  long long budget = g_write_budget.load();
  while (budget >= 0) {
    const long long granted = std::min(budget, static_cast<long long>(wanted));
    if (g_write_budget.compare_exchange_weak(budget, budget - granted)) {
      return static_cast<size_t>(granted);
    }
  }
  return wanted;
}

// The file a chain of links ends at (a dangling link names the file it would create); the path
// itself when it is no link. Empty when the chain does not end (a loop).
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) >= target.size()) return {};
    target.resize(static_cast<size_t>(length));
    if (target.empty()) return {};
    if (target.front() != '/') {
      const size_t slash = current.rfind('/');
      target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
    current = std::move(target);
  }
  errno = ELOOP;
  return {};
}

// Eight random hex digits for a temporary name.
std::string RandomSuffix() {
  static std::atomic<unsigned> counter{0};
  unsigned value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    // Without the random source, the process and a counter still make the name unique here.
    value = static_cast<unsigned>(getpid()) * 2654435761u + counter.fetch_add(1);
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

void FailFileWritesAfterForTesting(long long bytes) {
  g_write_budget.store(bytes < 0 ? -1 : bytes);
}

Result<void> ReplacingFile::Open(const std::string& path, const Options& options) {
  Abandon();
  error_.clear();
  written_ = 0;
  handed_on_ = 0;
  const auto invalid = std::make_error_code(std::errc::invalid_argument);
  if (path.empty() || path.back() == '/') return invalid;
  target_ = options.follow_link ? FollowLinks(path) : path;
  if (target_.empty()) return LastSystemError();
  const size_t slash = target_.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return invalid;

  struct stat old {};
  const bool replaces = lstat(target_.c_str(), &old) == 0;
  // Only a file (or, when not followed, a link) is replaced: renaming over a device such as
  // /dev/null or over a pipe would put a file in its place.
  if (replaces && !S_ISREG(old.st_mode) && !(S_ISLNK(old.st_mode) && !options.follow_link)) {
    return S_ISDIR(old.st_mode) ? std::make_error_code(std::errc::is_a_directory) : invalid;
  }
  const bool keeps_mode = options.mode < 0 && replaces && S_ISREG(old.st_mode);
  // Private until the mode is set, so a file of mode 600 never shows its bytes to others.
  const mode_t create_mode = options.mode >= 0 || keeps_mode ? 0600 : 0666;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = folder + "." + name + "." + RandomSuffix() + ".tmp";
    fd_ =
        open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, create_mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const std::error_code why = LastSystemError();
    temporary_.clear();
    return why;
  }
  bool ready = true;
  if (options.mode >= 0) {
    ready = fchmod(fd_, static_cast<mode_t>(options.mode)) == 0;
  } else if (keeps_mode) {
    // Owner first: chown may clear the set-id bits that the mode then restores. Only root may
    // give a file away; for anyone else the file stays theirs, which is all they can do.
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(fd_, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
      ready = false;
    }
    ready = ready && fchmod(fd_, old.st_mode & 07777) == 0;
  }
  if (!ready) {
    const std::error_code why = LastSystemError();
    Abandon();
    return why;
  }
  return {};
}

bool ReplacingFile::Write(std::string_view bytes) {
  if (fd_ < 0 || error_) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t allowed = TakeFromWriteBudget(bytes.size() - done);
    if (allowed == 0) {
      error_ = std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    const ssize_t put = write(fd_, bytes.data() + done, allowed);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error_ = put < 0 ? LastSystemError() : std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    done += static_cast<size_t>(put);
    written_ += put;
  }
  // The disk starts on what is written while more is still coming, so that the flush before
  // the rename has little left to wait for. Only a start: failures show at that flush.
  constexpr long long kHandOn = 8LL << 20;
  if (written_ - handed_on_ >= kHandOn) {
    sync_file_range(fd_, handed_on_, written_ - handed_on_, SYNC_FILE_RANGE_WRITE);
    handed_on_ = written_;
  }
  return true;
}

std::string ReplacingFile::NameForLibraries() const {
  return fd_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd_);
}

Result<void> ReplacingFile::Commit() {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  std::error_code why = error_;
  // Bytes a library wrote by name count against the test budget as well.
  struct stat st {};
  if (!why && fstat(fd_, &st) == 0 && st.st_size > written_) {
    const size_t extra = static_cast<size_t>(st.st_size - written_);
    if (TakeFromWriteBudget(extra) < extra)
      why = std::make_error_code(std::errc::no_space_on_device);
  }
  if (!why && fsync(fd_) != 0) why = LastSystemError();
  if (close(fd_) != 0 && !why) why = LastSystemError();
  fd_ = -1;
  if (!why && rename(temporary_.c_str(), target_.c_str()) != 0) why = LastSystemError();
  if (why) unlink(temporary_.c_str());
  temporary_.clear();
  return why;
}

void ReplacingFile::Abandon() {
  if (fd_ >= 0) {
    close(fd_);  // the file goes anyway; an error here changes nothing
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace kalvento::platform
