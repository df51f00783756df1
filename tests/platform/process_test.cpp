// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "platform/replacing_file.h"
#include "test_support.h"

namespace kalvento::platform {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// The script runs through /bin/sh -c with output always piped and input only on request; a failed
// start yields null.
std::unique_ptr<ChildProcess> StartShell(const std::string& script, bool pipe_input = false) {
  ProcessOptions options;
  options.argv = {"/bin/sh", "-c", script};
  options.pipe_input = pipe_input;
  options.pipe_output = true;
  return ChildProcess::Start(options);
}

// Lines are collected until ReadLine reports anything but kLine, such as the end of the output or
// a timeout, and each read waits up to 5 seconds.
std::vector<std::string> ReadAllLines(ChildProcess& child) {
  std::vector<std::string> lines;
  std::string line;
  while (child.ReadLine(line, 5s) == ReadResult::kLine) lines.push_back(line);
  return lines;
}

// The file is written, then made executable for everyone, and its path is returned.
std::string MakeExecutable(const TempFolder& folder, const std::string& name,
                           const std::string& contents) {
  const std::string path = folder.WriteFile(name, contents);
  chmod(path.c_str(), 0755);
  return path;
}

TEST(ChildProcessTest, ReadsLinesDroppingCarriageReturnsAndKeepsAnUnterminatedLastLine) {
  // The output holds a "\r\n" line, a "\n" line, an empty line and a last line with no newline.
  auto child = StartShell("printf 'one\\r\\ntwo\\n\\nlast'");
  ASSERT_NE(child, nullptr);
  // The carriage return is dropped, the empty line kept, and the unterminated text still comes
  // back as a line.
  EXPECT_EQ(ReadAllLines(*child), (std::vector<std::string>{"one", "two", "", "last"}));
  EXPECT_EQ(child->Wait(5s), 0);
}

TEST(ChildProcessTest, WritesLinesToTheChildsInput) {
  // The shell reads two lines and echoes them reversed, so one read shows that both writes arrived
  // in order with their UTF-8 unchanged.
  auto child = StartShell("read a; read b; echo \"$b|$a\"", true);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->WriteLine("first"));
  EXPECT_TRUE(child->WriteLine("zweite Zeile ä"));
  std::string line;
  ASSERT_EQ(child->ReadLine(line, 5s), ReadResult::kLine);
  EXPECT_EQ(line, "zweite Zeile ä|first");
}

TEST(ChildProcessTest, WritingToAChildThatHasEndedFailsWithoutKillingUs) {
  auto child = StartShell("exit 0", true);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Wait(5s), 0);
  bool failed = false;
  // Up to 100 writes of 4096 bytes; one failed write is enough, and the test process has to
  // survive the closed pipe.
  for (int i = 0; i < 100 && !failed; ++i) failed = !child->WriteLine(std::string(4096, 'x'));
  EXPECT_TRUE(failed);
}

TEST(ChildProcessTest, ASilentChildTimesOutAndIsTerminated) {
  // "partial" has no newline, so ReadLine must not hand it out as a line before the timeout.
  auto child = StartShell("printf 'partial'; sleep 30");
  ASSERT_NE(child, nullptr);
  std::string line;
  EXPECT_EQ(child->ReadLine(line, 200ms), ReadResult::kTimeout);
  EXPECT_TRUE(child->IsRunning());
  child->Terminate();
  EXPECT_FALSE(child->IsRunning());
  // The status is 128 plus the signal number, 9 for SIGKILL, and a 0 ms wait is enough because the
  // child has already ended.
  EXPECT_EQ(child->Wait(0ms), 128 + 9);
}

TEST(ChildProcessTest, OutputAvailableDoesNotWaitForALine) {
  auto child = StartShell("sleep 30");
  ASSERT_NE(child, nullptr);
  // OutputAvailable returns at once and is false while the child has written nothing.
  EXPECT_FALSE(child->OutputAvailable());
  child->Terminate();
  // The killed child's pipe closes: the end of the output can now be read at once.
  std::string line;
  EXPECT_EQ(child->ReadLine(line, 5s), ReadResult::kEnd);
}

TEST(ChildProcessTest, UsesTheWorkingFolderTheEnvironmentAndTheExitStatus) {
  TempFolder folder;
  ProcessOptions options;
  // A bare "sh" starts here, so Start finds the program by name, unlike StartDetached below.
  options.argv = {"sh", "-c", "pwd; echo \"$KALVENTO_PROBE\"; exit 3"};
  options.working_folder = folder.path();
  options.pipe_output = true;
  options.environment = {{"KALVENTO_PROBE", "set"}};
  auto child = ChildProcess::Start(options);
  ASSERT_NE(child, nullptr);
  const std::vector<std::string> lines = ReadAllLines(*child);
  ASSERT_EQ(lines.size(), 2u);
  // pwd prints the folder without a trailing slash, while folder.path() ends in one.
  EXPECT_EQ(lines[0] + "/", folder.path());
  EXPECT_EQ(lines[1], "set");
  EXPECT_EQ(child->Wait(5s), 3);
}

TEST(ChildProcessTest, AMissingExecutableIsNotStarted) {
  ProcessOptions options;
  options.argv = {"/nonexistent/kalvento-tool"};
  options.pipe_output = true;
  EXPECT_EQ(ChildProcess::Start(options), nullptr);
  // An empty argument list is refused as well.
  options.argv = {};
  EXPECT_EQ(ChildProcess::Start(options), nullptr);
}

TEST(ChildProcessTest, AChildThatCannotBeSetUpIsNotStartedAndLeavesNoDescriptorOpen) {
  // Listing /proc/self/fd may itself open a descriptor, but it does so in both counts, so the
  // comparison holds.
  const auto open_descriptors = [] { return test::EntryNames("/proc/self/fd/").size(); };
  const size_t before = open_descriptors();
  ProcessOptions options;
  options.argv = {"/bin/true"};
  options.pipe_input = true;
  options.pipe_output = true;
  options.discard_errors = true;
  // A working folder that does not exist makes the setup fail while both pipes and the error
  // redirection are requested, and every descriptor has to be closed again.
  options.working_folder = "/nonexistent/kalvento-folder";
  EXPECT_EQ(ChildProcess::Start(options), nullptr);
  EXPECT_EQ(open_descriptors(), before);
}

TEST(ChildProcessTest, WaitGivesUpOnAChildThatKeepsRunning) {
  auto child = StartShell("sleep 30");
  ASSERT_NE(child, nullptr);
  // -1 means the child was still running when the time ran out.
  EXPECT_EQ(child->Wait(50ms), -1);
}

TEST(ChildProcessTest, EndChildProcessesNowEndsTheRunningOnesAndWhatTheyStarted) {
  TempFolder folder;
  const std::string grandchild_pid = folder.path() + "pid";
  // sleep runs in the background and its pid goes to a file before "up" is printed, so reading
  // "up" means the pid file is written.
  auto running = StartShell("sleep 30 & echo $! > '" + grandchild_pid + "'; echo up; wait");
  auto ended = StartShell("exit 3");
  ASSERT_TRUE(running && ended);
  EXPECT_EQ(ended->Wait(5s), 3);
  std::string line;
  ASSERT_EQ(running->ReadLine(line, 5s), ReadResult::kLine);
  const int sleeper = std::stoi(test::ReadFileBytes(grandchild_pid));
  // Only running children are ended, along with what they started; the child that already exited
  // keeps its status 3.
  EndChildProcessesNow();
  EXPECT_EQ(running->Wait(5s), 128 + 9);
  // Gone, or a zombie waiting for its new parent to reap it.
  for (int i = 0; i < 100 && !ProcessIdentity(sleeper).empty(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(ProcessIdentity(sleeper), "");
  EXPECT_EQ(ended->Wait(0ms), 3);
}

TEST(ChildProcessTest, PollChildrenServesSeveralChildrenWithoutEverBlockingOnAFullPipe) {
  // More than both pipes hold: a blocking write would wait for cat, and cat for us.
  const std::string big(300000, 'x');
  auto echo = StartShell("while IFS= read -r line; do echo \"got $line\"; done", true);
  auto copy = StartShell("exec cat", true);
  ASSERT_TRUE(echo && copy);
  // cat sends the 300000 bytes back, more than both pipes hold, so only writing while reading
  // keeps both sides moving.
  EXPECT_TRUE(copy->QueueLine(big));
  EXPECT_TRUE(echo->QueueLine("one"));
  EXPECT_TRUE(echo->QueueLine("two"));
  std::vector<std::string> echoed, copied;
  ChildProcess* both[] = {echo.get(), copy.get()};
  std::string line;
  // Up to 1000 rounds, each polling for up to 5 s and then draining every complete line with
  // zero-timeout reads.
  for (int round = 0; round < 1000 && (echoed.size() < 2 || copied.empty()); ++round) {
    ChildProcess::PollChildren(both, 5s);
    while (echo->ReadLine(line, 0ms) == ReadResult::kLine) echoed.push_back(line);
    while (copy->ReadLine(line, 0ms) == ReadResult::kLine) copied.push_back(line);
  }
  EXPECT_EQ(echoed, (std::vector<std::string>{"got one", "got two"}));
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied[0], big);
  // Nothing to do and nothing said: the poll times out.
  EXPECT_FALSE(ChildProcess::PollChildren(both, 10ms));
  EXPECT_GE(ProcessorCount(), 1);
}

TEST(FindProcessByNameTest, FindsAScriptByItsFileNameIgnoringCaseAndNotAfterItEnded) {
  TempFolder folder;
  const std::string script =
      // Builtins only: a forked "sleep" would be a copy of the script until its exec, and such a
      // grandchild may still be dying after Terminate has reaped the script.
      MakeExecutable(folder, "Kalvento_Probe_Script", "#!/bin/sh\necho up\nwhile :; do :; done\n");
  ProcessOptions options;
  options.argv = {script};
  options.pipe_output = true;
  auto child = ChildProcess::Start(options);
  ASSERT_NE(child, nullptr);
  std::string line;
  ASSERT_EQ(child->ReadLine(line, 5s), ReadResult::kLine);
  // The match ignores case but needs the whole file name, so a prefix gives 0.
  EXPECT_EQ(FindProcessByName("kalvento_probe_SCRIPT"), child->pid());
  EXPECT_EQ(FindProcessByName("Kalvento_Probe"), 0);
  child->Terminate();
  // After Terminate the script is no longer found.
  EXPECT_EQ(FindProcessByName("Kalvento_Probe_Script"), 0);
}

TEST(FindProcessByNameTest, FindsAProgramByItsExecutableAndEndsIt) {
  TempFolder folder;
  const std::string copy = folder.path() + "kalvento_probe_sleep";
  // A copy of /bin/sleep under its own name makes this child the only match.
  ASSERT_TRUE(WriteWholeFile(copy, test::ReadFileBytes("/bin/sleep"), 0755));
  ProcessOptions options;
  options.argv = {copy, "30"};
  auto child = ChildProcess::Start(options);
  ASSERT_NE(child, nullptr);
  int found = 0;
  // Up to 500 tries 2 ms apart, about one second.
  for (int i = 0; i < 500 && found == 0; ++i) {  // until the exec has happened
    found = FindProcessByName("kalvento_probe_sleep");
    if (found == 0) std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(found, child->pid());
  // TerminateProcess reports success, and the child is then no longer running.
  EXPECT_TRUE(TerminateProcess(found));
  EXPECT_FALSE(child->IsRunning());
}

TEST(SharedLibraryTest, LoadsALibraryAndLooksUpFunctionsByName) {
  auto library = SharedLibrary::Load("libm.so.6");
  ASSERT_NE(library, nullptr);
  // Function returns an untyped address, which has to be cast to cos's real signature before the
  // call.
  auto* cosine = reinterpret_cast<double (*)(double)>(library->Function("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(library->Function("kalvento_no_such_function"), nullptr);
  // A library that cannot be found gives null.
  EXPECT_EQ(SharedLibrary::Load("libkalvento-missing.so.0"), nullptr);
}

}  // namespace
}  // namespace kalvento::platform

namespace kalvento::platform {
namespace {

TEST(StartDetachedTest, TheProgramRunsInASessionOfItsOwnAndIsNotOurChild) {
  test::TempFolder tmp;
  // The script writes its first argument, its session id and its parent pid to "$2.part" and then
  // renames the file, so out.txt only ever appears complete.
  const std::string script = tmp.WriteFile("started.sh",
                                           "#!/bin/sh\n"
                                           "echo \"$1 $(ps -o sid= -p $$) $PPID\" > \"$2.part\"\n"
                                           "mv \"$2.part\" \"$2\"\n");
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  const std::string out = tmp.path() + "out.txt";
  ASSERT_TRUE(StartDetached({script, "hello", out}));
  // Up to 500 waits of 10 ms, five seconds in all, for the output file.
  for (int i = 0; i < 500 && !test::PathExistsForTesting(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string line = test::ReadFileBytes(out);
  ASSERT_FALSE(line.empty());
  std::istringstream fields(line);
  std::string word;
  long long session = 0;
  long long parent = 0;
  fields >> word >> session >> parent;
  EXPECT_EQ(word, "hello");
  // Another session than the test's and a parent other than this process show that the program was
  // detached.
  EXPECT_NE(session, static_cast<long long>(getsid(0)));
  EXPECT_NE(parent, static_cast<long long>(getpid()));
}

TEST(StartDetachedTest, AProgramThatCannotRunIsReported) {
  test::TempFolder tmp;
  const std::string not_executable = tmp.WriteFile("plain.txt", "text");
  EXPECT_FALSE(StartDetached({not_executable}));
  EXPECT_FALSE(StartDetached({tmp.path() + "missing"}));
  EXPECT_FALSE(StartDetached({"sh"}));  // no path: never looked up
  // An empty argument list is refused.
  EXPECT_FALSE(StartDetached({}));
}

}  // namespace
}  // namespace kalvento::platform
