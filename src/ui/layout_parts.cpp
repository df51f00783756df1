// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/layout_parts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <algorithm>

namespace kalvento::ui {

// The font arrives by value, so only the returned copy is bold and the caller's font stays as it
// was.
QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

QLabel* Label(const QString& text, const char* name) {
  auto* label = Named(new QLabel(text), name);
  // With wrapping off, the label's size hint is the width of the whole text on one line.
  label->setWordWrap(false);
  return label;
}

QPushButton* SmallButton(const QString& text, int design_width, const char* name) {
  auto* button = Named(new QPushButton(text), name);
  QStyleOptionButton option;
  option.initFrom(button);
  const QStyle* style = button->style();
  const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
  const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
  // The needed width is the text's advance plus the style's button margin, one frame on each side
  // and two spare pixels. For example, a 9-pixel sign with margin 6 and frame 2 needs 9 + 6 + 4 +
  // 2 = 21, so a design width of 24 stays 24 and one of 18 becomes 21.
  const int needed = button->fontMetrics().horizontalAdvance(text) + margin + 2 * frame + 2;
  // A fixed width sets both the minimum and the maximum, so the style's wider minimum for text
  // buttons no longer applies.
  button->setFixedWidth(std::max(design_width, needed));
  return button;
}

QHBoxLayout* Row(int spacing) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

void KeepRoomWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  // The layout keeps the widget's space while it is hidden, so a neighbour shown in its place does
  // not shift the row.
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

LabelSlot::LabelSlot(QLabel* label, const QString& sample) : label_(label), sample_(sample) {
  // The slot becomes the label's parent and so deletes it. No layout places the label; resizeEvent
  // sets its geometry.
  label_->setParent(this);
  // The vertical policy is fixed, so the slot's height stays at the label's hint.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize LabelSlot::sizeHint() const {
  const QSize own = label_->sizeHint();
  // The sample's width gets the same extras as the label's own hint: its margin on both sides plus
  // the left and right contents margins.
  const int sample = label_->fontMetrics().horizontalAdvance(sample_) + 2 * label_->margin() +
                     label_->contentsMargins().left() + label_->contentsMargins().right();
  return {std::max(own.width(), sample), own.height()};
}

void LabelSlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The label is stretched over the whole slot on every resize, because no layout places it.
  label_->setGeometry(rect());
}

QIcon StandardIcon(QStyle::StandardPixmap which) { return qApp->style()->standardIcon(which); }

void SetWaitCursor(bool on) {
  if (on) {
    // Each call with `on` pushes one more wait cursor onto Qt's override stack. The other branch
    // pops until overrideCursor() is null, so one call with `off` undoes any number of earlier
    // ones.
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  }
}

}  // namespace kalvento::ui
