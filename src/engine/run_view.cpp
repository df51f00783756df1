// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/run_view.h"

#include "texts/text_table.h"

namespace kalvento {

// Switching on sets the hint text anew and shows it; switching off only hides the hint and keeps
// its text.
void SetBusy(RunDisplay& display, bool on) {
  display.busy = on;
  if (on) display.stop_hint = Text("GAD00089");
  display.stop_hint_shown = on;
}

bool SetListPercent(RunDisplay& display, int percent) {
  // Every negative value means no percent and is stored as -1. The function returns false when the
  // value stays the same.
  if (percent < 0) percent = -1;
  if (percent == display.list_percent) return false;
  if (percent < 0) {
    display.stop_hint_shown = false;
  } else if (display.list_percent < 0) {
    display.stop_hint = Text("GAD00089");
    display.stop_hint_shown = true;
  }
  display.list_percent = percent;
  return true;
}

}  // namespace kalvento
