// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kalvento {

inline constexpr int kSourceCount = 12;

// The two targets of a correction.
enum class Target { kCreated = 0, kModified = 1 };

// Where a proposed date comes from. The runs work with these; the codes ("EXIF taken", ...) are
// only read where the command line spells them.
enum class Source : uint8_t {
  kDocsCreated,
  kDocsModified,
  kExifTaken,
  kExifChanged,
  kIptcCreated,
  kXmpModified,
  kAvRecorded,
  kFileName,
  kSameDate,   // the target's own current date
  kCrossDate,  // the other target's current date
  kFixedDate,
  kJsonTaken,
};

// Which readers a source needs: the document readers, the image readers, the audio and video
// readers, or none of them (the file's name, its current dates, a fixed date, a sidecar).
enum class SourceFamily { kDocuments, kImages, kAudioVideo, kOther };
SourceFamily FamilyOf(Source source);

// The sources in a target's list order: source index -> source. The lists hold the same sources
// in another order.
const std::array<Source, kSourceCount>& SourceOrder(Target target);
// The source index of `source` in the target's list.
int SourceIndexOf(Target target, Source source);

// The code of a source as the command line spells it ("DOCS created", ...).
std::string_view SourceCode(Source source);
// The source index of `code` in the target's list, or -1.
int SourceIndexOf(Target target, std::string_view code);

// Source index -> display name in the chosen language, per target list.
std::array<std::string_view, kSourceCount> SourceNames(Target target);

}  // namespace kalvento
