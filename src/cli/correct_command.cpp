// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/correct_command.h"

#include <fnmatch.h>

#include <cstdio>

#include "cli/cli_common.h"
#include "cli/terminal_view.h"
#include "engine/analysis.h"
#include "engine/correction.h"
#include "engine/list_line.h"
#include "engine/start_folder.h"
#include "platform/paths.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento::cli {
namespace {

// fnmatch with flags 0 lets '*' match across '/' and a leading dot, and it matches
// case-sensitively. The loop returns true at the first matching glob; an empty glob list gives
// false.
bool MatchesAny(const std::string& name, const std::vector<std::string>& globs) {
  for (const std::string& glob : globs) {
    if (fnmatch(glob.c_str(), name.c_str(), 0) == 0) return true;
  }
  return false;
}

}  // namespace

// The folder from the command line passes through StartFolder, the stored correction settings fill
// the request, and the reader context ties the deployed tools to the temp folder.
AnalysisRequest CommandAnalysis(const Options& options, const StoredSettings& stored,
                                const platform::Folders& folders, DeployedTools& tools) {
  AnalysisRequest request;
  request.folder = StartFolder(options.folder);
  request.settings = stored.correction;
  request.context = ReaderContextFor(tools, folders.temp);
  return request;
}

// Called once RunAnalysis has reported kNotStarted: names the problem kept in the request together
// with the folder, and exits with kExitBadInput.
int RefuseStartFolder(const AnalysisRequest& request) {
  PrintErr(StartFolderProblemText(request.problem) + ": " + request.folder);
  return kExitBadInput;
}

void PrintUnreadableFolders(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) PrintErr(Text("TXT00415") + " " + folder);
}

void KeepOnlyMatching(ResultList& list, const std::vector<std::string>& globs) {
  if (globs.empty()) return;
  // The first two lines of the list are never touched, nor are non-content lines or folder lines.
  // For example, with globs {"*.jpg"} the rows "a.png" and "b.JPG" both lose their mark, because
  // matching is case-sensitive.
  for (size_t i = 2; i < list.lines.size(); ++i) {
    ResultLine& line = list.lines[i];
    if (!IsContentLine(line.text) || platform::IsFolderLine(line.text)) continue;
    const std::string name(SplitFields(line.text).text[kNameField]);
    // Marks are only ever cleared here, never set, so a row that was unmarked stays unmarked.
    if (!MatchesAny(name, globs)) line.mark = 0;
  }
}

int RunCorrect(const Options& options, StoredSettings& stored, const std::string& settings_path,
               const platform::Folders& folders, DeployedTools& tools) {
  // Checked before the analysis so that a refused export ends the call before any date is written.
  if (const std::string refusal = ExportRefusal(options.export_choice, stored); !refusal.empty()) {
    PrintErr(refusal);
    return kExitBadInput;
  }
  AnalysisRequest analysis = CommandAnalysis(options, stored, folders, tools);
  ResultList list;
  AnalysisOutcome analysed;
  CorrectionOutcome corrected;
  {
    TerminalView view(list);
    analysed = RunAnalysis(analysis, list, view);
    if (analysed == AnalysisOutcome::kCompleted) {
      // Said before the correction starts, once for the run.
      if (!analysis.created_note.empty()) PrintErr(analysis.created_note);
      // Narrowing comes after the analysis and before the correction, so RunCorrection sees only
      // the matching rows marked, and the printed list shows the narrowed marks.
      KeepOnlyMatching(list, options.only);
      CorrectionRequest request;
      request.current_folder = analysis.folder;
      // Either --log on the command line or the stored setting is enough to create the log.
      request.create_log = options.log || stored.create_log;
      request.folder_date_created = analysis.settings.created.folder_date;
      request.folder_date_modified = analysis.settings.modified.folder_date;
      request.folders = folders;
      corrected = RunCorrection(request, list, view);
    }
  }
  // Reported whatever the outcome, including a refused or unstarted analysis.
  PrintUnreadableFolders(list.unreadable_folders);
  if (analysed == AnalysisOutcome::kRefused) return kExitBadInput;
  if (analysed == AnalysisOutcome::kNotStarted) return RefuseStartFolder(analysis);
  if (corrected.refused) return kExitBadInput;
  // A stopped analysis leaves a partial list: nothing is written from it.
  PrintList(list);
  // The export's status is kept and only decides the exit when nothing below outranks it.
  const int exported = ExportAfterRun(options.export_choice, list, analysis.folder, stored);
  // Counts are shown only after a completed analysis. The count of dates that could not be set
  // appears only when nonzero, and the rename line only when some rename was tried.
  if (analysed == AnalysisOutcome::kCompleted) {
    if (!corrected.log_path.empty()) PrintErr(Text("TXT00920") + ": " + corrected.log_path);
    std::string counts = Text("TXT00921") + ": " + std::to_string(corrected.dates_written) + ", " +
                         Text("TXT00922") + ": " + std::to_string(corrected.writes_failed);
    if (corrected.dates_not_settable > 0) {
      counts += ", " + Text("TXT00926") + ": " + std::to_string(corrected.dates_not_settable);
    }
    PrintErr(counts);
    if (corrected.renames_done > 0 || corrected.renames_failed > 0) {
      PrintErr(Text("TXT00923") + ": " + std::to_string(corrected.renames_done) + ", " +
               Text("TXT00924") + ": " + std::to_string(corrected.renames_failed));
    }
  }
  bool saved = true;
  // With --save, the settings the analysis ran with (overrides included), its folder and the
  // newest log path replace the stored ones. A failed save only matters when no stop, log failure
  // or failed write outranks it.
  if (options.save) {
    stored.correction = analysis.settings;
    stored.last_directory = analysis.folder;
    if (!corrected.last_log.empty()) stored.last_log = corrected.last_log;
    if (!SaveSettings(settings_path, stored)) {
      PrintErr(Text("TXT00913") + ": " + settings_path);
      saved = false;
    }
  }
  // Exit priority: stop first, then the log failure, then failed writes or renames, then a failed
  // save, and last the export's status.
  if (analysed == AnalysisOutcome::kStopped || corrected.stopped) return kExitStopped;
  // What was written speaks first; a failed export is named above.
  if (corrected.log_failed) return kExitLogFailed;
  if (corrected.writes_failed > 0 || corrected.renames_failed > 0) return kExitWritesFailed;
  return saved ? exported : kExitBadInput;
}

}  // namespace kalvento::cli
