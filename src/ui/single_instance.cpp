// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kalvento::ui {

namespace {
constexpr QByteArrayView kRaise = "raise\n";
}

SingleInstance::SingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent),
      lock_path_(QDir(folder).filePath(name + QStringLiteral(".lock"))),
      socket_path_(QDir(folder).filePath(name + QStringLiteral(".socket"))) {}

QString SingleInstance::DefaultFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime;
  // A shared temp folder: one name per user.
  return QDir::tempPath() + QStringLiteral("/kalvento-") + QString::number(getuid());
}

bool SingleInstance::Acquire() {
  QDir().mkpath(QFileInfo(lock_path_).absolutePath());
  lock_ = std::make_unique<QLockFile>(lock_path_);
  // A lock left by a process that no longer runs is taken over.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    lock_.reset();
    QLocalSocket socket;
    socket.connectToServer(socket_path_);
    if (socket.waitForConnected(2000)) {
      socket.write(kRaise.data(), kRaise.size());
      socket.waitForBytesWritten(2000);
      socket.disconnectFromServer();
    }
    return false;
  }
  // We hold the lock: a socket file left behind belongs to a dead instance.
  QLocalServer::removeServer(socket_path_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (client->readAll().contains("raise")) emit RaiseRequested();
        client->disconnectFromServer();
      });
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
  });
  server_->listen(socket_path_);
  return true;
}

void SingleInstance::Release() {
  if (server_) server_->close();
  server_.reset();
  if (lock_) lock_->unlock();
  lock_.reset();
}

}  // namespace kalvento::ui
