// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/message_kind.h"

namespace kalvento {

// What a run shows of itself, as one value: the run keeps it, changes it and hands it whole to
// its view after each change. Each run starts from the default; an unset text or switch is one
// the run leaves as it found it. A view shows what it has a place for and ignores the rest.
struct RunDisplay {
  std::optional<std::string> status;
  std::optional<std::string> file_count;
  std::optional<std::string> line_counter;
  // The hint beside the run's progress: what to press to stop, or what a run has just done.
  std::optional<std::string> stop_hint;
  bool stop_hint_shown = false;
  std::optional<bool> correct_enabled;
  // A run of unknown length is going on; the run buttons give way to a running bar.
  bool busy = false;
  // How far a pass over the list is, in place of the run buttons; negative while there is none.
  int list_percent = -1;
  // A depth limit above the start folder that the run raised to the start folder's depth; 0: none.
  int raised_depth_limit = 0;
  bool wait_cursor = false;
  // The run builds the list anew: whatever was selected in the old one is gone.
  bool new_list = false;
  // The result list's line count while the run writes it (-1: not said).
  int64_t list_lines = -1;

  bool operator==(const RunDisplay&) const = default;
};

// The running bar on or off; on, the stop hint tells how to stop the run.
void SetBusy(RunDisplay& display, bool on);
// A percent bar for a pass over the list, with the stop hint; a negative percent ends it. False
// when the display already says so.
bool SetListPercent(RunDisplay& display, int percent);

// What a run may ask of its window. The Qt window, the terminal and the test recorder implement
// it; the runs never see anything else of the front end.
class RunView {
 public:
  virtual ~RunView() = default;

  // The run's display after a change.
  virtual void Show(const RunDisplay& display) = 0;
  // The user asked to stop (Escape, or Ctrl-C on a terminal) since the last call; the run still
  // asks whether to stop.
  virtual bool StopRequested() = 0;
  virtual bool AskYesNo(const std::string& title, const std::string& text, bool default_no) = 0;
  virtual void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) = 0;
  // Shows a written document (the PDF report) in the desktop's viewer for its type.
  virtual void OpenDocument(const std::string& path) = 0;
  // How far a run is: files done, of `total` (0 while the total is not known), and the folder
  // at work. Called once per file, too often for a display value; a view that shows it keeps
  // its own pace.
  virtual void ShowFilesDone(int64_t /*done*/, int64_t /*total*/, std::string_view /*folder*/) {}
};

// A view that shows nothing, never stops and answers No: for callers without a window.
class SilentRunView : public RunView {
 public:
  void Show(const RunDisplay&) override {}
  bool StopRequested() override { return false; }
  bool AskYesNo(const std::string&, const std::string&, bool) override { return false; }
  void ShowMessage(const std::string&, const std::string&, MessageKind) override {}
  void OpenDocument(const std::string&) override {}
};

}  // namespace kalvento
