// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/result_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "ui/qt_text.h"
#include "util/strings.h"

namespace kalvento::ui {
namespace {

// Right of the last column, so that its text is not cut at the edge.
constexpr int kExtentMargin = 20;
// The click's x in list pixels lies this far right of the mouse (the list's own inset).
constexpr int kClickInset = 3;
// A search hit's cell is selected this far right of the column's start.
constexpr int kHitInset = 10;

// Caps a line count at INT_MAX, so line_count_ and the scroll bar ranges never turn negative for a
// very long list.
int ClampToInt(size_t count) {
  return count > static_cast<size_t>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(count);
}

// Only A to Z shift by 32 ('A' 65 becomes 'a' 97). Every other byte stays as it is, including each
// byte of a multibyte UTF-8 sequence.
char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Counts bytes, which equals the field separators: no multibyte UTF-8 sequence contains the tab
// byte.
int TabsIn(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\t'));
}

// Every code point whose case folding is another, as {folded, code point}, sorted: the cases
// a folded character stands for. Built once, at the first search for a non-ASCII text.
const std::vector<std::pair<char32_t, char32_t>>& UnfoldTable() {
  // A static built on first use, scanning each code point once. Sorting by folded value groups all
  // code points with the same folding, ready for equal_range.
  static const std::vector<std::pair<char32_t, char32_t>> table = [] {
    std::vector<std::pair<char32_t, char32_t>> pairs;
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
      const char32_t folded = QChar::toCaseFolded(c);
      if (folded != c) pairs.emplace_back(folded, c);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }();
  return table;
}

// The UTF-8 forms of every case of the text's first character whose folding is not ASCII. Qt
// matches without case by folding each character, and ASCII folds to ASCII: a line that holds
// the text holds one of these byte for byte. Empty when the text has no such character, or one
// that could come from undecodable bytes; then no line is ruled out.
std::vector<std::string> KeyCases(const QString& text) {
  char32_t folded = 0;
  // Stops at the first character whose folding is not ASCII. A valid surrogate pair is joined into
  // one code point first, so "aé" yields é, folded 0xE9.
  for (qsizetype i = 0; i < text.size() && folded == 0; ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    }
    if (QChar::toCaseFolded(c) >= 0x80) folded = QChar::toCaseFolded(c);
  }
  // A lone surrogate has no UTF-8 form, and U+FFFD is what bad bytes decode to, so neither can be
  // looked for byte by byte. The empty result turns the prefilter off.
  if (folded == 0 || QChar::isSurrogate(folded) || folded == QChar::ReplacementCharacter) {
    return {};
  }
  std::vector<std::string> cases;
  const auto add = [&](char32_t c) {
    std::string bytes;
    AppendUtf8(bytes, c);
    cases.push_back(std::move(bytes));
  };
  // The folded form is one of the cases only when it folds to itself. The table then adds every
  // code point that folds to it: for é (0xE9), both é and É (0xC9).
  if (QChar::toCaseFolded(folded) == folded) add(folded);
  const auto& table = UnfoldTable();
  const auto range =
      std::equal_range(table.begin(), table.end(), std::pair<char32_t, char32_t>(folded, 0),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto entry = range.first; entry != range.second; ++entry) add(entry->second);
  return cases;
}

}  // namespace

// Trimmed once, so every line is compared with the same text. An ASCII text needs only its
// lower-case bytes; any other text needs the prefilter cases.
LineSearch::LineSearch(const QString& text) : text_(text.trimmed()) {
  const QByteArray utf8 = text_.toUtf8();
  const std::string_view bytes(utf8.constData(), static_cast<size_t>(utf8.size()));
  if (IsAscii(bytes)) {
    ascii_lower_ = AsciiLower(bytes);
  } else {
    key_cases_ = KeyCases(text_);
  }
}

int LineSearch::TabsBeforeHit(std::string_view line) const {
  if (!ascii_lower_.empty()) {
    // The pattern is already lower case, so only the line's bytes are lowered. Example:
    // "a\tb\tFoo" searched for "foo" hits after two tabs and gives 2, the third column.
    const auto hit = std::search(line.begin(), line.end(), ascii_lower_.begin(), ascii_lower_.end(),
                                 [](char a, char b) { return AsciiLowerChar(a) == b; });
    if (hit == line.end()) return -1;
    return TabsIn(line.substr(0, static_cast<size_t>(hit - line.begin())));
  }
  // Only lines that could hold the text in some case are decoded.
  if (!key_cases_.empty() &&
      std::none_of(key_cases_.begin(), key_cases_.end(), [&](const std::string& bytes) {
        // A raw byte find, with no decoding, rules out lines before the costlier QString
        // conversion below.
        return line.find(bytes) != std::string_view::npos;
      })) {
    return -1;
  }
  const QString decoded = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  // A tab is one UTF-16 unit, so the tabs before the hit in the decoded text match those in the
  // bytes.
  const qsizetype hit = decoded.indexOf(text_, 0, Qt::CaseInsensitive);
  if (hit < 0) return -1;
  return static_cast<int>(decoded.left(hit).count(QLatin1Char('\t')));
}

ResultGrid::ResultGrid(ResultList& list, QWidget* parent)
    : QAbstractScrollArea(parent), list_(list) {
  setObjectName(QStringLiteral("ResultList"));
  // The column layout is counted in characters times char_width_, which the fixed-pitch font keeps
  // meaningful.
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  // paintEvent fills the whole viewport itself, so Qt does not need to erase it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Must run before UpdateColumns, because the column starts are multiples of char_width_. No line
  // shows until Release sets line_count_.
  MeasureFont();
  UpdateColumns();
  UpdateScrollBars();
}

void ResultGrid::MeasureFont() {
  const QFontMetrics metrics(font());
  const int ten = metrics.horizontalAdvance(QStringLiteral("XXXXXXXXXX"));
  // The average advance of ten capitals. If the ten come to ten pixels or fewer, 7 is kept, so the
  // columns cannot collapse.
  char_width_ = ten > 10 ? ten / 10 : 7;
  // Two spare pixels per line. Text is drawn one pixel below the row's top, plus the ascent.
  line_height_ = metrics.height() + 2;
  ascent_ = metrics.ascent();
}

void ResultGrid::UpdateColumns() {
  starts_[1] = 0;
  for (int column = 1; column <= kColumnCount; ++column) {
    // Each column gets its width plus two characters of gap, and column 1 two more for the mark
    // square. With char_width_ 7 and widths 10 and 5, the starts are 0, 98 and 147.
    int width = (list_.widths[static_cast<size_t>(column)] + 2) * char_width_;
    if (column == 1) width += 2 * char_width_;
    starts_[static_cast<size_t>(column) + 1] = starts_[static_cast<size_t>(column)] + width;
  }
  // The last column ends without its two-character gap, plus kExtentMargin. The result bounds
  // horizontal scrolling.
  extent_ = starts_[kColumnCount + 1] - 2 * char_width_ + kExtentMargin;
}

// At least one, so the page step and the vertical range stay usable in a viewport shorter than a
// line.
int ResultGrid::VisibleLines() const { return std::max(1, viewport()->height() / line_height_); }

int ResultGrid::TopLine() const { return verticalScrollBar()->value(); }

void ResultGrid::UpdateScrollBars() {
  const int visible = VisibleLines();
  // The vertical bar counts lines: 120 lines with 30 visible give a range of 0..90, so the last
  // line ends a full page.
  verticalScrollBar()->setRange(0, std::max(0, line_count_ - visible));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int width = viewport()->width();
  // The horizontal bar counts list pixels. While held there is nothing to scroll.
  horizontalScrollBar()->setRange(0, held_ ? 0 : std::max(0, extent_ - width));
  horizontalScrollBar()->setPageStep(std::max(width, 1));
  horizontalScrollBar()->setSingleStep(char_width_);
}

// Leaves line_count_ and the selection alone. While held_ is set, paintEvent draws only the
// background, and input and query methods return early.
void ResultGrid::Hold() {
  held_ = true;
  viewport()->update();
}

void ResultGrid::Release() {
  held_ = false;
  // The run may have changed the lines and the column widths, so the count, columns and bars are
  // all redone. A selection past the new end is dropped.
  line_count_ = ClampToInt(list_.lines.size());
  if (selected_ >= line_count_) selected_ = -1;
  UpdateColumns();
  UpdateScrollBars();
  viewport()->update();
}

void ResultGrid::ResetSelection() {
  selected_ = -1;
  // click_x_ 0 lies in no column, because ColumnAt needs a start strictly below x.
  click_x_ = 0;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

QColor ResultGrid::HighlightColour() const { return GridColoursFor(palette()).highlight; }

void ResultGrid::PaintLine(QPainter& painter, int line, int top) const {
  // Subtracting the scroll value turns list x into viewport x. top is the row's y in the viewport.
  const int x0 = -horizontalScrollBar()->value();
  const std::string_view whole = list_.lines[static_cast<size_t>(line)].text;
  const QColor& row = line == 0                       ? colours_.header
                      : platform::IsFolderLine(whole) ? colours_.folder
                                                      : colours_.row;
  painter.fillRect(0, top, viewport()->width(), line_height_, row);
  const RowFields fields = FieldsOf(static_cast<size_t>(line));
  const uint8_t mark = list_.lines[static_cast<size_t>(line)].mark;
  const bool grey = mark == 0 && line > 1 && fields.count > 1;
  const bool selected = line == selected_;
  for (int column = 1; column <= fields.count; ++column) {
    const int start = starts_[static_cast<size_t>(column)];
    const int end = starts_[static_cast<size_t>(column) + 1];
    // Drawing stops at the first column starting beyond the viewport. Each separator is 2 px wide,
    // 6 px left of its column, and its colour alternates with column parity.
    if (x0 + start - 6 > viewport()->width()) break;
    painter.fillRect(x0 + start - 6, top, 2, line_height_,
                     column % 2 == 0 ? colours_.even_bar : colours_.odd_bar);
    const std::string_view field = fields.text[static_cast<size_t>(column) - 1];
    QString shown = QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
    if (column == 1 && IsContentLine(field)) {
      // For a content line, the first field gets a prefix: ≡ for the header and for single-field
      // lines, a filled square when marked, an empty square otherwise.
      const char16_t* prefix = line == 0 || fields.count == 1 ? u"≡ " : mark > 0 ? u"■ " : u"□ ";
      shown.prepend(QString::fromUtf16(prefix));
    }
    if (selected) {
      // A single-field line highlights only its text's width. Otherwise only the column that holds
      // click_x_ is highlighted.
      if (fields.count == 1) {
        const int width = painter.fontMetrics().horizontalAdvance(shown);
        painter.fillRect(x0 + start + 2, top, width, line_height_, colours_.highlight);
      } else if (start < click_x_ && click_x_ < end) {
        painter.fillRect(x0 + start - 4, top, end - start - 2, line_height_, colours_.highlight);
      }
    }
    // Grey for unmarked lines overrides the prefix colours.
    const QColor& colour = grey                      ? colours_.unmarked
                           : field.starts_with("<-") ? colours_.written
                           : field.starts_with("!!") ? colours_.failed
                           : field.starts_with("--") ? colours_.unmarked
                                                     : colours_.text;
    painter.setPen(colour);
    painter.drawText(x0 + start + 2, top + 1 + ascent_, shown);
  }
}

void ResultGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // The palette's colours, once per paint: a dark desktop gets a dark list.
  colours_ = GridColoursFor(palette());
  // Filling the whole viewport first meets the opaque-paint attribute and paints the area below
  // the last line.
  painter.fillRect(viewport()->rect(), colours_.row);
  if (held_) return;
  painter.setFont(font());
  const int top = TopLine();
  const int last = std::min(line_count_, top + viewport()->height() / line_height_ + 1);
  for (int line = top; line < last; ++line) {
    PaintLine(painter, line, (line - top) * line_height_);
  }
}

void ResultGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void ResultGrid::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // A font change alters char_width_ and the line height, so the layout and bars are redone. A
  // palette change needs only a repaint.
  if (event->type() == QEvent::FontChange) {
    MeasureFont();
    UpdateColumns();
    UpdateScrollBars();
  }
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    viewport()->update();
  }
}

int ResultGrid::LineAtY(int y) const {
  if (y < 0) return -1;
  const int line = TopLine() + y / line_height_;
  return line < line_count_ ? line : -1;
}

int ResultGrid::ColumnAt(int click_x) const {
  for (int column = 1; column <= kColumnCount; ++column) {
    // Strict bounds: an x exactly on a column start belongs to no column, and 0 means outside them
    // all.
    if (starts_[static_cast<size_t>(column)] < click_x &&
        click_x < starts_[static_cast<size_t>(column) + 1]) {
      return column;
    }
  }
  return 0;
}

void ResultGrid::mousePressEvent(QMouseEvent* event) {
  if (held_) return;
  const QPoint at = event->position().toPoint();
  const int line = LineAtY(at.y());
  if (line < 0 || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
    return;
  }
  selected_ = line;
  // Kept in list pixels, so it names the same column after horizontal scrolling.
  click_x_ = at.x() + horizontalScrollBar()->value() + kClickInset;
  // A right click only selects: it opens the menu for this line and changes no mark.
  if (event->button() == Qt::LeftButton && 0 < click_x_ && click_x_ < 2 * char_width_) {
    // Only a left click within the first two character widths, where the square is drawn, flips
    // the mark.
    FlipMark(line);
  }
  Changed();
  if (event->button() == Qt::RightButton) {
    emit MenuRequested(event->globalPosition().toPoint());
  }
}

void ResultGrid::contextMenuEvent(QContextMenuEvent* event) {
  // A right click has opened the menu already.
  if (held_ || event->reason() == QContextMenuEvent::Mouse) return;
  // The menu key opens the menu under the selected row, at the last click's x in viewport pixels.
  // Without a selection it opens under the first row.
  const int row = selected_ < 0 ? 0 : selected_ - TopLine();
  const int x = std::max(0, click_x_ - horizontalScrollBar()->value());
  emit MenuRequested(viewport()->mapToGlobal(QPoint(x, (row + 1) * line_height_)));
}

void ResultGrid::FlipMark(int line) {
  if (line < 0 || line >= line_count_) return;
  // Out-of-range lines are ignored. The engine function applies the mark rule to the list.
  kalvento::FlipMark(list_, static_cast<size_t>(line));
  viewport()->update();
}

void ResultGrid::EnsureVisible(int line, int click_x) {
  const int top = TopLine();
  const int visible = VisibleLines();
  if (line < top) verticalScrollBar()->setValue(line);
  // Brings the line to the first or the last visible row, whichever side it lies on, then brings
  // its column into view.
  if (line >= top + visible) verticalScrollBar()->setValue(line - visible + 1);
  const int column = ColumnAt(click_x);
  if (column == 0) return;
  // start includes the two characters left of the column. A column wider than the viewport is
  // scrolled to show its start, never past it.
  const int start = starts_[static_cast<size_t>(column)] - 2 * char_width_;
  const int end = starts_[static_cast<size_t>(column) + 1];
  QScrollBar* bar = horizontalScrollBar();
  if (start < bar->value()) bar->setValue(start);
  if (end > bar->value() + viewport()->width()) {
    bar->setValue(std::min(start, end - viewport()->width()));
  }
}

void ResultGrid::SelectCell(int line, int click_x) {
  if (line < 0 || line >= line_count_) return;
  selected_ = line;
  click_x_ = click_x;
  EnsureVisible(line, click_x);
  Changed();
}

void ResultGrid::MoveSelection(int line) {
  if (line_count_ == 0) return;
  // Clamping keeps the move inside the list, and keeping click_x_ keeps the same column selected.
  SelectCell(std::clamp(line, 0, line_count_ - 1), click_x_);
}

void ResultGrid::keyPressEvent(QKeyEvent* event) {
  // When held or empty, keys fall through to the scroll area's own handling.
  if (held_ || line_count_ == 0) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const int at = std::max(selected_, 0);
  const int page = VisibleLines();
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(CurrentCellText());
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
      return MoveSelection(selected_ < 0 ? 0 : at - 1);
    case Qt::Key_Down:
      return MoveSelection(selected_ < 0 ? 0 : at + 1);
    case Qt::Key_PageUp:
      return MoveSelection(at - page);
    case Qt::Key_PageDown:
      return MoveSelection(at + page);
    case Qt::Key_Home:
      return MoveSelection(0);
    case Qt::Key_End:
      return MoveSelection(line_count_ - 1);
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Steps one column, clamped to 1..kColumnCount. The new x lies two characters into the
      // column, so ColumnAt finds it again.
      const int column =
          std::clamp(ColumnAt(click_x_) + (event->key() == Qt::Key_Left ? -1 : 1), 1, kColumnCount);
      return SelectCell(at, starts_[static_cast<size_t>(column)] + 2 * char_width_);
    }
    case Qt::Key_Space:
      if (selected_ >= 0) {
        FlipMark(selected_);
        Changed();
      }
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

QString ResultGrid::CurrentCellText() const {
  if (held_ || selected_ < 0 || selected_ >= line_count_) return {};
  const RowFields fields = FieldsOf(static_cast<size_t>(selected_));
  // A line of one field copies its whole text. A column past the line's last field gives an empty
  // text.
  if (fields.count == 1) return Q(list_.lines[static_cast<size_t>(selected_)].text);
  const int column = ColumnAt(click_x_);
  if (column == 0 || column > fields.count) return {};
  const std::string_view field = fields.text[static_cast<size_t>(column) - 1];
  return QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
}

QString ResultGrid::LineCounterText() const {
  // The line number is 1-based. Without a selection, both numbers are 0.
  const int line = selected_ < 0 ? 0 : selected_ + 1;
  const int count = selected_ < 0 ? 0 : line_count_;
  return QStringLiteral("%1 %2 / %3").arg(T("GAD00221")).arg(line).arg(count);
}

// Every selection change passes through here: a repaint, then a new counter text.
void ResultGrid::Changed() {
  viewport()->update();
  emit LineCounterChanged(LineCounterText());
}

bool ResultGrid::Search(const LineSearch& search, int from) {
  if (held_ || search.Empty()) return false;
  // A negative start is treated as 0.
  for (int line = std::max(from, 0); line < line_count_; ++line) {
    int tabs = search.TabsBeforeHit(list_.lines[static_cast<size_t>(line)].text);
    if (tabs < 0) continue;
    // A hit in a field beyond the last column counts as a hit in the last column.
    tabs = std::min(tabs, kColumnCount - 1);
    int characters = 0;  // of the columns left of the hit's
    for (int column = 1; column <= tabs; ++column) {
      characters += list_.widths[static_cast<size_t>(column)];
    }
    selected_ = line;
    // The hit's column start plus kHitInset lies inside that column, so that cell is selected.
    click_x_ = starts_[static_cast<size_t>(tabs) + 1] + kHitInset;
    // Scrolls to the summed widths of the columns left of the hit; EnsureVisible then adjusts.
    // Widths 10 and 5 before column 3 give 15 characters, which is 105 px at width 7.
    horizontalScrollBar()->setValue(characters * char_width_);
    EnsureVisible(line, click_x_);
    Changed();
    return true;
  }
  return false;
}

bool ResultGrid::SearchFirst(const QString& text) {
  // Clearing the selection first means a failed search leaves no line selected.
  horizontalScrollBar()->setValue(0);
  selected_ = -1;
  click_x_ = 0;
  Changed();
  return Search(LineSearch(text), 0);
}

bool ResultGrid::SearchNext(const QString& text) {
  // Starts after the selected line. A failure changes nothing, so the selection stays.
  return Search(LineSearch(text), selected_ < 0 ? 0 : selected_ + 1);
}

std::string ResultGrid::FolderOfSelection() const {
  if (held_ || selected_ < 0 || selected_ >= line_count_) return {};
  // The engine derives the path from the list and the line index.
  return FolderOfLine(list_, static_cast<size_t>(selected_));
}

std::string ResultGrid::FileOfSelection() const {
  if (held_ || selected_ < 0 || selected_ >= line_count_) return {};
  return FileOfLine(list_, static_cast<size_t>(selected_));
}

bool ResultGrid::RemoveSelectedLine() {
  if (held_ || selected_ < 0 || selected_ >= line_count_) return false;
  // The engine decides whether the line is a file line. Only after it removes one are the count
  // and bars adjusted.
  if (!RemoveFileLine(list_, static_cast<size_t>(selected_))) return false;
  --line_count_;
  // The same index now holds the next line. If the removed line was the last, the selection moves
  // to the new last line.
  selected_ = std::min(selected_, line_count_ - 1);
  UpdateScrollBars();
  Changed();
  return true;
}

}  // namespace kalvento::ui
