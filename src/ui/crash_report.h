// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace kalvento::ui {

// The report shown after an unexpected error: the texts, the error and its code, the program and
// its version, the source file and line where known (CR LF line ends).
std::string CrashReport(const std::string& error, const std::string& code, const std::string& file,
                        const std::string& line);

// Installs the handlers: an uncaught exception shows the report at once; a fatal signal writes it
// (async-signal-safe) to `report_path`, which the next start shows. Neither saves the settings.
void InstallCrashHandlers(const std::string& report_path);

// Shows and removes a report a crashed earlier run left at `report_path`.
void ShowLeftoverCrashReport(const std::string& report_path);

// Shows the report (Yes/No, No preselected) and on Yes puts it on the clipboard. Tests replace
// the box with a hook that gets the report and answers.
void ShowCrashReport(const std::string& report);
using CrashReportHook = bool (*)(const std::string& report);
void SetCrashReportHook(CrashReportHook hook);

}  // namespace kalvento::ui
