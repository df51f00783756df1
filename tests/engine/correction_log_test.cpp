// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The log format both ways: what RunLog writes reads back through the parser as written, in
// either language, and hand-written lines of every kind read as they should.

#include "engine/correction_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dates/datef.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Remembers the text language current at construction and sets it back on destruction, so a test
// that switches languages leaves the global setting as it found it, even when an ASSERT ends the
// test early.
struct LanguageGuard {
  Language before = TextLanguage();
  ~LanguageGuard() { SetTextLanguage(before); }
};

// Returns whichever of the two languages is not the given one; any value other than kGerman maps
// to kGerman.
Language Other(Language language) {
  return language == Language::kGerman ? Language::kEnglish : Language::kGerman;
}

// One file as a run logs it: its date line (when it has dates) and its rename line (when renamed).
struct LoggedCase {
  std::string folder;  // relative to the log's folder, "" or ending with "/"
  std::string name;
  std::string new_name;  // empty: not renamed
  // False means the run writes no date line for the file, so only its rename line names it, as in
  // the last case of kLogged.
  bool has_dates;
};

// The names are chosen so that reading back as written is a real check: some contain or end in "
// -> ", the separator of rename lines, one contains blanks, and one has umlauts in both its folder
// and its name.
const std::vector<LoggedCase> kLogged = {
    {"", "plain.jpg", "", true},
    {"", "with blanks  and tab-free.jpg", "", true},
    {"Ärger/", "Grüße aus Köln.jpg", "2019-07-14 Grüße aus Köln.jpg", true},
    {"sub folder/", "a -> b.jpg", "c -> d.jpg", true},
    {"sub folder/", "x.jpg -> ", "y.jpg", true},
    {"deep/er/", "no dates.txt", "renamed only.txt", false},
};

// The four values differ from one another, so a log that swapped two date columns would fail the
// field checks below.
constexpr char kOldCreated[] = "2001.02.03 04:05:06";
constexpr char kNewCreated[] = "2019.07.14 18:03:55";
constexpr char kOldModified[] = "2002.12.31 23:59:59";
constexpr char kNewModified[] = "2020.02.29 00:00:00";

TEST(CorrectionLog, WhatIsWrittenReadsBackAsWrittenInEitherLanguage) {
  const LanguageGuard guard;
  // The log is named after the start second, so 2024-03-09 14:05:31 becomes
  // "2024-03-09_14-05-31.txt"; the end nine seconds later only shows in the Stop line.
  const DateValue start = MakeDate(2024, 3, 9, 14, 5, 31);
  const DateValue end = MakeDate(2024, 3, 9, 14, 5, 40);
  for (Language written : {Language::kGerman, Language::kEnglish}) {
    for (bool stopped : {false, true}) {
      SCOPED_TRACE(std::string(written == Language::kGerman ? "German" : "English") +
                   (stopped ? ", stopped" : ""));
      SetTextLanguage(written);
      // A fresh folder on every pass keeps the plain log name free, so Open never has to number
      // it.
      test::TempFolder tmp;
      // The root itself contains a blank and " -> ", so the folder line and every path in the log
      // carry the separator too.
      const std::string root = "/photos/2019 Sommer -> Herbst/";
      RunLog log;
      ASSERT_EQ(log.Open(tmp.path(), start, root), "2024-03-09_14-05-31.txt");
      for (const LoggedCase& c : kLogged) {
        const std::string path = root + c.folder + c.name;
        // For each file the date line comes before its rename line, the order in which the parser
        // joins a rename to the date line just before it.
        if (c.has_dates) {
          ASSERT_TRUE(log.DateLine(kOldCreated, kNewCreated, kOldModified, kNewModified, path));
        }
        if (!c.new_name.empty()) {
          ASSERT_TRUE(log.RenameLine(path, root + c.folder + c.new_name));
        }
      }
      ASSERT_TRUE(log.Finish(stopped, end));
      const std::string bytes = test::ReadFileBytes(tmp.path() + "2024-03-09_14-05-31.txt");

      // The head, the first file and the end, as a reader of the file sees them.
      const std::string head = LogProgramLine() + "\r\n\r\nStart: 2024.03.09 14:05:31\r\n\r\n" +
                               LogFolderPrefix() + root + "\r\n\r\n" + LogColumnHeading() + "\r\n";
      EXPECT_EQ(bytes.substr(0, head.size()), head);
      const std::string first = std::string(kOldCreated) + "\t" + kNewCreated + "\t" +
                                kOldModified + "\t" + kNewModified + "\t" + root + "plain.jpg\r\n";
      EXPECT_EQ(bytes.substr(head.size(), first.size()), first);
      // When stopped, the stop note gets a line of its own before the blank line and the Stop
      // line.
      const std::string tail =
          (stopped ? LogStopNote() + "\r\n" : "") + "\r\nStop: 2024.03.09 14:05:40\r\n";
      EXPECT_TRUE(bytes.ends_with(tail)) << bytes;
      // The leading CR LF proves that the rename line starts a line of its own rather than running
      // on from the date line.
      EXPECT_NE(bytes.find("\r\n" + LogRenamePrefix() + root + "Ärger/Grüße aus Köln.jpg -> " +
                           root + "Ärger/2019-07-14 Grüße aus Köln.jpg\r\n"),
                std::string::npos);

      // The same bytes are parsed under the language they were written in and under the other one,
      // so parsing must not depend on the current text language.
      for (Language read : {written, Other(written)}) {
        SetTextLanguage(read);
        const ParsedLog parsed = ParseCorrectionLog(bytes);
        EXPECT_EQ(parsed.problem, LogProblem::kNone);
        EXPECT_FALSE(parsed.truncated);
        EXPECT_EQ(parsed.current_folder, root);
        ASSERT_EQ(parsed.files.size(), kLogged.size());
        int64_t line = 8;
        for (size_t i = 0; i < kLogged.size(); ++i) {
          const LoggedCase& c = kLogged[i];
          const LoggedFile& file = parsed.files[i];
          SCOPED_TRACE(c.name);
          EXPECT_EQ(file.folder, root + c.folder);
          EXPECT_EQ(file.name, c.name);
          EXPECT_EQ(file.new_name, c.new_name);
          EXPECT_EQ(file.has_dates, c.has_dates);
          EXPECT_EQ(file.line_number, line);
          // A file with a date line and a rename line takes two lines: plain.jpg is at 8, the
          // blanks case at 9, the Köln file at 10 and the next file at 12.
          line += (c.has_dates ? 1 : 0) + (c.new_name.empty() ? 0 : 1);
          if (!c.has_dates) continue;
          EXPECT_EQ(file.old_created, kOldCreated);
          EXPECT_EQ(file.new_created, kNewCreated);
          EXPECT_EQ(file.old_modified, kOldModified);
          EXPECT_EQ(file.new_modified, kNewModified);
        }
      }
    }
  }
}

// Files that already carry the second's name and its "_2" name push Open on to "_3"; the existing
// files keep their contents, while LogNameFor still gives the plain name.
TEST(CorrectionLog, ALogOfTheSameSecondGetsTheNextNumberAndNeverReplacesOne) {
  test::TempFolder tmp;
  tmp.WriteFile("2024-03-09_14-05-31.txt", "someone else's");
  tmp.WriteFile("2024-03-09_14-05-31_2.txt", "someone else's");
  RunLog log;
  EXPECT_EQ(log.Open(tmp.path(), MakeDate(2024, 3, 9, 14, 5, 31), "/p/"),
            "2024-03-09_14-05-31_3.txt");
  EXPECT_TRUE(log.ok());
  EXPECT_TRUE(log.Finish(false, MakeDate(2024, 3, 9, 14, 5, 32)));
  EXPECT_EQ(test::ReadFileBytes(tmp.path() + "2024-03-09_14-05-31.txt"), "someone else's");
  EXPECT_EQ(LogNameFor(MakeDate(2024, 3, 9, 14, 5, 31)), "2024-03-09_14-05-31.txt");
}

// Before Open, writing a line is not counted as a failure because there is nothing to write to,
// but Finish reports false.
TEST(CorrectionLog, WithoutAnOpenLogNothingIsWrittenAndOnlyTheEndFails) {
  RunLog log;
  EXPECT_FALSE(log.is_open());
  EXPECT_TRUE(log.DateLine(kOldCreated, kNewCreated, kOldModified, kNewModified, "/p/a.jpg"));
  EXPECT_TRUE(log.RenameLine("/p/a.jpg", "/p/b.jpg"));
  EXPECT_FALSE(log.Finish(false, MakeDate(2024, 3, 9, 14, 5, 32)));
}

// Hand-written logs: the head of each language, then one body; what the parser makes of it.
struct HandCase {
  // Label for SCOPED_TRACE; the last four fields give the expected parse.
  const char* what;
  std::string body;  // the lines after the head, "\n" ends
  LogProblem problem;
  int64_t bad_line;                // when refused
  std::vector<std::string> files;  // "folder|name|new_name|has_dates" of each file
  bool truncated;
};

// Each body is parsed after a head written in each language, and then read under both languages,
// so every case runs four times.
TEST(CorrectionLog, HandWrittenLinesOfEveryKindReadAsTheyShould) {
  const LanguageGuard guard;
  const std::string d = "2019.07.14 18:03:55";
  const std::string dates = d + "\t" + d + "\t" + d + "\t" + d + "\t";
  // The leading "\n" makes the blank line before Stop, as RunLog writes it.
  const std::string stop = "\nStop: 2024.03.09 14:05:40\n";
  for (Language written : {Language::kGerman, Language::kEnglish}) {
    SetTextLanguage(written);
    const std::string head = LogProgramLine() + "\n\nStart: 2024.03.09 14:05:31\n\n" +
                             LogFolderPrefix() + "/p/\n\n" + LogColumnHeading() + "\n";
    const std::string rename = LogRenamePrefix();
    const std::vector<HandCase> cases = {
        {"no files", stop, LogProblem::kNone, 0, {}, false},
        {"a date line",
         dates + "/p/a b.jpg\n" + stop,
         LogProblem::kNone,
         0,
         {"/p/|a b.jpg||1"},
         false},
        {"a date line and its rename",
         dates + "/p/q/ä -> ö.jpg\n" + rename + "/p/q/ä -> ö.jpg -> /p/q/ü -> ß.jpg\n" + stop,
         LogProblem::kNone,
         0,
         {"/p/q/|ä -> ö.jpg|ü -> ß.jpg|1"},
         false},
        {"a rename line alone",
         rename + "/p/a.jpg -> /p/b.jpg\n" + stop,
         LogProblem::kNone,
         0,
         {"/p/|a.jpg|b.jpg|0"},
         false},
        {"a rename of another file after a date line",
         dates + "/p/a.jpg\n" + rename + "/p/c.jpg -> /p/d.jpg\n" + stop,
         LogProblem::kNone,
         0,
         {"/p/|a.jpg||1", "/p/|c.jpg|d.jpg|0"},
         false},
        {"the stop note",
         dates + "/p/a.jpg\n" + LogStopNote() + "\n" + stop,
         LogProblem::kNone,
         0,
         {"/p/|a.jpg||1"},
         false},
        {"no Stop line", dates + "/p/a.jpg\n", LogProblem::kNone, 0, {"/p/|a.jpg||1"}, true},
        {"a line cut short",
         dates + "/p/a.jpg\n" + dates + "/p/b",
         LogProblem::kNone,
         0,
         {"/p/|a.jpg||1"},
         true},
        {"CR LF line ends",
         dates + "/p/a.jpg\r\n\r\nStop: 2024.03.09 14:05:40\r\n",
         LogProblem::kNone,
         0,
         {"/p/|a.jpg||1"},
         false},
        {"no real date",
         "2019.02.30 18:03:55\t" + d + "\t" + d + "\t" + d + "\t/p/a.jpg\n" + stop,
         LogProblem::kDamaged,
         8,
         {},
         false},
        {"a field too many", dates + d + "\t/p/a.jpg\n" + stop, LogProblem::kDamaged, 8, {}, false},
        {"a rename into another folder",
         rename + "/p/a.jpg -> /p/q/a.jpg\n" + stop,
         LogProblem::kDamaged,
         8,
         {},
         false},
        {"a rename to the same name",
         rename + "/p/a.jpg -> /p/a.jpg\n" + stop,
         LogProblem::kDamaged,
         8,
         {},
         false},
        {"a file outside the folder",
         dates + "/q/a.jpg\n" + stop,
         LogProblem::kOutside,
         8,
         {},
         false},
        {"a way through ..", dates + "/p/../a.jpg\n" + stop, LogProblem::kOutside, 8, {}, false},
        {"a line after Stop", stop + dates + "/p/a.jpg\n", LogProblem::kDamaged, 10, {}, false},
    };
    for (Language read : {written, Other(written)}) {
      SetTextLanguage(read);
      for (const HandCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (read == written ? "" : ", read in the other language"));
        const ParsedLog parsed = ParseCorrectionLog(head + c.body);
        EXPECT_EQ(parsed.problem, c.problem);
        // A refused log returns no files at all, not even those read before the bad line.
        if (c.problem != LogProblem::kNone) {
          EXPECT_EQ(parsed.bad_line, c.bad_line);
          EXPECT_TRUE(parsed.files.empty());
          continue;
        }
        EXPECT_EQ(parsed.truncated, c.truncated);
        EXPECT_EQ(parsed.current_folder, "/p/");
        std::vector<std::string> files;
        for (const LoggedFile& file : parsed.files) {
          files.push_back(file.folder + "|" + file.name + "|" + file.new_name + "|" +
                          (file.has_dates ? "1" : "0"));
        }
        EXPECT_EQ(files, c.files);
      }
    }
    // The inner loop left the other language set; the written one is restored before the next head
    // is built from it.
    SetTextLanguage(written);
  }
  // Text that does not begin with the program line, and empty text, count as foreign rather than
  // damaged.
  EXPECT_EQ(ParseCorrectionLog("Another program\n").problem, LogProblem::kForeign);
  EXPECT_EQ(ParseCorrectionLog("").problem, LogProblem::kForeign);
}

}  // namespace
}  // namespace kalvento
