// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/window_start.h"

// The desktop program reads no arguments but the crash reporter's (--crash-report FILE, given by
// its own crash handler); Qt takes its own (-platform and the like).
int main(int argc, char** argv) { return kalvento::ui::RunDesktopProgram(argc, argv); }
