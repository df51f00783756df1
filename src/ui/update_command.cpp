// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The update check from the Help menu: the check's questions and messages as the window's
// dialogs, the wait for the answer and the download in modal dialogs that can be cancelled.
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <memory>

#include "texts/program_config.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "update/update_check.h"

namespace kalvento::ui {
namespace {

class WindowUpdateUser : public update::UpdateUser {
 public:
  explicit WindowUpdateUser(MainWindow& window) : window_(window) {}

  bool AskYesNo(const std::string& title, const std::string& text) override {
    return window_.AskQuestion(Q(title), Q(text), false);
  }
  void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) override {
    const int icon = kind == MessageKind::kError     ? QMessageBox::Critical
                     : kind == MessageKind::kWarning ? QMessageBox::Warning
                                                     : QMessageBox::Information;
    window_.ShowInfo(Q(title), Q(text), icon);
  }
  void SetBusy(bool on) override {
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }
  bool DownloadProgress(int64_t received, int64_t total) override {
    if (!dialog_) {
      dialog_ = std::make_unique<QProgressDialog>(&window_);
      dialog_->setWindowModality(Qt::WindowModal);
      dialog_->setWindowTitle(window_.windowTitle());
      dialog_->setMinimumDuration(0);
    }
    // Kilobytes keep the values inside the dialog's int range up to the archive bound.
    dialog_->setMaximum(total > 0 ? static_cast<int>(total / 1024) : 0);
    dialog_->setValue(static_cast<int>(received / 1024));
    return !dialog_->wasCanceled();
  }
  void DownloadDone() override { dialog_.reset(); }
  bool AnswerWait() override {
    if (!wait_dialog_) {
      // Busy, modal, and ended at once by its Cancel button or Escape.
      wait_dialog_ = std::make_unique<QProgressDialog>(&window_);
      wait_dialog_->setWindowModality(Qt::WindowModal);
      wait_dialog_->setWindowTitle(window_.windowTitle());
      wait_dialog_->setLabelText(T("TXT00034"));
      wait_dialog_->setMinimumDuration(0);
      wait_dialog_->setRange(0, 0);
      wait_dialog_->setValue(0);
    }
    return !wait_dialog_->wasCanceled();
  }
  void AnswerWaitDone() override { wait_dialog_.reset(); }

 private:
  MainWindow& window_;
  std::unique_ptr<QProgressDialog> dialog_;
  std::unique_ptr<QProgressDialog> wait_dialog_;
};

}  // namespace

void MainWindow::UpdateCommand() {
  if (RunActive() || !config::UpdateCheckConfigured()) return;
  WindowUpdateUser user(*this);
  update::UpdateCheck check(update::QueryFromConfig(stored_.sort_address, context_.folders.temp),
                            user);
  const update::UpdateResult result = check.Run();
  if (result.outcome != update::UpdateOutcome::kPending) return;
  updater_path_ = result.updater_path;
  close();  // shutdown saves the settings, then starts the updater
}

}  // namespace kalvento::ui
