// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "ui/properties_dialog.h"
#include "ui/window_dialogs.h"

namespace kalvento::ui {

// What a test puts in place of the modal dialogs. Each returns the answer the user would give;
// one left empty is the real dialog.
struct DialogHooks {
  std::function<bool(const QString& title, const QString& text)> question;
  std::function<void(const QString& title, const QString& text)> message;
  // The export's save dialog: the chosen file and type, or nothing for Cancel.
  std::function<std::optional<std::pair<QString, int>>(const QString& proposal, int type)>
      export_file;
  std::function<QString(const QString& title, const QString& prompt)> text_input;
  // The log to undo, chosen in the log folder; empty for Cancel.
  std::function<QString(const QString& log_folder)> undo_log;
  // A file, folder or address handed to the desktop to open.
  std::function<void(const QString& target)> open;
};

// The window's dialogs answered by a test's hooks.
class RecordingDialogs : public WindowDialogs {
 public:
  RecordingDialogs(DialogHooks hooks, QWidget* window) : hooks_(std::move(hooks)), real_(window) {}

  bool Question(const QString& title, const QString& text, bool default_no) override {
    return hooks_.question ? hooks_.question(title, text) : real_.Question(title, text, default_no);
  }
  void Message(const QString& title, const QString& text, int icon) override {
    if (hooks_.message) {
      hooks_.message(title, text);
    } else {
      real_.Message(title, text, icon);
    }
  }
  std::optional<std::pair<QString, int>> ExportFile(const QString& proposal,
                                                    const QStringList& filters, int type) override {
    return hooks_.export_file ? hooks_.export_file(proposal, type)
                              : real_.ExportFile(proposal, filters, type);
  }
  QString TextInput(const QString& title, const QString& prompt) override {
    return hooks_.text_input ? hooks_.text_input(title, prompt) : real_.TextInput(title, prompt);
  }
  QString UndoLog(const QString& title, const QString& log_folder) override {
    return hooks_.undo_log ? hooks_.undo_log(log_folder) : real_.UndoLog(title, log_folder);
  }
  bool Open(const QString& target) override {
    if (!hooks_.open) return real_.Open(target);
    hooks_.open(target);
    return true;
  }
  // The properties as the message the dialog would show.
  void Properties(const QString& path) override {
    if (!hooks_.message) {
      real_.Properties(path);
      return;
    }
    PropertiesDialog dialog(path, nullptr);
    hooks_.message(dialog.windowTitle(), dialog.Summary());
  }

 private:
  DialogHooks hooks_;
  DesktopDialogs real_;
};

// Puts `hooks` in place of `window`'s dialogs.
template <typename Window>
void SetDialogHooks(Window& window, DialogHooks hooks) {
  window.SetDialogs(std::make_unique<RecordingDialogs>(std::move(hooks), &window));
}

}  // namespace kalvento::ui
