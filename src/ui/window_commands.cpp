// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The commands of the menus and buttons, and the runs they start.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "engine/analysis.h"
#include "engine/correction.h"
#include "export/export_type.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sources/tools.h"
#include "texts/text_table.h"
#include "ui/desktop_commands.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/window_dialogs.h"
#include "ui/window_run_view.h"

namespace kalvento::ui {

// ---- runs -----------------------------------------------------------------------------------

void MainWindow::StartAnalysis() {
  // Each command here returns at once while a run is active, so only one run exists at a time.
  if (RunActive()) return;
  if (CurrentFolder().empty()) {
    ShowInfo(T("TXT00013"), T("TXT00813"), QMessageBox::Information);
    return;
  }
  // The request is shared with the run lambda, which keeps it alive after this method returns.
  auto request = std::make_shared<AnalysisRequest>();
  request->folder = CurrentFolder();
  request->settings = SettingsFromControls().correction;
  // Settings come from the controls, not from stored_. A target without a fixed date gets the date
  // its pickers show.
  for (Target target : {Target::kCreated, Target::kModified}) {
    Of(target).FillFixedDate(request->settings.Of(target));
  }
  request->context = ReaderContextFor(context_.tools, context_.folders.temp);
  StartRun([this, request](RunView& view) { RunAnalysis(*request, list_, view); }, [] {});
}

// The correction takes the log setting and the folder-date checks from the controls.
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
  StartRun(
      [this, request, outcome](RunView& view) { *outcome = RunCorrection(*request, list_, view); },
      [this, outcome] {
        // The last log changes only when the run names one, so an earlier name stays otherwise.
        if (!outcome->last_log.empty()) stored_.last_log = outcome->last_log;
      });
}

void MainWindow::ExportCommand() {
  if (RunActive()) return;
  const QStringList filters = {
      T("TXT00130") + QStringLiteral(" (*.pdf)"), T("TXT00121") + QStringLiteral(" (*.txt)"),
      T("TXT00122") + QStringLiteral(" (*.txt)"), T("TXT00131") + QStringLiteral(" (*.xls)")};
  const QFileInfo previous(Q(stored_.export_file));
  // Drops only the last suffix; for example, "/a/b/list.pdf" is proposed as "/a/b/list".
  const QString proposal = previous.dir().filePath(previous.completeBaseName());
  // An unknown stored type falls back to the first filter.
  const int previous_type = IsExportType(stored_.export_type) ? stored_.export_type : 0;
  const std::optional<std::pair<QString, int>> chosen =
      dialogs_->ExportFile(proposal, filters, previous_type);
  // Cancel, an empty name or an unknown type end here; stored_ changes only after these checks.
  if (!chosen || chosen->first.isEmpty() || !IsExportType(chosen->second)) return;
  const int type = chosen->second;
  // Ensures the path ends with the extension that fits the chosen type.
  const std::string path = WithExportExtension(chosen->first.toStdString(), type);
  stored_.export_file = path;
  stored_.export_type = type;
  auto request = std::make_shared<ExportRequest>();
  request->type = type;
  request->path = path;
  request->creator = windowTitle().toStdString();
  request->current_folder = CurrentFolder();
  StartRun([this, request](RunView& view) { ExportList(list_, *request, view); }, [] {}, false);
}

// ---- folders --------------------------------------------------------------------------------

void MainWindow::PathCommand() {
  const QString answer = dialogs_->TextInput(T("GAD00093"), T("GAD00094"));
  // Blanks around the input are removed; an empty answer ends here without a message.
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

void MainWindow::OpenDocument(const QString& path) { desktop_->Open(path); }

}  // namespace kalvento::ui
