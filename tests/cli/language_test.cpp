// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The language of kalvento-cli: --lang, else the Language setting, else the locale; and an
// English run that says no German word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "pdf/poppler_tools.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Only used to give the data files an old modified time.
constexpr long long kOldUnix = 978307200;  // 2001-01-01 01:00:00 in Berlin

// Cuts at the first '\r', so "A\r\nB" gives "A". Text without one is returned whole, because
// substr(0, npos) takes everything.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\r')); }

class CliLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = home_.MakeFolder("data");
    // The three files have a plain name, a date-shaped name and a subfolder. Each file holds its
    // own name as contents.
    for (const char* name : {"a.jpg", "IMG_20190714_180355.jpg", "sub/notes.txt"}) {
      test::SetModifiedUnix(home_.WriteFile(std::string("data/") + name, name), kOldUnix);
    }
    settings_ = home_.path() + "settings.ini";
  }
  // The language a call speaks, told by its help.
  Language HelpLanguage(const std::vector<std::string>& locale,
                        std::vector<std::string> arguments = {}) {
    // Passing --settings means a Language line written to that file takes part in the choice.
    arguments.insert(arguments.begin(), {"--help", "--settings", settings_});
    const test::CliResult result = test::RunCli(arguments, home_.path(), locale);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The help is matched against the first line of the TXT00900 text in each language, with
    // German tried first.
    for (Language language : {Language::kGerman, Language::kEnglish}) {
      if (result.out.starts_with(FirstLine(Text("TXT00900", language)))) return language;
    }
    ADD_FAILURE() << "help in no known language:\n" << result.out;
    // German is returned after the failure so the caller still has a value to compare.
    return Language::kGerman;
  }
  test::TempFolder home_;
  std::string data_;
  std::string settings_;
};

TEST_F(CliLanguage, TheOptionThenTheSettingThenTheLocaleChoose) {
  constexpr Language kDe = Language::kGerman;
  constexpr Language kEn = Language::kEnglish;
  struct Case {
    std::vector<std::string> locale;
    std::string setting;  // the Language line of the settings file, if any
    std::vector<std::string> arguments;
    Language expected;
  };
  // C, POSIX-free or missing locales give German, and other languages fall back to English.
  // LC_MESSAGES and LANGUAGE outrank LANG, the setting outranks the locale, --lang outranks the
  // setting, and "auto" in either hands the choice to the locale.
  const std::vector<Case> cases = {
      {{"LANG=en_US.UTF-8"}, "", {}, kEn},
      {{"LANG=de_DE.UTF-8"}, "", {}, kDe},
      {{"LC_ALL=C"}, "", {}, kDe},
      {{}, "", {}, kDe},  // no locale at all
      {{"LANG=fr_FR.UTF-8"}, "", {}, kEn},
      {{"LANG=de_DE.UTF-8", "LC_MESSAGES=en_GB.UTF-8"}, "", {}, kEn},
      {{"LANG=en_US.UTF-8", "LANGUAGE=de"}, "", {}, kDe},
      {{"LANG=en_US.UTF-8"}, "", {"--lang", "de"}, kDe},
      {{"LANG=de_DE.UTF-8"}, "", {"--lang=en"}, kEn},
      {{"LANG=de_DE.UTF-8"}, "Language = en", {}, kEn},
      {{"LANG=en_US.UTF-8"}, "Language = de", {}, kDe},
      {{"LANG=en_US.UTF-8"}, "Language = auto", {}, kEn},
      {{"LANG=en_US.UTF-8"}, "Language = de", {"--lang", "en"}, kEn},
      {{"LANG=de_DE.UTF-8"}, "Language = en", {"--lang", "auto"}, kDe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.locale.empty() ? "-" : c.locale.front()) + " | " + c.setting + " | " +
                 (c.arguments.empty() ? "-" : c.arguments.back()));
    // The file is rewritten every case, empty when there is no setting, so an earlier Language
    // line cannot linger.
    home_.WriteFile("settings.ini", c.setting.empty() ? "" : c.setting + "\r\n");
    EXPECT_EQ(HelpLanguage(c.locale, c.arguments), c.expected);
  }
}

TEST_F(CliLanguage, AnUnknownLanguageIsRefusedInTheLanguageOtherwiseChosen) {
  // "fr" is refused with the TXT00980 text in English, the language the locale alone would choose.
  const test::CliResult english =
      test::RunCli({"analyse", data_, "--lang", "fr"}, home_.path(), {"LANG=en_US.UTF-8"});
  EXPECT_EQ(english.exit_code, 2);
  EXPECT_NE(english.err.find(Text("TXT00980", Language::kEnglish) + ": fr"), std::string::npos)
      << english.err;
  // --lang without a value is refused in German under the default C.UTF-8 locale.
  const test::CliResult german = test::RunCli({"analyse", data_, "--lang"}, home_.path());
  EXPECT_EQ(german.exit_code, 2);
  EXPECT_NE(german.err.find(Text("TXT00902", Language::kGerman) + ": --lang"), std::string::npos)
      << german.err;
}

// Everything a user meets under an English locale: runs, help, messages and refusals.
TEST_F(CliLanguage, AnEnglishLocaleHearsNoGermanWord) {
  const std::vector<std::string> english = {"LANG=en_US.UTF-8"};
  const auto run = [&](const std::vector<std::string>& arguments) {
    return test::RunCli(arguments, home_.path(), english);
  };
  std::string said;
  // Collects stdout and stderr of every run into said, for the word check at the end.
  const auto hear = [&said](const test::CliResult& result) {
    // stderr is a file here: no progress line, no terminal control.
    EXPECT_EQ(result.err.find_first_of("\r\x1b"), std::string::npos) << result.err;
    said += result.out + "\n" + result.err + "\n";
    return result;
  };
  hear(run({"--help"}));
  hear(run({"help"}));
  hear(run({"--version"}));
  const test::CliResult analysed = hear(run({"analyse", data_, "--settings", settings_}));
  EXPECT_EQ(analysed.exit_code, 0) << analysed.err;
  EXPECT_NE(analysed.out.find(Text("GAD00066", Language::kEnglish)), std::string::npos);
  // Exports a CSV list whose Created dates come from the file names.
  hear(run({"analyse", data_, "--settings", settings_, "--created", "FILENAME", "--pattern-created",
            "YYYYMMDD_hhmmss", "--export", home_.path() + "list.txt", "--type", "csv"}));
  const std::string exported = test::ReadFileBytes(home_.path() + "list.txt");
  EXPECT_NE(exported.find(Text("GAD00312", Language::kEnglish)), std::string::npos) << exported;
  said += exported;
  hear(run({"analyse", data_, "--settings", settings_, "--export", home_.path() + "report.pdf",
            "--type", "pdf"}));
  // The PDF's text is extracted, so its words join the check.
  const std::string report = test::PdfText(home_.path() + "report.pdf");
  EXPECT_NE(report.find(Text("GAD00066", Language::kEnglish)), std::string::npos) << report;
  EXPECT_NE(report.find(Text("GAD00321", Language::kEnglish)), std::string::npos) << report;
  said += report;
  const test::CliResult corrected =
      hear(run({"correct", data_, "--settings", settings_, "--log", "--modified", "FIXEDDATE",
                "--fixed-modified", "14.07.2019,18:03:55"}));
  // The log path follows the TXT00920 text and ": ", and runs up to the next newline.
  const size_t log_at = corrected.err.find(Text("TXT00920", Language::kEnglish) + ": ");
  ASSERT_NE(log_at, std::string::npos) << corrected.err;
  const size_t path_at = log_at + Text("TXT00920", Language::kEnglish).size() + 2;
  const std::string log =
      corrected.err.substr(path_at, corrected.err.find('\n', path_at) - path_at);
  said += test::ReadFileBytes(log);
  // The log is undone as a dry run first, then for real.
  hear(run({"undo", log, "--dry-run"}));
  const test::CliResult undone = hear(run({"undo", log}));
  EXPECT_EQ(undone.exit_code, 0) << undone.err;
  // Refusals and errors.
  const std::vector<std::vector<std::string>> refused = {
      {"frobnicate"},
      {"analyse", data_, "--frob"},
      {"analyse", data_, "--depth", "99"},
      {"analyse", data_, "--depth"},
      {"analyse", data_, "--created", "NOSUCH"},
      {"analyse", data_, "--created", "FILENAME,FILENAME"},
      {"analyse", data_, "--shift-created", "1h"},
      {"analyse", data_, "--fixed-created", "99.99.2019,00:00:00"},
      {"analyse", data_, "--fixed-created", "00.00.0000,00:00:00"},
      {"analyse", data_, "--created", "FIXEDDATE"},
      {"analyse", home_.path() + "missing"},
      {"analyse", home_.path() + "settings.ini"},
      {"analyse", "smb://server/share"},
      {"analyse", data_, "extra"},
      {"analyse", data_, "--export", data_},
      {"analyse", data_, "--type", "pdf"},
      {"analyse", data_, "--export", home_.path() + "x", "--type", "doc"},
      {"correct", data_, "--dry-run"},
      {"settings", "--export", home_.path() + "y.txt"},
      {"undo"},
      {"undo", home_.path() + "settings.ini"},
      {"undo", home_.path() + "missing.txt"},
  };
  // Each refusal must end with a non-zero status and print something on stderr.
  for (const auto& arguments : refused) {
    const test::CliResult result = hear(run(arguments));
    EXPECT_NE(result.exit_code, 0) << arguments.front() << " " << arguments.back();
    EXPECT_FALSE(result.err.empty()) << arguments.back();
  }
  // Every collected output is searched for German words; any match fails the test and prints the
  // word along with the full text.
  for (const char* word : {"Datei", "Ordner", "Datum", "geändert", "erstellt", "nicht",
                           "unverändert", "gefunden", "Protokoll", "Fehler"}) {
    EXPECT_EQ(said.find(word), std::string::npos) << "\"" << word << "\" in:\n" << said;
  }
}

// A German locale and the C locale hear what they heard before there was an English table.
TEST_F(CliLanguage, AGermanOrCLocaleStaysGerman) {
  const std::vector<std::string> arguments = {"analyse", data_, "--settings", settings_};
  // Runs under the default C.UTF-8 locale, and the German texts must appear in its list.
  const test::CliResult before = test::RunCli(arguments, home_.path());
  ASSERT_EQ(before.exit_code, 0) << before.err;
  EXPECT_NE(before.out.find(Text("GAD00066", Language::kGerman)), std::string::npos);
  EXPECT_NE(before.out.find(Text("GAD00321", Language::kGerman)), std::string::npos);
  for (const std::vector<std::string>& locale :
       std::vector<std::vector<std::string>>{{"LANG=de_DE.UTF-8"}, {"LC_ALL=C"}, {"LANG=POSIX"}}) {
    SCOPED_TRACE(locale.front());
    const test::CliResult result = test::RunCli(arguments, home_.path(), locale);
    // German, C and POSIX locales must produce output byte for byte equal to that run.
    EXPECT_EQ(result.out, before.out);
    EXPECT_EQ(result.err, before.err);
  }
}

}  // namespace
}  // namespace kalvento
