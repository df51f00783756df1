// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the key -> text table (src/texts).

#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kalvento {
namespace {

// Every key that some part of the program looks up (texts, descriptive keys, config values).
// Generated once from the documented key list; keep it in step when a key is added.
constexpr std::string_view kUsedKeys[] = {
    "AppData_Subdir", "Build_Nummer",    "Copyright_Text",   "Digital_Sinatures", "GAD00001",
    "GAD00001a",      "GAD00002",        "GAD00002a",        "GAD00014",          "GAD00015",
    "GAD00017",       "GAD00023",        "GAD00023a",        "GAD00033",          "GAD00047",
    "GAD00066",       "GAD00074",        "GAD00075",         "GAD00076",          "GAD00089",
    "GAD00090",       "GAD00091",        "GAD00093",         "GAD00094",          "GAD00168",
    "GAD00169",       "GAD00220",        "GAD00221",         "GAD00222",          "GAD00223",
    "GAD00224",       "GAD00225",        "GAD00252",         "GAD00300",          "GAD00301",
    "GAD00302",       "GAD00303",        "GAD00304",         "GAD00308",          "GAD00310",
    "GAD00311",       "GAD00312",        "GAD00313",         "GAD00314",          "GAD00315",
    "GAD00316",       "GAD00317",        "GAD00318",         "GAD00320",          "GAD00321",
    "GAD00322",       "GAD00323",        "GAD00324",         "GAD00325",          "GAD00333",
    "GAD00334",       "GAD00341",        "GAD00343",         "GAD00350",          "GAD00351",
    "GAD00353",       "GAD00354",        "GAD00355",         "GAD00356",          "GAD00357",
    "GAD00358",       "GAD00360",        "GAD00361",         "GAD00362",          "GAD00365",
    "GAD00366",       "GAD00400",        "GAD00401",         "GAD00402",          "GAD00403",
    "GAD00404",       "GAD00405",        "GAD00406",         "GAD00407",          "GAD00408",
    "GAD00409",       "Ini_File",        "License_Text",     "MEN00001",          "MEN00002",
    "MEN00003",       "MEN00006",        "MEN00007",         "MEN00008",          "MEN00009",
    "MEN00010",       "MEN00011",        "MEN00012",         "MEN00013",          "MEN00034",
    "MEN00035",       "MEN00040",        "MEN00095",         "MEN00096",          "MEN00097",
    "MEN00098",       "MEN00140",        "MEN00141",         "MEN00142",          "MEN00143",
    "Offline_Hilfe",  "Online_Adresse",  "Online_MoreTools", "Online_Update",     "Program_Name",
    "Program_Short",  "Registry_Subkey", "Settings_File",    "TXT00001",          "TXT00002",
    "TXT00013",       "TXT00020",        "TXT00021",         "TXT00022",          "TXT00023",
    "TXT00024",       "TXT00025",        "TXT00026",         "TXT00027",          "TXT00045",
    "TXT00061",       "TXT00081",        "TXT00082",         "TXT00083",          "TXT00085",
    "TXT00088",       "TXT00090",        "TXT00091",         "TXT00104",          "TXT00120",
    "TXT00121",       "TXT00122",        "TXT00130",         "TXT00131",          "TXT00150",
    "TXT00151",       "TXT00152",        "TXT00153",         "TXT00172",          "TXT00173",
    "TXT00174",       "TXT00175",        "TXT00176",         "TXT00320",          "TXT00321",
    "TXT00322",       "TXT00323",        "TXT00324",         "TXT00325",          "TXT00400",
    "TXT00401",       "TXT00402",        "TXT00403",         "TXT00404",          "TXT00405",
    "Temp_Subdir",    "Tool_ExifTool",   "Tool_Helper",      "Tool_MediaInfo",    "Tool_MsgText",
    "Tool_PdfInfo",   "Update_Edition",  "Updater_File",     "Version_Check",     "Version_Name",
};

// The addresses a build is given (CMake cache variables); each may be empty.
constexpr std::string_view kBuildAddresses[] = {"Version_Check", "Online_Update", "Online_Adresse",
                                                "Online_MoreTools", "Online_Contact"};
// A linear search over the five build address keys. These may be empty in a build, so tests that
// need text skip them.
bool IsBuildAddress(std::string_view key) {
  return std::find(std::begin(kBuildAddresses), std::end(kBuildAddresses), key) !=
         std::end(kBuildAddresses);
}

constexpr std::string_view kPrefixes[] = {"GAD", "MEN", "TXT"};
constexpr std::string_view kSuffixes[] = {"", "a", "b", "c", "d"};

// A text-shaped key is GAD, MEN or TXT, then five digits, then optionally one of a to d.
// "GAD00001a" passes, while "GAD00001A" and "Ini_File" do not.
bool IsTextShapedKey(std::string_view key) {
  if (key.size() != 8 && key.size() != 9) return false;
  if (key.substr(0, 3) != "GAD" && key.substr(0, 3) != "MEN" && key.substr(0, 3) != "TXT") {
    return false;
  }
  for (std::size_t i = 3; i < 8; ++i) {
    if (key[i] < '0' || key[i] > '9') return false;
  }
  return key.size() == 8 || (key[8] >= 'a' && key[8] <= 'd');
}

// Every entry of the table: all keys of the text shape (prefix, five digits, optional a-d) that
// are filled, plus the descriptive keys of kUsedKeys. The table's own compile-time check makes
// sure it holds no key of any other shape.
std::vector<std::pair<std::string, std::string>> AllEntries() {
  // The table is probed by brute force: 3 prefixes × 100000 numbers × 5 suffixes make 1.5 million
  // lookups, and every key with non-empty text is kept.
  std::vector<std::pair<std::string, std::string>> entries;
  // Nine characters hold the three prefix letters, five digits and one optional suffix. The prefix
  // is written once per prefix loop.
  std::array<char, 9> key{};
  for (std::string_view prefix : kPrefixes) {
    std::copy(prefix.begin(), prefix.end(), key.begin());
    for (int n = 0; n <= 99999; ++n) {
      int v = n;
      // n is written as five zero-padded digits from the right, so n = 66 gives "00066".
      for (int i = 7; i >= 3; --i) {
        key[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
        v /= 10;
      }
      for (std::string_view suffix : kSuffixes) {
        std::size_t len = 8;
        // len grows to 9 only with a suffix. Without one, the ninth byte may still hold the last
        // suffix, but it lies outside the view.
        if (!suffix.empty()) key[len++] = suffix[0];
        const std::string_view k(key.data(), len);
        const std::string& text = Text(k);
        if (!text.empty()) entries.emplace_back(std::string(k), text);
      }
    }
  }
  // Descriptive keys cannot be enumerated, so they come from kUsedKeys. Text-shaped keys there
  // were already found above and would otherwise appear twice.
  for (std::string_view k : kUsedKeys) {
    if (!IsTextShapedKey(k)) entries.emplace_back(std::string(k), Text(k));
  }
  return entries;
}

const std::vector<std::pair<std::string, std::string>>& Entries() {
  // As a function-local static, the 1.5 million lookups run once, on first use, and every later
  // call shares the result.
  static const auto entries = AllEntries();
  return entries;
}

// The lead byte sets the sequence length, and each continuation byte must have the bit pattern
// 10xxxxxx. The decoded value must not be overlong, a surrogate or above 0x10FFFF.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07u;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (std::size_t j = 1; j < len; ++j) {
      const auto cc = static_cast<unsigned char>(s[i + j]);
      if ((cc & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Overlong three- and four-byte forms are refused. For example, E0 80 80 decodes to 0, which
    // is below 0x800.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    // Surrogate halves are not valid scalar values and are refused.
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += len;
  }
  return true;
}

// A placeholder of printf, Qt, .NET or std::format style.
bool HasPlaceholder(std::string_view s) {
  // Each pair of neighbouring characters is checked. "%" before a letter or digit ("%s", "%1")
  // counts, and so does "{" before "}" or a digit ("{}", "{0}"). A trailing "%" or "{name}" does
  // not count.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const char c = s[i];
    const char next = s[i + 1];
    const bool alnum = (next >= '0' && next <= '9') || (next >= 'a' && next <= 'z') ||
                       (next >= 'A' && next <= 'Z');
    if (c == '%' && alnum) return true;
    if (c == '{' && (next == '}' || (next >= '0' && next <= '9'))) return true;
  }
  return false;
}

// Every key some caller looks up must have text, except the build addresses.
TEST(TextTable, EveryUsedKeyIsPresentAndNotEmpty) {
  for (std::string_view key : kUsedKeys) {
    if (IsBuildAddress(key)) continue;  // empty in a build that was given none
    EXPECT_FALSE(Text(key).empty()) << key;
  }
}

TEST(TextTable, MissingKeyGivesEmptyTextAndStaysMissing) {
  // Text returns a reference, so the test can compare addresses.
  const std::string& missing = Text("GAD99999");
  EXPECT_TRUE(missing.empty());
  // Every missing key answers with the same static empty text: nothing was inserted.
  EXPECT_EQ(&Text("GAD99999"), &missing);
  // Descriptive keys and the empty key get the same empty string too.
  EXPECT_EQ(&Text("No_Such_Key"), &missing);
  EXPECT_EQ(&Text(""), &missing);
  EXPECT_TRUE(Text("GAD99999").empty());
}

// Keys are compared whole, byte for byte: a different case, blanks around the key, a missing digit
// and an upper-case suffix all miss.
TEST(TextTable, KeysAreCaseSensitiveAndExact) {
  ASSERT_FALSE(Text("GAD00066").empty());
  EXPECT_TRUE(Text("gad00066").empty());
  EXPECT_TRUE(Text("GAD00066 ").empty());
  EXPECT_TRUE(Text(" GAD00066").empty());
  EXPECT_TRUE(Text("GAD0006").empty());
  EXPECT_TRUE(Text("program_name").empty());
  EXPECT_TRUE(Text("GAD00001A").empty());
}

// Suffix variants are separate entries with their own text, not a fallback to the base key.
TEST(TextTable, SuffixVariantsAreOwnEntries) {
  for (std::string_view base : {"GAD00001", "GAD00002", "GAD00023"}) {
    const std::string variant = std::string(base) + "a";
    ASSERT_FALSE(Text(base).empty()) << base;
    ASSERT_FALSE(Text(variant).empty()) << variant;
    EXPECT_NE(Text(base), Text(variant)) << base;
  }
}

// The lookup gives the same address and the same value each time.
TEST(TextTable, ALookupAnswersWithTheSameTextEachTime) {
  const std::string* before = &Text("GAD00090");
  const std::string value = *before;
  EXPECT_EQ(&Text("GAD00090"), before);
  EXPECT_EQ(Text("GAD00090"), value);
}

TEST(TextTable, CommandLineTextsAreFilled) {
  // The keys TXT00900 to TXT00914 are built as "TXT00" plus the three-digit number.
  for (int n = 900; n <= 914; ++n) {
    EXPECT_FALSE(Text("TXT00" + std::to_string(n)).empty()) << n;
  }
}

std::string ReplaceCrLf(std::string text) {
  // Each CR LF pair becomes one blank, so the checks below see a single line.
  for (size_t pos; (pos = text.find("\r\n")) != std::string::npos;) text.replace(pos, 2, " ");
  return text;
}

TEST(TextTable, EveryEntryIsCleanText) {
  const auto& entries = Entries();
  // The enumeration must have found at least as many entries as kUsedKeys lists.
  ASSERT_GE(entries.size(), std::size(kUsedKeys));
  for (const auto& [key, text] : entries) {
    SCOPED_TRACE(key);
    if (IsBuildAddress(key) && text.empty()) continue;  // a build without that address
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_FALSE(HasPlaceholder(text)) << text;
    // Callers add the separators; a text is one line without tabs or outer blanks.
    // Only the command-line help and the licence run over several lines, each ended by CR LF.
    const bool lines = key == "TXT00900" || key == "License_Text";
    const std::string one_line = lines ? ReplaceCrLf(text) : text;
    // After CR LF is removed, no byte below 0x20 and no DEL may remain, so a tab or a lone line
    // feed fails.
    EXPECT_TRUE(std::none_of(one_line.begin(), one_line.end(), [](char c) {
      return (static_cast<unsigned char>(c) < 0x20) || c == 0x7F;
    })) << text;
    EXPECT_NE(text.front(), ' ') << text;
    EXPECT_NE(text.back(), ' ') << text;
    // Buttons, check boxes and labels would take "&" for a mnemonic.
    if (key.rfind("MEN", 0) != 0 && key != "TXT00061") {
      EXPECT_EQ(text.find('&'), std::string::npos) << text;
    }
  }
}

TEST(TextTable, TextsInsideResultRowsCannotBeTakenForDatesOrFolders) {
  // A proposal field holds a date exactly when it starts with a digit; info and column texts
  // share the row with it.
  for (std::string_view key :
       {"GAD00066", "GAD00310", "GAD00311", "GAD00312", "GAD00313", "GAD00314", "GAD00315",
        "GAD00316", "GAD00317", "GAD00318", "GAD00320", "GAD00321", "GAD00322", "GAD00323",
        "GAD00324", "GAD00325", "GAD00400", "GAD00401", "GAD00402", "GAD00403", "GAD00404",
        "GAD00405", "GAD00406", "GAD00407", "GAD00408", "GAD00409", "TXT00083", "TXT00441"}) {
    const std::string& text = Text(key);
    ASSERT_FALSE(text.empty()) << key;
    EXPECT_FALSE(text.front() >= '0' && text.front() <= '9') << key;
  }
  // The stop line of an analysis run is a list line of its own: not a folder line.
  const std::string& stop_line = Text("TXT00083");
  EXPECT_NE(stop_line.front(), '/');
  EXPECT_NE(stop_line.back(), '/');
  EXPECT_NE(Text("GAD00320"), Text("GAD00321"));
  EXPECT_NE(Text("GAD00322"), Text("GAD00323"));
  EXPECT_NE(Text("GAD00317"), Text("GAD00318"));
}

// "|" and "*" are refused in these names, and a set size of 4 shows that all four names differ.
TEST(TextTable, ExportFileTypeNamesFitTheFilterList) {
  std::set<std::string> names;
  for (std::string_view key : {"TXT00130", "TXT00121", "TXT00122", "TXT00131"}) {
    const std::string& name = Text(key);
    EXPECT_EQ(name.find('|'), std::string::npos) << key;
    EXPECT_EQ(name.find('*'), std::string::npos) << key;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 4u);
}

TEST(TextTable, EachMenuHasOneDistinctMnemonicPerEntry) {
  // Each inner list is one menu. Each entry needs exactly one "&", followed by a letter, and the
  // letters within a menu must differ regardless of case, in both languages.
  const std::vector<std::vector<std::string_view>> menus = {
      {"MEN00001", "MEN00003", "MEN00006"},
      {"MEN00040", "MEN00002"},
      {"MEN00013", "MEN00011", "MEN00012", "MEN00141", "MEN00142", "MEN00143", "MEN00144",
       "MEN00150"},
      {"MEN00151", "MEN00152", "MEN00153"},
      {"MEN00007", "MEN00008", "MEN00009", "MEN00034", "MEN00035", "MEN00010"},
      {"MEN00095", "MEN00096", "MEN00097", "MEN00098", "MEN00140"},
  };
  for (const auto& menu : menus) {
    for (Language language : {Language::kGerman, Language::kEnglish}) {
      std::set<char> letters;
      for (std::string_view key : menu) {
        const std::string& text = Text(key, language);
        const std::size_t amp = text.find('&');
        ASSERT_NE(amp, std::string::npos) << key;
        ASSERT_LT(amp + 1, text.size()) << key;
        EXPECT_EQ(text.find('&', amp + 1), std::string::npos) << key;
        const char letter = text[amp + 1];
        ASSERT_TRUE((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) << key;
        // OR with 0x20 lowercases an ASCII letter, so "&F" and "&f" count as the same mnemonic.
        EXPECT_TRUE(letters.insert(static_cast<char>(letter | 0x20)).second)
            << key << " repeats the mnemonic " << letter;
      }
    }
  }
}

TEST(TextTable, ConfigFoldersAndFilesAreRelativeNames) {
  // Subfolder names are relative, end in "/" and contain no "..", so joining one to a base folder
  // stays below that folder.
  for (std::string_view key : {"AppData_Subdir", "Temp_Subdir"}) {
    const std::string& dir = Text(key);
    ASSERT_FALSE(dir.empty()) << key;
    EXPECT_EQ(dir.back(), '/') << key;
    EXPECT_NE(dir.front(), '/') << key;
    EXPECT_EQ(dir.find(".."), std::string::npos) << key;
  }
  // These file names hold no path separator of either kind.
  for (std::string_view key : {"Settings_File", "Ini_File", "Registry_Subkey", "Updater_File"}) {
    const std::string& name = Text(key);
    EXPECT_EQ(name.find('/'), std::string::npos) << key;
    EXPECT_EQ(name.find('\\'), std::string::npos) << key;
  }
  EXPECT_NE(Text("Settings_File"), Text("Ini_File"));
  // The offline help path is relative and has no backslash and no "..".
  const std::string& help = Text("Offline_Hilfe");
  EXPECT_NE(help.front(), '/');
  EXPECT_EQ(help.find('\\'), std::string::npos);
  EXPECT_EQ(help.find(".."), std::string::npos);
}

TEST(TextTable, ConfigAddressesAreHttpsOrLeftOut) {
  for (std::string_view key : kBuildAddresses) {
    const std::string& address = Text(key);
    if (key == "Online_Contact" && address.find('@') != std::string::npos) continue;
    EXPECT_TRUE(address.empty() || address.rfind("https://", 0) == 0) << key << ": " << address;
    EXPECT_EQ(address.find(".example"), std::string::npos) << key << ": " << address;
  }
  // The check and its archive come from one update server, or neither is there.
  EXPECT_EQ(Text("Version_Check").empty(), Text("Online_Update").empty());
  const std::string& id = Text("Application_Id");
  // The id needs at least two dots, as in a reverse domain name of three parts.
  EXPECT_EQ(std::count(id.begin(), id.end(), '.') >= 2, true) << id;
  EXPECT_EQ(id.find("example"), std::string::npos) << id;
}

// Update_Edition must be exactly one character, and that character must be a digit.
TEST(TextTable, UpdateEditionIsOneDigit) {
  const std::string& edition = Text("Update_Edition");
  ASSERT_EQ(edition.size(), 1u);
  EXPECT_TRUE(edition[0] >= '0' && edition[0] <= '9');
}

TEST(TextTable, VersionNameCarriesTheVersionNumberInItsSecondField) {
  const std::string& name = Text("Version_Name");
  // Version_Name is Program_Name, one blank, and then a number of digits and dots that starts with
  // a digit.
  const std::size_t blank = name.find(' ');
  ASSERT_NE(blank, std::string::npos);
  EXPECT_EQ(name.substr(0, blank), Text("Program_Name"));
  const std::string number = name.substr(blank + 1);
  ASSERT_FALSE(number.empty());
  EXPECT_EQ(number.find(' '), std::string::npos);
  EXPECT_TRUE(number.front() >= '0' && number.front() <= '9');
  EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  })) << number;
  // Build_Nummer must not be empty and must hold only digits.
  const std::string& build = Text("Build_Nummer");
  ASSERT_FALSE(build.empty());
  EXPECT_TRUE(std::all_of(build.begin(), build.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Eight threads each run 20000 lookups of a present key and of the missing keys TXT90000 to
// TXT90999. The missing ones must keep returning the shared empty string.
TEST(TextTable, ConcurrentReadersSeeTheSameTexts) {
  const std::string expected = Text("GAD00321");
  const std::string* empty = &Text("GAD99999");
  std::vector<std::thread> threads;
  std::array<bool, 8> ok{};
  for (std::size_t t = 0; t < ok.size(); ++t) {
    threads.emplace_back([&, t] {
      bool good = true;
      for (int i = 0; i < 20000; ++i) {
        good = good && Text("GAD00321") == expected;
        good = good && &Text("TXT" + std::to_string(90000 + i % 1000)) == empty;
      }
      // Each thread writes only its own element of ok, so no lock is needed, and join makes the
      // results visible to the checks below.
      ok[t] = good;
    });
  }
  for (auto& th : threads) th.join();
  for (bool good : ok) EXPECT_TRUE(good);
}

}  // namespace
}  // namespace kalvento

namespace kalvento {
namespace {

// DuplicateTextKeys lists the keys written more than once in the table, and each one is reported
// as its own failure.
TEST(TextTable, EveryKeyStandsOnce) {
  for (std::string_view key : DuplicateTextKeys()) ADD_FAILURE() << "twice: " << key;
}

}  // namespace
}  // namespace kalvento
