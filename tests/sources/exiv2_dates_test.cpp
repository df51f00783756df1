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

// A TIFF with Canon's raw signature behind the header and the four directories a CR2 has, each
// describing the same 1×1 grey pixel.
std::string TinyCr2Bytes() {
  std::string bytes("II*\0\x10\0\0\0CR\x02\0\0\0\0\0", 16);
  const auto add16 = [&](unsigned value) {
    bytes += static_cast<char>(value & 0xFF), bytes += static_cast<char>(value >> 8);
  };
  const auto add32 = [&](unsigned value) { add16(value & 0xFFFF), add16(value >> 16); };
  const unsigned entries[][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                 {273, 4, 0}, {277, 3, 1}, {278, 3, 1}, {279, 4, 1}};
  const unsigned count = sizeof entries / sizeof entries[0];
  const unsigned directory_size = 2 + 12 * count + 4;
  const unsigned pixel_offset = 16 + 4 * directory_size;
  for (unsigned directory = 0; directory < 4; ++directory) {
    add16(count);
    for (const auto& entry : entries) {
      add16(entry[0]);
      add16(entry[1]);
      add32(1);
      add32(entry[0] == 273 ? pixel_offset : entry[2]);
    }
    add32(directory < 3 ? 16 + (directory + 1) * directory_size : 0);
  }
  bytes += '\x80';
  return bytes;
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
      {"cr2", TinyCr2Bytes, {"-Make=Canon", "-Model=Canon EOS 5D Mark II"}},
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
                         [](const auto& info) { return std::string(info.param.extension); });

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

// Opening a named pipe blocks until someone writes to it: a file that hangs the reader.
std::string HangingFile(const TempFolder& folder, const std::string& name) {
  const std::string path = folder.path() + name;
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  return path;
}

std::vector<std::string> DatedPhotos(const TempFolder& folder, int count) {
  std::vector<std::string> paths;
  for (int k = 0; k < count; ++k) {
    const std::string path =
        folder.WriteFile("photo" + std::to_string(k) + ".jpg", test::TinyJpegBytes());
    EXPECT_TRUE(test::WriteTagsWithExifTool(
        path, {"-DateTimeOriginal=2019:07:1" + std::to_string(k) + " 10:12:33"}));
    paths.push_back(path);
  }
  return paths;
}

TEST(Exiv2HelperTest, AFileThatHangsTheHelperCostsThatFileOnly) {
  TempFolder folder;
  std::vector<std::string> paths = DatedPhotos(folder, 4);
  paths.insert(paths.begin() + 2, HangingFile(folder, "hangs.jpg"));
  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "image"), 500ms, 1);
  helper.ExpectFiles(paths);
  std::vector<std::string> shown;
  for (const std::string& path : paths) {
    shown.push_back(Show(ImageDatesFromExiv2Keys(helper.TakeAnswer(path))));
  }
  for (size_t k = 0; k < paths.size(); ++k) {
    if (k == 2) {
      EXPECT_EQ(shown[k], "0 0 0 0");
    } else {
      EXPECT_NE(shown[k].substr(0, 2), "0 ") << paths[k];
    }
  }
}

TEST(Exiv2HelperTest, AFileThatCrashesTheHelperCostsThatFileOnly) {
  TempFolder folder;
  std::vector<std::string> paths = DatedPhotos(folder, 4);
  paths.insert(paths.begin() + 1, HangingFile(folder, "crashes.jpg"));
  // Long silence limit: the file ends by the crash, not by the wait.
  HelperPool helper(MetadataHelperProtocol(KALVENTO_HELPER, "image"), 60s, 1);
  helper.ExpectFiles(paths);
  EXPECT_NE(ImageDatesFromExiv2Keys(helper.TakeAnswer(paths[0])).taken, 0);
  // While the helper sits in the file, it crashes: a segmentation fault, as a bad parse would
  // give. The helper asked again about it is hit too.
  std::atomic<bool> done = false;
  std::thread crasher([&] {
    while (!done) {
      std::this_thread::sleep_for(100ms);
      for (int pid : helper.ProcessIds()) kill(pid, SIGSEGV);
    }
  });
  const ImageDates lost = ImageDatesFromExiv2Keys(helper.TakeAnswer(paths[1]));
  done = true;
  crasher.join();
  EXPECT_EQ(Show(lost), "0 0 0 0");
  for (size_t k = 2; k < paths.size(); ++k) {
    EXPECT_NE(ImageDatesFromExiv2Keys(helper.TakeAnswer(paths[k])).taken, 0) << paths[k];
  }
}

}  // namespace
}  // namespace kalvento
