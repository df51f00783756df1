// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::platform {

// A file created anew, never over an existing name or through a link, written with every write
// checked: for logs, which must neither mix two runs nor lose lines silently.
class NewFile {
 public:
  // Nothing when the file cannot be created; `exists` tells whether the name was taken.
  // errno tells why.
  static std::unique_ptr<NewFile> Create(const std::string& path, unsigned mode,
                                         bool* exists = nullptr);
  // The same for `name` in the open folder.
  static std::unique_ptr<NewFile> CreateAt(int folder_fd, const std::string& name, unsigned mode,
                                           bool* exists = nullptr);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // False when not all bytes could be written (also after an earlier failure).
  bool Write(std::string_view bytes);
  // Closes the file; false when it or any write before failed.
  bool Close();

 private:
  explicit NewFile(int fd) : fd_(fd) {}
  int fd_;
  bool ok_ = true;
  unsigned long long written_ = 0;
};

// Tests: writes of a NewFile fail (no space) once it holds this many bytes; empty: never.
void LimitNewFileWritesForTests(std::optional<unsigned long long> bytes);

}  // namespace kalvento::platform
