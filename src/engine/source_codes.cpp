// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/source_codes.h"

#include "texts/text_table.h"

namespace kalvento {
namespace {

using enum Source;

constexpr std::array<Source, kSourceCount> kCreatedOrder = {
    kDocsCreated, kExifTaken, kIptcCreated, kAvRecorded, kDocsModified, kExifChanged,
    kXmpModified, kFileName,  kSameDate,    kCrossDate,  kFixedDate,    kJsonTaken};

constexpr std::array<Source, kSourceCount> kModifiedOrder = {
    kDocsModified, kExifChanged, kXmpModified, kAvRecorded, kDocsCreated, kExifTaken,
    kIptcCreated,  kFileName,    kSameDate,    kCrossDate,  kFixedDate,   kJsonTaken};

// Source -> what is spelled and shown for it, in the order of the enumeration.
struct SourceSpelling {
  std::string_view code;
  std::string_view name_key;  // the display name's text key
};
constexpr std::array<SourceSpelling, kSourceCount> kSpellings = {{
    {"DOCS created", "GAD00500"},
    {"DOCS modified", "GAD00501"},
    {"EXIF taken", "GAD00502"},
    {"EXIF changed", "GAD00503"},
    {"IPTC created", "GAD00504"},
    {"XMP modified", "GAD00505"},
    {"AV recorded", "GAD00506"},
    {"FILENAME", "GAD00507"},
    {"SAMEDATE", ""},  // named after the target: see NameKey
    {"CROSSDATE", ""},
    {"FIXEDDATE", "GAD00510"},
    {"JSON taken", "GAD00411"},
}};

constexpr std::string_view kCurrentCreatedName = "GAD00508";
constexpr std::string_view kCurrentModifiedName = "GAD00509";

constexpr size_t At(Source source) { return static_cast<size_t>(source); }

// Source -> source index, per target list; made once from the orders above.
constexpr std::array<int, kSourceCount> IndexTable(const std::array<Source, kSourceCount>& order) {
  std::array<int, kSourceCount> index{};
  for (int i = 0; i < kSourceCount; ++i) index[At(order[i])] = i;
  return index;
}
constexpr std::array<int, kSourceCount> kCreatedIndex = IndexTable(kCreatedOrder);
constexpr std::array<int, kSourceCount> kModifiedIndex = IndexTable(kModifiedOrder);

// The current dates are named by the date they hold: "Created (now)" for the Created target's
// own date and for the Modified target's other date.
std::string_view NameKey(Target target, Source source) {
  const bool created = target == Target::kCreated;
  if (source == kSameDate) return created ? kCurrentCreatedName : kCurrentModifiedName;
  if (source == kCrossDate) return created ? kCurrentModifiedName : kCurrentCreatedName;
  return kSpellings[At(source)].name_key;
}

}  // namespace

const std::array<Source, kSourceCount>& SourceOrder(Target target) {
  return target == Target::kCreated ? kCreatedOrder : kModifiedOrder;
}

int SourceIndexOf(Target target, Source source) {
  return (target == Target::kCreated ? kCreatedIndex : kModifiedIndex)[At(source)];
}

SourceFamily FamilyOf(Source source) {
  switch (source) {
    case kDocsCreated:
    case kDocsModified:
      return SourceFamily::kDocuments;
    case kExifTaken:
    case kExifChanged:
    case kIptcCreated:
    case kXmpModified:
      return SourceFamily::kImages;
    case kAvRecorded:
      return SourceFamily::kAudioVideo;
    default:
      return SourceFamily::kOther;
  }
}

std::string_view SourceCode(Source source) { return kSpellings[At(source)].code; }

int SourceIndexOf(Target target, std::string_view code) {
  for (size_t s = 0; s < kSpellings.size(); ++s) {
    if (kSpellings[s].code == code) return SourceIndexOf(target, static_cast<Source>(s));
  }
  return -1;
}

std::array<std::string_view, kSourceCount> SourceNames(Target target) {
  std::array<std::string_view, kSourceCount> names;
  const auto& order = SourceOrder(target);
  for (int i = 0; i < kSourceCount; ++i) names[i] = Text(NameKey(target, order[i]));
  return names;
}

}  // namespace kalvento
