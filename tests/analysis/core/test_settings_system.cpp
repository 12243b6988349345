// The system file: every key's type, range and built-in value, the derived values, the start-up
// message, the write-back at close in its three save modes, and decimals in the user's notation.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/core/OptionFiles.h"
#include "analysis/core/SettingsShown.h"
#include "analysis/core/SystemConfig.h"
#include "analysis/core/Variable.h"
#include "platform/ini/IniFile.h"
#include "shared/NumberText.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::readFile;
using testing_support::ScriptedUi;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

std::string I(long long v) {
    return std::to_string(v);
}
std::string B(bool v) {
    return v ? "1" : "0";
}
std::string D(double v) {
    char buf[40];
    // 15 significant digits hide the binary rounding of a double: 0.003 prints as "0.003", where
    // 17 digits would show the error. Numbers below 15 digits are printed without an exponent, so
    // 1e10 gives "10000000000".
    std::snprintf(buf, sizeof buf, "%.15g", v); // the tests run under the C locale
    return buf;
}
std::string ones(int n) {
    return std::string(static_cast<std::size_t>(n), '1');
}

// Describes one key and the texts to try on it. The builder functions below fill in the usual
// trial texts for a kind of key, so a table line needs only the names, the built-in value, the
// limits and a getter.
struct Row {
    const char* section;
    const char* key;
    std::string builtIn;                                 // as the getter shows it
    std::vector<std::pair<std::string, std::string>> ok; // stored text -> getter text
    std::vector<std::string> bad;                        // each gives one fault and the built-in
    std::function<std::string()> get;
};

// Tries both limits, the values just outside them and a text. For limits 1 to 100 the accepted
// texts are "1" and "100" and the rejected ones "0", "101" and "x". The limits are long long so
// that one below or above the 32-bit range can still be computed.
Row integer(const char* s, const char* k, long long def, long long lo, long long hi,
            std::function<std::string()> get) {
    return {s, k, I(def), {{I(lo), I(lo)}, {I(hi), I(hi)}}, {I(lo - 1), I(hi + 1), "x"}, std::move(get)};
}
// A flag is stored as a number, and a number other than 0 counts as true, so "-3" is accepted and
// shown as "1". A word such as "yes" is a fault and leaves the built-in value.
Row boolean(const char* s, const char* k, bool def, std::function<std::string()> get) {
    return {s, k, B(def), {{"0", "0"}, {"1", "1"}, {"-3", "1"}}, {"yes"}, std::move(get)};
}
// Free text has no rejected form, so the bad list is empty. The trial path has a blank inside,
// which reading must keep.
Row text(const char* s, const char* k, std::function<std::string()> get) {
    return {s, k, "", {{"/a b/c", "/a b/c"}}, {}, std::move(get)};
}
// The value is held to four characters: "ABCDE" is cut to "ABCD" without a fault, and shorter
// texts stay as they are, in the case they were written in.
Row text4(const char* s, const char* k, const char* def, std::function<std::string()> get) {
    return {s, k, def, {{"ABCDE", "ABCD"}, {"csv", "csv"}}, {}, std::move(get)};
}
// A selection text needs at least n characters. A longer one is accepted and kept whole, so with n
// = 6 seven characters come back as seven, while five are a fault and bring back the built-in text
// of n ones.
Row flags(const char* s, const char* k, int n, std::function<std::string()> get) {
    return {s,
            k,
            ones(n),
            {{std::string(n, '0'), std::string(n, '0')}, {ones(n) + "0", ones(n) + "0"}},
            {ones(n - 1)},
            std::move(get)};
}
// Point and comma both serve as decimal mark, and an exponent is allowed. The getter shows the
// value with a point, so "0,5" is expected back as "0.5", while two commas in one text make it no
// number.
Row decimal(const char* s, const char* k, double def, std::function<std::string()> get) {
    return {
        s, k, D(def), {{"0,5", "0.5"}, {"-2.25", "-2.25"}, {"1e3", "1000"}}, {"x", "1,2,3"}, std::move(get)};
}

// Every key of the system file. Built-in values are those of the delivered file; the ranges are the
// width of each variable, narrowed where a value outside would stall or break later code.
std::vector<Row> keyTable() {
    const long long lo = -2147483648LL, hi = 2147483647LL;
    // The resolution is checked through the value derived from it, so this getter has to run the
    // derivation before it reads ARPointsPerHz. Without that call it would show the result of an
    // earlier derivation or of the reset.
    auto arPoints = [] {
        ComputeDerivedSettings();
        return I(ARPointsPerHz);
    };
    // The getters read the globals when they are called, not when the table is built, so one table
    // serves any number of reads. Some keys fill one element of an array: "NNcustom" is element 2
    // of NNThresholds, and the bands ulf, vlf, lf, hf and vhf are elements 0 to 4 of
    // FrequencyBands. A new system key needs a line here, or the count check fails.
    return {
        integer("settings", "savesett.", 0, lo, hi, [] { return I(SaveSettingsMode); }),
        text("System", "Data directory", [] { return DataFolder; }),
        text("System", "Results directory", [] { return ResultsFolder; }),
        text("System", "where", [] { return ExportFileName; }),
        flags("System", "info", 6, [] { return ExportInfoText; }),
        flags("System", "stat", 24, [] { return ExportStatText; }),
        flags("System", "hist", 6, [] { return ExportHistText; }),
        flags("System", "scat", 16, [] { return ExportScatText; }),
        flags("System", "czf", 14, [] { return ExportCZFText; }),
        flags("System", "lo", 27, [] { return ExportLombText; }),
        flags("System", "ar", 27, [] { return ExportARText; }),
        flags("System", "fft", 27, [] { return ExportFFTText; }),
        boolean("System", "export", false, [] { return B(ExportEnabled); }),
        boolean("System", "onexit", false, [] { return B(ExportOnExit); }),
        integer("System", "default format", 1, 1, 21, [] { return I(InputFormat); }),
        integer("System", "screen", 1, 1, 3, [] { return I(ActiveOptionSet); }),
        integer("System", "Report format", 0, lo, hi, [] { return I(ReportFormat); }),
        boolean("System", "time format", false, [] { return B(ActualTime); }),
        boolean("System", "time axis", true, [] { return B(TimeAxisHMS); }),
        integer("System", "tsegment", 300, 1, hi, [] { return I(SegmentLength); }),
        integer("System", "ol", 50, 1, 100, [] { return I(SegmentOverlap); }),
        boolean("System", "overlap", false, [] { return B(SegmentOverlapOn); }),
        boolean("System", "nu", false, [] { return B(NormalizedUnits); }),
        integer("System", "max. segments", 1000, 2, 10000, [] { return I(MaxSegments); }),
        integer("Statistics", "NN", 0, 0, 2, [] { return I(NNThresholdIndex); }),
        integer("Statistics", "NNcustom", 100, 0, 65535, [] { return I(NNThresholds[2]); }),
        integer("Statistics", "decimals1", 2, 0, 10, [] { return I(DecimalsBasic); }),
        integer("Statistics", "decimals2", 3, 0, 10, [] { return I(DecimalsExtended); }),
        boolean("Lomb", "Power", true, [] { return B(LombPower); }),
        boolean("Lomb", "Smooth", false, [] { return B(LombSmooth); }),
        integer("CSV Format", "RRI column", 2, 0, 255, [] { return I(CsvColumn); }),
        integer("CSV Format", "offset", 1, lo, hi, [] { return I(CsvOffset); }),
        decimal("CSV Format", "gain", 1, [] { return D(CsvGain); }),
        integer("CSV Format", "ECG format", 2, -32768, 32767, [] { return I(CsvEcgFormat); }),
        integer("Burdick Format", "RRI column", 2, 0, 255, [] { return I(BurdickColumn); }),
        integer("Burdick Format", "offset", 1, lo, hi, [] { return I(BurdickOffset); }),
        decimal("Burdick Format", "gain", 1, [] { return D(BurdickGain); }),
        integer("Burdick Format", "ECG format", 0, -32768, 32767, [] { return I(BurdickEcgFormat); }),
        boolean("Burdick Format", "remove ect", false, [] { return B(BurdickRemoveEctopics); }),
        integer("Burdick Format", "max. dRRI", 20, -32768, 32767, [] { return I(BurdickMaxDRRI); }),
        integer("Mortara Format", "sampling rate", 1000, 1, 32767, [] { return I(MortaraSamplingRate); }),
        boolean("Mortara Format", "remove ect", false, [] { return B(MortaraRemoveEctopics); }),
        integer("Mortara Format", "max. dRRI", 20, -32768, 32767, [] { return I(MortaraMaxDRRI); }),
        integer("Mortara Format", "nr. RRI", 10, 1, 32767, [] { return I(MortaraRRINumber); }),
        integer("Mini-Logger Format", "RRI column", 0, 0, 255, [] { return I(MiniLoggerColumn); }),
        integer("Mini-Logger Format", "offset", 0, lo, hi, [] { return I(MiniLoggerOffset); }),
        text4("Text Format", "file extension", "TXT", [] { return TextFileExtension; }),
        decimal("Text Format", "scale", 1, [] { return D(TextScale); }),
        integer("Text Format", "offset", 0, 0, 255, [] { return I(TextOffset[2]); }),
        integer("Text Format", "RRI column", 0, 0, 255, [] { return I(TextColumn[2]); }),
        decimal("Text Format", "gain", 1, [] { return D(TextGain[2]); }),
        integer("Text Format", "ECG format", 0, 0, 255, [] { return I(TextDataFormat[2]); }),
        integer("Zymed Format", "ECG format (one)", 0, -32768, 32767, [] { return I(ZymedEcgFormat); }),
        boolean("Zymed Format", "APC", true, [] { return B(BeaExcludeAPC); }),
        boolean("Zymed Format", "SUBTYPE", false, [] { return B(BeaExcludeSubtype); }),
        boolean("Zymed Format", "ARFCT", true, [] { return B(BeaExcludeArtifact); }),
        boolean("Zymed Format", "AESC", true, [] { return B(BeaExcludeAESC); }),
        boolean("Zymed Format", "remove ect", false, [] { return B(ZymedRemoveEctopics); }),
        integer("Zymed Format", "max. dRRI", 20, -32768, 32767, [] { return I(ZymedMaxDRRI); }),
        integer("Finometer Format", "RRI column", 6, 0, 255, [] { return I(FinometerColumn); }),
        integer("Finometer Format", "Markers column", 7, 0, 255, [] { return I(FinometerMarkerColumn); }),
        integer("Finometer Format", "offset", 0, lo, hi, [] { return I(FinometerOffset); }),
        decimal("Finometer Format", "gain", 1, [] { return D(FinometerGain); }),
        integer("Finometer Format", "ECG format", 0, -32768, 32767, [] { return I(FinometerEcgFormat); }),
        text4("Finometer Format", "file extension", "OUT", [] { return FinometerExtension; }),
        boolean("Finometer Format", "show markers", true, [] { return B(FinometerShowMarkers); }),
        boolean("Reynolds Dat Format", "aberrant", true, [] { return B(ReynoldsRemoveAberrant); }),
        boolean("Reynolds Dat Format", "inhibited", true, [] { return B(ReynoldsRemoveInhibited); }),
        boolean("Reynolds Dat Format", "paced", true, [] { return B(ReynoldsRemovePaced); }),
        boolean("Reynolds Dat Format", "hrvexc", true, [] { return B(ReynoldsRemoveHrvExcluded); }),
        boolean("Markers", "show", true, [] { return B(ShowMarkers); }),
        integer("Sequential FFT", "default screen", 1, 0, 10, [] { return I(FFTSeqGraph); }),
        decimal("Freq. Limits", "f-ulf-min", 0, [] { return D(FrequencyBands.Low[0]); }),
        decimal("Freq. Limits", "f-ulf-max", 0.003, [] { return D(FrequencyBands.High[0]); }),
        decimal("Freq. Limits", "f-vlf-min", 0.003, [] { return D(FrequencyBands.Low[1]); }),
        decimal("Freq. Limits", "f-vlf-max", 0.04, [] { return D(FrequencyBands.High[1]); }),
        decimal("Freq. Limits", "f-lf-min", 0.04, [] { return D(FrequencyBands.Low[2]); }),
        decimal("Freq. Limits", "f-lf-max", 0.15, [] { return D(FrequencyBands.High[2]); }),
        decimal("Freq. Limits", "f-hf-min", 0.15, [] { return D(FrequencyBands.Low[3]); }),
        decimal("Freq. Limits", "f-hf-max", 0.4, [] { return D(FrequencyBands.High[3]); }),
        decimal("Freq. Limits", "f-vhf-min", 0.4, [] { return D(FrequencyBands.Low[4]); }),
        decimal("Freq. Limits", "f-vhf-max", 1, [] { return D(FrequencyBands.High[4]); }),
        boolean("Freq. Limits", "ulf-enable", true, [] { return B(FrequencyBands.Enabled[0]); }),
        boolean("Freq. Limits", "vlf-enable", true, [] { return B(FrequencyBands.Enabled[1]); }),
        boolean("Freq. Limits", "lf-enable", true, [] { return B(FrequencyBands.Enabled[2]); }),
        boolean("Freq. Limits", "hf-enable", true, [] { return B(FrequencyBands.Enabled[3]); }),
        boolean("Freq. Limits", "vhf-enable", false, [] { return B(FrequencyBands.Enabled[4]); }),
        integer("Scale", "RRI/HR", 1, 1, 2, [] { return I(RriHrMode); }),
        integer("Scale", "auto", 1, lo, hi, [] { return I(AutoScale); }),
        integer("Scale", "RRImin", 300, lo, hi, [] { return I(RRScaleMin); }),
        integer("Scale", "RRImax", 1500, lo, hi, [] { return I(RRScaleMax); }),
        integer("Scale", "HRmin", 40, lo, hi, [] { return I(HRScaleMin); }),
        integer("Scale", "HRmax", 200, lo, hi, [] { return I(HRScaleMax); }),
        // 1 / resolution, nearest integer: 1 / 0.01 = 100, 1 / 0.0001 = 10000, 1 / 0,25 = 4.
        {"AR",
         "resolution",
         "100",
         {{"0.0001", "10000"}, {"1", "1"}, {"0,25", "4"}},
         {"0", "1.5", "-1", "x"},
         arPoints},
        boolean("Edit", "auto", false, [] { return B(EditAutoMode); }),
        integer("Edit", "ID", 0, 0, 255, [] { return I(EditIdentification); }),
        integer("Edit", "corr", 1, 0, 255, [] { return I(EditCorrection); }),
        integer("Edit", "nr rri", 20, 2, 255, [] { return I(EditBeatCount); }),
        integer("Edit", "proc", 20, 0, 255, [] { return I(EditPercent); }),
        decimal("Edit", "sd", 1.5, [] { return D(EditSDFactor); }),
        integer("Chart Format", "offset", 0, lo, hi, [] { return I(ChartOffset); }),
        integer("Chart Format", "RRI column", 0, 0, 255, [] { return I(ChartColumn); }),
        decimal("Chart Format", "gain", 1, [] { return D(ChartGain); }),
        integer("Chart Format", "ECG format", 0, 0, 255, [] { return I(ChartDataFormat); }),
        integer("Nexfin Format", "RRI column", 2, 0, 255, [] { return I(NexfinColumn); }),
        integer("Nexfin Format", "offset", 1, lo, hi, [] { return I(NexfinOffset); }),
        decimal("Nexfin Format", "gain", 1, [] { return D(NexfinGain); }),
        integer("Nexfin Format", "ECG format", 0, 0, 255, [] { return I(NexfinDataFormat); }),
    };
}

// Reads a file holding only `key` = `value` (or nothing) into fresh program data.
std::vector<std::string> readOne(const Row& r, const std::string* value) {
    // The globals are reset for each read, so a value left by the previous trial text cannot pass
    // for the built-in one.
    ResetProgramData();
    ApplyEditionLetter('b');
    platform::ini::IniFile ini;
    // A null pointer and an empty string are different cases: null leaves the key out of the file
    // altogether, while an empty string writes the key with nothing after the equals sign.
    ini.loadFromText(value ? "[" + std::string(r.section) + "]\r\n" + r.key + "=" + *value + "\r\n" : "");
    std::vector<std::string> problems;
    ReadSystemKeys(ini, "sys.cfg", &problems);
    return problems;
}

// A program folder holding the delivered files.
struct Folder {
    // Constructing one also resets the program data and points ProgramDir at the new folder, so a
    // test makes its Folder before it sets any globals. There is no destructor to put the globals
    // back, so the next test has to reset them itself.
    TempDir dir;
    Folder() {
        ResetProgramData();
        ApplyEditionLetter('b');
        ProgramDir = dir.path();
        for (const auto& e : std::filesystem::directory_iterator(VX_DATA_DIR))
            if (e.is_regular_file())
                std::filesystem::copy_file(e.path(), dir.path() + "/" + e.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    std::string system() const { return readFile(file("ZIVUdezar.cfg")); }
    void setSystem(const std::string& bytes) const { writeFile(file("ZIVUdezar.cfg"), bytes); }
};

std::string withLine2(const std::string& bytes, const std::string& line2) {
    const std::size_t a = bytes.find('\n') + 1;
    const std::size_t b = bytes.find('\n', a);
    const bool cr = bytes[b - 1] == '\r';
    return bytes.substr(0, a) + line2 + bytes.substr(cr ? b - 1 : b);
}

// Sets an environment variable for the length of a scope and puts the former state back at its
// end, so a failed ASSERT that leaves the test early does not hand the changed locale to later
// tests.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid after the environment changes. The flag tells a variable
        // that was set but empty from one that was not set, which must be removed again and not
        // left empty.
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
        setenv(name, value, 1);
    }
    ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must live at least as long as the object; the string
    // literals used here do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

} // namespace

// A decimal and a whole-number key written each way a number or no number can be: the value the text
// writes, or the key named with why its text is none and the built-in value kept (by hand).
TEST(SystemKeys, NumbersAreReadWholeOrNamedWithTheBuiltInKept) {
    const std::string digits400(400, '9'), shown400 = std::string(40, '9') + "...";
    // The same text is tried on a decimal key and on a whole-number key, because the rules differ:
    // "1e-400" is 0 for the decimal but a fault for the whole number, "0x10" is 16 only for the
    // whole number, and "1e10" fits the decimal but not 32 bits.
    struct Case {
        std::string text;
        // A leading blank marks an expected fault. It cannot be mistaken for a value, since the
        // getters of these two keys print numbers without blanks, and it also supplies the space
        // between the quoted text and the reason in the message.
        std::string sd, rriMin; // the value read, or " " + why the key's text is none
    } cases[] = {
        {"1e999", " is too large to hold", " is too large to hold"},
        {"-1e999", " is too large to hold", " is too large to hold"},
        {"1e-400", "0", " is too small to hold"}, // no whole 0 the file wrote
        {"12abc", " is no number", " is no number"},
        {"20:00:00", " is no number", " is no number"},
        {"", " is empty", " is empty"},
        {"nan", " is not a number (nan)", " is not a number (nan)"},
        {"inf", " is infinite", " is infinite"},
        {" 7 ", "7", "7"},
        {"0x10", " is no number", "16"}, // whole numbers may be hexadecimal, as the ini rules have it
        {"1,5", "1.5", " is no number"},
        {"3.", "3", "3"},
        {"10.5", "10.5", " is no whole number"},
        {"1e2", "100", "100"},
        {"99999999999", "99999999999", " must lie between -2147483648 and 2147483647"},
        {"1e10", "10000000000", " must lie between -2147483648 and 2147483647"},
        {digits400, " is too large to hold", " is too large to hold"},
    };
    const std::vector<Row> rows = keyTable();
    // Looks a line up by key name alone and returns a copy. The name must exist and be unique in
    // the table, which "sd" and "RRImin" are: names such as "offset" occur in several sections,
    // and a missing one would dereference the end iterator.
    auto row = [&](const char* key) {
        return *std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return std::string(r.key) == key; });
    };
    const Row sd = row("sd"), rriMin = row("RRImin");
    for (const Case& c : cases) {
        for (const auto& [r, want] : {std::pair{sd, c.sd}, std::pair{rriMin, c.rriMin}}) {
            SCOPED_TRACE(std::string(r.key) + " = \"" + c.text.substr(0, 20) + "\"");
            const std::vector<std::string> problems = readOne(r, &c.text);
            if (want.front() != ' ') {
                // The text after << is evaluated only when the check fails, that is when there is
                // a problem to show, so front() is not called on an empty list.
                EXPECT_TRUE(problems.empty()) << problems.front();
                EXPECT_EQ(r.get(), want);
                continue;
            }
            // This has to be an ASSERT, since the next lines index the first problem and would
            // read past an empty list if the test went on.
            ASSERT_EQ(problems.size(), 1u);
            // The system file's messages quote up to 40 characters, twice as many as those of the
            // option files, before the dots.
            const std::string shown = c.text.size() > 40 ? shown400 : c.text;
            EXPECT_EQ(problems[0], "sys.cfg: [" + std::string(r.section) + "] \"" + r.key + "\" = \"" + shown + "\"" + want);
            EXPECT_EQ(r.get(), r.builtIn);
        }
    }
}

TEST(SystemKeys, EveryKeyTypeRangeAndBuiltInValue) {
    const std::vector<Row> rows = keyTable();
    // Ties this table to the program's own one by size, so a key added there without a line here
    // is noticed. The names are not compared at this point.
    EXPECT_EQ(rows.size(), SystemKeyTable().size());
    for (const Row& r : rows) {
        const std::string name = std::string("[") + r.section + "] " + r.key;
        // A key that is not in the file is no fault: it silently takes its built-in value. Only a
        // text that is there and cannot be used is reported.
        EXPECT_TRUE(readOne(r, nullptr).empty()) << name;
        EXPECT_EQ(r.get(), r.builtIn) << name << " missing";
        for (const auto& [stored, shown] : r.ok) {
            EXPECT_TRUE(readOne(r, &stored).empty()) << name << " = " << stored;
            EXPECT_EQ(r.get(), shown) << name << " = " << stored;
        }
        for (const std::string& stored : r.bad) {
            const std::vector<std::string> problems = readOne(r, &stored);
            ASSERT_EQ(problems.size(), 1u) << name << " = " << stored;
            // rfind with start position 0 can match only at the very beginning, so this asks
            // whether the message starts with the file, section, key and quoted text. The reason
            // after it differs from key to key and is left open here.
            EXPECT_EQ(problems[0].rfind("sys.cfg: [" + std::string(r.section) + "] \"" + r.key + "\" = \"" +
                                            stored + "\" ",
                                        0),
                      0u)
                << problems[0];
            EXPECT_EQ(r.get(), r.builtIn) << name << " = " << stored;
        }
    }
}

TEST(SystemKeys, DeliveredFileHoldsTheBuiltInValues) {
    ScriptedUi ui;
    Folder f;
    EXPECT_TRUE(LoadStartupSettings());
    EXPECT_TRUE(ui.messages.empty());
    for (const Row& r : keyTable())
        EXPECT_EQ(r.get(), r.builtIn) << r.section << "/" << r.key;
    EXPECT_EQ(SystemCfgLineCount, 154);
    EXPECT_EQ(SystemCfgLines[1], "[settings]");
    EXPECT_EQ(SystemCfgLines[2], "savesett.=0");
    // Loading must not write: the file in use still equals its default copy byte for byte after a
    // start.
    EXPECT_EQ(readFile(f.file("ZIVUdezar.cfg")), readFile(f.file("ZIVUdezar.qdc")));
}

// Files of earlier versions hold the Burdick offset 0 and column 1 they were delivered with, a pair
// that converts no TXB file and that no dialog changes: that pair alone reads as today's delivered
// one.
TEST(SystemKeys, EarlierDeliveredBurdickPairReadsAsToday) {
    // Only the two old values together are converted, whichever comes first in the file.
    // "offset=0" alone stays 0 beside the built-in column 2, column 1 alone stays 1 beside the
    // built-in offset 1, and 0 with column 3 is taken as written.
    struct Case {
        const char* stored; // lines of [Burdick Format]
        int offset, column; // as read
    } cases[] = {
        {"offset=0\r\nRRI column=1\r\n", 1, 2},
        {"RRI column=1\r\noffset=0\r\n", 1, 2},
        {"", 1, 2},
        {"offset=0\r\n", 0, 2},
        {"RRI column=1\r\n", 1, 1},
        {"offset=0\r\nRRI column=3\r\n", 0, 3},
        {"offset=2\r\nRRI column=1\r\n", 2, 1},
        {"offset=1\r\nRRI column=2\r\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ResetProgramData();
        ApplyEditionLetter('b');
        const std::string text = std::string("[Burdick Format]\r\n") + c.stored;
        platform::ini::IniFile ini;
        ini.loadFromText(text);
        std::vector<std::string> problems;
        ReadSystemKeys(ini, "sys.cfg", &problems);
        // The conversion is silent, so a user with such an old file sees no message at the start.
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(BurdickOffset, c.offset);
        EXPECT_EQ(BurdickColumn, c.column);
    }
}

TEST(SystemStartup, DerivedValues) {
    // The last two members are what the overlap percentage and the step must be afterwards. The
    // step follows the overlap only when the overlap is on and longTerm is 1; with either missing
    // it is 100, while the overlap value itself is kept.
    struct Case {
        int32_t length, step;
        bool overlap;
        int longTerm;
        int32_t overlapAfter, stepAfter;
    };
    // nearbyint(length * ol / 100) must exceed 0: 1 * 50 / 100 = 0.5 rounds to 0 (even), 0.51 to 1;
    // 3 * 16 / 100 = 0.48 rounds to 0, 3 * 17 / 100 = 0.51 to 1.
    const Case cases[] = {
        {1, 50, true, 1, 51, 51},      {300, 50, true, 1, 50, 50}, {300, 50, false, 1, 50, 100},
        {300, 50, true, 0, 50, 100},   {3, 10, true, 1, 17, 17},   {2, 25, true, 1, 26, 26},
        {300, 100, true, 1, 100, 100},
    };
    for (const Case& c : cases) {
        // The inputs are set straight into the globals, without a file, so the reset has to come
        // first and the derivation last. In the case of length 2 and overlap 25, 2 * 25 / 100 =
        // 0.5 rounds to 0, so the overlap is raised to 26, which gives 0.52 and rounds to 1.
        ResetProgramData();
        LongTerm = c.longTerm;
        SegmentLength = c.length;
        SegmentOverlap = c.step;
        SegmentOverlapOn = c.overlap;
        ComputeDerivedSettings();
        EXPECT_EQ(SegmentOverlap, c.overlapAfter) << c.length << "/" << c.step;
        EXPECT_EQ(SegmentStep, c.stepAfter) << c.length << "/" << c.step;
    }

    ResetProgramData();
    ApplyEditionLetter('b');
    platform::ini::IniFile ini;
    ini.loadFromText("[System]\r\ninfo=101010\r\nstat=000000000000000000000001\r\nczf=11111111111111\r\n"
                     "fft=100000000000000000000000001\r\n");
    // The list of problems is optional: a null pointer is accepted where the caller does not want
    // the messages.
    ReadSystemKeys(ini, "sys.cfg", nullptr);
    ComputeDerivedSettings();
    const std::array<bool, 6> info = {true, false, true, false, true, false}; // character 1 is flag 0
    EXPECT_EQ(ExportInfoFlags, info);
    // These flags are indexed by character position from 1, unlike the info flags, which start at
    // 0. The single 1 at the end of the 24 characters is therefore flag 24, and the two ones of
    // the fft text are flags 1 and 27.
    EXPECT_TRUE(ExportStatFlags[24]);
    EXPECT_FALSE(ExportStatFlags[23]);
    EXPECT_TRUE(ExportFFTFlags[1] && ExportFFTFlags[27] && !ExportFFTFlags[2]);
    // The long-term edition has the CZF window, so its selection is loaded too.
    EXPECT_TRUE(ExportCZFFlags[1] && ExportCZFFlags[14]);
}

TEST(SystemStartup, OneMessageNamesEveryFault) {
    ScriptedUi ui;
    Folder f;
    std::filesystem::remove(f.file("adpres.cfg"));
    std::string sys = f.system();
    sys.replace(sys.find("tsegment=300"), 12, "tsegment=0");
    sys.replace(sys.find("NN=0"), 4, "NN=abc");
    // Splits the line of 24 ones: "stat" keeps three of them, which is too short, and the
    // remaining 23 end up on a line of their own behind "x=", a key the program does not have.
    sys.replace(sys.find("stat=1"), 6, "stat=111\r\nx=1");
    f.setSystem(sys);

    EXPECT_FALSE(LoadStartupSettings());
    // Four faults in two files give one message box, so the user confirms once. The loop below
    // looks for each part separately and does not fix the order in which they stand in the text.
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& m = ui.messages[0].text;
    for (const char* part : {"adpres.cfg: file not found", "[System] \"tsegment\" = \"0\" must be at least 1",
                             "[Statistics] \"NN\" = \"abc\" is no number",
                             "[System] \"stat\" = \"111\" is shorter than 24 characters"})
        EXPECT_NE(m.find(part), std::string::npos) << part << "\n" << m;
    EXPECT_EQ(SegmentLength, 300);
    EXPECT_EQ(NNThresholdIndex, 0);
    EXPECT_EQ(ExportStatText, ones(24));
    EXPECT_EQ(OptionTable[osPresentation], BuiltInOptionSet(osPresentation));
    // The derived values are computed from the replaced settings: the built-in segment length 300
    // with the overlap off gives a step of 100.
    EXPECT_EQ(SegmentStep, 100);
}

TEST(SystemStartup, MissingSystemFileIsOnlyWrittenWhenChanged) {
    ScriptedUi ui;
    Folder f;
    std::filesystem::remove(f.file("ZIVUdezar.cfg"));
    EXPECT_FALSE(LoadStartupSettings());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.lastText().find("ZIVUdezar.cfg: file not found"), std::string::npos);
    EXPECT_EQ(SegmentLength, 300);
    EXPECT_EQ(SaveSettingsMode, 0);

    // Nothing has changed since the start, so closing does not create the file although the save
    // mode 0 would save everything. The user's next start reports the missing file again.
    StoreSettingsInIni();
    SaveSettingsOnClose();
    EXPECT_FALSE(std::filesystem::exists(f.file("ZIVUdezar.cfg")));

    SegmentLength = 120;
    StoreSettingsInIni();
    SaveSettingsOnClose();
    const std::string written = f.system();
    EXPECT_TRUE(written.starts_with("[settings]\r\nsavesett.=0\r\n[System]\r\n")) << written;
    EXPECT_NE(written.find("\r\ntsegment=120\r\n"), std::string::npos);
}

TEST(SystemClose, KeysAreWrittenInTheirOrder) {
    ScriptedUi ui;
    Folder f;
    // With a file of only two lines every other key is missing, so the stored text shows which
    // keys StoreSettingsInIni writes and in which order. Keys such as "Data directory" and
    // "default format" are not among them and have to be stored where they change.
    f.setSystem("[settings]\r\nsavesett.=0\r\n");
    EXPECT_TRUE(LoadStartupSettings());
    StoreSettingsInIni();
    const std::string expected = "[settings]\r\nsavesett.=0\r\n"
                                 "[System]\r\nResults directory=\r\nwhere=\r\ninfo=111111\r\n"
                                 "stat=111111111111111111111111\r\nhist=111111\r\nscat=1111111111111111\r\n"
                                 "czf=11111111111111\r\nlo=111111111111111111111111111\r\n"
                                 "ar=111111111111111111111111111\r\nfft=111111111111111111111111111\r\n"
                                 "export=0\r\nonexit=0\r\ntime format=0\r\ntime axis=1\r\ntsegment=300\r\n"
                                 "ol=50\r\noverlap=0\r\nnu=0\r\nscreen=1\r\n"
                                 "[Statistics]\r\nNN=0\r\nNNcustom=100\r\ndecimals1=2\r\ndecimals2=3\r\n"
                                 "[Lomb]\r\nPower=1\r\nSmooth=0\r\n"
                                 "[Sequential FFT]\r\ndefault screen=1\r\n"
                                 "[Freq. Limits]\r\nulf-enable=1\r\nf-ulf-min=0\r\nf-ulf-max=0.003\r\n"
                                 "vlf-enable=1\r\nf-vlf-min=0.003\r\nf-vlf-max=0.04\r\n"
                                 "lf-enable=1\r\nf-lf-min=0.04\r\nf-lf-max=0.15\r\n"
                                 "hf-enable=1\r\nf-hf-min=0.15\r\nf-hf-max=0.4\r\n"
                                 "vhf-enable=0\r\nf-vhf-min=0.4\r\nf-vhf-max=1\r\n"
                                 "[Scale]\r\nRRI/HR=1\r\nauto=1\r\nRRImin=300\r\nRRImax=1500\r\nHRmin=40\r\n"
                                 "HRmax=200\r\n"
                                 "[AR]\r\nresolution=0.01\r\n"
                                 "[Edit]\r\nauto=0\r\nID=0\r\ncorr=1\r\nnr rri=20\r\nproc=20\r\nsd=1.5\r\n";
    // Compares the text held in memory; SaveSettingsOnClose has not run, so the file on disk still
    // has its two lines. The resolution 0.01 is written back from 100 points per Hz, as 1 / 100.
    EXPECT_EQ(SystemIni.text(), expected);
}

TEST(SystemClose, SaveModes) {
    struct Case {
        int mode;
        int answer; // to "Save Setting Changes?", -1 when not asked
        // The three outcomes: the system file and the changed option sets are written, only the
        // save-mode line is written, or no file is touched. An unknown mode such as 7 belongs to
        // the last group, as does closing the question without an answer.
        enum { Everything, Line2, Nothing } saved;
    };
    const Case cases[] = {
        {0, -1, Case::Everything},
        {1, -1, Case::Line2},
        {2, platform::ui::Yes, Case::Everything},
        {2, platform::ui::No, Case::Line2},
        {2, platform::ui::Closed, Case::Nothing},
        {7, -1, Case::Nothing},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        // The answer has to wait in the queue before the close routine asks. Cases without a
        // question queue nothing, and the message count at the end proves that none was shown.
        if (c.answer >= 0) ui.answers.push_back(c.answer);
        Folder f;
        // Line 2 spelt with blanks, so its rewrite shows.
        const std::string original = withLine2(f.system(), "savesett. = " + std::to_string(c.mode));
        f.setSystem(original);
        const std::string custom = readFile(f.file("adcust.cfg"));
        ASSERT_TRUE(LoadStartupSettings());

        // The run: File Open stores the format, the user changes the segment length, the set and a colour.
        InputFormat = 5;
        // StoreSettingsInIni does not write "default format", so the value must be put into the
        // ini text at the moment it changes, or it would be missing from the saved file.
        SystemIni.writeInteger("System", "default format", InputFormat);
        SegmentLength = 600;
        ActiveOptionSet = osPresentation;
        SystemIni.writeInteger("System", "screen", ActiveOptionSet);
        OptionTable[osCustom][1] = 123;

        StoreSettingsInIni();
        SaveSettingsOnClose();

        const std::string what = "mode " + std::to_string(c.mode) + " answer " + std::to_string(c.answer);
        const std::string sys = f.system();
        switch (c.saved) {
        case Case::Everything: {
            // The comment line is among those looked for because a full save must keep the user's
            // remarks and not just write keys and values.
            for (const char* line : {"\r\ndefault format=5\r\n", "\r\ntsegment=600\r\n", "\r\nscreen=2\r\n",
                                     "\r\n; Decimal values may use \".\" or \",\" as decimal point.\r\n"})
                EXPECT_NE(sys.find(line), std::string::npos) << what << ": " << line;
            // The fallback set is empty here, so 123 can come only from the file.
            EXPECT_EQ(ReadOptionText(readFile(f.file("adcust.cfg")), {}).values[1], 123) << what;
            break;
        }
        case Case::Line2:
            EXPECT_EQ(sys, withLine2(original, "savesett.=" + std::to_string(c.mode))) << what;
            EXPECT_EQ(readFile(f.file("adcust.cfg")), custom) << what;
            break;
        case Case::Nothing:
            EXPECT_EQ(sys, original) << what;
            EXPECT_EQ(readFile(f.file("adcust.cfg")), custom) << what;
            break;
        }
        const bool asked = c.answer >= 0;
        ASSERT_EQ(ui.messages.size(), asked ? 1u : 0u) << what;
        if (asked) {
            EXPECT_EQ(ui.messages[0].text, "Save Setting Changes?");
            EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Confirmation);
        }
    }
}

TEST(SystemClose, LineRewriteKeepsEveryOtherByte) {
    ScriptedUi ui;
    Folder f;
    // LF and CR LF mixed, a comment, no line end after the last line.
    f.setSystem("[settings]\nsavesett.=1\n; note\r\n[System]\ntsegment=60");
    ASSERT_TRUE(LoadStartupSettings());
    SegmentLength = 90;
    StoreSettingsInIni();
    SaveSettingsOnClose();
    EXPECT_EQ(f.system(), "[settings]\nsavesett.=1\n; note\r\n[System]\ntsegment=60");

    // The user switched to "Ask me!" and answers No: only the save mode changes.
    ui.answers.push_back(platform::ui::No);
    SaveSettingsMode = 2;
    SaveSettingsOnClose();
    EXPECT_EQ(f.system(), "[settings]\nsavesett.=2\n; note\r\n[System]\ntsegment=60");

    // A file without the save-mode line gets it in front instead of losing its line 2.
    f.setSystem("[System]\r\ntsegment=60\r\n");
    ASSERT_TRUE(LoadStartupSettings());
    SaveSettingsMode = 1;
    RewriteSaveSettingsLine();
    EXPECT_EQ(f.system(), "[settings]\r\nsavesett.=1\r\n[System]\r\ntsegment=60\r\n");
}

TEST(SystemClose, FaultyFileIsKeptUnlessASettingChanged) {
    ScriptedUi ui;
    Folder f;
    std::string sys = f.system();
    sys.replace(sys.find("tsegment=300"), 12, "tsegment=abc");
    f.setSystem(sys);
    EXPECT_FALSE(LoadStartupSettings());
    // The rest of start-up fills in the results file; that is no change of the user's.
    ExportFileName = ProgramDir + "/RRIsamples/test.CSV";
    // Takes the present settings as the new starting point for the comparison at close. Without it
    // the file name filled in above would count as a change, and the faulty file would be
    // overwritten though the user did nothing.
    RememberStartupSettings();
    StoreSettingsInIni();
    SaveSettingsOnClose();
    EXPECT_EQ(f.system(), sys);

    // A real change makes the whole file be written, so the faulty text gives way to the new value
    // and the file name filled in at the start is stored too. Both replacements below keep to the
    // exact lengths: 12 characters for the segment line, 10 for the empty "where" line with its
    // line ends.
    SegmentLength = 120;
    StoreSettingsInIni();
    SaveSettingsOnClose();
    std::string expected = sys;
    expected.replace(expected.find("tsegment=abc"), 12, "tsegment=120");
    expected.replace(expected.find("\r\nwhere=\r\n"), 10, "\r\nwhere=" + ExportFileName + "\r\n");
    EXPECT_EQ(f.system(), expected);
}

TEST(SystemFile, CommentsQuotesAndBlanksReadAndRoundTrip) {
    ScriptedUi ui;
    Folder f;
    // Puts the allowed spellings in one file: blanks or a tab around the equals sign, both kinds
    // of quotes, comments, and a line with no equals sign. The line "; ol=10" is a comment, so the
    // overlap must come from "ol =  40" below it.
    const std::string decorated = "[settings]\r\nsavesett.=0\r\n; my notes\r\n[System]\r\n"
                                  "tsegment = 120\r\n"
                                  "where = \"/data/res file.csv\"\r\n"
                                  "Data directory\t=\t'/data/rri'\r\n"
                                  "; ol=10\r\n"
                                  "ol =  40\r\n"
                                  "a note without equals sign\r\n"
                                  "[Freq. Limits]\r\nf-lf-min = \"0.05\"\r\n";
    const std::string plain =
        "[settings]\r\nsavesett.=0\r\n[System]\r\ntsegment=120\r\nwhere=/data/res file.csv\r\n"
        "Data directory=/data/rri\r\nol=40\r\n[Freq. Limits]\r\nf-lf-min=0.05\r\n";
    // Joins the five settings into one text, so two reads can be compared at once. The plain file
    // gives the reference, and the written-out text after it guards against both reads being wrong
    // in the same way.
    auto state = [] {
        return std::to_string(SegmentLength) + "|" + ExportFileName + "|" + DataFolder + "|" +
               std::to_string(SegmentOverlap) + "|" + D(FrequencyBands.Low[2]);
    };
    f.setSystem(plain);
    ASSERT_TRUE(LoadStartupSettings());
    const std::string plainState = state();
    f.setSystem(decorated);
    ASSERT_TRUE(LoadStartupSettings());
    EXPECT_EQ(state(), plainState);
    EXPECT_EQ(state(), "120|/data/res file.csv|/data/rri|40|0.05");

    // Saved with nothing changed: every line is still there, as it was and in its order.
    StoreSettingsInIni();
    SaveSettingsOnClose();
    const std::vector<std::string> before = platform::ini::splitLines(decorated);
    const std::vector<std::string> after = platform::ini::splitLines(f.system());
    // Walks through the saved lines and moves on in the old ones whenever the next expected line
    // turns up. Added lines in between are passed over, but a line that is lost, altered or out of
    // order stops the count, so it ends below the number of old lines.
    std::size_t next = 0;
    for (const std::string& line : after)
        if (next < before.size() && line == before[next]) ++next;
    EXPECT_EQ(next, before.size()) << f.system();
}

TEST(SystemFile, DecimalsInTheUsersNotationReadBackAnywhere) {
    // A facet with a decimal comma needs no installed locale.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes over the facet and deletes it, so the plain new needs no delete here.
    const std::locale comma(std::locale::classic(), new Comma);
    struct Case {
        double value;
        const char* point;
        const char* commaText;
    };
    // The pairs also show what must not change: a whole number gets no decimal mark, an exponent
    // stays as it is, and 123456.789 gets no separators between the thousands, which would make
    // the text unreadable as a number.
    const Case cases[] = {{0.04, "0.04", "0,04"},
                          {1, "1", "1"},
                          {0.003003003003003, "0.003003003003003", "0,003003003003003"},
                          {-2.5, "-2.5", "-2,5"},
                          {1e-5, "1e-05", "1e-05"},
                          {123456.789, "123456.789", "123456,789"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToLocaleText(c.value, std::locale::classic()), c.point);
        EXPECT_EQ(FloatToLocaleText(c.value, comma), c.commaText);
        EXPECT_DOUBLE_EQ(shared::ReadNumber(c.commaText, shared::DecimalMark::PointOrComma).value, c.value);
    }

    // The whole way under the environment's locale: written with a comma, read back under C.
    ScriptedUi ui;
    Folder f;
    {
        // The variable is set before UserLocale is asked for, and it goes back to its former value
        // at the end of the block, so the second half does not depend on the first one's locale.
        EnvVar lc("LC_ALL", "de_DE.UTF-8");
        ASSERT_EQ(std::use_facet<std::numpunct<char>>(UserLocale()).decimal_point(), ',')
            << "the de_DE.UTF-8 locale is missing; tools/install-deps generates it";
        ASSERT_TRUE(LoadStartupSettings());
        // The points per Hz are stored as their inverse, so 4 becomes "0,25" in the file. With the
        // changed upper limit 0.45 there is also something to save, without which the file would
        // be left as it was.
        ARPointsPerHz = 4;
        FrequencyBands.High[3] = 0.45;
        StoreSettingsInIni();
        SaveSettingsOnClose();
    }
    const std::string sys = f.system();
    // The lower limit 0.04 was not changed, yet it appears with a comma too: saving writes the
    // decimals anew in the user's notation and not only those that differ.
    for (const char* line : {"\r\nf-lf-min=0,04\r\n", "\r\nf-hf-max=0,45\r\n", "\r\nresolution=0,25\r\n"})
        EXPECT_NE(sys.find(line), std::string::npos) << line;
    {
        EnvVar lc("LC_ALL", "C");
        // Clears the values still in memory, so what is checked below can come only from the file.
        // The reset makes it necessary to set the edition and the folder again before loading.
        ResetProgramData();
        ApplyEditionLetter('b');
        ProgramDir = f.dir.path();
        ASSERT_TRUE(LoadStartupSettings());
        EXPECT_DOUBLE_EQ(FrequencyBands.Low[2], 0.04);
        EXPECT_DOUBLE_EQ(FrequencyBands.High[3], 0.45);
        EXPECT_EQ(ARPointsPerHz, 4);
    }
    // Commas read under the C locale are no fault, so neither start gave a message, and the close
    // in save mode 0 asked nothing.
    EXPECT_TRUE(ui.messages.empty());
}
