// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/replacing_file.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kalvento {
namespace {

// Edited changes many keys away from their defaults, so a round trip that restores them all checks
// each key's reading and writing.
StoredSettings Edited() {
  StoredSettings settings = DefaultSettings("/home/ann/Dokumente/");
  CorrectionSettings& c = settings.correction;
  c.depth_limit = 3;
  c.recursive = false;
  c.created.pattern = "YYYY-MM-DD hh.mm.ss";
  c.created.shift_on = true;
  // 26 hours is over a day, so shifts longer than a day must also survive saving.
  c.created.shift_hours = 26;
  c.created.shift_minutes = 5;
  c.created.shift_seconds = 9;
  c.created.shift_sign = "-";
  c.created.fixed = CalendarTime{2017, 12, 3, 9, 10, 55};
  // In the default list, position 0 holds index 0, enabled, and position 7 holds index 7,
  // disabled. After the swap and the enable, the list starts "7,1;" and position 7 reads "0,1;",
  // as the serialized line checked below shows.
  std::swap(c.created.sources[0], c.created.sources[7]);
  c.created.sources[0].enabled = true;
  c.modified.correct = false;
  // Modified is not corrected, yet its folder-date flag is on; both must still be stored.
  c.modified.folder_date = true;
  settings.last_directory = "/home/ann/Bilder/";
  settings.create_log = true;
  settings.last_log = "2024-03-09_14-05-31.txt";
  settings.export_type = 3;
  settings.window_state = 1;
  settings.window_width = 900;
  return settings;
}

TEST(SettingsFile, SavedAndLoadedAgainIsByteIdentical) {
  test::TempFolder folder;
  const std::string path = folder.path() + "Kalvento.ini";
  const StoredSettings original = Edited();
  ASSERT_TRUE(SaveSettings(path, original));
  const std::string first = test::ReadFileBytes(path);
  // Another default folder makes sure the loaded values come from the file and not from the
  // defaults.
  const StoredSettings loaded = LoadSettings(path, "/elsewhere/");
  EXPECT_EQ(loaded, original);
  ASSERT_TRUE(SaveSettings(path, loaded));
  // A second save of the loaded settings must give the same bytes, so nothing drifts from one save
  // to the next.
  EXPECT_EQ(test::ReadFileBytes(path), first);
  // No file with the ".new" suffix may remain after a save.
  EXPECT_FALSE(test::PathExistsForTesting(path + ".new"));
}

TEST(SettingsFile, WritesBomEmptyLineAndKeysInOrder) {
  const std::string text = SerializeSettings(Edited());
  // The text starts with the UTF-8 byte-order mark and an empty CRLF line.
  ASSERT_EQ(text.substr(0, 5), "\xEF\xBB\xBF\r\n");
  std::vector<std::string> keys;
  std::istringstream lines(text.substr(5));
  for (std::string line; std::getline(lines, line);) {
    ASSERT_FALSE(line.empty());
    // Every line ends in CR before the LF, and no line after the first is empty.
    ASSERT_EQ(line.back(), '\r') << line;
    // The key is what stands before " = ".
    keys.push_back(line.substr(0, line.find(" = ")));
  }
  const std::vector<std::string> expected = {"DirLevels",
                                             "Rekursiv",
                                             "LastDirectory",
                                             "SortAddress",
                                             "CorrectCreated",
                                             "CreatedListEntries",
                                             "SetFolderDateCreated",
                                             "DateFormatCreated",
                                             "ShiftCreated",
                                             "ShiftCreatedHours",
                                             "ShiftCreatedMinutes",
                                             "ShiftCreatedSeconds",
                                             "ShiftCreatedSign",
                                             "DateCreatedFixed",
                                             "CorrectModified",
                                             "ModifiedListEntries",
                                             "SetFolderDateModified",
                                             "DateFormatModified",
                                             "ShiftModified",
                                             "ShiftModifiedHours",
                                             "ShiftModifiedMinutes",
                                             "ShiftModifiedSeconds",
                                             "ShiftModifiedSign",
                                             "DateModifiedFixed",
                                             "ExportDateiName",
                                             "ExportDateiTyp",
                                             "CreateLog",
                                             "LastLog",
                                             "MainWindowState",
                                             "MainWindowPosX",
                                             "MainWindowPosY",
                                             "MainWindowWidth",
                                             "MainWindowHeight"};
  EXPECT_EQ(keys, expected);
  // Finding DirLevels right after the empty line proves it is the first key.
  EXPECT_NE(text.find("\r\nDirLevels = 3\r\n"), std::string::npos);
  // Each entry is an index, a comma, 1 or 0 for enabled, and a closing ";". This is the swapped
  // list of Edited in position order.
  EXPECT_NE(
      text.find("CreatedListEntries = 7,1;1,1;2,1;3,1;4,0;5,0;6,0;0,1;8,0;9,0;10,0;11,0;\r\n"),
      std::string::npos);
  // A fixed date is written as DD.MM.YYYY,hh:mm:ss; an unset one leaves the value empty.
  EXPECT_NE(text.find("DateCreatedFixed = 03.12.2017,09:10:55\r\n"), std::string::npos);
  EXPECT_NE(text.find("DateModifiedFixed = \r\n"), std::string::npos);
}

TEST(SettingsFile, MissingFileGivesFirstStartDefaults) {
  // No file means first-start defaults. The second argument is the folder the export file name is
  // built from.
  const StoredSettings settings = LoadSettings("/nonexistent/Kalvento.ini", "/home/ann/Dokumente/");
  const CorrectionSettings& c = settings.correction;
  EXPECT_EQ(c.depth_limit, 0);
  EXPECT_TRUE(c.recursive);
  for (const TargetSettings* target : {&c.created, &c.modified}) {
    EXPECT_TRUE(target->correct);
    EXPECT_EQ(target->sources, DefaultSourceList());
    EXPECT_FALSE(target->shift_on);
    EXPECT_EQ(target->shift_sign, "+");
    EXPECT_EQ(target->ShiftSeconds(), 0);
    EXPECT_FALSE(target->fixed.has_value());
  }
  // The export file is the given folder plus "filelist.txt".
  EXPECT_EQ(settings.export_file, "/home/ann/Dokumente/filelist.txt");
  // A random number 1234-9876 followed by the seconds since 1970.
  ASSERT_GE(settings.sort_address.size(), 14u);
  const int prefix = std::stoi(settings.sort_address.substr(0, 4));
  EXPECT_GE(prefix, 1234);
  EXPECT_LE(prefix, 9876);
}

TEST(SettingsFile, TenEntryListGainsFixedDateUnchecked) {
  // Ten entries, 0 to 9, with or without trailing empty entries, decode to the full default list.
  // The missing entries come after them, disabled.
  for (const char* old_list :
       {"0,1;1,1;2,1;3,1;4,0;5,0;6,0;7,0;8,0;9,0", "0,1;1,1;2,1;3,1;4,0;5,0;6,0;7,0;8,0;9,0;;"}) {
    const SourceList list = DecodeSourceList(old_list);
    EXPECT_EQ(list, DefaultSourceList()) << old_list;
    EXPECT_EQ(list[10].index, 10);
    EXPECT_FALSE(list[10].enabled);
  }
  // Entries keep their positions: index 9 stays first and enabled, and index 10 is added at
  // position 10.
  const SourceList moved = DecodeSourceList("9,1;1,1;2,1;3,1;4,0;5,0;6,0;7,0;8,0;0,0");
  EXPECT_EQ(moved[0].index, 9);
  EXPECT_TRUE(moved[0].enabled);
  EXPECT_EQ(moved[10].index, 10);
}

TEST(SettingsFile, ElevenEntryListGainsTheJsonSidecarsUnchecked) {
  const std::string eleven = "7,1;1,1;2,1;3,1;4,0;5,0;6,0;0,1;8,0;9,0;10,1;";
  const SourceList list = DecodeSourceList(eleven);
  // An eleven-entry list gains "11,0;" at its end when it is encoded again.
  EXPECT_EQ(EncodeSourceList(list), eleven + "11,0;");
  // A whole file of the days of eleven sources loads with it appended to both lists.
  const StoredSettings edited = Edited();
  std::string file = SerializeSettings(edited);
  for (const char* key : {"CreatedListEntries = ", "ModifiedListEntries = "}) {
    // Each list's value runs from after its key up to the next CRLF.
    const size_t at = file.find(key);
    ASSERT_NE(at, std::string::npos);
    const size_t value = at + std::string(key).size();
    const size_t end = file.find("\r\n", value);
    // The line must end with ";11,0;". Erasing the five characters "11,0;" leaves "...;10,0;", the
    // list with one source fewer.
    ASSERT_EQ(file.substr(end - 6, 6), ";11,0;");
    file.erase(end - 5, 5);  // the list as eleven sources wrote it, ending with ";"
  }
  // No "11," anywhere proves both lists were shortened.
  ASSERT_EQ(file.find("11,"), std::string::npos);
  const StoredSettings loaded = ParseSettings(file, "/home/ann/Dokumente/");
  // The shortened file loads equal to Edited, because index 11 comes back disabled, just as Edited
  // has it.
  EXPECT_EQ(loaded, edited);
  for (const SourceList* sources :
       {&loaded.correction.created.sources, &loaded.correction.modified.sources}) {
    EXPECT_EQ((*sources)[kSourceCount - 1].index, 11);
    EXPECT_FALSE((*sources)[kSourceCount - 1].enabled);
  }
}

TEST(SettingsFile, AListWithTheJsonSidecarsRoundTripsByteEqual) {
  StoredSettings settings = Edited();
  // "JSON taken" first in both lists, checked.
  for (SourceList* sources :
       {&settings.correction.created.sources, &settings.correction.modified.sources}) {
    // Rotating by one moves the last entry, index 11, to the front and shifts the rest back by one
    // position.
    std::rotate(sources->begin(), sources->end() - 1, sources->end());
    (*sources)[0].enabled = true;
  }
  const std::string bytes = SerializeSettings(settings);
  EXPECT_NE(bytes.find("CreatedListEntries = 11,1;7,1;"), std::string::npos);
  EXPECT_NE(bytes.find("ModifiedListEntries = 11,1;0,1;"), std::string::npos);
  const StoredSettings loaded = ParseSettings(bytes, "/home/ann/Dokumente/");
  EXPECT_EQ(loaded, settings);
  // Written over its own bytes, the file must come back unchanged.
  EXPECT_EQ(SerializeSettings(loaded, bytes), bytes);
}

TEST(SettingsFile, MalformedListsFallBackToTheDefault) {
  for (const char* bad :
       {"", "garbage", "0,1;1,1;2,1", "0,1;0,1;2,1;3,1;4,0;5,0;6,0;7,0;8,0;9,0;10,0;",
        "0,1;1,1;2,1;3,1;4,0;5,0;6,0;7,0;8,0;9,0;12,0;10,0",
        "0,1;1,1;2,1;3,1;4,0;5,0;6,0;7,0;8,0;9,0;10,0;11,0;12,0",
        "-1,1;1,1;2,1;3,1;4,0;5,0;6,0;7,0;8,0;9,0;10,0"}) {
    EXPECT_EQ(DecodeSourceList(bad), DefaultSourceList()) << bad;
  }
  // Only "1" enables.
  const SourceList list = DecodeSourceList("0,2;1,yes;2,1;3,1;4,0;5,0;6,0;7,0;8,0;9,0;10,1");
  EXPECT_FALSE(list[0].enabled);
  EXPECT_FALSE(list[1].enabled);
  EXPECT_TRUE(list[10].enabled);
}

TEST(SettingsFile, ReadsLooselyWrittenFiles) {
  // No byte-order mark: Latin-1. Keys in any case, blanks and tabs around, unknown keys ignored.
  const std::string latin1 =
      "dirlevels\t =  2 \r\n"
      "REKURSIV=0\n"
      "LastDirectory =   /home/j\xF6rg/  \r\n"
      "DateFormatCreated = Urlaub DD.MM.YYYY\r\n"
      "Unknown = 5\r\n"
      "DateModifiedFixed = 3.12.2017,9:10:55\r\n";
  // Without a byte-order mark the text is read as Latin-1, so byte F6 becomes the UTF-8 pair C3 B6
  // below.
  const StoredSettings settings = ParseSettings(latin1, "/docs/");
  EXPECT_EQ(settings.correction.depth_limit, 2);
  EXPECT_FALSE(settings.correction.recursive);
  EXPECT_EQ(settings.last_directory, "/home/j\xC3\xB6rg/");
  // Blanks inside the value stay; only those around it are trimmed.
  EXPECT_EQ(settings.correction.created.pattern, "Urlaub DD.MM.YYYY");
  // Fields are taken by position: a short form gives what the positions hold.
  ASSERT_TRUE(settings.correction.modified.fixed.has_value());
  EXPECT_EQ(settings.correction.modified.fixed->day, 3);

  const StoredSettings utf8 =
      ParseSettings("\xEF\xBB\xBF\r\nLastDirectory = /home/j\xC3\xB6rg/\r\n", "/d/");
  EXPECT_EQ(utf8.last_directory, "/home/j\xC3\xB6rg/");
}

TEST(SettingsFile, TextWithoutByteOrderMarkIsUtf8WhenItIsValidUtf8ElseLatin1) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"LastDirectory = /tmp/B\xC3\xBC"
       "cher\r\n",
       "/tmp/B\xC3\xBC"
       "cher"},  // UTF-8
      {"LastDirectory = /tmp/B\xFC"
       "cher\r\n",
       "/tmp/B\xC3\xBC"
       "cher"},                                                                    // Latin-1
      {"LastDirectory = /tmp/\xC3\xBC\xFC\r\n", "/tmp/\xC3\x83\xC2\xBC\xC3\xBC"},  // mixed: Latin-1
      {"LastDirectory = /tmp/plain\r\n", "/tmp/plain"},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(ParseSettings(bytes, "/d/").last_directory, expected) << bytes;
  }
}

// A saved limit up to 20 comes back as saved, and anything above comes back as 20.
TEST(SettingsFile, ADepthLimitReloadsAsALimitNoWiderThanTheSavedOne) {
  // The analysis raises the limit to the start folder's depth, which may be above 20.
  struct Case {
    int saved;
    int reloaded;
  };
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{20, 20}, Case{21, 20}, Case{24, 20}}) {
    StoredSettings settings = Edited();
    settings.correction.depth_limit = c.saved;
    EXPECT_EQ(ParseSettings(SerializeSettings(settings), "/d/").correction.depth_limit, c.reloaded)
        << c.saved;
  }
  // A file that holds a deeper limit (an older version wrote them) still reads as a limit.
  for (const auto& [text, limit] : std::vector<std::pair<std::string, int>>{
           {"DirLevels = 24", 20}, {"DirLevels = 99999999999", 20}, {"DirLevels = -3", 0}}) {
    EXPECT_EQ(ParseSettings(text, "/d/").correction.depth_limit, limit) << text;
  }
}

TEST(SettingsFile, AValueWithATabOrLineBreakIsNeverWritten) {
  for (const std::string& bad :
       std::vector<std::string>{"/tmp/x\nCorrectModified = 0/", "/tmp/x\rCorrectModified = 0/",
                                "/tmp/a\tb/", std::string("/tmp/nul\0x/", 11)}) {
    SCOPED_TRACE(bad);
    StoredSettings settings = Edited();
    // Edited leaves Modified off. Switching it on shows whether the injected "CorrectModified = 0"
    // line would take effect.
    settings.correction.modified.correct = true;
    settings.last_directory = bad;
    settings.correction.created.pattern = bad;
    settings.last_log = bad;
    // Into a new file: the keys are left out and read back as their defaults.
    const std::string fresh = SerializeSettings(settings);
    // No "/tmp/" in the output means none of the three bad values was written, not even in part.
    EXPECT_EQ(fresh.find("/tmp/"), std::string::npos);
    const StoredSettings reloaded = ParseSettings(fresh, "/d/");
    // The injected line did not become a key of its own.
    EXPECT_TRUE(reloaded.correction.modified.correct);
    EXPECT_EQ(reloaded.last_directory, "");
    EXPECT_EQ(reloaded.correction.created.pattern, "");
    // Over an existing file: its old lines of those keys stay.
    const std::string old = SerializeSettings(Edited());
    // With the existing file given, the lines of the refused keys keep their old values, while the
    // other keys are still written.
    const StoredSettings kept = ParseSettings(SerializeSettings(settings, old), "/d/");
    EXPECT_EQ(kept.last_directory, Edited().last_directory);
    EXPECT_EQ(kept.correction.created.pattern, Edited().correction.created.pattern);
    EXPECT_EQ(kept.last_log, Edited().last_log);
    EXPECT_TRUE(kept.correction.modified.correct);
  }
}

TEST(SettingsFile, SavingKeepsUnknownLinesAndSectionsInPlace) {
  test::TempFolder folder;
  // LF line ends, a comment line, an unknown key, a key in lower case, an empty line and a section
  // whose keys are not ours.
  const std::string path = folder.WriteFile("Kalvento.ini",
                                            "; written by the desktop program\n"
                                            "DirLevels = 7\n"
                                            "GuiTheme = dark\n"
                                            "rekursiv=1\n"
                                            "\n"
                                            "[Window]\n"
                                            "Splitter = 120\n"
                                            "LastDirectory = /in/a/section/\n");
  StoredSettings settings = Edited();
  settings.last_directory =
      "/home/ann/B\xC3\xBC"
      "cher/";
  ASSERT_TRUE(SaveSettings(path, settings));
  const std::string saved = test::ReadFileBytes(path);
  // The save adds the byte-order mark that the old file lacked.
  ASSERT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> lines;
  std::istringstream in(saved.substr(3));
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty());
    // Every line is written with CRLF, even those that had LF only.
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    lines.push_back(line);
  }
  // Our keys in their old places with the new values, the missing ones before the section.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], "; written by the desktop program");
  // Known keys are rewritten in place with the new values, and "rekursiv" is written back with its
  // usual name.
  EXPECT_EQ(lines[1], "DirLevels = 3");
  EXPECT_EQ(lines[2], "GuiTheme = dark");
  EXPECT_EQ(lines[3], "Rekursiv = 0");
  EXPECT_EQ(lines[4], "");
  // LastDirectory inside the section does not count, so it is added as a missing key. The missing
  // keys follow the empty line, in their usual order.
  EXPECT_EQ(lines[5],
            "LastDirectory = /home/ann/B\xC3\xBC"
            "cher/");
  const size_t section = std::find(lines.begin(), lines.end(), "[Window]") - lines.begin();
  // The section's header and its two lines end the file; every added key goes before it.
  ASSERT_EQ(section + 3, lines.size());
  EXPECT_EQ(lines[section - 1], "MainWindowHeight = 0");
  EXPECT_EQ(lines[section + 1], "Splitter = 120");
  EXPECT_EQ(lines[section + 2], "LastDirectory = /in/a/section/");
  // The file reads back as what was saved, despite the unknown lines.
  EXPECT_EQ(LoadSettings(path, "/d/"), settings);
  // Saving again changes nothing.
  ASSERT_TRUE(SaveSettings(path, settings));
  EXPECT_EQ(test::ReadFileBytes(path), saved);
}

TEST(SettingsFile, SavingWritesThroughALinkAndKeepsTheMode) {
  test::TempFolder folder;
  const std::string target = folder.WriteFile("dotfiles/Kalvento.ini", "Custom = 1\r\n");
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  const std::string link = folder.path() + "Kalvento.ini";
  // The link points at the file with a relative path.
  ASSERT_EQ(symlink("dotfiles/Kalvento.ini", link.c_str()), 0);
  const StoredSettings edited = Edited();
  ASSERT_TRUE(SaveSettings(link, edited));
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  // The link is still a link after the save, so the new bytes went to its target.
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // The target keeps its 0600 permissions.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(LoadSettings(link, "/d/"), edited);
  EXPECT_NE(test::ReadFileBytes(target).find("Custom = 1\r\n"), std::string::npos);
  // The save leaves no extra file in the target's folder.
  EXPECT_EQ(test::EntryNames(folder.path() + "dotfiles/"),
            std::vector<std::string>{"Kalvento.ini"});
}

TEST(SettingsFile, AFixedDateComesBackFromItsPositionsWhateverTheYear) {
  for (const CalendarTime& record :
       {CalendarTime{2017, 12, 3, 9, 10, 55}, CalendarTime{201, 1, 2, 3, 4, 5},
        CalendarTime{7, 1, 2, 3, 4, 5}, CalendarTime{-5, 1, 2, 3, 4, 5}}) {
    EXPECT_EQ(DecodeFixedDate(EncodeFixedDate(record)), record) << EncodeFixedDate(record);
  }
  // The year is padded with zeros to four digits, so 201 is written as 0201.
  EXPECT_EQ(EncodeFixedDate({201, 12, 3, 9, 10, 55}), "03.12.0201,09:10:55");
}

TEST(SettingsFile, GarbageValuesReadAsZeroOrDefaults) {
  const std::string garbage =
      "\xEF\xBB\xBF\r\n"
      "DirLevels = abc\r\n"
      "Rekursiv = x\r\n"
      "CorrectCreated = no\r\n"
      "ShiftCreated = 1\r\n"
      "ShiftCreatedHours = -5\r\n"
      "ShiftCreatedMinutes = 75\r\n"
      "ShiftCreatedSeconds = 12abc\r\n"
      "ShiftCreatedSign = ?\r\n"
      "ExportDateiTyp = 9\r\n"
      "MainWindowWidth = 99999999999999999999\r\n"
      "CreatedListEntries = ;;;\r\n";
  // Each key has garbage of its own: no number, a bad flag, a negative, a value over its range,
  // trailing letters, an unknown sign, an out-of-range type, a number too large to hold and a list
  // of empty entries.
  const StoredSettings settings = ParseSettings(garbage, "/d/");
  const CorrectionSettings& c = settings.correction;
  EXPECT_EQ(c.depth_limit, 0);
  // Only "1" switches on, so "x" and "no" read as off.
  EXPECT_FALSE(c.recursive);
  EXPECT_FALSE(c.created.correct);
  EXPECT_EQ(c.created.shift_hours, 0);
  // 75 minutes are clamped to 59, a negative hour count reads as 0, and "12abc" keeps its leading
  // 12.
  EXPECT_EQ(c.created.shift_minutes, 59);
  EXPECT_EQ(c.created.shift_seconds, 12);
  EXPECT_EQ(c.created.shift_sign, "+");
  // With 0 hours, 59 minutes and 12 seconds the shift is 3552 seconds.
  EXPECT_EQ(c.created.ShiftSeconds(), 59 * 60 + 12);
  EXPECT_EQ(c.created.sources, DefaultSourceList());
  EXPECT_EQ(settings.export_type, 0);
  // An overflowing number is clamped to the largest 32-bit value, not wrapped around.
  EXPECT_EQ(settings.window_width, INT32_MAX);
  // CorrectModified is absent, so it keeps its default.
  EXPECT_TRUE(c.modified.correct);
}

TEST(SettingsFile, ShiftSecondsFollowTheSign) {
  TargetSettings target;
  target.shift_hours = 1;
  target.shift_minutes = 2;
  target.shift_seconds = 3;
  EXPECT_EQ(target.ShiftSeconds(), 0);  // shift off
  target.shift_on = true;
  // 1 hour, 2 minutes and 3 seconds make 3600 + 120 + 3 = 3723.
  EXPECT_EQ(target.ShiftSeconds(), 3723);
  target.shift_sign = "-";
  EXPECT_EQ(target.ShiftSeconds(), -3723);
  target.shift_hours = kMaxShiftHours;
  // At the largest hour count the minutes and seconds still add their 123 seconds.
  EXPECT_EQ(target.ShiftSeconds(), -(kMaxShiftHours * 3600 + 123));
}

TEST(SettingsFile, UnwritableFileIsReportedAndNothingIsLeft) {
  test::TempFolder folder;
  // A folder that does not exist makes the save fail.
  EXPECT_FALSE(SaveSettings(folder.path() + "missing/sub/Kalvento.ini", Edited()));
  // A full disk leaves the old file as it was.
  const std::string path = folder.WriteFile("Kalvento.ini", "DirLevels = 5\r\n");
  // From here on, file writes fail after 20. The reset to -1 afterwards keeps the failure from
  // reaching later tests.
  platform::FailFileWritesAfterForTesting(20);
  EXPECT_FALSE(SaveSettings(path, Edited()));
  platform::FailFileWritesAfterForTesting(-1);
  EXPECT_EQ(test::ReadFileBytes(path), "DirLevels = 5\r\n");
  // No partly written file is left beside the old one.
  EXPECT_EQ(test::EntryNames(folder.path()), std::vector<std::string>{"Kalvento.ini"});
}

}  // namespace
}  // namespace kalvento

namespace kalvento {
namespace {

// The image reader is written only where the file has it or it is not the default, so a file
// of an earlier version comes back byte for byte.
TEST(SettingsFile, ImageReaderRoundTripsWhetherTheFileHasItOrNot) {
  // With the default reader and no earlier file, the key is not written at all.
  const std::string without = SerializeSettings(Edited());
  EXPECT_EQ(without.find("ImageReader"), std::string::npos);
  struct Case {
    std::string file;
    ImageReader expected;
  };
  const Case cases[] = {
      {without, ImageReader::kAuto},
      {without + "ImageReader = exiftool\r\n", ImageReader::kExifTool},
      {without + "ImageReader = auto\r\n", ImageReader::kAuto},
      {without + "ImageReader = exiftool\r\n[Other]\r\nKey = 1\r\n", ImageReader::kExifTool},
  };
  for (const Case& c : cases) {
    const StoredSettings loaded = ParseSettings(c.file, "/elsewhere/");
    EXPECT_EQ(loaded.correction.image_reader, c.expected) << c.file;
    // Written over its own text, every case returns the same bytes.
    EXPECT_EQ(SerializeSettings(loaded, c.file), c.file);
  }
  // Chosen in a file without the key, it is added; back to the default, the line stays.
  StoredSettings chosen = ParseSettings(without, "/elsewhere/");
  chosen.correction.image_reader = ImageReader::kExifTool;
  const std::string with = SerializeSettings(chosen, without);
  // A chosen reader in a file without the key adds its line at the end.
  EXPECT_NE(with.find("\r\nImageReader = exiftool\r\n"), std::string::npos);
  chosen.correction.image_reader = ImageReader::kAuto;
  // Back at the default, the line is kept and says "auto".
  EXPECT_NE(SerializeSettings(chosen, with).find("\r\nImageReader = auto\r\n"), std::string::npos);
  // The value is read without regard to case, and an unknown one gives kAuto.
  EXPECT_EQ(ParseSettings("ImageReader = ExifTool\r\n", "/").correction.image_reader,
            ImageReader::kExifTool);
  EXPECT_EQ(ParseSettings("ImageReader = fast\r\n", "/").correction.image_reader,
            ImageReader::kAuto);
}

// The language joined the file later: a file that does not name it keeps its bytes while the
// language follows the locale; a chosen language is written, and read back.
TEST(SettingsFile, TheLanguageIsWrittenOnlyWhenChosenOrAlreadyInTheFile) {
  const StoredSettings edited = Edited();
  const std::string older = SerializeSettings(edited);
  EXPECT_EQ(older.find("Language"), std::string::npos);
  // A file without the key reads as "auto", and writing it back over itself keeps its bytes.
  EXPECT_EQ(ParseSettings(older, "/d/").language, "auto");
  EXPECT_EQ(SerializeSettings(ParseSettings(older, "/d/"), older), older);

  StoredSettings english = edited;
  english.language = "en";
  const std::string chosen = SerializeSettings(english, older);
  // A chosen language is appended as the last line.
  EXPECT_EQ(chosen, older + "Language = en\r\n");
  EXPECT_EQ(ParseSettings(chosen, "/d/"), english);
  // Back to automatic: the line stays and says so.
  const std::string back = SerializeSettings(edited, chosen);
  EXPECT_EQ(back, older + "Language = auto\r\n");
  EXPECT_EQ(SerializeSettings(ParseSettings(back, "/d/"), back), back);

  struct Case {
    const char* line;
    const char* language;
  };
  for (const Case& c : {Case{"Language = de\r\n", "de"}, Case{"language=EN\r\n", "en"},
                        Case{"Language = fr\r\n", "auto"}, Case{"Language = \r\n", "auto"}}) {
    EXPECT_EQ(ParseSettings(older + c.line, "/d/").language, c.language) << c.line;
  }
}

}  // namespace
}  // namespace kalvento
