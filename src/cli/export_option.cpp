// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/export_option.h"

#include <unistd.h>

#include <cstdio>

#include "cli/cli_common.h"
#include "cli/terminal_view.h"
#include "export/export_run.h"
#include "export/export_type.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento::cli {
namespace {

// The lookup lowercases the typed value before comparing, so names in this table must be
// lowercase.
struct TypeName {
  std::string_view name;
  int type;
};
constexpr TypeName kTypeNames[] = {{"pdf", kExportPdf},
                                   {"txt", kExportTextTab},
                                   {"csv", kExportTextSemicolon},
                                   {"xls", kExportSpreadsheet}};

// The terminal, except that the replace question is answered by --yes, and without a terminal
// by No: a script never replaces a file it was not told to.
class ExportView : public TerminalView {
 public:
  // `replace` comes from --yes.
  ExportView(const ResultList& list, bool replace) : TerminalView(list), replace_(replace) {}

  bool AskYesNo(const std::string& title, const std::string& text, bool default_no) override {
    // Only questions carrying this title are answered here; every other question goes to the
    // terminal unchanged.
    if (title != Text("TXT00090")) return TerminalView::AskYesNo(title, text, default_no);
    if (replace_) return true;
    // The flag lets ExportAfterRun tell a refusal made for want of a terminal from a No typed by
    // the user.
    if (isatty(STDIN_FILENO) != 1) {
      refused_without_terminal_ = true;
      return false;
    }
    return TerminalView::AskYesNo(title, text, default_no);
  }

  bool refused_without_terminal() const { return refused_without_terminal_; }

 private:
  bool replace_;
  bool refused_without_terminal_ = false;
};

// `given` is kept beside `path` so that both spellings can be checked for being other than a
// regular file.
struct ExportTarget {
  int type = kExportPdf;
  std::string given;  // the path as typed, made absolute
  std::string path;   // with the type's extension
};

// Type precedence: --type first, then the stored type if it is a valid export type, else PDF.
ExportTarget TargetOf(const ExportChoice& choice, const StoredSettings& stored) {
  ExportTarget target;
  target.type = choice.type >= 0                   ? choice.type
                : IsExportType(stored.export_type) ? stored.export_type
                                                   : kExportPdf;
  target.given = platform::IsLocalAbsolutePath(choice.file) ? choice.file
                                                            : platform::AbsolutePath(choice.file);
  // A name typed with the extension usual for its type's contents keeps it (the window's
  // file dialog offers ".txt" for both kinds of text).
  const size_t slash = target.given.rfind('/');
  const size_t dot = target.given.rfind('.');
  // An extension counts only when the last dot comes after the last slash. "/a.b/file" has none,
  // and "/x/list.CSV" gives "csv".
  const std::string typed = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                ? std::string()
                                : AsciiLower(target.given.substr(dot + 1));
  const bool usual = (target.type == kExportTextSemicolon && typed == "csv") ||
                     (target.type == kExportTextTab && typed == "tsv");
  // Example: semicolon text with "out.csv" keeps the name as typed, while tab text with "out.csv"
  // goes through WithExportExtension.
  target.path = usual ? target.given : WithExportExtension(target.given, target.type);
  return target;
}

// A device, a pipe or a folder is never written to as an export, nor a file named after one
// ("/dev/null" must not become "/dev/null.txt").
bool IsOtherThanFile(const std::string& path) {
  // A path that exists but reports a negative size counts as other than a regular file. A path
  // that does not exist never counts.
  return platform::PathExists(path) && platform::FileSize(path) < 0;
}
std::string OtherThanFile(const ExportTarget& target) {
  // The typed path is tested as well, so an existing "/dev/null" is caught even though `path`
  // would carry an added extension.
  for (const std::string& path : {target.given, target.path}) {
    if (IsOtherThanFile(path)) return path;
  }
  return "";
}

}  // namespace

// Checks run in this order: folder target, then non-file target, then an existing file with no
// --yes and no terminal. A file that does not exist yet passes all three.
std::string ExportRefusal(const ExportChoice& choice, const StoredSettings& stored) {
  if (choice.file.empty()) return "";
  const ExportTarget target = TargetOf(choice, stored);
  if (export_run::IsFolderTarget(target.path)) return Text("TXT00948") + ": " + target.path;
  if (const std::string other = OtherThanFile(target); !other.empty()) {
    return Text("TXT00949") + ": " + other;
  }
  // With a terminal on stdin, the replace question is left to ExportView when the export runs.
  if (platform::PathExists(target.path) && !choice.replace && isatty(STDIN_FILENO) != 1) {
    return Text("TXT00946") + ": " + target.path;
  }
  return "";
}

// These options may stand anywhere; the other arguments keep their order in `rest`. `arguments` is
// replaced only on success, while `choice` may be partly filled when an error returns.
std::string TakeExportOptions(std::vector<std::string>& arguments, ExportChoice& choice) {
  std::vector<std::string> rest;
  bool export_given = false;
  bool type_given = false;
  bool yes_given = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--export" || argument == "--type") {
      // A flag that is the last argument has no value and is refused.
      if (i + 1 >= arguments.size()) return Text("TXT00902") + ": " + argument;
      const std::string& value = arguments[++i];
      if (argument == "--export") {
        if (value.empty()) return Text("TXT00902") + ": " + argument;
        // A folder would make a hidden ".txt" inside it; say so instead.
        if (export_run::IsFolderTarget(value)) return Text("TXT00948") + ": " + value;
        choice.file = value;
        export_given = true;
        continue;
      }
      type_given = true;
      choice.type = -1;
      for (const TypeName& known : kTypeNames) {
        // Matching ignores case, so "PDF" gives kExportPdf. A later --type replaces an earlier one
        // because `type` is reset to -1 first.
        if (AsciiLower(value) == known.name) choice.type = known.type;
      }
      if (choice.type < 0) return Text("TXT00940") + ": " + value;
    } else if (argument == "--yes") {
      yes_given = true;
      choice.replace = true;
    } else {
      rest.push_back(argument);
    }
  }
  // --type or --yes without --export is refused.
  if ((type_given || yes_given) && !export_given) return Text("TXT00941");
  // The command must be the first remaining argument; export is accepted only for analyse, analyze
  // and correct.
  const bool takes_export =
      !rest.empty() && (rest[0] == "analyse" || rest[0] == "analyze" || rest[0] == "correct");
  if (export_given && !takes_export) return Text("TXT00942");
  arguments = std::move(rest);
  return "";
}

// `stored` takes the path and type before any check or write, so they are recorded whatever the
// outcome.
int ExportAfterRun(const ExportChoice& choice, const ResultList& list,
                   const std::string& current_folder, StoredSettings& stored) {
  if (choice.file.empty()) return kExitDone;
  const ExportTarget target = TargetOf(choice, stored);
  const int type = target.type;
  ExportRequest request;
  request.type = type;
  request.path = target.path;
  request.creator = config::ProgramName();
  request.current_folder = current_folder;
  stored.export_file = request.path;
  stored.export_type = type;
  // Checked again right before writing, as ExportRefusal did before the run.
  if (const std::string other = OtherThanFile(target); !other.empty()) {
    PrintErr(Text("TXT00949") + ": " + other);
    return kExitBadInput;
  }

  ExportOutcome outcome;
  bool refused_without_terminal = false;
  {
    // Scoped so that the terminal is reset before the outcome is printed.
    ExportView view(list, choice.replace);
    outcome = ExportList(list, request, view);
    refused_without_terminal = view.refused_without_terminal();
  }
  switch (outcome) {
    case ExportOutcome::kWritten:
      PrintErr(Text("TXT00943") + ": " + request.path);
      return kExitDone;
    case ExportOutcome::kStopped:
      PrintErr(Text("TXT00944") + ": " + request.path);
      return kExitStopped;
    case ExportOutcome::kDeclined:
      // A refusal made without a terminal exits as bad input; a No typed on the terminal exits as
      // stopped.
      PrintErr(Text(refused_without_terminal ? "TXT00946" : "TXT00945") + ": " + request.path);
      return refused_without_terminal ? kExitBadInput : kExitStopped;
    // Falls through to the not-written message and kExitBadInput.
    case ExportOutcome::kNotWritten:
      break;
  }
  PrintErr(Text("TXT00947") + ": " + request.path);
  return kExitBadInput;
}

}  // namespace kalvento::cli
