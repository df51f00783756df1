// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing and reading the dates of real files and folders. Local time is Berlin time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <string>
#include <vector>

#include "dates/datef.h"
#include "test_support.h"

namespace kalvento {
namespace {

using platform::FileTimeKind;

// Reads the modification time with lstat, so a symlink's own time is returned and not its
// target's. The check is EXPECT rather than ASSERT because the helper returns a value; on failure
// the zeroed stat yields 0 seconds.
struct timespec ModifiedOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mtim;
}

// Same as ModifiedOf, for the access time.
struct timespec AccessedOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_atim;
}

// Sets both the access and the modification time, seconds since 1970 UTC plus nanoseconds.
void SetTimes(const std::string& path, time_t seconds, long nanoseconds) {
  // utimensat takes the access time in times[0] and the modification time in times[1]; flags 0
  // means a symlink is followed.
  struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// One write case: a Berlin wall-clock date and the UTC second it must become on disk.
struct WriteCase {
  DateValue local;
  time_t expected_unix;  // the UTC instant the file system gets
};

// Each expected value is the local time minus the Berlin offset of that date: +1 hour in winter,
// +2 in summer. Example: 2021-07-15 12:00:00 local is 10:00:00 UTC, which is 1626343200. The 1970
// case lands exactly on second 0.
const std::vector<WriteCase> kWriteCases = {
    {MakeDate(2017, 12, 3, 9, 10, 55), 1512288655},  // winter: 08:10:55 UTC
    {MakeDate(2021, 7, 15, 12, 0, 0), 1626343200},   // summer: 10:00:00 UTC
    {MakeDate(1970, 1, 1, 1, 0, 0), 0},
    {MakeDate(2000, 2, 29, 23, 59, 59), 951865199},
};

// The same file is written four times in a row, so each case also overwrites the previous one.
TEST(FileDatesTest, ModifiedOfAFileSurvivesARoundTrip) {
  test::TempFolder temp;
  const std::string file = temp.WriteFile("photo.jpg", "x");
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(FormatDate(kDisplayMask, c.local));
    EXPECT_NE(SetFileDate(file, FileTimeKind::kModified, c.local), 0);
    EXPECT_EQ(ModifiedOf(file).tv_sec, c.expected_unix);
    // SetFileDate writes whole seconds; the nanosecond part must come out as zero.
    EXPECT_EQ(ModifiedOf(file).tv_nsec, 0);
    FileDates dates;
    ASSERT_TRUE(ReadFileDates(file, dates));
    EXPECT_EQ(dates.modified, c.local);
  }
}

TEST(FileDatesTest, ModifiedOfAFolderSurvivesARoundTrip) {
  test::TempFolder temp;
  const std::string folder = temp.MakeFolder("album");  // ends with "/"
  // The folder is tried both with and without its trailing slash; both spellings must reach the
  // same directory.
  const std::string bare = folder.substr(0, folder.size() - 1);
  for (const std::string& path : {folder, bare}) {
    for (const WriteCase& c : kWriteCases) {
      SCOPED_TRACE(path + " " + FormatDate(kDisplayMask, c.local));
      EXPECT_NE(SetFileDate(path, FileTimeKind::kModified, c.local), 0);
      // The disk is always checked through the bare path, since both spellings name one directory.
      EXPECT_EQ(ModifiedOf(bare).tv_sec, c.expected_unix);
      FileDates dates;
      ASSERT_TRUE(ReadFileDates(path, dates));
      EXPECT_EQ(dates.modified, c.local);
    }
  }
}

TEST(FileDatesTest, WritingOneSlotLeavesTheOthers) {
  test::TempFolder temp;
  const std::string file = temp.WriteFile("a.txt", "x");
  // Sets a known baseline (second 1000000000) for both slots, so an untouched slot can be
  // recognised afterwards.
  SetTimes(file, 1000000000, 0);
  const DateValue summer = MakeDate(2021, 7, 15, 12, 0, 0);

  ASSERT_NE(SetFileDate(file, FileTimeKind::kAccessed, summer), 0);
  // 2021-07-15 12:00 Berlin summer time is 10:00 UTC, second 1626343200; Modified must keep the
  // baseline.
  EXPECT_EQ(AccessedOf(file).tv_sec, 1626343200);
  EXPECT_EQ(ModifiedOf(file).tv_sec, 1000000000);

  const DateValue winter = MakeDate(2017, 12, 3, 9, 10, 55);
  ASSERT_NE(SetFileDate(file, FileTimeKind::kModified, winter), 0);
  // The second write, to Modified, must not disturb the Accessed value set just before.
  EXPECT_EQ(ModifiedOf(file).tv_sec, 1512288655);
  EXPECT_EQ(AccessedOf(file).tv_sec, 1626343200);

  FileDates dates;
  ASSERT_TRUE(ReadFileDates(file, dates));
  EXPECT_EQ(dates.modified, winter);
  EXPECT_EQ(dates.accessed, summer);
  // Created cannot be compared to a known value here, so only a nonzero value is required.
  EXPECT_GT(dates.created, 0);
}

TEST(FileDatesTest, MissingPathGivesNothing) {
  test::TempFolder temp;
  const std::string missing = temp.path() + "no such file.jpg";
  const DateValue date = MakeDate(2017, 12, 3, 9, 10, 55);
  for (FileTimeKind kind :
       {FileTimeKind::kCreated, FileTimeKind::kAccessed, FileTimeKind::kModified}) {
    EXPECT_EQ(SetFileDate(missing, kind, date), 0);
  }
  // Starting from nonzero fields shows that a failed read clears all three dates instead of
  // leaving old values.
  FileDates dates{1, 2, 3};
  EXPECT_FALSE(ReadFileDates(missing, dates));
  EXPECT_EQ(dates.created, 0);
  EXPECT_EQ(dates.modified, 0);
  EXPECT_EQ(dates.accessed, 0);
  // The empty path fails in the same way as a missing file, for both reading and writing.
  EXPECT_FALSE(ReadFileDates("", dates));
  EXPECT_EQ(SetFileDate("", FileTimeKind::kModified, date), 0);
}

TEST(FileDatesTest, UnknownKindWritesNothing) {
  test::TempFolder temp;
  const std::string file = temp.WriteFile("a.txt", "x");
  SetTimes(file, 1000000000, 0);
  // -1, 3 and 7 are cast into FileTimeKind but match none of its three named kinds; SetFileDate
  // must return 0 and change neither time.
  for (int kind : {-1, 3, 7}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(SetFileDate(file, static_cast<FileTimeKind>(kind), MakeDate(2017, 12, 3, 0, 0, 0)),
              0);
    EXPECT_EQ(ModifiedOf(file).tv_sec, 1000000000);
    EXPECT_EQ(AccessedOf(file).tv_sec, 1000000000);
  }
}

TEST(FileDatesTest, SubSecondTimesAreCutOnReading) {
  test::TempFolder temp;
  const std::string file = temp.WriteFile("a.txt", "x");
  // 55.9 seconds must read back as 55, not 56: the fraction is dropped, not rounded.
  SetTimes(file, 1512288655, 900000000);  // 2017-12-03 08:10:55.9 UTC
  FileDates dates;
  ASSERT_TRUE(ReadFileDates(file, dates));
  EXPECT_EQ(dates.modified, MakeDate(2017, 12, 3, 9, 10, 55));
  EXPECT_EQ(dates.accessed, MakeDate(2017, 12, 3, 9, 10, 55));
}

TEST(FileDatesTest, ReadingAppliesTheOffsetOfThatDate) {
  test::TempFolder temp;
  const std::string file = temp.WriteFile("a.txt", "x");
  struct Case {
    time_t unix_seconds;
    DateValue local;
  };
  // Each instant takes the offset in force on its own date, not today's. 1610708400 is 11:00 UTC
  // in January (+1), so 12:00 local. Second -1 is 23:59:59 UTC on the last day of 1969, so
  // 00:59:59 local: times before 1970 must also be converted.
  for (const Case& c : std::vector<Case>{{1626343200, MakeDate(2021, 7, 15, 12, 0, 0)},
                                         {1610708400, MakeDate(2021, 1, 15, 12, 0, 0)},
                                         {0, MakeDate(1970, 1, 1, 1, 0, 0)},
                                         {-1, MakeDate(1970, 1, 1, 0, 59, 59)}}) {
    SCOPED_TRACE(c.unix_seconds);
    SetTimes(file, c.unix_seconds, 0);
    FileDates dates;
    ASSERT_TRUE(ReadFileDates(file, dates));
    EXPECT_EQ(dates.modified, c.local);
  }
}

// Where the file system keeps no writable creation time (ext4, tmpfs, ...), Created cannot be
// written; the file stays as it was.
TEST(FileDatesTest, CreatedCannotBeWrittenWithoutACreationAttribute) {
  test::TempFolder temp;
  const std::string file = temp.WriteFile("a.txt", "x");
  // statfs reports the file system type of the temp folder; the test is skipped on the four types
  // named below.
  struct statfs fs {};
  ASSERT_EQ(statfs(file.c_str(), &fs), 0);
  constexpr long kNtfsFuse = 0x65735546, kNtfs = 0x5346544e, kCifs = 0xff534d42, kSmb2 = 0xfe534d42;
  const long type = static_cast<long>(fs.f_type);
  if (type == kNtfsFuse || type == kNtfs || type == kCifs || type == kSmb2) {
    GTEST_SKIP() << "the temp folder is on a file system with a creation-time attribute";
  }
  SetTimes(file, 1000000000, 0);
  FileDates before;
  ASSERT_TRUE(ReadFileDates(file, before));
  // The call must return 0; the reads and lstat below check that neither Created nor Modified
  // moved.
  EXPECT_EQ(SetFileDate(file, FileTimeKind::kCreated, MakeDate(2017, 12, 3, 9, 10, 55)), 0);
  FileDates after;
  ASSERT_TRUE(ReadFileDates(file, after));
  EXPECT_EQ(after.created, before.created);
  EXPECT_EQ(after.modified, before.modified);
  EXPECT_EQ(ModifiedOf(file).tv_sec, 1000000000);
}

// Local times that do not occur or occur twice when the clocks change.
TEST(FileDatesTest, LocalTimesAroundClockChangesAreWrittenSanely) {
  test::TempFolder temp;
  const std::string file = temp.WriteFile("a.txt", "x");
  struct Case {
    DateValue local;
    time_t expected_unix;
    DateValue read_back;
  };
  for (const Case& c : std::vector<Case>{
           // 2021-03-28 02:30 does not exist: read with the winter offset, it is 01:30 UTC,
           // which shows as 03:30 summer time.
           {MakeDate(2021, 3, 28, 2, 30, 0), 1616895000, MakeDate(2021, 3, 28, 3, 30, 0)},
           // 2021-10-31 02:30 occurs twice: the first one (summer time, 00:30 UTC) is taken.
           {MakeDate(2021, 10, 31, 2, 30, 0), 1635640200, MakeDate(2021, 10, 31, 2, 30, 0)},
       }) {
    SCOPED_TRACE(FormatDate(kDisplayMask, c.local));
    EXPECT_NE(SetFileDate(file, FileTimeKind::kModified, c.local), 0);
    EXPECT_EQ(ModifiedOf(file).tv_sec, c.expected_unix);
    FileDates dates;
    ASSERT_TRUE(ReadFileDates(file, dates));
    EXPECT_EQ(dates.modified, c.read_back);
  }
}

// A local time whose UTC instant lies before 1601 has no FILETIME and is not written.
TEST(FileDatesTest, TimesBefore1601UtcAreNotWritten) {
  test::TempFolder temp;
  const std::string file = temp.WriteFile("a.txt", "x");
  SetTimes(file, 1000000000, 0);
  // 00:30 local on 1601-01-01 falls under the winter offset of one hour and becomes 23:30 UTC on
  // 1600-12-31, before the earliest FILETIME. The write is refused and the baseline stays.
  EXPECT_EQ(SetFileDate(file, FileTimeKind::kModified, MakeDate(1601, 1, 1, 0, 30, 0)), 0);
  EXPECT_EQ(ModifiedOf(file).tv_sec, 1000000000);
}

// A write counts only when the date reads back; what the disk holds instead is told.
TEST(WriteFileDateAtTest, TellsWrittenFromHeldOtherwise) {
  test::TempFolder temp;
  temp.WriteFile("a.txt", "a");
  // WriteFileDateAt works on a name relative to an open directory descriptor, so the temp folder
  // is opened as a directory.
  const int fd = open(temp.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  struct Case {
    std::string title;
    std::string name;
    FileTimeKind kind;
    DateValue value;
    DateWrite expected;
    DateValue held;
  };
  // In the gap case 02:30 does not exist on 2020-03-29; the disk ends up at 03:30, which differs
  // from the request, so the result is kHeldOtherwise and held tells what the disk holds. A value
  // of 0 means no date and writes nothing.
  const std::vector<Case> cases = {
      {"plain", "a.txt", FileTimeKind::kModified, MakeDate(2019, 7, 14, 18, 3, 55),
       DateWrite::kWritten, MakeDate(2019, 7, 14, 18, 3, 55)},
      {"spring-forward gap", "a.txt", FileTimeKind::kModified, MakeDate(2020, 3, 29, 2, 30, 0),
       DateWrite::kHeldOtherwise, MakeDate(2020, 3, 29, 3, 30, 0)},
      {"no such file", "missing.txt", FileTimeKind::kModified, MakeDate(2019, 7, 14, 18, 3, 55),
       DateWrite::kNotWritten, 0},
      {"no date", "a.txt", FileTimeKind::kModified, 0, DateWrite::kNotWritten, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // -5 is a value no case expects, so every case proves that held is overwritten, including with
    // 0 when nothing is written.
    DateValue held = -5;
    EXPECT_EQ(WriteFileDateAt(fd, c.name, c.kind, c.value, held), c.expected);
    EXPECT_EQ(held, c.held);
  }
  close(fd);
}

}  // namespace
}  // namespace kalvento
