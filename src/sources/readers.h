// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dates/datef.h"

namespace kalvento {

class ExifToolSession;
class HelperPool;
struct MediaInfoLibrary;

// What every reader may use besides the path; built once per run. A reader keeps no state of its
// own between files.
struct ReaderContext {
  std::string temp_folder;              // ends with "/"
  bool media_info_loaded = false;       // the audio/video reader runs only with the media library
  ExifToolSession* exiftool = nullptr;  // null: no ExifTool dates
  HelperPool* image_helper = nullptr;   // our exiv2 helper; null: images go to ExifTool
  HelperPool* pdf_helper = nullptr;     // the same program for PDFs; null: pdfinfo
  const MediaInfoLibrary* media_info = nullptr;  // set with media_info_loaded
  std::string pdfinfo;                           // the tools' paths; empty when missing
  std::string msgtext;
};

// Dates a reader found; 0 where it found none.
struct DocumentDates {
  DateValue created = 0;
  DateValue modified = 0;
};
// A PNG's creation and modification times.
using PngDates = DocumentDates;
struct SidecarDates {
  DateValue iptc_created = 0;
  DateValue xmp_modified = 0;
};
struct ImageDates {
  DateValue taken = 0;
  DateValue iptc_created = 0;
  DateValue exif_changed = 0;
  DateValue xmp_modified = 0;
};

// The readers the analysis run dispatches to, one per kind of file. A reader that is not there
// (null) offers nothing; the dispatch still sends the file to it and to no other.
struct FileReaders {
  DocumentDates (*documents)(const std::string& path, ReaderContext& context) = nullptr;
  PngDates (*png)(const std::string& path, ReaderContext& context) = nullptr;
  SidecarDates (*xmp_sidecar)(const std::string& path, ReaderContext& context) = nullptr;
  DateValue (*heic)(const std::string& path, ReaderContext& context) = nullptr;
  ImageDates (*exif_image)(const std::string& path, ReaderContext& context) = nullptr;
  DateValue (*audio_video)(const std::string& path, ReaderContext& context) = nullptr;
  // Called at the end of every run (ends the outside tools a run started).
  void (*end_of_run)(ReaderContext& context) = nullptr;
  // Told, before a folder's files are read, which of them will go to exif_image, in that order
  // (lets ExifTool read them ahead).
  void (*exif_files_ahead)(std::vector<std::string> paths, ReaderContext& context) = nullptr;
  // The same four dates as exif_image through exiv2 (ExifTool for what exiv2 refuses).
  ImageDates (*exiv2_image)(const std::string& path, ReaderContext& context) = nullptr;
  // The files for exiv2_image (lets the helpers read them ahead).
  void (*exiv2_files_ahead)(std::vector<std::string> paths, ReaderContext& context) = nullptr;
  // The date a photo export's JSON sidecar (at `path`) records; asked only when that source's
  // turn comes in a list.
  DateValue (*takeout_sidecar)(const std::string& path, ReaderContext& context) = nullptr;
};

// The readers of this build.
FileReaders InstalledReaders();

// Which reader a file goes to: the one table from extension to reader that the analysis, its
// read-ahead and the tests all ask.
enum class ReaderKind {
  kNone,
  kDocument,
  kPng,
  kXmpSidecar,
  kHeic,
  kExifImage,
  kExiv2Image,
  kAudioVideo
};
// The families of sources a run asks for; audio/video only where the media library is loaded.
struct SourceFamilies {
  bool documents = false;
  bool images = false;
  bool audio_video = false;
  // Images that exiv2 reads go to it rather than to ExifTool (the ImageReader setting, and the
  // helper is there).
  bool exiv2_images = false;
};
struct ReaderChoice {
  ReaderKind kind = ReaderKind::kNone;
  // A phone video read as an image goes to the audio/video reader when it gave no date at all.
  bool audio_video_fallback = false;
};
// Documents (and e-mails) come before images, images before audio and video.
ReaderChoice ChooseReader(std::string_view extension_token, const SourceFamilies& on);

// Extension tokens are "/" + lower-case extension + "/"; a file name (or path) without a dot
// in its last part gives "//".
std::string LowerExtensionToken(std::string_view name);
bool IsDocumentExtension(std::string_view token);
bool IsImageExtension(std::string_view token);
// The image extensions whose formats exiv2 reads (a subset of the image list).
bool IsExiv2Extension(std::string_view token);
bool IsAudioVideoExtension(std::string_view token);
// The 3GPP phone videos in the image list (3gp, 3gpp, 3g2, 3g2p): the audio/video reader's when
// the image reader finds no date in them.
bool IsPhoneVideoExtension(std::string_view token);

}  // namespace kalvento
