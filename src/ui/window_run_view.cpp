// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/window_run_view.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include "texts/text_table.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"

namespace kalvento::ui {
// Runs the work at once on the window's thread. From another thread it queues the work and returns
// without waiting, so the work must own its data; Show and OpenDocument capture by value.
template <typename F>
void WindowRunView::Post(F&& work) {
  if (QThread::currentThread() == window_.thread()) {
    work();
  } else {
    QMetaObject::invokeMethod(&window_, std::forward<F>(work), Qt::QueuedConnection);
  }
}

// On the window's own thread the work runs directly, because a blocking queued call from that
// thread would deadlock. Callers may capture by reference because they wait.
template <typename F>
void WindowRunView::Wait(F&& work) {
  if (QThread::currentThread() == window_.thread()) {
    work();
  } else {
    // The run waits here until the GUI thread has done the work (a question is answered).
    QMetaObject::invokeMethod(&window_, std::forward<F>(work), Qt::BlockingQueuedConnection);
  }
}

void WindowRunView::Show(const RunDisplay& display) {
  Post([w = &window_, display] { w->ApplyRunDisplay(display); });
}

// exchange reads and clears the flag, so each stop request is reported once.
bool WindowRunView::StopRequested() { return escape_.exchange(false); }

bool WindowRunView::AskYesNo(const std::string& title, const std::string& text, bool default_no) {
  // The window's close request already asked the stop question.
  if (stop_confirmed_.load() && title == Text("TXT00081")) return true;
  bool answer = false;
  Wait([&] { answer = window_.AskQuestion(Q(title), Q(text), default_no); });
  return answer;
}

void WindowRunView::ShowMessage(const std::string& title, const std::string& text,
                                MessageKind kind) {
  // Warnings and errors map to their icons; every other kind shows as information.
  const int icon = kind == MessageKind::kError     ? QMessageBox::Critical
                   : kind == MessageKind::kWarning ? QMessageBox::Warning
                                                   : QMessageBox::Information;
  Wait([&] { window_.ShowInfo(Q(title), Q(text), icon); });
}

void WindowRunView::OpenDocument(const std::string& path) {
  // The path is converted before queueing, so the queued work holds its own copy.
  Post([w = &window_, path = Q(path)] { w->OpenDocument(path); });
}

}  // namespace kalvento::ui
