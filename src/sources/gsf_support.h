// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// libgsf set-up and object ownership, shared by the document reader and kalvento-msgtext.
// Header-only, as compound_directory.h.

#include <glib-object.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>

namespace kalvento::gsf {

struct Unref {
  void operator()(void* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
// Owns one GObject reference.
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// gsf_init, once per process.
inline void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { gsf_init(); });
}

// libgsf complains about damaged files on standard error; where a damaged file simply gives no
// answer, nothing is said.
inline void SilenceLogs() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto levels =
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
    const GLogFunc silent = [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {};
    for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils"}) {
      g_log_set_handler(domain, levels, silent, nullptr);
    }
  });
}

}  // namespace kalvento::gsf
