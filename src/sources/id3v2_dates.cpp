// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/id3v2_dates.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/files.h"
#include "sources/av_text.h"
#include "sources/id3v1_dates.h"
#include "sources/stated_zone.h"
#include "util/bytes.h"
#include "util/strings.h"

namespace kalvento {
namespace {

using av_text::PadWith;
using av_text::Piece;
using av_text::SingleByteText;
using bytes::ByteAt;

constexpr size_t kId3HeaderSize = 10;

uint32_t Synchsafe32(std::string_view bytes, size_t at) {
  return bytes::Synchsafe32(bytes.data() + at);
}

uint32_t Be32(std::string_view bytes, size_t at) { return bytes::Be32(bytes.data() + at); }

// UTF-16 little-endian text of at most `count` characters at `pos`, as UTF-8; ends at a zero
// character or the buffer's end. Unpaired surrogates become U+FFFD.
std::string Utf16Text(std::string_view bytes, size_t pos, size_t count) {
  return Utf16LeToUtf8(Piece(bytes, pos, count * 2));
}

// The ASCII characters of an ID3 text frame's body (encoding byte first); UTF-16 text, with or
// without its byte-order mark, keeps the characters below 0x80 and drops the rest.
std::string Id3AsciiText(std::string_view body) {
  if (body.empty()) return {};
  const unsigned encoding = ByteAt(body, 0);
  std::string_view text = body.substr(1);
  std::string out;
  if (encoding == 1 || encoding == 2) {
    bool big_endian = encoding == 2;
    if (text.size() >= 2 && ByteAt(text, 0) == 0xFE && ByteAt(text, 1) == 0xFF) {
      big_endian = true;
      text.remove_prefix(2);
    } else if (text.size() >= 2 && ByteAt(text, 0) == 0xFF && ByteAt(text, 1) == 0xFE) {
      big_endian = false;
      text.remove_prefix(2);
    }
    for (size_t k = 0; k + 1 < text.size(); k += 2) {
      const unsigned unit =
          big_endian ? bytes::Be16(text.data() + k) : bytes::Le16(text.data() + k);
      if (unit == 0) break;
      if (unit < 0x80) out.push_back(static_cast<char>(unit));
    }
    return out;
  }
  return std::string(text.substr(0, text.find('\0')));
}

// Undoes the tag-wide unsynchronisation of ID3v2.2 and 2.3 (a 0x00 put after every 0xFF).
std::string Resynchronised(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t k = 0; k < bytes.size(); ++k) {
    out.push_back(bytes[k]);
    if (ByteAt(bytes, k) == 0xFF && k + 1 < bytes.size() && bytes[k + 1] == '\0') ++k;
  }
  return out;
}

// The ID3v2 tag at the start of a file, as far as the file holds it; empty when there is none.
std::string ReadId3Tag(const std::string& path) {
  const long long size = platform::FileSize(path);
  if (size <= 0) return {};
  const std::string header = platform::ReadFileHead(path, kId3HeaderSize);
  if (header.size() < kId3HeaderSize || header.compare(0, 3, "ID3") != 0) return {};
  const uint64_t wanted = kId3HeaderSize + static_cast<uint64_t>(Synchsafe32(header, 6));
  const uint64_t available = static_cast<uint64_t>(size);
  return platform::ReadFileHead(path, static_cast<size_t>(std::min(wanted, available)));
}

}  // namespace

DateValue Id3YearFramesDate(std::string_view head) {
  if (head.size() < kId3HeaderSize || head.substr(0, 3) != "ID3") return 0;
  const unsigned major = ByteAt(head, 3);
  if (major < 2 || major > 4) return 0;
  const unsigned flags = ByteAt(head, 5);
  const uint64_t tag_size = Synchsafe32(head, 6);
  std::string area(head.substr(kId3HeaderSize, static_cast<size_t>(std::min<uint64_t>(
                                                   tag_size, head.size() - kId3HeaderSize))));
  if ((flags & 0x80) != 0 && major < 4) area = Resynchronised(area);
  const std::string_view frames(area);
  size_t pos = 0;
  // An extended header (2.3: its size not counting the four size bytes; 2.4: counting them).
  if ((flags & 0x40) != 0 && major >= 3) {
    if (frames.size() < 4) return 0;
    const uint64_t extended =
        major == 3 ? uint64_t{4} + Be32(frames, 0) : uint64_t{Synchsafe32(frames, 0)};
    if (extended > frames.size()) return 0;
    pos = static_cast<size_t>(extended);
  }
  const size_t id_size = major == 2 ? 3 : 4;
  const size_t header_size = major == 2 ? 6 : 10;
  std::string year;
  std::string day_month;
  std::string time;
  while (pos + header_size <= frames.size()) {
    if (frames[pos] == '\0') break;  // padding
    const std::string_view id = frames.substr(pos, id_size);
    uint64_t size = 0;
    if (major == 2) {
      size = bytes::Be24(frames.data() + pos + 3);
    } else {
      size = major == 4 ? Synchsafe32(frames, pos + 4) : Be32(frames, pos + 4);
    }
    const size_t body = pos + header_size;
    const std::string_view text =
        frames.substr(body, static_cast<size_t>(std::min<uint64_t>(size, frames.size() - body)));
    if (id == "TYER" || id == "TYE") {
      year = Id3AsciiText(text);
    } else if (id == "TDAT" || id == "TDA") {
      day_month = Id3AsciiText(text);
    } else if (id == "TIME" || id == "TIM") {
      time = Id3AsciiText(text);
    }
    if (size > frames.size() - body) break;
    pos = body + static_cast<size_t>(size);
  }
  return Id3YearFieldsDate(year, day_month, time);
}

std::string Id3RecordingTimeFromBytes(std::string_view head) {
  if (head.size() < kId3HeaderSize || head.substr(0, 3) != "ID3") return {};
  const unsigned major = ByteAt(head, 3);
  if (major < 3) return {};
  const uint64_t tag_size = Synchsafe32(head, 6);
  // The frame area, bounded by the tag size and by what was read.
  const std::string_view frames =
      head.substr(kId3HeaderSize,
                  static_cast<size_t>(std::min<uint64_t>(tag_size, head.size() - kId3HeaderSize)));
  std::string kept;
  uint64_t pos = 0;
  while (pos + kId3HeaderSize <= tag_size && pos + kId3HeaderSize <= frames.size()) {
    const size_t at = static_cast<size_t>(pos);
    if (frames[at] == '\0') break;  // padding
    const uint64_t frame_size = major == 4 ? Synchsafe32(frames, at + 4) : Be32(frames, at + 4);
    if (frames.substr(at, 4) == "TDRC") {
      const size_t body = at + kId3HeaderSize;
      if (frame_size >= 2 && body + 1 < frames.size() && ByteAt(frames, body + 1) == 0xFF) {
        const uint64_t count = frame_size >= 3 ? (frame_size - 3) / 2 : 0;
        kept = Utf16Text(frames, body + 3, static_cast<size_t>(count));
      } else {
        const uint64_t count = frame_size >= 1 ? frame_size - 1 : 0;
        kept = SingleByteText(frames, body + 1, static_cast<size_t>(count));
      }
    }
    pos += frame_size + kId3HeaderSize;
  }
  return kept;
}

std::string ReadId3RecordingTime(const std::string& path) {
  const std::string header = platform::ReadFileHead(path, kId3HeaderSize);
  if (header.size() < kId3HeaderSize || header.compare(0, 3, "ID3") != 0 || ByteAt(header, 3) < 3) {
    return {};
  }
  return Id3RecordingTimeFromBytes(ReadId3Tag(path));
}

DateValue ReadId3YearDate(const std::string& path) {
  if (platform::FileSize(path) <= 0) return 0;
  const DateValue date = Id3YearFramesDate(ReadId3Tag(path));
  return date > 0 ? date : Id3v1YearDate(platform::ReadFileTail(path, kId3v1Size));
}

DateValue Id3TextDate(std::string_view text, bool& hit) {
  hit = false;
  if (DecimalValue(Piece(text, 0, 4)) < 1600) return 0;
  hit = true;
  // A recording time that states its offset ("...Z", "...+02:00") is an instant.
  size_t zone_at = 0;
  const std::optional<int> offset = IsoTrailingOffset(text, &zone_at);
  if (offset) text = text.substr(0, zone_at);
  const DateValue date =
      ParseDate("%yyyy-%mm-%ddT%hh:%ii:%ss", PadWith(text, "1970-01-01T00:00:00"));
  return offset && date > 0 ? LocalFromOffset(date, *offset) : date;
}

}  // namespace kalvento
