// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The folder a run starts on: a link to a folder is resolved to the real folder once, an unusable
// one is refused with its own reason.

#include "engine/start_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/correction.h"
#include "platform/paths.h"
#include "recording_view.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

using platform::FolderProblem;

// Both values are Unix seconds; kNewModifiedUnix is the CalendarTime that FixedModified sets, read
// as local time, so these expectations assume the tests run in the zone the comments name.
constexpr long long kOldUnix = 978307200;           // 2001-01-01 01:00:00 in Berlin
constexpr long long kNewModifiedUnix = 1563120235;  // 2019-07-14 18:03:55 in Berlin

// Only FIXEDDATE for Modified; Created is not corrected.
CorrectionSettings FixedModified() {
  CorrectionSettings settings;
  settings.created.correct = false;
  TargetSettings& modified = settings.modified;
  // FIXEDDATE sits at index 10 of Modified's order (DOCS modified is 0, JSON taken is 11).
  const int fixed = SourceIndexOf(Target::kModified, "FIXEDDATE");
  // Slot 0 is the highest priority, and it is the only enabled one.
  modified.sources[0] = {fixed, true};
  // The other slots receive the remaining indices, all disabled; the slot that would repeat
  // FIXEDDATE takes 0 instead, so with fixed = 10, slot 10 holds 0 and each index from 0 to 11
  // appears exactly once.
  for (size_t i = 1; i < modified.sources.size(); ++i) {
    const int index = static_cast<int>(i) == fixed ? 0 : static_cast<int>(i);
    modified.sources[i] = {index, false};
  }
  modified.fixed = CalendarTime{2019, 7, 14, 18, 3, 55};
  return settings;
}

// Only the text of each line is kept, so lists from different runs can be compared as plain
// strings.
std::vector<std::string> Texts(const ResultList& list) {
  std::vector<std::string> texts;
  for (const ResultLine& line : list.lines) texts.push_back(line.text);
  return texts;
}

class StartFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temp folder's own path may run through a link (/tmp -> ...).
    real_ = platform::WithTrailingSlash(std::filesystem::canonical(tmp_.path()).string());
    photos_ = tmp_.MakeFolder("photos");
    a_ = tmp_.WriteFile("photos/a.txt", "a");
    b_ = tmp_.WriteFile("photos/2019/b.txt", "b");
    tmp_.WriteFile("elsewhere/outside.txt", "outside");
    // This top-level link is the start folder handed to the link tests.
    Link(photos_, "to-photos");
    // Links inside the tree, to a folder and to a file outside it.
    Link(tmp_.path() + "elsewhere", "photos/linked-folder");
    Link(tmp_.path() + "elsewhere/outside.txt", "photos/linked-file.txt");
  }
  void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), (tmp_.path() + name).c_str()), 0) << name;
  }
  // Each run gets a fresh RecordingView; the number of messages it received is saved in messages_
  // for the refusal test.
  AnalysisOutcome Analyse(AnalysisRequest& request, ResultList& list) {
    test::RecordingView view;
    const AnalysisOutcome outcome = RunAnalysis(request, list, view);
    messages_ = view.messages.size();
    return outcome;
  }

  test::TempFolder tmp_;
  std::string real_;
  std::string photos_;
  std::string a_;
  std::string b_;
  size_t messages_ = 0;
};

TEST_F(StartFolderTest, ALinkToAFolderIsAnalysedAsTheRealFolder) {
  // Analysing the real folder directly gives the reference list that each link run must reproduce.
  AnalysisRequest direct{real_ + "photos/", FixedModified(), {}, {}};
  ResultList direct_list;
  ASSERT_EQ(Analyse(direct, direct_list), AnalysisOutcome::kCompleted);

  // The link is given both without and with a trailing slash; both forms must resolve to the same
  // folder.
  for (const std::string& given : {tmp_.path() + "to-photos", tmp_.path() + "to-photos/"}) {
    SCOPED_TRACE(given);
    AnalysisRequest request{given, FixedModified(), {}, {}};
    ResultList list;
    ASSERT_EQ(Analyse(request, list), AnalysisOutcome::kCompleted);
    EXPECT_EQ(request.problem, FolderProblem::kNone);
    // RunAnalysis rewrites request.folder to the resolved path, and later runs read that field.
    EXPECT_EQ(request.folder, real_ + "photos/");
    // Only the two real folders are listed; linked-folder does not appear.
    EXPECT_EQ(list.folders, (std::vector<std::string>{real_ + "photos/", real_ + "photos/2019/"}));
    // The same list as for the folder itself: folder lines name the real folder, and the links
    // inside the tree are neither listed nor followed.
    EXPECT_EQ(Texts(list), Texts(direct_list));
    EXPECT_EQ(list.lines[2].text, real_ + "photos/");
    // Only a.txt and b.txt are counted; linked-file.txt is skipped.
    EXPECT_EQ(list.file_count, 2);
  }
}

TEST_F(StartFolderTest, ALinkToAFolderIsCorrectedAsTheRealFolder) {
  test::SetModifiedUnix(a_, kOldUnix);
  test::SetModifiedUnix(b_, kOldUnix);
  const std::string outside = tmp_.path() + "elsewhere/outside.txt";
  // outside.txt is also set to the old time, so a write through linked-file.txt would show up
  // below as a changed time.
  test::SetModifiedUnix(outside, kOldUnix);
  AnalysisRequest analysis{tmp_.path() + "to-photos/", FixedModified(), {}, {}};
  ResultList list;
  ASSERT_EQ(Analyse(analysis, list), AnalysisOutcome::kCompleted);

  CorrectionRequest request;
  // The correction takes the folder that the analysis resolved, so it works on real paths without
  // resolving the link again.
  request.current_folder = analysis.folder;
  request.create_log = true;
  request.folders.program = tmp_.MakeFolder("program");
  request.folders.data = tmp_.MakeFolder("data");
  request.folders.log = tmp_.MakeFolder("data/Logs");
  test::RecordingView view;
  const CorrectionOutcome outcome = RunCorrection(request, list, view);
  // Two writes, one each for a.txt and b.txt, matching the two files the analysis counted.
  EXPECT_EQ(outcome.dates_written, 2);
  EXPECT_EQ(outcome.writes_failed, 0);
  EXPECT_EQ(test::ModifiedUnix(a_), kNewModifiedUnix);
  EXPECT_EQ(test::ModifiedUnix(b_), kNewModifiedUnix);
  EXPECT_EQ(test::ModifiedUnix(outside), kOldUnix);

  ASSERT_FALSE(outcome.log_path.empty());
  const std::string log = test::ReadFileBytes(outcome.log_path);
  // The log uses CRLF line ends; the folder heading is the GAD00252 text followed by the resolved
  // folder, and each file line starts with a tab.
  EXPECT_NE(log.find("\r\n" + Text("GAD00252") + " " + real_ + "photos/\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\t" + real_ + "photos/a.txt\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\t" + real_ + "photos/2019/b.txt\r\n"), std::string::npos) << log;
  // The link's own name appears nowhere in the log, because every path in it is resolved.
  EXPECT_EQ(log.find("to-photos"), std::string::npos) << log;
}

TEST_F(StartFolderTest, AnUnusableStartFolderIsRefusedWithItsReason) {
  tmp_.MakeFolder("line\nfeed");
  tmp_.MakeFolder("tab\there");
  tmp_.MakeFolder("carriage\rreturn/inner");
  Link(a_, "to-file");
  Link(tmp_.path() + "nowhere", "dangling");
  // These two relative links point at each other, so resolving either one loops.
  Link("loop-b", "loop-a");
  Link("loop-a", "loop-b");
  // Only the resolved folder is checked for unlistable characters, so this case expects kNone even
  // though the link's name contains a line feed.
  Link(photos_, "to-photos\nwith a line feed");  // the link's name is never listed
  struct Case {
    std::string folder;
    FolderProblem problem;
  };
  const std::vector<Case> cases = {
      {tmp_.path() + "to-file/", FolderProblem::kNotAFolder},
      {a_, FolderProblem::kNotAFolder},
      {tmp_.path() + "dangling/", FolderProblem::kNotFound},
      {tmp_.path() + "missing/", FolderProblem::kNotFound},
      {tmp_.path() + "loop-a/", FolderProblem::kLinkLoop},
      {tmp_.path() + "line\nfeed/", FolderProblem::kUnlistableName},
      {tmp_.path() + "tab\there/", FolderProblem::kUnlistableName},
      {tmp_.path() + "carriage\rreturn/inner/", FolderProblem::kUnlistableName},
      {tmp_.path() + "to-photos\nwith a line feed/", FolderProblem::kNone},
      {"smb://server/share/", FolderProblem::kNotLocal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // CheckStartFolder is checked on its own first, then through RunAnalysis, and both must report
    // the same problem.
    EXPECT_EQ(CheckStartFolder(c.folder).problem, c.problem);
    AnalysisRequest request{c.folder, CorrectionSettings{}, {}, {}};
    ResultList list;
    // A line left over from an earlier run must survive any refused start unchanged.
    list.lines.push_back({"previous", 1});
    const AnalysisOutcome outcome = Analyse(request, list);
    EXPECT_EQ(request.problem, c.problem);
    if (c.problem == FolderProblem::kNone) {
      EXPECT_EQ(outcome, AnalysisOutcome::kCompleted);
      EXPECT_EQ(request.folder, real_ + "photos/");
      continue;
    }
    // Only kNotLocal counts as a refusal and sends one message to the view; the other problems
    // stop the run before it starts and send none.
    EXPECT_EQ(outcome, c.problem == FolderProblem::kNotLocal ? AnalysisOutcome::kRefused
                                                             : AnalysisOutcome::kNotStarted);
    EXPECT_EQ(messages_, c.problem == FolderProblem::kNotLocal ? 1u : 0u);
    EXPECT_EQ(Texts(list), std::vector<std::string>{"previous"});
  }
}

// The set grows only for new texts, so a size equal to the number of problems means no two reasons
// share a text.
TEST(StartFolderTexts, EachReasonHasItsOwnText) {
  const std::vector<FolderProblem> problems = {
      FolderProblem::kNotLocal,    FolderProblem::kNotFound, FolderProblem::kNotAFolder,
      FolderProblem::kNotReadable, FolderProblem::kLinkLoop, FolderProblem::kUnlistableName};
  std::set<std::string> texts;
  for (FolderProblem problem : problems) {
    const std::string text = StartFolderProblemText(problem);
    EXPECT_FALSE(text.empty());
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), problems.size());
  EXPECT_EQ(StartFolderProblemText(FolderProblem::kNotLocal), Text("TXT00045"));
}

}  // namespace
}  // namespace kalvento
