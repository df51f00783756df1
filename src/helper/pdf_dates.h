// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The "pdf" answer of kalvento-helper: the CreationDate and ModDate entries of a PDF's document
// information as `pdfinfo -rawdates` prints them, read by the same library (poppler).

#include <string>

#include "helper/image_keys.h"

namespace kalvento::helper {

// Lines "CreationDate" and "ModDate" for the entries the file has; none for a file poppler
// cannot read.
AnswerLines PdfDatesOfFile(const std::string& path);

}  // namespace kalvento::helper
