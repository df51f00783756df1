// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/window_start.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <string_view>

#include "engine/language.h"
#include "engine/settings_file.h"
#include "engine/startup.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/replacing_file.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "ui/crash_report.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/single_instance.h"
#include "update/update_check.h"

// The icon resources live in this static library: their registration must be called from it.
static void InitProgramIconResource() { Q_INIT_RESOURCE(program_icon); }

namespace kalvento::ui {

QSize InitialInnerSize(int primary_screen_height) {
  return {756, primary_screen_height > 600 ? 562 + 140 : 562};
}

void RecordInstallFolder(const platform::Folders& folders) {
  // Failures are of no consequence: the record only helps an updater find the program.
  platform::WriteWholeFile(folders.data + Text("Registry_Subkey"),
                           "InstallDir=" + folders.program + "\n", 0644);
}

std::string CrashReportPath(const platform::Folders& folders) {
  return folders.data + "crash-report.txt";
}

QIcon ProgramIcon() {
  InitProgramIconResource();
  QIcon bundled;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    bundled.addFile(QStringLiteral(":/icons/%1/kalvento.png").arg(size), QSize(size, size));
  }
  return QIcon::fromTheme(QStringLiteral("kalvento"), bundled);
}

void SetUpDesktopIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromStdString(config::ApplicationId()));
  QGuiApplication::setWindowIcon(ProgramIcon());
}

QLocale LocaleFor(Language language) {
  const QLocale::Language wanted =
      language == Language::kEnglish ? QLocale::English : QLocale::German;
  // The user's own country keeps its forms where it speaks the language (en_GB, de_AT ...).
  const QLocale system = QLocale::system();
  return system.language() == wanted ? system : QLocale(wanted);
}

void ApplyLanguage(const std::string& setting) {
  const LanguageChoice choice = ParseLanguageChoice(setting).value_or(LanguageChoice{});
  const Language language = ChosenLanguage(choice, platform::LocaleVariablesNow());
  SetTextLanguage(language);
  // Dates in the pickers and numbers in the dialogs follow the texts' language.
  QLocale::setDefault(LocaleFor(language));
}

bool InstallQtTranslations() {
  // Qt's own texts (dialog buttons, context menus) in the language of ours; English is Qt's own.
  if (TextLanguage() == Language::kEnglish) return true;
  auto* translator = new QTranslator(qApp);
  if (!translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

int RunCrashReporter(int& argc, char** argv, const std::string& report_path) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(config::ProgramName()));
  SetUpDesktopIdentity();
  // The reporter reads no settings: its language follows the locale.
  ApplyLanguage(std::string());
  InstallQtTranslations();
  ShowLeftoverCrashReport(report_path);
  return 0;
}

int RunDesktopProgram(int& argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == kCrashReportOption) {
    return RunCrashReporter(argc, argv, argv[2]);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(config::ProgramName()));
  SetUpDesktopIdentity();

  // One instance: a second start raises the first window and ends here, touching nothing.
  SingleInstance instance(SingleInstance::DefaultFolder(),
                          QString::fromStdString(config::ProgramName()));
  if (!instance.Acquire()) return 0;

  StartupRequest request;
  request.short_date_format = QLocale::system().dateFormat(QLocale::ShortFormat).toStdString();
  StartupContext context = StartUp(request);
  // The language comes first: every text after this point is read in it.
  const std::string settings_path = context.SettingsPath();
  const StoredSettings loaded = LoadSettings(settings_path, context.folders.documents);
  ApplyLanguage(loaded.language);
  InstallQtTranslations();  // without them the buttons stay English
  const std::string crash_path = CrashReportPath(context.folders);
  InstallCrashHandlers(crash_path, QCoreApplication::applicationFilePath().toStdString());

  // Fonts: the desktop's UI font for the controls, its fixed-pitch font for the list.
  QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    QMessageBox::critical(nullptr, QString::fromStdString(Text("TXT00001")),
                          QString::fromStdString(Text("TXT00002")));
    ShutDown(context);
    return 0;
  }
  MainWindow window(context, InitialInnerSize(screen->geometry().height()));
  QObject::connect(&instance, &SingleInstance::RaiseRequested, &window,
                   &MainWindow::RaiseFromSecondStart);

  window.LoadIntoControls(loaded);
  window.ShowAsLeft(loaded);
  window.SelectStartFolder(loaded.last_directory);
  // Once the window is on the screen, the tree scrolls to the folder as its parents are read.
  QTimer::singleShot(0, &window,
                     [&window, &loaded] { window.SelectStartFolder(loaded.last_directory); });
  ShowLeftoverCrashReport(crash_path);

  app.exec();

  StoredSettings to_save = window.SettingsFromControls();
  window.RecordGeometry(to_save);
  if (!SaveSettings(settings_path, to_save)) {
    QMessageBox::warning(nullptr, QString::fromStdString(Text("TXT00013")),
                         QString::fromStdString(Text("TXT00812") + "\n" + settings_path));
  }
  ShutDown(context);
  RecordInstallFolder(context.folders);
  if (window.Commands().PendingUpdater().empty()) {
    update::RemoveLeftoverUpdater(context.folders.temp);
  } else {
    instance.Release();  // the updater may start the program again
    update::StartUpdater(window.Commands().PendingUpdater());
  }
  return 0;
}

}  // namespace kalvento::ui
