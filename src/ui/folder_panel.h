// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPersistentModelIndex>
#include <QWidget>
#include <string>

#include "engine/correction_settings.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace kalvento::ui {

// The folder page: the folder tree and its model, the folder buttons, recursion and depth.
class FolderPanel : public QWidget {
  Q_OBJECT
 public:
  explicit FolderPanel(QWidget* parent = nullptr);

  // The folder to analyse, with a trailing "/" (empty before one was chosen).
  const std::string& CurrentFolder() const { return current_folder_; }
  // Makes `folder` current and selects it in the tree, when it is an existing folder.
  bool SelectFolder(const std::string& folder);
  // The depth a run settled on.
  void SelectDepth(int depth_limit);

  // Recursion, depth and the saved folder (kept as saved, shown once it is selected).
  void Load(const CorrectionSettings& settings, const std::string& last_directory);
  void Save(CorrectionSettings& settings, std::string& last_directory) const;

 signals:
  // The buttons whose commands need the window (its dialogs, the user's folders).
  void DesktopClicked();
  void PathClicked();
  void NetworkClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchModel();
  void OnSelected();
  void Refresh();

  QTreeView* tree_ = nullptr;
  QFileSystemModel* model_ = nullptr;
  QCheckBox* recursive_ = nullptr;
  QComboBox* depth_ = nullptr;
  std::string current_folder_;
  QPersistentModelIndex pending_folder_;  // shown again while the tree model reads its parents
};

}  // namespace kalvento::ui
