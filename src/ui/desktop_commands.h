// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>
#include <string>

#include "platform/folders.h"
#include "ui/window_dialogs.h"

namespace kalvento::ui {

// What the window hands to the desktop or tells about the program: help, about, the package's
// signature, the desktop shortcut, the network view, the log folder and last log, web addresses
// and a file's properties.
class DesktopCommands {
 public:
  // `dialogs` gives the window's dialogs as they are when a command runs.
  DesktopCommands(const platform::Folders& folders, std::function<WindowDialogs&()> dialogs)
      : folders_(folders), dialogs_(std::move(dialogs)) {}

  // A file, folder or address to the desktop; says so when it could not be opened.
  void Open(const QString& url);
  void Help();
  void About(const QString& title);
  void Signature();
  void Shortcut();
  void Network();
  void LogFolder();
  void LastLog(const std::string& last_log);
  // The file manager's properties page where one offers it over D-Bus, else the program's own.
  void Properties(const QString& path);

 private:
  WindowDialogs& Dialogs() const { return dialogs_(); }

  const platform::Folders& folders_;
  std::function<WindowDialogs&()> dialogs_;
};

}  // namespace kalvento::ui
