// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// kalvento-cli: the analysis (and later the correction and exports) for scripts and servers.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "cli/cli_options.h"
#include "cli/correct_command.h"
#include "cli/export_option.h"
#include "cli/language_option.h"
#include "cli/terminal_view.h"
#include "cli/undo_command.h"
#include "engine/analysis.h"
#include "engine/settings_file.h"
#include "engine/start_folder.h"
#include "engine/startup.h"
#include "platform/folders.h"
#include "platform/locale.h"
#include "platform/paths.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento::cli {
namespace {

// Writes the bytes as they are, with no format interpretation, so a '%' in a text is printed
// literally.
void Print(FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

int Refuse(const std::string& message) {
  PrintErr(message);
  return kExitBadInput;
}

// The settings lines as the file holds them, for reading on a terminal.
std::string SettingsForDisplay(const StoredSettings& settings) {
  std::string text = SerializeSettings(settings);
  text = text.substr(text.find("\r\n") + 2);  // byte-order mark and empty line
  return ReplaceAll(text, "\r\n", "\n");
}

// A fixed date that is switched on for a corrected target must have been given.
std::string CheckFixedDates(const CorrectionSettings& settings) {
  for (Target target : {Target::kCreated, Target::kModified}) {
    const TargetSettings& chosen = settings.Of(target);
    // A zero date from the settings file counts as none.
    if (!chosen.correct || chosen.FixedDate() > 0) continue;
    const int fixed_index = SourceIndexOf(target, Source::kFixedDate);
    for (const SourceEntry& entry : chosen.sources) {
      if (entry.index == fixed_index && entry.enabled) {
        return Text(target == Target::kCreated ? "TXT00910" : "TXT00911");
      }
    }
  }
  return "";
}

// Unlike RunCorrect, the created note is printed after the analysis whatever its outcome, and the
// export's status outranks a stop.
int RunAnalyse(const Options& options, StoredSettings& stored, const std::string& settings_path,
               const platform::Folders& folders, DeployedTools& tools) {
  if (std::string refusal = ExportRefusal(options.export_choice, stored); !refusal.empty()) {
    return Refuse(refusal);
  }
  AnalysisRequest request = CommandAnalysis(options, stored, folders, tools);
  ResultList list;
  AnalysisOutcome outcome;
  {
    TerminalView view(list);
    outcome = RunAnalysis(request, list, view);
  }
  PrintUnreadableFolders(list.unreadable_folders);
  if (!request.created_note.empty()) PrintErr(request.created_note);
  if (outcome == AnalysisOutcome::kRefused) return kExitBadInput;
  if (outcome == AnalysisOutcome::kNotStarted) return RefuseStartFolder(request);
  PrintList(list);
  const int exported = ExportAfterRun(options.export_choice, list, request.folder, stored);
  if (options.save) {
    stored.correction = request.settings;
    stored.last_directory = request.folder;
    // A failed save returns at once; the export has already been written by then.
    if (!SaveSettings(settings_path, stored))
      return Refuse(Text("TXT00913") + ": " + settings_path);
  }
  if (exported != kExitDone) return exported;
  return outcome == AnalysisOutcome::kStopped ? kExitStopped : kExitDone;
}

// Every way out of a command passes the core's shutdown.
struct ShutDownOnReturn {
  StartupContext& context;
  ~ShutDownOnReturn() { ShutDown(context); }
};

// Order matters: call options first (language and progress), then the export options, then the
// command line. Help and version return before StartUp needs to run.
int Main(const std::vector<std::string>& arguments) {
  std::vector<std::string> rest = arguments;
  const CallOptions call = TakeCallOptions(rest);
  // Each refusal of the command line is followed by the usage hint.
  if (!call.error.empty()) return Refuse(call.error + "\n" + Text("TXT00914"));
  TerminalView::SetProgressWanted(call.progress);
  ExportChoice export_choice;
  if (std::string error = TakeExportOptions(rest, export_choice); !error.empty()) {
    return Refuse(error + "\n" + Text("TXT00914"));
  }
  ParseOutcome parsed = ParseCommandLine(rest);
  if (!parsed.options) return Refuse(parsed.error + "\n" + Text("TXT00914"));
  parsed.options->export_choice = export_choice;
  const Options& options = *parsed.options;
  if (options.command == Command::kHelp) {
    Print(stdout, ReplaceAll(Text("TXT00900"), "\r\n", "\n") + "\n");
    return kExitDone;
  }
  if (options.command == Command::kVersion) {
    Print(stdout, config::VersionName() + "\n" + Text("Copyright_Text") + "\n" +
                      ReplaceAll(Text("License_Text"), "\r\n", "\n") + "\n");
    return kExitDone;
  }

  StartupRequest startup;
  startup.short_date_format = platform::SystemShortDateFormat();
  // Tools are deployed only for the commands that analyse; settings and undo run without them.
  startup.deploy_tools = options.command != Command::kSettings && options.command != Command::kUndo;
  StartupContext context = StartUp(startup);
  ShutDownOnReturn shut_down_on_return{context};
  // The log names every file and date: no settings take part.
  if (options.command == Command::kUndo) return RunUndoCommand(options, context.folders);
  const std::string settings_path =
      options.settings_file.empty() ? context.SettingsPath() : options.settings_file;
  // Overrides change only the loaded copy; the file changes only when --save is given.
  StoredSettings stored = LoadSettings(settings_path, context.folders.documents);
  if (std::string error = ApplyOverrides(options.overrides, stored.correction); !error.empty()) {
    return Refuse(error);
  }
  // Checked after the overrides, so a command-line override can supply the fixed date or switch
  // the correction off.
  if (std::string error = CheckFixedDates(stored.correction); !error.empty()) return Refuse(error);

  if (options.command == Command::kSettings) {
    Print(stdout, SettingsForDisplay(stored));
    if (options.save && !SaveSettings(settings_path, stored)) {
      return Refuse(Text("TXT00913") + ": " + settings_path);
    }
    return kExitDone;
  }
  // Any command other than correct that reaches this point runs the analysis.
  return options.command == Command::kCorrect
             ? RunCorrect(options, stored, settings_path, context.folders, context.tools)
             : RunAnalyse(options, stored, settings_path, context.folders, context.tools);
}

}  // namespace
}  // namespace kalvento::cli

int main(int argc, char** argv) {
  // argv[0], the program name, is left out.
  return kalvento::cli::Main(std::vector<std::string>(argv + 1, argv + argc));
}
