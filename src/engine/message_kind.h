// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kalvento {

// The kind of a message shown to the user, for its icon.
enum class MessageKind { kInformation, kWarning, kError };

}  // namespace kalvento
