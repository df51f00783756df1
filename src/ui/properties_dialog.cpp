// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/properties_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>

#include "texts/text_table.h"
#include "ui/qt_text.h"

namespace kalvento::ui {
namespace {

// Builds the nine-character rwx text in owner, group, other order, with '-' for each missing flag.
// Read and write for the owner alone gives "rw-------".
QString Permissions(QFileDevice::Permissions p) {
  const auto bit = [&](QFileDevice::Permission flag, char c) {
    return (p & flag) ? QLatin1Char(c) : QLatin1Char('-');
  };
  QString text;
  text += bit(QFileDevice::ReadOwner, 'r');
  text += bit(QFileDevice::WriteOwner, 'w');
  text += bit(QFileDevice::ExeOwner, 'x');
  text += bit(QFileDevice::ReadGroup, 'r');
  text += bit(QFileDevice::WriteGroup, 'w');
  text += bit(QFileDevice::ExeGroup, 'x');
  text += bit(QFileDevice::ReadOther, 'r');
  text += bit(QFileDevice::WriteOther, 'w');
  text += bit(QFileDevice::ExeOther, 'x');
  return text;
}

// An invalid date-time shows as a single dash instead of an empty value. Valid ones use the fixed
// day-first pattern with seconds.
QString When(const QDateTime& moment) {
  return moment.isValid() ? QLocale().toString(moment, QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                          : QStringLiteral("-");
}

}  // namespace

PropertiesDialog::PropertiesDialog(const QString& path, QWidget* parent) : QDialog(parent) {
  const QFileInfo info(path);
  setWindowTitle(T("TXT00802") + QStringLiteral(": ") + info.fileName());
  // Where the file system keeps no birth time, Created reads as the modification time.
  const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
  // rows_ keeps each label with its value, so Summary repeats what the form shows, in the same
  // order. The size is the byte count grouped by the default locale: 1234567 reads "1,234,567"
  // under an English locale.
  rows_ = {{T("TXT00803"), info.fileName()},
           {T("TXT00804"), info.absolutePath()},
           {T("TXT00805"), QLocale().toString(info.size()) + QLatin1Char(' ') + T("TXT00810")},
           {T("TXT00806"), When(created)},
           {T("TXT00807"), When(info.lastModified())},
           {T("TXT00808"), When(info.lastRead())},
           {T("TXT00809"), Permissions(info.permissions()) + QStringLiteral("  ") + info.owner()}};
  auto* form = new QFormLayout(this);
  for (const auto& [label, value] : rows_) {
    // Each value is a selectable label, so its text can be copied out of the dialog.
    auto* shown = new QLabel(value, this);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(label + QLatin1Char(':'), shown);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button emits rejected, so closing goes through reject, the same as Escape.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

// Relies on rows_ as the constructor filled it. It joins one "label: value" per row, with no
// newline after the last row.
QString PropertiesDialog::Summary() const {
  QStringList lines;
  for (const auto& [label, value] : rows_) lines << label + QStringLiteral(": ") + value;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace kalvento::ui
