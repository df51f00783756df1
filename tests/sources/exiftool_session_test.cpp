// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/exiftool_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/process.h"
#include "sources/exif_fixtures.h"
#include "test_support.h"

namespace kalvento {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// Each answer line is split at its first colon, with one more character (the space) dropped from
// the value: ":no label" stores key "" and value "o label", and "[XMP] Empty:" stores an empty
// value. A line with no colon stores nothing. A label seen again keeps its first value. Only
// "{ready}" returns true, so three keys remain.
TEST(TakeAnswerLineTest, StoresLabelAndValueKeepingTheFirstValueOfALabel) {
  TagCache cache;
  EXPECT_FALSE(TakeAnswerLine("[EXIF] DateTimeOriginal: 2019:07:14 10:12:33", cache));
  EXPECT_FALSE(TakeAnswerLine("[EXIF] DateTimeOriginal: 2001:01:01 00:00:00", cache));
  EXPECT_FALSE(TakeAnswerLine("a line without the separator", cache));
  EXPECT_FALSE(TakeAnswerLine("[XMP] Empty:", cache));
  EXPECT_FALSE(TakeAnswerLine(":no label", cache));
  EXPECT_TRUE(TakeAnswerLine("{ready}", cache));
  EXPECT_EQ(cache.at("[EXIF] DateTimeOriginal"), "2019:07:14 10:12:33");
  EXPECT_EQ(cache.at("[XMP] Empty"), "");
  EXPECT_EQ(cache.at(""), "o label");
  EXPECT_EQ(cache.size(), 3u);
}

// A stand-in ExifTool: records every line it reads and answers each request with `answer`.
class StandInExifTool {
 public:
  // Named after the test, so that looking for it by name never finds another test's tool.
  StandInExifTool(const std::string& name, const std::string& answer, bool answers = true) {
    // Every line the script reads is appended here, so tests can compare the exact request text
    // the session sent.
    log_ = folder_.path() + "input.log";
    // The script appends one "start" line per launch, so counting lines counts how often the
    // session started a process.
    starts_ = folder_.path() + "starts.log";
    // For a request ending "-execute1", the script prints each quoted answer line and then
    // "{ready1}", echoing the number after -execute. With answers false it sleeps instead, so the
    // session sees silence.
    const std::string reply =
        answers ? "printf '%s\\n' " + answer + " \"{ready${line#-execute}}\"" : "sleep 30";
    path_ = folder_.WriteFile(name, "#!/bin/sh\necho start >> '" + starts_ +
                                        "'\n"
                                        "while IFS= read -r line; do\n"
                                        "  printf '%s\\n' \"$line\" >> '" +
                                        log_ +
                                        "'\n"
                                        "  case \"$line\" in -execute*) " +
                                        reply +
                                        " ;; False) exit 0 ;; esac\n"
                                        "done\n");
    chmod(path_.c_str(), 0755);
  }
  const std::string& path() const { return path_; }
  std::string Input() const { return test::ReadFileBytes(log_); }
  std::string Starts() const { return test::ReadFileBytes(starts_); }

 private:
  TempFolder folder_;
  std::string path_, log_, starts_;
};

// This is one request as the session writes it for one file. The path comes after the charset
// lines and before -G0, -S and -a, and the block ends with "-execute" plus a running number that
// starts at 1.
constexpr const char* kRequest = "-charset\nfilename=utf8\n/photos/a.jpg\n-G0\n-S\n-a\n-execute1\n";

TEST(ExifToolSessionTest, AsksOncePerFileAndAnswersFurtherTagsFromTheCache) {
  StandInExifTool tool(
      "exif_standin_cache",
      "'[EXIF] DateTimeOriginal: 2019:07:14 10:12:33' '[EXIF] CreateDate: 2019:07:15 08:00:00' "
      "'[EXIF] DateTimeOriginal: 1999:01:01 00:00:00'");
  ExifToolSession session(tool.path());
  EXPECT_EQ(session.QueryExifTag("/photos/a.jpg", "[EXIF] DateTimeOriginal"),
            "2019:07:14 10:12:33");
  EXPECT_EQ(session.QueryExifTag("/photos/a.jpg", "[EXIF] CreateDate"), "2019:07:15 08:00:00");
  // A tag absent from the cached answer gives "" without sending a new request.
  EXPECT_EQ(session.QueryExifTag("/photos/a.jpg", "[XMP] CreateDate"), "");
  // Three queries on a.jpg produced exactly one request, so the later tags came from the cache.
  EXPECT_EQ(tool.Input(), kRequest);
  // A new file sends a second request numbered 2, and the answer is read again for it.
  EXPECT_EQ(session.QueryExifTag("/photos/b.jpg", "[EXIF] CreateDate"), "2019:07:15 08:00:00");
  session.StopExifTool();
  EXPECT_EQ(tool.Input(), std::string(kRequest) +
                              "-charset\nfilename=utf8\n/photos/b.jpg\n-G0\n-S\n-a\n-execute2\n"
                              "-stay_open\nFalse\n");
  // The process started once and served both files and the stop request.
  EXPECT_EQ(tool.Starts(), "start\n");
}

// Neither a path that does not exist nor an empty path raises an error. Both just give empty
// answers, and StopExifTool on the session that never ran is also fine.
TEST(ExifToolSessionTest, AMissingExecutableGivesEmptyAnswers) {
  ExifToolSession session("/nonexistent/Kalvento_ExifTool");
  EXPECT_EQ(session.QueryExifTag("/photos/a.jpg", "[EXIF] DateTimeOriginal"), "");
  ExifToolSession without_tool("");
  EXPECT_EQ(without_tool.QueryExifTag("/photos/a.jpg", "[EXIF] DateTimeOriginal"), "");
  without_tool.StopExifTool();
}

// With a 300 ms silence limit the query returns "", and the silent process is already gone when
// QueryExifTag returns.
TEST(ExifToolSessionTest, ASilentExifToolIsGivenUpOnAndTheNextQueryStartsAFreshOne) {
  StandInExifTool tool("exif_standin_silent", "", /*answers=*/false);
  ExifToolSession session(tool.path(), 300ms);
  EXPECT_EQ(session.QueryExifTag("/photos/a.jpg", "[EXIF] DateTimeOriginal"), "");
  EXPECT_EQ(platform::FindProcessByName("exif_standin_silent"), 0);
  // The file's other tags do not wait again.
  EXPECT_EQ(session.QueryExifTag("/photos/a.jpg", "[EXIF] CreateDate"), "");
  // The second tag of a.jpg did not start a new process.
  EXPECT_EQ(tool.Starts(), "start\n");
  EXPECT_EQ(session.QueryExifTag("/photos/b.jpg", "[EXIF] DateTimeOriginal"), "");
  // A different file starts a fresh process, so the starts log grows to two lines.
  EXPECT_EQ(tool.Starts(), "start\nstart\n");
}

// The script exits on every -execute line. After three failed files in a row the fourth file
// starts no process, so the log holds three starts, not four.
TEST(ExifToolSessionTest, AnExifToolThatFailsThreeFilesInARowIsNotStartedAgainInThisRun) {
  TempFolder folder;
  const std::string starts = folder.path() + "starts.log";
  // Dies on every request without answering.
  const std::string path = folder.WriteFile(
      "exif_standin_dying",
      "#!/bin/sh\necho start >> '" + starts +
          "'\n"
          "while IFS= read -r line; do case \"$line\" in -execute*) exit 1;; esac; done\n");
  chmod(path.c_str(), 0755);
  ExifToolSession session(path);
  for (const char* file : {"/photos/a.jpg", "/photos/b.jpg", "/photos/c.jpg", "/photos/d.jpg"}) {
    EXPECT_EQ(session.QueryExifTag(file, "[EXIF] DateTimeOriginal"), "");
  }
  EXPECT_EQ(test::ReadFileBytes(starts), "start\nstart\nstart\n");
  // The next run tries again.
  session.StopExifTool();
  EXPECT_EQ(session.QueryExifTag("/photos/e.jpg", "[EXIF] DateTimeOriginal"), "");
  EXPECT_EQ(test::ReadFileBytes(starts), "start\nstart\nstart\nstart\n");
}

TEST(ExifToolSessionTest, StopEndsAnExifToolThatIgnoresTheStopRequest) {
  TempFolder folder;
  const std::string path =
      folder.WriteFile("exif_standin_deaf",
                       "#!/bin/sh\nwhile IFS= read -r line; do\n"
                       "  case \"$line\" in -execute*) echo \"{ready${line#-execute}}\";; esac\n"
                       "done\nsleep 30\n");
  chmod(path.c_str(), 0755);
  ExifToolSession session(path);
  EXPECT_EQ(session.QueryExifTag("/photos/a.jpg", "[EXIF] ModifyDate"), "");
  EXPECT_NE(platform::FindProcessByName("exif_standin_deaf"), 0);
  session.StopExifTool();
  EXPECT_EQ(platform::FindProcessByName("exif_standin_deaf"), 0);
}

// The folder and file names hold ü, ß, an en dash and é.
TEST(ExifToolSessionTest, ARealExifToolFindsAFileWithANonAsciiPath) {
  TempFolder folder;
  const std::string photo = folder.MakeFolder("Fotos Übersicht") + "Straße 1 – café.jpg";
  ASSERT_TRUE(test::MakeJpegWithTags(photo, {"-DateTimeOriginal=2019:07:14 10:12:33"}));
  ExifToolSession session("/usr/bin/exiftool");
  EXPECT_EQ(session.QueryExifTag(photo, "[EXIF] DateTimeOriginal"), "2019:07:14 10:12:33");
  // FileType comes from the same cached answer as the date.
  EXPECT_EQ(session.QueryExifTag(photo, "[File] FileType"), "JPEG");
  // A missing file gives an empty answer instead of an error.
  EXPECT_EQ(session.QueryExifTag(folder.path() + "missing.jpg", "[File] FileType"), "");
}

// Only processes named Kalvento_ExifTool whose owner variable names a process that no longer runs
// are ended. A missing variable, a living owner or another program name leaves the process
// running.
TEST(EndStaleExifToolTest, EndsLeftoversWhoseProgramHasGoneAndNothingElse) {
  TempFolder folder;
  // Started as ExifTool is, by an interpreter with an option ("perl -w script").
  auto start_sleeper = [&](const std::string& name, const std::string& owner) {
    // The "-e" option makes the process run as an interpreter with an option plus the script. It
    // prints "up" so the parent knows the script runs, then sleeps in a child process that belongs
    // to the same group.
    const std::string path = folder.WriteFile(name, "#!/bin/sh -e\necho up\nsleep 30\n");
    chmod(path.c_str(), 0755);
    platform::ProcessOptions options;
    options.argv = {path};
    options.pipe_output = true;
    if (!owner.empty()) options.environment = {{"KALVENTO_SESSION_OWNER", owner}};
    auto child = platform::ChildProcess::Start(options);
    std::string line;
    if (child) child->ReadLine(line, 5s);  // it runs as the script now
    return child;
  };
  auto unmarked = start_sleeper("a/Kalvento_ExifTool", "");
  // This owner identity matches no running process.
  auto owner_gone = start_sleeper("b/Kalvento_ExifTool", "999999999:1");
  auto owner_alive = start_sleeper("c/Kalvento_ExifTool", platform::ProcessIdentity(getpid()));
  auto other = start_sleeper("exiftool", "");
  ASSERT_TRUE(unmarked && owner_gone && owner_alive && other);
  EndStaleExifTool();
  EXPECT_TRUE(unmarked->IsRunning());
  EXPECT_FALSE(owner_gone->IsRunning());
  EXPECT_TRUE(owner_alive->IsRunning());
  EXPECT_TRUE(other->IsRunning());
  // Ended with what it started (its sleep): no process of its group is left.
  for (int i = 0; i < 200 && kill(-owner_gone->pid(), 0) == 0; ++i)
    std::this_thread::sleep_for(10ms);
  // kill(-pid, 0) probes the whole process group. The loop above waits up to 200 × 10 ms = 2 s for
  // the group's sleep to vanish too.
  EXPECT_NE(kill(-owner_gone->pid(), 0), 0);
}

// Four stale copies, all with an owner that is gone, must all be ended in one call.
TEST(EndStaleExifToolTest, EndsEveryLeftoverNotOnlyTwo) {
  TempFolder folder;
  std::vector<std::unique_ptr<platform::ChildProcess>> leftovers;
  for (const char* sub : {"a", "b", "c", "d"}) {
    const std::string path = folder.WriteFile(std::string(sub) + "/Kalvento_ExifTool",
                                              "#!/bin/sh -e\necho up\nsleep 30\n");
    chmod(path.c_str(), 0755);
    platform::ProcessOptions options;
    options.argv = {path};
    options.pipe_output = true;
    options.environment = {{"KALVENTO_SESSION_OWNER", "999999999:1"}};  // its program is gone
    leftovers.push_back(platform::ChildProcess::Start(options));
    ASSERT_TRUE(leftovers.back());
    std::string line;
    leftovers.back()->ReadLine(line, 5s);  // it runs as the script now
  }
  EndStaleExifTool();
  for (auto& leftover : leftovers) EXPECT_FALSE(leftover->IsRunning()) << leftover->pid();
}

}  // namespace
}  // namespace kalvento
