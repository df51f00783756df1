// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window in English, chosen as a start chooses it: under an English locale with the
// setting "auto". A binary of its own, because Qt's translations and the default locale stay
// for the whole process.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "engine/settings_file.h"
#include "engine/source_codes.h"
#include "engine/startup.h"
#include "recording_dialogs.h"
#include "texts/text_table.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/window_start.h"

using namespace kalvento;
using namespace kalvento::ui;

// What a list item's check box and margins take beside its text.
constexpr int kCheckBoxRoom = 30;
// What a push button's frame takes beside its text.
constexpr int kButtonMargins = 8;

// Holds the process in English from initTestCase on; each test gets a fresh window from init that
// cleanup drops, while the temporary home and the startup context last for the whole run.
class WindowEnglishTest : public QObject {
  Q_OBJECT

 private:
  // HOME, XDG_CONFIG_HOME and TMPDIR are pointed into this directory before StartUp runs.
  QTemporaryDir home_;
  // Built once by StartUp in initTestCase and handed to every window; ShutDown takes it in
  // cleanupTestCase, after the last window is gone.
  std::unique_ptr<StartupContext> context_;
  // Reset in cleanup and again before ShutDown, so no window is alive when the context is shut
  // down.
  std::unique_ptr<MainWindow> window_;
  // Every message the window asks to show, as "title|text", in order; cleared in init so each test
  // sees only its own.
  QStringList messages_;

  // Builds a window at an inner size of 756x702 and routes its dialogs through hooks: messages are
  // collected in messages_ and every question is answered false. It then loads the default
  // settings, so each window starts from the same control state.
  std::unique_ptr<MainWindow> NewWindow() {
    auto window = std::make_unique<MainWindow>(*context_, QSize(756, 702));
    DialogHooks hooks;
    hooks.message = [this](const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    hooks.question = [](const QString&, const QString&) { return false; };
    SetDialogHooks(*window, hooks);
    window->LoadIntoControls(DefaultSettings(context_->folders.documents));
    window->show();
    return window;
  }

  // Every caption the window shows, with what it would need to be shown whole.
  static QStringList CutTexts(QWidget* window) {
    QStringList cut;
    // A wrapping caption counts as cut when the height it needs at its current width exceeds its
    // height. Any other caption counts as cut when its size hint is wider than the widget; a hint
    // of 120 px on a 100 px wide label gives "needs 120x.., has 100x..".
    const auto check = [&cut](QWidget* widget, const QString& text, bool word_wrap) {
      if (text.isEmpty() || widget->isHidden()) return;
      const QSize hint = widget->sizeHint();
      const bool fits = word_wrap ? widget->heightForWidth(widget->width()) <= widget->height()
                                  : hint.width() <= widget->width();
      if (!fits) {
        cut << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                   .arg(widget->objectName(), text)
                   .arg(hint.width())
                   .arg(word_wrap ? widget->heightForWidth(widget->width()) : hint.height())
                   .arg(widget->width())
                   .arg(widget->height());
      }
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
      // Labels without a parent and the one named MenuBarLabel are left out of the check.
      if (label->parent() == nullptr || label->objectName() == QLatin1String("MenuBarLabel")) {
        continue;
      }
      check(label, label->text(), label->wordWrap());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
      // Check boxes use the size-hint comparison, on one line.
      if (qobject_cast<QCheckBox*>(button) != nullptr) {
        check(button, button->text(), false);
        continue;
      }
      // A push button's size hint has a minimum width of the style's; the text is what counts.
      QString text = button->text();
      // The '&' only marks the shortcut letter and takes no width, so "&Extras" is measured as
      // "Extras".
      text.remove(QLatin1Char('&'));
      if (text.isEmpty() || button->isHidden()) continue;
      // An icon adds its width plus a 4 px gap: a 16 px icon beside 60 px of text needs 60 + 20 +
      // 8 = 88 px.
      const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
      const int needed = button->fontMetrics().horizontalAdvance(text) + icon + kButtonMargins;
      if (needed > button->width()) {
        cut << QStringLiteral("%1 \"%2\": needs %3, has %4")
                   .arg(button->objectName(), text)
                   .arg(needed)
                   .arg(button->width());
      }
    }
    // The source names beside their check boxes, without a scroll bar.
    for (QListWidget* list : window->findChildren<QListWidget*>()) {
      // The room inside the list's frame, measured without any scroll bar.
      const int room = list->contentsRect().width();
      for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        // A name 200 px wide needs 230 px once the check box and margins are added.
        const int needed = list->fontMetrics().horizontalAdvance(text) + kCheckBoxRoom;
        if (needed > room) {
          cut << QStringLiteral("%1 \"%2\": needs %3, has %4")
                     .arg(list->objectName(), text)
                     .arg(needed)
                     .arg(room);
        }
      }
    }
    return cut;
  }

 private slots:
  // The environment is set before ApplyLanguage("auto") reads it; LC_ALL, LC_MESSAGES and LANGUAGE
  // are removed because they would take precedence over LANG.
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("TMPDIR", home_.filePath(QStringLiteral("tmp")).toUtf8());
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    qputenv("LANG", "en_US.UTF-8");
    ApplyLanguage("auto");
    QCOMPARE(TextLanguage(), Language::kEnglish);
    // Qt's own translations must install, or the message box texts checked in
    // QtsOwnTextsAndTheLocaleFollowTheLanguage could not match.
    QVERIFY(InstallQtTranslations());
    StartupRequest request;
    request.short_date_format = "MM/dd/yyyy";
    context_ = std::make_unique<StartupContext>(StartUp(request));
  }

  // The window goes first, then the context is shut down; the text language is left at German at
  // the end.
  void cleanupTestCase() {
    window_.reset();
    ShutDown(*context_);
    SetTextLanguage(Language::kGerman);
  }

  void init() {
    messages_.clear();
    window_ = NewWindow();
    // Waiting until the window is exposed lets its layout settle before a test measures or reads
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() { window_.reset(); }

  void ControlsMenusAndListsSpeakEnglish() {
    QCOMPARE(window_->findChild<QPushButton*>(QStringLiteral("AnalyseButton"))->text(),
             QStringLiteral("Analyse"));
    QCOMPARE(window_->findChild<QPushButton*>(QStringLiteral("CorrectButton"))->text(),
             QStringLiteral("Correct"));
    // Compared with the text table's entry instead of a literal.
    QCOMPARE(window_->findChild<QPushButton*>(QStringLiteral("DesktopButton"))->text(),
             T("GAD00540"));
    // The source lists name their sources in English.
    const auto* list = window_->findChild<QListWidget*>(QStringLiteral("CreatedSourceList"));
    QVERIFY(list != nullptr);
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    QVERIFY2(names.contains(QStringLiteral("Metadata 'Date taken' from images EXIF")),
             qPrintable(names.join(QLatin1Char('\n'))));
    // The snippet menus: English meanings, the same patterns.
    const QStringList dates = SnippetEntries(0);
    // The meaning in the first snippet list is English while its pattern stays YYYY.
    QVERIFY(dates.first().endsWith(QStringLiteral("year (4 digits)")));
    QCOMPARE(SnippetPattern(dates.first()), QStringLiteral("YYYY"));
    QCOMPARE(SnippetPattern(SnippetEntries(1).last()), QStringLiteral("hhmm"));
    const auto* menu = window_->findChild<QMenu*>(QStringLiteral("ExtrasMenu"));
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->title(), QStringLiteral("&Extras"));
  }

  // Qt's standard buttons carry English texts with their shortcut marks, and the default locale
  // and every date or time picker in the window are English.
  void QtsOwnTextsAndTheLocaleFollowTheLanguage() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
    QCOMPARE(QLocale().language(), QLocale::English);
    const auto pickers = window_->findChildren<QDateTimeEdit*>();
    QVERIFY(!pickers.isEmpty());
    for (const QDateTimeEdit* picker : pickers)
      QCOMPARE(picker->locale().language(), QLocale::English);
  }

  // The language is checked as "auto" at start. Picking German checks that action, shows exactly
  // one message and puts "de" into the settings, while the texts stay English. Loading settings
  // with "en" then checks the English action.
  void TheLanguageIsChosenInExtrasForTheNextStart() {
    const auto* auto_action = window_->findChild<QAction*>(QStringLiteral("LanguageAction_auto"));
    auto* german = window_->findChild<QAction*>(QStringLiteral("LanguageAction_de"));
    QVERIFY(auto_action != nullptr && german != nullptr);
    QVERIFY(auto_action->isChecked());
    german->trigger();
    QVERIFY(german->isChecked());
    QCOMPARE(messages_, QStringList{T("TXT00013") + QLatin1Char('|') + T("TXT00140")});
    QCOMPARE(window_->SettingsFromControls().language, std::string("de"));
    // The window goes on in English until the next start.
    QCOMPARE(TextLanguage(), Language::kEnglish);
    StoredSettings english = DefaultSettings(context_->folders.documents);
    english.language = "en";
    window_->LoadIntoControls(english);
    QVERIFY(window_->findChild<QAction*>(QStringLiteral("LanguageAction_en"))->isChecked());
    QCOMPARE(window_->SettingsFromControls().language, std::string("en"));
  }

  // The texts are longer or shorter than the German ones: none may be cut, in either language.
  void NoTextIsCut() {
    const QStringList english = CutTexts(window_.get());
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    // The second window is built while the texts are German, so it carries German captions; it
    // lives only until the end of this test.
    SetTextLanguage(Language::kGerman);
    const std::unique_ptr<MainWindow> german_window = NewWindow();
    const QStringList german = CutTexts(german_window.get());
    // English comes back before QVERIFY2, which returns at once on failure and would otherwise
    // leave the process in German.
    SetTextLanguage(Language::kEnglish);
    QVERIFY2(german.isEmpty(), qPrintable(german.join(QLatin1Char('\n'))));
  }
};

// Creates the QApplication and runs the slots in their declared order.
QTEST_MAIN(WindowEnglishTest)
#include "window_english_test.moc"
