/*
 * Ties each ini section and key to a type, a range, a built-in text and the address of a
 * program-wide variable in one table, through which values are read, checked, defaulted and
 * written back. At start-up the option sets load first; then the system file is split into raw
 * lines, parsed as ini, stored in the variables and used to derive dependent settings. The ini
 * text with those settings stored is kept as a snapshot. At close either the ini is saved or the
 * raw lines are written back with a new save-mode entry. Loading has to come first, since both
 * ways use the path and state it fills.
 */
#include "analysis/core/SystemConfig.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "analysis/core/ExportSelection.h"
#include "analysis/core/OptionFiles.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "shared/NumberText.h"

namespace tavrin {

namespace {

// Ranges are held as doubles for whole and decimal keys alike. A double holds every 32-bit integer
// exactly, so comparing against these limits loses nothing.
constexpr double kIntMin = std::numeric_limits<int32_t>::min();
constexpr double kIntMax = std::numeric_limits<int32_t>::max();
// Infinite limits let every finite number pass, so a decimal key with them is refused only when
// its text cannot be read.
constexpr double kNoMin = -std::numeric_limits<double>::infinity();
constexpr double kNoMax = std::numeric_limits<double>::infinity();

// [AR] resolution as read; the program keeps ARPointsPerHz.
double g_arResolution = 0;

// Start-up state the close needs.
struct SystemState {
    bool failed = false;  // the file was missing or a value could not be read
    std::string snapshot; // SystemIni as the close would write it right after start-up
    // A file that had faults is rewritten by RewriteSaveSettingsLine only when the save mode has
    // moved away from this value.
    int loadedSaveMode = 0;
    std::vector<std::string> lineEnds; // endings of SystemCfgLines[1..], so a rewrite keeps them
} g_state;

} // namespace

// The table is built on the first call and lives to the end of the program, so references to its
// rows stay valid. A row holds the address of its variable, not a value, which lets the same row
// serve for reading and for writing. Limits of 0, 0 on Text, Text4 and Boolean rows are
// placeholders that takeValue does not apply.
const std::vector<SystemKey>& SystemKeyTable() {
    using T = SettingType;
    const T Tx = T::Text, T4 = T::Text4, Fl = T::Flags, Bo = T::Boolean, In = T::Integer, De = T::Decimal;
    // Each built-in text goes through takeValue like text from the file, and its result is not
    // looked at there. It must therefore satisfy its own row: a Flags text needs at least `max`
    // characters and a number must lie within min..max, or the variable would keep whatever it
    // held before.
    static const std::vector<SystemKey> table = {
        {"settings", "savesett.", In, kIntMin, kIntMax, "0", &SaveSettingsMode},
        {"System", "Data directory", Tx, 0, 0, "", &DataFolder},
        {"System", "Results directory", Tx, 0, 0, "", &ResultsFolder},
        {"System", "where", Tx, 0, 0, "", &ExportFileName},
        {"System", "info", Fl, 0, 6, "111111", &ExportInfoText},
        {"System", "stat", Fl, 0, 24, "111111111111111111111111", &ExportStatText},
        {"System", "hist", Fl, 0, 6, "111111", &ExportHistText},
        {"System", "scat", Fl, 0, 16, "1111111111111111", &ExportScatText},
        {"System", "czf", Fl, 0, 14, "11111111111111", &ExportCZFText},
        {"System", "lo", Fl, 0, 27, "111111111111111111111111111", &ExportLombText},
        {"System", "ar", Fl, 0, 27, "111111111111111111111111111", &ExportARText},
        {"System", "fft", Fl, 0, 27, "111111111111111111111111111", &ExportFFTText},
        {"System", "export", Bo, 0, 0, "0", &ExportEnabled},
        {"System", "onexit", Bo, 0, 0, "0", &ExportOnExit},
        // The format indexes a menu of 21 items and the set one of 3 rows.
        {"System", "default format", In, 1, 21, "1", &InputFormat},
        {"System", "screen", In, 1, 3, "1", &ActiveOptionSet},
        {"System", "Report format", In, kIntMin, kIntMax, "0", &ReportFormat},
        {"System", "time format", Bo, 0, 0, "0", &ActualTime},
        {"System", "time axis", Bo, 0, 0, "1", &TimeAxisHMS},
        // A length of 0 s or an overlap step outside 1..100 % never lets the segment loops end.
        {"System", "tsegment", In, 1, kIntMax, "300", &SegmentLength},
        {"System", "ol", In, 1, 100, "50", &SegmentOverlap},
        {"System", "overlap", Bo, 0, 0, "0", &SegmentOverlapOn},
        {"System", "nu", Bo, 0, 0, "0", &NormalizedUnits},
        // The per-segment arrays hold 10000 segments.
        {"System", "max. segments", In, 2, 10000, "1000", &MaxSegments},
        {"Statistics", "NN", In, 0, 2, "0", &NNThresholdIndex},
        {"Statistics", "NNcustom", In, 0, 65535, "100", &NNThresholds[2]},
        {"Statistics", "decimals1", In, 0, 10, "2", &DecimalsBasic},
        {"Statistics", "decimals2", In, 0, 10, "3", &DecimalsExtended},
        {"Lomb", "Power", Bo, 0, 0, "1", &LombPower},
        {"Lomb", "Smooth", Bo, 0, 0, "0", &LombSmooth},
        {"CSV Format", "RRI column", In, 0, 255, "2", &CsvColumn},
        {"CSV Format", "offset", In, kIntMin, kIntMax, "1", &CsvOffset},
        {"CSV Format", "gain", De, kNoMin, kNoMax, "1", &CsvGain},
        {"CSV Format", "ECG format", In, -32768, 32767, "2", &CsvEcgFormat},
        {"Burdick Format", "RRI column", In, 0, 255, "2", &BurdickColumn},
        {"Burdick Format", "offset", In, kIntMin, kIntMax, "1", &BurdickOffset},
        {"Burdick Format", "gain", De, kNoMin, kNoMax, "1", &BurdickGain},
        {"Burdick Format", "ECG format", In, -32768, 32767, "0", &BurdickEcgFormat},
        {"Burdick Format", "remove ect", Bo, 0, 0, "0", &BurdickRemoveEctopics},
        {"Burdick Format", "max. dRRI", In, -32768, 32767, "20", &BurdickMaxDRRI},
        // Both divide the Mortara times.
        {"Mortara Format", "sampling rate", In, 1, 32767, "1000", &MortaraSamplingRate},
        {"Mortara Format", "remove ect", Bo, 0, 0, "0", &MortaraRemoveEctopics},
        {"Mortara Format", "max. dRRI", In, -32768, 32767, "20", &MortaraMaxDRRI},
        {"Mortara Format", "nr. RRI", In, 1, 32767, "10", &MortaraRRINumber},
        {"Mini-Logger Format", "RRI column", In, 0, 255, "0", &MiniLoggerColumn},
        {"Mini-Logger Format", "offset", In, kIntMin, kIntMax, "0", &MiniLoggerOffset},
        {"Text Format", "file extension", T4, 0, 0, "TXT", &TextFileExtension},
        {"Text Format", "scale", De, kNoMin, kNoMax, "1", &TextScale},
        {"Text Format", "offset", In, 0, 255, "0", &TextOffset[2]},
        {"Text Format", "RRI column", In, 0, 255, "0", &TextColumn[2]},
        {"Text Format", "gain", De, kNoMin, kNoMax, "1", &TextGain[2]},
        {"Text Format", "ECG format", In, 0, 255, "0", &TextDataFormat[2]},
        {"Zymed Format", "ECG format (one)", In, -32768, 32767, "0", &ZymedEcgFormat},
        {"Zymed Format", "APC", Bo, 0, 0, "1", &BeaExcludeAPC},
        {"Zymed Format", "SUBTYPE", Bo, 0, 0, "0", &BeaExcludeSubtype},
        {"Zymed Format", "ARFCT", Bo, 0, 0, "1", &BeaExcludeArtifact},
        {"Zymed Format", "AESC", Bo, 0, 0, "1", &BeaExcludeAESC},
        {"Zymed Format", "remove ect", Bo, 0, 0, "0", &ZymedRemoveEctopics},
        {"Zymed Format", "max. dRRI", In, -32768, 32767, "20", &ZymedMaxDRRI},
        // A BeatScope export's first column is the beat time: "Time;Sys;Dia;Mean;HR;IBI;Marker".
        {"Finometer Format", "RRI column", In, 0, 255, "6", &FinometerColumn},
        {"Finometer Format", "Markers column", In, 0, 255, "7", &FinometerMarkerColumn},
        {"Finometer Format", "offset", In, kIntMin, kIntMax, "0", &FinometerOffset},
        {"Finometer Format", "gain", De, kNoMin, kNoMax, "1", &FinometerGain},
        {"Finometer Format", "ECG format", In, -32768, 32767, "0", &FinometerEcgFormat},
        {"Finometer Format", "file extension", T4, 0, 0, "OUT", &FinometerExtension},
        {"Finometer Format", "show markers", Bo, 0, 0, "1", &FinometerShowMarkers},
        {"Reynolds Dat Format", "aberrant", Bo, 0, 0, "1", &ReynoldsRemoveAberrant},
        {"Reynolds Dat Format", "inhibited", Bo, 0, 0, "1", &ReynoldsRemoveInhibited},
        {"Reynolds Dat Format", "paced", Bo, 0, 0, "1", &ReynoldsRemovePaced},
        {"Reynolds Dat Format", "hrvexc", Bo, 0, 0, "1", &ReynoldsRemoveHrvExcluded},
        {"Markers", "show", Bo, 0, 0, "1", &ShowMarkers},
        // Presentations 0..10 of the time-frequency window.
        {"Sequential FFT", "default screen", In, 0, 10, "1", &FFTSeqGraph},
        {"Freq. Limits", "f-ulf-min", De, kNoMin, kNoMax, "0", &FrequencyBands.Low[0]},
        {"Freq. Limits", "f-ulf-max", De, kNoMin, kNoMax, "0.003", &FrequencyBands.High[0]},
        {"Freq. Limits", "f-vlf-min", De, kNoMin, kNoMax, "0.003", &FrequencyBands.Low[1]},
        {"Freq. Limits", "f-vlf-max", De, kNoMin, kNoMax, "0.04", &FrequencyBands.High[1]},
        {"Freq. Limits", "f-lf-min", De, kNoMin, kNoMax, "0.04", &FrequencyBands.Low[2]},
        {"Freq. Limits", "f-lf-max", De, kNoMin, kNoMax, "0.15", &FrequencyBands.High[2]},
        {"Freq. Limits", "f-hf-min", De, kNoMin, kNoMax, "0.15", &FrequencyBands.Low[3]},
        {"Freq. Limits", "f-hf-max", De, kNoMin, kNoMax, "0.4", &FrequencyBands.High[3]},
        {"Freq. Limits", "f-vhf-min", De, kNoMin, kNoMax, "0.4", &FrequencyBands.Low[4]},
        {"Freq. Limits", "f-vhf-max", De, kNoMin, kNoMax, "1", &FrequencyBands.High[4]},
        {"Freq. Limits", "ulf-enable", Bo, 0, 0, "1", &FrequencyBands.Enabled[0]},
        {"Freq. Limits", "vlf-enable", Bo, 0, 0, "1", &FrequencyBands.Enabled[1]},
        {"Freq. Limits", "lf-enable", Bo, 0, 0, "1", &FrequencyBands.Enabled[2]},
        {"Freq. Limits", "hf-enable", Bo, 0, 0, "1", &FrequencyBands.Enabled[3]},
        {"Freq. Limits", "vhf-enable", Bo, 0, 0, "0", &FrequencyBands.Enabled[4]},
        // Indexes the series tables (1 RR, 2 HR).
        {"Scale", "RRI/HR", In, 1, 2, "1", &RriHrMode},
        {"Scale", "auto", In, kIntMin, kIntMax, "1", &AutoScale},
        {"Scale", "RRImin", In, kIntMin, kIntMax, "300", &RRScaleMin},
        {"Scale", "RRImax", In, kIntMin, kIntMax, "1500", &RRScaleMax},
        {"Scale", "HRmin", In, kIntMin, kIntMax, "40", &HRScaleMin},
        {"Scale", "HRmax", In, kIntMin, kIntMax, "200", &HRScaleMax},
        // Its reciprocal is the grid density of the spectrum: 1 to 10000 points per Hz.
        {"AR", "resolution", De, 0.0001, 1, "0.01", &g_arResolution},
        {"Edit", "auto", Bo, 0, 0, "0", &EditAutoMode},
        {"Edit", "ID", In, 0, 255, "0", &EditIdentification},
        {"Edit", "corr", In, 0, 255, "1", &EditCorrection},
        // The reference is the mean of this many preceding beats.
        {"Edit", "nr rri", In, 2, 255, "20", &EditBeatCount},
        {"Edit", "proc", In, 0, 255, "20", &EditPercent},
        {"Edit", "sd", De, kNoMin, kNoMax, "1.5", &EditSDFactor},
        {"Chart Format", "offset", In, kIntMin, kIntMax, "0", &ChartOffset},
        {"Chart Format", "RRI column", In, 0, 255, "0", &ChartColumn},
        {"Chart Format", "gain", De, kNoMin, kNoMax, "1", &ChartGain},
        {"Chart Format", "ECG format", In, 0, 255, "0", &ChartDataFormat},
        {"Nexfin Format", "RRI column", In, 0, 255, "2", &NexfinColumn},
        {"Nexfin Format", "offset", In, kIntMin, kIntMax, "1", &NexfinOffset},
        {"Nexfin Format", "gain", De, kNoMin, kNoMax, "1", &NexfinGain},
        {"Nexfin Format", "ECG format", In, 0, 255, "0", &NexfinDataFormat},
    };
    return table;
}

// ---- Reading ------------------------------------------------------------------------------------

namespace {

// Why `number` is refused for a key that holds min..max.
std::string rangeText(const SystemKey& k, double min, double max, double number) {
    // Only the limits are printed, never the refused number, so the cast to long long below meets
    // nothing but the finite limits of whole-number rows.
    const bool whole = k.type != SettingType::Decimal;
    auto num = [&](double v) {
        if (whole) return std::to_string(static_cast<long long>(v));
        return FloatToLocaleText(v, std::locale::classic());
    };
    // A whole number bounded above only by its variable: its floor is what a value below it misses.
    if (whole && max >= kIntMax && number < min) return "must be at least " + num(min);
    // For "ol" a value of 0 gives "must lie between 1 and 100". For "tsegment" 0 gives "must be at
    // least 1", while 10000000000 is too large and so names both ends, 1 and 2147483647.
    return "must lie between " + num(min) + " and " + num(max);
}

// Stores through whichever pointer the row holds: strings take `text`, all other types take
// `number`. The cast to an integer type is unchecked, and converting a double that does not fit is
// undefined, so callers test the range first and a row's limits must fit its variable, for example
// 0..255 for a uint8_t.
void assign(const SettingTarget& target, double number, const std::string& text) {
    std::visit(
        [&](auto* p) {
            using V = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<V, std::string>)
                *p = text;
            else if constexpr (std::is_same_v<V, bool>)
                *p = number != 0;
            else if constexpr (std::is_same_v<V, double>)
                *p = number;
            else
                *p = static_cast<V>(number);
        },
        target);
}

// Reads one value into its variable; an empty result means it was taken.
std::string takeValue(const SystemKey& k, const std::string& text) {
    // On a refusal the variable is left as it was and the returned words complete a sentence that
    // starts with the key and its value. Putting the built-in value in place is up to the caller.
    switch (k.type) {
    case SettingType::Text:
        assign(k.target, 0, text);
        return {};
    case SettingType::Text4:
        // The cut is made on the way in, so a text that is too long is shortened and not reported
        // as a fault.
        assign(k.target, 0, std::string(platform::sys::leadingLetters(text, 4)));
        return {};
    case SettingType::Flags:
        // Only a text that is too short is refused: 12 characters for "czf" give "is shorter than
        // 14 characters". A longer one is stored whole, and the characters themselves are not
        // checked here.
        if (text.size() < static_cast<std::size_t>(k.max))
            return "is shorter than " + std::to_string(static_cast<int>(k.max)) + " characters";
        assign(k.target, 0, text);
        return {};
    case SettingType::Boolean:
    case SettingType::Integer: {
        // Digits, or "0x" and hexadecimal digits, as the ini rules have it; a whole number written
        // otherwise ("10.0", "1e2") is read as it is written. Any size is read, so that the key's
        // range names what a value out of it misses ("1e10", "99999999999").
        double number = 0;
        if (const auto n = platform::ini::parseInteger(text)) {
            number = *n;
        } else {
            const shared::FieldNumber w = shared::ReadWholeNumber(text, std::numeric_limits<double>::lowest(),
                                                                  std::numeric_limits<double>::max());
            if (!w) return shared::NumberFaultText(w.fault);
            number = w.value;
        }
        // A switch is held as a 32-bit integer, as the ini rules read it.
        const bool integer = k.type == SettingType::Integer;
        // A switch set to 7 passes and is stored as true, while 99999999999 is refused with the
        // 32-bit limits in the message. The test has to stay ahead of assign, which casts without
        // looking.
        const double min = integer ? k.min : kIntMin, max = integer ? k.max : kIntMax;
        if (number < min || number > max) return rangeText(k, min, max, number);
        assign(k.target, number, text);
        return {};
    }
    case SettingType::Decimal: {
        // Written in the user's notation: a decimal point or comma.
        const shared::FieldNumber n = shared::ReadNumber(text, shared::DecimalMark::PointOrComma);
        if (!n) return shared::NumberFaultText(n.fault);
        // The text "0,5" reads as 0.5 for a gain. A resolution of 0.00005 lies below its row's
        // 0.0001 and is refused.
        if (n.value < k.min || n.value > k.max) return rangeText(k, k.min, k.max, n.value);
        assign(k.target, n.value, text);
        return {};
    }
    }
    return {};
}

// The reverse of takeValue: turns the variable's present value into the text for the file.
// Decimals come out in the user's notation, which can be read again because takeValue accepts both
// a point and a comma.
std::string currentText(const SystemKey& k) {
    return std::visit(
        [&](auto* p) -> std::string {
            using V = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<V, std::string>)
                return *p;
            else if constexpr (std::is_same_v<V, bool>)
                return *p ? "1" : "0";
            else if constexpr (std::is_same_v<V, double>)
                return FloatToLocaleText(*p);
            else
                return std::to_string(static_cast<long long>(*p));
        },
        k.target);
}

// Strips spaces and tabs only, and gives an empty view for a blank text. The result points into
// the caller's characters, so it must not outlive them.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Compares without regard to case. The casts to unsigned char are needed because std::tolower is
// undefined for negative values, which a plain char can hold for letters beyond ASCII.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Names must match the table exactly, case included. A misspelt pair in the list of
// StoreSettingsInto throws here, and that shows as early as start-up, because
// RememberStartupSettings already runs through the whole list.
const SystemKey& keyOf(std::string_view section, std::string_view key) {
    for (const SystemKey& k : SystemKeyTable())
        if (section == k.section && key == k.key) return k;
    throw std::logic_error("unknown system key");
}

} // namespace

// Goes through the table rather than the file, so keys in the file that the table does not know
// are passed over without a message. Every variable ends up set, either from the file or from its
// built-in text.
void ReadSystemKeys(const platform::ini::IniFile& ini, const std::string& fileName,
                    std::vector<std::string>* problems) {
    for (const SystemKey& k : SystemKeyTable()) {
        const auto v = ini.value(k.section, k.key);
        // The "-" is a marker that is never shown. Being non-empty it sends a missing key on to
        // its built-in value, and the test of `v` below keeps that key out of the problems.
        std::string fault = v ? takeValue(k, *v) : std::string("-");
        if (fault.empty()) continue;
        takeValue(k, k.builtIn);
        if (v && problems)
            problems->push_back(fileName + ": [" + k.section + "] \"" + k.key + "\" = " + shared::ShownField(*v) + " " +
                                fault);
    }
    // Files of earlier versions hold the Burdick pair they were delivered with: offset 0 and column 1
    // (Beat). With it no TXB file converts, since every one starts with its header line, and the
    // Burdick dialog has no control for either value; that exact pair is read as today's delivered
    // one. Any other values stay as the file has them, and the file changes only when a conversion
    // writes its settings.
    if (BurdickOffset == 0 && BurdickColumn == 1)
        for (const char* key : {"offset", "RRI column"}) {
            // The built-in pair is offset 1 and column 2. A file that has offset 0 but no column
            // key therefore reads as 0 and 2, does not match the test above and keeps its offset.
            const SystemKey& k = keyOf("Burdick Format", key);
            takeValue(k, k.builtIn);
        }
}

// Each text and flag array is passed with the same last number as in ExportTextsFromFlags: 0 for
// the info flags, 1 for the others. A change to one of the two functions has to be made in the
// other as well.
void ExportFlagsFromTexts() {
    FlagsFromText(ExportInfoText, ExportInfoFlags, 0);
    FlagsFromText(ExportStatText, ExportStatFlags, 1);
    FlagsFromText(ExportHistText, ExportHistFlags, 1);
    FlagsFromText(ExportScatText, ExportPoincareFlags, 1);
    FlagsFromText(ExportCZFText, ExportCZFFlags, 1);
    FlagsFromText(ExportLombText, ExportLombFlags, 1);
    FlagsFromText(ExportARText, ExportARFlags, 1);
    FlagsFromText(ExportFFTText, ExportFFTFlags, 1);
}

// StoreSettingsInto writes the texts and does not look at the flags, so flags that were changed
// reach the file only if this has run before the settings are stored.
void ExportTextsFromFlags() {
    ExportInfoText = TextFromFlags(ExportInfoFlags, 0);
    ExportStatText = TextFromFlags(ExportStatFlags, 1);
    ExportHistText = TextFromFlags(ExportHistFlags, 1);
    ExportScatText = TextFromFlags(ExportPoincareFlags, 1);
    ExportCZFText = TextFromFlags(ExportCZFFlags, 1);
    ExportLombText = TextFromFlags(ExportLombFlags, 1);
    ExportARText = TextFromFlags(ExportARFlags, 1);
    ExportFFTText = TextFromFlags(ExportFFTFlags, 1);
}

// Works on the variables as they stand, so it belongs after ReadSystemKeys.
void ComputeDerivedSettings() {
    ExportFlagsFromTexts();

    // A resolution of 0.01 gives 100 points per Hz. The result is a whole number, so 0.03 gives 33
    // and is written back as 1/33, not as 0.03. The test guards the division while no resolution
    // has been read.
    if (g_arResolution > 0) ARPointsPerHz = static_cast<int>(std::nearbyint(1.0 / g_arResolution));

    if (SegmentLength > 0) {
        // Raises the percentage until the step, rounded to a whole number, is at least 1. With a
        // length of 30, 1 % is 0.3 and rounds to 0, while 2 % is 0.6 and rounds to 1, so the
        // overlap becomes 2. A length of 0 would keep the product at 0 for ever, hence the test
        // around the loop. The raised value is the setting itself and is stored in the file too.
        while (std::nearbyint(static_cast<double>(SegmentLength) * SegmentOverlap / 100.0) <= 0)
            ++SegmentOverlap;
    }
    // Without overlap the step is 100 %, a whole segment. LongTerm is taken as it is at this
    // moment, so a later change to it does not alter the step until this runs again.
    SegmentStep = (SegmentOverlapOn && LongTerm == 1) ? SegmentOverlap : 100;
}

// Clears the ini, the lines and the start-up state first, so a repeated load carries nothing over.
// The result is true only when no fault was found; a key that is merely missing is not a fault.
bool LoadSystemConfig(std::vector<std::string>* problems) {
    const std::string name = SystemFileNames[Edition()];
    SystemCfgPath = InProgramDir(name);
    SystemIni.clear();
    SystemIni.setOptions(platform::ini::Options{});
    SystemIni.setPath(SystemCfgPath);
    // Entry 0 is an empty filler, so line n of the file sits at index n. SystemCfgLineCount does
    // not count the filler, and RewriteSaveSettingsLine skips it.
    SystemCfgLines.assign(1, std::string());
    SystemCfgLineCount = 0;
    g_state = SystemState{};

    std::vector<std::string> faults;
    std::string read;
    const int readError = platform::sys::readWholeFile(SystemCfgPath, read);
    // A file that exists but is empty gives an empty string, not nullopt. It counts as read, and
    // its keys take their built-in values without a fault.
    const std::optional<std::string> bytes = readError == 0 ? std::optional<std::string>(std::move(read)) : std::nullopt;
    if (bytes) {
        // Raw pass: the lines as they are, for the line-2 rewrite.
        const std::vector<std::string> lines = platform::ini::splitLines(*bytes, &g_state.lineEnds);
        SystemCfgLines.insert(SystemCfgLines.end(), lines.begin(), lines.end());
        SystemCfgLineCount = static_cast<int32_t>(lines.size());
        // Ini pass.
        SystemIni.loadFromText(*bytes);
    } else {
        // The line count stays 0 on this path, so RewriteSaveSettingsLine later does nothing,
        // while WriteSystemConfig can still create the file once a setting has changed.
        faults.push_back(name + ": " +
                         (readError == ENOENT ? std::string("file not found")
                                              : "cannot be read (" + platform::sys::errorText(readError) + ")"));
        // The program relies on these two lines coming first.
        SystemIni.writeString("settings", "savesett.", keyOf("settings", "savesett.").builtIn);
    }
    // This also runs when the file could not be read: the ini then holds just the save mode, and
    // all other variables get their built-in values with no further messages.
    ReadSystemKeys(SystemIni, name, &faults);
    ComputeDerivedSettings();

    g_state.failed = !faults.empty();
    // Taken after the derived settings, so that a raised overlap or a resolution rounded to whole
    // points counts as the starting state and not as a change by the user.
    RememberStartupSettings();

    // Appends, because the caller's list may already hold the faults of the option files.
    if (problems) problems->insert(problems->end(), faults.begin(), faults.end());
    return faults.empty();
}

// The option files are loaded ahead of the system file because LoadSystemConfig ends in
// RememberStartupSettings, which records the loaded options as well. `message` is left untouched
// when everything could be read.
bool LoadStartupSettings(std::string& message) {
    std::vector<std::string> problems;
    const int e = Edition();
    LoadOptionSet(CustomFileNames[e], osCustom, &problems);
    LoadOptionSet(StandardFileNames[e], osStandard, &problems);
    LoadOptionSet(PresentationFileNames[e], osPresentation, &problems);
    LoadCommonOptions(&problems);
    LoadSystemConfig(&problems);
    if (problems.empty()) return true;

    // Keeps the message box to a readable height: 15 problems show as 12 lines and "... and 3
    // more."
    constexpr std::size_t kShown = 12;
    std::string text = "Some settings could not be read. The program uses its built-in values for them:";
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
        text += "\n" + problems[i];
    if (problems.size() > kShown) text += "\n... and " + std::to_string(problems.size() - kShown) + " more.";
    text += "\n\nFolder: " + ProgramDir;
    message = text;
    return false;
}

void RememberStartupSettings() {
    RememberLoadedOptions();
    g_state.loadedSaveMode = SaveSettingsMode;
    // The settings are stored into a copy, so taking the snapshot leaves SystemIni as it was read.
    // systemSettingsChanged builds its text in the same way, which is what makes the two
    // comparable.
    platform::ini::IniFile copy = SystemIni;
    StoreSettingsInto(copy);
    g_state.snapshot = copy.text();
}

// ---- Close --------------------------------------------------------------------------------------

void StoreSettingsInto(platform::ini::IniFile& ini) {
    // The table row for the resolution points at g_arResolution, while the program changes
    // ARPointsPerHz, so the value is converted back before the loop reads it: 100 points give
    // 0.01.
    if (ARPointsPerHz > 0) g_arResolution = 1.0 / ARPointsPerHz;
    // Lists only part of the table. Keys left out, such as "Data directory", "savesett." and those
    // of the file format sections, keep the text the ini already has, so a new setting that should
    // be saved here needs a row in both places.
    static const char* const order[][2] = {
        {"System", "Results directory"},
        {"System", "where"},
        {"System", "info"},
        {"System", "stat"},
        {"System", "hist"},
        {"System", "scat"},
        {"System", "czf"},
        {"System", "lo"},
        {"System", "ar"},
        {"System", "fft"},
        {"System", "export"},
        {"System", "onexit"},
        {"System", "time format"},
        {"System", "time axis"},
        {"System", "tsegment"},
        {"System", "ol"},
        {"System", "overlap"},
        {"System", "nu"},
        {"Statistics", "NN"},
        {"Statistics", "NNcustom"},
        {"Statistics", "decimals1"},
        {"Statistics", "decimals2"},
        {"Lomb", "Power"},
        {"Lomb", "Smooth"},
        {"Sequential FFT", "default screen"},
        {"System", "screen"},
        {"Freq. Limits", "ulf-enable"},
        {"Freq. Limits", "f-ulf-min"},
        {"Freq. Limits", "f-ulf-max"},
        {"Freq. Limits", "vlf-enable"},
        {"Freq. Limits", "f-vlf-min"},
        {"Freq. Limits", "f-vlf-max"},
        {"Freq. Limits", "lf-enable"},
        {"Freq. Limits", "f-lf-min"},
        {"Freq. Limits", "f-lf-max"},
        {"Freq. Limits", "hf-enable"},
        {"Freq. Limits", "f-hf-min"},
        {"Freq. Limits", "f-hf-max"},
        {"Freq. Limits", "vhf-enable"},
        {"Freq. Limits", "f-vhf-min"},
        {"Freq. Limits", "f-vhf-max"},
        {"Scale", "RRI/HR"},
        {"Scale", "auto"},
        {"Scale", "RRImin"},
        {"Scale", "RRImax"},
        {"Scale", "HRmin"},
        {"Scale", "HRmax"},
        {"AR", "resolution"},
        {"Edit", "auto"},
        {"Edit", "ID"},
        {"Edit", "corr"},
        {"Edit", "nr rri"},
        {"Edit", "proc"},
        {"Edit", "sd"},
    };
    for (const auto& [section, key] : order)
        ini.writeString(section, key, currentText(keyOf(section, key)));
}

// WriteSystemConfig saves SystemIni as it stands and does not store the settings itself, so this
// has to be called before it.
void StoreSettingsInIni() {
    StoreSettingsInto(SystemIni);
}

namespace {

// Starts from the present SystemIni, so an entry written straight into the ini since start-up
// counts as a change just as a changed variable does.
bool systemSettingsChanged() {
    platform::ini::IniFile copy = SystemIni;
    StoreSettingsInto(copy);
    return copy.text() != g_state.snapshot;
}

} // namespace

// A file that was read without faults is saved on each call, changed or not. Leaving a faulty file
// alone returns true, since that is intended and there is nothing to tell the user.
bool WriteSystemConfig(std::string& failure) {
    if (g_state.failed && !systemSettingsChanged()) return true; // keep the user's faulty file to mend
    if (SystemIni.save(SystemCfgPath)) return true;
    failure = "The system settings could not be saved to " + SystemCfgPath + " (" +
              platform::sys::errorText(SystemIni.saveError()) + ").";
    return false;
}

// Works on the raw lines and not on SystemIni, so comments, order, spacing and all other values
// come back as they were read. Settings changed during the session are not saved this way.
bool RewriteSaveSettingsLine(std::string& failure) {
    if (SystemCfgLineCount <= 0) return true; // nothing was read, so there is nothing to keep
    // With the mode unchanged a rewrite would gain nothing, so a file that had faults is left
    // untouched.
    if (g_state.failed && SaveSettingsMode == g_state.loadedSaveMode) return true;
    const std::string entry = "savesett.=" + std::to_string(SaveSettingsMode);

    std::vector<std::string> lines(SystemCfgLines.begin() + 1,
                                   SystemCfgLines.begin() + 1 + SystemCfgLineCount);
    std::vector<std::string> ends = g_state.lineEnds;
    // Keeps one ending for each line, which the joining loop below relies on. The line count is
    // above 0 here, so front() on the next line is valid.
    ends.resize(lines.size(), "\r\n");
    // Added lines follow the style of the file's first line. Its ending is empty when the file is
    // a single line without a line break, and then "\r\n" is used.
    const std::string newline = ends.front().empty() ? std::string("\r\n") : ends.front();

    // The save-mode entry is line 2 of a sound file; it is looked for rather than line 2 overwritten
    // blindly, so a file arranged otherwise loses no line.
    std::size_t at = std::string::npos;
    // Empty until the first header, so an entry that stands before any section is not taken for
    // the save mode.
    std::string section;
    for (std::size_t i = 0; i < lines.size() && at == std::string::npos; ++i) {
        std::string_view t = lines[i];
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.remove_prefix(1);
        if (!t.empty() && t.front() == '[') {
            const std::size_t close = t.find(']');
            // In "[settings]" the bracket closes at index 9, so 8 characters from index 1 give the
            // name. A header without a closing bracket leaves the previous section in force.
            if (close != std::string_view::npos) section = std::string(trimmed(t.substr(1, close - 1)));
            continue;
        }
        const std::size_t eq = t.find('=');
        if (t.empty() || t.front() == ';' || eq == std::string_view::npos) continue;
        // Case and blanks around the name do not matter, so " SaveSett. = 2" under "[Settings]" is
        // found. The loop stops at the first match, and later duplicates stay as they are.
        if (sameText(section, "settings") && sameText(trimmed(t.substr(0, eq)), "savesett.")) at = i;
    }
    if (at != std::string::npos) {
        // Replaces the whole line, including any indentation, but not its ending, which is kept
        // apart in `ends`. A last line without a line break stays without one.
        lines[at] = entry;
    } else {
        lines.insert(lines.begin(), {"[settings]", entry});
        ends.insert(ends.begin(), {newline, newline});
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += lines[i] + ends[i];
    // SystemCfgLines is not updated, so another call starts again from the lines read at start-up
    // and replaces the entry with the mode of that moment.
    if (const int err = platform::sys::writeFileAtomically(SystemCfgPath, out); err != 0) {
        failure = "The system settings could not be saved to " + SystemCfgPath + " (" +
                  platform::sys::errorText(err) + ").";
        return false;
    }
    return true;
}

} // namespace tavrin
