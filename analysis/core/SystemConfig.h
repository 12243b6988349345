#pragma once
// The system file: every setting that is not a display option, read at start-up into the
// program-wide variables and written back at close by the save mode of its line 2.
#include <locale>
#include <string>
#include <variant>
#include <vector>

#include "analysis/core/LocaleNumbers.h"
#include "analysis/core/Variable.h"
#include "platform/ini/IniFile.h"

namespace tavrin {

enum class SettingType {
    Text,    // text as stored
    Text4,   // text of at most 4 characters (longer values are cut)
    Flags,   // text of "0"/"1" characters, at least `max` of them
    Boolean, // integer, 0 false and any other value true; written as "0" or "1"
    Integer, // whole number (or 0x hexadecimal) within min..max
    Decimal, // number with "." or "," as decimal point within min..max; written in the user's notation
};

using SettingTarget = std::variant<std::string*, bool*, uint8_t*, int16_t*, uint16_t*, int32_t*, double*>;

struct SystemKey {
    const char* section;
    const char* key;
    SettingType type;
    double min, max;     // range of Integer and Decimal values; length of Flags in max
    const char* builtIn; // value used when the key is missing or unreadable
    SettingTarget target;
};

// Every key in the order start-up reads them.
const std::vector<SystemKey>& SystemKeyTable();


// ---- Start-up -----------------------------------------------------------------------------------

// Reads the keys of `ini` into the program-wide variables. A missing key takes its built-in value; a
// value that is no number, lies outside its range or is too short takes it too and is appended to
// `problems` as "file: fault" (file = `fileName`).
void ReadSystemKeys(const platform::ini::IniFile& ini, const std::string& fileName,
                    std::vector<std::string>* problems);
// Export flags, AR points per Hz and the segment step from the values read.
void ComputeDerivedSettings();
// Raw-line pass, ini pass and derived values over ProgramDir + "/" + the edition's system file. A
// missing file leaves SystemIni holding only its first two lines ("[settings]", "savesett.=0").
bool LoadSystemConfig(std::vector<std::string>* problems = nullptr);

// Steps 13 and 14 of the main window's creation: the three option sets, the common options and the
// system file. A file that is missing or faulty makes one message naming every fault (in `message`);
// its unreadable values take the built-in ones, start-up goes on, and false is returned.
bool LoadStartupSettings(std::string& message);
// Call at the end of the main window's creation: the settings as start-up left them (with the
// folders and menu states the later steps fill in) become the ones a change is measured against.
// A file that failed to read is written back at close only when a setting differs from these.
void RememberStartupSettings();

// ---- Close --------------------------------------------------------------------------------------

// Close step 3: writes the current settings into SystemIni (memory only).
void StoreSettingsInIni();
void StoreSettingsInto(platform::ini::IniFile& ini);
// Writes SystemIni to the system file (save mode 0). A file that failed to read at start-up is left
// alone when no setting changed. On a failure the message is in `failure` and false is returned.
bool WriteSystemConfig(std::string& failure);
// Save mode 1: the system file rewritten from the lines read at start-up with only its "savesett."
// line replaced by the current SaveSettingsMode. A failure as for WriteSystemConfig.
bool RewriteSaveSettingsLine(std::string& failure);

} // namespace tavrin
