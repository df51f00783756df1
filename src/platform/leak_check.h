// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Leaks that libraries make by design and that are not ours to free: fontconfig keeps blocks of
// the configuration it parses on first use (once per process, inside FcInitLoadConfigAndFonts).
// Each suppression names the library function, never a whole library: an object of a library
// that our code forgets to release must still fail the leak check. Tests and fuzzing run with
// G_SLICE=always-malloc, so GLib's slice allocator does not keep lost GObjects reachable.
// Included by the code that calls these libraries; every copy is the same, the linker keeps one.

#if defined(__SANITIZE_ADDRESS__)
#define KALVENTO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALVENTO_LEAK_CHECK 1
#endif
#endif

#if defined(KALVENTO_LEAK_CHECK)
extern "C" inline __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:FcInitLoadConfigAndFonts\n";
}
extern "C" inline __attribute__((used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#if defined(KALVENTO_LEAK_CHECK_FULL_STACKS)
// The fast unwinder stops at the first frame of a library built without frame pointers, so a
// suppression by function name needs whole stacks. Only programs that reach such a library (the
// PDF writer's fontconfig) pay for them.
extern "C" inline __attribute__((used)) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
#endif
#endif
