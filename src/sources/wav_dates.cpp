// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/wav_dates.h"

#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "sources/av_text.h"
#include "util/bytes.h"

namespace kalvento {
namespace {

using av_text::PadWith;
using av_text::Piece;
using av_text::SingleByteText;

// Only the file's last kilobyte is searched for ID3 frames, so a file of this size or smaller
// gives no date at all.
constexpr size_t kWavTailSize = 1024;
// Day first, as WavId3DateFromBytes builds it: "DD.MM.YYYY hh:mm:ss".
constexpr std::string_view kDayFirstMask = "%dd.%mm.%yyyy %hh:%ii:%ss";

}  // namespace

std::string WavId3DateFromBytes(std::string_view tail) {
  std::string full_date;
  std::string day_month;
  std::string year;
  std::string time;
  // A frame needs its identifier and its size inside the buffer.
  for (size_t i = 0; i + 8 <= tail.size(); ++i) {
    const std::string_view id = tail.substr(i, 4);
    const bool tdat = id == "TDAT";
    if (!tdat && id != "TYER" && id != "TIME") continue;
    // The frame size is big-endian and counts the encoding byte that follows the two flag bytes,
    // so the text starts 11 bytes after the identifier and is n - 1 bytes long.
    const uint32_t n = bytes::Be32(tail.data() + i + 4);
    const std::string text = n >= 1 ? SingleByteText(tail, i + 11, n - 1) : std::string();
    // A TDAT of more than four characters is taken as a whole date and ends the search; one of
    // four (n == 5) is DDMM, e.g. TDAT "2503", TYER "2021" and TIME "1430" give "25.03.2021
    // 14:30:00".
    if (tdat && n > 5) {
      full_date = text;
      break;
    }
    if (tdat && n == 5) day_month = text;
    if (id == "TYER") year = text;
    if (id == "TIME") time = text;
  }
  if (full_date.empty() && !day_month.empty() && !year.empty()) {
    full_date = std::string(Piece(day_month, 0, 2)) + "." + std::string(Piece(day_month, 2, 2)) +
                "." + std::string(Piece(year, 0, 4));
    if (!time.empty()) {
      full_date +=
          " " + std::string(Piece(time, 0, 2)) + ":" + std::string(Piece(time, 2, 2)) + ":00";
    } else {
      full_date += " 00:00:00";
    }
  }
  return full_date;
}

std::string ReadWavId3Date(const std::string& path) {
  const long long size = platform::FileSize(path);
  if (size <= 0) return {};
  const std::string header = platform::ReadFileHead(path, 12);
  if (header.size() < 12 || header.compare(0, 4, "RIFF") != 0 ||
      header.compare(8, 4, "WAVE") != 0) {
    return {};
  }
  if (size <= static_cast<long long>(kWavTailSize)) return {};
  return WavId3DateFromBytes(platform::ReadFileTail(path, kWavTailSize));
}

DateValue WavTextDate(std::string_view text, bool& hit) {
  hit = false;
  // Characters 6 to 9 are the year of "DD.MM.YYYY"; a year below 1600 gives 0 with hit left false.
  if (DecimalValue(Piece(text, 6, 4)) < 1600) return 0;
  hit = true;
  return ParseDate(kDayFirstMask, PadWith(text, "01.01.1970 00:00:00"));
}

}  // namespace kalvento
