// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pdfdates/pdf_info_entries.h"

#include <poppler-document.h>
#include <poppler-global.h>

#include <memory>

namespace kalvento::pdfdates {
namespace {

// poppler reports damage on standard error; the caller only wants the entries.
void DropMessage(const std::string& /*message*/, void* /*closure*/) {}

// A value as one line of pdfinfo's output shows it.
std::string FirstLine(const poppler::ustring& value) {
  if (value.empty()) return {};
  const poppler::byte_array utf8 = value.to_utf8();
  std::string text(utf8.begin(), utf8.end());
  const size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

PdfInfoEntries ReadPdfInfoEntries(const std::string& path) {
  poppler::set_debug_error_function(DropMessage, nullptr);
  PdfInfoEntries entries;
  const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (document == nullptr || document->is_locked()) return entries;
  entries.opened = true;
  entries.creation_date = FirstLine(document->info_key("CreationDate"));
  entries.mod_date = FirstLine(document->info_key("ModDate"));
  return entries;
}

}  // namespace kalvento::pdfdates
