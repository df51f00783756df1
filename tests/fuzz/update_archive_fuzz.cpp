// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The update archive as the network delivers it: the first entry is unpacked, or nothing is left.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "update/updater_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each target runs in a scratch folder of its own.
  const std::string archive = "update_fuzz.zip";
  const std::string updater = "update_fuzz.bin";
  const int fd = open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t put = write(fd, data + written, size - written);
    if (put <= 0) break;
    written += static_cast<size_t>(put);
  }
  close(fd);
  constexpr int64_t kMax = 1 << 20;
  const bool unpacked = kalvento::update::UnpackFirstEntry(archive, updater, kMax);
  struct stat st {};
  const bool exists = lstat(updater.c_str(), &st) == 0;
  if (unpacked != exists) __builtin_trap();
  if (unpacked && (st.st_size <= 0 || st.st_size > kMax || (st.st_mode & 07777) != 0700)) {
    __builtin_trap();
  }
  unlink(updater.c_str());
  return 0;
}
