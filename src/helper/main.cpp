// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// kalvento-helper: reads file metadata for Kalvento in a process of its own, so that a file whose
// bytes crash or hang a library costs that file and never the program. Long-lived: it answers
// requests on standard input until "stop" or the end of input (the protocol is in serve.h).

#include <cstdio>

#include "helper/image_keys.h"
#include "helper/serve.h"

int main() {
  kalvento::helper::SetUpExiv2();
  kalvento::helper::Serve(stdin, stdout);
  return 0;
}
