// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "test_support.h"

// The parent's environment, from which only a few variables are passed on.
extern char** environ;

namespace kalvento::test {
namespace {

// The locale for runs that do not name one.
const std::vector<std::string> kCLocale = {"LC_ALL=C.UTF-8"};

// signalled is set when the child ended by a signal; peak_kilobytes is its peak resident memory
// from wait4.
struct Run {
  CliResult result;
  bool signalled = false;
  long peak_kilobytes = 0;
};

// Runs kalvento-cli in `folder` (empty: the test's own working folder) with the locale variables
// `locale`, its address space limited to `limit` bytes when not zero.
Run RunCliWith(const std::vector<std::string>& arguments, const std::string& home,
               const std::vector<std::string>& locale, const std::string& folder, long long limit) {
  const std::string out_path = home + ".cli-out";
  const std::string err_path = home + ".cli-err";
  // The CLI path is both argv[0] and the program execve starts. The char pointers point into
  // `words` and `env_words`, so these must not change after the pointers are taken.
  std::vector<std::string> words = {KALVENTO_CLI};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The environment is built anew: HOME, the config folder and TMPDIR lie in the test folder and
  // TZ is fixed, so the user's own settings and zone cannot reach the run; only sanitizer options
  // and PATH are copied.
  std::vector<std::string> env_words = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + ".config",
                                        "TMPDIR=" + home, "TZ=Europe/Berlin"};
  env_words.insert(env_words.end(), locale.begin(), locale.end());
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (variable.rfind("ASAN_", 0) == 0 || variable.rfind("UBSAN_", 0) == 0 ||
        variable.rfind("PATH=", 0) == 0) {
      env_words.push_back(variable);
    }
  }
  std::vector<char*> envp;
  for (std::string& word : env_words) envp.push_back(word.data());
  envp.push_back(nullptr);

  Run run;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 127 marks a child that never reached the CLI; _exit skips the parent's atexit
    // handlers and buffered output.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(127);
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    if (limit > 0) {
      // Soft and hard limit alike, so the child cannot raise it again.
      const rlimit address_space{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      if (setrlimit(RLIMIT_AS, &address_space) != 0) _exit(127);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    rusage usage{};
    // When fork fails (pid below 0), no wait happens and the exit code is not set here.
    wait4(pid, &status, 0, &usage);
    run.signalled = WIFSIGNALED(status);
    // A signal is reported as shells do, 128 plus its number: SIGKILL (9) gives 137.
    run.result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peak_kilobytes = usage.ru_maxrss;
  }
  run.result.out = ReadFileBytes(out_path);
  run.result.err = ReadFileBytes(err_path);
  // Both capture files go once read, so the test folder keeps only what the CLI wrote.
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return run;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& arguments, const std::string& home,
                 const std::vector<std::string>& locale) {
  // Same environment and working folder as the test, no memory limit.
  return RunCliWith(arguments, home, locale, "", 0).result;
}

CliResult RunCliIn(const std::string& folder, const std::vector<std::string>& arguments,
                   const std::string& home) {
  return RunCliWith(arguments, home, kCLocale, folder, 0).result;
}

// Besides the result, reports whether a signal ended the run and the peak memory, for tests of how
// much the CLI takes.
LimitedRun RunCliLimited(const std::vector<std::string>& arguments, const std::string& home,
                         long long address_space) {
  // The address sanitizer reserves terabytes of address space up front: under it only the
  // peak memory tells.
#if defined(__SANITIZE_ADDRESS__)
  address_space = 0;
#endif
  const Run run = RunCliWith(arguments, home, kCLocale, "", address_space);
  return {run.result.exit_code, run.signalled, run.result.err, run.peak_kilobytes};
}

}  // namespace kalvento::test
