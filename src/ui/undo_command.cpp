// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Undo a correction from its log: pick the log, see in the list what would happen, confirm, run.
#include "engine/undo.h"
#include "texts/text_table.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/window_dialogs.h"
#include "ui/window_run_view.h"

namespace kalvento::ui {
void MainWindow::UndoCommand() {
  if (RunActive()) return;
  const QString log_folder = QString::fromStdString(context_.folders.log);
  const QString chosen = dialogs_->UndoLog(T("MEN00144"), log_folder);
  if (chosen.isEmpty()) return;
  auto request = std::make_shared<UndoRequest>();
  request->log_path = chosen.toStdString();
  request->dry_run = true;
  request->folders = context_.folders;
  auto outcome = std::make_shared<UndoOutcome>();
  // First the rows of what would happen; the undo itself only after the user has seen them.
  StartRun([this, request, outcome](RunView& view) { *outcome = RunUndo(*request, list_, view); },
           [this, request, outcome] {
             if (outcome->problem != LogProblem::kNone || outcome->stopped) return;
             if (outcome->files_restored == 0 && outcome->files_failed == 0) return;
             // Queued: the run that just ended must be gone before the next one starts.
             QMetaObject::invokeMethod(
                 this,
                 [this, request] {
                   if (RunActive() || !AskQuestion(T("TXT00013"), T("TXT00434"), true)) return;
                   request->dry_run = false;
                   auto done = std::make_shared<UndoOutcome>();
                   StartRun([this, request,
                             done](RunView& view) { *done = RunUndo(*request, list_, view); },
                            [this, done] {
                              // LastLog names a log in the log folder, as a correction's does.
                              const std::string& log = done->log_path;
                              if (!log.empty()) stored_.last_log = log.substr(log.rfind('/') + 1);
                            });
                 },
                 Qt::QueuedConnection);
           });
}

}  // namespace kalvento::ui
