/*
 * Pins down the table of recording formats and the functions built on it: lookups by code, filter
 * index and menu item, the open dialog's filter string, and the options and source folders kept in
 * an INI file. Expected values are written out in kRows, so a change to the table has to be made
 * here as well. The option tests write or load INI text, read it into a TFormatOptions and compare
 * field by field. The last test reads the shipped settings files and checks that their values lie
 * within the permitted ranges.
 */
#include <gtest/gtest.h>

#include <set>

#include "fileprep/core/SampleFile.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/PathText.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

// One expected table line. Codes, filter indexes and menu items are three separate numberings:
// code 8 has filter index 1 and menu item w0. Sections and handlers may repeat, as codes 4 and 10
// share both, so neither identifies a format.
struct Row {
    int code;
    const char* enumerator;
    int filterIndex;
    const char* entry; // codes 2 and 5 with the extension "bfd" / "txt" filled in
    const char* pattern;
    const char* menuItem;
    const char* section;
    const char* handler;
};

// The 23 formats as the dispatcher's table lists them.
const Row kRows[] = {
    {1, "rfAdcMultichannel", 2, "Binary format - multichannel files (*.CHx)", "*.CH*", "w1", "System", "SepClick"},
    {2, "rfBinary", 3, "Binary format - single channel files (*.BFD)", "*.bfd", "w2", "System", "BinFormat"},
    {3, "rfVitaport", 23, "Vitaport\x99 format (*.VPD)", "*.VPD", "w7", "Vitaport", "Vitaport1Click"},
    {4, "rfEdf", 13, "European Data Format - EDF/EDF+ (*.EDF)", "*.EDF", "w5", "Europe", "EDFEuropedataformat1Click"},
    {5, "rfText", 21, "Text format (*.TXT)", "*.txt", "w6", "Text Format", "extFormat1Click"},
    {6, "rfEmbla", 12, "Embla format (*.EBM)", "*.EBM", "w4", "Embla", "EMBformat"},
    {7, "rfRaw", 7, "Data Translation\x99 format (*.RAW)", "*.RAW", "w3", "RAW Format", "RawF"},
    {8, "rfAcq", 1, "AcqKnowledge\x99 format (*.ACQ)", "*.ACQ", "w0", "AcqKnowledge Format", "ACQFormat"},
    {9, "rfCsv", 4, "Cardiax\x99 format - CSV files (*.CSV)", "*.CSV", "w8", "CSV Format", "CSVFormat"},
    {10, "rfEdf90", 14, "European Data Format - EDF90 (*.REC)", "*.REC", "w9", "Europe", "EDFEuropedataformat1Click"},
    {11, "rfWdq", 5, "CODAS format - WinDAQ\x99 files (*.WDQ)", "*.WDQ", "w10", "CODAS Format", "WDQFormat"},
    {12, "rfMit", 16, "MIT format (*.HEA/*.DAT)", "*.HEA", "w11", "MIT Format", "MITFormat"},
    {13, "rfCva", 22, "VAGUS\x99 format - (*.CVA)", "*.CVA", "w12", "VAGUS Format", "CVAFormat"},
    {14, "rfSon", 19, "SON\x99 format - CED\x99 files (*.SMR)", "*.SMR", "w13", "SON Format", "SONFormat"},
    {15, "rfPoly5", 18, "Poly5/TMS32\x99 format (*.S0*, *.POLY5)", "*.S0*; *.POLY5", "w14", "Poly5/TMS Format", "Poly5Format"},
    {16, "rfDquest", 8, "Dataquest A.R.T.\x99 format (*.*)", "*.*", "w15", "Dataquest Format", "DquestFormat"},
    {17, "rfDyna", 11, "Dyna-Vision\x99 format (*.XML)", "*.XML", "w16", "DynaVision Format", "DynaFormat"},
    {18, "rfMedNatic", 15, "med-NATIC\x99 Physio-Logger\x99 format (*.TXT)", "*.TXT", "w17", "medNATIC Format", "medNaticFormat"},
    {19, "rfDsi", 10, "DSI-Ponemah\x99 format (*.RAW)", "*.RAW", "w18", "DSI Ponemah Format", "DSIFormat"},
    {20, "rfDsiAscii", 9, "DSI-Ponemah\x99 format (*.ASCII)", "*.ASCII", "w19", "DSIA Ponemah Format", "DSIAFormat"},
    {21, "rfWav", 20, "Stethographics\x99 files (*.WAV)", "*.WAV", "w20", "WAV Format", "WAVFormat"},
    {22, "rfMortara", 17, "Mortara\x99 holter format (*.XML)", "*.XML", "w21", "Mortara Format", "MorFormat"},
    {23, "rfCustoMed", 6, "Custo med ECG binary format (*.BIN)", "*.BIN", "w22", "Custo med Format", "CustoMedFormat"},
};

} // namespace

TEST(RecordingFormat, TableOfTheTwentyThreeCodes) {
    const std::string filter = platform::sys::plainText(BuildOpenFilter("bfd", "txt")); // extensions unmarked
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.code);
        const TFormatInfo* f = FormatInfo(r.code);
        // An ASSERT, because the lines below dereference f.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->code, r.code);
        EXPECT_STREQ(f->enumerator, r.enumerator);
        EXPECT_EQ(f->filterIndex, r.filterIndex);
        // Compares pointers, so the lookups by filter index and menu item must return the same
        // table entry as the lookup by code, not an equal copy.
        EXPECT_EQ(FormatOfFilterIndex(r.filterIndex), f);
        EXPECT_EQ(FormatOfMenuItem(r.menuItem), f);
        EXPECT_STREQ(f->section, r.section);
        EXPECT_STREQ(f->handler, r.handler);
        // Entry and pattern are searched as one piece joined by a bar, since the dialog takes its
        // filter as such pairs.
        EXPECT_NE(filter.find(std::string(r.entry) + "|" + r.pattern), std::string::npos);
    }
    // The nearest values outside the table must give null: codes run from 1 to 23, filter indexes
    // end at 23 and menu items at w22.
    EXPECT_EQ(FormatInfo(0), nullptr);
    EXPECT_EQ(FormatInfo(24), nullptr);
    EXPECT_EQ(FormatOfFilterIndex(24), nullptr);
    EXPECT_EQ(FormatOfMenuItem("w23"), nullptr);
}

TEST(RecordingFormat, FilterEntriesStandInFilterIndexOrder) {
    const std::string filter = platform::sys::plainText(BuildOpenFilter("bfd", "txt")); // extensions unmarked
    std::size_t last = 0;
    for (int idx = 1; idx <= 23; ++idx) {
        // kRows holds each index from 1 to 23 once, so the loop sets row before it is used. A new
        // format has to keep the indexes free of gaps.
        const Row* row = nullptr;
        for (const Row& r : kRows)
            if (r.filterIndex == idx) row = &r;
        const std::size_t at = filter.find(std::string(row->entry) + "|" + row->pattern);
        ASSERT_NE(at, std::string::npos);
        // The first entry stands at position 0, which is not greater than the initial value of
        // last, so the comparison starts with the second.
        if (idx > 1) {
            EXPECT_GT(at, last);
        }
        last = at;
    }
    // Entry, pattern, entry, ...: 46 parts joined by 45 bars.
    EXPECT_EQ(std::count(filter.begin(), filter.end(), '|'), 45);
    // The 41 characters are the first entry with its bar (29), its pattern with its bar (6) and
    // "Binary" (6). The \x99 counts as one byte, so the text is in a single-byte encoding here and
    // not UTF-8.
    EXPECT_EQ(filter.substr(0, 41), "AcqKnowledge\x99 format (*.ACQ)|*.ACQ|Binary");
}

TEST(RecordingFormat, MenuCaptionsAreTheFormsOwn) {
    // Menu captions are separate texts from the filter entries. This one has two spaces before
    // "files" where the filter has one, and the w12 caption lacks the filter's dash, so neither
    // can be derived from the other.
    EXPECT_STREQ(FormatOfMenuItem("w2")->menuCaption, "Binary format - single channel  files (*.BFD)");
    EXPECT_STREQ(FormatOfMenuItem("w12")->menuCaption, "VAGUS\x99 format (*.CVA)");
    EXPECT_STREQ(FormatOfMenuItem("w6")->menuCaption, "Text format (*.TXT)");
    // Items w9..w22 set code N + 1.
    for (int n = 9; n <= 22; ++n) EXPECT_EQ(FormatOfMenuItem("w" + std::to_string(n))->code, n + 1);
}

TEST(RecordingFormat, PatternsInBothLetterCases) {
    EXPECT_EQ(PatternsBothCases("*.EDF"), "*.EDF *.edf");
    // Each pattern is followed by its lower-case form, and the semicolon separator turns into a
    // space. A pattern without letters, such as *.*, is the same in both cases and appears once.
    EXPECT_EQ(PatternsBothCases("*.S0*; *.POLY5"), "*.S0* *.s0* *.POLY5 *.poly5");
    EXPECT_EQ(PatternsBothCases("*.*"), "*.*");
}

TEST(RecordingFormat, EdfRefusalPhraseFollowsTheExtensionInCapitals) {
    // The phrase depends on the file name alone: a lower-case .edf matches as well, and no such
    // file has to exist.
    EXPECT_EQ(EdfRefusalPhrase("/a/b.edf").value(), "a European Data Format (EDF/EDF+)");
    EXPECT_EQ(EdfRefusalPhrase("B.rec").value(), "a European Data Format (EDF90)");
    EXPECT_FALSE(EdfRefusalPhrase("b.dat").has_value());
    EXPECT_EQ(WrongFormatText("an MIT format"), "Selected file is not an MIT format compatible file");
    EXPECT_EQ(ExampleFileName(rfEdf, 1), "ECG-EDF_L_example.edf");
    EXPECT_EQ(ExampleFileName(rfDquest, 0), "");
}

TEST(RecordingFormat, OptionKeysRoundTripForEveryFormat) {
    // Starts at 2, so code 1 takes no part in the round trip.
    for (int code = 2; code <= 23; ++code) {
        SCOPED_TRACE(code);
        TFormatOptions o;
        o.SourceDir = "/data/rec " + std::to_string(code);
        o.DeleteSource = 2;
        o.EcgChannel = 3;
        o.EcgGain = 1.7;
        o.ZeroAdjust = -37;
        o.Invert = true;
        o.Filter = true;
        o.SamplingRate = 1000;
        // The two EDF formats keep the offset as text and can hold a fraction, while the others
        // store an integer. 12.5 would not survive there, so they get 120.
        o.Offset = code == rfEdf || code == rfEdf90 ? 12.5 : 120;
        o.ChannelCount = 4;
        o.LittleEndian = false;
        o.RriFormat = 1;
        o.RriFirstLine = true;
        o.Format = 1;
        o.Smooth = 25;
        platform::ini::IniFile ini;
        WriteFormatOptions(ini, code, o);
        TFormatOptions back;
        // Set to a value other than the 2 that was written, so the comparison succeeds only if the
        // key was really read.
        back.DeleteSource = 1;
        ReadFormatOptions(ini, code, back);
        // A format stores only some of the options, so only the fields named by its own keys are
        // compared; the others may differ between o and back.
        for (const TOptionKey& k : FormatKeys(code)) {
            SCOPED_TRACE(k.key);
            EXPECT_TRUE(ini.valueExists(k.section, k.key));
            // There is no default branch: a new option field needs its own case here, or its value
            // goes through uncompared.
            switch (k.field) {
            case TOptionField::SourceDir: EXPECT_EQ(back.SourceDir, o.SourceDir); break;
            case TOptionField::DeleteSource: EXPECT_EQ(back.DeleteSource, 2); break;
            case TOptionField::EcgChannel: EXPECT_EQ(back.EcgChannel, 3); break;
            // The comparison is exact, so the gain must be written with enough digits to read back
            // as the same double.
            case TOptionField::EcgGain: EXPECT_EQ(back.EcgGain, 1.7); break;
            case TOptionField::ZeroAdjust: EXPECT_EQ(back.ZeroAdjust, -37); break;
            case TOptionField::Invert: EXPECT_TRUE(back.Invert); break;
            case TOptionField::Filter: EXPECT_TRUE(back.Filter); break;
            case TOptionField::SamplingRate: EXPECT_EQ(back.SamplingRate, 1000); break;
            case TOptionField::OffsetInt: EXPECT_EQ(back.Offset, 120); break;
            case TOptionField::OffsetText: EXPECT_EQ(back.Offset, 12.5); break;
            case TOptionField::ChannelCount: EXPECT_EQ(back.ChannelCount, 4); break;
            case TOptionField::LittleEndian: EXPECT_FALSE(back.LittleEndian); break;
            case TOptionField::RriFormat: EXPECT_EQ(back.RriFormat, 1); break;
            case TOptionField::RriFirstLine: EXPECT_TRUE(back.RriFirstLine); break;
            case TOptionField::Format: EXPECT_EQ(back.Format, 1); break;
            case TOptionField::Smooth: EXPECT_EQ(back.Smooth, 25); break;
            }
        }
    }
}

TEST(RecordingFormat, KeysInTheHandlersOrder) {
    // Joins section and key, so the comparisons cover where an option is stored as well as its
    // place in the sequence.
    auto names = [](int code) {
        std::vector<std::string> v;
        for (const auto& k : FormatKeys(code)) v.push_back(std::string(k.section) + ":" + k.key);
        return v;
    };
    EXPECT_EQ(names(4), (std::vector<std::string>{"Europe:source directory", "Europe:ECG gain", "Europe:zero adj.",
                                                  "Europe:offset", "Europe:delete source", "Europe:ECG channel",
                                                  "Europe:little endian", "Europe:invert", "Europe:RRI format",
                                                  "Europe:RRI first line", "Europe:filter"}));
    EXPECT_EQ(names(2).size(), 7u);
    EXPECT_EQ(names(7).size(), 7u);
    EXPECT_EQ(names(12), (std::vector<std::string>{"MIT Format:delete source", "MIT Format:ECG channel",
                                                   "MIT Format:ECG gain", "MIT Format:zero adj.", "MIT Format:invert",
                                                   "MIT Format:filter"}));
    EXPECT_EQ(names(16).size(), 5u);
    EXPECT_EQ(names(21), (std::vector<std::string>{"WAV Format:delete source", "WAV Format:smooth"}));
    // A format's keys need not lie in the section its table line names: code 3 is listed under
    // Vitaport, yet its first key is in Converter.
    EXPECT_EQ(names(3).front(), "Converter:delete source");
}

TEST(RecordingFormat, MissingKeysLeaveValuesAndDeleteMeansKeepWhenUnreadable) {
    platform::ini::IniFile ini;
    ini.loadFromText("[MIT Format]\r\nECG gain=2,5\r\ndelete source=7\r\n");
    TFormatOptions o = DefaultFormatOptions(rfMit);
    // The INI text has no channel key, so this 4 must still be there after reading.
    o.EcgChannel = 4;
    // Starts at 0 so that the 1 expected below can only come from the reader. The 7 in the text is
    // a number but not one of the choices 0 to 2, and it is treated like unreadable text.
    o.DeleteSource = 0;
    ReadFormatOptions(ini, rfMit, o);
    EXPECT_EQ(o.EcgGain, 2.5); // a decimal comma reads too
    EXPECT_EQ(o.EcgChannel, 4);
    EXPECT_EQ(o.DeleteSource, 1);
    ini.loadFromText("[MIT Format]\r\ndelete source=x\r\n");
    // The read above left 1 here, so it is set back to 0; otherwise the second check would pass
    // without the reader doing anything.
    o.DeleteSource = 0;
    ReadFormatOptions(ini, rfMit, o);
    EXPECT_EQ(o.DeleteSource, 1);
    EXPECT_EQ(DefaultFormatOptions(rfBinary).DeleteSource, 1);
}

TEST(RecordingFormat, ReadingBackLeavesTheFileByteIdentical) {
    // Contains a comment line, an unrelated section and only two of the format's keys, so a read
    // that reformatted the text or added missing keys would change it.
    const std::string text = "[Europe]\r\nECG gain=0.3\r\n; note\r\nzero adj.=5\r\n[Other]\r\nx=1\r\n";
    platform::ini::IniFile ini;
    ini.loadFromText(text);
    TFormatOptions o;
    // Differs from the 0.3 in the text, which shows that a key that is present replaces the
    // earlier value.
    o.EcgGain = 9;
    ReadFormatOptions(ini, rfEdf, o);
    EXPECT_EQ(o.EcgGain, 0.3);
    EXPECT_EQ(o.ZeroAdjust, 5);
    EXPECT_EQ(ini.text(), text);
}

TEST(RecordingFormat, DefaultGainsMapUsualFullScales) {
    EXPECT_EQ(DefaultFormatOptions(rfMit).EcgGain, 2.0);
    // EDF writes 4096 x value / span: 1 mV of the usual 10 mV span (+-5 mV) at gain 1 gives 410
    // units, well above the detector's 248; the delivered configuration file says the same.
    EXPECT_GE(4096.0 * 1.0 * DefaultFormatOptions(rfEdf).EcgGain / 10.0, 400.0);
    platform::ini::IniFile delivered;
    delivered.loadFromText(testing_support::readFile(std::string(VX_DATA_DIR) + "/RRsystem.cfg"));
    TFormatOptions fromFile;
    ReadFormatOptions(delivered, rfEdf, fromFile);
    EXPECT_EQ(fromFile.EcgGain, DefaultFormatOptions(rfEdf).EcgGain);
    // The same struct is read into again, so a file without an MIT gain would leave the EDF gain
    // standing and be compared with the MIT default.
    ReadFormatOptions(delivered, rfMit, fromFile);
    EXPECT_EQ(fromFile.EcgGain, DefaultFormatOptions(rfMit).EcgGain);
    EXPECT_TRUE(FormatHasStartTime(rfEdf));
    EXPECT_FALSE(FormatHasStartTime(rfEdf90));
}

TEST(RecordingFormat, SourceFoldersInTheOpenCommandsOrder) {
    TSourceFolders f;
    // Codes 4 and 10 refer to the same slot, so the loop first stores /dir4 there and later
    // overwrites it with /dir10.
    for (int code = 1; code <= 23; ++code) f.of(code) = "/dir" + std::to_string(code);
    EXPECT_EQ(f.of(rfEdf90), "/dir10"); // codes 4 and 10 share one folder, the last set
    platform::ini::IniFile ini;
    WriteSourceFolders(ini, f);
    EXPECT_EQ(ini.readString("System", "ADC directory", ""), "/dir1");
    // The folder of code 2 is written twice, here and in its own BIN Format section, and both
    // places must agree.
    EXPECT_EQ(ini.readString("System", "ECG directory", ""), "/dir2");
    EXPECT_EQ(ini.readString("BIN Format", "source directory", ""), "/dir2");
    EXPECT_EQ(ini.readString("Europe", "source directory", ""), "/dir10");
    EXPECT_EQ(ini.readString("VAGUS Format", "source directory", ""), "/dir13");
    EXPECT_EQ(ini.readString("Custo med Format", "source directory", ""), "/dir23");
    const std::string text = ini.text();
    // The order of sections in a new file follows the order of writing, so comparing positions in
    // the text checks the sequence of the writes.
    EXPECT_LT(text.find("[Vitaport]"), text.find("[Europe]"));
    EXPECT_LT(text.find("[WAV Format]"), text.find("[Mortara Format]"));
    TSourceFolders back;
    ReadSourceFolders(ini, back);
    // Codes 4 and 10 both come back as /dir10, because the comparison is with the shared slot and
    // not with the number in the loop.
    for (int code = 1; code <= 23; ++code) EXPECT_EQ(back.of(code), f.of(code)) << code;
    // The message quotes the format's filter entry, the same text that kRows lists for code 14.
    EXPECT_EQ(NotYetOpenableText(rfSon), "Files of the format \"SON\x99 format - CED\x99 files (*.SMR)\" cannot be opened yet.");
}

// The shipped settings and the installer's copy of them hold, for every format, values its window
// offers: a Vitaport rate among 256, 512 and 1024 Hz, rates, gains, offsets, channels and zero lines
// within the entries' limits, delete choices among the three items.
TEST(RecordingFormat, ShippedSettingsHoldValuesEveryWindowOffers) {
    for (const char* file : {"RRsystem.cfg", "RRsystem.qdc"}) {
        platform::ini::IniFile shipped;
        shipped.loadFromText(testing_support::readFile(std::string(VX_DATA_DIR) + "/" + file));
        for (int code = rfBinary; code <= kFormatCount; ++code) {
            SCOPED_TRACE(std::string(file) + " " + FormatInfo(code)->section);
            // Reading leaves a field alone when its key is missing, so starting from the defaults
            // means that the checks below cover them too, wherever a shipped file is silent.
            TFormatOptions o = DefaultFormatOptions(code);
            ReadFormatOptions(shipped, code, o);
            // An unreadable or unknown delete choice has already become 1 on reading, so these
            // bounds apply to the value the program would use, not to the raw text.
            EXPECT_GE(o.DeleteSource, 0);
            EXPECT_LE(o.DeleteSource, 2);
            EXPECT_GE(o.EcgChannel, 1);
            EXPECT_GE(o.ZeroAdjust, -100);
            EXPECT_LE(o.ZeroAdjust, 100);
            EXPECT_GE(o.Offset, 0);
            EXPECT_LE(o.Offset, 10000);
            const bool converter = code == rfVitaport || code == rfEmbla;
            // The lowest permitted gain depends on the format: Vitaport and Embla start at 0.01,
            // the others at 0.0001.
            EXPECT_GE(o.EcgGain, converter ? 0.01 : 0.0001);
            EXPECT_LE(o.EcgGain, 10000);
            if (code == rfVitaport) {
                EXPECT_TRUE(o.SamplingRate == 256 || o.SamplingRate == 512 || o.SamplingRate == 1024) << o.SamplingRate;
                EXPECT_TRUE(o.Format == 0 || o.Format == 1) << o.Format;
            }
            // For the raw format these are the limits TRawReader enforces in parse, so a shipped
            // rate outside them would be refused as soon as a file is opened.
            if (code == rfEmbla || code == rfRaw) {
                EXPECT_GE(o.SamplingRate, 200);
                EXPECT_LE(o.SamplingRate, 10000);
            }
            if (code == rfBinary || code == rfText) {
                // Uses the named limits rather than numbers, so the check follows when those
                // constants change.
                EXPECT_GE(o.SamplingRate, MinTrailerRate);
                EXPECT_LE(o.SamplingRate, MaxTrailerRate);
            }
            if (code == rfRaw) {
                EXPECT_GE(o.ChannelCount, 2);
                EXPECT_LE(o.ChannelCount, 16);
                // The two entries depend on each other: a channel above the channel count would be
                // refused on conversion even if it lies within 1 to 16.
                EXPECT_LE(o.EcgChannel, o.ChannelCount);
            }
            // 0 stands for the default of 10; otherwise the entry's 4 .. 200.
            if (code == rfWav) {
                EXPECT_TRUE(o.Smooth == 0 || (o.Smooth >= 4 && o.Smooth <= 200)) << o.Smooth;
            }
        }
    }
}
