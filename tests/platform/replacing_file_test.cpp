// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Files replaced only by complete ones: temporary name, mode, links, full disk.

#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "test_support.h"

namespace kalvento::platform {
namespace {

using test::EntryNames;
using test::ReadFileBytes;
using test::TempFolder;

// An RAII guard around the write budget for file writes. The constructor arms it and the
// destructor puts back -1, which these tests treat as no limit: with -1 the first write succeeds.
// Because the reset sits in the destructor, an ASSERT that leaves a scope early still gives later
// code unlimited writes.
class DiskFillsAfter {
 public:
  explicit DiskFillsAfter(long long bytes) { FailFileWritesAfterForTesting(bytes); }
  ~DiskFillsAfter() { FailFileWritesAfterForTesting(-1); }
};

// Masking with 07777 keeps the permission bits and the setuid, setgid and sticky bits, and drops
// the file-type bits. A failed stat gives 0xFFFF, which no masked mode can equal, so a missing
// file fails every mode check.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

// lstat reports on the link itself; stat would follow it and always see the target's type.
bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(ReplacingFileTest, TheTargetChangesOnlyAtCommitAndTheTemporaryFileIsHiddenBesideIt) {
  TempFolder folder;
  const std::string path = folder.WriteFile("list.txt", "old");
  ReplacingFile file;
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.Write("new "));
  ASSERT_TRUE(file.Write("bytes"));
  EXPECT_EQ(ReadFileBytes(path), "old");
  // While the file is open, the folder holds the untouched target and one temporary file with the
  // new bytes.
  const std::vector<std::string> during = EntryNames(folder.path());
  ASSERT_EQ(during.size(), 2u);
  // rfind(prefix, 0) == 0 is a prefix test: the temporary's name is a dot, the target's name and
  // another dot, so it sits in the same folder as the target.
  EXPECT_EQ(during[0].rfind(".list.txt.", 0), 0u) << during[0];
  EXPECT_EQ(ReadFileBytes(folder.path() + during[0]), "new bytes");
  // A second writer of the same file gets a name of its own.
  ReplacingFile other;
  ASSERT_TRUE(other.Open(path));
  // The second writer adds a third entry instead of sharing or overwriting the first writer's
  // temporary.
  EXPECT_EQ(EntryNames(folder.path()).size(), 3u);
  // Abandon removes that temporary, so after the first writer commits only the target is left.
  other.Abandon();
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFileBytes(path), "new bytes");
  EXPECT_EQ(EntryNames(folder.path()), std::vector<std::string>{"list.txt"});
}

TEST(ReplacingFileTest, AFullDiskOrAnAbandonedFileLeavesTheOldFileAndNoTemporaryOne) {
  struct Case {
    std::string old_bytes;  // empty: no file before
    long long budget;
    bool commit;
  };
  // A budget of 0 or 5 fails the ten-byte write; -1 lets it through, and those two cases end by
  // abandoning instead of committing.
  for (const Case& c : {Case{"old", 0, true}, Case{"old", 5, true}, Case{"", 0, true},
                        Case{"", 5, true}, Case{"old", -1, false}, Case{"", -1, false}}) {
    SCOPED_TRACE(c.old_bytes + " " + std::to_string(c.budget));
    TempFolder folder;
    const std::string path = folder.path() + "keep.txt";
    if (!c.old_bytes.empty()) folder.WriteFile("keep.txt", c.old_bytes);
    {
      DiskFillsAfter full(c.budget);
      ReplacingFile file;
      ASSERT_TRUE(file.Open(path));
      const bool written = file.Write("0123456789");
      EXPECT_EQ(written, c.budget < 0);
      // With a budget, a later write is refused even when it would fit. Under budget 5 the four
      // bytes of "more" still fail after the ten-byte write failed. With -1 the && makes the check
      // pass whatever Write returns.
      EXPECT_FALSE(file.Write("more") && c.budget >= 0);
      if (c.commit) EXPECT_FALSE(file.Commit());
      // Otherwise the destructor abandons it.
    }
    // A failed or abandoned file leaves no temporary behind, and a target that did not exist
    // before is not created.
    EXPECT_EQ(EntryNames(folder.path()), c.old_bytes.empty()
                                             ? std::vector<std::string>{}
                                             : std::vector<std::string>{"keep.txt"});
    if (!c.old_bytes.empty()) EXPECT_EQ(ReadFileBytes(path), c.old_bytes);
  }
}

TEST(ReplacingFileTest, BytesALibraryWroteByNameCountAtCommit) {
  TempFolder folder;
  const std::string path = folder.WriteFile("report.pdf", "old");
  for (long long budget : {3LL, -1LL}) {
    DiskFillsAfter full(budget);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    // Bytes written by path through the temporary's name, outside Write, still decide whether
    // Commit succeeds.
    FILE* by_name = fopen(file.NameForLibraries().c_str(), "wb");
    ASSERT_NE(by_name, nullptr);
    ASSERT_EQ(fputs("%PDF-1.7", by_name), 1);
    ASSERT_EQ(fclose(by_name), 0);
    // Under a budget of 3 the commit reports failure and the target keeps "old"; without a budget
    // the eight library-written bytes replace it.
    EXPECT_EQ(file.Commit().has_value(), budget < 0);
    EXPECT_EQ(ReadFileBytes(path), budget < 0 ? "%PDF-1.7" : "old");
  }
  EXPECT_EQ(EntryNames(folder.path()), std::vector<std::string>{"report.pdf"});
}

TEST(ReplacingFileTest, KeepsTheModeOfTheReplacedFileAndGivesANewOneTheUsualMode) {
  TempFolder folder;
  // A fixed umask makes a new file's mode predictable: with 022 cleared, a fresh file ends with
  // 0644. The old mask is put back at the end.
  const mode_t mask = umask(022);
  // This includes the read-only 0400, which Commit still replaces while keeping that mode.
  for (unsigned mode : {0600u, 0644u, 0640u, 0400u}) {
    SCOPED_TRACE(mode);
    const std::string path = folder.WriteFile("kept", "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.Write("new"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(ReadFileBytes(path), "new");
  }
  ReplacingFile fresh;
  ASSERT_TRUE(fresh.Open(folder.path() + "fresh"));
  ASSERT_TRUE(fresh.Commit());
  EXPECT_EQ(ModeOf(folder.path() + "fresh"), 0644u);
  ReplacingFile exact;
  // An explicit mode in the open options wins over the kept one: "kept" was left at 0400 by the
  // last loop round and ends at 0700.
  ASSERT_TRUE(exact.Open(folder.path() + "kept", {true, 0700}));
  ASSERT_TRUE(exact.Commit());
  EXPECT_EQ(ModeOf(folder.path() + "kept"), 0700u);
  umask(mask);
}

TEST(ReplacingFileTest, ALinkIsFollowedToItsTargetAndStaysALink) {
  TempFolder folder;
  const std::string target = folder.WriteFile("real/settings.ini", "old");
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  const std::string first = folder.path() + "first.ini";
  const std::string second = folder.path() + "second.ini";
  // The link text is relative, so it is resolved against the link's own folder and not against the
  // working directory.
  ASSERT_EQ(symlink("real/settings.ini", second.c_str()), 0);  // relative to its folder
  ASSERT_EQ(symlink(second.c_str(), first.c_str()), 0);
  ReplacingFile file;
  ASSERT_TRUE(file.Open(first));
  // target() reports the end of the chain first, second, then real/settings.ini.
  EXPECT_EQ(file.target(), target);
  ASSERT_TRUE(file.Write("new"));
  ASSERT_TRUE(file.Commit());
  EXPECT_TRUE(IsLink(first));
  EXPECT_TRUE(IsLink(second));
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(ModeOf(target), 0600u);
  // The temporary was made beside the real file, not beside the link, and is gone after the
  // commit.
  EXPECT_EQ(EntryNames(folder.path() + "real/"), std::vector<std::string>{"settings.ini"});

  // A dangling link makes its target; a loop and a folder are refused.
  const std::string dangling = folder.path() + "dangling";
  ASSERT_EQ(symlink("made.txt", dangling.c_str()), 0);
  ReplacingFile made;
  // Opening through a dangling link creates the file it names, in the link's folder, and leaves
  // the link in place.
  ASSERT_TRUE(made.Open(dangling));
  ASSERT_TRUE(made.Commit());
  EXPECT_TRUE(IsLink(dangling));
  EXPECT_TRUE(test::PathExistsForTesting(folder.path() + "made.txt"));
  const std::string loop = folder.path() + "loop";
  ASSERT_EQ(symlink("loop", loop.c_str()), 0);
  ReplacingFile looping;
  // A link that names itself cannot be resolved and is refused.
  EXPECT_FALSE(looping.Open(loop));
  ReplacingFile into_folder;
  EXPECT_FALSE(into_folder.Open(folder.path() + "real"));
  // A folder is refused with or without a trailing slash, as is a path whose parent folder does
  // not exist.
  EXPECT_FALSE(into_folder.Open(folder.path() + "real/"));
  EXPECT_FALSE(into_folder.Open(folder.path() + "missing/x"));
  ReplacingFile device;
  // Neither a device nor a FIFO is a regular file, so both are refused.
  EXPECT_FALSE(device.Open("/dev/null"));
  const std::string fifo = folder.path() + "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(device.Open(fifo));

  // Told not to follow, the link itself is replaced.
  ASSERT_TRUE(WriteWholeFile(first, "plain", 0644));
  EXPECT_FALSE(IsLink(first));
  EXPECT_EQ(ReadFileBytes(target), "new");
}

}  // namespace
}  // namespace kalvento::platform
