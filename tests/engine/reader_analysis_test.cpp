// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The analysis run with the installed readers and the real outside tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/analysis.h"
#include "platform/files.h"
#include "platform/replacing_file.h"
#include "recording_view.h"
#include "sources/exif_fixtures.h"
#include "sources/exiftool_session.h"
#include "sources/exiv2_dates.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Created takes only `code`; Modified is not corrected.
CorrectionSettings CreatedFrom(const std::string& code) {
  // Starts from the default settings; only the created source list and the modified switch below
  // are changed.
  CorrectionSettings settings;
  SourceList list;
  // The chosen source takes position 0, enabled, so it is the only source the Created chain can
  // use.
  list[0] = {SourceIndexOf(Target::kCreated, code), true};
  size_t position = 1;
  // The other indexes fill positions 1 onward in rising order, all disabled, skipping the chosen
  // one. The list therefore stays a permutation of all kSourceCount sources. With twelve sources
  // and a chosen index of 7, positions 1 to 11 get 0 to 6 and then 8 to 11.
  for (int i = 0; i < kSourceCount; ++i) {
    if (i != list[0].index) list[position++] = {i, false};
  }
  settings.created.sources = list;
  // Turning Modified off leaves the Created column as the only proposal a test has to look at.
  settings.modified.correct = false;
  return settings;
}

// The first file row's fields.
std::array<std::string, kColumnCount> AnalyseOneFile(const std::string& folder,
                                                     const CorrectionSettings& settings,
                                                     ReaderContext context) {
  AnalysisRequest request;
  request.folder = folder;
  request.settings = settings;
  // The context is taken by value, so it is moved into the request rather than copied again.
  request.context = std::move(context);
  ResultList list;
  test::RecordingView view;
  // Every call must complete the run; a failed check here still lets the row search below go on.
  EXPECT_EQ(RunAnalysis(request, list, view), AnalysisOutcome::kCompleted);
  // Indexes 0 and 1 are the header and its spacer. Folder lines, spacers and notes in these
  // temporary folders hold no tab, so the first line with a tab is the first file row.
  for (size_t i = 2; i < list.lines.size(); ++i) {
    // SplitRow gives kColumnCount fields, in the header's order: 2 is the new Created, 4 the new
    // Modified and 5 the first Info column.
    if (list.lines[i].text.find('\t') != std::string::npos) return SplitRow(list.lines[i].text);
  }
  // An empty array makes each later field check fail as well, instead of reading out of range.
  ADD_FAILURE() << "no file row";
  return {};
}

// Each test gets a fresh temporary folder and one session on the exiftool at /usr/bin, so these
// tests need that program installed.
class ReaderAnalysisTest : public ::testing::Test {
 protected:
  test::TempFolder folder_;
  ExifToolSession session_{"/usr/bin/exiftool"};
};

// Only DateTimeOriginal is written. The expected Created value goes through
// test::OnTestFileSystem, as every Created proposal in this file does, while Modified values are
// compared as written.
TEST_F(ReaderAnalysisTest, AJpegIsProposedItsExifTakenDate) {
  ASSERT_TRUE(test::MakeJpegWithTags(folder_.path() + "photo.jpg",
                                     {"-DateTimeOriginal=2019:07:14 10:12:33"}));
  ReaderContext context;
  context.exiftool = &session_;
  const auto row = AnalyseOneFile(folder_.path(), CreatedFrom("EXIF taken"), context);
  EXPECT_EQ(row[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row[5], Text("GAD00404"));
}

// The -n option makes exiftool write the all-zero value as given. The two ASSERTs prove the file
// holds both tags, so a failure below points at the analysis rather than the fixture.
TEST_F(ReaderAnalysisTest, AnAllZeroTakenDateStopsTheChainEvenWithAValidCreateDate) {
  ASSERT_TRUE(test::MakeJpegWithTags(
      folder_.path() + "photo.jpg",
      {"-n", "-DateTimeOriginal=0000:00:00 00:00:00", "-CreateDate=2019:07:14 10:12:33"}));
  ASSERT_EQ(session_.QueryExifTag(folder_.path() + "photo.jpg", "[EXIF] DateTimeOriginal"),
            "0000:00:00 00:00:00");
  ASSERT_EQ(session_.QueryExifTag(folder_.path() + "photo.jpg", "[EXIF] CreateDate"),
            "2019:07:14 10:12:33");
  ReaderContext context;
  context.exiftool = &session_;
  const auto row = AnalyseOneFile(folder_.path(), CreatedFrom("EXIF taken"), context);
  // The valid CreateDate in the same file does not turn into a proposal.
  EXPECT_EQ(row[2], Text("GAD00321"));  // no new date
}

// Every line of an analysis with the default sources (all four image codes enabled).
// With `helper`, the photos exiv2 reads go to it unless `reader` says ExifTool.
std::vector<std::string> AnalysisLines(const std::string& folder, ExifToolSession& session,
                                       HelperPool* helper = nullptr,
                                       ImageReader reader = ImageReader::kAuto) {
  // Every setting but the image reader stays at its default, so all image sources take part. A
  // null helper means the run has no helper pool.
  AnalysisRequest request;
  request.folder = folder;
  request.settings.image_reader = reader;
  request.context.exiftool = &session;
  request.context.image_helper = helper;
  ResultList list;
  test::RecordingView view;
  EXPECT_EQ(RunAnalysis(request, list, view), AnalysisOutcome::kCompleted);
  std::vector<std::string> lines;
  // The header, folder lines, spacers and notes are kept too, so a comparison also covers the
  // order and the count of every line.
  for (const auto& line : list.lines) lines.push_back(line.text);
  return lines;
}

// Photos of every kind the image readers take, good and broken, in a folder tree. HEIC is left
// out: exiftool cannot make one from nothing, and such files go to the byte scanner anyway.
void MakePhotoTree(const test::TempFolder& folder) {
  const std::string& top = folder.path();
  // This photo carries both a taken date and a modify date, so both the Created and the Modified
  // columns are filled.
  ASSERT_TRUE(test::MakeJpegWithTags(top + "photo.jpg", {"-DateTimeOriginal=2019:07:14 10:12:33",
                                                         "-ModifyDate=2019:07:15 08:00:00"}));
  ASSERT_TRUE(test::MakeJpegWithTags(
      top + "Straße – café.JPG",
      {"-XMP:CreateDate=2017:03:04 05:06", "-XMP:ModifyDate=2017:03:05 06:07:08"}));
  ASSERT_TRUE(test::MakeJpegWithTags(
      top + "iptc.jpeg", {"-IPTC:DateCreated=2016:01:02", "-IPTC:TimeCreated=03:04:05"}));
  ASSERT_TRUE(test::MakeJpegWithTags(
      top + "zero.jpg",
      {"-n", "-DateTimeOriginal=0000:00:00 00:00:00", "-CreateDate=2015:05:05 05:05:05"}));
  const std::string tiff = top + "scan.tif";
  test::TempFolder scratch;
  // The TIFF is first written from fixed bytes and then tagged by exiftool.
  ASSERT_TRUE(platform::WriteWholeFile(tiff, test::TinyTiffBytes(), 0644));
  ASSERT_TRUE(test::WriteTagsWithExifTool(
      tiff, {"-DateTimeOriginal=2018:01:02 03:04:05", "-ModifyDate=2018:02:03 04:05:06"}));
  // The tagged bytes are copied under other names below, so the raw extensions, the burst and the
  // subfolders carry known dates without further exiftool runs.
  const std::string tiff_bytes = test::ReadFileBytes(tiff);
  const std::string jpeg_bytes = test::ReadFileBytes(top + "photo.jpg");
  // Raw-like files (TIFF inside), files ExifTool cannot read, and the readers beside it.
  folder.WriteFile("raw.nef", tiff_bytes);
  folder.WriteFile("raw.DNG", tiff_bytes);
  // These files hold no readable image at all: broken, empty or only a header.
  folder.WriteFile("broken.jpg", "not a photo at all");
  folder.WriteFile("empty.cr2", "");
  folder.WriteFile("text.tiff", "II*\0 but nothing after it");
  folder.WriteFile("picture.png", "\x89PNG\r\n\x1a\n tIME nothing readable");
  folder.WriteFile("notes.txt", "no dates");
  folder.WriteFile("sidecar.xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
  // Fourteen copies give the pooled readers more files than there are sessions to share out.
  for (int i = 0; i < 14; ++i) folder.WriteFile("burst " + std::to_string(i) + ".jpg", jpeg_bytes);
  // Subfolders two levels deep, with a blank and an umlaut in names, check that the walk and the
  // readers keep the paths as they are.
  folder.WriteFile("more/inner.tif", tiff_bytes);
  folder.WriteFile("more/inner broken.jpg", "");
  folder.WriteFile("more/Überblick.jpg", jpeg_bytes);
  folder.WriteFile("more/deeper/last.jpg", jpeg_bytes);
}

TEST_F(ReaderAnalysisTest, SeveralExifToolSessionsGiveTheSameResultsAsOne) {
  const std::string& top = folder_.path();
  MakePhotoTree(folder_);
  const std::vector<std::string> one = AnalysisLines(top, session_);
  // The last argument asks for four sessions in place of one. The expected lines come from the
  // single-session run above.
  ExifToolSession several("/usr/bin/exiftool", kExifToolSilenceLimit, "", 4);
  const std::vector<std::string> pooled = AnalysisLines(top, several);
  // The whole list must match line for line, so neither the order nor the content may depend on
  // which session read a file.
  EXPECT_EQ(pooled, one);
  // Once RunAnalysis has returned, no process of the pool remains.
  EXPECT_TRUE(several.ProcessIds().empty());  // the run ended them

  // The sessions did read the files: the dates of each kind are there.
  const auto row_of = [&](const std::string& name) {
    for (const std::string& line : pooled) {
      // Matching the name plus a tab avoids a match on a longer name with the same beginning. A
      // miss returns an empty array, so the checks then fail.
      if (line.starts_with(name + "\t")) return SplitRow(line);
    }
    ADD_FAILURE() << name;
    return std::array<std::string, kColumnCount>{};
  };
  EXPECT_EQ(row_of("photo.jpg")[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  // Index 4 is the new Modified, taken from ModifyDate and compared without the file-system
  // conversion.
  EXPECT_EQ(row_of("photo.jpg")[4], "2019.07.15 08:00:00");
  EXPECT_EQ(row_of("burst 13.jpg")[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row_of("Straße – café.JPG")[2], test::OnTestFileSystem("2017.03.04 05:06:00"));
  EXPECT_EQ(row_of("Straße – café.JPG")[4], "2017.03.05 06:07:08");
  EXPECT_EQ(row_of("iptc.jpeg")[2], test::OnTestFileSystem("2016.01.02 03:04:05"));
  EXPECT_EQ(row_of("zero.jpg")[2], Text("GAD00321"));
  EXPECT_EQ(row_of("scan.tif")[2], test::OnTestFileSystem("2018.01.02 03:04:05"));
  // The .nef copy of the TIFF gets its Modified date from the TIFF's ModifyDate.
  EXPECT_EQ(row_of("raw.nef")[4], "2018.02.03 04:05:06");
  EXPECT_EQ(row_of("raw.DNG")[2], test::OnTestFileSystem("2018.01.02 03:04:05"));
  EXPECT_EQ(row_of("inner.tif")[2], test::OnTestFileSystem("2018.01.02 03:04:05"));
  EXPECT_EQ(row_of("Überblick.jpg")[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row_of("last.jpg")[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  // Unreadable and empty files end with the no-date text in their row rather than ending the run.
  EXPECT_EQ(row_of("broken.jpg")[2], Text("GAD00321"));
  EXPECT_EQ(row_of("empty.cr2")[2], Text("GAD00321"));
}

TEST_F(ReaderAnalysisTest, Exiv2GivesTheRowsExifToolGives) {
  MakePhotoTree(folder_);
  // The same session and helper serve both runs. The first is forced to ExifTool, and the second
  // uses kAuto, where the helper takes the photos it reads.
  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "image"), kHelperSilenceLimit, 2);
  const std::vector<std::string> through_exiftool =
      AnalysisLines(folder_.path(), session_, &helper, ImageReader::kExifTool);
  const std::vector<std::string> through_exiv2 = AnalysisLines(folder_.path(), session_, &helper);
  EXPECT_EQ(through_exiv2, through_exiftool);
  // The helper's processes are ended by the run as well.
  EXPECT_TRUE(helper.ProcessIds().empty());  // the run ended them
}

TEST_F(ReaderAnalysisTest, AFolderOfPhotosExiv2ReadsStartsNoExifTool) {
  // An ExifTool that leaves a mark when it is started.
  test::TempFolder tools;
  const std::string mark = tools.path() + "started";
  // The script leaves the mark file and then hands its arguments to the real exiftool. Any start
  // of this tool is therefore visible afterwards.
  const std::string exiftool = tools.WriteFile(
      "exiftool", "#!/bin/sh\ntouch '" + mark + "'\nexec /usr/bin/exiftool \"$@\"\n");
  // Without the execute bits the session could not start the script.
  ASSERT_EQ(chmod(exiftool.c_str(), 0755), 0);
  ExifToolSession marked(exiftool);
  // Lower-case, upper-case and .jpeg extensions must all go to the helper.
  for (const char* name : {"a.jpg", "b.JPG", "c.jpeg"}) {
    ASSERT_TRUE(
        test::MakeJpegWithTags(folder_.path() + name, {"-DateTimeOriginal=2019:07:14 10:12:33"}));
  }
  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "image"), kHelperSilenceLimit, 2);
  const std::vector<std::string> lines = AnalysisLines(folder_.path(), marked, &helper);
  int dated = 0;
  for (const std::string& line : lines) {
    if (line.find("2019.07.14 10:12:33") != std::string::npos) ++dated;
  }
  // The date is found in exactly three lines, one per photo.
  EXPECT_EQ(dated, 3);
  // No mark means the run never started ExifTool at all.
  EXPECT_FALSE(test::PathExistsForTesting(mark));
  // Asked for ExifTool's reading, the same run starts it.
  AnalysisLines(folder_.path(), marked, &helper, ImageReader::kExifTool);
  // The mark appears once ExifTool is chosen, which proves the script does work when it is
  // started.
  EXPECT_TRUE(test::PathExistsForTesting(mark));
}

}  // namespace
}  // namespace kalvento
