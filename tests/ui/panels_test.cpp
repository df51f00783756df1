// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's panels on their own: what the run panel shows for each state of a run.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "texts/text_table.h"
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
};

QTEST_MAIN(PanelsTest)
#include "panels_test.moc"
