// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// kalvento-cli undo, run as the built program after a `kalvento-cli correct --log`.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "engine/result_list.h"
#include "test_support.h"
#include "texts/program_config.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Runs the built program as a child process in a temporary home folder to test its undo command.
// SetUp seeds three files and an options file; Correct runs a logged correction that renames them
// and sets their modified time, and Undo replays a log backwards. RunCli yields the exit code and
// both output streams: rows are read from standard output with RowOf and status lines from
// standard error with ValueAfter. Exit statuses seen are 0 on success, 2 when a log or argument is
// refused, 3 when files are passed over and 4 when undo cannot create its own log.
constexpr long long kOldUnix = 978307200;     // 2001-01-01 01:00:00 in Berlin
constexpr long long kFixedUnix = 1563120235;  // 2019-07-14 18:03:55 in Berlin

// Returns the rest of the first line that starts with key and a colon, or an empty string when no
// line does, so an empty result also shows the line is missing.
std::string ValueAfter(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
  }
  return "";
}

// Finds the first row whose first column is name and splits it into kColumnCount columns; with no
// match it records a non-fatal failure and returns empty columns, so the caller's indexing still
// works.
std::array<std::string, kColumnCount> RowOf(const std::string& out, const std::string& name) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + "\t", 0) == 0) return SplitRow(line);
  }
  ADD_FAILURE() << "no row for " << name << " in\n" << out;
  return {};
}

// The head of a log written by hand for `folder`.
std::string LogHead(const std::string& folder) {
  return config::ProgramName() + ", x\r\n\r\nStart: 2024.03.09 14:05:31\r\n\r\n" +
         Text("GAD00252") + " " + folder + "\r\n\r\n" + Text("TXT00401") + "\t" + Text("TXT00402") +
         "\t" + Text("TXT00403") + "\t" + Text("TXT00404") + "\t" + Text("TXT00405") + "\r\n";
}

class CliUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = home_.MakeFolder("data");
    home_.WriteFile(".config/Kalvento/" + config::OptionsFileName(),
                    "RenameFormat=YYYYMMDD_\nRenameDate=modified\nRenameType=corrected\n");
    for (const char* name : {"a.jpg", "b.jpg", "sub/c.jpg"}) {
      // Each file holds its own name as content, so the undo can be checked to restore names
      // without mixing up contents.
      test::SetModifiedUnix(home_.WriteFile(std::string("data/") + name, name), kOldUnix);
    }
  }
  // Corrects the data folder with a log; returns the log's path.
  std::string Correct() {
    // Creation dates are left alone and every modified time is set to the fixed value, kFixedUnix;
    // the path of the new log is read from standard error.
    const auto result = test::RunCli(
        {"correct", data_, "--settings", home_.path() + "settings.ini", "--log", "--no-created",
         "--modified", "FIXEDDATE", "--fixed-modified", "14.07.2019,18:03:55"},
        home_.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return ValueAfter(result.err, Text("TXT00920"));
  }
  test::CliResult Undo(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "undo");
    return test::RunCli(arguments, home_.path());
  }
  test::TempFolder home_;
  std::string data_;
};

TEST_F(CliUndo, UndoesTheCorrectionAndItsOwnLogUndoesTheUndo) {
  const std::string log = Correct();
  ASSERT_FALSE(log.empty());
  ASSERT_EQ(test::ModifiedUnix(data_ + "20190714_a.jpg"), kFixedUnix);

  // A trial first: nothing changes, no log.
  const auto trial = Undo({log, "--dry-run"});
  EXPECT_EQ(trial.exit_code, 0) << trial.err;
  // A dry run writes no log, so no log-path line appears and the Logs folder still holds only the
  // correction's log, yet the row already shows in column 4 the old date that would be restored.
  EXPECT_EQ(ValueAfter(trial.err, Text("TXT00920")), "");
  EXPECT_NE(trial.err.find(Text("TXT00964")), std::string::npos) << trial.err;
  EXPECT_EQ(RowOf(trial.out, "20190714_a.jpg")[4], "2001.01.01 01:00:00");
  EXPECT_EQ(test::EntryNames(data_),
            (std::vector<std::string>{"20190714_a.jpg", "20190714_b.jpg", "sub"}));
  EXPECT_EQ(test::EntryNames(home_.path() + ".config/Kalvento/Logs").size(), 1u);

  const auto undone = Undo({log});
  ASSERT_EQ(undone.exit_code, 0) << undone.err;
  EXPECT_EQ(test::EntryNames(data_), (std::vector<std::string>{"a.jpg", "b.jpg", "sub"}));
  EXPECT_EQ(test::EntryNames(data_ + "sub"), (std::vector<std::string>{"c.jpg"}));
  for (const char* name : {"a.jpg", "b.jpg", "sub/c.jpg"}) {
    EXPECT_EQ(test::ModifiedUnix(data_ + name), kOldUnix) << name;
    EXPECT_EQ(test::ReadFileBytes(data_ + name), name);
  }
  const auto row = RowOf(undone.out, "a.jpg");
  EXPECT_EQ(row[3], "2001.01.01 01:00:00");
  EXPECT_EQ(row[4], "<- " + Text("GAD00316"));
  // The summary gives 3 for this run and 0 after the second label; the rerun below shows the two
  // counts swapped when all three files are passed over.
  EXPECT_EQ(ValueAfter(undone.err, Text("TXT00961")), "3, " + Text("TXT00962") + ": 0");
  const std::string undo_log = ValueAfter(undone.err, Text("TXT00920"));
  ASSERT_FALSE(undo_log.empty()) << undone.err;

  // Undone twice, the first log no longer fits anything: every file is passed over.
  const auto again = Undo({log});
  // The files now have their old names and times, so none matches the log's after-state and all
  // three are passed over with exit status 3.
  EXPECT_EQ(again.exit_code, 3) << again.err;
  EXPECT_EQ(ValueAfter(again.err, Text("TXT00961")), "0, " + Text("TXT00962") + ": 3");
  EXPECT_EQ(RowOf(again.out, "20190714_a.jpg")[4], "!! " + Text("TXT00420"));

  // The undo's own log reverses the undo, including the file in the subfolder.
  const auto redone = Undo({undo_log});
  ASSERT_EQ(redone.exit_code, 0) << redone.err;
  EXPECT_EQ(test::ModifiedUnix(data_ + "20190714_a.jpg"), kFixedUnix);
  EXPECT_EQ(test::ModifiedUnix(data_ + "sub/20190714_c.jpg"), kFixedUnix);
}

TEST_F(CliUndo, AFileTouchedSinceIsLeftAloneWithExitStatusThree) {
  const std::string log = Correct();
  // Moving b's time 60 s away from what the log recorded makes only b be skipped; a is still
  // restored.
  test::SetModifiedUnix(data_ + "20190714_b.jpg", kFixedUnix + 60);
  const auto result = Undo({log});
  EXPECT_EQ(result.exit_code, 3) << result.err;
  EXPECT_EQ(RowOf(result.out, "20190714_b.jpg")[4], "!! " + Text("TXT00421"));
  EXPECT_EQ(test::ModifiedUnix(data_ + "20190714_b.jpg"), kFixedUnix + 60);
  EXPECT_EQ(test::ModifiedUnix(data_ + "a.jpg"), kOldUnix);
}

TEST_F(CliUndo, AnOwnLogThatCannotBeCreatedGivesExitStatusFourAndNothingChanges) {
  const std::string log = Correct();
  const std::string kept = home_.path() + "kept.txt";
  ASSERT_EQ(rename(log.c_str(), kept.c_str()), 0);
  const std::string logs = home_.path() + ".config/Kalvento/Logs";
  ASSERT_EQ(rmdir(logs.c_str()), 0);
  // The log being undone is moved out first so that rmdir, which needs an empty folder, succeeds;
  // a plain file in the folder's place then keeps undo from creating its own log, and exit status
  // 4 must come with no file changed.
  home_.WriteFile(".config/Kalvento/Logs", "a file where the log folder should be");
  const auto result = Undo({kept});
  EXPECT_EQ(result.exit_code, 4) << result.err;
  EXPECT_NE(result.err.find(Text("TXT00416")), std::string::npos) << result.err;
  EXPECT_EQ(test::ModifiedUnix(data_ + "20190714_a.jpg"), kFixedUnix);
  EXPECT_EQ(test::ModifiedUnix(data_ + "sub/20190714_c.jpg"), kFixedUnix);
}

TEST_F(CliUndo, ALogNamingAFileOutsideItsFolderIsRefusedWholeWithExitStatusTwo) {
  const std::string t2 = home_.MakeFolder("t2");
  const std::string victim = home_.WriteFile("outside/victim.txt", "victim");
  test::SetModifiedUnix(victim, kFixedUnix);
  const std::string head = LogHead(t2);
  const std::string rename = Text("TXT00412") + " ";
  const std::string stop = "\r\nStop: 2024.03.09 14:05:32\r\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a rename", head + rename + home_.path() + "outside/gone.txt -> " + victim + "\r\n" + stop},
      {"a date line", head +
                          "2001.01.01 01:00:00\t2001.01.01 01:00:00\t2001.01.01 01:00:00\t"
                          "2019.07.14 18:03:55\t" +
                          victim + "\r\n" + stop},
  };
  for (const auto& [title, text] : cases) {
    SCOPED_TRACE(title);
    const std::string log = home_.WriteFile("hand.txt", text);
    const auto result = Undo({log});
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_NE(result.err.find(Text("TXT00435") + " 8: " + log), std::string::npos) << result.err;
    EXPECT_EQ(test::EntryNames(home_.path() + "outside"), std::vector<std::string>{"victim.txt"});
    EXPECT_EQ(test::ModifiedUnix(victim), kFixedUnix);
  }
}

TEST_F(CliUndo, AHugeLogIsRefusedInLittleMemory) {
  // 600 MB that read as junk after a proper first line: the undo runs with its address space
  // limited to 256 MB (where the sanitizers allow a limit) and its peak memory is measured.
  const std::string log = home_.path() + "huge.txt";
  {
    std::ofstream out(log, std::ios::binary);
    out << config::ProgramName() << ", x\r\n";
  }
  ASSERT_EQ(truncate(log.c_str(), 600LL << 20), 0);  // sparse: no disk space taken
  const test::LimitedRun run = test::RunCliLimited({"undo", log}, home_.path(), 256LL << 20);
  EXPECT_FALSE(run.signalled) << run.err;
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_NE(run.err.find(Text("TXT00431") + " 2: " + log), std::string::npos) << run.err;
  // The run is limited to 256 MiB of address space and must end with exit status 2, not a signal;
  // a peak under 96 MiB shows the 600 MiB file is never held whole in memory.
  EXPECT_LT(run.peak_kilobytes, 96 * 1024);
}

TEST_F(CliUndo, LogsAndArgumentsItCannotUseAreRefusedWithExitStatusTwo) {
  const std::string log = Correct();
  const std::string foreign = home_.WriteFile("notes.txt", "Einkaufsliste\r\nBrot\r\n");
  const std::string good = test::ReadFileBytes(log);
  const std::string damaged =
      home_.WriteFile("damaged.txt", good.substr(0, good.find("\r\n")) + "\r\nx\r\n" +
                                         good.substr(good.find("\r\n") + 2));
  struct Case {
    std::vector<std::string> arguments;
    std::string err;  // a text the message holds
  };
  const std::vector<Case> cases = {
      {{}, Text("TXT00960")},
      {{log, "--depth", "2"}, Text("TXT00903") + ": --depth"},
      {{log, log}, Text("TXT00904")},
      {{foreign}, Text("TXT00430") + ": " + foreign},
      {{damaged}, Text("TXT00431") + " 2: " + damaged},
      {{home_.path() + "missing.txt"}, Text("TXT00432")},
  };
  for (const Case& c : cases) {
    const auto result = Undo(c.arguments);
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // analyse refuses --dry-run with status 2, and the corrected file keeps its fixed time.
  const auto dry_elsewhere = test::RunCli({"analyse", data_, "--dry-run"}, home_.path());
  EXPECT_EQ(dry_elsewhere.exit_code, 2);
  EXPECT_EQ(test::ModifiedUnix(data_ + "20190714_a.jpg"), kFixedUnix);
}

}  // namespace
}  // namespace kalvento
