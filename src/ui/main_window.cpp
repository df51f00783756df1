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
#include <QGroupBox>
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
#include <QTabWidget>
#include <QThread>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>

#include "engine/source_codes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "texts/program_config.h"
#include "texts/text_table.h"
#include "ui/clamp_spin_box.h"
#include "ui/qt_text.h"
#include "ui/result_grid.h"
#include "ui/source_list.h"
#include "ui/window_run_view.h"

namespace kalvento::ui {
namespace {

// Everything below the tab panel moves down by this much: Qt's tab bar with icons is taller than
// the one the layout was drawn for, and the pages need their full height.
constexpr int kTabPanelHeight = 346;
constexpr int kBelowPanel = kTabPanelHeight - 332;

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

template <typename W>
W* Place(W* widget, int x, int y, int w, int h, const char* name = nullptr) {
  widget->setGeometry(x, y, w, h);
  if (name != nullptr) widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int w, int h,
              const char* name = nullptr) {
  auto* label = Place(new QLabel(text, parent), x, y, w, h, name);
  label->setWordWrap(false);
  return label;
}

// A small icon drawn here, so that no artwork is borrowed.
QIcon StandardIcon(QStyle::StandardPixmap which) { return qApp->style()->standardIcon(which); }

}  // namespace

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

  options_panel_ = Place(new QTabWidget(client_), 7, 6, 743, kTabPanelHeight, "OptionsPanel");
  QFont tab_font = Bold(font());
  options_panel_->tabBar()->setFont(tab_font);
  auto* folder_page = new QWidget;
  auto* sources_page = new QWidget;
  auto* patterns_page = new QWidget;
  options_panel_->addTab(folder_page, StandardIcon(QStyle::SP_DirIcon),
                         QStringLiteral("  ") + T("GAD00001a"));
  options_panel_->addTab(sources_page, StandardIcon(QStyle::SP_FileDialogDetailedView),
                         QStringLiteral("  ") + T("GAD00023"));
  options_panel_->addTab(patterns_page, StandardIcon(QStyle::SP_FileDialogContentsView),
                         QStringLiteral("  ") + T("GAD00023a") + QStringLiteral(" ♦¹²³  "));
  BuildFolderTab(folder_page);
  BuildSourcesTab(sources_page);
  BuildPatternsTab(patterns_page);
  BuildBottom(client_);

  // The designed client area stays free of the menu and status bars; only the list grows.
  base_height_ = inner_size.height();
  client_->setMinimumSize(inner_size.width(), base_height_ - menuBar()->sizeHint().height());
  resize(inner_size.width(), base_height_ + statusBar()->sizeHint().height());
  setMinimumSize(sizeHint().expandedTo(size()));
  setMaximumSize(16000, 16000);
  client_->installEventFilter(this);
  qApp->installEventFilter(this);
  LayoutList();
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

void MainWindow::BuildFolderTab(QWidget* page) {
  Label(page, T("GAD00017"), 16, 7, 400, 18, "FolderLabel");
  folder_tree_ = Place(new QTreeView(page), 11, 27, 715, 233, "FolderTree");
  folder_model_ = new QFileSystemModel(this);
  // Folders only, hidden ones too; links are not listed, so no walk can loop.
  folder_model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  folder_model_->setResolveSymlinks(false);
  folder_model_->setRootPath(QStringLiteral("/"));
  folder_tree_->setModel(folder_model_);
  for (int column = 1; column < folder_model_->columnCount(); ++column) {
    folder_tree_->hideColumn(column);
  }
  folder_tree_->setHeaderHidden(true);
  folder_tree_->setRootIndex(folder_model_->index(QString()));
  WatchFolderModel();

  auto* refresh = Place(new QPushButton(T("GAD00168"), page), 430, 2, 112, 24, "RefreshButton");
  refresh->setToolTip(T("GAD00169"));
  connect(refresh, &QPushButton::clicked, this, &MainWindow::RefreshTree);
  auto* desktop = Place(new QPushButton(T("GAD00540"), page), 546, 2, 72, 24, "DesktopButton");
  connect(desktop, &QPushButton::clicked, this, &MainWindow::DesktopCommand);
  auto* path = Place(new QPushButton(T("GAD00093"), page), 622, 2, 50, 24, "PathButton");
  path->setToolTip(T("GAD00094"));
  connect(path, &QPushButton::clicked, this, &MainWindow::PathCommand);
  auto* connect_drive =
      Place(new QPushButton(QStringLiteral("+"), page), 676, 2, 24, 24, "ConnectDriveButton");
  connect_drive->setToolTip(T("GAD00074"));
  connect(connect_drive, &QPushButton::clicked, this, &MainWindow::NetworkCommand);
  auto* disconnect_drive =
      Place(new QPushButton(QStringLiteral("¬"), page), 702, 2, 24, 24, "DisconnectDriveButton");
  disconnect_drive->setToolTip(T("GAD00075"));
  connect(disconnect_drive, &QPushButton::clicked, this, &MainWindow::NetworkCommand);

  auto* frame = Place(new QGroupBox(page), 11, 262, 715, 40, "RecursionFrame");
  recursive_check_ = Place(new QCheckBox(T("GAD00014"), frame), 10, 10, 200, 20, "RecursiveCheck");
  recursive_check_->setFont(Bold(font()));
  recursive_check_->setToolTip(T("GAD00015"));
  depth_combo_ = Place(new QComboBox(frame), 214, 8, 60, 24, "DepthCombo");
  depth_combo_->setToolTip(T("GAD00076"));
  depth_combo_->addItem(QStringLiteral("all"));
  for (int depth = 1; depth <= kMaxDepthLimit; ++depth)
    depth_combo_->addItem(QString::number(depth));
  Label(frame, T("GAD00033"), 280, 11, 430, 18, "DepthLabel");
}

void MainWindow::BuildSourcesTab(QWidget* page) {
  BuildTargetSources(page, Target::kCreated, 0);
  BuildTargetSources(page, Target::kModified, 362);
}

void MainWindow::BuildTargetSources(QWidget* page, Target target, int dx) {
  const bool created = target == Target::kCreated;
  TargetControls& c = Of(target);
  const char* prefix = created ? "Created" : "Modified";
  const auto name = [&](const char* rest) { return QByteArray(prefix) + rest; };
  auto* frame = Place(new QGroupBox(page), 11 + dx, 0, 353, 280, name("Frame").constData());
  c.correct = Place(new QCheckBox(T(created ? "GAD00300" : "GAD00301"), frame), 8, 6, 340, 20,
                    (QByteArray("Correct") + prefix + "Check").constData());
  c.correct->setFont(Bold(font()));
  c.correct->setChecked(created);
  auto* hint = Label(frame, T("GAD00350"), 8, 26, 340, 34, name("ListHint").constData());
  hint->setWordWrap(true);
  // The full frame's width: Debian's fonts need it for the longest source names.
  c.sources =
      Place(new SourceListWidget(target, frame), 6, 62, 341, 190, name("SourceList").constData());
  c.sources->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.reset = Place(new QToolButton(frame), 329, 256, 18, 18, name("ResetImage").constData());
  c.reset->setIcon(StandardIcon(QStyle::SP_BrowserReload));
  c.reset->setAutoRaise(true);
  c.reset->setToolTip(T("GAD00351"));
  connect(c.reset, &QToolButton::clicked, this, [&c] { c.sources->Reset(); });
  c.shift_on =
      Place(new QCheckBox(T(created ? "GAD00353" : "GAD00354") + QStringLiteral(" ♦³"), frame), 14,
            254, 310, 22, name("ShiftCheck").constData());
  c.folder_date = Place(new QCheckBox(T(created ? "GAD00365" : "GAD00366"), page), 12 + dx, 283,
                        358, 22, (QByteArray("FolderDate") + prefix + "Check").constData());
  c.folder_date->setFont(Bold(font()));
}

void MainWindow::BuildPatternsTab(QWidget* page) {
  BuildTargetPatterns(page, Target::kCreated, 0);
  BuildTargetPatterns(page, Target::kModified, 362);
}

void MainWindow::BuildTargetPatterns(QWidget* page, Target target, int dx) {
  const bool created = target == Target::kCreated;
  const int which = created ? 0 : 1;
  TargetControls& c = Of(target);
  const QByteArray prefix = created ? "Created" : "Modified";
  auto* frame =
      Place(new QGroupBox(page), 11 + dx, 0, 353, 300, (prefix + "PatternFrame").constData());
  auto* heading = Label(frame, T(created ? "GAD00302" : "GAD00303"), 8, 8, 340, 20,
                        (prefix + "PatternHeading").constData());
  heading->setFont(Bold(font()));
  Label(frame, QStringLiteral("♦¹ ") + T("GAD00355"), 9, 30, 336, 18);
  c.pattern = Place(new QLineEdit(frame), 8, 50, 233, 24, (prefix + "PatternField").constData());
  Label(frame, T("GAD00357"), 248, 53, 100, 18);
  Label(frame, T("GAD00358"), 9, 76, 336, 34)->setWordWrap(true);
  const char* link_keys[] = {"GAD00360", "GAD00361", "GAD00362"};
  for (int k = 0; k < 3; ++k) {
    auto* link = Label(
        frame, QStringLiteral("<a href=\"#\">%1</a>").arg(T(link_keys[k]).toHtmlEscaped()), 9,
        110 + 18 * k, 336, 18, (prefix + "SnippetLink" + QByteArray::number(k + 1)).constData());
    link->setTextFormat(Qt::RichText);
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QLabel::linkActivated, this, [this, which, k] { OpenSnippetMenu(which, k); });
    c.snippet_links[k] = link;
  }
  Label(frame, QStringLiteral("♦² ") + T("GAD00356"), 9, 170, 336, 18);
  auto* container = Place(new QWidget(frame), 8, 190, 240, 26, (prefix + "FixedDate").constData());
  QFont picker_font = font();
  picker_font.setPointSizeF(picker_font.pointSizeF() + 1);
  c.fixed_date =
      Place(new QDateEdit(container), 0, 0, 130, 26, (prefix + "FixedDatePicker").constData());
  // The language's short form, with the year in full (the picker is for any century).
  QString date_format = ProgramLocale().dateFormat(QLocale::ShortFormat);
  if (!date_format.contains(QStringLiteral("yyyy")))
    date_format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  c.fixed_date->setDisplayFormat(date_format);
  c.fixed_date->setCalendarPopup(true);
  c.fixed_date->setFont(picker_font);
  c.fixed_time =
      Place(new QTimeEdit(container), 134, 0, 106, 26, (prefix + "FixedTimePicker").constData());
  c.fixed_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  c.fixed_time->setFont(picker_font);
  const QDateTime now = QDateTime::currentDateTime();
  c.fixed_date->setDate(now.date());
  c.fixed_time->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
  connect(c.fixed_date, &QDateEdit::dateChanged, this, [this, &c] {
    if (!loading_) c.fixed_touched = true;
  });
  connect(c.fixed_time, &QTimeEdit::timeChanged, this, [this, &c] {
    if (!loading_) c.fixed_touched = true;
  });
  c.now = Place(new QPushButton(T("GAD00304"), frame), 254, 191, 93, 24,
                (QByteArray("Now") + prefix + "Button").constData());
  connect(c.now, &QPushButton::clicked, this, [&c] {
    const QDateTime moment = QDateTime::currentDateTime();
    c.fixed_date->setDate(moment.date());
    c.fixed_time->setTime(
        QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    c.fixed_touched = true;
  });
  Label(frame, QStringLiteral("♦³ ") + T("GAD00308"), 9, 226, 336, 18);
  c.sign = Place(new QPushButton(QStringLiteral("+"), frame), 8, 247, 24, 24,
                 (prefix + "ShiftSign").constData());
  c.sign->setToolTip(QStringLiteral("+ / -"));
  connect(c.sign, &QPushButton::clicked, this, [&c] {
    c.sign->setText(c.sign->text() == QStringLiteral("+") ? QStringLiteral("-")
                                                          : QStringLiteral("+"));
  });
  c.hours = Place(new ClampSpinBox(frame), 35, 247, 108, 24, (prefix + "ShiftHours").constData());
  c.hours->setRange(0, static_cast<int>(kMaxShiftHours));
  c.hours->setToolTip(QStringLiteral("max. 999'999'999 h"));
  c.minutes =
      Place(new ClampSpinBox(frame), 146, 247, 48, 24, (prefix + "ShiftMinutes").constData());
  c.minutes->setRange(0, 59);
  c.minutes->setToolTip(QStringLiteral("max. 59 Min."));
  c.seconds =
      Place(new ClampSpinBox(frame), 197, 247, 48, 24, (prefix + "ShiftSeconds").constData());
  c.seconds->setRange(0, 59);
  c.seconds->setToolTip(QStringLiteral("max. 59 Sec."));
  c.shift_reset = Place(new QPushButton(QStringLiteral("00:00:00"), frame), 254, 247, 93, 24,
                        (prefix + "ShiftReset").constData());
  connect(c.shift_reset, &QPushButton::clicked, this, [&c] {
    c.hours->setValue(0);
    c.minutes->setValue(0);
    c.seconds->setValue(0);
  });
}

void MainWindow::BuildBottom(QWidget* client) {
  const int y = kBelowPanel;
  analyse_button_ =
      Place(new QPushButton(T("GAD00090"), client), 255, 341 + y, 120, 26, "AnalyseButton");
  analyse_button_->setIcon(QIcon::fromTheme(QStringLiteral("edit-find"),
                                            StandardIcon(QStyle::SP_FileDialogContentsView)));
  analyse_button_->setFont(Bold(font()));
  connect(analyse_button_, &QPushButton::clicked, this, &MainWindow::StartAnalysis);
  correct_button_ =
      Place(new QPushButton(T("GAD00091"), client), 382, 341 + y, 120, 26, "CorrectButton");
  correct_button_->setIcon(StandardIcon(QStyle::SP_DialogApplyButton));
  correct_button_->setFont(Bold(font()));
  correct_button_->setEnabled(false);
  connect(correct_button_, &QPushButton::clicked, this, &MainWindow::StartCorrection);
  marquee_bar_ = Place(new QProgressBar(client), 255, 342 + y, 247, 23, "MarqueeBar");
  marquee_bar_->setRange(0, 0);
  marquee_bar_->hide();
  percent_bar_ = Place(new QProgressBar(client), 255, 342 + y, 247, 23, "PercentBar");
  percent_bar_->setRange(0, 100);
  percent_bar_->hide();
  stop_hint_ = Label(client, T("GAD00089"), 510, 346 + y, 240, 18, "StopHint");
  stop_hint_->hide();
  status_label_ = Label(client, T("GAD00002a"), 10, 346 + y, 240, 18, "StatusLabel");
  file_count_ = Label(client, QStringLiteral("0"), 570, 373 + y, 121, 18, "FileCount");
  file_count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label(client, T("GAD00047"), 695, 373 + y, 55, 18, "FileCountLabel");
  line_counter_ = Label(client, QStringLiteral(" 0 / 0"), 10, 373 + y, 160, 18, "LineCounter");
  auto* search_label = Label(client, T("GAD00220"), 170, 373 + y, 80, 18, "SearchLabel");
  search_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  search_field_ = Place(new QLineEdit(client), 255, 369 + y, 247, 23, "SearchField");
  connect(search_field_, &QLineEdit::returnPressed, this, &MainWindow::SearchOn);
  QFont search_font = Bold(font());
  auto* first = Place(new QPushButton(QStringLiteral("|►"), client), 505, 369 + y, 30, 23,
                      "SearchFirstButton");
  first->setToolTip(T("GAD00222"));
  first->setFont(search_font);
  connect(first, &QPushButton::clicked, this, &MainWindow::SearchFromTop);
  auto* next = Place(new QPushButton(QStringLiteral("►►"), client), 538, 369 + y, 30, 23,
                     "SearchNextButton");
  next->setToolTip(T("GAD00223"));
  next->setFont(search_font);
  connect(next, &QPushButton::clicked, this, &MainWindow::SearchOn);

  list_border_ = new QWidget(client);
  list_border_->setObjectName(QStringLiteral("ListBorder"));
  result_grid_ = new ResultGrid(list_, list_border_);
  connect(result_grid_, &ResultGrid::LineCounterChanged, this, &MainWindow::SetLineCounterText);
  connect(result_grid_, &ResultGrid::MenuRequested, this,
          [this](const QPoint& at) { result_menu_->popup(at); });
}

void MainWindow::LayoutList() {
  const int top = 395 + kBelowPanel;
  const int width = std::max(0, client_->width() - 15);
  const int height = std::max(40, client_->height() - top - 4);
  list_border_->setGeometry(7, top, width, height);
  result_grid_->setGeometry(0, 0, width, height);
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
  depth_combo_->setCurrentIndex(std::clamp(correction.depth_limit, 0, kMaxDepthLimit));
  recursive_check_->setChecked(correction.recursive);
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
  // The folder as saved: shown in the tree when it still exists, kept either way.
  current_folder_ = settings.last_directory;
  loading_ = false;
}

StoredSettings MainWindow::SettingsFromControls() const {
  StoredSettings settings = stored_;
  CorrectionSettings& correction = settings.correction;
  correction.depth_limit = depth_combo_->currentIndex();
  correction.recursive = recursive_check_->isChecked();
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
  settings.last_directory = current_folder_;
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
  if (folder.empty() || !platform::IsFolder(platform::WithoutTrailingSlash(folder))) return false;
  const QModelIndex index = folder_model_->index(Q(platform::WithoutTrailingSlash(folder)));
  if (!index.isValid()) return false;
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
    folder_tree_->expand(parent);
  }
  folder_tree_->setCurrentIndex(index);
  folder_tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  current_folder_ = platform::WithTrailingSlash(folder);
  folder_tree_->setFocus();
  // The model reads folders in the background: show the folder again once its parents are read.
  pending_folder_ = index;
  return true;
}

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

void MainWindow::WatchFolderModel() {
  connect(folder_tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &MainWindow::OnFolderSelected);
  // Until the user takes over the tree, every folder the model reads in may move the chosen one.
  const auto show_pending = [this] {
    if (pending_folder_.isValid()) {
      folder_tree_->scrollTo(pending_folder_, QAbstractItemView::PositionAtCenter);
    }
  };
  // Queued: the view must have taken in the new rows before it can scroll to one of them.
  connect(folder_model_, &QFileSystemModel::directoryLoaded, this, show_pending,
          Qt::QueuedConnection);
  connect(folder_model_, &QFileSystemModel::rowsInserted, this, show_pending, Qt::QueuedConnection);
  connect(folder_tree_->verticalScrollBar(), &QScrollBar::sliderPressed, this,
          [this] { pending_folder_ = QPersistentModelIndex(); });
}

void MainWindow::OnFolderSelected() {
  if (loading_) return;
  const QModelIndex index = folder_tree_->currentIndex();
  if (!index.isValid()) return;
  const QString path = folder_model_->filePath(index);
  if (path.isEmpty()) return;
  current_folder_ = platform::WithTrailingSlash(path.toStdString());
}

void MainWindow::RefreshTree() {
  // A fresh model reads every folder again.
  QFileSystemModel* old = folder_model_;
  folder_model_ = new QFileSystemModel(this);
  folder_model_->setFilter(old->filter());
  folder_model_->setResolveSymlinks(false);
  folder_model_->setRootPath(QStringLiteral("/"));
  folder_tree_->setModel(folder_model_);
  for (int column = 1; column < folder_model_->columnCount(); ++column)
    folder_tree_->hideColumn(column);
  WatchFolderModel();
  old->deleteLater();
  SelectFolder(current_folder_);
}

void MainWindow::DesktopCommand() {
  if (!SelectFolder(context_.folders.desktop)) {
    ShowInfo(T("TXT00013"), T("TXT00814"), QMessageBox::Information);
  }
}

// ---- events ---------------------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    LayoutList();
    return false;
  }
  if ((watched == folder_tree_ || watched == folder_tree_->viewport()) &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
       event->type() == QEvent::Wheel)) {
    pending_folder_ = QPersistentModelIndex();
  }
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

void MainWindow::ApplyRunDisplay(const RunDisplay& display) {
  const RunDisplay& before = applied_display_;
  if (display.wait_cursor != before.wait_cursor) SetWaitCursor(display.wait_cursor);
  if (display.status != before.status && display.status) SetStatusText(Q(*display.status));
  if (display.file_count != before.file_count && display.file_count) {
    SetFileCountText(Q(*display.file_count));
  }
  if (display.line_counter != before.line_counter && display.line_counter) {
    SetLineCounterText(Q(*display.line_counter));
  }
  if (display.new_list && !before.new_list) result_grid_->ResetSelection();
  if (display.raised_depth_limit != before.raised_depth_limit && display.raised_depth_limit > 0) {
    depth_combo_->setCurrentIndex(std::clamp(display.raised_depth_limit, 0, kMaxDepthLimit));
  }
  if (display.correct_enabled != before.correct_enabled && display.correct_enabled) {
    correct_button_->setEnabled(*display.correct_enabled);
  }
  // The running bar or the percent bar stands in place of the run buttons.
  if (display.busy != before.busy || display.list_percent != before.list_percent) {
    const bool percent = !display.busy && display.list_percent >= 0;
    if (percent) percent_bar_->setValue(std::clamp(display.list_percent, 0, 100));
    const bool buttons = !display.busy && !percent;
    analyse_button_->setVisible(buttons);
    correct_button_->setVisible(buttons);
    marquee_bar_->setVisible(display.busy);
    percent_bar_->setVisible(percent);
  }
  if (display.stop_hint && (display.stop_hint != before.stop_hint ||
                            display.stop_hint_shown != before.stop_hint_shown)) {
    stop_hint_->setText(Q(*display.stop_hint));
    stop_hint_->setVisible(display.stop_hint_shown);
  }
  applied_display_ = display;
}

void MainWindow::SetStatusText(const QString& text) { status_field_->setText(text); }
void MainWindow::SetFileCountText(const QString& text) { file_count_->setText(text); }
void MainWindow::SetLineCounterText(const QString& text) { line_counter_->setText(text); }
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
  applied_display_ = RunDisplay{};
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
  marquee_bar_->hide();
  percent_bar_->hide();
  analyse_button_->show();
  correct_button_->show();
  if (run_done_) {
    auto done = std::move(run_done_);
    run_done_ = nullptr;
    done();
  }
  emit RunFinished();
  if (close_after_run_) close();
}

}  // namespace kalvento::ui
