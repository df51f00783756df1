// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/readers.h"

#include <algorithm>
#include <array>

#include "sources/av_dates.h"
#include "sources/document_dates.h"
#include "sources/email_dates.h"
#include "sources/exiftool_session.h"
#include "sources/exiv2_dates.h"
#include "sources/helper_pool.h"
#include "sources/image_dates.h"
#include "sources/takeout_sidecar.h"
#include "util/strings.h"

namespace kalvento {
namespace {

// Searched as a substring by IsDocumentExtension. The slash on each side makes "/doc/" match only
// a whole entry, never the start of "docx". A token from LowerExtensionToken holds no inner slash,
// so it cannot span two entries.
constexpr std::string_view kDocumentList =
    "/doc/docx/docm/docb/dotx/dotm/xls/xlsx/xlsm/xlsb/xltx/xltm/ppt/pptx/pptm/potx/potm/pdf/odt/"
    "ods/odp/odg/odc/odf/odi/odm/eml/msg/dat/";

// Sorted, so a look-up is a binary search.
constexpr auto kImageExtensions = [] {
  // std::to_array takes its size from the list. The order written here does not matter, because
  // the lambda sorts the list before the constant is made, and Contains relies on that sort.
  auto list = std::to_array<std::string_view>(
      {"360",  "3fr", "3g2",  "3g2p", "3gp",  "3gpp", "arq", "arw",  "avif", "bpg",  "btf", "bmp",
       "cr2",  "cr3", "crw",  "ciff", "cs1",  "dcr",  "dib", "dng",  "eps",  "epsf", "ps",  "erf",
       "exif", "exv", "fff",  "flif", "gif",  "gpr",  "hdp", "heic", "heif", "hif",  "ico", "iiq",
       "insp", "j2c", "j2k",  "jpc",  "jp2",  "jpf",  "jpm", "jpx",  "jpeg", "jpg",  "jpe", "jxl",
       "k25",  "kdc", "mef",  "mie",  "miff", "mif",  "mos", "mpo",  "mrw",  "nef",  "nrw", "orf",
       "ori",  "pef", "pict", "pct",  "png",  "psd",  "raf", "raw",  "rw2",  "rwl",  "sr2", "srf",
       "srw",  "thm", "tiff", "tif",  "webp", "x3f",  "xcf", "xmp"});
  std::sort(list.begin(), list.end());
  return list;
}();

// Formats exiv2 reads with all their Exif, IPTC and XMP; HEIC/HEIF and PNG have readers of their
// own. GIF, BMP and EPS stay with ExifTool: exiv2 reads no dates from GIF and BMP and only the
// XMP of EPS.
constexpr auto kExiv2Extensions = [] {
  // Every entry is also in kImageExtensions. So when exiv2_images is off, ChooseReader still sends
  // these files to ExifTool through the image list.
  auto list = std::to_array<std::string_view>(
      {"arw", "avif", "cr2", "cr3", "crw", "dng", "exv", "hif", "jp2", "jpe", "jpeg", "jpg",
       "mrw", "nef",  "orf", "pef", "psd", "raf", "rw2", "sr2", "srw", "tif", "tiff", "webp"});
  std::sort(list.begin(), list.end());
  return list;
}();

// Some entries, such as "3gp", are in the image list too. ChooseReader tries images first, so
// those files reach kAudioVideo only when images are off.
constexpr auto kAudioVideoExtensions = [] {
  auto list = std::to_array<std::string_view>(
      {"ogg", "ogm",  "mp2",    "mp3", "wma",  "ra",  "ape",  "mac",  "flac", "aiff", "aifc",
       "au",  "iff",  "paf",    "sd2", "irca", "w64", "mat",  "pvf",  "xi",   "sds",  "avr",
       "ac3", "aac",  "dts",    "m4a", "m4b",  "cda", "wav",  "avi",  "mpeg", "mpg",  "vob",
       "mp4", "mpgv", "mpv",    "m1v", "m2v",  "asf", "wmv",  "qt",   "mov",  "rm",   "rmvb",
       "ifo", "wtv",  "dvr-ms", "mkv", "mka",  "mks", "divx", "xvid", "m2ts", "m2t",  "mts",
       "ts",  "flv",  "m4v",    "3gp", "mxf",  "swf", "hevc"});
  std::sort(list.begin(), list.end());
  return list;
}();

// The extension inside "/ext/", or empty when the token is not of that form.
std::string_view Inner(std::string_view token) {
  // Requiring at least three characters rejects "//", the token of a name without an extension, so
  // Contains never searches for an empty string.
  if (token.size() < 3 || token.front() != '/' || token.back() != '/') return {};
  return token.substr(1, token.size() - 2);
}

template <size_t N>
bool Contains(const std::array<std::string_view, N>& sorted, std::string_view token) {
  const std::string_view extension = Inner(token);
  return !extension.empty() && std::binary_search(sorted.begin(), sorted.end(), extension);
}

// The document branch holds the e-mail and data files too.
DocumentDates ReadDocumentOrMessageDates(const std::string& path, ReaderContext& context) {
  // Routing here is by extension token alone; the file contents play no part in choosing the
  // e-mail or the document reader.
  const std::string token = LowerExtensionToken(path);
  if (token == "/eml/" || token == "/msg/" || token == "/dat/")
    return ReadEmailDates(path, context);
  return ReadDocumentDates(path, context);
}

// The sidecar reader needs only the path, so the context is ignored.
DateValue ReadTakeoutSidecar(const std::string& path, ReaderContext&) {
  return ReadTakeoutTakenDate(path);
}

// Without an ExifTool session the list is simply dropped.
void ExpectExifToolFiles(std::vector<std::string> paths, ReaderContext& context) {
  if (context.exiftool != nullptr) context.exiftool->ExpectFiles(std::move(paths));
}

void ExpectHelperFiles(std::vector<std::string> paths, ReaderContext& context) {
  if (context.image_helper != nullptr) context.image_helper->ExpectFiles(std::move(paths));
}

// Each tool is stopped only when the context holds it, so a run that started none does nothing
// here.
void EndOfRun(ReaderContext& context) {
  if (context.exiftool != nullptr) context.exiftool->StopExifTool();
  if (context.image_helper != nullptr) context.image_helper->Stop();
  if (context.pdf_helper != nullptr) context.pdf_helper->Stop();
}

}  // namespace

// Only the part after the last '/' is searched for a dot, then everything after the last dot is
// lower-cased. "Trips/IMG.Final.JPG" gives "/jpg/", while "dir.v2/readme" and "photo." both give
// "//".
std::string LowerExtensionToken(std::string_view name) {
  const size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t dot = name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  return "/" + AsciiLower(extension) + "/";
}

// The first match wins, in this order: documents, own image readers, exiv2, image list,
// audio/video. With images and exiv2 on, "/png/" gets kPng and "/jpg/" gets kExiv2Image. "/3gp/"
// with images and audio/video on gets kExifImage with the fallback flag; with images off it gets
// kAudioVideo.
ReaderChoice ChooseReader(std::string_view token, const SourceFamilies& on) {
  // Images that our own byte readers answer instead of ExifTool.
  static constexpr std::array<std::pair<std::string_view, ReaderKind>, 4> kOwnImageReaders = {{
      {"/png/", ReaderKind::kPng},
      {"/xmp/", ReaderKind::kXmpSidecar},
      {"/heic/", ReaderKind::kHeic},
      {"/heif/", ReaderKind::kHeic},
  }};
  if (on.documents && IsDocumentExtension(token)) return {ReaderKind::kDocument};
  if (on.images) {
    for (const auto& [own, kind] : kOwnImageReaders) {
      if (token == own) return {kind};
    }
    if (on.exiv2_images && IsExiv2Extension(token)) return {ReaderKind::kExiv2Image};
    if (IsImageExtension(token)) {
      return {ReaderKind::kExifImage, on.audio_video && IsPhoneVideoExtension(token)};
    }
  }
  if (on.audio_video && IsAudioVideoExtension(token)) return {ReaderKind::kAudioVideo};
  return {};
}

// The exiv2 read-ahead goes to the image helper pool, and the ExifTool read-ahead goes to the
// ExifTool session.
FileReaders InstalledReaders() {
  FileReaders readers;
  readers.documents = ReadDocumentOrMessageDates;
  readers.png = ReadPngDates;
  readers.xmp_sidecar = ReadXmpSidecar;
  readers.heic = ReadHeicDate;
  readers.exif_image = ReadExifImageDates;
  readers.exiv2_image = ReadExiv2ImageDates;
  readers.audio_video = ReadAudioVideoDate;
  readers.takeout_sidecar = ReadTakeoutSidecar;
  readers.end_of_run = EndOfRun;
  readers.exif_files_ahead = ExpectExifToolFiles;
  readers.exiv2_files_ahead = ExpectHelperFiles;
  return readers;
}

// This is a substring search in kDocumentList; the size check keeps a bare "/" from matching.
bool IsDocumentExtension(std::string_view token) {
  return token.size() > 2 && kDocumentList.find(token) != std::string_view::npos;
}

bool IsImageExtension(std::string_view token) { return Contains(kImageExtensions, token); }

bool IsExiv2Extension(std::string_view token) { return Contains(kExiv2Extensions, token); }

bool IsAudioVideoExtension(std::string_view token) {
  return Contains(kAudioVideoExtensions, token);
}

// An exact comparison, not a table search, over the four 3GPP tokens that also appear in the image
// list.
bool IsPhoneVideoExtension(std::string_view token) {
  return token == "/3gp/" || token == "/3gpp/" || token == "/3g2/" || token == "/3g2p/";
}

}  // namespace kalvento
