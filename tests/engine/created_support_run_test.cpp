// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Created dates where the file system cannot take them: the analysis marks the proposal and says
// so once, the correction skips it with a neutral outcome (no failure, nothing logged), and a
// run over several file systems treats each file by its own. Local time is Berlin time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "dates/datef.h"
#include "engine/analysis.h"
#include "engine/correction.h"
#include "mounted_file_system.h"
#include "platform/file_times.h"
#include "run_folders_test.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

using namespace test;

constexpr char kNewCreated[] = "2018.01.02 03:04:05";

// Every source off but FIXEDDATE, for both dates.
void OnlyFixedDates(CorrectionSettings& settings) {
  for (Target target : {Target::kCreated, Target::kModified}) {
    TargetSettings& run = settings.Of(target);
    run.correct = true;
    const int fixed = SourceIndexOf(target, "FIXEDDATE");
    for (SourceEntry& entry : run.sources) entry.enabled = entry.index == fixed;
  }
  settings.created.fixed = CalendarTime{2018, 1, 2, 3, 4, 5};
  settings.modified.fixed = CalendarTime{2019, 7, 14, 18, 3, 55};
}

uint64_t DeviceOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return static_cast<uint64_t>(st.st_dev);
}

size_t RowIndex(const ResultList& list, const std::string& name) {
  for (size_t i = 0; i < list.lines.size(); ++i) {
    if (list.lines[i].text.starts_with(name + "\t")) return i;
  }
  ADD_FAILURE() << "no row " << name;
  return 0;
}

std::array<std::string, kColumnCount> Fields(const ResultList& list, const std::string& name) {
  return SplitRow(list.lines[RowIndex(list, name)].text);
}

class CreatedSupportRun : public RunFoldersTest {
 protected:
  std::string File(const std::string& path) {
    const std::string written = temp_.WriteFile(path, "contents");
    SetModifiedUnix(written, kOldUnix);
    return written;
  }
  AnalysisOutcome Analyse(ResultList& list) {
    analysis_.folder = photos_;
    OnlyFixedDates(analysis_.settings);
    RecordingView view;
    const AnalysisOutcome outcome = RunAnalysis(analysis_, list, view);
    status_ = view.status_text;
    return outcome;
  }
  CorrectionOutcome Correct(ResultList& list) {
    CorrectionRequest request;
    request.current_folder = photos_;
    request.folders = folders_;
    request.create_log = true;
    request.folder_date_created = true;
    return RunCorrection(request, list, view_);
  }

  AnalysisRequest analysis_;
  std::string status_;
};

TEST_F(CreatedSupportRun, EachFileIsTreatedByItsOwnFileSystem) {
  KALVENTO_REQUIRE_ROOT_FOR_MOUNTS();
  // The photos folder is on the test's own file system (no settable Created); an NTFS volume is
  // mounted inside it.
  MountedFileSystem ntfs(FileSystemKind::kNtfs, photos_);
  ASSERT_TRUE(ntfs.mounted());
  const std::string plain = File("photos/plain.jpg");
  const std::string on_ntfs = File("photos/mnt/on_ntfs.jpg");
  const std::string gone = File("photos/mnt/gone.jpg");
  const std::string ext_type = platform::MountedFileSystemType(DeviceOf(photos_));

  ResultList list;
  ASSERT_EQ(Analyse(list), AnalysisOutcome::kCompleted);
  // The analysis marks only the proposal the file system cannot take, and says so once.
  EXPECT_EQ(Fields(list, "plain.jpg")[kCreatedNewField], std::string("-- ") + kNewCreated);
  EXPECT_EQ(Fields(list, "on_ntfs.jpg")[kCreatedNewField], kNewCreated);
  EXPECT_EQ(Fields(list, "plain.jpg")[kModifiedNewField], kNewModified);
  const std::string note = Text("TXT00437") + " (" + ext_type + ") " + Text("TXT00439");
  EXPECT_EQ(analysis_.created_note, note);
  EXPECT_NE(status_.find(note), std::string::npos) << status_;

  // A file gone since the analysis is a real failure, also on NTFS.
  ASSERT_EQ(std::remove(gone.c_str()), 0);
  const std::string old_created = Fields(list, "plain.jpg")[kCreatedField];
  const std::string ntfs_old_created = Fields(list, "on_ntfs.jpg")[kCreatedField];
  const CorrectionOutcome outcome = Correct(list);

  const std::string written = "<- " + Text("GAD00316");
  const std::string failed = "!! " + Text("GAD00318");
  const std::string not_settable = "-- " + Text("TXT00441");
  EXPECT_EQ(Fields(list, "plain.jpg")[kCreatedNewField], not_settable);
  EXPECT_EQ(Fields(list, "plain.jpg")[kModifiedNewField], written);
  EXPECT_EQ(Fields(list, "on_ntfs.jpg")[kCreatedNewField], written);
  EXPECT_EQ(Fields(list, "on_ntfs.jpg")[kModifiedNewField], written);
  EXPECT_EQ(Fields(list, "gone.jpg")[kCreatedNewField], failed);
  EXPECT_EQ(Fields(list, "gone.jpg")[kModifiedNewField], failed);
  std::string rows;
  for (const ResultLine& line : list.lines) rows += line.text + "\n";
  EXPECT_EQ(outcome.dates_written, 3) << rows;
  EXPECT_EQ(outcome.dates_not_settable, 1);
  EXPECT_EQ(outcome.writes_failed, 2);
  EXPECT_FALSE(outcome.nothing_settable);

  FileDates dates;
  ASSERT_TRUE(ReadFileDates(on_ntfs, dates));
  EXPECT_EQ(FormatDate(kDisplayMask, dates.created), kNewCreated);
  EXPECT_EQ(test::ModifiedUnix(plain), kNewModifiedUnix);
  // The folder on NTFS takes the earliest Created date of its files.
  ASSERT_TRUE(ReadFileDates(photos_ + "mnt/", dates));
  EXPECT_EQ(FormatDate(kDisplayMask, dates.created), kNewCreated);

  // The log holds what changed on disk: the skipped Created keeps its old date.
  const std::string log = ReadFileBytes(outcome.log_path);
  EXPECT_NE(log.find(old_created + "\t" + old_created + "\t" + kOldDate + "\t" + kNewModified +
                     "\t" + plain + "\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(ntfs_old_created + "\t" + kNewCreated + "\t" + kOldDate + "\t" + kNewModified +
                     "\t" + on_ntfs + "\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("gone.jpg"), std::string::npos) << log;
  EXPECT_EQ(log.find(Text("TXT00441")), std::string::npos) << log;
}

TEST_F(CreatedSupportRun, OnFileSystemsWithoutSettableCreatedNothingFails) {
  KALVENTO_REQUIRE_ROOT_FOR_MOUNTS();
  for (FileSystemKind kind :
       {FileSystemKind::kTmpfs, FileSystemKind::kExt4, FileSystemKind::kVfat}) {
    SCOPED_TRACE(KindName(kind));
    if (!KernelKnows(kind)) {
      std::cout << "[ NOTE     ] this kernel cannot mount " << KindName(kind) << "\n";
      continue;
    }
    MountedFileSystem mounted(kind, photos_);
    ASSERT_TRUE(mounted.mounted());
    analysis_.folder = photos_;
    const std::string file = File("photos/mnt/a.jpg");
    ResultList list;
    ASSERT_EQ(Analyse(list), AnalysisOutcome::kCompleted);
    EXPECT_EQ(Fields(list, "a.jpg")[kCreatedNewField], std::string("-- ") + kNewCreated);
    // Two file systems without a settable Created date: the photos folder's and the mount.
    EXPECT_TRUE(analysis_.created_note.starts_with(Text("TXT00438") + " ("))
        << analysis_.created_note;
    EXPECT_NE(analysis_.created_note.find(KindName(kind)), std::string::npos);

    const CorrectionOutcome outcome = Correct(list);
    EXPECT_EQ(Fields(list, "a.jpg")[kCreatedNewField], "-- " + Text("TXT00441"));
    EXPECT_EQ(outcome.dates_written, 1);
    EXPECT_EQ(outcome.dates_not_settable, 1);
    EXPECT_EQ(outcome.writes_failed, 0);
    EXPECT_EQ(test::ModifiedUnix(file), kNewModifiedUnix);
    std::remove(file.c_str());
  }
}

TEST_F(CreatedSupportRun, WhenOnlyUnsettableCreatedDatesAreAskedTheCorrectionSaysSo) {
  const std::string file = File("photos/a.jpg");
  ResultList list;
  analysis_.settings.modified.correct = false;
  OnlyFixedDates(analysis_.settings);
  analysis_.settings.modified.correct = false;
  analysis_.folder = photos_;
  RecordingView view;
  ASSERT_EQ(RunAnalysis(analysis_, list, view), AnalysisOutcome::kCompleted);
  EXPECT_TRUE(analysis_.created_note.ends_with(" " + Text("TXT00440")));
  const std::vector<ResultLine> before = list.lines;

  const CorrectionOutcome outcome = Correct(list);
  EXPECT_TRUE(outcome.nothing_settable);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].text, Text("TXT00442"));
  // Nothing ran: no log, the rows as the analysis left them.
  EXPECT_EQ(outcome.log_path, "");
  EXPECT_TRUE(EntryNames(folders_.log).empty());
  ASSERT_EQ(list.lines.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(list.lines[i].text, before[i].text);
  EXPECT_EQ(test::ModifiedUnix(file), kOldUnix);
}

}  // namespace
}  // namespace kalvento
