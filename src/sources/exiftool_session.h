// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "sources/exiftool_pool.h"

namespace kalvento {

// The ExifTool of a run: processes in stay-open mode, started by the first query of a run (or
// when a folder's files are announced) and asked once per file for all its tags.
class ExifToolSession {
 public:
  // `executable` is our copy of ExifTool; an empty or missing one makes every answer empty.
  // A query that sees no output for `silence_limit` gives up and ends the process; after three
  // files in a row without an answer no ExifTool is started again until StopExifTool.
  // `module_folder`, when set, is where its Perl modules are (the copy no longer stands next to
  // them). Up to `sessions` processes read the announced files ahead.
  explicit ExifToolSession(std::string executable,
                           std::chrono::milliseconds silence_limit = kExifToolSilenceLimit,
                           std::string module_folder = {}, int sessions = 1);
  ~ExifToolSession();
  ExifToolSession(const ExifToolSession&) = delete;
  ExifToolSession& operator=(const ExifToolSession&) = delete;

  // The files that will be queried next, in that order, so that they are read ahead.
  void ExpectFiles(std::vector<std::string> paths);
  // The value of `tag_key` for the file `path`, or empty when the file has no such tag.
  std::string QueryExifTag(const std::string& path, const std::string& tag_key);
  // Ends the processes (asking first, then forcibly) and forgets the cached tags.
  void StopExifTool();

  // The ExifTool processes running now (for tests).
  std::vector<int> ProcessIds() const { return pool_.ProcessIds(); }

 private:
  ExifToolPool pool_;
  TagCache cache_;
  std::string this_file_;  // the file whose answer fills the cache; empty when none
};

// The file name our ExifTool copy has in the temp folder.
inline constexpr std::string_view kExifToolCopyName = "Kalvento_ExifTool";

// Ends every leftover process of our ExifTool copy run by this user and waits (at most 100 ms)
// for them to go. A leftover is one whose program has gone; the ExifTool of another run still
// going is kept.
void EndStaleExifTool();

}  // namespace kalvento
