// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/folder_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/files.h"
#include "platform/paths.h"
#include "ui/layout_parts.h"
#include "ui/qt_text.h"

namespace kalvento::ui {
namespace {

// Folders only, hidden ones too; links are not listed, so no walk can loop.
QFileSystemModel* FolderModel(QObject* parent) {
  auto* model = new QFileSystemModel(parent);
  // Rooted at "/" so that any absolute path maps to an index. The model then reads each folder's
  // contents in the background as it is asked for them.
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  model->setResolveSymlinks(false);
  model->setRootPath(QStringLiteral("/"));
  return model;
}

}  // namespace

FolderPanel::FolderPanel(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(11, 2, 11, 4);
  column->setSpacing(2);

  auto* top = Row();
  top->addSpacing(5);
  top->addWidget(Label(T("GAD00017"), "FolderLabel"));
  top->addStretch(1);
  auto* refresh = Named(new QPushButton(T("GAD00168")), "RefreshButton");
  refresh->setMinimumWidth(112);
  refresh->setToolTip(T("GAD00169"));
  connect(refresh, &QPushButton::clicked, this, &FolderPanel::Refresh);
  auto* desktop = Named(new QPushButton(T("GAD00540")), "DesktopButton");
  desktop->setMinimumWidth(72);
  connect(desktop, &QPushButton::clicked, this, &FolderPanel::DesktopClicked);
  auto* path = SmallButton(T("GAD00093"), 50, "PathButton");
  path->setToolTip(T("GAD00094"));
  connect(path, &QPushButton::clicked, this, &FolderPanel::PathClicked);
  // Both drive buttons raise NetworkClicked; the window decides what follows.
  auto* connect_drive = SmallButton(QStringLiteral("+"), 24, "ConnectDriveButton");
  connect_drive->setToolTip(T("GAD00074"));
  connect(connect_drive, &QPushButton::clicked, this, &FolderPanel::NetworkClicked);
  auto* disconnect_drive = SmallButton(QStringLiteral("¬"), 24, "DisconnectDriveButton");
  disconnect_drive->setToolTip(T("GAD00075"));
  connect(disconnect_drive, &QPushButton::clicked, this, &FolderPanel::NetworkClicked);
  for (QPushButton* button : {refresh, desktop, path}) top->addWidget(button);
  top->addSpacing(4);
  top->addWidget(connect_drive);
  top->addWidget(disconnect_drive);
  column->addLayout(top);

  tree_ = Named(new QTreeView, "FolderTree");
  tree_->setMinimumHeight(120);
  model_ = FolderModel(this);
  tree_->setModel(model_);
  // Starting at 1 keeps only column 0, the folder name, and hides the size, type and date columns.
  for (int hidden = 1; hidden < model_->columnCount(); ++hidden) tree_->hideColumn(hidden);
  tree_->setHeaderHidden(true);
  // The empty path gives the model's root, so the tree lists the file system from its top.
  tree_->setRootIndex(model_->index(QString()));
  WatchModel();
  // The user taking over the tree ends the wait for a folder being read.
  tree_->installEventFilter(this);
  // The viewport needs the filter too, because mouse presses and wheel turns reach it rather than
  // the tree itself.
  tree_->viewport()->installEventFilter(this);
  column->addWidget(tree_, 1);

  auto* frame = Named(new QGroupBox, "RecursionFrame");
  auto* frame_row = new QHBoxLayout(frame);
  frame_row->setContentsMargins(7, 1, 5, 1);
  frame_row->setSpacing(6);
  recursive_ = Named(new QCheckBox(T("GAD00014")), "RecursiveCheck");
  recursive_->setFont(Bold(font()));
  recursive_->setToolTip(T("GAD00015"));
  depth_ = Named(new QComboBox, "DepthCombo");
  depth_->setToolTip(T("GAD00076"));
  depth_->addItem(QStringLiteral("all"));
  // Index 0 is "all" and index n is depth n, so the combo's index is the depth limit itself, as
  // Save and SelectDepth use it.
  for (int depth = 1; depth <= kMaxDepthLimit; ++depth) depth_->addItem(QString::number(depth));
  depth_->setMinimumWidth(60);
  frame_row->addWidget(recursive_);
  frame_row->addWidget(depth_);
  frame_row->addWidget(Label(T("GAD00033"), "DepthLabel"));
  frame_row->addStretch(1);
  column->addWidget(frame);
}

bool FolderPanel::SelectFolder(const std::string& folder) {
  if (folder.empty() || !platform::IsFolder(platform::WithoutTrailingSlash(folder))) return false;
  const QModelIndex index = model_->index(Q(platform::WithoutTrailingSlash(folder)));
  // A path the model cannot map changes nothing, and the call returns false.
  if (!index.isValid()) return false;
  // Each ancestor is expanded so that the folder becomes visible; expanding also makes the model
  // read those folders.
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
    tree_->expand(parent);
  }
  tree_->setCurrentIndex(index);
  tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  current_folder_ = platform::WithTrailingSlash(folder);
  tree_->setFocus();
  // The model reads folders in the background: show the folder again once its parents are read.
  pending_folder_ = index;
  return true;
}

void FolderPanel::SelectDepth(int depth_limit) {
  // Clamped to the combo's range, so a saved depth out of range selects "all" or the deepest
  // entry; for example, -3 gives 0, which is "all".
  depth_->setCurrentIndex(std::clamp(depth_limit, 0, kMaxDepthLimit));
}

// Load touches neither the tree's selection nor pending_folder_; the tree shows the folder only
// after SelectFolder runs.
void FolderPanel::Load(const CorrectionSettings& settings, const std::string& last_directory) {
  SelectDepth(settings.depth_limit);
  recursive_->setChecked(settings.recursive);
  // The folder as saved: shown in the tree when it still exists, kept either way.
  current_folder_ = last_directory;
}

void FolderPanel::Save(CorrectionSettings& settings, std::string& last_directory) const {
  // The combo index is stored as the depth limit: 0 for "all", n for n levels.
  settings.depth_limit = depth_->currentIndex();
  settings.recursive = recursive_->isChecked();
  last_directory = current_folder_;
}

void FolderPanel::WatchModel() {
  // setModel gives the tree a new selection model, so this must be connected again each time the
  // model is replaced, as Refresh does.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &FolderPanel::OnSelected);
  // Until the user takes over the tree, every folder the model reads in may move the chosen one.
  const auto show_pending = [this] {
    if (pending_folder_.isValid()) {
      tree_->scrollTo(pending_folder_, QAbstractItemView::PositionAtCenter);
    }
  };
  // Queued: the view must have taken in the new rows before it can scroll to one of them.
  connect(model_, &QFileSystemModel::directoryLoaded, this, show_pending, Qt::QueuedConnection);
  connect(model_, &QFileSystemModel::rowsInserted, this, show_pending, Qt::QueuedConnection);
  // Dragging the scroll bar also ends the wait, since its presses reach the bar and not the
  // filtered tree or viewport.
  connect(tree_->verticalScrollBar(), &QScrollBar::sliderPressed, this,
          [this] { pending_folder_ = QPersistentModelIndex(); });
}

void FolderPanel::OnSelected() {
  const QModelIndex index = tree_->currentIndex();
  if (!index.isValid()) return;
  const QString path = model_->filePath(index);
  // Only a valid index with a path changes the folder; anything else keeps the previous one.
  if (path.isEmpty()) return;
  current_folder_ = platform::WithTrailingSlash(path.toStdString());
}

void FolderPanel::Refresh() {
  // A fresh model reads every folder again.
  QFileSystemModel* old = model_;
  model_ = FolderModel(this);
  tree_->setModel(model_);
  for (int hidden = 1; hidden < model_->columnCount(); ++hidden) tree_->hideColumn(hidden);
  WatchModel();
  // deleteLater frees the old model once control is back in the event loop, after the tree has
  // already switched to the new one.
  old->deleteLater();
  // Reselecting sets pending_folder_ on the new model, so the folder is pulled into view again as
  // the fresh model reads it. A folder that is gone leaves the tree without a selection but keeps
  // current_folder_.
  SelectFolder(current_folder_);
}

bool FolderPanel::eventFilter(QObject* watched, QEvent* event) {
  // Any press, key or wheel on the tree or its viewport means the user has taken over, so the
  // folder is no longer pulled back into view.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
      event->type() == QEvent::Wheel) {
    pending_folder_ = QPersistentModelIndex();
  }
  // The event is not swallowed and goes on to its normal handling.
  return QWidget::eventFilter(watched, event);
}

}  // namespace kalvento::ui
