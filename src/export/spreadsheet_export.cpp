// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/spreadsheet_export.h"

#include <array>

#include "dates/datef.h"
#include "engine/list_line.h"
#include "export/export_run.h"
#include "export/spreadsheet_writer.h"
#include "export/xml_text.h"
#include "platform/paths.h"

namespace kalvento {
namespace {

using export_run::TrimFieldBlanks;

// Writes a result list as an XML Spreadsheet 2003 workbook through SpreadsheetWriter.
// ExportSpreadsheet opens the workbook, writes the style table with WriteStyles, declares one
// Column per list column, hands each row to RowWriter and finally closes every element it opened.
// The style IDs in kColumnStyles tie these together: WriteStyles defines them, and both the Column
// elements and the file cells name them. Text in columns 2 to 5 that parses as a date is written
// as DateTime cells, everything else as escaped String cells.
constexpr std::array<std::string_view, kColumnCount> kColumnStyles = {
    "myColumn1", "myColumn2", "myColumn3", "myColumn4", "myColumn5", "myColumn6", "myColumn7"};
// Number format of the four date columns as the spreadsheet program shows them.
constexpr std::string_view kDateColumnFormat = "YYYY.MM.DD hh:mm:ss";

// Columns are numbered from 1; 2 to 5 are the four date columns.
bool IsDateColumn(int number) { return number >= 2 && number <= 5; }

void WriteStyles(SpreadsheetWriter& writer, int column_count) {
  writer.BeginStyles();
  // An empty field in Plain leaves out the matching element; an empty font_color drops the whole
  // Font element, bold included.
  struct Plain {
    std::string_view id, font_color, bold, horizontal, format;
  };
  // Only the title style has an interior fill, which shades the title row.
  writer.BeginStyle("myTitle", "", "");
  writer.StyleFont("", "", "#000000", "1");
  writer.StyleInterior("#E6E6E6", "Solid", "");
  writer.StyleAlignment("Left", "Center");
  writer.StyleNumberFormat("@");
  writer.EndStyle();
  for (const Plain& style :
       {Plain{"mySubTitle", "#000000", "1", "Left", "@"},
        Plain{"mySubTotal", "#808080", "0", "Left", "@"},
        Plain{"myTotal", "#808080", "1", "Left", "@"}, Plain{"myTextRight", "", "", "Right", "@"},
        Plain{"myLink", "#0000FF", "0", "", ""}, Plain{"myLinkBold", "#0000FF", "1", "", ""}}) {
    writer.BeginStyle(style.id, "", "");
    if (!style.font_color.empty()) writer.StyleFont("", "", style.font_color, style.bold);
    if (!style.horizontal.empty()) writer.StyleAlignment(style.horizontal, "Automatic");
    if (!style.format.empty()) writer.StyleNumberFormat(style.format);
    writer.EndStyle();
  }
  for (int number = 1; number <= column_count; ++number) {
    writer.BeginStyle(kColumnStyles[number - 1], "", "");
    // The other columns get an empty format, which SpreadsheetWriter writes as a NumberFormat
    // element without attributes.
    writer.StyleNumberFormat(IsDateColumn(number) ? kDateColumnFormat : "");
    writer.EndStyle();
  }
  writer.EndStyles();
}

// "2019-07-14T18:03:55.000", written without a temporary string.
void AppendDateTime(std::string& out, DateValue value) {
  const CalendarTime date = SplitDate(value);
  // The template supplies the separators and the fixed ".000" milliseconds; put only fills the
  // digit slots.
  char text[] = "0000-00-00T00:00:00.000";
  const auto put = [&](size_t at, int number, int digits) {
    // Digits are written from the right, so small numbers get leading zeros (hour 7 becomes "07")
    // and a number wider than its slot loses its leading digits.
    for (int i = digits - 1; i >= 0; --i, number /= 10) {
      text[at + static_cast<size_t>(i)] = static_cast<char>('0' + number % 10);
    }
  };
  put(0, date.year, 4);
  put(5, date.month, 2);
  put(8, date.day, 2);
  put(11, date.hour, 2);
  put(14, date.minute, 2);
  put(17, date.second, 2);
  // sizeof text counts the terminating null, which is not appended.
  out.append(text, sizeof text - 1);
}

class RowWriter {
 public:
  explicit RowWriter(SpreadsheetWriter& writer) : writer_(writer) {}

  void Write(size_t index, std::string_view row) {
    if (index == 0) {
      // Title cells are trimmed, share the row's style and get a fixed row height of 20.
      writer_.BeginRow("20", "myTitle");
      const RowFields fields = SplitFields(row);
      for (const std::string_view field : fields.text) StringCell(TrimFieldBlanks(field), "");
    } else if (platform::IsFolderLine(row)) {
      writer_.BeginRow("", "mySubTitle");
      // A folder line becomes one cell holding the whole line.
      StringCell(row, "");
    } else if (row.empty()) {
      writer_.BeginRow("", "");
      // An empty row still gets one empty String cell.
      StringCell(row, "");
    } else {
      writer_.BeginRow("", "");
      const RowFields fields = SplitFields(row);
      for (int number = 1; number <= kColumnCount; ++number) {
        // A name keeps its blanks: they are part of it. Names are String cells, never formulas.
        const std::string_view whole = fields.text[static_cast<size_t>(number) - 1];
        const std::string_view field = number == 1 ? whole : TrimFieldBlanks(whole);
        const std::string_view style = kColumnStyles[number - 1];
        // Non-date columns skip parsing; a date column whose text does not parse to a value above
        // 0 falls back to a String cell.
        const DateValue date = IsDateColumn(number) ? ParseDate(kDisplayMask, field) : 0;
        if (date > 0) {
          data_.clear();
          AppendDateTime(data_, date);
          // The buffer holds only digits and separators, so it goes out without escaping.
          writer_.Cell(data_, "DateTime", style, "");
        } else {
          StringCell(field, style);
        }
      }
    }
    writer_.EndRow();
  }

 private:
  void StringCell(std::string_view text, std::string_view style) {
    data_.clear();
    AppendXmlText(data_, text);
    writer_.Cell(data_, "String", style, "");
  }

  SpreadsheetWriter& writer_;
  std::string data_;  // reused for every cell
};

}  // namespace

ExportOutcome ExportSpreadsheet(const ResultList& list, const std::string& path, RunView& view) {
  // A folder as target, a declined replacement and a file that cannot be created each end the
  // export before anything is written.
  if (export_run::IsFolderTarget(path)) return ExportOutcome::kNotWritten;
  if (!export_run::ConfirmReplace(path, view)) return ExportOutcome::kDeclined;
  SpreadsheetWriter writer;
  if (!writer.OpenWorkbook(path)) return ExportOutcome::kNotWritten;
  const size_t count = list.lines.size();
  export_run::ListProgress progress(view, count, 50);

  const int column_count = export_run::ListColumnCount(list);
  WriteStyles(writer, column_count);
  writer.BeginWorksheet("Tab1", "0", "0");
  // Defaults are a column width of 60 and a row height of 15; each Column below sets its own
  // width.
  writer.BeginTable("60", "15", "");
  for (int number = 1; number <= column_count; ++number) {
    // Widths are the list's character counts times 6, so 20 characters give "120"; list.widths is
    // indexed from 1.
    writer.TableColumn(std::to_string(list.widths[number] * 6), kColumnStyles[number - 1]);
  }

  RowWriter rows(writer);
  const bool stopped = !export_run::ForEachRow(
      list, view, progress, [&rows](size_t i, std::string_view row) { rows.Write(i, row); });
  // The end tags are written also after a stop, so the rows written so far form a complete
  // workbook.
  writer.EndTable();
  writer.EndWorksheet();
  // 0 from CloseWorkbook also covers a write that failed earlier.
  const bool written = writer.CloseWorkbook() != 0;
  progress.End();
  if (!written) return ExportOutcome::kNotWritten;
  return stopped ? ExportOutcome::kStopped : ExportOutcome::kWritten;
}

}  // namespace kalvento
