// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/email_dates.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "msgtext/msg_reader.h"
#include "msgtext/msg_text.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "sources/stated_zone.h"
#include "util/bytes.h"
#include "util/strings.h"

namespace kalvento {
namespace {

constexpr std::string_view kDateMask = "%yyyy-%mm-%dd %hh:%ii:%ss";
constexpr std::string_view kAcquisitionKey = "ACQUISITION_DATE ";
constexpr std::string_view kCompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The number formed by the leading digits (0 when there are none); saturates far above any field
// that can pass the test.
int64_t LeadingDigits(std::string_view text) {
  int64_t value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) break;
    value = std::min<int64_t>(value * 10 + (c - '0'), 1000000000);
  }
  return value;
}

// Field `n` (1-based) of `text` split at single blanks; empty when there are fewer fields.
std::string_view BlankField(std::string_view text, int n) {
  size_t start = 0;
  for (int field = 1; field < n; ++field) {
    const size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) return {};
    start = blank + 1;
  }
  const size_t end = text.find(' ', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The header test and the text built from fields already read as numbers.
std::string BuildEmailDate(int64_t day, int month, int64_t year, std::string_view time) {
  if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return {};
  if (std::count(time.begin(), time.end(), ':') != 2) return {};
  char head[16];
  std::snprintf(head, sizeof head, "%04d-%02d-%02d ", static_cast<int>(year), month,
                static_cast<int>(day));
  return head + std::string(time);
}

// The e-mail date text in local time when the header states its zone; as written otherwise.
std::string InLocalTime(std::string text, std::string_view zone) {
  const std::optional<int> offset = EmailZoneOffset(zone);
  if (text.empty() || !offset) return text;
  const DateValue as_written = ParseDate(kDateMask, text);
  if (as_written <= 0) return text;
  const DateValue local = LocalFromOffset(as_written, *offset);
  // A moment that leaves the years a date can hold is no date.
  return local > 0 ? FormatDate(kDateMask, local) : std::string();
}

constexpr std::string_view kScratchText = "tempmsg-";
constexpr std::string_view kScratchFolder = "tempmsgdata-";

// The process id in a scratch name of ours ("tempmsg-123.txt", "tempmsgdata-123"); 0 for other
// names.
int ScratchOwner(std::string_view name, bool is_folder) {
  std::string_view digits;
  if (is_folder && name.starts_with(kScratchFolder)) {
    digits = name.substr(kScratchFolder.size());
  } else if (!is_folder && name.starts_with(kScratchText) && name.ends_with(".txt")) {
    digits = name.substr(kScratchText.size(), name.size() - kScratchText.size() - 4);
  }
  if (digits.empty() || digits.size() > 9) return 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return 0;
  }
  return std::atoi(std::string(digits).c_str());
}

// The first Date header of a text file, read as the message readers do.
std::string DateFromTextFile(const std::string& path) {
  const std::string text = platform::ReadFileHead(path, kEmailTextReadLimit);
  return DateFromMessageText(text, text.size() >= kEmailTextReadLimit);
}

// The Date line of the text our converter would write for a compound-file .msg, read in
// process: the reader is ours and fuzzed, and a process per message cost more than the reading.
// The text is cut where the converter's file would be read, so the date is the same.
std::string ConvertedMsgDate(const std::string& path) {
  std::string date;
  msgtext::MsgReadHandler handler;
  handler.message = [&date](const msgtext::MsgMessage& message) {
    std::string text = msgtext::BuildMessageText(message);
    const bool truncated = text.size() >= kEmailTextReadLimit;
    if (truncated) text.resize(kEmailTextReadLimit);
    date = DateFromMessageText(text, truncated);
    return false;  // the attachments are not used
  };
  std::string error;
  msgtext::ReadMsgFileInto(path, handler, error);
  return date;
}

}  // namespace

void RemoveStaleMsgScratch(const std::string& temp_folder) {
  if (!platform::IsPrivateFolder(temp_folder)) return;
  const auto entries = platform::ListFolder(temp_folder);
  if (!entries) return;
  for (const platform::FolderEntry& entry : *entries) {
    const int owner = ScratchOwner(entry.name, entry.is_folder);
    // A conversion of a program that is still running is left alone.
    if (owner <= 0 || !platform::ProcessIdentity(owner).empty()) continue;
    if (entry.is_folder) {
      platform::RemoveFolderTree(temp_folder + entry.name);
    } else {
      platform::RemoveFile(temp_folder + entry.name);
    }
  }
}

std::string EmailDateFromFields(std::string_view day, std::string_view month, std::string_view year,
                                std::string_view time) {
  return BuildEmailDate(LeadingDigits(day), MonthFromName(month), LeadingDigits(year), time);
}

std::optional<std::string> EvaluateDateHeader(std::string_view line) {
  if (line.size() < 6 || !EqualsIgnoringAsciiCase(line.substr(0, 6), "date: ")) {
    return std::nullopt;
  }
  std::string text(line);
  // No weekday before the day: line the fields up as if there were one.
  if (text.size() < 10 || text[9] != ',') text.insert(6, "xxx, ");
  const std::string_view fields(text);
  const std::string_view time = BlankField(fields, 6).substr(0, 8);
  return InLocalTime(EmailDateFromFields(BlankField(fields, 3), BlankField(fields, 4),
                                         BlankField(fields, 5), time),
                     BlankField(fields, 7));
}

std::string DateFromMessageText(std::string_view text, bool truncated) {
  int other_lines = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      if (truncated) break;
      end = text.size();
    }
    const std::string_view line = text.substr(pos, end - pos);
    if (std::optional<std::string> date = EvaluateDateHeader(line)) return *date;
    if (++other_lines >= kEmailLineLimit) break;
    pos = end;
    if (pos < text.size()) {
      pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    }
  }
  return {};
}

std::string DateFromUtf16Bytes(std::string_view bytes) {
  constexpr std::string_view kPattern = "date: ";
  constexpr size_t kTaken = 31;     // UTF-16 characters taken from "Date: " on
  constexpr size_t kZoneTaken = 8;  // and those that may hold the zone after them
  const size_t n = bytes.size();
  if (n < 12) return {};
  for (size_t i = 0; i + 12 <= n; ++i) {
    bool match = true;
    for (size_t k = 0; k < kPattern.size() && match; ++k) {
      match = bytes[i + 2 * k + 1] == '\0' && LowerAscii(bytes[i + 2 * k]) == kPattern[k];
    }
    if (!match) continue;
    std::string text;
    for (size_t k = 0; k < kTaken + kZoneTaken && i + 2 * k + 1 < n; ++k) {
      const unsigned unit = ::kalvento::bytes::Le16(bytes.data() + i + 2 * k);
      // Only ASCII can take part in the test; anything else stands as "?". The header's line
      // ends the zone.
      const char c = unit < 0x80 ? static_cast<char>(unit) : '?';
      if (k >= kTaken && (c == '\r' || c == '\n' || c == '\0')) break;
      text.push_back(c);
    }
    const std::string_view fields = std::string_view(text).substr(0, kTaken);
    const std::string_view time = BlankField(fields, 6);
    // The zone counts only when the time ended with the characters taken for the date.
    std::string_view zone;
    if (time == BlankField(text, 6)) zone = BlankField(text, 7);
    return InLocalTime(EmailDateFromFields(BlankField(fields, 3), BlankField(fields, 4),
                                           BlankField(fields, 5), time),
                       zone);
  }
  return {};
}

std::string DateFromAcquisitionRecord(std::string_view record) {
  if (record.size() < kAcquisitionRecordSize ||
      !EqualsIgnoringAsciiCase(record.substr(0, kAcquisitionKey.size()), kAcquisitionKey)) {
    return {};
  }
  return BuildEmailDate(DecimalValue(record.substr(17, 2)), MonthFromName(record.substr(20, 3)),
                        DecimalValue(record.substr(24, 4)), record.substr(48, 8));
}

std::string DateFromDatBytes(std::string_view bytes) {
  if (static_cast<long long>(bytes.size()) <= kAcquisitionMinimumSize) return {};
  return DateFromAcquisitionRecord(bytes.substr(kAcquisitionOffset, kAcquisitionRecordSize));
}

bool HasCompoundFileSignature(std::string_view bytes) {
  return bytes.starts_with(kCompoundSignature);
}

std::string ReadEmlDate(const std::string& path) {
  if (platform::FileSize(path) <= 0) return {};
  return DateFromTextFile(path);
}

std::string ReadMsgDate(const std::string& path) {
  if (platform::FileSize(path) <= 0) return {};
  const std::string head = platform::ReadFileHead(path, kMsgScanBytes);
  if (HasCompoundFileSignature(head)) return ConvertedMsgDate(path);
  return DateFromUtf16Bytes(head);
}

std::string ReadAcquisitionDate(const std::string& path) {
  if (platform::FileSize(path) <= kAcquisitionMinimumSize) return {};
  const std::string head =
      platform::ReadFileHead(path, kAcquisitionOffset + kAcquisitionRecordSize);
  if (head.size() < kAcquisitionOffset + kAcquisitionRecordSize) return {};
  return DateFromAcquisitionRecord(std::string_view(head).substr(kAcquisitionOffset));
}

DateValue EmailDateValue(std::string_view text) {
  if (text.empty()) return 0;
  const DateValue value = ParseDate(kDateMask, text);
  return value > 0 ? value : 0;
}

DocumentDates ReadEmailDates(const std::string& path, ReaderContext& context) {
  DocumentDates dates;
  const std::string token = LowerExtensionToken(path);
  std::string text;
  if (token == "/eml/") {
    text = ReadEmlDate(path);
  } else if (token == "/msg/") {
    text = ReadMsgDate(path);
  } else if (token == "/dat/") {
    text = ReadAcquisitionDate(path);
  }
  dates.created = EmailDateValue(text);
  return dates;
}

}  // namespace kalvento
