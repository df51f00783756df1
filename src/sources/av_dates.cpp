// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/av_dates.h"

#include <string_view>

#include "sources/avchd_dates.h"
#include "sources/id3v2_dates.h"
#include "sources/media_info.h"
#include "sources/media_info_answer.h"
#include "sources/wav_dates.h"

namespace kalvento {

DateValue ReadAudioVideoDate(const std::string& path, ReaderContext& context) {
  if (!context.media_info_loaded || context.media_info == nullptr) return 0;
  const std::string extension = LowerExtensionToken(path);
  DateValue date = 0;
  bool hit = false;
  if (extension == "/mp3/") {
    date = Id3TextDate(ReadId3RecordingTime(path), hit);
  } else if (extension == "/wav/") {
    date = WavTextDate(ReadWavId3Date(path), hit);
  } else if (extension == "/mts/" || extension == "/m2ts/" || extension == "/m2t/") {
    date = AvchdTextDate(ReadAvchdDate(path), hit);
  }
  const MediaInfoLibrary& media = *context.media_info;
  if (!hit && media.loaded()) {
    OpenMediaFile(media, path);  // the result is not checked: a failed open answers nothing
    date = MediaInfoDate(extension == "/mov/", [&media](std::string_view parameter) {
      return GeneralText(media, std::string(parameter));
    });
  }
  // The year frames of older ID3 tags, which MediaInfo does not read in every file.
  if (!hit && date <= 0 && extension == "/mp3/") date = ReadId3YearDate(path);
  return date > 0 ? date : 0;
}

}  // namespace kalvento
