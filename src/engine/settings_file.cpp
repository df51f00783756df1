// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/settings_file.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <unordered_map>

#include "engine/language.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/replacing_file.h"
#include "util/strings.h"

namespace kalvento {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr const char* kLanguageKey = "Language";
constexpr std::string_view kDefaultListText = "0,1;1,1;2,1;3,1;4,0;5,0;6,0;7,0;8,0;9,0;10,0;11,0";
// A key with its default value that a file lacking the key does not get: loading and saving such
// a file (one an older version wrote) leaves it as it was.
constexpr std::pair<std::string_view, std::string_view> kQuietDefaults[] = {{"ImageReader", "auto"},
                                                                            {kLanguageKey, "auto"}};

// The file's lines without their line ends; a last line end makes no empty last line.
std::vector<std::string_view> FileLines(std::string_view text) {
  std::vector<std::string_view> lines = SplitText(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::string_view& line : lines) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return lines;
}

// The key of a "key = value" line: the text before the first "=" without trailing blanks and
// tabs; nothing for a line without "=".
std::optional<std::string_view> LineKey(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view key = line.substr(0, equals);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
  return key;
}

// The file's bytes as UTF-8 text: after a byte-order mark, or when they are valid UTF-8, as they
// are; otherwise read as Latin-1.
std::string FileText(std::string_view file_bytes) {
  if (file_bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    return std::string(file_bytes.substr(kByteOrderMark.size()));
  }
  if (IsValidUtf8(file_bytes)) return std::string(file_bytes);
  return Latin1ToUtf8(file_bytes);
}

// Keys of the file, lower-cased for the look-up, mapped to their values as read.
class KeyValues {
 public:
  explicit KeyValues(std::string_view text) {
    for (std::string_view line : FileLines(text)) {
      const std::optional<std::string_view> key = LineKey(line);
      if (!key) continue;
      // The first line of a key counts, as with any ini reader.
      values_.emplace(AsciiLower(*key), std::string(TrimBlanks(line.substr(line.find('=') + 1))));
    }
  }

  std::string Get(std::string_view key, std::string_view fallback) const {
    const auto found = values_.find(AsciiLower(key));
    return found == values_.end() ? std::string(fallback) : found->second;
  }

  int64_t Number(std::string_view key, int64_t fallback) const {
    const auto found = values_.find(AsciiLower(key));
    return found == values_.end() ? fallback : DecimalValue(found->second);
  }

  bool Flag(std::string_view key, bool fallback) const {
    return Number(key, fallback ? 1 : 0) != 0;
  }

  int Clamped(std::string_view key, int64_t low, int64_t high, int64_t fallback) const {
    return static_cast<int>(std::clamp(Number(key, fallback), low, high));
  }

 private:
  std::unordered_map<std::string, std::string> values_;
};

std::string RandomSortAddress() {
  std::random_device seed;
  std::uniform_int_distribution<int> pick(1234, 9876);
  const platform::CalendarTime now = platform::LocalNow();
  const DateValue local_now =
      MakeDate(now.year, now.month, now.day, now.hour, now.minute, now.second);
  const DateValue since_1970 = local_now - MakeDate(1970, 1, 1, 0, 0, 0);
  return std::to_string(pick(seed)) + std::to_string(since_1970);
}

void ReadTarget(const KeyValues& file, std::string_view name, TargetSettings& target) {
  const std::string key(name);
  target.correct = file.Flag("Correct" + key, true);
  target.sources = DecodeSourceList(file.Get(key + "ListEntries", kDefaultListText));
  target.folder_date = file.Flag("SetFolderDate" + key, false);
  target.pattern = file.Get("DateFormat" + key, "");
  target.shift_on = file.Flag("Shift" + key, false);
  target.shift_hours =
      std::clamp<int64_t>(file.Number("Shift" + key + "Hours", 0), 0, kMaxShiftHours);
  target.shift_minutes = file.Clamped("Shift" + key + "Minutes", 0, 59, 0);
  target.shift_seconds = file.Clamped("Shift" + key + "Seconds", 0, 59, 0);
  target.shift_sign = file.Get("Shift" + key + "Sign", "+") == "-" ? "-" : "+";
  const std::string fixed = file.Get("Date" + key + "Fixed", "");
  if (!fixed.empty()) target.fixed = DecodeFixedDate(fixed);
}

// The lines the writer makes, in the order of the file: key and value.
using SettingsLines = std::vector<std::pair<std::string, std::string>>;

void AddTarget(SettingsLines& lines, std::string_view name, const TargetSettings& target) {
  const std::string key(name);
  lines.emplace_back("Correct" + key, target.correct ? "1" : "0");
  lines.emplace_back(key + "ListEntries", EncodeSourceList(target.sources));
  lines.emplace_back("SetFolderDate" + key, target.folder_date ? "1" : "0");
  lines.emplace_back("DateFormat" + key, target.pattern);
  lines.emplace_back("Shift" + key, target.shift_on ? "1" : "0");
  lines.emplace_back("Shift" + key + "Hours", std::to_string(target.shift_hours));
  lines.emplace_back("Shift" + key + "Minutes", std::to_string(target.shift_minutes));
  lines.emplace_back("Shift" + key + "Seconds", std::to_string(target.shift_seconds));
  lines.emplace_back("Shift" + key + "Sign", target.shift_sign);
  lines.emplace_back("Date" + key + "Fixed", target.fixed ? EncodeFixedDate(*target.fixed) : "");
}

SettingsLines MakeLines(const StoredSettings& settings) {
  SettingsLines lines;
  const CorrectionSettings& correction = settings.correction;
  // A limit that the file cannot hold is kept as the widest one it can: still a limit.
  lines.emplace_back("DirLevels",
                     std::to_string(std::clamp(correction.depth_limit, 0, kMaxDepthLimit)));
  lines.emplace_back("Rekursiv", correction.recursive ? "1" : "0");
  lines.emplace_back("LastDirectory", std::string(TrimBlanks(settings.last_directory)));
  lines.emplace_back("SortAddress", settings.sort_address);
  AddTarget(lines, "Created", correction.created);
  AddTarget(lines, "Modified", correction.modified);
  lines.emplace_back("ExportDateiName", std::string(TrimBlanks(settings.export_file)));
  lines.emplace_back("ExportDateiTyp", std::to_string(settings.export_type));
  lines.emplace_back("CreateLog", settings.create_log ? "1" : "0");
  lines.emplace_back("LastLog", settings.last_log);
  lines.emplace_back("MainWindowState", std::to_string(settings.window_state));
  lines.emplace_back("MainWindowPosX", std::to_string(settings.window_x));
  lines.emplace_back("MainWindowPosY", std::to_string(settings.window_y));
  lines.emplace_back("MainWindowWidth", std::to_string(settings.window_width));
  lines.emplace_back("MainWindowHeight", std::to_string(settings.window_height));
  lines.emplace_back("ImageReader",
                     correction.image_reader == ImageReader::kExifTool ? "exiftool" : "auto");
  lines.emplace_back(kLanguageKey, settings.language);
  return lines;
}

bool IsQuietDefault(const std::pair<std::string, std::string>& setting) {
  return std::find(std::begin(kQuietDefaults), std::end(kQuietDefaults),
                   std::pair<std::string_view, std::string_view>(setting.first, setting.second)) !=
         std::end(kQuietDefaults);
}

// A value the file can hold on one line: a tab, CR or LF (a folder name may have them) would
// split it or make lines of its own, and a NUL ends the text for some readers.
bool FitsOnALine(std::string_view value) {
  return value.find_first_of(std::string_view("\t\r\n\0", 4)) == std::string_view::npos;
}

void AppendLine(std::string& out, std::string_view line) { out.append(line).append(kLineEnd); }

void AppendSetting(std::string& out, const std::pair<std::string, std::string>& setting) {
  out.append(setting.first).append(" = ").append(setting.second).append(kLineEnd);
}

// A line that opens a "[section]" of another program or version.
bool OpensSection(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  return !trimmed.empty() && trimmed.front() == '[';
}

}  // namespace

StoredSettings DefaultSettings(const std::string& documents_folder) {
  StoredSettings settings;
  settings.sort_address = RandomSortAddress();
  settings.export_file = documents_folder + "filelist.txt";
  return settings;
}

StoredSettings ParseSettings(std::string_view file_bytes, const std::string& documents_folder) {
  const std::string text = FileText(file_bytes);
  const KeyValues file(text);
  StoredSettings settings;
  CorrectionSettings& correction = settings.correction;
  const int64_t depth = file.Number("DirLevels", 0);
  // Above the widest limit is still a limit (an older writer kept the start folder's depth);
  // reading it as "all" would walk the whole tree.
  correction.depth_limit =
      depth < 0 ? 0 : static_cast<int>(std::min<int64_t>(depth, kMaxDepthLimit));
  correction.recursive = file.Flag("Rekursiv", true);
  correction.image_reader = AsciiLower(file.Get("ImageReader", "auto")) == "exiftool"
                                ? ImageReader::kExifTool
                                : ImageReader::kAuto;
  settings.last_directory = std::string(TrimBlanks(file.Get("LastDirectory", "")));
  const std::string sort_address = file.Get("SortAddress", "");
  settings.sort_address = sort_address.empty() ? RandomSortAddress() : sort_address;
  ReadTarget(file, "Created", correction.created);
  ReadTarget(file, "Modified", correction.modified);
  settings.export_file = file.Get("ExportDateiName", documents_folder + "filelist.txt");
  const int64_t export_type = file.Number("ExportDateiTyp", 0);
  settings.export_type = export_type >= 0 && export_type <= 3 ? static_cast<int>(export_type) : 0;
  settings.create_log = file.Flag("CreateLog", false);
  settings.last_log = file.Get("LastLog", "");
  settings.window_state = file.Clamped("MainWindowState", INT32_MIN, INT32_MAX, 0);
  settings.window_x = file.Clamped("MainWindowPosX", INT32_MIN, INT32_MAX, 0);
  settings.window_y = file.Clamped("MainWindowPosY", INT32_MIN, INT32_MAX, 0);
  settings.window_width = file.Clamped("MainWindowWidth", INT32_MIN, INT32_MAX, 0);
  settings.window_height = file.Clamped("MainWindowHeight", INT32_MIN, INT32_MAX, 0);
  const std::optional<LanguageChoice> language = ParseLanguageChoice(file.Get(kLanguageKey, ""));
  settings.language = LanguageChoiceText(language.value_or(LanguageChoice{}));
  return settings;
}

StoredSettings LoadSettings(const std::string& path, const std::string& documents_folder) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return DefaultSettings(documents_folder);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return ParseSettings(bytes.str(), documents_folder);
}

std::string SerializeSettings(const StoredSettings& settings, std::string_view existing_bytes) {
  const SettingsLines ours = MakeLines(settings);
  std::vector<bool> placed(ours.size(), false);
  std::string out(kByteOrderMark);
  const std::string existing = FileText(existing_bytes);
  const std::vector<std::string_view> lines = FileLines(existing);
  if (lines.empty()) out.append(kLineEnd);

  // Our keys not in the file go before the first section, so the reader finds them as ours.
  const auto append_missing = [&] {
    for (size_t k = 0; k < ours.size(); ++k) {
      if (!placed[k] && FitsOnALine(ours[k].second) && !IsQuietDefault(ours[k])) {
        AppendSetting(out, ours[k]);
      }
      placed[k] = true;
    }
  };
  bool in_section = false;
  for (std::string_view line : lines) {
    if (!in_section && OpensSection(line)) {
      append_missing();
      in_section = true;
    }
    const std::optional<std::string_view> key = LineKey(line);
    size_t k = 0;
    if (key) {
      const std::string lower = AsciiLower(*key);
      while (k < ours.size() && AsciiLower(ours[k].first) != lower) ++k;
    }
    // The line the reader takes for one of our keys gets the new value in its place; every other
    // line (unknown keys, sections, comments, later copies of a key) stays as it was. A value
    // that cannot be written leaves the old line.
    if (key && k < ours.size() && !placed[k]) {
      placed[k] = true;
      if (FitsOnALine(ours[k].second)) {
        AppendSetting(out, ours[k]);
        continue;
      }
    }
    AppendLine(out, line);
  }
  append_missing();
  return out;
}

bool SaveSettings(const std::string& path, const StoredSettings& settings) {
  // The file is replaced only by a complete one: through a link at its target, with its mode,
  // and with the lines of other programs and versions kept.
  platform::ReplacingFile file;
  if (!file.Open(path)) return false;
  const long long size = platform::FileSize(file.target());
  const std::string existing =
      size > 0 ? platform::ReadFileHead(file.target(), static_cast<size_t>(size)) : std::string();
  if (size > 0 && static_cast<long long>(existing.size()) != size) return false;
  return file.Write(SerializeSettings(settings, existing)) && file.Commit();
}

std::string EncodeSourceList(const SourceList& list) {
  std::string text;
  for (const SourceEntry& entry : list) {
    text += std::to_string(entry.index) + (entry.enabled ? ",1;" : ",0;");
  }
  return text;
}

SourceList DecodeSourceList(std::string_view text) {
  std::string upgraded(text);
  // A list saved before a source was added (the fixed date after ten sources, the JSON sidecars
  // after eleven): the new source joins at the end, switched off.
  for (const std::string_view added : {"10", "11"}) {
    if (upgraded.find(std::string(added) + ",") != std::string::npos) continue;
    while (!upgraded.empty() && upgraded.back() == ';') upgraded.pop_back();
    upgraded += ";" + std::string(added) + ",0;";
  }
  const std::vector<std::string_view> fields = SplitText(upgraded, ';');
  SourceList list;
  for (int k = 0; k < kSourceCount; ++k) {
    if (static_cast<size_t>(k) >= fields.size()) return DefaultSourceList();
    const std::vector<std::string_view> parts = SplitText(fields[k], ',');
    const int64_t index = DecimalValue(parts[0]);
    if (index < 0 || index >= kSourceCount) return DefaultSourceList();
    list[k] = {static_cast<int>(index), parts.size() > 1 && DecimalValue(parts[1]) == 1};
  }
  return IsValidSourceList(list) ? list : DefaultSourceList();
}

std::string EncodeFixedDate(const CalendarTime& record) {
  // The year fills its four places (the reader takes it by position): year 201 is "0201".
  const std::string year_digits = std::to_string(record.year < 0 ? -record.year : record.year);
  const size_t places = record.year < 0 ? 3 : 4;
  std::string year = year_digits.size() < places
                         ? std::string(places - year_digits.size(), '0') + year_digits
                         : year_digits;
  if (record.year < 0) year.insert(0, "-");
  return TwoDigits(record.day) + "." + TwoDigits(record.month) + "." + year + "," +
         TwoDigits(record.hour) + ":" + TwoDigits(record.minute) + ":" + TwoDigits(record.second);
}

CalendarTime DecodeFixedDate(std::string_view text) {
  const auto field = [&](size_t first, size_t length) {
    if (first >= text.size()) return 0;
    return static_cast<int>(
        std::clamp<int64_t>(DecimalValue(text.substr(first, length)), -99999, 99999));
  };
  CalendarTime record;
  record.day = field(0, 2);
  record.month = field(3, 2);
  record.year = field(6, 4);
  record.hour = field(11, 2);
  record.minute = field(14, 2);
  record.second = field(17, 2);
  return record;
}

}  // namespace kalvento
