// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Builds Outlook .msg compound files for tests with libgsf's OLE2 writer: MAPI string and binary
// property streams ("__substg1.0_XXXXYYYY"), the fixed-size "__properties_version1.0" stream,
// attachment and recipient storages. Header-only, so the sources and msgtext tests share it.

#include <glib.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kalvento::test {

// FILETIME ticks of a UTC time given as seconds since 1970.
inline int64_t FileTimeFromUnix(int64_t unix_seconds) {
  // FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC, so the seconds between 1601 and 1970
  // are added first and the sum is scaled by 10^7; for example, 0 gives 116444736000000000 and 60
  // gives 116444736600000000.
  return (unix_seconds + 11644473600LL) * 10000000LL;
}

// Each UTF-16 unit is pushed low byte first, and a character outside the BMP yields a surrogate
// pair of four bytes; `count` excludes the terminator. If the input is not valid UTF-8, the
// conversion returns null and the result stays empty.
inline std::string Utf16Le(const std::string& utf8) {
  glong count = 0;
  gunichar2* units =
      g_utf8_to_utf16(utf8.c_str(), static_cast<glong>(utf8.size()), nullptr, &count, nullptr);
  std::string bytes;
  for (glong i = 0; units != nullptr && i < count; ++i) {
    bytes.push_back(static_cast<char>(units[i] & 0xFF));
    bytes.push_back(static_cast<char>(units[i] >> 8));
  }
  g_free(units);
  return bytes;
}

// Records a storage tree in memory: named streams, fixed-size properties and child storages, held
// by value. Nothing reaches libgsf until WriteTo, so the calls may come in any order.
class MsgStorage {
 public:
  // Bytes before the 16-byte entries of "__properties_version1.0": 32 for the message itself, 8
  // for attachments and recipients.
  explicit MsgStorage(size_t properties_header = 8) : properties_header_(properties_header) {}

  MsgStorage& Unicode(uint16_t id, const std::string& utf8) {
    return Stream(id, 0x001F, Utf16Le(utf8));
  }
  MsgStorage& String8(uint16_t id, const std::string& bytes) { return Stream(id, 0x001E, bytes); }
  MsgStorage& Binary(uint16_t id, const std::string& bytes) { return Stream(id, 0x0102, bytes); }
  MsgStorage& Time(uint16_t id, int64_t filetime) {
    return Fixed(id, 0x0040, static_cast<uint64_t>(filetime));
  }
  MsgStorage& Long(uint16_t id, uint32_t value) { return Fixed(id, 0x0003, value); }
  // The name is the id and then the type, four uppercase hex digits each: Unicode(0x0037, ...)
  // becomes "__substg1.0_0037001F". Duplicate ids are not checked, so a second call adds a second
  // stream of the same name.
  MsgStorage& Stream(uint16_t id, uint16_t type, const std::string& bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "__substg1.0_%04X%04X", id, type);
    streams_.emplace_back(name, bytes);
    return *this;
  }
  MsgStorage& RawStream(const std::string& name, const std::string& bytes) {
    streams_.emplace_back(name, bytes);
    return *this;
  }
  // The tag puts the id in the high 16 bits and the type in the low ones: Long(0x3FFD, 1251)
  // stores tag 0x3FFD0003 with value 1251. Every value takes the 8-byte slot, a 32-bit one
  // zero-padded.
  MsgStorage& Fixed(uint16_t id, uint16_t type, uint64_t value) {
    fixed_.push_back({static_cast<uint32_t>(id) << 16 | type, value});
    return *this;
  }
  // The child name is used exactly as given; Attachment and Recipient build theirs with a
  // per-storage counter.
  MsgStorage& Child(const std::string& name, MsgStorage storage) {
    children_.emplace_back(name, std::move(storage));
    return *this;
  }
  // Attachments of one storage are numbered from 0 in eight hex digits, so the second is
  // "__attach_version1.0_#00000001". An empty long_name leaves out the 0x3707 stream entirely
  // rather than writing an empty one.
  MsgStorage& Attachment(const std::string& long_name, const std::string& data) {
    char name[40];
    std::snprintf(name, sizeof name, "__attach_version1.0_#%08X", attachments_++);
    MsgStorage attachment;
    if (!long_name.empty()) attachment.Unicode(0x3707, long_name);
    attachment.Binary(0x3701, data).Long(0x3705, 1);
    return Child(name, std::move(attachment));
  }
  MsgStorage& Recipient(const std::string& display, const std::string& smtp, uint32_t type) {
    char name[40];
    std::snprintf(name, sizeof name, "__recip_version1.0_#%08X", recipients_++);
    MsgStorage recipient;
    recipient.Unicode(0x3001, display).Unicode(0x39FE, smtp).Long(0x0C15, type);
    return Child(name, std::move(recipient));
  }
  // Leaves out the properties stream (a compound file that is no message).
  MsgStorage& WithoutProperties() {
    with_properties_ = false;
    return *this;
  }

  // Streams come first, then the properties stream, then each child storage recursively. Each
  // child folder is closed and released before the next one is opened.
  void WriteTo(GsfOutfile* outfile) const {
    for (const auto& [name, bytes] : streams_) WriteStream(outfile, name, bytes);
    if (with_properties_) {
      // The header bytes stay zero; only its length matters to where the 16-byte entries begin.
      // With the default of 8 and two fixed properties, the stream is 8 + 2 * 16 = 40 bytes.
      std::string properties(properties_header_, '\0');
      for (const auto& [tag, value] : fixed_) {
        AppendLe(properties, tag, 4);
        AppendLe(properties, 0x6, 4);  // readable, writable
        AppendLe(properties, value, 8);
      }
      WriteStream(outfile, "__properties_version1.0", properties);
    }
    for (const auto& [name, storage] : children_) {
      GsfOutput* folder = gsf_outfile_new_child(outfile, name.c_str(), TRUE);
      storage.WriteTo(GSF_OUTFILE(folder));
      gsf_output_close(folder);
      g_object_unref(folder);
    }
  }

 private:
  // Little-endian: byte i holds bits 8i to 8i+7, so AppendLe(out, 0x3FFD0003, 4) appends 03 00 FD
  // 3F.
  static void AppendLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  }
  static void WriteStream(GsfOutfile* outfile, const std::string& name, const std::string& bytes) {
    GsfOutput* stream = gsf_outfile_new_child(outfile, name.c_str(), FALSE);
    // A stream with no bytes is still created and closed, so an empty property is present with
    // zero length.
    if (!bytes.empty()) {
      gsf_output_write(stream, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    }
    gsf_output_close(stream);
    g_object_unref(stream);
  }

  size_t properties_header_;
  std::vector<std::pair<std::string, std::string>> streams_;
  std::vector<std::pair<uint32_t, uint64_t>> fixed_;
  std::vector<std::pair<std::string, MsgStorage>> children_;
  unsigned attachments_ = 0;
  unsigned recipients_ = 0;
  bool with_properties_ = true;
};

// The top-level message storage.
inline MsgStorage MsgMessageStorage() { return MsgStorage(32); }

// The compound file's bytes.
inline std::string MsgBytes(const MsgStorage& message) {
  // The compound file is laid out only when it is closed, so the bytes are copied from the memory
  // sink after the close. The extra reference held on `sink` keeps it readable after the outfile
  // has been released.
  GsfOutput* sink = gsf_output_memory_new();
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  message.WriteTo(ole);
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);  // closing the compound file closed its sink too
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
  std::string bytes(reinterpret_cast<const char*>(data),
                    static_cast<size_t>(gsf_output_size(sink)));
  g_object_unref(sink);
  return bytes;
}

}  // namespace kalvento::test
