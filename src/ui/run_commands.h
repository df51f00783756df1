// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "engine/correction_settings.h"
#include "engine/result_list.h"
#include "engine/settings_file.h"
#include "engine/startup.h"

class QWidget;

namespace kalvento::ui {

class FolderPanel;
class RunController;
class WindowDialogs;

// The window's settings aggregate as the commands use it: the controls are the settings' home,
// the window keeps what they do not hold.
class SettingsAggregate {
 public:
  virtual ~SettingsAggregate() = default;
  virtual StoredSettings SettingsFromControls() const = 0;
  // What an analysis runs with: the controls' settings, with the fixed date the pickers show
  // where none was saved.
  virtual CorrectionSettings AnalysisSettings() const = 0;
  // What the next start should know: the last log written (a name in the log folder), the
  // export's file and type.
  virtual void KeepLastLog(const std::string& name) = 0;
  virtual void KeepExportFile(const std::string& path, int type) = 0;
};

// The commands that start a run or choose what it runs on: analysis, correction, export, undo
// from a log, the update check, the typed path and the desktop folder. Each builds its request
// from the settings aggregate, starts it on the run controller and notes what its end leaves
// for the next start.
class RunCommands : public QObject {
  Q_OBJECT
 public:
  // `window` titles and owns the commands' dialogs and is closed for an update; `dialogs` gives
  // the window's dialogs as they are when a command runs.
  RunCommands(StartupContext& context, ResultList& list, RunController& runs, FolderPanel& folders,
              SettingsAggregate& settings, std::function<WindowDialogs&()> dialogs,
              QWidget& window);

  void StartAnalysis();
  void StartCorrection();
  void Export();
  // Undoes a correction from its log after showing what it would do.
  void Undo();
  // Asks the update server; with an update unpacked the window closes.
  void Update();
  // The folder typed as a path (a file's path means its folder).
  void EnterPath();
  // The user's desktop folder, or a message where there is none.
  void DesktopFolder();

  // The updater shutdown starts; empty when no update is pending.
  const std::string& PendingUpdater() const { return updater_path_; }

 private:
  WindowDialogs& Dialogs() const { return dialogs_(); }

  StartupContext& context_;
  ResultList& list_;
  RunController& runs_;
  FolderPanel& folders_;
  SettingsAggregate& settings_;
  std::function<WindowDialogs&()> dialogs_;
  QWidget& window_;
  std::string updater_path_;
};

}  // namespace kalvento::ui
