// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "dates/datef.h"

namespace kalvento {

// One date written to a file and read back, as a row shows it.
struct VerifiedWrite {
  enum class Status {
    kWritten,    // the file holds the date asked for
    kOtherDate,  // the file holds another date now, neither the one asked for nor the old one
    kUnchanged,  // the file holds the date it held before (nothing written, or written back)
  };
  Status status = Status::kUnchanged;
  std::string cell;     // the row's outcome field: "<- written" or "!! " and the reason
  std::string on_disk;  // the date the file holds afterwards, in the display form
  // The date on disk changed, so that the run's log must say so.
  bool changed() const { return status != Status::kUnchanged; }
};

// Writes `date` (display form) as the `kind` date of `name` in the folder open as `folder_fd`
// (-1: the folder could not be opened, nothing is written). File systems clamp dates they cannot
// hold, and a local time in a daylight-saving gap moves: only what reads back as `date` counts as
// written. `before` is the date the file held (display form), kept where nothing changed.
VerifiedWrite WriteDateVerified(int folder_fd, const std::string& name, FileDateKind kind,
                                const std::string& date, const std::string& before);

}  // namespace kalvento
