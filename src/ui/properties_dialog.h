// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

namespace kalvento::ui {

// A file's properties where no file manager shows them: name, folder, size, the three dates
// and the permissions.
class PropertiesDialog : public QDialog {
  Q_OBJECT
 public:
  PropertiesDialog(const QString& path, QWidget* parent);
  // The same facts as lines "label: value".
  QString Summary() const;

 private:
  QList<QPair<QString, QString>> rows_;
};

}  // namespace kalvento::ui
