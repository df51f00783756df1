#include "texts/program_config.h"

#include "texts/text_table.h"

namespace kalvento::config {

const std::string& ProgramName() { return Text("Program_Name"); }
const std::string& VersionName() { return Text("Version_Name"); }
const std::string& BuildNumber() { return Text("Build_Nummer"); }
const std::string& AppDataSubdir() { return Text("AppData_Subdir"); }
const std::string& TempSubdir() { return Text("Temp_Subdir"); }
const std::string& SettingsFileName() { return Text("Settings_File"); }
const std::string& OptionsFileName() { return Text("Ini_File"); }
const std::string& HelpFile() { return Text("Offline_Hilfe"); }
const std::string& ExifToolLocation() { return Text("Tool_ExifTool"); }
const std::string& PdfInfoLocation() { return Text("Tool_PdfInfo"); }
const std::string& MsgTextLocation() { return Text("Tool_MsgText"); }
const std::string& MediaInfoLibrary() { return Text("Tool_MediaInfo"); }

}  // namespace kalvento::config
