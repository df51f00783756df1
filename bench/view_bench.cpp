// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// bench/view.sh's program: the result grid (offscreen, the window's size) over a list of N lines
// shaped as an analysis writes it, against the same grid over a list of 100 lines. Painting a
// screen, jumping to the end, handing the list back and searching must not grow with the list,
// and the grid must keep nothing per line. Prints one line per figure; exits non-zero when the
// grid showed or found the wrong line.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/result_list.h"
#include "texts/text_table.h"
#include "ui/result_grid.h"
#include "util/strings.h"

using namespace kalvento;

namespace {

constexpr size_t kDefaultLines = 1'000'000;
constexpr size_t kBaselineLines = 100;
constexpr int kWidth = 741;
constexpr int kHeight = 300;
// Repeats per round; the two grids take turns for kRounds rounds, so that a load that comes and
// goes on the machine falls on both.
constexpr int kRepeats = 10;
constexpr int kRounds = 4;
// Only in the last file line: once in ASCII (the byte-wise search), once with an umlaut (Qt's
// case folding).
constexpr const char* kLastName = "zz-letztes-Foto-Übersee.jpg";
const QString kAsciiNeedle = QStringLiteral("ZZ-LETZTES-FOTO");
const QString kFoldedNeedle = QStringLiteral("ÜBERSEE");

int failures = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what);
  ++failures;
}

double RssMiB() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0;
  long long resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// The best of `repeats` runs of `timed`, each after an untimed `prepare`.
double BestMs(int repeats, const std::function<void()>& prepare,
              const std::function<void()>& timed) {
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < repeats; ++i) {
    prepare();
    QElapsedTimer timer;
    timer.start();
    timed();
    best = std::min(best, Ms(timer));
  }
  return best;
}

std::string Date(size_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%04zu.%02zu.%02zu %02zu:%02zu:%02zu", 2005 + n % 19, 1 + n % 12,
                1 + n % 28, n % 24, n % 60, (n * 7) % 60);
  return text;
}

// One file's line after a correction run: most dates written, some failed, some left alone and
// unmarked.
ResultLine FileLine(size_t n, const std::string& name) {
  std::array<std::string, kColumnCount> cells;
  cells[kNameField] = name;
  cells[kCreatedField] = Date(n);
  cells[kModifiedField] = Date(n + 3);
  uint8_t mark = 1;
  if (n % 17 == 0) {
    cells[kCreatedNewField] = "!! " + Text("GAD00318");
    cells[kModifiedNewField] = "!! " + Text("GAD00317");
  } else if (n % 5 == 0) {
    cells[kCreatedNewField] = Text("GAD00320");
    cells[kModifiedNewField] = Text("GAD00321");
    mark = 0;
  } else {
    cells[kCreatedNewField] = "<- " + Text("GAD00316");
    cells[kModifiedNewField] = "<- " + Text("GAD00316");
  }
  cells[kInfoCreatedField] = Text(n % 3 == 0 ? "GAD00325" : "GAD00404");
  cells[kInfoModifiedField] = Text(n % 4 == 0 ? "GAD00323" : "GAD00404");
  return {JoinRow(cells), mark};
}

void Grow(ResultList& list, const std::string& row) {
  const std::array<std::string, kColumnCount> cells = SplitRow(row);
  for (int i = 0; i < kColumnCount; ++i) {
    list.widths[static_cast<size_t>(i) + 1] = std::max(list.widths[static_cast<size_t>(i) + 1],
                                                       static_cast<int>(CodePointCount(cells[i])));
  }
}

// Exactly `line_count` (>= 5) lines: header, spacer, then folders of 20 to 169 files, each with
// its folder line and a closing spacer. The last file line holds kLastName.
void BuildList(ResultList& list, size_t line_count) {
  list.Clear();
  std::array<std::string, kColumnCount> titles;
  for (size_t i = 0; i < titles.size(); ++i) titles[i] = Text(kColumnTitleKeys[i]);
  list.lines.push_back({JoinRow(titles), 1});
  Grow(list, list.lines.back().text);
  list.lines.push_back({std::string(kSpacerLine), 0});
  size_t file = 0;
  for (size_t folder = 0; list.lines.size() + 3 <= line_count; ++folder) {
    list.lines.push_back({"/home/anna/Bilder/" + std::to_string(2005 + folder % 19) +
                              "/Urlaub Südtirol " + std::to_string(folder) + "/",
                          1});
    Grow(list, list.lines.back().text);
    const size_t room = line_count - list.lines.size() - 1;
    size_t files = std::min<size_t>(20 + (folder * 37) % 150, room);
    if (line_count - (list.lines.size() + files + 1) < 3) files = room;  // no room for another
    for (size_t i = 0; i < files; ++i, ++file) {
      const bool last = list.lines.size() + 2 == line_count;
      const std::string name =
          last ? std::string(kLastName) : "IMG_" + std::to_string(file) + ".jpg";
      list.lines.push_back(FileLine(file, name));
      Grow(list, list.lines.back().text);
      ++list.file_count;
    }
    list.lines.push_back({std::string(kSpacerLine), 0});
  }
}

// The grid at the window's size, shown, with the paints of its viewport counted.
struct View {
  ResultList list;
  std::unique_ptr<ui::ResultGrid> grid;
  int paints = 0;
};

class PaintCounter : public QObject {
 public:
  PaintCounter(int& count, QObject* parent) : QObject(parent), count_(count) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count_;
    return false;
  }

 private:
  int& count_;
};

void ShowGrid(View& view) {
  view.grid = std::make_unique<ui::ResultGrid>(view.list, nullptr);
  view.grid->viewport()->installEventFilter(new PaintCounter(view.paints, view.grid.get()));
  view.grid->resize(kWidth, kHeight);
  view.grid->Hold();
  view.grid->show();
  QApplication::processEvents();
  view.grid->Release();
  QApplication::processEvents();
}

int ScrollMax(View& view) { return view.grid->verticalScrollBar()->maximum(); }

// A synchronous paint of the screen at the scroll bar's `value`.
double PaintAt(View& view, int value) {
  ui::ResultGrid& grid = *view.grid;
  grid.verticalScrollBar()->setValue(value);
  QApplication::processEvents();
  const int before = view.paints;
  const double ms = BestMs(
      kRepeats, [] {}, [&] { grid.viewport()->repaint(); });
  Check(view.paints - before == kRepeats, "every repaint painted");
  Check(grid.TopLine() == value, "the screen shows the line scrolled to");
  return ms;
}

// The End key on the grid and the paint of the screen it leads to, from the top each time.
double JumpToEnd(View& view) {
  ui::ResultGrid& grid = *view.grid;
  const double ms = BestMs(
      kRepeats,
      [&] {
        grid.ResetSelection();
        QApplication::processEvents();
      },
      [&] {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(&grid, &end);
        grid.viewport()->repaint();
      });
  Check(grid.SelectedLine() == grid.LineCount() - 1, "End selects the last line");
  Check(grid.TopLine() == ScrollMax(view), "End scrolls to the end");
  return ms;
}

double ReleaseMs(View& view) {
  ui::ResultGrid& grid = *view.grid;
  const double ms = BestMs(
      kRepeats,
      [&] {
        grid.Hold();
        QApplication::processEvents();
      },
      [&] { grid.Release(); });
  Check(grid.LineCount() == static_cast<int>(view.list.lines.size()), "Release counts the lines");
  QApplication::processEvents();
  return ms;
}

double SearchMs(View& view, const QString& needle, int repeats) {
  ui::ResultGrid& grid = *view.grid;
  bool found = true;
  const double ms = BestMs(
      repeats, [] {}, [&] { found = found && grid.SearchFirst(needle); });
  Check(found, "the search finds its text");
  Check(grid.SelectedLine() == grid.LineCount() - 2, "the search selects the last file line");
  QApplication::processEvents();
  return ms;
}

struct Figures {
  double top = 1e300, middle = 1e300, end = 1e300, jump = 1e300, release = 1e300, search = 1e300,
         folded = 1e300;
};

// One round: every figure of `view`, kept when it beats the rounds before.
void Measure(View& view, int search_repeats, Figures& best) {
  const auto keep = [](double& figure, double ms) { figure = std::min(figure, ms); };
  keep(best.top, PaintAt(view, 0));
  keep(best.middle, PaintAt(view, ScrollMax(view) / 2));
  keep(best.end, PaintAt(view, ScrollMax(view)));
  keep(best.jump, JumpToEnd(view));
  keep(best.release, ReleaseMs(view));
  keep(best.search, SearchMs(view, kAsciiNeedle, search_repeats));
  keep(best.folded, SearchMs(view, kFoldedNeedle, search_repeats));
}

void PrintAgainst(const char* what, double ms, double baseline, const char* goal) {
  std::printf("%s: %.4f ms (baseline %zu lines: %.4f ms, ratio %.2f%s)\n", what, ms, kBaselineLines,
              baseline, baseline > 0 ? ms / baseline : 0.0, goal);
}

void PrintSearch(const char* what, double ms, double baseline, size_t lines) {
  const double per_line = ms / static_cast<double>(lines);
  const double baseline_per_line = baseline / static_cast<double>(kBaselineLines);
  std::printf(
      "%s: %.2f ms over %zu lines (%.1f M lines/s; baseline %zu lines: %.4f ms, "
      "ratio per line %.2f)\n",
      what, ms, lines, static_cast<double>(lines) / ms / 1e3, kBaselineLines, baseline,
      baseline_per_line > 0 ? per_line / baseline_per_line : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  size_t lines = kDefaultLines;
  if (argc > 1) {
    char* end = nullptr;
    const long long asked = std::strtoll(argv[1], &end, 10);
    if (*end != '\0' || asked < 5 || asked > std::numeric_limits<int>::max()) {
      std::fprintf(stderr, "usage: kalvento-view-bench [LINES >= 5]\n");
      return 2;
    }
    lines = static_cast<size_t>(asked);
  }

  // The baseline first: it also pays Qt's one-time costs (fonts, glyphs, the backing store), so
  // that what the big grid adds is the grid's own.
  View baseline;
  BuildList(baseline.list, kBaselineLines);
  ShowGrid(baseline);
  Figures base;
  Measure(baseline, 300, base);

  const double before_list = RssMiB();
  View big;
  BuildList(big.list, lines);
  const double with_list = RssMiB();
  ShowGrid(big);
  PaintAt(big, 0);
  PaintAt(big, ScrollMax(big) / 2);
  PaintAt(big, ScrollMax(big));
  const double with_view = RssMiB();
  Figures figures;
  for (int round = 0; round < kRounds; ++round) {
    Measure(big, 2, figures);
    Measure(baseline, 300, base);
  }

  std::printf("list: %zu lines, %lld files, grid %dx%d, %d lines on screen\n",
              big.list.lines.size(), static_cast<long long>(big.list.file_count), kWidth, kHeight,
              big.grid->VisibleLines());
  const char* paint_goal = ", goal <= 5 ms";
  PrintAgainst("paint top", figures.top, base.top, paint_goal);
  PrintAgainst("paint middle", figures.middle, base.middle, paint_goal);
  PrintAgainst("paint end", figures.end, base.end, paint_goal);
  PrintAgainst("jump to end (End key + paint)", figures.jump, base.jump, paint_goal);
  PrintAgainst("release", figures.release, base.release, "");
  PrintSearch("search ASCII text in the last line", figures.search, base.search, lines);
  PrintSearch("search umlaut text in the last line", figures.folded, base.folded, lines);
  const double list_mib = with_list - before_list;
  const double view_mib = with_view - with_list;
  std::printf("view memory: %.2f MiB over a list of %.1f MiB (%.2f %%, goal <= 10 %%)\n", view_mib,
              list_mib, list_mib > 0 ? 100.0 * view_mib / list_mib : 0.0);
  if (failures > 0) {
    std::fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  return 0;
}
