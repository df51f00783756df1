// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/source_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "texts/text_table.h"

namespace kalvento {
namespace {

// Each target's list as the command line and the settings file know it: position -> code.
struct ListCase {
  // Selects which of the two source orders the codes in the same entry describe.
  Target target;
  // Entry i holds the code expected for SourceOrder(target)[i], so the array also fixes each
  // source's index within that target.
  std::array<std::string_view, kSourceCount> codes;
};

// Both lists hold the same twelve codes: Modified swaps the three Created-type codes at positions
// 0 to 2 with the three Modified-type codes at 4 to 6, while AV recorded and the last five keep
// the same positions in both.
const ListCase kLists[] = {
    {Target::kCreated,
     {"DOCS created", "EXIF taken", "IPTC created", "AV recorded", "DOCS modified", "EXIF changed",
      "XMP modified", "FILENAME", "SAMEDATE", "CROSSDATE", "FIXEDDATE", "JSON taken"}},
    {Target::kModified,
     {"DOCS modified", "EXIF changed", "XMP modified", "AV recorded", "DOCS created", "EXIF taken",
      "IPTC created", "FILENAME", "SAMEDATE", "CROSSDATE", "FIXEDDATE", "JSON taken"}},
};

// For every position the test checks that four lookups agree: order to source, source to code,
// source back to index, and code back to index.
TEST(SourceCodes, EachPositionHoldsItsSourceUnderItsCode) {
  for (const ListCase& list : kLists) {
    std::set<Source> seen;
    for (int i = 0; i < kSourceCount; ++i) {
      const Source source = SourceOrder(list.target)[i];
      seen.insert(source);
      EXPECT_EQ(SourceCode(source), list.codes[i]) << i;
      EXPECT_EQ(SourceIndexOf(list.target, source), i);
      EXPECT_EQ(SourceIndexOf(list.target, list.codes[i]), i);
    }
    // The set can only reach kSourceCount when no source occurs twice, so the order is a
    // permutation of all sources.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kSourceCount));
  }
  // Codes must match exactly: the empty text, a bare prefix, the wrong letter case, a trailing
  // space and part of "JSON taken" all give -1.
  for (const std::string_view unknown : {"", "EXIF", "exif taken", "SAMEDATE ", "JSON"}) {
    EXPECT_EQ(SourceIndexOf(Target::kCreated, unknown), -1) << unknown;
  }
}

// Each source maps to one family, which decides whether document, image or audio-video readers are
// needed; sources that read no file contents fall under kOther.
TEST(SourceCodes, FamiliesSayWhichReadersAreNeeded) {
  EXPECT_EQ(FamilyOf(Source::kDocsCreated), SourceFamily::kDocuments);
  EXPECT_EQ(FamilyOf(Source::kDocsModified), SourceFamily::kDocuments);
  for (const Source s :
       {Source::kExifTaken, Source::kExifChanged, Source::kIptcCreated, Source::kXmpModified}) {
    EXPECT_EQ(FamilyOf(s), SourceFamily::kImages);
  }
  EXPECT_EQ(FamilyOf(Source::kAvRecorded), SourceFamily::kAudioVideo);
  for (const Source s : {Source::kFileName, Source::kSameDate, Source::kCrossDate,
                         Source::kFixedDate, Source::kJsonTaken}) {
    EXPECT_EQ(FamilyOf(s), SourceFamily::kOther);
  }
}

// The current dates are named by the date they hold, whichever target's list they stand in.
TEST(SourceCodes, CurrentDatesAreNamedByTheDateTheyHold) {
  const auto created = SourceNames(Target::kCreated);
  const auto modified = SourceNames(Target::kModified);
  // The indices are looked up rather than written out, so the test keeps holding if either order
  // changes.
  const int same_c = SourceIndexOf(Target::kCreated, Source::kSameDate);
  const int cross_c = SourceIndexOf(Target::kCreated, Source::kCrossDate);
  const int same_m = SourceIndexOf(Target::kModified, Source::kSameDate);
  const int cross_m = SourceIndexOf(Target::kModified, Source::kCrossDate);
  EXPECT_EQ(created[same_c], Text("GAD00508"));
  EXPECT_EQ(created[cross_c], Text("GAD00509"));
  // Under Modified the two texts are swapped: SAMEDATE there shows the text that CROSSDATE shows
  // under Created.
  EXPECT_EQ(modified[same_m], Text("GAD00509"));
  EXPECT_EQ(modified[cross_m], Text("GAD00508"));
  EXPECT_NE(created[same_c], created[cross_c]);
  // JSON taken has its own text, separate from the two current-date texts.
  EXPECT_EQ(created[SourceIndexOf(Target::kCreated, Source::kJsonTaken)], Text("GAD00411"));
}

}  // namespace
}  // namespace kalvento
