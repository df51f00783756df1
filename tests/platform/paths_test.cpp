// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Path conventions: folder lines, depth, local absolute paths, lexical normalisation.

#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace kalvento::platform {
namespace {

TEST(Paths, FolderLines) {
  EXPECT_TRUE(IsFolderLine("/"));
  EXPECT_TRUE(IsFolderLine("/home/ann/"));
  EXPECT_TRUE(IsFolderLine("/home/ann photos/2019/"));
  EXPECT_FALSE(IsFolderLine("/home/ann"));
  // A tab-separated file line without a leading slash is not a folder line.
  EXPECT_FALSE(IsFolderLine("IMG_0001.jpg\t2019.07.14 10:00:00\t\t\t\t\t"));
  EXPECT_FALSE(IsFolderLine(" "));
  EXPECT_FALSE(IsFolderLine(""));
  // A folder line must start and end with '/', so a relative folder is refused.
  EXPECT_FALSE(IsFolderLine("home/ann/"));
}

TEST(Paths, FolderDepthCountsSlashes) {
  // The depth is the number of slashes, so root counts as 1 and "/home/ann/" as 3.
  EXPECT_EQ(FolderDepth("/"), 1);
  EXPECT_EQ(FolderDepth("/home/"), 2);
  EXPECT_EQ(FolderDepth("/home/ann/"), 3);
  EXPECT_EQ(FolderDepth("/home/ann/photos/2019/"), 5);
  EXPECT_EQ(FolderDepth(""), 0);
}

TEST(Paths, OnlyLocalAbsolutePathsAreAccepted) {
  EXPECT_TRUE(IsLocalAbsolutePath("/"));
  EXPECT_TRUE(IsLocalAbsolutePath("/home/ann/"));
  EXPECT_TRUE(IsLocalAbsolutePath("/media/ann/USB STICK/"));
  EXPECT_FALSE(IsLocalAbsolutePath("smb://x/y"));
  EXPECT_FALSE(IsLocalAbsolutePath("file:///home/ann/"));
  EXPECT_FALSE(IsLocalAbsolutePath("relative/x"));
  EXPECT_FALSE(IsLocalAbsolutePath("./x"));
  EXPECT_FALSE(IsLocalAbsolutePath("~/x"));
  EXPECT_FALSE(IsLocalAbsolutePath("C:\\Users\\"));
  EXPECT_FALSE(IsLocalAbsolutePath(""));
  // The explicit length 4 keeps the embedded NUL byte in the string, and such a path is refused.
  EXPECT_FALSE(IsLocalAbsolutePath(std::string("/a\0b", 4)));
}

TEST(Paths, TrailingSlashAndFolderPart) {
  EXPECT_EQ(WithTrailingSlash("/a"), "/a/");
  EXPECT_EQ(WithTrailingSlash("/a/"), "/a/");
  EXPECT_EQ(WithTrailingSlash("/"), "/");
  EXPECT_EQ(WithTrailingSlash(""), "");

  EXPECT_EQ(WithoutTrailingSlash("/a/b/"), "/a/b");
  // Any number of trailing slashes goes, but root keeps its single slash, so "//" becomes "/".
  EXPECT_EQ(WithoutTrailingSlash("/a/b//"), "/a/b");
  EXPECT_EQ(WithoutTrailingSlash("/a/b"), "/a/b");
  EXPECT_EQ(WithoutTrailingSlash("/"), "/");
  EXPECT_EQ(WithoutTrailingSlash("//"), "/");
  EXPECT_EQ(WithoutTrailingSlash(""), "");

  EXPECT_EQ(FolderOf("/a/b.txt"), "/a/");
  EXPECT_EQ(FolderOf("/b.txt"), "/");
  // A path that ends in '/' is already a folder and comes back unchanged; a bare name has no
  // folder part and gives "".
  EXPECT_EQ(FolderOf("/a/b/"), "/a/b/");
  EXPECT_EQ(FolderOf("b.txt"), "");
}

TEST(Paths, AbsolutePathFoldsDotsAndSlashes) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A trailing "." keeps the slash, ".." above root stays at root, "..." and ".b" are ordinary
  // names, and a backslash is not a separator.
  const Case cases[] = {
      {"/", "/"},
      {"/a/b", "/a/b"},
      {"/a/b/", "/a/b/"},
      {"//a///b//", "/a/b/"},
      {"/a/./b", "/a/b"},
      {"/a/b/.", "/a/b/"},
      {"/a/b/..", "/a/"},
      {"/a/b/../c", "/a/c"},
      {"/a/../../..", "/"},
      {"/..", "/"},
      {"/a/.../b", "/a/.../b"},
      {"/a/.b/", "/a/.b/"},
      {"/a/b\\c", "/a/b\\c"},
  };
  // The folding is purely lexical: none of these paths has to exist.
  for (const Case& c : cases) EXPECT_EQ(AbsolutePath(c.in), c.out) << c.in;
  EXPECT_EQ(AbsolutePath(""), "");
}

TEST(Paths, RelativePathsAreTakenAgainstTheWorkingFolder) {
  test::TempFolder tmp;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The working folder moves to the temp folder so relative paths are taken there, and it is
  // restored before the checks.
  ASSERT_EQ(chdir(tmp.path().c_str()), 0);
  const std::string here = AbsolutePath(".");
  const std::string file = AbsolutePath("x/../y.txt");
  const std::string parent = AbsolutePath("..");
  ASSERT_EQ(chdir(old), 0);

  // The temp folder path may hold a link (/tmp -> ...); getcwd gives the real one.
  EXPECT_EQ(here.back(), '/');
  EXPECT_EQ(file, here + "y.txt");
  // ".." gives the parent: the folder part of here once its trailing slash is removed.
  EXPECT_EQ(parent, FolderOf(here.substr(0, here.size() - 1)));
  char* real = realpath(tmp.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  // here equals the realpath of the temp folder plus a slash, so relative paths start from the
  // real working folder.
  EXPECT_EQ(here, WithTrailingSlash(real));
  free(real);
}

TEST(Paths, ResolveFolderFollowsLinksToTheRealFolderOrSaysWhyNot) {
  test::TempFolder tmp;
  // The temp folder's own path may run through a link (/tmp -> ...).
  const std::string real = WithTrailingSlash(std::filesystem::canonical(tmp.path()).string());
  tmp.MakeFolder("photos/2019");
  const std::string file = tmp.WriteFile("photos/a.jpg");
  const std::string base = tmp.path();
  ASSERT_EQ(symlink((base + "photos").c_str(), (base + "to-photos").c_str()), 0);
  // A relative link is taken against the folder that holds it, and this one chains through
  // to-photos.
  ASSERT_EQ(symlink("to-photos", (base + "to-to-photos").c_str()), 0);  // relative, a chain
  ASSERT_EQ(symlink("photos/2019", (base + "to-2019").c_str()), 0);
  ASSERT_EQ(symlink(file.c_str(), (base + "to-file").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (base + "dangling").c_str()), 0);
  // Two links that point at each other and one that points at itself make link loops.
  ASSERT_EQ(symlink("loop-b", (base + "loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (base + "loop-b").c_str()), 0);
  ASSERT_EQ(symlink("self", (base + "self").c_str()), 0);

  struct Case {
    std::string path;
    FolderProblem problem;
    std::string resolved;
  };
  // Every resolved path ends in '/' and runs through the real temp folder; a problem case always
  // yields an empty path.
  const std::vector<Case> cases = {
      {base + "photos/", FolderProblem::kNone, real + "photos/"},
      {base + "photos", FolderProblem::kNone, real + "photos/"},
      {base + "to-photos", FolderProblem::kNone, real + "photos/"},
      {base + "to-photos/", FolderProblem::kNone, real + "photos/"},
      {base + "to-to-photos/", FolderProblem::kNone, real + "photos/"},
      {base + "to-photos/2019/", FolderProblem::kNone, real + "photos/2019/"},
      {base + "to-2019/", FolderProblem::kNone, real + "photos/2019/"},
      {base + "to-photos/../photos/", FolderProblem::kNone, real + "photos/"},
      {"/", FolderProblem::kNone, "/"},
      {base + "missing/", FolderProblem::kNotFound, ""},
      {base + "dangling/", FolderProblem::kNotFound, ""},
      {base + "photos/a.jpg/inside/", FolderProblem::kNotFound, ""},
      {base + "photos/a.jpg", FolderProblem::kNotAFolder, ""},
      {base + "photos/a.jpg/", FolderProblem::kNotAFolder, ""},
      {base + "to-file/", FolderProblem::kNotAFolder, ""},
      {"/dev/null/", FolderProblem::kNotAFolder, ""},
      {base + "loop-a/", FolderProblem::kLinkLoop, ""},
      {base + "self/", FolderProblem::kLinkLoop, ""},
      {base + "self/below/", FolderProblem::kLinkLoop, ""},
      {"smb://server/share/", FolderProblem::kNotLocal, ""},
      {"photos/", FolderProblem::kNotLocal, ""},
      {"", FolderProblem::kNotLocal, ""},
      {std::string("/tmp\0/", 6), FolderProblem::kNotLocal, ""},
  };
  for (const Case& c : cases) {
    const RealFolder got = ResolveFolder(c.path);
    EXPECT_EQ(got.problem, c.problem) << c.path;
    EXPECT_EQ(got.path, c.resolved) << c.path;
  }
}

// ResolveFolder as a user without special rights: root may read every folder, so a root test
// run asks in a child that has become "nobody".
FolderProblem ProblemForPlainUser(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    // Only a root run changes user; the group goes first, because after setuid a non-root process
    // may no longer change it, and exit 100 marks the failure.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    // The problem's enum value becomes the exit status, so it has to fit in 0–255 and differ from
    // 100.
    _exit(static_cast<int>(ResolveFolder(path).problem));
  }
  int status = 0;
  // A failed fork, a failed wait or a child ended by a signal all give kNone.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return FolderProblem::kNone;
  EXPECT_NE(WEXITSTATUS(status), 100) << "could not drop root rights";
  return static_cast<FolderProblem>(WEXITSTATUS(status));
}

TEST(Paths, ResolveFolderRefusesAFolderThatMayNotBeListedOrEntered) {
  test::TempFolder tmp;
  // 0755 on the temp folder lets the plain user reach closed inside it.
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  const std::string closed = tmp.MakeFolder("closed");
  const std::string inner = tmp.MakeFolder("closed/inner");
  ASSERT_EQ(chmod(inner.c_str(), 0755), 0);
  struct Case {
    mode_t closed_mode;
    FolderProblem closed_problem;
    FolderProblem inner_problem;
  };
  // 0333 gives write and search but no read, so inner stays reachable; 0666 gives read but no
  // search, so nothing below can be entered.
  const std::vector<Case> cases = {
      {0755, FolderProblem::kNone, FolderProblem::kNone},
      {0000, FolderProblem::kNotReadable, FolderProblem::kNotReadable},
      {0333, FolderProblem::kNotReadable, FolderProblem::kNone},         // entered, not listed
      {0666, FolderProblem::kNotReadable, FolderProblem::kNotReadable},  // listed, not entered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.closed_mode);
    ASSERT_EQ(chmod(closed.c_str(), c.closed_mode), 0);
    EXPECT_EQ(ProblemForPlainUser(closed), c.closed_problem);
    EXPECT_EQ(ProblemForPlainUser(inner), c.inner_problem);
  }
  // Mode 0755 is restored so the tree is readable again for cleanup.
  ASSERT_EQ(chmod(closed.c_str(), 0755), 0);
}

}  // namespace
}  // namespace kalvento::platform
