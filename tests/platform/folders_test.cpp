// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's folders from the XDG variables and user-dirs.dirs.

#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "env_guard.h"
#include "platform/files.h"
#include "test_support.h"

namespace kalvento::platform {
namespace {

using test::EnvGuard;
using test::TempFolder;

// True only for a non-empty string whose last character is '/', so an empty folder fails the check
// instead of passing it.
bool EndsWithSlash(const std::string& s) { return !s.empty() && s.back() == '/'; }

TEST(Folders, FollowTheXdgVariables) {
  TempFolder tmp;
  // The folders made here end in '/', which is why the expected values below are built by plain
  // appending, such as home + "Schreibtisch/".
  const std::string home = tmp.MakeFolder("home");
  const std::string config = tmp.MakeFolder("config");
  const std::string temp = tmp.MakeFolder("temp");
  // The temp folder is made owner-only before TMPDIR points at it; the program's temp folder is
  // then expected directly inside it, as temp + "Kalvento/".
  ASSERT_EQ(chmod(temp.c_str(), 0700), 0);
  // The file mixes a comment line, $HOME-based values and an indented absolute value with escaped
  // quotes; the Pictures entry names a folder that is only created further down.
  tmp.WriteFile("config/user-dirs.dirs",
                "# This file is written by xdg-user-dirs-update\n"
                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                "  XDG_DOCUMENTS_DIR=\"/srv/docs/ann \\\"files\\\"\"\n");
  // HOME is given without its trailing slash, yet folders.home is expected with one, and $HOME in
  // user-dirs.dirs expands to this value.
  EnvGuard home_env("HOME", home.substr(0, home.size() - 1));
  EnvGuard config_env("XDG_CONFIG_HOME", config);
  EnvGuard temp_env("TMPDIR", temp);

  // The data folder is XDG_CONFIG_HOME plus the program name, and the log folder is a Logs
  // subfolder of it.
  Folders folders = FindFolders("Kalvento", "Kalvento");
  EXPECT_EQ(folders.data, config + "Kalvento/");
  EXPECT_EQ(folders.log, config + "Kalvento/Logs/");
  EXPECT_EQ(folders.temp, temp + "Kalvento/");
  EXPECT_EQ(folders.desktop, home + "Schreibtisch/");
  // The escaped \" in the file come out as plain quotes, and the space inside the value is kept.
  EXPECT_EQ(folders.documents, "/srv/docs/ann \"files\"/");
  EXPECT_EQ(folders.home, home);
  EXPECT_EQ(folders.pictures, "");  // named, but not there
  // Only a fresh FindFolders call sees the newly made folder; the earlier result keeps its empty
  // pictures entry.
  tmp.MakeFolder("home/Bilder");
  EXPECT_EQ(FindFolders("Kalvento", "Kalvento").pictures, home + "Bilder/");

  // The program folder is that of this test program.
  char exe[4096];
  // readlink writes no terminating NUL, so the returned length, not a terminator, bounds the
  // string.
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(length, 0);
  std::string exe_path(exe, static_cast<size_t>(length));
  // The expected folder is the executable path up to and including its last slash:
  // /build/tests/runner gives /build/tests/.
  EXPECT_EQ(folders.program, exe_path.substr(0, exe_path.rfind('/') + 1));

  // Pictures is left out because it may be empty; each listed folder must end in '/'.
  for (const std::string* folder : {&folders.program, &folders.data, &folders.log, &folders.temp,
                                    &folders.documents, &folders.desktop}) {
    EXPECT_TRUE(EndsWithSlash(*folder)) << *folder;
  }
}

TEST(Folders, DefaultsWithoutXdgSettings) {
  TempFolder tmp;
  const std::string home = tmp.MakeFolder("home");
  const std::string temp = tmp.MakeFolder("temp");
  ASSERT_EQ(chmod(temp.c_str(), 0700), 0);
  EnvGuard home_env("HOME", home);
  // std::nullopt unsets the variable, so the data folder falls back to .config under HOME.
  EnvGuard config_env("XDG_CONFIG_HOME", std::nullopt);
  EnvGuard temp_env("TMPDIR", temp);

  // A backslash from a Windows-style config value is a separator.
  Folders folders = FindFolders("Kalvento\\", "Kalvento");
  EXPECT_EQ(folders.data, home + ".config/Kalvento/");
  EXPECT_EQ(folders.log, home + ".config/Kalvento/Logs/");
  // Without a Documents folder, documents falls back to home itself, while desktop is expected as
  // home + "Desktop/" even though that folder is never created.
  EXPECT_EQ(folders.documents, home);  // no ~/Documents
  EXPECT_EQ(folders.desktop, home + "Desktop/");
  EXPECT_EQ(folders.home, home);
  EXPECT_EQ(folders.pictures, "");  // only the user folders name one

  tmp.MakeFolder("home/Documents");
  EXPECT_EQ(FindFolders("Kalvento", "Kalvento").documents, home + "Documents/");
}

TEST(Folders, RelativeXdgValuesAreIgnored) {
  TempFolder tmp;
  const std::string home = tmp.MakeFolder("home");
  EnvGuard home_env("HOME", home);
  // Relative values in both variables are ignored: data falls back to HOME/.config and temp to
  // /tmp.
  EnvGuard config_env("XDG_CONFIG_HOME", "relative/config");
  EnvGuard temp_env("TMPDIR", "relative/tmp");

  Folders folders = FindFolders("Kalvento", "Kalvento");
  EXPECT_EQ(folders.data, home + ".config/Kalvento/");
  // rfind at position 0 tests only for a prefix, so whatever follows "/tmp/Kalvento", such as a
  // per-user suffix, is left open.
  EXPECT_EQ(folders.temp.rfind("/tmp/Kalvento", 0), 0u) << folders.temp;
}

TEST(Folders, TheSharedTmpFolderGetsAFolderPerUser) {
  EnvGuard temp_env("TMPDIR", std::nullopt);
  Folders folders = FindFolders("Kalvento", "Kalvento");
  // With TMPDIR unset, the temp folder gets a per-user name in /tmp, for effective user id 1000
  // that is /tmp/Kalvento-1000/.
  EXPECT_EQ(folders.temp, "/tmp/Kalvento-" + std::to_string(geteuid()) + "/");
}

TEST(Folders, CreateWorkingFoldersMakesThemWithAPrivateTempFolder) {
  TempFolder tmp;
  const std::string temp = tmp.MakeFolder("temp");
  ASSERT_EQ(chmod(temp.c_str(), 0700), 0);
  EnvGuard home_env("HOME", tmp.MakeFolder("home"));
  // The config folder is missing, so CreateWorkingFolders has to make the data and log folders
  // together with their parent.
  EnvGuard config_env("XDG_CONFIG_HOME", tmp.path() + "config");  // does not exist yet
  EnvGuard temp_env("TMPDIR", temp);

  Folders folders = FindFolders("Kalvento", "Kalvento");
  // It works on the paths FindFolders returned and makes each of the data, log and temp folders.
  CreateWorkingFolders(folders);
  EXPECT_TRUE(IsFolder(folders.data));
  EXPECT_TRUE(IsFolder(folders.log));
  EXPECT_TRUE(IsFolder(folders.temp));
  EXPECT_TRUE(IsPrivateFolder(folders.temp));

  // A temp folder left open to others by an older version is closed again.
  ASSERT_EQ(chmod(folders.temp.c_str(), 0777), 0);
  EXPECT_FALSE(IsPrivateFolder(folders.temp));
  CreateWorkingFolders(folders);
  EXPECT_TRUE(IsPrivateFolder(folders.temp));
}

TEST(Folders, IsPrivateFolderRefusesLinksAndOpenFolders) {
  TempFolder tmp;
  const std::string mine = tmp.MakeFolder("mine");
  ASSERT_EQ(chmod(mine.c_str(), 0700), 0);
  const std::string link = tmp.path() + "link";
  ASSERT_EQ(symlink(mine.c_str(), link.c_str()), 0);
  const std::string open = tmp.MakeFolder("open");
  // Others get full rights here, so the folder is not private.
  ASSERT_EQ(chmod(open.c_str(), 0757), 0);

  EXPECT_TRUE(IsPrivateFolder(mine));
  // A link to a private folder is refused with or without a trailing slash, so the link itself is
  // judged, not its target.
  EXPECT_FALSE(IsPrivateFolder(link));
  EXPECT_FALSE(IsPrivateFolder(link + "/"));
  EXPECT_FALSE(IsPrivateFolder(open));
  // A missing path and a plain file also report false.
  EXPECT_FALSE(IsPrivateFolder(tmp.path() + "missing/"));
  EXPECT_FALSE(IsPrivateFolder(tmp.WriteFile("file")));
}

}  // namespace
}  // namespace kalvento::platform

namespace kalvento::platform {
namespace {

TEST(MakePrivateFolder, CreatesAnOwnerOnlyFolderAndRefusesALink) {
  test::TempFolder tmp;
  // Neither a nor a/b exists yet, so MakePrivateFolder also creates the folder in between.
  const std::string folder = tmp.path() + "a/b/";
  EXPECT_TRUE(MakePrivateFolder(folder));
  struct stat st {};
  // lstat on the path without its trailing slash reads the mode of the folder entry itself.
  ASSERT_EQ(lstat((tmp.path() + "a/b").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second call on an existing private folder still succeeds.
  EXPECT_TRUE(MakePrivateFolder(folder));  // already there

  const std::string elsewhere = tmp.MakeFolder("elsewhere");
  ASSERT_EQ(chmod(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), (tmp.path() + "link").c_str()), 0);
  // The link is refused even though its target is an owner-only folder.
  EXPECT_FALSE(MakePrivateFolder(tmp.path() + "link/"));
}

}  // namespace
}  // namespace kalvento::platform
