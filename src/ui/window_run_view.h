// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <atomic>

#include "engine/run_view.h"

namespace kalvento::ui {

class MainWindow;

// The window as a run on the worker thread sees it. Every call is carried to the GUI thread:
// progress and texts queued, questions and messages blocking until they are answered. The run
// never pumps the GUI's event loop; Escape only sets a flag that StopRequested reads.
class WindowRunView : public RunView {
 public:
  explicit WindowRunView(MainWindow& window) : window_(window) {}

  // The grid is held for the whole run and shows the list when the run hands it back: of the
  // list's facts only a new list counts (its selection is reset).
  void Show(const RunDisplay& display) override;
  bool StopRequested() override;
  bool AskYesNo(const std::string& title, const std::string& text, bool default_no) override;
  void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) override;
  void OpenDocument(const std::string& path) override;

  // Set by Escape on the GUI thread; read (and cleared) by the run.
  void PressEscape() { escape_.store(true); }
  // Closing the window during a run: the stop question has been answered Yes already.
  void StopWithoutAsking() {
    stop_confirmed_.store(true);
    escape_.store(true);
  }

 private:
  template <typename F>
  void Post(F&& work);
  template <typename F>
  void Wait(F&& work);

  MainWindow& window_;
  std::atomic<bool> escape_{false};
  std::atomic<bool> stop_confirmed_{false};
};

}  // namespace kalvento::ui
