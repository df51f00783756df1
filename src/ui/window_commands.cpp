// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The commands of the menus and buttons, and the runs they start.
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimeEdit>
#include <QUrl>

#include "engine/analysis.h"
#include "engine/correction.h"
#include "engine/help_file.h"
#include "export/export_type.h"
#include "platform/files.h"
#include "platform/package_check.h"
#include "platform/paths.h"
#include "sources/tools.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/window_dialogs.h"
#include "ui/window_run_view.h"

namespace kalvento::ui {
namespace {

// A value for an Exec= line of a desktop entry: quoted, with the reserved characters escaped.
QString DesktopExecQuoted(const QString& path) {
  // Inside the quotes ", `, $ and \ take a backslash; the value's own escaping doubles every
  // backslash once more.
  QString quoted;
  for (const QChar c : path) {
    if (c == QLatin1Char('\\')) {
      quoted += QStringLiteral("\\\\\\\\");
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')) {
      quoted += QStringLiteral("\\\\");
    }
    quoted += c;
  }
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

// ---- runs -----------------------------------------------------------------------------------

void MainWindow::StartAnalysis() {
  if (RunActive()) return;
  if (CurrentFolder().empty()) {
    ShowInfo(T("TXT00013"), T("TXT00813"), QMessageBox::Information);
    return;
  }
  auto request = std::make_shared<AnalysisRequest>();
  request->folder = CurrentFolder();
  request->settings = SettingsFromControls().correction;
  for (Target target : {Target::kCreated, Target::kModified}) {
    Of(target).FillFixedDate(request->settings.Of(target));
  }
  request->context = ReaderContextFor(context_.tools, context_.folders.temp);
  StartRun([this, request] { RunAnalysis(*request, list_, *run_view_); }, [] {});
}

void MainWindow::StartCorrection() {
  if (RunActive()) return;
  auto request = std::make_shared<CorrectionRequest>();
  const StoredSettings settings = SettingsFromControls();
  request->current_folder = CurrentFolder();
  request->create_log = settings.create_log;
  request->folder_date_created = settings.correction.created.folder_date;
  request->folder_date_modified = settings.correction.modified.folder_date;
  request->folders = context_.folders;
  auto outcome = std::make_shared<CorrectionOutcome>();
  StartRun([this, request, outcome] { *outcome = RunCorrection(*request, list_, *run_view_); },
           [this, outcome] {
             if (!outcome->last_log.empty()) stored_.last_log = outcome->last_log;
           });
}

void MainWindow::ExportCommand() {
  if (RunActive()) return;
  const QStringList filters = {
      T("TXT00130") + QStringLiteral(" (*.pdf)"), T("TXT00121") + QStringLiteral(" (*.txt)"),
      T("TXT00122") + QStringLiteral(" (*.txt)"), T("TXT00131") + QStringLiteral(" (*.xls)")};
  const QFileInfo previous(Q(stored_.export_file));
  const QString proposal = previous.dir().filePath(previous.completeBaseName());
  const int previous_type = IsExportType(stored_.export_type) ? stored_.export_type : 0;
  const std::optional<std::pair<QString, int>> chosen =
      dialogs_->ExportFile(proposal, filters, previous_type);
  if (!chosen || chosen->first.isEmpty() || !IsExportType(chosen->second)) return;
  const int type = chosen->second;
  const std::string path = WithExportExtension(chosen->first.toStdString(), type);
  stored_.export_file = path;
  stored_.export_type = type;
  auto request = std::make_shared<ExportRequest>();
  request->type = type;
  request->path = path;
  request->creator = windowTitle().toStdString();
  request->current_folder = CurrentFolder();
  StartRun([this, request] { ExportList(list_, *request, *run_view_); }, [] {}, false);
}

// ---- folders --------------------------------------------------------------------------------

void MainWindow::PathCommand() {
  const QString answer = dialogs_->TextInput(T("GAD00093"), T("GAD00094"));
  std::string path = answer.trimmed().toStdString();
  if (path.empty()) return;
  if (!platform::IsLocalAbsolutePath(path)) {
    ShowInfo(T("TXT00013"), T("TXT00045"), QMessageBox::Warning);
    return;
  }
  // A file's path means its folder; a missing folder is passed over silently.
  if (!platform::IsFolder(platform::WithoutTrailingSlash(path))) path = platform::FolderOf(path);
  SelectFolder(path);
}

// ---- the shell ------------------------------------------------------------------------------

void MainWindow::OpenUrl(const QString& url) {
  if (!dialogs_->Open(url)) {
    ShowInfo(T("TXT00013"), T("TXT00801") + QStringLiteral("\n") + url, QMessageBox::Warning);
  }
}

void MainWindow::OpenDocument(const QString& path) { OpenUrl(path); }

void MainWindow::NetworkCommand() {
  // Connecting and disconnecting shares both belong to the file manager's network view.
  if (!dialogs_->Open(QStringLiteral("network:///"))) {
    ShowInfo(T("TXT00013"), T("TXT00800"), QMessageBox::Information);
  }
}

void MainWindow::ShortcutCommand() {
  const QString desktop = Q(context_.folders.desktop);
  const QString file =
      QDir(desktop).filePath(Q(config::ProgramName()) + QStringLiteral(".desktop"));
  const QString program = QCoreApplication::applicationFilePath();
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nComment=%2\n"
                            "Exec=%3\nPath=%4\nTerminal=false\nCategories=Utility;\n")
                            .arg(Q(config::ProgramName()), T("TXT00061"),
                                 DesktopExecQuoted(program), QFileInfo(program).absolutePath());
  QDir().mkpath(desktop);
  QFile out(file);
  const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       out.write(entry.toUtf8()) == entry.toUtf8().size() && out.flush();
  out.close();
  if (written) {
    // Desktops start only entries that are marked executable.
    out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    ShowInfo(T("TXT00013"), T("TXT00104"), QMessageBox::Information);
  } else {
    ShowInfo(T("TXT00013"), T("TXT00811") + QStringLiteral("\n") + file, QMessageBox::Warning);
  }
}

void MainWindow::LastLogCommand() {
  if (stored_.last_log.empty()) return;
  const std::string path = context_.folders.log + stored_.last_log;
  if (platform::FileSize(path) > 0) OpenUrl(Q(path));
}

void MainWindow::LogFolderCommand() { OpenUrl(Q(context_.folders.log)); }

void MainWindow::HelpCommand() {
  const std::string help = HelpFilePath(context_.folders.program);
  OpenUrl(Q(help.empty() ? context_.folders.program + config::HelpFile() : help));
}

void MainWindow::SignatureCommand() {
  // On Debian the trust in an installed program is its package and the checksums it shipped.
  SetWaitCursor(true);
  const platform::PackageCheck check =
      platform::CheckPackageOf(QCoreApplication::applicationFilePath().toStdString());
  SetWaitCursor(false);
  using State = platform::PackageCheck::State;
  QString text;
  int icon = QMessageBox::Information;
  switch (check.state) {
    case State::kIntact:
      text =
          T("TXT00818") + QLatin1Char(' ') + Q(check.package) + QLatin1Char('\n') + T("TXT00819");
      break;
    case State::kChanged:
      text =
          T("TXT00818") + QLatin1Char(' ') + Q(check.package) + QLatin1Char('\n') + T("TXT00820");
      for (const std::string& file : check.changed) text += QLatin1Char('\n') + Q(file);
      icon = QMessageBox::Warning;
      break;
    case State::kNotPackaged:
      text = T("TXT00821");
      break;
    case State::kUnknown:
      text = T("TXT00822");
      icon = QMessageBox::Warning;
      break;
  }
  ShowInfo(T("TXT00172"), text, icon);
}

void MainWindow::AboutCommand() {
  const QString title = windowTitle();
  QString text = title + QStringLiteral("\n\n") + Q(config::VersionName()) +
                 QStringLiteral("\n\n") + Q(Text("Copyright_Text")) + QStringLiteral("\n\n") +
                 Q(Text("License_Text")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Where the program comes from, where the build names it.
  if (!config::WebSiteAddress().empty()) {
    text += QStringLiteral("\n\n") + T("TXT00817") + QLatin1Char(' ') + Q(config::WebSiteAddress());
  }
  ShowInfo(title, text, QMessageBox::Information);
}

void MainWindow::ShowFileProperties(const QString& path) {
  // The desktop's file manager, where one offers its properties page over D-Bus.
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QStringLiteral("org.freedesktop.FileManager1");
  if (bus.isConnected() && bus.interface() != nullptr &&
      (bus.interface()->isServiceRegistered(service).value() ||
       bus.interface()->activatableServiceNames().value().contains(service))) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItemProperties"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage) return;
  }
  dialogs_->Properties(path);
}

}  // namespace kalvento::ui
