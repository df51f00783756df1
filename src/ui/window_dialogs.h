// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class QWidget;

namespace kalvento::ui {

// Everything the window asks the user or hands to the desktop: the questions, the messages, the
// file and folder pickers. The window holds one; tests put a recording one in its place.
class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;
  virtual bool Question(const QString& title, const QString& text, bool default_no) = 0;
  // `icon` is a QMessageBox::Icon.
  virtual void Message(const QString& title, const QString& text, int icon) = 0;
  // The export's save dialog: the chosen file and the index of its type in `filters`, or nothing
  // for Cancel.
  virtual std::optional<std::pair<QString, int>> ExportFile(const QString& proposal,
                                                            const QStringList& filters,
                                                            int type) = 0;
  virtual QString TextInput(const QString& title, const QString& prompt) = 0;
  // The log to undo, chosen in the log folder; empty for Cancel.
  virtual QString UndoLog(const QString& title, const QString& log_folder) = 0;
  // A file, folder or address handed to the desktop to open; false when it could not.
  virtual bool Open(const QString& target) = 0;
  // The program's own properties of a file.
  virtual void Properties(const QString& path) = 0;
};

// The real dialogs, modal over `parent`.
class DesktopDialogs : public WindowDialogs {
 public:
  explicit DesktopDialogs(QWidget* parent) : parent_(parent) {}
  bool Question(const QString& title, const QString& text, bool default_no) override;
  void Message(const QString& title, const QString& text, int icon) override;
  std::optional<std::pair<QString, int>> ExportFile(const QString& proposal,
                                                    const QStringList& filters, int type) override;
  QString TextInput(const QString& title, const QString& prompt) override;
  QString UndoLog(const QString& title, const QString& log_folder) override;
  bool Open(const QString& target) override;
  void Properties(const QString& path) override;

 private:
  QWidget* parent_;
};

}  // namespace kalvento::ui
