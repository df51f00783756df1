// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/update_check.h"

#include <QByteArray>
#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento::update {
namespace {

// The archive's fixed name inside the private temp folder. Run removes it whatever the outcome.
constexpr char kArchiveName[] = "Update.zip";

// Up to the first line end (CR, LF or CR LF).
std::string_view FirstLine(std::string_view text) {
  // With no line end, find gives npos for both and the whole text is kept. For "1204,x\r\n", '\r'
  // at 6 comes before '\n' at 7, giving "1204,x".
  return text.substr(0, std::min(text.find('\n'), text.find('\r')));
}

// An answer that is not valid UTF-8 is read as Latin-1, so each byte becomes one character.
std::string AsText(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

}  // namespace

// The user is held by reference and must outlive the check.
UpdateCheck::UpdateCheck(UpdateQuery query, UpdateUser& user)
    : query_(std::move(query)), user_(user) {}

UpdateCheck::~UpdateCheck() = default;

// Once set, custom trust stays on for every later fetch of this check.
void UpdateCheck::SetTrustedCertificates(const QList<QSslCertificate>& certificates) {
  custom_trust_ = true;
  trusted_ = certificates;
}

FetchResult UpdateCheck::FetchAnswer(std::string& answer) {
  const FetchRules rules = UpdateFetchRules(limits_.max_answer_bytes, limits_.stall_timeout,
                                            limits_.answer_deadline, custom_trust_, trusted_);
  // The sink never refuses, so the answer grows until the fetch ends. FetchHttps keeps it within
  // max_answer_bytes.
  const FetchResult got = FetchHttps(
      RequestAddress(query_), rules,
      [&answer](const QByteArray& chunk) {
        answer.append(chunk.constData(), static_cast<size_t>(chunk.size()));
        return true;
      },
      [this](int64_t, int64_t) { return user_.AnswerWait(); });
  // Called whatever the result, so the wait dialog closes even after a failure.
  user_.AnswerWaitDone();
  return got;
}

FetchResult UpdateCheck::FetchArchive(const std::string& archive_path) {
  platform::RemoveFile(archive_path);  // a leftover (or a link planted there) goes first
  // Created with owner-only permissions. If creation fails, the result is kFailed before any
  // network traffic.
  std::unique_ptr<platform::NewFile> file =
      platform::NewFile::Create(archive_path, 0600).value_or(nullptr);
  if (!file) return FetchResult::kFailed;
  const FetchRules rules = UpdateFetchRules(limits_.max_archive_bytes, limits_.stall_timeout,
                                            limits_.download_deadline, custom_trust_, trusted_);
  const FetchResult got = FetchHttps(
      query_.archive_address, rules,
      [&file](const QByteArray& chunk) {
        // A failed write returns false, which fails the fetch.
        return file->Write(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size())));
      },
      [this](int64_t received, int64_t total) { return user_.DownloadProgress(received, total); });
  // The file is closed whatever the fetch gave. A failed close turns only an otherwise successful
  // download into kFailed.
  const bool closed = file->Close().has_value();
  return got == FetchResult::kOk && !closed ? FetchResult::kFailed : got;
}

UpdateResult UpdateCheck::Run() {
  const std::string& title = Text("TXT00013");
  UpdateResult result;

  std::string answer_bytes;
  const FetchResult answered = FetchAnswer(answer_bytes);
  if (answered == FetchResult::kCancelled || answered == FetchResult::kTimedOut) {
    const bool cancelled = answered == FetchResult::kCancelled;
    user_.ShowMessage(title, Text(cancelled ? "TXT00032" : "TXT00031"),
                      cancelled ? MessageKind::kInformation : MessageKind::kWarning);
    result.outcome = cancelled ? UpdateOutcome::kCancelled : UpdateOutcome::kNoAnswer;
    return result;
  }
  // A failed fetch ends up like an empty first line: both show TXT00027.
  const std::string line =
      answered == FetchResult::kOk ? AsText(FirstLine(answer_bytes)) : std::string();
  if (line.empty()) {
    user_.ShowMessage(title, Text("TXT00027"), MessageKind::kWarning);
    result.outcome = UpdateOutcome::kNoAnswer;
    return result;
  }

  const std::string offered_build(TrimBlanks(Field(line, ',', 0)));
  // The builds are compared as text, character by character. With "1204" offered and "1203"
  // installed, the order is positive and the offer follows.
  const int order = offered_build.compare(query_.build_number);
  if (order == 0) {
    user_.ShowMessage(title, Text("TXT00025"), MessageKind::kInformation);
    result.outcome = UpdateOutcome::kUpToDate;
    return result;
  }
  if (order < 0) {
    user_.ShowMessage(title, Text("TXT00026"), MessageKind::kInformation);
    result.outcome = UpdateOutcome::kServerOlder;
    return result;
  }
  // The second word of the installed version name and the answer's second comma field are shown,
  // in lines separated by CR LF.
  const std::string offer = Text("TXT00020") + "\r\n\r\n" + Text("TXT00021") + ": " +
                            std::string(Field(query_.version_name, ' ', 1)) + "\r\n" +
                            Text("TXT00022") + ": " + std::string(TrimBlanks(Field(line, ',', 1))) +
                            "\r\n\r\n" + Text("TXT00023");
  if (!user_.AskYesNo(title, offer)) {
    result.outcome = UpdateOutcome::kDeclined;
    return result;
  }

  // Only a folder nobody else can write into may hold a program we start.
  const std::string folder = platform::WithTrailingSlash(query_.temp_folder);
  // The updater name must be a single file-name component, so the joined path stays directly
  // inside the folder.
  const bool usable_name = !query_.updater_name.empty() &&
                           query_.updater_name.find('/') == std::string::npos &&
                           query_.updater_name != "." && query_.updater_name != "..";
  FetchResult fetched = FetchResult::kFailed;
  const std::string archive_path = folder + kArchiveName;
  const std::string updater_path = folder + query_.updater_name;
  // With an unusable name or no private folder, nothing is downloaded. fetched stays kFailed and
  // the user sees TXT00024.
  if (usable_name && platform::MakePrivateFolder(folder)) {
    user_.SetBusy(true);
    fetched = FetchArchive(archive_path);
    user_.DownloadDone();
    if (fetched == FetchResult::kOk &&
        UnpackFirstEntry(archive_path, updater_path, limits_.max_updater_bytes)) {
      result.outcome = UpdateOutcome::kPending;
      result.updater_path = updater_path;
    }
    // The archive goes in every case; only the unpacked updater stays.
    platform::RemoveFile(archive_path);
    user_.SetBusy(false);
  }
  if (result.outcome == UpdateOutcome::kPending) return result;
  // A download cancelled by the user ends without a message.
  if (fetched == FetchResult::kCancelled) {
    result.outcome = UpdateOutcome::kCancelled;
    return result;
  }
  user_.ShowMessage(title, Text(fetched == FetchResult::kTimedOut ? "TXT00033" : "TXT00024"),
                    MessageKind::kWarning);
  result.outcome = UpdateOutcome::kFailed;
  return result;
}

bool StartUpdater(const std::string& updater_path) {
  // The updater gets its own path as its only argument and is not waited for.
  return platform::StartDetached({updater_path});
}

void RemoveLeftoverUpdater(const std::string& temp_folder) {
  const std::string& name = config::UpdaterFileName();
  // Only a plain name in a named folder is removed; anything else leaves the folder untouched.
  if (temp_folder.empty() || name.empty() || name.find('/') != std::string::npos) return;
  platform::RemoveFile(platform::WithTrailingSlash(temp_folder) + name);
}

}  // namespace kalvento::update
