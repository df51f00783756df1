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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <csignal>
#include <memory>

#include "engine/settings_file.h"
#include "engine/source_codes.h"
#include "engine/startup.h"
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

using namespace kalvento;
using namespace kalvento::ui;

namespace {

QString T(std::string_view key) { return QString::fromStdString(Text(key)); }

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The drop handler as the drag machinery calls it (a synthetic drop event is not routed to a list
// that saw no drag enter).
struct DropAccess : SourceListWidget {
  using SourceListWidget::dropEvent;
};
void Drop(SourceListWidget* list, QDropEvent* event) { (list->*(&DropAccess::dropEvent))(event); }

std::string CrashSeen;
bool AnswerCopy(const std::string& report) {
  CrashSeen = report;
  return true;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  std::unique_ptr<StartupContext> context_;
  std::unique_ptr<MainWindow> window_;
  QStringList questions_;
  QStringList messages_;
  bool answer_ = true;

  template <typename W>
  W* Find(const char* name) {
    W* found = window_->findChild<W*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no control %s", name);
    return found;
  }

  // Questions answered with answer_ and messages noted, as the user's answers would be.
  DialogHooks RecordingHooks() {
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
    if (!window_->RunActive()) return true;
    QSignalSpy finished(window_.get(), &MainWindow::RunFinished);
    return finished.wait(120000);
  }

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
    AnalyseForFixedModifiedDate(tree);
    QTest::mouseClick(Find<QPushButton>("CorrectButton"), Qt::LeftButton);
    QVERIFY(WaitForRun());
    QVERIFY(!Find<QPushButton>("CorrectButton")->isEnabled());
  }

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
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    window_->StartAnalysis();
    QVERIFY(WaitForRun());
    QVERIFY(Find<QPushButton>("CorrectButton")->isEnabled());
  }

  // The index of the line that begins with `start`, -1 without one.
  int LineStarting(const std::string& start) {
    const std::vector<ResultLine>& lines = window_->Results().lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].text.starts_with(start)) return static_cast<int>(i);
    }
    return -1;
  }

  void Command(const char* action) { Find<QAction>(action)->trigger(); }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("TMPDIR", home_.filePath(QStringLiteral("tmp")).toUtf8());
    QDir().mkpath(home_.filePath(QStringLiteral("tmp")));
    StartupRequest request;
    request.short_date_format = "dd.MM.yyyy";
    context_ = std::make_unique<StartupContext>(StartUp(request));
  }

  void cleanupTestCase() { ShutDown(*context_); }

  void init() {
    questions_.clear();
    messages_.clear();
    answer_ = true;
    window_ = std::make_unique<MainWindow>(*context_, QSize(756, 702));
    window_->SetDialogHooks(RecordingHooks());
    // As at start-up: the settings (here a first start's) go into the controls.
    window_->LoadIntoControls(DefaultSettings(context_->folders.documents));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    QVERIFY(WaitForRun());
    window_.reset();
  }

  void FirstStartShowsTheDefaults() {
    window_->LoadIntoControls(DefaultSettings(context_->folders.documents));
    auto* depth = Find<QComboBox>("DepthCombo");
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
    auto* tabs = window_->findChild<QTabWidget*>(QStringLiteral("OptionsPanel"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(2), QStringLiteral("  ") + T("GAD00023a") + QStringLiteral(" ♦¹²³  "));
    // The screen rule: taller than 600 pixels gives the tall window.
    QCOMPARE(InitialInnerSize(600), QSize(756, 562));
    QCOMPARE(InitialInnerSize(601), QSize(756, 702));
  }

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

  void SettingsRoundTripIsByteEqual_data() {
    QTest::addColumn<bool>("with_fixed");
    QTest::newRow("fixed dates given") << true;
    QTest::newRow("no fixed date") << false;
  }

  void SettingsRoundTripIsByteEqual() {
    QFETCH(bool, with_fixed);
    StoredSettings settings = DefaultSettings(context_->folders.documents);
    settings.correction.depth_limit = 7;
    settings.correction.recursive = false;
    settings.last_directory = home_.path().toStdString() + "/";
    TargetSettings& created = settings.correction.created;
    created.correct = false;
    created.sources = DecodeSourceList("3,1;0,0;10,1;1,1;2,0;4,0;5,1;6,0;7,0;8,0;9,1;");
    created.folder_date = true;
    created.pattern = "IMG_YYYYMMDD_hhmmss";
    created.shift_on = true;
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
    window_->LoadIntoControls(ParseSettings(bytes, context_->folders.documents));
    QCOMPARE(QByteArray::fromStdString(SerializeSettings(window_->SettingsFromControls())),
             QByteArray::fromStdString(bytes));
    // The controls hold the values, not a copy beside them.
    QCOMPARE(Find<QComboBox>("DepthCombo")->currentIndex(), 7);
    QCOMPARE(Find<QPushButton>("CreatedShiftSign")->text(), QStringLiteral("-"));
    QCOMPARE(Find<SourceListWidget>("CreatedSourceList")->item(0)->data(Qt::UserRole).toInt(), 3);
    Find<QComboBox>("DepthCombo")->setCurrentIndex(2);
    QCOMPARE(window_->SettingsFromControls().correction.depth_limit, 2);
  }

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
    QCOMPARE(window_->Results().file_count, 6);
    QVERIFY(!window_->Grid()->Held());
    QCOMPARE(window_->Grid()->LineCount(), static_cast<int>(window_->Results().lines.size()));
    QVERIFY(window_->Grid()->LineCount() > 8);
    QVERIFY(window_->Results().lines[3].text.starts_with("file1.txt\t"));
    QVERIFY(Find<QPushButton>("CorrectButton")->isEnabled());
    QVERIFY(Find<QPushButton>("AnalyseButton")->isVisible());
    QVERIFY(Find<QProgressBar>("MarqueeBar")->isHidden());
    QCOMPARE(Find<QLabel>("FileCount")->text(), QStringLiteral("6"));
  }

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

  void UndoShowsItsRowsAsksAndPutsTheDatesBack() {
    const QString tree = MakeTree(QStringLiteral("undo"), 2);
    const QString file = tree + QStringLiteral("file1.txt");
    const qint64 before = QFileInfo(file).lastModified().toSecsSinceEpoch();
    CorrectWithFixedModifiedDate(tree);
    const QString log =
        QString::fromStdString(context_->folders.log + window_->SettingsFromControls().last_log);
    QVERIFY(QFileInfo(file).lastModified().toSecsSinceEpoch() != before);

    DialogHooks hooks = RecordingHooks();
    QString offered_folder;
    hooks.undo_log = [&](const QString& folder) {
      offered_folder = folder;
      return log;
    };
    window_->SetDialogHooks(hooks);
    window_->UndoCommand();
    QVERIFY(WaitForRun());  // the trial run: its rows, nothing changed yet
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo(file).lastModified().toSecsSinceEpoch() == before && !window_->RunActive(),
        60000);
    QCOMPARE(offered_folder, QString::fromStdString(context_->folders.log));
    QVERIFY(questions_.join(QLatin1Char('\n')).contains(QString::fromStdString(Text("TXT00434"))));
    QVERIFY(window_->Grid()->LineCount() > 3);
  }

  void EscapeAsksAndStops_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes stops") << true;
    QTest::newRow("No goes on") << false;
  }

  void EscapeAsksAndStops() {
    QFETCH(bool, answer);
    static QString tree;
    if (tree.isEmpty()) tree = MakeTree(QStringLiteral("long"), 3000);
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    bool run_waited = false;
    bool buttons_hidden = false;
    DialogHooks hooks = RecordingHooks();
    hooks.question = [&](const QString& title, const QString& text) {
      questions_ << title + QLatin1Char('|') + text;
      // The run waits for the answer: it is still on, and its buttons gave way to the bar.
      run_waited = window_->RunActive();
      buttons_hidden = Find<QPushButton>("AnalyseButton")->isHidden();
      return answer;
    };
    window_->SetDialogHooks(hooks);
    window_->StartAnalysis();
    QVERIFY(window_->RunActive());
    // Other keys and clicks do nothing during a run; a second start is refused.
    QTest::mouseClick(Find<QPushButton>("CreatedShiftSign"), Qt::LeftButton);
    QCOMPARE(Find<QPushButton>("CreatedShiftSign")->text(), QStringLiteral("+"));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(WaitForRun());
    QCOMPARE(questions_, QStringList{T("TXT00081") + QLatin1Char('|') + T("TXT00082")});
    QVERIFY(run_waited);
    QVERIFY(buttons_hidden);
    if (answer) {
      QVERIFY(window_->Results().file_count < 3000);
    } else {
      QCOMPARE(window_->Results().file_count, 3000);
    }
  }

  void ClosingDuringARunAsksFirst() {
    const QString tree = MakeTree(QStringLiteral("closing"), 1500);
    QVERIFY(window_->SelectFolder(tree.toStdString()));
    answer_ = false;
    window_->StartAnalysis();
    window_->close();
    QVERIFY(window_->isVisible());  // No: the run and the window go on
    answer_ = true;
    window_->close();
    QVERIFY(WaitForRun());
    QTRY_VERIFY(!window_->isVisible());
    QCOMPARE(questions_.size(), 2);  // the run's own stop question was not asked again
  }

  void DragReordersInsideTheList() {
    auto* list = Find<SourceListWidget>("CreatedSourceList");
    list->Reset();
    const auto drop = [&](int from, int onto) {
      std::unique_ptr<QMimeData> data(new QMimeData);
      data->setData(list->PrivateMimeType(), QByteArray::number(from));
      const QPointF at = list->visualItemRect(list->item(onto)).center();
      QDropEvent event(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
      event.setDropAction(Qt::MoveAction);  // a platform without drag support proposes Copy
      Drop(list, &event);
    };
    const SourceList before = list->Entries();
    drop(1, 1);
    QVERIFY(list->Entries() == before);
    drop(2, 0);
    const SourceList after = list->Entries();
    QCOMPARE(after[0].index, 2);
    QVERIFY(after[0].enabled);  // the check went with it
    QCOMPARE(after[1].index, 0);
    QCOMPARE(after[2].index, 1);
    QCOMPARE(list->item(0)->text(), QString::fromUtf8(SourceNames(Target::kCreated)[2].data(),
                                                      SourceNames(Target::kCreated)[2].size()));
    // Another list's drag is refused.
    auto* other = Find<SourceListWidget>("ModifiedSourceList");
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
    QTest::mouseClick(sign, Qt::LeftButton);
    QCOMPARE(sign->text(), QStringLiteral("-"));
    QTest::mouseClick(sign, Qt::LeftButton);
    QCOMPARE(sign->text(), QStringLiteral("+"));
  }

  void SpinFieldsClamp_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("minutes 75") << "CreatedShiftMinutes"
                                << "75" << 59;
    QTest::newRow("seconds -5") << "ModifiedShiftSeconds"
                                << "-5" << 0;
    QTest::newRow("seconds 30") << "CreatedShiftSeconds"
                                << "30" << 30;
    QTest::newRow("hours past the top") << "CreatedShiftHours"
                                        << "99999999999999999999" << 999999999;
    QTest::newRow("hours 12") << "ModifiedShiftHours"
                              << "12" << 12;
  }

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
    window_->InsertSnippet(1, QStringLiteral("hh               Stunden (2 Stellen)"));
    QCOMPARE(field->text(), QStringLiteral("IMG_hh_x"));
    QCOMPARE(field->cursorPosition(), 6);
    // Through the menu: the date part "YYYYMMDD" at the caret of the Created field.
    auto* created = Find<QLineEdit>("CreatedPatternField");
    created->setText(QStringLiteral("ab"));
    created->setCursorPosition(1);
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
    examples->actions()[0]->trigger();
    QCOMPARE(created->text(), QStringLiteral("YYYY-MM-DD hh:mm:ss"));
    QCOMPARE(created->cursorPosition(), created->text().size());
    QCOMPARE(window_->findChild<QMenu*>(QStringLiteral("SnippetMenu2"))->actions().size(), 5);
  }

  void ExportKeepsOrAddsTheExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("written");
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
    hooks.export_file = [&](const QString&, int) {
      return std::optional<std::pair<QString, int>>({out.filePath(chosen), type});
    };
    window_->SetDialogHooks(hooks);
    const int rows = window_->Grid()->LineCount();
    window_->ExportCommand();
    // An export only reads the list: the view keeps showing it.
    QCOMPARE(window_->Grid()->LineCount(), rows);
    QVERIFY(WaitForRun());
    QVERIFY2(QFile::exists(out.filePath(written)), qPrintable(messages_.join('\n')));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);
    const StoredSettings stored = window_->SettingsFromControls();
    QCOMPARE(QString::fromStdString(stored.export_file), out.filePath(written));
    QCOMPARE(stored.export_type, type);
  }

  void ARemovedLineIsNeitherCorrectedNorExported() {
    const QString tree = MakeTree(QStringLiteral("remove"), 4);
    const QString removed = tree + QStringLiteral("file1.txt");
    const QDateTime before = QFileInfo(removed).lastModified();
    AnalyseForFixedModifiedDate(tree);
    QCOMPARE(Find<QLabel>("FileCount")->text(), QStringLiteral("4"));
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
    window_->SetDialogHooks(hooks);
    window_->ExportCommand();
    QVERIFY(WaitForRun());
    QFile exported(out.filePath(QStringLiteral("l.txt")));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    QVERIFY(text.contains("file3.txt"));
    QVERIFY(!text.contains("file1.txt"));

    QTest::mouseClick(Find<QPushButton>("CorrectButton"), Qt::LeftButton);
    QVERIFY(WaitForRun());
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
    window_->SetDialogHooks(hooks);
    const QString folder = QString::fromStdString(window_->Results().folders.front());
    QVERIFY(folder.endsWith(QStringLiteral("/popup/")));
    const int file_line = LineStarting("file3.txt\t");
    window_->Grid()->SelectCell(file_line, 200);  // any cell of the line
    Command("OpenFolderAction");
    Command("OpenFileAction");
    window_->Grid()->SelectCell(LineStarting(folder.toStdString() + "sub/"), 30);
    Command("OpenFileAction");  // a folder line's file is the folder
    QCOMPARE(opened, (QStringList{folder, folder + QStringLiteral("file3.txt"),
                                  folder + QStringLiteral("sub/")}));
    QVERIFY(messages_.isEmpty());

    const QString prefix = T("TXT00013") + QLatin1Char('|');
    window_->Grid()->SelectCell(1, 30);  // the spacer under the header
    Command("OpenFolderAction");
    Command("OpenFileAction");
    Command("LinePropertiesAction");
    QVERIFY(QFile::remove(tree + QStringLiteral("file3.txt")));
    window_->Grid()->SelectCell(file_line, 30);
    Command("OpenFileAction");
    QCOMPARE(messages_, (QStringList{prefix + T("TXT00150"), prefix + T("TXT00151"),
                                     prefix + T("TXT00150"), prefix + T("TXT00152")}));
    QCOMPARE(opened.size(), 3);
  }

  void SearchButtonsFindAndSayWhenNothingMoreIsThere() {
    const QString tree = MakeTree(QStringLiteral("search"), 4);
    window_->SelectFolder(tree.toStdString());
    window_->StartAnalysis();
    QVERIFY(WaitForRun());
    auto* field = Find<QLineEdit>("SearchField");
    QVERIFY(field->isEnabled());
    field->setText(QStringLiteral(" FILE2 "));
    QTest::mouseClick(Find<QPushButton>("SearchFirstButton"), Qt::LeftButton);
    const int hit = LineStarting("file2.txt\t");
    QCOMPARE(window_->Grid()->SelectedLine(), hit);
    QCOMPARE(Find<QLabel>("LineCounter")->text(), QStringLiteral("%1 %2 / %3")
                                                      .arg(T("GAD00221"))
                                                      .arg(hit + 1)
                                                      .arg(window_->Results().lines.size()));
    QTest::mouseClick(Find<QPushButton>("SearchNextButton"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList{T("GAD00220") + QLatin1Char('|') + T("GAD00225")});
    QCOMPARE(window_->Grid()->SelectedLine(), hit);
    field->setText(QStringLiteral("nowhere"));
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
    window_->SetDialogHooks(hooks);
    answer = QStringLiteral("smb://server/share");
    window_->PathCommand();
    QCOMPARE(messages_, QStringList{T("TXT00013") + QLatin1Char('|') + T("TXT00045")});
    answer = QStringLiteral("  ") + tree + QStringLiteral("missing/folder  ");
    window_->PathCommand();
    QCOMPARE(window_->CurrentFolder(), before);
    answer = tree + QStringLiteral("file1.txt");  // a file means its folder
    window_->PathCommand();
    QCOMPARE(QString::fromStdString(window_->CurrentFolder()), tree);
    answer = tree + QStringLiteral("sub");
    window_->PathCommand();
    QCOMPARE(QString::fromStdString(window_->CurrentFolder()), tree + QStringLiteral("sub/"));
    QCOMPARE(messages_.size(), 1);
  }

  void SecondInstanceRaisesTheFirst() {
    QTemporaryDir folder;
    SingleInstance first(folder.path(), QStringLiteral("Kalvento"));
    QVERIFY(first.Acquire());
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);
    SingleInstance second(folder.path(), QStringLiteral("Kalvento"));
    QVERIFY(!second.Acquire());
    QVERIFY(raised.wait(5000));
  }

  void SecondProgramEndsWithoutWritingSettings() {
    QTemporaryDir scratch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("TMPDIR"), scratch.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir().mkpath(scratch.filePath(QStringLiteral("run")));
    QFile::setPermissions(scratch.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(KALVENTO_WINDOW), {});
    QVERIFY(first.waitForStarted());
    const QString socket = scratch.filePath(QStringLiteral("run/Kalvento.socket"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 60000);
    const QString settings = scratch.filePath(QStringLiteral("config/Kalvento/Kalvento.ini"));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(KALVENTO_WINDOW), {});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!QFile::exists(settings));
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
  }

  void CrashReportText() {
    const std::string report = CrashReport("boom", "7", "main_window.cpp", "120");
    const std::string expected = Text("TXT00320") + "\r\n\r\n" + Text("TXT00321") + "\r\n\r\n" +
                                 Text("TXT00322") + "\r\nkalvento.example/kontakt\r\n\r\n" +
                                 Text("TXT00323") + "\r\nboom\t7\r\n" +
                                 "Kalvento\tKalvento 0.1.0\r\nmain_window.cpp\t120\r\n\r\n";
    QCOMPARE(QByteArray::fromStdString(report), QByteArray::fromStdString(expected));

    // A fatal signal writes the report for the next start, which shows it once.
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("crash-report.txt")).toStdString();
    const pid_t child = fork();
    if (child == 0) {
      InstallCrashHandlers(path);
      raise(SIGSEGV);
      _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGSEGV);
    QCOMPARE(ReadBytes(QString::fromStdString(path)),
             QByteArray::fromStdString(CrashReport("SIGSEGV", "11", "-", "0")));
    SetCrashReportHook(AnswerCopy);
    ShowLeftoverCrashReport(path);
    SetCrashReportHook(nullptr);
    QCOMPARE(QByteArray::fromStdString(CrashSeen),
             ReadBytesFromString(CrashReport("SIGSEGV", "11", "-", "0")));
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
    QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), CrashSeen);
  }

  void PropertiesDialogShowsTheFile() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bild.jpg"));
    WriteBytes(file, QByteArray(1234, 'x'));
    QFile::setPermissions(
        file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    PropertiesDialog dialog(file, nullptr);
    const QString summary = dialog.Summary();
    QVERIFY2(summary.contains(T("TXT00803") + QStringLiteral(": bild.jpg")), qPrintable(summary));
    QVERIFY(summary.contains(T("TXT00804") + QStringLiteral(": ") + folder.path()));
    QVERIFY(summary.contains(QLocale::system().toString(1234) + QLatin1Char(' ') + T("TXT00810")));
    QVERIFY(summary.contains(T("TXT00809") + QStringLiteral(": rw-r-----")));
    QVERIFY(summary.contains(
        T("TXT00807") + QStringLiteral(": ") +
        QFileInfo(file).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
  }

  // Last: Qt's German texts stay installed for the rest of the process.
  void DialogButtonsSpeakTheProgramsLanguage() {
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

QTEST_MAIN(WindowTest)
#include "window_test.moc"
