// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// libgsf reads a compound file's directory recursively, one call per sibling and per child, so a
// broken or hostile directory (a chain of 200,000 siblings in a few megabytes) overflows the
// stack and ends the program. Before libgsf sees a file, its directory is walked here without
// recursion and refused when libgsf would go deeper than a stack safely holds.
//
// libgsf also reads the root entry's siblings, which a sound file never has, as further roots that
// nothing owns: each is lost with its name and everything under it, a leak per file a long-lived
// reader cannot afford. Such a directory is refused as well.
//
// Header-only, as it serves both the document reader and kalvento-msgtext.

#include <gsf/gsf-input.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "util/bytes.h"

namespace kalvento {

inline constexpr int kMaxCompoundDirectoryDepth = 12000;  // libgsf holds 20000 in 8 MiB

namespace compound_detail {

inline constexpr uint32_t kNoSector = 0xFFFFFFFA;  // this and above: end of chain, free, ...
inline constexpr uint32_t kNoEntry = 0xFFFFFFFF;
inline constexpr size_t kEntrySize = 128;
inline constexpr size_t kMostChainSectors = size_t{1} << 22;

// Past the end reads as "no entry".
inline uint32_t Le32(std::string_view bytes, size_t at) {
  return ::kalvento::bytes::Le32At(bytes, at).value_or(kNoEntry);
}

inline std::string ReadAt(GsfInput* input, uint64_t offset, size_t size) {
  const gsf_off_t total = gsf_input_size(input);
  if (total < 0 || offset >= static_cast<uint64_t>(total)) return {};
  if (gsf_input_seek(input, static_cast<gsf_off_t>(offset), G_SEEK_SET)) return {};
  size = static_cast<size_t>(std::min<uint64_t>(size, static_cast<uint64_t>(total) - offset));
  const guint8* data = gsf_input_read(input, size, nullptr);
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// The file offset of a sector for sectors of 2^shift bytes (the header takes the first one).
inline uint64_t SectorOffset(uint32_t sector, unsigned shift) {
  return (uint64_t{sector} + 1) << shift;
}

// The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
inline std::vector<uint32_t> FatSectors(GsfInput* input, const std::string& header,
                                        unsigned shift) {
  const size_t sector_size = size_t{1} << shift;
  const size_t per_sector = sector_size / 4;
  std::vector<uint32_t> fat_sectors;
  const uint32_t fat_count = Le32(header, 0x2C);
  for (size_t i = 0; i < 109 && fat_sectors.size() < fat_count; ++i) {
    fat_sectors.push_back(Le32(header, 0x4C + 4 * i));
  }
  // Every chain is followed at most once through each sector: a chain that loops ends there.
  std::unordered_set<uint32_t> difat_seen;
  uint32_t difat = Le32(header, 0x44);
  while (difat < kNoSector && fat_sectors.size() < fat_count) {
    if (!difat_seen.insert(difat).second || difat_seen.size() > kMostChainSectors) break;
    const std::string block = ReadAt(input, SectorOffset(difat, shift), sector_size);
    if (block.size() < sector_size) break;
    for (size_t i = 0; i + 1 < per_sector && fat_sectors.size() < fat_count; ++i) {
      fat_sectors.push_back(Le32(block, 4 * i));
    }
    difat = Le32(block, sector_size - 4);
  }
  return fat_sectors;
}

// The directory stream, sector by sector along its FAT chain.
inline std::string DirectoryStream(GsfInput* input, const std::string& header, unsigned shift,
                                   const std::vector<uint32_t>& fat_sectors) {
  const size_t sector_size = size_t{1} << shift;
  const size_t per_sector = sector_size / 4;
  std::unordered_map<uint32_t, std::string> fat_blocks;
  const auto next_sector = [&](uint32_t sector) -> uint32_t {
    const size_t index = sector / per_sector;
    if (index >= fat_sectors.size() || fat_sectors[index] >= kNoSector) return kNoEntry;
    auto [found, added] = fat_blocks.try_emplace(fat_sectors[index]);
    if (added) found->second = ReadAt(input, SectorOffset(fat_sectors[index], shift), sector_size);
    return Le32(found->second, 4 * (sector % per_sector));
  };
  std::string directory;
  std::unordered_set<uint32_t> directory_seen;
  uint32_t sector = Le32(header, 0x30);
  while (sector < kNoSector && directory_seen.insert(sector).second &&
         directory_seen.size() <= kMostChainSectors) {
    const std::string block = ReadAt(input, SectorOffset(sector, shift), sector_size);
    if (block.size() < sector_size) break;
    directory += block;
    sector = next_sector(sector);
  }
  return directory;
}

// libgsf's recursion: from the root entry into each entry's left and right siblings and its
// child, one level each. An entry seen before is not entered again.
inline bool RecursionFits(std::string_view directory) {
  const size_t entry_count = directory.size() / kEntrySize;
  if (entry_count == 0) return true;
  std::vector<std::pair<uint32_t, int>> pending = {{0, 1}};
  std::unordered_set<uint32_t> seen;
  while (!pending.empty()) {
    const auto [entry, depth] = pending.back();
    pending.pop_back();
    if (depth > kMaxCompoundDirectoryDepth) return false;
    if (!seen.insert(entry).second) continue;
    const size_t at = entry * kEntrySize;
    for (const size_t field : {size_t{0x44}, size_t{0x48}, size_t{0x4C}}) {
      const uint32_t next = Le32(directory, at + field);
      if (next != kNoEntry && next < entry_count) pending.emplace_back(next, depth + 1);
    }
  }
  return true;
}

// True when the root entry names a sibling libgsf would read: an entry of the directory other
// than the root itself (which libgsf refuses) whose type is one in use (an empty one it skips).
inline bool RootHasSiblings(std::string_view directory) {
  const size_t entry_count = directory.size() / kEntrySize;
  for (const size_t field : {size_t{0x44}, size_t{0x48}}) {
    const uint32_t sibling = Le32(directory, field);
    if (sibling == 0 || sibling >= entry_count) continue;
    const char type = directory[sibling * kEntrySize + 0x42];
    if (type == 1 || type == 2 || type == 5) return true;  // storage, stream, root
  }
  return false;
}

}  // namespace compound_detail

// False only for a compound file whose directory libgsf would recurse through deeper than
// kMaxCompoundDirectoryDepth or whose root entry has siblings; anything else (not a compound
// file, unreadable parts) is left to libgsf. Leaves the input at its start.
inline bool CompoundDirectoryFits(GsfInput* input) {
  using namespace compound_detail;
  const std::string header = ReadAt(input, 0, 512);
  gsf_input_seek(input, 0, G_SEEK_SET);
  if (header.size() < 512 || !header.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return true;
  const unsigned shift = ::kalvento::bytes::Le16(header.data() + 0x1E);
  if (shift < 7 || shift > 16) return true;
  const std::string directory =
      DirectoryStream(input, header, shift, FatSectors(input, header, shift));
  gsf_input_seek(input, 0, G_SEEK_SET);
  return !RootHasSiblings(directory) && RecursionFits(directory);
}

}  // namespace kalvento
