// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The "JSON taken" source: the sidecars of photo exports found beside the media files by name and
// read through the analysis run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis.h"
#include "platform/file_times.h"
#include "recording_view.h"
#include "sources/takeout_sidecar.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

constexpr const char* kTaken = "2019.07.14 10:12:33";  // 1563091953 in Berlin's summer time

// Only photoTakenTime's timestamp varies; creationTime holds a different fixed value, so a reader
// that picked it would produce the wrong proposal.
std::string Sidecar(const std::string& timestamp) {
  return R"({"title": "IMG.jpg", "creationTime": {"timestamp": "1600000000"},)"
         R"( "photoTakenTime": {"timestamp": ")" +
         timestamp + R"(", "formatted": "14.07.2019, 08:12:33 UTC"}})";
}

// Created takes the given codes in this order; the others are off; Modified is not corrected.
CorrectionSettings CreatedFrom(const std::vector<std::string>& codes) {
  CorrectionSettings settings;
  SourceList list;
  std::vector<bool> used(kSourceCount, false);
  size_t position = 0;
  for (const std::string& code : codes) {
    // The index is looked up in Created's order, so codes must be spelled exactly as in that list.
    const int index = SourceIndexOf(Target::kCreated, code);
    // The given codes fill the first slots, in order, and are enabled.
    list[position++] = {index, true};
    used[index] = true;
  }
  // Every index not yet used fills a later slot, disabled, so the list holds each source exactly
  // once.
  for (int i = 0; i < kSourceCount; ++i) {
    if (!used[i]) list[position++] = {i, false};
  }
  settings.created.sources = list;
  settings.modified.correct = false;
  return settings;
}

// File name -> proposed Created date (or the no-date text) of every row.
std::map<std::string, std::string> Proposals(const std::string& folder,
                                             const CorrectionSettings& settings,
                                             FileReaders readers = InstalledReaders()) {
  AnalysisRequest request;
  request.folder = folder;
  request.settings = settings;
  request.readers = readers;
  ResultList list;
  test::RecordingView view;
  EXPECT_EQ(RunAnalysis(request, list, view), AnalysisOutcome::kCompleted);
  std::map<std::string, std::string> proposals;
  // The first two lines are skipped, and lines without a tab, such as folder lines, are not file
  // rows.
  for (size_t i = 2; i < list.lines.size(); ++i) {
    if (list.lines[i].text.find('\t') == std::string::npos) continue;
    const auto row = SplitRow(list.lines[i].text);
    // Column 0 holds the file name and column 2 the proposed Created date.
    proposals[row[0]] = row[2];
  }
  return proposals;
}

struct SidecarCase {
  std::string what;
  std::string media;                                        // the file that is to be dated
  std::vector<std::pair<std::string, std::string>> others;  // further files: name, contents
  std::string expected;                                     // empty: no date
};

std::vector<SidecarCase> Cases() {
  // 1563091953 is the Unix time that kTaken shows; numbered-duplicate cases give the
  // wrong-candidate sidecar 1577923200, so picking it would produce a different date.
  const std::string good = Sidecar("1563091953");
  std::vector<SidecarCase> cases = {
      {"plain", "IMG_1234.jpg", {{"IMG_1234.jpg.json", good}}, kTaken},
      {"supplemental", "IMG_1234.jpg", {{"IMG_1234.jpg.supplemental-metadata.json", good}}, kTaken},
      {"supplemental cut to .supplemental-me",
       "IMG_20190714_101233_HDR_01.jpg",
       {{"IMG_20190714_101233_HDR_01.jpg.supplemental-me.json", good}},
       kTaken},
      {"supplemental cut to .suppl",
       "PXL_20190714_081233123.MP.PORTRAIT12.jpg",
       {{"PXL_20190714_081233123.MP.PORTRAIT12.jpg.suppl.json", good}},
       kTaken},
      {"supplemental cut to .s",
       "PXL_20190714_081233123.MP.PORTRAIT_12345.jpg",
       {{"PXL_20190714_081233123.MP.PORTRAIT_12345.jpg.s.json", good}},
       kTaken},
      {"supplemental cut away",
       "PXL_20190714_081233123.MP.PORTRAIT_1234567.jpg",
       {{"PXL_20190714_081233123.MP.PORTRAIT_1234567.jpg.json", good}},
       kTaken},
      {"long name cut inside the extension",
       "Urlaub in Knaufspesch in der Schneifel (38).JPG",
       {{"Urlaub in Knaufspesch in der Schneifel (38).JP.json", good}},
       kTaken},
      {"long name with umlauts cut by characters",
       "Schöne Grüße aus Köln, Düsseldorf und Münster.jpg",
       {{"Schöne Grüße aus Köln, Düsseldorf und Münster..json", good}},
       kTaken},
      {"name with umlauts",
       "Grüße aus München.jpg",
       {{"Grüße aus München.jpg.json", good}},
       kTaken},
      {"numbered duplicate",
       "IMG_1234(1).jpg",
       {{"IMG_1234.jpg.json", Sidecar("1577923200")}, {"IMG_1234.jpg(1).json", good}},
       kTaken},
      {"numbered duplicate, supplemental",
       "IMG_1234(2).jpg",
       {{"IMG_1234.jpg.supplemental-metadata.json", Sidecar("1577923200")},
        {"IMG_1234.jpg.supplemental-metadata(2).json", good}},
       kTaken},
      {"edited copy", "IMG_1234-edited.jpg", {{"IMG_1234.jpg.json", good}}, kTaken},
      {"edited copy, German", "IMG_1234-bearbeitet.jpg", {{"IMG_1234.jpg.json", good}}, kTaken},
      {"edited copy, French",
       "IMG_1234-modifié.jpg",
       {{"IMG_1234.jpg.supplemental-metadata.json", good}},
       kTaken},
      {"edited copy, Spanish", "IMG_1234-editado.jpg", {{"IMG_1234.jpg.json", good}}, kTaken},
      {"album data is no sidecar", "metadata", {{"metadata.json", good}}, ""},
      {"a sidecar is never dated from a sidecar",
       "IMG_1234.jpg.json",
       {{"IMG_1234.jpg.json.json", good}},
       ""},
      {"missing sidecar", "IMG_1234.jpg", {{"IMG_1235.jpg.json", good}}, ""},
      {"damaged sidecar",
       "IMG_1234.jpg",
       {{"IMG_1234.jpg.json", good.substr(0, good.size() - 20)}},
       ""},
      {"sidecar without the taken time",
       "IMG_1234.jpg",
       {{"IMG_1234.jpg.json", R"({"creationTime": {"timestamp": "1563091953"}})"}},
       ""},
      {"negative timestamp",
       "IMG_1234.jpg",
       {{"IMG_1234.jpg.json", Sidecar("-1000000000")}},
       "1938.04.24 23:13:20"},
      {"zero timestamp", "IMG_1234.jpg", {{"IMG_1234.jpg.json", Sidecar("0")}}, ""},
      {"timestamp that is no number", "IMG_1234.jpg", {{"IMG_1234.jpg.json", Sidecar("15e8")}}, ""},
      {"sidecar past the size bound",
       "IMG_1234.jpg",
       {{"IMG_1234.jpg.json", good + std::string(kMostSidecarBytes, ' ')}},
       ""},
  };
  // Every length .supplemental-metadata can be cut to: the whole name has at most 51 characters.
  const std::string middle = ".supplemental-metadata";
  // The media name has 46 - kept characters and the sidecar adds kept characters of the middle
  // plus ".json", always 51: kept = 0 gives 42 P's + ".jpg" + ".json", and kept = 21 gives 21 P's
  // + ".jpg" + 21 characters + ".json".
  for (size_t kept = 0; kept < middle.size(); ++kept) {
    const std::string media = std::string(46 - kept - 4, 'P') + ".jpg";
    cases.push_back({"supplemental cut to " + std::to_string(kept) + " characters",
                     media,
                     {{media + middle.substr(0, kept) + ".json", good}},
                     kTaken});
  }
  return cases;
}

TEST(TakeoutSidecars, FoundByNameAndReadThroughTheAnalysis) {
  for (const SidecarCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Each case gets its own empty folder, so sidecars from one case cannot date another.
    test::TempFolder folder;
    folder.WriteFile(c.media);
    for (const auto& [name, contents] : c.others) folder.WriteFile(name, contents);
    const auto proposals = Proposals(folder.path(), CreatedFrom({"JSON taken"}));
    // The media file must have exactly one row, whether or not it got a date.
    ASSERT_EQ(proposals.count(c.media), 1u);
    EXPECT_EQ(proposals.at(c.media),
              c.expected.empty() ? Text("GAD00321") : test::OnTestFileSystem(c.expected));
    // The sidecars themselves get no date.
    for (const auto& [name, contents] : c.others) {
      // Every other file in the case, including any sidecar that was matched, must show the
      // no-date text.
      EXPECT_EQ(proposals.at(name), Text("GAD00321")) << name;
    }
  }
}

TEST(TakeoutSidecars, NamesComeFromTheMediaNameAlone) {
  EXPECT_EQ(TakeoutSidecarNames("IMG_1.jpg"),
            (std::vector<std::string>{"IMG_1.jpg.json", "IMG_1.jpg.supplemental-metadata.json"}));
  // For a numbered name, the names with the number kept in place come first, then the ones with
  // the number moved after the extension or after the supplemental part.
  EXPECT_EQ(
      TakeoutSidecarNames("IMG_1(3).jpg"),
      (std::vector<std::string>{"IMG_1(3).jpg.json", "IMG_1(3).jpg.supplemental-metadata.json",
                                "IMG_1.jpg(3).json", "IMG_1.jpg.supplemental-metadata(3).json"}));
  // A media name ending in .JSON gets no candidates at all, which matches the rule that sidecars
  // are never dated from sidecars.
  EXPECT_TRUE(TakeoutSidecarNames("IMG_1.JSON").empty());
  // Whatever candidates Metadata gets, Metadata.json is never among them, since that file holds
  // album data.
  for (const std::string& name : TakeoutSidecarNames("Metadata")) EXPECT_NE(name, "Metadata.json");
}

// What the reader takes from a sidecar's text, beyond the file-level cases above.
TEST(TakeoutSidecars, TakenTimeOfTheText) {
  // The Unix seconds are shifted by kSecondsFrom1601To1970 and converted to local time, which is
  // the form TakeoutTakenDate returns; 0 means no date.
  const DateValue taken = ToLocalFromUtc(1563091953 + platform::kSecondsFrom1601To1970);
  const struct {
    const char* what;
    std::string json;
    DateValue expected;
  } cases[] = {
      {"string", R"({"photoTakenTime": {"timestamp": "1563091953"}})", taken},
      {"integer", R"({"photoTakenTime": {"timestamp": 1563091953}})", taken},
      {"key written twice: the last", R"({"photoTakenTime": {"timestamp": "1"},
        "photoTakenTime": {"timestamp": "1563091953"}})",
       taken},
      {"timestamp written twice: the last",
       R"({"photoTakenTime": {"timestamp": "1", "timestamp": "1563091953"}})", taken},
      {"timestamp one level too deep", R"({"photoTakenTime": {"x": {"timestamp": "1563091953"}}})",
       0},
      {"taken time no object", R"({"photoTakenTime": "1563091953"})", 0},
      {"timestamp a fraction", R"({"photoTakenTime": {"timestamp": 1563091953.5}})", 0},
      {"timestamp beyond 64 bits", R"({"photoTakenTime": {"timestamp": "99999999999999999999"}})",
       0},
      {"text after the document", R"({"photoTakenTime": {"timestamp": "1563091953"}} x)", 0},
      {"broken after the timestamp", R"({"photoTakenTime": {"timestamp": "1563091953"}, "a": })",
       0},
      {"not UTF-8", "{\"photoTakenTime\": {\"timestamp\": \"1563091953\"}, \"a\": \"\xff\"}", 0},
      {"an array", R"([{"photoTakenTime": {"timestamp": "1563091953"}}])", 0},
      {"empty", "", 0},
  };
  // Numbers and numeric strings both count, a repeated key takes the last value, and any fraction,
  // overflow, trailing text, bad JSON, non-UTF-8 text or non-object root gives 0.
  for (const auto& c : cases) EXPECT_EQ(TakeoutTakenDate(c.json), c.expected) << c.what;
}

// This counter is reset before each run, so it counts the sidecar reads of that run alone.
int sidecar_reads = 0;
// This wrapper counts each call and then hands the call to the installed sidecar reader, so
// proposals stay the same as without it.
DateValue CountingSidecarReader(const std::string& path, ReaderContext& context) {
  ++sidecar_reads;
  return InstalledReaders().takeout_sidecar(path, context);
}

TEST(TakeoutSidecars, ReadOnlyWhenNoEarlierSourceGaveADate) {
  test::TempFolder folder;
  folder.WriteFile("IMG_1.jpg");
  folder.WriteFile("IMG_1.jpg.json", Sidecar("1563091953"));
  FileReaders readers = InstalledReaders();
  readers.takeout_sidecar = CountingSidecarReader;
  CorrectionSettings fixed_first = CreatedFrom({"FIXEDDATE", "JSON taken"});
  fixed_first.created.fixed = CalendarTime{2001, 2, 3, 4, 5, 6};
  const struct {
    CorrectionSettings settings;
    int reads;
    // FIXEDDATE first gives a date before JSON taken is reached, so no read happens; SAMEDATE
    // alone never reads and shows GAD00320 instead.
    std::string proposal;
  } runs[] = {
      {CreatedFrom({"JSON taken", "SAMEDATE"}), 1, kTaken},
      {CreatedFrom({"FILENAME", "JSON taken"}), 1, kTaken},  // no pattern: no file-name date
      {fixed_first, 0, "2001.02.03 04:05:06"},
      {CreatedFrom({"SAMEDATE"}), 0, Text("GAD00320")},
  };
  for (const auto& run : runs) {
    sidecar_reads = 0;
    const auto proposals = Proposals(folder.path(), run.settings, readers);
    EXPECT_EQ(proposals.at("IMG_1.jpg"), test::OnTestFileSystem(run.proposal));
    EXPECT_EQ(sidecar_reads, run.reads);
  }
  // Both lists ask for it: read once for the file.
  CorrectionSettings both = CreatedFrom({"JSON taken"});
  // Modified gets the same list, so both targets ask for JSON taken on the same file.
  both.modified = both.created;
  sidecar_reads = 0;
  Proposals(folder.path(), both, readers);
  // Only one read happens, so the two targets share the sidecar result.
  EXPECT_EQ(sidecar_reads, 1);
}

}  // namespace
}  // namespace kalvento
