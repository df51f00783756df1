// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/text_export.h"

#include <cstring>

#include "engine/list_line.h"
#include "export/export_run.h"

namespace kalvento {
namespace {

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

// Whether the text holds a byte that makes a field quoted.
bool NeedsQuotes(std::string_view text, char separator) {
  // Sixteen bytes compared at once: the row's bytes are the export's main work.
  using Bytes = char __attribute__((vector_size(16)));
  const Bytes quote = Bytes{} + '"', cr = Bytes{} + '\r', lf = Bytes{} + '\n',
              sep = Bytes{} + separator;
  size_t pos = 0;
  for (; pos + sizeof(Bytes) <= text.size(); pos += sizeof(Bytes)) {
    Bytes piece;
    std::memcpy(&piece, text.data() + pos, sizeof piece);
    const auto found = (piece == quote) | (piece == cr) | (piece == lf) | (piece == sep);
    unsigned long long halves[2];
    std::memcpy(halves, &found, sizeof halves);
    if ((halves[0] | halves[1]) != 0) return true;
  }
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '"' || c == '\r' || c == '\n' || c == separator) return true;
  }
  return false;
}

// A row whose every field would go out unchanged (no blanks to trim, nothing to quote, no
// formula start): the row itself is the line, its tabs turned into the separator. Most rows are
// such, and taking them whole saves the work per field.
bool IsPlainRow(std::string_view row, char separator) {
  if (row.empty()) return true;
  // The bytes that need quotes first, sixteen at a time, then both sides of each tab.
  const char quoted = separator == '\t' ? '"' : separator;
  if (NeedsQuotes(row, quoted)) return false;
  const auto plain_start = [](char c) {
    return c != ' ' && c != '=' && c != '+' && c != '-' && c != '@';
  };
  if (!plain_start(row.front()) || row.back() == ' ') return false;
  for (size_t tab = row.find('\t'); tab != std::string_view::npos; tab = row.find('\t', tab + 1)) {
    if (tab > 0 && row[tab - 1] == ' ') return false;
    if (tab + 1 < row.size() && !plain_start(row[tab + 1])) return false;
  }
  return true;
}

}  // namespace

ExportOutcome ExportText(const ResultList& list, const std::string& path,
                         std::string_view separator, RunView& view) {
  const char joint = separator.empty() ? ' ' : separator.front();
  if (export_run::IsFolderTarget(path)) return ExportOutcome::kNotWritten;
  if (!export_run::ConfirmReplace(path, view)) return ExportOutcome::kDeclined;
  export_run::OutputFile file;
  if (!file.Open(path)) return ExportOutcome::kNotWritten;
  const size_t count = list.lines.size();
  export_run::ListProgress progress(view, count, 100);
  std::string& out = file.Buffer();
  const bool stopped =
      !export_run::ForEachRow(list, view, progress, [&](size_t i, std::string_view row) {
        if (IsPlainRow(row, joint)) {
          if (joint == '\t') {
            out.append(row);
          } else {
            // One pass that copies and turns tabs into the separator (vector selects).
            const size_t from = out.size();
            out.resize(from + row.size());
            char* to = out.data() + from;
            for (const char c : row) *to++ = c == '\t' ? joint : c;
          }
          out.append("\r\n");
          file.FlushIfLarge();
          return;
        }
        // Every field, also past the seventh: the rows taken whole keep theirs too.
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
  if (!written) return ExportOutcome::kNotWritten;
  return stopped ? ExportOutcome::kStopped : ExportOutcome::kWritten;
}

}  // namespace kalvento
