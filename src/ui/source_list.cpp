// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/source_list.h"

#include <QDropEvent>
#include <QMimeData>
#include <algorithm>

namespace kalvento::ui {

SourceListWidget::SourceListWidget(Target target, QWidget* parent)
    : QListWidget(parent), target_(target) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  // One point smaller than the controls: Debian's fonts would cut the longest source names.
  QFont smaller = font();
  smaller.setPointSizeF(smaller.pointSizeF() - 1);
  setFont(smaller);
  // Index order, nothing checked, until the settings arrive.
  SourceList initial{};
  for (int k = 0; k < kSourceCount; ++k) initial[k] = {k, false};
  Fill(initial);
}

void SourceListWidget::Fill(const SourceList& list) {
  clear();
  const auto& names = SourceNames(target_);
  for (const SourceEntry& entry : list) {
    if (entry.index < 0 || entry.index >= kSourceCount) continue;
    auto* item = new QListWidgetItem(
        QString::fromUtf8(names[entry.index].data(), static_cast<int>(names[entry.index].size())));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   Qt::ItemIsDragEnabled);
    item->setData(Qt::UserRole, entry.index);
    item->setCheckState(entry.enabled ? Qt::Checked : Qt::Unchecked);
    addItem(item);
  }
  updateGeometry();
}

QSize SourceListWidget::minimumSizeHint() const {
  const int width = std::max(0, sizeHintForColumn(0));
  int height = 0;
  for (int row = 0; row < count(); ++row) height += sizeHintForRow(row) + 2 * spacing();
  const int frame = 2 * frameWidth();
  // A little air beside the longest name, as a drop indicator needs a line below the last.
  return {width + frame + 8, height + frame + 4};
}

SourceList SourceListWidget::Entries() const {
  SourceList list{};
  for (int row = 0; row < count() && row < kSourceCount; ++row) {
    list[row] = {item(row)->data(Qt::UserRole).toInt(), item(row)->checkState() == Qt::Checked};
  }
  return list;
}

QString SourceListWidget::PrivateMimeType() const {
  // The list's own name plus this object's address: another list (or another program) cannot
  // drop here.
  return QStringLiteral("application/x-kalvento-source-%1-%2")
      .arg(objectName())
      .arg(reinterpret_cast<quintptr>(this), 0, 16);
}

QStringList SourceListWidget::mimeTypes() const { return {PrivateMimeType()}; }

QMimeData* SourceListWidget::mimeData(const QList<QListWidgetItem*>& items) const {
  if (items.size() != 1) return nullptr;
  auto* mime = new QMimeData;
  mime->setData(PrivateMimeType(), QByteArray::number(row(items.front())));
  return mime;
}

bool SourceListWidget::Accepts(const QMimeData* mime) const {
  return mime != nullptr && mime->hasFormat(PrivateMimeType());
}

void SourceListWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (Accepts(event->mimeData())) {
    QListWidget::dragEnterEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void SourceListWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (Accepts(event->mimeData())) {
    QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void SourceListWidget::dropEvent(QDropEvent* event) {
  if (!Accepts(event->mimeData()) || event->dropAction() != Qt::MoveAction) {
    event->ignore();
    return;
  }
  bool ok = false;
  const int from = event->mimeData()->data(PrivateMimeType()).toInt(&ok);
  const int to = indexAt(event->position().toPoint()).row();
  if (ok) MoveEntry(from, to);
  clearSelection();
  // The move is done here; the view must not remove the dragged row a second time.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  stopAutoScroll();
  setState(QAbstractItemView::NoState);
  viewport()->update();
}

void SourceListWidget::MoveEntry(int from, int to) {
  if (from < 0 || to < 0 || from >= count() || to >= count() || from == to) return;
  QListWidgetItem* moved = takeItem(from);
  insertItem(to, moved);
}

}  // namespace kalvento::ui
