// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The program's constants, by name. The values stand in the text table (they may be changed
// there like a text); callers never look them up by key.
namespace kalvento::config {

const std::string& ProgramName();    // window title, lock names, desktop-entry name
const std::string& VersionName();    // "Kalvento 0.1.0"
const std::string& BuildNumber();    // compared as text with the update server's
const std::string& AppDataSubdir();  // under the user's config folder, ends with "/"
const std::string& TempSubdir();     // under the temporary folder, ends with "/"
const std::string& SettingsFileName();
const std::string& OptionsFileName();  // the rename options
const std::string& HelpFile();         // relative to the program folder

// The update check and the online links; every address is https.
const std::string& VersionCheckAddress();  // the query is appended to it
const std::string& UpdateArchiveAddress();
const std::string& UpdateCipherKey();  // key of the query cipher
const std::string& UpdateEdition();    // one decimal digit
const std::string& UpdaterFileName();  // in the temp folder, no "/"
const std::string& WebSiteAddress();
const std::string& MoreToolsAddress();

// The helper tools: a path, or a bare name looked for next to the program and in PATH.
const std::string& ExifToolLocation();
const std::string& PdfInfoLocation();
const std::string& MsgTextLocation();
const std::string& HelperLocation();    // our metadata helper (exiv2)
const std::string& MediaInfoLibrary();  // a name the loader searches, or a path

}  // namespace kalvento::config
