// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/https_fetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace kalvento::update {
namespace {

// Passed to each request as its redirect limit. Every hop is still checked by the redirected
// handler, so five redirects that all stay on https are allowed.
constexpr int kMaxRedirects = 5;
constexpr std::chrono::milliseconds kProgressInterval{100};

// Used three times: for the first address, for each redirect target, and for the reply's final URL
// when the result is judged. An address that fails to parse, uses any other scheme, or has no host
// never counts as https.
bool IsHttps(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

}  // namespace

FetchRules UpdateFetchRules(int64_t max_bytes, std::chrono::milliseconds stall,
                            std::chrono::milliseconds deadline, bool custom_trust,
                            const QList<QSslCertificate>& trusted) {
  FetchRules rules;
  rules.max_bytes = max_bytes;
  rules.stall_timeout = stall;
  rules.deadline = deadline;
  rules.allow_user_input = true;
  rules.ssl = QSslConfiguration::defaultConfiguration();
  rules.ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  rules.ssl.setProtocol(QSsl::SecureProtocols);
  // Without custom_trust the default configuration's certificate authorities stay in place. With
  // it, the given list replaces them, even when the list is empty.
  if (custom_trust) rules.ssl.setCaCertificates(trusted);
  return rules;
}

FetchResult FetchHttps(const std::string& address, const FetchRules& rules,
                       const std::function<bool(const QByteArray&)>& sink,
                       const std::function<bool(int64_t, int64_t)>& progress) {
  // In strict mode a malformed address makes the URL invalid, so it is refused here before any
  // network object exists.
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!IsHttps(url)) return FetchResult::kFailed;

  // The manager lives on this stack frame, so the reply is deleted explicitly at the end, while
  // the manager still exists.
  QNetworkAccessManager manager;
  // Each redirect is checked below: only to https.
  manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
  QNetworkRequest request(url);
  request.setSslConfiguration(rules.ssl);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // The bytes as sent: no transparent decompression, so the length the server announces is the
  // length that arrives and counts against the bound.
  request.setRawHeader("Accept-Encoding", "identity");
  QNetworkReply* reply = manager.get(request);
  // Bounds Qt's own buffer, so each readAll in take hands the sink at most 256 KiB.
  reply->setReadBufferSize(256 * 1024);

  bool done = false;
  bool failed = false;
  bool cancelled = false;
  bool timed_out = false;
  int64_t received = 0;
  int64_t total = -1;
  QEventLoop loop;
  QTimer stall;
  stall.setSingleShot(true);
  QTimer deadline;
  deadline.setSingleShot(true);
  QTimer ticker;

  // Idempotent: only the first cause counts, and later calls return at once. Aborting the reply
  // makes it finish, and the finished handler then quits the loop.
  const auto give_up = [&](bool by_user) {
    if (done || failed || cancelled) return;
    (by_user ? cancelled : failed) = true;
    stall.stop();
    deadline.stop();
    ticker.stop();
    reply->abort();
  };

  QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& to) {
    if (IsHttps(reply->url().resolved(to))) {
      emit reply->redirectAllowed();
    } else {
      give_up(false);
    }
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
    bool known = false;
    const qlonglong length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // An announced length over the bound ends the fetch before any body arrives.
    if (known && length > rules.max_bytes) give_up(false);
    if (known) total = length;
  });
  const auto take = [&] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is checked on every chunk, so the body of a non-2xx answer never reaches the
    // sink.
    if (status < 200 || status > 299) {
      give_up(false);
      return;
    }
    // Each arrival of data restarts the stall timer. Only a silent gap of stall_timeout fails the
    // fetch; the deadline alone limits the total time.
    stall.start(rules.stall_timeout);
    const QByteArray chunk = reply->readAll();
    // Checked before counting or passing on. With max_bytes 65536, received 60000 and a chunk of
    // 8000, the total of 68000 is over the bound, so this chunk never reaches the sink.
    if (received + chunk.size() > rules.max_bytes) {
      give_up(false);
      return;
    }
    received += chunk.size();
    if (!sink(chunk)) give_up(false);
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    if (!done && !failed && !cancelled) take();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [&] {
    done = true;
    loop.quit();
  });
  QObject::connect(&stall, &QTimer::timeout, reply, [&] { give_up(false); });
  QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
    // Marks a timeout only while the fetch is still running, so a deadline that fires after
    // another failure does not relabel it.
    timed_out = !done && !failed && !cancelled;
    give_up(false);
  });
  if (progress) {
    QObject::connect(&ticker, &QTimer::timeout, reply, [&] {
      // False from progress is the user's choice and yields kCancelled, not kFailed.
      if (!done && !progress(received, total)) give_up(true);
    });
    ticker.start(kProgressInterval);
  }

  stall.start(rules.stall_timeout);
  deadline.start(rules.deadline);
  if (!reply->isFinished()) {
    // AllEvents lets a dialog's Cancel click through; ExcludeUserInputEvents holds clicks back
    // until the loop ends.
    loop.exec(rules.allow_user_input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  // The timers are stopped before the final take, so none of them can fire during it.
  stall.stop();
  deadline.stop();
  ticker.stop();
  // Whatever is still buffered after the last readyRead.
  if (!failed && !cancelled && reply->bytesAvailable() > 0) take();

  FetchResult got = FetchResult::kOk;
  // Precedence: cancelled, then timed out, then any failure, error or non-https final URL, then
  // the status. The deadline handler sets both timed_out and failed, and this order reports it as
  // kTimedOut.
  if (cancelled) {
    got = FetchResult::kCancelled;
  } else if (timed_out) {
    got = FetchResult::kTimedOut;
  } else if (failed || reply->error() != QNetworkReply::NoError || !IsHttps(reply->url())) {
    got = FetchResult::kFailed;
  } else {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) got = FetchResult::kFailed;
  }
  // The last progress call only reports the final numbers; its return value is ignored.
  if (got == FetchResult::kOk && progress) progress(received, total);
  delete reply;
  return got;
}

}  // namespace kalvento::update
