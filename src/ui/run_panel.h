// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kalvento::ui {

// Everything the run panel shows about the run: one value, applied as a whole.
struct RunPanelState {
  // A run that cannot measure its progress: the moving bar in place of the buttons.
  bool busy = false;
  // The list's progress in percent, -1 for none; from 0 the bar in place of the buttons.
  int percent = -1;
  bool correct_enabled = false;
  // Empty for the usual hint (Escape stops).
  QString stop_hint;
  bool stop_hint_shown = false;
  QString line_counter = QStringLiteral(" 0 / 0");
  QString file_count = QStringLiteral("0");
};

// Below the options: the status text, Analyse and Correct (or a run's progress), the stop hint,
// the line counter, the search and the file count.
class RunPanel : public QWidget {
  Q_OBJECT
 public:
  explicit RunPanel(QWidget* parent = nullptr);

  // The only place that decides what the panel shows for a state of the run.
  void Apply(const RunPanelState& state);
  // The search text, blanks trimmed.
  QString SearchText() const;

 signals:
  void AnalyseClicked();
  void CorrectClicked();
  void SearchFromTopClicked();
  void SearchOnClicked();

 private:
  QPushButton* analyse_ = nullptr;
  QPushButton* correct_ = nullptr;
  QProgressBar* marquee_ = nullptr;
  QProgressBar* percent_ = nullptr;
  QLabel* stop_hint_ = nullptr;
  QLabel* line_counter_ = nullptr;
  QLabel* file_count_ = nullptr;
  QLineEdit* search_ = nullptr;
};

}  // namespace kalvento::ui
