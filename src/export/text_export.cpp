// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/text_export.h"

#include "export/export_run.h"

namespace kalvento {
namespace {

using export_run::FieldReader;

// A field a spreadsheet program would run as a formula when it opens the file (some programs
// skip leading blanks first).
bool LooksLikeFormula(std::string_view field) {
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const char c = field[first];
  return c == '=' || c == '+' || c == '-' || c == '@';
}

// The field as RFC 4180 writes it: in double quotes, with its quotes doubled, when it holds the
// separator, a quote or a line break. A field that would start a formula gets an apostrophe in
// front, inside quotes: spreadsheet programs show it as text, and every reader sees the change.
void AppendField(std::string& out, std::string_view field, char separator) {
  const bool formula = LooksLikeFormula(field);
  bool quoted = formula;
  for (char c : field) {
    if (c == separator || c == '"' || c == '\r' || c == '\n') {
      quoted = true;
      break;
    }
  }
  if (!quoted) {
    out.append(field);
    return;
  }
  out.push_back('"');
  if (formula) out.push_back('\'');
  size_t plain_from = 0;
  for (size_t pos = field.find('"'); pos != std::string_view::npos;
       pos = field.find('"', pos + 1)) {
    out.append(field.substr(plain_from, pos + 1 - plain_from)).push_back('"');
    plain_from = pos + 1;
  }
  out.append(field.substr(plain_from));
  out.push_back('"');
}

}  // namespace

ExportOutcome ExportText(const ResultList& list, const std::string& path,
                         std::string_view separator, RunView& view) {
  const char joint = separator.empty() ? ' ' : separator.front();
  if (export_run::IsFolderTarget(path)) return ExportOutcome::kNotWritten;
  if (!export_run::ConfirmReplace(path, view)) return ExportOutcome::kDeclined;
  export_run::OutputFile file;
  if (!file.Open(path)) return ExportOutcome::kNotWritten;
  view.SetWaitCursor(true);
  const size_t count = list.lines.size();
  export_run::ListProgress progress(view, count, 100);
  std::string& out = file.Buffer();
  const bool stopped =
      !export_run::ForEachRow(list, view, progress, [&](size_t i, std::string_view row) {
        FieldReader fields(row);
        // A file row's name keeps its blanks: they are part of the name.
        const std::string_view first = fields.Next();
        const bool file_row = i > 0 && !fields.AtEnd();
        AppendField(out, file_row ? first : export_run::TrimFieldBlanks(first), joint);
        while (!fields.AtEnd()) {
          out.push_back(joint);
          AppendField(out, export_run::TrimFieldBlanks(fields.Next()), joint);
        }
        out.append("\r\n");
        file.FlushIfLarge();
      });
  const bool written = file.Close();
  progress.End();
  view.SetWaitCursor(false);
  if (!written) return ExportOutcome::kNotWritten;
  return stopped ? ExportOutcome::kStopped : ExportOutcome::kWritten;
}

}  // namespace kalvento
