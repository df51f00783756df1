// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

#include "engine/result_list.h"
#include "engine/run_view.h"
#include "platform/folders.h"

namespace kalvento {

struct CorrectionRequest {
  std::string current_folder;  // the window's current folder, for the log of an empty list
  bool create_log = false;
  bool folder_date_created = false;   // SetFolderDateCreated
  bool folder_date_modified = false;  // SetFolderDateModified
  platform::Folders folders;          // program and data (options file), log
};

struct CorrectionOutcome {
  bool refused = false;  // the options file's rename format names no file: nothing was done
  bool stopped = false;  // the user confirmed a stop
  int64_t dates_written = 0;
  int64_t writes_failed = 0;  // dates not written, or not held as proposed by the file system
  // Created dates skipped because their file system cannot set one: no failure.
  int64_t dates_not_settable = 0;
  // Nothing was asked but Created dates no file system here can take: the run said so and did
  // not start.
  bool nothing_settable = false;
  int64_t renames_done = 0;
  int64_t renames_failed = 0;
  std::string last_log;     // this run's log name (without folder) when logging was on: the file
                            // written, or the first name tried when none could be created
  std::string log_path;     // the log written, or empty
  bool log_failed = false;  // logging was on and the log could not be created or written in full
};

// The Correct command: writes the proposals of every marked file row, rewrites those rows with
// the outcome, renames after the date as the options file asks, logs, and then sets the folder
// dates when asked.
CorrectionOutcome RunCorrection(const CorrectionRequest& request, ResultList& list, RunView& view);

}  // namespace kalvento
