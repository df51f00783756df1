// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_view.h"

namespace kalvento::test {

// A RunView for tests: records what a run shows and plays a scripted Escape and answer.
class RecordingView : public RunView {
 public:
  struct Question {
    std::string title;
    std::string text;
  };
  struct Message {
    std::string title;
    std::string text;
  };

  // Escape arrives at the poll with this number (1 = the first poll); 0 = never.
  int escape_at_poll = 0;
  bool answer_yes = true;

  int polls = 0;
  std::vector<Question> questions;
  std::vector<Message> messages;
  std::vector<RunDisplay> displays;  // every display shown
  std::vector<int> progress;         // each percent a display changed to
  std::vector<bool> busy;            // each busy state a display changed to
  std::string file_count;
  std::string status_text;
  std::string line_counter;
  std::string stop_hint;
  bool stop_hint_visible = false;
  int correct_button = -1;  // -1 never set, else 0/1
  int selected_depth = -1;
  int64_t line_count = -1;
  bool wait_cursor = false;
  std::vector<std::string> opened_documents;

  // Keeps the texts and states as a window would show them, and the changes of the progress.
  void Show(const RunDisplay& display) override {
    const RunDisplay before = displays.empty() ? RunDisplay{} : displays.back();
    displays.push_back(display);
    if (display.list_percent != before.list_percent) progress.push_back(display.list_percent);
    if (display.busy != before.busy) busy.push_back(display.busy);
    if (display.file_count) file_count = *display.file_count;
    if (display.status) status_text = *display.status;
    if (display.line_counter) line_counter = *display.line_counter;
    if (display.stop_hint) {
      stop_hint = *display.stop_hint;
      stop_hint_visible = display.stop_hint_shown;
    }
    if (display.correct_enabled) correct_button = *display.correct_enabled ? 1 : 0;
    if (display.raised_depth_limit > 0) selected_depth = display.raised_depth_limit;
    if (display.list_lines >= 0) line_count = display.list_lines;
    wait_cursor = display.wait_cursor;
  }
  bool StopRequested() override { return ++polls == escape_at_poll; }
  bool AskYesNo(const std::string& title, const std::string& text, bool) override {
    questions.push_back({title, text});
    return answer_yes;
  }
  void ShowMessage(const std::string& title, const std::string& text, MessageKind) override {
    messages.push_back({title, text});
  }
  void OpenDocument(const std::string& path) override { opened_documents.push_back(path); }
};

}  // namespace kalvento::test
