// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/updater_archive.h"

#include <minizip/unzip.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/new_file.h"

namespace kalvento::update {
namespace {

struct ArchiveCloser {
  unzFile archive;
  ~ArchiveCloser() { unzClose(archive); }
};

constexpr unsigned kPieceSize = 65536;

}  // namespace

bool UnpackFirstEntry(const std::string& archive_path, const std::string& updater_path,
                      int64_t max_bytes) {
  unzFile archive = unzOpen64(archive_path.c_str());
  if (archive == nullptr) return false;
  const ArchiveCloser closer{archive};
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry == 0) return false;
  if (unzGoToFirstFile(archive) != UNZ_OK) return false;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  if ((info.flag & 1) != 0) return false;  // encrypted: we have no password
  if (info.uncompressed_size == 0 || info.uncompressed_size > static_cast<uint64_t>(max_bytes)) {
    return false;
  }
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;

  // A leftover (or anything planted under the name) goes; the new file is never opened through it.
  platform::RemoveFile(updater_path);
  std::unique_ptr<platform::NewFile> file =
      platform::NewFile::Create(updater_path, 0700).value_or(nullptr);
  bool ok = file != nullptr;
  uint64_t written = 0;
  std::vector<char> piece(kPieceSize);
  while (ok) {
    const int got = unzReadCurrentFile(archive, piece.data(), kPieceSize);
    if (got == 0) break;
    // The stored size is the archive's word; the bytes that come are counted as well.
    if (got < 0 || written + static_cast<uint64_t>(got) > info.uncompressed_size) {
      ok = false;
      break;
    }
    written += static_cast<uint64_t>(got);
    ok = file->Write(std::string_view(piece.data(), static_cast<size_t>(got)));
  }
  // Once the whole entry was read, closing checks its CRC.
  const int closed = unzCloseCurrentFile(archive);
  ok = ok && written == info.uncompressed_size && closed == UNZ_OK;
  if (file) ok = file->Close() && ok;
  if (!ok && file) platform::RemoveFile(updater_path);
  return ok;
}

}  // namespace kalvento::update
