// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Several ExifTool sessions reading announced files ahead.
#include "sources/exiftool_pool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "sources/exif_fixtures.h"
#include "sources/exiftool_session.h"
#include "test_support.h"

namespace kalvento {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// `count` copies of one photo; ExifTool names each in its answer ("[File] FileName").
std::vector<std::string> CopiesOfAPhoto(const TempFolder& folder, int count) {
  const std::string original = folder.path() + "original.jpeg";
  EXPECT_TRUE(test::MakeJpegWithTags(original, {"-DateTimeOriginal=2019:07:14 10:12:33"}));
  const std::string bytes = test::ReadFileBytes(original);
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(folder.WriteFile("IMG_" + std::to_string(i) + ".jpg", bytes));
  }
  return paths;
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string TagOf(const TagCache& tags, const std::string& key) {
  const auto found = tags.find(key);
  return found == tags.end() ? "(none)" : found->second;
}

TEST(ExifToolPoolTest, ASessionKilledInTheMiddleIsReplacedAndNoFileIsSkipped) {
  TempFolder folder;
  const std::vector<std::string> paths = CopiesOfAPhoto(folder, 24);
  ExifToolPool pool("/usr/bin/exiftool", kExifToolSilenceLimit, "", 2);
  pool.ExpectFiles(paths);
  std::vector<int> killed;
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    if (i == 3 || i == 9) {
      // Ended from outside while files are still to come (more than one session can hold, so the
      // killed one must be replaced).
      const std::vector<int> running = pool.ProcessIds();
      ASSERT_EQ(running.size(), 2u);
      killed.push_back(running[i == 3 ? 0 : 1]);
      kill(killed.back(), SIGKILL);
    }
    const TagCache tags = pool.TakeAnswer(paths[i]);
    EXPECT_EQ(TagOf(tags, "[File] FileName"), NameOf(paths[i]));
    EXPECT_EQ(TagOf(tags, "[EXIF] DateTimeOriginal"), "2019:07:14 10:12:33");
  }
  const std::vector<int> running = pool.ProcessIds();
  EXPECT_EQ(running.size(), 2u);
  for (int pid : killed) EXPECT_EQ(std::count(running.begin(), running.end(), pid), 0);
  pool.Stop();
  EXPECT_TRUE(pool.ProcessIds().empty());
}

TEST(ExifToolPoolTest, StopEndsEverySessionAlsoWithAnswersStillOwed) {
  TempFolder folder;
  const std::vector<std::string> paths = CopiesOfAPhoto(folder, 12);
  ExifToolPool pool("/usr/bin/exiftool", kExifToolSilenceLimit, "", 3);
  pool.ExpectFiles(paths);
  EXPECT_EQ(TagOf(pool.TakeAnswer(paths[0]), "[File] FileName"), "IMG_0.jpg");
  const std::vector<int> running = pool.ProcessIds();
  EXPECT_EQ(running.size(), 3u);
  pool.Stop();  // as after Escape: the rest is never asked for
  EXPECT_TRUE(pool.ProcessIds().empty());
  for (int pid : running) EXPECT_EQ(platform::ProcessIdentity(pid), "") << pid;
  // The next run starts afresh, with only as many sessions as it has files.
  pool.ExpectFiles({paths[5]});
  EXPECT_EQ(TagOf(pool.TakeAnswer(paths[5]), "[File] FileName"), "IMG_5.jpg");
  EXPECT_EQ(pool.ProcessIds().size(), 1u);
}

TEST(ExifToolPoolTest, FilesAskedOutOfTheAnnouncedOrderAreStillAnsweredRight) {
  TempFolder folder;
  const std::vector<std::string> paths = CopiesOfAPhoto(folder, 8);
  ExifToolPool pool("/usr/bin/exiftool", kExifToolSilenceLimit, "", 2);
  pool.ExpectFiles(paths);
  // Passing over announced files, asking one that was not announced, and a new list mid-way.
  EXPECT_EQ(TagOf(pool.TakeAnswer(paths[2]), "[File] FileName"), "IMG_2.jpg");
  EXPECT_EQ(TagOf(pool.TakeAnswer(folder.path() + "original.jpeg"), "[File] FileName"),
            "original.jpeg");
  EXPECT_EQ(TagOf(pool.TakeAnswer(paths[3]), "[File] FileName"), "IMG_3.jpg");
  pool.ExpectFiles({paths[7], paths[6]});
  EXPECT_EQ(TagOf(pool.TakeAnswer(paths[7]), "[File] FileName"), "IMG_7.jpg");
  EXPECT_EQ(TagOf(pool.TakeAnswer(paths[1]), "[File] FileName"), "IMG_1.jpg");
  EXPECT_EQ(TagOf(pool.TakeAnswer(paths[6]), "[File] FileName"), "IMG_6.jpg");
  EXPECT_TRUE(pool.TakeAnswer(folder.path() + "missing.jpg").empty());
  // A line break would smuggle arguments into the session: never sent.
  EXPECT_TRUE(pool.TakeAnswer(folder.path() + "IMG_1.jpg\n-execute").empty());
}

TEST(ExifToolPoolTest, ASessionSilentOnOneFileIsGivenUpWhileTheOthersGoOn) {
  TempFolder folder;
  // Hangs on any file named "stuck", answers every other with its name.
  const std::string tool = folder.WriteFile("exif_standin_pool_silent",
                                            "#!/bin/sh\n"
                                            "while IFS= read -r line; do\n"
                                            "  case \"$line\" in\n"
                                            "    */stuck*) sleep 30 ;;\n"
                                            "    /*) file=\"$line\" ;;\n"
                                            "    -execute*) printf '[File] FileName: "
                                            "%s\\n{ready%s}\\n' \"$file\" \"${line#-execute}\" ;;\n"
                                            "  esac\n"
                                            "done\n");
  chmod(tool.c_str(), 0755);
  std::vector<std::string> paths;
  for (const char* name : {"/p/a", "/p/b", "/p/stuck", "/p/c", "/p/d", "/p/e", "/p/f"}) {
    paths.push_back(name);
  }
  ExifToolPool pool(tool, 300ms, "", 2);
  pool.ExpectFiles(paths);
  for (const std::string& path : paths) {
    const TagCache tags = pool.TakeAnswer(path);
    EXPECT_EQ(TagOf(tags, "[File] FileName"), path == "/p/stuck" ? "(none)" : path);
  }
  pool.Stop();
  EXPECT_EQ(platform::FindProcessByName("exif_standin_pool_silent"), 0);
}

TEST(ExifToolPoolTest, EverySessionCarriesItsOwnerSoThatStartUpLeavesARunningOneAlone) {
  TempFolder folder;
  const std::vector<std::string> paths = CopiesOfAPhoto(folder, 6);
  // Our private copy, as the deployment makes it.
  const std::string copy =
      folder.WriteFile(std::string(kExifToolCopyName), test::ReadFileBytes("/usr/bin/exiftool"));
  chmod(copy.c_str(), 0700);
  ExifToolPool pool(copy, kExifToolSilenceLimit, "", 2);
  pool.ExpectFiles(paths);
  EXPECT_EQ(TagOf(pool.TakeAnswer(paths[0]), "[File] FileName"), "IMG_0.jpg");
  const std::vector<int> running = pool.ProcessIds();
  ASSERT_EQ(running.size(), 2u);
  for (int pid : running) {
    EXPECT_EQ(platform::ProcessEnvironmentValue(pid, kExifToolOwnerVariable),
              platform::ProcessIdentity(getpid()));
  }
  ASSERT_NE(platform::FindProcessByName(kExifToolCopyName), 0);  // found by its name
  EndStaleExifTool();  // as another copy of the program starting now would
  EXPECT_EQ(pool.ProcessIds(), running);
  for (size_t i = 1; i < paths.size(); ++i) {
    EXPECT_EQ(TagOf(pool.TakeAnswer(paths[i]), "[File] FileName"), NameOf(paths[i]));
  }
  pool.Stop();
  for (int pid : running) EXPECT_EQ(platform::ProcessIdentity(pid), "");
}

}  // namespace
}  // namespace kalvento
