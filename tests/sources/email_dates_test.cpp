// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// E-mail and data-file dates: the Date header rule, .eml, .msg (converted by the
// real kalvento-msgtext, or scanned as UTF-16 text) and .dat files.

#include "sources/email_dates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "msgtext/msg_builder.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "test_support.h"

namespace kalvento {
namespace {

using test::TempFolder;

// Pairs one header line with what EvaluateDateHeader should return: a "YYYY-MM-DD hh:mm:ss" text,
// an empty string when the line is a Date header that fails the rule, or no value when the line is
// no Date header at all.
struct HeaderCase {
  std::string line;
  std::optional<std::string> expected;  // empty optional: no Date header at all
};

// The rule accepts years 1601 to 9999 and days 1 to 31. Between fields it needs exactly one blank,
// and a weekday, if given, must have three letters. The header is recognised only as "Date: " at
// the very start of the line, in any letter case. Example: "10:12 +0200" is cut to the eight
// characters "10:12 +0", which is no hh:mm:ss time, so that line yields "".
const std::vector<HeaderCase> kHeaderCases = {
    {"Date: Sun, 14 Jul 2019 10:12:33 +0200", "2019-07-14 10:12:33"},  // Berlin's own offset
    {"Date: 14 Jul 2019 10:12:33 +0200", "2019-07-14 10:12:33"},       // no weekday
    {"date: Sun, 14 Jul 2019 10:12:33 +0200", "2019-07-14 10:12:33"},  // lower-case header
    {"DATE: sun, 14 JUL 2019 10:12:33", "2019-07-14 10:12:33"},
    {"Date: Sun, 4 Jul 2019 10:12:33 +0200", "2019-07-04 10:12:33"},
    {"Date: 4 Jul 2019 10:12:33", "2019-07-04 10:12:33"},
    {"Date: Tue, 31 Dec 9999 23:59:59", "9999-12-31 23:59:59"},
    {"Date: Mon, 1 Jan 1601 00:00:00", "1601-01-01 00:00:00"},
    {"Date: Sun, 14 Jul 2019 10:12:33.250", "2019-07-14 10:12:33"},  // time cut to 8
    {"Date: Sun, 14 Jul 2019 10:12:33:44", "2019-07-14 10:12:33"},
    {"Date: Sun, 14xx Jul 2019x 10:12:33", "2019-07-14 10:12:33"},  // leading digits
    {"Date: Sun, 14 ul 2019 10:12:33", "2019-07-14 10:12:33"},      // found inside "jul"
    {"Date: Sun, 14 Jul 2019 10:12 +0200", ""},                     // time without seconds
    {"Date: Sun, 14 Jul 2019 10.12.33", ""},
    {"Date: Sun,  14 Jul 2019 10:12:33", ""},    // two blanks
    {"Date: Sun, 14 July 2019 10:12:33", ""},    // no such name
    {"Date: Sun, 14  2019 10:12:33 +0200", ""},  // empty month: not Jan
    {"Date: Sun, 14 Jul 1600 10:12:33", ""},
    {"Date: Sun, 14 Jul 10000 10:12:33", ""},
    {"Date: Sun, 0 Jul 2019 10:12:33", ""},
    {"Date: Sun, 32 Jul 2019 10:12:33", ""},
    {"Date: Sun, Jul 14 2019 10:12:33", ""},
    {"Date: Sunday, 14 Jul 2019 10:12:33", ""},          // weekday not 3 letters
    {"Date:\tSun, 14 Jul 2019 10:12:33", std::nullopt},  // a tab is no blank
    {"Date: Sun,\t14 Jul 2019 10:12:33", ""},
    {"Date: ", ""},
    {"Date:Sun, 14 Jul 2019 10:12:33", std::nullopt},
    {"X-Date: Sun, 14 Jul 2019 10:12:33", std::nullopt},
    {" Date: Sun, 14 Jul 2019 10:12:33", std::nullopt},
    {"Dat", std::nullopt},
    {"", std::nullopt},
};

TEST(EmailDateHeaderTest, TheRuleOnOneLine) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(EvaluateDateHeader(c.line), c.expected);
  }
}

// Tests run with TZ=Europe/Berlin: UTC+1, and UTC+2 from the last Sunday of March 01:00 UTC to
// the last Sunday of October 01:00 UTC.
const std::vector<HeaderCase> kZoneCases = {
    {"Date: Fri, 16 Oct 2020 10:39:41 +1300", "2020-10-15 23:39:41"},
    {"Date: 16 Oct 2020 10:39:41 +1300", "2020-10-15 23:39:41"},  // no weekday
    {"Date: Fri, 16 Oct 2020 10:39:41 +1300 (NZDT)", "2020-10-15 23:39:41"},
    {"Date: Sun, 14 Jul 2019 10:12:33 -0500", "2019-07-14 17:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 +0530", "2019-07-14 06:42:33"},
    {"Date: Mon, 14 Jan 2019 10:12:33 +0200", "2019-01-14 09:12:33"},  // Berlin is +0100 then
    {"Date: Sun, 14 Jul 2019 10:12:33 +0000", "2019-07-14 12:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 -0000", "2019-07-14 12:12:33"},  // UTC, place unknown
    {"Date: Sun, 14 Jul 2019 10:12:33 UT", "2019-07-14 12:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 GMT", "2019-07-14 12:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 gmt", "2019-07-14 12:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 Z", "2019-07-14 12:12:33"},
    {"Date: Mon, 14 Jan 2019 10:12:33 EST", "2019-01-14 16:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 EDT", "2019-07-14 16:12:33"},
    {"Date: Mon, 14 Jan 2019 10:12:33 CST", "2019-01-14 17:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 CDT", "2019-07-14 17:12:33"},
    {"Date: Mon, 14 Jan 2019 10:12:33 MST", "2019-01-14 18:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 MDT", "2019-07-14 18:12:33"},
    {"Date: Mon, 14 Jan 2019 10:12:33 PST", "2019-01-14 19:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 pdt", "2019-07-14 19:12:33"},
    // Across Berlin's changes of the clock, and across a year's end.
    {"Date: Sun, 31 Mar 2019 00:59:59 +0000", "2019-03-31 01:59:59"},
    {"Date: Sun, 31 Mar 2019 01:00:00 +0000", "2019-03-31 03:00:00"},
    {"Date: Sun, 31 Mar 2019 03:30:00 +0200", "2019-03-31 03:30:00"},
    {"Date: Sun, 27 Oct 2019 00:59:59 +0000", "2019-10-27 02:59:59"},
    {"Date: Sun, 27 Oct 2019 01:00:00 +0000", "2019-10-27 02:00:00"},
    {"Date: Sun, 27 Oct 2019 02:30:00 +0100", "2019-10-27 02:30:00"},
    {"Date: Tue, 31 Dec 2019 23:30:00 -0100", "2020-01-01 01:30:00"},
    // Unknown zones: the time as written.
    {"Date: Sun, 14 Jul 2019 10:12:33 A", "2019-07-14 10:12:33"},  // military letters
    {"Date: Sun, 14 Jul 2019 10:12:33 J", "2019-07-14 10:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 CEST", "2019-07-14 10:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 +02:00", "2019-07-14 10:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 +2400", "2019-07-14 10:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 +0260", "2019-07-14 10:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33 0200", "2019-07-14 10:12:33"},
    {"Date: Sun, 14 Jul 2019 10:12:33  +1300", "2019-07-14 10:12:33"},  // two blanks: no zone
    // A moment outside the years a date can hold is no date.
    {"Date: Fri, 31 Dec 9999 23:59:59 -1200", ""},
    {"Date: Mon, 1 Jan 1601 00:30:00 +0100", ""},
    {"Date: Sun, 14 Jul 2019 10:12 +0200", ""},  // the test still comes first
};

// A stated zone takes the time through UTC to Berlin's local time. For example, 16 Oct 2020
// 10:39:41 +1300 is 21:39:41 UTC on the 15th, and Berlin's +0200 in October gives 2020-10-15
// 23:39:41. Zones the rule does not know, such as "+2400", "+0260" or a letter, leave the written
// time alone. A zone can also push a date out of range: 9999-12-31 23:59:59 -1200 would be
// 10000-01-01 11:59:59 UTC, so that line yields "".
TEST(EmailDateHeaderTest, AStatedZoneGivesLocalTime) {
  // Around a change of the clock, the offset is the one of the UTC moment. 31 Mar 2019 00:59:59
  // UTC is 01:59:59 at +0100, while one second later, 01:00:00 UTC, is already 03:00:00 at +0200.
  // On 27 Oct, 01:00:00 UTC falls back to 02:00:00.
  for (const HeaderCase& c : kZoneCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(EvaluateDateHeader(c.line), c.expected);
    // The same line inside a whole message, with a header before it and a body after the blank
    // line, must give the same result as the line alone.
    EXPECT_EQ(DateFromMessageText("Subject: x\r\n" + c.line + "\r\n\r\nBody"), c.expected);
  }
}

// MonthFromName takes only an exact three-letter English abbreviation, in any case, and returns 0
// for anything else, the empty name included. EmailDateFromFields needs a full hh:mm:ss time.
// EmailDateValue turns a date text into the value MakeDate builds, and gives 0 for the empty text.
TEST(EmailDateHeaderTest, MonthNamesAndValues) {
  const std::vector<std::pair<std::string, int>> months = {
      {"jan", 1}, {"Feb", 2}, {"MAR", 3},  {"apr", 4},  {"may", 5},  {"jun", 6},
      {"jul", 7}, {"aug", 8}, {"sep", 9},  {"oct", 10}, {"nov", 11}, {"dec", 12},
      {"", 0},    {"xyz", 0}, {"july", 0}, {"Mai", 0}};
  for (const auto& [name, month] : months) EXPECT_EQ(MonthFromName(name), month) << name;
  EXPECT_EQ(EmailDateValue("2019-07-14 10:12:33"), MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(EmailDateValue(""), 0);
  EXPECT_EQ(EmailDateFromFields("14", "Jul", "2019", "10:12"), "");
  EXPECT_EQ(EmailDateFromFields("14", "jul", "2019", "10:12:33"), "2019-07-14 10:12:33");
}

// A message text whose Date header is on line `date_line` (1-based).
std::string MessageWithDateOnLine(int date_line, const std::string& line_end) {
  std::string text;
  for (int i = 1; i < date_line; ++i) text += "X-Header-" + std::to_string(i) + ": x" + line_end;
  // The blank line after the Date header ends the headers.
  text += "Date: Sun, 14 Jul 2019 10:12:33 +0200" + line_end + line_end + "Body" + line_end;
  return text;
}

TEST(EmlDateTest, ReadsTheFirstDateHeaderWithinTheLimit) {
  TempFolder folder;
  for (const std::string line_end : {"\n", "\r\n", "\r"}) {
    // The trace shows the length of the line ending: 1 for LF and for CR, 2 for CR LF.
    SCOPED_TRACE(static_cast<int>(line_end.size()));
    EXPECT_EQ(ReadEmlDate(folder.WriteFile("201.eml", MessageWithDateOnLine(201, line_end))),
              "2019-07-14 10:12:33");
    EXPECT_EQ(ReadEmlDate(folder.WriteFile("202.eml", MessageWithDateOnLine(202, line_end))), "");
  }
  // A file that is a single line without any line end is still read.
  EXPECT_EQ(ReadEmlDate(folder.WriteFile("1.eml", "Date: 14 Jul 2019 10:12:33 +0200")),
            "2019-07-14 10:12:33");
  // The first Date header ends the reading, whether it passes the test or not.
  EXPECT_EQ(ReadEmlDate(folder.WriteFile(
                "two.eml", "Date: yesterday\nDate: Sun, 14 Jul 2019 10:12:33 +0200\n")),
            "");
  // No Date header, an empty file, a missing path and a folder named like a message all give the
  // empty text.
  EXPECT_EQ(ReadEmlDate(folder.WriteFile("none.eml", "Subject: x\n\nNo date here\n")), "");
  EXPECT_EQ(ReadEmlDate(folder.WriteFile("empty.eml", "")), "");
  EXPECT_EQ(ReadEmlDate(folder.path() + "missing.eml"), "");
  EXPECT_EQ(ReadEmlDate(folder.MakeFolder("folder.eml")), "");
  EXPECT_EQ(ReadEmlDate(folder.WriteFile(
                "nz.eml", "From: a@example.nz\r\nDate: Fri, 16 Oct 2020 10:39:41 +1300\r\n\r\n")),
            "2020-10-15 23:39:41");
  // Single-byte text: Latin-1 bytes around the header do not matter.
  EXPECT_EQ(ReadEmlDate(folder.WriteFile("latin.eml",
                                         "Subject: Gr\xFC\xDF"
                                         "e\nDate: Sun, 14 Jul 2019 10:12:33\n")),
            "2019-07-14 10:12:33");
}

// With no line end after it, the Date header is the text's last line. It counts only when the text
// is not marked as cut off.
TEST(EmlDateTest, TextWithoutItsLastLine) {
  const std::string text = "Subject: x\nDate: Sun, 14 Jul 2019 10:12:33";
  EXPECT_EQ(DateFromMessageText(text), "2019-07-14 10:12:33");
  EXPECT_EQ(DateFromMessageText(text, true), "");  // cut off by the read limit: not a whole line
}

// UTF-16LE of an ASCII text.
std::string Wide(const std::string& text) { return test::Utf16Le(text); }

// DateFromUtf16Bytes finds the header in UTF-16LE text and reads a fixed stretch of 31 characters,
// as long as "Date: Sun, 14 Jul 2019 10:12:33", so it needs the weekday and a full hh:mm:ss. A
// zone after those characters counts only on the same line. Plain 8-bit text and empty input give
// "".
TEST(MsgUtf16DateTest, ScansTheFirstBytes) {
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Subject: x\r\nDate: Sun, 14 Jul 2019 10:12:33\r\n")),
            "2019-07-14 10:12:33");
  // The single leading byte puts every UTF-16 character at an odd offset, and the header is still
  // found.
  EXPECT_EQ(DateFromUtf16Bytes("\x01" + Wide("DATE: Sun, 14 Jul 2019 10:12:33")),  // odd offset
            "2019-07-14 10:12:33");
  EXPECT_EQ(DateFromUtf16Bytes(Wide("date: Sun, 14 jul 2019 10:12:33 +0200")),
            "2019-07-14 10:12:33");
  // The zone behind the 31 characters is honoured too, up to the end of the header's line.
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date: Fri, 16 Oct 2020 10:39:41 +1300\r\nFrom: a")),
            "2020-10-15 23:39:41");
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date: Sun, 14 Jul 2019 10:12:33 GMT")), "2019-07-14 12:12:33");
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date: Sun, 14 Jul 2019 10:12:33\r\n+1300")),
            "2019-07-14 10:12:33");
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date: Sun, 14 Jul 2019 10:12:33.5 +1300")),
            "2019-07-14 10:12:33");  // the time runs past the 31 characters: no zone
  // No weekday is inserted in this branch.
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date: 14 Jul 2019 10:12:33 +0200")), "");
  // Only the first occurrence counts.
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date: none\r\nDate: Sun, 14 Jul 2019 10:12:33")), "");
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date: Sun, 14 Jul 2019 10:12")), "");
  EXPECT_EQ(DateFromUtf16Bytes("Date: Sun, 14 Jul 2019 10:12:33"), "");  // 8-bit text
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date: ")), "");
  EXPECT_EQ(DateFromUtf16Bytes(Wide("Date:")), "");
  EXPECT_EQ(DateFromUtf16Bytes(""), "");
}

// ReadMsgDate scans a file without the whole compound-file signature as UTF-16 text. In both cases
// here, two leading bytes stand before the text.
TEST(MsgUtf16DateTest, ReadsAMsgThatIsNoCompoundFile) {
  TempFolder folder;
  const std::string text = Wide("From: ann\r\nDate: Sun, 14 Jul 2019 10:12:33\r\n\r\nHi");
  EXPECT_EQ(ReadMsgDate(folder.WriteFile("text.msg", "\xFF\xFE" + text)), "2019-07-14 10:12:33");
  // Only a whole compound-file signature goes to the converter.
  EXPECT_EQ(ReadMsgDate(folder.WriteFile("d0.msg", "\xD0\x00" + text)), "2019-07-14 10:12:33");
  // The scan ends after 192 KiB.
  const std::string date = Wide("Date: Sun, 14 Jul 2019 10:12:33");
  // The 62-byte header ending exactly at kMsgScanBytes is found. Started 11 bytes before that
  // limit, only five and a half of its characters lie inside the scan, so it is not found.
  EXPECT_EQ(ReadMsgDate(
                folder.WriteFile("edge.msg", std::string(kMsgScanBytes - date.size(), 'x') + date)),
            "2019-07-14 10:12:33");
  EXPECT_EQ(
      ReadMsgDate(folder.WriteFile("beyond.msg", std::string(kMsgScanBytes - 11, 'x') + date)), "");
  EXPECT_EQ(ReadMsgDate(folder.WriteFile("empty.msg", "")), "");
  EXPECT_EQ(ReadMsgDate(folder.path() + "missing.msg"), "");
}

// A .dat file of `size` bytes with a 56-byte record at 4258.
std::string DatFile(const std::string& record, size_t size = 5000) {
  // Filler bytes fill the file up to kAcquisitionOffset, and the record follows them.
  std::string bytes(kAcquisitionOffset, '\x7F');
  bytes += record;
  // This pads with zeros when size is larger; the next resize cuts to size when it is smaller. For
  // example, a size of 4300 keeps only 42 of the record's 56 bytes.
  bytes.resize(std::max(size, bytes.size()), '\0');
  bytes.resize(size);
  return bytes;
}

std::string Record(const std::string& key, const std::string& day, const std::string& month,
                   const std::string& year, const std::string& time) {
  // Builds the 56-byte layout: the 17-character key, "dd-MMM-yyyy", 20 dots and an eight-character
  // time, so 17 + 11 + 20 + 8 = 56.
  return key + day + "-" + month + "-" + year + std::string(20, '.') + time;
}

// The record alone does not suffice. A file of exactly 4314 bytes, ending with the record at 4258
// + 56, gives no date, while 4315 bytes do. The key matches in any letter case and the day may be
// blank-padded. A colon for the blank, another key, an unknown month, year 1500, day 00 or a time
// without seconds each give "".
TEST(DatAcquisitionDateTest, TheRecordAt4258) {
  const std::string key = "ACQUISITION_DATE ";
  const std::string good = Record(key, "14", "JUL", "2019", "10:12:33");
  ASSERT_EQ(good.size(), kAcquisitionRecordSize);
  EXPECT_EQ(DateFromDatBytes(DatFile(good)), "2019-07-14 10:12:33");
  EXPECT_EQ(DateFromDatBytes(DatFile(good, 4314)), "");  // not longer than 4314 bytes
  EXPECT_EQ(DateFromDatBytes(DatFile(good, 4315)), "2019-07-14 10:12:33");
  EXPECT_EQ(DateFromDatBytes(DatFile(Record("acquisition_date ", "14", "jul", "2019", "10:12:33"))),
            "2019-07-14 10:12:33");
  EXPECT_EQ(DateFromDatBytes(DatFile(Record(key, " 5", "Dec", "2019", "23:59:59"))),
            "2019-12-05 23:59:59");
  EXPECT_EQ(DateFromDatBytes(DatFile(Record("ACQUISITION_DATE:", "14", "JUL", "2019", "10:12:33"))),
            "");
  EXPECT_EQ(DateFromDatBytes(DatFile(Record("ACQUISITION_TIME ", "14", "JUL", "2019", "10:12:33"))),
            "");
  EXPECT_EQ(DateFromDatBytes(DatFile(Record(key, "14", "XYZ", "2019", "10:12:33"))), "");
  EXPECT_EQ(DateFromDatBytes(DatFile(Record(key, "14", "JUL", "1500", "10:12:33"))), "");
  EXPECT_EQ(DateFromDatBytes(DatFile(Record(key, "00", "JUL", "2019", "10:12:33"))), "");
  EXPECT_EQ(DateFromDatBytes(DatFile(Record(key, "14", "JUL", "2019", "10:12   "))), "");
  // A record one byte short of the 56 gives no date.
  EXPECT_EQ(DateFromAcquisitionRecord(good.substr(0, 55)), "");

  // ReadAcquisitionDate applies the same rule to a file on disk, with "" for a missing file.
  TempFolder folder;
  EXPECT_EQ(ReadAcquisitionDate(folder.WriteFile("a.dat", DatFile(good))), "2019-07-14 10:12:33");
  EXPECT_EQ(ReadAcquisitionDate(folder.WriteFile("b.dat", DatFile(good, 4314))), "");
  EXPECT_EQ(ReadAcquisitionDate(folder.path() + "missing.dat"), "");
}

// ReadEmailDates picks the rule by the file name's extension in any letter case: .eml uses the
// header rule, .msg the message reader, and .dat the acquisition record. Other or missing
// extensions give no date, and so does content that suits only another extension's rule.
TEST(EmailDatesTest, DispatchByExtensionIntoDocumentCreated) {
  TempFolder folder;
  ReaderContext context;
  const DateValue expected = MakeDate(2019, 7, 14, 10, 12, 33);
  const std::string header = "Date: Sun, 14 Jul 2019 10:12:33 +0200\n";
  const std::string record = Record("ACQUISITION_DATE ", "14", "JUL", "2019", "10:12:33");
  // Each case names the file, its bytes and the expected created value, with 0 meaning no date.
  struct Case {
    std::string name;
    std::string contents;
    DateValue created;
  };
  const std::vector<Case> cases = {
      {"mail.eml", header, expected},
      {"MAIL.EML", header, expected},
      {"mail.Msg", "\xFF\xFE" + Wide(header), expected},
      {"scan.DAT", DatFile(record), expected},
      {"mail.txt", header, 0},
      {"mail.dat", header, 0},  // read by the .dat rule: no record
      {"record.eml", DatFile(record), 0},
      {"eml", header, 0},                                 // no extension
      {"late.eml", "Date: Sun, 14 Jul 2019 1:2:3\n", 0},  // passes the test, does not parse
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentDates dates = ReadEmailDates(folder.WriteFile(c.name, c.contents), context);
    EXPECT_EQ(dates.created, c.created);
    EXPECT_EQ(dates.modified, 0);  // e-mails never give a document-modified date
  }
  // A path below the folder dir.eml, where no file exists, gives no date.
  EXPECT_EQ(ReadEmailDates(folder.MakeFolder("dir.eml") + "file", context).created, 0);
}

// The Received line carries a later time, 10:12:40, than the Date header. The tests expect
// 10:12:33, so the date comes from the Date header and not from the Received line.
constexpr const char* kHeaders =
    "Received: by mx.example.com; Sun, 14 Jul 2019 10:12:40 +0200\r\n"
    "From: Ann <ann@example.org>\r\n"
    "Date: Sun, 14 Jul 2019 10:12:33 +0200\r\n"
    "Subject: Pictures\r\n\r\n";

// The fixture has two temp folders: the reader's scratch folder, checked empty after reading, and
// a folder holding the written messages. The context points the reader at the scratch folder and
// at the converter program named by KALVENTO_MSGTEXT.
class MsgConverterTest : public ::testing::Test {
 protected:
  MsgConverterTest() {
    context_.temp_folder = temp_.path();
    context_.msgtext = KALVENTO_MSGTEXT;
  }
  TempFolder temp_;   // the reader's temp folder: empty before and after
  TempFolder files_;  // where the messages are
  ReaderContext context_;
};

// The message also holds a Date text in property 0x1000, a 0x0039 time in 2020 and an attachment.
// Still, created is the 2019-07-14 10:12:33 of the Date line in the 0x007D headers.
TEST_F(MsgConverterTest, ACompoundFileIsConvertedAndItsDateLineRead) {
  test::MsgStorage message = test::MsgMessageStorage();
  message.Unicode(0x007D, kHeaders)
      .Unicode(0x0037, "Pictures")
      .Unicode(0x1000, "Date: Mon, 01 Jan 2001 00:00:00 in the body")
      .Time(0x0039, test::FileTimeFromUnix(1577923200))
      .Attachment("pic.jpg", "jpeg bytes");
  const std::string path = files_.WriteFile("mail.msg", test::MsgBytes(message));
  const DocumentDates dates = ReadEmailDates(path, context_);
  EXPECT_EQ(dates.created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(dates.modified, 0);
  EXPECT_TRUE(test::EntryNames(temp_.path()).empty());  // the scratch text file and folder are gone
  // Nothing was added beside the message, such as the attachment's file.
  EXPECT_EQ(test::EntryNames(files_.path()), std::vector<std::string>{"mail.msg"});
}

// GMT 27 Oct 2019 01:30 lies after Berlin's fall-back, so it becomes 02:30 at +0100. A header
// without a zone keeps its written time even though a 0x0039 time is present too.
TEST_F(MsgConverterTest, TheTransportHeadersZoneIsHonoured) {
  struct Case {
    std::string date_header;
    DateValue expected;
  };
  const std::vector<Case> cases = {
      {"Date: Fri, 16 Oct 2020 10:39:41 +1300", MakeDate(2020, 10, 15, 23, 39, 41)},
      // Folded by the sender: the converter joins it, zone included.
      {"Date: Fri, 16 Oct 2020\r\n 10:39:41 +1300", MakeDate(2020, 10, 15, 23, 39, 41)},
      {"Date: Sun, 27 Oct 2019 01:30:00 GMT", MakeDate(2019, 10, 27, 2, 30, 0)},
      {"Date: Sun, 14 Jul 2019 10:12:33", MakeDate(2019, 7, 14, 10, 12, 33)},  // no zone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date_header);
    test::MsgStorage message = test::MsgMessageStorage();
    message.Unicode(0x007D, "From: Ann <ann@example.org>\r\n" + c.date_header + "\r\n\r\n")
        .Time(0x0039, test::FileTimeFromUnix(1577923200));
    const std::string path = files_.WriteFile("nz.msg", test::MsgBytes(message));
    EXPECT_EQ(ReadEmailDates(path, context_).created, c.expected);
  }
}

// The Date line is the 301st line of the headers, behind 300 Received lines and past the 201 lines
// ReadEmlDate reads, and it is still found.
TEST_F(MsgConverterTest, ADateLineBehindALongReceivedChainIsFound) {
  std::string headers;
  for (int i = 0; i < 300; ++i)
    headers += "Received: by relay" + std::to_string(i) + ".example\r\n";
  headers += "Date: Sun, 14 Jul 2019 10:12:33 +0200\r\n\r\n";
  test::MsgStorage message = test::MsgMessageStorage();
  message.Unicode(0x007D, headers).Time(0x0039, test::FileTimeFromUnix(1577923200));
  const std::string path = files_.WriteFile("relayed.msg", test::MsgBytes(message));
  EXPECT_EQ(ReadEmailDates(path, context_).created, MakeDate(2019, 7, 14, 10, 12, 33));
}

// Without headers, property 0x0039 gives the date even though 0x0E06, one minute later, is present
// too. 1577923200 is 00:00 UTC, so Berlin's +0100 gives 01:00. A message with only 0x0E06 uses
// that time instead: 08:12:33 UTC is 10:12:33 at +0200.
TEST_F(MsgConverterTest, WithoutTransportHeadersTheSubmitTimeInLocalTime) {
  test::MsgStorage message = test::MsgMessageStorage();
  message.Unicode(0x0037, "Hi")
      .Time(0x0039, test::FileTimeFromUnix(1577923200))  // 2020-01-02 00:00:00 UTC
      .Time(0x0E06, test::FileTimeFromUnix(1577923260));
  const std::string path = files_.WriteFile("mail.msg", test::MsgBytes(message));
  // Berlin is one hour ahead in winter.
  EXPECT_EQ(ReadEmailDates(path, context_).created, MakeDate(2020, 1, 2, 1, 0, 0));
  test::MsgStorage delivered = test::MsgMessageStorage();
  delivered.Time(0x0E06, test::FileTimeFromUnix(1563091953));  // 2019-07-14 08:12:33 UTC
  EXPECT_EQ(ReadEmailDates(files_.WriteFile("d.msg", test::MsgBytes(delivered)), context_).created,
            MakeDate(2019, 7, 14, 10, 12, 33));
  // The converter writes the local time with its offset, which the reader turns back into the
  // same local time, also in the hour Berlin's clock repeats.
  for (const int64_t unix_seconds : {1572136200, 1572139800}) {  // 2019-10-27 00:30, 01:30 UTC
    test::MsgStorage repeated = test::MsgMessageStorage();
    repeated.Time(0x0039, test::FileTimeFromUnix(unix_seconds));
    EXPECT_EQ(ReadEmailDates(files_.WriteFile("r.msg", test::MsgBytes(repeated)), context_).created,
              MakeDate(2019, 10, 27, 2, 30, 0));
  }
  EXPECT_TRUE(test::EntryNames(temp_.path()).empty());
}

// A compound file gives its date with a context that names neither a converter nor a temp folder.
// With the full context, the temp folder stays empty.
TEST_F(MsgConverterTest, ACompoundFileIsReadInProcessWithoutConverterOrScratch) {
  test::MsgStorage message = test::MsgMessageStorage();
  message.Unicode(0x007D, kHeaders);
  const std::string path = files_.WriteFile("mail.msg", test::MsgBytes(message));
  ReaderContext bare;  // no converter, no temp folder
  EXPECT_EQ(ReadEmailDates(path, bare).created, MakeDate(2019, 7, 14, 10, 12, 33));
  chmod(temp_.path().c_str(), 0777);
  EXPECT_EQ(ReadEmailDates(path, context_).created, MakeDate(2019, 7, 14, 10, 12, 33));
  EXPECT_TRUE(test::EntryNames(temp_.path()).empty());
  chmod(temp_.path().c_str(), 0700);
}

// RemoveStaleMsgScratch deletes the scratch text file and data folder numbered 999999999, a number
// the test expects no running process to have. It keeps the current process's own file, a name
// without a number and any other file.
TEST_F(MsgConverterTest, StartUpRemovesOnlyTheScratchOfProgramsThatHaveGone) {
  const std::string mine = std::to_string(getpid());
  temp_.WriteFile("tempmsg-999999999.txt", "a message's text");
  temp_.WriteFile("tempmsgdata-999999999/picture.jpg", "an attachment");
  temp_.WriteFile("tempmsg-" + mine + ".txt", "a conversion going on");
  temp_.WriteFile("tempmsg-abc.txt", "not ours");
  temp_.WriteFile("Kalvento_ExifTool", "#!/bin/sh\n");
  RemoveStaleMsgScratch(temp_.path());
  EXPECT_EQ(test::EntryNames(temp_.path()),
            (std::vector<std::string>{"Kalvento_ExifTool", "tempmsg-" + mine + ".txt",
                                      "tempmsg-abc.txt"}));
}

// Neither a file of eight leading bytes followed by junk nor a built message cut to its first 700
// bytes gives a date, and neither leaves scratch behind.
TEST_F(MsgConverterTest, NoDateForADamagedCompoundFile) {
  const std::string damaged = files_.WriteFile("bad.msg", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 junk");
  EXPECT_EQ(ReadMsgDate(damaged), "");
  EXPECT_EQ(ReadMsgDate(files_.WriteFile("cut.msg",
                                         test::MsgBytes(test::MsgMessageStorage()).substr(0, 700))),
            "");
  EXPECT_TRUE(test::EntryNames(temp_.path()).empty());
}

// The date read in process is the date of the text the converter program writes, on every
// message of these tests and of the fuzzing corpus.
TEST_F(MsgConverterTest, TheDateIsTheOneOfTheConvertersText) {
  std::vector<std::string> paths;
  // Writes each built message into files_ and remembers its path.
  const auto add = [&](const std::string& name, test::MsgStorage message) {
    paths.push_back(files_.WriteFile(name, test::MsgBytes(message)));
  };
  add("plain.msg", test::MsgMessageStorage());
  add("headers.msg", std::move(test::MsgMessageStorage().Unicode(0x007D, kHeaders)));
  add("submit.msg", std::move(test::MsgMessageStorage()
                                  .Unicode(0x0037, "Hi")
                                  .Time(0x0039, test::FileTimeFromUnix(1577923200))));
  add("delivered.msg",
      std::move(test::MsgMessageStorage().Time(0x0E06, test::FileTimeFromUnix(1563091953))));
  add("folded.msg", std::move(test::MsgMessageStorage().Unicode(
                        0x007D, "From: a\r\nDate: Fri, 16 Oct 2020\r\n 10:39:41 +1300\r\n\r\n")));
  add("nodate.msg", std::move(test::MsgMessageStorage()
                                  .Unicode(0x007D, "From: a\r\n\r\n")
                                  .Time(0x0039, test::FileTimeFromUnix(1572136200))));
  add("attached.msg",
      std::move(
          test::MsgMessageStorage().Unicode(0x007D, kHeaders).Attachment("pic.jpg", "jpeg bytes")));
  // Four files from the fuzzing corpus, beside the fixtures folder, join the seven messages built
  // here, for 11 paths in all.
  const std::string corpus = std::string(KALVENTO_FIXTURES) + "/../fuzz/corpus/";
  for (const char* name : {"msg_compound/eightbit.msg", "msg_compound/minimal.msg",
                           "msg_compound/headers.msg", "msg_utf16/text.msg"}) {
    paths.push_back(corpus + name);
  }
  int dated = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(test::PathExistsForTesting(path));
    // Every conversion writes to the same converted.txt, overwriting the previous message's text.
    const std::string text_file = temp_.path() + "converted.txt";
    // The converter runs through the shell, with its error output discarded, and gets the message,
    // the text file and an attachments folder.
    const std::string command = std::string(KALVENTO_MSGTEXT) + " /d '" + path + "' '" + text_file +
                                "' '" + temp_.path() + "attachments' 2>/dev/null";
    std::string expected;
    // Files starting with the compound-file signature are compared with the date from the
    // converter's whole text, not marked as cut off. All others are compared with the UTF-16 scan.
    if (HasCompoundFileSignature(test::ReadFileBytes(path).substr(0, 8))) {
      ASSERT_EQ(std::system(command.c_str()), 0);
      const std::string text = test::ReadFileBytes(text_file);
      expected = DateFromMessageText(text, false);
    } else {
      expected = DateFromUtf16Bytes(test::ReadFileBytes(path));
    }
    EXPECT_EQ(ReadMsgDate(path), expected);
    if (!expected.empty()) ++dated;
  }
  // At least 7 of the 11 paths must give a date, so the comparison cannot pass on empty results
  // alone.
  EXPECT_GE(dated, 7);
}

}  // namespace
}  // namespace kalvento
