// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace kalvento::platform {

// A file created anew, never over an existing name or through a link, written with every write
// checked: for logs, which must neither mix two runs nor lose lines silently.
class NewFile {
 public:
  // The file, or why it cannot be created: std::errc::file_exists when the name is taken.
  static Result<std::unique_ptr<NewFile>> Create(const std::string& path, unsigned mode);
  // The same for `name` in the open folder.
  static Result<std::unique_ptr<NewFile>> CreateAt(int folder_fd, const std::string& name,
                                                   unsigned mode);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // False when not all bytes could be written (also after an earlier failure).
  bool Write(std::string_view bytes);
  // Closes the file; the error of the first write that failed, or of the closing.
  Result<void> Close();

 private:
  explicit NewFile(int fd) : fd_(fd) {}
  int fd_;
  std::error_code error_;  // of the first write that failed
  unsigned long long written_ = 0;
};

// Tests: writes of a NewFile fail (no space) once it holds this many bytes; empty: never.
void LimitNewFileWritesForTesting(std::optional<unsigned long long> bytes);

}  // namespace kalvento::platform
