// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Dates documents record about themselves: PDF through pdfinfo and the raw tail scan, Office Open
// XML and OpenDocument archives, and the dispatch by extension. TZ is Europe/Berlin.

#include "sources/document_dates.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/new_file.h"
#include "sources/pdf_fixtures.h"
#include "sources/zip_member.h"
#include "test_support.h"

namespace kalvento {
namespace {

using test::MinimalPdf;
using test::TempFolder;

// Tests that pass this path run the real tool installed there and depend on how it prints dates.
constexpr const char* kPdfInfo = "/usr/bin/pdfinfo";

// ---- fixtures ------------------------------------------------------------------------------

// An executable shell script standing in for pdfinfo.
std::string WriteTool(const TempFolder& folder, const std::string& name, const std::string& body) {
  // The interpreter line is prepended so the script can be started directly by its path, the way a
  // real binary would be.
  const std::string path = folder.WriteFile(name, "#!/bin/sh\n" + body);
  // Mode 0755 lets the reader start the script. A tool that cannot be started sends
  // ReadPdfInfoDates to its tail scan instead, as MissingOrUnstartablePdfInfoGoesToTheTailScan
  // shows.
  chmod(path.c_str(), 0755);
  return path;
}

// A stand-in that prints `lines` only when it is called the way pdfinfo must be called: with
// -rawdates and the path, and LC_ALL=C.
std::string PdfInfoStandIn(const TempFolder& folder, const std::string& expected_path,
                           const std::string& lines) {
  // The script exits 1 unless it gets exactly two arguments, -rawdates first and the exact path
  // second, with LC_ALL equal to C. Otherwise it prints a Title line and then each shell word of
  // `lines` on its own line. The path is single-quoted in the script so that a name with a space,
  // such as "a file.pdf", compares whole. `lines` is spliced in unquoted, so callers pass
  // already-quoted words.
  return WriteTool(folder, "pdfinfo-stand-in",
                   "[ \"$#\" = 2 ] && [ \"$1\" = -rawdates ] && [ \"$2\" = '" + expected_path +
                       "' ] && [ \"$LC_ALL\" = C ] || exit 1\n"
                       "printf 'Title:           a title\\n'\n"
                       "printf '%s\\n' " +
                       lines + "\n");
}

// A ZIP archive written with minizip; members in the order given.
std::string WriteZip(const TempFolder& folder, const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& members) {
  // folder.path() is joined by plain concatenation here and in the tests, so it must end in a
  // separator.
  const std::string path = folder.path() + name;
  // APPEND_STATUS_CREATE starts a new archive at the path rather than adding to an existing one.
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zip, nullptr);
  for (const auto& [member, bytes] : members) {
    // A zeroed info block leaves each member's time and attributes at zero. The readers under test
    // look only at names and contents.
    zip_fileinfo info{};
    EXPECT_EQ(zipOpenNewFileInZip(zip, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    // An empty member gets no write call and is stored with zero length.
    // EmptyMemberMissingArchiveAndGarbageGiveNone depends on such a member.
    if (!bytes.empty()) {
      EXPECT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())),
                ZIP_OK);
    }
    // minizip writes one member at a time, so each member must be closed before the next one is
    // opened.
    EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  // The central directory is written on close, and readers cannot find the members before this
  // call.
  EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
  return path;
}

// Wraps `properties` in a core-properties document with the usual namespace declarations. A
// creator element comes first, so the dates are not the document element's only children.
std::string CoreXml(const std::string& properties) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<dc:creator>someone</dc:creator>" +
         properties + "</cp:coreProperties>";
}

// Wraps text in the W3CDTF-typed dcterms element that the core-properties reader takes as the
// creation date. Modified below does the same for the modification date.
std::string Created(const std::string& text) {
  return "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + text + "</dcterms:created>";
}
std::string Modified(const std::string& text) {
  return "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + text + "</dcterms:modified>";
}

// Places `meta` inside office:meta after a generator element, as an OpenDocument meta.xml would.
std::string MetaXml(const std::string& meta) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.3\"><office:meta>"
         "<meta:generator>a writer</meta:generator>" +
         meta + "</office:meta></office:document-meta>";
}

// Signal 0 only probes for the process. ESRCH separates "no such process" from a refusal such as
// EPERM. A zombie still answers kill(pid, 0), so true also means the process was reaped.
bool ProcessGone(int pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// ---- pdfinfo lines -------------------------------------------------------------------------

struct LineCase {
  std::string line;
  DateValue expected;
};

// Each line goes to PdfInfoLineDate on its own, and 0 means no date. Worked case:
// "D:20190715060000Z" is 06:00 UTC, which is 08:00 in Berlin's summer time (UTC+2). "D:2019071506"
// states no zone, so it stays 06:00 as written. A label other than CreationDate or ModDate gives 0
// even when a valid date follows it.
TEST(PdfInfoLineDate, ReadsTheDateFromTheFirstColumnAfterTheLabel) {
  const std::vector<LineCase> cases = {
      // Poppler's layout (date from column 18) and Xpdf's (column 17).
      {"CreationDate:    Sun Jul 14 10:12:33 2019 CEST", MakeDate(2019, 7, 14, 10, 12, 33)},
      {"CreationDate:   Sun Jul 14 10:12:33 2019", MakeDate(2019, 7, 14, 10, 12, 33)},
      {"ModDate:         Mon Jul 15 08:00:00 2019 CEST", MakeDate(2019, 7, 15, 8, 0, 0)},
      {"ModDate:        Mon Jul 15 08:00:00 2019", MakeDate(2019, 7, 15, 8, 0, 0)},
      {"CreationDate:    Sun Jul  7 10:12:33 2019 CEST", MakeDate(2019, 7, 7, 10, 12, 33)},
      {"CreationDate:    Tue Dec 31 23:59:59 2019 CET", MakeDate(2019, 12, 31, 23, 59, 59)},
      {"CreationDate:    Wed Jan  1 00:00:00 2020 CET", MakeDate(2020, 1, 1, 0, 0, 0)},
      // Month names are English and case-sensitive; only whole names count.
      {"CreationDate:    Sun jul 14 10:12:33 2019", 0},
      {"CreationDate:    Sun an, 14 10:12:33 2019", 0},
      {"CreationDate:    Sun --, 14 10:12:33 2019", 0},
      // Dates as written (-rawdates): a stated zone gives local time, missing parts start the
      // year.
      {"CreationDate:    D:20190714101233+02'00'", MakeDate(2019, 7, 14, 10, 12, 33)},
      {"ModDate:         D:20190715060000Z", MakeDate(2019, 7, 15, 8, 0, 0)},
      {"ModDate:         D:2019071506", MakeDate(2019, 7, 15, 6, 0, 0)},
      {"ModDate:         D:2019", MakeDate(2019, 1, 1, 0, 0, 0)},
      {"CreationDate:    20190714101233", MakeDate(2019, 7, 14, 10, 12, 33)},
      {"CreationDate:    D:201", 0},
      {"CreationDate:    D:2019071", 0},
      {"CreationDate:    D:00000714101233", 0},
      {"CreationDate:    D:20191314101233", 0},
      {"CreationDate:    D:", 0},
      // A cut line, or a date of the wrong kind.
      {"CreationDate:    Sun Jul 14 10:12:33 201", 0},
      {"CreationDate:    Sun Jul 14 10:12:33 0000", 0},
      {"CreationDate:    Sun Jul 1x 10:12:33 2019", 0},
      {"CreationDate:    Sun Jul 14 10.12.33 2019", 0},
      {"CreationDate:    Sun Jul 32 10:12:33 2019", 0},
      {"CreationDate:", 0},
      {"CreationDate:                ", 0},
      {"Producer:        Sun Jul 14 10:12:33 2019", 0},
      {"", 0},
  };
  // The line is added to the failure message, so a failing case names itself.
  for (const LineCase& c : cases) {
    EXPECT_EQ(PdfInfoLineDate(c.line), c.expected) << c.line;
  }
}

// ---- PDF raw scan ---------------------------------------------------------------------------

struct TailCase {
  // The raw bytes handed to PdfTailDates. A 0 in created or modified means that entry must not be
  // found.
  std::string tail;
  DateValue created;
  DateValue modified;
};

// Most tails end in 40 spaces because an entry too close to the end is not read. The 10-space
// cases pin that limit: after the 14 digits, 8 more bytes are enough and 7 are not, for /ModDate
// as well. Worked case: 03:12:33 at -05'00' is 08:12:33 UTC, which is 10:12:33 in Berlin. That
// matches the D: entry at +02'00'. A space between the name and its parenthesis stops the match.
TEST(PdfTailDates, FindsTheEntriesWithAndWithoutThePrefix) {
  const std::string padding(40, ' ');
  const DateValue kJul14 = MakeDate(2019, 7, 14, 10, 12, 33);
  const DateValue kJul15 = MakeDate(2019, 7, 15, 8, 0, 0);
  const std::vector<TailCase> cases = {
      {"<</CreationDate(D:20190714101233+02'00')/ModDate(D:20190715060000Z)>>" + padding, kJul14,
       kJul15},
      // Without "D:" a date is taken only when a "-" zone follows its 14 digits.
      {"<</CreationDate(20190714031233-05'00')/ModDate(20190715010000-05'00')>>" + padding, kJul14,
       kJul15},
      {"<</CreationDate(20190714101233+02'00')/ModDate(20190715080000Z)>>" + padding, 0, 0},
      // Only the first entry counts.
      {"<</ModDate(D:20190715080000)>> <</ModDate(D:20190714101233)>>" + padding, 0, kJul15},
      // An entry at the very start of the tail, or too close to its end, is not read.
      {"/CreationDate(D:20190714101233+02'00')" + padding, 0, 0},
      {"x/CreationDate(D:20190714101233+02'00')", kJul14, 0},
      {std::string(10, ' ') + "/CreationDate(D:20190714101233" + std::string(8, ' '), kJul14, 0},
      {std::string(10, ' ') + "/CreationDate(D:20190714101233" + std::string(7, ' '), 0, 0},
      {std::string(10, ' ') + "/ModDate(D:20190715080000" + std::string(8, ' '), 0, kJul15},
      {std::string(10, ' ') + "/ModDate(D:20190715080000" + std::string(7, ' '), 0, 0},
      // A date of the wrong kind gives none.
      {"<</CreationDate(D:00000714101233)/ModDate(D:20191315080000)>>" + padding, 0, 0},
      {"<</CreationDate (D:20190714101233)/ModDate (D:20190715080000)>>" + padding, 0, 0},
      {"", 0, 0},
  };
  // Both fields are checked every time, so a case that expects one date also shows the other is
  // not picked up.
  for (const TailCase& c : cases) {
    const DocumentDates dates = PdfTailDates(c.tail);
    EXPECT_EQ(dates.created, c.created) << c.tail;
    EXPECT_EQ(dates.modified, c.modified) << c.tail;
  }
}

// ---- PDF reader --------------------------------------------------------------------------

TEST(PdfInfoDates, TakesTheDatesPdfInfoPrints) {
  TempFolder folder;
  const std::string pdf = folder.WriteFile("a file.pdf", "not read by the stand-in");
  const std::string tool = PdfInfoStandIn(folder, pdf,
                                          "'CreationDate:    Sun Jul 14 10:12:33 2019 CEST' "
                                          "'ModDate:         Mon Jul 15 08:00:00 2019 CEST'");
  const DocumentDates dates = ReadPdfInfoDates(pdf, tool);
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(dates.modified, MakeDate(2019, 7, 15, 8, 0, 0));
}

// The date column pads a one-digit day with a second space ("Jul  7"), and the day must still be
// read as 7.
TEST(PdfInfoDates, ReadsAOneDigitDay) {
  TempFolder folder;
  const std::string pdf = folder.WriteFile("a.pdf", "x");
  const std::string tool =
      PdfInfoStandIn(folder, pdf, "'CreationDate:    Sun Jul  7 10:12:33 2019 CEST'");
  EXPECT_EQ(ReadPdfInfoDates(pdf, tool).created, MakeDate(2019, 7, 7, 10, 12, 33));
}

// Runs the real pdfinfo at kPdfInfo on PDFs built by MinimalPdf from the given info entries.
// Worked case: 06:00Z on 15 July becomes 08:00 in Berlin.
TEST(PdfInfoDates, RealPdfInfoGivesTheDatesAsWritten) {
  TempFolder folder;
  // As the tail scan reads them: a stated zone gives local time, and a date without one is not
  // taken for UTC.
  const std::string zoned = folder.WriteFile(
      "zoned.pdf",
      MinimalPdf("/CreationDate (D:20190714101233+02'00') /ModDate (D:20190715060000Z)"));
  DocumentDates dates = ReadPdfInfoDates(zoned, kPdfInfo);
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(dates.modified, MakeDate(2019, 7, 15, 8, 0, 0));
  const std::string plain =
      folder.WriteFile("plain.pdf", MinimalPdf("/CreationDate (D:20190707101233)"));
  // plain.pdf has no ModDate, so modified stays 0, and its CreationDate without a zone keeps
  // 10:12:33.
  dates = ReadPdfInfoDates(plain, kPdfInfo);
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 7, 10, 12, 33));
  EXPECT_EQ(dates.modified, 0);
}

// PDF dates with and without their zone, read by the real pdfinfo and by the tail scan.
TEST(PdfInfoDates, AStatedZoneGivesLocalTimeAndNoneKeepsTheDateAsWritten) {
  struct Case {
    std::string value;
    DateValue expected;
  };
  const std::vector<Case> cases = {
      {"D:20190311142000+01'00'", MakeDate(2019, 3, 11, 14, 20, 0)},
      {"D:20190311142000-05'00'", MakeDate(2019, 3, 11, 20, 20, 0)},
      {"D:20190311142000+05'30", MakeDate(2019, 3, 11, 9, 50, 0)},
      {"D:20190311142000+0530", MakeDate(2019, 3, 11, 9, 50, 0)},
      {"D:20190311142000+09", MakeDate(2019, 3, 11, 6, 20, 0)},
      {"D:20190311142000Z", MakeDate(2019, 3, 11, 15, 20, 0)},
      {"D:20190311142000Z00'00'", MakeDate(2019, 3, 11, 15, 20, 0)},
      {"D:20190311142000", MakeDate(2019, 3, 11, 14, 20, 0)},  // most PDFs: the author's time
      {"D:20190311142000+99'00'", MakeDate(2019, 3, 11, 14, 20, 0)},  // no such zone
      // Across Berlin's changes of the clock.
      {"D:20190331005959Z", MakeDate(2019, 3, 31, 1, 59, 59)},
      {"D:20190331010000Z", MakeDate(2019, 3, 31, 3, 0, 0)},
      {"D:20191027003000Z", MakeDate(2019, 10, 27, 2, 30, 0)},
      {"D:20191027013000Z", MakeDate(2019, 10, 27, 2, 30, 0)},
      {"D:20191231233000-01'00'", MakeDate(2020, 1, 1, 1, 30, 0)},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    // The trace is attached to every failure in this iteration, covering all five checks below.
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PdfInfoLineDate("CreationDate:    " + c.value), c.expected);
    const std::string pdf = folder.WriteFile(
        "a.pdf", MinimalPdf("/CreationDate (" + c.value + ") /ModDate (" + c.value + ")"));
    const DocumentDates dates = ReadPdfInfoDates(pdf, kPdfInfo);
    EXPECT_EQ(dates.created, c.expected);
    EXPECT_EQ(dates.modified, c.expected);
    const DocumentDates scanned = PdfTailDates("<</CreationDate(" + c.value + ")/ModDate(" +
                                               c.value + ")>>" + std::string(40, ' '));
    EXPECT_EQ(scanned.created, c.expected);
    EXPECT_EQ(scanned.modified, c.expected);
  }
  // A date without its hour keeps no zone.
  EXPECT_EQ(PdfInfoLineDate("CreationDate:    D:20190311-05'00'"), MakeDate(2019, 3, 11, 0, 0, 0));
}

// The run of 20000 x bytes is not a PDF that pdfinfo can read, so both dates come from the tail
// scan. The entry sits within the last 10000 bytes. The unprefixed ModDate, 08:00 at -05'00', is
// 13:00 UTC and 15:00 in Berlin.
TEST(PdfInfoDates, ScansTheTailWhenPdfInfoCannotReadTheFile) {
  TempFolder folder;
  const std::string pdf = folder.WriteFile(
      "broken.pdf", std::string(20000, 'x') +
                        "<</CreationDate(D:20190714101233+02'00')/ModDate(20190715080000-05'00')"
                        ">>\n%%EOF\n");
  const DocumentDates dates = ReadPdfInfoDates(pdf, kPdfInfo);
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(dates.modified, MakeDate(2019, 7, 15, 15, 0, 0));
}

// An empty tool path skips pdfinfo entirely. In near.pdf the entry starts 9999 bytes before the
// end of the file. In far.pdf it starts 10000 plus its own length before the end, wholly outside
// the scanned tail.
TEST(PdfInfoDates, ScansOnlyTheLastTenThousandBytes) {
  TempFolder folder;
  const std::string entry = "<</CreationDate(D:20190714101233+02'00')>>";
  const std::string near_end = folder.WriteFile(
      "near.pdf", std::string(100, 'x') + entry + std::string(10000 - entry.size() - 1, ' '));
  const std::string too_far =
      folder.WriteFile("far.pdf", std::string(100, 'x') + entry + std::string(10000, ' '));
  EXPECT_EQ(ReadPdfInfoDates(near_end, "").created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(ReadPdfInfoDates(too_far, "").created, 0);
}

TEST(PdfInfoDates, NoTailScanOnceCreatedCameFromPdfInfo) {
  TempFolder folder;
  const std::string pdf =
      folder.WriteFile("a.pdf", "x<</CreationDate(D:20180101000000)/ModDate(D:20180102000000)>>" +
                                    std::string(50, ' '));
  const std::string tool =
      PdfInfoStandIn(folder, pdf, "'CreationDate:    Sun Jul 14 10:12:33 2019 CEST'");
  const DocumentDates dates = ReadPdfInfoDates(pdf, tool);
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(dates.modified, 0);
}

// No created date came from the tool, so the tail is scanned. That scan finds nothing, and it must
// not clear the ModDate the tool gave.
TEST(PdfInfoDates, KeepsPdfInfosModDateWhenTheScanFindsNone) {
  TempFolder folder;
  const std::string pdf = folder.WriteFile("a.pdf", std::string(100, 'x'));
  const std::string tool =
      PdfInfoStandIn(folder, pdf, "'ModDate:         Mon Jul 15 08:00:00 2019 CEST'");
  const DocumentDates dates = ReadPdfInfoDates(pdf, tool);
  EXPECT_EQ(dates.created, 0);
  EXPECT_EQ(dates.modified, MakeDate(2019, 7, 15, 8, 0, 0));
}

// An empty tool path and a tool that does not exist both fall back to the scan. A missing PDF and
// an empty PDF give 0 even with the real pdfinfo.
TEST(PdfInfoDates, MissingOrUnstartablePdfInfoGoesToTheTailScan) {
  TempFolder folder;
  const std::string pdf = folder.WriteFile(
      "a.pdf", "x<</CreationDate(D:20190714101233+02'00')>>" + std::string(50, ' '));
  const DateValue expected = MakeDate(2019, 7, 14, 10, 12, 33);
  EXPECT_EQ(ReadPdfInfoDates(pdf, "").created, expected);
  EXPECT_EQ(ReadPdfInfoDates(pdf, folder.path() + "no-such-tool").created, expected);
  EXPECT_EQ(ReadPdfInfoDates(folder.path() + "missing.pdf", kPdfInfo).created, 0);
  EXPECT_EQ(ReadPdfInfoDates(folder.WriteFile("empty.pdf"), kPdfInfo).created, 0);
}

// The script records its own pid and prints one line. It then execs sleep, so the recorded pid
// becomes the sleeping process. Without exec, the recorded pid would be the shell while sleep ran
// on as its child. The reader must stop waiting, end the process, and keep the line it already
// received.
TEST(PdfInfoDates, SilentPdfInfoIsEndedAndItsLinesKept) {
  TempFolder folder;
  const std::string pdf = folder.WriteFile("a.pdf", "x");
  const std::string pid_file = folder.path() + "pid";
  const std::string tool = WriteTool(
      folder, "hanging-pdfinfo",
      "echo $$ > '" + pid_file +
          "'\nprintf 'CreationDate:    Sun Jul 14 10:12:33 2019 CEST\\n'\nexec sleep 600\n");
  // A steady clock keeps wall-clock adjustments from distorting the measured wait.
  const auto started = std::chrono::steady_clock::now();
  const DocumentDates dates = ReadPdfInfoDates(pdf, tool);
  // Three seconds of silence end the wait: not sooner, and long before the 30 s cap.
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(2900));
  EXPECT_LT(waited, std::chrono::seconds(10));
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  // The pid file holds the shell's $$ followed by a newline, and stoi stops at the newline.
  const int pid = std::stoi(test::ReadFileBytes(pid_file));
  EXPECT_TRUE(ProcessGone(pid));
}

// The script fails unless $2 is an existing file whose argument does not begin with "-". The
// reader must therefore hand over "-x.pdf" in a form that still names the same file but cannot be
// taken for an option.
TEST(PdfInfoDates, PathsThatLookLikeOptionsReachPdfInfoAsPaths) {
  TempFolder folder;
  const std::string tool = WriteTool(folder, "echo-pdfinfo",
                                     "[ -f \"$2\" ] && case \"$2\" in -*) exit 1;; esac && "
                                     "printf 'CreationDate:    Sun Jul 14 10:12:33 2019\\n'\n");
  folder.WriteFile("-x.pdf", "x");
  const std::string relative = "-x.pdf";
  // Run from the folder so the relative name resolves.
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const DateValue created = ReadPdfInfoDates(relative, tool).created;
  // The directory is restored before the check, so later tests run in the original directory even
  // if this one fails.
  std::filesystem::current_path(here);
  EXPECT_EQ(created, MakeDate(2019, 7, 14, 10, 12, 33));
}

// ---- ZIP members -----------------------------------------------------------------------------

TEST(ZipMember, FindsTheNameIgnoringCaseAndBackslashes) {
  TempFolder folder;
  const std::string zip = WriteZip(folder, "a.zip",
                                   {{"mimetype", "x"},
                                    {"DOCPROPS/Core.XML", "first"},
                                    {"docProps/core.xml", "second"},
                                    {"sub\\file.txt", "backslashed"}});
  EXPECT_EQ(ReadZipMember(zip, "docProps\\core.xml"), "first");
  EXPECT_EQ(ReadZipMember(zip, "docprops/core.xml"), "first");
  EXPECT_EQ(ReadZipMember(zip, "sub/file.txt"), "backslashed");
  EXPECT_EQ(ReadZipMember(zip, "core.xml"), std::nullopt);
  EXPECT_EQ(ReadZipMember(zip, "docProps/core.xm"), std::nullopt);
  EXPECT_EQ(ReadZipMember(zip, "docProps/core.xml.bak"), std::nullopt);
}

// A zero-length member counts as absent, just like a missing archive, 500 'P' bytes that are not
// an archive, and an empty member name.
TEST(ZipMember, EmptyMemberMissingArchiveAndGarbageGiveNone) {
  TempFolder folder;
  const std::string zip = WriteZip(folder, "a.zip", {{"meta.xml", ""}, {"other", "y"}});
  EXPECT_EQ(ReadZipMember(zip, "meta.xml"), std::nullopt);
  EXPECT_EQ(ReadZipMember(folder.path() + "missing.zip", "other"), std::nullopt);
  EXPECT_EQ(ReadZipMember(folder.WriteFile("garbage.zip", std::string(500, 'P')), "other"),
            std::nullopt);
  EXPECT_EQ(ReadZipMember(zip, ""), std::nullopt);
}

// The member is built from numbers until it passes 350000 bytes, so the whole contents must come
// back, not just a first part.
TEST(ZipMember, ReadsLargeMembersWholeAndRefusesCorruptOnes) {
  TempFolder folder;
  std::string big;
  for (int i = 0; big.size() < 350000; ++i) big += std::to_string(i * 7919) + ",";
  const std::string zip = WriteZip(folder, "big.zip", {{"big.txt", big}});
  EXPECT_EQ(ReadZipMember(zip, "big.txt"), big);

  // The same archive with a byte of the compressed data flipped.
  std::string bytes = test::ReadFileBytes(zip);
  // A local ZIP header has 30 fixed bytes followed by the name. No extra field was written, so 100
  // bytes past the name lands inside the compressed data.
  const size_t data = 30 + std::string("big.txt").size() + 100;
  // XOR with 0x55 changes four bits of one byte. The damaged member must then read as nullopt, not
  // as altered bytes.
  bytes[data] = static_cast<char>(bytes[data] ^ 0x55);
  const std::string broken = folder.WriteFile("broken.zip", bytes);
  EXPECT_EQ(ReadZipMember(broken, "big.txt"), std::nullopt);
}

// ---- Office Open XML and OpenDocument ------------------------------------------------------

TEST(CorePropertiesDates, UtcTimesBecomeLocal) {
  // Berlin is UTC+2 in July and UTC+1 in December, so 08:12:33Z becomes 10:12:33 and 09:05:59Z
  // becomes 10:05:59.
  const DocumentDates dates = CorePropertiesDates(
      CoreXml(Created("2019-07-14T08:12:33Z") + Modified("2019-12-01T09:05:59Z")));
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(dates.modified, MakeDate(2019, 12, 1, 10, 5, 59));
}

TEST(CorePropertiesDates, OnlyThePlainUtcFormCounts) {
  // Only "YYYY-MM-DDTHH:MM:SSZ" at the start is read, and anything after the Z is ignored. A
  // fraction, an offset, a missing Z, a bare date, year 0000, or empty text gives 0.
  const std::vector<std::pair<std::string, DateValue>> cases = {
      {"2019-07-14T08:12:33Z", MakeDate(2019, 7, 14, 10, 12, 33)},
      {"2019-07-14T08:12:33Zjunk after twenty", MakeDate(2019, 7, 14, 10, 12, 33)},
      {"2019-07-14T08:12:33.5Z", 0},
      {"2019-07-14T08:12:33+02:00", 0},
      {"2019-07-14T08:12:33", 0},
      {"2019-07-14", 0},
      {"0000-01-01T08:12:33Z", 0},
      {"", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(CorePropertiesDates(CoreXml(Created(text))).created, expected) << text;
  }
}

// With two created elements, the 2019 value replaces the 2018 one. A created element nested inside
// <x> is not read. A document cut off with no closing tags gives 0.
TEST(CorePropertiesDates, LaterElementReplacesEarlierAndMissingStaysZero) {
  const DocumentDates later = CorePropertiesDates(
      CoreXml(Created("2018-01-01T00:00:00Z") + Created("2019-07-14T08:12:33Z")));
  EXPECT_EQ(later.created, MakeDate(2019, 7, 14, 10, 12, 33));
  const DocumentDates only_modified =
      CorePropertiesDates(CoreXml(Modified("2019-07-14T08:12:33Z")));
  EXPECT_EQ(only_modified.created, 0);
  EXPECT_EQ(only_modified.modified, MakeDate(2019, 7, 14, 10, 12, 33));
  // Only children of the document element are read.
  EXPECT_EQ(CorePropertiesDates(CoreXml("<x>" + Created("2019-07-14T08:12:33Z") + "</x>")).created,
            0);
  EXPECT_EQ(CorePropertiesDates("<cp:coreProperties><dcterms:created>2019").created, 0);
}

// Without an offset, the first 19 characters are taken as local time and fractions are dropped.
// Text shorter than that, such as "2019-12-01", gives 0. Worked cases: 09:05:59-05:00 is 14:05:59
// UTC, which is 15:05:59 in Berlin. 01:30+00:00 on 27 October falls after the clock goes back and
// reads 02:30.
TEST(OpenDocumentMetaDates, TakesTheFirstNineteenCharactersAsLocalTime) {
  const DocumentDates dates = OpenDocumentMetaDates(
      MetaXml("<meta:creation-date>2019-07-14T10:12:33.123</meta:creation-date>"
              "<dc:date>2019-12-01T09:05:59.000000000</dc:date>"));
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(dates.modified, MakeDate(2019, 12, 1, 9, 5, 59));
  EXPECT_EQ(OpenDocumentMetaDates(MetaXml("<dc:date>2019-12-01</dc:date>")).modified, 0);
  // A value that states its offset is an instant; Berlin is UTC+2 in July, UTC+1 in December.
  const std::vector<std::pair<std::string, DateValue>> zoned = {
      {"2019-07-14T08:12:33Z", MakeDate(2019, 7, 14, 10, 12, 33)},
      {"2019-07-14T08:12:33.123Z", MakeDate(2019, 7, 14, 10, 12, 33)},
      {"2019-12-01T09:05:59-05:00", MakeDate(2019, 12, 1, 15, 5, 59)},
      {"2019-10-27T01:30:00+00:00", MakeDate(2019, 10, 27, 2, 30, 0)},
      {"2019-12-01T09:05:59", MakeDate(2019, 12, 1, 9, 5, 59)},
      {"2019-12-01T09:05:59 junk", MakeDate(2019, 12, 1, 9, 5, 59)},
  };
  for (const auto& [text, expected] : zoned) {
    const DocumentDates read = OpenDocumentMetaDates(MetaXml(
        "<meta:creation-date>" + text + "</meta:creation-date><dc:date>" + text + "</dc:date>"));
    EXPECT_EQ(read.created, expected) << text;
    EXPECT_EQ(read.modified, expected) << text;
  }
  // Dates outside office:meta are not the document's.
  EXPECT_EQ(OpenDocumentMetaDates("<office:document-meta><meta:creation-date>2019-07-14T10:12:33"
                                  "</meta:creation-date></office:document-meta>")
                .created,
            0);
}

// Extensions are matched without regard to case (Report.DOCX), and .xlsm and .pptx go to the same
// core-properties reader. An empty core.xml gives no dates.
TEST(DocumentReader, OfficeOpenXmlArchiveGivesLocalDates) {
  TempFolder folder;
  const std::string docx =
      WriteZip(folder, "Report.DOCX",
               {{"[Content_Types].xml", "<Types/>"},
                {"docProps/core.xml",
                 CoreXml(Created("2019-07-14T08:12:33Z") + Modified("2019-07-15T06:00:00Z"))}});
  ReaderContext context;
  const DocumentDates dates = ReadDocumentDates(docx, context);
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(dates.modified, MakeDate(2019, 7, 15, 8, 0, 0));

  const std::string no_created = WriteZip(
      folder, "sheet.xlsm", {{"docProps/core.xml", CoreXml(Modified("2019-07-15T06:00:00Z"))}});
  EXPECT_EQ(ReadDocumentDates(no_created, context).created, 0);
  EXPECT_EQ(ReadDocumentDates(no_created, context).modified, MakeDate(2019, 7, 15, 8, 0, 0));

  // An empty docProps/core.xml member gives no created date.
  const std::string empty_member = WriteZip(folder, "deck.pptx", {{"docProps/core.xml", ""}});
  EXPECT_EQ(ReadDocumentDates(empty_member, context).created, 0);
}

// meta.xml has no dc:date here, so modified stays 0, and the creation date without an offset is
// kept as written.
TEST(DocumentReader, OpenDocumentArchiveGivesDatesAsWritten) {
  TempFolder folder;
  const std::string odt = WriteZip(
      folder, "letter.odt",
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"meta.xml", MetaXml("<meta:creation-date>2019-07-14T10:12:33.123</meta:creation-date>")}});
  ReaderContext context;
  EXPECT_EQ(ReadDocumentDates(odt, context).created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(ReadDocumentDates(odt, context).modified, 0);
}

TEST(DocumentReader, DispatchFollowsTheExtension) {
  TempFolder folder;
  const std::string core = CoreXml(Created("2019-07-14T08:12:33Z"));
  const std::string meta = MetaXml("<meta:creation-date>2019-07-14T10:12:33</meta:creation-date>");
  const std::string pdf_bytes =
      "x<</CreationDate(D:20190714101233+02'00')>>" + std::string(50, ' ');
  const DateValue expected = MakeDate(2019, 7, 14, 10, 12, 33);
  ReaderContext context;  // no pdfinfo: the tail scan alone
  struct Case {
    std::string name;
    DateValue created;
  };
  // .potm and .xlsb reach the Office Open XML reader, and .odm reaches the OpenDocument one. .odx,
  // other extensions, and a name that is only "pdf" with no extension give 0.
  const std::vector<Case> cases = {
      {"a.pdf", expected},  {"a.PDF", expected}, {"a.docx", expected}, {"a.potm", expected},
      {"a.xlsb", expected}, {"a.odt", expected}, {"a.odm", expected},  {"a.txt", 0},
      {"a.eml", 0},         {"a.msg", 0},        {"a.dat", 0},         {"a.odx", 0},
      {"pdf", 0},
  };
  for (const Case& c : cases) {
    // Every file holds all three kinds of dates; only its own reader finds one.
    const std::string path = folder.path() + c.name;
    // The return value is not used: path was already built from the same folder and name.
    WriteZip(folder, c.name, {{"docProps/core.xml", core}, {"meta.xml", meta}});
    // Only the two PDF names are overwritten with raw PDF bytes. Their archive is replaced, so
    // they can only be read by the tail scan.
    if (c.name == "a.pdf" || c.name == "a.PDF") folder.WriteFile(c.name, pdf_bytes);
    EXPECT_EQ(ReadDocumentDates(path, context).created, c.created) << c.name;
  }
  // A zip archive named .pdf is scanned as a PDF and holds no PDF date.
  WriteZip(folder, "zip.pdf", {{"docProps/core.xml", core}});
  // The PDF reader does not fall back to reading the archive, even though it holds a valid
  // core.xml.
  EXPECT_EQ(ReadDocumentDates(folder.path() + "zip.pdf", context).created, 0);
}

}  // namespace
}  // namespace kalvento
