// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The request/answer protocol of kalvento-helper, one request per line on standard input:
//
//   <kind> TAB <number> TAB <path>
//
// answered on standard output by "label: value" lines and the end marker "{ready<number>}".
// The kind names the reader ("image", "pdf"); an unknown kind is answered with an "error" line. A
// line "stop" or the end of input ends the helper. Values never hold a line break.

#include <cstdio>
#include <string_view>

#include "helper/image_keys.h"

namespace kalvento::helper {

// The answer lines of one request line; empty for a line that is no request.
struct Request {
  std::string_view kind;
  std::string_view number;
  std::string_view path;
};
bool ParseRequest(std::string_view line, Request& request);
AnswerLines Answer(const Request& request);

// Serves requests until "stop" or the end of `in`.
void Serve(std::FILE* in, std::FILE* out);

}  // namespace kalvento::helper
