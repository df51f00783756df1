// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One GET over HTTPS, bounded in size and time, for the update check.
//
// Only https:// addresses are fetched, and a redirect only to another one; a certificate that
// does not verify, an answer larger than its bound, no data for the stall time or the whole fetch
// over its deadline (however steadily a slow server drips its bytes) end it as failed. It waits
// for the network in a local QEventLoop; a QCoreApplication must exist.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kalvento::update {

enum class FetchResult { kOk, kFailed, kCancelled, kTimedOut };

struct FetchRules {
  int64_t max_bytes = 0;
  std::chrono::milliseconds stall_timeout{30000};
  std::chrono::milliseconds deadline{60000};  // for the whole fetch, however steady the data
  QSslConfiguration ssl;
  bool allow_user_input = false;  // a progress dialog's Cancel must be clickable
};

// The rules of the update check's fetches: the peer verified, user input let through; with
// `custom_trust`, exactly the `trusted` certificate authorities instead of the system's.
FetchRules UpdateFetchRules(int64_t max_bytes, std::chrono::milliseconds stall,
                            std::chrono::milliseconds deadline, bool custom_trust,
                            const QList<QSslCertificate>& trusted);

// GET over HTTPS into `sink` (false from it fails the fetch), within the rules. `progress` (may
// be empty) is asked every 100 ms with the bytes so far and the announced total (-1 when unknown)
// whether to go on, and once more at a successful end.
FetchResult FetchHttps(const std::string& address, const FetchRules& rules,
                       const std::function<bool(const QByteArray&)>& sink,
                       const std::function<bool(int64_t, int64_t)>& progress);

}  // namespace kalvento::update
