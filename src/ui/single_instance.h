// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace kalvento::ui {

// One window per user: a lock file in the runtime (or temp) folder, and a local server through
// which a second start asks the first to raise its window.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `folder` holds the lock and the socket; `name` is the program name.
  SingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);

  // True when this process is the first: it holds the lock and listens. Otherwise the running
  // instance has been asked to raise its window.
  bool Acquire();
  // Stops listening and gives up the lock (before an updater starts the program anew).
  void Release();

  // The folder of the lock: $XDG_RUNTIME_DIR, else the temp folder.
  static QString DefaultFolder();

 signals:
  void RaiseRequested();

 private:
  QString lock_path_;
  QString socket_path_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace kalvento::ui
