// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop window, driven offscreen: its controls, the settings round trip, runs on the worker
// thread, the commands' rules, the single instance and the crash report.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <csignal>
#include <memory>

#include "engine/settings_file.h"
#include "engine/source_codes.h"
#include "engine/startup.h"
#include "platform/paths.h"
#include "recording_dialogs.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "ui/clamp_spin_box.h"
#include "ui/crash_report.h"
#include "ui/main_window.h"
#include "ui/properties_dialog.h"
#include "ui/result_grid.h"
#include "ui/single_instance.h"
#include "ui/source_list.h"
#include "ui/window_start.h"
#include "window_test_home.h"

using namespace kalvento;
using namespace kalvento::ui;

namespace {

// Looks up the program text for `key` and converts it from UTF-8. Tests compare controls and
// messages against these texts, so they do not depend on the wording of any one language.
QString T(std::string_view key) { return QString::fromStdString(Text(key)); }

// Creates or truncates the file. A failed open records a failure and returns from this helper
// only, so the calling test goes on with the file missing.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Returns an empty array when the file cannot be opened. A missing file therefore compares as
// empty, which lets QTRY_COMPARE keep polling until a file appears with the expected bytes.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The drop handler as the drag machinery calls it (a synthetic drop event is not routed to a list
// that saw no drag enter).
struct DropAccess : SourceListWidget {
  using SourceListWidget::dropEvent;
};
// `&DropAccess::dropEvent` names the inherited protected member through the public
// using-declaration. Its type is a pointer to a SourceListWidget member, so it can be called on
// the plain list object, which is never a DropAccess.
void Drop(SourceListWidget* list, QDropEvent* event) { (list->*(&DropAccess::dropEvent))(event); }

// The last report handed to AnswerCopy. FatalSignalStartsTheReporter clears it to prove that a
// second show does not happen.
std::string CrashSeen;
// Takes the place of the report box by noting the report. Its true result is the answer under
// which the test expects the report on the clipboard and the file removed.
bool AnswerCopy(const std::string& report) {
  CrashSeen = report;
  return true;
}

}  // namespace

// Each slot gets a fresh MainWindow from init() and loses it in cleanup() once any run has ended.
// The StartupContext lives from initTestCase to cleanupTestCase. All dialogs go through hooks that
// record into questions_ and messages_, so no real box ever blocks. Qt runs the slots in
// declaration order, which matters for the last one.
class WindowTest : public QObject {
  Q_OBJECT

 private:
  // Serves as the home folder for the whole test object. Every tree MakeTree builds lives here and
  // is removed when the object is destroyed.
  QTemporaryDir home_;
  // Made once by StartInHome. Each window is built on it, so it must outlive every window_.
  std::unique_ptr<StartupContext> context_;
  // Recreated by init() for each test. cleanup() resets it only after WaitForRun, so no window is
  // destroyed while its worker run is still going.
  std::unique_ptr<MainWindow> window_;
  // Each question asked, as "title|text" in order. init() clears it, so each test sees only its
  // own questions.
  QStringList questions_;
  // Each message shown, as "title|text" in order. init() clears it for each test.
  QStringList messages_;
  // The answer the recording question hook gives. It is read at the moment of asking, so a test
  // may change it after the hooks are installed. init() resets it to true so a change does not
  // carry over.
  bool answer_ = true;

  template <typename W>
  W* Find(const char* name) {
    // Searches the whole widget tree under the window by object name. qFatal ends the whole test
    // program on a missing name, because every caller dereferences the result at once.
    W* found = window_->findChild<W*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no control %s", name);
    return found;
  }

  // Questions answered with answer_ and messages noted, as the user's answers would be.
  DialogHooks RecordingHooks() {
    // The lambdas capture `this`, so these hooks must not outlive the test object. Tests that
    // replace one hook start from this set so the other hooks still record.
    DialogHooks hooks;
    hooks.question = [this](const QString& title, const QString& text) {
      questions_ << title + QLatin1Char('|') + text;
      return answer_;
    };
    hooks.message = [this](const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    return hooks;
  }

  // Waits for the run the window started.
  bool WaitForRun() {
    // With no run active this returns true at once. Otherwise it waits up to 120 seconds for
    // RunFinished while processing events. It returns false on timeout, which callers turn into a
    // failure through QVERIFY.
    if (!window_->RunActive()) return true;
    QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
    return finished.wait(120000);
  }

  // Files alternate between the folders: even k goes into sub/, odd k into the root. For example,
  // files=3 gives sub/file0.txt, file1.txt and sub/file2.txt. sub/ is made even for zero files.
  // All files are empty. The result carries a trailing slash, the form CurrentFolder is compared
  // with.
  QString MakeTree(const QString& name, int files) {
    const QString root = home_.filePath(name);
    QDir().mkpath(root + QStringLiteral("/sub"));
    for (int k = 0; k < files; ++k) {
      WriteBytes(root + QStringLiteral("/%1file%2.txt")
                            .arg(k % 2 ? QString() : QStringLiteral("sub/"))
                            .arg(k),
                 "");
    }
    return root + QLatin1Char('/');
  }

  // Analyses `tree` and corrects every Modified date to 03.12.2017 09:10:55, with a log.
  void CorrectWithFixedModifiedDate(const QString& tree) {
    // After the correction run the Correct button must be disabled again. A second correction
    // needs a new analysis.
    AnalyseForFixedModifiedDate(tree);
    QTest::mouseClick(Find<QPushButton>("CorrectButton"), Qt::LeftButton);
    QVERIFY(WaitForRun());
    QVERIFY(!Find<QPushButton>("CorrectButton")->isEnabled());
  }

  // Only the Modified half is corrected, and only from the fixed-date source, found by
  // SourceIndexOf so the test does not depend on the source order. The fixed date uses the form
  // day.month.year,hour:minute:second, as the QDateTime expected in
  // CorrectionWritesTheFixedDateAndLogs shows. The settings go into the controls first, because
  // the run takes its options from the controls.
  void AnalyseForFixedModifiedDate(const QString& tree) {
    StoredSettings settings = DefaultSettings(context_->folders.documents);
    settings.correction.created.correct = false;
    SourceList fixed_only = DefaultSourceList();
    for (SourceEntry& entry : fixed_only) {
      entry.enabled = entry.index == SourceIndexOf(Target::kModified, "FIXEDDATE");
    }
    settings.correction.modified.sources = fixed_only;
    settings.correction.modified.fixed = DecodeFixedDate("03.12.2017,09:10:55");
    settings.create_log = true;
    window_->LoadIntoControls(settings);
    // SelectFolder's result is checked because a folder that fails to select would leave the
    // analysis without a folder.
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    window_->StartAnalysis();
    QVERIFY(WaitForRun());
    // Correct becomes available only after an analysis has filled the list.
    QVERIFY(Find<QPushButton>("CorrectButton")->isEnabled());
  }

  // The index of the line that begins with `start`, -1 without one.
  int LineStarting(const std::string& start) {
    // Returns the first match of a linear scan. Callers pass the name with its tab, so only a line
    // whose whole first field is that name can match.
    const std::vector<ResultLine>& lines = window_->Results().lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].text.starts_with(start)) return static_cast<int>(i);
    }
    return -1;
  }

  // Triggers the action directly by object name, as its menu entry or shortcut would, without
  // opening any menu.
  void Command(const char* action) { Find<QAction>(action)->trigger(); }

  // What is wrong with the grid's columns: each must hold its title and its widest field with
  // the two characters of room an analysis gives them. Empty when they all do.
  QString ColumnProblem() {
    // Grid columns are numbered 1 to kColumnCount, while SplitRow fields are 0-based, hence
    // `column - 1`. The painted width is the gap between this column's start and the next one's.
    // Header, spacer and folder lines are skipped. A column with no field at all counts as a
    // problem as well. For example, a widest field of 19 characters at 8 px per character needs at
    // least (19 + 2) × 8 = 168 px.
    const ResultGrid* grid = window_->Grid();
    const ResultList& list = window_->Results();
    for (int column = 1; column <= kColumnCount; ++column) {
      qsizetype widest = 0;
      for (const ResultLine& line : list.lines) {
        if (!IsContentLine(line.text) || platform::IsFolderLine(line.text)) continue;
        const std::string field = SplitRow(line.text)[static_cast<size_t>(column) - 1];
        widest = std::max(widest, QString::fromStdString(field).size());
      }
      const int painted = grid->ColumnStart(column + 1) - grid->ColumnStart(column);
      // `widest == 0` also reports a column whose content lines are all empty, so an empty list
      // never passes silently.
      if (widest == 0 || painted < (widest + 2) * grid->CharWidth()) {
        return QStringLiteral("column %1: %2 px for %3 characters")
            .arg(column)
            .arg(painted)
            .arg(widest);
      }
    }
    return {};
  }

 private slots:
  // Runs once before all tests. Later tests expect German formats such as 13.12.2026 and
  // 1.450.000, which depend on the locale set here.
  void initTestCase() {
    QVERIFY(home_.isValid());
    context_ = StartInHome(home_);
    // As start-up does for the German texts: their locale becomes the window's.
    ApplyLanguage("de");
  }

  // Runs once after the last test. cleanup() has already destroyed the last window, so nothing
  // still refers to the context.
  void cleanupTestCase() { ShutDown(*context_); }

  // 756 × 702 is the tall size that InitialInnerSize gives for screens taller than 600 pixels. The
  // hooks go in before the settings load and before the window shows, so no real dialog can appear
  // even during start-up.
  void init() {
    questions_.clear();
    messages_.clear();
    answer_ = true;
    window_ = std::make_unique<MainWindow>(*context_, QSize(756, 702));
    SetDialogHooks(*window_, RecordingHooks());
    // As at start-up: the settings (here a first start's) go into the controls.
    window_->LoadIntoControls(DefaultSettings(context_->folders.documents));
    window_->show();
    // Waiting for exposure gives the layout and painting tests a window that is really laid out.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    // A test that failed in the middle of a run still ends here, so the wait keeps the window from
    // being destroyed under a running worker.
    QVERIFY(WaitForRun());
    window_.reset();
  }

  void FirstStartShowsTheDefaults() {
    window_->LoadIntoControls(DefaultSettings(context_->folders.documents));
    auto* depth = Find<QComboBox>("DepthCombo");
    // Depth offers 21 entries, "all" at index 0 and then 1 to 20, so the index equals the depth
    // limit with 0 meaning no limit.
    QCOMPARE(depth->count(), 21);
    QCOMPARE(depth->itemText(0), QStringLiteral("all"));
    QCOMPARE(depth->itemText(20), QStringLiteral("20"));
    QCOMPARE(depth->currentIndex(), 0);
    QVERIFY(Find<QCheckBox>("RecursiveCheck")->isChecked());
    QVERIFY(Find<QCheckBox>("CorrectCreatedCheck")->isChecked());
    QVERIFY(!Find<QCheckBox>("CreatedShiftCheck")->isChecked());
    for (const char* name : {"CreatedSourceList", "ModifiedSourceList"}) {
      auto* list = Find<SourceListWidget>(name);
      QCOMPARE(list->count(), kSourceCount);
      // In the default order each row holds its own source index in Qt::UserRole, and only the
      // first four rows are checked.
      for (int row = 0; row < kSourceCount; ++row) {
        QCOMPARE(list->item(row)->data(Qt::UserRole).toInt(), row);
        QCOMPARE(list->item(row)->checkState() == Qt::Checked, row < 4);
      }
    }
    QVERIFY(Find<QPushButton>("AnalyseButton")->isEnabled());
    QVERIFY(!Find<QPushButton>("CorrectButton")->isEnabled());
    QVERIFY(Find<QProgressBar>("MarqueeBar")->isHidden());
    QVERIFY(Find<QProgressBar>("PercentBar")->isHidden());
    QVERIFY(Find<QLabel>("StopHint")->isHidden());
    QCOMPARE(Find<QLabel>("FileCount")->text(), QStringLiteral("0"));
    QCOMPARE(Find<QLabel>("LineCounter")->text(), QStringLiteral(" 0 / 0"));
    QCOMPARE(Find<QPushButton>("CreatedShiftSign")->text(), QStringLiteral("+"));
    auto* hours = Find<ClampSpinBox>("ModifiedShiftHours");
    // The hours field's top is 999999999, and its tooltip writes it with apostrophes as group
    // separators. Minutes and seconds stop at 59.
    QCOMPARE(hours->maximum(), 999999999);
    QCOMPARE(hours->toolTip(), QStringLiteral("max. 999'999'999 h"));
    QCOMPARE(Find<ClampSpinBox>("CreatedShiftMinutes")->maximum(), 59);
    QCOMPARE(Find<ClampSpinBox>("CreatedShiftSeconds")->maximum(), 59);
    QCOMPARE(Find<QPushButton>("RefreshButton")->toolTip(), T("GAD00169"));
    QCOMPARE(Find<QToolButton>("CreatedResetImage")->toolTip(), T("GAD00351"));
    QCOMPARE(Find<QCheckBox>("ModifiedShiftCheck")->text(), T("GAD00354") + QStringLiteral(" ♦³"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Kalvento"));
    // Only the list grows: the window cannot be made smaller than it started.
    QVERIFY(window_->minimumSize().width() >= 756);
    QVERIFY(window_->minimumSize().height() >= 702);
    // The options panel is looked up directly rather than with Find, and the test goes on to count
    // its three tabs.
    auto* tabs = window_->findChild<QTabWidget*>(QStringLiteral("OptionsPanel"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(2), QStringLiteral("  ") + T("GAD00023a") + QStringLiteral(" ♦¹²³  "));
    // The screen rule: taller than 600 pixels gives the tall window.
    QCOMPARE(InitialInnerSize(600), QSize(756, 562));
    QCOMPARE(InitialInnerSize(601), QSize(756, 702));
  }

  // QTRY waits because the layout applies the new size only after the resize event has been
  // processed. An unchanged tree geometry shows that the list border alone takes the extra 200 ×
  // 150 pixels.
  void ResultAreaAloneGrows() {
    auto* tree = Find<QWidget>("FolderTree");
    auto* border = Find<QWidget>("ListBorder");
    const QRect tree_before = tree->geometry();
    const QSize border_before = border->size();
    window_->resize(window_->width() + 200, window_->height() + 150);
    QTRY_COMPARE(border->width(), border_before.width() + 200);
    QCOMPARE(border->height(), border_before.height() + 150);
    QCOMPARE(tree->geometry(), tree_before);
  }

  // The test runs once with fixed dates given and once without, so an absent fixed date must
  // survive the round trip too.
  void SettingsRoundTripIsByteEqual_data() {
    QTest::addColumn<bool>("with_fixed");
    QTest::newRow("fixed dates given") << true;
    QTest::newRow("no fixed date") << false;
  }

  // The round trip is serialize, parse, load into controls, read back, serialize. Byte equality
  // proves that every field passes through the controls unchanged, including values that no
  // control can show.
  void SettingsRoundTripIsByteEqual() {
    QFETCH(bool, with_fixed);
    StoredSettings settings = DefaultSettings(context_->folders.documents);
    settings.correction.depth_limit = 7;
    settings.correction.recursive = false;
    settings.last_directory = home_.path().toStdString() + "/";
    TargetSettings& created = settings.correction.created;
    created.correct = false;
    // The first number of each pair is a source index, as the test later finds index 3 in row 0 of
    // the Created list.
    created.sources = DecodeSourceList("3,1;0,0;10,1;1,1;2,0;4,0;5,1;6,0;7,0;8,0;9,1;");
    created.folder_date = true;
    created.pattern = "IMG_YYYYMMDD_hhmmss";
    created.shift_on = true;
    // This equals the hours field's maximum, so clamping has nothing to change.
    created.shift_hours = 999999999;
    created.shift_minutes = 59;
    created.shift_seconds = 7;
    created.shift_sign = "-";
    TargetSettings& modified = settings.correction.modified;
    modified.sources = DecodeSourceList("10,0;9,1;8,0;7,1;6,0;5,1;4,0;3,1;2,0;1,1;0,0;");
    modified.pattern = "DD. MMM YYYY";
    if (with_fixed) {
      created.fixed = DecodeFixedDate("03.12.2017,09:10:55");
      modified.fixed = DecodeFixedDate("31.02.1999,25:61:00");  // no picker can hold it
    }
    settings.export_file = "/tmp/liste.TXT";
    settings.export_type = 2;
    settings.create_log = true;
    settings.last_log = "Kalvento_2026-01-01.log";
    settings.window_state = 1;
    settings.window_x = 12;
    settings.window_y = -3;
    settings.window_width = 900;
    settings.window_height = 800;
    const std::string bytes = SerializeSettings(settings);
    // ParseSettings gets the documents folder as well, the same argument DefaultSettings takes.
    window_->LoadIntoControls(ParseSettings(bytes, context_->folders.documents));
    QCOMPARE(QByteArray::fromStdString(SerializeSettings(window_->SettingsFromControls())),
             QByteArray::fromStdString(bytes));
    // The controls hold the values, not a copy beside them.
    QCOMPARE(Find<QComboBox>("DepthCombo")->currentIndex(), 7);
    QCOMPARE(Find<QPushButton>("CreatedShiftSign")->text(), QStringLiteral("-"));
    QCOMPARE(Find<SourceListWidget>("CreatedSourceList")->item(0)->data(Qt::UserRole).toInt(), 3);
    // Changing a control after loading shows that SettingsFromControls reads the live control and
    // not a copy taken at load time.
    Find<QComboBox>("DepthCombo")->setCurrentIndex(2);
    QCOMPARE(window_->SettingsFromControls().correction.depth_limit, 2);
  }

  // The model's filePath has no trailing slash, hence the appended '/'. QTRY waits for the tree to
  // expand and scroll until the current item's centre lies inside the viewport.
  void ChosenFolderIsShownInTheTree() {
    const QString tree = MakeTree(QStringLiteral("shown"), 1);
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    auto* view = Find<QTreeView>("FolderTree");
    QCOMPARE(static_cast<QFileSystemModel*>(view->model())->filePath(view->currentIndex()) +
                 QLatin1Char('/'),
             tree);
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex()).center()));
    // A folder that is gone leaves the tree and the current folder as they were.
    QVERIFY(!window_->SelectFolder((tree + QStringLiteral("gone/")).toStdString()));
    QCOMPARE(QString::fromStdString(window_->CurrentFolder()), tree);
  }

  // The click starts the run at once, so RunActive is already true when the click returns, and the
  // grid holds its view until the run ends.
  void AnalysisFillsTheListAndEnablesCorrect() {
    const QString tree = MakeTree(QStringLiteral("small"), 6);
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    QCOMPARE(QString::fromStdString(window_->CurrentFolder()), tree);
    QTest::mouseClick(Find<QPushButton>("AnalyseButton"), Qt::LeftButton);
    QVERIFY(window_->RunActive());
    // While the run writes the list, the view shows nothing of it.
    QVERIFY(window_->Grid()->Held());
    QVERIFY(WaitForRun());
    QVERIFY(messages_.isEmpty());
    // Six files are counted, three in the root and three in sub/.
    QCOMPARE(window_->Results().file_count, 6);
    QVERIFY(!window_->Grid()->Held());
    QCOMPARE(window_->Grid()->LineCount(), static_cast<int>(window_->Results().lines.size()));
    QVERIFY(window_->Grid()->LineCount() > 8);
    QVERIFY(window_->Results().lines[3].text.starts_with("file1.txt\t"));
    // Correct is enabled only because this analysis filled the list.
    QVERIFY(Find<QPushButton>("CorrectButton")->isEnabled());
    QVERIFY(Find<QPushButton>("AnalyseButton")->isVisible());
    QVERIFY(Find<QProgressBar>("MarqueeBar")->isHidden());
    QCOMPARE(Find<QLabel>("FileCount")->text(), QStringLiteral("6"));
  }

  // Both a root file and a file in sub/ get the date, so the correction reaches into subfolders
  // with the default recursion.
  void CorrectionWritesTheFixedDateAndLogs() {
    const QString tree = MakeTree(QStringLiteral("correct"), 3);
    CorrectWithFixedModifiedDate(tree);
    const QDateTime expected(QDate(2017, 12, 3), QTime(9, 10, 55));
    QCOMPARE(QFileInfo(tree + QStringLiteral("file1.txt")).lastModified(), expected);
    QCOMPARE(QFileInfo(tree + QStringLiteral("sub/file0.txt")).lastModified(), expected);
    // The log switch was on: the log is written and remembered for the last-log command.
    const std::string last_log = window_->SettingsFromControls().last_log;
    QVERIFY(!last_log.empty());
    QVERIFY(QFileInfo(QString::fromStdString(context_->folders.log + last_log)).size() > 0);
  }

  // The test folder's file system keeps a birth time but cannot set one.
  void ACreatedDateTheFileSystemCannotTakeIsNotPaintedAsAFailure() {
    const QString tree = MakeTree(QStringLiteral("created"), 2);
    StoredSettings settings = DefaultSettings(context_->folders.documents);
    for (Target target : {Target::kCreated, Target::kModified}) {
      TargetSettings& run = settings.correction.Of(target);
      run.correct = true;
      for (SourceEntry& entry : run.sources) {
        entry.enabled = entry.index == SourceIndexOf(target, "FIXEDDATE");
      }
    }
    settings.correction.created.fixed = DecodeFixedDate("02.01.2018,03:04:05");
    settings.correction.modified.fixed = DecodeFixedDate("03.12.2017,09:10:55");
    window_->LoadIntoControls(settings);
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    window_->StartAnalysis();
    QVERIFY(WaitForRun());
    // Said before the run, in the status line; the proposal shows, marked.
    QVERIFY(Find<QLabel>("StatusField")->text().contains(T("TXT00439")));
    // `line > 0` also rules out the -1 that LineStarting returns when nothing matches.
    const int line = LineStarting("file1.txt\t");
    QVERIFY(line > 0);
    // Field 2 is the Created proposal. The fixed date appears there as year.month.day
    // hour:minute:second after a "-- " mark.
    QCOMPARE(QString::fromStdString(SplitRow(window_->Results().lines[line].text)[2]),
             QStringLiteral("-- 2018.01.02 03:04:05"));

    QTest::mouseClick(Find<QPushButton>("CorrectButton"), Qt::LeftButton);
    QVERIFY(WaitForRun());
    QVERIFY(messages_.isEmpty());
    // After the correction, field 2 carries a "-- " mark and field 4 a "<- " mark, each followed
    // by a program text.
    const auto fields = SplitRow(window_->Results().lines[line].text);
    QCOMPARE(QString::fromStdString(fields[2]), QStringLiteral("-- ") + T("TXT00441"));
    QCOMPARE(QString::fromStdString(fields[4]), QStringLiteral("<- ") + T("GAD00316"));

    // The painted cells: Created in grey (no pixel darker than it, none red), Modified green.
    ResultGrid* grid = window_->Grid();
    struct Colours {
      int red = 0;
      int green = 0;
      int grey = 0;
      int dark = 0;
    };
    // Scrolls so the column starts 8 px inside the viewport, or at 0 for the first columns, then
    // grabs the viewport. x0, the negative scroll offset, turns content x into viewport x. top is
    // the row's distance from the first visible line in pixels. The scan stops 6 px before the
    // next column.
    const auto cell_colours = [&](int column) {
      grid->horizontalScrollBar()->setValue(std::max(0, grid->ColumnStart(column) - 8));
      const QImage shot = grid->viewport()->grab().toImage();
      const int x0 = -grid->horizontalScrollBar()->value();
      const int top = (line - grid->TopLine()) * grid->LineHeight();
      Colours colours;
      for (int y = top; y < top + grid->LineHeight(); ++y) {
        for (int x = std::max(0, x0 + grid->ColumnStart(column));
             x < std::min(shot.width(), x0 + grid->ColumnStart(column + 1) - 6); ++x) {
          const QColor c = shot.pixelColor(x, y);
          // A pixel counts as red or green when that channel exceeds both others by more than 60.
          // For example, (200, 40, 40) counts as red.
          colours.red += c.red() - c.green() > 60 && c.red() - c.blue() > 60;
          colours.green += c.green() - c.red() > 60 && c.green() - c.blue() > 60;
          // Grey means all three channels lie within 8 of each other at a level from 0x70 up to
          // 0xC0, for example (128, 128, 130). Dark means all three are below 0x60, for example
          // (50, 50, 50).
          const bool neutral =
              std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8;
          colours.grey += neutral && c.red() >= 0x70 && c.red() < 0xC0;
          colours.dark += c.red() < 0x60 && c.green() < 0x60 && c.blue() < 0x60;
        }
      }
      return colours;
    };
    const Colours created = cell_colours(3);
    QCOMPARE(created.red, 0);
    QCOMPARE(created.green, 0);
    QCOMPARE(created.dark, 0);
    // More than 20 grey pixels make sure the cell was really painted and not merely left blank.
    QVERIFY(created.grey > 20);
    const Colours modified = cell_colours(5);
    QCOMPARE(modified.red, 0);
    QVERIFY(modified.green > 20);
  }

  void UndoShowsItsRowsAsksAndPutsTheDatesBack() {
    const QString tree = MakeTree(QStringLiteral("undo"), 2);
    const QString file = tree + QStringLiteral("file1.txt");
    // The modification time is kept in whole seconds, the unit the undo check compares.
    const qint64 before = QFileInfo(file).lastModified().toSecsSinceEpoch();
    CorrectWithFixedModifiedDate(tree);
    const QString log =
        QString::fromStdString(context_->folders.log + window_->SettingsFromControls().last_log);
    QVERIFY(QFileInfo(file).lastModified().toSecsSinceEpoch() != before);

    DialogHooks hooks = RecordingHooks();
    QString offered_folder;
    // The hook notes which folder the log choice was offered in and hands back this correction's
    // log.
    hooks.undo_log = [&](const QString& folder) {
      offered_folder = folder;
      return log;
    };
    SetDialogHooks(*window_, hooks);
    window_->Commands().Undo();
    // This wait covers only the trial run. The recording hook then answers the question with true,
    // which lets the run that puts the dates back start. QTRY polls until the old time is back and
    // that run has ended.
    QVERIFY(WaitForRun());  // the trial run: its rows, nothing changed yet
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo(file).lastModified().toSecsSinceEpoch() == before && !window_->RunActive(),
        60000);
    QCOMPARE(offered_folder, QString::fromStdString(context_->folders.log));
    // The recorded questions must include this text, matched anywhere in the joined list.
    QVERIFY(questions_.join(QLatin1Char('\n')).contains(QString::fromStdString(Text("TXT00434"))));
    QVERIFY(window_->Grid()->LineCount() > 3);
  }

  void UndoListIsLaidOutAndCountsItsOwnRun() {
    const QString tree = MakeTree(QStringLiteral("undo-shown"), 3);
    CorrectWithFixedModifiedDate(tree);
    const std::string correction_log = window_->SettingsFromControls().last_log;
    QStringList opened;
    DialogHooks hooks = RecordingHooks();
    hooks.open = [&](const QString& target) { opened << target; };
    // What the user sees when asked: the trial run's rows in readable columns, its own counts.
    QString asked_with;
    // The question hook takes a snapshot of what the user sees while being asked: column problems,
    // file count and status text. An empty ColumnProblem gives the leading "|" in the expected
    // string.
    hooks.question = [&](const QString& title, const QString& text) {
      questions_ << title + QLatin1Char('|') + text;
      asked_with = ColumnProblem() + QLatin1Char('|') + Find<QLabel>("FileCount")->text() +
                   QLatin1Char('|') + Find<QLabel>("StatusField")->text();
      return true;
    };
    hooks.undo_log = [&](const QString&) {
      return QString::fromStdString(context_->folders.log + correction_log);
    };
    SetDialogHooks(*window_, hooks);
    // The last log after a correction is the correction's.
    Command("LastLogAction");
    // Right after a correction, the last-log command opens that correction's log in the log
    // folder.
    QCOMPARE(opened, QStringList{QString::fromStdString(context_->folders.log + correction_log)});
    // A line selected before: the undo's counter starts again.
    window_->Grid()->SelectCell(3, 30);
    window_->Commands().Undo();
    QVERIFY(WaitForRun());
    // The question comes after the trial run. Answered true, it starts the real run, and QTRY
    // waits for both the single question and the end of that run.
    QTRY_VERIFY_WITH_TIMEOUT(questions_.size() == 1 && !window_->RunActive(), 60000);
    QVERIFY(WaitForRun());
    QCOMPARE(asked_with, QStringLiteral("|3|  ") + T("TXT00443") + QStringLiteral(" 3, ") +
                             T("TXT00444") + QStringLiteral(" 0"));
    // After the undo: its rows laid out as well, its counts and its status.
    QCOMPARE(ColumnProblem(), QString());
    QCOMPARE(Find<QLabel>("FileCount")->text(), QStringLiteral("3"));
    QCOMPARE(Find<QLabel>("LineCounter")->text(), T("GAD00221") + QStringLiteral(" 0 / 0"));
    QCOMPARE(Find<QLabel>("StatusField")->text(),
             QStringLiteral("  ") + T("TXT00445") + QStringLiteral(" 3, ") + T("TXT00444") +
                 QStringLiteral(" 0, ") + T("TXT00446") + QStringLiteral(" 0"));
    // The last log is now the undo's own, in the same form, and it opens.
    const std::string undo_log = window_->SettingsFromControls().last_log;
    QVERIFY(undo_log != correction_log);
    // The undo's log is remembered as a bare file name, like the correction's, and is joined with
    // the log folder to open it.
    QCOMPARE(undo_log.find('/'), std::string::npos);
    Command("LastLogAction");
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.back(), QString::fromStdString(context_->folders.log + undo_log));
    QVERIFY(QFileInfo(opened.back()).size() > 0);
  }

  void FirstStartOpensAtThePicturesOrHomeFolder_data() {
    QTest::addColumn<bool>("pictures");
    QTest::newRow("home folder") << false;
    QTest::newRow("pictures folder of the user folders") << true;
  }

  void FirstStartOpensAtThePicturesOrHomeFolder() {
    QFETCH(bool, pictures);
    // The shared context's folders are changed for this test and restored before any QCOMPARE,
    // because a failing compare returns from the test and would otherwise leave later tests with
    // the change.
    platform::Folders& folders = context_->folders;
    const std::string home = platform::WithTrailingSlash(home_.path().toStdString());
    QCOMPARE(folders.home, home);
    const std::string kept = folders.pictures;
    if (pictures) {
      QDir().mkpath(home_.filePath(QStringLiteral("Bilder")));
      folders.pictures = home + "Bilder/";
    }
    // An empty saved folder means a first start: the pictures folder when one is set and present,
    // the home folder otherwise.
    window_->SelectStartFolder("");
    const std::string expected = pictures ? home + "Bilder/" : home;
    folders.pictures = kept;
    QCOMPARE(window_->CurrentFolder(), expected);
    auto* view = Find<QTreeView>("FolderTree");
    QCOMPARE(static_cast<QFileSystemModel*>(view->model())->filePath(view->currentIndex()),
             QString::fromStdString(platform::WithoutTrailingSlash(expected)));
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex()).center()));
    // A saved folder that still exists is where the next start opens; a gone one is passed over.
    const QString saved = MakeTree(QStringLiteral("saved"), 1);
    // A saved folder that still exists is taken as it is. A saved folder that no longer exists
    // falls back to the home folder.
    window_->SelectStartFolder(saved.toStdString());
    QCOMPARE(QString::fromStdString(window_->CurrentFolder()), saved);
    window_->SelectStartFolder((saved + QStringLiteral("gone/")).toStdString());
    QCOMPARE(window_->CurrentFolder(), home);
  }

  void AnalysingBeforeAFolderIsChosenAsksForOne() {
    // init() selects no folder, so the current folder starts empty.
    QVERIFY(window_->CurrentFolder().empty());
    QTest::mouseClick(Find<QPushButton>("AnalyseButton"), Qt::LeftButton);
    // Without a folder no run starts, and one message is shown instead.
    QVERIFY(!window_->RunActive());
    QCOMPARE(messages_, QStringList{T("TXT00013") + QLatin1Char('|') + T("TXT00813")});
  }

  void DesktopButtonSaysWhenThereIsNoDesktop() {
    platform::Folders& folders = context_->folders;
    const std::string kept = folders.desktop;
    // A desktop folder that does not exist gives one message and leaves the selection alone.
    folders.desktop = home_.filePath(QStringLiteral("no-desktop/")).toStdString();
    QTest::mouseClick(Find<QPushButton>("DesktopButton"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList{T("TXT00013") + QLatin1Char('|') + T("TXT00814")});
    // MakeTree with zero files still makes the folder, which is all the second click needs.
    const QString desktop = MakeTree(QStringLiteral("Schreibtisch"), 0);
    folders.desktop = desktop.toStdString();
    QTest::mouseClick(Find<QPushButton>("DesktopButton"), Qt::LeftButton);
    // The desktop folder is restored before the compares, for the same reason as in the
    // first-start test.
    folders.desktop = kept;
    QCOMPARE(QString::fromStdString(window_->CurrentFolder()), desktop);
    QCOMPARE(messages_.size(), 1);
  }

  void SecondStartBringsAMaximisedWindowBackMaximised() {
    window_->showMaximized();
    QTRY_VERIFY(window_->isMaximized());
    window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(window_->isMinimized());
    // Raising clears only the minimised state and keeps the window maximised.
    window_->RaiseFromSecondStart();
    QTRY_VERIFY(!window_->isMinimized());
    QVERIFY(window_->isMaximized());
  }

  void StatusTextStaysWhileAMenuShowsItsTips() {
    window_->SetStatusText(T("GAD00333"));
    // Hovering a menu entry shows its (empty) tip as a temporary message.
    window_->statusBar()->showMessage(QStringLiteral("tip"));
    // The field must keep both its text and its visibility while the status bar shows a temporary
    // message, and its text after the message is cleared.
    auto* field = Find<QLabel>("StatusField");
    QCOMPARE(field->text(), T("GAD00333"));
    QVERIFY(field->isVisible());
    window_->statusBar()->clearMessage();
    QCOMPARE(field->text(), T("GAD00333"));
  }

  void NumbersAndDatesSpeakTheTextsLanguage() {
    auto* picker = Find<QDateEdit>("CreatedFixedDatePicker");
    picker->setDate(QDate(2026, 12, 13));
    // German date format: day.month.year with points.
    QCOMPARE(picker->text(), QStringLiteral("13.12.2026"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("gross.bin"));
    // 1450000 bytes must appear with German group separators as 1.450.000.
    WriteBytes(file, QByteArray(1450000, 'x'));
    PropertiesDialog dialog(file, window_.get());
    QVERIFY2(dialog.Summary().contains(QStringLiteral("1.450.000 ") + T("TXT00810")),
             qPrintable(dialog.Summary()));
  }

  void WindowCarriesTheProgramsIconAndDesktopId() {
    SetUpDesktopIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromStdString(config::ApplicationId()));
    // At least two dots is the reverse-domain form desktop environments expect for an application
    // id.
    QVERIFY(QString::fromStdString(config::ApplicationId()).count(QLatin1Char('.')) >= 2);
    const QIcon icon = window_->windowIcon();
    QVERIFY(!icon.isNull());
    // Without an installed theme icon, the program's own pictures, in every size.
    QCOMPARE(icon.availableSizes().size(), 7);
    QCOMPARE(icon.pixmap(256).size(), QSize(256, 256));
  }

  void SignatureSaysWhetherThePackageIsIntact() {
    // The test program is no package's: the window says so instead of promising a signature.
    Command("SignatureAction");
    QCOMPARE(messages_, QStringList{T("TXT00172") + QLatin1Char('|') + T("TXT00821")});
  }

  void AddressesTheBuildWasNotGivenLeaveTheirCommandsOff() {
    for (const char* name : {"WebsiteAction", "MoreToolsAction"}) {
      auto* action = Find<QAction>(name);
      QVERIFY(!action->isEnabled());
      QCOMPARE(action->toolTip(), T("TXT00815"));
    }
    auto* update = Find<QAction>("UpdateAction");
    QVERIFY(!update->isEnabled());
    QCOMPARE(update->toolTip(), T("TXT00816"));
    // Update is called directly, past the disabled action, and must still do nothing at all.
    window_->Commands().Update();  // off: nothing is asked, nothing is shown
    QVERIFY(messages_.isEmpty() && questions_.isEmpty());
  }

  // A 3840 x 2400 screen (a task bar of 48 device pixels at the bottom) at scale 1, 1.5 and 2:
  // what Qt gives the program in logical pixels. Kalvento closed at scale 1 at 1542,838 with
  // 756 x 724 comes back there where it fits and centred where it does not.
  void SavedPositionComesBackOnTheScreen_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<bool>("kept");
    const QRect left_at_scale_1(1542, 838, 756, 724);
    // At scale 2 the saved window no longer fits: the available area is 1920 × 1176, but its right
    // edge lies at 1542 + 756 = 2298, so it is centred. At scale 1 it fits within 3840 × 2352.
    for (double scale : {1.0, 1.5, 2.0}) {
      const QByteArray at = "scale " + QByteArray::number(scale);
      // At 1.5 it still lies on the screen (to 2298,1562 of 2560 x 1568).
      QTest::newRow(at + ", saved at scale 1") << scale << left_at_scale_1 << (scale < 2.0);
      // x 4000 lies beyond 3840, the widest logical width of any scale here, so this row is never
      // kept.
      QTest::newRow(at + ", a monitor unplugged since")
          << scale << QRect(4000, 300, 756, 724) << false;
      QTest::newRow(at + ", above and left of every screen")
          << scale << QRect(-900, -800, 756, 724) << false;
      // This rect fits at every scale, even at 2, where it ends at 856,804 inside 1920 × 1176.
      QTest::newRow(at + ", on the screen") << scale << QRect(100, 80, 756, 724) << true;
    }
  }

  void SavedPositionComesBackOnTheScreen() {
    QFETCH(double, scale);
    QFETCH(QRect, saved);
    QFETCH(bool, kept);
    // Truncating division gives the logical size, for example 2352 / 1.5 = 1568 and 2400 / 2 =
    // 1200.
    const auto logical = [scale](int device) { return static_cast<int>(device / scale); };
    const QRect screen(0, 0, logical(3840), logical(2400));
    const QRect available(0, 0, logical(3840), logical(2400 - 48));
    // The available area is passed both as the only screen and as the third argument.
    const QRect placed = PlaceOnScreens(saved, {available}, available);
    QVERIFY2(available.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(placed.x())
                                                        .arg(placed.y())
                                                        .arg(placed.width())
                                                        .arg(placed.height())));
    // Placing moves the window but never resizes it.
    QCOMPARE(placed.size(), saved.size());
    if (kept) {
      QCOMPARE(placed, saved);
    } else {
      // A window that is not kept must sit exactly centred in the available area.
      QCOMPARE(placed.center(), available.center());
    }
    QVERIFY(screen.contains(placed));
  }

  void WindowOffEveryScreenIsCentredOnThePrimary() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    StoredSettings settings = DefaultSettings(context_->folders.documents);
    settings.window_state = 0;
    settings.window_width = 760;
    settings.window_height = 720;
    // The window is left 400 × 300 pixels beyond the primary screen's available area, where no
    // screen is.
    settings.window_x = area.right() + 400;
    settings.window_y = area.bottom() + 300;
    window_.reset();
    window_ = std::make_unique<MainWindow>(*context_, QSize(756, 562));
    SetDialogHooks(*window_, RecordingHooks());
    // The check is made on the frame geometry, which includes the window decoration.
    window_->ShowAsLeft(settings);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QVERIFY2(area.intersects(window_->frameGeometry()), "the window is off the screen");
    QCOMPARE(window_->frameGeometry().center(), area.center());
    // One that fits where it was left stays there.
    settings.window_height = 500;  // the window's minimum height holds
    settings.window_x = area.left() + 10;
    settings.window_y = area.top() + 5;
    window_.reset();
    window_ = std::make_unique<MainWindow>(*context_, QSize(756, 562));
    window_->ShowAsLeft(settings);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The client geometry's corner must sit exactly at the saved point.
    QCOMPARE(window_->geometry().topLeft(), QPoint(area.left() + 10, area.top() + 5));
  }

  void SmallFaultsOfTheFirstMinutes() {
    QVERIFY(Find<QLabel>("DepthLabel")->text().endsWith(QLatin1Char('.')));
    // Analysieren is no "info" button.
    const QImage info =
        qApp->style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(16).toImage();
    // Both icons are compared as 16-pixel images, so the same picture under another icon object
    // still counts as equal.
    QVERIFY(Find<QPushButton>("AnalyseButton")->icon().pixmap(16).toImage() != info);
  }

  void EscapeAsksAndStops_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes stops") << true;
    QTest::newRow("No goes on") << false;
  }

  void EscapeAsksAndStops() {
    QFETCH(bool, answer);
    // The 3000-file tree is made once and kept in a static for the second data row, because
    // building it is slow.
    static QString tree;
    if (tree.isEmpty()) tree = MakeTree(QStringLiteral("long"), 3000);
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    bool run_waited = false;
    bool buttons_hidden = false;
    DialogHooks hooks = RecordingHooks();
    // The hook takes a snapshot while the question is open: whether the run is still active and
    // whether the Analyse button has been hidden.
    hooks.question = [&](const QString& title, const QString& text) {
      questions_ << title + QLatin1Char('|') + text;
      // The run waits for the answer: it is still on, and its buttons gave way to the bar.
      run_waited = window_->RunActive();
      buttons_hidden = Find<QPushButton>("AnalyseButton")->isHidden();
      return answer;
    };
    SetDialogHooks(*window_, hooks);
    window_->StartAnalysis();
    QVERIFY(window_->RunActive());
    // Other keys and clicks do nothing during a run; a second start is refused.
    QTest::mouseClick(Find<QPushButton>("CreatedShiftSign"), Qt::LeftButton);
    QCOMPARE(Find<QPushButton>("CreatedShiftSign")->text(), QStringLiteral("+"));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(WaitForRun());
    // Escape asks exactly one question, and nothing else asks.
    QCOMPARE(questions_, QStringList{T("TXT00081") + QLatin1Char('|') + T("TXT00082")});
    QVERIFY(run_waited);
    QVERIFY(buttons_hidden);
    if (answer) {
      // Yes stops the run before all 3000 files are counted. No lets it count every one.
      QVERIFY(window_->Results().file_count < 3000);
    } else {
      QCOMPARE(window_->Results().file_count, 3000);
    }
  }

  void ClosingDuringARunAsksFirst() {
    const QString tree = MakeTree(QStringLiteral("closing"), 1500);
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    // With No as the answer the first close is refused, and the window stays visible with its run
    // going on.
    answer_ = false;
    window_->StartAnalysis();
    window_->close();
    QVERIFY(window_->isVisible());  // No: the run and the window go on
    // With Yes the second close both stops the run and closes. QTRY waits because the window hides
    // only after the run has ended.
    answer_ = true;
    window_->close();
    QVERIFY(WaitForRun());
    QTRY_VERIFY(!window_->isVisible());
    // One question per close attempt, two in all.
    QCOMPARE(questions_.size(), 2);  // the run's own stop question was not asked again
  }

  void DragReordersInsideTheList() {
    auto* list = Find<SourceListWidget>("CreatedSourceList");
    // Reset gives the known default order before the drops.
    list->Reset();
    const auto drop = [&](int from, int onto) {
      // The unique_ptr frees the mime data after the drop. The list's private type carries the
      // source row as decimal text.
      std::unique_ptr<QMimeData> data(new QMimeData);
      data->setData(list->PrivateMimeType(), QByteArray::number(from));
      const QPointF at = list->visualItemRect(list->item(onto)).center();
      QDropEvent event(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
      event.setDropAction(Qt::MoveAction);  // a platform without drag support proposes Copy
      Drop(list, &event);
    };
    const SourceList before = list->Entries();
    // Dropping a row onto itself leaves the order unchanged.
    drop(1, 1);
    QVERIFY(list->Entries() == before);
    // Row 2 moves to the top and the rows before it shift down, giving the order 2, 0, 1. Its
    // check moves with it, since the first four rows are checked by default.
    drop(2, 0);
    const SourceList after = list->Entries();
    QCOMPARE(after[0].index, 2);
    QVERIFY(after[0].enabled);  // the check went with it
    QCOMPARE(after[1].index, 0);
    QCOMPARE(after[2].index, 1);
    // The item's text is the Created source name for index 2, built from the string_view's data
    // and size.
    QCOMPARE(list->item(0)->text(), QString::fromUtf8(SourceNames(Target::kCreated)[2].data(),
                                                      SourceNames(Target::kCreated)[2].size()));
    // Another list's drag is refused.
    auto* other = Find<SourceListWidget>("ModifiedSourceList");
    // The other list's private type is refused, so the order stays as it was after the moves.
    std::unique_ptr<QMimeData> foreign(new QMimeData);
    foreign->setData(other->PrivateMimeType(), "5");
    QDropEvent event(list->visualItemRect(list->item(0)).center(), Qt::MoveAction, foreign.get(),
                     Qt::LeftButton, Qt::NoModifier);
    event.setDropAction(Qt::MoveAction);
    Drop(list, &event);
    QVERIFY(list->Entries() == after);
    // The reset image brings back the index order with the first four checked.
    QTest::mouseClick(Find<QToolButton>("CreatedResetImage"), Qt::LeftButton);
    QVERIFY(list->Entries() == DefaultSourceList());
  }

  void SignButtonToggles() {
    auto* sign = Find<QPushButton>("ModifiedShiftSign");
    QCOMPARE(sign->text(), QStringLiteral("+"));
    // Each click flips the sign between "+" and "-".
    QTest::mouseClick(sign, Qt::LeftButton);
    QCOMPARE(sign->text(), QStringLiteral("-"));
    QTest::mouseClick(sign, Qt::LeftButton);
    QCOMPARE(sign->text(), QStringLiteral("+"));
  }

  void SpinFieldsClamp_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    // 75 minutes clamps to 59.
    QTest::newRow("minutes 75") << "CreatedShiftMinutes"
                                << "75" << 59;
    // -5 seconds clamps to 0.
    QTest::newRow("seconds -5") << "ModifiedShiftSeconds"
                                << "-5" << 0;
    QTest::newRow("seconds 30") << "CreatedShiftSeconds"
                                << "30" << 30;
    // A number beyond any int clamps to the hours maximum.
    QTest::newRow("hours past the top") << "CreatedShiftHours"
                                        << "99999999999999999999" << 999999999;
    QTest::newRow("hours 12") << "ModifiedShiftHours"
                              << "12" << 12;
  }

  // Selecting all first means the typed text replaces the value. Moving focus elsewhere ends the
  // edit. QTRY waits for the focus change to be processed. The text must match the clamped value
  // too.
  void SpinFieldsClamp() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, value);
    auto* spin = Find<ClampSpinBox>(field.toLatin1().constData());
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    // Leaving the field ends the edit.
    Find<QLineEdit>("CreatedPatternField")->setFocus();
    QTRY_COMPARE(spin->value(), value);
    QCOMPARE(spin->text(), QString::number(value));
    // The shift reset puts the half back to 00:00:00.
    QTest::mouseClick(
        Find<QPushButton>(field.startsWith("Created") ? "CreatedShiftReset" : "ModifiedShiftReset"),
        Qt::LeftButton);
    QCOMPARE(spin->value(), 0);
  }

  void SnippetsInsertAtTheCaret() {
    auto* field = Find<QLineEdit>("ModifiedPatternField");
    field->setText(QStringLiteral("IMG__x"));
    field->setCursorPosition(4);
    // Only the leading token "hh" of the entry goes in, before the spaces. For example, "IMG__x"
    // with the caret at 4 gives "IMG_hh_x" with the caret at 6.
    window_->Editor(Target::kModified)
        .InsertSnippet(QStringLiteral("hh               Stunden (2 Stellen)"));
    QCOMPARE(field->text(), QStringLiteral("IMG_hh_x"));
    QCOMPARE(field->cursorPosition(), 6);
    // Through the menu: the date part "YYYYMMDD" at the caret of the Created field.
    auto* created = Find<QLineEdit>("CreatedPatternField");
    created->setText(QStringLiteral("ab"));
    created->setCursorPosition(1);
    // Snippet menus are found by object name. The date menu has 7 entries, and entry 4 inserts
    // "YYYYMMDD" at the caret: "ab" with the caret at 1 becomes "aYYYYMMDDb".
    QMenu* dates = window_->findChild<QMenu*>(QStringLiteral("SnippetMenu1"));
    QCOMPARE(dates->actions().size(), 7);
    QCOMPARE(
        dates->actions()[4]->text(),
        QStringLiteral("YYYYMMDD   Datumsangabe ohne Separatoren zwischen den Zahlen (8 Stellen)"));
    dates->actions()[4]->trigger();
    QCOMPARE(created->text(), QStringLiteral("aYYYYMMDDb"));
    // An example replaces the whole field.
    QMenu* examples = window_->findChild<QMenu*>(QStringLiteral("SnippetMenu3"));
    QCOMPARE(examples->actions().size(), 9);
    // An example entry replaces the whole text and leaves the caret at the end.
    examples->actions()[0]->trigger();
    QCOMPARE(created->text(), QStringLiteral("YYYY-MM-DD hh:mm:ss"));
    QCOMPARE(created->cursorPosition(), created->text().size());
    QCOMPARE(window_->findChild<QMenu*>(QStringLiteral("SnippetMenu2"))->actions().size(), 5);
  }

  void ExportKeepsOrAddsTheExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("written");
    // Type 1 keeps ".TXT" whatever its case. Type 2 adds ".txt" after ".csv". Type 3 keeps ".xls".
    // Type 0 adds ".pdf" to a bare name.
    QTest::newRow(".TXT kept for text") << "liste.TXT" << 1 << "liste.TXT";
    QTest::newRow(".csv gets .txt") << "liste.csv" << 2 << "liste.csv.txt";
    QTest::newRow(".xls kept") << "tabelle.xls" << 3 << "tabelle.xls";
    QTest::newRow("pdf added") << "bericht" << 0 << "bericht.pdf";
  }

  void ExportKeepsOrAddsTheExtension() {
    QFETCH(QString, chosen);
    QFETCH(int, type);
    QFETCH(QString, written);
    const QString tree = MakeTree(QStringLiteral("export"), 2);
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    window_->StartAnalysis();
    QVERIFY(WaitForRun());
    QTemporaryDir out;
    DialogHooks hooks = RecordingHooks();
    // The hook hands back the chosen path and type as if the user had picked them.
    hooks.export_file = [&](const QString&, int) {
      return std::optional<std::pair<QString, int>>({out.filePath(chosen), type});
    };
    SetDialogHooks(*window_, hooks);
    const int rows = window_->Grid()->LineCount();
    window_->Commands().Export();
    // An export only reads the list: the view keeps showing it.
    QCOMPARE(window_->Grid()->LineCount(), rows);
    QVERIFY(WaitForRun());
    QVERIFY2(QFile::exists(out.filePath(written)), qPrintable(messages_.join('\n')));
    // Exactly one file is written, so no variant with a second extension is left beside it.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);
    const StoredSettings stored = window_->SettingsFromControls();
    // The final path and type are remembered in the settings.
    QCOMPARE(QString::fromStdString(stored.export_file), out.filePath(written));
    QCOMPARE(stored.export_type, type);
  }

  void ARemovedLineIsNeitherCorrectedNorExported() {
    const QString tree = MakeTree(QStringLiteral("remove"), 4);
    const QString removed = tree + QStringLiteral("file1.txt");
    const QDateTime before = QFileInfo(removed).lastModified();
    AnalyseForFixedModifiedDate(tree);
    QCOMPARE(Find<QLabel>("FileCount")->text(), QStringLiteral("4"));
    // Selecting the header and removing it gives a message, and no line goes.
    window_->Grid()->SelectCell(0, 30);  // the header stays
    Command("RemoveLineAction");
    QCOMPARE(messages_, QStringList{T("TXT00013") + QLatin1Char('|') + T("TXT00153")});
    const int line = LineStarting("file1.txt\t");
    QVERIFY(line > 0);
    window_->Grid()->SelectCell(line, 30);
    Command("RemoveLineAction");
    QCOMPARE(Find<QLabel>("FileCount")->text(), QStringLiteral("3"));
    QCOMPARE(LineStarting("file1.txt\t"), -1);
    QCOMPARE(Find<QLabel>("LineCounter")->text(), QStringLiteral("%1 %2 / %3")
                                                      .arg(T("GAD00221"))
                                                      .arg(line + 1)
                                                      .arg(window_->Results().lines.size()));

    QTemporaryDir out;
    DialogHooks hooks = RecordingHooks();
    hooks.export_file = [&](const QString&, int) {
      return std::optional<std::pair<QString, int>>({out.filePath(QStringLiteral("l.txt")), 1});
    };
    SetDialogHooks(*window_, hooks);
    window_->Commands().Export();
    QVERIFY(WaitForRun());
    QFile exported(out.filePath(QStringLiteral("l.txt")));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    // The export holds the other lines but not the removed one.
    QVERIFY(text.contains("file3.txt"));
    QVERIFY(!text.contains("file1.txt"));

    QTest::mouseClick(Find<QPushButton>("CorrectButton"), Qt::LeftButton);
    QVERIFY(WaitForRun());
    // The correction leaves the removed file's time alone and gives the remaining file the fixed
    // date.
    QCOMPARE(QFileInfo(removed).lastModified(), before);
    QCOMPARE(QFileInfo(tree + QStringLiteral("file3.txt")).lastModified(),
             QDateTime(QDate(2017, 12, 3), QTime(9, 10, 55)));
  }

  void PopUpCommandsOpenTheLinesFolderOrFile() {
    const QString tree = MakeTree(QStringLiteral("popup"), 4);
    window_->SelectFolder(tree.toStdString());
    window_->StartAnalysis();
    QVERIFY(WaitForRun());
    QStringList opened;
    DialogHooks hooks = RecordingHooks();
    hooks.open = [&](const QString& target) { opened << target; };
    SetDialogHooks(*window_, hooks);
    // The first folder of the results is the analysed root, with a trailing slash.
    const QString folder = QString::fromStdString(window_->Results().folders.front());
    QVERIFY(folder.endsWith(QStringLiteral("/popup/")));
    const int file_line = LineStarting("file3.txt\t");
    window_->Grid()->SelectCell(file_line, 200);  // any cell of the line
    // On a file line, "open folder" opens its folder and "open file" opens the file. On a folder
    // line, "open file" opens that folder.
    Command("OpenFolderAction");
    Command("OpenFileAction");
    window_->Grid()->SelectCell(LineStarting(folder.toStdString() + "sub/"), 30);
    Command("OpenFileAction");  // a folder line's file is the folder
    QCOMPARE(opened, (QStringList{folder, folder + QStringLiteral("file3.txt"),
                                  folder + QStringLiteral("sub/")}));
    QVERIFY(messages_.isEmpty());

    const QString prefix = T("TXT00013") + QLatin1Char('|');
    // On the spacer line each of the three commands gives a message and opens nothing.
    window_->Grid()->SelectCell(1, 30);  // the spacer under the header
    Command("OpenFolderAction");
    Command("OpenFileAction");
    Command("LinePropertiesAction");
    // A file deleted since the analysis gives its own message when it is opened.
    QVERIFY(QFile::remove(tree + QStringLiteral("file3.txt")));
    window_->Grid()->SelectCell(file_line, 30);
    Command("OpenFileAction");
    QCOMPARE(messages_, (QStringList{prefix + T("TXT00150"), prefix + T("TXT00151"),
                                     prefix + T("TXT00150"), prefix + T("TXT00152")}));
    // Only the first three openings happened.
    QCOMPARE(opened.size(), 3);
  }

  void SearchButtonsFindAndSayWhenNothingMoreIsThere() {
    const QString tree = MakeTree(QStringLiteral("search"), 4);
    window_->SelectFolder(tree.toStdString());
    window_->StartAnalysis();
    QVERIFY(WaitForRun());
    auto* field = Find<QLineEdit>("SearchField");
    QVERIFY(field->isEnabled());
    // The spaces and the capitals still find file2.txt, so the search term is trimmed and compared
    // without regard to case.
    field->setText(QStringLiteral(" FILE2 "));
    QTest::mouseClick(Find<QPushButton>("SearchFirstButton"), Qt::LeftButton);
    const int hit = LineStarting("file2.txt\t");
    QCOMPARE(window_->Grid()->SelectedLine(), hit);
    // The counter shows the hit 1-based, over all lines.
    QCOMPARE(Find<QLabel>("LineCounter")->text(), QStringLiteral("%1 %2 / %3")
                                                      .arg(T("GAD00221"))
                                                      .arg(hit + 1)
                                                      .arg(window_->Results().lines.size()));
    // With no further hit a message is shown and the selection stays on the first hit.
    QTest::mouseClick(Find<QPushButton>("SearchNextButton"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList{T("GAD00220") + QLatin1Char('|') + T("GAD00225")});
    QCOMPARE(window_->Grid()->SelectedLine(), hit);
    field->setText(QStringLiteral("nowhere"));
    // Return searches on from the selected line and gives the same message as Next. Search First
    // then gives a different one and clears the selection to -1.
    QTest::keyClick(field, Qt::Key_Return);  // goes on from the selected line
    QTest::mouseClick(Find<QPushButton>("SearchFirstButton"), Qt::LeftButton);
    QCOMPARE(messages_.mid(1), (QStringList{T("GAD00220") + QLatin1Char('|') + T("GAD00225"),
                                            T("GAD00220") + QLatin1Char('|') + T("GAD00224")}));
    QCOMPARE(window_->Grid()->SelectedLine(), -1);
  }

  void PathCommandTakesOnlyLocalFolders() {
    const QString tree = MakeTree(QStringLiteral("paths"), 2);
    const std::string before = window_->CurrentFolder();
    QString answer;
    DialogHooks hooks = RecordingHooks();
    hooks.text_input = [&](const QString&, const QString&) { return answer; };
    SetDialogHooks(*window_, hooks);
    // A network URL is refused with a message.
    answer = QStringLiteral("smb://server/share");
    window_->Commands().EnterPath();
    QCOMPARE(messages_, QStringList{T("TXT00013") + QLatin1Char('|') + T("TXT00045")});
    // A missing folder with surrounding spaces leaves the current folder unchanged, and no message
    // is added, as the final count of 1 shows.
    answer = QStringLiteral("  ") + tree + QStringLiteral("missing/folder  ");
    window_->Commands().EnterPath();
    QCOMPARE(window_->CurrentFolder(), before);
    // A file path selects its folder, and a folder without a trailing slash is selected with one.
    answer = tree + QStringLiteral("file1.txt");  // a file means its folder
    window_->Commands().EnterPath();
    QCOMPARE(QString::fromStdString(window_->CurrentFolder()), tree);
    answer = tree + QStringLiteral("sub");
    window_->Commands().EnterPath();
    QCOMPARE(QString::fromStdString(window_->CurrentFolder()), tree + QStringLiteral("sub/"));
    QCOMPARE(messages_.size(), 1);
  }

  void SecondInstanceRaisesTheFirst() {
    QTemporaryDir folder;
    // Both objects live in this one process and share a folder and name. The second Acquire fails
    // and asks the first to raise itself. QSignalSpy::wait processes events while the request
    // arrives.
    SingleInstance first(folder.path(), QStringLiteral("Kalvento"));
    QVERIFY(first.Acquire());
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);
    SingleInstance second(folder.path(), QStringLiteral("Kalvento"));
    QVERIFY(!second.Acquire());
    QVERIFY(raised.wait(5000));
  }

  void SecondProgramEndsWithoutWritingSettings() {
    QTemporaryDir scratch;
    // HOME, the config, runtime and temporary folders all point into the scratch folder, so the
    // two programs see only each other.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("TMPDIR"), scratch.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir().mkpath(scratch.filePath(QStringLiteral("run")));
    // The runtime folder is made accessible to the owner only, the mode the XDG base directory
    // rules ask of it.
    QFile::setPermissions(scratch.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(KALVENTO_WINDOW), {});
    QVERIFY(first.waitForStarted());
    const QString socket = scratch.filePath(QStringLiteral("run/Kalvento.socket"));
    // The socket appearing under run/ shows that the first program holds the instance.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 60000);
    const QString settings = scratch.filePath(QStringLiteral("config/Kalvento/Kalvento.ini"));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(KALVENTO_WINDOW), {});
    // The second program ends by itself, normally and with code 0, without writing a settings
    // file, and the first keeps running.
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!QFile::exists(settings));
    QCOMPARE(first.state(), QProcess::Running);
    // The first program is killed.
    first.kill();
    first.waitForFinished();
  }

  void CrashReportText() {
    // The report is made of lines ending in CRLF: three texts separated by blank lines, then
    // "boom\t7", the program line, "main_window.cpp\t120" and a closing blank line.
    const std::string report = CrashReport("boom", "7", "main_window.cpp", "120");
    // This build names no contact: the report asks for none.
    QVERIFY(config::ContactAddress().empty());
    const std::string expected = Text("TXT00320") + "\r\n\r\n" + Text("TXT00321") + "\r\n\r\n" +
                                 Text("TXT00323") + "\r\nboom\t7\r\n" +
                                 "Kalvento\tKalvento 0.1.0\r\nmain_window.cpp\t120\r\n\r\n";
    QCOMPARE(QByteArray::fromStdString(report), QByteArray::fromStdString(expected));
    QVERIFY(report.find("example") == std::string::npos);
  }

  // A fatal signal writes the report and starts the reporter with it at once; a report it left
  // behind is shown by the next start, once.
  void FatalSignalStartsTheReporter() {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("crash-report.txt")).toStdString();
    // The reporter stands in for the program: it notes how it was started and what it found.
    const QString reporter = folder.filePath(QStringLiteral("reporter"));
    const QString seen = folder.filePath(QStringLiteral("seen"));
    // The script writes its two arguments to "$2.args" and copies the report it was given to
    // `seen`.
    WriteBytes(reporter, QByteArray("#!/bin/sh\nprintf '%s\\n' \"$1\" \"$2\" > \"$2.args\"\n"
                                    "cp \"$2\" \"") +
                             seen.toUtf8() + "\"\n");
    // Owner read and execute are enough for the shell to run the script.
    QFile::setPermissions(reporter, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The child installs the handlers and raises SIGSEGV. _exit(0) is reached only if the handler
    // returns. The parent requires death by SIGSEGV itself.
    const pid_t child = fork();
    if (child == 0) {
      InstallCrashHandlers(path, reporter.toStdString());
      raise(SIGSEGV);
      _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGSEGV);
    // The handler's report uses "SIGSEGV", "11", "-" and "0" as its four parts.
    const QByteArray written = QByteArray::fromStdString(CrashReport("SIGSEGV", "11", "-", "0"));
    QCOMPARE(ReadBytes(QString::fromStdString(path)), written);
    // QTRY waits up to 20 seconds because the reporter runs on its own, possibly after the child
    // has died.
    QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(seen), written, 20000);
    // The reporter gets kCrashReportOption first and the report path second.
    QCOMPARE(ReadBytes(QString::fromStdString(path + ".args")),
             QByteArray(kCrashReportOption) + "\n" + QByteArray::fromStdString(path) + "\n");

    // The reporter here only copied it: the next start shows it and removes it.
    SetCrashReportHookForTesting(AnswerCopy);
    ShowLeftoverCrashReport(path);
    SetCrashReportHookForTesting(nullptr);
    QCOMPARE(QByteArray::fromStdString(CrashSeen), written);
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
    QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), CrashSeen);
    CrashSeen.clear();
    // With the file gone, a second call shows nothing.
    ShowLeftoverCrashReport(path);  // shown once
    QVERIFY(CrashSeen.empty());
  }

  // The program started as the reporter shows the report at once and removes it.
  void ProgramAsReporterShowsTheReport() {
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("crash-report.txt"));
    // The program is started with the report option and the path of a report written in advance.
    WriteBytes(path, QByteArray::fromStdString(CrashReport("SIGSEGV", "11", "-", "0")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess reporter;
    reporter.setProcessEnvironment(env);
    reporter.start(QStringLiteral(KALVENTO_WINDOW),
                   {QString::fromLatin1(kCrashReportOption), path});
    QVERIFY(reporter.waitForStarted());
    // The report is taken (removed) when it is shown; the box then waits for the user.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(path), 60000);
    QCOMPARE(reporter.state(), QProcess::Running);
    reporter.kill();
    reporter.waitForFinished();
  }

  void PropertiesDialogShowsTheFile() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bild.jpg"));
    WriteBytes(file, QByteArray(1234, 'x'));
    // Owner read and write plus group read appear as "rw-r-----".
    QFile::setPermissions(
        file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    PropertiesDialog dialog(file, nullptr);
    const QString summary = dialog.Summary();
    QVERIFY2(summary.contains(T("TXT00803") + QStringLiteral(": bild.jpg")), qPrintable(summary));
    QVERIFY(summary.contains(T("TXT00804") + QStringLiteral(": ") + folder.path()));
    // 1234 bytes appear with German grouping as "1.234".
    QVERIFY(summary.contains(QStringLiteral("1.234 ") + T("TXT00810")));
    QVERIFY(summary.contains(T("TXT00809") + QStringLiteral(": rw-r-----")));
    // The modification time appears in the form dd.MM.yyyy HH:mm:ss.
    QVERIFY(summary.contains(
        T("TXT00807") + QStringLiteral(": ") +
        QFileInfo(file).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
  }

  // Last: Qt's German texts stay installed for the rest of the process.
  void DialogButtonsSpeakTheProgramsLanguage() {
    // The Qt translations are installed here and stay for the rest of the process, which is why
    // this slot is declared last.
    QVERIFY(InstallQtTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
  }

 private:
  static QByteArray ReadBytesFromString(const std::string& text) {
    return QByteArray::fromStdString(text);
  }
};

// QTEST_MAIN makes the application object and runs the slots in declaration order. The moc file
// supplies the class's meta-object code.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
