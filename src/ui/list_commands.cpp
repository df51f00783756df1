// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The result list's pop-up commands and its search, on the grid's selected line.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/files.h"
#include "ui/desktop_commands.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/result_grid.h"

namespace kalvento::ui {
namespace {

// `FileCount` with a number one lower, keeping what stands before it ("~ 12" -> "~ 11").
QString CountLowered(const QString& shown, int64_t count) {
  qsizetype digits = shown.size();
  while (digits > 0 && shown[digits - 1].isDigit()) --digits;
  return shown.left(digits) + QString::number(count);
}

// Whether `path` is an absolute path that still exists; otherwise says why not.
bool UsablePath(MainWindow& window, const std::string& path, const char* no_path_key) {
  if (path.empty() || path.front() != '/') {
    window.ShowInfo(T("TXT00013"), T(no_path_key), QMessageBox::Information);
    return false;
  }
  if (!platform::PathExists(path)) {
    window.ShowInfo(T("TXT00013"), T("TXT00152"), QMessageBox::Information);
    return false;
  }
  return true;
}

}  // namespace

void MainWindow::OpenLineFolder() {
  const std::string folder = result_grid_->FolderOfSelection();
  if (UsablePath(*this, folder, "TXT00150")) OpenDocument(Q(folder));
}

void MainWindow::OpenLineFile() {
  const std::string file = result_grid_->FileOfSelection();
  if (UsablePath(*this, file, "TXT00151")) OpenDocument(Q(file));
}

void MainWindow::ShowLineProperties() {
  const std::string file = result_grid_->FileOfSelection();
  if (UsablePath(*this, file, "TXT00150")) desktop_->Properties(Q(file));
}

void MainWindow::RemoveLine() {
  if (!result_grid_->RemoveSelectedLine()) {
    ShowInfo(T("TXT00013"), T("TXT00153"), QMessageBox::Information);
    return;
  }
  SetFileCountText(CountLowered(run_state_.file_count, list_.file_count));
}

void MainWindow::SearchFromTop() {
  const QString text = run_panel_->SearchText();
  if (text.isEmpty()) return;
  SetWaitCursor(true);
  const bool found = result_grid_->SearchFirst(text);
  SetWaitCursor(false);
  if (!found) ShowInfo(T("GAD00220"), T("GAD00224"), QMessageBox::Information);
}

void MainWindow::SearchOn() {
  const QString text = run_panel_->SearchText();
  if (text.isEmpty()) return;
  SetWaitCursor(true);
  const bool found = result_grid_->SearchNext(text);
  SetWaitCursor(false);
  if (!found) ShowInfo(T("GAD00220"), T("GAD00225"), QMessageBox::Information);
}

}  // namespace kalvento::ui
