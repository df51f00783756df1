// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/update_query.h"

#include <glib.h>

#include <QByteArray>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "texts/program_config.h"
#include "util/strings.h"

namespace kalvento::update {
namespace {

// The low bytes of the key's UTF-16 code units.
std::vector<unsigned char> KeyBytes(std::string_view key) {
  std::vector<unsigned char> bytes;
  ForEachCharacter(key, [&bytes](std::string_view, uint32_t cp) {
    // Invalid bytes count as U+FFFD and give the byte 0xFD.
    if (cp == kNotUtf8) cp = 0xFFFD;
    // Above U+FFFF, each surrogate half gives its low byte. For U+1F600, offset 0xF600 gives
    // 0xD83D and 0xDE00, so the bytes are 0x3D and 0x00.
    if (cp > 0xFFFF) {
      const uint32_t offset = cp - 0x10000;
      bytes.push_back(static_cast<unsigned char>((0xD800 + (offset >> 10)) & 0xFF));
      bytes.push_back(static_cast<unsigned char>((0xDC00 + (offset & 0x3FF)) & 0xFF));
    } else {
      bytes.push_back(static_cast<unsigned char>(cp & 0xFF));
    }
  });
  return bytes;
}

// The key-scheduling and keystream steps of RC4, applied in place. The length is unchanged, and
// running it twice with the same key restores the data. The key must not be empty, because the
// modulo uses its size.
void Rc4(const std::vector<unsigned char>& key, std::string& data) {
  std::array<unsigned char, 256> s{};
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<unsigned char>(i);
  size_t j = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    j = (j + s[i] + key[i % key.size()]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  size_t a = 0;
  size_t b = 0;
  for (char& c : data) {
    a = (a + 1) & 0xFF;
    b = (b + s[a]) & 0xFF;
    std::swap(s[a], s[b]);
    c = static_cast<char>(static_cast<unsigned char>(c) ^ s[(s[a] + s[b]) & 0xFF]);
  }
}

// An iconv conversion descriptor, closed at the end of its scope.
class Converter {
 public:
  // g_iconv_open gives (GIConv)-1 on failure, which ok() tests and the destructor skips.
  Converter(const char* to, const char* from) : cd_(g_iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) g_iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<GIConv>(-1); }

  // One whole character; false (and the state reset) when the target cannot hold it. glibc
  // drops the language tags (U+E0000-U+E007F) without a word: a character that gives no byte is
  // not held either.
  bool Append(std::string_view character, std::string& out) {
    // One character becomes at most one byte in CP1252, so eight bytes leave room.
    std::array<char, 8> buffer{};
    gchar* in = const_cast<gchar*>(character.data());
    gsize in_left = character.size();
    gchar* at = buffer.data();
    gsize out_left = buffer.size();
    const gsize done = g_iconv(cd_, &in, &in_left, &at, &out_left);
    // Fails on a conversion error, on leftover input, or when no byte came out.
    if (done == static_cast<gsize>(-1) || in_left != 0 || at == buffer.data()) {
      // The all-null call resets the descriptor's state so the next character converts afresh.
      g_iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return false;
    }
    out.append(buffer.data(), static_cast<size_t>(at - buffer.data()));
    return true;
  }

 private:
  GIConv cd_;
};

}  // namespace

// Gives exactly one byte per character: "é€中" becomes 0xE9, 0x80 and '?'.
std::string Windows1252Bytes(std::string_view text) {
  Converter converter("CP1252", "UTF-8");
  std::string bytes;
  // The result is never longer than the UTF-8 input, since each character there takes at least one
  // byte.
  bytes.reserve(text.size());
  ForEachCharacter(text, [&](std::string_view character, uint32_t cp) {
    if (cp == kNotUtf8) {  // no character we could name
      bytes.push_back('?');
    } else if (!converter.ok()) {  // no iconv module for the code page: only ASCII is sure
      bytes.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
    } else if (!converter.Append(character, bytes)) {
      bytes.push_back('?');
    }
  });
  return bytes;
}

// The pipeline is key bytes, then CP1252 bytes, then RC4, then Base64. Five bytes of text give
// eight Base64 characters.
std::string EncodeUpdateQuery(std::string_view text, std::string_view key) {
  const std::vector<unsigned char> key_bytes = KeyBytes(key);
  // A key without characters gives no query part at all, which also keeps Rc4 from dividing by
  // zero.
  if (key_bytes.empty()) return {};
  std::string bytes = Windows1252Bytes(text);
  Rc4(key_bytes, bytes);
  const QByteArray base64 =
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
  return base64.toStdString();
}

UpdateQuery QueryFromConfig(const std::string& installation_id, const std::string& temp_folder) {
  UpdateQuery query;
  query.check_address = config::VersionCheckAddress();
  query.archive_address = config::UpdateArchiveAddress();
  query.build_number = config::BuildNumber();
  query.version_name = config::VersionName();
  query.cipher_key = config::UpdateCipherKey();
  query.edition = config::UpdateEdition();
  query.installation_id = installation_id;
  query.temp_folder = temp_folder;
  query.updater_name = config::UpdaterFileName();
  return query;
}

// Joins the fields with '|'. Build "1204" and version name "Kalvento 3.1" begin it with
// "1204|3.1|".
std::string QueryText(const UpdateQuery& query) {
  return query.build_number + "|" + std::string(Field(query.version_name, ' ', 1)) + "|" +
         query.edition + "|de|" + query.installation_id;
}

std::string RequestAddress(const UpdateQuery& query) {
  // The encoded query follows "?VERSION" directly, with no '=' between them.
  return query.check_address + "?VERSION" + EncodeUpdateQuery(QueryText(query), query.cipher_key);
}

// Returns a view into text, so text must outlive it. An index past the last field gives an empty
// view: Field("1204, 3.1", ',', 1) is " 3.1" and index 2 is empty.
std::string_view Field(std::string_view text, char separator, size_t index) {
  const std::vector<std::string_view> fields = SplitText(text, separator);
  return index < fields.size() ? fields[index] : std::string_view();
}

}  // namespace kalvento::update
