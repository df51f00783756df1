// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window laid out at the font sizes desktops offer: every text shown whole, no control over
// another or outside its frame. Run once as it is and once at twice the pixel ratio
// (QT_SCALE_FACTOR=2); KALVENTO_TEST_LANGUAGE picks the texts' language.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <memory>

#include "engine/run_view.h"
#include "engine/settings_file.h"
#include "engine/startup.h"
#include "texts/text_table.h"
#include "ui/main_window.h"
#include "ui/window_start.h"
#include "window_test_home.h"

using namespace kalvento;
using namespace kalvento::ui;

namespace {

// How a problem names a control: its object name, else its class and text.
QString Describe(const QWidget* widget) {
  // Gives a problem line a readable name: an unnamed QLabel reading "Size" inside a widget named
  // OptionsPanel becomes QLabel "Size" (in OptionsPanel). The loop climbs past unnamed ancestors
  // to the nearest named one; with none, the name stands alone.
  QString name = widget->objectName();
  if (name.isEmpty()) {
    name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      name += QStringLiteral(" \"") + label->text() + QLatin1Char('"');
    }
  }
  const QWidget* parent = widget->parentWidget();
  while (parent != nullptr && parent->objectName().isEmpty()) parent = parent->parentWidget();
  return parent == nullptr ? name : name + QStringLiteral(" (in ") + parent->objectName() + u')';
}

// Rich text is turned into plain text first, so tags do not count toward the width; AutoText
// labels go through the same Qt::mightBeRichText test.
QString PlainText(const QLabel* label) {
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
  return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

// Controls whose children are their own parts (a spin box's field, a list's scroll bars).
bool IsLeaf(const QWidget* widget) {
  return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<const QComboBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
         qobject_cast<const QLineEdit*>(widget) != nullptr ||
         qobject_cast<const QAbstractButton*>(widget) != nullptr ||
         qobject_cast<const QProgressBar*>(widget) != nullptr ||
         qobject_cast<const QLabel*>(widget) != nullptr ||
         qobject_cast<const QTabBar*>(widget) != nullptr;
}

// A label's text is measured against its contents rectangle, that is, inside its frame and
// margins; an empty text is never a problem.
void CheckLabel(const QLabel* label, QStringList& problems) {
  const QString text = PlainText(label);
  if (text.isEmpty()) return;
  const QRect room = label->contentsRect();
  const QFontMetrics metrics = label->fontMetrics();
  if (label->wordWrap()) {
    // The 100000 px height is room enough that boundingRect wraps only at the given width and
    // returns the full height the text needs; 3 lines of 15 px in a 40 px high label are reported.
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
    if (needed.height() > room.height() || needed.width() > room.width()) {
      problems << QStringLiteral("%1: wrapped text needs %2x%3, has %4x%5")
                      .arg(Describe(label))
                      .arg(needed.width())
                      .arg(needed.height())
                      .arg(room.width())
                      .arg(room.height());
    }
    return;
  }
  // One line: its advance and one line's height.
  const int advance = metrics.horizontalAdvance(text);
  if (advance > room.width() || metrics.height() > room.height()) {
    problems << QStringLiteral("%1: text needs %2x%3, has %4x%5")
                    .arg(Describe(label))
                    .arg(advance)
                    .arg(metrics.height())
                    .arg(room.width())
                    .arg(room.height());
  }
}

// The option is filled as the style would paint the button, so subElementRect returns the
// rectangle the text actually gets.
void CheckButton(const QAbstractButton* button, QStringList& problems) {
  if (button->text().isEmpty()) return;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  const bool check = qobject_cast<const QCheckBox*>(button) != nullptr;
  // Where the style paints the text: beside the check box's indicator, inside the button's frame.
  const QRect room = button->style()->subElementRect(
      check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
  int needed = button->fontMetrics().horizontalAdvance(button->text());
  // Push buttons with an icon add its width plus a 4 px gap; for a check box the indicator lies
  // outside SE_CheckBoxContents already.
  if (!check && !button->icon().isNull()) needed += button->iconSize().width() + 4;
  if (needed > room.width() || button->fontMetrics().height() > room.height()) {
    problems << QStringLiteral("%1: text needs %2 px, has %3x%4")
                    .arg(Describe(button))
                    .arg(needed)
                    .arg(room.width())
                    .arg(room.height());
  }
}

// Each tab's text is measured against the rectangle the style gives it. A tab whose right edge is
// at or past the bar's width is reported too, because QRect::right is x + width - 1.
void CheckTabs(const QTabBar* bar, QStringList& problems) {
  for (int tab = 0; tab < bar->count(); ++tab) {
    QStyleOptionTab option;
    option.initFrom(bar);
    option.rect = bar->tabRect(tab);
    option.text = bar->tabText(tab);
    option.icon = bar->tabIcon(tab);
    option.iconSize = bar->iconSize();
    option.shape = bar->shape();
    const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
    const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(tab));
    if (needed > room.width() || bar->tabRect(tab).right() >= bar->width()) {
      problems << QStringLiteral("tab \"%1\": text needs %2 px, has %3 (tab ends at %4 of %5)")
                      .arg(bar->tabText(tab))
                      .arg(needed)
                      .arg(room.width())
                      .arg(bar->tabRect(tab).right())
                      .arg(bar->width());
    }
  }
}

// The text margin is taken as the style's focus-frame margin plus one, on each side. An entry is
// reported when its text and both margins are wider than its text rectangle, when the text ends
// past the viewport's width, or when the row reaches below the viewport. With a margin of 3, 150
// px of text in 155 px gives 156 > 155.
void CheckEntries(const QListWidget* list, QStringList& problems) {
  const QStyle* style = list->style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem* item = list->item(row);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    option.text = item->text();
    option.checkState = item->checkState();
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    const int advance = list->fontMetrics().horizontalAdvance(item->text());
    const int right = room.left() + margin + advance;
    if (advance + 2 * margin > room.width() || right > list->viewport()->width() ||
        option.rect.bottom() >= list->viewport()->height()) {
      problems << QStringLiteral("%1, entry \"%2\": ends at %3x%4, the list shows %5x%6")
                      .arg(Describe(list), item->text())
                      .arg(right)
                      .arg(option.rect.bottom())
                      .arg(list->viewport()->width())
                      .arg(list->viewport()->height());
    }
  }
}

// Measured inside the spin box's own line edit; a box without one is skipped.
void CheckSpinBox(const QAbstractSpinBox* box, QStringList& problems) {
  const auto* field = box->findChild<QLineEdit*>();
  if (field == nullptr) return;
  // The longest value it takes: the maximum of a number, the shown date or time of a picker.
  QString text = box->text();
  // A QSpinBox is checked at its widest number: a maximum of 9999 with the suffix " px" is
  // measured as "9999 px". Other spin boxes, such as date pickers, use the text they show.
  if (const auto* number = qobject_cast<const QSpinBox*>(box)) {
    text = number->prefix() + QString::number(number->maximum()) + number->suffix();
  }
  const int needed = field->fontMetrics().horizontalAdvance(text) + 4;
  if (needed > field->width()) {
    problems << QStringLiteral("%1: \"%2\" needs %3 px, the field has %4")
                    .arg(Describe(box), text)
                    .arg(needed)
                    .arg(field->width());
  }
}

// Only visible widgets of this window are checked, not popups that are windows of their own; the
// branches are exclusive, since each widget is of at most one of these classes.
void CheckTexts(const QWidget* window, QStringList& problems) {
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->window() != window) continue;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      CheckLabel(label, problems);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      CheckButton(button, problems);
    } else if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
      CheckTabs(bar, problems);
    } else if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
      CheckEntries(list, problems);
    } else if (const auto* box = qobject_cast<const QAbstractSpinBox*>(widget)) {
      CheckSpinBox(box, problems);
    }
  }
}

// No two visible controls side by side cover each other, and none reaches out of its parent.
void CheckPlaces(const QWidget* parent, QStringList& problems) {
  // Geometry is in the parent's coordinates, so it can be compared with parent->rect() directly.
  QList<const QWidget*> shown;
  for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() && !child->isWindow()) shown << child;
  }
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QRect place = shown[i]->geometry();
    // A child must lie wholly inside its parent; one pixel past the edge is reported.
    if (!parent->rect().contains(place)) {
      problems << QStringLiteral("%1 at (%2,%3 %4x%5) reaches out of %6 (%7x%8)")
                      .arg(Describe(shown[i]))
                      .arg(place.x())
                      .arg(place.y())
                      .arg(place.width())
                      .arg(place.height())
                      .arg(Describe(parent))
                      .arg(parent->width())
                      .arg(parent->height());
    }
    // Each pair is compared once, j running past i.
    for (qsizetype j = i + 1; j < shown.size(); ++j) {
      // QRect::intersects needs a shared pixel, so controls that only touch are not reported.
      if (place.intersects(shown[j]->geometry())) {
        const QRect common = place.intersected(shown[j]->geometry());
        problems << QStringLiteral("%1 and %2 overlap (%3x%4 at %5,%6)")
                        .arg(Describe(shown[i]), Describe(shown[j]))
                        .arg(common.width())
                        .arg(common.height())
                        .arg(common.x())
                        .arg(common.y());
      }
    }
    // Leaves are not entered, so their inner parts are neither compared with each other nor with
    // their frame.
    if (!IsLeaf(shown[i])) CheckPlaces(shown[i], problems);
  }
}

}  // namespace

// Each test builds its own window at InitialInnerSize(1024) under the application font the test
// sets.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  std::unique_ptr<StartupContext> context_;
  // The font at start, saved after the language is applied and before any test changes the
  // application font.
  QFont default_font_;

  // Everything visible in the window as it stands now; `state` says which page and run state.
  QStringList Problems(const MainWindow& window, const QString& state) {
    // Events are processed first so the layout follows the last page switch or run display before
    // anything is measured.
    QApplication::processEvents();
    QStringList problems;
    CheckTexts(&window, problems);
    CheckPlaces(&window, problems);
    // Each problem is prefixed with its state, for example "page 2: ...".
    for (QString& problem : problems) problem.prepend(state + QStringLiteral(": "));
    return problems;
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    context_ = StartInHome(home_);
    // Without KALVENTO_TEST_LANGUAGE the texts are German.
    const QString language = qEnvironmentVariable("KALVENTO_TEST_LANGUAGE", QStringLiteral("de"));
    ApplyLanguage(language.toStdString());
    default_font_ = QApplication::font();
  }

  void cleanupTestCase() {
    QApplication::setFont(default_font_);
    ShutDown(*context_);
  }

  void ThePixelRatioIsTheOneAskedFor() {
    MainWindow window(*context_, InitialInnerSize(1024));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Without QT_SCALE_FACTOR a ratio of 1 is expected.
    const double asked = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QCOMPARE(window.devicePixelRatio(), asked);
  }

  void AtTheDefaultFontTheWindowHasItsDesignedSize() {
    // The default font is set again, since EveryTextFitsAndNothingOverlaps leaves the application
    // font at its last row's size.
    QApplication::setFont(default_font_);
    MainWindow window(*context_, InitialInnerSize(1024));
    window.LoadIntoControls(DefaultSettings(context_->folders.documents));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.width(), InitialInnerSize(1024).width());
  }

  void EveryTextFitsAndNothingOverlaps_data() {
    QTest::addColumn<double>("points");
    // One row per font size, from 8 to 14 pt.
    for (const double points : {8.0, 10.0, 11.0, 12.0, 14.0}) {
      QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(points))) << points;
    }
  }

  void EveryTextFitsAndNothingOverlaps() {
    QFETCH(double, points);
    QFont font = default_font_;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    MainWindow window(*context_, InitialInnerSize(1024));
    window.LoadIntoControls(DefaultSettings(context_->folders.documents));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qInfo("%.0f pt: window %dx%d", points, window.width(), window.height());
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("OptionsPanel"));
    QVERIFY(tabs != nullptr);
    QStringList problems;
    // Each tab is made current in turn, because widgets on hidden pages are not visible and the
    // checks skip them.
    for (int page = 0; page < tabs->count(); ++page) {
      tabs->setCurrentIndex(page);
      problems << Problems(window, QStringLiteral("page %1").arg(page + 1));
    }
    // A run's states: the bar and the stop hint in place of the buttons.
    RunDisplay display;
    // The list percent goes to 50 and is applied, so the percent bar is measured; it is set back
    // to -1 before the busy state.
    SetListPercent(display, 50);
    window.ApplyRunDisplay(display);
    problems << Problems(window, QStringLiteral("percent bar"));
    SetListPercent(display, -1);
    SetBusy(display, true);
    window.ApplyRunDisplay(display);
    problems << Problems(window, QStringLiteral("busy"));
    // Busy is switched off and applied again, so the counters are measured in the layout without a
    // run.
    SetBusy(display, false);
    window.ApplyRunDisplay(display);
    // Long counters as a big analysis shows them.
    window.SetFileCountText(QStringLiteral("~ 1'234'567"));
    window.SetLineCounterText(QString::fromStdString(Text("GAD00221")) +
                              QStringLiteral(" 1234567 / 1234567"));
    problems << Problems(window, QStringLiteral("long counters"));
    // Identical problem lines are reported once.
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
  }
};

// Creates the QApplication, so the QT_SCALE_FACTOR of the environment applies to every window, and
// runs the slots in their declared order.
QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
