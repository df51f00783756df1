// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/helper_pool.h"

#include <algorithm>

#include "platform/process.h"

namespace kalvento {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Requests a process holds in its pipe: enough that it never waits for us between files.
constexpr size_t kRequestsPerSession = 3;
constexpr size_t kMostSessions = 4;
constexpr auto kStopGrace = 200ms;
// Files in a row that got no complete answer before a process is given up for the run: an
// helper that hangs or dies on every file would otherwise cost a start and a wait per file.
constexpr int kMostFailedInARow = 3;
// A file is asked again once when the process answering it was ended by a signal (from outside,
// or a crash); one that the helper itself quit on, or a second such death, leaves it without
// answer.
constexpr int kMostDeaths = 2;
// How long a helper whose output closed may take to be reaped, for its exit status.
constexpr auto kReapGrace = 50ms;
constexpr int kFirstSignalStatus = 128;

// "{ready<N>}" → N; -1 for any other line.
long ReadyNumber(std::string_view line) {
  constexpr std::string_view kStart = "{ready";
  if (!line.starts_with(kStart) || !line.ends_with('}') || line.size() <= kStart.size() + 1) {
    return -1;
  }
  long number = 0;
  for (char c : line.substr(kStart.size(), line.size() - kStart.size() - 1)) {
    if (c < '0' || c > '9' || number > 100000000000L) return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

int DefaultHelperSessions() {
  return static_cast<int>(std::min<size_t>(platform::ProcessorCount(), kMostSessions));
}

HelperPool::HelperPool(HelperProtocol protocol, std::chrono::milliseconds silence_limit,
                       int sessions)
    : protocol_(std::move(protocol)),
      silence_limit_(silence_limit),
      sessions_(static_cast<size_t>(std::max(sessions, 1))) {}

HelperPool::~HelperPool() { Stop(); }

size_t HelperPool::Window() const { return sessions_.size() * (kRequestsPerSession + 1); }

bool HelperPool::Start(Session& session) {
  platform::ProcessOptions options;
  options.argv = protocol_.argv;
  options.pipe_input = true;
  options.pipe_output = true;
  options.discard_errors = true;  // its messages about unreadable files are not ours to show
  options.environment = protocol_.environment;
  session.process = platform::ChildProcess::Start(options);
  session.last_output = Clock::now();
  return session.process != nullptr;
}

// The session with the fewest requests in its pipe that can take one more; a running one before
// one that would have to start, so no more processes start than there are files.
HelperPool::Session* HelperPool::FreeSession() {
  Session* best = nullptr;
  for (Session& session : sessions_) {
    if (session.failed_in_a_row >= kMostFailedInARow) continue;
    if (session.in_flight.size() >= kRequestsPerSession) continue;
    if (best == nullptr || session.in_flight.size() < best->in_flight.size() ||
        (session.in_flight.size() == best->in_flight.size() && session.process && !best->process)) {
      best = &session;
    }
  }
  return best;
}

bool HelperPool::AnySessionLeft() const {
  if (protocol_.argv.empty() || protocol_.argv.front().empty()) return false;
  return std::any_of(sessions_.begin(), sessions_.end(), [](const Session& session) {
    return session.failed_in_a_row < kMostFailedInARow;
  });
}

// Writes the request into the pipe (it waits there while the helper is busy or still starting).
// False when no process could be started; the file then has no answer.
bool HelperPool::Send(Session& session, Request& request) {
  // One that ended while it had nothing to answer is replaced before it is given a file.
  if (session.process && session.in_flight.empty() && !session.process->IsRunning()) {
    session.process.reset();
  }
  if (!session.process && !Start(session)) return false;
  if (session.in_flight.empty()) session.last_output = Clock::now();
  const long number = next_number_++;
  for (const std::string& line : protocol_.request_lines(request.path, number)) {
    // A process that has gone is noticed by its closed output, which sends the file again.
    session.process->QueueLine(line);
  }
  session.in_flight.push_back({number, &request});
  request.state = State::kSent;
  return true;
}

void HelperPool::Fill() {
  while (ahead_.size() < Window() && next_expected_ < expected_.size()) {
    ahead_.push_back({std::move(expected_[next_expected_++]), {}, State::kWaiting, 0});
  }
  for (Request& request : ahead_) {
    if (request.state != State::kWaiting) continue;
    // A line break would split the path into further arguments for the session.
    if (request.path.find_first_of("\r\n") != std::string::npos || !AnySessionLeft()) {
      request.state = State::kAnswered;
      continue;
    }
    Session* session = FreeSession();
    if (session == nullptr) return;
    if (!Send(*session, request)) request.state = State::kAnswered;
  }
}

void HelperPool::Forget(Request& request) {
  for (Session& session : sessions_) {
    for (InFlight& sent : session.in_flight) {
      if (sent.request == &request) sent.request = nullptr;
    }
  }
}

void HelperPool::ExpectFiles(std::vector<std::string> paths) {
  for (Request& request : ahead_) Forget(request);
  ahead_.clear();
  expected_ = std::move(paths);
  next_expected_ = 0;
  Fill();
}

void HelperPool::TakeLine(Session& session, const std::string& line) {
  if (session.in_flight.empty()) return;
  const InFlight& head = session.in_flight.front();
  // Answers come in the order asked: only the head's own end marker ends it (a look-alike from a
  // file's contents does not match its number).
  if (ReadyNumber(line) != head.number) {
    if (head.request != nullptr) TakeAnswerLine(line, head.request->tags);
    return;
  }
  if (head.request != nullptr) head.request->state = State::kAnswered;
  session.in_flight.pop_front();
  session.failed_in_a_row = 0;
}

// The process died or stayed silent: it is ended, the file it was answering keeps what was read
// (or, when a signal may have ended the process, is asked once more) and the files behind it go
// again. A process not yet reaped when its output closed counts as ended by a signal: on a busy
// machine a killed one can take longer than the grace to be reaped, and its file must not be lost.
void HelperPool::Failed(Session& session, bool silent) {
  const int status = silent ? 0 : session.process->Wait(kReapGrace);
  const bool killed = !silent && (status < 0 || status >= kFirstSignalStatus);
  session.process.reset();
  if (session.in_flight.empty()) return;  // it had nothing to answer: replaced when needed
  ++session.failed_in_a_row;
  const InFlight head = session.in_flight.front();
  session.in_flight.pop_front();
  if (Request* request = head.request) {
    if (killed && ++request->deaths < kMostDeaths) {
      request->tags.clear();
      request->state = State::kWaiting;
    } else {
      request->state = State::kAnswered;
    }
  }
  for (const InFlight& behind : session.in_flight) {
    if (behind.request == nullptr) continue;
    behind.request->tags.clear();
    behind.request->state = State::kWaiting;
  }
  session.in_flight.clear();
}

void HelperPool::Pump(std::chrono::milliseconds timeout) {
  std::vector<platform::ChildProcess*> running;
  for (Session& session : sessions_) {
    if (session.process) running.push_back(session.process.get());
  }
  if (running.empty()) return;
  platform::ChildProcess::PollChildren(running, timeout);
  std::string line;
  for (Session& session : sessions_) {
    while (session.process) {
      const platform::ReadResult result = session.process->ReadLine(line, 0ms);
      if (result == platform::ReadResult::kTimeout) break;
      session.last_output = Clock::now();
      if (result == platform::ReadResult::kEnd) {
        Failed(session, /*silent=*/false);
        break;
      }
      TakeLine(session, line);
    }
  }
}

TagCache HelperPool::TakeAnswer(const std::string& path) {
  const auto found = std::find_if(ahead_.begin(), ahead_.end(),
                                  [&](const Request& request) { return request.path == path; });
  if (found == ahead_.end()) {
    // Not announced: asked now, before the files ahead.
    ahead_.push_front({path, {}, State::kWaiting, 0});
  } else {
    const size_t passed_over = static_cast<size_t>(found - ahead_.begin());
    for (size_t i = 0; i < passed_over; ++i) {
      Forget(ahead_.front());
      ahead_.pop_front();
    }
  }
  Request& wanted = ahead_.front();
  const Clock::time_point wait_start = Clock::now();
  while (true) {
    Fill();
    if (wanted.state == State::kAnswered) break;
    // The next silence deadline of a process that owes an answer.
    Clock::time_point deadline = Clock::time_point::max();
    for (const Session& session : sessions_) {
      if (session.process && !session.in_flight.empty()) {
        deadline = std::min(deadline, std::max(session.last_output, wait_start) + silence_limit_);
      }
    }
    if (deadline == Clock::time_point::max()) {
      // Nothing is owed and the file could not be sent: there is no helper to ask.
      if (wanted.state == State::kWaiting && FreeSession() == nullptr)
        wanted.state = State::kAnswered;
      continue;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    Pump(std::max(left, 0ms) + 1ms);
    const Clock::time_point now = Clock::now();
    for (Session& session : sessions_) {
      if (session.process && !session.in_flight.empty() &&
          now >= std::max(session.last_output, wait_start) + silence_limit_) {
        Failed(session, /*silent=*/true);
      }
    }
  }
  TagCache tags = std::move(wanted.tags);
  ahead_.pop_front();
  Fill();
  return tags;
}

void HelperPool::Stop() {
  for (Request& request : ahead_) Forget(request);
  ahead_.clear();
  expected_.clear();
  next_expected_ = 0;
  std::vector<platform::ChildProcess*> stopping;
  for (Session& session : sessions_) {
    if (!session.process) continue;
    if (!session.in_flight.empty()) {
      session.process.reset();  // it would first answer what it holds: ended at once
    } else if (std::all_of(
                   protocol_.stop_lines.begin(), protocol_.stop_lines.end(),
                   [&](const std::string& line) { return session.process->QueueLine(line); })) {
      stopping.push_back(session.process.get());
    }
  }
  // A helper closes its output when it ends; wait for that, not for a fixed time.
  const Clock::time_point deadline = Clock::now() + kStopGrace;
  std::string line;
  while (!stopping.empty()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) break;
    platform::ChildProcess::PollChildren(stopping, left);
    std::erase_if(stopping, [&](platform::ChildProcess* process) {
      platform::ReadResult result;
      while ((result = process->ReadLine(line, 0ms)) == platform::ReadResult::kLine) {
      }
      return result == platform::ReadResult::kEnd &&
             process->Wait(std::max(
                 std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                 0ms)) >= 0;
    });
  }
  for (Session& session : sessions_) {
    session.process.reset();  // ends it forcibly when it has not gone by itself
    session.in_flight.clear();
    session.failed_in_a_row = 0;
  }
}

std::vector<int> HelperPool::ProcessIds() const {
  std::vector<int> ids;
  for (const Session& session : sessions_) {
    if (session.process) ids.push_back(session.process->pid());
  }
  return ids;
}

}  // namespace kalvento
