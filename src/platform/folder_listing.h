// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_times.h"

namespace kalvento::platform {

struct FolderEntry {
  std::string name;
  bool is_folder = false;          // otherwise a regular file
  std::optional<FileTimes> times;  // when asked for; empty when unreadable
};

// Regular files and folders directly in `folder` (a path ending with "/"); "." and "..",
// symbolic links and anything else are left out; hidden files are listed. Empty when the folder
// cannot be opened. Order is that of the file system. With `with_times`, each entry's times are
// read in the same pass.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder,
                                                   bool with_times = false);

// The same for a folder already open as `folder_fd` (which stays open).
std::optional<std::vector<FolderEntry>> ListFolderAt(int folder_fd, bool with_times = false);

}  // namespace kalvento::platform
