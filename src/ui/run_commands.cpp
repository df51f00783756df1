// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/run_commands.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>
#include <memory>

#include "engine/analysis.h"
#include "engine/correction.h"
#include "engine/undo.h"
#include "export/export_type.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sources/tools.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "ui/folder_panel.h"
#include "ui/qt_text.h"
#include "ui/run_controller.h"
#include "ui/window_dialogs.h"
#include "update/update_check.h"

namespace kalvento::ui {
namespace {

// The update check's questions and messages as the window's dialogs; the wait for the answer and
// the download in modal dialogs over the window that can be cancelled.
class WindowUpdateUser : public update::UpdateUser {
 public:
  // Holds only references: the dialogs and the window must outlive it. In Update it lives on the
  // stack for the whole check.
  WindowUpdateUser(WindowDialogs& dialogs, QWidget& window) : dialogs_(dialogs), window_(window) {}

  bool AskYesNo(const std::string& title, const std::string& text) override {
    return dialogs_.Question(Q(title), Q(text), false);
  }
  void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) override {
    // Errors and warnings get their own icons; every other kind shows as information.
    const int icon = kind == MessageKind::kError     ? QMessageBox::Critical
                     : kind == MessageKind::kWarning ? QMessageBox::Warning
                                                     : QMessageBox::Information;
    dialogs_.Message(Q(title), Q(text), icon);
  }
  // Qt stacks override cursors, so each SetBusy(true) needs a matching SetBusy(false), or the wait
  // cursor stays.
  void SetBusy(bool on) override {
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }
  bool DownloadProgress(int64_t received, int64_t total) override {
    // Built on the first progress call and reused for the rest of the download.
    if (!dialog_) {
      dialog_ = std::make_unique<QProgressDialog>(&window_);
      dialog_->setWindowModality(Qt::WindowModal);
      dialog_->setWindowTitle(window_.windowTitle());
      dialog_->setMinimumDuration(0);
    }
    // Kilobytes keep the values inside the dialog's int range up to the archive bound.
    dialog_->setMaximum(total > 0 ? static_cast<int>(total / 1024) : 0);
    // received is in kilobytes as well: 5 MiB received sets 5120. A total of 0 or less sets a
    // maximum of 0, which shows a busy indicator.
    dialog_->setValue(static_cast<int>(received / 1024));
    // Turns false once the user cancels, and stays false for the rest of this dialog's life.
    return !dialog_->wasCanceled();
  }
  // Destroying the dialog closes it. The next download builds a fresh one, so its cancel state
  // does not carry over.
  void DownloadDone() override { dialog_.reset(); }
  bool AnswerWait() override {
    if (!wait_dialog_) {
      // Busy, modal, and ended at once by its Cancel button or Escape.
      wait_dialog_ = std::make_unique<QProgressDialog>(&window_);
      wait_dialog_->setWindowModality(Qt::WindowModal);
      wait_dialog_->setWindowTitle(window_.windowTitle());
      wait_dialog_->setLabelText(T("TXT00034"));
      wait_dialog_->setMinimumDuration(0);
      wait_dialog_->setRange(0, 0);
      wait_dialog_->setValue(0);
    }
    // Called repeatedly during the wait. Returns false once Cancel or Escape has been used.
    return !wait_dialog_->wasCanceled();
  }
  void AnswerWaitDone() override { wait_dialog_.reset(); }

 private:
  WindowDialogs& dialogs_;
  QWidget& window_;
  std::unique_ptr<QProgressDialog> dialog_;
  std::unique_ptr<QProgressDialog> wait_dialog_;
};

}  // namespace

// Parented to the window, so Qt deletes it with the window. The dialogs come from a function
// called at each use.
RunCommands::RunCommands(StartupContext& context, ResultList& list, RunController& runs,
                         FolderPanel& folders, SettingsAggregate& settings,
                         std::function<WindowDialogs&()> dialogs, QWidget& window)
    : QObject(&window),
      context_(context),
      list_(list),
      runs_(runs),
      folders_(folders),
      settings_(settings),
      dialogs_(std::move(dialogs)),
      window_(window) {}

// ---- runs -----------------------------------------------------------------------------------

void RunCommands::StartAnalysis() {
  // Each command that starts a run returns at once while a run is active, so only one run uses the
  // list at a time.
  if (runs_.Active()) return;
  const std::string& folder = folders_.CurrentFolder();
  // With no current folder there is nothing to analyse; the user gets a message instead.
  if (folder.empty()) {
    Dialogs().Message(T("TXT00013"), T("TXT00813"), QMessageBox::Information);
    return;
  }
  // Shared and captured by value, the request outlives this call for as long as the run's
  // closures. The settings are taken at start.
  auto request = std::make_shared<AnalysisRequest>();
  request->folder = folder;
  request->settings = settings_.AnalysisSettings();
  request->context = ReaderContextFor(context_.tools, context_.folders.temp);
  runs_.Start([list = &list_, request](RunView& view) { RunAnalysis(*request, *list, view); },
              [] {}, true);
}

void RunCommands::StartCorrection() {
  if (runs_.Active()) return;
  auto request = std::make_shared<CorrectionRequest>();
  const StoredSettings settings = settings_.SettingsFromControls();
  request->current_folder = folders_.CurrentFolder();
  request->create_log = settings.create_log;
  request->folder_date_created = settings.correction.created.folder_date;
  request->folder_date_modified = settings.correction.modified.folder_date;
  request->folders = context_.folders;
  auto outcome = std::make_shared<CorrectionOutcome>();
  // The outcome is shared between the run's closure and the completion closure, which reads it
  // after the run.
  runs_.Start([list = &list_, request,
               outcome](RunView& view) { *outcome = RunCorrection(*request, *list, view); },
              [this, outcome] {
                // The log is kept only when the correction wrote one.
                if (!outcome->last_log.empty()) settings_.KeepLastLog(outcome->last_log);
              },
              true);
}

void RunCommands::Export() {
  if (runs_.Active()) return;
  const QStringList filters = {
      T("TXT00130") + QStringLiteral(" (*.pdf)"), T("TXT00121") + QStringLiteral(" (*.txt)"),
      T("TXT00122") + QStringLiteral(" (*.txt)"), T("TXT00131") + QStringLiteral(" (*.xls)")};
  const StoredSettings settings = settings_.SettingsFromControls();
  const QFileInfo previous(Q(settings.export_file));
  // The proposal keeps the folder and drops the last extension: "/x/report.tar.gz" becomes
  // "/x/report.tar".
  const QString proposal = previous.dir().filePath(previous.completeBaseName());
  // A stored type that is not an export type falls back to the first filter.
  const int previous_type = IsExportType(settings.export_type) ? settings.export_type : 0;
  const std::optional<std::pair<QString, int>> chosen =
      Dialogs().ExportFile(proposal, filters, previous_type);
  // A cancelled dialog, an empty name or an unknown type ends here, before any run starts.
  if (!chosen || chosen->first.isEmpty() || !IsExportType(chosen->second)) return;
  const int type = chosen->second;
  const std::string path = WithExportExtension(chosen->first.toStdString(), type);
  // Path and type are kept before the run, so the next export proposes them even if this one
  // fails.
  settings_.KeepExportFile(path, type);
  auto request = std::make_shared<ExportRequest>();
  request->type = type;
  request->path = path;
  request->creator = window_.windowTitle().toStdString();
  request->current_folder = folders_.CurrentFolder();
  // An export only reads the list.
  runs_.Start([list = &list_, request](RunView& view) { ExportList(*list, *request, view); }, [] {},
              false);
}

void RunCommands::Undo() {
  if (runs_.Active()) return;
  const QString chosen = Dialogs().UndoLog(T("MEN00144"), Q(context_.folders.log));
  if (chosen.isEmpty()) return;
  auto request = std::make_shared<UndoRequest>();
  request->log_path = chosen.toStdString();
  // The first run is a dry run.
  request->dry_run = true;
  request->folders = context_.folders;
  auto outcome = std::make_shared<UndoOutcome>();
  // First the rows of what would happen; the undo itself only after the user has seen them.
  runs_.Start(
      [list = &list_, request, outcome](RunView& view) {
        *outcome = RunUndo(*request, *list, view);
      },
      [this, request, outcome] {
        // There is nothing to confirm after a log problem, a stop, or a dry run that would neither
        // restore nor fail any file.
        if (outcome->problem != LogProblem::kNone || outcome->stopped) return;
        if (outcome->files_restored == 0 && outcome->files_failed == 0) return;
        // Queued: the run that just ended must be gone before the next one starts.
        QMetaObject::invokeMethod(
            this,
            [this, request] {
              // Checks again whether a run is active, because another one can start before this
              // queued call runs.
              if (runs_.Active() || !Dialogs().Question(T("TXT00013"), T("TXT00434"), true)) {
                return;
              }
              // Reuses the same request with the dry run turned off, so the real undo uses the log
              // and folders the user was shown.
              request->dry_run = false;
              auto done = std::make_shared<UndoOutcome>();
              runs_.Start([list = &list_, request,
                           done](RunView& view) { *done = RunUndo(*request, *list, view); },
                          [this, done] {
                            // LastLog names a log in the log folder, as a correction's does.
                            const std::string& log = done->log_path;
                            // Keeps only the part after the last '/'. With no '/', rfind gives
                            // npos, and npos + 1 wraps to 0, keeping the whole string.
                            if (!log.empty()) settings_.KeepLastLog(log.substr(log.rfind('/') + 1));
                          },
                          true);
            },
            Qt::QueuedConnection);
      },
      true);
}

void RunCommands::Update() {
  if (runs_.Active() || !config::UpdateCheckConfigured()) return;
  // The check runs synchronously here. Its dialogs are modal over the window, so the stack-based
  // user outlives it.
  WindowUpdateUser user(Dialogs(), window_);
  update::UpdateCheck check(
      update::QueryFromConfig(settings_.SettingsFromControls().sort_address, context_.folders.temp),
      user);
  const update::UpdateResult result = check.Run();
  // Every outcome other than pending leaves the window open.
  if (result.outcome != update::UpdateOutcome::kPending) return;
  updater_path_ = result.updater_path;
  window_.close();  // shutdown saves the settings, then starts the updater
}

// ---- folders --------------------------------------------------------------------------------

void RunCommands::EnterPath() {
  const QString answer = Dialogs().TextInput(T("GAD00093"), T("GAD00094"));
  // Surrounding blanks are trimmed. An empty answer, which includes cancelling, does nothing.
  std::string path = answer.trimmed().toStdString();
  if (path.empty()) return;
  // A path that is not local and absolute is rejected with a warning.
  if (!platform::IsLocalAbsolutePath(path)) {
    Dialogs().Message(T("TXT00013"), T("TXT00045"), QMessageBox::Warning);
    return;
  }
  // A file's path means its folder; a missing folder is passed over silently.
  if (!platform::IsFolder(platform::WithoutTrailingSlash(path))) path = platform::FolderOf(path);
  // The result is not checked here, unlike DesktopFolder, which reports a failure to select.
  folders_.SelectFolder(path);
}

void RunCommands::DesktopFolder() {
  // A message is shown when the desktop folder cannot be selected.
  if (!folders_.SelectFolder(context_.folders.desktop)) {
    Dialogs().Message(T("TXT00013"), T("TXT00814"), QMessageBox::Information);
  }
}

}  // namespace kalvento::ui
