#pragma once

// The string helpers live in util/; this name stays only for files still being changed elsewhere.
#include "util/strings.h"
