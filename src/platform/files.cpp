// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/paths.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace kalvento::platform {

namespace {

// lstat of a path; a trailing "/" is dropped first (it would follow a link) and then asks for
// the object to be a folder.
bool LstatNoFollow(const std::string& path, struct stat* st) {
  if (path.empty()) return false;
  const std::string target = WithoutTrailingSlash(path);
  if (lstat(target.c_str(), st) != 0) return false;
  return target.size() == path.size() || S_ISDIR(st->st_mode);
}

int RenameAt2NoReplace(int folder_fd, const char* from, const char* to) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
  return renameat2(folder_fd, from, folder_fd, to, RENAME_NOREPLACE);
#elif defined(SYS_renameat2)
  return static_cast<int>(syscall(SYS_renameat2, folder_fd, from, folder_fd, to, RENAME_NOREPLACE));
#else
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder, bool with_times) {
  if (folder.empty()) return std::nullopt;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  auto entries = ListFolderAt(fd, with_times);
  close(fd);
  return entries;
}

std::optional<std::vector<FolderEntry>> ListFolderAt(int folder_fd, bool with_times) {
  // The listing runs on a duplicate, so that the caller's descriptor stays open.
  const int listing = fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
  if (listing < 0) return std::nullopt;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return std::nullopt;
  }
  rewinddir(dir);  // the duplicate shares the read position of the caller's descriptor

  std::vector<FolderEntry> entries;
  bool failed = false;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      failed = errno != 0;
      break;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;

    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      // Some file systems (XFS without ftype, some network and FUSE ones) do not fill d_type.
      struct stat st {};
      if (fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISREG(st.st_mode)) {
        type = DT_REG;
      } else if (S_ISDIR(st.st_mode)) {
        type = DT_DIR;
      }
    }
    if (type == DT_REG || type == DT_DIR) {
      FolderEntry listed{std::string(name), type == DT_DIR, std::nullopt};
      if (with_times) listed.times = ReadFileTimesAt(folder_fd, listed.name);
      entries.push_back(std::move(listed));
    }
    // Symbolic links, devices, pipes and sockets are left out.
  }
  closedir(dir);  // closes the duplicate
  if (failed) return std::nullopt;
  return entries;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return LstatNoFollow(path, &st) && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  const std::string target = WithoutTrailingSlash(path);
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0) return false;
  // "x/" names a folder; a link there still is something of that name.
  return target.size() == path.size() || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
}

bool IsVolumeAvailable(const std::string& folder) {
  if (folder.empty()) return false;
  struct statvfs info {};
  return statvfs(folder.c_str(), &info) == 0;
}

bool IsReadOnly(const std::string& path) {
  struct stat st {};
  return LstatNoFollow(path, &st) && (st.st_mode & S_IWUSR) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  return RenameNoReplaceAt(AT_FDCWD, from, to) == RenameResult::kRenamed;
}

RenameResult RenameNoReplaceAt(int folder_fd, const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return RenameResult::kFailed;
  if (RenameAt2NoReplace(folder_fd, from.c_str(), to.c_str()) == 0) return RenameResult::kRenamed;
  if (errno == EEXIST) return RenameResult::kExists;
  if (errno != EINVAL && errno != ENOSYS) return RenameResult::kFailed;

  // The file system does not know RENAME_NOREPLACE (NFS, older FUSE file systems): a hard link
  // is never made over an existing name. Files only; a folder cannot be linked.
  struct stat st {};
  if (fstatat(folder_fd, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) {
    return RenameResult::kFailed;
  }
  if (linkat(folder_fd, from.c_str(), folder_fd, to.c_str(), 0) != 0) {
    return errno == EEXIST ? RenameResult::kExists : RenameResult::kFailed;
  }
  if (unlinkat(folder_fd, from.c_str(), 0) == 0) return RenameResult::kRenamed;
  // Leave things as they were rather than with two names for the file.
  unlinkat(folder_fd, to.c_str(), 0);
  return RenameResult::kFailed;
}

bool IsReadOnlyAt(int folder_fd, const std::string& name) {
  struct stat st {};
  return !name.empty() && fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         (st.st_mode & S_IWUSR) == 0;
}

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

void LimitNewFileWritesForTesting(std::optional<unsigned long long> bytes) {
  std::lock_guard<std::mutex> lock(WriteLimitMutex());
  WriteLimit() = bytes;
}

void Descriptor::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

int OpenOrMakeFolderNoFollow(const std::string& path, bool& make_failed) {
  make_failed = mkdir(path.c_str(), 0777) != 0 && errno != EEXIST;
  if (make_failed) return -1;
  return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  const std::string target = WithoutTrailingSlash(folder);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) return S_ISDIR(st.st_mode);

  // Create each missing level from the top down; "exists" is fine at every level.
  size_t pos = target.front() == '/' ? 1 : 0;
  while (pos <= target.size()) {
    size_t next = target.find('/', pos);
    if (next == std::string::npos) next = target.size();
    if (next > pos) {
      std::string level = target.substr(0, next);
      if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    pos = next + 1;
  }
  return stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Read-only, and without touching the access time where the file's owner allows it.
int OpenForReading(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd;
}

// Reads up to `max_bytes` from `offset`; stops early at the end of the file.
std::string ReadAt(int fd, off_t offset, size_t max_bytes) {
  std::string bytes(max_bytes, '\0');
  size_t filled = 0;
  while (filled < max_bytes) {
    const ssize_t got =
        pread(fd, bytes.data() + filled, max_bytes - filled, offset + static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

long long FileSize(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

bool IsExecutableFile(const std::string& path) {
  return FileSize(path) >= 0 && access(path.c_str(), X_OK) == 0;
}

std::string ReadFileHead(const std::string& path, size_t max_bytes) {
  const int fd = OpenForReading(path);
  if (fd < 0) return {};
  // No buffer larger than the file (a limit of megabytes is common for files of kilobytes);
  // a size of 0 may be a file whose size is not known beforehand.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    max_bytes = std::min(max_bytes, static_cast<size_t>(st.st_size));
  }
  std::string bytes = ReadAt(fd, 0, max_bytes);
  close(fd);
  return bytes;
}

std::string ReadFileTail(const std::string& path, size_t max_bytes) {
  const int fd = OpenForReading(path);
  if (fd < 0) return {};
  struct stat st {};
  std::string bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const off_t size = st.st_size;
    const off_t start =
        size > static_cast<off_t>(max_bytes) ? size - static_cast<off_t>(max_bytes) : 0;
    bytes = ReadAt(fd, start, static_cast<size_t>(size - start));
  }
  close(fd);
  return bytes;
}

bool RemoveFile(const std::string& path) {
  // Unlinking needs write access to the folder, not to the file, so a read-only file goes too.
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

namespace {

// Every step goes through descriptors, so a folder swapped for a link while we work is never
// followed out of the tree.
bool EmptyFolderAtDepth(int folder_fd, int depth) {
  const int listing = dup(folder_fd);
  if (listing < 0) return false;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return false;
  }
  rewinddir(dir);  // the duplicate shares the folder's read position
  bool removed = true;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlinkat(folder_fd, entry->d_name, 0) == 0 || errno == ENOENT) continue;
    // A folder (unlink refuses those): opened without following a link, emptied, removed.
    const int child =
        openat(folder_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
      removed = false;
      continue;
    }
    const bool emptied = depth < 4096 && EmptyFolderAtDepth(child, depth + 1);
    close(child);
    removed = emptied && unlinkat(folder_fd, entry->d_name, AT_REMOVEDIR) == 0 && removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace

bool EmptyFolderAt(int folder_fd) { return EmptyFolderAtDepth(folder_fd, 0); }

bool RemoveFolderTree(const std::string& folder) {
  const std::string target = WithoutTrailingSlash(folder);
  const int fd = open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    // Not a folder (a file, or a link, which is removed and not followed).
    return (errno == ENOTDIR || errno == ELOOP) && unlink(target.c_str()) == 0;
  }
  const bool emptied = EmptyFolderAt(fd);
  close(fd);
  return emptied && rmdir(target.c_str()) == 0;
}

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

bool ReplacingFile::Open(const std::string& path, const Options& options) {
  Abandon();
  failed_ = false;
  written_ = 0;
  handed_on_ = 0;
  if (path.empty() || path.back() == '/') return false;
  target_ = options.follow_link ? FollowLinks(path) : path;
  if (target_.empty()) return false;
  const size_t slash = target_.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;

  struct stat old {};
  const bool replaces = lstat(target_.c_str(), &old) == 0;
  // Only a file (or, when not followed, a link) is replaced: renaming over a device such as
  // /dev/null or over a pipe would put a file in its place.
  if (replaces && !S_ISREG(old.st_mode) && !(S_ISLNK(old.st_mode) && !options.follow_link)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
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
    temporary_.clear();
    return false;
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
    Abandon();
    return false;
  }
  return true;
}

bool ReplacingFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t allowed = TakeFromWriteBudget(bytes.size() - done);
    if (allowed == 0) {
      errno = ENOSPC;
      failed_ = true;
      return false;
    }
    const ssize_t put = write(fd_, bytes.data() + done, allowed);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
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

bool ReplacingFile::Commit() {
  if (fd_ < 0) return false;
  bool complete = !failed_;
  // Bytes a library wrote by name count against the test budget as well.
  struct stat st {};
  if (complete && fstat(fd_, &st) == 0 && st.st_size > written_) {
    const size_t extra = static_cast<size_t>(st.st_size - written_);
    if (TakeFromWriteBudget(extra) < extra) {
      errno = ENOSPC;
      complete = false;
    }
  }
  complete = complete && fsync(fd_) == 0;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (!complete || !closed || rename(temporary_.c_str(), target_.c_str()) != 0) {
    unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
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

std::unique_ptr<OpenedFileName> OpenedFileName::Open(const std::string& path) {
  const int fd = OpenForReading(path);
  if (fd < 0) return nullptr;
  return std::unique_ptr<OpenedFileName>(
      new OpenedFileName(fd, "/proc/self/fd/" + std::to_string(fd)));
}

OpenedFileName::~OpenedFileName() { close(fd_); }

}  // namespace kalvento::platform
