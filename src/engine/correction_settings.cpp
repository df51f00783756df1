// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/correction_settings.h"

namespace kalvento {

SourceList DefaultSourceList() {
  SourceList list;
  for (int i = 0; i < kSourceCount; ++i) list[i] = {i, i < 4};
  return list;
}

// Rejects an index outside 0..kSourceCount-1 or one met before; the array holds exactly
// kSourceCount entries, so with no repeat every index appears once.
bool IsValidSourceList(const SourceList& list) {
  std::array<bool, kSourceCount> seen{};
  for (const SourceEntry& entry : list) {
    if (entry.index < 0 || entry.index >= kSourceCount || seen[entry.index]) return false;
    seen[entry.index] = true;
  }
  return true;
}

int64_t TargetSettings::ShiftSeconds() const {
  if (!shift_on) return 0;
  // E.g. 1 h, 2 min, 3 s gives 3600 + 120 + 3 = 3723; the hours are int64_t, so the sum is
  // computed in 64 bits.
  const int64_t seconds = shift_hours * 3600 + shift_minutes * 60 + shift_seconds;
  // Only the text "-" negates; any other sign text counts as plus.
  return shift_sign == "-" ? -seconds : seconds;
}

DateValue TargetSettings::FixedDate() const {
  // Year 0 names no day, so it gives 0 rather than whatever MakeDate would make of it.
  if (!fixed || fixed->year == 0) return 0;
  const DateValue value =
      MakeDate(fixed->year, fixed->month, fixed->day, fixed->hour, fixed->minute, fixed->second);
  // A non-positive result from MakeDate is reported as 0 as well.
  return value > 0 ? value : 0;
}

}  // namespace kalvento
