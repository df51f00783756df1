// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The analysis run with the installed readers and the real outside tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis.h"
#include "platform/files.h"
#include "recording_view.h"
#include "sources/exif_fixtures.h"
#include "sources/exiftool_session.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Created takes only `code`; Modified is not corrected.
CorrectionSettings CreatedFrom(const std::string& code) {
  CorrectionSettings settings;
  SourceList list;
  list[0] = {SourceIndexOf(Target::kCreated, code), true};
  size_t position = 1;
  for (int i = 0; i < kSourceCount; ++i) {
    if (i != list[0].index) list[position++] = {i, false};
  }
  settings.created.sources = list;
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
  request.context = std::move(context);
  ResultList list;
  test::RecordingView view;
  EXPECT_EQ(RunAnalysis(request, list, view), AnalysisOutcome::kCompleted);
  for (size_t i = 2; i < list.lines.size(); ++i) {
    if (list.lines[i].text.find('\t') != std::string::npos) return SplitRow(list.lines[i].text);
  }
  ADD_FAILURE() << "no file row";
  return {};
}

class ReaderAnalysisTest : public ::testing::Test {
 protected:
  test::TempFolder folder_;
  ExifToolSession session_{"/usr/bin/exiftool"};
};

TEST_F(ReaderAnalysisTest, AJpegIsProposedItsExifTakenDate) {
  ASSERT_TRUE(test::MakeJpegWithTags(folder_.path() + "photo.jpg",
                                     {"-DateTimeOriginal=2019:07:14 10:12:33"}));
  ReaderContext context;
  context.exiftool = &session_;
  const auto row = AnalyseOneFile(folder_.path(), CreatedFrom("EXIF taken"), context);
  EXPECT_EQ(row[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row[5], Text("GAD00404"));
}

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
  EXPECT_EQ(row[2], Text("GAD00321"));  // no new date
}

// Every line of an analysis with the default sources (all four image codes enabled).
std::vector<std::string> AnalysisLines(const std::string& folder, ExifToolSession& session) {
  AnalysisRequest request;
  request.folder = folder;
  request.context.exiftool = &session;
  ResultList list;
  test::RecordingView view;
  EXPECT_EQ(RunAnalysis(request, list, view), AnalysisOutcome::kCompleted);
  std::vector<std::string> lines;
  for (const auto& line : list.lines) lines.push_back(line.text);
  return lines;
}

// HEIC is left out of the ExifTool part: exiftool cannot make one from nothing, and such files
// go to the byte scanner anyway.
TEST_F(ReaderAnalysisTest, SeveralExifToolSessionsGiveTheSameResultsAsOne) {
  const std::string& top = folder_.path();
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
  ASSERT_TRUE(platform::WriteWholeFile(tiff, test::TinyTiffBytes(), 0644));
  ASSERT_TRUE(test::WriteTagsWithExifTool(
      tiff, {"-DateTimeOriginal=2018:01:02 03:04:05", "-ModifyDate=2018:02:03 04:05:06"}));
  const std::string tiff_bytes = test::ReadFileBytes(tiff);
  const std::string jpeg_bytes = test::ReadFileBytes(top + "photo.jpg");
  // Raw-like files (TIFF inside), files ExifTool cannot read, and the readers beside it.
  folder_.WriteFile("raw.nef", tiff_bytes);
  folder_.WriteFile("raw.DNG", tiff_bytes);
  folder_.WriteFile("broken.jpg", "not a photo at all");
  folder_.WriteFile("empty.cr2", "");
  folder_.WriteFile("text.tiff", "II*\0 but nothing after it");
  folder_.WriteFile("picture.png", "\x89PNG\r\n\x1a\n tIME nothing readable");
  folder_.WriteFile("notes.txt", "no dates");
  folder_.WriteFile("sidecar.xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
  for (int i = 0; i < 14; ++i) folder_.WriteFile("burst " + std::to_string(i) + ".jpg", jpeg_bytes);
  folder_.WriteFile("more/inner.tif", tiff_bytes);
  folder_.WriteFile("more/inner broken.jpg", "");
  folder_.WriteFile("more/Überblick.jpg", jpeg_bytes);
  folder_.WriteFile("more/deeper/last.jpg", jpeg_bytes);

  const std::vector<std::string> one = AnalysisLines(top, session_);
  ExifToolSession several("/usr/bin/exiftool", kExifToolSilenceLimit, "", 4);
  const std::vector<std::string> pooled = AnalysisLines(top, several);
  EXPECT_EQ(pooled, one);
  EXPECT_TRUE(several.ProcessIds().empty());  // the run ended them

  // The sessions did read the files: the dates of each kind are there.
  const auto row_of = [&](const std::string& name) {
    for (const std::string& line : pooled) {
      if (line.starts_with(name + "\t")) return SplitRow(line);
    }
    ADD_FAILURE() << name;
    return std::array<std::string, kColumnCount>{};
  };
  EXPECT_EQ(row_of("photo.jpg")[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row_of("photo.jpg")[4], "2019.07.15 08:00:00");
  EXPECT_EQ(row_of("burst 13.jpg")[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row_of("Straße – café.JPG")[2], test::OnTestFileSystem("2017.03.04 05:06:00"));
  EXPECT_EQ(row_of("Straße – café.JPG")[4], "2017.03.05 06:07:08");
  EXPECT_EQ(row_of("iptc.jpeg")[2], test::OnTestFileSystem("2016.01.02 03:04:05"));
  EXPECT_EQ(row_of("zero.jpg")[2], Text("GAD00321"));
  EXPECT_EQ(row_of("scan.tif")[2], test::OnTestFileSystem("2018.01.02 03:04:05"));
  EXPECT_EQ(row_of("raw.nef")[4], "2018.02.03 04:05:06");
  EXPECT_EQ(row_of("raw.DNG")[2], test::OnTestFileSystem("2018.01.02 03:04:05"));
  EXPECT_EQ(row_of("inner.tif")[2], test::OnTestFileSystem("2018.01.02 03:04:05"));
  EXPECT_EQ(row_of("Überblick.jpg")[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row_of("last.jpg")[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row_of("broken.jpg")[2], Text("GAD00321"));
  EXPECT_EQ(row_of("empty.cr2")[2], Text("GAD00321"));
}

}  // namespace
}  // namespace kalvento
