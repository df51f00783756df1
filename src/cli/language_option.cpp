// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/language_option.h"

#include <optional>

#include "engine/language.h"
#include "engine/settings_file.h"
#include "platform/folders.h"
#include "platform/locale.h"
#include "texts/program_config.h"
#include "texts/text_table.h"

namespace kalvento::cli {
namespace {

constexpr std::string_view kLangOption = "--lang";

// The settings file the call will read: the one after --settings, else the usual one.
std::string SettingsPathOf(const std::vector<std::string>& arguments) {
  // A trailing --settings with no value is ignored and the usual file is used. The scan runs
  // before the command line is parsed, so any "--settings" followed by a value counts.
  for (size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "--settings") return arguments[i + 1];
  }
  const platform::Folders folders =
      platform::FindFolders(config::AppDataSubdir(), config::TempSubdir());
  return folders.data + config::SettingsFileName();
}

}  // namespace

// Runs before everything else so that every later text, including parse errors, comes in the
// chosen language.
CallOptions TakeCallOptions(std::vector<std::string>& arguments) {
  CallOptions options;
  std::optional<std::string> lang;
  bool lang_without_value = false;
  std::vector<std::string> rest;
  rest.reserve(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--no-progress") {
      options.progress = false;
    } else if (argument == kLangOption) {
      if (i + 1 < arguments.size()) {
        lang = arguments[++i];
      } else {
        lang_without_value = true;
      }
    } else if (argument.starts_with(std::string(kLangOption) + "=")) {
      // "--lang=" alone yields an empty value, which then goes to ParseLanguageChoice like any
      // other.
      lang = argument.substr(kLangOption.size() + 1);
    } else {
      rest.push_back(argument);
    }
  }
  arguments = std::move(rest);

  const std::optional<LanguageChoice> given =
      lang ? ParseLanguageChoice(*lang) : std::optional<LanguageChoice>();
  LanguageChoice choice;
  if (given) {
    choice = *given;
  } else {
    // Reached when --lang is missing or unparsable. The settings file is read only for its
    // Language entry, and an unparsable entry falls back to the default LanguageChoice.
    const StoredSettings stored = LoadSettings(SettingsPathOf(arguments), "");
    choice = ParseLanguageChoice(stored.language).value_or(LanguageChoice{});
  }
  SetTextLanguage(ChosenLanguage(choice, platform::LocaleVariablesNow()));

  // Both errors are built after SetTextLanguage so they speak the chosen language. If both apply,
  // as in "--lang=xx --lang", the unknown-value error replaces the missing-value one.
  if (lang_without_value) options.error = Text("TXT00902") + ": " + std::string(kLangOption);
  if (lang && !given) options.error = Text("TXT00980") + ": " + *lang;
  return options;
}

}  // namespace kalvento::cli
