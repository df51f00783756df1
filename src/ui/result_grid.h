// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QMouseEvent>
#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/list_line.h"
#include "engine/result_list.h"
#include "ui/grid_colours.h"

namespace kalvento::ui {

// A search text prepared once for every line: an ASCII text is compared byte by byte without
// case; any other by Qt's case folding on the line's text.
class LineSearch {
 public:
  explicit LineSearch(const QString& text);
  bool Empty() const { return text_.isEmpty(); }
  // The tabs before the first hit in `line` (the hit's column - 1), or -1 when it has none.
  int TabsBeforeHit(std::string_view line) const;

 private:
  QString text_;
  std::string ascii_lower_;  // empty when the text is not ASCII
  // Else: a line holding none of these cannot hold the text.
  std::vector<std::string> key_cases_;
};

// The result list as a grid the window paints itself: one text line per row, its fields in the
// run's columns, a mark square at the start of each line and one selected cell. It reads the
// engine's lines in place, paints only the rows on screen and keeps nothing per line, so a
// million lines cost no more than a hundred. While a run writes the list the grid is held: it
// shows an empty list and never reads it until the run hands it back with Release().
class ResultGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr QRgb kHeaderColour = 0xCCCCCC;
  static constexpr QRgb kFolderColour = 0xEEEEEE;
  static constexpr QRgb kRowColour = 0xFFFFFF;
  static constexpr QRgb kEvenBarColour = 0x999999;
  static constexpr QRgb kOddBarColour = 0xEEEEEE;
  static constexpr QRgb kUnmarkedColour = 0x808080;
  static constexpr QRgb kWrittenColour = 0x00C400;  // fields beginning "<-"
  static constexpr QRgb kFailedColour = 0xFF0000;   // fields beginning "!!"

  ResultGrid(ResultList& list, QWidget* parent);

  // Before a run touches the list, and after it has ended.
  void Hold();
  void Release();
  bool Held() const { return held_; }
  // A new analysis: no line selected, the cell back at the start.
  void ResetSelection();

  int LineCount() const { return line_count_; }
  int VisibleLines() const;
  int TopLine() const;
  // -1 while no line is selected.
  int SelectedLine() const { return selected_; }
  int ClickX() const { return click_x_; }
  int CharWidth() const { return char_width_; }
  int LineHeight() const { return line_height_; }
  // Left edge of column 1..7 in list pixels (column 8: the end of column 7).
  int ColumnStart(int column) const { return starts_[static_cast<size_t>(column)]; }
  // The selected cell's text (the whole line for a line of one field); empty without selection.
  QString CurrentCellText() const;
  // "Zeile 3 / 120" for the selected line.
  QString LineCounterText() const;
  // The background of the selected cell as painted (the palette's selection, toned down).
  QColor HighlightColour() const;

  // Selects `line` and the cell at list x `click_x`, scrolled into view.
  void SelectCell(int line, int click_x);
  // A click on the square of `line` (the list's mark rule, FlipMark in engine/list_line.h).
  void FlipMark(int line);
  // Searches from the top / after the selected line for `text` (blanks trimmed, case ignored).
  // False when it was not found; then searching from the top leaves no line selected and
  // searching on keeps the selection.
  bool SearchFirst(const QString& text);
  bool SearchNext(const QString& text);
  // The folder and the file of the selected line as absolute paths; empty when it has none.
  std::string FolderOfSelection() const;
  std::string FileOfSelection() const;
  // Removes the selected file line; false when the selection is no file line (the header, a
  // folder, a spacer, a note) and nothing was removed.
  bool RemoveSelectedLine();

 signals:
  void LineCounterChanged(const QString& text);
  // Right click or the menu key: the pop-up menu at `global`.
  void MenuRequested(const QPoint& global);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Clicks in quick succession each count: every one flips its square.
  void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The bars count lines and pixels; the painter reads them, nothing is moved.
  void scrollContentsBy(int, int) override { viewport()->update(); }

 private:
  RowFields FieldsOf(size_t line) const { return FieldsOfLine(list_.lines[line].text); }
  void MeasureFont();
  void UpdateColumns();
  void UpdateScrollBars();
  void PaintLine(class QPainter& painter, int line, int top) const;
  int ColumnAt(int click_x) const;
  int LineAtY(int y) const;
  void EnsureVisible(int line, int click_x);
  void MoveSelection(int line);
  bool Search(const LineSearch& search, int from);
  void Changed();

  ResultList& list_;
  bool held_ = false;
  int line_count_ = 0;
  int selected_ = -1;
  int click_x_ = 0;
  int char_width_ = 7;
  int line_height_ = 14;
  int ascent_ = 11;
  std::array<int, kColumnCount + 2> starts_{};
  GridColours colours_;
  int extent_ = 0;
};

}  // namespace kalvento::ui
