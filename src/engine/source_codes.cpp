// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/source_codes.h"

#include "texts/text_table.h"

namespace kalvento {
namespace {

constexpr std::array<std::string_view, kSourceCount> kCreatedCodes = {
    "DOCS created", "EXIF taken", "IPTC created", "AV recorded", "DOCS modified", "EXIF changed",
    "XMP modified", "FILENAME",   "SAMEDATE",     "CROSSDATE",   "FIXEDDATE",     "JSON taken"};

constexpr std::array<std::string_view, kSourceCount> kModifiedCodes = {
    "DOCS modified", "EXIF changed", "XMP modified", "AV recorded", "DOCS created", "EXIF taken",
    "IPTC created",  "FILENAME",     "SAMEDATE",     "CROSSDATE",   "FIXEDDATE",    "JSON taken"};

// The text keys of the display names.
constexpr std::string_view kDocsCreatedName = "GAD00500";
constexpr std::string_view kDocsModifiedName = "GAD00501";
constexpr std::string_view kExifTakenName = "GAD00502";
constexpr std::string_view kExifChangedName = "GAD00503";
constexpr std::string_view kIptcCreatedName = "GAD00504";
constexpr std::string_view kXmpModifiedName = "GAD00505";
constexpr std::string_view kAvRecordedName = "GAD00506";
constexpr std::string_view kFileNameName = "GAD00507";
constexpr std::string_view kCurrentCreatedName = "GAD00508";
constexpr std::string_view kCurrentModifiedName = "GAD00509";
constexpr std::string_view kFixedName = "GAD00510";
constexpr std::string_view kJsonTakenName = "GAD00411";

constexpr std::array<std::string_view, kSourceCount> kCreatedNames = {
    kDocsCreatedName,    kExifTakenName,       kIptcCreatedName, kAvRecordedName,
    kDocsModifiedName,   kExifChangedName,     kXmpModifiedName, kFileNameName,
    kCurrentCreatedName, kCurrentModifiedName, kFixedName,       kJsonTakenName};

constexpr std::array<std::string_view, kSourceCount> kModifiedNames = {
    kDocsModifiedName,    kExifChangedName,    kXmpModifiedName, kAvRecordedName,
    kDocsCreatedName,     kExifTakenName,      kIptcCreatedName, kFileNameName,
    kCurrentModifiedName, kCurrentCreatedName, kFixedName,       kJsonTakenName};

}  // namespace

const std::array<std::string_view, kSourceCount>& SourceCodes(Target target) {
  return target == Target::kCreated ? kCreatedCodes : kModifiedCodes;
}

std::array<std::string_view, kSourceCount> SourceNames(Target target) {
  const auto& keys = target == Target::kCreated ? kCreatedNames : kModifiedNames;
  std::array<std::string_view, kSourceCount> names;
  for (int i = 0; i < kSourceCount; ++i) names[i] = Text(keys[i]);
  return names;
}

int SourceIndexOf(Target target, std::string_view code) {
  const auto& codes = SourceCodes(target);
  for (int i = 0; i < kSourceCount; ++i) {
    if (codes[i] == code) return i;
  }
  return -1;
}

std::string_view SourceFamily(std::string_view code) { return code.substr(0, code.find(' ')); }

}  // namespace kalvento
