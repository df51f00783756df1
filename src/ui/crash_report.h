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
// (async-signal-safe) to `report_path` and starts `reporter` (the program itself) with
// `kCrashReportOption` and that path, which shows it at once. A report the reporter could not
// show is left for the next start. Neither saves the settings.
void InstallCrashHandlers(const std::string& report_path, const std::string& reporter);
inline constexpr char kCrashReportOption[] = "--crash-report";

// Shows and removes a report at `report_path` (the reporter's, or one an earlier run left).
void ShowLeftoverCrashReport(const std::string& report_path);

// Shows the report (Yes/No, No preselected) and on Yes puts it on the clipboard. Tests replace
// the box with a hook that gets the report and answers.
void ShowCrashReport(const std::string& report);
using CrashReportHook = bool (*)(const std::string& report);
void SetCrashReportHookForTesting(CrashReportHook hook);

}  // namespace kalvento::ui
