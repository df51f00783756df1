// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "engine/result_list.h"
#include "engine/run_view.h"
#include "engine/settings_file.h"
#include "engine/startup.h"
#include "ui/run_commands.h"
#include "ui/run_panel.h"
#include "ui/target_editor.h"
#include "ui/window_dialogs.h"

class QAction;
class QLabel;
class QMenu;

namespace kalvento::ui {

class DesktopCommands;
class FolderPanel;
class ListCommands;
class ResultGrid;
class RunController;

// The window: composes the panels, the commands and the menus, holds the settings aggregate and
// the geometry, and shows what a run displays.
class MainWindow : public QMainWindow, public SettingsAggregate {
  Q_OBJECT
 public:
  // `context` outlives the window; its tools are used by one run at a time.
  MainWindow(StartupContext& context, QSize inner_size, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The settings file into the controls, and back (the controls are the settings' home).
  void LoadIntoControls(const StoredSettings& settings);
  StoredSettings SettingsFromControls() const override;
  // Shutdown's geometry rule: normal -> state 0 and the geometry; maximised -> 1; minimised -> as
  // loaded.
  void RecordGeometry(StoredSettings& settings) const;
  // Start-up: MainWindowState and the saved geometry.
  void ShowAsLeft(const StoredSettings& settings);
  // The folder to analyse, with a trailing "/" (empty before one was chosen).
  const std::string& CurrentFolder() const;
  // Makes `folder` current and selects it in the tree, when it is an existing folder.
  bool SelectFolder(const std::string& folder);
  // Start-up: the saved folder, or where a first start begins (the pictures folder of the XDG
  // user folders, else the home folder).
  void SelectStartFolder(const std::string& saved);
  // A second start asks for the window: back from the task bar as it was (maximised stays so).
  void RaiseFromSecondStart();

  // The parts the window is composed of, for shutdown and the tests.
  RunCommands& Commands() const { return *run_commands_; }
  TargetEditor& Editor(Target target) const { return *targets_[static_cast<size_t>(target)]; }
  ResultGrid* Grid() const { return result_grid_; }
  const ResultList& Results() const { return list_; }
  // The Analyse button's command.
  void StartAnalysis() { run_commands_->StartAnalysis(); }
  bool RunActive() const;
  // The dialogs the window asks through (the real ones unless a test gives others).
  void SetDialogs(std::unique_ptr<WindowDialogs> dialogs) { dialogs_ = std::move(dialogs); }

  // The dialogs' question and message; used by the run view too.
  bool AskQuestion(const QString& title, const QString& text, bool default_no);
  void ShowInfo(const QString& title, const QString& text, int icon);

  // A run's display, on the GUI thread: what changed since the run's last one goes into the
  // controls; what the run left unset stays as it is.
  void ApplyRunDisplay(const RunDisplay& display);
  void SetStatusText(const QString& text);
  void SetFileCountText(const QString& text);
  void SetLineCounterText(const QString& text);
  void OpenDocument(const QString& path);

 signals:
  // A run has handed the list back (tests wait for it).
  void RunFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CorrectionSettings AnalysisSettings() const override;
  void KeepLastLog(const std::string& name) override { stored_.last_log = name; }
  void KeepExportFile(const std::string& path, int type) override;

  QWidget* BuildOptions();
  QWidget* BuildList();
  void BuildMenus();
  void LowerFileCount(int64_t file_count);
  void OnRunFinished();

  StartupContext& context_;
  StoredSettings stored_;  // what the controls do not hold (export file, log, geometry, ...)
  ResultList list_;
  std::unique_ptr<WindowDialogs> dialogs_;
  std::unique_ptr<DesktopCommands> desktop_;
  RunController* runs_ = nullptr;  // the worker thread and the input lock
  RunCommands* run_commands_ = nullptr;
  ListCommands* list_commands_ = nullptr;

  FolderPanel* folder_panel_ = nullptr;
  std::array<TargetEditor*, 2> targets_{};
  QLabel* status_field_ = nullptr;  // the status bar's text; menu tips never cover it
  RunPanel* run_panel_ = nullptr;
  RunPanelState run_state_;  // what the run panel shows
  ResultGrid* result_grid_ = nullptr;
  QAction* log_action_ = nullptr;
  // Extras > Language: automatic, German, English ("auto", "de", "en"); applies at next start.
  std::array<QAction*, 3> language_actions_{};
  // The display the running run last had applied; each run starts from the default.
  RunDisplay applied_display_;
};

// Where a saved window geometry (logical pixels) is shown: as saved when it lies inside one of
// the screens' available areas; otherwise at its size (no larger than the primary screen's area)
// centred on the primary screen. Saved positions are logical pixels; one written at another scale
// or for a monitor since unplugged lands off every screen and is centred.
QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& available, const QRect& primary);

}  // namespace kalvento::ui
