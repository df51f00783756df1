// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalvento {

namespace platform {
class ChildProcess;
}

// Tag label ("[EXIF] DateTimeOriginal") → value text of one file.
using TagCache = std::unordered_map<std::string, std::string>;

// Takes one line of an answer into the cache: "label: value", the first value of a label
// winning. True when the line is the end marker "{ready}".
bool TakeAnswerLine(std::string_view line, TagCache& cache);

// The sessions a run uses when every core may read: one per core, at most four.
int DefaultHelperSessions();

// How a long-lived helper process is started, asked and ended. It answers each file with
// "label: value" lines and ends the answer with "{ready<N>}", N being the request's number.
struct HelperProtocol {
  std::vector<std::string> argv;  // empty program: no helper, every answer empty
  std::vector<std::pair<std::string, std::string>> environment;
  // The lines that ask for one file under the request number `number`.
  std::function<std::vector<std::string>(const std::string& path, long number)> request_lines;
  // The lines that ask a process with nothing left to answer to end.
  std::vector<std::string> stop_lines;
};

// Up to `sessions` helper processes (ExifTool in stay-open mode, our own metadata helper) that
// read files ahead of the one asked for. The files a folder will send are announced with
// ExpectFiles; they are queued to the processes (a few requests each, in a window of files ahead)
// and their answers are taken in order with TakeAnswer. A file that was not announced is asked when
// it is taken. No threads: the processes work on their own and are polled while an answer is
// awaited.
//
// Per process: one that prints nothing for `silence_limit` while it owes an answer is ended and
// its file gets what was read; one that dies is replaced when there is work and the files behind
// the one it was answering go again (that one too when a signal ended the process); after three
// files in a row without an answer that process is not started again until Stop.
class HelperPool {
 public:
  HelperPool(HelperProtocol protocol, std::chrono::milliseconds silence_limit, int sessions);
  ~HelperPool();
  HelperPool(const HelperPool&) = delete;
  HelperPool& operator=(const HelperPool&) = delete;

  // The files whose answers will be taken next, in that order. Answers of an earlier list not
  // taken yet are dropped.
  void ExpectFiles(std::vector<std::string> paths);
  // The tags of `path`; empty when the helper gave none. Expected files before it are passed over.
  TagCache TakeAnswer(const std::string& path);
  // Ends every process: one with nothing left to answer is asked to stop and given up to 200 ms,
  // the others are ended at once. The next answer starts afresh.
  void Stop();

  // The processes running now (for tests).
  std::vector<int> ProcessIds() const;

 private:
  enum class State { kWaiting, kSent, kAnswered };
  struct Request {
    std::string path;
    TagCache tags;
    State state = State::kWaiting;
    int deaths = 0;  // processes that died while answering it
  };
  struct InFlight {
    long number = 0;             // of its "-execute<N>"
    Request* request = nullptr;  // null: the answer is read and dropped
  };
  struct Session {
    std::unique_ptr<platform::ChildProcess> process;
    std::deque<InFlight> in_flight;  // in the order written, so in the order answered
    std::chrono::steady_clock::time_point last_output;
    int failed_in_a_row = 0;
  };

  size_t Window() const;
  void Fill();
  Session* FreeSession();
  bool Send(Session& session, Request& request);
  bool Start(Session& session);
  void Pump(std::chrono::milliseconds timeout);
  void TakeLine(Session& session, const std::string& line);
  void Failed(Session& session, bool silent);
  void Forget(Request& request);
  bool AnySessionLeft() const;

  HelperProtocol protocol_;
  std::chrono::milliseconds silence_limit_;
  std::vector<Session> sessions_;
  std::vector<std::string> expected_;
  size_t next_expected_ = 0;
  std::deque<Request> ahead_;  // front: the next answer to be taken
  long next_number_ = 1;
};

}  // namespace kalvento
