// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/target_editor.h"

#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "texts/text_table.h"
#include "ui/clamp_spin_box.h"
#include "ui/layout_parts.h"
#include "ui/qt_text.h"
#include "ui/source_list.h"

namespace kalvento::ui {

// Returns the entries of one snippet menu. For which 0 and 1 the entries are the texts of that
// row's keys, in order; the second row has five keys, and its two null slots are skipped. Any
// other value gets the fixed list of examples. BuildPatterns asks for 0, 1 and 2.
QStringList SnippetEntries(int which) {
  // Date parts and time parts come from the text table (their meanings are words); the examples
  // are patterns and dates only.
  static constexpr std::array<std::array<const char*, 7>, 2> kKeys = {{
      {"GAD00520", "GAD00521", "GAD00522", "GAD00523", "GAD00524", "GAD00525", "GAD00526"},
      {"GAD00530", "GAD00531", "GAD00532", "GAD00533", "GAD00534", nullptr, nullptr},
  }};
  // which 0 gives seven entries and which 1 gives five.
  if (which < 2) {
    QStringList entries;
    for (const char* key : kKeys[static_cast<size_t>(which)]) {
      if (key != nullptr) entries.append(Q(Text(key)));
    }
    return entries;
  }
  // Each example is a pattern, a run of blanks, then a sample date. SnippetPattern cuts at the
  // first two blanks, so a pattern here must not hold two blanks in a row. For example, the first
  // entry yields "YYYY-MM-DD hh:mm:ss".
  return {
      QStringLiteral("YYYY-MM-DD hh:mm:ss        2017-12-03 09:10:55"),
      QStringLiteral("YYYY-MM-DD hh.mm.ss        2017-12-03 09.10.55"),
      QStringLiteral("YYYY-MM-DD hhmm             2017-12-03 0910"),
      QStringLiteral("YYYY-MM-DD_hhmmss         2017-12-03_091055"),
      QStringLiteral("DD.MM.YYYY hh:mm:ss         12.3.2017 09:10:55"),
      QStringLiteral("DD-MM-YYYY hh.mm            12-3-2017 09.10"),
      QStringLiteral("YYYYMMDD_hhmmss             20171203_091055"),
      QStringLiteral("DD MMM YY hh:mm               3 Dec 17 09:10"),
      QStringLiteral("DD. MMM YYYY hh.mm.ss     3. December 2017 09.10.55"),
  };
}

// Keeps the text before the first double blank. An entry without one is returned whole, so a
// text-table part is used as it stands unless its text holds two blanks in a row.
QString SnippetPattern(const QString& entry) {
  const qsizetype blanks = entry.indexOf(QStringLiteral("  "));
  return blanks < 0 ? entry : entry.left(blanks);
}

// target_ picks the texts, the object-name prefix and the defaults that both builders use.
TargetEditor::TargetEditor(Target target, QObject* parent) : QObject(parent), target_(target) {}

// Creates the sources group and stores its widgets in c_. Load and Save use these pointers, so
// this must run before them. Every object name carries "Created" or "Modified", which keeps the
// two editors' widgets apart.
QWidget* TargetEditor::BuildSources() {
  const bool created = target_ == Target::kCreated;
  TargetControls& c = c_;
  const char* prefix = created ? "Created" : "Modified";
  // For example, name("Frame") gives "CreatedFrame" for the Created target.
  const auto name = [&](const char* rest) { return QByteArray(prefix) + rest; };
  auto* frame = Named(new QGroupBox, name("Frame").constData());
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(3, 3, 3, 1);
  column->setSpacing(2);
  // Here the prefix sits in the middle of the name, giving "CorrectCreatedCheck" or
  // "CorrectModifiedCheck".
  c.correct = Named(new QCheckBox(T(created ? "GAD00300" : "GAD00301")),
                    (QByteArray("Correct") + prefix + "Check").constData());
  c.correct->setFont(Bold(frame->font()));
  // Only the Created target starts checked; Load overwrites this later.
  c.correct->setChecked(created);
  auto* hint = Label(T("GAD00350"), name("ListHint").constData());
  hint->setWordWrap(true);
  // The list is made without a parent; adding it to the layout below gives it one.
  c.sources = Named(new SourceListWidget(target_, nullptr), name("SourceList").constData());
  c.sources->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.reset = Named(new QToolButton, name("ResetImage").constData());
  c.reset->setIcon(StandardIcon(QStyle::SP_BrowserReload));
  c.reset->setAutoRaise(true);
  c.reset->setToolTip(T("GAD00351"));
  // c refers to the member c_, so the reference lasts as long as the editor does, and c.sources is
  // read at click time.
  connect(c.reset, &QToolButton::clicked, this, [&c] { c.sources->Reset(); });
  c.shift_on = Named(new QCheckBox(T(created ? "GAD00353" : "GAD00354") + QStringLiteral(" ♦³")),
                     name("ShiftCheck").constData());
  column->addWidget(c.correct);
  column->addWidget(hint);
  // Stretch 1 gives the list all the frame's spare height.
  column->addWidget(c.sources, 1);
  auto* below = Row();
  below->addSpacing(8);
  below->addWidget(c.shift_on);
  below->addStretch(1);
  below->addWidget(c.reset);
  column->addLayout(below);

  // This check sits outside the frame, in a row below it.
  c.folder_date = Named(new QCheckBox(T(created ? "GAD00365" : "GAD00366")),
                        (QByteArray("FolderDate") + prefix + "Check").constData());
  c.folder_date->setFont(Bold(frame->font()));
  auto* part = Named(new QWidget, name("Sources").constData());
  auto* outer = new QVBoxLayout(part);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(2);
  outer->addWidget(frame, 1);
  auto* check_row = Row();
  check_row->addSpacing(1);
  check_row->addWidget(c.folder_date);
  check_row->addStretch(1);
  outer->addLayout(check_row);
  // The caller gets the frame together with the folder-date row.
  return part;
}

// Builds the pattern field, the three snippet links, the fixed-date pickers and the shift fields.
// It creates the snippet menus last, so OpenSnippetMenu only works after this has run.
QWidget* TargetEditor::BuildPatterns() {
  const bool created = target_ == Target::kCreated;
  TargetControls& c = c_;
  const QByteArray prefix = created ? "Created" : "Modified";
  auto* frame = Named(new QGroupBox, (prefix + "PatternFrame").constData());
  auto* column = new QVBoxLayout(frame);
  // The frame itself adds the style's few pixels around these.
  column->setContentsMargins(5, 3, 3, 3);
  column->setSpacing(2);
  // Puts a widget in a row with a 1-pixel lead and lets it take the row's width.
  const auto indented = [column](QWidget* widget) {
    auto* row = Row();
    row->addSpacing(1);
    row->addWidget(widget, 1);
    column->addLayout(row);
  };
  auto* heading =
      Label(T(created ? "GAD00302" : "GAD00303"), (prefix + "PatternHeading").constData());
  heading->setFont(Bold(frame->font()));
  column->addWidget(heading);
  indented(Label(QStringLiteral("♦¹ ") + T("GAD00355")));
  c.pattern = Named(new QLineEdit, (prefix + "PatternField").constData());
  c.pattern->setMinimumWidth(180);
  auto* pattern_row = Row(7);
  pattern_row->addWidget(c.pattern, 1);
  pattern_row->addWidget(Label(T("GAD00357")));
  column->addLayout(pattern_row);
  auto* rule = Label(T("GAD00358"));
  rule->setWordWrap(true);
  indented(rule);
  // Link k opens menu k. Menu 2 replaces the whole pattern; menus 0 and 1 insert at the caret.
  const char* link_keys[] = {"GAD00360", "GAD00361", "GAD00362"};
  for (int k = 0; k < 3; ++k) {
    auto* link = Label(QStringLiteral("<a href=\"#\">%1</a>").arg(T(link_keys[k]).toHtmlEscaped()),
                       (prefix + "SnippetLink" + QByteArray::number(k + 1)).constData());
    link->setTextFormat(Qt::RichText);
    link->setCursor(Qt::PointingHandCursor);
    // k is captured by value, so each link keeps its own menu index.
    connect(link, &QLabel::linkActivated, this, [this, k] { OpenSnippetMenu(k); });
    c.snippet_links[k] = link;
    indented(link);
  }
  column->addSpacing(6);
  indented(Label(QStringLiteral("♦² ") + T("GAD00356")));
  auto* container = Named(new QWidget, (prefix + "FixedDate").constData());
  auto* pickers = new QHBoxLayout(container);
  pickers->setContentsMargins(0, 0, 0, 0);
  pickers->setSpacing(4);
  QFont picker_font = frame->font();
  picker_font.setPointSizeF(picker_font.pointSizeF() + 1);
  c.fixed_date = Named(new QDateEdit, (prefix + "FixedDatePicker").constData());
  // The language's short form, with the year in full (the picker is for any century).
  QString date_format = ProgramLocale().dateFormat(QLocale::ShortFormat);
  if (!date_format.contains(QStringLiteral("yyyy")))
    date_format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  c.fixed_date->setDisplayFormat(date_format);
  c.fixed_date->setCalendarPopup(true);
  c.fixed_date->setFont(picker_font);
  c.fixed_date->setMinimumWidth(130);
  c.fixed_time = Named(new QTimeEdit, (prefix + "FixedTimePicker").constData());
  c.fixed_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  c.fixed_time->setFont(picker_font);
  c.fixed_time->setMinimumWidth(106);
  pickers->addWidget(c.fixed_date, 1);
  pickers->addWidget(c.fixed_time);
  // The pickers start at the current time with milliseconds dropped. This is set before the change
  // signals are connected, so it does not count as a user change.
  const QDateTime now = QDateTime::currentDateTime();
  c.fixed_date->setDate(now.date());
  c.fixed_time->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
  // Any change made outside Load marks the pickers as set by the user. Save then writes the
  // pickers instead of loaded_fixed.
  connect(c.fixed_date, &QDateEdit::dateChanged, this, [this] {
    if (!loading_) c_.fixed_touched = true;
  });
  connect(c.fixed_time, &QTimeEdit::timeChanged, this, [this] {
    if (!loading_) c_.fixed_touched = true;
  });
  c.now =
      Named(new QPushButton(T("GAD00304")), (QByteArray("Now") + prefix + "Button").constData());
  c.now->setMinimumWidth(93);
  // Besides setting the time, this marks the pickers as changed directly. Pressing Now within the
  // same second as the shown time changes no value and so emits no change signal; the direct
  // assignment still makes the press count.
  connect(c.now, &QPushButton::clicked, this, [&c = c_] {
    const QDateTime moment = QDateTime::currentDateTime();
    c.fixed_date->setDate(moment.date());
    c.fixed_time->setTime(
        QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    c.fixed_touched = true;
  });
  auto* fixed_row = Row(6);
  fixed_row->addWidget(container, 1);
  fixed_row->addWidget(c.now);
  column->addLayout(fixed_row);
  column->addSpacing(6);
  indented(Label(QStringLiteral("♦³ ") + T("GAD00308")));
  c.sign = SmallButton(QStringLiteral("+"), 24, (prefix + "ShiftSign").constData());
  c.sign->setToolTip(QStringLiteral("+ / -"));
  // The button's text is the sign's only state, and Save reads it back.
  connect(c.sign, &QPushButton::clicked, this, [&c = c_] {
    c.sign->setText(c.sign->text() == QStringLiteral("+") ? QStringLiteral("-")
                                                          : QStringLiteral("+"));
  });
  c.hours = Named(new ClampSpinBox, (prefix + "ShiftHours").constData());
  // Load clamps stored hours to this same bound before casting to int.
  c.hours->setRange(0, static_cast<int>(kMaxShiftHours));
  c.hours->setToolTip(QStringLiteral("max. 999'999'999 h"));
  c.hours->setMinimumWidth(108);
  c.minutes = Named(new ClampSpinBox, (prefix + "ShiftMinutes").constData());
  c.minutes->setRange(0, 59);
  c.minutes->setToolTip(QStringLiteral("max. 59 Min."));
  c.minutes->setMinimumWidth(48);
  c.seconds = Named(new ClampSpinBox, (prefix + "ShiftSeconds").constData());
  c.seconds->setRange(0, 59);
  c.seconds->setToolTip(QStringLiteral("max. 59 Sec."));
  c.seconds->setMinimumWidth(48);
  c.shift_reset =
      Named(new QPushButton(QStringLiteral("00:00:00")), (prefix + "ShiftReset").constData());
  c.shift_reset->setMinimumWidth(93);
  // Zeroes the amount but leaves the sign as it is.
  connect(c.shift_reset, &QPushButton::clicked, this, [&c = c_] {
    c.hours->setValue(0);
    c.minutes->setValue(0);
    c.seconds->setValue(0);
  });
  auto* shift_row = Row(3);
  shift_row->addWidget(c.sign);
  shift_row->addWidget(c.hours, 1);
  shift_row->addWidget(c.minutes);
  shift_row->addWidget(c.seconds);
  shift_row->addSpacing(6);
  shift_row->addWidget(c.shift_reset);
  column->addLayout(shift_row);
  column->addStretch(1);
  // The menus are children of the frame and are deleted with it.
  for (int which = 0; which < 3; ++which) snippet_menus_[which] = SnippetMenu(which, frame);
  return frame;
}

// Adds one action per entry, with the entry captured by value. Actions in menu 2 replace the
// pattern; those in the other menus insert at the caret.
QMenu* TargetEditor::SnippetMenu(int which, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("SnippetMenu%1").arg(which + 1));
  for (const QString& entry : SnippetEntries(which)) {
    menu->addAction(entry, this, [this, which, entry] {
      if (which == 2) {
        TakeExample(entry);
      } else {
        InsertSnippet(entry);
      }
    });
  }
  return menu;
}

void TargetEditor::OpenSnippetMenu(int which) {
  // Shows the menu at the mouse position. which must be 0, 1 or 2, and the menus exist only after
  // BuildPatterns.
  snippet_menus_[static_cast<size_t>(which)]->popup(QCursor::pos());
}

void TargetEditor::InsertSnippet(const QString& entry) {
  // Focus first, so the inserted text shows at the caret. Any selected text is replaced.
  c_.pattern->setFocus();
  c_.pattern->insert(SnippetPattern(entry));
}

void TargetEditor::TakeExample(const QString& entry) {
  c_.pattern->setText(SnippetPattern(entry));
  c_.pattern->setFocus();
  // Puts the caret after the new text without selecting it.
  c_.pattern->end(false);
}

void TargetEditor::Load(const TargetSettings& from) {
  // loading_ stays true until the end, so the pickers' change signals raised here do not mark them
  // as touched.
  loading_ = true;
  TargetControls& c = c_;
  c.correct->setChecked(from.correct);
  c.sources->Fill(from.sources);
  c.folder_date->setChecked(from.folder_date);
  c.pattern->setText(Q(from.pattern));
  c.shift_on->setChecked(from.shift_on);
  // The 64-bit hours are clamped before the int cast. For example, a stored -5 shows 0, and a
  // value above kMaxShiftHours shows the bound.
  c.hours->setValue(static_cast<int>(std::clamp<int64_t>(from.shift_hours, 0, kMaxShiftHours)));
  c.minutes->setValue(from.shift_minutes);
  c.seconds->setValue(from.shift_seconds);
  // Any sign other than "-", including an empty one, shows "+".
  c.sign->setText(from.shift_sign == "-" ? QStringLiteral("-") : QStringLiteral("+"));
  // The stored value is kept exactly as stored, even when it is empty or a date the pickers cannot
  // show.
  c.loaded_fixed = from.fixed;
  c.fixed_touched = false;
  if (from.fixed) {
    const QDate date(from.fixed->year, from.fixed->month, from.fixed->day);
    const QTime time(from.fixed->hour, from.fixed->minute, from.fixed->second);
    // An impossible value, such as month 13, leaves the picker on its earlier value. loaded_fixed
    // still holds the stored one.
    if (date.isValid()) c.fixed_date->setDate(date);
    if (time.isValid()) c.fixed_time->setTime(time);
  }
  loading_ = false;
}

// Copies every control back into the settings. The fixed date comes from the pickers only if the
// user changed them. Otherwise the loaded value is returned unchanged, so loading and then saving
// keeps even a missing or impossible date.
void TargetEditor::Save(TargetSettings& to) const {
  const TargetControls& c = c_;
  to.correct = c.correct->isChecked();
  to.sources = c.sources->Entries();
  to.folder_date = c.folder_date->isChecked();
  to.pattern = c.pattern->text().toStdString();
  to.shift_on = c.shift_on->isChecked();
  to.shift_hours = c.hours->value();
  to.shift_minutes = c.minutes->value();
  to.shift_seconds = c.seconds->value();
  // Anything other than "-" is saved as "+".
  to.shift_sign = c.sign->text() == QStringLiteral("-") ? "-" : "+";
  if (c.fixed_touched) {
    const QDate date = c.fixed_date->date();
    const QTime time = c.fixed_time->time();
    // Starts a new record before filling it, so no earlier field survives.
    to.fixed = CalendarTime{};
    to.fixed->year = date.year();
    to.fixed->month = date.month();
    to.fixed->day = date.day();
    to.fixed->hour = time.hour();
    to.fixed->minute = time.minute();
    to.fixed->second = time.second();
  } else {
    to.fixed = c.loaded_fixed;
  }
}

// An existing fixed date is left alone. For example, pickers showing 2017-12-03 09:10:55 give year
// 2017, month 12, day 3, hour 9, minute 10, second 55.
void TargetEditor::FillFixedDate(TargetSettings& settings) const {
  // A run needs a fixed date even where the file has none yet: the pickers always show one.
  if (settings.fixed) return;
  CalendarTime record;
  record.year = c_.fixed_date->date().year();
  record.month = c_.fixed_date->date().month();
  record.day = c_.fixed_date->date().day();
  record.hour = c_.fixed_time->time().hour();
  record.minute = c_.fixed_time->time().minute();
  record.second = c_.fixed_time->time().second();
  settings.fixed = record;
}

}  // namespace kalvento::ui
