// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/verified_write.h"

#include "engine/result_list.h"
#include "platform/files.h"
#include "texts/text_table.h"

namespace kalvento {

VerifiedWrite WriteDateVerified(int folder_fd, const std::string& name, FileDateKind kind,
                                const std::string& date, const std::string& before) {
  const DateValue value = ParseDate(kDisplayMask, date);
  DateValue held = 0;
  const DateWrite result = folder_fd >= 0 && value > 0
                               ? WriteFileDateAt(folder_fd, name, kind, value, held)
                               : DateWrite::kNotWritten;
  if (result == DateWrite::kWritten) {
    return {VerifiedWrite::Status::kWritten, "<- " + Text("GAD00316"), date};
  }
  if (result == DateWrite::kNotWritten || held <= 0) {
    // The row and the log keep the old date: they never claim a date that is not on disk.
    const bool read_only = folder_fd >= 0 && platform::IsReadOnlyAt(folder_fd, name);
    return {VerifiedWrite::Status::kUnchanged, "!! " + Text(read_only ? "GAD00317" : "GAD00318"),
            before};
  }
  // The file now holds another date than asked: the row and the log say which, so that the log
  // stays true and can undo the run.
  std::string held_text = FormatDate(kDisplayMask, held);
  return {
      held_text == before ? VerifiedWrite::Status::kUnchanged : VerifiedWrite::Status::kOtherDate,
      "!! " + Text("TXT00411") + " " + held_text, held_text};
}

}  // namespace kalvento
