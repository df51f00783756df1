// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "pdf/font_lookup.h"
#include "pdf/poppler_tools.h"
#include "test_support.h"
#include "util/strings.h"

namespace kalvento::pdf {
namespace {

using test::PdfText;
using test::ReadFileBytes;
using test::ReadPdfInfo;

// A started document with one page, the usual report settings and a monospaced font.
void StartDocument(PdfWriter& writer, const std::string& path, std::string_view orientation = "P",
                   std::string_view format = "") {
  // An ASSERT failing in this void helper returns only from the helper, so the calling test goes
  // on drawing after the failure has been recorded.
  ASSERT_TRUE(writer.Create(orientation, "mm", format, path)) << writer.LastError();
  ASSERT_TRUE(writer.AddPage(orientation, format)) << writer.LastError();
  // The 5 mm break margin and the start at y 5 are what the page-break test's count of 58 rows a
  // page rests on.
  writer.SetMargins(5, 5, 5);
  writer.SetAutoPageBreak(true, 5);
  // Consolas need not be installed, because ChooseFontFile then picks an installed monospaced
  // TrueType font, as the second FontLookup test checks.
  ASSERT_TRUE(writer.SetFont("Consolas", "", 9));
  writer.SetXY(5, 5);
}

TEST(FontLookupTest, AFamilyThatIsNotInstalledIsNotSubstituted) {
  // A missing family gives an empty path rather than some other font, so callers can tell it from
  // a match.
  EXPECT_TRUE(FindFontFile("Kalvento No Such Family", false).path.empty());
  // The lower-case query still yields the family's own spelling, so the expectations require
  // matching that ignores case.
  const FontFile dejavu = FindFontFile("dejavu sans mono", false);
  EXPECT_EQ(dejavu.family, "DejaVu Sans Mono");
  EXPECT_TRUE(dejavu.path.ends_with("DejaVuSansMono.ttf")) << dejavu.path;
}

TEST(FontLookupTest, MissingConsolasFallsBackToAnInstalledMonospacedTrueTypeFont) {
  const FontFile regular = ChooseFontFile("Consolas", false);
  const FontFile bold = ChooseFontFile("Consolas", true);
  ASSERT_FALSE(regular.path.empty());
  ASSERT_TRUE(test::PathExistsForTesting(regular.path));
  // Only where Consolas really is missing is the fallback pinned to DejaVu Sans Mono; elsewhere
  // the test checks just that the regular and bold faces are different files.
  if (FindFontFile("Consolas", false).path.empty()) {
    EXPECT_EQ(regular.family, "DejaVu Sans Mono");
    EXPECT_TRUE(bold.path.ends_with("DejaVuSansMono-Bold.ttf")) << bold.path;
  }
  EXPECT_NE(regular.path, bold.path);
}

TEST(PdfWriterTest, NonAsciiAndBadBytesShowWithTheEmbeddedFontInCompressedStreams) {
  test::TempFolder folder;
  const std::string path = folder.path() + "text.pdf";
  PdfWriter writer;
  StartDocument(writer, path);
  writer.Cell(100, 3.4, "Grüße Ωmega 東京", 0, 1, "L", false, 0);
  // The literal is split because a hex escape takes every hex digit that follows, and "\xFFb"
  // would swallow the 'b' of "byte".
  writer.Cell(100, 3.4,
              std::string("bad\xFF"
                          "byte"),
              0, 1, "L", false, 0);
  // Switching to bold mid-document needs a second face, which the embedding check below covers
  // too.
  writer.SetFont("Consolas", "B", 9);
  writer.Cell(100, 3.4, "fett äöü", 0, 1, "L", false, 0);
  ASSERT_TRUE(writer.Save()) << writer.LastError();

  const std::string text = PdfText(path);
  EXPECT_NE(text.find("Grüße Ωmega"), std::string::npos) << text;
  // The invalid byte 0xFF must come back as U+FFFD, whose UTF-8 form is EF BF BD, with the text
  // around it kept.
  EXPECT_NE(text.find("bad\xEF\xBF\xBD"
                      "byte"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("fett äöü"), std::string::npos) << text;
  const std::string fonts = test::RunTool("pdffonts", {path}).out;
  EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
  // A pdffonts row with "no" in its embedded column would show a font the viewer has to find on
  // its own.
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded:\n" << fonts;
  const std::string bytes = ReadFileBytes(path);
  EXPECT_NE(bytes.find("/FlateDecode"), std::string::npos);
  // Text operators followed by ET appear in the raw bytes only if a content stream was written
  // without Flate compression.
  EXPECT_EQ(bytes.find("Tj\nET"), std::string::npos) << "content stream left uncompressed";
}

TEST(PdfWriterTest, PageFormatOrientationInformationAndViewerPreferences) {
  test::TempFolder folder;
  const std::string path = folder.path() + "a3.pdf";
  PdfWriter writer;
  // The format is width,height in points, A3 upright here; "L" swaps them, so pdfinfo must report
  // 1190.55 x 841.89 even though the unit is mm.
  StartDocument(writer, path, "L", "841.89,1190.55");
  writer.SetCreator("Kalvento");
  writer.SetSubject("Ergebnisliste");
  // A title with slashes and non-ASCII letters has to come back unchanged through the info
  // dictionary.
  writer.SetTitle("/home/jürgen/Bilder/");
  // The assertions below expect this call to write /PageLayout /OneColumn and an /OpenAction with
  // /Fit.
  writer.SetDisplayMode(-1, "/OneColumn");
  writer.Cell(50, 3.4, "x", 0, 0, "L", false, 0);
  ASSERT_TRUE(writer.Save()) << writer.LastError();

  const test::PdfInfo info = ReadPdfInfo(path);
  ASSERT_EQ(info.pages, 1);
  ASSERT_EQ(info.page_sizes.size(), 1u);
  EXPECT_NEAR(info.page_sizes[0].first, 1190.55, 0.01);
  EXPECT_NEAR(info.page_sizes[0].second, 841.89, 0.01);
  EXPECT_EQ(info.title, "/home/jürgen/Bilder/");
  EXPECT_EQ(info.creator, "Kalvento");
  EXPECT_EQ(info.subject, "Ergebnisliste");
  const std::string bytes = ReadFileBytes(path);
  EXPECT_NE(bytes.find("/PageLayout /OneColumn"), std::string::npos);
  EXPECT_NE(bytes.find("/OpenAction"), std::string::npos);
  EXPECT_NE(bytes.find("/Fit"), std::string::npos);
}

TEST(PdfWriterTest, AutomaticPageBreakKeepsFormatAndXAndStartsAtTheTop) {
  test::TempFolder folder;
  const std::string path = folder.path() + "pages.pdf";
  PdfWriter writer;
  StartDocument(writer, path, "L", "");
  // A4 landscape: 210 mm high; rows from y 5 while y + 3.4 <= 205: 58 rows a page.
  for (int row = 1; row <= 120; ++row) {
    writer.SetXY(20, writer.Y());
    writer.Cell(60, 3.4, "row " + std::to_string(row), 0, 0, "L", false, 0);
    // Row 59 is the first that does not fit: it would start at 5 + 58 × 3.4 = 202.2 and end at
    // 205.6, past 205. So it opens page 2 at y 5, and x 20 plus its 60 mm width gives 80.
    if (row == 59) {
      EXPECT_EQ(writer.PageCount(), 2);
      EXPECT_DOUBLE_EQ(writer.X(), 80);
      EXPECT_DOUBLE_EQ(writer.Y(), 5);
    }
    // The count of 58 rows a page holds only if this steps down by the 3.4 of the cell just drawn.
    writer.Ln(-1);
  }
  ASSERT_TRUE(writer.Save()) << writer.LastError();

  const test::PdfInfo info = ReadPdfInfo(path);
  // 120 rows are 58 + 58 on the first two pages and 4 on a third.
  ASSERT_EQ(info.pages, 3);
  for (const auto& [width, height] : info.page_sizes) {
    EXPECT_NEAR(width, 841.89, 0.01);
    EXPECT_NEAR(height, 595.28, 0.01);
  }
  const std::string first = PdfText(path, 1, 1);
  const std::string second = PdfText(path, 2, 2);
  EXPECT_NE(first.find("row 58\n"), std::string::npos);
  EXPECT_EQ(first.find("row 59"), std::string::npos);
  EXPECT_NE(second.find("row 59\n"), std::string::npos);
  // Row 116 is the last that fits on page 2: 2 × 58.
  EXPECT_NE(second.find("row 116\n"), std::string::npos);
}

TEST(PdfWriterTest, FitCellDrawsTheLongestFittingPartWithTheSuffixAndReturnsTheRest) {
  test::TempFolder folder;
  const std::string path = folder.path() + "fit.pdf";
  PdfWriter writer;
  StartDocument(writer, path);
  const double letter = writer.GetStringWidth("X");
  ASSERT_GT(letter, 1.0);
  EXPECT_NEAR(writer.GetStringWidth("XXXXXXXXXX"), 10 * letter, 1e-9);
  // Eight letters of two UTF-8 bytes each measure as eight letters, so widths count characters,
  // not bytes.
  EXPECT_NEAR(writer.GetStringWidth("äöüßéèêÄ"), 8 * letter, 1e-9) << "a monospaced font";

  // 1 mm inside each side: a 12.5-letter cell holds 10 letters and a bit.
  const double width = 10.5 * letter + 2;
  // Text that fits is drawn whole, and the empty rest tells the caller nothing is left.
  EXPECT_EQ(writer.FitCell(width, 3.4, "short", 0, 1, "L", false, 0, "..."), "");
  const std::string long_text = "/home/ännchen/Ablage/Bilder/";
  // "/home/ä" (7 letters) plus "..." (3) makes 10 letters, within 10.5. One more letter would make
  // 11, so the rest starts right after the ä.
  const std::string rest = writer.FitCell(width, 3.4, long_text, 0, 1, "L", false, 0, "...");
  EXPECT_EQ(rest, long_text.substr(std::string("/home/ä").size()));
  // The cut falls after the two bytes of ä, not inside them, so the rest is still valid UTF-8.
  EXPECT_TRUE(IsValidUtf8(rest));
  ASSERT_TRUE(writer.Save()) << writer.LastError();

  const std::string text = PdfText(path);
  EXPECT_NE(text.find("short\n"), std::string::npos) << text;
  EXPECT_NE(text.find("/home/ä...\n"), std::string::npos) << text;
  // Only the fitting part is drawn; the returned rest never reaches the page.
  EXPECT_EQ(text.find("Bilder"), std::string::npos) << text;
}

TEST(PdfWriterTest, AnEmptyDocumentIsOneA4PortraitPage) {
  test::TempFolder folder;
  const std::string path = folder.path() + "empty.pdf";
  PdfWriter writer;
  // Save without any AddPage still writes one page, A4 upright: 595.28 x 841.89 points.
  ASSERT_TRUE(writer.Create("P", "mm", "", path));
  ASSERT_TRUE(writer.Save()) << writer.LastError();
  const test::PdfInfo info = ReadPdfInfo(path);
  ASSERT_EQ(info.pages, 1);
  EXPECT_NEAR(info.page_sizes.at(0).first, 595.28, 0.01);
  EXPECT_NEAR(info.page_sizes.at(0).second, 841.89, 0.01);
}

TEST(PdfWriterTest, LibraryErrorsAreResultsAndEndTheDocument) {
  test::TempFolder folder;
  const std::string refused = folder.path() + "refused.pdf";
  PdfWriter writer;
  // Pages above 14,400 points are refused.
  ASSERT_TRUE(writer.Create("P", "pt", "20000,30000", refused));
  // Once the library refuses the page, the error is kept, and the cell drawn next must be ignored
  // without harm.
  EXPECT_FALSE(writer.AddPage("P", ""));
  EXPECT_FALSE(writer.LastError().empty());
  writer.Cell(10, 10, "ignored", 1, 0, "L", true, 0);
  EXPECT_FALSE(writer.Save());
  // A failed save leaves neither the target nor any temporary file in the folder.
  EXPECT_FALSE(test::PathExistsForTesting(refused));
  EXPECT_TRUE(test::EntryNames(folder.path()).empty()) << "no temporary file left";

  // A new document starts clean.
  ASSERT_TRUE(writer.Create("P", "mm", ""));
  EXPECT_TRUE(writer.LastError().empty());
  EXPECT_FALSE(writer.Save()) << "a document that only measures has no file";
  // An unknown unit, an unknown orientation and a format that is not two numbers each fail at
  // Create.
  EXPECT_FALSE(writer.Create("P", "furlong", ""));
  EXPECT_FALSE(writer.Create("Q", "mm", ""));
  EXPECT_FALSE(writer.Create("P", "mm", "wide,high"));
}

TEST(PdfWriterTest, AFailedSaveLeavesTheOldFile) {
  test::TempFolder folder;
  const std::string old_file = folder.WriteFile("old.pdf", "old contents");
  PdfWriter writer;
  // A folder that does not exist is reported by Create itself, before anything is drawn.
  EXPECT_FALSE(writer.Create("P", "mm", "", folder.path() + "missing/folder.pdf"));
  EXPECT_FALSE(writer.LastError().empty());
  // A folder of the name is not replaced.
  const std::string blocked = folder.MakeFolder("blocked.pdf");
  folder.WriteFile("blocked.pdf/keep", "x");
  // A folder at the target name makes Create fail, and the folder and its contents stay.
  EXPECT_FALSE(writer.Create("P", "mm", "", folder.path() + "blocked.pdf"));
  EXPECT_TRUE(test::PathExistsForTesting(blocked + "keep"));

  // A document drawn but not saved leaves the old file and no temporary one.
  StartDocument(writer, old_file);
  writer.Cell(10, 3.4, "new", 0, 0, "L", false, 0);
  // Starting a new document drops the unsaved one, so the old file keeps its bytes. The two
  // entries are old.pdf and the blocked.pdf folder, so no temporary file is left.
  ASSERT_TRUE(writer.Create("P", "mm", ""));
  EXPECT_EQ(ReadFileBytes(old_file), "old contents");
  EXPECT_EQ(test::EntryNames(folder.path()).size(), 2u);

  StartDocument(writer, old_file);
  writer.Cell(10, 3.4, "new", 0, 0, "L", false, 0);
  // Until Save completes, the target still holds the old bytes.
  EXPECT_EQ(ReadFileBytes(old_file), "old contents") << "replaced only when complete";
  ASSERT_TRUE(writer.Save()) << writer.LastError();
  EXPECT_EQ(ReadFileBytes(old_file).substr(0, 5), "%PDF-");
  EXPECT_NE(PdfText(old_file).find("new"), std::string::npos);
}

// The page as pdftoppm draws it at 72 dpi in grey: one byte a point, 0 black.
struct GreyPage {
  int width = 0;
  int height = 0;
  std::string pixels;
  // Rows are stored top first, so (x, y) is byte y × width + x; the test checks the page size
  // before reading.
  int At(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]); }
};

GreyPage RenderFirstPage(const std::string& pdf, const std::string& prefix) {
  // At 72 dpi one pixel is one point, and -singlefile writes exactly prefix.pgm, with no page
  // number added.
  const test::ToolResult run = test::RunTool(
      "pdftoppm", {"-r", "72", "-gray", "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
  EXPECT_EQ(run.status, 0) << "pdftoppm";
  const std::string bytes = ReadFileBytes(prefix + ".pgm");
  GreyPage page;
  size_t at = 0;
  std::string fields[4];  // P5, width, height, largest value
  for (std::string& field : fields) {
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) {
      field += bytes[at++];
    }
  }
  // Any other header leaves width 0, which the size asserts in the caller then report.
  if (fields[0] != "P5") return page;
  page.width = std::stoi(fields[1]);
  page.height = std::stoi(fields[2]);
  // In PGM, a single whitespace byte follows the largest value before the binary pixels, hence at
  // + 1.
  page.pixels = bytes.substr(at + 1);
  EXPECT_EQ(page.pixels.size(), static_cast<size_t>(page.width * page.height));
  return page;
}

TEST(PdfWriterTest, SidesOfCellsBelowEachOtherDrawOneLineThatAGapInterrupts) {
  test::TempFolder folder;
  const std::string path = folder.path() + "grid.pdf";
  PdfWriter writer;
  // With points as the unit, page coordinates equal pixel positions in the 72 dpi render.
  ASSERT_TRUE(writer.Create("P", "pt", "", path)) << writer.LastError();
  ASSERT_TRUE(writer.AddPage("P", ""));
  writer.SetDrawColor(0, 0, 0);
  writer.SetLineWidth(2);
  // Ten rows with their right sides at x 200 from y 100 to 200, a gap of 20, five more rows;
  // the cells at x 300 have their left sides drawn.
  writer.SetXY(100, 100);
  const auto rows = [&](int count) {
    for (int row = 0; row < count; ++row) {
      // By the comment above, border -4 draws this cell's right side at x 200, and -1 draws the
      // third cell's left side at x 300.
      writer.Cell(100, 10, "", -4, 0, "L", false, 0);
      writer.Cell(100, 10, "", 0, 0, "L", false, 0);
      writer.Cell(100, 10, "", -1, 0, "L", false, 0);
      writer.Ln(-1);
      writer.SetXY(100, writer.Y());
    }
  };
  rows(10);
  writer.SetXY(100, writer.Y() + 20);
  rows(5);
  ASSERT_TRUE(writer.Save()) << writer.LastError();

  const GreyPage page = RenderFirstPage(path, folder.path() + "grid");
  ASSERT_GE(page.width, 400);
  ASSERT_GE(page.height, 300);
  for (const int x : {200, 300}) {
    // Ten separate sides must render as one unbroken dark line from y 100 to 200.
    for (int y = 101; y < 200; ++y) EXPECT_LT(page.At(x, y), 100) << x << "," << y;
    // The 2 pt line reaches about one point past y 200 and y 220, so 203 to 217 must stay light.
    for (int y = 203; y < 218; ++y) EXPECT_GT(page.At(x, y), 200) << x << "," << y;
    for (int y = 221; y < 270; ++y) EXPECT_LT(page.At(x, y), 100) << x << "," << y;
    // The line must not reach above the first row at y 100 or below the last row at y 270.
    EXPECT_GT(page.At(x, 95), 200) << x;
    EXPECT_GT(page.At(x, 275), 200) << x;
  }
  for (const int x : {150, 250, 350}) {
    // The cell middles stay light everywhere, so no top or bottom borders are drawn.
    for (int y = 90; y < 280; ++y) EXPECT_GT(page.At(x, y), 200) << x << "," << y;
  }
}

}  // namespace
}  // namespace kalvento::pdf
