// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_runner.h"
#include "dates/datef.h"
#include "engine/result_list.h"
#include "sources/exif_fixtures.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Splits at '\n' with getline, so a final newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test gets a fresh TempFolder that serves as HOME for the run, a "data" folder inside it to
// analyse, and a settings file path that need not exist yet.
class CliAnalyse : public ::testing::Test {
 protected:
  // The paths are joined directly with names below (data_ + "photo.txt"), so they end with "/".
  void SetUp() override {
    data_ = home_.MakeFolder("data");
    settings_ = home_.path() + "settings.ini";
  }
  // The settings option goes right after the command word, so every call reads and saves the
  // test's own file; `arguments` must hold at least the command.
  test::CliResult Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, {"--settings", settings_});
    return test::RunCli(arguments, home_.path());
  }
  test::TempFolder home_;
  std::string data_;
  std::string settings_;
};

// The modified time is 10:12:33 local time (the runner sets TZ=Europe/Berlin); the shift of
// +1:00:00 makes the proposed created date 11:12:33. The output has five lines: the header row,
// the start folder as the third line, the file's row as the fourth.
TEST_F(CliAnalyse, SameDateWithShiftThroughTheCommandLine) {
  const std::string file = home_.WriteFile("data/photo.txt");
  test::SetModifiedUnix(file, 1563091953);  // 2019-07-14 10:12:33 in Berlin
  const auto result = Cli(
      {"analyse", data_, "--created", "CROSSDATE", "--shift-created", "+1:00:00", "--no-modified"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 5u);
  // The header's first column is taken from the line itself, so only the six texts after it are
  // checked, in this order.
  EXPECT_EQ(lines[0], SplitRow(lines[0])[0] + "\t" + Text("GAD00310") + "\t" + Text("GAD00312") +
                          "\t" + Text("GAD00311") + "\t" + Text("GAD00313") + "\t" +
                          Text("GAD00314") + "\t" + Text("GAD00315"));
  EXPECT_EQ(lines[2], data_);
  const auto row = SplitRow(lines[3]);
  EXPECT_EQ(row[0], "photo.txt");
  EXPECT_EQ(row[2], test::OnTestFileSystem("2019.07.14 11:12:33"));
  EXPECT_EQ(row[5], Text("GAD00323"));
  // With --no-modified the modified column stays empty.
  EXPECT_EQ(row[4], "");
}

// The created column comes from DateTimeOriginal and the modified column from ModifyDate; columns
// 5 and 6 name the source of each.
TEST_F(CliAnalyse, APhotoIsProposedItsExifDateThroughTheDeployedExifTool) {
  ASSERT_TRUE(test::MakeJpegWithTags(data_ + "photo.jpg", {"-DateTimeOriginal=2019:07:14 10:12:33",
                                                           "-ModifyDate=2019:07:15 08:00:00"}));
  const auto result =
      Cli({"analyse", data_, "--created", "EXIF taken", "--modified", "EXIF changed"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 5u);
  const auto row = SplitRow(lines[3]);
  EXPECT_EQ(row[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row[4], "2019.07.15 08:00:00");
  EXPECT_EQ(row[5], Text("GAD00404"));
  EXPECT_EQ(row[6], Text("GAD00405"));
}

// A 3GPP phone video without image tags: an "ftyp" and a "moov" whose movie header holds the
// recording time as seconds since 1904 (UTC).
std::string PhoneVideo(uint32_t seconds_since_1904) {
  // Writes a 32-bit value as four bytes, most significant first.
  const auto big = [](uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    return out;
  };
  // The size field counts the 8-byte head (size and type) as well: a 100-byte payload gives a box
  // of 108.
  const auto box = [&](std::string_view type, const std::string& payload) {
    return big(static_cast<uint32_t>(8 + payload.size())) + std::string(type) + payload;
  };
  // Version 0 movie header: flags, creation and modification time, time scale 1000, duration 0,
  // rate 1.0 (0x10000) and volume 1.0 (0x0100), then 10 reserved bytes.
  std::string mvhd = std::string(4, '\0') + big(seconds_since_1904) + big(seconds_since_1904) +
                     big(1000) + big(0) + big(0x10000) + std::string("\x01\0", 2) +
                     std::string(10, '\0');
  // The identity matrix in 16.16 fixed point, with 0x40000000 as its 2.30 corner, then 24 zero
  // bytes and the next track ID 2: the payload ends at 100 bytes.
  for (const uint32_t m : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) mvhd += big(m);
  mvhd += std::string(24, '\0') + big(2);
  return box("ftyp", "3gp4" + big(0x200) + "3gp4") + box("moov", box("mvhd", mvhd));
}

// The seconds between 1904-01-01 and 08:12:33 UTC fit in 32 bits; under Europe/Berlin summer time
// (UTC+2) they show as 10:12:33. The clip has no image tags, so the date is expected from its
// recording time, the second source in the list.
TEST_F(CliAnalyse, APhoneVideoWithoutImageTagsGetsItsRecordingDate) {
  // 2019-07-14 08:12:33 UTC, 10:12:33 in Berlin.
  const uint32_t recorded =
      static_cast<uint32_t>(MakeDate(2019, 7, 14, 8, 12, 33) - MakeDate(1904, 1, 1, 0, 0, 0));
  home_.WriteFile("data/clip.3gp", PhoneVideo(recorded));
  const auto result =
      Cli({"analyse", data_, "--created", "EXIF taken,AV recorded", "--no-modified"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 5u);
  const auto row = SplitRow(lines[3]);
  EXPECT_EQ(row[0], "clip.3gp");
  EXPECT_EQ(row[2], test::OnTestFileSystem("2019.07.14 10:12:33"));
  EXPECT_EQ(row[5], Text("GAD00408"));
}

// Each list alone must end with status 2, a message on stderr and nothing on stdout;
// arguments.back() names the case when it fails. Among them: a depth of 21, a shift without sign,
// a minute of 60, 31 February, an unknown option and an unknown command.
TEST_F(CliAnalyse, BadArgumentsAreRefusedWithExitStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"analyse", "--created", "EXIF taken,NOPE"},
      {"analyse", "--created", "SAMEDATE,SAMEDATE"},
      {"analyse", "--depth", "21"},
      {"analyse", "--depth", "x"},
      {"analyse", "--shift-created", "1:00:00"},
      {"analyse", "--shift-modified", "+1:60:00"},
      {"analyse", "--fixed-created", "31.02.2017,10:00:00"},
      {"analyse", "--created", "FIXEDDATE"},
      {"analyse", "--bogus"},
      {"analyse", "--pattern-created"},
      {"frobnicate"},
  };
  for (const auto& arguments : bad) {
    const auto result = Cli(arguments);
    EXPECT_EQ(result.exit_code, 2) << arguments.back();
    EXPECT_FALSE(result.err.empty()) << arguments.back();
    EXPECT_TRUE(result.out.empty()) << arguments.back();
  }
}

// Links to a file, to nothing and in a cycle, and a folder named with a line feed; a missing
// folder and a dangling link give the same text, as do a file and a link to one. Both analyse and
// correct are checked.
TEST_F(CliAnalyse, FoldersThatCannotBeAnalysedSayWhy) {
  home_.WriteFile("data/photo.txt");
  home_.MakeFolder("line\nfeed");
  const std::string base = home_.path();
  ASSERT_EQ(symlink((data_ + "photo.txt").c_str(), (base + "to-file").c_str()), 0);
  ASSERT_EQ(symlink((base + "nowhere").c_str(), (base + "dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop-b", (base + "loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (base + "loop-b").c_str()), 0);
  struct Case {
    std::string command;
    std::string folder;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"analyse", "smb://server/share/", Text("TXT00045")},
      {"analyse", data_ + "missing/", Text("TXT00915")},
      {"analyse", base + "dangling", Text("TXT00915")},
      {"analyse", base + "to-file", Text("TXT00916")},
      {"analyse", data_ + "photo.txt", Text("TXT00916")},
      {"analyse", base + "loop-a/", Text("TXT00918")},
      {"analyse", base + "line\nfeed/", Text("TXT00919")},
      {"correct", base + "to-file/", Text("TXT00916")},
      {"correct", base + "loop-a", Text("TXT00918")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.folder);
    const auto result = Cli({c.command, c.folder});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find(c.text), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
  }
}

TEST_F(CliAnalyse, ALinkToTheFolderIsAnalysedAsTheRealFolder) {
  home_.WriteFile("data/top.txt");
  home_.WriteFile("data/sub/inner.txt");
  home_.WriteFile("elsewhere/outside.txt");
  // The expected folder is the canonical path, so the comparison holds where the temp folder
  // itself lies behind a link.
  const std::string real =
      std::filesystem::canonical(data_).string() + "/";  // the temp path may hold a link
  ASSERT_EQ(symlink(data_.c_str(), (home_.path() + "Bilder").c_str()), 0);
  ASSERT_EQ(symlink((home_.path() + "elsewhere").c_str(), (data_ + "linked").c_str()), 0);
  ASSERT_EQ(symlink((home_.path() + "elsewhere/outside.txt").c_str(), (data_ + "l.txt").c_str()),
            0);
  const auto direct = Cli({"analyse", real});
  ASSERT_EQ(direct.exit_code, 0) << direct.err;
  // The folder is given through a link, with and without a final slash; the output must equal that
  // of the real path. Links inside it (to a folder and to a file elsewhere) are not followed:
  // neither their names nor their targets appear.
  for (const std::string& given : {home_.path() + "Bilder", home_.path() + "Bilder/"}) {
    SCOPED_TRACE(given);
    const auto result = Cli({"analyse", given, "--save"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, direct.out);
    const auto lines = Lines(result.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], real);
    EXPECT_NE(result.out.find("\n" + real + "sub/\n"), std::string::npos);
    EXPECT_NE(result.out.find("\ntop.txt\t"), std::string::npos);
    EXPECT_NE(result.out.find("\ninner.txt\t"), std::string::npos);
    EXPECT_EQ(result.out.find("outside.txt"), std::string::npos);
    EXPECT_EQ(result.out.find("l.txt"), std::string::npos);
    EXPECT_EQ(result.out.find("linked"), std::string::npos);
    // The saved settings hold the real path, not the link, in a line ending with CRLF.
    EXPECT_NE(test::ReadFileBytes(settings_).find("LastDirectory = " + real + "\r\n"),
              std::string::npos);
  }
}

TEST_F(CliAnalyse, NonRecursiveListsOnlyTheStartFolder) {
  home_.WriteFile("data/top.txt");
  home_.WriteFile("data/sub/inner.txt");
  const auto result = Cli({"analyse", data_, "--no-recursive"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("top.txt\t"), std::string::npos);
  EXPECT_EQ(result.out.find("inner.txt"), std::string::npos);
  // Without --no-recursive the subfolder's path appears as a line of its own.
  const auto deep = Cli({"analyse", data_});
  EXPECT_NE(deep.out.find(data_ + "sub/\n"), std::string::npos);
}

// Without --save the overrides are only shown: the list holds twelve entries, the two chosen ones
// marked 1 at the front, and no settings file is written.
TEST_F(CliAnalyse, SettingsShowsAndSavesTheOverrides) {
  const auto shown = Cli({"settings", "--created", "FILENAME,SAMEDATE", "--depth", "4",
                          "--fixed-modified", "03.12.2017,09:10:55"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_NE(shown.out.find("DirLevels = 4\n"), std::string::npos);
  EXPECT_NE(
      shown.out.find("CreatedListEntries = 7,1;8,1;0,0;1,0;2,0;3,0;4,0;5,0;6,0;9,0;10,0;11,0;\n"),
      std::string::npos);
  EXPECT_NE(shown.out.find("DateModifiedFixed = 03.12.2017,09:10:55\n"), std::string::npos);
  EXPECT_FALSE(test::PathExistsForTesting(settings_));

  ASSERT_EQ(Cli({"settings", "--depth", "4", "--save"}).exit_code, 0);
  std::ifstream saved(settings_, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // The saved file starts with a UTF-8 byte order mark and CRLF lines, unlike the shown text: 3 +
  // 2 + 15 bytes give the 20 compared.
  EXPECT_EQ(bytes.substr(0, 20), "\xEF\xBB\xBF\r\nDirLevels = 4\r\n");
  // The saved file is what the next call starts from.
  const auto again = Cli({"settings"});
  EXPECT_NE(again.out.find("DirLevels = 4\n"), std::string::npos);
}

TEST_F(CliAnalyse, AnExportToAFolderIsRefusedAndWritesNothing) {
  home_.WriteFile("data/photo.txt");
  const std::string target = home_.MakeFolder("ex");
  // The existing folder with and without its slash, with "." behind it, and a new path ending in
  // "/": each is refused, leaves "ex" empty and does not create "new".
  for (const std::string& path :
       {target, home_.path() + "ex", target + ".", home_.path() + "new/"}) {
    SCOPED_TRACE(path);
    const auto result = Cli({"analyse", data_, "--export", path, "--type", "txt"});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find(Text("TXT00948")), std::string::npos) << result.err;
    EXPECT_TRUE(test::EntryNames(target).empty());
    EXPECT_FALSE(test::PathExistsForTesting(home_.path() + "new"));
  }
}

TEST_F(CliAnalyse, ASavedDepthLimitOfADeepStartFolderReloadsAsALimit) {
  // The run raises the limit to the start folder's depth, which here is above 20.
  std::string deep = "data/";
  for (int level = 0; level < 22; ++level) deep += "d" + std::to_string(level) + "/";
  const std::string start = home_.MakeFolder(deep);
  // More than 20 slashes in the start path, so its depth is beyond the largest --depth accepted
  // (21 is refused above).
  ASSERT_GT(std::count(start.begin(), start.end(), '/'), 20);
  const auto run = Cli({"analyse", start, "--depth", "3", "--save"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto again = Cli({"settings"});
  // The saved limit comes back as 20, not as the start folder's depth.
  EXPECT_NE(again.out.find("DirLevels = 20\n"), std::string::npos) << again.out;
}

TEST_F(CliAnalyse, HelpNamesTheCommands) {
  // Called without the fixture's settings option, as --help needs none.
  const auto result = test::RunCli({"--help"}, home_.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("kalvento-cli"), std::string::npos);
  EXPECT_NE(result.out.find("--shift-created"), std::string::npos);
}

// The version comes from the build's project version; "--version" is a command of its own and,
// as GNU programs do, names the licence and that there is no warranty.
TEST_F(CliAnalyse, VersionPrintsTheVersionNameAndTheLicence) {
  const auto result = test::RunCli({"--version"}, home_.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "Kalvento " KALVENTO_VERSION_FOR_TEST);
  EXPECT_NE(result.out.find("GPLv3+"), std::string::npos);
  EXPECT_NE(result.out.find("KEINE GARANTIE"), std::string::npos);
  EXPECT_EQ(result.err, "");
  // After a command word, --version is not accepted and the call ends with status 2.
  EXPECT_EQ(test::RunCli({"analyse", "--version"}, home_.path()).exit_code, 2);
}

}  // namespace
}  // namespace kalvento
