// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of the list's lines: the split into fields, the mark a click flips, the folder and
// file a line names and which lines may be taken out.

#include "engine/list_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalvento {
namespace {

// A list as an analysis leaves it: header, spacer, then per folder its line, files and a spacer.
ResultList SampleList() {
  ResultList list;
  list.lines = {
      {"Name\tCreated\tNew\tModified\tNew\tInfo\tInfo", 1},  // 0
      {" ", 0},                                              // 1
      {"/photos/", 1},                                       // 2
      {"a.jpg\t2019\t\t2019\t\t\t", 1},                      // 3
      {"b c.jpg \t2019\t\t2019\t\t\t", 0},                   // 4
      {" ", 0},                                              // 5
      {"/photos/tab\there/", 1},                             // 6
      {"d.jpg\t2020\t\t2020\t\t\t", 1},                      // 7
      {" ", 0},                                              // 8
      {"Stopped by the user.", 0},                           // 9
  };
  list.file_count = 3;
  return list;
}

std::vector<std::string> Texts(const RowFields& fields) {
  return std::vector<std::string>(fields.text.begin(), fields.text.begin() + fields.count);
}

TEST(ListLineTest, ARowSplitsAtItsTabsIntoAtMostSevenFields) {
  struct Case {
    std::string row;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"", {""}},
      {"name", {"name"}},
      {"a\t", {"a", ""}},
      {"\t\t", {"", "", ""}},
      {" a b \t1\t2", {" a b ", "1", "2"}},
      {"1\t2\t3\t4\t5\t6\t7", {"1", "2", "3", "4", "5", "6", "7"}},
      // A row never holds more; the seventh field ends at the next tab.
      {"1\t2\t3\t4\t5\t6\t7\t8\t9", {"1", "2", "3", "4", "5", "6", "7"}},
      {"/a/tab\tin/", {"/a/tab", "in/"}},
  };
  for (const Case& c : cases) {
    const RowFields fields = SplitFields(c.row);
    EXPECT_EQ(Texts(fields), c.fields) << c.row;
    for (size_t i = static_cast<size_t>(fields.count); i < kColumnCount; ++i) {
      EXPECT_TRUE(fields.text[i].empty()) << c.row;
    }
    // The copying split of the engine's rows agrees field for field.
    const auto copied = SplitRow(c.row);
    for (size_t i = 0; i < kColumnCount; ++i) EXPECT_EQ(copied[i], fields.text[i]) << c.row;
  }
}

TEST(ListLineTest, AFolderLineIsOneFieldAsTheListShowsIt) {
  EXPECT_EQ(Texts(FieldsOfLine("/a/tab\tin/")), std::vector<std::string>{"/a/tab\tin/"});
  EXPECT_EQ(Texts(FieldsOfLine("/")), std::vector<std::string>{"/"});
  EXPECT_EQ(Texts(FieldsOfLine("a\tb")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Texts(FieldsOfLine("/a\tb")), (std::vector<std::string>{"/a", "b"}));
}

TEST(ListLineTest, TheReaderGivesEveryFieldAndWhatFollows) {
  FieldReader reader("d1\td2\t/path/with\ttab");
  EXPECT_EQ(reader.Next(), "d1");
  EXPECT_EQ(reader.Rest(), "d2\t/path/with\ttab");
  EXPECT_EQ(reader.Next(), "d2");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.Rest(), "/path/with\ttab");
  EXPECT_EQ(reader.Next(), "/path/with");
  EXPECT_EQ(reader.Next(), "tab");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Rest(), "");
  EXPECT_EQ(reader.Next(), "");
}

TEST(ListLineTest, AClickOnAMarkFlipsTheLineAndWhatItHeads) {
  // The marks of lines 0 to 9 after a click on `line`; SampleList's marks are 1011001100.
  struct Case {
    size_t line;
    std::string marks;
  };
  const Case cases[] = {
      {0, "0000000000"},   // the header clears every line
      {2, "1000001100"},   // a folder line its files, up to the spacer
      {4, "1011101100"},   // a file line only itself
      {6, "1011000000"},   // a folder whose path holds a tab is a folder all the same
      {1, "1111001100"},   // a spacer only itself
      {9, "1011001101"},   // a note only itself
      {10, "1011001100"},  // past the end: nothing
  };
  for (const Case& c : cases) {
    ResultList list = SampleList();
    FlipMark(list, c.line);
    std::string marks;
    for (const ResultLine& line : list.lines) marks += static_cast<char>('0' + line.mark);
    EXPECT_EQ(marks, c.marks) << "line " << c.line;
  }
  ResultList list = SampleList();
  list.lines[0].mark = 0;
  FlipMark(list, 0);
  for (const ResultLine& line : list.lines) EXPECT_EQ(line.mark, 1);
}

TEST(ListLineTest, EachLineNamesItsFolderAndFile) {
  struct Case {
    size_t line;
    std::string folder;
    std::string file;
  };
  const Case cases[] = {
      {0, "", ""},
      {1, "", ""},
      {2, "/photos/", "/photos/"},
      {3, "/photos/", "/photos/a.jpg"},
      {4, "/photos/", "/photos/b c.jpg "},  // a name keeps its blanks
      {5, "", ""},
      {6, "/photos/tab\there/", "/photos/tab\there/"},
      {7, "/photos/tab\there/", "/photos/tab\there/d.jpg"},
      {9, "/photos/tab\there/", "/photos/tab\there/Stopped by the user."},
      {10, "", ""},
  };
  const ResultList list = SampleList();
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOfLine(list, c.line), c.folder) << "line " << c.line;
    EXPECT_EQ(FileOfLine(list, c.line), c.file) << "line " << c.line;
  }
  // A line above every folder names none; a folder line with blanks around it is found.
  ResultList loose;
  loose.lines = {{"header", 1}, {"x\ty", 1}, {" /b/ ", 0}, {"c\td", 1}};
  EXPECT_EQ(FolderOfLine(loose, 1), "");
  EXPECT_EQ(FileOfLine(loose, 3), "/b/c");
}

TEST(ListLineTest, OnlyAFileLineIsTakenOut) {
  struct Case {
    size_t line;
    bool removed;
  };
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, true},  {4, true},
                        {5, false}, {6, false}, {7, true},  {9, false}, {10, false}};
  for (const Case& c : cases) {
    ResultList list = SampleList();
    const std::vector<ResultLine> before = list.lines;
    EXPECT_EQ(RemoveFileLine(list, c.line), c.removed) << "line " << c.line;
    EXPECT_EQ(list.lines.size(), before.size() - (c.removed ? 1 : 0)) << "line " << c.line;
    EXPECT_EQ(list.file_count, c.removed ? 2 : 3) << "line " << c.line;
    if (c.removed) EXPECT_EQ(list.lines[c.line].text, before[c.line + 1].text);
  }
  ResultList none;
  none.lines = {{"header", 1}, {"/a/", 1}, {"f\t1", 1}};
  EXPECT_TRUE(RemoveFileLine(none, 2));
  EXPECT_EQ(none.file_count, 0);  // never below zero
}

}  // namespace
}  // namespace kalvento
