// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/result_list.h"
#include "engine/run_view.h"

namespace kalvento::cli {

// A run's window on a terminal: progress on stderr (when it is a terminal), Escape or Ctrl-C to
// stop, the Yes/No question on the terminal. Without a terminal, Ctrl-C answers Yes.
class TerminalView : public RunView {
 public:
  explicit TerminalView(const ResultList& list);
  ~TerminalView() override;
  TerminalView(const TerminalView&) = delete;
  TerminalView& operator=(const TerminalView&) = delete;

  // Of the display only the progress: the end of a running bar, and an export's percent.
  void Show(const RunDisplay& display) override;
  bool StopRequested() override;
  bool AskYesNo(const std::string& title, const std::string& text, bool default_no) override;
  void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) override;
  // The command line leaves a written document to the user.
  void OpenDocument(const std::string&) override {}
  void ShowFilesDone(int64_t done, int64_t total, std::string_view folder) override;

  // --no-progress: no progress line even on a terminal. Set once before the first view.
  static void SetProgressWanted(bool wanted);

 private:
  // At most ten redraws a second: the terminal must not slow the run down.
  bool DrawDue() const;
  void DrawProgress(const std::string& text, bool force);
  void DrawFilesLine();
  void ClearProgress();

  const ResultList& list_;
  bool progress_on_terminal_ = false;
  bool keys_from_terminal_ = false;
  bool progress_shown_ = false;
  // The progress the last display said.
  bool busy_ = false;
  int percent_ = -1;
  std::chrono::steady_clock::time_point last_draw_{};
  // The run the progress line follows: since when, how far, where.
  bool run_started_ = false;
  std::chrono::steady_clock::time_point run_start_{};
  int64_t done_ = 0;
  int64_t total_ = 0;
  std::string folder_;
  int draws_ = 0;
};

}  // namespace kalvento::cli
