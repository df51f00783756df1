// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "engine/result_list.h"

namespace kalvento::ui {

class DesktopCommands;
class ResultGrid;
class RunPanel;
class WindowDialogs;

// The result list's pop-up commands on the grid's selected line, and the search with the run
// panel's search text.
class ListCommands : public QObject {
  Q_OBJECT
 public:
  // `dialogs` gives the window's dialogs as they are when a command runs.
  ListCommands(ResultGrid& grid, const ResultList& list, const RunPanel& panel,
               DesktopCommands& desktop, std::function<WindowDialogs&()> dialogs, QObject* parent);

  void OpenLineFolder();
  void OpenLineFile();
  void ShowLineProperties();
  void RemoveLine();
  void SearchFromTop();
  void SearchOn();

 signals:
  // A file line was removed: the list now counts `file_count` files.
  void FileCountLowered(int64_t file_count);

 private:
  WindowDialogs& Dialogs() const { return dialogs_(); }
  // Whether `path` is an absolute path that still exists; otherwise says why not.
  bool UsablePath(const std::string& path, const char* no_path_key) const;
  // The search text with `search` of the grid; says so when it was not found.
  void Search(bool (ResultGrid::*search)(const QString&), const char* not_found_key);

  ResultGrid& grid_;
  const ResultList& list_;
  const RunPanel& panel_;
  DesktopCommands& desktop_;
  std::function<WindowDialogs&()> dialogs_;
};

}  // namespace kalvento::ui
