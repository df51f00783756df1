// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string_view>

namespace kalvento {

inline constexpr int kSourceCount = 12;

// The two targets of a correction.
enum class Target { kCreated = 0, kModified = 1 };

// Source index -> code, per target list. The lists hold the same sources in another order.
const std::array<std::string_view, kSourceCount>& SourceCodes(Target target);
// Source index -> display name in the chosen language, per target list.
std::array<std::string_view, kSourceCount> SourceNames(Target target);

// The source index of `code` in the target's list, or -1.
int SourceIndexOf(Target target, std::string_view code);

// The family of a code: its first word ("DOCS", "EXIF", "IPTC", "XMP", "AV", "FILENAME", ...).
std::string_view SourceFamily(std::string_view code);

}  // namespace kalvento
