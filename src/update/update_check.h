// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The update check: asks the update server whether a newer build exists, offers it, downloads
// the update archive and unpacks the updater that shutdown starts.
//
// Run() is synchronous, as the command is: it waits for the network in a local QEventLoop. Input
// is let through so that the Cancel button (or Escape) of a modal dialog ends the wait for the
// answer or the archive at once; the dialog keeps the user from starting another command
// meanwhile.
// Run() shows every message itself through the UpdateUser; the outcome is for the caller's logic.
// A QCoreApplication (or QApplication) must exist; call it on the thread that owns the objects.
//
// Only https:// addresses are fetched; a certificate that does not verify, a redirect to
// another scheme, an answer over 64 KiB, an archive over 256 MiB or 30 s without data count as
// a failed download; the answer must be in within 60 s and the archive within 10 min, however
// steadily a slow server drips its bytes. Nothing is ever started that did not come over HTTPS.

#include <QList>
#include <QSslCertificate>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/message_kind.h"
#include "update/https_fetch.h"
#include "update/update_query.h"
#include "update/updater_archive.h"

namespace kalvento::update {

// What the check asks of its window; tests supply a recorder.
class UpdateUser {
 public:
  virtual ~UpdateUser() = default;
  // A Yes/No question with the information icon; true for Yes.
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
  virtual void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) = 0;
  // The busy cursor while the archive downloads.
  virtual void SetBusy(bool on) = 0;
  // The archive download: bytes so far and the announced total (-1 when unknown). Called every
  // 100 ms during the download and once at its successful end. Return false to cancel it.
  virtual bool DownloadProgress(int64_t received, int64_t total) = 0;
  // The download ended (whichever way): a progress dialog closes.
  virtual void DownloadDone() = 0;
  // While the answer is awaited: called every 100 ms. Return false to stop waiting (a dialog's
  // Cancel or Escape).
  virtual bool AnswerWait() { return true; }
  // The wait for the answer ended (whichever way): its dialog closes.
  virtual void AnswerWaitDone() {}
};

enum class UpdateOutcome {
  kNoAnswer,     // no answer from the server (TXT00027), or none in time (TXT00031)
  kUpToDate,     // the same build (TXT00025)
  kServerOlder,  // the server's build is smaller (TXT00026)
  kDeclined,     // a newer build was offered and the user said No
  kCancelled,    // the user stopped the wait for the answer (TXT00032) or the archive download
                 // (no message)
  kFailed,       // the archive could not be downloaded or unpacked (TXT00024), or not in time
                 // (TXT00033)
  kPending,      // the updater was unpacked: update pending
};

struct UpdateResult {
  UpdateOutcome outcome = UpdateOutcome::kNoAnswer;
  std::string updater_path;  // set when pending
};

// Limits; the defaults are the product's, tests shrink them.
struct UpdateLimits {
  int64_t max_answer_bytes = 64 * 1024;
  int64_t max_archive_bytes = 256LL * 1024 * 1024;
  int64_t max_updater_bytes = 256LL * 1024 * 1024;      // the unpacked first entry
  std::chrono::milliseconds stall_timeout{30000};       // no data for this long: failed
  std::chrono::milliseconds answer_deadline{60000};     // the whole answer within this
  std::chrono::milliseconds download_deadline{600000};  // the whole archive within this
};

class UpdateCheck {
 public:
  UpdateCheck(UpdateQuery query, UpdateUser& user);
  ~UpdateCheck();
  UpdateCheck(const UpdateCheck&) = delete;
  UpdateCheck& operator=(const UpdateCheck&) = delete;

  // The whole check: query, compare, ask, download, unpack. Shows its own messages.
  UpdateResult Run();

  void SetLimits(const UpdateLimits& limits) { limits_ = limits; }
  // Tests: trust exactly these certificate authorities instead of the system's.
  void SetTrustedCertificates(const QList<QSslCertificate>& certificates);

 private:
  FetchResult FetchAnswer(std::string& answer);
  FetchResult FetchArchive(const std::string& archive_path);

  UpdateQuery query_;
  UpdateUser& user_;
  UpdateLimits limits_;
  bool custom_trust_ = false;
  QList<QSslCertificate> trusted_;
};

// Shutdown with an update pending: starts the updater detached; false when it could not start.
bool StartUpdater(const std::string& updater_path);
// Shutdown without one: removes an updater left in the temp folder (a link is removed, not
// followed).
void RemoveLeftoverUpdater(const std::string& temp_folder);

}  // namespace kalvento::update
