// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/pdf_report.h"

#include <gtest/gtest.h>

#include <string>

#include "export/list_builder.h"
#include "pdf/poppler_tools.h"
#include "recording_view.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

using test::PdfText;
using test::ReadPdfInfo;

// ISO A4 edges in points, short and long; a landscape page is read back with the long edge as its
// width.
constexpr double kA4Short = 595.28, kA4Long = 841.89;

// The last field is the width per character in mm; 0 gives a report width of 0 and so A4 portrait.
PdfReportRequest Request(const std::string& path, double x_width_mm = 0) {
  return {path, "Kalvento", "/home/ann/Fotos/", x_width_mm};
}

TEST(PdfReportTest, PageFormatsFollowTheReportWidth) {
  struct Case {
    double width;
    PageFormat format;
  };
  // The pairs are the short and long edges in points whatever the orientation. Below 200 mm gives
  // A4 portrait, 200 to 284.9 A4 landscape, then each bound (285, 405, 580, 830) moves one ISO
  // size up, A3 to A0. 5000 shows A0 is the largest.
  const Case cases[] = {
      {0, {"P", "595.28,841.89"}},     {199.9, {"P", "595.28,841.89"}},
      {200, {"L", "595.28,841.89"}},   {284.9, {"L", "595.28,841.89"}},
      {285, {"L", "841.89,1190.55"}},  {404, {"L", "841.89,1190.55"}},
      {405, {"L", "1190.55,1683.78"}}, {579, {"L", "1190.55,1683.78"}},
      {580, {"L", "1683.78,2383.94"}}, {829, {"L", "1683.78,2383.94"}},
      {830, {"L", "2383.94,3370.39"}}, {5000, {"L", "2383.94,3370.39"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PageFormatFor(c.width), c.format) << c.width;
}

TEST(PdfReportTest, ColumnWidthsWithAnXOf175ChooseThePageOfTheWrittenFile) {
  struct Case {
    std::array<int, kColumnCount> characters;
    double width_pt, height_pt;  // the first page as pdfinfo reads it
  };
  const Case cases[] = {
      // W = 38, 36, 36, 36, 36, 38, 38: 258 mm, A4 landscape.
      {{20, 19, 19, 19, 19, 20, 20}, kA4Long, kA4Short},
      // W(1) = 108: 328 mm, A3 landscape.
      {{60, 19, 19, 19, 19, 20, 20}, 1190.55, kA4Long},
      // 5 x 36 + 2 x 10: exactly 200 mm, A4 landscape.
      {{19, 19, 19, 19, 19, 4, 4}, kA4Long, kA4Short},
      // 640 + 5 x 36 + 10: exactly 830 mm, A0 landscape.
      {{364, 19, 19, 19, 19, 19, 4}, 3370.39, 2383.94},
  };
  for (const Case& c : cases) {
    ResultList list = test::MakeList({"/a/"});
    // Widths are indexed from 1, as MakeList fills them. They are set after MakeList so the page
    // depends only on the chosen counts, not on the texts.
    for (int k = 1; k <= kColumnCount; ++k) list.widths[k] = c.characters[k - 1];
    test::TempFolder folder;
    const std::string path = folder.path() + "report.pdf";
    test::RecordingView view;
    ASSERT_EQ(ExportPdfReport(list, Request(path, 1.75), view), ExportOutcome::kWritten);
    const test::PdfInfo info = ReadPdfInfo(path);
    ASSERT_EQ(info.pages, 1);
    ASSERT_EQ(info.page_sizes.size(), 1u);
    // pdfinfo prints sizes rounded, hence the 0.01 pt tolerance.
    EXPECT_NEAR(info.page_sizes[0].first, c.width_pt, 0.01) << c.characters[0];
    EXPECT_NEAR(info.page_sizes[0].second, c.height_pt, 0.01) << c.characters[0];
  }
}

TEST(PdfReportTest, RowsNamesAndShortenedFolderPathsShowInTheText) {
  // 300 z's make the folder far wider than its column, so the drawn text must be cut before the
  // tail.
  const std::string long_folder = "/home/ann/" + std::string(300, 'z') + "/tail-of-the-path/";
  // The rows mix umlauts and a euro sign, a name with the invalid byte 0xFF, dates with marker
  // prefixes, spacers, the long folder and a closing note.
  const ResultList list = test::MakeList({
      "/home/ann/Fotos/",
      test::Row("Grüße aus Köln €.jpg", "2019.07.14 18:03:55", "2019.07.14 18:03:55",
                "2020.01.02 03:04:05", "", "EXIF taken", "SAMEDATE"),
      test::Row(std::string("bad\xFF.jpg"), "", "", "", "", "", ""),
      test::Row("kept.jpg", "2019.07.14 18:03:55", "-- " + Text("TXT00441"), "2020.01.02 03:04:05",
                "<- " + Text("GAD00316"), "", ""),
      " ",
      long_folder,
      " ",
      Text("TXT00083"),
  });
  test::TempFolder folder;
  const std::string path = folder.path() + "report.pdf";
  test::RecordingView view;
  ASSERT_EQ(ExportPdfReport(list, Request(path), view), ExportOutcome::kWritten);
  // A written report is opened exactly once, and the wait cursor is off again afterwards.
  EXPECT_EQ(view.opened_documents, std::vector<std::string>{path});
  EXPECT_FALSE(view.wait_cursor);

  const test::PdfInfo info = ReadPdfInfo(path);
  EXPECT_EQ(info.pages, 1);
  // The document title is the request's current folder, not the folder in the list.
  EXPECT_EQ(info.title, "/home/ann/Fotos/");
  EXPECT_EQ(info.creator, "Kalvento");
  EXPECT_EQ(info.subject, Text("GAD00002"));
  const std::string text = PdfText(path);
  for (const std::string& expected :
       {std::string("Erstellt neu"), std::string("/home/ann/Fotos/"),
        std::string("Grüße aus Köln €.jpg"), std::string("2020.01.02 03:04:05"),
        std::string("EXIF taken"), std::string("bad\xEF\xBF\xBD.jpg"), Text("TXT00083"),
        "-- " + Text("TXT00441")}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
  const size_t cut = text.find("/home/ann/zzz");
  ASSERT_NE(cut, std::string::npos) << text;
  // Takes the text from the clipped folder to the end of its line; it must end in the z run with
  // "...", and the tail must appear nowhere.
  const std::string drawn = text.substr(cut, text.find('\n', cut) - cut);
  EXPECT_TRUE(drawn.ends_with("zzz...")) << drawn;
  EXPECT_EQ(text.find("tail-of-the-path"), std::string::npos);
}

TEST(PdfReportTest, ALongListContinuesOnPagesOfTheSameFormatWithoutTitleRow) {
  // 150 lines are the header, the spacer, the folder and rows IMG_1 to IMG_147, since ListOfLines
  // stops adding at 148 entries.
  const ResultList list = test::ListOfLines(150);
  test::TempFolder folder;
  const std::string path = folder.path() + "long.pdf";
  test::RecordingView view;
  ASSERT_EQ(ExportPdfReport(list, Request(path), view), ExportOutcome::kWritten);
  const test::PdfInfo info = ReadPdfInfo(path);
  ASSERT_GE(info.pages, 2);
  ASSERT_EQ(info.page_sizes.size(), static_cast<size_t>(info.pages));
  for (const auto& page : info.page_sizes) EXPECT_EQ(page, info.page_sizes[0]);
  // Page 1 alone, then page 2 to the end: the title row appears on page 1 only.
  const std::string first = PdfText(path, 1, 1);
  const std::string rest = PdfText(path, 2);
  EXPECT_NE(first.find("Erstellt neu"), std::string::npos);
  EXPECT_EQ(rest.find("Erstellt neu"), std::string::npos);
  EXPECT_NE(rest.find("IMG_147.jpg"), std::string::npos) << "the last row";
}

TEST(PdfReportTest, EveryNameOfAManyPageReportIsTextAndTheFileOpensFittedInOneColumn) {
  // 400 lines give file rows IMG_1 to IMG_397, the range the loop below checks.
  const ResultList list = test::ListOfLines(400);
  test::TempFolder folder;
  const std::string path = folder.path() + "many.pdf";
  test::RecordingView view;
  ASSERT_EQ(ExportPdfReport(list, Request(path), view), ExportOutcome::kWritten);
  ASSERT_GE(ReadPdfInfo(path).pages, 4);
  const std::string text = PdfText(path);
  for (size_t i = 1; i + 2 < 400; ++i) {
    // The trailing newline makes each name end a text line, so IMG_1 is not found inside IMG_10.
    const std::string name = "IMG_" + std::to_string(i) + ".jpg\n";
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  // poppler reads the file without a complaint: the update of the catalogue is sound.
  const test::ToolResult complaints = test::RunTool(
      "sh", {"-c", "pdfinfo \"$0\" 2>&1 >/dev/null; pdftotext \"$0\" - 2>&1 >/dev/null", path});
  EXPECT_EQ(complaints.out, "");
  const std::string bytes = test::ReadFileBytes(path);
  // The last catalogue is the one in force after the file's final update; it must set the
  // one-column layout and an open action ending in /Fit.
  const size_t catalog = bytes.rfind("/Type /Catalog");
  ASSERT_NE(catalog, std::string::npos);
  const std::string tail = bytes.substr(catalog);
  EXPECT_NE(tail.find("/PageLayout /OneColumn"), std::string::npos) << tail;
  EXPECT_NE(tail.find(" /Fit]"), std::string::npos) << tail;
}

TEST(PdfReportTest, TheEmptyListIsOneEmptyA4PortraitPage) {
  test::TempFolder folder;
  const std::string path = folder.path() + "empty.pdf";
  test::RecordingView view;
  ASSERT_EQ(ExportPdfReport(ResultList{}, Request(path), view), ExportOutcome::kWritten);
  const test::PdfInfo info = ReadPdfInfo(path);
  ASSERT_EQ(info.pages, 1);
  EXPECT_NEAR(info.page_sizes.at(0).first, kA4Short, 0.01);
  EXPECT_NEAR(info.page_sizes.at(0).second, kA4Long, 0.01);
  // Only blanks, line ends and form feeds: the page carries no drawn text.
  EXPECT_EQ(PdfText(path).find_first_not_of(" \n\f"), std::string::npos);
}

TEST(PdfReportTest, NoKeepsTheOldFileAndAStopSavesTheRowsSoFar) {
  test::TempFolder folder;
  const std::string path = folder.WriteFile("old.pdf", "old");
  test::RecordingView declining;
  declining.answer_yes = false;
  EXPECT_EQ(ExportPdfReport(test::ListOfLines(10), Request(path), declining),
            ExportOutcome::kDeclined);
  EXPECT_EQ(test::ReadFileBytes(path), "old");
  EXPECT_TRUE(declining.opened_documents.empty());

  test::RecordingView stopping;
  // Polls count lines: header 1, spacer 2, folder 3, IMG_1 4, so poll 5 stops before IMG_2 is
  // written.
  stopping.escape_at_poll = 5;  // the second file row
  EXPECT_EQ(ExportPdfReport(test::ListOfLines(10), Request(path), stopping),
            ExportOutcome::kStopped);
  ASSERT_EQ(stopping.questions.size(), 2u);  // the replace question, then the stop question
  EXPECT_EQ(stopping.questions[1].text, Text("TXT00082"));
  // The stopped report is still saved with the rows before the stop, and it is opened.
  const std::string text = PdfText(path);
  EXPECT_NE(text.find("IMG_1.jpg"), std::string::npos);
  EXPECT_EQ(text.find("IMG_2.jpg"), std::string::npos);
  EXPECT_EQ(stopping.opened_documents, std::vector<std::string>{path});
}

}  // namespace
}  // namespace kalvento
