// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// kalvento-cli correct, run as the built program on a temporary folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "engine/result_list.h"
#include "mounted_file_system.h"
#include "test_support.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento {
namespace {

constexpr long long kOldUnix = 978307200;     // 2001-01-01 01:00:00 in Berlin
constexpr long long kFixedUnix = 1563120235;  // 2019-07-14 18:03:55 in Berlin
const std::vector<std::string> kFixedModified = {"--no-created", "--modified", "FIXEDDATE",
                                                 "--fixed-modified", "14.07.2019,18:03:55"};

// Splits at '\n' with getline, so a trailing newline adds no empty last line, a '\r' stays at the
// end of its line, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The row of `name` in the printed list, split into its fields.
std::array<std::string, kColumnCount> RowOf(const std::string& out, const std::string& name) {
  // The tab after the name makes this a whole-field match, so "a.txt" cannot pick up a row for
  // "a.txt.bak". The first matching row wins.
  for (const std::string& line : Lines(out)) {
    if (line.rfind(name + "\t", 0) == 0) return SplitRow(line);
  }
  // ADD_FAILURE records the failure but lets the test go on. The returned array has all fields
  // empty, so the caller's comparisons fail with readable values.
  ADD_FAILURE() << "no row for " << name << " in\n" << out;
  return {};
}

// The value after "<key>: " on a line of `text`, or empty.
std::string ValueAfter(const std::string& text, const std::string& key) {
  // A prefix test on each line. For key "K" and the line "K: 2, X: 0", substr skips the key and
  // the two characters ": " and gives "2, X: 0". The empty result also serves to assert that no
  // such line was printed.
  for (const std::string& line : Lines(text)) {
    if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
  }
  return "";
}

// Each test gets its own fixture, so home_ is a fresh temporary folder every time, and runs never
// see each other's files, settings or logs.
class CliCorrect : public ::testing::Test {
 protected:
  // settings_ is only a path handed to --settings; nothing creates that file here. logs_ keeps its
  // trailing slash so a log path can be cut right after it (see the LastLog test).
  void SetUp() override {
    data_ = home_.MakeFolder("data");
    settings_ = home_.path() + "settings.ini";
    logs_ = home_.path() + ".config/Kalvento/Logs/";
  }
  // Every file gets the same contents and the same old modified time. A later kFixedUnix reading
  // therefore proves a write, and a kOldUnix reading proves none happened.
  std::string File(const std::string& name) {
    const std::string path = home_.WriteFile("data/" + name, "contents");
    test::SetModifiedUnix(path, kOldUnix);
    return path;
  }
  // Takes the arguments by value, so prepending the command, folder and settings never changes a
  // caller's vector such as kFixedModified.
  test::CliResult Correct(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"correct", data_, "--settings", settings_});
    return test::RunCli(arguments, home_.path());
  }
  test::TempFolder home_;
  std::string data_;
  std::string settings_;
  std::string logs_;
};

TEST_F(CliCorrect, WritesTheProposalsAndPrintsTheRewrittenList) {
  const std::string a = File("a.txt");
  const std::string b = File("b.txt");
  // Both files receive the fixed Modified date; nothing else is asked for.
  const auto result = Correct(kFixedModified);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(test::ModifiedUnix(a), kFixedUnix);
  EXPECT_EQ(test::ModifiedUnix(b), kFixedUnix);
  // Only the timestamp changes; the bytes stay as written.
  EXPECT_EQ(test::ReadFileBytes(a), "contents");
  const auto row = RowOf(result.out, "a.txt");
  // The proposal is printed year first ("2019.07.14"), though the option took it day first
  // ("14.07.2019").
  EXPECT_EQ(row[3], "2019.07.14 18:03:55");
  EXPECT_EQ(row[4], "<- " + Text("GAD00316"));
  // The summary after the TXT00921 text counts two files written and none failed. Compare "0, …:
  // 1" in the failed-write test.
  EXPECT_EQ(ValueAfter(result.err, Text("TXT00921")), "2, " + Text("TXT00922") + ": 0");
  // No log was asked for.
  EXPECT_EQ(ValueAfter(result.err, Text("TXT00920")), "");
  EXPECT_TRUE(std::filesystem::is_empty(logs_));
}

TEST_F(CliCorrect, OnlyCorrectsTheFilesWhoseNameMatches) {
  const std::string a = File("apple.jpg");
  const std::string b = File("banana.jpg");
  const std::string c = File("cherry.md");
  std::vector<std::string> arguments = kFixedModified;
  // Two --only patterns: a file that matches either is corrected. So apple.jpg matches a*,
  // cherry.md matches *.md, and banana.jpg matches neither.
  arguments.insert(arguments.end(), {"--only", "a*", "--only", "*.md"});
  const auto result = Correct(arguments);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(test::ModifiedUnix(a), kFixedUnix);
  EXPECT_EQ(test::ModifiedUnix(b), kOldUnix);
  EXPECT_EQ(test::ModifiedUnix(c), kFixedUnix);
  // The row left unmarked keeps its proposal.
  EXPECT_EQ(RowOf(result.out, "banana.jpg")[4], "2019.07.14 18:03:55");
}

TEST_F(CliCorrect, AFailedWriteGivesExitStatusThree) {
  const std::string a = File("a.txt");
  // The file system keeps another date than the one written (ext4 ends in 2446).
  const auto result = Correct(
      {"--no-created", "--modified", "FIXEDDATE", "--fixed-modified", "31.12.9999,00:00:00"});
  // A write that the file system stores as a different date is a failure. It gives exit 3, a row
  // marked "!! " with the TXT00411 text, and counts of 0 written and 1 failed.
  EXPECT_EQ(result.exit_code, 3) << result.err;
  EXPECT_TRUE(RowOf(result.out, "a.txt")[4].starts_with("!! " + Text("TXT00411")));
  EXPECT_EQ(ValueAfter(result.err, Text("TXT00921")), "0, " + Text("TXT00922") + ": 1");
}

// Created and Modified get different fixed dates, so a check can tell which one reached a field or
// the log.
const std::vector<std::string> kFixedBoth = {
    "--created",  "FIXEDDATE", "--fixed-created",  "02.01.2018,03:04:05",
    "--modified", "FIXEDDATE", "--fixed-modified", "14.07.2019,18:03:55"};

// The lines of `text` that say where Created cannot be set, ending with the text of `end_key`.
int CreatedNotes(const std::string& text, std::string_view end_key) {
  int count = 0;
  for (const std::string& line : Lines(text)) {
    count += line.starts_with(Text("TXT00437") + " (") && line.ends_with(Text(end_key)) ? 1 : 0;
  }
  return count;
}

TEST_F(CliCorrect, CreatedThisFileSystemCannotTakeIsNoFailure) {
  const std::string a = File("a.txt");
  const std::string b = File("b.txt");
  const auto result = Correct(kFixedBoth);
  // The test folder's file system keeps a birth time but cannot set one.
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // No row is marked "!! ", so the unsettable Created dates were not treated as failed writes.
  EXPECT_EQ(result.out.find("!! "), std::string::npos) << result.out;
  for (const std::string name : {"a.txt", "b.txt"}) {
    const auto row = RowOf(result.out, name);
    // Column 2 (Created) carries "-- " for a date left alone, while column 4 (Modified) carries
    // "<- " for one written.
    EXPECT_EQ(row[2], "-- " + Text("TXT00441"));
    EXPECT_EQ(row[4], "<- " + Text("GAD00316"));
  }
  EXPECT_EQ(test::ModifiedUnix(a), kFixedUnix);
  EXPECT_EQ(test::ModifiedUnix(b), kFixedUnix);
  // The third count, after TXT00926, holds the two skipped Created dates apart from the failures,
  // which is why the exit status stays 0.
  EXPECT_EQ(ValueAfter(result.err, Text("TXT00921")),
            "2, " + Text("TXT00922") + ": 0, " + Text("TXT00926") + ": 2");
  // Said once, before the correction.
  EXPECT_EQ(CreatedNotes(result.err, "TXT00439"), 1) << result.err;
}

TEST_F(CliCorrect, OnlyCreatedWhereNoneCanBeSetIsSaidInsteadOfRun) {
  const std::string a = File("a.txt");
  // Asks for Created only, plus a log, so the run has nothing it can write on this file system.
  const auto result = Correct({"--no-modified", "--created", "FIXEDDATE", "--fixed-created",
                               "14.07.2019,18:03:55", "--log"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find(Text("TXT00442")), std::string::npos) << result.err;
  EXPECT_EQ(CreatedNotes(result.err, "TXT00440"), 1) << result.err;
  // The rows stay as the analysis made them; no log, nothing written.
  EXPECT_EQ(RowOf(result.out, "a.txt")[2], "-- 2019.07.14 18:03:55");
  EXPECT_TRUE(std::filesystem::is_empty(logs_));
  // --no-modified leaves the old time in place as well.
  EXPECT_EQ(test::ModifiedUnix(a), kOldUnix);
}

TEST_F(CliCorrect, EachFileSystemGetsTheCreatedDateItCanTake) {
  // The file system cases below need mounts, which this macro guards.
  KALVENTO_REQUIRE_ROOT_FOR_MOUNTS();
  struct Case {
    test::FileSystemKind kind;
    bool settable;
  };
  // Of the four kinds, only the NTFS case is expected to accept a new Created date.
  const std::vector<Case> cases = {{test::FileSystemKind::kTmpfs, false},
                                   {test::FileSystemKind::kExt4, false},
                                   {test::FileSystemKind::kVfat, false},
                                   {test::FileSystemKind::kNtfs, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(test::KindName(c.kind));
    // A kernel without this file system gets a note in gtest's own output style, and the loop
    // moves on instead of failing.
    if (!test::KernelKnows(c.kind)) {
      std::cout << "[ NOTE     ] this kernel cannot mount " << test::KindName(c.kind) << "\n";
      continue;
    }
    test::MountedFileSystem mounted(c.kind, data_);
    ASSERT_TRUE(mounted.mounted());
    const std::string file = home_.WriteFile("data/mnt/a.jpg", "contents");
    test::SetModifiedUnix(file, kOldUnix);
    // The analysis runs with the same date options first, so its rows show what correct will later
    // act on.
    std::vector<std::string> arguments = {"analyse", mounted.path(), "--settings", settings_};
    arguments.insert(arguments.end(), kFixedBoth.begin(), kFixedBoth.end());
    const auto analysed = test::RunCli(arguments, home_.path());
    ASSERT_EQ(analysed.exit_code, 0) << analysed.err;
    // Where Created cannot be set the proposal keeps its "-- " mark: ext4 prints "-- 2018.01.02
    // 03:04:05", and the settable kind prints the bare date.
    EXPECT_EQ(RowOf(analysed.out, "a.jpg")[2],
              std::string(c.settable ? "" : "-- ") + "2018.01.02 03:04:05");
    // The TXT00437 note appears exactly when the kind cannot set Created.
    const bool noted = analysed.err.find(Text("TXT00437")) != std::string::npos;
    EXPECT_EQ(noted, !c.settable) << analysed.err;

    // Replacing the command word at index 0 and adding --log turns the analysis call into the
    // matching correction.
    arguments[0] = "correct";
    arguments.push_back("--log");
    const auto corrected = test::RunCli(arguments, home_.path());
    EXPECT_EQ(corrected.exit_code, 0) << corrected.err;
    EXPECT_EQ(corrected.out.find("!! "), std::string::npos) << corrected.out;
    const auto row = RowOf(corrected.out, "a.jpg");
    EXPECT_EQ(row[2], c.settable ? "<- " + Text("GAD00316") : "-- " + Text("TXT00441"));
    EXPECT_EQ(row[4], "<- " + Text("GAD00316"));
    // A settable kind counts 2 dates written. The others count 1 written and 1 under TXT00926,
    // with no failures in either case.
    EXPECT_EQ(ValueAfter(corrected.err, Text("TXT00921")),
              c.settable ? "2, " + Text("TXT00922") + ": 0"
                         : "1, " + Text("TXT00922") + ": 0, " + Text("TXT00926") + ": 1");
    // The log names the Created date on disk: the new one, or the old one where none was set.
    const std::string log = test::ReadFileBytes(ValueAfter(corrected.err, Text("TXT00920")));
    // Column 1 of the analysis row is the Created date the file had before the run.
    const std::string old_created = RowOf(analysed.out, "a.jpg")[1];
    const std::string new_created = c.settable ? "2018.01.02 03:04:05" : old_created;
    // The expected log line has tab-separated fields: old Created, new Created, old Modified
    // (kOldUnix printed as 2001.01.01 01:00:00), new Modified, then the full path, ending in CRLF.
    EXPECT_NE(log.find(old_created + "\t" + new_created +
                       "\t2001.01.01 01:00:00\t2019.07.14 "
                       "18:03:55\t" +
                       file + "\r\n"),
              std::string::npos)
        << log;
    // Removes the file so the next kind writes and backdates a new one.
    std::remove(file.c_str());
  }
}

TEST_F(CliCorrect, LogIsWrittenWhenAskedAndSavedAsLastLog) {
  struct Case {
    std::string title;
    std::string settings;  // settings file before the run; empty: none
    bool log_option;
    bool log_expected;
  };
  // The settings case starts with the bytes of a UTF-8 byte order mark and uses CRLF line ends, so
  // CreateLog must be read through both.
  const std::vector<Case> cases = {
      {"--log", "", true, true},
      {"CreateLog in the settings", "\xEF\xBB\xBF\r\nCreateLog = 1\r\n", false, true},
      {"neither", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case starts without a settings file; one is written only when the case gives contents.
    std::remove(settings_.c_str());
    if (!c.settings.empty()) home_.WriteFile("settings.ini", c.settings);
    // Rewriting a.txt resets its time to kOldUnix, so every pass has a date to correct.
    const std::string a = File("a.txt");
    std::vector<std::string> arguments = kFixedModified;
    // --save makes the run write its settings file back, which is where LastLog is checked below.
    arguments.push_back("--save");
    if (c.log_option) arguments.push_back("--log");
    const auto result = Correct(arguments);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string log_path = ValueAfter(result.err, Text("TXT00920"));
    const std::string settings = test::ReadFileBytes(settings_);
    if (!c.log_expected) {
      EXPECT_EQ(log_path, "");
      // Without a log, LastLog is still written, but with an empty value.
      EXPECT_NE(settings.find("LastLog = \r\n"), std::string::npos) << settings;
      continue;
    }
    // The log must lie directly under logs_. The part after that prefix is the bare name that
    // LastLog has to hold.
    ASSERT_EQ(log_path.rfind(logs_, 0), 0u) << result.err;
    const std::string name = log_path.substr(logs_.size());
    // The log line ends with the new Modified date, a tab, the file's full path and CRLF.
    EXPECT_NE(test::ReadFileBytes(log_path).find("\t2019.07.14 18:03:55\t" + a + "\r\n"),
              std::string::npos);
    EXPECT_NE(settings.find("LastLog = " + name + "\r\n"), std::string::npos) << settings;
    std::remove(log_path.c_str());
  }
}

TEST_F(CliCorrect, ALinkToTheFolderIsCorrectedAsTheRealFolder) {
  const std::string a = File("a.txt");
  const std::string b = File("sub/b.txt");
  const std::string outside = home_.WriteFile("elsewhere/outside.txt", "outside");
  test::SetModifiedUnix(outside, kOldUnix);
  // A link inside the data folder that points out of it. The outside file keeping kOldUnix below
  // shows that the link is not followed.
  ASSERT_EQ(symlink((home_.path() + "elsewhere").c_str(), (data_ + "linked").c_str()), 0);
  const std::string link = home_.path() + "Bilder";
  // The run is given a link named Bilder that points at the data folder, not the folder itself.
  ASSERT_EQ(symlink(data_.c_str(), link.c_str()), 0);
  // canonical resolves every link; the "/" is added to match how folders are printed.
  const std::string real = std::filesystem::canonical(data_).string() + "/";

  std::vector<std::string> arguments = {"correct", link, "--settings", settings_, "--log"};
  arguments.insert(arguments.end(), kFixedModified.begin(), kFixedModified.end());
  const auto result = test::RunCli(arguments, home_.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(test::ModifiedUnix(a), kFixedUnix);
  EXPECT_EQ(test::ModifiedUnix(b), kFixedUnix);
  EXPECT_EQ(test::ModifiedUnix(outside), kOldUnix);
  EXPECT_EQ(test::ReadFileBytes(a), "contents");
  const auto lines = Lines(result.out);
  ASSERT_GE(lines.size(), 3u);
  // The third printed line names the resolved folder, not the link that was passed.
  EXPECT_EQ(lines[2], real);
  EXPECT_EQ(RowOf(result.out, "b.txt")[4], "<- " + Text("GAD00316"));
  EXPECT_EQ(ValueAfter(result.err, Text("TXT00921")), "2, " + Text("TXT00922") + ": 0");

  const std::string log = test::ReadFileBytes(ValueAfter(result.err, Text("TXT00920")));
  // The log names the real folder on its own line after the GAD00252 text, and lists every file
  // under that same real path.
  EXPECT_NE(log.find("\r\n" + Text("GAD00252") + " " + real + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\t" + real + "a.txt\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\t" + real + "sub/b.txt\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Bilder"), std::string::npos) << log;
}

TEST_F(CliCorrect, BadArgumentsAreRefusedWithExitStatusTwo) {
  // The cases are --only without its value, an unknown option, --log and --only given to analyse,
  // and two folders given to correct. Each must be refused with exit 2.
  const std::vector<std::vector<std::string>> bad = {
      {"correct", "--only"},          {"correct", "--bogus"},    {"analyse", "--log"},
      {"analyse", "--only", "*.jpg"}, {"correct", "/a/", "/b/"},
  };
  for (const auto& arguments : bad) {
    const auto result = test::RunCli(arguments, home_.path());
    EXPECT_EQ(result.exit_code, 2) << arguments.back() << "\n" << result.err;
  }
}

TEST_F(CliCorrect, ZeroFixedDatesAreRefused) {
  // Both an all-zero date and a zero date with a real time are refused.
  for (const std::string zero : {"00.00.0000,00:00:00", "00.00.0000,10:12:33"}) {
    const auto result =
        Correct({"--no-created", "--modified", "FIXEDDATE", "--fixed-modified", zero});
    EXPECT_EQ(result.exit_code, 2) << zero;
    // Stderr must hold exactly the TXT00925 text, the value and a newline, with nothing else
    // printed.
    EXPECT_EQ(result.err, Text("TXT00925") + ": " + zero + "\n");
  }
}

TEST_F(CliCorrect, ExitStatusTellsWhatCouldNotBeDone) {
  const std::string long_stem(245, 'x');  // takes no date in front of it
  struct Case {
    std::string title;
    std::string fixed_modified;
    bool block_logs;  // a file stands where the log folder should be
    bool rename;
    int exit_code;
    std::string err_line;
  };
  // The fourth and fifth cases show that a log that cannot be created gives 4, even when a failed
  // date write alone would give 3.
  const std::vector<Case> cases = {
      {"all done", "14.07.2019,18:03:55", false, false, 0, ""},
      {"the date lands elsewhere", "29.03.2020,02:30:00", false, false, 3,
       Text("TXT00921") + ": 0, " + Text("TXT00922") + ": 1"},
      {"a rename cannot be done", "14.07.2019,18:03:55", false, true, 3,
       Text("TXT00923") + ": 0, " + Text("TXT00924") + ": 1"},
      {"the log cannot be created", "14.07.2019,18:03:55", true, false, 4,
       Text("TXT00013") + ": " + Text("TXT00416") + " " + logs_},
      {"the log counts first", "29.03.2020,02:30:00", true, false, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case uses its own home, so the blocking file, the options file and the logs never carry
    // over between cases.
    test::TempFolder home;
    const std::string data = home.MakeFolder("data");
    const std::string logs = home.path() + ".config/Kalvento/Logs";
    // A plain file at the log folder's path keeps the folder from being created there.
    if (c.block_logs) home.WriteFile(".config/Kalvento/Logs", "a file");
    if (c.rename) {
      // With a rename format set, the file needs a new name, and the long stem is meant to refuse
      // it, giving exit 3.
      home.WriteFile(".config/Kalvento/" + config::OptionsFileName(),
                     "RenameFormat=YYYYMMDD_\nRenameDate=modified\nRenameType=all\n");
    }
    const std::string file = home.WriteFile("data/" + long_stem + ".txt", "contents");
    test::SetModifiedUnix(file, kOldUnix);
    const auto result = test::RunCli(
        {"correct", data, "--settings", home.path() + "settings.ini", "--log", "--no-created",
         "--modified", "FIXEDDATE", "--fixed-modified", c.fixed_modified},
        home.path());
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    std::string expected_line = c.err_line;
    // The expected line was built with the fixture's logs_ path, but this case runs in its own
    // home. So the first path is swapped for the second, for example
    // "<home_>/.config/Kalvento/Logs/" becomes "<home>/.config/Kalvento/Logs/".
    if (c.block_logs && !expected_line.empty())
      expected_line = ReplaceAll(expected_line, logs_, logs + "/");
    // An empty err_line means no message is checked for that case.
    if (!expected_line.empty()) {
      EXPECT_NE(result.err.find(expected_line), std::string::npos) << result.err;
    }
    EXPECT_EQ(test::ReadFileBytes(file), "contents");
    if (c.block_logs) {
      EXPECT_EQ(test::ModifiedUnix(file), kOldUnix);  // no date without its log
    } else if (!c.rename && c.fixed_modified.starts_with("14")) {
      EXPECT_EQ(test::ModifiedUnix(file), kFixedUnix);
    }
  }
}

TEST_F(CliCorrect, AnEmptyFolderArgumentIsRefused) {
  const std::string a = File("a.txt");
  for (const std::string command : {"analyse", "correct"}) {
    // An empty string, a space and a tab are each refused for both commands, with exit 2, the
    // TXT00966 text and nothing on stdout.
    for (const std::string blank : {"", " ", "\t"}) {
      SCOPED_TRACE(command + " '" + blank + "'");
      // Run from inside the data folder: an empty argument must not mean it.
      const auto result =
          test::RunCliIn(data_,
                         {command, blank, "--settings", settings_, "--no-created", "--modified",
                          "FIXEDDATE", "--fixed-modified", "14.07.2019,18:03:55"},
                         home_.path());
      EXPECT_EQ(result.exit_code, 2) << result.err;
      EXPECT_NE(result.err.find(Text("TXT00966")), std::string::npos) << result.err;
      EXPECT_EQ(result.out, "");
    }
  }
  // No run touched the data folder that the working folder pointed at.
  EXPECT_EQ(test::ModifiedUnix(a), kOldUnix);
}

TEST_F(CliCorrect, AnExportThatWouldBeRefusedIsRefusedBeforeTheFirstWrite) {
  const std::string a = File("a.txt");
  const std::string existing = home_.WriteFile("list.txt", "an older list");
  struct Case {
    std::string title;
    std::vector<std::string> export_options;
    std::string err;
  };
  // Stdin is /dev/null, so an existing export file cannot be confirmed. Without --yes it is
  // refused, as are a device and a folder.
  const std::vector<Case> cases = {
      {"an existing file without --yes or a terminal",
       {"--export", existing, "--type", "txt"},
       Text("TXT00946") + ": " + existing},
      {"a device", {"--export", "/dev/null", "--type", "txt"}, Text("TXT00949") + ": /dev/null"},
      {"a folder", {"--export", home_.path(), "--type", "txt"}, Text("TXT00948")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> arguments = kFixedModified;
    arguments.push_back("--log");
    arguments.insert(arguments.end(), c.export_options.begin(), c.export_options.end());
    const auto result = Correct(arguments);
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    // A refused export means no date was written and no log was created, so the check runs before
    // any write.
    EXPECT_EQ(test::ModifiedUnix(a), kOldUnix);
    EXPECT_TRUE(test::EntryNames(logs_).empty());
  }
  EXPECT_EQ(test::ReadFileBytes(existing), "an older list");
  // The device name must not get a ".txt" added and be created as a new file.
  EXPECT_FALSE(test::PathExistsForTesting("/dev/null.txt"));
}

TEST_F(CliCorrect, AfterWritesTheExitStatusTellsTheWritesBeforeAFailedExport) {
  // An export that fails only when it is written: its folder does not exist.
  const std::string unwritable = home_.path() + "missing/list.txt";
  struct Case {
    std::string title;
    std::vector<std::string> arguments;
    int exit_code;
  };
  // With every date written, the failed export alone gives 2. When a date also failed, the 3 from
  // the writes is kept.
  const std::vector<Case> cases = {
      {"all written", kFixedModified, 2},
      // A date the file system cannot hold (it clamps the year).
      {"a date not written",
       {"--no-created", "--modified", "FIXEDDATE", "--fixed-modified", "31.12.9999,00:00:00"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Rewrites a.txt and its old time, so both passes have a date to write before the export
    // fails.
    File("a.txt");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--export", unwritable, "--type", "txt"});
    const auto result = Correct(arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(result.err.find(Text("TXT00947") + ": " + unwritable), std::string::npos)
        << result.err;
  }
}

TEST_F(CliCorrect, AnExportNameWithTheUsualExtensionOfItsTypeKeepsIt) {
  File("a.txt");
  // Each name keeps an extension that is usual for its type, even when it differs from the type's
  // own: .tsv for txt, .txt for csv.
  const std::vector<std::pair<std::string, std::string>> cases = {{"list.csv", "csv"},
                                                                  {"list.tsv", "txt"},
                                                                  {"list.txt", "csv"},
                                                                  {"list.xls", "xls"},
                                                                  {"list.pdf", "pdf"}};
  for (const auto& [name, type] : cases) {
    SCOPED_TRACE(name);
    const auto result = Correct({"--export", home_.path() + name, "--type", type});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(test::PathExistsForTesting(home_.path() + name));
    // No second extension may be appended to any of the names.
    for (const char* added : {".txt", ".pdf", ".xls"}) {
      EXPECT_FALSE(test::PathExistsForTesting(home_.path() + name + added)) << added;
    }
  }
}

TEST_F(CliCorrect, ARenameFormatThatNamesNoFileIsRefusedBeforeTheRun) {
  const std::string a = File("a.txt");
  // Formats that would put a slash or ".." into the new name are refused with exit 2 before
  // anything is done.
  for (const std::string format : {"YYYY/MM/DD_", "../YYYY", ".."}) {
    SCOPED_TRACE(format);
    // The options file is rewritten on each pass, so only this format is in force.
    home_.WriteFile(".config/Kalvento/" + config::OptionsFileName(),
                    "RenameFormat=" + format + "\nRenameDate=modified\nRenameType=all\n");
    std::vector<std::string> arguments = kFixedModified;
    arguments.push_back("--log");
    const auto result = Correct(arguments);
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_NE(result.err.find(Text("TXT00419") + " " + format), std::string::npos) << result.err;
    EXPECT_EQ(test::ModifiedUnix(a), kOldUnix);
    // The folder still holds only a.txt, so no rename took place.
    EXPECT_EQ(test::EntryNames(data_), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(test::EntryNames(logs_).empty());
  }
}

}  // namespace
}  // namespace kalvento
