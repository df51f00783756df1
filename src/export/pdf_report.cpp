// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/pdf_report.h"

#include <cmath>

#include "engine/list_line.h"
#include "export/export_run.h"
#include "pdf/pdf_writer.h"
#include "platform/paths.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Draws a result list as a PDF table. MeasureColumns sizes each column from the list's character
// widths, PageFormatFor picks a page large enough for their sum, and ReportPainter then writes
// every row through one PdfWriter. Painting assumes the regular font, the light draw color and the
// thin line width that ExportPdfReport sets up; TitleRow and folder rows change these and put them
// back before returning. ExportPdfReport calls Create twice on the same writer, first only to
// measure text and then for the file itself, so measuring must run before the page format is
// known.
constexpr std::string_view kFont = "Consolas";
constexpr double kFontSize = 9;
constexpr double kRowHeight = 3.4;
constexpr double kTitleRowHeight = kRowHeight + 1;
constexpr double kMargin = 5;
constexpr double kLineWidth = 0.25;
constexpr double kTitleLineWidth = 0.5;
// Grey levels on the 0 to 255 scale, used for all three color channels: kLight fills the title row
// and draws the separators within a group, kDark the separators between groups.
constexpr int kLight = 196;
constexpr int kDark = 64;

// Column widths in mm in list order, plus their sum, which decides the page format and the width
// of folder rows; entries past the list's column count stay 0.
struct ReportColumns {
  std::array<double, kColumnCount> widths{};  // W(1) .. W(7) in mm
  double total = 0;
};

// W(k): a text of (characters + 1) letters "X" in the report font, plus 1 mm, rounded.
ReportColumns MeasureColumns(const ResultList& list, double x_width_mm, pdf::PdfWriter& writer) {
  ReportColumns columns;
  const int count = export_run::ListColumnCount(list);
  // A list without columns leaves every width and the total at 0, so PageFormatFor gives the
  // smallest, portrait format.
  if (count == 0) return columns;
  // A writer without a file, set up only so that GetStringWidth measures in the report font;
  // ExportPdfReport creates it again for the file.
  writer.Create("P", "mm", "");
  writer.SetFont(kFont, "", kFontSize);
  for (int k = 1; k <= count; ++k) {
    // list.widths is indexed from 1, and a negative width counts as 0. Example: width 10 gives 11
    // letters, at 1.6 mm each 17.6 mm, plus 1 is 18.6, rounded to 19 mm.
    const size_t letters = static_cast<size_t>(std::max(list.widths[k], 0)) + 1;
    const double text_width = x_width_mm > 0 ? static_cast<double>(letters) * x_width_mm
                                             : writer.GetStringWidth(std::string(letters, 'X'));
    columns.widths[k - 1] = std::round(text_width + 1);
    columns.total += columns.widths[k - 1];
  }
  return columns;
}

class ReportPainter {
 public:
  // Holds references only, so the writer and the columns must outlive the painter.
  ReportPainter(pdf::PdfWriter& writer, const ReportColumns& columns)
      : writer_(writer), columns_(columns) {}

  void Row(size_t index, std::string_view row) {
    // Row 0 is always the title row, whatever its text.
    if (index == 0) {
      TitleRow(row);
    } else if (platform::IsFolderLine(row)) {
      writer_.SetFont(kFont, "B", kFontSize);
      writer_.FitCell(columns_.total, kRowHeight, row, 0, 0, "L", false, 0, "...");
      writer_.SetFont(kFont, "", kFontSize);
      writer_.Ln(-1);
    } else if (row.empty()) {
      // An empty row draws nothing and only moves down one row height.
      writer_.Ln(kRowHeight);
    } else {
      FileRow(row);
    }
  }

 private:
  void TitleRow(std::string_view row) {
    writer_.Ln(-1);
    // White borders of the thicker width part the grey filled cells; the fill is the light grey
    // set by ExportPdfReport.
    writer_.SetDrawColor(255, 255, 255);
    writer_.SetLineWidth(kTitleLineWidth);
    writer_.SetFont(kFont, "B", kFontSize);
    const RowFields fields = SplitFields(row);
    // All kColumnCount columns are drawn, also those beyond the list's own column count, whose
    // width is 0.
    for (int k = 1; k <= kColumnCount; ++k) {
      writer_.Cell(columns_.widths[k - 1], kTitleRowHeight, fields.text[k - 1], 1, 0, "L", true, 0);
    }
    // Puts back the draw color, line width and regular font that file rows rely on.
    writer_.SetDrawColor(kLight, kLight, kLight);
    writer_.SetLineWidth(kLineWidth);
    writer_.SetFont(kFont, "", kFontSize);
    writer_.Ln(-1);
  }

  // Dark lines part the groups (name, Created pair, Modified pair, information), light lines the
  // two columns within a group.
  void FileRow(std::string_view row) {
    const RowFields fields = SplitFields(row);
    for (int k = 1; k <= kColumnCount; ++k) {
      const std::string_view field = fields.text[k - 1];
      if (k < kColumnCount) {
        // The shade is the draw color for this cell's border: odd columns get dark, even ones
        // light, so column 1 (the name) is dark, 2 light inside the Created pair, 3 dark, and so
        // on.
        const int shade = k % 2 == 0 ? kLight : kDark;
        writer_.SetDrawColor(shade, shade, shade);
        writer_.Cell(columns_.widths[k - 1], kRowHeight, field, -4, 0, "L", false, 0);
      } else {
        // The last column is drawn without a border, so no separator follows it.
        writer_.Cell(columns_.widths[k - 1], kRowHeight, field, 0, 0, "L", false, 0);
      }
    }
    writer_.Ln(-1);
  }

  pdf::PdfWriter& writer_;
  const ReportColumns& columns_;
};

}  // namespace

// Thresholds are report widths in mm, each step choosing the next larger format. Example: 250 mm
// is not below 200 but is below 285, so it gets the first size turned to landscape.
PageFormat PageFormatFor(double width_mm) {
  if (width_mm < 200) return {"P", "595.28,841.89"};
  if (width_mm < 285) return {"L", "595.28,841.89"};
  if (width_mm < 405) return {"L", "841.89,1190.55"};
  if (width_mm < 580) return {"L", "1190.55,1683.78"};
  if (width_mm < 830) return {"L", "1683.78,2383.94"};
  return {"L", "2383.94,3370.39"};
}

// A failed save gives kNotWritten even after a stop; a stopped run whose file is saved still has
// its shorter report opened.
ExportOutcome ExportPdfReport(const ResultList& list, const PdfReportRequest& request,
                              RunView& view) {
  if (export_run::IsFolderTarget(request.path)) return ExportOutcome::kNotWritten;
  if (!export_run::ConfirmReplace(request.path, view)) return ExportOutcome::kDeclined;
  const size_t count = list.lines.size();
  export_run::ListProgress progress(view, count, 50);

  pdf::PdfWriter writer;
  // Columns are measured before the file is created because the page format depends on their total
  // width.
  const ReportColumns columns = MeasureColumns(list, request.x_width_mm, writer);
  const PageFormat page = PageFormatFor(columns.total);
  // Pages go to the file as they are filled; the file replaces the old one once complete.
  writer.Create(page.orientation, "mm", page.format, request.path);
  writer.AddPage(page.orientation, page.format);
  writer.SetCreator(request.creator);
  writer.SetSubject(Text("GAD00002"));
  writer.SetTitle(request.title);
  // A row that would pass the bottom margin starts a new page.
  writer.SetAutoPageBreak(true, kMargin);
  writer.SetMargins(kMargin, kMargin, kMargin);
  writer.SetDisplayMode(-1, "/OneColumn");
  writer.SetFont(kFont, "", kFontSize);
  writer.SetTextColor(0, 0, 0);
  writer.SetFillColor(kLight, kLight, kLight);
  writer.SetDrawColor(kLight, kLight, kLight);
  writer.SetLineWidth(kLineWidth);
  writer.SetXY(kMargin, kMargin);

  ReportPainter painter(writer, columns);
  // ForEachRow gives false when the run is stopped; the rows painted until then are still saved.
  const bool stopped = !export_run::ForEachRow(
      list, view, progress, [&painter](size_t i, std::string_view row) { painter.Row(i, row); });
  // A file that could not be saved is not opened: the viewer would show an old one or fail.
  const bool saved = writer.Save();
  if (saved) view.OpenDocument(request.path);
  progress.End();
  if (!saved) return ExportOutcome::kNotWritten;
  return stopped ? ExportOutcome::kStopped : ExportOutcome::kWritten;
}

}  // namespace kalvento
