// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/list_commands.h"

#include <QMessageBox>

#include "platform/files.h"
#include "ui/desktop_commands.h"
#include "ui/layout_parts.h"
#include "ui/qt_text.h"
#include "ui/result_grid.h"
#include "ui/run_panel.h"
#include "ui/window_dialogs.h"

namespace kalvento::ui {

// Everything passed in is kept by reference except `dialogs`, so the grid, list, panel and desktop
// commands must outlive this object. Only the function is kept, not the dialogs it returns, so
// each Dialogs() call asks it again.
ListCommands::ListCommands(ResultGrid& grid, const ResultList& list, const RunPanel& panel,
                           DesktopCommands& desktop, std::function<WindowDialogs&()> dialogs,
                           QObject* parent)
    : QObject(parent),
      grid_(grid),
      list_(list),
      panel_(panel),
      desktop_(desktop),
      dialogs_(std::move(dialogs)) {}

bool ListCommands::UsablePath(const std::string& path, const char* no_path_key) const {
  // An empty or relative path shows the caller's message key. An absolute path that no longer
  // exists shows a single shared key instead. Nothing is opened in either case.
  if (path.empty() || path.front() != '/') {
    Dialogs().Message(T("TXT00013"), T(no_path_key), QMessageBox::Information);
    return false;
  }
  if (!platform::PathExists(path)) {
    Dialogs().Message(T("TXT00013"), T("TXT00152"), QMessageBox::Information);
    return false;
  }
  return true;
}

void ListCommands::OpenLineFolder() {
  const std::string folder = grid_.FolderOfSelection();
  if (UsablePath(folder, "TXT00150")) desktop_.Open(Q(folder));
}

void ListCommands::OpenLineFile() {
  const std::string file = grid_.FileOfSelection();
  if (UsablePath(file, "TXT00151")) desktop_.Open(Q(file));
}

void ListCommands::ShowLineProperties() {
  const std::string file = grid_.FileOfSelection();
  if (UsablePath(file, "TXT00150")) desktop_.Properties(Q(file));
}

void ListCommands::RemoveLine() {
  // When the grid removes nothing, the user gets a message and no signal is sent.
  if (!grid_.RemoveSelectedLine()) {
    Dialogs().Message(T("TXT00013"), T("TXT00153"), QMessageBox::Information);
    return;
  }
  // list_.file_count is read after the removal, so the signal carries the count that is already
  // lowered.
  emit FileCountLowered(list_.file_count);
}

// Both searches go through Search and differ only in the grid's member function and the key of the
// not-found text.
void ListCommands::SearchFromTop() { Search(&ResultGrid::SearchFirst, "GAD00224"); }

void ListCommands::SearchOn() { Search(&ResultGrid::SearchNext, "GAD00225"); }

void ListCommands::Search(bool (ResultGrid::*search)(const QString&), const char* not_found_key) {
  const QString text = panel_.SearchText();
  // Empty search text does nothing at all: no wait cursor and no message.
  if (text.isEmpty()) return;
  SetWaitCursor(true);
  // The search runs to its end on this thread between the two cursor calls. The not-found message
  // comes only after the normal cursor is back.
  const bool found = (grid_.*search)(text);
  SetWaitCursor(false);
  if (!found) Dialogs().Message(T("GAD00220"), T(not_found_key), QMessageBox::Information);
}

}  // namespace kalvento::ui
