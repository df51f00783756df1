// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The correction run on real files in a temporary folder. Local time is Berlin time.

#include "engine/correction.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dates/datef.h"
#include "engine/analysis.h"
#include "engine/correction_log.h"
#include "engine/rename_options.h"
#include "engine/undo.h"
#include "platform/clock.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_walk.h"
#include "platform/new_file.h"
#include "run_folders_test.h"
#include "test_support.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento {
namespace {

using namespace test;  // the run's folders and dates

// Every run in this fixture is expected to start at this second, so its log gets this name and its
// head this Start time.
constexpr char kRunLogName[] = "2024-03-09_14-05-31.txt";
constexpr char kRunTime[] = "2024.03.09 14:05:31";

// A failed read is recorded as a test failure, and default times are returned so that the test can
// go on.
platform::FileTimes TimesOf(const std::string& path) {
  const auto times = platform::ReadFileTimes(path);
  EXPECT_TRUE(times.has_value()) << path;
  return times.value_or(platform::FileTimes{});
}

// Seven tab-joined fields: name, Created, its proposal, Modified, its proposal and two info
// columns. The tests read them back through SplitRow, where [3] is the Modified date, [4] its
// proposal or outcome, and [5] and [6] the info columns.
std::string Row(const std::string& name, const std::string& created, const std::string& created_new,
                const std::string& modified, const std::string& modified_new) {
  return JoinRow({name, created, created_new, modified, modified_new, "info c", "info m"});
}

class CorrectionTest : public RunFoldersTest {
 protected:
  // Each test starts with the fixture's photos folder as current folder and the fixture's folders
  // for options and logs.
  void SetUp() override {
    RunFoldersTest::SetUp();
    request_.current_folder = photos_;
    request_.folders = folders_;
  }

  // Header, spacer, the folder line of `folder`, the rows (marked unless said), a spacer.
  ResultList ListOf(const std::string& folder, const std::vector<ResultLine>& rows) {
    // The rows start at index 3, which is why the tests read list.lines[3] onward.
    ResultList list;
    list.lines = {{"header", 1}, {" ", 0}, {folder, 1}};
    list.lines.insert(list.lines.end(), rows.begin(), rows.end());
    list.lines.push_back({" ", 0});
    list.folders = {folder};
    return list;
  }

  std::string Photo(const std::string& name) {
    // Each photo gets the Modified time kOldUnix, so a later check tells written from untouched.
    const std::string path = temp_.WriteFile("photos/" + name, "contents of " + name);
    test::SetModifiedUnix(path, kOldUnix);
    return path;
  }

  CorrectionOutcome Run(ResultList& list) { return RunCorrection(request_, list, view_); }

  // The exact head the run writes, with CR LF ends; the column heading is built from the five
  // heading texts joined by tabs.
  std::string LogStart() const {
    return config::ProgramName() + ", " + config::VersionName() + "\r\n\r\nStart: " + kRunTime +
           "\r\n\r\n" + Text("GAD00252") + " " + photos_ + "\r\n\r\n" + Text("TXT00401") + "\t" +
           Text("TXT00402") + "\t" + Text("TXT00403") + "\t" + Text("TXT00404") + "\t" +
           Text("TXT00405") + "\r\n";
  }
  std::string LogEnd() const { return std::string("\r\nStop: ") + kRunTime + "\r\n"; }

  CorrectionRequest request_;
};

TEST_F(CorrectionTest, WritesMarkedRowsRewritesThemAndLogsOnlyWhatWasWritten) {
  // One row per outcome: both dates proposed, only Modified proposed, unmarked, read-only, missing
  // on disk, and proposals that are the no-change texts.
  const std::string both = Photo("both.jpg");
  const std::string only_modified = Photo("only_modified.jpg");
  const std::string unmarked = Photo("unmarked.jpg");
  const std::string read_only = Photo("read_only.jpg");
  const std::string unchanged = Photo("unchanged.jpg");
  // Mode 0444 takes away write permission, yet the test expects the file's Modified date to be
  // written.
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  const std::string unmarked_row =
      Row("unmarked.jpg", kOldDate, kNewModified, kOldDate, kNewModified);
  ResultList list =
      ListOf(photos_,
             {
                 {Row("both.jpg", kOldDate, "2018.01.02 03:04:05", kOldDate, kNewModified), 1},
                 {Row("only_modified.jpg", kOldDate, "", kOldDate, kNewModified), 1},
                 {unmarked_row, 0},
                 {Row("read_only.jpg", kOldDate, "2018.01.02 03:04:05", kOldDate, kNewModified), 1},
                 {Row("missing.jpg", kOldDate, "2018.01.02 03:04:05", kOldDate, kNewModified), 1},
                 {Row("unchanged.jpg", kOldDate, Text("GAD00320"), kOldDate, Text("GAD00321")), 1},
             });
  request_.create_log = true;

  const CorrectionOutcome outcome = Run(list);

  // On disk: Modified is the proposal; the unmarked and the unchanged files keep theirs.
  for (const std::string& path : {both, only_modified, read_only}) {
    EXPECT_EQ(test::ModifiedUnix(path), kNewModifiedUnix) << path;
  }
  EXPECT_EQ(test::ModifiedUnix(unmarked), kOldUnix);
  EXPECT_EQ(test::ModifiedUnix(unchanged), kOldUnix);
  EXPECT_EQ(test::ReadFileBytes(both), "contents of both.jpg");

  // Rows: this file system keeps no settable creation time, so Created is skipped, neutrally.
  const std::string written = "<- " + Text("GAD00316");
  const std::string failed = "!! " + Text("GAD00318");
  const std::string not_settable = "-- " + Text("TXT00441");
  EXPECT_EQ(list.lines[3].text, Row("both.jpg", kOldDate, not_settable, kNewModified, written));
  EXPECT_EQ(list.lines[4].text, Row("only_modified.jpg", kOldDate, "", kNewModified, written));
  EXPECT_EQ(list.lines[5].text, unmarked_row);
  EXPECT_EQ(list.lines[6].text,
            Row("read_only.jpg", kOldDate, not_settable, kNewModified, written));
  // The missing file keeps its old Modified date in the row and shows the failure in its proposal
  // column.
  EXPECT_EQ(list.lines[7].text, Row("missing.jpg", kOldDate, not_settable, kOldDate, failed));
  EXPECT_EQ(list.lines[8].text, Row("unchanged.jpg", kOldDate, "", kOldDate, ""));
  // Rows keep their marks: only row 5, the unmarked one, stays 0.
  for (size_t i = 3; i <= 8; ++i) EXPECT_EQ(list.lines[i].mark, i == 5 ? 0 : 1) << i;
  // The columns grew to the outcomes, so that the list shows them whole.
  EXPECT_GE(list.widths[3], static_cast<int>(CodePointCount(not_settable)));
  EXPECT_GE(list.widths[5], static_cast<int>(CodePointCount(written)));

  EXPECT_FALSE(outcome.stopped);
  // Three writes for both, only_modified and read_only, and one failure for missing.jpg; three
  // rows (both, read_only, missing) proposed a Created date that could not be set.
  EXPECT_EQ(outcome.dates_written, 3);
  EXPECT_EQ(outcome.writes_failed, 1);
  EXPECT_EQ(outcome.dates_not_settable, 3);
  EXPECT_EQ(outcome.last_log, kRunLogName);
  ASSERT_EQ(outcome.log_path, folders_.log + kRunLogName);
  // A skipped Created date logs the old date as its new one; nothing written logs nothing.
  const std::string old_twice = std::string(kOldDate) + "\t" + kOldDate;
  const std::string modified_pair = std::string(kOldDate) + "\t" + kNewModified;
  EXPECT_EQ(test::ReadFileBytes(outcome.log_path),
            LogStart() + old_twice + "\t" + modified_pair + "\t" + both + "\r\n" + old_twice +
                "\t" + modified_pair + "\t" + only_modified + "\r\n" + old_twice + "\t" +
                modified_pair + "\t" + read_only + "\r\n" + LogEnd());
}

TEST_F(CorrectionTest, EmptyListWithLogAndTheEndState) {
  // A list with no folder line and no rows still opens and finishes a log.
  ResultList list;
  list.lines = {{"header", 1}, {" ", 0}};
  request_.create_log = true;
  const CorrectionOutcome outcome = Run(list);
  EXPECT_EQ(test::ReadFileBytes(outcome.log_path), LogStart() + LogEnd());
  // The end state of the view: the correct button is disabled, the stop hint shows its end text,
  // no wait cursor or progress is shown, and the status text depends on whether daylight saving
  // time is in force now.
  EXPECT_EQ(view_.correct_button, 0);
  EXPECT_EQ(view_.stop_hint, Text("GAD00341"));
  EXPECT_TRUE(view_.stop_hint_visible);
  EXPECT_FALSE(view_.wait_cursor);
  EXPECT_FALSE(view_.displays.empty());
  EXPECT_TRUE(view_.progress.empty());
  EXPECT_EQ(view_.status_text,
            "  " + Text(platform::IsDaylightSavingNow() ? "GAD00333" : "GAD00334"));
}

TEST_F(CorrectionTest, WithoutALogFolderNothingIsWrittenAndTheLogIsNamed) {
  const std::string file = Photo("a.jpg");
  ResultList list = ListOf(photos_, {{Row("a.jpg", kOldDate, "", kOldDate, kNewModified), 1}});
  request_.create_log = true;
  // The log folder does not exist, so the log cannot be opened. No date is written, the outcome
  // still names the log it tried, and log_path stays empty.
  request_.folders.log = folders_.data + "missing/";
  const CorrectionOutcome outcome = Run(list);
  EXPECT_EQ(test::ModifiedUnix(file), kOldUnix);
  EXPECT_TRUE(outcome.log_failed);
  EXPECT_EQ(outcome.dates_written, 0);
  EXPECT_EQ(outcome.last_log, kRunLogName);
  EXPECT_EQ(outcome.log_path, "");
  EXPECT_FALSE(test::PathExistsForTesting(request_.folders.log + kRunLogName));
}

TEST_F(CorrectionTest, LogIsOffUnlessAsked) {
  Photo("a.jpg");
  ResultList list = ListOf(photos_, {{Row("a.jpg", kOldDate, "", kOldDate, kNewModified), 1}});
  // create_log is left at its default, so the run names no log and none is made.
  const CorrectionOutcome outcome = Run(list);
  EXPECT_EQ(outcome.last_log, "");
  EXPECT_EQ(outcome.log_path, "");
  EXPECT_TRUE(EntryNames(folders_.log).empty());
}

// An analysis proposes the fixed date for Modified, and its list goes straight into the
// correction.
TEST_F(CorrectionTest, AnalysedFolderIsCorrectedAndASecondRunWritesNothing) {
  const std::string first = Photo("IMG_2.jpg");
  const std::string second = Photo("IMG_10.jpg");
  AnalysisRequest analysis;
  analysis.folder = photos_;
  analysis.settings.created.correct = false;
  TargetSettings& modified = analysis.settings.modified;
  // FIXEDDATE moves to slot 0 and is the only source enabled. The index that was there takes
  // FIXEDDATE's old slot, so each index still appears once: with FIXEDDATE at 3, the slots read 3,
  // 1, 2, 0, 4 and so on.
  modified.sources[0] = {SourceIndexOf(Target::kModified, "FIXEDDATE"), true};
  for (size_t i = 1; i < modified.sources.size(); ++i) {
    int index = static_cast<int>(i);
    if (index == modified.sources[0].index) index = 0;
    modified.sources[i] = {index, false};
  }
  modified.fixed = CalendarTime{2019, 7, 14, 18, 3, 55};
  ResultList list;
  test::RecordingView analysis_view;
  ASSERT_EQ(RunAnalysis(analysis, list, analysis_view), AnalysisOutcome::kCompleted);

  const CorrectionOutcome outcome = Run(list);
  EXPECT_EQ(outcome.dates_written, 2);
  EXPECT_EQ(outcome.writes_failed, 0);
  EXPECT_EQ(test::ModifiedUnix(first), kNewModifiedUnix);
  EXPECT_EQ(test::ModifiedUnix(second), kNewModifiedUnix);
  // Header, spacer, folder line, the two rows and a closing spacer.
  ASSERT_EQ(list.lines.size(), 6u);
  EXPECT_EQ(SplitRow(list.lines[3].text)[4], "<- " + Text("GAD00316"));

  // The rewritten rows hold no proposals any more.
  test::SetModifiedUnix(first, kOldUnix);
  const CorrectionOutcome again = Run(list);
  EXPECT_EQ(again.dates_written, 0);
  EXPECT_EQ(test::ModifiedUnix(first), kOldUnix);
  EXPECT_EQ(SplitRow(list.lines[3].text)[4], "");
}

// --- Renaming -------------------------------------------------------------------------------

struct RenameCase {
  std::string title;
  std::string options;                // the options file
  std::string name;                   // the corrected file
  std::string modified_new;           // its Modified proposal
  std::vector<std::string> others;    // files already in the folder
  std::vector<std::string> expected;  // the folder afterwards
};

// Prefix the Created date as YYYYMMDD_ to every marked row. The tests give the row Created
// "2019.07.14 18:03:55", hence "20190714_".
const std::string kTaken = "RenameFormat=YYYYMMDD_\nRenameDate=created\nRenameType=all\n";

// Worked examples from the cases: RenameRemove=4 drops "IMG_" first. "DD.MM.YYYY mm_" gives
// "14.07.2019 03_", because lower-case mm is the minute (03 of 18:03:55). A taken name gets "
// (2)", then " (3)", before the extension. With RenameType=corrected only a row whose date was
// written is renamed. A format with a slash, or one that leaves "..", renames nothing.
const std::vector<RenameCase> kRenameCases = {
    {"after Created",
     kTaken + "RenameRemove=0\n",
     "IMG_0001.jpg",
     "",
     {},
     {"20190714_IMG_0001.jpg"}},
    {"leading characters dropped",
     kTaken + "RenameRemove=4\n",
     "IMG_0001.jpg",
     "",
     {},
     {"20190714_0001.jpg"}},
    {"characters, not bytes",
     kTaken + "RenameRemove=2\n",
     "\xC3\x84\xC3\x96_1.jpg",
     "",
     {},
     {"20190714__1.jpg"}},
    {"name taken",
     kTaken,
     "IMG_0001.jpg",
     "",
     {"20190714_IMG_0001.jpg"},
     {"20190714_IMG_0001 (2).jpg", "20190714_IMG_0001.jpg"}},
    {"two names taken",
     kTaken,
     "IMG_0001.jpg",
     "",
     {"20190714_IMG_0001.jpg", "20190714_IMG_0001 (2).jpg"},
     {"20190714_IMG_0001 (2).jpg", "20190714_IMG_0001 (3).jpg", "20190714_IMG_0001.jpg"}},
    {"corrected, nothing written",
     "RenameFormat=YYYYMMDD_\nRenameDate=created\nRenameType=corrected\n",
     "IMG_0001.jpg",
     "",
     {},
     {"IMG_0001.jpg"}},
    {"corrected, Modified written",
     "RenameFormat=YYYY-MM-DD_hh.mm.ss_\nRenameDate=modified\nRenameType=corrected\n",
     "IMG_0001.jpg",
     "2020.03.04 05:06:07",
     {},
     {"2020-03-04_05.06.07_IMG_0001.jpg"}},
    {"trimmed values",
     "RenameFormat = YYYY \t\nRenameDate=created\nRenameType=all\n",
     "IMG_0001.jpg",
     "",
     {},
     {"2019IMG_0001.jpg"}},
    {"capitals in the values",
     "RenameFormat=YYYYMMDD_\nRenameDate= CREATED\nRenameType=All\n",
     "IMG_0001.jpg",
     "",
     {},
     {"20190714_IMG_0001.jpg"}},
    {"tokens are case-sensitive",
     "RenameFormat=DD.MM.YYYY mm_\nRenameDate=created\nRenameType=all\n",
     "IMG_0001.jpg",
     "",
     {},
     {"14.07.2019 03_IMG_0001.jpg"}},
    {"no RenameDate",
     "RenameFormat=YYYYMMDD_\nRenameType=all\n",
     "IMG_0001.jpg",
     "",
     {},
     {"IMG_0001.jpg"}},
    {"keys after a section do not count",
     "[Section]\nRenameFormat=YYYYMMDD_\nRenameDate=created\nRenameType=all\n",
     "IMG_0001.jpg",
     "",
     {},
     {"IMG_0001.jpg"}},
    {"a slash never leaves the folder",
     "RenameFormat=../YYYY\nRenameDate=created\nRenameType=all\n",
     "IMG_0001.jpg",
     "",
     {},
     {"IMG_0001.jpg"}},
    {"a name of two dots",
     "RenameFormat=..\nRenameDate=created\nRenameType=all\nRenameRemove=9\n",
     "README",
     "",
     {},
     {"README"}},
};

TEST_F(CorrectionTest, RenamesAfterTheDate) {
  for (const RenameCase& c : kRenameCases) {
    SCOPED_TRACE(c.title);
    // Each case gets its own folder, so names left by one case cannot take names in the next.
    test::TempFolder folder;
    const std::string photos = folder.MakeFolder("photos");
    folder.WriteFile("photos/" + c.name, "the file");
    for (const std::string& other : c.others) folder.WriteFile("photos/" + other, "other");
    // The options file goes into the program folder, which is read before the data folder.
    temp_.WriteFile("program/" + config::OptionsFileName(), c.options);
    const std::string row = Row(c.name, "2019.07.14 18:03:55", "", kOldDate, c.modified_new);
    ResultList list = ListOf(photos, {{row, 1}});
    Run(list);
    EXPECT_EQ(EntryNames(photos), c.expected);
    // Nothing is created beside the photos folder, so no rename escaped it.
    EXPECT_EQ(EntryNames(folder.path()), std::vector<std::string>{"photos"});
    // The row names the file as it is called now.
    std::string now_called = c.name;
    for (const std::string& name : c.expected) {
      if (std::find(c.others.begin(), c.others.end(), name) == c.others.end()) now_called = name;
    }
    EXPECT_EQ(SplitRow(list.lines[3].text)[0], now_called);
    // Files that were already there keep their contents, so no rename overwrote one.
    for (const std::string& name : c.expected) {
      if (std::find(c.others.begin(), c.others.end(), name) != c.others.end()) {
        EXPECT_EQ(test::ReadFileBytes(photos + name), "other") << name;
      }
    }
  }
}

// The options would rename every row, but a row with mark 0 is skipped.
TEST_F(CorrectionTest, UnmarkedRowsAreNotRenamed) {
  Photo("IMG_0001.jpg");
  temp_.WriteFile("program/" + config::OptionsFileName(), kTaken);
  ResultList list =
      ListOf(photos_, {{Row("IMG_0001.jpg", kOldDate, "", kOldDate, kNewModified), 0}});
  Run(list);
  EXPECT_EQ(EntryNames(photos_), std::vector<std::string>{"IMG_0001.jpg"});
}

TEST_F(CorrectionTest, OptionsFileOfTheProgramFolderComesFirst) {
  temp_.WriteFile("data/" + config::OptionsFileName(), "RenameFormat=data\n");
  // With only the data folder's file present, its value is used; once the program folder has one
  // too, that one wins. Folders naming nowhere give default options.
  EXPECT_EQ(ReadRenameOptions(folders_).format, "data");
  temp_.WriteFile("program/" + config::OptionsFileName(), "RenameFormat=program\n");
  EXPECT_EQ(ReadRenameOptions(folders_).format, "program");
  platform::Folders nowhere;
  EXPECT_EQ(ReadRenameOptions(nowhere), RenameOptions{});
}

TEST(RenameOptionsTest, ValuesAreReadLikeTheUserWroteThem) {
  // A leading BOM and CR LF ends are accepted. RenameDate and RenameType values are lower-cased
  // while RenameFormat keeps its case, and keys match in any case. A negative or non-numeric
  // RenameRemove gives 0, and " 12abc" gives 12. The first occurrence of a key wins, and a value
  // may itself contain "=".
  const std::vector<std::pair<std::string, RenameOptions>> cases = {
      {"\xEF\xBB\xBFRenameFormat=YYYY_\r\nRenameDate=Modified\r\nRenameType=ALL\r\nRenameRemove="
       "3\r\n",
       {"YYYY_", "modified", "all", 3}},
      {"renameformat = x\nRenameRemove=-3\n", {"x", "", "", 0}},
      {"RenameRemove=abc\n", {"", "", "", 0}},
      {"RenameRemove= 12abc\n", {"", "", "", 12}},
      {"RenameFormat=first\nRenameFormat=second\n", {"first", "", "", 0}},
      {"RenameFormat=a=b\n", {"a=b", "", "", 0}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseRenameOptions(text), expected) << text;
  }
}

TEST(RenameOptionsTest, FormatBecomesADateMask) {
  // Upper-case MM is the month (%mm), lower-case mm the minute (%ii); lower-case yyyy is not a
  // token and stays as it is.
  EXPECT_EQ(RenameMask("YYYY-MM-DD_hh.mm.ss_"), "%yyyy-%mm-%dd_%hh.%ii.%ss_");
  EXPECT_EQ(RenameMask("DDMMYYYY mm"), "%dd%mm%yyyy %ii");
  EXPECT_EQ(RenameMask("yyyy"), "yyyy");
}

// --- Folder dates ---------------------------------------------------------------------------

// Here (as on ext4) a file's Created date is the time it arrived and cannot be written: it
// must not make its folder look changed today.
TEST_F(CorrectionTest, ACreatedDateThatCannotBeWrittenDoesNotDateTheFolder) {
  const std::string folder = temp_.MakeFolder("album");
  const std::string file = temp_.WriteFile("album/a.jpg", "x");
  // The file's Modified date is older than kOldUnix, while its Created date (the time it was
  // written here) is later, as the assert below checks.
  test::SetModifiedUnix(file, 946684800);  // written long before it was created here
  test::SetModifiedUnix(folder, kOldUnix);
  const platform::FileTimes before = TimesOf(folder);
  ASSERT_GT(TimesOf(file).created.seconds, kOldUnix);
  ResultList list = ListOf(folder, {});
  request_.folder_date_modified = true;
  Run(list);
  const platform::FileTimes after = TimesOf(folder);
  // The folder takes its file's Modified date; the unwritable, later Created date has no effect,
  // and the folder's own Created date stays as it was.
  EXPECT_EQ(after.modified.seconds, 946684800);
  EXPECT_EQ(after.created, before.created);
}

TEST_F(CorrectionTest, EmptyFolderKeepsItsDates) {
  // A folder without files offers no date to take, so both of its dates stay put even with both
  // options on.
  const std::string folder = temp_.MakeFolder("empty");
  test::SetModifiedUnix(folder, kOldUnix);
  ResultList list = ListOf(folder, {});
  request_.folder_date_created = true;
  request_.folder_date_modified = true;
  Run(list);
  EXPECT_EQ(test::ModifiedUnix(folder), kOldUnix);
}

TEST_F(CorrectionTest, SubfoldersAreDatedBeforeTheirParents) {
  const std::string root = temp_.MakeFolder("root");
  const std::string sub = temp_.MakeFolder("root/sub");
  const std::string file = temp_.WriteFile("root/sub/late.jpg", "x");
  constexpr long long kFuture = 1906538400;  // 2030: later than any creation time here
  test::SetModifiedUnix(file, kFuture);
  test::SetModifiedUnix(sub, kOldUnix);
  test::SetModifiedUnix(root, kOldUnix);
  // Root has no file of its own, so its Modified date can only reach kFuture by way of sub's date.
  ResultList list = ListOf(root, {});
  list.lines.push_back({sub, 1});
  list.lines.push_back({" ", 0});
  list.folders = {root, sub};
  request_.folder_date_created = true;  // cannot be written here; Modified still is
  request_.folder_date_modified = true;
  Run(list);
  EXPECT_EQ(test::ModifiedUnix(sub), kFuture);
  EXPECT_EQ(test::ModifiedUnix(root), kFuture);
  // The run ends with the stop hint back at its end text.
  EXPECT_EQ(view_.stop_hint, Text("GAD00341"));
}

// --- Stop and progress ----------------------------------------------------------------------

TEST_F(CorrectionTest, EscapeAsksAndYesStopsBeforeTheNextRow) {
  // The run is repeated with each answer to the stop question.
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    test::TempFolder folder;
    const std::string photos = folder.MakeFolder("photos");
    std::vector<ResultLine> rows;
    for (const std::string name : {"a.jpg", "b.jpg", "c.jpg"}) {
      test::SetModifiedUnix(folder.WriteFile("photos/" + name), kOldUnix);
      rows.push_back({Row(name, kOldDate, "", kOldDate, kNewModified), 1});
    }
    test::SetModifiedUnix(photos, kOldUnix);
    ResultList list = ListOf(photos, rows);
    request_.current_folder = photos;
    request_.create_log = true;
    request_.folder_date_modified = true;
    test::RecordingView view;
    view.escape_at_poll = 5;  // after row 4, the second file
    view.answer_yes = yes;
    const CorrectionOutcome outcome = RunCorrection(request_, list, view);

    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].title, Text("TXT00081"));
    EXPECT_EQ(view.questions[0].text, Text("TXT00088"));
    EXPECT_EQ(outcome.stopped, yes);
    EXPECT_EQ(test::ModifiedUnix(photos + "b.jpg"), kNewModifiedUnix);
    EXPECT_EQ(test::ModifiedUnix(photos + "c.jpg"), yes ? kOldUnix : kNewModifiedUnix);
    // After Yes, c's row still holds its proposal; after No, it shows the written marker.
    EXPECT_EQ(SplitRow(list.lines[5].text)[4], yes ? kNewModified : "<- " + Text("GAD00316"));
    // The folder pass is skipped after a stop.
    EXPECT_EQ(test::ModifiedUnix(photos) == kOldUnix, yes);
    const std::string log = test::ReadFileBytes(outcome.log_path);
    // The stop note, its own line, then the usual end; a log ends this way only after Yes.
    const std::string stop_note = "\r\n" + Text("TXT00400") + "\r\n" + LogEnd();
    EXPECT_EQ(log.size() > stop_note.size() &&
                  log.compare(log.size() - stop_note.size(), stop_note.size(), stop_note) == 0,
              yes)
        << log;
    EXPECT_EQ(view.correct_button, 0);
  }
}

TEST_F(CorrectionTest, ProgressIsShownAboveFiveHundredRows) {
  // At 500 lines no progress is shown. Above that, the view receives these values in order, ending
  // with -1, and the view is polled once per line.
  const std::vector<std::pair<size_t, std::vector<int>>> cases = {
      {500, {}},
      {501, {1, 19, 39, 59, 79, 99, -1}},
      {1000, {1, 10, 20, 30, 40, 50, 60, 70, 80, 90, -1}},
  };
  for (const auto& [count, expected] : cases) {
    ResultList list;
    list.lines.assign(count, ResultLine{" ", 0});
    test::RecordingView view;
    RunCorrection(request_, list, view);
    EXPECT_EQ(view.progress, expected) << count;
    EXPECT_EQ(view.polls, static_cast<int>(count));
  }
}

// --- The tree may change under a run -----------------------------------------------------------

// A view that changes the disk when a given poll arrives: the poll after row i is poll i + 1, so
// the change falls exactly between two rows.
class ChangingView : public test::RecordingView {
 public:
  // The poll number at which change runs; the count starts from polls inherited from
  // RecordingView.
  int change_at = 0;
  std::function<void()> change;
  // Counts each poll, runs the change only at the poll that equals change_at, and never asks the
  // run to stop.
  bool StopRequested() override {
    if (++polls == change_at && change) change();
    return false;
  }
};

// Only FIXEDDATE proposes Modified: every source is disabled, the FIXEDDATE entry is swapped into
// slot 0 and enabled, and Created is not corrected. The swap dereferences find_if's result, so the
// source list must hold that index.
AnalysisRequest FixedModifiedAnalysis(const std::string& folder) {
  AnalysisRequest analysis;
  analysis.folder = folder;
  analysis.settings.created.correct = false;
  TargetSettings& modified = analysis.settings.modified;
  const int fixed_index = SourceIndexOf(Target::kModified, "FIXEDDATE");
  for (SourceEntry& entry : modified.sources) entry.enabled = false;
  std::swap(*std::find_if(modified.sources.begin(), modified.sources.end(),
                          [&](const SourceEntry& e) { return e.index == fixed_index; }),
            modified.sources[0]);
  modified.sources[0].enabled = true;
  modified.fixed = CalendarTime{2019, 7, 14, 18, 3, 55};
  return analysis;
}

// Returns the first line whose text starts with name and a tab. If none does, it records a failure
// and returns 0, the header line.
size_t RowIndex(const ResultList& list, const std::string& name) {
  for (size_t i = 0; i < list.lines.size(); ++i) {
    if (list.lines[i].text.starts_with(name + "\t")) return i;
  }
  ADD_FAILURE() << "no row " << name;
  return 0;
}

// The ASSERT here ends only this helper; the failure is still recorded for the test.
void Move(const std::string& from, const std::string& to) {
  ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from;
}
void Link(const std::string& target, const std::string& at) {
  ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at;
}

struct SwapCase {
  std::string title;
  std::string after_row;  // the change comes right after this row
  std::function<void(const std::string& temp)> change;
  std::vector<std::string> written;    // files (below the temp folder) with the new date
  std::vector<std::string> untouched;  // files that keep the old date and name
  // When true, both rows of sub show the refusal and no file of sub is renamed.
  bool rows_refused;                   // b1 and b2 say their folder was replaced
};

// In each case the expected files show that the run does not follow a path swapped after the
// analysis: files under outside are never touched, and where the original folder was moved, its
// files are written where they now are.
TEST_F(CorrectionTest, AFolderSwappedDuringTheRunIsNeverFollowedOutOfTheTree) {
  const std::vector<std::string> outside = {"outside/b1.jpg", "outside/b2.jpg"};
  const std::vector<SwapCase> cases = {
      {"the folder becomes a link before its rows",
       "a.jpg",
       [](const std::string& t) {
         Move(t + "root/sub", t + "root/sub.moved");
         Link(t + "outside", t + "root/sub");
       },
       {},
       {"root/sub.moved/b1.jpg", "root/sub.moved/b2.jpg"},
       true},
      {"the folder becomes another folder before its rows",
       "a.jpg",
       [](const std::string& t) {
         Move(t + "root/sub", t + "root/sub.moved");
         ASSERT_EQ(mkdir((t + "root/sub").c_str(), 0755), 0);
         for (const char* name : {"b1.jpg", "b2.jpg"}) {
           std::ofstream(t + "root/sub/" + name) << "planted";
           test::SetModifiedUnix(t + "root/sub/" + name, kOldUnix);
         }
       },
       {},
       {"root/sub/b1.jpg", "root/sub/b2.jpg", "root/sub.moved/b1.jpg", "root/sub.moved/b2.jpg"},
       true},
      {"the folder becomes a link between its rows",
       "b1.jpg",
       [](const std::string& t) {
         Move(t + "root/sub", t + "root/sub.moved");
         Link(t + "outside", t + "root/sub");
       },
       {"root/sub.moved/20190714_b1.jpg", "root/sub.moved/20190714_b2.jpg"},
       {},
       false},
      {"the root becomes a link",
       "a.jpg",
       [](const std::string& t) {
         Move(t + "root", t + "root.moved");
         Link(t + "outside", t + "root");
       },
       {"root.moved/sub/20190714_b1.jpg", "root.moved/sub/20190714_b2.jpg"},
       {},
       false},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempFolder temp;
    const std::string t = temp.path();
    const std::string root = temp.MakeFolder("root");
    for (const std::string name :
         {"root/a.jpg", "root/sub/b1.jpg", "root/sub/b2.jpg", "outside/b1.jpg", "outside/b2.jpg"}) {
      test::SetModifiedUnix(temp.WriteFile(name, name), kOldUnix);
    }
    test::SetModifiedUnix(t + "outside", kOldUnix);
    // Files are renamed after their Modified date, so a written file also gets "20190714_" in
    // front of its name.
    temp_.WriteFile("program/" + config::OptionsFileName(),
                    "RenameFormat=YYYYMMDD_\nRenameDate=modified\nRenameType=all\n");
    AnalysisRequest analysis = FixedModifiedAnalysis(root);
    ResultList list;
    test::RecordingView analysis_view;
    ASSERT_EQ(RunAnalysis(analysis, list, analysis_view), AnalysisOutcome::kCompleted);
    // One id for root and one for sub.
    ASSERT_EQ(list.folder_ids.size(), 2u);

    ChangingView view;
    // Poll i + 1 follows row i, so the change falls just after the row named in after_row.
    view.change_at = static_cast<int>(RowIndex(list, c.after_row)) + 1;
    view.change = [&] { c.change(t); };
    request_.create_log = true;
    request_.folder_date_modified = true;
    const CorrectionOutcome outcome = RunCorrection(request_, list, view);

    for (const std::string& name : outside) {
      EXPECT_EQ(test::ModifiedUnix(t + name), kOldUnix) << name;
    }
    EXPECT_EQ(test::EntryNames(t + "outside"), (std::vector<std::string>{"b1.jpg", "b2.jpg"}));
    EXPECT_EQ(test::ModifiedUnix(t + "outside"), kOldUnix);
    for (const std::string& name : c.written) {
      EXPECT_EQ(test::ModifiedUnix(t + name), kNewModifiedUnix) << name;
    }
    for (const std::string& name : c.untouched) {
      EXPECT_EQ(test::ModifiedUnix(t + name), kOldUnix) << name;
    }
    const std::string refused = "!! " + Text("TXT00410");
    for (const std::string name : {"b1.jpg", "b2.jpg"}) {
      // A refused row still shows its old name; a written one shows the renamed file.
      const std::string shown = c.rows_refused ? name : "20190714_" + name;
      const auto fields = SplitRow(list.lines[RowIndex(list, shown)].text);
      EXPECT_EQ(fields[4], c.rows_refused ? refused : "<- " + Text("GAD00316")) << name;
      // Nor is a file renamed there: the row says so.
      const std::string not_renamed = "!! " + Text("TXT00413") + " 20010101_" + name;
      EXPECT_EQ(fields[6].ends_with(not_renamed), c.rows_refused) << fields[6];
    }
    EXPECT_EQ(outcome.writes_failed, c.rows_refused ? 2 : 0);
    EXPECT_EQ(outcome.renames_failed, c.rows_refused ? 2 : 0);
    // The log names only files that were written.
    const std::string log = test::ReadFileBytes(outcome.log_path);
    EXPECT_EQ(log.find("outside"), std::string::npos);
    // sub's files are logged under the root path only when their writes went through.
    EXPECT_EQ(log.find(root + "sub/b1.jpg") != std::string::npos, !c.rows_refused) << log;
  }
}

// --- Dates the file system does not keep as proposed ---------------------------------------------

TEST_F(CorrectionTest, OnlyADateThatReadsBackAsProposedCountsAsWritten) {
  // Whether the gap, the early date and the late date hold depends on the file system, so the test
  // counts as written only what reads back unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain.jpg", "2019.07.14 18:03:55"},
      {"spring_forward_gap.jpg", "2020.03.29 02:30:00"},  // no such local time in Berlin
      {"before_1901.jpg", "1890.06.15 12:00:00"},         // ext4 clamps to 1901-12-13
      {"year_9999.jpg", "9999.12.31 00:00:00"},           // ext4 clamps to 2446
  };
  std::vector<ResultLine> rows;
  for (const auto& [name, proposal] : cases) {
    Photo(name);
    rows.push_back({Row(name, kOldDate, "", kOldDate, proposal), 1});
  }
  ResultList list = ListOf(photos_, rows);
  request_.create_log = true;
  const CorrectionOutcome outcome = Run(list);

  const std::string log = test::ReadFileBytes(outcome.log_path);
  // Counts the proposals that read back exactly, for comparison with the run's own count.
  int64_t written = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [name, proposal] = cases[i];
    SCOPED_TRACE(name);
    FileDates on_disk;
    ASSERT_TRUE(ReadFileDates(photos_ + name, on_disk));
    const std::string held = FormatDate(kDisplayMask, on_disk.modified);
    const auto fields = SplitRow(list.lines[3 + i].text);
    EXPECT_EQ(fields[3], held);  // the row shows what the disk holds
    // A date that reads back differently counts as a failure, and its row shows the date actually
    // held.
    if (held == proposal) {
      ++written;
      EXPECT_EQ(fields[4], "<- " + Text("GAD00316"));
    } else {
      EXPECT_EQ(fields[4], "!! " + Text("TXT00411") + " " + held);
    }
    // The log records the date on disk, so that an undo restores the old one.
    const std::string line = std::string(kOldDate) + "\t" + kOldDate + "\t" + kOldDate + "\t" +
                             held + "\t" + photos_ + name + "\r\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    if (held != proposal) {
      EXPECT_EQ(log.find(proposal), std::string::npos) << log;
    }
  }
  // The gap moves the clock on: 02:30 lands as 03:30 whatever the file system.
  EXPECT_EQ(SplitRow(list.lines[4].text)[3], "2020.03.29 03:30:00");
  EXPECT_EQ(outcome.dates_written, written);
  EXPECT_EQ(outcome.writes_failed, static_cast<int64_t>(cases.size()) - written);
}

// --- The log -------------------------------------------------------------------------------------

TEST_F(CorrectionTest, EachRunGetsALogOfItsOwnEvenWithinOneSecond) {
  // Two runs within the same second must each get a log of their own and never write into an
  // existing file or through a link.
  const std::string base = kRunLogName;
  const std::string second = "2024-03-09_14-05-31_2.txt";
  const std::string third = "2024-03-09_14-05-31_3.txt";
  const std::string outside = temp_.WriteFile("outside.txt", "not a log");
  struct LogCase {
    std::string title;
    std::function<void(const std::string& logs)> before;
    std::vector<std::string> names;  // the logs of two runs
  };
  // With the plain name free, the two runs take it and then "_2". When a file or a link already
  // has that name, they take "_2" and "_3".
  const std::vector<LogCase> cases = {
      {"free", [](const std::string&) {}, {base, second}},
      {"a file of that name",
       [&](const std::string& logs) { std::ofstream(logs + base) << "older log"; },
       {second, third}},
      {"a link of that name",
       [&](const std::string& logs) { Link(outside, logs + base); },
       {second, third}},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempFolder logs;
    request_.folders.log = logs.path();
    c.before(logs.path());
    Photo("a.jpg");
    std::vector<std::string> contents;
    for (const std::string& expected : c.names) {
      // A fresh list for each run, because a run rewrites its rows' proposals.
      ResultList list = ListOf(photos_, {{Row("a.jpg", kOldDate, "", kOldDate, kNewModified), 1}});
      request_.create_log = true;
      const CorrectionOutcome outcome = Run(list);
      EXPECT_EQ(outcome.last_log, expected);
      EXPECT_EQ(outcome.log_path, logs.path() + expected);
      EXPECT_FALSE(outcome.log_failed);
      contents.push_back(test::ReadFileBytes(logs.path() + expected));
      // Setting the old date back gives the second run the same change to make and to log.
      test::SetModifiedUnix(photos_ + "a.jpg", kOldUnix);
    }
    // Both logs are whole: each holds its own line of a.jpg once.
    for (const std::string& log : contents) {
      EXPECT_TRUE(log.starts_with(LogStart())) << log;
      // The first and last match coincide, so the path appears at most once in each log.
      EXPECT_EQ(log.find(photos_ + "a.jpg"), log.rfind(photos_ + "a.jpg"));
    }
    // The link's target is never written through.
    EXPECT_EQ(test::ReadFileBytes(outside), "not a log");
    if (c.title == "a file of that name") {
      EXPECT_EQ(test::ReadFileBytes(logs.path() + base), "older log");
    }
  }
}

TEST_F(CorrectionTest, NoDateIsWrittenWithoutItsLineInTheLog) {
  const std::string header = LogStart();
  const std::string date_line = std::string(kOldDate) + "\t" + kOldDate + "\t" + kOldDate + "\t" +
                                kNewModified + "\t" + photos_ + "a.jpg\r\n";
  struct FailCase {
    std::string title;
    // The number of bytes new files may take; nullopt sets no cap.
    std::optional<unsigned long long> limit;
    bool log_folder_missing;
    bool failed;
    long long modified;   // the file's Modified date afterwards
    const char* message;  // the key of the message, or none
  };
  // The cap sets where the log breaks off. Without room for the head, nothing is written. If the
  // head fits but the file's line does not, the date is taken back. If the line fits but the end
  // does not, the date stays, because its line is in the log.
  const std::vector<FailCase> cases = {
      {"written in full", std::nullopt, false, false, kNewModifiedUnix, nullptr},
      {"nothing fits", 0, false, true, kOldUnix, "TXT00416"},
      {"the head does not fit", header.size() - 1, false, true, kOldUnix, "TXT00416"},
      {"the head fits, the file's line does not", header.size(), false, true, kOldUnix, "TXT00418"},
      {"the file's line fits, the end does not", header.size() + date_line.size(), false, true,
       kNewModifiedUnix, "TXT00414"},
      {"no log folder", std::nullopt, true, true, kOldUnix, "TXT00416"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempFolder logs;
    request_.folders.log = c.log_folder_missing ? logs.path() + "missing/" : logs.path();
    Photo("a.jpg");
    ResultList list = ListOf(photos_, {{Row("a.jpg", kOldDate, "", kOldDate, kNewModified), 1}});
    request_.create_log = true;
    test::RecordingView view;
    // The cap is lifted again right after the run, so it cannot reach the next case.
    platform::LimitNewFileWritesForTesting(c.limit);
    const CorrectionOutcome outcome = RunCorrection(request_, list, view);
    platform::LimitNewFileWritesForTesting(std::nullopt);

    EXPECT_EQ(test::ModifiedUnix(photos_ + "a.jpg"), c.modified);
    EXPECT_EQ(outcome.log_failed, c.failed);
    EXPECT_EQ(outcome.last_log, kRunLogName);
    EXPECT_EQ(outcome.dates_written, c.modified == kNewModifiedUnix ? 1 : 0);
    if (c.message) {
      ASSERT_EQ(view.messages.size(), 1u);
      EXPECT_EQ(view.messages[0].text, Text(c.message) + " " + request_.folders.log + kRunLogName);
    } else {
      EXPECT_TRUE(view.messages.empty());
    }
    if (c.limit) {
      // The log file holds exactly the capped number of bytes.
      EXPECT_EQ(test::ReadFileBytes(request_.folders.log + kRunLogName).size(), *c.limit);
    }
    if (c.message && std::string_view(c.message) == "TXT00418") {
      // The row says the date was taken back; the log holds no line for it.
      EXPECT_EQ(SplitRow(list.lines[3].text)[4], "!! " + Text("TXT00417"));
      EXPECT_EQ(outcome.writes_failed, 1);
    }
  }
}

// The cap leaves room for the head, a's date and rename lines, and b's date line, which has the
// same length as a's. The remaining 10 bytes are too few for b's rename line.
TEST_F(CorrectionTest, ARunStopsBeforeTheFirstChangeItsLogCannotTake) {
  // Room for the head and the first file: the second file's date is taken back, the third is
  // not touched, and the log names exactly the file that keeps its new date.
  temp_.WriteFile("program/" + config::OptionsFileName(),
                  "RenameFormat=YYYYMMDD_\nRenameDate=modified\nRenameType=corrected\n");
  std::vector<ResultLine> rows;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    Photo(name);
    rows.push_back({Row(name, kOldDate, "", kOldDate, kNewModified), 1});
  }
  ResultList list = ListOf(photos_, rows);
  request_.create_log = true;
  const std::string date_line = std::string(kOldDate) + "\t" + kOldDate + "\t" + kOldDate + "\t" +
                                kNewModified + "\t" + photos_ + "a.jpg\r\n";
  const std::string rename_line =
      Text("TXT00412") + " " + photos_ + "a.jpg -> " + photos_ + "20190714_a.jpg\r\n";
  // The second file's date line fits, its rename line does not.
  platform::LimitNewFileWritesForTesting(LogStart().size() + 2 * date_line.size() +
                                         rename_line.size() + 10);
  const CorrectionOutcome outcome = Run(list);
  platform::LimitNewFileWritesForTesting(std::nullopt);
  EXPECT_TRUE(outcome.log_failed);
  EXPECT_EQ(outcome.renames_done, 1);
  EXPECT_EQ(EntryNames(photos_), (std::vector<std::string>{"20190714_a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(test::ModifiedUnix(photos_ + "c.jpg"), kOldUnix);
  // Row 5 (c.jpg) still shows its proposal, so the run stopped before it.
  EXPECT_EQ(SplitRow(list.lines[5].text)[4], kNewModified);  // never reached
  // b's date is in the log: it keeps it; its rename was taken back.
  EXPECT_EQ(test::ModifiedUnix(photos_ + "b.jpg"), kNewModifiedUnix);
  EXPECT_NE(SplitRow(list.lines[4].text)[6].find("!! " + Text("TXT00417")), std::string::npos);
  // The log names a with its rename and b without one, matching the disk.
  const ParsedLog parsed = ParseCorrectionLog(test::ReadFileBytes(outcome.log_path));
  ASSERT_EQ(parsed.files.size(), 2u);
  EXPECT_EQ(parsed.files[0].new_name, "20190714_a.jpg");
  EXPECT_EQ(parsed.files[1].name, "b.jpg");
  EXPECT_EQ(parsed.files[1].new_name, "");
}

TEST_F(CorrectionTest, TheLogNamesTheFolderTheListStartsFromWhereverTheWindowIsNow) {
  // The window's current folder moved on after the analysis: the log still names the folder
  // that holds the files, so that the undo accepts them as inside it.
  Photo("a.jpg");
  ResultList list = ListOf(photos_, {{Row("a.jpg", kOldDate, "", kOldDate, kNewModified), 1}});
  request_.create_log = true;
  // The request's current folder now points elsewhere, while the list still starts from the photos
  // folder.
  request_.current_folder = folders_.data;
  const CorrectionOutcome outcome = Run(list);
  const ParsedLog parsed = ParseCorrectionLog(test::ReadFileBytes(outcome.log_path));
  ASSERT_EQ(parsed.problem, LogProblem::kNone);
  EXPECT_EQ(parsed.current_folder, photos_);
  ASSERT_EQ(parsed.files.size(), 1u);
}

TEST_F(CorrectionTest, ARenameFormatThatNamesNoFileIsRefusedBeforeTheRun) {
  // A slash, or a name that is just "." or "..", cannot name a file in the same folder.
  for (const std::string format : {"YYYY/MM/DD_", "../YYYY", ".", ".."}) {
    SCOPED_TRACE(format);
    temp_.WriteFile("program/" + config::OptionsFileName(),
                    "RenameFormat=" + format + "\nRenameDate=modified\nRenameType=all\n");
    Photo("a.jpg");
    ResultList list = ListOf(photos_, {{Row("a.jpg", kOldDate, "", kOldDate, kNewModified), 1}});
    const std::string before = list.lines[3].text;
    request_.create_log = true;
    test::RecordingView view;
    const CorrectionOutcome outcome = RunCorrection(request_, list, view);
    // The refusal comes before any work: no date written, row unchanged, no log, and a single
    // message naming the format.
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(test::ModifiedUnix(photos_ + "a.jpg"), kOldUnix);
    EXPECT_EQ(list.lines[3].text, before);
    EXPECT_TRUE(EntryNames(folders_.log).empty());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, Text("TXT00419") + " " + format);
  }
  // A dot in a name is fine.
  EXPECT_TRUE(RenameMaskMakesNames(RenameMask("YYYY.MM.DD.")));
  EXPECT_TRUE(RenameMaskMakesNames(RenameMask("..YYYY")));
}

// --- Renames are shown, logged and reported ---------------------------------------------------

TEST_F(CorrectionTest, ARenameIsLoggedOnALineOfItsOwn) {
  Photo("IMG_0001.jpg");
  temp_.WriteFile("program/" + config::OptionsFileName(), kTaken);
  ResultList list = ListOf(
      photos_, {{Row("IMG_0001.jpg", "2019.07.14 18:03:55", "", kOldDate, kNewModified), 1}});
  request_.create_log = true;
  const CorrectionOutcome outcome = Run(list);
  EXPECT_EQ(outcome.renames_done, 1);
  EXPECT_EQ(SplitRow(list.lines[3].text)[0], "20190714_IMG_0001.jpg");
  // Created had no proposal, so its old date is logged twice; the rename follows on its own line,
  // with its prefix and the old and new full paths.
  const std::string date_line = std::string("2019.07.14 18:03:55\t2019.07.14 18:03:55\t") +
                                kOldDate + "\t" + kNewModified + "\t" + photos_ + "IMG_0001.jpg";
  const std::string rename_line =
      Text("TXT00412") + " " + photos_ + "IMG_0001.jpg -> " + photos_ + "20190714_IMG_0001.jpg";
  EXPECT_EQ(test::ReadFileBytes(outcome.log_path),
            LogStart() + date_line + "\r\n" + rename_line + "\r\n" + LogEnd());
}

TEST_F(CorrectionTest, ARenameThatCannotBeDoneIsShownAndCounted) {
  // With the "20190714_" prefix the 249-byte name grows to 258 bytes.
  const std::string long_stem(245, 'x');  // fits, but not with the date in front
  struct FailedRename {
    std::string title;
    std::string name;
    int taken;  // numbered names already there: the plain one and " (2)" to " (taken)"
    std::string wanted;
  };
  // Two ways a rename can fail while the date write still succeeds: every numbered name up to "
  // (999)" taken, or a result too long.
  const std::vector<FailedRename> cases = {
      {"every number taken", "IMG_0001.jpg", 999, "20190714_IMG_0001.jpg"},
      {"a name too long for the file system", long_stem + ".jpg", 0,
       "20190714_" + long_stem + ".jpg"},
  };
  for (const FailedRename& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempFolder folder;
    const std::string photos = folder.MakeFolder("photos");
    folder.WriteFile("photos/" + c.name, "the file");
    for (int n = 1; n <= c.taken; ++n) {
      // The wanted name without ".jpg"; n = 1 makes the plain name, the others make " (n)" names.
      const std::string stem = c.wanted.substr(0, c.wanted.size() - 4);
      folder.WriteFile("photos/" + (n == 1 ? stem : stem + " (" + std::to_string(n) + ")") + ".jpg",
                       "other");
    }
    temp_.WriteFile("program/" + config::OptionsFileName(), kTaken);
    ResultList list =
        ListOf(photos, {{Row(c.name, "2019.07.14 18:03:55", "", kOldDate, kNewModified), 1}});
    request_.current_folder = photos;
    const CorrectionOutcome outcome = Run(list);
    EXPECT_EQ(outcome.renames_failed, 1);
    EXPECT_EQ(outcome.renames_done, 0);
    EXPECT_EQ(test::ReadFileBytes(photos + c.name), "the file");
    // The taken names and the file itself, none added.
    EXPECT_EQ(test::EntryNames(photos).size(), static_cast<size_t>(c.taken) + 1);
    const auto fields = SplitRow(list.lines[3].text);
    EXPECT_EQ(fields[0], c.name);
    // The failure and the wanted name are appended to the info column of Created, the date the
    // renaming follows.
    EXPECT_EQ(fields[5], "info c !! " + Text("TXT00413") + " " + c.wanted);
    EXPECT_EQ(fields[4], "<- " + Text("GAD00316"));  // the date itself was written
  }
}

// --- Zero dates and unreadable folders in the analysis -----------------------------------------

TEST(FixedDateTest, AZeroDateIsNoDate) {
  // No fixed date, a zero year (with or without a time) and an impossible day all give 0; only a
  // real calendar date gives its value.
  const std::vector<std::pair<std::optional<CalendarTime>, DateValue>> cases = {
      {std::nullopt, 0},
      {CalendarTime{0, 0, 0, 0, 0, 0}, 0},
      {CalendarTime{0, 0, 0, 10, 12, 33}, 0},
      {CalendarTime{2019, 7, 14, 18, 3, 55}, MakeDate(2019, 7, 14, 18, 3, 55)},
      {CalendarTime{2019, 2, 30, 0, 0, 0}, 0},
  };
  for (const auto& [fixed, expected] : cases) {
    TargetSettings settings;
    settings.fixed = fixed;
    EXPECT_EQ(settings.FixedDate(), expected);
  }
}

TEST_F(CorrectionTest, AZeroFixedDateFromTheSettingsProposesNothing) {
  Photo("a.jpg");
  for (const CalendarTime& zero :
       {CalendarTime{0, 0, 0, 0, 0, 0}, CalendarTime{0, 0, 0, 10, 12, 33}}) {
    AnalysisRequest analysis = FixedModifiedAnalysis(photos_);
    analysis.settings.modified.fixed = zero;
    ResultList list;
    test::RecordingView view;
    ASSERT_EQ(RunAnalysis(analysis, list, view), AnalysisOutcome::kCompleted);
    // A zero fixed date proposes nothing, so the Modified proposal shows the no-change text.
    EXPECT_EQ(SplitRow(list.lines[3].text)[4], Text("GAD00321"));
  }
}

TEST_F(CorrectionTest, AFolderThatCannotBeReadIsNamedAndTheRunGoesOn) {
  const std::string root = temp_.MakeFolder("tree");
  temp_.WriteFile("tree/locked/hidden.jpg", "x");
  temp_.WriteFile("tree/open/seen.jpg", "x");
  AnalysisRequest analysis = FixedModifiedAnalysis(root);
  ResultList list;
  test::RecordingView view;
  // Opening a folder named "locked" fails during this analysis only; the hook is cleared right
  // after.
  platform::FailFolderOpenForTesting("locked");
  const AnalysisOutcome outcome = RunAnalysis(analysis, list, view);
  platform::FailFolderOpenForTesting("");
  ASSERT_EQ(outcome, AnalysisOutcome::kCompleted);
  // The folder is listed, named in the status text, and its file gets no row, while the other
  // folder's file does.
  EXPECT_EQ(list.unreadable_folders, std::vector<std::string>{root + "locked/"});
  EXPECT_EQ(view.status_text, "  " + Text("TXT00415") + " " + root + "locked/");
  RowIndex(list, "seen.jpg");
  for (const ResultLine& line : list.lines) EXPECT_FALSE(line.text.starts_with("hidden.jpg"));
}

// A folder deeper than any path the kernel takes is read and corrected through descriptors.
TEST_F(CorrectionTest, FoldersBelowThePathLimitAreReadAndCorrected) {
  const std::string root = temp_.MakeFolder("deep");
  int fd = -1;
  // fd is kept open on the deepest folder, because its full path is longer than PATH_MAX.
  const std::string deep = test::MakeDeepFolders(root, 25, "deep.jpg", &fd);
  ASSERT_GE(fd, 0);
  ASSERT_GT(deep.size(), static_cast<size_t>(PATH_MAX));

  AnalysisRequest analysis = FixedModifiedAnalysis(root);
  ResultList list;
  test::RecordingView view;
  ASSERT_EQ(RunAnalysis(analysis, list, view), AnalysisOutcome::kCompleted);
  EXPECT_TRUE(list.unreadable_folders.empty());
  const size_t row = RowIndex(list, "deep.jpg");
  const CorrectionOutcome outcome = Run(list);
  EXPECT_EQ(outcome.dates_written, 1);
  EXPECT_EQ(SplitRow(list.lines[row].text)[4], "<- " + Text("GAD00316"));
  struct stat st {};
  // The file is checked relative to the open descriptor, since its full path is too long to pass.
  ASSERT_EQ(fstatat(fd, "deep.jpg", &st, 0), 0);
  EXPECT_EQ(st.st_mtime, kNewModifiedUnix);
  close(fd);
}

}  // namespace
}  // namespace kalvento
