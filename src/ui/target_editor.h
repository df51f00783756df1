// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

#include "engine/correction_settings.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimeEdit;
class QToolButton;
class QWidget;

namespace kalvento::ui {

class ClampSpinBox;
class SourceListWidget;

// The controls of one date target (Created or Modified) on both option pages: its sources (the
// list, the shift and folder-date checks) and its pattern, fixed date and shift, with the snippet
// menus of its pattern.
class TargetEditor : public QObject {
  Q_OBJECT
 public:
  TargetEditor(Target target, QObject* parent);

  // The two parts, each with its own layout, for the sources page and the options page.
  QWidget* BuildSources();
  QWidget* BuildPatterns();

  void Load(const TargetSettings& settings);
  void Save(TargetSettings& settings) const;
  // A run needs a fixed date even where none was saved: the one the pickers show.
  void FillFixedDate(TargetSettings& settings) const;

  // A snippet menu's entry: a part inserted at the caret, or an example replacing the pattern.
  void InsertSnippet(const QString& entry);
  void TakeExample(const QString& entry);

 private:
  struct TargetControls {
    QCheckBox* correct = nullptr;
    SourceListWidget* sources = nullptr;
    QToolButton* reset = nullptr;
    QCheckBox* shift_on = nullptr;
    QCheckBox* folder_date = nullptr;
    QLineEdit* pattern = nullptr;
    QDateEdit* fixed_date = nullptr;
    QTimeEdit* fixed_time = nullptr;
    QPushButton* now = nullptr;
    QPushButton* sign = nullptr;
    ClampSpinBox* hours = nullptr;
    ClampSpinBox* minutes = nullptr;
    ClampSpinBox* seconds = nullptr;
    QPushButton* shift_reset = nullptr;
    std::array<QLabel*, 3> snippet_links{};
    // The fixed date as loaded; kept unless the user sets the pickers (they cannot hold "none" or
    // an impossible date).
    std::optional<CalendarTime> loaded_fixed;
    bool fixed_touched = false;
  };

  QMenu* SnippetMenu(int which, QWidget* parent);
  void OpenSnippetMenu(int which);

  Target target_;
  TargetControls c_;
  std::array<QMenu*, 3> snippet_menus_{};
  bool loading_ = false;
};

// The snippet menus' entries, exactly as shown; the pattern is the text before the first "  ".
QStringList SnippetEntries(int which);
QString SnippetPattern(const QString& entry);

}  // namespace kalvento::ui
