// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The result grid on a list built here: what it paints, marks, selects and finds.
#include "ui/result_grid.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <functional>
#include <string>

#include "engine/result_list.h"
#include "texts/text_table.h"
#include "ui/grid_colours.h"

using namespace kalvento;
using kalvento::ui::ContrastRatio;
using kalvento::ui::GridColours;
using kalvento::ui::GridColoursFor;
using kalvento::ui::ResultGrid;

namespace {

// Header, spacer, then two folders of files as an analysis writes them.
ResultList SmallList() {
  ResultList list;
  const auto add = [&](std::string text, uint8_t mark) { list.lines.push_back({text, mark}); };
  add("Name\tErstellt\tErstellt neu\tGeändert\tGeändert neu\tQuelle\tQuelle", 1);
  add(" ", 0);
  add("/photos/2019/", 1);
  add("a.jpg\t01.01.2020 10:00:00\t<- 14.07.2019 10:12:33\t01.01.2020\t\tEXIF\t", 1);
  add("b.jpg\t01.01.2020 10:00:00\t!! 14.07.2019 10:12:33\t01.01.2020\t\tEXIF\t", 1);
  add("c.jpg\t01.01.2020 10:00:00\t<- 14.07.2019 10:12:33\t!! 01.01.2020\t\tEXIF\t", 0);
  add(" ", 0);
  add("/photos/2020/", 1);
  add("d.jpg\t02.02.2020 10:00:00\t15.08.2020 08:00:00\t02.02.2020\t\tEXIF\t", 1);
  // The name starts with the UTF-8 bytes of "ä" and holds the byte 0xFF, which never occurs in
  // valid UTF-8.
  add("\xC3\xA4pfel_\xFF.jpg\t03.03.2020\tx\t\t\t\t", 1);
  add(" ", 0);
  list.widths = {0, 12, 19, 22, 14, 12, 6, 6};
  list.file_count = 5;
  return list;
}

// Owns the list and the grid drawn from it; list_ is declared before grid_ so it is built first,
// as members start in declaration order. The tests read marks from fixture.list() after clicks, so
// the grid works on this list itself.
class GridFixture {
 public:
  explicit GridFixture(ResultList list, QSize size = QSize(741, 300))
      : list_(std::move(list)), grid_(list_, nullptr) {
    grid_.resize(size);
    grid_.show();
    // Release lets the grid read the list; AHeldGridReadsNothing shows a held grid reads none of
    // it.
    grid_.Release();
  }
  ResultGrid& grid() { return grid_; }
  ResultList& list() { return list_; }

  // The point in the viewport where a click lands at list x `click_x` on `line`.
  QPoint At(int line, int click_x) {
    return {click_x - 3 - grid_.horizontalScrollBar()->value(),
            (line - grid_.TopLine()) * grid_.LineHeight() + grid_.LineHeight() / 2};
  }
  void Click(int line, int click_x, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(grid_.viewport(), button, Qt::NoModifier, At(line, click_x));
  }
  QImage Shot() { return grid_.viewport()->grab().toImage(); }
  // The pixels of `line` between list x `from` and `to` (the whole row by default).
  void ForEachPixel(const QImage& shot, int line, const std::function<void(QColor)>& take,
                    int from = 0, int to = 1 << 20) {
    // Rows run from the line's top to the next line's top; columns are clamped to the image, so
    // the default `to` of 1 << 20 reaches the right edge and a negative start is raised to 0.
    const int top = (line - grid_.TopLine()) * grid_.LineHeight();
    const int x0 = -grid_.horizontalScrollBar()->value();
    for (int y = top; y < top + grid_.LineHeight(); ++y) {
      for (int x = std::max(0, x0 + from); x < std::min(shot.width(), x0 + to); ++x) {
        take(shot.pixelColor(x, y));
      }
    }
  }

 private:
  ResultList list_;
  ResultGrid grid_;
};

std::string Marks(const ResultList& list) {
  std::string marks;
  // One character per list line, '1' for any mark above zero.
  for (const ResultLine& line : list.lines) marks += line.mark > 0 ? '1' : '0';
  return marks;
}

// A pixel is green or red when that channel beats both others by more than 60, so (20, 150, 30) is
// green; IsTinted calls a pixel coloured once neighbouring channels differ by more than 8, so
// (120, 120, 120) counts as grey.
bool IsGreen(const QColor& c) { return c.green() - c.red() > 60 && c.green() - c.blue() > 60; }
bool IsRed(const QColor& c) { return c.red() - c.green() > 60 && c.red() - c.blue() > 60; }
bool IsTinted(const QColor& c) {
  return std::abs(c.red() - c.green()) > 8 || std::abs(c.green() - c.blue()) > 8;
}

}  // namespace

// Each case builds its own fixture, so marks and selection never carry over between cases; the
// application style set in the dark palette case does.
class ResultGridTest : public QObject {
  Q_OBJECT

 private slots:
  void SquaresFlipTheHeaderAFolderOrALine() {
    GridFixture fixture(SmallList());
    const int square = fixture.grid().CharWidth();  // inside 0 < x < 2 characters
    // The header unmarks every line, folders and spacers too; a second click marks them all.
    QCOMPARE(Marks(fixture.list()), std::string("10111001110"));
    fixture.Click(0, square);
    QCOMPARE(Marks(fixture.list()), std::string("00000000000"));
    fixture.Click(0, square);
    QCOMPARE(Marks(fixture.list()), std::string("11111111111"));
    // A folder flips exactly its files, up to the spacer.
    fixture.list() = SmallList();
    fixture.Click(2, square);
    QCOMPARE(Marks(fixture.list()), std::string("10000001110"));
    fixture.Click(2, square);
    QCOMPARE(Marks(fixture.list()), std::string("10111101110"));
    // A file line flips only itself; Space does the same for the selected line.
    fixture.Click(4, square);
    QCOMPARE(Marks(fixture.list()), std::string("10110101110"));
    QTest::keyClick(&fixture.grid(), Qt::Key_Space);
    QCOMPARE(Marks(fixture.list()), std::string("10111101110"));
  }

  void AClickRightOfTheSquareSelectsTheCellOnly() {
    GridFixture fixture(SmallList());
    const std::string before = Marks(fixture.list());
    QSignalSpy counter(&fixture.grid(), &ResultGrid::LineCounterChanged);
    // Two character widths plus a pixel lands just past the square, in the name cell.
    const int just_right = 2 * fixture.grid().CharWidth() + 1;
    fixture.Click(4, just_right);
    QCOMPARE(Marks(fixture.list()), before);
    QCOMPARE(fixture.grid().SelectedLine(), 4);
    QCOMPARE(fixture.grid().CurrentCellText(), QStringLiteral("b.jpg"));
    QCOMPARE(counter.last().first().toString(),
             QString::fromStdString(Text("GAD00221")) + QStringLiteral(" 5 / 11"));
    // A right click on a square selects and asks for the menu but changes no mark.
    QSignalSpy menu(&fixture.grid(), &ResultGrid::MenuRequested);
    fixture.Click(5, fixture.grid().CharWidth(), Qt::RightButton);
    QCOMPARE(fixture.grid().SelectedLine(), 5);
    QCOMPARE(Marks(fixture.list()), before);
    // Passes whether the signal came during the click or arrives within a second.
    QVERIFY(menu.count() == 1 || menu.wait(1000));
  }

  void RowsColoursAndMarksArePainted() {
    GridFixture fixture(SmallList());
    const QImage shot = fixture.Shot();
    // The top pixel row of a line holds no text.
    const int x = fixture.grid().ColumnStart(2) - 10;
    QCOMPARE(shot.pixelColor(x, 0 * fixture.grid().LineHeight()).rgb(),
             QColor(ResultGrid::kHeaderColour).rgb());
    QCOMPARE(shot.pixelColor(x, 2 * fixture.grid().LineHeight()).rgb(),
             QColor(ResultGrid::kFolderColour).rgb());
    QCOMPARE(shot.pixelColor(x, 3 * fixture.grid().LineHeight()).rgb(),
             QColor(ResultGrid::kRowColour).rgb());
    // The bar left of column 2 is dark grey, the one left of column 3 light grey.
    const int bar2 = fixture.grid().ColumnStart(2) - 6;
    const int bar3 = fixture.grid().ColumnStart(3) - 6;
    QCOMPARE(shot.pixelColor(bar2, 3 * fixture.grid().LineHeight()).rgb(),
             QColor(ResultGrid::kEvenBarColour).rgb());
    QCOMPARE(shot.pixelColor(bar3 + 1, 3 * fixture.grid().LineHeight()).rgb(),
             QColor(ResultGrid::kOddBarColour).rgb());
    // Marked: "<-" green, "!!" red.
    bool green = false;
    bool red = false;
    fixture.ForEachPixel(shot, 3, [&](QColor c) { green |= IsGreen(c); });
    fixture.ForEachPixel(shot, 4, [&](QColor c) { red |= IsRed(c); });
    QVERIFY(green);
    QVERIFY(red);
    // Unmarked: all grey, its "<-" and "!!" fields too.
    int tinted = 0;
    int inked = 0;
    fixture.ForEachPixel(shot, 5, [&](QColor c) {
      tinted += IsTinted(c);
      inked += c.red() < 200 && c.rgb() != QColor(ResultGrid::kEvenBarColour).rgb();
    });
    QCOMPARE(tinted, 0);
    QVERIFY(inked > 50);
  }

  void TheSelectedCellIsOnTheHighlightColour() {
    GridFixture fixture(SmallList());
    fixture.Click(3, fixture.grid().ColumnStart(3) + 5);
    QCOMPARE(fixture.grid().CurrentCellText(), QStringLiteral("<- 14.07.2019 10:12:33"));
    const QImage shot = fixture.Shot();
    const QRgb highlight = fixture.grid().HighlightColour().rgb();
    const int top = 3 * fixture.grid().LineHeight();
    // The highlight reaches 3 pixels left of the column start, while one pixel into the columns on
    // either side is not highlighted.
    QCOMPARE(shot.pixelColor(fixture.grid().ColumnStart(3) - 3, top).rgb(), highlight);
    QVERIFY(shot.pixelColor(fixture.grid().ColumnStart(2) + 1, top).rgb() != highlight);
    QVERIFY(shot.pixelColor(fixture.grid().ColumnStart(4) + 1, top).rgb() != highlight);
  }

  void SearchFindsItsColumnAndScrollsItIntoView() {
    ResultList list = SmallList();
    list.widths = {0, 60, 60, 60, 60, 60, 60, 60};  // wider than the grid: column 3 is off screen
    GridFixture fixture(std::move(list));
    QVERIFY(fixture.grid().SearchFirst(QStringLiteral("  15.08.2020 ")));
    QCOMPARE(fixture.grid().SelectedLine(), 8);
    QCOMPARE(fixture.grid().CurrentCellText(), QStringLiteral("15.08.2020 08:00:00"));
    // Column 3's start in viewport pixels: it must lie on screen with at least 100 pixels to its
    // right, so the grid scrolled the found cell into view.
    const int start = fixture.grid().ColumnStart(3) - fixture.grid().horizontalScrollBar()->value();
    QVERIFY(start >= 0 && start < fixture.grid().viewport()->width() - 100);
    bool highlighted = false;
    const QRgb highlight = fixture.grid().HighlightColour().rgb();
    fixture.ForEachPixel(
        fixture.Shot(), 8, [&](QColor c) { highlighted |= c.rgb() == highlight; },
        fixture.grid().ColumnStart(3), fixture.grid().ColumnStart(4));
    QVERIFY(highlighted);
    // Nothing further: the selection stays.
    QVERIFY(!fixture.grid().SearchNext(QStringLiteral("15.08.2020")));
    QCOMPARE(fixture.grid().SelectedLine(), 8);
    // Without a hit from the top, nothing stays selected.
    QVERIFY(!fixture.grid().SearchFirst(QStringLiteral("nowhere")));
    QCOMPARE(fixture.grid().SelectedLine(), -1);
  }

  void SearchIgnoresCaseAlsoBeyondAscii_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("ASCII in another case") << "B.JPG" << 4;
    QTest::newRow("umlaut in another case") << "ÄPFEL" << 9;
    QTest::newRow("a folder") << "/PHOTOS/2020" << 7;
    QTest::newRow("a column title") << "geändert neu" << 0;
  }
  void SearchIgnoresCaseAlsoBeyondAscii() {
    QFETCH(QString, text);
    QFETCH(int, line);
    GridFixture fixture(SmallList());
    QVERIFY(fixture.grid().SearchFirst(text));
    QCOMPARE(fixture.grid().SelectedLine(), line);
  }

  void SearchNextGoesOnAfterTheSelectedLine() {
    GridFixture fixture(SmallList());
    QVERIFY(fixture.grid().SearchFirst(QStringLiteral("EXIF")));
    QCOMPARE(fixture.grid().SelectedLine(), 3);
    QVERIFY(fixture.grid().SearchNext(QStringLiteral("exif")));
    QCOMPARE(fixture.grid().SelectedLine(), 4);
    QCOMPARE(fixture.grid().CurrentCellText(), QStringLiteral("EXIF"));
  }

  void NamesThatAreNotUtf8ShowTheReplacementCharacter() {
    GridFixture fixture(SmallList());
    fixture.grid().SelectCell(9, fixture.grid().CharWidth() * 3);
    QCOMPARE(fixture.grid().CurrentCellText(), QStringLiteral("äpfel_\uFFFD.jpg"));
  }

  void PathsOfTheSelectedLine_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    // A file line gives the folder line above it and its own full path; a folder line gives itself
    // for both; spacer and header give empty strings.
    QTest::newRow("file line") << 4 << "/photos/2019/"
                               << "/photos/2019/b.jpg";
    QTest::newRow("folder line") << 7 << "/photos/2020/"
                                 << "/photos/2020/";
    QTest::newRow("spacer") << 6 << ""
                            << "";
    QTest::newRow("header") << 0 << ""
                            << "";
  }
  void PathsOfTheSelectedLine() {
    QFETCH(int, line);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    GridFixture fixture(SmallList());
    fixture.grid().SelectCell(line, 30);
    QCOMPARE(QString::fromStdString(fixture.grid().FolderOfSelection()), folder);
    QCOMPARE(QString::fromStdString(fixture.grid().FileOfSelection()), file);
  }

  void OnlyAFileLineIsRemoved() {
    GridFixture fixture(SmallList());
    // The header, the first spacer, a folder and the spacer between folders are each refused,
    // leaving eleven lines.
    for (int refused : {0, 1, 2, 6}) {
      fixture.grid().SelectCell(refused, 30);
      QVERIFY2(!fixture.grid().RemoveSelectedLine(), qPrintable(QString::number(refused)));
    }
    QCOMPARE(fixture.list().lines.size(), size_t{11});
    fixture.grid().SelectCell(4, 30);
    // Removing b.jpg lowers the file count from 5 to 4 and the line count from 11 to 10; c.jpg
    // moves up to index 4, which stays selected.
    QVERIFY(fixture.grid().RemoveSelectedLine());
    QCOMPARE(fixture.list().lines.size(), size_t{10});
    QCOMPARE(fixture.list().file_count, 4);
    QCOMPARE(fixture.grid().LineCount(), 10);
    QCOMPARE(fixture.grid().SelectedLine(), 4);  // the line that moved up
    QVERIFY(fixture.list().lines[4].text.starts_with("c.jpg\t"));
  }

  void AHundredLinesTwentyVisibleScrollFromZeroToEighty() {
    ResultList list;
    for (int i = 0; i < 100; ++i) list.lines.push_back({"f" + std::to_string(i) + "\tx", 1});
    list.widths = {0, 4, 1, 0, 0, 0, 0, 0};
    GridFixture fixture(std::move(list), QSize(400, 100));
    const int height = 20 * fixture.grid().LineHeight();
    // Adds the frame, the widget's height less the viewport's, so the viewport holds exactly 20
    // lines: scroll range 100 - 20 = 80 with a page of 20.
    fixture.grid().resize(400,
                          height + (fixture.grid().height() - fixture.grid().viewport()->height()));
    QCOMPARE(fixture.grid().VisibleLines(), 20);
    QCOMPARE(fixture.grid().verticalScrollBar()->minimum(), 0);
    QCOMPARE(fixture.grid().verticalScrollBar()->maximum(), 80);
    QCOMPARE(fixture.grid().verticalScrollBar()->pageStep(), 20);
    // Keys move the selection and the list follows it.
    fixture.grid().setFocus();
    QTest::keyClick(&fixture.grid(), Qt::Key_End);
    QCOMPARE(fixture.grid().SelectedLine(), 99);
    QCOMPARE(fixture.grid().TopLine(), 80);
    QTest::keyClick(&fixture.grid(), Qt::Key_PageUp);
    QCOMPARE(fixture.grid().SelectedLine(), 79);
    QTest::keyClick(&fixture.grid(), Qt::Key_Home);
    QCOMPARE(fixture.grid().TopLine(), 0);
  }

  void AHeldGridReadsNothing() {
    GridFixture fixture(SmallList());
    fixture.grid().SelectCell(4, 30);
    fixture.grid().Hold();
    fixture.list().lines.clear();  // as a run would, from its thread
    QVERIFY(fixture.grid().CurrentCellText().isEmpty());
    QVERIFY(!fixture.grid().SearchFirst(QStringLiteral("jpg")));
    fixture.Shot();  // paints the empty list without reading it
    fixture.list() = SmallList();
    // After Release the grid reads the refilled list and counts its eleven lines.
    fixture.grid().Release();
    QCOMPARE(fixture.grid().LineCount(), 11);
  }

  // Dark palettes as desktops give them: the Fusion style's usual dark one, one with a blue
  // selection on a near-black base, and one whose texts are dim already.
  void UnderADarkPaletteEveryTextReads_data() {
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("highlight");
    QTest::newRow("fusion dark") << QColor(42, 42, 42) << QColor(Qt::white) << QColor(42, 130, 218);
    QTest::newRow("blue on black")
        << QColor(35, 38, 41) << QColor(239, 240, 241) << QColor(61, 174, 233);
    QTest::newRow("dim text") << QColor(48, 48, 48) << QColor(150, 150, 150)
                              << QColor(110, 110, 110);
  }

  void UnderADarkPaletteEveryTextReads() {
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QFETCH(QColor, highlight);
    // The Fusion style stays set for the cases that follow, the light palette case included.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette dark = QApplication::style()->standardPalette();
    // lighter(125) makes a colour 25% lighter and lighter(150) 50%, so window, buttons and
    // alternate rows sit just above the base.
    dark.setColor(QPalette::Window, base.lighter(125));
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, base.lighter(150));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, base.lighter(125));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, highlight);
    dark.setColor(QPalette::HighlightedText, Qt::white);
    // Every background must be dark, lightness below 0.5, and every ink must reach a contrast of
    // at least 4.5:1 on every background; a failure names both colours and the ratio.
    const GridColours colours = GridColoursFor(dark);
    const std::pair<const char*, QColor> backs[] = {{"row", colours.row},
                                                    {"folder", colours.folder},
                                                    {"header", colours.header},
                                                    {"selected cell", colours.highlight}};
    const std::pair<const char*, QColor> inks[] = {{"text", colours.text},
                                                   {"unmarked", colours.unmarked},
                                                   {"written", colours.written},
                                                   {"failed", colours.failed}};
    for (const auto& [back_name, back] : backs) {
      QVERIFY2(back.lightnessF() < 0.5, back_name);
      for (const auto& [ink_name, ink] : inks) {
        const double contrast = ContrastRatio(ink, back);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 (%2) on %3 (%4): %5:1")
                                                 .arg(QLatin1String(ink_name), ink.name(),
                                                      QLatin1String(back_name), back.name())
                                                 .arg(contrast, 0, 'f', 2)));
      }
    }
    // Written stays green and failed red, so that they still say what they say.
    QVERIFY(colours.written.green() > colours.written.red() + 40);
    QVERIFY(colours.failed.red() > colours.failed.green() + 40);
    // And the list paints with them: a dark row, not the white of the light design.
    GridFixture fixture(SmallList());
    fixture.grid().setPalette(dark);
    const QImage shot = fixture.Shot();
    const int x = fixture.grid().ColumnStart(2) - 10;
    QCOMPARE(shot.pixelColor(x, 3 * fixture.grid().LineHeight()).rgb(), colours.row.rgb());
    QCOMPARE(shot.pixelColor(x, 0).rgb(), colours.header.rgb());
    bool written = false;
    fixture.ForEachPixel(shot, 3, [&](QColor c) {
      const QColor w = colours.written;
      written |= std::abs(c.red() - w.red()) + std::abs(c.green() - w.green()) +
                     std::abs(c.blue() - w.blue()) <
                 30;
    });
    QVERIFY(written);
  }

  void UnderALightPaletteTheDesignedGreysStay() {
    // A near-white base gives back the designed colours and black text unchanged.
    QPalette light = QApplication::style()->standardPalette();
    light.setColor(QPalette::Base, QColor(250, 250, 245));
    const GridColours colours = GridColoursFor(light);
    QCOMPARE(colours.row.rgb(), QColor(ResultGrid::kRowColour).rgb());
    QCOMPARE(colours.header.rgb(), QColor(ResultGrid::kHeaderColour).rgb());
    QCOMPARE(colours.folder.rgb(), QColor(ResultGrid::kFolderColour).rgb());
    QCOMPARE(colours.written.rgb(), QColor(ResultGrid::kWrittenColour).rgb());
    QCOMPARE(colours.failed.rgb(), QColor(ResultGrid::kFailedColour).rgb());
    QCOMPARE(colours.text.rgb(), QColor(Qt::black).rgb());
  }
};

// QTEST_MAIN makes the application the widgets and style need and runs every slot in turn.
QTEST_MAIN(ResultGridTest)
#include "result_grid_test.moc"
