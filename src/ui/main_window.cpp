// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QThread>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "engine/source_codes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "ui/clamp_spin_box.h"
#include "ui/folder_panel.h"
#include "ui/layout_parts.h"
#include "ui/qt_text.h"
#include "ui/result_grid.h"
#include "ui/run_panel.h"
#include "ui/source_list.h"
#include "ui/window_run_view.h"

namespace kalvento::ui {

QStringList SnippetEntries(int which) {
  // Date parts and time parts come from the text table (their meanings are words); the examples
  // are patterns and dates only.
  static constexpr std::array<std::array<const char*, 7>, 2> kKeys = {{
      {"GAD00520", "GAD00521", "GAD00522", "GAD00523", "GAD00524", "GAD00525", "GAD00526"},
      {"GAD00530", "GAD00531", "GAD00532", "GAD00533", "GAD00534", nullptr, nullptr},
  }};
  if (which < 2) {
    QStringList entries;
    for (const char* key : kKeys[static_cast<size_t>(which)]) {
      if (key != nullptr) entries.append(Q(Text(key)));
    }
    return entries;
  }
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

QString SnippetPattern(const QString& entry) {
  const qsizetype blanks = entry.indexOf(QStringLiteral("  "));
  return blanks < 0 ? entry : entry.left(blanks);
}

MainWindow::MainWindow(StartupContext& context, QSize inner_size, QWidget* parent)
    : QMainWindow(parent), context_(context), stored_(DefaultSettings(context.folders.documents)) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(Q(config::ProgramName()));
  setLocale(ProgramLocale());
  run_view_ = std::make_unique<WindowRunView>(*this);

  BuildMenus();
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setSizeGripEnabled(true);
  // A permanent field: the tips a menu shows while hovered go beside it, not over it.
  status_field_ = new QLabel(statusBar());
  status_field_->setObjectName(QStringLiteral("StatusField"));
  status_field_->setTextFormat(Qt::PlainText);
  statusBar()->addPermanentWidget(status_field_, 1);

  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client_);

  options_panel_ = Named(new QTabWidget, "OptionsPanel");
  // The design's size at least; more where the font needs it. Only the list below grows with the
  // window.
  options_panel_->setMinimumSize(743, 346);
  options_panel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  QFont tab_font = Bold(font());
  options_panel_->tabBar()->setFont(tab_font);
  options_panel_->tabBar()->setElideMode(Qt::ElideNone);
  options_panel_->tabBar()->setUsesScrollButtons(false);
  folder_panel_ = new FolderPanel;
  connect(folder_panel_, &FolderPanel::DesktopClicked, this, &MainWindow::DesktopCommand);
  connect(folder_panel_, &FolderPanel::PathClicked, this, &MainWindow::PathCommand);
  connect(folder_panel_, &FolderPanel::NetworkClicked, this, &MainWindow::NetworkCommand);
  auto* sources_page = new QWidget;
  auto* patterns_page = new QWidget;
  options_panel_->addTab(folder_panel_, StandardIcon(QStyle::SP_DirIcon),
                         QStringLiteral("  ") + T("GAD00001a"));
  options_panel_->addTab(sources_page, StandardIcon(QStyle::SP_FileDialogDetailedView),
                         QStringLiteral("  ") + T("GAD00023"));
  options_panel_->addTab(patterns_page, StandardIcon(QStyle::SP_FileDialogContentsView),
                         QStringLiteral("  ") + T("GAD00023a") + QStringLiteral(" ♦¹²³  "));
  BuildSourcesTab(sources_page);
  BuildPatternsTab(patterns_page);

  auto* controls = new QVBoxLayout;
  controls->setSpacing(4);
  controls->addWidget(options_panel_);
  run_panel_ = new RunPanel;
  connect(run_panel_, &RunPanel::AnalyseClicked, this, &MainWindow::StartAnalysis);
  connect(run_panel_, &RunPanel::CorrectClicked, this, &MainWindow::StartCorrection);
  connect(run_panel_, &RunPanel::SearchFromTopClicked, this, &MainWindow::SearchFromTop);
  connect(run_panel_, &RunPanel::SearchOnClicked, this, &MainWindow::SearchOn);
  controls->addWidget(run_panel_);
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  top->addLayout(controls);
  top->addStretch(1);
  auto* client_layout = new QVBoxLayout(client_);
  client_layout->setContentsMargins(7, 6, 6, 4);
  client_layout->setSpacing(8);
  client_layout->addLayout(top);
  client_layout->addWidget(BuildList(), 1);

  // The designed client area stays free of the menu and status bars; only the list grows.
  base_height_ = inner_size.height();
  client_->setMinimumSize(inner_size.width(), base_height_ - menuBar()->sizeHint().height());
  resize(inner_size.width(), base_height_ + statusBar()->sizeHint().height());
  setMinimumSize(sizeHint().expandedTo(size()));
  setMaximumSize(16000, 16000);
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  if (run_thread_ != nullptr) {
    // The run may be waiting for an answer from this thread: keep serving it until it ends.
    run_view_->StopWithoutAsking();
    while (!run_thread_->wait(10)) QCoreApplication::processEvents();
  }
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(T("MEN00001"));
  file->setObjectName(QStringLiteral("FileMenu"));
  file->addAction(T("MEN00040"), this, &MainWindow::ExportCommand)
      ->setObjectName(QStringLiteral("ExportAction"));
  file->addSeparator();
  file->addAction(T("MEN00002"), this, &QWidget::close)
      ->setObjectName(QStringLiteral("QuitAction"));

  QMenu* extras = menuBar()->addMenu(T("MEN00003"));
  extras->setObjectName(QStringLiteral("ExtrasMenu"));
  extras->addAction(T("MEN00013"), this, &MainWindow::ShortcutCommand)
      ->setObjectName(QStringLiteral("ShortcutAction"));
  extras->addSeparator();
  extras->addAction(T("MEN00011"), this, &MainWindow::NetworkCommand)
      ->setObjectName(QStringLiteral("ConnectDriveAction"));
  extras->addAction(T("MEN00012"), this, &MainWindow::NetworkCommand)
      ->setObjectName(QStringLiteral("DisconnectDriveAction"));
  extras->addSeparator();
  log_action_ = extras->addAction(T("MEN00141"));
  log_action_->setObjectName(QStringLiteral("LogAction"));
  log_action_->setCheckable(true);
  extras->addAction(T("MEN00142"), this, &MainWindow::LogFolderCommand)
      ->setObjectName(QStringLiteral("LogFolderAction"));
  extras->addAction(T("MEN00143"), this, &MainWindow::LastLogCommand)
      ->setObjectName(QStringLiteral("LastLogAction"));
  extras->addAction(T("MEN00144"), this, &MainWindow::UndoCommand)
      ->setObjectName(QStringLiteral("UndoAction"));
  extras->addSeparator();
  QMenu* language = extras->addMenu(T("MEN00150"));
  language->setObjectName(QStringLiteral("LanguageMenu"));
  auto* language_group = new QActionGroup(language);
  static constexpr std::array<std::pair<const char*, const char*>, 3> kLanguages = {
      {{"MEN00151", "auto"}, {"MEN00152", "de"}, {"MEN00153", "en"}}};
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    const std::string choice = kLanguages[i].second;
    QAction* action = language->addAction(T(kLanguages[i].first));
    action->setObjectName(QStringLiteral("LanguageAction_") + Q(choice));
    action->setCheckable(true);
    language_group->addAction(action);
    connect(action, &QAction::triggered, this, [this, choice] {
      if (stored_.language == choice) return;
      stored_.language = choice;
      ShowInfo(T("TXT00013"), T("TXT00140"), QMessageBox::Information);
    });
    language_actions_[i] = action;
  }

  QMenu* help = menuBar()->addMenu(T("MEN00006"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  help->addAction(T("MEN00007"), this, &MainWindow::HelpCommand)
      ->setObjectName(QStringLiteral("HelpAction"));
  // An address the build was not given leaves its command off, and the tip says why.
  help->setToolTipsVisible(true);
  const auto address_entry = [this, help](const char* key, const std::string& address,
                                          const char* name) {
    QAction* action = help->addAction(T(key), this, [this, address] { OpenUrl(Q(address)); });
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(!address.empty());
    if (address.empty()) action->setToolTip(T("TXT00815"));
  };
  address_entry("MEN00008", config::WebSiteAddress(), "WebsiteAction");
  address_entry("MEN00009", config::MoreToolsAddress(), "MoreToolsAction");
  help->addSeparator();
  help->addAction(T("MEN00034"), this, &MainWindow::SignatureCommand)
      ->setObjectName(QStringLiteral("SignatureAction"));
  QAction* update = help->addAction(T("MEN00035"), this, &MainWindow::UpdateCommand);
  update->setObjectName(QStringLiteral("UpdateAction"));
  update->setEnabled(config::UpdateCheckConfigured());
  if (!update->isEnabled()) update->setToolTip(T("TXT00816"));
  help->addSeparator();
  help->addAction(T("MEN00010"), this, &MainWindow::AboutCommand)
      ->setObjectName(QStringLiteral("AboutAction"));

  // The right-aligned, greyed label; "&" shown literally.
  auto* label = new QLabel(T("TXT00061"), menuBar());
  label->setObjectName(QStringLiteral("MenuBarLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setEnabled(false);
  label->setContentsMargins(0, 0, 8, 0);
  menuBar()->setCornerWidget(label, Qt::TopRightCorner);

  result_menu_ = new QMenu(this);
  result_menu_->setObjectName(QStringLiteral("ResultListMenu"));
  const auto menu_entry = [this](const char* key, void (MainWindow::*command)(), const char* name) {
    result_menu_->addAction(T(key), this, command)->setObjectName(QString::fromLatin1(name));
  };
  menu_entry("MEN00095", &MainWindow::RemoveLine, "RemoveLineAction");
  result_menu_->addSeparator();
  menu_entry("MEN00096", &MainWindow::OpenLineFolder, "OpenFolderAction");
  menu_entry("MEN00097", &MainWindow::OpenLineFile, "OpenFileAction");
  menu_entry("MEN00098", &MainWindow::ShowLineProperties, "LinePropertiesAction");
  result_menu_->addSeparator();
  menu_entry("MEN00140", &MainWindow::ExportCommand, "ListExportAction");

  for (int which = 0; which < 3; ++which) snippet_menus_[which] = SnippetMenu(which);
}

QMenu* MainWindow::SnippetMenu(int which) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("SnippetMenu%1").arg(which + 1));
  for (const QString& entry : SnippetEntries(which)) {
    menu->addAction(entry, this, [this, which, entry] {
      if (which == 2) {
        TakeExample(snippet_target_, entry);
      } else {
        InsertSnippet(snippet_target_, entry);
      }
    });
  }
  return menu;
}

void MainWindow::BuildSourcesTab(QWidget* page) {
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(11, 0, 11, 2);
  row->setSpacing(9);
  row->addLayout(BuildTargetSources(Target::kCreated), 1);
  row->addLayout(BuildTargetSources(Target::kModified), 1);
}

QLayout* MainWindow::BuildTargetSources(Target target) {
  const bool created = target == Target::kCreated;
  TargetControls& c = Of(target);
  const char* prefix = created ? "Created" : "Modified";
  const auto name = [&](const char* rest) { return QByteArray(prefix) + rest; };
  auto* frame = Named(new QGroupBox, name("Frame").constData());
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(3, 3, 3, 1);
  column->setSpacing(2);
  c.correct = Named(new QCheckBox(T(created ? "GAD00300" : "GAD00301")),
                    (QByteArray("Correct") + prefix + "Check").constData());
  c.correct->setFont(Bold(font()));
  c.correct->setChecked(created);
  auto* hint = Label(T("GAD00350"), name("ListHint").constData());
  hint->setWordWrap(true);
  c.sources = Named(new SourceListWidget(target, nullptr), name("SourceList").constData());
  c.sources->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.reset = Named(new QToolButton, name("ResetImage").constData());
  c.reset->setIcon(StandardIcon(QStyle::SP_BrowserReload));
  c.reset->setAutoRaise(true);
  c.reset->setToolTip(T("GAD00351"));
  connect(c.reset, &QToolButton::clicked, this, [&c] { c.sources->Reset(); });
  c.shift_on = Named(new QCheckBox(T(created ? "GAD00353" : "GAD00354") + QStringLiteral(" ♦³")),
                     name("ShiftCheck").constData());
  column->addWidget(c.correct);
  column->addWidget(hint);
  column->addWidget(c.sources, 1);
  auto* below = Row();
  below->addSpacing(8);
  below->addWidget(c.shift_on);
  below->addStretch(1);
  below->addWidget(c.reset);
  column->addLayout(below);

  c.folder_date = Named(new QCheckBox(T(created ? "GAD00365" : "GAD00366")),
                        (QByteArray("FolderDate") + prefix + "Check").constData());
  c.folder_date->setFont(Bold(font()));
  auto* outer = new QVBoxLayout;
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(2);
  outer->addWidget(frame, 1);
  auto* check_row = Row();
  check_row->addSpacing(1);
  check_row->addWidget(c.folder_date);
  check_row->addStretch(1);
  outer->addLayout(check_row);
  return outer;
}

void MainWindow::BuildPatternsTab(QWidget* page) {
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(11, 0, 11, 2);
  row->setSpacing(9);
  row->addWidget(BuildTargetPatterns(Target::kCreated), 1);
  row->addWidget(BuildTargetPatterns(Target::kModified), 1);
}

QWidget* MainWindow::BuildTargetPatterns(Target target) {
  const bool created = target == Target::kCreated;
  const int which = created ? 0 : 1;
  TargetControls& c = Of(target);
  const QByteArray prefix = created ? "Created" : "Modified";
  auto* frame = Named(new QGroupBox, (prefix + "PatternFrame").constData());
  auto* column = new QVBoxLayout(frame);
  // The frame itself adds the style's few pixels around these.
  column->setContentsMargins(5, 3, 3, 3);
  column->setSpacing(2);
  const auto indented = [column](QWidget* widget) {
    auto* row = Row();
    row->addSpacing(1);
    row->addWidget(widget, 1);
    column->addLayout(row);
  };
  auto* heading =
      Label(T(created ? "GAD00302" : "GAD00303"), (prefix + "PatternHeading").constData());
  heading->setFont(Bold(font()));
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
  const char* link_keys[] = {"GAD00360", "GAD00361", "GAD00362"};
  for (int k = 0; k < 3; ++k) {
    auto* link = Label(QStringLiteral("<a href=\"#\">%1</a>").arg(T(link_keys[k]).toHtmlEscaped()),
                       (prefix + "SnippetLink" + QByteArray::number(k + 1)).constData());
    link->setTextFormat(Qt::RichText);
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QLabel::linkActivated, this, [this, which, k] { OpenSnippetMenu(which, k); });
    c.snippet_links[k] = link;
    indented(link);
  }
  column->addSpacing(6);
  indented(Label(QStringLiteral("♦² ") + T("GAD00356")));
  auto* container = Named(new QWidget, (prefix + "FixedDate").constData());
  auto* pickers = new QHBoxLayout(container);
  pickers->setContentsMargins(0, 0, 0, 0);
  pickers->setSpacing(4);
  QFont picker_font = font();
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
  const QDateTime now = QDateTime::currentDateTime();
  c.fixed_date->setDate(now.date());
  c.fixed_time->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
  connect(c.fixed_date, &QDateEdit::dateChanged, this, [this, &c] {
    if (!loading_) c.fixed_touched = true;
  });
  connect(c.fixed_time, &QTimeEdit::timeChanged, this, [this, &c] {
    if (!loading_) c.fixed_touched = true;
  });
  c.now =
      Named(new QPushButton(T("GAD00304")), (QByteArray("Now") + prefix + "Button").constData());
  c.now->setMinimumWidth(93);
  connect(c.now, &QPushButton::clicked, this, [&c] {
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
  connect(c.sign, &QPushButton::clicked, this, [&c] {
    c.sign->setText(c.sign->text() == QStringLiteral("+") ? QStringLiteral("-")
                                                          : QStringLiteral("+"));
  });
  c.hours = Named(new ClampSpinBox, (prefix + "ShiftHours").constData());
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
  connect(c.shift_reset, &QPushButton::clicked, this, [&c] {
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
  return frame;
}

QWidget* MainWindow::BuildList() {
  list_border_ = new QWidget;
  list_border_->setObjectName(QStringLiteral("ListBorder"));
  auto* fill = new QVBoxLayout(list_border_);
  fill->setContentsMargins(0, 0, 0, 0);
  result_grid_ = new ResultGrid(list_, list_border_);
  fill->addWidget(result_grid_);
  list_border_->setMinimumHeight(40);
  connect(result_grid_, &ResultGrid::LineCounterChanged, this, &MainWindow::SetLineCounterText);
  connect(result_grid_, &ResultGrid::MenuRequested, this,
          [this](const QPoint& at) { result_menu_->popup(at); });
  return list_border_;
}

void MainWindow::OpenSnippetMenu(int target, int which) {
  snippet_target_ = target;
  snippet_menus_[static_cast<size_t>(which)]->popup(QCursor::pos());
}

void MainWindow::InsertSnippet(int target, const QString& entry) {
  QLineEdit* field = targets_[static_cast<size_t>(target)].pattern;
  field->setFocus();
  field->insert(SnippetPattern(entry));
}

void MainWindow::TakeExample(int target, const QString& entry) {
  QLineEdit* field = targets_[static_cast<size_t>(target)].pattern;
  field->setText(SnippetPattern(entry));
  field->setFocus();
  field->end(false);
}

// ---- settings -------------------------------------------------------------------------------

void MainWindow::LoadIntoControls(const StoredSettings& settings) {
  loading_ = true;
  stored_ = settings;
  const CorrectionSettings& correction = settings.correction;
  folder_panel_->Load(correction, settings.last_directory);
  for (Target target : {Target::kCreated, Target::kModified}) {
    const TargetSettings& from = correction.Of(target);
    TargetControls& c = Of(target);
    c.correct->setChecked(from.correct);
    c.sources->Fill(from.sources);
    c.folder_date->setChecked(from.folder_date);
    c.pattern->setText(Q(from.pattern));
    c.shift_on->setChecked(from.shift_on);
    c.hours->setValue(static_cast<int>(std::clamp<int64_t>(from.shift_hours, 0, kMaxShiftHours)));
    c.minutes->setValue(from.shift_minutes);
    c.seconds->setValue(from.shift_seconds);
    c.sign->setText(from.shift_sign == "-" ? QStringLiteral("-") : QStringLiteral("+"));
    c.loaded_fixed = from.fixed;
    c.fixed_touched = false;
    if (from.fixed) {
      const QDate date(from.fixed->year, from.fixed->month, from.fixed->day);
      const QTime time(from.fixed->hour, from.fixed->minute, from.fixed->second);
      if (date.isValid()) c.fixed_date->setDate(date);
      if (time.isValid()) c.fixed_time->setTime(time);
    }
  }
  log_action_->setChecked(settings.create_log);
  for (QAction* action : language_actions_) {
    action->setChecked(action->objectName().endsWith(QLatin1Char('_') + Q(settings.language)));
  }
  loading_ = false;
}

StoredSettings MainWindow::SettingsFromControls() const {
  StoredSettings settings = stored_;
  CorrectionSettings& correction = settings.correction;
  folder_panel_->Save(correction, settings.last_directory);
  for (Target target : {Target::kCreated, Target::kModified}) {
    TargetSettings& to = correction.Of(target);
    const TargetControls& c = Of(target);
    to.correct = c.correct->isChecked();
    to.sources = c.sources->Entries();
    to.folder_date = c.folder_date->isChecked();
    to.pattern = c.pattern->text().toStdString();
    to.shift_on = c.shift_on->isChecked();
    to.shift_hours = c.hours->value();
    to.shift_minutes = c.minutes->value();
    to.shift_seconds = c.seconds->value();
    to.shift_sign = c.sign->text() == QStringLiteral("-") ? "-" : "+";
    if (c.fixed_touched) {
      const QDate date = c.fixed_date->date();
      const QTime time = c.fixed_time->time();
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
  settings.create_log = log_action_->isChecked();
  return settings;
}

void MainWindow::RecordGeometry(StoredSettings& settings) const {
  if (isMinimized()) return;
  if (isMaximized()) {
    settings.window_state = 1;
    return;
  }
  settings.window_state = 0;
  const QRect inner = geometry();
  settings.window_x = inner.x();
  settings.window_y = inner.y();
  settings.window_width = inner.width();
  settings.window_height = inner.height();
}

QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& available, const QRect& primary) {
  for (const QRect& area : available) {
    if (area.contains(saved)) return saved;
  }
  QRect placed(QPoint(), saved.size().boundedTo(primary.size()));
  placed.moveCenter(primary.center());
  return placed;
}

void MainWindow::ShowAsLeft(const StoredSettings& settings) {
  const auto restore = [&] {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return;
    const bool saved = settings.window_width != 0 && settings.window_height != 0;
    if (saved) resize(settings.window_width, settings.window_height);
    // The frame (title bar, borders) must be on a screen too, where the desktop has drawn one.
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    // At the size the window takes (its minimum holds); a first start is centred.
    const QRect wanted(saved ? QPoint(settings.window_x, settings.window_y) : QPoint(), size());
    const QRect placed = PlaceOnScreens(wanted + frame, saved ? areas : QList<QRect>{},
                                        primary->availableGeometry());
    setGeometry(placed - frame);
  };
  switch (settings.window_state) {
    case 1:
      restore();
      showMaximized();
      break;
    case 2:
      showMinimized();
      break;
    default:
      restore();
      showNormal();
      break;
  }
}

// ---- folders --------------------------------------------------------------------------------

bool MainWindow::SelectFolder(const std::string& folder) {
  return folder_panel_->SelectFolder(folder);
}

const std::string& MainWindow::CurrentFolder() const { return folder_panel_->CurrentFolder(); }

void MainWindow::SelectStartFolder(const std::string& saved) {
  if (SelectFolder(saved)) return;
  const platform::Folders& folders = context_.folders;
  SelectFolder(folders.pictures.empty() ? folders.home : folders.pictures);
}

void MainWindow::RaiseFromSecondStart() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void MainWindow::DesktopCommand() {
  if (!SelectFolder(context_.folders.desktop)) {
    ShowInfo(T("TXT00013"), T("TXT00814"), QMessageBox::Information);
  }
}

// ---- events ---------------------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (run_thread_ == nullptr) return QMainWindow::eventFilter(watched, event);
  // During a run only Escape reaches the window; dialogs the run opened work as usual.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) run_view_->PressEscape();
      return true;
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (run_thread_ != nullptr) {
    event->ignore();
    if (AskQuestion(T("TXT00081"), T("TXT00082"), true)) {
      close_after_run_ = true;
      run_view_->StopWithoutAsking();
    }
    return;
  }
  event->accept();
}

// ---- dialogs --------------------------------------------------------------------------------

bool MainWindow::AskQuestion(const QString& title, const QString& text, bool default_no) {
  if (hooks_.question) return hooks_.question(title, text);
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(default_no ? QMessageBox::No : QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void MainWindow::ShowInfo(const QString& title, const QString& text, int icon) {
  if (hooks_.message) {
    hooks_.message(title, text);
    return;
  }
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, this);
  box.exec();
}

// ---- what a run shows -----------------------------------------------------------------------

void MainWindow::ShowBusyIndicator(bool on) {
  run_state_.busy = on;
  run_state_.stop_hint.clear();
  run_state_.stop_hint_shown = on;
  run_panel_->Apply(run_state_);
}

void MainWindow::ShowListProgress(int percent) {
  if (percent < 0) {
    run_state_.percent = -1;
    run_state_.stop_hint_shown = false;
  } else {
    if (run_state_.percent < 0) {
      run_state_.stop_hint.clear();
      run_state_.stop_hint_shown = true;
    }
    run_state_.percent = std::clamp(percent, 0, 100);
  }
  run_panel_->Apply(run_state_);
}

void MainWindow::SetStatusText(const QString& text) { status_field_->setText(text); }
void MainWindow::SetFileCountText(const QString& text) {
  run_state_.file_count = text;
  run_panel_->Apply(run_state_);
}
void MainWindow::SetLineCounterText(const QString& text) {
  run_state_.line_counter = text;
  run_panel_->Apply(run_state_);
}
void MainWindow::SetStopHint(const QString& text, bool visible) {
  run_state_.stop_hint = text;
  run_state_.stop_hint_shown = visible;
  run_panel_->Apply(run_state_);
}
void MainWindow::ResetListView() { result_grid_->ResetSelection(); }
void MainWindow::SetCorrectEnabled(bool enabled) {
  run_state_.correct_enabled = enabled;
  run_panel_->Apply(run_state_);
}
void MainWindow::SelectDepth(int depth_limit) { folder_panel_->SelectDepth(depth_limit); }
void MainWindow::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  }
}

// ---- runs -----------------------------------------------------------------------------------

void MainWindow::StartRun(std::function<void()> work, std::function<void()> done,
                          bool writes_list) {
  if (run_thread_ != nullptr) return;  // one run at a time
  // A run that writes the list takes it from the view; an export only reads it, as the view does.
  if (writes_list) result_grid_->Hold();
  list_held_ = writes_list;
  run_done_ = std::move(done);
  run_view_ = std::make_unique<WindowRunView>(*this);
  run_view_->SetFileCountCache(run_state_.file_count.toStdString());
  run_thread_ = QThread::create(std::move(work));
  run_thread_->setObjectName(QStringLiteral("KalventoRun"));
  connect(run_thread_, &QThread::finished, this, &MainWindow::OnRunThreadFinished);
  run_thread_->start();
}

void MainWindow::OnRunThreadFinished() {
  run_thread_->wait();
  delete run_thread_;
  run_thread_ = nullptr;
  if (list_held_) result_grid_->Release();
  list_held_ = false;
  // Whatever the run left behind, the buttons are back.
  SetWaitCursor(false);
  run_state_.busy = false;
  run_state_.percent = -1;
  run_panel_->Apply(run_state_);
  if (run_done_) {
    auto done = std::move(run_done_);
    run_done_ = nullptr;
    done();
  }
  emit RunFinished();
  if (close_after_run_) close();
}

}  // namespace kalvento::ui
