// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/run_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>

#include "texts/text_table.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/result_grid.h"
#include "ui/window_run_view.h"

namespace kalvento::ui {

RunController::RunController(MainWindow& window, ResultGrid& grid)
    : QObject(&window),
      window_(window),
      grid_(grid),
      view_(std::make_unique<WindowRunView>(window)) {
  qApp->installEventFilter(this);
}

RunController::~RunController() {
  qApp->removeEventFilter(this);
  StopAndWait();
}

void RunController::StopAndWait() {
  if (thread_ == nullptr) return;
  // The run may be waiting for an answer from this thread: keep serving it until it ends.
  view_->StopWithoutAsking();
  while (!thread_->wait(10)) QCoreApplication::processEvents();
}

bool RunController::Start(std::function<void(RunView&)> work, std::function<void()> done,
                          bool writes_list) {
  if (thread_ != nullptr) return false;  // one run at a time
  // A run that writes the list takes it from the view; an export only reads it, as the view does.
  if (writes_list) grid_.Hold();
  list_held_ = writes_list;
  done_ = std::move(done);
  view_ = std::make_unique<WindowRunView>(window_);
  thread_ = QThread::create([work = std::move(work), view = view_.get()] { work(*view); });
  thread_->setObjectName(QStringLiteral("KalventoRun"));
  connect(thread_, &QThread::finished, this, &RunController::OnThreadFinished);
  thread_->start();
  emit Started();
  return true;
}

void RunController::OnThreadFinished() {
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  if (list_held_) grid_.Release();
  list_held_ = false;
  if (done_) {
    auto done = std::move(done_);
    done_ = nullptr;
    done();
  }
  emit Finished();
}

bool RunController::MayClose() {
  if (thread_ == nullptr) return true;
  if (window_.AskQuestion(T("TXT00081"), T("TXT00082"), true)) {
    close_after_run_ = true;
    view_->StopWithoutAsking();
  }
  return false;
}

bool RunController::eventFilter(QObject* watched, QEvent* event) {
  if (thread_ == nullptr) return false;
  // During a run only Escape reaches the window; dialogs the run opened work as usual.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != &window_) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) view_->PressEscape();
      return true;
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace kalvento::ui
