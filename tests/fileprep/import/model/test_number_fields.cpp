// One number field of each file Pramo reads, written thirteen ways and once as the file's writer
// writes it, through the function its open calls: the EDF header, the MIT header, a text recording,
// a med-NATIC export and a DSI Ponemah ASCII export (header parse and preview; the text and
// med-NATIC values through the conversion, which writes them), and the system configuration file.
// Each spelling is refused naming its line or field and its text, or read as the value it writes;
// a configuration value that is no number is named with its key and the built-in value kept.
// Expected values and texts by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "RecordingFixtures.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/DsiAsciiRecord.h"
#include "fileprep/import/EdfRecord.h"
#include "fileprep/import/MedNaticRecord.h"
#include "fileprep/import/MitRecord.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/TextRecord.h"
#include "platform/ini/IniFile.h"

using namespace pramo;

namespace {

const std::string kDigits400(400, '9');

// The spellings, in the order of every row below; the last is the field as its writer writes it.
const std::vector<std::string> kSpellings = {"1e999", "-1e999", "1e-400", "12abc", "20:00:00", "",  "nan",
                                             "inf",   " 7 ",    "0x10",   "1,5",   "3.",       kDigits400, "well"};

// What a reading gave: the refusal's text, or the value read.
using Outcome = std::variant<std::string, double>;

std::string cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) + "..." : s; }

// ---- the readers, each with the field written as given -------------------------------------------

// Signal 1's physical maximum (8 characters; the EDF writes "1000").
Outcome edfPhysicalMaximum(const std::string& text) {
    fixtures::EdfFile e;
    fixtures::EdfSignal ecg;
    ecg.physMax = text == "well" ? "1000" : text;
    ecg.values = fixtures::wave(500 * 10, 400, 20000);
    e.channels = {ecg};
    const TEdfParse p = ParseEdfHeader(MemorySource(e.bytes()));
    if (!p.ok) return p.error;
    return EdfSignalScale(p.header.channels[0]).axisMax;
}

// The ADC zero of signal line 1 (the WFDB header writes "1024").
Outcome mitAdcZero(const std::string& text) {
    const std::string header =
        "rec 1 360 7200\r\nrec.dat 16 200 12 " + (text == "well" ? std::string("1024") : text) + " 0 0 0 ECG\r\n";
    const TMitParse p = ParseMitHeader(MemorySource(header));
    if (!p.ok) return p.note;
    return static_cast<double>(p.header.channels[0].adcZero);
}

// A text recording of a header line and data lines "k<TAB>value", as its window reads column 2 at
// 500 Hz and gain 1: the parse's refusal in the outcome's error, or the conversion's outcome.
TConversionOutcome readTextRecording(const std::string& file, TMemorySampleSink& sink) {
    TTextReader r({0, 2, 2});
    TConversionSettings st;
    st.rate = 500;
    st.offset = 1;
    st.channel = 2;
    MemorySource src(file);
    TConversionOutcome out;
    out.error = r.parse(src, st);
    return out.error.empty() ? r.convert(src, st, sink, {}) : out;
}

// A DSI Ponemah ASCII export of 5000 data lines "t -20 0.5" at 250 Hz after its header; `line`
// changes data line k (from 0), which is line 7 + k of the file, and adds lines after it.
std::string dsiExport(const std::function<void(int k, std::string& line)>& line) {
    std::string file = "Ponemah export\n2004-03-12\nConversion: ASCII\nunits mV\nchannels 2\n---\n";
    for (int k = 0; k < 5000; ++k) {
        char t[32];
        std::snprintf(t, sizeof t, "%.3f -20 ", k * 0.004);
        std::string l = t + std::string("0.5\n");
        line(k, l);
        file += l;
    }
    return file;
}

// Column 2 of data line 3 (line 4 of the file): the word written is the value rounded half to even.
// Other lines "k<TAB>100".
Outcome textSample(const std::string& text) {
    std::string file = "time\tecg\r\n";
    for (int k = 1; k <= 4100; ++k)
        file += std::to_string(k) + "\t" + (k == 3 ? (text == "well" ? std::string("812") : text) : std::string("100")) + "\r\n";
    TMemorySampleSink sink;
    const TConversionOutcome out = readTextRecording(file, sink);
    if (!out.ok) return out.error;
    return static_cast<double>(sink.words[2]);
}

// Value 2 of line 3 (4 values a line, volts), written to the sample file at gain 0.0001: the word is
// 100 x the value, rounded half to even. Other values 0.000001 V.
Outcome medNaticSample(const std::string& text) {
    std::string file;
    for (int line = 1; line <= 300; ++line) {
        file += std::to_string(120000 + line);
        for (int k = 1; k <= 4; ++k)
            file += "\t" + (line == 3 && k == 2 ? (text == "well" ? std::string("8,12") : text) : std::string("0.000001"));
        file += "\r\n";
    }
    TMedNaticReader r;
    TConversionSettings st;
    st.gain = 0.0001;
    MemorySource src(file);
    if (std::string e = r.parse(src, st); !e.empty()) return e;
    TMemorySampleSink sink;
    const TConversionOutcome out = r.convert(src, st, sink, {});
    if (!out.ok) return out.error;
    return static_cast<double>(sink.words[4 + 4 + 1]);
}

// Channel 2 of the fourth data line (line 10 of the file), as the preview reads it.
Outcome dsiAsciiValue(const std::string& text) {
    const std::string file = dsiExport([&](int k, std::string& line) {
        if (k == 3) line = "0.012 -20 " + (text == "well" ? std::string("8.12") : text) + "\n";
    });
    TDsiAsciiReader r;
    MemorySource src(file);
    if (std::string e = r.parse(src, {}); !e.empty()) return e;
    return r.preview(src, {})[1][2]; // the first data line is not previewed
}

// [R-wave Detector] "scale" of the system configuration file (built in: 1; the file writes "3").
Outcome configScale(const std::string& text) {
    ResetProgramData();
    platform::ini::IniFile ini;
    ini.loadFromText("[settings]\r\nsavesett.=0\r\n[R-wave Detector]\r\nscale=" + (text == "well" ? std::string("3") : text) +
                     "\r\nzak=500\r\n");
    std::vector<std::string> problems;
    ReadSystemCfg(ini, &problems);
    if (!problems.empty()) {
        EXPECT_EQ(StdDetectorScale, 1) << "the built-in value is kept";
        EXPECT_EQ(StdConstRR, 500) << "the keys after it are read";
        return problems.size() == 1 ? problems[0] : std::string("more than one problem");
    }
    return StdDetectorScale;
}

// ---- the table ------------------------------------------------------------------------------------

struct Expect {
    Outcome outcome;
    bool writable = true; // false: the field cannot hold the spelling
};
Expect refused(std::string text) { return {std::move(text)}; }
Expect read(double value) { return {value}; }
const Expect kNotWritable{std::string(), false};

// The refusal texts of each reader, from the spelling and the fault's words.
std::string edfText(const std::string& s, const char* fault) {
    return "Signal 1 (\"ECG\") gives its physical maximum as \"" + s + "\", which " + fault + ". The signal cannot be scaled.";
}
std::string mitText(const std::string& s, const char* fault) {
    return "Signal line 1 gives the ADC zero \"" + cut(s, 24) + "\", which " + fault + ".";
}
std::string textText(const std::string& s, const char* fault) {
    return "Line 4 holds the value \"" + cut(s, 40) + "\" in column 2, which " + fault + ". The recording cannot be converted.";
}
std::string medNaticText(const std::string& s, const char* fault) {
    return "Line 3 holds \"" + cut(s, 40) + "\" as its value 2, which " + fault + ". The recording cannot be converted.";
}
std::string dsiText(const std::string& s, const char* fault) {
    return "Line 10 holds \"" + cut(s, 40) + "\" as the value of channel 2, which " + fault + ".";
}
std::string cfgText(const std::string& s, const char* fault) {
    return "RRsystem.cfg: [R-wave Detector] \"scale\" = \"" + cut(s, 40) + "\" " + fault;
}

const char* const kLarge = "is too large to hold";
const char* const kSmall = "is too small to hold";
const char* const kNoNumber = "is no number";
const char* const kNaN = "is not a number (nan)";
const char* const kInf = "is infinite";

struct Reader {
    const char* name;
    std::function<Outcome(const std::string&)> read;
    std::vector<Expect> expected; // one a spelling
};

} // namespace

TEST(NumberFields, EveryFieldIsReadAsWrittenOrRefusedNamingIt) {
    using S = std::string;
    const Reader readers[] = {
        {"EDF physical maximum", edfPhysicalMaximum,
         {refused(edfText("1e999", kLarge)), refused(edfText("-1e999", kLarge)), read(0),
          refused(edfText("12abc", kNoNumber)), refused(edfText("20:00:00", kNoNumber)),
          refused("Signal 1 (\"ECG\") gives no physical maximum: the field is empty. The signal cannot be scaled."),
          refused(edfText("nan", kNaN)), refused(edfText("inf", kInf)), read(7), refused(edfText("0x10", kNoNumber)),
          read(1.5), read(3), kNotWritable /* 8 characters */, read(1000)}},
        // Blanks part the fields: an empty one is none, and the next field, the initial value 0, is
        // read in its place; a decimal comma is none of WFDB's numbers.
        {"MIT ADC zero", mitAdcZero,
         {refused(mitText("1e999", kLarge)), refused(mitText("-1e999", kLarge)), refused(mitText("1e-400", kSmall)),
          refused(mitText("12abc", kNoNumber)), refused(mitText("20:00:00", kNoNumber)), read(0),
          refused(mitText("nan", kNaN)), refused(mitText("inf", kInf)), read(7), refused(mitText("0x10", kNoNumber)),
          refused(mitText("1,5", kNoNumber)), read(3), refused(mitText(kDigits400, kLarge)), read(1024)}},
        // The reader drops the colons of a time ("20:00:00" is 200000) and reads a comma as a point.
        {"text recording sample", textSample,
         {refused(textText("1e999", kLarge)), refused(textText("-1e999", kLarge)), read(0),
          refused(textText("12abc", kNoNumber)),
          refused("Sample 3 scales to 200000, outside the range of the sample file (-32768 to 32767).\r\nLower the "
                  "gain or the zero line offset."),
          refused("Line 4 holds no value in column 2. The recording cannot be converted."), refused(textText("nan", kNaN)),
          refused(textText("inf", kInf)), read(7), refused(textText("0x10", kNoNumber)), read(2) /* 1.5 */, read(3),
          refused(textText(kDigits400, kLarge)), read(812)}},
        // A value the export leaves empty is 0.
        {"med-NATIC sample", medNaticSample,
         {refused(medNaticText("1e999", kLarge)), refused(medNaticText("-1e999", kLarge)), read(0),
          refused(medNaticText("12abc", kNoNumber)), refused(medNaticText("20:00:00", kNoNumber)), read(0),
          refused(medNaticText("nan", kNaN)), refused(medNaticText("inf", kInf)), read(700),
          refused(medNaticText("0x10", kNoNumber)), read(150), read(300), refused(medNaticText(kDigits400, kLarge)),
          read(812)}},
        // Blanks part the fields: an empty value is a missing one.
        {"DSI Ponemah ASCII value", dsiAsciiValue,
         {refused(dsiText("1e999", kLarge)), refused(dsiText("-1e999", kLarge)), read(0),
          refused(dsiText("12abc", kNoNumber)), refused(dsiText("20:00:00", kNoNumber)),
          refused("Line 10 holds no value of channel 2."), refused(dsiText("nan", kNaN)), refused(dsiText("inf", kInf)),
          read(7), refused(dsiText("0x10", kNoNumber)), read(1.5), read(3), refused(dsiText(kDigits400, kLarge)),
          read(8.12)}},
        {"configuration: detector scale", configScale,
         {refused(cfgText("1e999", kLarge)), refused(cfgText("-1e999", kLarge)), read(0),
          refused(cfgText("12abc", kNoNumber)), refused(cfgText("20:00:00", kNoNumber)),
          refused("RRsystem.cfg: [R-wave Detector] \"scale\" = \"\" is empty"), refused(cfgText("nan", kNaN)),
          refused(cfgText("inf", kInf)), read(7), refused(cfgText("0x10", kNoNumber)), read(1.5), read(3),
          refused(cfgText(kDigits400, kLarge)), read(3)}},
    };
    for (const Reader& r : readers) {
        ASSERT_EQ(r.expected.size(), kSpellings.size()) << r.name;
        for (std::size_t i = 0; i < kSpellings.size(); ++i) {
            const Expect& e = r.expected[i];
            if (!e.writable) continue;
            SCOPED_TRACE(std::string(r.name) + ", written \"" + cut(kSpellings[i], 12) + "\"");
            const Outcome got = r.read(kSpellings[i]);
            if (const auto* value = std::get_if<double>(&e.outcome)) {
                ASSERT_TRUE(std::holds_alternative<double>(got)) << std::get<S>(got);
                EXPECT_DOUBLE_EQ(std::get<double>(got), *value);
            } else {
                ASSERT_TRUE(std::holds_alternative<S>(got)) << "read as " << std::get<double>(got);
                EXPECT_EQ(std::get<S>(got), std::get<S>(e.outcome));
            }
        }
    }
}

// Fields whose own rule is a whole number: EDF counts are digits ("1e308" records and "1e2" signals
// were read as 1 from their leading digit), an MIT ADC zero and sample count whole however written
// ("1024.0" was taken as 0, "10.0" samples as none given).
TEST(NumberFields, WholeNumbersByEachFormatsRule) {
    auto edf = [](std::size_t at, const char* written) {
        fixtures::EdfFile e;
        fixtures::EdfSignal ecg;
        ecg.values = fixtures::wave(500 * 10, 400, 20000);
        e.channels = {ecg};
        std::string bytes = e.bytes();
        bytes.replace(at, at == 252 ? 4 : 8, fixtures::field(written, at == 252 ? 4 : 8));
        return ParseEdfHeader(MemorySource(bytes)).error;
    };
    EXPECT_EQ(edf(236, "1e308"), "The header field \"number of data records\" holds \"1e308\", which is no whole number.");
    EXPECT_EQ(edf(236, "10.0"), "The header field \"number of data records\" holds \"10.0\", which is no whole number.");
    EXPECT_EQ(edf(236, "10"), "");
    EXPECT_EQ(edf(252, "1e2"), "The number of signals must be 1 to 36; the header field \"number of signals\" holds "
                               "\"1e2\", which is no whole number.");
    EXPECT_EQ(edf(184, "5.12e2"), "The header field \"number of header bytes\" holds \"5.12e2\", which is no whole number.");
    EXPECT_EQ(edf(244, "1e999"), "The header field \"duration of a data record\" holds \"1e999\", which is too large to hold.");
    EXPECT_EQ(edf(244, "1,0"), ""); // a decimal comma, as every number the header writes

    auto mit = [](const std::string& header) { return ParseMitHeader(MemorySource(header)); };
    const TMitParse zero = mit("rec 1 360 7200\r\nrec.dat 16 200 12 1024.0 0 0 0 ECG\r\n");
    ASSERT_TRUE(zero.ok) << zero.note;
    EXPECT_EQ(zero.header.channels[0].adcZero, 1024);
    const TMitParse count = mit("rec 1 360 10.0\r\nrec.dat 16 200 12 1024 0 0 0 ECG\r\n");
    ASSERT_TRUE(count.ok) << count.note;
    EXPECT_EQ(count.header.sampleCount, 10);
    EXPECT_EQ(mit("rec 1 360 10.5\r\nrec.dat 16 200 12 1024 0 0 0 ECG\r\n").note,
              "The record line gives the number of samples \"10.5\", which is no whole number.");
    EXPECT_EQ(mit("rec 1 360 7200\r\nrec.dat 16 200 12 1024.5 0 0 0 ECG\r\n").note,
              "Signal line 1 gives the ADC zero \"1024.5\", which is no whole number.");
    EXPECT_EQ(mit("rec 1 1e999 7200\r\nrec.dat 16 200 12 1024 0 0 0 ECG\r\n").note,
              "The record line gives the sampling frequency \"1e999\", which is too large to hold.");
}

// The ECG gain of a recording format written as no number, as the settings are read at start-up:
// named with its section and key, the value the options held kept; a gain written well is read.
TEST(NumberFields, AFormatsGainThatIsNoNumberKeepsTheValueHeld) {
    for (const char* written : {"abc", "1e999", "4O", "nan"}) {
        SCOPED_TRACE(written);
        ResetProgramData();
        Mit = DefaultFormatOptions(rfMit);
        platform::ini::IniFile ini;
        ini.loadFromText(std::string("[MIT Format]\r\nECG gain=") + written + "\r\nzero adj.=5\r\n");
        std::vector<std::string> problems;
        ReadSystemCfg(ini, &problems);
        EXPECT_EQ(Mit.EcgGain, 2.0);
        EXPECT_EQ(Mit.ZeroAdjust, 5);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind(std::string("RRsystem.cfg: [MIT Format] \"ECG gain\" = \"") + written + "\" is ", 0), 0u)
            << problems[0];
    }
    ResetProgramData();
    platform::ini::IniFile ini;
    ini.loadFromText("[MIT Format]\r\nECG gain=2,5\r\n");
    std::vector<std::string> problems;
    ReadSystemCfg(ini, &problems);
    EXPECT_EQ(Mit.EcgGain, 2.5);
    EXPECT_TRUE(problems.empty());
    ResetProgramData();
}

// Lines that hold no sample are passed over as the readers always did: blank lines say nothing, and
// lines of text between data lines are counted in a note after the conversion, with the first of
// them, since every sample after them comes a step earlier than its line. Text after the last data
// line moves nothing.
TEST(NumberFields, LinesOfTextBetweenDataLinesAreLeftOutWithANote) {
    // Text recording: data line k is line k + 1 before the inserts.
    auto text = [](const std::vector<std::pair<int, std::string>>& after) {
        std::string file = "time\tecg\r\n";
        for (int k = 1; k <= 4100; ++k) {
            file += std::to_string(k) + "\t100\r\n";
            for (const auto& [at, line] : after)
                if (at == k) file += line + "\r\n";
        }
        TMemorySampleSink sink;
        const TConversionOutcome out = readTextRecording(file, sink);
        EXPECT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.written, 4100u);
        return out.note;
    };
    EXPECT_EQ(text({{50, "pause"}, {60, "lead off: 10:02:03"}, {60, " \t "}, {60, ""}, {4100, "end of export"}}),
              "2 lines between the data lines hold no TAB between columns, so no value in column 2; they were left "
              "out. The first is line 52.");
    EXPECT_EQ(text({{3000, "pause"}}),
              "Line 3002 holds no TAB between columns, so no value in column 2; it was left out.");
    EXPECT_EQ(text({{50, ""}, {50, " \t "}, {4100, "end"}}), "");

    // DSI Ponemah ASCII: data line k is line 7 + k before the inserts.
    auto dsi = [](const std::vector<std::pair<int, std::string>>& after) {
        const std::string file = dsiExport([&](int k, std::string& line) {
            for (const auto& [at, added] : after)
                if (at == k) line += added + "\n";
        });
        TDsiAsciiReader r;
        MemorySource src(file);
        EXPECT_EQ(r.parse(src, {}), "");
        TMemorySampleSink sink;
        const TConversionOutcome out = r.convert(src, {}, sink, {});
        EXPECT_TRUE(out.ok) << out.error;
        return std::pair{out.note, out.written};
    };
    using Read = std::pair<std::string, std::uint64_t>;
    EXPECT_EQ(dsi({{100, "Segment 2"}, {100, ""}, {200, "Conversion: ASCII"}, {4999, "End of data"}}),
              Read("2 lines between the data lines hold no time; they were left out. The first is line 108.", 5000));
    EXPECT_EQ(dsi({{100, "   "}}), Read("", 5000));
    // A time too large to hold is no text: the line's sample is read (its time is not needed).
    EXPECT_EQ(dsi({{4500, "1e999 -20 0.5"}}), Read("", 5001));
}
