/*
 * Keeps the facts about each recording format in one table indexed by format code, and derives
 * from it the open dialog's filters, the refusal texts, the example names and the ini keys. A
 * second table, built from the first on demand, lists which option fields a format stores and
 * under which section and key; reading and writing options both walk that list, so the two stay in
 * step. Source folders travel separately, through a folder set filled from the ini file or from
 * the program-wide options. Codes start at 1, and several lookups depend on the rows standing in
 * code order.
 */
#include "fileprep/import/RecordingFormat.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "fileprep/import/ByteSource.h"

#include "fileprep/core/Variable.h"
#include "platform/sys/PathText.h"

namespace pramo {

// The single byte 0x99 is the trade mark sign in Windows-1252 and is not valid UTF-8 on its own,
// so a text holding it shows the sign only when read in that code page. As a separate literal, the
// escape cannot swallow a hex digit that follows it.
#define TM "\x99"

namespace {

// Row n holds the format with code n + 1, because FormatInfo and others index by code - 1 without
// comparing the stored code; a new row has to go where its code says. The third value is the place
// in the open dialog, which follows a different order: the AcqKnowledge row is eighth here but
// first in the dialog. The binary and text rows end their dialog text and pattern at "*.", since
// BuildOpenFilter appends the extension in use.
const TFormatInfo kFormats[kFormatCount] = {
    {rfAdcMultichannel, "rfAdcMultichannel", 2, "Binary format - multichannel files (*.CHx)", "*.CH*", "w1",
     "Binary format - multichannel files (*.CHx)", "System", "ADC directory", "SepClick",
     "ADC File Separator - ", "a multichannel binary format",
     {"ECG-ADC_example.ch2", "ECG-ADC_L_example.zip", "", ""}},
    {rfBinary, "rfBinary", 3, "Binary format - single channel files (*.", "*.", "w2",
     "Binary format - single channel  files (*.BFD)", "System", "ECG directory", "BinFormat",
     "One Channel Binary Format - ", "a single channel binary format",
     {"ECG-OneCHbinary_example.bfd", "ECG-OneCHbinary_L_example.BFD", "SAECG-OneCHbinary_example.bfd", ""}},
    {rfVitaport, "rfVitaport", 23, "Vitaport" TM " format (*.VPD)", "*.VPD", "w7", "Vitaport" TM " format (*.VPD)",
     "Vitaport", "source directory", "Vitaport1Click", "Vitaport" TM " File Format - ", "a Vitaport" TM " format",
     {"ECG-Vitaport_example.VPD", "ECG-Vitaport_L_example.VPD", "", ""}},
    {rfEdf, "rfEdf", 13, "European Data Format - EDF/EDF+ (*.EDF)", "*.EDF", "w5",
     "European Data Format - EDF/EDF+ (*.EDF)", "Europe", "source directory", "EDFEuropedataformat1Click",
     "European Data Format - ", "a European Data Format (EDF/EDF+)",
     {"ECG-EDF_example.edf", "ECG-EDF_L_example.edf", "SAECG-EDF_example.edf", ""}},
    {rfText, "rfText", 21, "Text format (*.", "*.", "w6", "Text format (*.TXT)", "Text Format", "source directory",
     "extFormat1Click", "Text Data File - ", "a TEXT format",
     {"ECG-TXT_example.txt", "ECG-TXT_L_example.txt", "SAECG-TXT_example.txt", ""}},
    {rfEmbla, "rfEmbla", 12, "Embla format (*.EBM)", "*.EBM", "w4", "Embla format (*.EBM)", "Embla",
     "source directory", "EMBformat", "Embla Format File - ", "an EMBLA" TM " format",
     {"ECG-EMBLA_example.ebm", "ECG-EMBLA_L_example.zip", "", ""}},
    {rfRaw, "rfRaw", 7, "Data Translation" TM " format (*.RAW)", "*.RAW", "w3",
     "Data Translation" TM " format (*.RAW)", "RAW Format", "source directory", "RawF",
     "Data Translation" TM " Format - ", "a Data Translation" TM " format",
     {"ECG-DataTranslation_example.zip", "ECG-DataTranslation_L_example.zip", "", ""}},
    {rfAcq, "rfAcq", 1, "AcqKnowledge" TM " format (*.ACQ)", "*.ACQ", "w0", "AcqKnowledge" TM " format (*.ACQ)",
     "AcqKnowledge Format", "source directory", "ACQFormat", "AcqKnowledge Format - ",
     "an AcqKnowledge" TM " (ver.<4.0) format",
     {"ECG-ACQ_example.acq", "ECG-ACQ_L_example.acq", "SAECG-ACQ_example.acq", "SAECG-ACQ_L_example.acq"}},
    {rfCsv, "rfCsv", 4, "Cardiax" TM " format - CSV files (*.CSV)", "*.CSV", "w8",
     "Cardiax" TM " format - CSV files (*.CSV)", "CSV Format", "source directory", "CSVFormat",
     "Cardiax" TM " CSV Format - ", "a Cardiax" TM " CSV format", {"ECG-Cardiax_example.CSV", "", "", ""}},
    {rfEdf90, "rfEdf90", 14, "European Data Format - EDF90 (*.REC)", "*.REC", "w9",
     "European Data Format - EDF90 (*.REC)", "Europe", "source directory", "EDFEuropedataformat1Click",
     "European Data Format - ", "a European Data Format (EDF90)", {"", "", "", ""}},
    {rfWdq, "rfWdq", 5, "CODAS format - WinDAQ" TM " files (*.WDQ)", "*.WDQ", "w10",
     "CODAS format - WinDAQ" TM " files (*.WDQ)", "CODAS Format", "source directory", "WDQFormat",
     "CODAS Format - ", "a CODAS" TM " WinDAQ" TM " format",
     {"ECG-CODAS-WDQ_example.wdq", "ECG-CODAS-WDQ_L_example.WDQ", "", ""}},
    {rfMit, "rfMit", 16, "MIT format (*.HEA/*.DAT)", "*.HEA", "w11", "MIT format (*.HEA/*.DAT)", "MIT Format",
     "source directory", "MITFormat", "MIT Format - ", "an MIT format",
     {"ECG-MIT_example.hea", "ECG-MIT_L_example.hea", "SAECG-MIT_example.HEA", "SAECG-MIT_L_example.hea"}},
    {rfCva, "rfCva", 22, "VAGUS" TM " format - (*.CVA)", "*.CVA", "w12", "VAGUS" TM " format (*.CVA)",
     "VAGUS Format", "source directory", "CVAFormat", "VAGUS Format - ", "a VAGUS" TM " 2100 format",
     {"ECG-VAGUS_example.cva", "ECG-Vagus_L_example.zip", "", ""}},
    {rfSon, "rfSon", 19, "SON" TM " format - CED" TM " files (*.SMR)", "*.SMR", "w13",
     "SON" TM " format - CED" TM " files (*.SMR)", "SON Format", "source directory", "SONFormat",
     "SON Format File - ", "a SON" TM " format",
     {"ECG-SON_example.SMR", "ECG-SON_L_example.SMR", "SAECG-SON_example.SMR", "SAECG-SON_L_example.zip"}},
    {rfPoly5, "rfPoly5", 18, "Poly5/TMS32" TM " format (*.S0*, *.POLY5)", "*.S0*; *.POLY5", "w14",
     "Poly5/TMS32" TM " format (*.S0*, *.POLY5)", "Poly5/TMS Format", "source directory", "Poly5Format",
     "Poly5/TMS32 Format - ", "a Poly5/TMS32" TM " format", {"ECG-Poly5_example.S00", "", "", ""}},
    {rfDquest, "rfDquest", 8, "Dataquest A.R.T." TM " format (*.*)", "*.*", "w15",
     "Dataquest A.R.T." TM " format (*.*)", "Dataquest Format", "source directory", "DquestFormat",
     "Dataquest A.R.T. Format File - ", "a Dataquest" TM " A.R.T. format",
     {"", "", "SAECG-DataQuest_example.101", "SAECG-DataQuest_L_example.101"}},
    {rfDyna, "rfDyna", 11, "Dyna-Vision" TM " format (*.XML)", "*.XML", "w16", "Dyna-Vision" TM " format (*.XML)",
     "DynaVision Format", "source directory", "DynaFormat", "Dyna-Vision Format - ",
     "a Dyna-Vision" TM " XML format", {"ECG-DynaVision_example.zip", "ECG-DynaVision_L_example.zip", "", ""}},
    {rfMedNatic, "rfMedNatic", 15, "med-NATIC" TM " Physio-Logger" TM " format (*.TXT)", "*.TXT", "w17",
     "med-NATIC" TM " Physio-Logger" TM " format (*.TXT)", "medNATIC Format", "source directory",
     "medNaticFormat", "med-NATIC Format - ", "a medNATIC" TM " TXT format",
     {"ECG-medNATIC_example.zip", "ECG-medNATIC_L_example.zip", "", ""}},
    {rfDsi, "rfDsi", 10, "DSI-Ponemah" TM " format (*.RAW)", "*.RAW", "w18", "DSI-Ponemah" TM " format (*.RAW)",
     "DSI Ponemah Format", "source directory", "DSIFormat", "DSI-Ponemah" TM " Format - ",
     "an DSI-Ponemah" TM " RAW format", {"ECG-DSI-Ponemah_example.RAW", "ECG-DSI-Ponemah_L_example.zip", "", ""}},
    {rfDsiAscii, "rfDsiAscii", 9, "DSI-Ponemah" TM " format (*.ASCII)", "*.ASCII", "w19",
     "DSI-Ponemah" TM " format (*.ASCII)", "DSIA Ponemah Format", "source directory", "DSIAFormat",
     "DSI-Ponemah" TM " ASCII Format - ", "an DSI-Ponemah" TM " ASCII format",
     {"ECG-DSI-PonemahASCII_example.zip", "", "SAECG-DSI-PonemahASCII_example.zip",
      "SAECG-DSI-PonemahASCII_L_example.zip"}},
    {rfWav, "rfWav", 20, "Stethographics" TM " files (*.WAV)", "*.WAV", "w20", "Stethographics" TM " files (*.WAV)",
     "WAV Format", "source directory", "WAVFormat", "WAV Format - ", "a WAV format",
     {"Steth-WAV_example.WAV", "", "", ""}},
    {rfMortara, "rfMortara", 17, "Mortara" TM " holter format (*.XML)", "*.XML", "w21",
     "Mortara" TM " holter format (*.XML)", "Mortara Format", "source directory", "MorFormat",
     "    Wait, processing data ...", "a Mortara" TM " holter format",
     {"ECG-Mortara_example.zip", "ECG-Mortara_example.zip", "", ""}},
    {rfCustoMed, "rfCustoMed", 6, "Custo med ECG binary format (*.BIN)", "*.BIN", "w22",
     "Custo med ECG binary format (*.BIN)", "Custo med Format", "source directory", "CustoMedFormat",
     "    Wait, processing data ...", "a Custo med" TM " format", {"ECG-Custo_med_example.zip", "", "", ""}},
};

// The cast to unsigned char matters for bytes from 0x80 up, such as the trade mark byte or
// accented file names: where char is signed they would reach toupper as negative values, which is
// undefined.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

using F = TOptionField;

// The set shared by formats that keep their options in one section and let the channel be chosen.
// The folder is not in it; ReadSourceFolders and WriteSourceFolders handle that.
std::vector<TOptionKey> sixKeys(const char* section) {
    return {{section, "delete source", F::DeleteSource}, {section, "ECG channel", F::EcgChannel},
            {section, "ECG gain", F::EcgGain},           {section, "zero adj.", F::ZeroAdjust},
            {section, "invert", F::Invert},              {section, "filter", F::Filter}};
}

// The map's keys are format codes. A field left out of a format's list is neither read nor written
// for it, so its value in the options survives a read unchanged.
std::map<int, std::vector<TOptionKey>> buildKeys() {
    std::map<int, std::vector<TOptionKey>> m;
    const char* bin = "BIN Format";
    // The section is spelled out because the binary row of kFormats names "System", where only its
    // folder is kept.
    m[2] = {{bin, "delete source", F::DeleteSource}, {bin, "sampling rate", F::SamplingRate},
            {bin, "offset", F::OffsetInt},           {bin, "ECG gain", F::EcgGain},
            {bin, "zero adj.", F::ZeroAdjust},       {bin, "invert", F::Invert},
            {bin, "filter", F::Filter}};
    // "delete source" sits in the section "Converter" here and for Embla below, so the two formats
    // share one stored choice: whichever is written last decides what both read back.
    m[3] = {{"Converter", "delete source", F::DeleteSource}, {"Vitaport", "source directory", F::SourceDir},
            {"Vitaport", "sampling rate", F::SamplingRate},          {"Vitaport", "offset", F::OffsetInt},
            {"Vitaport", "ECG gain", F::EcgGain},                    {"Vitaport", "format", F::Format},
            {"Vitaport", "filter", F::Filter}};
    const char* eu = "Europe";
    m[4] = {{eu, "source directory", F::SourceDir}, {eu, "ECG gain", F::EcgGain},
            {eu, "zero adj.", F::ZeroAdjust},       {eu, "offset", F::OffsetText},
            {eu, "delete source", F::DeleteSource}, {eu, "ECG channel", F::EcgChannel},
            {eu, "little endian", F::LittleEndian}, {eu, "invert", F::Invert},
            {eu, "RRI format", F::RriFormat},       {eu, "RRI first line", F::RriFirstLine},
            {eu, "filter", F::Filter}};
    // EDF90 uses the same sections and keys as EDF, in line with FormatOptionsOf, which gives both
    // codes the same options object.
    m[10] = m[4];
    const char* tx = "Text Format";
    m[5] = {{tx, "delete source", F::DeleteSource}, {tx, "source directory", F::SourceDir},
            {tx, "sampling rate", F::SamplingRate}, {tx, "offset", F::OffsetInt},
            {tx, "ECG channel", F::EcgChannel},     {tx, "ECG gain", F::EcgGain},
            {tx, "zero adj.", F::ZeroAdjust},       {tx, "invert", F::Invert},
            {tx, "filter", F::Filter}};
    m[6] = {{"Converter", "delete source", F::DeleteSource}, {"Embla", "source directory", F::SourceDir},
            {"Embla", "sampling rate", F::SamplingRate},             {"Embla", "offset", F::OffsetInt},
            {"Embla", "ECG gain", F::EcgGain},                       {"Embla", "filter", F::Filter}};
    const char* raw = "RAW Format";
    m[7] = {{raw, "delete source", F::DeleteSource}, {raw, "sampling rate", F::SamplingRate},
            {raw, "no. of channels", F::ChannelCount}, {raw, "offset", F::OffsetInt},
            {raw, "ECG channel", F::EcgChannel},     {raw, "ECG gain", F::EcgGain},
            {raw, "filter", F::Filter}};
    const char* csv = "CSV Format";
    m[9] = {{csv, "delete source", F::DeleteSource}, {csv, "sampling rate", F::SamplingRate},
            {csv, "ECG channel", F::EcgChannel},     {csv, "ECG gain", F::EcgGain},
            {csv, "zero adj.", F::ZeroAdjust},       {csv, "invert", F::Invert},
            {csv, "filter", F::Filter}};
    // Each section name comes from the format's own row, so renaming a section in kFormats also
    // moves these options in the ini file and leaves values stored under the old name unread.
    for (int c : {8, 11, 12, 13, 14, 15, 17, 19, 20, 22, 23}) m[c] = sixKeys(kFormats[c - 1].section);
    // These two formats, Dataquest and med-NATIC, store the same as sixKeys without "ECG channel".
    for (int c : {16, 18}) {
        const char* s = kFormats[c - 1].section;
        m[c] = {{s, "delete source", F::DeleteSource}, {s, "ECG gain", F::EcgGain},
                {s, "zero adj.", F::ZeroAdjust},       {s, "invert", F::Invert},
                {s, "filter", F::Filter}};
    }
    m[21] = {{"WAV Format", "delete source", F::DeleteSource}, {"WAV Format", "smooth", F::Smooth}};
    // The multichannel ADC format has no stored options, which agrees with its null entry in
    // FormatOptionsOf.
    m[1] = {};
    return m;
}

// 0..2, or keep (1) for a value outside them; one that is no number is named too.
std::int32_t deleteChoice(const platform::ini::IniFile& ini, const TOptionKey& k, std::int32_t current,
                          std::vector<std::string>* problems) {
    // A missing key keeps the current choice, whereas a key with an unusable value gives 1.
    if (!ini.valueExists(k.section, k.key)) return current;
    // Starting outside the range makes a read that leaves v untouched end at 1 as well: a stored 2
    // gives 2, a stored 5 gives 1, and an unreadable text leaves -1 and so gives 1.
    std::int32_t v = -1;
    ReadCfgInteger(ini, k.section, k.key, v, problems);
    return v >= 0 && v <= 2 ? v : 1;
}

} // namespace

// Returns a pointer into the constant table, valid for the whole run and not to be freed. Codes
// below 1 or above kFormatCount, 0 included, give nullptr, so callers with an unchecked code have
// to test the result.
const TFormatInfo* FormatInfo(int code) {
    if (code < 1 || code > kFormatCount) return nullptr;
    return &kFormats[code - 1];
}

// Searches by dialog position, which is not the code: index 1 gives AcqKnowledge, whose code is 8.
const TFormatInfo* FormatOfFilterIndex(int filterIndex) {
    for (const auto& f : kFormats)
        if (f.filterIndex == filterIndex) return &f;
    return nullptr;
}

// The comparison is exact and case-sensitive, and the first row that matches wins, so if two rows
// carry the same item the one with the lower code is returned.
const TFormatInfo* FormatOfMenuItem(const std::string& item) {
    for (const auto& f : kFormats)
        if (item == f.menuItem) return &f;
    return nullptr;
}

// Joins text and pattern pairs with bars, as in "text|pattern|text|pattern", in dialog order. The
// extensions are passed without a dot, since the table's texts already end in "*.".
std::string BuildOpenFilter(const std::string& binaryExt, const std::string& textExt) {
    std::string out;
    for (int idx = 1; idx <= kFormatCount; ++idx) {
        // The result is used unchecked, so each number from 1 to kFormatCount has to occur as a
        // filterIndex in the table; a gap would mean a null pointer here.
        const TFormatInfo* f = FormatOfFilterIndex(idx);
        std::string text = f->entryText, pattern = f->pattern;
        if (f->code == rfBinary || f->code == rfText) {
            // With binaryExt "bfd" the text becomes "Binary format - single channel files (*.BFD)"
            // and the pattern "*.bfd": only the visible text is put in capitals, and the closing
            // bracket missing from the table is added.
            const std::string& ext = f->code == rfBinary ? binaryExt : textExt;
            // File-name bytes, marked so that they show as the files are named.
            text += platform::sys::pathInText(upper(ext)) + ")";
            pattern += platform::sys::pathInText(ext);
        }
        if (!out.empty()) out += "|";
        out += text + "|" + pattern;
    }
    return out;
}

// Cuts the joined string of BuildOpenFilter back into pairs and gives one filter per format in the
// form Qt file dialogs accept, with the patterns in the last brackets: "Embla format (*.EBM)" and
// "*.EBM" become "Embla format (*.EBM) (*.EBM *.ebm)". The order is kept, so entry 0 of the result
// belongs to filterIndex 1.
std::vector<std::string> OpenDialogFilters(const std::string& binaryExt, const std::string& textExt) {
    const std::string all = BuildOpenFilter(binaryExt, textExt);
    std::vector<std::string> parts;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t bar = all.find('|', pos);
        // The part after the last bar is still added before the loop ends; stopping as soon as no
        // bar is found would lose the last format's pattern.
        parts.push_back(all.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
        if (bar == std::string::npos) break;
        pos = bar + 1;
    }
    std::vector<std::string> out;
    // Parts alternate between text and pattern, hence the step of 2. Testing i + 1 against the
    // size keeps the pattern access in range even for an odd number of parts.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.push_back(parts[i] + " (" + PatternsBothCases(parts[i + 1]) + ")");
    return out;
}

// Turns a list separated by semicolons into one separated by spaces, with each pattern in capitals
// and in small letters, so that both spellings are found where file names are matched by case.
// "*.S0*; *.POLY5" gives "*.S0* *.s0* *.POLY5 *.poly5"; an empty list gives an empty string.
std::string PatternsBothCases(const std::string& pattern) {
    std::string out;
    std::size_t pos = 0;
    while (pos <= pattern.size()) {
        std::size_t end = pattern.find(';', pos);
        // Without a further semicolon the pattern runs to the end of the string; pos then becomes
        // size + 1, which ends the loop.
        if (end == std::string::npos) end = pattern.size();
        std::string p = pattern.substr(pos, end - pos);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (!p.empty()) {
            const std::string u = upper(p), l = lower(p);
            if (!out.empty()) out += " ";
            out += u;
            // A pattern without letters is the same in both cases and is listed once: "*.*" stays
            // "*.*".
            if (l != u) out += " " + l;
        }
        pos = end + 1;
    }
    return out;
}

// The phrase has to bring its own article, as those in the table do: "an MIT format" gives
// "Selected file is not an MIT format compatible file".
std::string WrongFormatText(const std::string& phrase) {
    return "Selected file is not " + phrase + " compatible file";
}

// An unknown code gives an empty text. The message names the file without its folder, and the
// extensions come from the table's pattern.
std::string OtherExtensionText(int code, const std::string& path) {
    const TFormatInfo* f = FormatInfo(code);
    if (!f) return {};
    // Both kinds of slash count as separators, whichever platform the path was written on; a path
    // without either is taken whole as the name.
    const auto slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "*.S0*; *.POLY5" -> ".S0*, .POLY5"
    std::string exts;
    for (std::string rest = f->pattern; !rest.empty();) {
        // Without a semicolon, find gives npos and substr(0, npos) takes the whole rest; rest is
        // then emptied, which ends the loop.
        const auto semi = rest.find(';');
        std::string p = rest.substr(0, semi);
        rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. One star goes and later ones stay: "*.S0*" becomes ".S0*".
        if (p.rfind("*", 0) == 0) p.erase(p.begin());
        if (!p.empty()) exts += (exts.empty() ? "" : ", ") + p;
    }
    return "The file \"" + platform::sys::pathInText(name) + "\" was not opened: the entry \"" + f->entryText +
           "\" takes files with the extension " + exts + ".";
}

// The reason follows a colon in mid-sentence, so its first letter is made small; an empty reason
// is left alone, as it has no first character to change.
std::string CommandLineRefusalText(const std::string& path, const std::string& reason) {
    std::string why = reason;
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return "The file " + platform::sys::pathInText(path) + " is not an EDF recording: " + why +
           "\nThe command line opens EDF recordings only; open recordings of the other formats with File > Open.";
}

// Goes by the extension alone, in either case, and does not open the file: "a.edf" gives the EDF
// phrase and "a.rec" the EDF90 one. Any other name gives nullopt, so a caller can tell that no
// phrase applies.
std::optional<std::string> EdfRefusalPhrase(const std::string& fileName) {
    const std::string u = upper(fileName);
    auto endsWith = [&](const char* e) {
        const std::string s(e);
        // The length test has to come first: for a name shorter than the extension the unsigned
        // subtraction would wrap round and compare would throw out_of_range.
        return u.size() >= s.size() && u.compare(u.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".EDF")) return std::string(kFormats[rfEdf - 1].phrase);
    if (endsWith(".REC")) return std::string(kFormats[rfEdf90 - 1].phrase);
    return std::nullopt;
}

// The edition picks one of the row's four names, 0 to 3. An empty result can mean an unknown code,
// an edition out of range or a format without that example, as with EDF90, which has none.
std::string ExampleFileName(int code, int edition) {
    const TFormatInfo* f = FormatInfo(code);
    if (!f || edition < 0 || edition > 3) return {};
    return f->examples[static_cast<std::size_t>(edition)];
}

// The map is built on the first call and kept until the program ends, so the returned reference
// stays valid. An unknown code gives an empty list, which makes reading and writing its options do
// nothing.
const std::vector<TOptionKey>& FormatKeys(int code) {
    static const std::map<int, std::vector<TOptionKey>> keys = buildKeys();
    static const std::vector<TOptionKey> none;
    const auto it = keys.find(code);
    return it == keys.end() ? none : it->second;
}

// Overlays the stored values on o: a field whose key is missing keeps what the caller put there,
// so o should hold the defaults or current values beforehand. `problems` is handed on to the
// ReadCfg calls.
void ReadFormatOptions(const platform::ini::IniFile& ini, int code, TFormatOptions& o,
                       std::vector<std::string>* problems) {
    for (const TOptionKey& k : FormatKeys(code)) {
        if (!ini.valueExists(k.section, k.key)) continue;
        auto integer = [&](std::int32_t& v) { ReadCfgInteger(ini, k.section, k.key, v, problems); };
        // Switches are read as integers, where any value other than 0 means on; v changes only
        // when ReadCfgInteger reports success.
        auto boolean = [&](bool& v) {
            std::int32_t i = v ? 1 : 0;
            if (ReadCfgInteger(ini, k.section, k.key, i, problems)) v = i != 0;
        };
        switch (k.field) {
        case F::SourceDir: o.SourceDir = ini.readString(k.section, k.key, o.SourceDir); break;
        case F::DeleteSource: o.DeleteSource = deleteChoice(ini, k, o.DeleteSource, problems); break;
        case F::EcgChannel: integer(o.EcgChannel); break;
        case F::EcgGain: ReadCfgNumberText(ini, k.section, k.key, o.EcgGain, problems); break;
        case F::ZeroAdjust: integer(o.ZeroAdjust); break;
        case F::Invert: boolean(o.Invert); break;
        case F::Filter: boolean(o.Filter); break;
        case F::SamplingRate: integer(o.SamplingRate); break;
        // Offset is one field for both kinds of key, so the whole-number kind goes through an
        // integer copy. The current value is cut to a whole number first, 2.7 to 2, and is stored
        // back that way even if the read leaves v unchanged.
        case F::OffsetInt: {
            std::int32_t v = static_cast<std::int32_t>(o.Offset);
            integer(v);
            o.Offset = v;
            break;
        }
        case F::OffsetText: ReadCfgNumberText(ini, k.section, k.key, o.Offset, problems); break;
        case F::ChannelCount: integer(o.ChannelCount); break;
        case F::LittleEndian: boolean(o.LittleEndian); break;
        case F::RriFormat: integer(o.RriFormat); break;
        case F::RriFirstLine: boolean(o.RriFirstLine); break;
        case F::Format: integer(o.Format); break;
        case F::Smooth: integer(o.Smooth); break;
        }
    }
}

// Writes each listed key, including values equal to the defaults. A new TOptionField needs a case
// here and in ReadFormatOptions; with one missing, the field would silently not be saved or not be
// loaded.
void WriteFormatOptions(platform::ini::IniFile& ini, int code, const TFormatOptions& o) {
    for (const TOptionKey& k : FormatKeys(code)) {
        switch (k.field) {
        case F::SourceDir: ini.writeString(k.section, k.key, o.SourceDir); break;
        case F::DeleteSource: ini.writeInteger(k.section, k.key, o.DeleteSource); break;
        case F::EcgChannel: ini.writeInteger(k.section, k.key, o.EcgChannel); break;
        case F::EcgGain: ini.writeString(k.section, k.key, FloatToCfgText(o.EcgGain)); break;
        case F::ZeroAdjust: ini.writeInteger(k.section, k.key, o.ZeroAdjust); break;
        // Switches are written with writeBool but read back through ReadCfgInteger, so the stored
        // form has to be one that reads as a number.
        case F::Invert: ini.writeBool(k.section, k.key, o.Invert); break;
        case F::Filter: ini.writeBool(k.section, k.key, o.Filter); break;
        case F::SamplingRate: ini.writeInteger(k.section, k.key, o.SamplingRate); break;
        // The cast drops a fraction towards zero, so -3.9 is stored as -3; formats with an
        // OffsetText key keep the fraction.
        case F::OffsetInt: ini.writeInteger(k.section, k.key, static_cast<std::int32_t>(o.Offset)); break;
        case F::OffsetText: ini.writeString(k.section, k.key, FloatToCfgText(o.Offset)); break;
        case F::ChannelCount: ini.writeInteger(k.section, k.key, o.ChannelCount); break;
        case F::LittleEndian: ini.writeBool(k.section, k.key, o.LittleEndian); break;
        case F::RriFormat: ini.writeInteger(k.section, k.key, o.RriFormat); break;
        case F::RriFirstLine: ini.writeBool(k.section, k.key, o.RriFirstLine); break;
        case F::Format: ini.writeInteger(k.section, k.key, o.Format); break;
        case F::Smooth: ini.writeInteger(k.section, k.key, o.Smooth); break;
        }
    }
}

// Only the fields that differ from the initial values of TFormatOptions are set; other codes,
// unknown ones included, get those initial values.
TFormatOptions DefaultFormatOptions(int code) {
    TFormatOptions o;
    switch (code) {
    case rfMit: o.EcgGain = 2.0; break;           // 11-bit records span +-1024 around zero
    case rfEdf: case rfEdf90: o.EcgGain = 1.0; break; // 1 mV of the usual +-5 mV range gives 410 units
    case rfVitaport: o.SamplingRate = 256; break;
    case rfRaw: o.ChannelCount = 2; break;
    default: break;
    }
    return o;
}

// Each folder's present value serves as the fallback, so a missing key changes nothing. The first
// two formats have their own keys under "System" and are read by hand; the loop then starts at the
// third code.
void ReadSourceFolders(const platform::ini::IniFile& ini, TSourceFolders& f) {
    f.of(rfAdcMultichannel) = ini.readString("System", "ADC directory", f.of(rfAdcMultichannel));
    f.of(rfBinary) = ini.readString("System", "ECG directory", f.of(rfBinary));
    // EDF90 is passed over because it shares the section "Europe" with EDF, which already covers
    // the key; f.of(rfEdf90) is not set here.
    for (int code = rfVitaport; code <= kFormatCount; ++code)
        if (code != rfEdf90) f.of(code) = ini.readString(kFormats[code - 1].section, "source directory", f.of(code));
}

void WriteSourceFolders(platform::ini::IniFile& ini, const TSourceFolders& f) {
    ini.writeString("System", "ADC directory", f.of(rfAdcMultichannel));
    ini.writeString("System", "ECG directory", f.of(rfBinary));
    // The binary folder is stored in two places; ReadSourceFolders takes it from "System", so this
    // entry does not affect what is read back there.
    ini.writeString("BIN Format", "source directory", f.of(rfBinary));
    for (int code = rfVitaport; code <= kFormatCount; ++code)
        if (code != rfEdf90) ini.writeString(kFormats[code - 1].section, "source directory", f.of(code));
}

// Returns the program-wide object itself, so changes made through the pointer take effect at once.
// The array is indexed by the code without subtracting 1 and has to follow the code order. Slot 0
// is no format and slot 1, the multichannel ADC format, has no options, so nullptr is possible for
// a valid code too. EDF (4) and EDF90 (10) share &Edf: a change for one is a change for both.
TFormatOptions* FormatOptionsOf(int code) {
    static TFormatOptions* const byCode[kFormatCount + 1] = {
        nullptr, nullptr, &Bin,    &Vitaport, &Edf,  &Txt,      &Embla, &Raw,  &Acq,     &Csv,   &Edf,  &Wdq,
        &Mit,    &Cva,    &Son,    &Poly5,    &Dquest, &Dyna,   &MedNatic, &Dsi, &Dsia, &Wav,   &Mortara, &Custo};
    return code >= 1 && code <= kFormatCount ? byCode[code] : nullptr;
}

// The first two formats keep their folders in variables of their own, so for the binary format the
// SourceDir inside Bin is not the one returned. The others use their options' SourceDir, and a
// code out of range gives nullptr.
std::string* SourceFolderOf(int code) {
    if (code == rfAdcMultichannel) return &AdcDir;
    if (code == rfBinary) return &EcgDir;
    TFormatOptions* o = FormatOptionsOf(code);
    return o ? &o->SourceDir : nullptr;
}

TSourceFolders CurrentSourceFolders() {
    TSourceFolders f;
    // The pointer needs no test here: codes 1 and 2 are answered directly by SourceFolderOf, and
    // slots 3 to kFormatCount of the options table are filled.
    for (int code = 1; code <= kFormatCount; ++code) f.of(code) = *SourceFolderOf(code);
    return f;
}

// An unknown code still gives a full sentence, with "?" in place of the caption.
std::string NotYetOpenableText(int code) {
    const TFormatInfo* f = FormatInfo(code);
    return std::string("Files of the format \"") + (f ? f->menuCaption : "?") + "\" cannot be opened yet.";
}

// Goes by the code, not by shared options: EDF gives true and EDF90 false, although both use the
// same options object. Codes not listed, unknown ones included, give false.
bool FormatHasStartTime(int code) {
    return code == rfEdf || code == rfWdq || code == rfSon || code == rfPoly5 || code == rfDquest ||
           code == rfMedNatic || code == rfDsi;
}

} // namespace pramo
