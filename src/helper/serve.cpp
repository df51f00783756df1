// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helper/serve.h"

#include <string>

#include "helper/pdf_dates.h"

namespace kalvento::helper {
namespace {

// Control characters would end a line or split it: shown as "." (as ExifTool prints them).
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The unsigned cast leaves bytes of 0x80 and up, such as UTF-8 sequences, untouched, while
    // tab, CR and LF become dots: "a", tab, "b" is written as "a.b".
    if (static_cast<unsigned char>(c) < 0x20) c = '.';
  }
  return out;
}

void WriteAnswer(std::FILE* out, const Request& request, const AnswerLines& lines) {
  std::string text;
  for (const auto& [label, value] : lines) {
    text += OneLine(label) + ": " + OneLine(value) + "\n";
  }
  text += "{ready" + std::string(request.number) + "}\n";
  std::fwrite(text.data(), 1, text.size(), out);
  // The flush after the end marker lets the reader, which waits for that marker, see the whole
  // answer at once; an empty answer is the marker alone.
  std::fflush(out);
}

}  // namespace

bool ParseRequest(std::string_view line, Request& request) {
  const size_t first = line.find('\t');
  if (first == std::string_view::npos) return false;
  const size_t second = line.find('\t', first + 1);
  if (second == std::string_view::npos) return false;
  request.kind = line.substr(0, first);
  request.number = line.substr(first + 1, second - first - 1);
  // The path is everything after the second tab, tabs included; all three views point into `line`
  // and are valid only while it lives.
  request.path = line.substr(second + 1);
  if (request.number.empty()) return false;
  for (char c : request.number) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

AnswerLines Answer(const Request& request) {
  if (request.kind == "image") return ImageKeysOfFile(std::string(request.path));
  if (request.kind == "pdf") return PdfDatesOfFile(std::string(request.path));
  return {{"error", "unknown kind " + std::string(request.kind)}};
}

void Serve(std::FILE* in, std::FILE* out) {
  std::string line;
  int c = 0;
  while (true) {
    line.clear();
    while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
    // A last line with no line break is still served, and the loop ends after it.
    if (c == EOF && line.empty()) return;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "stop") return;
    Request request;
    // A malformed line gets no answer at all, not even an end marker.
    if (ParseRequest(line, request)) WriteAnswer(out, request, Answer(request));
    if (c == EOF) return;
  }
}

}  // namespace kalvento::helper
