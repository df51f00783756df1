// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "engine/startup.h"

namespace kalvento::ui {

// A window test's start-up: home, configuration and temp folders inside `home`, German dates.
inline std::unique_ptr<StartupContext> StartInHome(const QTemporaryDir& home) {
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
  qputenv("TMPDIR", home.filePath(QStringLiteral("tmp")).toUtf8());
  QDir().mkpath(home.filePath(QStringLiteral("tmp")));
  StartupRequest request;
  request.short_date_format = "dd.MM.yyyy";
  return std::make_unique<StartupContext>(StartUp(request));
}

}  // namespace kalvento::ui
