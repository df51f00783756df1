// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/window_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>

#include "ui/properties_dialog.h"
#include "ui/qt_text.h"

namespace kalvento::ui {

bool DesktopDialogs::Question(const QString& title, const QString& text, bool default_no) {
  // Only Yes returns true; No and any other way of closing count as false.
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
  // default_no decides which button Enter activates.
  box.setDefaultButton(default_no ? QMessageBox::No : QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void DesktopDialogs::Message(const QString& title, const QString& text, int icon) {
  // icon is cast back to QMessageBox::Icon, so callers must pass one of its values.
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, parent_);
  box.exec();
}

std::optional<std::pair<QString, int>> DesktopDialogs::ExportFile(const QString& proposal,
                                                                  const QStringList& filters,
                                                                  int type) {
  QFileDialog dialog(parent_, T("TXT00120"), proposal);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  // type indexes filters, so it must lie within its range.
  dialog.selectNameFilter(filters[type]);
  // The dialog itself must not ask about replacing: the export asks.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.selectFile(QFileInfo(proposal).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::make_pair(
      dialog.selectedFiles().front(),
      std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))));
}

QString DesktopDialogs::TextInput(const QString& title, const QString& prompt) {
  QInputDialog dialog(parent_);
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  // The field always starts empty.
  dialog.setTextValue(QString());
  dialog.resize(500, dialog.sizeHint().height());
  // Cancel returns an empty string, which is the same as an empty answer.
  return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString DesktopDialogs::UndoLog(const QString& title, const QString& log_folder) {
  // Only .txt files are offered; Cancel returns an empty string.
  return QFileDialog::getOpenFileName(parent_, title, log_folder, QStringLiteral("*.txt"));
}

bool DesktopDialogs::Open(const QString& target) {
  // Text containing "://" is taken as an address; anything else is treated as a local path, so
  // "C:/x" opens as a file.
  const QUrl url =
      target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
  return QDesktopServices::openUrl(url);
}

void DesktopDialogs::Properties(const QString& path) {
  PropertiesDialog dialog(path, parent_);
  dialog.exec();
}

}  // namespace kalvento::ui
