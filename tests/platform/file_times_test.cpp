// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading and writing the three times of files and folders (statx, utimensat, creation-time
// attributes) without ever following a symbolic link.

#include "platform/file_times.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace kalvento::platform {
namespace {

using test::TempFolder;

// Sets access and modification time directly, to the nanosecond.
void SetTimes(const std::string& path, FileInstant accessed, FileInstant modified) {
  // utimensat takes the access time first and the modification time second, and each FileInstant
  // maps straight onto a timespec's seconds and nanoseconds.
  timespec ts[2] = {{accessed.seconds, accessed.nanoseconds},
                    {modified.seconds, modified.nanoseconds}};
  // AT_SYMLINK_NOFOLLOW sets a link's own times rather than its target's. A failing assertion here
  // returns only from this helper, so the calling test goes on with whatever times the file had.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(FileTimes, ReadsTheTimesOfAFileAndAFolder) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt", "abc");
  const std::string folder = tmp.MakeFolder("sub");
  SetTimes(file, {1400000000, 0}, {1500000000, 0});
  // MakeFolder gives the path with a trailing slash, so it is cut off here; the loop below then
  // reads the folder under both spellings.
  SetTimes(folder.substr(0, folder.size() - 1), {1410000000, 0}, {1510000000, 0});

  auto file_times = ReadFileTimes(file);
  ASSERT_TRUE(file_times);
  EXPECT_EQ(file_times->modified, (FileInstant{1500000000, 0}));
  EXPECT_EQ(file_times->accessed, (FileInstant{1400000000, 0}));
  // ext4 keeps a birth time: the file was born just now, not at its (earlier) modification time.
  EXPECT_GT(file_times->created.seconds, 1600000000);

  // Both spellings of the folder path, with and without the trailing slash, must give the same
  // times.
  for (const std::string& path : {folder, folder.substr(0, folder.size() - 1)}) {
    auto folder_times = ReadFileTimes(path);
    ASSERT_TRUE(folder_times) << path;
    EXPECT_EQ(folder_times->modified, (FileInstant{1510000000, 0}));
    EXPECT_EQ(folder_times->accessed, (FileInstant{1410000000, 0}));
  }
}

// Nanoseconds must survive the round trip exactly: 5 in the access time and 123456789 in the
// modification time, with no rounding to microseconds or seconds.
TEST(FileTimes, SubSecondModificationTimeReadsBackToTheNanosecond) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt");
  SetTimes(file, {1400000000, 5}, {1500000000, 123456789});
  auto times = ReadFileTimes(file);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->modified, (FileInstant{1500000000, 123456789}));
  EXPECT_EQ(times->accessed, (FileInstant{1400000000, 5}));
}

TEST(FileTimes, WritingModifiedLeavesAccessedAloneAndViceVersa) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt", "contents");
  SetTimes(file, {1400000000, 111}, {1500000000, 222});

  // Moving the modification time must leave the access time at 1400000000 s and 111 ns, as set
  // above.
  ASSERT_TRUE(WriteFileTime(file, FileTimeKind::kModified, {1300000000, 987654321}));
  auto after_modified = ReadFileTimes(file);
  ASSERT_TRUE(after_modified);
  EXPECT_EQ(after_modified->modified, (FileInstant{1300000000, 987654321}));
  EXPECT_EQ(after_modified->accessed, (FileInstant{1400000000, 111}));

  ASSERT_TRUE(WriteFileTime(file, FileTimeKind::kAccessed, {1200000000, 0}));
  auto after_accessed = ReadFileTimes(file);
  ASSERT_TRUE(after_accessed);
  EXPECT_EQ(after_accessed->accessed, (FileInstant{1200000000, 0}));
  EXPECT_EQ(after_accessed->modified, (FileInstant{1300000000, 987654321}));
  // Neither write may change the created time or the file's contents.
  EXPECT_EQ(after_accessed->created, after_modified->created);
  EXPECT_EQ(test::ReadFileBytes(file), "contents");
}

TEST(FileTimes, WritesTheTimesOfAFolder) {
  TempFolder tmp;
  const std::string folder = tmp.MakeFolder("sub");
  // WriteFileTime accepts a folder path that keeps its trailing slash.
  ASSERT_TRUE(WriteFileTime(folder, FileTimeKind::kModified, {1234567890, 0}));
  auto times = ReadFileTimes(folder);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->modified, (FileInstant{1234567890, 0}));
}

TEST(FileTimes, TimesBeforeNineteenSeventyWork) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("old.txt");
  // -86400 * 365 is -31536000 seconds, a year of days before the epoch, so negative seconds must
  // pass through the write and the read unchanged.
  ASSERT_TRUE(WriteFileTime(file, FileTimeKind::kModified, {-86400 * 365, 0}));
  auto times = ReadFileTimes(file);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->modified, (FileInstant{-86400 * 365, 0}));
}

TEST(FileTimes, CreatedCannotBeWrittenOnThisFileSystemAndNothingChanges) {
  // The temp folder is on ext4 (or tmpfs): neither keeps an NTFS or SMB creation-time attribute.
  TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt", "contents");
  SetTimes(file, {1400000000, 0}, {1500000000, 0});
  auto before = ReadFileTimes(file);
  ASSERT_TRUE(before);

  // The refused write reports false, and the checks below show that all three times and the bytes
  // are as they were.
  EXPECT_FALSE(WriteFileTime(file, FileTimeKind::kCreated, {1000000000, 0}));

  auto after = ReadFileTimes(file);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->created, before->created);
  EXPECT_EQ(after->modified, before->modified);
  EXPECT_EQ(after->accessed, before->accessed);
  EXPECT_EQ(test::ReadFileBytes(file), "contents");
}

TEST(FileTimes, MissingPathGivesNothingAndWritesNothing) {
  TempFolder tmp;
  // An empty path is treated as a missing path.
  EXPECT_FALSE(ReadFileTimes(tmp.path() + "missing.txt"));
  EXPECT_FALSE(ReadFileTimes(""));
  // Both a plain time and a created time fail on a missing file.
  EXPECT_FALSE(WriteFileTime(tmp.path() + "missing.txt", FileTimeKind::kModified, {1, 0}));
  EXPECT_FALSE(WriteFileTime(tmp.path() + "missing.txt", FileTimeKind::kCreated, {1, 0}));
}

TEST(FileTimes, OutOfRangeNanosecondsAreRefused) {
  TempFolder tmp;
  const std::string file = tmp.WriteFile("a.txt");
  SetTimes(file, {1400000000, 0}, {1500000000, 0});
  // UTIME_NOW and UTIME_OMIT are nanosecond values too; none may slip through.
  for (int32_t ns :
       {-1, 1000000000, static_cast<int32_t>(UTIME_NOW), static_cast<int32_t>(UTIME_OMIT)}) {
    // Valid nanoseconds run from 0 to 999999999, and every value here lies outside that range.
    // Each is refused, and the modification time stays at 1500000000 as checked below.
    EXPECT_FALSE(WriteFileTime(file, FileTimeKind::kModified, {1300000000, ns})) << ns;
  }
  auto times = ReadFileTimes(file);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->modified, (FileInstant{1500000000, 0}));
}

TEST(FileTimes, ASymbolicLinkIsNeverFollowed) {
  TempFolder tmp;
  const std::string target = tmp.WriteFile("target.txt", "x");
  const std::string folder = tmp.MakeFolder("folder");
  SetTimes(target, {1000000000, 0}, {1000000000, 0});
  SetTimes(folder.substr(0, folder.size() - 1), {1000000000, 0}, {1000000000, 0});
  const std::string link = tmp.path() + "link.txt";
  const std::string folder_link = tmp.path() + "folder-link";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(symlink(folder.c_str(), folder_link.c_str()), 0);

  auto link_times = ReadFileTimes(link);
  ASSERT_TRUE(link_times);
  EXPECT_NE(link_times->modified.seconds, 1000000000);  // the link's own time

  // Writing through the link's path succeeds but changes only the link's own time; the target is
  // still checked at 1000000000 below.
  EXPECT_TRUE(WriteFileTime(link, FileTimeKind::kModified, {1100000000, 0}));
  // A trailing slash would make the kernel resolve the link to its folder, so the write is
  // refused.
  EXPECT_FALSE(WriteFileTime(folder_link + "/", FileTimeKind::kModified, {1100000000, 0}));
  EXPECT_FALSE(ReadFileTimes(folder_link + "/"));  // "link/" would resolve the link
  EXPECT_EQ(ReadFileTimes(target)->modified.seconds, 1000000000);
  EXPECT_EQ(ReadFileTimes(folder)->modified.seconds, 1000000000);
}

TEST(FileTimes, FileTimeConversion) {
  EXPECT_EQ(FileTimeFromInstant({0, 0}), 116444736000000000ull);  // 1970-01-01
  EXPECT_EQ(FileTimeFromInstant({-11644473600, 0}), 0ull);        // 1601-01-01
  // Ticks are 100 ns units counted from 11644473600 seconds before the Unix epoch. (1500000000 +
  // 11644473600) × 10^7 = 131444736000000000, plus 123456789 / 100 = 1234567, so the last two
  // nanosecond digits are dropped.
  EXPECT_EQ(FileTimeFromInstant({1500000000, 123456789}), 131444736001234567ull);
  // One second earlier than tick 0 would be a negative tick count, so nothing is given.
  EXPECT_FALSE(FileTimeFromInstant({-11644473601, 0}));
  EXPECT_FALSE(FileTimeFromInstant({0, -1}));
  EXPECT_FALSE(FileTimeFromInstant({0, 1000000000}));
  // INT64_MAX seconds does not fit as ticks and is refused, while 253402300799 s with 999999999 ns
  // still converts.
  EXPECT_FALSE(FileTimeFromInstant({INT64_MAX, 0}));
  EXPECT_TRUE(FileTimeFromInstant({253402300799, 999999999}));  // 9999-12-31 23:59:59

  EXPECT_EQ(InstantFromFileTime(116444736000000000ull), (FileInstant{0, 0}));
  // Only whole 100 ns units come back: 1234567 ticks give 123456700 ns, not the 123456789 that was
  // converted.
  EXPECT_EQ(InstantFromFileTime(131444736001234567ull), (FileInstant{1500000000, 123456700}));
  EXPECT_EQ(InstantFromFileTime(1), (FileInstant{-11644473600, 100}));
  // Tick 0 gives nothing even though tick 1 converts to 100 ns past the tick epoch; UINT64_MAX is
  // refused as well.
  EXPECT_FALSE(InstantFromFileTime(0));
  EXPECT_FALSE(InstantFromFileTime(UINT64_MAX));
  // 999999900 ns is a whole number of ticks, so each of these seconds, from the tick epoch to the
  // upper limit, must round-trip exactly.
  for (int64_t seconds : {-11644473600LL, -1LL, 0LL, 1700000000LL, 253402300799LL}) {
    auto ticks = FileTimeFromInstant({seconds, 999999900});
    ASSERT_TRUE(ticks) << seconds;
    EXPECT_EQ(InstantFromFileTime(*ticks), (FileInstant{seconds, 999999900})) << seconds;
  }
}

}  // namespace
}  // namespace kalvento::platform
