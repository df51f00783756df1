// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Undoing a correction from its log, on real files in a temporary folder. Local time is Berlin
// time. This file system (ext4, tmpfs) keeps a birth time that cannot be written: Created is
// checked as the run left it, and only Modified dates and names move.

#include "engine/undo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dates/datef.h"
#include "engine/analysis.h"
#include "engine/correction.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "run_folders_test.h"
#include "test_support.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento {
namespace {

using namespace test;  // the run's folders and dates

std::string CreatedOf(const std::string& path) {
  FileDates dates;
  EXPECT_TRUE(ReadFileDates(path, dates)) << path;
  return FormatDate(kDisplayMask, dates.created);
}

// The rows of a list by name (file rows only).
std::map<std::string, std::array<std::string, kColumnCount>> RowsByName(const ResultList& list) {
  std::map<std::string, std::array<std::string, kColumnCount>> rows;
  for (size_t i = 2; i < list.lines.size(); ++i) {
    const std::string& text = list.lines[i].text;
    if (!IsContentLine(text) || text.front() == '/') continue;
    const auto fields = SplitRow(text);
    rows[fields[0]] = fields;
  }
  return rows;
}

class UndoTest : public RunFoldersTest {
 protected:
  std::string Photo(const std::string& name, long long modified = kOldUnix) {
    const std::string path = temp_.WriteFile("photos/" + name, "contents of " + name);
    test::SetModifiedUnix(path, modified);
    return path;
  }
  // Files renamed after their new Modified date ("20190714_" in front).
  void RenameAfterModified() {
    temp_.WriteFile("program/" + config::OptionsFileName(),
                    "RenameFormat=YYYYMMDD_\nRenameDate=modified\nRenameType=corrected\n");
  }

  // Analysis and correction of the photos folder as the window runs them: a fixed Modified date
  // (and a fixed Created date, which this file system refuses). Returns the correction's log.
  std::string Correct(const CalendarTime& modified = {2019, 7, 14, 18, 3, 55}) {
    AnalysisRequest analysis;
    analysis.folder = photos_;
    for (Target target : {Target::kCreated, Target::kModified}) {
      TargetSettings& settings = analysis.settings.Of(target);
      settings.correct = true;
      const int fixed = SourceIndexOf(target, "FIXEDDATE");
      settings.sources[0] = {fixed, true};
      for (size_t i = 1; i < settings.sources.size(); ++i) {
        int index = static_cast<int>(i);
        if (index == fixed) index = 0;
        settings.sources[i] = {index, false};
      }
      settings.fixed = target == Target::kCreated ? CalendarTime{2018, 1, 2, 3, 4, 5} : modified;
    }
    ResultList list;
    test::RecordingView view;
    EXPECT_EQ(RunAnalysis(analysis, list, view), AnalysisOutcome::kCompleted);
    CorrectionRequest request;
    request.current_folder = analysis.folder;
    request.create_log = true;
    request.folders = folders_;
    const CorrectionOutcome outcome = RunCorrection(request, list, view);
    EXPECT_FALSE(outcome.log_failed);
    return outcome.log_path;
  }

  UndoOutcome Undo(const std::string& log, bool dry_run = false) {
    UndoRequest request;
    request.log_path = log;
    request.dry_run = dry_run;
    request.folders = folders_;
    view_ = test::RecordingView();
    list_ = ResultList();
    return RunUndo(request, list_, view_);
  }

  // Everything in the photos tree: path -> Modified time, and the contents.
  std::map<std::string, std::pair<long long, std::string>> Snapshot() const {
    std::map<std::string, std::pair<long long, std::string>> files;
    for (const std::string& folder : {photos_, photos_ + "sub/"}) {
      for (const std::string& name : EntryNames(folder)) {
        if (name == "sub") continue;
        files[folder + name] = {test::ModifiedUnix(folder + name),
                                test::ReadFileBytes(folder + name)};
      }
    }
    return files;
  }

  ResultList list_;
};

TEST_F(UndoTest, UndoBringsBackEveryDateAndNameAndAnUndoOfTheUndoRestoresTheCorrection) {
  RenameAfterModified();
  Photo("a.jpg");
  Photo("b -> c.jpg", kOldUnix + 3600);  // an arrow in a name must not confuse the rename line
  temp_.MakeFolder("photos/sub");
  Photo("sub/d.jpg", kOldUnix + 7200);
  const std::string created_a = CreatedOf(photos_ + "a.jpg");
  const auto before = Snapshot();

  const std::string log = Correct();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(EntryNames(photos_),
            (std::vector<std::string>{"20190714_a.jpg", "20190714_b -> c.jpg", "sub"}));
  const auto corrected = Snapshot();

  const UndoOutcome undone = Undo(log);
  EXPECT_EQ(undone.problem, LogProblem::kNone);
  EXPECT_FALSE(undone.truncated);
  EXPECT_EQ(undone.files_restored, 3);
  EXPECT_EQ(undone.files_passed_over, 0);
  EXPECT_EQ(undone.files_failed, 0);
  EXPECT_EQ(undone.dates_written, 3);
  EXPECT_EQ(undone.renames_done, 3);
  EXPECT_EQ(Snapshot(), before);
  // Created was never written (this file system refuses it) and is left as it is.
  EXPECT_EQ(CreatedOf(photos_ + "a.jpg"), created_a);

  // The rows: per folder, the file under its old name again, the outcome in the proposals.
  ASSERT_GE(list_.lines.size(), 2u);
  EXPECT_EQ(list_.lines[2].text, photos_);
  const auto rows = RowsByName(list_);
  ASSERT_EQ(rows.count("a.jpg"), 1u);
  const auto& a = rows.at("a.jpg");
  EXPECT_EQ(a[1], created_a);
  EXPECT_EQ(a[2], "");
  EXPECT_EQ(a[3], kOldDate);
  EXPECT_EQ(a[4], "<- " + Text("GAD00316"));
  EXPECT_EQ(a[6], Text("TXT00412") + " 20190714_a.jpg -> a.jpg");
  EXPECT_EQ(rows.count("b -> c.jpg"), 1u);
  EXPECT_EQ(rows.count("d.jpg"), 1u);

  // Its own log, in the correction's form: the corrected date as old, the restored one as new,
  // under the name the file had, then the rename back.
  ASSERT_FALSE(undone.log_path.empty());
  EXPECT_NE(undone.log_path, log);
  const std::string undo_log = test::ReadFileBytes(undone.log_path);
  EXPECT_NE(undo_log.find(created_a + "\t" + created_a + "\t" + kNewModified + "\t" + kOldDate +
                          "\t" + photos_ + "20190714_a.jpg\r\n" + Text("TXT00412") + " " + photos_ +
                          "20190714_a.jpg -> " + photos_ + "a.jpg\r\n"),
            std::string::npos)
      << undo_log;
  const ParsedLog parsed = ParseCorrectionLog(undo_log);
  EXPECT_EQ(parsed.problem, LogProblem::kNone);
  EXPECT_EQ(parsed.files.size(), 3u);

  // The undo of the undo is the correction again.
  const UndoOutcome redone = Undo(undone.log_path);
  EXPECT_EQ(redone.files_restored, 3);
  EXPECT_EQ(redone.files_passed_over, 0);
  EXPECT_EQ(Snapshot(), corrected);
}

// A log keeps the words of the run that wrote it; an undo in the other language reads it alike.
TEST_F(UndoTest, ALogWrittenInEitherLanguageIsUndoneInEither) {
  RenameAfterModified();
  const Language before = TextLanguage();
  for (Language written : {Language::kEnglish, Language::kGerman}) {
    const Language read = written == Language::kEnglish ? Language::kGerman : Language::kEnglish;
    SCOPED_TRACE(written == Language::kEnglish ? "English log" : "German log");
    temp_.MakeFolder("photos");
    Photo("a.jpg");
    temp_.MakeFolder("photos/sub");
    Photo("sub/b.jpg", kOldUnix + 3600);
    const auto original = Snapshot();

    SetTextLanguage(written);
    const std::string log = Correct();
    ASSERT_FALSE(log.empty());
    const std::string bytes = test::ReadFileBytes(log);
    EXPECT_NE(bytes.find("\r\n" + LogColumnHeading(written) + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(Text("TXT00412", written) + " " + photos_ + "a.jpg -> "),
              std::string::npos)
        << bytes;

    SetTextLanguage(read);
    const ParsedLog parsed = ParseCorrectionLog(bytes);
    EXPECT_EQ(parsed.problem, LogProblem::kNone);
    EXPECT_EQ(parsed.current_folder, photos_);
    EXPECT_EQ(parsed.files.size(), 2u);
    const UndoOutcome undone = Undo(log);
    EXPECT_EQ(undone.problem, LogProblem::kNone);
    EXPECT_EQ(undone.files_restored, 2);
    EXPECT_EQ(undone.renames_done, 2);
    EXPECT_EQ(Snapshot(), original);
    // The undo's rows and its own log speak the language of the undo.
    EXPECT_EQ(RowsByName(list_).at("a.jpg")[4], "<- " + Text("GAD00316", read));
    EXPECT_NE(test::ReadFileBytes(undone.log_path).find(LogColumnHeading(read)), std::string::npos);
    for (const auto& [path, file] : Snapshot()) ASSERT_EQ(unlink(path.c_str()), 0) << path;
  }
  SetTextLanguage(before);
}

TEST_F(UndoTest, AFileThatIsNoLongerAsTheRunLeftItIsLeftAloneAndReported) {
  RenameAfterModified();
  for (const char* name : {"kept.jpg", "touched.jpg", "gone.jpg", "taken.jpg", "linked.jpg"}) {
    Photo(name);
  }
  const std::string log = Correct();
  const std::string touched = photos_ + "20190714_touched.jpg";
  test::SetModifiedUnix(touched, kNewModifiedUnix + 1);
  ASSERT_EQ(unlink((photos_ + "20190714_gone.jpg").c_str()), 0);
  temp_.WriteFile("photos/taken.jpg", "another file under the old name");
  // A link where the file was: never written through, never renamed.
  const std::string outside = temp_.WriteFile("outside.jpg", "outside");
  test::SetModifiedUnix(outside, kNewModifiedUnix);
  ASSERT_EQ(unlink((photos_ + "20190714_linked.jpg").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (photos_ + "20190714_linked.jpg").c_str()), 0);

  const UndoOutcome outcome = Undo(log);
  EXPECT_EQ(outcome.files_restored, 1);
  EXPECT_EQ(outcome.files_passed_over, 4);
  EXPECT_EQ(test::ModifiedUnix(photos_ + "kept.jpg"), kOldUnix);
  EXPECT_EQ(test::ModifiedUnix(touched), kNewModifiedUnix + 1);
  EXPECT_EQ(test::ModifiedUnix(photos_ + "20190714_taken.jpg"), kNewModifiedUnix);
  EXPECT_EQ(test::ReadFileBytes(photos_ + "taken.jpg"), "another file under the old name");
  EXPECT_EQ(test::ModifiedUnix(outside), kNewModifiedUnix);
  EXPECT_EQ(EntryNames(photos_),
            (std::vector<std::string>{"20190714_linked.jpg", "20190714_taken.jpg",
                                      "20190714_touched.jpg", "kept.jpg", "taken.jpg"}));

  const auto rows = RowsByName(list_);
  const std::map<std::string, std::string> reasons = {
      {"20190714_touched.jpg", Text("TXT00421")},
      {"20190714_gone.jpg", Text("TXT00420")},
      {"20190714_taken.jpg", Text("TXT00422") + " taken.jpg"},
      {"20190714_linked.jpg", Text("TXT00421")},
  };
  for (const auto& [name, reason] : reasons) {
    ASSERT_EQ(rows.count(name), 1u) << name;
    EXPECT_EQ(rows.at(name)[2], "!! " + reason) << name;
    EXPECT_EQ(rows.at(name)[4], "!! " + reason) << name;
  }
  // The log names only what was done.
  const ParsedLog parsed = ParseCorrectionLog(test::ReadFileBytes(outcome.log_path));
  ASSERT_EQ(parsed.files.size(), 1u);
  EXPECT_EQ(parsed.files[0].name, "20190714_kept.jpg");
}

TEST_F(UndoTest, ATruncatedLogRestoresTheLinesItHolds) {
  RenameAfterModified();
  Photo("a.jpg");
  Photo("b.jpg");
  Photo("c.jpg");
  const std::string log = Correct();
  std::string bytes = test::ReadFileBytes(log);
  // Killed while writing the rename line of the second file: the first file is complete, the
  // second one's date line stands without its rename, the cut line is not trusted.
  const std::string second = Text("TXT00412") + " " + photos_ + "b.jpg";
  const size_t cut = bytes.find(second);
  ASSERT_NE(cut, std::string::npos) << bytes;
  bytes.resize(cut + second.size() - 3);
  test::TempFolder elsewhere;
  const std::string cut_log = elsewhere.WriteFile("cut.txt", bytes);

  const UndoOutcome outcome = Undo(cut_log);
  EXPECT_EQ(outcome.problem, LogProblem::kNone);
  EXPECT_TRUE(outcome.truncated);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].text, Text("TXT00433") + ": " + cut_log);
  EXPECT_EQ(outcome.files_restored, 1);
  // The second file is not where its date line says: the log cut off its rename.
  EXPECT_EQ(outcome.files_passed_over, 1);
  EXPECT_EQ(EntryNames(photos_),
            (std::vector<std::string>{"20190714_b.jpg", "20190714_c.jpg", "a.jpg"}));
  EXPECT_EQ(test::ModifiedUnix(photos_ + "a.jpg"), kOldUnix);
  EXPECT_EQ(test::ModifiedUnix(photos_ + "20190714_b.jpg"), kNewModifiedUnix);
}

TEST_F(UndoTest, ADryRunChangesNothingAndShowsWhatWouldHappen) {
  RenameAfterModified();
  Photo("a.jpg");
  Photo("b.jpg");
  const std::string log = Correct();
  const std::vector<std::string> logs_before = EntryNames(folders_.log);
  const auto corrected = Snapshot();
  test::SetModifiedUnix(photos_ + "20190714_b.jpg", kOldUnix + 5);

  const UndoOutcome outcome = Undo(log, true);
  EXPECT_EQ(Snapshot().size(), corrected.size());
  EXPECT_EQ(EntryNames(photos_), (std::vector<std::string>{"20190714_a.jpg", "20190714_b.jpg"}));
  EXPECT_EQ(test::ModifiedUnix(photos_ + "20190714_a.jpg"), kNewModifiedUnix);
  EXPECT_EQ(EntryNames(folders_.log), logs_before);
  EXPECT_EQ(outcome.log_path, "");
  EXPECT_FALSE(outcome.log_failed);
  EXPECT_EQ(outcome.files_restored, 1);
  EXPECT_EQ(outcome.files_passed_over, 1);
  const auto rows = RowsByName(list_);
  ASSERT_EQ(rows.count("20190714_a.jpg"), 1u);
  EXPECT_EQ(rows.at("20190714_a.jpg")[4], kOldDate);
  EXPECT_EQ(rows.at("20190714_a.jpg")[6], Text("TXT00425") + " 20190714_a.jpg -> a.jpg");
  EXPECT_EQ(rows.at("20190714_b.jpg")[4], "!! " + Text("TXT00421"));
}

TEST_F(UndoTest, ALogThatIsNotOursOrDamagedIsRefusedAndNothingChanges) {
  Photo("a.jpg");
  const std::string log = Correct();
  const std::string good = test::ReadFileBytes(log);
  const std::string date_line = good.substr(
      good.find(CreatedOf(photos_ + "a.jpg") + "\t"),
      good.find(photos_ + "a.jpg\r\n") - good.find(CreatedOf(photos_ + "a.jpg") + "\t"));
  struct Case {
    std::string title;
    std::string bytes;  // empty with `path`: the path itself
    std::string path;
    LogProblem problem;
    int64_t line;
  };
  const std::string head_end = "\r\n\r\nStop: ";
  const std::vector<Case> cases = {
      {"empty file", "", "", LogProblem::kForeign, 0},
      {"someone else's text", "Hello\r\nworld\r\n", "", LogProblem::kForeign, 0},
      {"a folder", "", photos_, LogProblem::kUnreadable, 0},
      {"missing", "", temp_.path() + "missing.txt", LogProblem::kUnreadable, 0},
      {"a date that is no date", ReplaceAll(good, kNewModified, "2019.07.14 18:03"), "",
       LogProblem::kDamaged, 8},
      {"a relative path", ReplaceAll(good, photos_ + "a.jpg", "a.jpg"), "", LogProblem::kDamaged,
       8},
      {"a stray line", ReplaceAll(good, date_line, "gibberish\t" + date_line), "",
       LogProblem::kDamaged, 8},
      {"a broken heading", ReplaceAll(good, Text("TXT00403"), "x"), "", LogProblem::kDamaged, 7},
      {"lines after the end", good + "more\r\n", "", LogProblem::kDamaged, 11},
      // A name never holds a tab: a path with one is a line with a field too many.
      {"a tab in the path", ReplaceAll(good, photos_ + "a.jpg", photos_ + "a\tb.jpg"), "",
       LogProblem::kDamaged, 8},
      {"an impossible date", ReplaceAll(good, kNewModified, "2025.02.30 25:61:61"), "",
       LogProblem::kDamaged, 8},
      {"an impossible start", ReplaceAll(good, "Start: 2024.03.09", "Start: 2024.13.09"), "",
       LogProblem::kDamaged, 3},
      {"a folder line through ..",
       ReplaceAll(good, LogFolderPrefix() + photos_, LogFolderPrefix() + photos_ + "../photos/"),
       "", LogProblem::kDamaged, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempFolder folder;
    const std::string path = c.path.empty() ? folder.WriteFile("log.txt", c.bytes) : c.path;
    const std::vector<std::string> logs_before = EntryNames(folders_.log);
    const UndoOutcome outcome = Undo(path);
    EXPECT_EQ(outcome.problem, c.problem);
    EXPECT_EQ(outcome.bad_line, c.line);
    ASSERT_EQ(view_.messages.size(), 1u);
    EXPECT_EQ(view_.messages[0].text, LogProblemText(c.problem, c.line) + ": " + path);
    EXPECT_EQ(test::ModifiedUnix(photos_ + "a.jpg"), kNewModifiedUnix);
    EXPECT_EQ(EntryNames(folders_.log), logs_before);
    EXPECT_EQ(list_.lines.size(), 2u);  // the heading and the spacer
  }
}

TEST_F(UndoTest, ARestoredDateMustReadBackAsLogged) {
  // A log written by hand: the old date of the first file lies in the hour the clocks skip in
  // Berlin; the second one in the hour that comes twice in autumn, which reads back as written.
  const std::string a = Photo("a.jpg", kNewModifiedUnix);
  const std::string b = Photo("b.jpg", kNewModifiedUnix);
  const std::string created_a = CreatedOf(a);
  const std::string created_b = CreatedOf(b);
  const std::string log_text =
      LogProgramLine() + "\r\n\r\nStart: 2024.03.09 14:05:31\r\n\r\n" + LogFolderPrefix() +
      photos_ + "\r\n\r\n" + LogColumnHeading() + "\r\n" + created_a + "\t" + created_a +
      "\t2020.03.29 02:30:00\t" + kNewModified + "\t" + a + "\r\n" + created_b + "\t" + created_b +
      "\t2020.10.25 02:30:00\t" + kNewModified + "\t" + b + "\r\n\r\nStop: 2024.03.09 14:05:32\r\n";
  const std::string log = temp_.WriteFile("hand.txt", log_text);

  const UndoOutcome outcome = Undo(log);
  EXPECT_EQ(outcome.files_restored, 1);
  EXPECT_EQ(outcome.files_failed, 1);
  FileDates dates;
  ASSERT_TRUE(ReadFileDates(b, dates));
  EXPECT_EQ(FormatDate(kDisplayMask, dates.modified), "2020.10.25 02:30:00");
  ASSERT_TRUE(ReadFileDates(a, dates));
  const std::string held = FormatDate(kDisplayMask, dates.modified);
  EXPECT_NE(held, "2020.03.29 02:30:00");
  const auto rows = RowsByName(list_);
  EXPECT_EQ(rows.at("a.jpg")[3], held);
  EXPECT_EQ(rows.at("a.jpg")[4], "!! " + Text("TXT00411") + " " + held);
  // The undo's log tells the date the file holds, so that it can be undone in turn.
  const std::string undo_log = test::ReadFileBytes(outcome.log_path);
  EXPECT_NE(undo_log.find(std::string(kNewModified) + "\t" + held + "\t" + a + "\r\n"),
            std::string::npos)
      << undo_log;
}

TEST_F(UndoTest, EscapeAsksAndYesStopsAfterTheFileInHand) {
  Photo("a.jpg");
  Photo("b.jpg");
  Photo("c.jpg");
  const std::string log = Correct();
  UndoRequest request;
  request.log_path = log;
  request.folders = folders_;
  test::RecordingView view;
  view.escape_at_poll = 1;
  view.answer_yes = true;
  ResultList list;
  const UndoOutcome outcome = RunUndo(request, list, view);
  EXPECT_TRUE(outcome.stopped);
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0].text, Text("TXT00426"));
  EXPECT_EQ(outcome.files_restored, 1);
  // Last to first within a folder: the last logged file came first.
  EXPECT_EQ(test::ModifiedUnix(photos_ + "c.jpg"), kOldUnix);
  EXPECT_EQ(test::ModifiedUnix(photos_ + "a.jpg"), kNewModifiedUnix);
  EXPECT_EQ(test::ModifiedUnix(photos_ + "b.jpg"), kNewModifiedUnix);
  const std::string undo_log = test::ReadFileBytes(outcome.log_path);
  EXPECT_NE(undo_log.find("\r\n" + LogStopNote() + "\r\n\r\nStop: "), std::string::npos)
      << undo_log;
  EXPECT_EQ(ParseCorrectionLog(undo_log).files.size(), 1u);
}

TEST_F(UndoTest, ANameTheRunFreedAndGaveToAnotherFileIsFreeAgainInTime) {
  // The run renamed x to y and then z to the freed x: undone last to first, both get their
  // names back, in a trial as in the real run.
  Photo("y.jpg");
  Photo("x.jpg");
  const std::string log_text = LogProgramLine() + "\r\n\r\nStart: 2024.03.09 14:05:31\r\n\r\n" +
                               LogFolderPrefix() + photos_ + "\r\n\r\n" + LogColumnHeading() +
                               "\r\n" + LogRenamePrefix() + photos_ + "x.jpg -> " + photos_ +
                               "y.jpg\r\n" + LogRenamePrefix() + photos_ + "z.jpg -> " + photos_ +
                               "x.jpg\r\n\r\nStop: 2024.03.09 14:05:32\r\n";
  const std::string log = temp_.WriteFile("hand.txt", log_text);
  for (bool dry_run : {true, false}) {
    SCOPED_TRACE(dry_run ? "trial" : "real");
    const UndoOutcome outcome = Undo(log, dry_run);
    EXPECT_EQ(outcome.files_restored, 2);
    EXPECT_EQ(outcome.files_passed_over, 0);
  }
  EXPECT_EQ(EntryNames(photos_), (std::vector<std::string>{"x.jpg", "z.jpg"}));
  EXPECT_EQ(test::ReadFileBytes(photos_ + "x.jpg"), "contents of y.jpg");
  EXPECT_EQ(test::ReadFileBytes(photos_ + "z.jpg"), "contents of x.jpg");
}

// A log written by hand for the folder `folder`: the head, `body` (lines with their ends), the end.
std::string HandLog(const std::string& folder, const std::string& body) {
  return LogProgramLine() + "\r\n\r\nStart: 2024.03.09 14:05:31\r\n\r\n" + LogFolderPrefix() +
         folder + "\r\n\r\n" + LogColumnHeading() + "\r\n" + body +
         "\r\nStop: 2024.03.09 14:05:32\r\n";
}

std::string DateLine(const std::string& created, const std::string& old_modified,
                     const std::string& new_modified, const std::string& path) {
  return created + "\t" + created + "\t" + old_modified + "\t" + new_modified + "\t" + path +
         "\r\n";
}

TEST_F(UndoTest, ALogNamingAFileOutsideItsFolderIsRefusedBeforeAnythingChanges) {
  // The log's folder is photos/t2/; the victims lie next to it and elsewhere.
  const std::string t2 = temp_.MakeFolder("photos/t2");
  const std::string inside = Photo("t2/inside.jpg", kNewModifiedUnix);
  const std::string victim = Photo("victim.jpg", kNewModifiedUnix);
  const std::string created = CreatedOf(victim);
  const std::string rename = LogRenamePrefix();
  const std::string good = DateLine(CreatedOf(inside), kOldDate, kNewModified, inside);
  struct Case {
    std::string title;
    std::string body;
    int64_t line;
  };
  const std::vector<Case> cases = {
      {"a rename beside the folder", good + rename + photos_ + "gone.jpg -> " + victim + "\r\n", 9},
      {"a date line beside the folder", good + DateLine(created, kOldDate, kNewModified, victim),
       9},
      {"a rename through ..", rename + t2 + "../gone.jpg -> " + t2 + "../victim.jpg\r\n" + good, 8},
      {"a date line through ..",
       good + DateLine(created, kOldDate, kNewModified, t2 + "../victim.jpg"), 9},
      {"a date line through .", DateLine(created, kOldDate, kNewModified, t2 + "./x/../../v.jpg"),
       8},
      {"a path elsewhere", good + DateLine(created, kOldDate, kNewModified, "/etc/passwd"), 9},
      {"a folder that only starts alike",
       good + DateLine(created, kOldDate, kNewModified,
                       platform::WithoutTrailingSlash(t2) + "x/victim.jpg"),
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string log = temp_.WriteFile("hand.txt", HandLog(t2, c.body));
    for (bool dry_run : {true, false}) {
      const UndoOutcome outcome = Undo(log, dry_run);
      EXPECT_EQ(outcome.problem, LogProblem::kOutside);
      EXPECT_EQ(outcome.bad_line, c.line);
      ASSERT_EQ(view_.messages.size(), 1u);
      EXPECT_EQ(view_.messages[0].text,
                Text("TXT00435") + " " + std::to_string(c.line) + ": " + log);
    }
    EXPECT_EQ(test::ModifiedUnix(victim), kNewModifiedUnix);
    EXPECT_EQ(test::ModifiedUnix(inside), kNewModifiedUnix);
    EXPECT_EQ(EntryNames(photos_), (std::vector<std::string>{"t2", "victim.jpg"}));
    EXPECT_EQ(EntryNames(folders_.log), std::vector<std::string>{});
  }
  // The same log without the stray line undoes the file inside.
  const std::string log = temp_.WriteFile("hand.txt", HandLog(t2, good));
  EXPECT_EQ(Undo(log).files_restored, 1);
  EXPECT_EQ(test::ModifiedUnix(inside), kOldUnix);
}

TEST_F(UndoTest, AParentSwappedForALinkSinceTheCorrectionIsNotFollowed) {
  RenameAfterModified();
  const std::string t2 = temp_.MakeFolder("photos/par/t2");
  for (const char* name : {"a.jpg", "b.jpg"}) Photo(std::string("par/t2/") + name);
  // Correct photos/par/t2/ as the window would.
  const std::string saved_photos = photos_;
  photos_ = t2;
  const std::string log = Correct();
  photos_ = saved_photos;
  ASSERT_EQ(EntryNames(t2), (std::vector<std::string>{"20190714_a.jpg", "20190714_b.jpg"}));
  // Then par is moved away and a link to another folder takes its place, which holds files of
  // the logged names and dates.
  ASSERT_EQ(rename((photos_ + "par").c_str(), (photos_ + "par.moved").c_str()), 0);
  const std::string other = temp_.MakeFolder("other/t2");
  for (const char* name : {"20190714_a.jpg", "20190714_b.jpg"}) {
    test::SetModifiedUnix(temp_.WriteFile(std::string("other/t2/") + name, name), kNewModifiedUnix);
  }
  ASSERT_EQ(symlink((temp_.path() + "other").c_str(), (photos_ + "par").c_str()), 0);

  for (bool dry_run : {true, false}) {
    SCOPED_TRACE(dry_run ? "trial" : "real");
    const UndoOutcome outcome = Undo(log, dry_run);
    EXPECT_EQ(outcome.files_restored, 0);
    EXPECT_EQ(outcome.files_passed_over, 2);
    const auto rows = RowsByName(list_);
    ASSERT_EQ(rows.count("20190714_a.jpg"), 1u);
    EXPECT_EQ(rows.at("20190714_a.jpg")[4], "!! " + Text("TXT00423"));
  }
  EXPECT_EQ(EntryNames(other), (std::vector<std::string>{"20190714_a.jpg", "20190714_b.jpg"}));
  EXPECT_EQ(test::ModifiedUnix(other + "20190714_a.jpg"), kNewModifiedUnix);
  EXPECT_EQ(EntryNames(photos_ + "par.moved/t2/"),
            (std::vector<std::string>{"20190714_a.jpg", "20190714_b.jpg"}));
}

TEST_F(UndoTest, ARenameBackNeedsTheDatesTheLogHoldsForTheFile) {
  // Renamed after a Modified date it already had: the log still holds its dates, and the
  // undo leaves a file alone that is no longer as the run left it.
  temp_.WriteFile("program/" + config::OptionsFileName(),
                  "RenameFormat=YYYYMMDD_\nRenameDate=modified\nRenameType=all\n");
  Photo("same.jpg", kNewModifiedUnix);
  Photo("touched.jpg", kNewModifiedUnix);
  const std::string log = Correct();
  const ParsedLog parsed = ParseCorrectionLog(test::ReadFileBytes(log));
  ASSERT_EQ(parsed.files.size(), 2u);
  for (const LoggedFile& file : parsed.files) {
    EXPECT_TRUE(file.has_dates) << file.name;
    EXPECT_EQ(file.old_modified, kNewModified);
    EXPECT_EQ(file.new_modified, kNewModified);
    EXPECT_EQ(file.new_name, "20190714_" + file.name);
  }
  test::SetModifiedUnix(photos_ + "20190714_touched.jpg", kNewModifiedUnix + 60);
  const UndoOutcome outcome = Undo(log);
  EXPECT_EQ(outcome.files_restored, 1);
  EXPECT_EQ(outcome.files_passed_over, 1);
  EXPECT_EQ(EntryNames(photos_), (std::vector<std::string>{"20190714_touched.jpg", "same.jpg"}));
  // Its own log holds the dates too, so that the undo of the undo has the same proof.
  const ParsedLog own = ParseCorrectionLog(test::ReadFileBytes(outcome.log_path));
  ASSERT_EQ(own.files.size(), 1u);
  EXPECT_TRUE(own.files[0].has_dates);
  EXPECT_EQ(own.files[0].new_name, "same.jpg");
}

TEST_F(UndoTest, ADryRunShowsWhatTheRealRunDoesAlongAChainOfRenames) {
  // p -> q, q -> r, r -> x: undone last to first, the one file x goes back to r, q and p.
  const std::string x = Photo("x.jpg", kNewModifiedUnix);
  const std::string created = CreatedOf(x);
  const std::string rename = LogRenamePrefix();
  std::string body;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"p.jpg", "q.jpg"}, {"q.jpg", "r.jpg"}, {"r.jpg", "x.jpg"}}) {
    body += DateLine(created, kNewModified, kNewModified, photos_ + from) + rename + photos_ +
            from + " -> " + photos_ + to + "\r\n";
  }
  // And a file the trial renames and dates before an earlier line of the log looks at it again:
  // the earlier line must see the trial's date, as the real run sees the date written.
  const std::string d = Photo("d.jpg", kNewModifiedUnix);
  const std::string older = "2000.01.01 00:00:00";  // 946681200, winter time
  body += DateLine(CreatedOf(d), older, kOldDate, photos_ + "e.jpg") +
          DateLine(CreatedOf(d), kOldDate, kNewModified, photos_ + "e.jpg") + rename + photos_ +
          "e.jpg -> " + photos_ + "d.jpg\r\n";
  const std::string log = temp_.WriteFile("hand.txt", HandLog(photos_, body));
  for (bool dry_run : {true, false}) {
    SCOPED_TRACE(dry_run ? "trial" : "real");
    const UndoOutcome outcome = Undo(log, dry_run);
    EXPECT_EQ(outcome.files_restored, 5);
    EXPECT_EQ(outcome.files_passed_over, 0);
    for (const auto& [name, fields] : RowsByName(list_)) {
      EXPECT_NE(fields[4].substr(0, 2), "!!") << name;
    }
  }
  EXPECT_EQ(EntryNames(photos_), (std::vector<std::string>{"e.jpg", "p.jpg"}));
  EXPECT_EQ(test::ReadFileBytes(photos_ + "p.jpg"), "contents of x.jpg");
  EXPECT_EQ(test::ModifiedUnix(photos_ + "e.jpg"), 946681200);
}

TEST_F(UndoTest, NoChangeWithoutItsLineInTheUndosOwnLog) {
  RenameAfterModified();
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Photo(name);
  const std::string bytes = test::ReadFileBytes(Correct());
  const std::string log = temp_.WriteFile("saved.txt", bytes);
  const auto corrected = Snapshot();

  // The log folder is a file: no log can be created, nothing changes.
  ASSERT_TRUE(platform::RemoveFolderTree(folders_.log));
  temp_.WriteFile("data/Logs", "a file");
  UndoOutcome outcome = Undo(log);
  EXPECT_TRUE(outcome.log_failed);
  EXPECT_EQ(outcome.files_restored, 0);
  EXPECT_EQ(Snapshot(), corrected);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].text.find(Text("TXT00416")), 0u) << view_.messages[0].text;
  ASSERT_TRUE(platform::RemoveFile(temp_.path() + "data/Logs"));
  temp_.MakeFolder("data/Logs");

  // The disk fills while the undo runs: it stops before the next change, and every change made
  // stands in its log. Room for the head and the lines of the first file undone (the last one
  // logged), and a little more.
  const size_t head = bytes.find(LogColumnHeading()) + LogColumnHeading().size() + 2;
  const std::string c = photos_ + "20190714_c.jpg";
  const size_t first_file = DateLine(CreatedOf(c), kNewModified, kOldDate, c).size() +
                            LogRenamePrefix().size() + c.size() + 4 + photos_.size() + 7;
  platform::LimitNewFileWritesForTesting(head + first_file + 40);
  outcome = Undo(log);
  platform::LimitNewFileWritesForTesting(std::nullopt);
  EXPECT_TRUE(outcome.log_failed);
  EXPECT_EQ(outcome.files_restored, 1);
  ASSERT_FALSE(outcome.log_path.empty());
  const ParsedLog own = ParseCorrectionLog(test::ReadFileBytes(outcome.log_path));
  ASSERT_EQ(own.files.size(), 1u);
  // Exactly the one file in the log went back; the one whose line did not fit is as it was.
  const std::string back = own.files[0].new_name;
  EXPECT_EQ(back, "c.jpg");
  EXPECT_EQ(test::ModifiedUnix(photos_ + back), kOldUnix);
  int as_corrected = 0;
  for (const std::string& name : EntryNames(photos_)) {
    if (name == back) continue;
    EXPECT_EQ(name.substr(0, 9), "20190714_");
    EXPECT_EQ(test::ModifiedUnix(photos_ + name), kNewModifiedUnix) << name;
    ++as_corrected;
  }
  EXPECT_EQ(as_corrected, 2);
  EXPECT_EQ(view_.messages.back().text, Text("TXT00418") + " " + outcome.log_path);
}

TEST(LogDates, OnlyDatesThatExistPass) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"2024.02.29 00:00:00", true},  {"2000.02.29 23:59:59", true},
      {"2023.02.29 12:00:00", false}, {"1900.02.29 12:00:00", false},
      {"2025.04.31 12:00:00", false}, {"2025.12.31 24:00:00", false},
      {"2025.01.01 00:60:00", false}, {"2025.01.01 00:00:60", false},
      {"2025.00.10 00:00:00", false}, {"2025.13.10 00:00:00", false},
      {"2025.01.00 00:00:00", false}, {"1600.12.31 00:00:00", false},
      {"1601.01.01 00:00:00", true},  {"9999.12.31 23:59:59", true},
  };
  const std::string head = LogProgramLine() + "\n\nStart: 2024.03.09 14:05:31\n\n" +
                           LogFolderPrefix() + "/p/\n\n" + LogColumnHeading() + "\n";
  for (const auto& [date, exists] : cases) {
    SCOPED_TRACE(date);
    const ParsedLog log = ParseCorrectionLog(head + date + "\t" + date + "\t" + date + "\t" + date +
                                             "\t/p/a.jpg\n\nStop: " + date + "\n");
    EXPECT_EQ(log.problem, exists ? LogProblem::kNone : LogProblem::kDamaged);
    EXPECT_EQ(log.bad_line, exists ? 0 : 8);
  }
}

TEST_F(UndoTest, ParsesTheLogsLines) {
  const std::string head = LogProgramLine() + "\n\nStart: 2024.03.09 14:05:31\n\n" +
                           LogFolderPrefix() + "/p/\n\n" + LogColumnHeading() + "\n";
  const std::string dates =
      "2001.01.01 01:00:00\t2001.01.01 01:00:00\t2001.01.01 01:00:00\t"
      "2019.07.14 18:03:55\t";
  const std::string rename = LogRenamePrefix();
  // Line ends in LF only (an editor may have saved it so), a byte-order mark, a file renamed
  // without a date line, a stop note, names holding the arrow.
  const std::string text = "\xEF\xBB\xBF" + head + dates + "/p/a -> b.jpg\n" + rename +
                           "/p/a -> b.jpg -> /p/x -> y.jpg\n" + rename +
                           "/p/s/c.jpg -> /p/s/d.jpg\n" + dates + "/p/e.jpg\n" + LogStopNote() +
                           "\n\nStop: 2024.03.09 14:05:40\n";
  const ParsedLog log = ParseCorrectionLog(text);
  ASSERT_EQ(log.problem, LogProblem::kNone);
  EXPECT_FALSE(log.truncated);
  EXPECT_EQ(log.current_folder, "/p/");
  ASSERT_EQ(log.files.size(), 3u);
  EXPECT_EQ(log.files[0].folder, "/p/");
  EXPECT_EQ(log.files[0].name, "a -> b.jpg");
  EXPECT_EQ(log.files[0].new_name, "x -> y.jpg");
  EXPECT_TRUE(log.files[0].has_dates);
  EXPECT_EQ(log.files[0].new_modified, "2019.07.14 18:03:55");
  EXPECT_EQ(log.files[1].folder, "/p/s/");
  EXPECT_EQ(log.files[1].name, "c.jpg");
  EXPECT_EQ(log.files[1].new_name, "d.jpg");
  EXPECT_FALSE(log.files[1].has_dates);
  EXPECT_EQ(log.files[2].name, "e.jpg");
  EXPECT_EQ(log.files[2].new_name, "");
  EXPECT_EQ(log.files[2].line_number, 11);

  // Cut anywhere, the complete lines count and the log says it ends early.
  for (size_t size : {head.size() - 3, head.size() + 20, text.size() - 5}) {
    const ParsedLog cut = ParseCorrectionLog(text.substr(0, size));
    EXPECT_EQ(cut.problem, LogProblem::kNone) << size;
    EXPECT_TRUE(cut.truncated) << size;
  }
  EXPECT_EQ(ParseCorrectionLog(text.substr(0, text.size() - 5)).files.size(), 3u);
  // The undo of a log cut within its head knows no folder and says so with an empty one.
  EXPECT_EQ(
      ParseCorrectionLog(ReplaceAll(head, "/p/\n", "\n") + "\nStop: 2024.03.09 14:05:40\n").problem,
      LogProblem::kNone);
  // A rename across folders is no rename of ours.
  EXPECT_EQ(ParseCorrectionLog(head + rename + "/p/a.jpg -> /q/a.jpg\n").problem,
            LogProblem::kDamaged);
}

}  // namespace
}  // namespace kalvento
