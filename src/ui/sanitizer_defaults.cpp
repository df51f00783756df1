// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Sanitizer builds only: leaks that belong to the desktop's libraries, not to us. libdbus keeps
// its connection buffers until the process ends, and Qt loads it for the desktop integration.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}
