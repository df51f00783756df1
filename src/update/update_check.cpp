// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/update_check.h"

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento::update {
namespace {

constexpr char kArchiveName[] = "Update.zip";
constexpr int kMaxRedirects = 5;
constexpr std::chrono::milliseconds kProgressInterval{100};

// Windows-1252 bytes 0x80-0x9F, by the character they stand for.
constexpr std::array<std::pair<uint32_t, unsigned char>, 27> kCp1252High = {{
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
}};

std::string ToCp1252(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    uint32_t cp = 0;
    const size_t length = DecodeUtf8At(text, pos, cp);
    if (length == 0) {  // not UTF-8: no character we could name
      bytes.push_back('?');
      ++pos;
      continue;
    }
    pos += length;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      bytes.push_back(static_cast<char>(cp));
      continue;
    }
    const auto* found = std::find_if(kCp1252High.begin(), kCp1252High.end(),
                                     [cp](const auto& entry) { return entry.first == cp; });
    bytes.push_back(found != kCp1252High.end() ? static_cast<char>(found->second) : '?');
  }
  return bytes;
}

// The low bytes of the key's UTF-16 code units.
std::vector<unsigned char> KeyBytes(std::string_view key) {
  std::vector<unsigned char> bytes;
  size_t pos = 0;
  while (pos < key.size()) {
    uint32_t cp = 0xFFFD;
    const size_t length = DecodeUtf8At(key, pos, cp);
    pos += length == 0 ? 1 : length;
    if (length == 0) cp = 0xFFFD;
    if (cp > 0xFFFF) {
      const uint32_t offset = cp - 0x10000;
      bytes.push_back(static_cast<unsigned char>((0xD800 + (offset >> 10)) & 0xFF));
      bytes.push_back(static_cast<unsigned char>((0xDC00 + (offset & 0x3FF)) & 0xFF));
    } else {
      bytes.push_back(static_cast<unsigned char>(cp & 0xFF));
    }
  }
  return bytes;
}

void Rc4(const std::vector<unsigned char>& key, std::string& data) {
  std::array<unsigned char, 256> s{};
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<unsigned char>(i);
  size_t j = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    j = (j + s[i] + key[i % key.size()]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  size_t a = 0;
  size_t b = 0;
  for (char& c : data) {
    a = (a + 1) & 0xFF;
    b = (b + s[a]) & 0xFF;
    std::swap(s[a], s[b]);
    c = static_cast<char>(static_cast<unsigned char>(c) ^ s[(s[a] + s[b]) & 0xFF]);
  }
}

std::string_view Field(std::string_view text, char separator, size_t index) {
  const std::vector<std::string_view> fields = SplitText(text, separator);
  return index < fields.size() ? fields[index] : std::string_view();
}

// Up to the first line end (CR, LF or CR LF).
std::string_view FirstLine(std::string_view text) {
  return text.substr(0, std::min(text.find('\n'), text.find('\r')));
}

std::string AsText(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

bool IsHttps(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

enum class Got { kOk, kFailed, kCancelled, kTimedOut };

struct FetchRules {
  int64_t max_bytes = 0;
  std::chrono::milliseconds stall_timeout{30000};
  std::chrono::milliseconds deadline{60000};  // for the whole fetch, however steady the data
  QSslConfiguration ssl;
  bool allow_user_input = false;  // a progress dialog's Cancel must be clickable
};

// GET over HTTPS into `sink`, within the rules. `progress` (may be empty) is asked
// periodically whether to go on.
Got Fetch(const std::string& address, const FetchRules& rules,
          const std::function<bool(const QByteArray&)>& sink,
          const std::function<bool(int64_t, int64_t)>& progress) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!IsHttps(url)) return Got::kFailed;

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
    if (known && length > rules.max_bytes) give_up(false);
    if (known) total = length;
  });
  const auto take = [&] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
      give_up(false);
      return;
    }
    stall.start(rules.stall_timeout);
    const QByteArray chunk = reply->readAll();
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
    timed_out = !done && !failed && !cancelled;
    give_up(false);
  });
  if (progress) {
    QObject::connect(&ticker, &QTimer::timeout, reply, [&] {
      if (!done && !progress(received, total)) give_up(true);
    });
    ticker.start(kProgressInterval);
  }

  stall.start(rules.stall_timeout);
  deadline.start(rules.deadline);
  if (!reply->isFinished()) {
    loop.exec(rules.allow_user_input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  stall.stop();
  deadline.stop();
  ticker.stop();
  // Whatever is still buffered after the last readyRead.
  if (!failed && !cancelled && reply->bytesAvailable() > 0) take();

  Got got = Got::kOk;
  if (cancelled) {
    got = Got::kCancelled;
  } else if (timed_out) {
    got = Got::kTimedOut;
  } else if (failed || reply->error() != QNetworkReply::NoError || !IsHttps(reply->url())) {
    got = Got::kFailed;
  } else {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) got = Got::kFailed;
  }
  if (got == Got::kOk && progress) progress(received, total);
  delete reply;
  return got;
}

}  // namespace

std::string EncodeUpdateQuery(std::string_view text, std::string_view key) {
  const std::vector<unsigned char> key_bytes = KeyBytes(key);
  if (key_bytes.empty()) return {};
  std::string bytes = ToCp1252(text);
  Rc4(key_bytes, bytes);
  const QByteArray base64 =
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
  return base64.toStdString();
}

UpdateQuery QueryFromConfig(const std::string& installation_id, const std::string& temp_folder) {
  UpdateQuery query;
  query.check_address = config::VersionCheckAddress();
  query.archive_address = config::UpdateArchiveAddress();
  query.build_number = config::BuildNumber();
  query.version_name = config::VersionName();
  query.cipher_key = config::UpdateCipherKey();
  query.edition = config::UpdateEdition();
  query.installation_id = installation_id;
  query.temp_folder = temp_folder;
  query.updater_name = config::UpdaterFileName();
  return query;
}

std::string QueryText(const UpdateQuery& query) {
  return query.build_number + "|" + std::string(Field(query.version_name, ' ', 1)) + "|" +
         query.edition + "|de|" + query.installation_id;
}

std::string RequestAddress(const UpdateQuery& query) {
  return query.check_address + "?VERSION" + EncodeUpdateQuery(QueryText(query), query.cipher_key);
}

UpdateCheck::UpdateCheck(UpdateQuery query, UpdateUser& user)
    : query_(std::move(query)), user_(user) {}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::SetTrustedCertificates(const QList<QSslCertificate>& certificates) {
  custom_trust_ = true;
  trusted_ = certificates;
}

namespace {

FetchRules Rules(int64_t max_bytes, std::chrono::milliseconds stall,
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
  if (custom_trust) rules.ssl.setCaCertificates(trusted);
  return rules;
}

}  // namespace

UpdateCheck::Fetched UpdateCheck::AsFetched(int got) {
  switch (static_cast<Got>(got)) {
    case Got::kOk:
      return Fetched::kOk;
    case Got::kCancelled:
      return Fetched::kCancelled;
    case Got::kTimedOut:
      return Fetched::kTimedOut;
    case Got::kFailed:
      break;
  }
  return Fetched::kFailed;
}

UpdateCheck::Fetched UpdateCheck::FetchAnswer(std::string& answer) {
  const FetchRules rules = Rules(limits_.max_answer_bytes, limits_.stall_timeout,
                                 limits_.answer_deadline, custom_trust_, trusted_);
  const Got got = Fetch(
      RequestAddress(query_), rules,
      [&answer](const QByteArray& chunk) {
        answer.append(chunk.constData(), static_cast<size_t>(chunk.size()));
        return true;
      },
      [this](int64_t, int64_t) { return user_.AnswerWait(); });
  user_.AnswerWaitDone();
  return AsFetched(static_cast<int>(got));
}

UpdateCheck::Fetched UpdateCheck::FetchArchive(const std::string& archive_path) {
  platform::RemoveFile(archive_path);  // a leftover (or a link planted there) goes first
  std::unique_ptr<platform::NewFile> file =
      platform::NewFile::Create(archive_path, 0600).value_or(nullptr);
  if (!file) return Fetched::kFailed;
  const FetchRules rules = Rules(limits_.max_archive_bytes, limits_.stall_timeout,
                                 limits_.download_deadline, custom_trust_, trusted_);
  const Got got = Fetch(
      query_.archive_address, rules,
      [&file](const QByteArray& chunk) {
        return file->Write(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size())));
      },
      [this](int64_t received, int64_t total) { return user_.DownloadProgress(received, total); });
  const bool closed = file->Close().has_value();
  return got == Got::kOk && !closed ? Fetched::kFailed : AsFetched(static_cast<int>(got));
}

UpdateResult UpdateCheck::Run() {
  const std::string& title = Text("TXT00013");
  UpdateResult result;

  std::string answer_bytes;
  const Fetched answered = FetchAnswer(answer_bytes);
  if (answered == Fetched::kCancelled || answered == Fetched::kTimedOut) {
    const bool cancelled = answered == Fetched::kCancelled;
    user_.ShowMessage(title, Text(cancelled ? "TXT00032" : "TXT00031"),
                      cancelled ? MessageKind::kInformation : MessageKind::kWarning);
    result.outcome = cancelled ? UpdateOutcome::kCancelled : UpdateOutcome::kNoAnswer;
    return result;
  }
  const std::string line =
      answered == Fetched::kOk ? AsText(FirstLine(answer_bytes)) : std::string();
  if (line.empty()) {
    user_.ShowMessage(title, Text("TXT00027"), MessageKind::kWarning);
    result.outcome = UpdateOutcome::kNoAnswer;
    return result;
  }

  const std::string offered_build(TrimBlanks(Field(line, ',', 0)));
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
  const bool usable_name = !query_.updater_name.empty() &&
                           query_.updater_name.find('/') == std::string::npos &&
                           query_.updater_name != "." && query_.updater_name != "..";
  Fetched fetched = Fetched::kFailed;
  const std::string archive_path = folder + kArchiveName;
  const std::string updater_path = folder + query_.updater_name;
  if (usable_name && platform::MakePrivateFolder(folder)) {
    user_.SetBusy(true);
    fetched = FetchArchive(archive_path);
    user_.DownloadDone();
    if (fetched == Fetched::kOk &&
        UnpackFirstEntry(archive_path, updater_path, limits_.max_updater_bytes)) {
      result.outcome = UpdateOutcome::kPending;
      result.updater_path = updater_path;
    }
    platform::RemoveFile(archive_path);
    user_.SetBusy(false);
  }
  if (result.outcome == UpdateOutcome::kPending) return result;
  if (fetched == Fetched::kCancelled) {
    result.outcome = UpdateOutcome::kCancelled;
    return result;
  }
  user_.ShowMessage(title, Text(fetched == Fetched::kTimedOut ? "TXT00033" : "TXT00024"),
                    MessageKind::kWarning);
  result.outcome = UpdateOutcome::kFailed;
  return result;
}

bool StartUpdater(const std::string& updater_path) {
  return platform::StartDetached({updater_path});
}

void RemoveLeftoverUpdater(const std::string& temp_folder) {
  const std::string& name = config::UpdaterFileName();
  if (temp_folder.empty() || name.empty() || name.find('/') != std::string::npos) return;
  platform::RemoveFile(platform::WithTrailingSlash(temp_folder) + name);
}

}  // namespace kalvento::update
