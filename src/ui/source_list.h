// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QListWidget>

#include "engine/correction_settings.h"

namespace kalvento::ui {

// One target's source list: checkable entries that carry their source index (Qt::UserRole) and
// are reordered by drag and drop inside this list only.
class SourceListWidget : public QListWidget {
  Q_OBJECT
 public:
  SourceListWidget(Target target, QWidget* parent);

  // The 11 source names in index order, the entries of `list` checked.
  void Fill(const SourceList& list);
  SourceList Entries() const;
  // The reset image: index order, the first four checked.
  void Reset() { Fill(DefaultSourceList()); }

  // The drag's private type: only this list accepts it.
  QString PrivateMimeType() const;
  // Moves the entry `from` to the place of `to`, keeping text, check and index.
  void MoveEntry(int from, int to);

  // Room for every entry, whole and without scrolling, in the list's font.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override { return minimumSizeHint(); }

 protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool Accepts(const QMimeData* mime) const;
  Target target_;
};

}  // namespace kalvento::ui
