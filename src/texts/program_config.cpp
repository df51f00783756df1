// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texts/program_config.h"

#include "texts/text_table.h"

namespace kalvento::config {

// Each accessor returns Text() of its key in the language set by SetTextLanguage; the tables never
// change once built, so the reference stays valid, and a missing key gives one shared empty
// string.
const std::string& ProgramName() { return Text("Program_Name"); }
const std::string& VersionName() { return Text("Version_Name"); }
const std::string& BuildNumber() { return Text("Build_Nummer"); }
const std::string& AppDataSubdir() { return Text("AppData_Subdir"); }
const std::string& TempSubdir() { return Text("Temp_Subdir"); }
const std::string& SettingsFileName() { return Text("Settings_File"); }
const std::string& OptionsFileName() { return Text("Ini_File"); }
// Its key stands among the language texts, not the config values, so German and English get
// different help files.
const std::string& HelpFile() { return Text("Offline_Hilfe"); }
const std::string& VersionCheckAddress() { return Text("Version_Check"); }
const std::string& UpdateArchiveAddress() { return Text("Online_Update"); }
const std::string& UpdateCipherKey() { return Text("Program_Short"); }
const std::string& UpdateEdition() { return Text("Update_Edition"); }
const std::string& UpdaterFileName() { return Text("Updater_File"); }
const std::string& WebSiteAddress() { return Text("Online_Adresse"); }
const std::string& MoreToolsAddress() { return Text("Online_MoreTools"); }
const std::string& ExifToolLocation() { return Text("Tool_ExifTool"); }
const std::string& PdfInfoLocation() { return Text("Tool_PdfInfo"); }
const std::string& MsgTextLocation() { return Text("Tool_MsgText"); }
const std::string& HelperLocation() { return Text("Tool_Helper"); }
// Unlike the four locations above, ConfiguredToolLocations does not pass this through FindProgram
// but hands it on as it stands.
const std::string& MediaInfoLibrary() { return Text("Tool_MediaInfo"); }

}  // namespace kalvento::config
