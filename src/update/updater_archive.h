// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

namespace kalvento::update {

// Unpacks the archive's first entry, whatever its name, to `updater_path` (created exclusively,
// owner-only executable, after removing a leftover of that name without following it). False —
// and no file at `updater_path` — when the archive is damaged, the entry is empty, encrypted or
// larger than `max_bytes`, or the write fails.
bool UnpackFirstEntry(const std::string& archive_path, const std::string& updater_path,
                      int64_t max_bytes);

}  // namespace kalvento::update
