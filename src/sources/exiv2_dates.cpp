// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/exiv2_dates.h"

#include <initializer_list>
#include <optional>

#include "sources/image_dates.h"

namespace kalvento {
namespace {

// Must match the helper's label for a file it could not read.
constexpr std::string_view kRefusedLabel = "refused";

// Only ASCII digits count; the locale is not consulted.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// False when the range runs past the end of the text; a zero count is true while `first` is within
// the text.
bool DigitsAt(std::string_view text, size_t first, size_t count) {
  if (first + count > text.size()) return false;
  for (size_t k = first; k < first + count; ++k) {
    if (!IsDigit(text[k])) return false;
  }
  return true;
}

// The value of the first of `names` the file has (also when it is empty: ExifTool's first tag of
// a name wins, whatever it holds); nothing when it has none of them.
const std::string* FirstKey(const TagCache& keys, std::initializer_list<const char*> names) {
  // Names are tried in the order given, so the first name in the list has priority.
  for (const char* name : names) {
    const auto found = keys.find(name);
    if (found != keys.end()) return &found->second;
  }
  return nullptr;
}

// IPTC date as ExifTool prints it: exiv2 writes "2019-07-14", ExifTool "2019:07:14" (the last
// eight digits, separated by anything, become year:month:day).
std::string ExifToolIptcDate(std::string text) {
  // A trailing NUL is dropped before the digits are sought; text that does not fit the pattern is
  // returned as it stands.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  const size_t n = text.size();
  // Traced on "2019-07-14": the day "14" ends the text, and the separator is skipped to the month
  // "07" at 5. Skipping again reaches the year "2019" at 0, giving "2019:07:14". Any text before
  // the year is kept.
  if (n < 8 || !DigitsAt(text, n - 2, 2)) return text;
  size_t k = n - 2;
  while (k > 0 && !IsDigit(text[k - 1])) --k;
  if (k < 2 || !DigitsAt(text, k - 2, 2)) return text;
  const size_t month = k - 2;
  k = month;
  while (k > 0 && !IsDigit(text[k - 1])) --k;
  if (k < 4 || !DigitsAt(text, k - 4, 4)) return text;
  return text.substr(0, k - 4) + text.substr(k - 4, 4) + ":" + text.substr(month, 2) + ":" +
         text.substr(n - 2, 2);
}

// IPTC time as ExifTool prints it: "101233+0200" → "10:12:33+02:00" (exiv2 already writes
// the latter).
std::string ExifToolIptcTime(std::string text) {
  // Blanks become colons first, so "10 12 33" reads like "10:12:33".
  for (char& c : text) {
    if (c == ' ') c = ':';
  }
  if (!text.empty() && text.back() == '\0') text.pop_back();
  // Six leading digits are hh, mm and ss; the colons go in after the hour and the minute.
  if (DigitsAt(text, 0, 6)) {
    text = text.substr(0, 2) + ":" + text.substr(2, 2) + ":" + text.substr(4);
  }
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  // A trailing sign and four digits form the zone: "10:12:33+0200" becomes "10:12:33+02:00". An
  // already split zone fails this test and stays as it is, and any whitespace after the zone is
  // dropped.
  if (end >= 5 && (text[end - 5] == '+' || text[end - 5] == '-') && DigitsAt(text, end - 4, 4)) {
    text = text.substr(0, end - 2) + ":" + text.substr(end - 2, 2);
  }
  return text;
}

// A value that Perl counts as true: not empty and not "0".
bool PerlTrue(const std::string* value) {
  // A missing value counts as false.
  return value != nullptr && !value->empty() && *value != "0";
}

// ExifTool's tag key ("[EXIF] DateTimeOriginal") answered from exiv2's keys.
class ExifToolView {
 public:
  // Holds only a reference, so the keys must outlive the view.
  explicit ExifToolView(const TagCache& keys) : keys_(keys) {}

  // Each ExifTool key reads the same exiv2 key or keys and gets ExifTool's formatting; any key not
  // listed gives the empty text.
  std::string operator()(const std::string& tag_key) const {
    if (tag_key == "[EXIF] DateTimeOriginal") return Exif(DateTimeOriginal());
    if (tag_key == "[EXIF] CreateDate") return Exif(Key({"Exif.Photo.DateTimeDigitized"}));
    if (tag_key == "[EXIF] ModifyDate") return Exif(Key({"Exif.Image.DateTime"}));
    if (tag_key == "[Composite] DateTimeCreated") return DateTimeCreated().value_or("");
    if (tag_key == "[Composite] DateTimeOriginal") return CompositeDateTimeOriginal();
    if (tag_key == "[IPTC] DateCreated") return Iptc(IptcDate());
    if (tag_key == "[IPTC] TimeCreated") {
      const std::string* time = IptcTime();
      return time ? ExifToolIptcTime(*time) : std::string();
    }
    if (tag_key == "[XMP] CreateDate") return Xmp(Key({"Xmp.xmp.CreateDate"}));
    if (tag_key == "[XMP] DateCreated") return Xmp(Key({"Xmp.photoshop.DateCreated"}));
    if (tag_key == "[XMP] DateTimeOriginal") return Xmp(Key({"Xmp.exif.DateTimeOriginal"}));
    if (tag_key == "[XMP] MetadataDate") return Xmp(Key({"Xmp.xmp.MetadataDate"}));
    if (tag_key == "[XMP] ModifyDate") return Xmp(Key({"Xmp.xmp.ModifyDate"}));
    return {};  // PNG text chunks and Photoshop resources: not read through exiv2
  }

 private:
  const std::string* Key(std::initializer_list<const char*> names) const {
    return FirstKey(keys_, names);
  }
  // ExifTool reads IFD0 before the Exif IFD.
  const std::string* DateTimeOriginal() const {
    return Key({"Exif.Image.DateTimeOriginal", "Exif.Photo.DateTimeOriginal"});
  }
  const std::string* IptcDate() const { return Key({"Iptc.Application2.DateCreated"}); }
  const std::string* IptcTime() const { return Key({"Iptc.Application2.TimeCreated"}); }

  // EXIF values pass through unchanged; a missing key gives the empty text.
  static std::string Exif(const std::string* value) { return value ? *value : std::string(); }
  static std::string Iptc(const std::string* value) {
    return value ? ExifToolIptcDate(*value) : std::string();
  }
  static std::string Xmp(const std::string* value) {
    return value ? ExifToolXmpDate(*value) : std::string();
  }

  // IPTC date and time, both present.
  std::optional<std::string> DateTimeCreated() const {
    const std::string* date = IptcDate();
    const std::string* time = IptcTime();
    if (date == nullptr || time == nullptr) return std::nullopt;
    // Traced on "2019-07-14" and "101233+0200": the result is "2019:07:14 10:12:33+02:00".
    return ExifToolIptcDate(*date) + " " + ExifToolIptcTime(*time);
  }

  // Only where the file has no DateTimeOriginal at all; from a date and a time created.
  std::string CompositeDateTimeOriginal() const {
    // Any EXIF or XMP DateTimeOriginal, even an empty one, suppresses the composite.
    if (DateTimeOriginal() != nullptr || Key({"Xmp.exif.DateTimeOriginal"}) != nullptr) return {};
    const std::string* iptc_date = IptcDate();
    const std::string* xmp_date = Key({"Xmp.photoshop.DateCreated"});
    // The IPTC date is preferred to the XMP photoshop date; the time always comes from IPTC.
    const std::string date = iptc_date  ? ExifToolIptcDate(*iptc_date)
                             : xmp_date ? ExifToolXmpDate(*xmp_date)
                                        : std::string();
    const std::string* time = IptcTime();
    const std::string* date_ptr = iptc_date ? iptc_date : xmp_date;
    // The chosen date's raw value and the IPTC time must both be non-empty and not "0".
    if (!PerlTrue(date_ptr) || !PerlTrue(time)) return {};
    const std::optional<std::string> both = DateTimeCreated();
    // With an IPTC date, the IPTC pair is returned; with only an XMP date, the converted XMP date
    // is joined to the IPTC time.
    if (both && both->find(' ') != std::string::npos) return *both;
    return date + " " + ExifToolIptcTime(*time);
  }

  const TagCache& keys_;
};

}  // namespace

// The helper gets no arguments besides its path. Each request is one tab-separated line of kind,
// number and path, and "stop" ends it.
HelperProtocol MetadataHelperProtocol(const std::string& executable, std::string kind) {
  HelperProtocol protocol;
  protocol.argv = {executable};
  protocol.request_lines = [kind = std::move(kind)](const std::string& path, long number) {
    return std::vector<std::string>{kind + "\t" + std::to_string(number) + "\t" + path};
  };
  protocol.stop_lines = {"stop"};
  return protocol;
}

std::string ExifToolXmpDate(std::string_view value) {
  // yyyy-mm-dd[T ]hh:mm[:ss][blanks][rest without blanks]
  if (DigitsAt(value, 0, 4) && value.size() >= 16 && value[4] == '-' && DigitsAt(value, 5, 2) &&
      value[7] == '-' && DigitsAt(value, 8, 2) && (value[10] == 'T' || value[10] == ' ') &&
      DigitsAt(value, 11, 2) && value[13] == ':' && DigitsAt(value, 14, 2)) {
    size_t rest = 16;
    // Seconds are optional: without them `rest` stays just past the minutes.
    if (rest + 3 <= value.size() && value[rest] == ':' && DigitsAt(value, rest + 1, 2)) rest += 3;
    size_t tail = rest;
    while (tail < value.size() && IsBlank(value[tail])) ++tail;
    bool one_word = true;
    for (size_t k = tail; k < value.size(); ++k) one_word = one_word && !IsBlank(value[k]);
    if (one_word) {
      std::string out(value.substr(0, 4));
      out += ':';
      out += value.substr(5, 2);
      out += ':';
      out += value.substr(8, 2);
      out += ' ';
      out += value.substr(11, rest - 11);
      out += value.substr(tail);
      return out;
    }
  }
  // Otherwise, when the value starts with four digits, every '-' becomes ':', zone signs included.
  std::string out(value);
  if (DigitsAt(value, 0, 4)) {
    for (char& c : out) {
      if (c == '-') c = ':';
    }
  }
  return out;
}

ImageDates ImageDatesFromExiv2Keys(const TagCache& keys, bool* refused) {
  // The refused label marks a file the helper could not read; it gives no dates and is reported
  // through `refused` when asked for.
  const bool was_refused = keys.contains(std::string(kRefusedLabel));
  if (refused != nullptr) *refused = was_refused;
  if (was_refused) return {};
  const ExifToolView view(keys);
  return ImageDatesFromTags(view);
}

ImageDates ReadExiv2ImageDates(const std::string& path, ReaderContext& context) {
  // Without an image helper, the EXIF reader is used directly.
  if (context.image_helper == nullptr) return ReadExifImageDates(path, context);
  bool refused = false;
  const ImageDates dates =
      ImageDatesFromExiv2Keys(context.image_helper->TakeAnswer(path), &refused);
  // A refused file is read again by the EXIF reader, so a refusal does not leave the file without
  // dates.
  return refused ? ReadExifImageDates(path, context) : dates;
}

}  // namespace kalvento
