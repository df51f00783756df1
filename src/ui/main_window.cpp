// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "texts/program_config.h"
#include "texts/text_table.h"
#include "ui/desktop_commands.h"
#include "ui/folder_panel.h"
#include "ui/layout_parts.h"
#include "ui/list_commands.h"
#include "ui/qt_text.h"
#include "ui/result_grid.h"
#include "ui/run_controller.h"

namespace kalvento::ui {

// The order of construction matters. The options and the list are built before RunController,
// RunCommands and ListCommands, which hold references to the grid and the panels. BuildMenus comes
// last because its actions connect to run_commands_ and list_commands_.
MainWindow::MainWindow(StartupContext& context, QSize inner_size, QWidget* parent)
    : QMainWindow(parent), context_(context), stored_(DefaultSettings(context.folders.documents)) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(Q(config::ProgramName()));
  setLocale(ProgramLocale());
  dialogs_ = std::make_unique<DesktopDialogs>(this);
  // The commands ask through the dialogs as they are when they run (tests put others in place).
  const auto dialogs = [this]() -> WindowDialogs& { return *dialogs_; };
  // The lambda dereferences dialogs_ on every call. Once SetDialogs replaces the pointer, the
  // desktop commands, the run commands and the list commands all ask the replacement.
  desktop_ = std::make_unique<DesktopCommands>(context.folders, dialogs);
  // Editor() indexes this array by the Target's numeric value, so the editors are listed in that
  // order.
  targets_ = {new TargetEditor(Target::kCreated, this), new TargetEditor(Target::kModified, this)};

  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setSizeGripEnabled(true);
  // A permanent field: the tips a menu shows while hovered go beside it, not over it.
  status_field_ = new QLabel(statusBar());
  status_field_->setObjectName(QStringLiteral("StatusField"));
  status_field_->setTextFormat(Qt::PlainText);
  // The stretch factor of 1 lets the field take the bar's free width.
  statusBar()->addPermanentWidget(status_field_, 1);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client);
  auto* controls = new QVBoxLayout;
  controls->setSpacing(4);
  controls->addWidget(BuildOptions());
  // The run panel gets no parent here. It ends up under `client` once its layout is nested into
  // client_layout.
  run_panel_ = new RunPanel;
  controls->addWidget(run_panel_);
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  top->addLayout(controls);
  // The trailing stretch keeps the fixed-size controls at the left edge while the window widens.
  top->addStretch(1);
  auto* client_layout = new QVBoxLayout(client);
  client_layout->setContentsMargins(7, 6, 6, 4);
  client_layout->setSpacing(8);
  client_layout->addLayout(top);
  // The list is the only item with a stretch factor, so all extra height goes to it.
  client_layout->addWidget(BuildList(), 1);

  runs_ = new RunController(*this, *result_grid_);
  // Clearing applied_display_ when a run starts makes its first display compare against the
  // defaults, so every field the run sets is applied.
  connect(runs_, &RunController::Started, this, [this] { applied_display_ = RunDisplay{}; });
  connect(runs_, &RunController::Finished, this, &MainWindow::OnRunFinished);
  run_commands_ = new RunCommands(context_, list_, *runs_, *folder_panel_, *this, dialogs, *this);
  list_commands_ = new ListCommands(*result_grid_, list_, *run_panel_, *desktop_, dialogs, this);
  connect(list_commands_, &ListCommands::FileCountLowered, this, &MainWindow::LowerFileCount);
  // The desktop and path clicks go to the run commands; the network click goes straight to the
  // desktop commands.
  connect(folder_panel_, &FolderPanel::DesktopClicked, run_commands_, &RunCommands::DesktopFolder);
  connect(folder_panel_, &FolderPanel::PathClicked, run_commands_, &RunCommands::EnterPath);
  connect(folder_panel_, &FolderPanel::NetworkClicked, this, [this] { desktop_->Network(); });
  connect(run_panel_, &RunPanel::AnalyseClicked, run_commands_, &RunCommands::StartAnalysis);
  connect(run_panel_, &RunPanel::CorrectClicked, run_commands_, &RunCommands::StartCorrection);
  connect(run_panel_, &RunPanel::SearchFromTopClicked, list_commands_,
          &ListCommands::SearchFromTop);
  connect(run_panel_, &RunPanel::SearchOnClicked, list_commands_, &ListCommands::SearchOn);
  BuildMenus();

  // The designed client area stays free of the menu and status bars; only the list grows.
  const int base_height = inner_size.height();
  // Example: with an inner size of 760×560, a 24-pixel menu bar and a 22-pixel status bar, the
  // client's minimum is 760×536 and the window is resized to 760×582.
  client->setMinimumSize(inner_size.width(), base_height - menuBar()->sizeHint().height());
  resize(inner_size.width(), base_height + statusBar()->sizeHint().height());
  // The minimum is the larger of the layout's hint and the size just set, in each dimension, so
  // the window never shrinks below the designed area.
  setMinimumSize(sizeHint().expandedTo(size()));
  setMaximumSize(16000, 16000);
}

// The run is stopped in the destructor body, before any member such as list_ and before any child
// widget such as the grid is destroyed.
MainWindow::~MainWindow() { runs_->StopAndWait(); }

QWidget* MainWindow::BuildOptions() {
  auto* options = Named(new QTabWidget, "OptionsPanel");
  // The design's size at least; more where the font needs it. Only the list below grows with the
  // window.
  options->setMinimumSize(743, 346);
  // With a fixed policy and a minimum size, the options panel keeps its size while the window
  // grows.
  options->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Only the tab bar gets the bold copy of the window's font.
  options->tabBar()->setFont(Bold(font()));
  options->tabBar()->setElideMode(Qt::ElideNone);
  // Without elision or scroll buttons, every tab's label is shown in full, which can make the tab
  // bar wider than the design.
  options->tabBar()->setUsesScrollButtons(false);
  folder_panel_ = new FolderPanel;
  options->addTab(folder_panel_, StandardIcon(QStyle::SP_DirIcon),
                  QStringLiteral("  ") + T("GAD00001a"));
  // The sources and the patterns pages: the two targets side by side.
  const auto targets_page = [this](QWidget* (TargetEditor::*build)()) {
    // Each call builds a new page. Each editor's member function is therefore called once for the
    // sources page and once for the patterns page.
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(11, 0, 11, 2);
    row->setSpacing(9);
    // A stretch of 1 for each editor splits the page's width evenly between the two targets.
    for (TargetEditor* editor : targets_) row->addWidget((editor->*build)(), 1);
    return page;
  };
  options->addTab(targets_page(&TargetEditor::BuildSources),
                  StandardIcon(QStyle::SP_FileDialogDetailedView),
                  QStringLiteral("  ") + T("GAD00023"));
  options->addTab(targets_page(&TargetEditor::BuildPatterns),
                  StandardIcon(QStyle::SP_FileDialogContentsView),
                  QStringLiteral("  ") + T("GAD00023a") + QStringLiteral(" ♦¹²³  "));
  return options;
}

QWidget* MainWindow::BuildList() {
  auto* border = new QWidget;
  border->setObjectName(QStringLiteral("ListBorder"));
  auto* fill = new QVBoxLayout(border);
  fill->setContentsMargins(0, 0, 0, 0);
  // The grid shows list_, which it holds by reference, and lives inside `border`.
  result_grid_ = new ResultGrid(list_, border);
  fill->addWidget(result_grid_);
  border->setMinimumHeight(40);
  // The grid's counter goes straight into the run panel's state through SetLineCounterText.
  connect(result_grid_, &ResultGrid::LineCounterChanged, this, &MainWindow::SetLineCounterText);
  return border;
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(T("MEN00001"));
  file->setObjectName(QStringLiteral("FileMenu"));
  file->addAction(T("MEN00040"), run_commands_, &RunCommands::Export)
      ->setObjectName(QStringLiteral("ExportAction"));
  file->addSeparator();
  // Quit calls close(), so closeEvent's check for an active run applies to it as well.
  file->addAction(T("MEN00002"), this, &QWidget::close)
      ->setObjectName(QStringLiteral("QuitAction"));

  QMenu* extras = menuBar()->addMenu(T("MEN00003"));
  extras->setObjectName(QStringLiteral("ExtrasMenu"));
  extras->addAction(T("MEN00013"), this, [this] { desktop_->Shortcut(); })
      ->setObjectName(QStringLiteral("ShortcutAction"));
  extras->addSeparator();
  // The connect and the disconnect entries both open the same network command.
  extras->addAction(T("MEN00011"), this, [this] { desktop_->Network(); })
      ->setObjectName(QStringLiteral("ConnectDriveAction"));
  extras->addAction(T("MEN00012"), this, [this] { desktop_->Network(); })
      ->setObjectName(QStringLiteral("DisconnectDriveAction"));
  extras->addSeparator();
  // The log action has no slot. Only LoadIntoControls and SettingsFromControls touch its checked
  // state.
  log_action_ = extras->addAction(T("MEN00141"));
  log_action_->setObjectName(QStringLiteral("LogAction"));
  log_action_->setCheckable(true);
  extras->addAction(T("MEN00142"), this, [this] { desktop_->LogFolder(); })
      ->setObjectName(QStringLiteral("LogFolderAction"));
  // last_log is read when the action fires, so a log kept by KeepLastLog during this session is
  // the one opened.
  extras->addAction(T("MEN00143"), this, [this] { desktop_->LastLog(stored_.last_log); })
      ->setObjectName(QStringLiteral("LastLogAction"));
  extras->addAction(T("MEN00144"), run_commands_, &RunCommands::Undo)
      ->setObjectName(QStringLiteral("UndoAction"));
  extras->addSeparator();
  QMenu* language = extras->addMenu(T("MEN00150"));
  language->setObjectName(QStringLiteral("LanguageMenu"));
  // An action group is exclusive unless told otherwise, so checking one language unchecks the
  // others.
  auto* language_group = new QActionGroup(language);
  static constexpr std::array<std::pair<const char*, const char*>, 3> kLanguages = {
      {{"MEN00151", "auto"}, {"MEN00152", "de"}, {"MEN00153", "en"}}};
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    // The choice is copied into a string the lambda captures by value. It also ends the object
    // name, which LoadIntoControls matches.
    const std::string choice = kLanguages[i].second;
    QAction* action = language->addAction(T(kLanguages[i].first));
    action->setObjectName(QStringLiteral("LanguageAction_") + Q(choice));
    action->setCheckable(true);
    language_group->addAction(action);
    connect(action, &QAction::triggered, this, [this, choice] {
      // Picking the language already stored does nothing. Another choice is stored and a message
      // is shown; nothing is reloaded here.
      if (stored_.language == choice) return;
      stored_.language = choice;
      ShowInfo(T("TXT00013"), T("TXT00140"), QMessageBox::Information);
    });
    // Index i keeps language_actions_ in the order of kLanguages.
    language_actions_[i] = action;
  }

  QMenu* help = menuBar()->addMenu(T("MEN00006"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  help->addAction(T("MEN00007"), this, [this] { desktop_->Help(); })
      ->setObjectName(QStringLiteral("HelpAction"));
  // An address the build was not given leaves its command off, and the tip says why.
  help->setToolTipsVisible(true);
  const auto address_entry = [this, help](const char* key, const std::string& address,
                                          const char* name) {
    // The address is captured by value, so the lambda keeps its own copy of the string.
    QAction* action =
        help->addAction(T(key), this, [this, address] { desktop_->Open(Q(address)); });
    action->setObjectName(QString::fromLatin1(name));
    // An empty address gives a disabled entry, and its tip is shown because tooltips were turned
    // on for this menu.
    action->setEnabled(!address.empty());
    if (address.empty()) action->setToolTip(T("TXT00815"));
  };
  address_entry("MEN00008", config::WebSiteAddress(), "WebsiteAction");
  address_entry("MEN00009", config::MoreToolsAddress(), "MoreToolsAction");
  help->addSeparator();
  help->addAction(T("MEN00034"), this, [this] { desktop_->Signature(); })
      ->setObjectName(QStringLiteral("SignatureAction"));
  QAction* update = help->addAction(T("MEN00035"), run_commands_, &RunCommands::Update);
  update->setObjectName(QStringLiteral("UpdateAction"));
  // The update entry is enabled only when the build configured an update check; otherwise its tip
  // explains why it is off.
  update->setEnabled(config::UpdateCheckConfigured());
  if (!update->isEnabled()) update->setToolTip(T("TXT00816"));
  help->addSeparator();
  // The About command receives the window title.
  help->addAction(T("MEN00010"), this, [this] { desktop_->About(windowTitle()); })
      ->setObjectName(QStringLiteral("AboutAction"));

  // The right-aligned, greyed label; "&" shown literally.
  auto* label = new QLabel(T("TXT00061"), menuBar());
  label->setObjectName(QStringLiteral("MenuBarLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setEnabled(false);
  label->setContentsMargins(0, 0, 8, 0);
  // The label sits in the menu bar's top-right corner.
  menuBar()->setCornerWidget(label, Qt::TopRightCorner);

  // The result list's pop-up menu.
  auto* result_menu = new QMenu(this);
  result_menu->setObjectName(QStringLiteral("ResultListMenu"));
  // `command` and `commands` are generic, so the same lambda takes both ListCommands and
  // RunCommands members.
  const auto menu_entry = [result_menu](const char* key, auto* commands, auto command,
                                        const char* name) {
    result_menu->addAction(T(key), commands, command)->setObjectName(QString::fromLatin1(name));
  };
  menu_entry("MEN00095", list_commands_, &ListCommands::RemoveLine, "RemoveLineAction");
  result_menu->addSeparator();
  menu_entry("MEN00096", list_commands_, &ListCommands::OpenLineFolder, "OpenFolderAction");
  menu_entry("MEN00097", list_commands_, &ListCommands::OpenLineFile, "OpenFileAction");
  menu_entry("MEN00098", list_commands_, &ListCommands::ShowLineProperties, "LinePropertiesAction");
  result_menu->addSeparator();
  menu_entry("MEN00140", run_commands_, &RunCommands::Export, "ListExportAction");
  // QMenu::popup takes global coordinates, so the grid's point is used as it comes.
  connect(result_grid_, &ResultGrid::MenuRequested, result_menu,
          [result_menu](const QPoint& at) { result_menu->popup(at); });
}

// ---- settings -------------------------------------------------------------------------------

void MainWindow::LoadIntoControls(const StoredSettings& settings) {
  // stored_ is replaced first, so the fields the controls do not hold come from the loaded
  // settings.
  stored_ = settings;
  const CorrectionSettings& correction = settings.correction;
  folder_panel_->Load(correction, settings.last_directory);
  for (Target target : {Target::kCreated, Target::kModified}) {
    // Each editor loads only its own target's part of the correction settings.
    Editor(target).Load(correction.Of(target));
  }
  log_action_->setChecked(settings.create_log);
  for (QAction* action : language_actions_) {
    // Actions are matched by the suffix of their object names. For "de", only LanguageAction_de
    // ends with "_de" and is checked. A value matching no action leaves all three unchecked.
    action->setChecked(action->objectName().endsWith(QLatin1Char('_') + Q(settings.language)));
  }
}

StoredSettings MainWindow::SettingsFromControls() const {
  // Starting from stored_ carries the export file, the last log, the language and the geometry
  // over unchanged.
  StoredSettings settings = stored_;
  CorrectionSettings& correction = settings.correction;
  folder_panel_->Save(correction, settings.last_directory);
  for (Target target : {Target::kCreated, Target::kModified}) {
    Editor(target).Save(correction.Of(target));
  }
  settings.create_log = log_action_->isChecked();
  return settings;
}

CorrectionSettings MainWindow::AnalysisSettings() const {
  CorrectionSettings settings = SettingsFromControls().correction;
  for (Target target : {Target::kCreated, Target::kModified}) {
    // Only the analysis gets fixed dates filled in by the editors; the settings that are saved do
    // not.
    Editor(target).FillFixedDate(settings.Of(target));
  }
  return settings;
}

void MainWindow::KeepExportFile(const std::string& path, int type) {
  stored_.export_file = path;
  stored_.export_type = type;
}

void MainWindow::RecordGeometry(StoredSettings& settings) const {
  // A minimised window writes nothing, so the state and geometry stay as they were loaded. A
  // maximised one writes only state 1 and keeps the loaded normal geometry.
  if (isMinimized()) return;
  if (isMaximized()) {
    settings.window_state = 1;
    return;
  }
  settings.window_state = 0;
  // geometry() excludes the window frame. These are the values ShowAsLeft later resizes and places
  // from.
  const QRect inner = geometry();
  settings.window_x = inner.x();
  settings.window_y = inner.y();
  settings.window_width = inner.width();
  settings.window_height = inner.height();
}

QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& available, const QRect& primary) {
  for (const QRect& area : available) {
    // Only full containment in a single area counts. A rectangle that straddles two screens falls
    // through to centring, and so does any rectangle when the list is empty.
    if (area.contains(saved)) return saved;
  }
  QRect placed(QPoint(), saved.size().boundedTo(primary.size()));
  // Example: an 800×600 rectangle centred on a primary area of 0,0 1920×1040 ends up with its
  // top-left corner at 560,220.
  placed.moveCenter(primary.center());
  return placed;
}

void MainWindow::ShowAsLeft(const StoredSettings& settings) {
  const auto restore = [&] {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps whatever geometry it already has.
    if (primary == nullptr) return;
    // A zero width or height means no geometry was saved.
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
    // Taking the frame off again gives the inner geometry that setGeometry expects.
    setGeometry(placed - frame);
  };
  // State 1 places the normal geometry first, so leaving maximised returns to it. State 2 is shown
  // minimised without placing. Any other value is shown as normal.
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
  // When the saved folder cannot be selected, the pictures or home folder is tried, and the result
  // of that attempt is ignored.
  if (SelectFolder(saved)) return;
  const platform::Folders& folders = context_.folders;
  SelectFolder(folders.pictures.empty() ? folders.home : folders.pictures);
}

void MainWindow::RaiseFromSecondStart() {
  // This clears only the minimised bit and adds the active one, so a maximised window stays
  // maximised.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

// ---- events ---------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  // During a run the window closes after it, when the user agrees to stop it.
  if (runs_->MayClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- dialogs --------------------------------------------------------------------------------

bool MainWindow::AskQuestion(const QString& title, const QString& text, bool default_no) {
  return dialogs_->Question(title, text, default_no);
}

void MainWindow::ShowInfo(const QString& title, const QString& text, int icon) {
  dialogs_->Message(title, text, icon);
}

// ---- what a run shows -----------------------------------------------------------------------

// The run panel's state follows what changed since the run's last display; the window's own
// changes between runs (list commands, the grid's counter) stay where a run leaves a text unset.
void MainWindow::ApplyRunDisplay(const RunDisplay& display) {
  // `before` refers to applied_display_, which is overwritten only at the end, so every comparison
  // sees the previous display.
  const RunDisplay& before = applied_display_;
  // The cursor is switched only when the value changes. Turning it off pops every override cursor
  // still set.
  if (display.wait_cursor != before.wait_cursor) SetWaitCursor(display.wait_cursor);
  // A status that is unset, or the same as last time, leaves the field as the window's own
  // commands last set it.
  if (display.status != before.status && display.status) SetStatusText(Q(*display.status));
  if (display.file_count != before.file_count && display.file_count) {
    run_state_.file_count = Q(*display.file_count);
  }
  if (display.line_counter != before.line_counter && display.line_counter) {
    run_state_.line_counter = Q(*display.line_counter);
  }
  // The selection is reset only when new_list turns from false to true, not on every display of a
  // new list.
  if (display.new_list && !before.new_list) result_grid_->ResetSelection();
  if (display.raised_depth_limit != before.raised_depth_limit && display.raised_depth_limit > 0) {
    folder_panel_->SelectDepth(display.raised_depth_limit);
  }
  if (display.correct_enabled != before.correct_enabled && display.correct_enabled) {
    run_state_.correct_enabled = *display.correct_enabled;
  }
  if (display.busy != before.busy || display.list_percent != before.list_percent) {
    run_state_.busy = display.busy;
    // A negative percent becomes -1, and anything else is clamped; for example, 130 is shown as
    // 100.
    run_state_.percent = display.list_percent >= 0 ? std::clamp(display.list_percent, 0, 100) : -1;
  }
  // The stop hint is applied only when it is set and either its text or its shown flag changed.
  if (display.stop_hint && (display.stop_hint != before.stop_hint ||
                            display.stop_hint_shown != before.stop_hint_shown)) {
    run_state_.stop_hint = Q(*display.stop_hint);
    run_state_.stop_hint_shown = display.stop_hint_shown;
  }
  // The panel receives the whole state on every display, even when nothing changed.
  run_panel_->Apply(run_state_);
  applied_display_ = display;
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
// A removed line lowers the count as the panel shows it, keeping what stands before the number
// ("~ 12" -> "~ 11").
void MainWindow::LowerFileCount(int64_t file_count) {
  // `shown` refers to run_state_.file_count, which SetFileCountText overwrites, so the new text is
  // built from it before that call.
  const QString& shown = run_state_.file_count;
  qsizetype digits = shown.size();
  while (digits > 0 && shown[digits - 1].isDigit()) --digits;
  // For "~ 12" the digit scan stops at 2, leaving "~ " in front of the new number. A text with no
  // trailing digits is kept whole with the number appended, and an empty text becomes just the
  // number.
  SetFileCountText(shown.left(digits) + QString::number(file_count));
}

void MainWindow::OpenDocument(const QString& path) { desktop_->Open(path); }

// ---- runs -----------------------------------------------------------------------------------

bool MainWindow::RunActive() const { return runs_->Active(); }

void MainWindow::OnRunFinished() {
  // Whatever the run left behind, the buttons are back.
  SetWaitCursor(false);
  // busy and percent are reset directly, without a display. applied_display_ keeps the run's last
  // display until the next Started signal.
  run_state_.busy = false;
  run_state_.percent = -1;
  run_panel_->Apply(run_state_);
  emit RunFinished();
  // The close goes through closeEvent again, this time with the run over.
  if (runs_->CloseAfterRun()) close();
}

}  // namespace kalvento::ui
