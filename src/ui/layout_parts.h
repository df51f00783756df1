// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QIcon>
#include <QStyle>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The small pieces the window's panels are built from.
namespace kalvento::ui {

QFont Bold(QFont font);

template <typename W>
W* Named(W* widget, const char* name) {
  if (name != nullptr) widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A label on one line.
QLabel* Label(const QString& text, const char* name = nullptr);

// A button that holds a sign or two: as wide as the design drew it, wider only when the font
// needs it (a text button would otherwise take the style's minimum of several characters).
QPushButton* SmallButton(const QString& text, int design_width, const char* name);

// Rows of controls: the design's gaps, no margins of their own.
QHBoxLayout* Row(int spacing = 4);

// A control whose place must not move when it is swapped for another (buttons and progress bars
// during a run): it keeps its room while hidden.
void KeepRoomWhenHidden(QWidget* widget);

// A label whose text changes often (the counters during a run) in a slot of its own: a new text
// repaints the label without laying the window out again. The slot is as wide as `sample` in the
// label's font, or as the label's text when that is wider.
class LabelSlot : public QWidget {
 public:
  LabelSlot(QLabel* label, const QString& sample);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* label_;
  QString sample_;
};

// A small icon drawn by the style, so that no artwork is borrowed.
QIcon StandardIcon(QStyle::StandardPixmap which);

// The wait cursor over the whole program; off takes back every one still set.
void SetWaitCursor(bool on);

}  // namespace kalvento::ui
