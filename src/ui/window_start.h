// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QSize>
#include <string>

#include "platform/folders.h"

namespace kalvento::ui {

// The window's inner size: 756 x 562, 140 taller on a primary screen taller than 600 pixels.
QSize InitialInnerSize(int primary_screen_height);

// Shutdown: the install-folder record (a line "InstallDir=<program folder>" in the data folder).
void RecordInstallFolder(const platform::Folders& folders);
// Where a crash writes its report for the next start.
std::string CrashReportPath(const platform::Folders& folders);

// The program's icon: the installed theme's, else the PNGs built into the program.
QIcon ProgramIcon();
// The window's desktop identity: the application id of its desktop entry (which also ties it to
// the entry on Wayland) and the program's icon for its title bar and the task switcher.
void SetUpDesktopIdentity();

// Qt's own texts (the dialogs' buttons) in the program's language, when they are installed.
// Chooses the texts' language from the setting ("auto", "de", "en") and the locale, and sets the
// window's locale to it. Before any text is read.
void ApplyLanguage(const std::string& setting);
// Qt's own translations for the chosen language.
bool InstallQtTranslations();

// The crash reporter: `kalvento --crash-report FILE`, started by the crash handler, shows the
// report in FILE at once and removes it. Returns the exit code.
int RunCrashReporter(int& argc, char** argv, const std::string& report_path);

// The whole program: start-up, the event loop, shutdown. Returns the exit code.
int RunDesktopProgram(int& argc, char** argv);

}  // namespace kalvento::ui
