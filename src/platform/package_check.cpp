// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/package_check.h"

#include <chrono>
#include <memory>

#include "platform/process.h"

namespace kalvento::platform {
namespace {

constexpr std::chrono::seconds kAnswerTime{30};

struct Answer {
  bool started = false;
  int status = -1;
  std::vector<std::string> lines;
};

// Runs dpkg with `arguments` and takes its standard output; its messages are not ours to show.
Answer AskDpkg(std::vector<std::string> arguments) {
  ProcessOptions options;
  options.argv = std::move(arguments);
  options.argv.insert(options.argv.begin(), "dpkg");
  options.pipe_output = true;
  options.discard_errors = true;
  options.environment = {{"LC_ALL", "C"}};
  Answer answer;
  const std::unique_ptr<ChildProcess> child = ChildProcess::Start(options);
  if (!child) return answer;
  answer.started = true;
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
  std::string line;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const ReadResult result = child->ReadLine(line, left);
    if (result != ReadResult::kLine) break;
    answer.lines.push_back(line);
  }
  answer.status = child->Wait(std::chrono::seconds(2));
  return answer;
}

}  // namespace

PackageCheck CheckPackageOf(const std::string& file) {
  PackageCheck check;
  // "package: /path", or "package1, package2: /path" for a shared folder.
  const Answer owner = AskDpkg({"-S", file});
  if (!owner.started || owner.status < 0 || owner.status > 1) return check;
  for (const std::string& line : owner.lines) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos || line.compare(colon + 2, std::string::npos, file) != 0) {
      continue;
    }
    check.package = line.substr(0, colon);
    // An architecture-qualified name stays whole: dpkg --verify takes it as it is.
    break;
  }
  if (check.package.empty()) {
    check.state = PackageCheck::State::kNotPackaged;
    return check;
  }
  // One line per file that fails a check: "??5?????? [c] /path"; nothing when all match.
  const Answer verify = AskDpkg({"--verify", check.package});
  if (!verify.started || verify.status < 0) return check;
  for (const std::string& line : verify.lines) {
    const size_t slash = line.find(" /");
    if (slash != std::string::npos) check.changed.push_back(line.substr(slash + 1));
  }
  check.state = check.changed.empty() && verify.status == 0 ? PackageCheck::State::kIntact
                                                            : PackageCheck::State::kChanged;
  return check;
}

}  // namespace kalvento::platform
