// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's panels on their own: what the run panel shows for each state of a run, the folder
// panel's and the target editors' settings.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "engine/settings_file.h"
#include "texts/text_table.h"
#include "ui/folder_panel.h"
#include "ui/run_panel.h"
#include "ui/target_editor.h"

using namespace kalvento;
using namespace kalvento::ui;

namespace {

// Fetches a key's text from the text table as a QString, so labels are compared with the table
// rather than with a copied wording.
QString T(std::string_view key) { return QString::fromStdString(Text(key)); }

}  // namespace

// Each private slot is a Qt Test case; a slot with a _data twin runs once for each row that twin
// adds.
class PanelsTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows give busy and percent as input, hint_shown as both input and expectation, and the rest as
  // expected visibilities: a percent of 40 shows the percent bar even while busy and then hides
  // the marquee, and the buttons show only when the run is neither busy nor reporting a percent.
  void TheRunPanelShowsEachStateOfARun_data() {
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("hint_shown");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<bool>("marquee");
    QTest::addColumn<bool>("bar");
    QTest::newRow("idle") << false << -1 << false << true << false << false;
    QTest::newRow("busy") << true << -1 << true << false << true << false;
    QTest::newRow("progress") << false << 40 << true << false << false << true;
    QTest::newRow("progress while busy") << true << 40 << true << false << false << true;
    QTest::newRow("hint alone") << false << -1 << true << true << false << false;
  }

  void TheRunPanelShowsEachStateOfARun() {
    QFETCH(bool, busy);
    QFETCH(int, percent);
    QFETCH(bool, hint_shown);
    QFETCH(bool, buttons);
    QFETCH(bool, marquee);
    QFETCH(bool, bar);
    RunPanel panel;
    // isVisible is only true when the widget and all its parents are shown, so every visibility
    // check below needs this.
    panel.show();
    RunPanelState state;
    state.busy = busy;
    state.percent = percent;
    state.stop_hint_shown = hint_shown;
    // Set in every row, so the enabled check below holds whether or not the buttons show.
    state.correct_enabled = true;
    state.file_count = QStringLiteral("~ 12");
    state.line_counter = QStringLiteral("Zeile 3 / 9");
    panel.Apply(state);
    // qFatal stops the run at once instead of letting a later check dereference a null pointer.
    const auto find = [&panel](const char* name) {
      QWidget* found = panel.findChild<QWidget*>(QString::fromLatin1(name));
      if (found == nullptr) qFatal("no control %s", name);
      return found;
    };
    QCOMPARE(find("AnalyseButton")->isVisible(), buttons);
    QCOMPARE(find("CorrectButton")->isVisible(), buttons);
    QVERIFY(find("CorrectButton")->isEnabled());
    QCOMPARE(find("MarqueeBar")->isVisible(), marquee);
    QCOMPARE(find("PercentBar")->isVisible(), bar);
    if (bar) QCOMPARE(static_cast<QProgressBar*>(find("PercentBar"))->value(), percent);
    QCOMPARE(find("StopHint")->isVisible(), hint_shown);
    QCOMPARE(static_cast<QLabel*>(find("StopHint"))->text(), T("GAD00089"));
    QCOMPARE(static_cast<QLabel*>(find("FileCount"))->text(), QStringLiteral("~ 12"));
    QCOMPARE(static_cast<QLabel*>(find("LineCounter"))->text(), QStringLiteral("Zeile 3 / 9"));
    // Whatever the state, the row keeps its height: the list below does not jump.
    const int height = panel.sizeHint().height();
    // The default state differs from every row, so equal heights show the size does not move
    // between states; the default also leaves Correct disabled.
    panel.Apply(RunPanelState{});
    QCOMPARE(panel.sizeHint().height(), height);
    QVERIFY(!find("CorrectButton")->isEnabled());
  }

  void TheRunPanelSaysWhichCommandWasAsked() {
    RunPanel panel;
    panel.show();
    QSignalSpy analyse(&panel, &RunPanel::AnalyseClicked);
    QSignalSpy search(&panel, &RunPanel::SearchOnClicked);
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("AnalyseButton")),
                      Qt::LeftButton);
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("SearchNextButton")),
                      Qt::LeftButton);
    QCOMPARE(analyse.count(), 1);
    QCOMPARE(search.count(), 1);
  }

  void TheFolderPanelKeepsItsSettingsAndFolder() {
    FolderPanel panel;
    CorrectionSettings settings;
    settings.depth_limit = 7;
    settings.recursive = false;
    // A saved folder that no longer exists is kept as it was saved.
    panel.Load(settings, "/no/such/folder/");
    CorrectionSettings saved;
    saved.recursive = true;
    std::string folder;
    // Save writes into the settings it is given; recursive starts true here so a false read back
    // can only come from the panel.
    panel.Save(saved, folder);
    QCOMPARE(saved.depth_limit, 7);
    QCOMPARE(saved.recursive, false);
    QCOMPARE(folder, std::string("/no/such/folder/"));
    // A missing folder is refused and the saved one stays current.
    QVERIFY(!panel.SelectFolder("/no/such/folder/"));
    QCOMPARE(panel.CurrentFolder(), std::string("/no/such/folder/"));
    // An existing folder becomes current, with its trailing slash.
    QTemporaryDir dir;
    QVERIFY(panel.SelectFolder(dir.path().toStdString()));
    // QTemporaryDir's path has no final slash; the panel appends one.
    QCOMPARE(panel.CurrentFolder(), dir.path().toStdString() + "/");
    // The depth a run settles on, within the list's limits.
    panel.SelectDepth(99);
    panel.Save(saved, folder);
    // 99 is above the limit, so the saved depth is clamped to it.
    QCOMPARE(saved.depth_limit, kMaxDepthLimit);
  }

  void ATargetEditorGivesBackWhatItWasGiven_data() {
    QTest::addColumn<bool>("with_fixed");
    // One row sets a fixed date and one leaves it empty, so both states of the optional make the
    // round trip.
    QTest::newRow("fixed date given") << true;
    QTest::newRow("no fixed date") << false;
  }

  void ATargetEditorGivesBackWhatItWasGiven() {
    QFETCH(bool, with_fixed);
    TargetEditor editor(Target::kModified, nullptr);
    // Held in unique_ptr, the built widgets are deleted when the case ends.
    std::unique_ptr<QWidget> sources(editor.BuildSources());
    std::unique_ptr<QWidget> patterns(editor.BuildPatterns());
    TargetSettings given;
    given.correct = false;
    given.sources = DecodeSourceList("3,1;0,0;10,1;1,1;2,0;4,0;5,1;6,0;7,0;8,0;9,1;");
    given.folder_date = true;
    given.pattern = "IMG_YYYYMMDD_hhmmss";
    given.shift_on = true;
    given.shift_hours = 123456;
    given.shift_minutes = 7;
    given.shift_seconds = 59;
    given.shift_sign = "-";
    // An impossible date survives too: the pickers cannot show it, the editor keeps it.
    if (with_fixed) given.fixed = DecodeFixedDate("31.02.2017,09:10:55");
    editor.Load(given);
    TargetSettings taken;
    editor.Save(taken);
    QVERIFY(taken == given);
    // A run still gets the date the pickers show when none was given.
    TargetSettings for_run = taken;
    // In the row without a fixed date, fixed is still empty here, so this check shows
    // FillFixedDate sets it.
    editor.FillFixedDate(for_run);
    QVERIFY(for_run.fixed.has_value());
    // The snippet menus write into this editor's pattern.
    auto* field = patterns->findChild<QLineEdit*>(QStringLiteral("ModifiedPatternField"));
    field->setText(QStringLiteral("ab"));
    field->setCursorPosition(1);
    // The fifth action of the first snippet menu inserts YYYYMMDD at the cursor: "ab" with the
    // cursor after "a" becomes "aYYYYMMDDb".
    patterns->findChild<QMenu*>(QStringLiteral("SnippetMenu1"))->actions()[4]->trigger();
    QCOMPARE(field->text(), QStringLiteral("aYYYYMMDDb"));
    editor.Save(taken);
    // Save reads the pattern back from the field, so the menu's insertion reaches the settings.
    QCOMPARE(taken.pattern, std::string("aYYYYMMDDb"));
  }
};

// QTEST_MAIN makes the application and runs every slot; the moc include supplies the meta-object
// code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(PanelsTest)
#include "panels_test.moc"
