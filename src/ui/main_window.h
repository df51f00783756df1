// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>
#include <QPersistentModelIndex>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "engine/result_list.h"
#include "engine/run_view.h"
#include "engine/settings_file.h"
#include "engine/startup.h"
#include "ui/run_panel.h"
#include "ui/target_editor.h"
#include "ui/window_dialogs.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLayout;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;
class QTimeEdit;
class QToolButton;
class QTreeView;

namespace kalvento::ui {

class ClampSpinBox;
class DesktopCommands;
class FolderPanel;
class TargetEditor;
class WindowDialogs;
class ResultGrid;
class RunController;
class SourceListWidget;
class WindowRunView;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `context` outlives the window; its tools are used by one run at a time.
  MainWindow(StartupContext& context, QSize inner_size, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The settings file into the controls, and back (the controls are the settings' home).
  void LoadIntoControls(const StoredSettings& settings);
  StoredSettings SettingsFromControls() const;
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

  // Commands (menu entries and buttons), public for the tests.
  void StartAnalysis();
  void StartCorrection();
  void ExportCommand();
  void PathCommand();
  void InsertSnippet(int target, const QString& entry);
  void TakeExample(int target, const QString& entry);
  bool RunActive() const;
  // Help menu: asks the update server; with an update unpacked the window closes.
  void UpdateCommand();
  // Extras menu: undoes a correction from its log after showing what it would do.
  void UndoCommand();
  // The updater shutdown starts; empty when no update is pending.
  const std::string& PendingUpdater() const { return updater_path_; }
  const ResultList& Results() const { return list_; }
  ResultGrid* Grid() const { return result_grid_; }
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
  void SetWaitCursor(bool on);

 signals:
  // A run has handed the list back (tests wait for it).
  void RunFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildSourcesTab(QWidget* page);
  void BuildPatternsTab(QWidget* page);
  QWidget* BuildList();
  void DesktopCommand();
  // The result list's pop-up commands and search.
  void OpenLineFolder();
  void OpenLineFile();
  void ShowLineProperties();
  void RemoveLine();
  void SearchFromTop();
  void SearchOn();
  // Runs `work` on a worker thread with the list held from the grid; `done` follows on the GUI
  // thread.
  void StartRun(std::function<void(RunView&)> work, std::function<void()> done,
                bool writes_list = true);
  void OnRunFinished();
  TargetEditor& Of(Target target) { return *targets_[static_cast<size_t>(target)]; }
  const TargetEditor& Of(Target target) const { return *targets_[static_cast<size_t>(target)]; }

  StartupContext& context_;
  StoredSettings stored_;  // what the controls do not hold (export file, log, geometry, ...)
  ResultList list_;
  std::unique_ptr<WindowDialogs> dialogs_;
  std::unique_ptr<DesktopCommands> desktop_;
  RunController* runs_ = nullptr;  // the worker thread and the input lock

  QTabWidget* options_panel_ = nullptr;
  FolderPanel* folder_panel_ = nullptr;
  std::array<TargetEditor*, 2> targets_{};
  QLabel* status_field_ = nullptr;  // the status bar's text; menu tips never cover it
  RunPanel* run_panel_ = nullptr;
  RunPanelState run_state_;  // what the run panel shows
  QWidget* client_ = nullptr;
  QWidget* list_border_ = nullptr;
  ResultGrid* result_grid_ = nullptr;
  QAction* log_action_ = nullptr;
  // Extras > Language: automatic, German, English ("auto", "de", "en"); applies at next start.
  std::array<QAction*, 3> language_actions_{};
  QMenu* result_menu_ = nullptr;
  // The display the running run last had applied; each run starts from the default.
  RunDisplay applied_display_;
  int base_height_ = 0;

  std::string updater_path_;
};

// Where a saved window geometry (logical pixels) is shown: as saved when it lies inside one of
// the screens' available areas; otherwise at its size (no larger than the primary screen's area)
// centred on the primary screen. Saved positions are logical pixels; one written at another scale
// or for a monitor since unplugged lands off every screen and is centred.
QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& available, const QRect& primary);

}  // namespace kalvento::ui
