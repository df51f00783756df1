// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <atomic>
#include <mutex>

#include "engine/run_view.h"

namespace kalvento::ui {

class MainWindow;

// The window as a run on the worker thread sees it. Every call is carried to the GUI thread:
// progress and texts queued, questions and messages blocking until they are answered. The run
// never pumps the GUI's event loop; Escape only sets a flag that PollEscapeKey reads.
class WindowRunView : public RunView {
 public:
  explicit WindowRunView(MainWindow& window) : window_(window) {}

  void ShowBusyIndicator(bool on) override;
  void ShowListProgress(int percent) override;
  bool PollEscapeKey() override;
  bool AskYesNo(const std::string& title, const std::string& text, bool default_no) override;
  void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) override;
  void SetWaitCursor(bool on) override;
  void OpenDocument(const std::string& path) override;
  void SetStatusText(const std::string& text) override;
  void SetFileCount(const std::string& text) override;
  std::string FileCount() const override;
  void SetLineCounter(const std::string& text) override;
  void SetStopHint(const std::string& text, bool visible) override;
  void SetCorrectButtonEnabled(bool enabled) override;
  void SelectDepth(int depth_limit) override;
  // The grid is held for the whole run and shows the list when the run hands it back; only the
  // selection is reset at the start.
  void ResetListView() override;
  void SetListRedraw(bool) override {}
  void SetListLineCount(int64_t) override {}
  void SetHorizontalExtent(int64_t) override {}
  void RepaintList() override {}

  // Set by Escape on the GUI thread; read (and cleared) by the run.
  void PressEscape() { escape_.store(true); }
  // Closing the window during a run: the stop question has been answered Yes already.
  void StopWithoutAsking() {
    stop_confirmed_.store(true);
    escape_.store(true);
  }
  void SetFileCountCache(const std::string& text);

 private:
  template <typename F>
  void Post(F&& work);
  template <typename F>
  void Wait(F&& work);

  MainWindow& window_;
  std::atomic<bool> escape_{false};
  std::atomic<bool> stop_confirmed_{false};
  int last_percent_ = -1000;  // the run's thread only
  mutable std::mutex file_count_mutex_;
  std::string file_count_;
};

}  // namespace kalvento::ui
