// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/terminal_view.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/progress_line.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "texts/text_table.h"
#include "util/strings.h"

namespace kalvento::cli {
namespace {

// Shared with the signal handlers, hence sig_atomic_t. The process keeps one saved terminal state,
// and terminal_saved tells RestoreTerminal whether it holds anything.
volatile std::sig_atomic_t interrupt_requested = 0;
termios saved_terminal{};
volatile std::sig_atomic_t terminal_saved = 0;

// Set by SetProgressWanted and read only when a view is constructed.
bool progress_wanted = true;

// Only sets the flag; StopRequested and AskYesNo consume it, so Ctrl+C asks for a stop instead of
// ending the process.
void OnInterrupt(int) { interrupt_requested = 1; }

// The width of the terminal on stderr; 80 when it does not say.
size_t TerminalWidth() {
  winsize size{};
  // One column fewer than reported; a width of 0 or 1 also falls back to 79.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
  return 79;
}

// Leaves the terminal as it was found, also when a signal ends the program.
void RestoreTerminal() {
  if (terminal_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
}

void OnFatalSignal(int signal_number) {
  RestoreTerminal();
  platform::EndChildProcessesNow();  // ExifTool would go on waiting for requests
  // After cleanup, the default action is restored and the signal raised again, so the process ends
  // as that signal would end it.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void WriteErr(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

std::string TerminalText(const std::string& text) { return ReplaceAll(text, "\r\n", "\n"); }

// One key from the terminal, waiting at most `timeout_ms`; -1 when none came.
int ReadKey(int timeout_ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // A timeout of 0 polls without waiting.
  if (poll(&input, 1, timeout_ms) <= 0 || !(input.revents & POLLIN)) return -1;
  unsigned char key = 0;
  return read(STDIN_FILENO, &key, 1) == 1 ? key : -1;
}

}  // namespace

TerminalView::TerminalView(const ResultList& list) : list_(list) {
  progress_on_terminal_ = progress_wanted && isatty(STDERR_FILENO) == 1;
  keys_from_terminal_ = isatty(STDIN_FILENO) == 1;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Installed with no flags, so SA_RESTART is not set and a blocking call can return early on
  // Ctrl+C.
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGTERM, OnFatalSignal);
  std::signal(SIGHUP, OnFatalSignal);
  if (keys_from_terminal_ && tcgetattr(STDIN_FILENO, &saved_terminal) == 0) {
    terminal_saved = 1;
    termios keys = saved_terminal;
    // With canonical mode and echo off and VMIN and VTIME at 0, read returns at once with whatever
    // keys are waiting, and keys are not echoed.
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keys.c_cc[VMIN] = 0;
    keys.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
  }
}

// Handlers go back to their defaults, not to whatever was installed before the view.
TerminalView::~TerminalView() {
  ClearProgress();
  RestoreTerminal();
  terminal_saved = 0;
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

bool TerminalView::DrawDue() const {
  // Limits redraws to one every 100 ms.
  return std::chrono::steady_clock::now() - last_draw_ >= std::chrono::milliseconds(100);
}

void TerminalView::SetProgressWanted(bool wanted) { progress_wanted = wanted; }

void TerminalView::DrawProgress(const std::string& text, bool force) {
  // `force` skips the 100 ms limit but never the check that stderr is a terminal.
  if (!progress_on_terminal_ || (!force && !DrawDue())) return;
  last_draw_ = std::chrono::steady_clock::now();
  std::string line = text;
  // Keep the line within the terminal, cutting whole characters only: a line that wraps could
  // not be redrawn in place.
  const size_t width = TerminalWidth();
  while (CodePointCount(line) > width) {
    size_t cut = line.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.erase(cut);
  }
  // '\r' returns to column 0 and "\x1b[K" erases the rest of the line, so a shorter line leaves no
  // remains of the last one.
  WriteErr("\r" + line + "\x1b[K");
  progress_shown_ = true;
}

void TerminalView::DrawFilesLine() {
  const auto now = std::chrono::steady_clock::now();
  ProgressState state;
  state.done = done_;
  state.total = total_;
  state.seconds = std::chrono::duration<double>(now - run_start_).count();
  state.folder = folder_;
  // Each drawn line advances the tick that moves the bar while the total is unknown.
  state.tick = draws_++;
  DrawProgress(ProgressLine(state, TerminalWidth()), true);
}

void TerminalView::ClearProgress() {
  if (progress_shown_) WriteErr("\r\x1b[K");
  progress_shown_ = false;
}

void TerminalView::Show(const RunDisplay& display) {
  const bool busy_ended = busy_ && !display.busy;
  const bool percent_changed = display.list_percent != percent_;
  busy_ = display.busy;
  percent_ = display.list_percent;
  // The end of a busy phase or a negative percent clears the line and ends the file run, so the
  // next ShowFilesDone starts a new clock.
  if (busy_ended || (percent_changed && percent_ < 0)) {
    ClearProgress();
    run_started_ = false;
    return;
  }
  // Runs that count their files draw the full line; an export has its percent only.
  if (percent_changed && !run_started_) {
    // Drawn only while no file run is showing its full line; 100% is forced so the end is always
    // shown.
    DrawProgress(std::to_string(percent_) + "%", percent_ >= 100);
  }
}

void TerminalView::ShowFilesDone(int64_t done, int64_t total, std::string_view folder) {
  if (!progress_on_terminal_) return;
  // A count that goes backwards starts a new run, which resets the clock and the bar's tick.
  if (!run_started_ || done < done_) {
    run_started_ = true;
    run_start_ = std::chrono::steady_clock::now();
    draws_ = 0;
  }
  done_ = done;
  total_ = total;
  // done_ and total_ are updated even when no line is drawn, so the next drawn line is current.
  // The folder is copied only when drawing.
  if (!DrawDue()) return;
  if (folder != folder_) folder_ = std::string(folder);
  DrawFilesLine();
}

bool TerminalView::StopRequested() {
  // The flag is consumed, so one Ctrl+C answers one check.
  if (interrupt_requested) {
    interrupt_requested = 0;
    return true;
  }
  if (!keys_from_terminal_) return false;
  const int key = ReadKey(0);
  if (key != 0x1b) return false;
  // A lone Escape; the arrow and function keys send Escape followed by more.
  const int next = ReadKey(0);
  return next == -1;
}

bool TerminalView::AskYesNo(const std::string& title, const std::string& text, bool default_no) {
  // Without a terminal on stdin every question answers true; ExportView catches the replace
  // question before this point.
  if (!keys_from_terminal_) return true;
  ClearProgress();
  WriteErr(TerminalText(title + ": " + text) + " " + Text(default_no ? "TXT00981" : "TXT00982") +
           " ");
  while (true) {
    // A Ctrl+C during the question also returns true.
    if (interrupt_requested) {
      interrupt_requested = 0;
      WriteErr("\n");
      return true;
    }
    // Waits in 200 ms steps so the interrupt flag is checked between keys.
    const int key = ReadKey(200);
    if (key == -1) continue;
    WriteErr("\n");
    if (key == 'j' || key == 'J' || key == 'y' || key == 'Y') return true;
    if (key == 'n' || key == 'N' || key == 0x1b) return false;
    // 'j' and 'y' answer Yes, 'n' and Escape answer No, and any other key takes the default.
    return !default_no;
  }
}

void TerminalView::ShowMessage(const std::string& title, const std::string& text, MessageKind) {
  // Cleared first so that the message does not share a line with the progress bar; the message
  // kind is not used.
  ClearProgress();
  WriteErr(TerminalText(title + ": " + text) + "\n");
}

}  // namespace kalvento::cli
