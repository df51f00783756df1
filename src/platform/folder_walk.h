// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalvento::platform {

// What makes a folder the one that was listed: its device and inode.
struct FolderIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

enum class FolderOpen {
  kOpened,
  kUnreadable,  // missing, no permission, or the listing failed
  kChanged,     // a symbolic link now, no folder, or another folder than the one first seen
};

// Opens the folders of one run by descriptor: the root by its path, every folder below it from
// there one name at a time, never through a symbolic link. Paths are only names for the tree as
// it was listed; a folder swapped for a link or for another folder is refused, not followed.
// The folders on the way to the last one stay open, so a run that visits folders in list order
// opens each folder about once.
class FolderWalker {
 public:
  FolderWalker() = default;
  ~FolderWalker();
  FolderWalker(const FolderWalker&) = delete;
  FolderWalker& operator=(const FolderWalker&) = delete;

  // The folder the run started from; the folders below it are opened from there.
  void SetRoot(const std::string& root);

  // The identity a folder must still have (from an earlier run over the same list); folders
  // without one are remembered the first time they are opened.
  void Expect(const std::string& folder, const FolderIdentity& identity);

  // Opens `folder` (absolute, ending with "/"). A folder outside the present root starts a new
  // root at that folder. On kOpened, `fd` is valid until the next call of Open.
  FolderOpen Open(const std::string& folder, int& fd);

  // The identity of a folder opened (or expected) so far.
  std::optional<FolderIdentity> IdentityOf(const std::string& folder) const;

 private:
  struct Level {
    std::string path;  // ends with "/"
    int fd = -1;
  };
  FolderOpen Check(const std::string& path, int fd);
  void CloseAll();

  std::string root_;
  std::vector<Level> levels_;  // a chain of folders, each a prefix of the next
  std::unordered_map<std::string, FolderIdentity> known_;
};

// Tests: opening a folder of this name fails as if it could not be read (empty: never).
void FailFolderOpenForTesting(const std::string& name);

}  // namespace kalvento::platform
