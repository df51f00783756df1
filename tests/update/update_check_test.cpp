// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The update check against local servers: an HTTPS server whose certificate only this test
// trusts, one with a certificate nobody trusts, and a plain HTTP one. Certificates, archives and
// the expected query encodings are made by openssl and python3 at run time.

#include "update/update_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSslCertificate>
#include <QString>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "test_support.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "update/update_query.h"

namespace kalvento::update {
namespace {

using test::TempFolder;

// Runs a command to its end; its standard output, or nothing when it failed.
std::optional<std::string> Run(const std::vector<std::string>& argv, bool quiet = false) {
  // Output is piped so the loop below can collect it line by line. With quiet set, the child's
  // error output is discarded, which keeps openssl's standard error out of the test log when a
  // certificate is made.
  platform::ProcessOptions options;
  options.argv = argv;
  options.pipe_output = true;
  options.discard_errors = quiet;
  auto child = platform::ChildProcess::Start(options);
  // A child that cannot be started gives nothing, just as a child that fails does, so callers test
  // only one condition.
  if (!child) return std::nullopt;
  std::string output;
  std::string line;
  // Each line is added back with a trailing newline, so a two-line output comes back as "a\nb\n".
  // A line that takes over 30 s ends the run with nothing, and Wait is then never called.
  for (;;) {
    const platform::ReadResult got = child->ReadLine(line, std::chrono::seconds(30));
    if (got == platform::ReadResult::kTimeout) return std::nullopt;
    if (got == platform::ReadResult::kEnd) break;
    output += line + "\n";
  }
  // Only a zero result from Wait counts. Any other result drops the output already collected, so a
  // command that printed everything but exited badly still yields nothing.
  if (child->Wait(std::chrono::seconds(10)) != 0) return std::nullopt;
  return output;
}

// Strips every trailing CR and LF, so "abc\r\n\n" becomes "abc". The last line from Run always
// ends in "\n", which would otherwise spoil a comparison.
std::string Chomp(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A self-signed certificate for 127.0.0.1.
void MakeCertificate(const std::string& cert, const std::string& key) {
  const auto made =
      Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
           "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
           "-addext", "subjectAltName=IP:127.0.0.1"},
          /*quiet=*/true);
  // ASSERT_TRUE in a void helper returns only from this helper, and the suite setup goes on. A
  // missing certificate then shows up as SetUp's checks failing in each test.
  ASSERT_TRUE(made) << "openssl req failed";
}

// One of the test servers, ended (with its threads) when the object goes.
class TestServer {
 public:
  // Starts the python server script named by KALVENTO_UPDATE_SERVER. It serves files from
  // folder/root/ and logs request lines to folder/requests.log. The folder must end in a slash,
  // since the paths are joined by plain concatenation.
  TestServer(const std::string& folder, const std::string& cert, const std::string& key)
      : root_(folder + "root/"), log_(folder + "requests.log") {
    std::vector<std::string> argv = {"python3", KALVENTO_UPDATE_SERVER, "--root", root_, "--log",
                                     log_};
    // An empty cert means plain HTTP. The --cert and --key options are added only for the two
    // HTTPS servers.
    if (!cert.empty()) argv.insert(argv.end(), {"--cert", cert, "--key", key});
    // The root is made before the server starts. An error from mkdir, such as the folder already
    // existing, is ignored.
    mkdir(root_.c_str(), 0700);
    platform::ProcessOptions options;
    options.argv = argv;
    options.pipe_output = true;
    child_ = platform::ChildProcess::Start(options);
    std::string line;
    // The server's first output line is taken as its port. If no line comes within 20 s, or the
    // start fails, port_ stays empty and running() reports false, which SetUp asserts on.
    if (child_ && child_->ReadLine(line, std::chrono::seconds(20)) == platform::ReadResult::kLine) {
      port_ = line;
    }
  }

  bool running() const { return !port_.empty(); }
  std::string Address(const std::string& path, bool https = true) const {
    return std::string(https ? "https" : "http") + "://127.0.0.1:" + port_ + path;
  }
  // Writes the bytes into the served root under name, replacing any earlier file. The stream is a
  // temporary, so it is flushed and closed before Put returns.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(root_ + name, std::ios::binary) << bytes;
  }
  std::string RootPath(const std::string& name) const { return root_ + name; }
  // Every request line so far.
  std::vector<std::string> Requests() const {
    // The log is read again on each call, so the list holds every request logged up to now. A log
    // that does not exist yet gives an empty list.
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Asked(const std::string& path_start) const {
    // rfind with position 0 can only match at the start of a line, so this is a prefix test. Tests
    // rely on that to match a path alone or a path with its "?VERSION..." query.
    for (const std::string& line : Requests()) {
      if (line.rfind(path_start, 0) == 0) return true;
    }
    return false;
  }

 private:
  std::string root_;
  std::string log_;
  std::unique_ptr<platform::ChildProcess> child_;
  // The port as the server printed it. It stays empty when the server never reported one.
  std::string port_;
};

// One recorded dialog. Questions reuse it with kind kInformation, since AskYesNo has no kind of
// its own.
struct Message {
  std::string title;
  std::string text;
  MessageKind kind;
};

// Records every call the update check makes on its user, and answers questions and polls from the
// public settings below. This lets a test script a Yes or No, a cancelled download or a stopped
// wait, and then inspect what was shown.
class RecordingUser : public UpdateUser {
 public:
  bool AskYesNo(const std::string& title, const std::string& text) override {
    questions.push_back({title, text, MessageKind::kInformation});
    return answer_yes;
  }
  void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) override {
    messages.push_back({title, text, kind});
  }
  void SetBusy(bool on) override { busy.push_back(on); }
  // Returns true to go on. With cancel_after_calls = 2, calls 1 and 2 return true and call 3
  // returns false. The value -1 never cancels. The total size argument is ignored.
  bool DownloadProgress(int64_t received, int64_t) override {
    ++progress_calls;
    last_received = received;
    return cancel_after_calls < 0 || progress_calls <= cancel_after_calls;
  }
  void DownloadDone() override { ++done_calls; }
  // Counts the same way as DownloadProgress. With stop_wait_after_calls = 2 the third call returns
  // false, which is why the drip test expects the limit plus one calls.
  bool AnswerWait() override {
    ++wait_calls;
    return stop_wait_after_calls < 0 || wait_calls <= stop_wait_after_calls;
  }
  void AnswerWaitDone() override { ++wait_done_calls; }

  bool answer_yes = true;
  int cancel_after_calls = -1;
  std::vector<Message> questions;
  std::vector<Message> messages;
  // Each SetBusy argument in call order. Tests expect {true, false}, meaning one busy period that
  // is always closed, even on failure or cancel.
  std::vector<bool> busy;
  int progress_calls = 0;
  int64_t last_received = 0;
  int done_calls = 0;
  int stop_wait_after_calls = -1;
  int wait_calls = 0;
  int wait_done_calls = 0;
};

// Python's zipfile: (name, bytes) entries in order, stored or deflated.
std::string MakeZip(const TempFolder& tmp,
                    const std::vector<std::pair<std::string, std::string>>& entries,
                    bool deflate = true) {
  // The script takes its arguments as the zip path, the method word, then name and file pairs from
  // index 3. Each entry's bytes go through a temporary file, since argv cannot carry arbitrary
  // bytes such as NUL.
  std::vector<std::string> argv = {
      "python3", "-c",
      "import sys, zipfile\n"
      "method = zipfile.ZIP_DEFLATED if sys.argv[2] == 'deflate' else zipfile.ZIP_STORED\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', method) as z:\n"
      "    for i in range(3, len(sys.argv), 2):\n"
      "        z.write(sys.argv[i + 1], sys.argv[i])\n",
      tmp.path() + "made.zip", deflate ? "deflate" : "store"};
  // n numbers the temporary entry files, so two entries never share a file even when their names
  // match.
  int n = 0;
  for (const auto& [name, bytes] : entries) {
    argv.push_back(name);
    argv.push_back(tmp.WriteFile("entry" + std::to_string(n++), bytes));
  }
  // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(Run(argv)) << "python3 zipfile failed";
  return test::ReadFileBytes(tmp.path() + "made.zip");
}

// The expected encoding, without our code: python3 for the code page, openssl for RC4 and Base64.
std::string ExpectedEncoding(const TempFolder& tmp, const std::string& text,
                             const std::vector<unsigned char>& key) {
  // The text becomes cp1252 bytes, with each character outside the code page written as "?". The
  // bytes go through a file so openssl can read them as raw input.
  const std::string plain = tmp.path() + "plain.bin";
  EXPECT_TRUE(Run({"python3", "-c",
                   "import sys\n"
                   "open(sys.argv[1], 'wb').write(sys.argv[2].encode('cp1252', 'replace'))\n",
                   plain, text}));
  // openssl's RC4 takes a 16-byte key; a shorter key repeated to 16 bytes gives the same key
  // schedule, as the schedule repeats it over 256 positions anyway.
  EXPECT_EQ(16 % key.size(), 0u);
  // Builds 32 hex digits for the key repeated to 16 bytes. For "KLVT" that is the four bytes 4B 4C
  // 56 54 four times over. For the one-byte key 0x41, it is "41" sixteen times.
  std::string hex;
  const char* digits = "0123456789abcdef";
  for (size_t i = 0; i < 16; ++i) {
    const unsigned char b = key[i % key.size()];
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  // -K with -nosalt uses the raw key and skips openssl's password derivation. -a -A gives Base64
  // on one line. The legacy provider holds RC4, and default is named again because naming any
  // provider replaces the default set.
  const auto out = Run({"openssl", "enc", "-rc4", "-provider", "legacy", "-provider", "default",
                        "-K", hex, "-nosalt", "-e", "-a", "-A", "-in", plain});
  EXPECT_TRUE(out) << "openssl enc -rc4 failed";
  // Empty when openssl failed, so the comparison fails instead of dereferencing nothing.
  return out ? Chomp(*out) : std::string();
}

// The servers and certificates are shared by all tests in the suite. Each test gets its own
// TempFolder, and temp_ names its temp/ subfolder as the update's temp folder. SetUp does not
// create that subfolder.
class UpdateCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The shared state is made with new here and deleted in TearDownTestSuite. The three servers
    // therefore live across every test and end once.
    shared_ = new Shared();
    const std::string& base = shared_->tmp.path();
    mkdir((base + "trusted").c_str(), 0700);
    mkdir((base + "stranger").c_str(), 0700);
    mkdir((base + "plain").c_str(), 0700);
    MakeCertificate(base + "trusted/cert.pem", base + "trusted/key.pem");
    MakeCertificate(base + "stranger/cert.pem", base + "stranger/key.pem");
    shared_->trusted = std::make_unique<TestServer>(base + "trusted/", base + "trusted/cert.pem",
                                                    base + "trusted/key.pem");
    shared_->stranger = std::make_unique<TestServer>(base + "stranger/", base + "stranger/cert.pem",
                                                     base + "stranger/key.pem");
    shared_->plain = std::make_unique<TestServer>(base + "plain/", "", "");
    // fromPath reads every certificate in the file, and SetUp asserts that there is exactly one.
    shared_->certificates =
        QSslCertificate::fromPath(QString::fromStdString(base + "trusted/cert.pem"));
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }

  void SetUp() override {
    // A server that never reported its port fails each test here, instead of showing up as a
    // puzzling network outcome later on.
    ASSERT_TRUE(shared_->trusted->running());
    ASSERT_TRUE(shared_->stranger->running());
    ASSERT_TRUE(shared_->plain->running());
    ASSERT_EQ(shared_->certificates.size(), 1);
    // The trailing slash matters: file names such as "kalvento-update" are appended to it
    // directly.
    temp_ = tmp_.path() + "temp/";
  }

  const TestServer& Trusted() const { return *shared_->trusted; }
  const TestServer& Stranger() const { return *shared_->stranger; }
  const TestServer& Plain() const { return *shared_->plain; }

  UpdateQuery Query(const std::string& build, const std::string& check_address,
                    const std::string& archive_address) const {
    // Everything but the build and the two addresses is fixed. With build "00001", QueryText is
    // expected to give "00001|0.1.0|1|de|5F3A9C01": only "0.1.0" of the version name appears.
    UpdateQuery query;
    query.check_address = check_address;
    query.archive_address = archive_address;
    query.build_number = build;
    query.version_name = "Kalvento 0.1.0";
    query.cipher_key = "KLVT";
    query.edition = "1";
    query.installation_id = "5F3A9C01";
    query.temp_folder = temp_;
    query.updater_name = "kalvento-update";
    return query;
  }

  UpdateResult Check(const UpdateQuery& query, RecordingUser& user,
                     UpdateLimits limits = UpdateLimits()) const {
    // Each call builds a fresh UpdateCheck that trusts only the trusted server's certificate.
    // Default limits apply unless a test passes tighter ones.
    UpdateCheck check(query, user);
    check.SetTrustedCertificates(shared_->certificates);
    check.SetLimits(limits);
    return check.Run();
  }

  // A unique name for this test's files on the shared servers.
  static std::string Unique(const std::string& stem) {
    // The counter is static and shared by all tests, so names such as answer1 and newer2 never
    // repeat on the shared servers. A file one test puts there cannot be picked up by another.
    static int counter = 0;
    return stem + std::to_string(++counter);
  }

  struct Shared {
    TempFolder tmp;
    std::unique_ptr<TestServer> trusted;
    std::unique_ptr<TestServer> stranger;
    std::unique_ptr<TestServer> plain;
    QList<QSslCertificate> certificates;
  };
  static Shared* shared_;

  TempFolder tmp_;
  std::string temp_;
};

UpdateCheckTest::Shared* UpdateCheckTest::shared_ = nullptr;

void ExpectOnlyMessage(const RecordingUser& user, const std::string& key, MessageKind kind) {
  // ASSERT stops on a wrong count, so messages[0] is never read when the list is empty.
  ASSERT_EQ(user.messages.size(), 1u) << key;
  EXPECT_EQ(user.messages[0].title, Text("TXT00013"));
  EXPECT_EQ(user.messages[0].text, Text(key));
  EXPECT_EQ(user.messages[0].kind, kind) << key;
}

TEST_F(UpdateCheckTest, EncodeUpdateQueryMatchesRc4AndBase64ComputedByOpenssl) {
  struct Case {
    std::string text;
    std::string key;
    std::vector<unsigned char> key_bytes;
  };
  // A text of 1000 bytes, long enough to run the RC4 stream well past its first bytes.
  const std::string long_text(1000, 'x');
  const Case cases[] = {
      {"00001|0.1.0|1|de|5F3A9C01", "KLVT", {'K', 'L', 'V', 'T'}},
      // Latin-1 and the Windows-1252 extras are single bytes; Cyrillic and an emoji become "?".
      {"Grüße €‚ž Жx😀", "KLVT", {'K', 'L', 'V', 'T'}},
      // The key's characters give their low bytes: ä is E4, Ł (U+0141) is 41.
      {"1|2|3|de|x", "Kä", {'K', 0xE4}},
      {"1|2|3|de|x", "Ł", {0x41}},
      {long_text, "12345678", {'1', '2', '3', '4', '5', '6', '7', '8'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40) + " / " + c.key);
    // Both sides take the same text, but the expected side gets its key as explicit bytes. That
    // checks how EncodeUpdateQuery turns the key's characters into bytes.
    EXPECT_EQ(EncodeUpdateQuery(c.text, c.key), ExpectedEncoding(tmp_, c.text, c.key_bytes));
  }
  // An empty text gives an empty encoding.
  EXPECT_EQ(EncodeUpdateQuery("", "KLVT"), "");
}

// The query's code page, by iconv: each character the code page holds is its byte, any other
// character is one "?", and each byte that is not part of a UTF-8 character is one "?" (a cut
// character at the end, an overlong form, a surrogate, a lone continuation byte).
TEST(Windows1252Bytes, EachCharacterIsItsByteOrOneQuestionMark) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"1234|0.1.0|1|de|5F3A9C01", "1234|0.1.0|1|de|5F3A9C01"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\x7F", "\x7F"},
      // Latin-1 as itself, from U+00A0 to U+00FF.
      {"\u00A0\u00C4\u00E9\u00FC\u00DF\u00FF", "\xA0\xC4\xE9\xFC\xDF\xFF"},
      // The extras at 0x80-0x9F.
      {"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D",
       "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"},
      {"\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178",
       "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
      // C1 controls, including the five places the code page leaves empty, are not its bytes.
      {"\u0080\u0081\u008D\u008F\u0090\u009D\u009F", "???????"},
      // Outside the code page: Cyrillic, CJK, U+FFFD, an emoji (four bytes), U+10FFFF.
      {"\u0416x\u65E5\uFFFD\U0001F600\U0010FFFF", "?x????"},
      // A language tag, which iconv would drop without a word.
      {"a\U000E0041b", "a?b"},
      // Not UTF-8: a lone continuation byte, a byte never used, a cut character at the end.
      {"a\x80"
       "b",
       "a?b"},
      {"a\xFF"
       "b",
       "a?b"},
      {"a\xC3", "a?"},
      {"a\xE2\x82", "a??"},
      // An overlong "/", a surrogate and a code point past U+10FFFF: a "?" for each byte.
      {"\xC0\xAF", "??"},
      {"\xED\xA0\x80", "???"},
      {"\xF4\x90\x80\x80", "????"},
      // A cut character before a whole one: the whole one stays.
      {"\xC3\xC3\xA4", "?\xE4"},
  };
  for (const Case& c : cases) {
    // Traces the raw input, so a failing case can be told apart from the others.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Windows1252Bytes(c.text), c.bytes);
  }
}

TEST_F(UpdateCheckTest, TheAnswersBuildIsComparedAsTextWithOurs) {
  const std::string answer = Unique("answer");
  // The first line is "build,version" and only it counts. The "second line" is never read as an
  // answer.
  Trusted().Put(answer, "1234,2.6\r\nsecond line,9.9\r\n");
  const std::string padded = Unique("padded");
  // Spaces around both fields are trimmed, so this answers the same as the unpadded file.
  Trusted().Put(padded, "   1234 ,  2.6  \n");
  const std::string nine = Unique("nine");
  Trusted().Put(nine, "999,3.0");

  struct Case {
    std::string file;
    std::string build;
    UpdateOutcome outcome;
    std::string message_key;  // empty: an offer
  };
  const Case cases[] = {
      {answer, "1234", UpdateOutcome::kUpToDate, "TXT00025"},
      {answer, "1235", UpdateOutcome::kServerOlder, "TXT00026"},
      {answer, "1233", UpdateOutcome::kDeclined, ""},
      {padded, "1234", UpdateOutcome::kUpToDate, "TXT00025"},
      {padded, "1233", UpdateOutcome::kDeclined, ""},
      // As text 999 is greater than 1000.
      {nine, "1000", UpdateOutcome::kDeclined, ""},
      {nine, "999", UpdateOutcome::kUpToDate, "TXT00025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " against " + c.build);
    RecordingUser user;
    // Every offer is declined, so no archive is ever fetched. The check after the loop confirms
    // that.
    user.answer_yes = false;
    const UpdateQuery query =
        Query(c.build, Trusted().Address("/files/" + c.file), Trusted().Address("/files/none"));
    const UpdateResult result = Check(query, user);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_TRUE(result.updater_path.empty());
    if (c.message_key.empty()) {
      EXPECT_TRUE(user.messages.empty());
      ASSERT_EQ(user.questions.size(), 1u);
      EXPECT_EQ(user.questions[0].title, Text("TXT00013"));
      // The offered version is the answer's second field, trimmed. The question joins fixed texts
      // with CRLFs, our "0.1.0" and that version.
      const std::string offered = c.file == nine ? "3.0" : "2.6";
      EXPECT_EQ(user.questions[0].text, Text("TXT00020") + "\r\n\r\n" + Text("TXT00021") +
                                            ": 0.1.0\r\n" + Text("TXT00022") + ": " + offered +
                                            "\r\n\r\n" + Text("TXT00023"));
    } else {
      EXPECT_TRUE(user.questions.empty());
      ExpectOnlyMessage(user, c.message_key, MessageKind::kInformation);
    }
  }
  EXPECT_FALSE(Trusted().Asked("/files/none"));  // nothing downloaded after No
}

TEST_F(UpdateCheckTest, TheQueryArrivesUnescapedAsOpensslEncodesIt) {
  const std::string answer = Unique("query");
  Trusted().Put(answer, "00001,0.1.0");
  RecordingUser user;
  UpdateQuery query =
      Query("00001", Trusted().Address("/files/" + answer), Trusted().Address("/files/none"));
  // An id with URL-special characters and a non-ASCII letter. QueryText keeps them as they are,
  // and the server must see "?VERSION" followed by the Base64 text exactly as openssl makes it,
  // with + / = not percent-escaped.
  query.installation_id = "ID+/=?&ü";
  EXPECT_EQ(QueryText(query), "00001|0.1.0|1|de|ID+/=?&ü");
  EXPECT_EQ(Check(query, user).outcome, UpdateOutcome::kUpToDate);
  const std::string expected = "/files/" + answer + "?VERSION" +
                               ExpectedEncoding(tmp_, QueryText(query), {'K', 'L', 'V', 'T'});
  EXPECT_TRUE(Trusted().Asked(expected)) << expected;
}

TEST_F(UpdateCheckTest, AnOfferTakenUnpacksOnlyTheFirstEntryUnderTheUpdaterName) {
  const std::string answer = Unique("newer");
  // Build 99999 is above our 00001 as text, so the check makes an offer, and the default
  // answer_yes takes it.
  Trusted().Put(answer, "99999,7.0\n");
  const std::string script = "#!/bin/sh\necho started > \"$0.ran\"\n";
  const std::string archive = Unique("archive");
  // The first entry is a shell script that records its own run. Only it may be written, under the
  // updater name, although a later entry already has that name.
  Trusted().Put(archive, MakeZip(tmp_, {{"Setup.exe", script},
                                        {"readme.txt", "second entry"},
                                        {"kalvento-update", "third entry"}}));
  // A leftover of the updater's name that is a link: removed, never written through.
  ASSERT_EQ(mkdir(temp_.c_str(), 0700), 0);
  const std::string outside = tmp_.WriteFile("outside", "keep me");
  // A symlink already sits in the updater's place. The check must replace it and not write through
  // it to outside.
  ASSERT_EQ(symlink(outside.c_str(), (temp_ + "kalvento-update").c_str()), 0);

  RecordingUser user;
  const UpdateResult result = Check(
      Query("00001", Trusted().Address("/files/" + answer), Trusted().Address("/files/" + archive)),
      user);
  ASSERT_EQ(result.outcome, UpdateOutcome::kPending);
  EXPECT_TRUE(user.messages.empty());
  EXPECT_EQ(result.updater_path, temp_ + "kalvento-update");
  EXPECT_EQ(test::EntryNames(temp_), std::vector<std::string>{"kalvento-update"});  // no archive
  EXPECT_EQ(test::ReadFileBytes(result.updater_path), script);
  EXPECT_EQ(test::ReadFileBytes(outside), "keep me");
  struct stat st {};
  ASSERT_EQ(lstat(result.updater_path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // All permission bits, special ones included, must be exactly 0700.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(user.busy, (std::vector<bool>{true, false}));
  EXPECT_GE(user.progress_calls, 1);
  // The last progress call must report every byte of the archive as served.
  EXPECT_EQ(user.last_received,
            static_cast<int64_t>(test::ReadFileBytes(Trusted().RootPath(archive)).size()));
  EXPECT_EQ(user.done_calls, 1);

  // Shutdown with the update pending starts it, detached.
  ASSERT_TRUE(StartUpdater(result.updater_path));
  // Polls up to 500 times 10 ms, about 5 s, for the .ran file the script writes beside itself. The
  // updater runs detached, so its start is not awaited.
  for (int i = 0; i < 500 && !test::PathExistsForTesting(result.updater_path + ".ran"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(test::PathExistsForTesting(result.updater_path + ".ran"));
  // Shutdown without one removes a leftover updater.
  RemoveLeftoverUpdater(temp_);
  EXPECT_FALSE(test::PathExistsForTesting(result.updater_path));
}

TEST_F(UpdateCheckTest, AnArchiveThatCannotBeUnpackedLeavesNothingPendingAndNoArchive) {
  const std::string answer = Unique("newer");
  Trusted().Put(answer, "99999,7.0\n");
  const std::string payload = "PAYLOAD-" + std::string(5000, 'p');
  // Stored rather than deflated, so "PAYLOAD-" appears as is in the archive bytes and can be found
  // and altered.
  const std::string good = MakeZip(tmp_, {{"Setup.exe", payload}}, /*deflate=*/false);
  std::string bad_crc = good;
  // Changes one byte inside the stored payload. The entry then no longer matches its CRC, while
  // the archive structure stays intact.
  bad_crc[bad_crc.find("PAYLOAD-") + 3] = 'X';
  UpdateLimits small;
  // The payload is 8 + 5000 = 5008 bytes, over this 4096 bound. The whole archive is over the 1024
  // bound below.
  small.max_updater_bytes = 4096;
  UpdateLimits small_archive;
  small_archive.max_archive_bytes = 1024;

  struct Case {
    std::string name;
    std::string bytes;
    UpdateLimits limits;
  };
  const Case cases[] = {
      {"garbage", "this is not a zip archive", UpdateLimits()},
      {"truncated", good.substr(0, good.size() / 2), UpdateLimits()},
      {"bad crc", bad_crc, UpdateLimits()},
      {"empty entry", MakeZip(tmp_, {{"Setup.exe", ""}, {"b", "x"}}), UpdateLimits()},
      {"no entries", MakeZip(tmp_, {}), UpdateLimits()},
      {"entry over the bound", good, small},
      {"archive over the bound", good, small_archive},
      {"missing on the server", "", UpdateLimits()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = Unique("damaged");
    // The missing case puts no file, so the archive address points at nothing on the server.
    if (c.name != "missing on the server") Trusted().Put(archive, c.bytes);
    RecordingUser user;
    const UpdateResult result = Check(Query("00001", Trusted().Address("/files/" + answer),
                                            Trusted().Address("/files/" + archive)),
                                      user, c.limits);
    EXPECT_EQ(result.outcome, UpdateOutcome::kFailed);
    EXPECT_TRUE(result.updater_path.empty());
    ExpectOnlyMessage(user, "TXT00024", MessageKind::kWarning);
    EXPECT_TRUE(test::EntryNames(temp_).empty());
    // Even a failed download closes its busy period.
    EXPECT_EQ(user.busy, (std::vector<bool>{true, false}));
  }
}

TEST_F(UpdateCheckTest, OnlyHttpsWithATrustedCertificateIsFetched) {
  const std::string answer = Unique("answer");
  // The same answer is on all three servers. A refusal therefore comes from the scheme or the
  // certificate, never from a missing file.
  for (const TestServer* server : {&Trusted(), &Stranger(), &Plain()}) {
    server->Put(answer, "99999,7.0\n");
  }
  const std::string archive = Unique("archive");
  Trusted().Put(archive, MakeZip(tmp_, {{"Setup.exe", "#!/bin/sh\n"}}));
  Plain().Put(archive, MakeZip(tmp_, {{"Setup.exe", "#!/bin/sh\n"}}));

  struct Case {
    std::string name;
    std::string check;
    std::string archive;
    std::string message_key;
  };
  const Case cases[] = {
      {"http check", Plain().Address("/files/" + answer, false), "", "TXT00027"},
      {"untrusted certificate", Stranger().Address("/files/" + answer), "", "TXT00027"},
      {"redirect to http",
       Trusted().Address("/redirect?" + Plain().Address("/files/" + answer, false)), "",
       "TXT00027"},
      {"other scheme", "ftp://127.0.0.1/" + answer, "", "TXT00027"},
      {"http archive", Trusted().Address("/files/" + answer),
       Plain().Address("/files/" + archive, false), "TXT00024"},
      {"archive redirected to http", Trusted().Address("/files/" + answer),
       Trusted().Address("/redirect?" + Plain().Address("/files/" + archive, false)), "TXT00024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUser user;
    const UpdateResult result = Check(Query("00001", c.check, c.archive), user);
    EXPECT_NE(result.outcome, UpdateOutcome::kPending);
    ExpectOnlyMessage(user, c.message_key, MessageKind::kWarning);
    EXPECT_FALSE(test::PathExistsForTesting(temp_ + "kalvento-update"));
  }
  // The plain server was never asked, and the stranger never got past the handshake.
  EXPECT_TRUE(Plain().Requests().empty());
  EXPECT_TRUE(Stranger().Requests().empty());

  // A redirect that stays on https is followed.
  RecordingUser user;
  // Redirects are followed when both ends are https on the trusted server, for the answer and the
  // archive alike.
  const UpdateResult result =
      Check(Query("00001", Trusted().Address("/redirect?" + Trusted().Address("/files/" + answer)),
                  Trusted().Address("/redirect?" + Trusted().Address("/files/" + archive))),
            user);
  EXPECT_EQ(result.outcome, UpdateOutcome::kPending);
  EXPECT_TRUE(user.messages.empty());
}

TEST_F(UpdateCheckTest, AnOversizedEndlessStalledOrMissingAnswerIsNoAnswer) {
  const std::string big = Unique("big");
  // 70 KiB after the first line is refused, and 60 KiB below is accepted. The bound on an answer's
  // size lies between the two.
  Trusted().Put(big, "99999,7.0\n" + std::string(70 * 1024, 'x'));
  const std::string fits = Unique("fits");
  Trusted().Put(fits, "00001,7.0\n" + std::string(60 * 1024, 'x'));
  UpdateLimits quick;
  // A 700 ms stall timer keeps the stall case short.
  quick.stall_timeout = std::chrono::milliseconds(700);

  struct Case {
    std::string path;
    std::string message_key;
  };
  const std::string blank_first = Unique("blank");
  Trusted().Put(blank_first, "\r\n00001,7.0\r\n");
  const Case cases[] = {
      {"/files/" + big, "TXT00027"},
      {"/files/" + blank_first, "TXT00027"},  // only the first line counts
      {"/files/missing", "TXT00027"},         // 404
      {"/endless", "TXT00027"},
      {"/stall", "TXT00027"},
      {"/files/" + fits, "TXT00025"},  // under the bound: read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RecordingUser user;
    // No archive address is given. These answers are all refused or up to date, so none leads to a
    // download.
    Check(Query("00001", Trusted().Address(c.path), ""), user, quick);
    // TXT00027 is expected as a warning, and any other key as information.
    ExpectOnlyMessage(
        user, c.message_key,
        c.message_key == "TXT00027" ? MessageKind::kWarning : MessageKind::kInformation);
  }
}

TEST_F(UpdateCheckTest, AStalledOrCancelledArchiveDownloadLeavesNothing) {
  const std::string answer = Unique("newer");
  Trusted().Put(answer, "99999,7.0\n");
  UpdateLimits quick;
  quick.stall_timeout = std::chrono::milliseconds(700);

  RecordingUser stalled;
  // An archive that stalls fails with one warning and leaves the temp folder empty.
  EXPECT_EQ(
      Check(Query("00001", Trusted().Address("/files/" + answer), Trusted().Address("/stall")),
            stalled, quick)
          .outcome,
      UpdateOutcome::kFailed);
  ExpectOnlyMessage(stalled, "TXT00024", MessageKind::kWarning);
  EXPECT_TRUE(test::EntryNames(temp_).empty());

  // Cancelled by the user: no message, nothing left.
  RecordingUser cancelling;
  // The third progress call returns false. /endless never ends on its own, so only this cancel
  // stops the download.
  cancelling.cancel_after_calls = 2;
  EXPECT_EQ(
      Check(Query("00001", Trusted().Address("/files/" + answer), Trusted().Address("/endless")),
            cancelling)
          .outcome,
      UpdateOutcome::kCancelled);
  EXPECT_TRUE(cancelling.messages.empty());
  EXPECT_EQ(cancelling.busy, (std::vector<bool>{true, false}));
  EXPECT_TRUE(test::EntryNames(temp_).empty());
}

TEST_F(UpdateCheckTest, ASlowDripEndsAtTheDeadlineAndAWaitEndsWhenTheUserSaysSo) {
  // One byte every 0.2 s never lets the stall timer fire; the deadline ends the wait.
  const std::string answer = Unique("newer");
  Trusted().Put(answer, "99999,7.0\n");
  UpdateLimits quick;
  quick.stall_timeout = std::chrono::milliseconds(700);
  quick.answer_deadline = std::chrono::milliseconds(1500);
  // Both deadlines are 1.5 s, so each case ends well inside the 10 s the loop allows.
  quick.download_deadline = std::chrono::milliseconds(1500);
  struct Case {
    std::string title;
    std::string answer_path;
    std::string archive_path;
    int stop_wait_after_calls;
    UpdateOutcome outcome;
    std::string message_key;
    MessageKind kind;
  };
  const std::vector<Case> cases = {
      {"the answer drips", "/drip", "", -1, UpdateOutcome::kNoAnswer, "TXT00031",
       MessageKind::kWarning},
      {"the archive drips", "/files/" + answer, "/drip", -1, UpdateOutcome::kFailed, "TXT00033",
       MessageKind::kWarning},
      {"the user stops the wait", "/drip", "", 2, UpdateOutcome::kCancelled, "TXT00032",
       MessageKind::kInformation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    RecordingUser user;
    user.stop_wait_after_calls = c.stop_wait_after_calls;
    const auto started = std::chrono::steady_clock::now();
    const UpdateResult result =
        Check(Query("00001", Trusted().Address(c.answer_path),
                    c.archive_path.empty() ? "" : Trusted().Address(c.archive_path)),
              user, quick);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.outcome, c.outcome);
    ExpectOnlyMessage(user, c.message_key, c.kind);
    EXPECT_LT(took, std::chrono::seconds(10));
    // Each case expects at least one AnswerWait call, the archive case included. It also expects
    // exactly one AnswerWaitDone, whatever ended the wait.
    EXPECT_GT(user.wait_calls, 0);
    EXPECT_EQ(user.wait_done_calls, 1);
    if (c.stop_wait_after_calls > 0) {
      // With stop after 2, calls 1 and 2 go on and call 3 stops, so exactly 3 calls.
      EXPECT_EQ(user.wait_calls, c.stop_wait_after_calls + 1);
    }
    EXPECT_TRUE(test::EntryNames(temp_).empty());
  }
}

TEST_F(UpdateCheckTest, UnpackingRefusesAFolderThatOthersCouldWriteInto) {
  const std::string answer = Unique("newer");
  Trusted().Put(answer, "99999,7.0\n");
  const std::string archive = Unique("archive");
  Trusted().Put(archive, MakeZip(tmp_, {{"Setup.exe", "#!/bin/sh\n"}}));
  ASSERT_EQ(mkdir(temp_.c_str(), 0777), 0);
  // chmod after mkdir, since the umask may clear group and other write bits from mkdir's 0777.
  ASSERT_EQ(chmod(temp_.c_str(), 0777), 0);
  RecordingUser user;
  EXPECT_EQ(Check(Query("00001", Trusted().Address("/files/" + answer),
                        Trusted().Address("/files/" + archive)),
                  user)
                .outcome,
            UpdateOutcome::kFailed);
  ExpectOnlyMessage(user, "TXT00024", MessageKind::kWarning);
  EXPECT_TRUE(test::EntryNames(temp_).empty());
  // The folder is refused before the download, so the archive request never reaches the server.
  EXPECT_FALSE(Trusted().Asked("/files/" + archive));
}

TEST(RemoveLeftoverUpdater, RemovesTheUpdaterOrALinkInItsPlaceButNothingElse) {
  TempFolder tmp;
  const std::string temp = tmp.MakeFolder("temp");
  const std::string kept = tmp.WriteFile("temp/other", "x");
  const std::string target = tmp.WriteFile("target", "keep");
  // A symlink takes the updater's name first. It must be removed while its target keeps its
  // contents.
  ASSERT_EQ(symlink(target.c_str(), (temp + config::UpdaterFileName()).c_str()), 0);
  RemoveLeftoverUpdater(temp);
  EXPECT_EQ(test::EntryNames(temp), std::vector<std::string>{"other"});
  EXPECT_EQ(test::ReadFileBytes(target), "keep");
  // Then a regular file with that name, which must be removed as well. The third call finds
  // nothing there and must leave the other file alone.
  tmp.WriteFile("temp/" + config::UpdaterFileName(), "#!/bin/sh\n");
  RemoveLeftoverUpdater(temp);
  EXPECT_EQ(test::EntryNames(temp), std::vector<std::string>{"other"});
  RemoveLeftoverUpdater(temp);  // nothing there: nothing happens
  EXPECT_TRUE(test::PathExistsForTesting(kept));
}

}  // namespace
}  // namespace kalvento::update
