// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/desktop_commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "engine/help_file.h"
#include "platform/files.h"
#include "platform/package_check.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "ui/qt_text.h"

namespace kalvento::ui {
namespace {

// A value for an Exec= line of a desktop entry: quoted, with the reserved characters escaped.
QString DesktopExecQuoted(const QString& path) {
  // Inside the quotes ", `, $ and \ take a backslash; the value's own escaping doubles every
  // backslash once more.
  QString quoted;
  // Each backslash becomes four, and ", ` and $ get two before them. For example, a$b is written
  // as a\\$b and comes back as a$b after the value's unescaping and the Exec quoting.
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

void DesktopCommands::Open(const QString& url) {
  // A failed open shows the url that failed on its own line under the message.
  if (!Dialogs().Open(url)) {
    Dialogs().Message(T("TXT00013"), T("TXT00801") + QStringLiteral("\n") + url,
                      QMessageBox::Warning);
  }
}

void DesktopCommands::Network() {
  // Connecting and disconnecting shares both belong to the file manager's network view.
  if (!Dialogs().Open(QStringLiteral("network:///"))) {
    Dialogs().Message(T("TXT00013"), T("TXT00800"), QMessageBox::Information);
  }
}

void DesktopCommands::Shortcut() {
  // The entry is named after the program and written into the user's desktop folder, replacing any
  // earlier entry of that name.
  const QString desktop = Q(folders_.desktop);
  const QString file =
      QDir(desktop).filePath(Q(config::ProgramName()) + QStringLiteral(".desktop"));
  // Exec holds the running binary's own path and Path its folder, so the shortcut starts this copy
  // from where it lies.
  const QString program = QCoreApplication::applicationFilePath();
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nComment=%2\n"
                            "Exec=%3\nPath=%4\nTerminal=false\nCategories=Utility;\n")
                            .arg(Q(config::ProgramName()), T("TXT00061"),
                                 DesktopExecQuoted(program), QFileInfo(program).absolutePath());
  // Creates the desktop folder when it is missing; if that fails, the open below fails and the
  // warning is shown.
  QDir().mkpath(desktop);
  QFile out(file);
  // Success needs the open, a write of every UTF-8 byte and a flush; a short write reports failure
  // even though a partial file may remain.
  const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       out.write(entry.toUtf8()) == entry.toUtf8().size() && out.flush();
  out.close();
  if (written) {
    // Desktops start only entries that are marked executable.
    out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    Dialogs().Message(T("TXT00013"), T("TXT00104"), QMessageBox::Information);
  } else {
    Dialogs().Message(T("TXT00013"), T("TXT00811") + QStringLiteral("\n") + file,
                      QMessageBox::Warning);
  }
}

void DesktopCommands::LastLog(const std::string& last_log) {
  // Only a log file with content is opened; otherwise the call shows nothing.
  if (last_log.empty()) return;
  const std::string path = folders_.log + last_log;
  if (platform::FileSize(path) > 0) Open(Q(path));
}

void DesktopCommands::LogFolder() { Open(Q(folders_.log)); }

void DesktopCommands::Help() {
  // HelpFilePath's answer wins. When it is empty, the configured help file in the program folder
  // is opened, and Open reports if that fails.
  const std::string help = HelpFilePath(folders_.program);
  Open(Q(help.empty() ? folders_.program + config::HelpFile() : help));
}

void DesktopCommands::Signature() {
  // On Debian the trust in an installed program is its package and the checksums it shipped.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const platform::PackageCheck check =
      platform::CheckPackageOf(QCoreApplication::applicationFilePath().toStdString());
  // The wait cursor is restored before the message box opens, so the box is not shown under it.
  QApplication::restoreOverrideCursor();
  using State = platform::PackageCheck::State;
  QString text;
  int icon = QMessageBox::Information;
  // Intact and Changed both name the package. Changed adds each changed file on its own line and,
  // like Unknown, shows a warning icon.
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
  Dialogs().Message(T("TXT00172"), text, icon);
}

void DesktopCommands::About(const QString& title) {
  // The licence text comes with CR LF line ends, which are turned into LF for the box.
  QString text = title + QStringLiteral("\n\n") + Q(config::VersionName()) +
                 QStringLiteral("\n\n") + Q(Text("Copyright_Text")) + QStringLiteral("\n\n") +
                 Q(Text("License_Text")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Where the program comes from, where the build names it.
  if (!config::WebSiteAddress().empty()) {
    text += QStringLiteral("\n\n") + T("TXT00817") + QLatin1Char(' ') + Q(config::WebSiteAddress());
  }
  Dialogs().Message(title, text, QMessageBox::Information);
}

void DesktopCommands::Properties(const QString& path) {
  // The desktop's file manager, where one offers its properties page over D-Bus.
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QStringLiteral("org.freedesktop.FileManager1");
  // The file manager is used when it is running or when the bus can start it on demand; both
  // queries wait on the bus.
  if (bus.isConnected() && bus.interface() != nullptr &&
      (bus.interface()->isServiceRegistered(service).value() ||
       bus.interface()->activatableServiceNames().value().contains(service))) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItemProperties"));
    // ShowItemProperties takes a list of file URIs and a startup id, which is sent empty here.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Waits up to 5000 ms. An error reply or a timeout falls through to the program's own
    // properties dialog.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage) return;
  }
  Dialogs().Properties(path);
}

}  // namespace kalvento::ui
