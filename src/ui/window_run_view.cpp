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
template <typename F>
void WindowRunView::Post(F&& work) {
  if (QThread::currentThread() == window_.thread()) {
    work();
  } else {
    QMetaObject::invokeMethod(&window_, std::forward<F>(work), Qt::QueuedConnection);
  }
}

template <typename F>
void WindowRunView::Wait(F&& work) {
  if (QThread::currentThread() == window_.thread()) {
    work();
  } else {
    // The run waits here until the GUI thread has done the work (a question is answered).
    QMetaObject::invokeMethod(&window_, std::forward<F>(work), Qt::BlockingQueuedConnection);
  }
}

void WindowRunView::ShowBusyIndicator(bool on) {
  Post([w = &window_, on] { w->ShowBusyIndicator(on); });
}

void WindowRunView::ShowListProgress(int percent) {
  // Only a change is worth an event on the GUI thread.
  if (percent == last_percent_) return;
  last_percent_ = percent;
  Post([w = &window_, percent] { w->ShowListProgress(percent); });
}

bool WindowRunView::PollEscapeKey() { return escape_.exchange(false); }

bool WindowRunView::AskYesNo(const std::string& title, const std::string& text, bool default_no) {
  // The window's close request already asked the stop question.
  if (stop_confirmed_.load() && title == Text("TXT00081")) return true;
  bool answer = false;
  Wait([&] { answer = window_.AskQuestion(Q(title), Q(text), default_no); });
  return answer;
}

void WindowRunView::ShowMessage(const std::string& title, const std::string& text,
                                MessageKind kind) {
  const int icon = kind == MessageKind::kError     ? QMessageBox::Critical
                   : kind == MessageKind::kWarning ? QMessageBox::Warning
                                                   : QMessageBox::Information;
  Wait([&] { window_.ShowInfo(Q(title), Q(text), icon); });
}

void WindowRunView::SetWaitCursor(bool on) {
  Post([w = &window_, on] { w->SetWaitCursor(on); });
}

void WindowRunView::OpenDocument(const std::string& path) {
  Post([w = &window_, path = Q(path)] { w->OpenDocument(path); });
}

void WindowRunView::SetStatusText(const std::string& text) {
  Post([w = &window_, text = Q(text)] { w->SetStatusText(text); });
}

void WindowRunView::SetFileCountCache(const std::string& text) {
  std::lock_guard<std::mutex> lock(file_count_mutex_);
  file_count_ = text;
}

void WindowRunView::SetFileCount(const std::string& text) {
  SetFileCountCache(text);
  Post([w = &window_, text = Q(text)] { w->SetFileCountText(text); });
}

std::string WindowRunView::FileCount() const {
  std::lock_guard<std::mutex> lock(file_count_mutex_);
  return file_count_;
}

void WindowRunView::SetLineCounter(const std::string& text) {
  Post([w = &window_, text = Q(text)] { w->SetLineCounterText(text); });
}

void WindowRunView::SetStopHint(const std::string& text, bool visible) {
  Post([w = &window_, text = Q(text), visible] { w->SetStopHint(text, visible); });
}

void WindowRunView::SetCorrectButtonEnabled(bool enabled) {
  Post([w = &window_, enabled] { w->SetCorrectEnabled(enabled); });
}

void WindowRunView::ResetListView() {
  Post([w = &window_] { w->ResetListView(); });
}

void WindowRunView::SelectDepth(int depth_limit) {
  Post([w = &window_, depth_limit] { w->SelectDepth(depth_limit); });
}

}  // namespace kalvento::ui
