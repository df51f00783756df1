// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "engine/run_view.h"

class QThread;

namespace kalvento::ui {

class MainWindow;
class ResultGrid;
class WindowRunView;

// One run at a time on a worker thread: holds the list from the grid while the run writes it,
// locks the window's input (Escape stops), and closes the window after the run when it was
// closed during one.
class RunController : public QObject {
  Q_OBJECT
 public:
  RunController(MainWindow& window, ResultGrid& grid);
  // A run still going is stopped without asking, and waited for.
  ~RunController() override;

  bool Active() const { return thread_ != nullptr; }
  // Runs `work` on the worker thread; `done` follows on the GUI thread. A run that only reads the
  // list (an export) leaves it with the grid. False while another run is going.
  bool Start(std::function<void(RunView&)> work, std::function<void()> done, bool writes_list);
  // The window's close request: false (and the run told to stop, the window closed after it) when
  // a run is going and the user agrees; false too when the user keeps it running.
  bool MayClose();
  // The run has ended and the window was closed during it.
  bool CloseAfterRun() const { return close_after_run_; }
  // Stops a run without asking and serves its calls until it has ended.
  void StopAndWait();

 signals:
  void Started();
  // The list is back with the grid and `done` has run.
  void Finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnThreadFinished();

  MainWindow& window_;
  ResultGrid& grid_;
  std::unique_ptr<WindowRunView> view_;
  QThread* thread_ = nullptr;
  std::function<void()> done_;
  bool list_held_ = false;
  bool close_after_run_ = false;
};

}  // namespace kalvento::ui
