// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's panels on their own: what the run panel shows for each state of a run, the folder
// panel's settings and folder.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "texts/text_table.h"
#include "ui/folder_panel.h"
#include "ui/run_panel.h"

using namespace kalvento;
using namespace kalvento::ui;

namespace {

QString T(std::string_view key) { return QString::fromStdString(Text(key)); }

}  // namespace

class PanelsTest : public QObject {
  Q_OBJECT

 private slots:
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
    panel.show();
    RunPanelState state;
    state.busy = busy;
    state.percent = percent;
    state.stop_hint_shown = hint_shown;
    state.correct_enabled = true;
    state.file_count = QStringLiteral("~ 12");
    state.line_counter = QStringLiteral("Zeile 3 / 9");
    panel.Apply(state);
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
    panel.Save(saved, folder);
    QCOMPARE(saved.depth_limit, 7);
    QCOMPARE(saved.recursive, false);
    QCOMPARE(folder, std::string("/no/such/folder/"));
    QVERIFY(!panel.SelectFolder("/no/such/folder/"));
    QCOMPARE(panel.CurrentFolder(), std::string("/no/such/folder/"));
    // An existing folder becomes current, with its trailing slash.
    QTemporaryDir dir;
    QVERIFY(panel.SelectFolder(dir.path().toStdString()));
    QCOMPARE(panel.CurrentFolder(), dir.path().toStdString() + "/");
    // The depth a run settles on, within the list's limits.
    panel.SelectDepth(99);
    panel.Save(saved, folder);
    QCOMPARE(saved.depth_limit, kMaxDepthLimit);
  }
};

QTEST_MAIN(PanelsTest)
#include "panels_test.moc"
