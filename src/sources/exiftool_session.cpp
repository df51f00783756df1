// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/exiftool_session.h"

#include <cstdlib>
#include <set>
#include <thread>

#include "platform/process.h"

namespace kalvento {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kReadyLine = "{ready}";
constexpr auto kStaleGrace = 100ms;

bool IsLeftover(int pid) {
  const std::string owner = platform::ProcessEnvironmentValue(pid, kExifToolOwnerVariable);
  // Without our marker it is no ExifTool of ours (a viewer of the file, say): never ended.
  if (owner.empty()) return false;
  const int owner_pid = std::atoi(owner.c_str());
  return platform::ProcessIdentity(owner_pid) != owner;
}

}  // namespace

bool TakeAnswerLine(std::string_view line, TagCache& cache) {
  if (line == kReadyLine) return true;
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  // The value starts behind the colon and the blank ExifTool writes after it.
  const std::string_view value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
  cache.try_emplace(std::string(line.substr(0, colon)), value);
  return false;
}

ExifToolSession::ExifToolSession(std::string executable, std::chrono::milliseconds silence_limit,
                                 std::string module_folder, int sessions)
    : pool_(std::move(executable), silence_limit, std::move(module_folder), sessions) {}

ExifToolSession::~ExifToolSession() { StopExifTool(); }

void ExifToolSession::ExpectFiles(std::vector<std::string> paths) {
  cache_.clear();
  this_file_.clear();
  pool_.ExpectFiles(std::move(paths));
}

std::string ExifToolSession::QueryExifTag(const std::string& path, const std::string& tag_key) {
  // A line break would split the path into further arguments for the session.
  if (path.find_first_of("\r\n") != std::string::npos) return {};
  if (this_file_.empty() || this_file_ != path) {
    // Whatever happens, the file's further queries are answered from what was read: asking
    // again would only repeat the wait.
    cache_ = pool_.TakeAnswer(path);
    this_file_ = path;
  }
  const auto found = cache_.find(tag_key);
  return found == cache_.end() ? std::string() : found->second;
}

void ExifToolSession::StopExifTool() {
  pool_.Stop();
  cache_.clear();
  this_file_.clear();
}

void EndStaleExifTool() {
  // Every leftover is ended; one already signalled is not counted again while it goes.
  std::set<int> ended;
  const auto not_yet_ended = [&](int pid) { return !ended.contains(pid) && IsLeftover(pid); };
  while (const int pid = platform::FindProcessByName(kExifToolCopyName, not_yet_ended)) {
    ended.insert(pid);
    platform::TerminateProcess(pid);
  }
  // Gone before the copy is rewritten, but no pause at a start that found none.
  const auto deadline = std::chrono::steady_clock::now() + kStaleGrace;
  for (const int pid : ended) {
    while (!platform::ProcessIdentity(pid).empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(2ms);
    }
  }
}

}  // namespace kalvento
