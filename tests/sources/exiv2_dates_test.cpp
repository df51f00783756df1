// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The exiv2 image reader against the ExifTool reader: the same four dates, file by file, over a
// matrix of date tags written by exiftool into every container exiv2 reads for us. And the
// helper processes: a file that hangs or kills one costs that file only.

#include "sources/exiv2_dates.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "sources/exif_fixtures.h"
#include "sources/exiftool_session.h"
#include "sources/image_dates.h"
#include "test_support.h"

namespace kalvento {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// ---- containers, each the smallest file exiftool will write tags into ----------------------

std::string TinyPngBytes() {
  return std::string(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
      "\x00\x01\x08\x00\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c\x63"
      "\x60\x00\x00\x00\x02\x00\x01\x48\xaf\xa4\x71\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
      "\x82",
      67);
}

// A 1×1 lossless WebP.
std::string TinyWebpBytes() {
  return std::string(
      "RIFF\x1a\x00\x00\x00WEBPVP8L\x0d\x00\x00\x00\x2f\x00\x00\x00\x10\x07\x10\x11\x11\x88\x88"
      "\xfe\x07\x00",
      34);
}

struct Container {
  const char* extension;
  std::string (*bytes)();
  std::vector<std::string> own_tags;  // what makes the file that kind of file
};

const std::vector<Container>& Containers() {
  static const std::vector<Container> containers = {
      {"jpg", test::TinyJpegBytes, {}},
      {"tif", test::TinyTiffBytes, {}},
      {"png", TinyPngBytes, {}},
      {"webp", TinyWebpBytes, {}},
      {"dng", test::TinyTiffBytes, {"-DNGVersion=1.4.0.0", "-Make=Kalvento"}},
      {"cr2", test::TinyCr2Bytes, {"-Make=Canon", "-Model=Canon EOS 5D Mark II"}},
      {"nef", test::TinyTiffBytes, {"-Make=NIKON CORPORATION", "-Model=NIKON D800"}},
  };
  return containers;
}

// Each date tag alone and in combination: IPTC with and without time, XMP with and without
// seconds, all-zero placeholders, dotted dates.
const std::vector<std::vector<std::string>>& TagMatrix() {
  static const std::vector<std::vector<std::string>> matrix = {
      {},
      {"-EXIF:DateTimeOriginal=2019:07:14 10:12:33"},
      {"-EXIF:CreateDate=2018:01:02 03:04:05"},
      {"-EXIF:ModifyDate=2020:02:29 23:59:59"},
      {"-EXIF:DateTimeOriginal=2019:07:14 10:12:33", "-EXIF:CreateDate=2018:01:02 03:04:05",
       "-EXIF:ModifyDate=2020:02:29 23:59:59"},
      {"-EXIF:DateTimeOriginal#=0000:00:00 00:00:00", "-EXIF:CreateDate=2018:01:02 03:04:05"},
      {"-EXIF:ModifyDate#=0000:00:00 00:00:00"},
      {"-EXIF:DateTimeOriginal#=14.07.2019 10:12:33"},
      {"-EXIF:DateTimeOriginal#=2019:07:14 10:12"},
      {"-IPTC:DateCreated=2019:07:14", "-IPTC:TimeCreated=10:12:33+02:00"},
      {"-IPTC:DateCreated=2019:07:14"},
      {"-IPTC:TimeCreated=10:12:33"},
      {"-XMP-xmp:CreateDate=2019:07:14 10:12:33+02:00"},
      {"-XMP-xmp:CreateDate=2019:07:14 10:12+02:00"},
      {"-XMP-xmp:CreateDate=2019:07:14"},
      {"-XMP-xmp:ModifyDate=2021:03:04 05:06:07"},
      {"-XMP-xmp:ModifyDate=2021:03:04 05:06"},
      {"-XMP-photoshop:DateCreated=2017:05:06 07:08:09"},
      {"-XMP-exif:DateTimeOriginal=2016:01:02 03:04:05"},
      {"-XMP-exif:DateTimeOriginal=2016:01:02 03:04"},
      {"-XMP-xmp:MetadataDate=2015:11:12 13:14:15+01:00"},
      {"-XMP-xmp:CreateDate=2019:07:14 10:12:33.45+02:00"},
      {"-XMP-xmp:ModifyDate=2019:07:14 10:12:33Z"},
      {"-XMP-xmp:CreateDate=2019:07"},
      {"-EXIF:DateTimeOriginal#=2019:07:14T10:12:33"},
      {"-EXIF:DateTimeOriginal#=  2019:07:14 10:12:33"},
      {"-IPTC:DateCreated#=20190714", "-IPTC:TimeCreated#=101233"},
      {"-IPTC:DateCreated=0000:00:00", "-IPTC:TimeCreated=00:00:00",
       "-XMP-photoshop:DateCreated=2017:05:06"},
      {"-IPTC:DateCreated=2019:07:14", "-IPTC:TimeCreated=10:12:33",
       "-XMP-exif:DateTimeOriginal=2016:01:02 03:04:05"},
      {"-EXIF:DateTimeOriginal=2019:07:14 10:12:33", "-IPTC:DateCreated=2018:07:14",
       "-IPTC:TimeCreated=11:12:13+02:00", "-XMP-xmp:CreateDate=2017:07:14 12:12:33",
       "-XMP-xmp:ModifyDate=2016:07:14 13:12", "-EXIF:ModifyDate=2015:07:14 14:12:33"},
  };
  return matrix;
}

std::string Show(const ImageDates& dates) {
  return std::to_string(dates.taken) + " " + std::to_string(dates.iptc_created) + " " +
         std::to_string(dates.exif_changed) + " " + std::to_string(dates.xmp_modified);
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += argument + " ";
  return text;
}

class Exiv2DifferentialTest : public ::testing::TestWithParam<Container> {};

TEST_P(Exiv2DifferentialTest, SameFourDatesAsExifToolFileByFile) {
  const Container& container = GetParam();
  TempFolder folder;
  std::vector<std::string> paths;
  std::vector<std::pair<std::string, std::vector<std::string>>> writes;
  for (size_t k = 0; k < TagMatrix().size(); ++k) {
    std::vector<std::string> arguments = container.own_tags;
    arguments.insert(arguments.end(), TagMatrix()[k].begin(), TagMatrix()[k].end());
    paths.push_back(folder.WriteFile("case" + std::to_string(k) + "." + container.extension,
                                     container.bytes()));
    if (!arguments.empty()) writes.emplace_back(paths.back(), std::move(arguments));
  }
  ASSERT_TRUE(test::WriteTagsWithExifTool(writes)) << container.extension;
  ExifToolSession exiftool("/usr/bin/exiftool");
  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "image"), kHelperSilenceLimit, 2);
  helper.ExpectFiles(paths);
  ReaderContext context;
  context.exiftool = &exiftool;
  int dated = 0;
  for (size_t k = 0; k < paths.size(); ++k) {
    bool refused = true;
    const ImageDates through_exiv2 = ImageDatesFromExiv2Keys(helper.TakeAnswer(paths[k]), &refused);
    const ImageDates through_exiftool = ReadExifImageDates(paths[k], context);
    EXPECT_FALSE(refused) << paths[k];
    EXPECT_EQ(Show(through_exiv2), Show(through_exiftool))
        << container.extension << " case " << k << ": " << Joined(TagMatrix()[k]);
    if (Show(through_exiftool) != "0 0 0 0") ++dated;
  }
  // The matrix is read at all: most cases give ExifTool some date.
  EXPECT_GT(dated, static_cast<int>(paths.size()) / 2) << container.extension;
}

INSTANTIATE_TEST_SUITE_P(Containers, Exiv2DifferentialTest, ::testing::ValuesIn(Containers()),
                         [](const auto& test_case) {
                           return std::string(test_case.param.extension);
                         });

// ---- key conversions -----------------------------------------------------------------------

TEST(Exiv2DatesTest, XmpDatesAsExifToolPrintsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"2019-07-14T10:12:33+02:00", "2019:07:14 10:12:33+02:00"},
      {"2019-07-14T10:12+02:00", "2019:07:14 10:12+02:00"},
      {"2019-07-14T10:12:33.25Z", "2019:07:14 10:12:33.25Z"},
      {"2019-07-14 10:12:33", "2019:07:14 10:12:33"},
      {"2019-07-14", "2019:07:14"},
      {"2019-07", "2019:07"},
      {"2019", "2019"},
      {"2019-07-14T10:12:33 +02:00 x", "2019:07:14T10:12:33 +02:00 x"},
      {"14.07.2019 10:12:33", "14.07.2019 10:12:33"},
      {"", ""},
  };
  for (const auto& [value, printed] : cases) EXPECT_EQ(ExifToolXmpDate(value), printed) << value;
}

TEST(Exiv2DatesTest, RefusedFileIsMarkedAndGivesNothing) {
  bool refused = false;
  const ImageDates dates = ImageDatesFromExiv2Keys(
      {{"refused", "unknown image type"}, {"Exif.Photo.DateTimeOriginal", "2019:07:14 10:12:33"}},
      &refused);
  EXPECT_TRUE(refused);
  EXPECT_EQ(Show(dates), "0 0 0 0");
}

TEST(Exiv2DatesTest, ReaderAsksExifToolForWhatExiv2Refuses) {
  TempFolder folder;
  // A JPEG with a PNG name: exiv2 goes by contents and reads it; a text named .jpg it refuses.
  const std::string text = folder.WriteFile("note.jpg", "not a photo at all");
  ExifToolSession exiftool("/usr/bin/exiftool");
  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "image"), kHelperSilenceLimit, 1);
  ReaderContext context;
  context.exiftool = &exiftool;
  context.image_helper = &helper;
  EXPECT_EQ(Show(ReadExiv2ImageDates(text, context)), "0 0 0 0");
  EXPECT_FALSE(exiftool.ProcessIds().empty()) << "the refused file went to ExifTool";

  const std::string photo = folder.WriteFile("photo.jpg", test::TinyJpegBytes());
  ASSERT_TRUE(test::WriteTagsWithExifTool(photo, {"-DateTimeOriginal=2019:07:14 10:12:33"}));
  exiftool.StopExifTool();
  EXPECT_NE(ReadExiv2ImageDates(photo, context).taken, 0);
  EXPECT_TRUE(exiftool.ProcessIds().empty()) << "a photo exiv2 reads starts no ExifTool";
}

// ---- isolation ------------------------------------------------------------------------------

// Four dated photos with `bad_count` named pipes from index `bad` on: opening one waits for ever,
// a file that hangs the reader. Each is asked of one helper in turn; with `crash`, the helper is
// given a segmentation fault (as a bad parse would) while it sits in a pipe (a helper that was
// ended by a signal is asked once more, and that one ends by the silence limit). The taken dates.
std::vector<DateValue> TakenThroughOneHelper(size_t bad, size_t bad_count,
                                             std::chrono::milliseconds silence_limit, bool crash) {
  TempFolder folder;
  std::vector<std::string> paths;
  std::vector<std::pair<std::string, std::vector<std::string>>> writes;
  for (int k = 0; k < 4; ++k) {
    paths.push_back(folder.WriteFile("photo" + std::to_string(k) + ".jpg", test::TinyJpegBytes()));
    writes.push_back(
        {paths.back(), {"-DateTimeOriginal=2019:07:1" + std::to_string(k) + " 10:12:33"}});
  }
  EXPECT_TRUE(test::WriteTagsWithExifTool(writes));
  for (size_t k = bad; k < bad + bad_count; ++k) {
    paths.insert(paths.begin() + static_cast<long>(k),
                 folder.path() + "bad" + std::to_string(k) + ".jpg");
    EXPECT_EQ(mkfifo(paths[k].c_str(), 0600), 0);
  }
  const auto is_bad = [&](size_t k) { return k >= bad && k < bad + bad_count; };

  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "image"), silence_limit, 1);
  helper.ExpectFiles(paths);
  std::vector<DateValue> taken;
  for (size_t k = 0; k < paths.size(); ++k) {
    // The helper that sits in the pipe is hit, once.
    std::atomic<bool> done = false;
    std::thread crasher([&] {
      if (crash && is_bad(k)) test::CrashWhileInAPipe([&] { return helper.ProcessIds(); }, done, 1);
    });
    taken.push_back(ImageDatesFromExiv2Keys(helper.TakeAnswer(paths[k])).taken);
    done = true;
    crasher.join();
  }
  for (size_t k = 0; k < taken.size(); ++k) EXPECT_EQ(taken[k] == 0, is_bad(k)) << k;
  return taken;
}

TEST(Exiv2HelperTest, AFileThatHangsTheHelperCostsThatFileOnly) {
  EXPECT_EQ(TakenThroughOneHelper(2, 1, 500ms, /*crash=*/false).size(), 5u);
}

TEST(Exiv2HelperTest, AFileThatCrashesTheHelperCostsThatFileOnly) {
  EXPECT_EQ(TakenThroughOneHelper(1, 1, 2s, /*crash=*/true).size(), 5u);
}

TEST(Exiv2HelperTest, ARunOfBadFilesCostsThoseFilesOnly) {
  {
    SCOPED_TRACE("hanging");
    EXPECT_EQ(TakenThroughOneHelper(1, 3, 300ms, /*crash=*/false).size(), 7u);
  }
  SCOPED_TRACE("crashing");
  EXPECT_EQ(TakenThroughOneHelper(0, 3, 2s, /*crash=*/true).size(), 7u);
}

}  // namespace
}  // namespace kalvento
