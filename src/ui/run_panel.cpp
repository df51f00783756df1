// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/run_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "ui/layout_parts.h"
#include "ui/qt_text.h"

namespace kalvento::ui {

// Builds the run panel as a two-row grid. The first row holds the status label, then the Analyse
// and Correct buttons stacked in one cell with two progress bars, then the stop hint. The second
// row holds the line counter, the search field, the search buttons and the file count. Apply later
// chooses which widgets in the stacked cell are visible from one RunPanelState. The buttons, bars
// and hint keep their room when hidden, so the grid does not shift. Clicks, and Return in the
// search field, leave the panel only as its four signals.
RunPanel::RunPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RunPanel"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(3, 2, 0, 0);
  grid->setHorizontalSpacing(5);
  grid->setVerticalSpacing(3);
  // The design's columns: the status text, the run's buttons (and the search field under them),
  // the stop hint (and the search buttons and the file count).
  grid->setColumnMinimumWidth(0, 240);
  grid->setColumnMinimumWidth(1, 247);
  grid->setColumnStretch(2, 1);

  grid->addWidget(Label(T("GAD00002a"), "StatusLabel"), 0, 0);
  analyse_ = Named(new QPushButton(T("GAD00090")), "AnalyseButton");
  analyse_->setIcon(QIcon::fromTheme(QStringLiteral("edit-find"),
                                     StandardIcon(QStyle::SP_FileDialogContentsView)));
  connect(analyse_, &QPushButton::clicked, this, &RunPanel::AnalyseClicked);
  correct_ = Named(new QPushButton(T("GAD00091")), "CorrectButton");
  correct_->setIcon(StandardIcon(QStyle::SP_DialogApplyButton));
  // Correct starts disabled; after that, only Apply's correct_enabled turns it on.
  correct_->setEnabled(false);
  connect(correct_, &QPushButton::clicked, this, &RunPanel::CorrectClicked);
  auto* buttons = Row(7);
  for (QPushButton* button : {analyse_, correct_}) {
    button->setFont(Bold(font()));
    button->setMinimumSize(120, 26);
    KeepRoomWhenHidden(button);
    buttons->addWidget(button, 1);
  }
  grid->addLayout(buttons, 0, 1);
  // The bars take the buttons' place while a run shows its progress.
  marquee_ = Named(new QProgressBar, "MarqueeBar");
  // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a value.
  marquee_->setRange(0, 0);
  percent_ = Named(new QProgressBar, "PercentBar");
  percent_->setRange(0, 100);
  for (QProgressBar* bar : {marquee_, percent_}) {
    KeepRoomWhenHidden(bar);
    bar->hide();
    // Both bars go into row 0, column 1, the cell that already holds the buttons' row, so the bars
    // and the buttons share one place.
    grid->addWidget(bar, 0, 1);
  }
  stop_hint_ = Label(T("GAD00089"), "StopHint");
  KeepRoomWhenHidden(stop_hint_);
  stop_hint_->hide();
  grid->addWidget(stop_hint_, 0, 2);

  line_counter_ = Label(QStringLiteral(" 0 / 0"), "LineCounter");
  auto* search_label = Label(T("GAD00220"), "SearchLabel");
  search_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* left = Row(6);
  // The counters change while a run goes: their slots keep the window's layout still.
  left->addWidget(
      new LabelSlot(line_counter_, T("GAD00221") + QStringLiteral(" 9999999 / 9999999")), 1);
  left->addWidget(search_label);
  grid->addLayout(left, 1, 0);
  search_ = Named(new QLineEdit, "SearchField");
  // Return in the field searches on, the same signal the ►► button sends.
  connect(search_, &QLineEdit::returnPressed, this, &RunPanel::SearchOnClicked);
  grid->addWidget(search_, 1, 1);
  auto* first = SmallButton(QStringLiteral("|►"), 30, "SearchFirstButton");
  first->setToolTip(T("GAD00222"));
  connect(first, &QPushButton::clicked, this, &RunPanel::SearchFromTopClicked);
  auto* next = SmallButton(QStringLiteral("►►"), 30, "SearchNextButton");
  next->setToolTip(T("GAD00223"));
  connect(next, &QPushButton::clicked, this, &RunPanel::SearchOnClicked);
  for (QPushButton* button : {first, next}) button->setFont(Bold(font()));
  file_count_ = Label(QStringLiteral("0"), "FileCount");
  file_count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* right = Row(3);
  right->addWidget(first);
  right->addWidget(next);
  right->addWidget(new LabelSlot(file_count_, QStringLiteral(". . .  9999999")), 1);
  right->addSpacing(1);
  right->addWidget(Label(T("GAD00047"), "FileCountLabel"));
  grid->addLayout(right, 1, 2);
}

void RunPanel::Apply(const RunPanelState& state) {
  // Any percent from 0 wins over busy. For example, percent 40 with busy true hides the buttons
  // and the marquee and shows the bar at 40. The buttons show only with busy false and percent -1.
  const bool progress = state.percent >= 0;
  const bool buttons = !state.busy && !progress;
  analyse_->setVisible(buttons);
  correct_->setVisible(buttons);
  // The enabled state is set even while the button is hidden, so it is already right when the
  // buttons reappear.
  correct_->setEnabled(state.correct_enabled);
  marquee_->setVisible(state.busy && !progress);
  percent_->setVisible(progress);
  // A value outside 0 to 100 is clamped, so 130 shows as 100.
  if (progress) percent_->setValue(std::clamp(state.percent, 0, 100));
  // An empty hint falls back to the usual text, so a state that only sets stop_hint_shown still
  // shows a hint.
  stop_hint_->setText(state.stop_hint.isEmpty() ? T("GAD00089") : state.stop_hint);
  stop_hint_->setVisible(state.stop_hint_shown);
  line_counter_->setText(state.line_counter);
  file_count_->setText(state.file_count);
}

QString RunPanel::SearchText() const { return search_->text().trimmed(); }

}  // namespace kalvento::ui
