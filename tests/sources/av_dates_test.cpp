// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Audio and video recording dates: the MP3, WAV and AVCHD byte readers, the MediaInfo answer
// handling and the real MediaInfo library on small files built here from bytes.

#include "sources/av_dates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sources/avchd_dates.h"
#include "sources/id3v1_dates.h"
#include "sources/id3v2_dates.h"
#include "sources/media_info.h"
#include "sources/media_info_answer.h"
#include "sources/wav_dates.h"
#include "test_support.h"
#include "util/bytes.h"

namespace kalvento {
namespace {

// The shared library that LoadMediaInfo opens; the fixture's SetUp fails every library test when
// it does not load.
constexpr const char* kMediaInfoName = "libmediainfo.so.0";

// Every expected date is written in this display form, year first, e.g. "2019.07.14 10:12:33".
std::string Shown(DateValue value) { return FormatDate(kDisplayMask, value); }

// Writes the low `bytes` bytes, most significant first. BigEndian(1000) gives 00 00 03 E8, and
// with bytes = 3 only the low three bytes are written.
std::string BigEndian(uint32_t value, int bytes = 4) {
  std::string out;
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xFF);
  }
  return out;
}

// Four bytes of seven bits each, taken from shifts 21, 14, 7 and 0. 200 becomes 00 00 01 48. Bits
// above 2^28 are dropped.
std::string Synchsafe(uint32_t value) {
  std::string out;
  for (int shift = 21; shift >= 0; shift -= 7) out += static_cast<char>((value >> shift) & 0x7F);
  return out;
}

// An ID3v2 frame: for version 4 with a synchsafe size, for version 3 with a plain one.
std::string Id3Frame(int major, std::string_view id, std::string_view body) {
  // Identifier, the body's size, two zero flag bytes, then the body. The size counts only the
  // body, not the ten-byte frame header.
  const auto size = static_cast<uint32_t>(body.size());
  return std::string(id) + (major == 4 ? Synchsafe(size) : BigEndian(size)) + std::string(2, '\0') +
         std::string(body);
}

// A text frame body in single-byte text (encoding 0 or 3).
std::string Latin1Body(std::string_view text) { return std::string(1, '\0') + std::string(text); }

// A text frame body in UTF-16 with the little-endian byte-order mark (encoding 1).
std::string Utf16Body(std::string_view ascii) {
  // The encoding byte 1, the byte-order mark FF FE, each ASCII character followed by a zero byte,
  // then a two-byte zero terminator. "2017" gives 3 + 8 + 2 = 13 bytes.
  std::string body("\x01\xFF\xFE", 3);
  for (const char c : ascii) {
    body += c;
    body += '\0';
  }
  return body + std::string(2, '\0');
}

std::string Id3Tag(int major, const std::string& frames, size_t padding = 0) {
  // Padding is counted in the tag size, so readers must stop at zero bytes inside the declared
  // area.
  const std::string area = frames + std::string(padding, '\0');
  // A ten-byte header: "ID3", the major version, a zero revision, a zero flags byte at index 5 and
  // the synchsafe size. Tests set that flags byte afterwards to mark extended and unsynchronised
  // tags.
  return std::string("ID3") + static_cast<char>(major) + std::string(2, '\0') +
         Synchsafe(static_cast<uint32_t>(area.size())) + area;
}

// A few silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz) so that MediaInfo sees an MP3.
std::string MpegAudioFrames() {
  // Each copy is 417 bytes including its four-byte header and is followed at once by the next;
  // there are five copies.
  std::string frame("\xFF\xFB\x90\x64", 4);
  frame += std::string(417 - 4, '\0');
  std::string out;
  for (int k = 0; k < 5; ++k) out += frame;
  return out;
}

// An ID3v2.2 frame: three-letter identifier, three-byte size, no flags.
std::string Id3v22Frame(std::string_view id, std::string_view body) {
  // The size takes the low three bytes of BigEndian.
  return std::string(id) + BigEndian(static_cast<uint32_t>(body.size()), 3) + std::string(body);
}

// An ID3v1 tag (128 bytes) with the given four year characters.
std::string Id3v1Tag(std::string_view year) {
  // "TAG", three 30-byte fields, the four year characters, a 30-byte field and one final byte: 3 +
  // 90 + 4 + 30 + 1 = 128 bytes.
  std::string tag = "TAG";
  for (int k = 0; k < 3; ++k) tag += std::string(30, '\0');
  return tag + std::string(year) + std::string(30, '\0') + '\x0C';
}

// A RIFF chunk, padded to an even size.
std::string RiffChunk(std::string_view id, std::string payload) {
  // The size field is little-endian and counts the unpadded payload. The pad byte for an odd
  // payload is appended after that size is taken, so it is not counted.
  std::string chunk(id);
  const auto size = static_cast<uint32_t>(payload.size());
  for (int shift = 0; shift < 32; shift += 8) chunk += static_cast<char>((size >> shift) & 0xFF);
  if (payload.size() % 2 != 0) payload += '\0';
  return chunk + payload;
}

std::string RiffFile(std::string_view form, const std::string& chunks) {
  // The RIFF chunk's payload starts with the four-character form type, so its size also counts
  // those four bytes.
  return RiffChunk("RIFF", std::string(form) + chunks);
}

// A WAV file whose LIST/INFO chunk holds the creation date `icrd`.
std::string WavWithCreationDate(std::string_view icrd) {
  const std::string fmt("\x01\0\x01\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x10\0", 16);
  // The ICRD text gets a terminating zero inside its chunk, and 2000 zero sample bytes follow in
  // the data chunk.
  return RiffFile("WAVE",
                  RiffChunk("fmt ", fmt) +
                      RiffChunk("LIST", "INFO" + RiffChunk("ICRD", std::string(icrd) + '\0')) +
                      RiffChunk("data", std::string(2000, '\0')));
}

// A one-frame Motion-JPEG AVI whose header list carries the camera's "IDIT" date text.
std::string AviWithCameraDate(std::string_view idit) {
  // Little-endian: least significant byte first, `bytes` of them.
  const auto le = [](uint32_t value, int bytes) {
    std::string out;
    for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
    return out;
  };
  std::string avih;
  for (const uint32_t v : {33333u, 0u, 0u, 0x10u, 1u, 0u, 1u, 0u, 320u, 240u}) avih += le(v, 4);
  avih += std::string(16, '\0');
  std::string strh = "vidsMJPG" + le(0, 4) + le(0, 2) + le(0, 2);
  for (const uint32_t v : {0u, 1u, 30u, 0u, 1u, 0u, 0u, 0u}) strh += le(v, 4);
  strh += le(0, 2) + le(0, 2) + le(320, 2) + le(240, 2);
  std::string strf = le(40, 4) + le(320, 4) + le(240, 4) + le(1, 2) + le(24, 2) + "MJPG" +
                     le(320 * 240 * 3, 4) + std::string(16, '\0');
  // The header list holds the main header, one stream list with its header and format, and the
  // IDIT chunk, whose text ends with a newline and a zero byte.
  const std::string hdrl =
      RiffChunk("avih", avih) +
      RiffChunk("LIST", "strl" + RiffChunk("strh", strh) + RiffChunk("strf", strf)) +
      RiffChunk("IDIT", std::string(idit) + "\n" + '\0');
  // The movie list holds one four-byte frame chunk, and the index has one entry for it.
  return RiffFile("AVI ", RiffChunk("LIST", "hdrl" + hdrl) +
                              RiffChunk("LIST", "movi" + RiffChunk("00dc", "\xFF\xD8\xFF\xD9")) +
                              RiffChunk("idx1", "00dc" + le(0x10, 4) + le(4, 4) + le(4, 4)));
}

// A WAV file of more than 1 KiB whose "id3 " chunk carries the given ID3v2.3 frames at its end.
std::string WavWithId3(const std::string& frames) {
  // Built by hand, with the "id3 " chunk placed last, so the tag lies within the file's final 1024
  // bytes where WavWithCreationDate's layout would not put it.
  const std::string tag = Id3Tag(3, frames);
  std::string fmt("fmt ", 4);
  fmt += std::string("\x10\0\0\0", 4) + std::string("\x01\0\x01\0", 4) +
         std::string("\x44\xAC\0\0", 4) + std::string("\x88\x58\x01\0", 4) +
         std::string("\x02\0\x10\0", 4);
  const std::string samples(2000, '\0');
  std::string data = std::string("data", 4);
  // The data chunk's size is written as its two low bytes and two zero bytes: 2000 = 0x07D0
  // becomes D0 07 00 00.
  data += std::string(1, static_cast<char>(samples.size() & 0xFF)) +
          static_cast<char>((samples.size() >> 8) & 0xFF) + std::string(2, '\0') + samples;
  std::string id3("id3 ", 4);
  const auto tag_size = static_cast<uint32_t>(tag.size());
  for (int shift = 0; shift < 32; shift += 8) id3 += static_cast<char>((tag_size >> shift) & 0xFF);
  id3 += tag;
  // The RIFF size counts everything after the eight-byte RIFF header, "WAVE" included.
  const std::string body = std::string("WAVE") + fmt + data + id3;
  std::string riff("RIFF");
  const auto riff_size = static_cast<uint32_t>(body.size());
  for (int shift = 0; shift < 32; shift += 8)
    riff += static_cast<char>((riff_size >> shift) & 0xFF);
  return riff + body;
}

// The 16-byte marker that opens every camera data block CameraBlock builds.
const std::string kMdpm("\x17\xEE\x8C\x60\xF8\x4D\x11\xD9\x8C\xD6\x08\x00\x20\x0C\x9A\x66", 16);

// A camera data block: marker, "MDPM", then tag 0x18 (zone, year, month) and 0x19 (day, time).
std::string CameraBlock(int year, int month, int day, int hour, int minute, int second) {
  // Packed decimal, with tens in the high four bits and units in the low four: 19 becomes 0x19.
  // The year is split into 20 and 19. The block is 16 + 4 + 1 + 5 + 5 = 31 bytes long.
  const auto bcd = [](int v) { return static_cast<char>(((v / 10) << 4) | (v % 10)); };
  std::string block = kMdpm + "MDPM" + '\x02';
  block += '\x18';
  block += '\x00';
  block += bcd(year / 100);
  block += bcd(year % 100);
  block += bcd(month);
  block += '\x19';
  block += bcd(day);
  block += bcd(hour);
  block += bcd(minute);
  block += bcd(second);
  return block;
}

std::string Box(std::string_view type, const std::string& payload) {
  // The size is big-endian and counts the eight-byte header: a 12-byte payload gives a size of 20.
  return BigEndian(static_cast<uint32_t>(8 + payload.size())) + std::string(type) + payload;
}

// Seconds since 1904-01-01 00:00:00 UTC, the QuickTime epoch.
uint32_t QuickTimeSeconds(int year, int month, int day, int hour, int minute, int second) {
  // The difference of the two MakeDate values is used as a count of seconds; the Encoded_Date
  // answer in the MP4 test matches it to the second. The 32-bit cast only holds dates from 1904 to
  // early 2040.
  const DateValue since_1601 =
      MakeDate(year, month, day, hour, minute, second) - MakeDate(1904, 1, 1, 0, 0, 0);
  return static_cast<uint32_t>(since_1601);
}

// A minimal ISO media / QuickTime file: "ftyp" and a "moov" with a movie header whose creation
// and modification times are `created` (UTC), plus `extra` boxes inside "moov".
std::string MovieFile(std::string_view brand, uint32_t created, const std::string& extra = "") {
  std::string mvhd(4, '\0');  // version 0, flags
  // Version-0 movie header: flags, creation time, modification time, time scale 1000 and duration
  // 0, then fixed fields up to the next track number 2.
  mvhd += BigEndian(created) + BigEndian(created) + BigEndian(1000) + BigEndian(0);
  mvhd += BigEndian(0x00010000) + BigEndian(0x0100, 2) + std::string(10, '\0');
  for (const uint32_t m : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) {
    mvhd += BigEndian(m);
  }
  mvhd += std::string(24, '\0') + BigEndian(2);
  // Major brand, a minor version, then one compatible brand equal to the major one, so "isom" and
  // "qt  " decide how the file is taken.
  const std::string ftyp = Box("ftyp", std::string(brand) + BigEndian(0x200) + std::string(brand));
  // `extra` boxes follow the movie header inside "moov".
  return ftyp + Box("moov", Box("mvhd", mvhd) + extra);
}

// The QuickTime metadata box holding "com.apple.quicktime.creationdate" = `value`.
std::string AppleCreationDateMeta(std::string_view value) {
  const std::string key = "com.apple.quicktime.creationdate";
  // A handler of type "mdta" marks the metadata as key-based.
  const std::string hdlr = Box("hdlr", std::string(8, '\0') + "mdta" + std::string(13, '\0'));
  // The keys box lists one key, its entry size counting its own eight-byte header.
  const std::string keys =
      Box("keys", std::string(4, '\0') + BigEndian(1) +
                      BigEndian(static_cast<uint32_t>(8 + key.size())) + "mdta" + key);
  const std::string data = Box("data", BigEndian(1) + BigEndian(0) + std::string(value));
  // The item's box type is the key number 1, which ties the value to the only key; the data box
  // carries the value after two four-byte fields.
  const std::string ilst = Box("ilst", Box(BigEndian(1), data));
  return Box("meta", hdlr + keys + ilst);
}

// A context that passes the media-info gate without a library: only the byte readers answer.
struct ByteReaderContext {
  // Never loaded, so every MediaInfo query answers nothing, as LoadAndUnload shows for an unloaded
  // library.
  MediaInfoLibrary media;  // not loaded
  ReaderContext context;
  // Both the flag and the pointer are set, as NothingWithoutTheMediaInfoFlag shows is required, so
  // the date path runs but only the byte readers can answer.
  ByteReaderContext() {
    context.media_info_loaded = true;
    context.media_info = &media;
  }
};

// The real library, loaded once for all tests of this file.
class AvMediaInfoTest : public ::testing::Test {
 protected:
  // The library is loaded once per suite. A failed load is only recorded here, so each test
  // reports it from SetUp.
  static void SetUpTestSuite() {
    media_ = new MediaInfoLibrary;
    loaded_ = LoadMediaInfo(kMediaInfoName, *media_);
  }
  // Unloads before deleting, so the handle is closed before the struct that holds it is freed.
  static void TearDownTestSuite() {
    UnloadMediaInfo(*media_);
    delete media_;
    media_ = nullptr;
  }
  void SetUp() override {
    // An ASSERT failure in SetUp skips the test body.
    ASSERT_TRUE(loaded_) << kMediaInfoName << " did not load";
    context_.media_info_loaded = true;
    context_.media_info = media_;
  }

  // Runs the full date path with the real library: own byte readers first, then MediaInfo.
  DateValue Read(const std::string& path) { return ReadAudioVideoDate(path, context_); }

  static MediaInfoLibrary* media_;
  static bool loaded_;
  ReaderContext context_;
  test::TempFolder folder_;
};
// Static members need one definition outside the class.
MediaInfoLibrary* AvMediaInfoTest::media_ = nullptr;
bool AvMediaInfoTest::loaded_ = false;

// --- MP3 ---------------------------------------------------------------------------------------

TEST(Id3Test, Version4YearAloneIsTheFirstOfJanuary) {
  // 64 bytes of zero padding follow the frames and must not break the walk.
  const std::string tag = Id3Tag(
      4, Id3Frame(4, "TIT2", Latin1Body("Song")) + Id3Frame(4, "TDRC", Latin1Body("2019")), 64);
  EXPECT_EQ(Id3RecordingTimeFromBytes(tag), "2019");
  test::TempFolder folder;
  ByteReaderContext reader;
  const std::string path = folder.WriteFile("song.mp3", tag + MpegAudioFrames());
  EXPECT_EQ(ReadId3RecordingTime(path), "2019");
  // A year alone becomes January 1 at midnight.
  EXPECT_EQ(Shown(ReadAudioVideoDate(path, reader.context)), "2019.01.01 00:00:00");
}

TEST(Id3Test, Version4MinutesGetZeroSeconds) {
  const std::string tag = Id3Tag(4, Id3Frame(4, "TDRC", Latin1Body("2019-07-14T10:12")));
  test::TempFolder folder;
  ByteReaderContext reader;
  // The upper-case extension is read the same as ".mp3".
  const std::string path = folder.WriteFile("Song.MP3", tag + MpegAudioFrames());
  EXPECT_EQ(Shown(ReadAudioVideoDate(path, reader.context)), "2019.07.14 10:12:00");
}

TEST(Id3Test, Utf16TextIsRead) {
  const std::string tag = Id3Tag(4, Id3Frame(4, "TDRC", Utf16Body("2019-07-14T10:12:33")));
  // The UTF-16 text comes back as plain ASCII, without the byte-order mark or the terminator.
  EXPECT_EQ(Id3RecordingTimeFromBytes(tag), "2019-07-14T10:12:33");
}

TEST(Id3Test, Version3FrameOver127BytesUsesPlainSizes) {
  // 200 read as a synchsafe number would be 72 and throw the walk off.
  const std::string comment = Latin1Body(std::string(199, 'c'));
  // The comment frame body is 1 + 199 = 200 bytes.
  const std::string tag = Id3Tag(
      3, Id3Frame(3, "COMM", comment) + Id3Frame(3, "TDRC", Latin1Body("2018-05-06T07:08:09")));
  EXPECT_EQ(Id3RecordingTimeFromBytes(tag), "2018-05-06T07:08:09");
  test::TempFolder folder;
  ByteReaderContext reader;
  const std::string path = folder.WriteFile("long.mp3", tag + MpegAudioFrames());
  EXPECT_EQ(Shown(ReadAudioVideoDate(path, reader.context)), "2018.05.06 07:08:09");
}

TEST(Id3Test, Version4FrameOver127BytesUsesSynchsafeSizes) {
  // 300 as synchsafe is 00 00 02 2C, which read as a plain number would be 556.
  const std::string tag = Id3Tag(4, Id3Frame(4, "COMM", Latin1Body(std::string(299, 'c'))) +
                                        Id3Frame(4, "TDRC", Latin1Body("2018")));
  EXPECT_EQ(Id3RecordingTimeFromBytes(tag), "2018");
}

TEST(Id3Test, TheLastRecordingTimeWins) {
  // Both frames are read; the second one's text is returned.
  const std::string tag = Id3Tag(
      4, Id3Frame(4, "TDRC", Latin1Body("2001")) + Id3Frame(4, "TDRC", Latin1Body("2002-03")));
  EXPECT_EQ(Id3RecordingTimeFromBytes(tag), "2002-03");
}

TEST(Id3Test, NothingOutsideTheTag) {
  // A frame behind the declared tag size is not read, nor one cut off by the buffer.
  std::string tag = Id3Tag(4, Id3Frame(4, "TIT2", Latin1Body("x")));
  // The TDRC frame after the tag's declared end is not reached.
  EXPECT_EQ(Id3RecordingTimeFromBytes(tag + Id3Frame(4, "TDRC", Latin1Body("2019"))), "");
  const std::string whole = Id3Tag(4, Id3Frame(4, "TDRC", Latin1Body("2019-07-14")));
  // Cutting three bytes cuts the text as well: "2019-07-14" becomes "2019-07".
  EXPECT_EQ(Id3RecordingTimeFromBytes(whole.substr(0, whole.size() - 3)), "2019-07");
  // Fifteen bytes hold the ten-byte header and only part of a frame header, so no frame is read.
  EXPECT_EQ(Id3RecordingTimeFromBytes(whole.substr(0, 15)), "");
  // A frame size far beyond the tag ends the walk after that frame.
  std::string huge = Id3Tag(
      3, std::string("TDRC") + BigEndian(0xFFFFFFF0u) + std::string(2, '\0') + Latin1Body("2019"));
  // The oversized frame's text is read up to the end of the tag, giving "2019", and the walk stops
  // there.
  EXPECT_EQ(Id3RecordingTimeFromBytes(huge), "2019");
  // A major version 2 tag holding a four-letter frame gives nothing.
  EXPECT_EQ(Id3RecordingTimeFromBytes(Id3Tag(2, Id3Frame(4, "TDRC", Latin1Body("2019")))), "");
  EXPECT_EQ(Id3RecordingTimeFromBytes("ID3"), "");
  EXPECT_EQ(Id3RecordingTimeFromBytes(""), "");
}

TEST(Id3Test, ARecordingTimeWithItsOffsetIsAnInstant) {
  bool hit = false;
  // "Z" marks UTC, so July adds two hours; "-05:00" gives 15:12:33 UTC, shown as 17:12:33. Text
  // without an offset is kept as written.
  EXPECT_EQ(Shown(Id3TextDate("2019-07-14T10:12:33Z", hit)), "2019.07.14 12:12:33");
  EXPECT_EQ(Shown(Id3TextDate("2019-07-14T10:12:33-05:00", hit)), "2019.07.14 17:12:33");
  EXPECT_EQ(Shown(Id3TextDate("2019-07-14T10:12:33", hit)), "2019.07.14 10:12:33");
  // 10:12 at +01:00 is 09:12 UTC, shown as 11:12 summer time; the missing seconds become 00.
  EXPECT_EQ(Shown(Id3TextDate("2019-07-14T10:12+01:00", hit)), "2019.07.14 11:12:00");
  // Year and month alone give the first day at midnight.
  EXPECT_EQ(Shown(Id3TextDate("2019-07", hit)), "2019.07.01 00:00:00");
}

TEST(Id3Test, ByteReaderHitWithoutDateStopsTheSearch) {
  bool hit = false;
  // A date-like text that does not parse sets `hit`, so the caller stops instead of asking other
  // readers.
  EXPECT_EQ(Id3TextDate("2019-07-14 10:12", hit), 0);  // a blank where the mask wants "T"
  EXPECT_TRUE(hit);
  // A year before the range, or empty text, gives no date above zero and no hit, so the search
  // goes on.
  EXPECT_LE(Id3TextDate("1599", hit), 0);
  EXPECT_FALSE(hit);
  EXPECT_LE(Id3TextDate("", hit), 0);
  EXPECT_FALSE(hit);
}

TEST_F(AvMediaInfoTest, Mp3WithoutRecordingTimeGoesToMediaInfo) {
  // A version-3 tag with only TYER: no TDRC, so MediaInfo's year-only Recorded_Date is used.
  const std::string tag =
      Id3Tag(3, Id3Frame(3, "TYER", Latin1Body("2017")) + Id3Frame(3, "TIT2", Latin1Body("Song")));
  // A version-3 tag with only TYER has no recording-time frame for this reader, so the date must
  // come from MediaInfo.
  EXPECT_EQ(Id3RecordingTimeFromBytes(tag), "");
  const std::string path = folder_.WriteFile("year.mp3", tag + MpegAudioFrames());
  // MediaInfo's year-only Recorded_Date is used as a last resort and becomes January 1.
  EXPECT_EQ(Shown(Read(path)), "2017.01.01 00:00:00");
  // With date and time frames, MediaInfo answers "2019-07-14 10:12".
  const std::string dated =
      Id3Tag(3, Id3Frame(3, "TDAT", Latin1Body("1407")) + Id3Frame(3, "TYER", Latin1Body("2019")) +
                    Id3Frame(3, "TIME", Latin1Body("1012")));
  // TDAT 1407 is day 14, month 07; together with TYER and TIME, MediaInfo's answer gives the full
  // minute.
  EXPECT_EQ(Shown(Read(folder_.WriteFile("dated.mp3", dated + MpegAudioFrames()))),
            "2019.07.14 10:12:00");
}

// One file for the year-frame reader: an optional ID3v2 tag, an optional ID3v1 year at the end,
// and the expected date.
struct YearCase {
  std::string name;
  std::string tag;       // the file's ID3v2 tag, or empty
  std::string v1_year;   // the year of an ID3v1 tag at the end, or none when empty
  std::string expected;  // the date shown, empty: none
};

// Older tags' year frames, read by us: the files below hold no MPEG audio, so MediaInfo reads
// nothing from them (ExifTool reads their years all the same).
std::vector<YearCase> YearCases() {
  const auto v3 = [](std::string_view id, std::string_view text) {
    return Id3Frame(3, id, Latin1Body(text));
  };
  const auto v2 = [](std::string_view id, std::string_view text) {
    return Id3v22Frame(id, Latin1Body(text));
  };
  // A ten-byte extended header: a four-byte size of 6, then six zero bytes.
  std::string extended = std::string("\0\0\0\x06", 4) + std::string(6, '\0');
  std::string extended_tag = Id3Tag(3, extended + v3("TYER", "2013"));
  // Index 5 is the flags byte of the tag header.
  extended_tag[5] = '\x40';
  // Unsynchronised: the 0xFF of the byte-order mark is followed by an inserted 0x00.
  std::string unsynchronised =
      Id3Tag(3, std::string("TYER") + BigEndian(11) + std::string(2, '\0') +
                    std::string("\x01\xFF\x00\xFE"
                                "2\x00"
                                "0\x00"
                                "1\x00"
                                "2\x00",
                                12));
  unsynchronised[5] = '\x80';
  // TDAT is day then month: 3112 is December 31 and 0102 is February 1. 3102 is no date, so only
  // the year stays. A TIME of 2561 drops the time but keeps a valid day. A two-digit TYER of "16"
  // yields to the v1 year. A v1 year of blanks, 0000 or 1600 gives nothing, and a year in a TIT2
  // frame is not used.
  return {
      {"v22.mp3", Id3Tag(2, v2("TT2", "Song") + v2("TYE", "2015")), "", "2015.01.01 00:00:00"},
      {"v22-day.mp3", Id3Tag(2, v2("TYE", "2015") + v2("TDA", "1407") + v2("TIM", "1012")), "",
       "2015.07.14 10:12:00"},
      {"v23.mp3", Id3Tag(3, v3("TIT2", "Song") + v3("TYER", "2016")), "", "2016.01.01 00:00:00"},
      {"v23-day.mp3", Id3Tag(3, v3("TDAT", "3112") + v3("TYER", "2016")), "",
       "2016.12.31 00:00:00"},
      {"v23-utf16.mp3", Id3Tag(3, Id3Frame(3, "TYER", Utf16Body("2017"))), "",
       "2017.01.01 00:00:00"},
      {"v23-bad-day.mp3", Id3Tag(3, v3("TYER", "2016") + v3("TDAT", "3102") + v3("TIME", "2561")),
       "", "2016.01.01 00:00:00"},
      {"v23-bad-time.mp3", Id3Tag(3, v3("TYER", "2016") + v3("TDAT", "0102") + v3("TIME", "2561")),
       "", "2016.02.01 00:00:00"},
      {"v23-extended.mp3", extended_tag, "", "2013.01.01 00:00:00"},
      {"v23-unsync.mp3", unsynchronised, "", "2012.01.01 00:00:00"},
      {"v1.mp3", "", "2014", "2014.01.01 00:00:00"},
      {"v23-over-v1.mp3", Id3Tag(3, v3("TYER", "2016")), "2014", "2016.01.01 00:00:00"},
      {"v23-empty-v1.mp3", Id3Tag(3, v3("TYER", "16")), "2014", "2014.01.01 00:00:00"},
      {"v1-blank.mp3", "", "    ", ""},
      {"v1-zero.mp3", "", "0000", ""},
      {"v1-1600.mp3", "", "1600", ""},
      {"v23-none.mp3", Id3Tag(3, v3("TIT2", "2016")), "", ""},
      // The frame area ends where the tag says it does.
      {"v23-outside.mp3", Id3Tag(3, v3("TIT2", "x")) + v3("TYER", "2016"), "", ""},
  };
}

TEST(Id3YearTest, OlderTagsYearFrames) {
  test::TempFolder folder;
  ByteReaderContext reader;
  for (const YearCase& c : YearCases()) {
    SCOPED_TRACE(c.name);
    // 3000 bytes of 0x55 contain no MPEG audio, so the year frames are all there is to read.
    std::string file = c.tag + std::string(3000, '\x55');
    if (!c.v1_year.empty()) file += Id3v1Tag(c.v1_year);
    const std::string path = folder.WriteFile(c.name, file);
    const DateValue date = ReadAudioVideoDate(path, reader.context);
    if (c.expected.empty()) {
      // No date must be exactly 0, not a negative value.
      EXPECT_EQ(date, 0) << Shown(date);
    } else {
      EXPECT_EQ(Shown(date), c.expected);
      // The year-frame reader alone must give the same date as the whole path.
      EXPECT_EQ(Shown(ReadId3YearDate(path)), c.expected);
    }
  }
}

TEST(Id3YearTest, BytesOutsideTheTagOrTheBuffer) {
  const std::string whole = Id3Tag(3, Id3Frame(3, "TYER", Latin1Body("2016")));
  EXPECT_EQ(Shown(Id3YearFramesDate(whole)), "2016.01.01 00:00:00");
  // Without the last byte the year is "201", which gives no date.
  EXPECT_EQ(Id3YearFramesDate(whole.substr(0, whole.size() - 1)), 0);  // "201"
  // Twelve bytes are the header and two more bytes, with no complete frame.
  EXPECT_EQ(Id3YearFramesDate(whole.substr(0, 12)), 0);
  // Major version 5 is refused.
  EXPECT_EQ(Id3YearFramesDate(Id3Tag(5, Id3Frame(3, "TYER", Latin1Body("2016")))), 0);
  std::string huge = Id3Tag(
      3, std::string("TYER") + BigEndian(0xFFFFFFF0u) + std::string(2, '\0') + Latin1Body("2016"));
  // The oversized frame is read up to the tag's end, as in the TDRC case.
  EXPECT_EQ(Shown(Id3YearFramesDate(huge)), "2016.01.01 00:00:00");
  std::string extended =
      Id3Tag(3, BigEndian(0xFFFFFF00u) + Id3Frame(3, "TYER", Latin1Body("2016")));
  extended[5] = '\x40';
  // An extended-header size far beyond the tag leaves no frame to read.
  EXPECT_EQ(Id3YearFramesDate(extended), 0);
  // The v1 tag is found as the buffer's last 128 bytes, whatever comes before it.
  EXPECT_EQ(Shown(Id3v1YearDate(std::string(500, 'x') + Id3v1Tag("1999"))), "1999.01.01 00:00:00");
  // One byte short of 128, the v1 tag is not found.
  EXPECT_EQ(Id3v1YearDate(Id3v1Tag("1999").substr(1)), 0);
  // One byte after the v1 tag means it is no longer at the end, so nothing is read.
  EXPECT_EQ(Id3v1YearDate(Id3v1Tag("1999") + "x"), 0);  // not at the very end
  EXPECT_EQ(Id3v1YearDate(""), 0);
}

TEST_F(AvMediaInfoTest, OlderTagsYearFramesWhereMediaInfoReadsNothing) {
  for (const YearCase& c : YearCases()) {
    SCOPED_TRACE(c.name);
    std::string file = c.tag + std::string(3000, '\x55');
    if (!c.v1_year.empty()) file += Id3v1Tag(c.v1_year);
    const std::string path = folder_.WriteFile(c.name, file);
    ASSERT_TRUE(OpenMediaFile(*media_, path));
    // MediaInfo finds no Recorded_Date in these files, so each date shown comes from the
    // year-frame reader.
    EXPECT_EQ(GeneralText(*media_, "Recorded_Date"), "");
    const DateValue date = Read(path);
    if (c.expected.empty()) {
      EXPECT_EQ(date, 0) << Shown(date);
    } else {
      EXPECT_EQ(Shown(date), c.expected);
    }
  }
  // Where MediaInfo reads the tag, its date comes first.
  const std::string tag =
      Id3Tag(3, Id3Frame(3, "TYER", Latin1Body("2019")) + Id3Frame(3, "TDAT", Latin1Body("1407")) +
                    Id3Frame(3, "TIME", Latin1Body("1012")));
  // With MPEG audio present MediaInfo reads the ID3v2 frames, and its full date beats the v1 year
  // 2001.
  EXPECT_EQ(Shown(Read(folder_.WriteFile("read.mp3", tag + MpegAudioFrames() + Id3v1Tag("2001")))),
            "2019.07.14 10:12:00");
}

// --- WAV ---------------------------------------------------------------------------------------

TEST(WavTest, DateYearAndTimeFramesMakeOneDate) {
  const std::string frames = Id3Frame(3, "TDAT", Latin1Body("1407")) +
                             Id3Frame(3, "TYER", Latin1Body("2019")) +
                             Id3Frame(3, "TIME", Latin1Body("1012"));
  const std::string file = WavWithId3(frames);
  ASSERT_GT(file.size(), 1024u);
  // The last 1024 bytes are enough because WavWithId3 puts the tag at the file's end. The answer
  // is day first.
  EXPECT_EQ(WavId3DateFromBytes(file.substr(file.size() - 1024)), "14.07.2019 10:12:00");
  test::TempFolder folder;
  ByteReaderContext reader;
  const std::string path = folder.WriteFile("take.wav", file);
  EXPECT_EQ(ReadWavId3Date(path), "14.07.2019 10:12:00");
  EXPECT_EQ(Shown(ReadAudioVideoDate(path, reader.context)), "2019.07.14 10:12:00");
}

TEST(WavTest, WithoutTimeMidnight) {
  const std::string frames =
      Id3Frame(3, "TYER", Latin1Body("2019")) + Id3Frame(3, "TDAT", Latin1Body("1407"));
  // The frames are scanned without a tag header, and with no TIME the time is midnight.
  EXPECT_EQ(WavId3DateFromBytes(frames), "14.07.2019 00:00:00");
}

TEST(WavTest, LongDateFrameIsTheWholeDate) {
  const std::string frames = Id3Frame(3, "TDAT", Latin1Body("15.08.2020 11:22:33")) +
                             Id3Frame(3, "TYER", Latin1Body("2019"));
  // A TDAT longer than four characters is the whole date, and TYER is not used.
  EXPECT_EQ(WavId3DateFromBytes(frames), "15.08.2020 11:22:33");
  bool hit = false;
  // The day-first text is parsed and sets `hit`.
  EXPECT_EQ(Shown(WavTextDate("15.08.2020 11:22:33", hit)), "2020.08.15 11:22:33");
  EXPECT_TRUE(hit);
}

TEST(WavTest, ShortOrForeignFilesGiveNothing) {
  test::TempFolder folder;
  const std::string frames =
      Id3Frame(3, "TDAT", Latin1Body("1407")) + Id3Frame(3, "TYER", Latin1Body("2019"));
  const std::string file = WavWithId3(frames);
  // The RIFF header alone, followed by loose frames, is not read.
  EXPECT_EQ(ReadWavId3Date(folder.WriteFile("short.wav", file.substr(0, 12) + frames)), "");
  std::string not_wave = file;
  // Offset 8 is the form type; "AVI " instead of "WAVE" is refused.
  not_wave.replace(8, 4, "AVI ");
  EXPECT_EQ(ReadWavId3Date(folder.WriteFile("avi.wav", not_wave)), "");
  EXPECT_EQ(ReadWavId3Date(folder.WriteFile("empty.wav")), "");
  EXPECT_EQ(ReadWavId3Date(folder.path() + "missing.wav"), "");
  // Frame identifiers cut off at the buffer's end.
  EXPECT_EQ(WavId3DateFromBytes("TDAT"), "");
  EXPECT_EQ(WavId3DateFromBytes(std::string("TDAT\0\0\0\x05", 8)), "");
  EXPECT_EQ(WavId3DateFromBytes(std::string("TYER\0\0\0\x05\0\0\0"
                                            "20",
                                            13)),
            "");
}

// --- AVCHD -------------------------------------------------------------------------------------

TEST(AvchdTest, SecondCameraBlockWins) {
  std::string stream(3000, '\x47');
  // replace with a length of 0 inserts, so both blocks are added to the 0x47 filler.
  stream.replace(200, 0, CameraBlock(2019, 7, 14, 10, 12, 33));
  stream.replace(1500, 0, CameraBlock(2020, 8, 15, 11, 22, 44));
  // The block found later in the stream gives the date.
  EXPECT_EQ(AvchdDateFromBytes(stream), "2020-08-15 11:22:44");
  test::TempFolder folder;
  ByteReaderContext reader;
  const std::string path = folder.WriteFile("00001.MTS", stream);
  EXPECT_EQ(ReadAvchdDate(path), "2020-08-15 11:22:44");
  EXPECT_EQ(Shown(ReadAudioVideoDate(path, reader.context)), "2020.08.15 11:22:44");
  // ".m2ts" takes the same path as ".MTS".
  EXPECT_EQ(Shown(ReadAudioVideoDate(folder.WriteFile("00001.m2ts", stream), reader.context)),
            "2020.08.15 11:22:44");
}

TEST(AvchdTest, OneBlockAndNoBlock) {
  std::string stream(1000, '\0');
  stream.replace(100, 0, CameraBlock(2019, 7, 14, 10, 12, 33));
  EXPECT_EQ(AvchdDateFromBytes(stream), "2019-07-14 10:12:33");
  // Without a block, the text is empty.
  EXPECT_EQ(AvchdDateFromBytes(std::string(1000, '\0')), "");
  // A block too close to the end (inside the last 48 bytes) is not searched.
  std::string late(100, '\0');
  late += CameraBlock(2019, 7, 14, 10, 12, 33);
  // The two cases differ only in the 23 or 60 zero bytes after the block.
  EXPECT_EQ(AvchdDateFromBytes(late + std::string(47 - 24, '\0')), "");
  EXPECT_EQ(AvchdDateFromBytes(late + std::string(60, '\0')), "2019-07-14 10:12:33");
  // A 0x18 not followed five bytes later by 0x19 is no hit.
  std::string broken(1000, '\0');
  std::string block = CameraBlock(2019, 7, 14, 10, 12, 33);
  // The byte five from the end is the 0x19 tag that follows 0x18, here replaced by 0x20.
  block[block.size() - 5] = '\x20';
  broken.replace(100, 0, block);
  EXPECT_EQ(AvchdDateFromBytes(broken), "");
  bool hit = false;
  // Empty text and a year before the range give no date and no hit.
  EXPECT_EQ(AvchdTextDate("", hit), 0);
  EXPECT_FALSE(hit);
  EXPECT_EQ(AvchdTextDate("1600-01-01 00:00:00", hit), 0);
  EXPECT_FALSE(hit);
}

TEST(AvchdTest, OnlyTheFirstMebibyteIsRead) {
  std::string stream(1048576 + 1000, '\0');
  // The block starts ten bytes past the first 1048576 bytes and is not read.
  stream.replace(1048576 + 10, 29, CameraBlock(2019, 7, 14, 10, 12, 33) + "abcde");
  EXPECT_EQ(AvchdDateFromBytes(stream), "");
  // A block within the first mebibyte is found.
  stream.replace(1000, 24, CameraBlock(2018, 1, 2, 3, 4, 5));
  EXPECT_EQ(AvchdDateFromBytes(stream), "2018-01-02 03:04:05");
}

// --- MediaInfo answers -------------------------------------------------------------------------

struct AnswerCase {
  std::string parameter;
  std::string answer;
  std::string expected;   // the date shown, empty: none
  std::string year_only;  // the year-only date shown, empty: none
};

TEST(MediaInfoAnswerTest, AnswersAsDates) {
  // Cases to trace. "UTC" before or after shifts by the offset of that date: July adds two hours,
  // January one. A UTC date alone is midnight UTC, so 02:00. Around " / " the part after the slash
  // is used when it gives a date, so 1904-01-01 is taken but 1900-01-01 is not. A Recorded_Date of
  // "2017" goes only to the year-only value, while an Encoded_Date "2017" is a full date.
  // UTC-marked 1970-01-01 00:00:00 and 1904-01-01 count as unset; unmarked 1970 is kept.
  const std::vector<AnswerCase> cases = {
      {"Encoded_Date", "2019-07-14 08:12:33", "2019.07.14 08:12:33", ""},
      {"Encoded_Date", "UTC 2019-07-14 08:12:33", "2019.07.14 10:12:33", ""},
      {"Encoded_Date", "2019-07-14 08:12:33 UTC", "2019.07.14 10:12:33", ""},
      {"Encoded_Date", "2019-01-14 08:12:33 UTC", "2019.01.14 09:12:33", ""},
      {"Encoded_Date", "2019-07-14 08:12 UTC", "2019.07.14 10:12:00", ""},
      {"Encoded_Date", "2019-07-14 UTC", "2019.07.14 02:00:00", ""},
      {"Tagged_Date", "2019-07-14T08:12:33.250 UTC", "2019.07.14 10:12:33", ""},
      {"Encoded_Date", "2019-07-14 / 1904-01-01", "1904.01.01 00:00:00", ""},
      {"Encoded_Date", "2019-07-14 / 1900-01-01", "2019.07.14 00:00:00", ""},
      {"Encoded_Date", "UTC 2019-07-14 08:12:33 / UTC 2020-01-02 03:04:05", "2020.01.02 04:04:05",
       ""},
      {"Encoded_Date", "2019-07-14 08:12:33 UTC / 1900-01-01 00:00:00 UTC", "2019.07.14 10:12:33",
       ""},
      {"com.apple.quicktime.creationdate", "2019-07-14T10:12:33+0200", "2019.07.14 10:12:33", ""},
      {"Recorded_Date", "2019-07-14 10:12", "2019.07.14 10:12:00", ""},
      {"Recorded_Date", "2017", "", "2017.01.01 00:00:00"},
      {"Encoded_Date", "2017", "2017.01.01 00:00:00", ""},
      {"Recorded_Date", "2019 07 14", "2019.07.14 00:00:00", ""},
      {"Recorded_Date", "14.07.2019 10:12", "2019.07.14 10:12:00", ""},
      {"Recorded_Date", "UTC 14.07.2019 08:12:33", "2019.07.14 10:12:33", ""},
      {"Mastered_Date", "SUN JUL 14 08:12:33 2019", "2019.07.14 08:12:33", ""},
      {"Mastered_Date", "MON DEC 02 23:59:58 2019 extra", "2019.12.02 23:59:58", ""},
      {"Encoded_Date", "SUN JUL 14 08:12:33 2019", "", ""},   // the form is Mastered_Date's only
      {"Mastered_Date", "Sun Jul 14 08:12:33 2019", "", ""},  // upper case only
      {"Mastered_Date", "SUN XYZ 14 08:12:33 2019", "", ""},
      {"Encoded_Date", "1600-07-14 08:12:33", "", ""},
      {"Encoded_Date", "0000-00-00 00:00:00", "", ""},
      {"Encoded_Date", "UTC 0000-00-00 00:00:00", "", ""},
      {"Encoded_Date", "20", "", ""},
      {"Encoded_Date", "July 2019", "", ""},
      {"Encoded_Date", "", "", ""},
      {"Encoded_Date", "UTC", "", ""},
      {"Encoded_Date", " / ", "", ""},
      // Values that state their offset (ISO 8601; MediaInfo writes a blank for the "T").
      {"Recorded_Date", "2019-07-14 10:12:33-05:00", "2019.07.14 17:12:33", ""},
      {"Recorded_Date", "2019-07-14T10:12:33-05:00", "2019.07.14 17:12:33", ""},
      {"Recorded_Date", "2019-01-14T10:12:33+0100", "2019.01.14 10:12:33", ""},
      {"Recorded_Date", "2019-07-14T10:12:33.250+01", "2019.07.14 11:12:33", ""},
      {"Recorded_Date", "2019-07-14T10:12:33Z", "2019.07.14 12:12:33", ""},
      {"Recorded_Date", "2019-07-14T10:12Z", "2019.07.14 12:12:00", ""},
      {"com.apple.quicktime.creationdate", "2019-01-14T10:12:33-0500", "2019.01.14 16:12:33", ""},
      {"com.apple.quicktime.creationdate", "2019-03-31T02:30:00+0100", "2019.03.31 03:30:00", ""},
      {"com.apple.quicktime.creationdate", "2019-10-27T01:30:00+0000", "2019.10.27 02:30:00", ""},
      {"Recorded_Date", "2019-07-14-05:00", "", ""},  // a date without time keeps no offset
      {"Recorded_Date", "2019-07-14 10:12:33 -05:00", "2019.07.14 10:12:33", ""},  // not ISO
      {"Recorded_Date", "2019-07-14 10:12:33+25:00", "2019.07.14 10:12:33", ""},
      {"Recorded_Date", "9999-12-31 23:59:59-01:00", "", ""},
      // Dates written with slashes, as MediaInfo passes on cameras' AVI dates.
      {"Mastered_Date", "2009/10/27 12:14:34", "2009.10.27 12:14:34", ""},
      {"Recorded_Date", "2009/10/27", "2009.10.27 00:00:00", ""},
      {"Encoded_Date", "UTC 2009/10/27 12:14:34", "2009.10.27 13:14:34", ""},
      {"Encoded_Date", "2009/10/27 12:14:34 / 2010/11/28 13:15:35", "2010.11.28 13:15:35", ""},
      {"Encoded_Date", "2009/10/27 12:14:34 / 1900/01/01 00:00:00", "2009.10.27 12:14:34", ""},
      {"Encoded_Date", "27/10/2009 12:14:34", "", ""},  // day or month first: unknown
      // Unset QuickTime and MP4 times.
      {"Encoded_Date", "1970-01-01 00:00:00 UTC", "", ""},
      {"Encoded_Date", "UTC 1904-01-01 00:00:00", "", ""},
      {"Encoded_Date", "1904-01-01T00:00:00 UTC", "", ""},
      {"Encoded_Date", "2019-07-14 08:12:33 UTC / 1970-01-01 00:00:00 UTC", "2019.07.14 10:12:33",
       ""},
      {"Encoded_Date", "1970-01-01 00:00:01 UTC", "1970.01.01 01:00:01", ""},
      {"Encoded_Date", "1970-01-01 00:00:00", "1970.01.01 00:00:00", ""},  // not marked as UTC
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.parameter + " = \"" + c.answer + "\"");
    DateValue year_only = 0;
    const DateValue date = MediaInfoAnswerDate(c.parameter, c.answer, year_only);
    if (c.expected.empty()) {
      // A refused answer may be 0 or negative, so only "not above 0" is required.
      EXPECT_LE(date, 0) << Shown(date);
    } else {
      EXPECT_EQ(Shown(date), c.expected);
    }
    if (c.year_only.empty()) {
      // Only a year-only Recorded_Date fills this value; every other case must leave it 0.
      EXPECT_EQ(year_only, 0) << Shown(year_only);
    } else {
      EXPECT_EQ(Shown(year_only), c.year_only);
    }
  }
}

struct SequenceCase {
  bool is_mov;
  // Callback replies, looked up by parameter name; parameters not listed answer "".
  std::vector<std::pair<std::string, std::string>> answers;  // the others answer ""
  std::string expected;                                      // empty: none
  // The parameters in the order MediaInfoDate asked for them.
  std::vector<std::string> asked;
};

TEST(MediaInfoAnswerTest, ParametersInOrderAndTheYearAloneLast) {
  const std::vector<std::string> all = {"Recorded_Date", "Encoded_Date", "Mastered_Date"};
  // Recorded_Date "2017" is kept aside as year only while the others are asked. A Mastered_Date
  // wins over it, a full Recorded_Date ends the questions at once, and a refused 1500 moves on to
  // Encoded_Date. For MOV the Apple key comes first and ends the questions when it gives a date.
  const std::vector<SequenceCase> cases = {
      {false, {}, "", all},
      {false, {{"Recorded_Date", "2017"}}, "2017.01.01 00:00:00", all},
      {false,
       {{"Recorded_Date", "2017"}, {"Mastered_Date", "2016-02-03"}},
       "2016.02.03 00:00:00",
       all},
      {false,
       {{"Recorded_Date", "2017"}, {"Encoded_Date", "2019-07-14 08:12:33 UTC"}},
       "2019.07.14 10:12:33",
       {"Recorded_Date", "Encoded_Date"}},
      {false,
       {{"Recorded_Date", "2018-01-02"}, {"Encoded_Date", "2019-07-14 08:12:33 UTC"}},
       "2018.01.02 00:00:00",
       {"Recorded_Date"}},
      {false,
       {{"Recorded_Date", "1500-01-02"}, {"Encoded_Date", "2019-07-14 08:12:33 UTC"}},
       "2019.07.14 10:12:33",
       {"Recorded_Date", "Encoded_Date"}},
      {true,
       {{"com.apple.quicktime.creationdate", "2019-07-14T10:12:33+0200"},
        {"Encoded_Date", "2019-07-14 08:12:00 UTC"}},
       "2019.07.14 10:12:33",
       {"com.apple.quicktime.creationdate"}},
      {true,
       {{"Encoded_Date", "2019-07-14 08:12:00 UTC"}},
       "2019.07.14 10:12:00",
       {"com.apple.quicktime.creationdate", "Recorded_Date", "Encoded_Date"}},
  };
  for (const SequenceCase& c : cases) {
    std::vector<std::string> asked;
    // The callback records each parameter asked and answers from the case's list.
    const DateValue date = MediaInfoDate(c.is_mov, [&](std::string_view parameter) {
      asked.emplace_back(parameter);
      for (const auto& [name, value] : c.answers) {
        if (name == parameter) return value;
      }
      return std::string();
    });
    SCOPED_TRACE(c.expected);
    if (c.expected.empty()) {
      EXPECT_EQ(date, 0) << Shown(date);
    } else {
      EXPECT_EQ(Shown(date), c.expected);
    }
    EXPECT_EQ(asked, c.asked);
  }
}

// --- The real library --------------------------------------------------------------------------

TEST_F(AvMediaInfoTest, Mp4CreationTimeIsConvertedFromUtc) {
  const std::string file = MovieFile("isom", QuickTimeSeconds(2019, 7, 14, 8, 12, 33));
  const std::string path = folder_.WriteFile("clip.mp4", file);
  ASSERT_TRUE(OpenMediaFile(*media_, path));
  // What MediaInfo 23.04 answers: the zone as a suffix.
  EXPECT_EQ(GeneralText(*media_, "Encoded_Date"), "2019-07-14 08:12:33 UTC");
  EXPECT_EQ(GeneralText(*media_, "Recorded_Date"), "");
  EXPECT_EQ(GeneralText(*media_, "Mastered_Date"), "");
  // 08:12:33 UTC in July is shown as 10:12:33.
  EXPECT_EQ(Shown(Read(path)), "2019.07.14 10:12:33");
}

TEST_F(AvMediaInfoTest, MovCreationTimeIsConvertedFromUtc) {
  // The "qt  " brand and the .MOV extension take the QuickTime path, with the same result as MP4.
  const std::string file = MovieFile("qt  ", QuickTimeSeconds(2019, 7, 14, 8, 12, 33));
  const std::string path = folder_.WriteFile("clip.MOV", file);
  EXPECT_EQ(Shown(Read(path)), "2019.07.14 10:12:33");
}

TEST_F(AvMediaInfoTest, MovAppleCreationDateComesFirst) {
  // The camera's local time with its offset, taken as written; the movie header says otherwise.
  const std::string file = MovieFile("qt  ", QuickTimeSeconds(2019, 7, 14, 8, 0, 0),
                                     AppleCreationDateMeta("2019-07-14T10:12:33+0200"));
  const std::string path = folder_.WriteFile("iphone.mov", file);
  ASSERT_TRUE(OpenMediaFile(*media_, path));
  EXPECT_EQ(GeneralText(*media_, "com.apple.quicktime.creationdate"), "2019-07-14T10:12:33+0200");
  // The +0200 offset matches Berlin summer time, so the written 10:12:33 is shown unchanged; the
  // movie header would have given 10:00:00.
  EXPECT_EQ(Shown(Read(path)), "2019.07.14 10:12:33");
  // The same file named .mp4 is not asked for the Apple key.
  EXPECT_EQ(Shown(Read(folder_.WriteFile("iphone.mp4", file))), "2019.07.14 10:00:00");
}

TEST_F(AvMediaInfoTest, RealFilesStatedZonesSlashesAndUnsetTimes) {
  struct Case {
    std::string name;
    std::string file;
    std::string parameter;  // what MediaInfo answers for it
    std::string answer;
    std::string expected;  // empty: none
  };
  // January Z gives +1, so 11:12:33; -05:00 gives 15:12:33 UTC, shown as 17:12:33. The ctime text
  // in the AVI reaches us as MediaInfo's dashed date. The 1970 instant counts as unset, and a zero
  // header time gets no answer at all.
  const std::vector<Case> cases = {
      {"offset.wav", WavWithCreationDate("2019-07-14T10:12:33-05:00"), "Recorded_Date",
       "2019-07-14 10:12:33-05:00", "2019.07.14 17:12:33"},
      {"zulu.wav", WavWithCreationDate("2019-01-14T10:12:33Z"), "Recorded_Date",
       "2019-01-14 10:12:33 UTC", "2019.01.14 11:12:33"},
      {"local.wav", WavWithCreationDate("2019-07-14T10:12:33"), "Recorded_Date",
       "2019-07-14 10:12:33", "2019.07.14 10:12:33"},
      {"camera.avi", AviWithCameraDate("2009/10/27 12:14:34"), "Mastered_Date",
       "2009/10/27 12:14:34", "2009.10.27 12:14:34"},
      {"ctime.avi", AviWithCameraDate("TUE OCT 27 12:14:34 2009"), "Mastered_Date",
       "2009-10-27 12:14:34", "2009.10.27 12:14:34"},
      // Seconds since 1904 that stand for 1970-01-01, and an unset (zero) time.
      {"epoch.mp4", MovieFile("isom", QuickTimeSeconds(1970, 1, 1, 0, 0, 0)), "Encoded_Date",
       "1970-01-01 00:00:00 UTC", ""},
      {"zero.mp4", MovieFile("isom", 0), "Encoded_Date", "", ""},
      {"zero.mov", MovieFile("qt  ", 0), "Encoded_Date", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_.WriteFile(c.name, c.file);
    ASSERT_TRUE(OpenMediaFile(*media_, path));
    // MediaInfo's raw answer is checked first, so a change in the library shows up apart from our
    // handling.
    EXPECT_EQ(GeneralText(*media_, c.parameter), c.answer);
    const DateValue date = Read(path);
    if (c.expected.empty()) {
      EXPECT_EQ(date, 0) << Shown(date);
    } else {
      EXPECT_EQ(Shown(date), c.expected);
    }
  }
}

TEST_F(AvMediaInfoTest, NamesWithOtherCharactersAreFound) {
  const std::string file = MovieFile("isom", QuickTimeSeconds(2019, 7, 14, 8, 12, 33));
  // A name with UTF-8 letters, including a CJK character, must still reach the library and be
  // opened.
  const std::string path = folder_.WriteFile(
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE6\x97\xA5.mp4",
      file);
  EXPECT_EQ(Shown(Read(path)), "2019.07.14 10:12:33");
}

// Two files whose names differ only in an invalid byte versus an encoded U+FFFD. Reading the first
// must give its own 2011 date, January 08:00 UTC shown as 09:00, not 2022.
TEST_F(AvMediaInfoTest, ANameThatIsNotUtf8IsNeverTakenForAnother) {
  // The invalid byte must not turn into the U+FFFD of the other name.
  const std::string own =
      folder_.WriteFile("a\xE9.mp4", MovieFile("isom", QuickTimeSeconds(2011, 1, 1, 8, 0, 0)));
  folder_.WriteFile("a\xEF\xBF\xBD.mp4", MovieFile("isom", QuickTimeSeconds(2022, 2, 2, 8, 0, 0)));
  EXPECT_EQ(Shown(Read(own)), "2011.01.01 09:00:00");
}

TEST_F(AvMediaInfoTest, UnreadableFilesGiveNothing) {
  const std::string dated =
      folder_.WriteFile("first.mp4", MovieFile("isom", QuickTimeSeconds(2019, 7, 14, 8, 12, 33)));
  EXPECT_GT(Read(dated), 0);
  // Neither a missing file nor one MediaInfo does not know keeps the answers of the one before.
  EXPECT_EQ(Read(folder_.path() + "missing.mp4"), 0);
  EXPECT_EQ(Read(folder_.WriteFile("noise.avi", std::string(5000, '\x5A'))), 0);
  EXPECT_EQ(Read(folder_.WriteFile("empty.mkv")), 0);
}

TEST_F(AvMediaInfoTest, OwnReaderHitDoesNotAskMediaInfo) {
  // The MP3 has a TDRC that does not parse and MediaInfo would find "2019" in it: no date.
  const std::string tag = Id3Tag(4, Id3Frame(4, "TDRC", Latin1Body("2019-07-14 10:12")) +
                                        Id3Frame(4, "TYER", Latin1Body("2019")));
  // The TDRC has a blank where "T" belongs: the byte reader's hit ends the search with no date,
  // and MediaInfo is not asked.
  EXPECT_EQ(Read(folder_.WriteFile("blank.mp3", tag + MpegAudioFrames())), 0);
}

TEST_F(AvMediaInfoTest, NothingWithoutTheMediaInfoFlag) {
  const std::string mp3 = folder_.WriteFile(
      "song.mp3", Id3Tag(4, Id3Frame(4, "TDRC", Latin1Body("2019"))) + MpegAudioFrames());
  const std::string mp4 =
      folder_.WriteFile("clip.mp4", MovieFile("isom", QuickTimeSeconds(2019, 7, 14, 8, 12, 33)));
  // The flag stays unset, so the pointer to the loaded library is not used.
  ReaderContext off;
  off.media_info = media_;  // the pointer alone is not enough
  EXPECT_EQ(ReadAudioVideoDate(mp3, off), 0);
  EXPECT_EQ(ReadAudioVideoDate(mp4, off), 0);
  // The flag is set, but media_info is left as default-constructed.
  ReaderContext no_library;
  no_library.media_info_loaded = true;
  EXPECT_EQ(ReadAudioVideoDate(mp3, no_library), 0);
  // The same MP3 with the fixture's context gives a date, so the zeros above come from the context
  // alone.
  EXPECT_GT(Read(mp3), 0);
}

// --- Loading -----------------------------------------------------------------------------------

TEST(MediaInfoLoadTest, MissingLibraryLeavesNothingLoaded) {
  MediaInfoLibrary media;
  // A failed load leaves the handle and every function pointer null.
  EXPECT_FALSE(LoadMediaInfo("libkalvento-no-such-mediainfo.so.0", media));
  EXPECT_FALSE(media.loaded());
  EXPECT_EQ(media.library, nullptr);
  EXPECT_EQ(media.New, nullptr);
  EXPECT_EQ(media.Get, nullptr);
}

TEST(MediaInfoLoadTest, LibraryWithoutTheFunctionsLeavesNothingLoaded) {
  MediaInfoLibrary media;
  // The library opens but lacks the functions, so it is given up and the handle ends null.
  EXPECT_FALSE(LoadMediaInfo("libz.so.1", media));
  EXPECT_FALSE(media.loaded());
  EXPECT_EQ(media.library, nullptr);
  EXPECT_EQ(media.Open, nullptr);
}

TEST(MediaInfoLoadTest, LoadAndUnload) {
  MediaInfoLibrary media;
  ASSERT_TRUE(LoadMediaInfo(kMediaInfoName, media));
  EXPECT_TRUE(media.loaded());
  EXPECT_NE(media.library, nullptr);
  EXPECT_NE(media.Get, nullptr);
  UnloadMediaInfo(media);
  EXPECT_FALSE(media.loaded());
  EXPECT_EQ(media.library, nullptr);
  UnloadMediaInfo(media);  // twice is harmless
  // After unloading, queries fail plainly: Open gives false and text comes back empty.
  EXPECT_EQ(OpenMediaFile(media, "/nonexistent.mp4"), false);
  EXPECT_EQ(GeneralText(media, "Encoded_Date"), "");
}

TEST(MediaInfoLoadTest, WideTextConversions) {
  EXPECT_EQ(WideFromUtf8("abc"), L"abc");
  // The four-byte sequence becomes a single wchar_t of 0x1F3A5, so wchar_t is 32 bits wide here.
  EXPECT_EQ(WideFromUtf8("Gr\xC3\xBC\xC3\x9F"
                         "e \xE6\x97\xA5 \xF0\x9F\x8E\xA5"),
            std::wstring(L"Gr\u00FC\u00DFe \u65E5 ") + static_cast<wchar_t>(0x1F3A5));
  // Each invalid or cut byte becomes one U+FFFD.
  EXPECT_EQ(WideFromUtf8("a\xFF"
                         "b"),
            L"a\uFFFDb");
  EXPECT_EQ(WideFromUtf8("a\xC3"), L"a\uFFFD");
  // An overlong pair gives two replacements, and an encoded surrogate gives one for each of its
  // three bytes.
  EXPECT_EQ(WideFromUtf8("\xC0\xAF"), L"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(WideFromUtf8("\xED\xA0\x80"), L"\uFFFD\uFFFD\uFFFD");  // a surrogate
  EXPECT_EQ(Utf8FromWide(L"Gr\u00FC\u00DFe \u65E5"),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xE6\x97\xA5");
  // A null pointer gives an empty string.
  EXPECT_EQ(Utf8FromWide(nullptr), "");
  const wchar_t odd[] = {0x41, static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
  // A lone surrogate and a value above 0x10FFFF each become the three bytes EF BF BD.
  EXPECT_EQ(Utf8FromWide(odd), "A\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The big-endian helpers the ID3 and WAV readers share, against numbers written out by hand.
TEST(BigEndianBytes, ReadMostSignificantFirst) {
  // Bytes 4 to 7 have their top bits set and clear in turn, so sign extension or a lost bit would
  // change the results.
  const std::string b("\x12\x34\x56\x78\xFF\x80\x7F\x01", 8);
  EXPECT_EQ(bytes::Be16(b.data()), 0x1234u);
  EXPECT_EQ(bytes::Be24(b.data()), 0x123456u);
  EXPECT_EQ(bytes::Be32(b.data()), 0x12345678u);
  EXPECT_EQ(bytes::Be32(b.data() + 4), 0xFF807F01u);
  EXPECT_EQ(bytes::Le16(b.data()), 0x3412u);
  // Seven bits a byte: the top bit of each byte is not counted.
  EXPECT_EQ(bytes::Synchsafe32(std::string("\x00\x00\x02\x01", 4).data()), 0x101u);
  EXPECT_EQ(bytes::Synchsafe32(b.data() + 4), (0x7Fu << 21) | (0x00u << 14) | (0x7Fu << 7) | 1u);
  // The byte comes back unsigned, so 0xFF stays 255 and is not sign-extended.
  EXPECT_EQ(bytes::ByteAt(b, 4), 0xFFu);
}

}  // namespace
}  // namespace kalvento
