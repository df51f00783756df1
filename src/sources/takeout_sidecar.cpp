// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/takeout_sidecar.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/file_times.h"
#include "platform/files.h"
#include "sources/readers.h"
#include "util/strings.h"

namespace kalvento {
namespace {

constexpr std::string_view kJson = ".json";
constexpr std::string_view kSupplemental = ".supplemental-metadata";

// What an edited copy's name adds to the original's, in the languages of Takeout's exports.
constexpr std::array<std::string_view, 4> kEditedSuffixes = {"-edited", "-bearbeitet", "-modifié",
                                                             "-editado"};

// Album data, in the same languages: never a photo's sidecar.
constexpr std::array<std::string_view, 4> kAlbumFiles = {"metadata.json", "metadaten.json",
                                                         "métadonnées.json", "metadatos.json"};

// The first `count` code points of `text` (a byte that starts no valid sequence counts as one).
std::string_view FirstCodePoints(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t n = 0; n < count && at < text.size(); ++n) {
    uint32_t code_point = 0;
    const size_t length = DecodeUtf8At(text, at, code_point);
    at += length == 0 ? 1 : length;
  }
  return text.substr(0, at);
}

// "IMG_1.jpg" -> ("IMG_1", ".jpg"); a name without a dot is all stem.
std::pair<std::string_view, std::string_view> StemAndExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// A numbered duplicate's original name and number in brackets: "IMG_1(2).jpg" -> ("IMG_1.jpg",
// "(2)"), the number right before the extension (or at the end of a name without one).
struct Duplicate {
  std::string original;
  std::string number;
};
std::optional<Duplicate> SplitDuplicateNumber(std::string_view name) {
  const auto [stem, extension] = StemAndExtension(name);
  if (stem.size() < 4 || stem.back() != ')') return std::nullopt;
  const size_t open = stem.rfind('(');
  if (open == std::string_view::npos || open == 0 || open + 2 >= stem.size()) return std::nullopt;
  const std::string_view digits = stem.substr(open + 1, stem.size() - open - 2);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return Duplicate{std::string(stem.substr(0, open)) + std::string(extension),
                   std::string(stem.substr(open))};
}

// "IMG_1-edited.jpg" -> "IMG_1.jpg"; empty when the name is no edited copy's.
std::string UneditedName(std::string_view name) {
  const auto [stem, extension] = StemAndExtension(name);
  for (const std::string_view suffix : kEditedSuffixes) {
    if (stem.size() > suffix.size() && stem.ends_with(suffix)) {
      return std::string(stem.substr(0, stem.size() - suffix.size())) + std::string(extension);
    }
  }
  return {};
}

bool IsAlbumFile(std::string_view name) {
  const std::string lower = AsciiLower(name);
  return std::find(kAlbumFiles.begin(), kAlbumFiles.end(), lower) != kAlbumFiles.end();
}

// The plain and the supplemental sidecar name of `name`, cut as Takeout cuts them, with `number`
// ("(2)" or empty) before ".json".
void AddSidecarNames(std::string_view name, std::string_view number,
                     std::vector<std::string>& names) {
  const size_t most = kMostSidecarNameCharacters - kJson.size();
  for (const std::string_view middle : {std::string_view(), kSupplemental}) {
    const std::string text = std::string(name) + std::string(middle);
    std::string sidecar = std::string(FirstCodePoints(text, most)) + std::string(number);
    sidecar += kJson;
    if (IsAlbumFile(sidecar)) continue;
    if (std::find(names.begin(), names.end(), sidecar) == names.end()) {
      names.push_back(std::move(sidecar));
    }
  }
}

// The whole text is a decimal integer, maybe negative.
std::optional<int64_t> ParseSeconds(std::string_view text) {
  int64_t seconds = 0;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, seconds);
  if (error != std::errc() || next != end) return std::nullopt;
  return seconds;
}

// The value of `key` in `object`; of a key written twice, the last one, as JSON readers that keep
// one value per key take it.
std::optional<simdjson::dom::element> LastValue(simdjson::dom::object object,
                                                std::string_view key) {
  std::optional<simdjson::dom::element> value;
  for (const simdjson::dom::key_value_pair field : object) {
    if (field.key == key) value = field.value;
  }
  return value;
}

// `photoTakenTime.timestamp`, written as a string or as an integer.
std::optional<int64_t> TakenSeconds(simdjson::dom::element document) {
  simdjson::dom::object top;
  simdjson::dom::object taken;
  if (document.get(top) != simdjson::SUCCESS) return std::nullopt;
  const std::optional<simdjson::dom::element> taken_value = LastValue(top, "photoTakenTime");
  if (!taken_value || taken_value->get(taken) != simdjson::SUCCESS) return std::nullopt;
  const std::optional<simdjson::dom::element> stamp = LastValue(taken, "timestamp");
  if (!stamp) return std::nullopt;
  std::string_view text;
  int64_t number = 0;
  if (stamp->get(text) == simdjson::SUCCESS) return ParseSeconds(text);
  if (stamp->get(number) == simdjson::SUCCESS) return number;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> TakeoutSidecarNames(std::string_view name) {
  std::vector<std::string> names;
  if (name.empty() || LowerExtensionToken(name) == "/json/") return names;
  // The name as it is (a bracketed number may be the user's own, "Urlaub (38).JPG"), then as a
  // numbered duplicate, then the same for the original of an edited copy.
  const std::optional<Duplicate> duplicate = SplitDuplicateNumber(name);
  AddSidecarNames(name, "", names);
  if (duplicate) AddSidecarNames(duplicate->original, duplicate->number, names);
  const std::string unedited = UneditedName(duplicate ? duplicate->original : std::string(name));
  if (!unedited.empty()) AddSidecarNames(unedited, duplicate ? duplicate->number : "", names);
  return names;
}

DateValue TakeoutTakenDate(std::string_view json) {
  if (json.size() > kMostSidecarBytes) return 0;
  // The whole text is checked, so a damaged sidecar gives no date even when the timestamp came
  // before the damage.
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  if (parser.parse(json.data(), json.size()).get(document) != simdjson::SUCCESS) return 0;
  const std::optional<int64_t> seconds = TakenSeconds(document);
  if (!seconds || *seconds == 0) return 0;  // 0 is the service's "not known"
  if (*seconds > kLargestDate) return 0;
  const DateValue utc = *seconds + platform::kSecondsFrom1601To1970;
  if (utc <= 0 || utc > kLargestDate) return 0;
  const DateValue local = ToLocalFromUtc(utc);
  return local <= kLargestDate ? local : 0;
}

DateValue ReadTakeoutTakenDate(const std::string& path) {
  // One byte past the bound tells a sidecar that is too long from one that just fits.
  return TakeoutTakenDate(platform::ReadFileHead(path, kMostSidecarBytes + 1));
}

}  // namespace kalvento
