// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pdfdates/pdf_info_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/poppler_tools.h"
#include "sources/pdf_fixtures.h"
#include "test_support.h"

namespace kalvento::pdfdates {
namespace {

using test::MinimalPdf;

// A field stays empty when pdfinfo prints no line for that entry.
struct Printed {
  std::string creation_date;
  std::string mod_date;
};

// What `pdfinfo -rawdates` prints for the two entries; its labels are padded to 17 columns.
Printed PdfInfoPrints(const std::string& path) {
  // The C locale keeps pdfinfo's labels in English, and -rawdates prints the dates as stored
  // rather than reformatted.
  const test::ToolResult result = test::RunTool("env", {"LC_ALL=C", "pdfinfo", "-rawdates", path});
  Printed printed;
  size_t pos = 0;
  while (pos < result.out.size()) {
    size_t end = result.out.find('\n', pos);
    if (end == std::string::npos) end = result.out.size();
    const std::string line = result.out.substr(pos, end - pos);
    // Both labels are padded to 17 columns, so the value starts at column 17 whatever the label's
    // length.
    if (line.starts_with("CreationDate:") && line.size() >= 17) {
      printed.creation_date = line.substr(17);
    } else if (line.starts_with("ModDate:") && line.size() >= 17) {
      printed.mod_date = line.substr(17);
    }
    pos = end + 1;
  }
  return printed;
}

// The same values as pdfinfo on well-formed, damaged and odd files: the library is the parser
// pdfinfo is built on.
TEST(PdfInfoEntriesTest, TheEntriesAreWhatPdfInfoPrints) {
  const std::string good =
      MinimalPdf("/CreationDate (D:20190714101233+02'00') /ModDate (D:20190715060000Z)");
  // The cross-reference table points beside the objects: poppler rebuilds it.
  std::string shifted = good;
  // Inserting 38 bytes near the start moves every object while the stored offsets stay the same.
  shifted.insert(9, std::string(37, '%') + "\n");
  // Cutting at "xref" drops the cross-reference table and the trailer after it.
  const size_t xref = good.find("xref");
  struct Case {
    std::string name;
    std::string bytes;
    bool dated;  // pdfinfo finds a creation date
  };
  const std::vector<Case> cases = {
      {"zoned.pdf", good, true},
      {"plain.pdf", MinimalPdf("/CreationDate (D:20190707101233)"), true},
      {"unicode.pdf",
       MinimalPdf("/CreationDate <FEFF0044003A0032003000310039003000370031003400310030003100320033"
                  "0033005A> /ModDate <443A3230313830313032>"),
       true},
      {"escaped.pdf", MinimalPdf("/CreationDate (D:2019\\06107141012\\(33\\)) /ModDate 20190714"),
       true},
      {"lines.pdf", MinimalPdf("/CreationDate (D:20190714101233\\nD:20000101000000)"), true},
      {"empty-entry.pdf", MinimalPdf("/CreationDate () /ModDate (D:20190715)"), false},
      {"no-info.pdf", MinimalPdf("/Producer (x)"), false},
      {"shifted-xref.pdf", shifted, true},
      {"no-xref.pdf", good.substr(0, xref), false},
      {"cut.pdf", good.substr(0, good.size() / 2), false},
      {"text.pdf", "just some text\n", false},
      {"empty.pdf", "", false},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.WriteFile(c.name, c.bytes);
    const Printed printed = PdfInfoPrints(path);
    // First checks what pdfinfo itself finds, so a change in poppler shows here rather than as a
    // mismatch below.
    EXPECT_EQ(printed.creation_date.empty(), !c.dated) << printed.creation_date;
    const PdfInfoEntries entries = ReadPdfInfoEntries(path);
    // Both entries must equal pdfinfo's text byte for byte, including empty when pdfinfo prints
    // nothing.
    EXPECT_EQ(entries.creation_date, printed.creation_date);
    EXPECT_EQ(entries.mod_date, printed.mod_date);
  }
}

TEST(PdfInfoEntriesTest, AFileThatIsNoPdfIsNotOpened) {
  test::TempFolder folder;
  // opened is true for a real PDF even without dates, and false for bytes that are no PDF and for
  // a missing file.
  EXPECT_TRUE(ReadPdfInfoEntries(folder.WriteFile("a.pdf", MinimalPdf("/Title (x)"))).opened);
  EXPECT_FALSE(ReadPdfInfoEntries(folder.WriteFile("b.pdf", "no pdf")).opened);
  EXPECT_FALSE(ReadPdfInfoEntries(folder.path() + "missing.pdf").opened);
}

}  // namespace
}  // namespace kalvento::pdfdates
