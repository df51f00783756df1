/*
 * Presents the engine's result list to Qt views as a flat, read-only list of text rows, without
 * copying it. Hold and Release surround a run with model resets, so attached views drop their rows
 * and ask again. shown_ is the line count taken at Release and stays 0 while held. data answers
 * only the display role, with each row laid out by RowText.
 */
#include "ui/result_model.h"

#include <limits>

namespace kalvento::ui {

void ResultModel::Hold() {
  beginResetModel();
  held_ = true;
  shown_ = 0;
  endResetModel();
}

void ResultModel::Release() {
  beginResetModel();
  held_ = false;
  const size_t count = list_.lines.size();
  shown_ = count > static_cast<size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(count);
  endResetModel();
}

// Each column adds its width plus a two-blank gap. Returns 0 while held.
int ResultModel::WidestRowCharacters() const {
  if (held_) return 0;
  int characters = 0;
  for (int column = 1; column <= kColumnCount; ++column) {
    characters += list_.widths[static_cast<size_t>(column)] + 2;
  }
  return characters;
}

int ResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || held_ ? 0 : shown_;
}

QString ResultModel::RowText(int row) const {
  const std::string& text = list_.lines[static_cast<size_t>(row)].text;
  // Each field padded to its column's width, as in the fixed-pitch list; bad UTF-8 shows U+FFFD.
  QString out;
  int column = 1;
  size_t start = 0;
  while (true) {
    const size_t tab = text.find('\t', start);
    const std::string_view field(text.data() + start,
                                 (tab == std::string::npos ? text.size() : tab) - start);
    QString shown = QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
    if (tab == std::string::npos) {
      out += shown;
      break;
    }
    // Fields beyond the last column get no padding, and the last field gets none either. With a
    // width of 3, "ab\tcd" becomes "ab   cd".
    const int width = column <= kColumnCount ? list_.widths[static_cast<size_t>(column)] : 0;
    out += shown.leftJustified(width) + QStringLiteral("  ");
    ++column;
    start = tab + 1;
  }
  return out;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  // Rows at or past shown_ are refused, so lines added after Release are never read.
  if (held_ || !index.isValid() || index.row() >= shown_) return {};
  if (role == Qt::DisplayRole) return RowText(index.row());
  return {};
}

}  // namespace kalvento::ui
