#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RecordingFixtures.h"
#include "fileprep/import/EdfRecord.h"
#include "platform/exec/Exec.h"
#include "support/TestFiles.h"

using namespace pramo;
using fixtures::EdfFile;
using fixtures::EdfSignal;

namespace {

constexpr const char* kSave2gdf = "/usr/bin/save2gdf";

// ECG at 500 Hz and a 25-Hz signal, 20 records of 1 s. Physical values are microvolts.
EdfFile twoRates(int records = 20) {
    EdfFile e;
    e.records = records;
    EdfSignal ecg;
    ecg.samplesPerRecord = 500;
    ecg.values = fixtures::wave(500 * records, 400, 20000);
    EdfSignal resp;
    resp.label = "Resp";
    resp.dimension = "mV";
    resp.physMin = "-5";
    resp.physMax = "5";
    resp.digMin = "-2048";
    resp.digMax = "2047";
    resp.samplesPerRecord = 25;
    for (int i = 0; i < 25 * records; ++i) resp.values.push_back((i * 37) % 4000 - 2000);
    e.channels = {ecg, resp};
    return e;
}

// EDF+ with a 1000-Hz ECG and the annotation signal last.
EdfFile edfPlus(int records = 10) {
    EdfFile e;
    e.reserved = "EDF+C";
    e.records = records;
    EdfSignal ecg;
    ecg.samplesPerRecord = 1000;
    ecg.values = fixtures::wave(1000 * records, 800, 25000, 11);
    EdfSignal ann;
    ann.annotations = true;
    ann.physMin = "-1";
    ann.physMax = "1";
    ann.samplesPerRecord = 30;
    e.channels = {ecg, ann};
    return e;
}

// The reader's scaling, computed on its own: 4096 x (d x scale x gain + zero x span / 100) / span,
// limited to +-32760, rounded half to even.
std::int16_t expected(int d, double pmin, double pmax, double dmin, double dmax, double gain, int zero, bool invert) {
    const double span = std::fabs(pmin) + std::fabs(pmax);
    const double scale = (dmin == 0 && dmax == 0) ? 1.0 : (pmax - pmin) / (dmax - dmin);
    const double spanUsed = (dmin == 0 && dmax == 0) ? 65520.0 : span;
    double v = (invert ? -d : d) * scale * gain + zero * spanUsed / 100.0;
    v = 4096.0 * v / spanUsed;
    v = std::min(32760.0, std::max(-32760.0, v));
    return static_cast<std::int16_t>(std::nearbyint(v));
}

TConversionOutcome convert(TEdfReader& r, const std::string& bytes, const TConversionSettings& st, TMemorySampleSink& sink) {
    MemorySource src(bytes);
    EXPECT_EQ(r.parse(src, st), "");
    return r.convert(src, st, sink, {});
}

std::vector<std::vector<double>> readCsv(const std::string& path) {
    std::ifstream f(path);
    std::string line;
    std::getline(f, line); // labels
    std::vector<std::vector<double>> rows;
    while (std::getline(f, line)) {
        std::vector<double> row;
        std::stringstream ss(line);
        std::string cell;
        bool ok = true;
        while (std::getline(ss, cell, ',')) {
            try {
                std::size_t used = 0;
                row.push_back(std::stod(cell, &used));
            } catch (...) {
                ok = false;
            }
        }
        if (!ok || row.empty()) break;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(Edf, HeaderOfTwoRates) {
    const std::string bytes = twoRates().bytes();
    const TEdfParse p = ParseEdfHeader(MemorySource(bytes));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.header.signalCount, 2);
    EXPECT_EQ(p.header.channels[0].rate, 500);
    EXPECT_EQ(p.header.channels[1].rate, 25);
    EXPECT_EQ(p.header.channels[1].label, "Resp");
    EXPECT_EQ(p.header.dateText, "14/12/26");
    EXPECT_EQ(p.header.timeText, "10:20:30");
    EXPECT_EQ(p.header.headerBytes, 768);
    EXPECT_EQ(p.header.patient, "X X X X");
}

TEST(Edf, RefusedHeaders) {
    EdfFile e = twoRates();
    e.duration = "0";
    EXPECT_EQ(ParseEdfHeader(MemorySource(e.bytes())).error, "The duration of a data record must be a number above 0.");
    e.duration = "x";
    EXPECT_FALSE(ParseEdfHeader(MemorySource(e.bytes())).ok);
    std::string bdf = twoRates().bytes();
    bdf.replace(0, 8, "\xFF" "BIOSEMI");
    EXPECT_FALSE(ParseEdfHeader(MemorySource(bdf)).ok);
    // A header cut inside the signal headers.
    EXPECT_FALSE(ParseEdfHeader(MemorySource(twoRates().bytes().substr(0, 700))).ok);
    e = twoRates();
    e.channels[1].samplesPerRecord = -1;
    EXPECT_EQ(ParseEdfHeader(MemorySource(e.bytes())).error,
              "Signal 2 (\"Resp\") gives its number of samples in each data record as \"-1\": a data record holds 0 to "
              "10000000 samples of a signal.");
}

// A signal of 0 samples in each record takes no place in it: beside the ECG the file opens, the
// signal is named as one that cannot be converted and previews nothing, and the ECG converts to the
// words of the same file without it.
TEST(Edf, ASignalOfNoSamplesBesideTheEcgIsPassedOver) {
    EdfFile alone = twoRates();
    alone.channels.pop_back();
    EdfFile with = alone;
    EdfSignal temp;
    temp.label = "Temp";
    temp.samplesPerRecord = 0;
    with.channels = {temp, alone.channels[0]};
    const std::string bytes = with.bytes();
    TEdfReader r;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, {}), "");
    EXPECT_EQ(EdfSignalFault(r.header(), 1), "Signal 1 (\"Temp\") has 0 samples in each data record (the header field "
                                             "\"number of samples in each data record\"): it holds no samples.");
    EXPECT_EQ(EdfSignalFault(r.header(), 2), "");
    const auto rows = r.preview(src, {});
    EXPECT_TRUE(rows[0].empty());
    EXPECT_EQ(rows[1].size(), static_cast<std::size_t>(kPreviewLength));
    TMemorySampleSink withSink, aloneSink;
    TEdfReader a;
    TConversionSettings ecg;
    ecg.channel = 2;
    ASSERT_TRUE(convert(r, bytes, ecg, withSink).ok);
    ecg.channel = 1;
    ASSERT_TRUE(convert(a, alone.bytes(), ecg, aloneSink).ok);
    EXPECT_EQ(withSink.words, aloneSink.words);
}

TEST(Edf, FractionalRecordDurationGivesTheRoundedRate) {
    EdfFile e;
    e.duration = "0.002778";
    e.records = 5000;
    EdfSignal s;
    s.samplesPerRecord = 1;
    s.values = fixtures::wave(5000, 300, 1000);
    e.channels = {s};
    const TEdfParse p = ParseEdfHeader(MemorySource(e.bytes()));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.header.channels[0].rate, 360); // Round(1 / 0.002778)
}

TEST(Edf, PreviewOfEachSignalStopsAtItsRowAndAtTheEnd) {
    const EdfFile e = twoRates();
    const std::string bytes = e.bytes();
    TEdfReader r;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, {}), "");
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 4000u);
    EXPECT_EQ(rows[1].size(), 500u); // 20 records of 25 samples: the file ends first
    for (int i : {0, 1, 399, 3999}) EXPECT_EQ(rows[0][static_cast<std::size_t>(i)], e.channels[0].values[static_cast<std::size_t>(i)]);
    EXPECT_EQ(rows[1][499], e.channels[1].values[499]);
}

TEST(Edf, EdfPlusPreviewWithTheAnnotationSignalLast) {
    const EdfFile e = edfPlus(10);
    const std::string bytes = e.bytes();
    TEdfReader r;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, {}), "");
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows[0].size(), 4000u);
    EXPECT_EQ(rows[1].size(), 300u);
    EXPECT_EQ(rows[0][3999], e.channels[0].values[3999]);
    EXPECT_EQ(r.channelRate(1), 1000);
}

// The annotation signal carries text, not samples: it is no ECG and is not converted.
TEST(Edf, TheAnnotationSignalIsNoEcgChannel) {
    const EdfFile e = edfPlus(10);
    TEdfReader r;
    TMemorySampleSink sink;
    TConversionSettings st;
    st.channel = 2;
    const auto out = convert(r, e.bytes(), st, sink);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.error.find("EDF Annotations"), std::string::npos) << out.error;
    EXPECT_TRUE(EdfIsAnnotationSignal(r.header().channels[1]));
    EXPECT_FALSE(EdfIsAnnotationSignal(r.header().channels[0]));
    st.channel = 1;
    TMemorySampleSink ecg;
    EXPECT_TRUE(convert(r, e.bytes(), st, ecg).ok);
}

TEST(Edf, ConversionEqualsTheScalingComputedApart) {
    const EdfFile e = twoRates();
    struct Case {
        int channel;
        double gain;
        int zero;
        bool invert;
    };
    for (const Case c : {Case{1, 1.0, 0, false}, Case{1, 0.25, 10, true}, Case{2, 3.0, -20, false}}) {
        SCOPED_TRACE(c.channel * 1000 + c.zero);
        TEdfReader r;
        TMemorySampleSink sink;
        TConversionSettings st;
        st.channel = c.channel;
        st.gain = c.gain;
        st.zeroAdjust = c.zero;
        st.invert = c.invert;
        const auto out = convert(r, e.bytes(), st, sink);
        ASSERT_TRUE(out.ok) << out.error;
        const EdfSignal& s = e.channels[static_cast<std::size_t>(c.channel - 1)];
        ASSERT_EQ(sink.words.size(), s.values.size() + 4);
        for (std::size_t i = 0; i < s.values.size(); ++i)
            ASSERT_EQ(sink.words[i], expected(s.values[i], std::stod(s.physMin), std::stod(s.physMax), std::stod(s.digMin),
                                              std::stod(s.digMax), c.gain, c.zero, c.invert))
                << i;
        const std::int16_t rate = c.channel == 1 ? 500 : 25;
        EXPECT_EQ(std::vector<std::int16_t>(sink.words.end() - 4, sink.words.end()),
                  (std::vector<std::int16_t>{rate, rate, 11, 111}));
    }
}

TEST(Edf, EveryWordConvertsAsTheSampleLoopDid) {
    // Every 16-bit pattern, read in both byte orders, through the conversion and through the
    // one-sample-at-a-time loop it replaced: the same words, so the record-at-a-time loop changes nothing.
    // The second range halves every value exactly, so half the samples are ties for the rounding.
    struct Case {
        const char *physMin, *physMax, *digMin, *digMax;
        bool littleEndian, invert;
        double gain;
        int zero;
    };
    const Case cases[] = {
        {"-3276.8", "3276.7", "-32768", "32767", true, false, 1.0, 0},
        {"-3276.8", "3276.7", "-32768", "32767", true, true, 0.37, 13},
        {"-3276.8", "3276.7", "-32768", "32767", false, false, 2.5, -40},
        {"-3276.8", "3276.7", "-32768", "32767", true, false, 40.0, 0},
        {"-4096", "4096", "-4096", "4096", true, false, 1.0, 0},
        {"-4096", "4096", "-4096", "4096", false, true, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.physMin) + " gain " + std::to_string(c.gain));
        EdfFile e;
        e.records = 64;
        EdfSignal ecg;
        ecg.samplesPerRecord = 1024;
        for (int d = -32768; d <= 32767; ++d) ecg.values.push_back(d);
        ecg.physMin = c.physMin;
        ecg.physMax = c.physMax;
        ecg.digMin = c.digMin;
        ecg.digMax = c.digMax;
        e.channels = {ecg};
        const std::string bytes = e.bytes();
        TEdfReader r;
        TMemorySampleSink sink;
        TConversionSettings st;
        st.littleEndian = c.littleEndian;
        st.invert = c.invert;
        st.gain = c.gain;
        st.zeroAdjust = c.zero;
        ASSERT_TRUE(convert(r, bytes, st, sink).ok);
        const TEdfScale sc = EdfSignalScale(r.header().channels[0]);
        const double span = sc.span(), z = st.zeroAdjust * span / 100.0, factor = sc.scale * st.gain;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + r.header().headerBytes;
        ASSERT_EQ(sink.words.size(), ecg.values.size() + 4);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < ecg.values.size(); ++i) {
            double v = EdfDecode(data + 2 * i, c.littleEndian);
            if (c.invert) v = -v;
            v = v * factor + z;
            v = 4096.0 * v / span;
            if (v > kEdfSampleLimit) v = kEdfSampleLimit;
            if (v < -kEdfSampleLimit) v = -kEdfSampleLimit;
            differ += sink.words[i] != static_cast<std::int16_t>(std::nearbyint(v));
        }
        EXPECT_EQ(differ, 0u);
    }
}

TEST(Edf, DigitalRangeZeroIsDrawnAndConvertedRaw) {
    EdfFile e = twoRates();
    e.channels[0].digMin = "0";
    e.channels[0].digMax = "0";
    const TEdfScale sc = EdfSignalScale(e.channels.size() ? TEdfSignal{"", "", "", "", "-1000", "1000", "0", "0", 500, 500} : TEdfSignal{});
    EXPECT_TRUE(sc.ok);
    EXPECT_EQ(sc.scale, 1);
    EXPECT_EQ(sc.span(), 65520);
    TEdfReader r;
    TMemorySampleSink sink;
    ASSERT_TRUE(convert(r, e.bytes(), {}, sink).ok);
    for (std::size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(sink.words[i], expected(e.channels[0].values[i], -1000, 1000, 0, 0, 1.0, 0, false));
}

// A signal Pramo cannot scale (equal digital limits other than both 0, equal physical limits) or time
// (a record duration of 1e308 gives 0 Hz) is named with its fields: a file of that signal alone is
// refused when its header is read; beside a signal that converts, the file opens and only the
// conversion of that signal is refused.
TEST(Edf, SignalsThatCannotBeScaledOrTimedAreNamedWithTheirFields) {
    const std::string same = "\", the same value: the signal cannot be scaled.";
    const struct {
        const char *physMin, *physMax, *digMin, *digMax, *duration;
        std::string fault; // "" : converts
    } cases[] = {
        {"5", "5", "-32768", "32767", "1", "Signal 1 (\"ECG\") gives its physical minimum as \"5\" and its physical maximum as \"5" + same},
        {"0", "0.0", "-32768", "32767", "1", "Signal 1 (\"ECG\") gives its physical minimum as \"0\" and its physical maximum as \"0.0" + same},
        {"-1000", "1000", "7", "7", "1", "Signal 1 (\"ECG\") gives its digital minimum as \"7\" and its digital maximum as \"7" + same},
        {"-1000", "1000", "-32768", "32767", "1e308",
         "Signal 1 (\"ECG\") has 500 samples in each data record of \"1e308\" seconds (the header field \"duration of a "
         "data record\"): a sampling rate of 0 Hz. The sampling rate must be 1 to 32767 Hz."},
        {"1000", "-1000", "-32768", "32767", "1", ""}, // inverted limits scale by a negative factor
        {"5", "5", "0", "0", "1", ""},                 // digital limits both 0: the samples as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.physMin) + " " + c.physMax + " " + c.digMin + " " + c.digMax + " " + c.duration);
        EdfFile two = twoRates();
        two.duration = c.duration;
        EdfSignal& ecg = two.channels[0];
        ecg.physMin = c.physMin;
        ecg.physMax = c.physMax;
        ecg.digMin = c.digMin;
        ecg.digMax = c.digMax;
        EdfFile one = two;
        one.channels.pop_back();
        EXPECT_EQ(ParseEdfHeader(MemorySource(one.bytes())).error, c.fault);
        TEdfReader r;
        TMemorySampleSink sink;
        if (std::string(c.duration) != "1") {
            // No signal has a rate at that duration.
            EXPECT_EQ(r.parse(MemorySource(two.bytes()), {}),
                      c.fault + "\nNo other signal of the recording can be converted either.");
            continue;
        }
        const auto out = convert(r, two.bytes(), {}, sink);
        EXPECT_EQ(out.ok, c.fault.empty());
        EXPECT_EQ(out.error, c.fault);
        EXPECT_EQ(EdfSignalFault(r.header(), 1), c.fault);
        EXPECT_EQ(EdfSignalFault(r.header(), 2), "");
    }
}

// A limit that is no finite number, or lies beyond what an 8-character field writes, is no value of a
// recording: the header is refused when it is read, naming the signal, the field and what it holds.
// The annotation signal's limits scale nothing and are not read.
TEST(Edf, LimitsNoRecordingHoldsAreRefusedWhenTheHeaderIsRead) {
    const std::string tail = ", which is no value of a recording: a header field writes a number from -9999999 to "
                             "99999999. The signal cannot be scaled.";
    const std::string unreached = "\", which no sample reaches: a sample of 16 bits lies from -32768 to 32767. The "
                                  "signal cannot be scaled.";
    const struct {
        std::size_t signal;
        std::string EdfSignal::*field;
        const char* text;
        std::string error; // "" : read
    } cases[] = {
        {0, &EdfSignal::physMin, "nan",
         "Signal 1 (\"ECG\") gives its physical minimum as \"nan\", which is not a number (nan). The signal cannot be scaled."},
        {0, &EdfSignal::physMax, "inf",
         "Signal 1 (\"ECG\") gives its physical maximum as \"inf\", which is infinite. The signal cannot be scaled."},
        {1, &EdfSignal::physMin, "-1e308", "Signal 2 (\"Resp\") gives its physical minimum as \"-1e308\"" + tail},
        {0, &EdfSignal::physMax, "1e308", "Signal 1 (\"ECG\") gives its physical maximum as \"1e308\"" + tail},
        {0, &EdfSignal::physMax, "1e8", "Signal 1 (\"ECG\") gives its physical maximum as \"1e8\"" + tail},
        {0, &EdfSignal::digMin, "NaN",
         "Signal 1 (\"ECG\") gives its digital minimum as \"NaN\", which is not a number (nan). The signal cannot be scaled."},
        {0, &EdfSignal::digMax, "-INF",
         "Signal 1 (\"ECG\") gives its digital maximum as \"-INF\", which is infinite. The signal cannot be scaled."},
        {0, &EdfSignal::physMax, "99999999", ""},
        {0, &EdfSignal::physMin, "-9999999", ""},
        // Digital limits no 16-bit sample reaches.
        {0, &EdfSignal::digMin, "-32769", "Signal 1 (\"ECG\") gives its digital minimum as \"-32769" + unreached},
        {1, &EdfSignal::digMax, "32768", "Signal 2 (\"Resp\") gives its digital maximum as \"32768" + unreached},
        {0, &EdfSignal::digMax, "1e5", "Signal 1 (\"ECG\") gives its digital maximum as \"1e5" + unreached},
        {1, &EdfSignal::digMax, "4095", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EdfFile e = twoRates();
        e.channels[c.signal].*c.field = c.text;
        const TEdfParse p = ParseEdfHeader(MemorySource(e.bytes()));
        EXPECT_EQ(p.ok, c.error.empty());
        EXPECT_EQ(p.error, c.error);
    }
    EdfFile plus = edfPlus(10);
    plus.channels[1].physMin = "nan";
    EXPECT_EQ(ParseEdfHeader(MemorySource(plus.bytes())).error, "");
}

TEST(Edf, BigEndianSamples) {
    const unsigned char zero[2] = {0x00, 0x00}, full[2] = {0xFF, 0xFF}, mid[2] = {0x10, 0x00};
    EXPECT_EQ(EdfDecode(zero, false), -2048);
    EXPECT_EQ(EdfDecode(full, false), 32760);
    EXPECT_EQ(EdfDecode(mid, false), 4096 - 2048);
    EXPECT_EQ(EdfDecode(full, true), -1);
}

TEST(Edf, TruncatedLastRecordConvertsWholeRecordsAndCountsTheRest) {
    const EdfFile e = twoRates();
    std::string bytes = e.bytes();
    bytes.resize(bytes.size() - 100); // 950 of the last record's 1050 bytes remain: 475 ECG samples
    TEdfReader r;
    TMemorySampleSink sink;
    const auto out = convert(r, bytes, {}, sink);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.written, 19u * 500u);
    EXPECT_EQ(out.leftOut, 475u);
    EXPECT_NE(out.note.find("475"), std::string::npos);
    TConversionSettings resp;
    resp.channel = 2;
    TMemorySampleSink sink2;
    const auto out2 = convert(r, bytes, resp, sink2);
    EXPECT_EQ(out2.leftOut, 0u); // the 25-Hz samples lie behind the cut
}

// What an incomplete last record left out, counted in samples of the chosen signal, or in bytes when
// no whole sample of it is there, and the records the header names against those the file holds.
// twoRates: 20 records of 500 ECG + 25 Resp samples, 1050 bytes. A file that ends inside its last
// record (19 whole records and 950 bytes of the 20th the header names) converts its whole records.
TEST(Edf, IncompleteLastRecordSaysWhatWasLeftOut) {
    const std::string whole = twoRates().bytes();
    const std::string start = "The recording ends inside a data record: ";
    const std::string short19 = "\nThe header names 20 data records; the file holds 19 whole records.";
    struct Case {
        long long bytes; // added to (or, below 0, cut from) the 20 whole records
        int channel;
        std::string note; // empty: none
    } cases[] = {
        {0, 1, ""},
        {1, 1, start + "the last byte of the file, which holds no whole sample, was left out."},
        {2, 1, start + "1 sample of the last, incomplete record was left out."},
        {7, 1, start + "3 samples of the last, incomplete record were left out."},
        // 950 bytes of the last record remain: 475 ECG samples, none of Resp (it starts at byte 1000).
        {-100, 1, start + "475 samples of the last, incomplete record were left out." + short19},
        {-100, 2, start + "the last 950 bytes of the file, which hold no whole sample of this signal, were left out." + short19},
        {1002, 2, start + "1 sample of the last, incomplete record was left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, signal " + std::to_string(c.channel));
        std::string bytes = whole;
        bytes.resize(static_cast<std::size_t>(static_cast<long long>(whole.size()) + c.bytes), '\x01');
        TEdfReader r;
        TMemorySampleSink sink;
        TConversionSettings st;
        st.channel = c.channel;
        const auto out = convert(r, bytes, st, sink);
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.note, c.note);
    }
}

// A start time that is no time of day is quoted as the file writes it; a byte the screen would not
// show is shown by its value, so the text never quotes a time that looks valid.
TEST(Edf, StartTimeThatIsNoTimeOfDayIsQuotedAsWritten) {
    const std::string hexNote = "\nBytes that are no printable characters are shown as <hexadecimal value>.";
    struct Case {
        std::string field; // 8 bytes as written
        std::string refusal; // empty: a time of day
    } cases[] = {
        {"00.15.00", ""},
        {"23.59.59", ""},
        {std::string("0\x8F.15.00"), "The start time of the recording (\"0<8F>.15.00\") is no time of day." + hexNote},
        {std::string("10.2\0.30", 8), "The start time of the recording (\"10.2<00>.30\") is no time of day." + hexNote},
        {"24.00.00", "The start time of the recording (\"24.00.00\") is no time of day."},
        {" 1.2.x  ", "The start time of the recording (\"1.2.x\") is no time of day."},
        {"10:20:30", ""}, // colons read as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EdfFile e = twoRates(2);
        e.time = c.field;
        ASSERT_EQ(e.header().substr(176, 8), c.field);
        const TEdfParse p = ParseEdfHeader(MemorySource(e.bytes()));
        ASSERT_TRUE(p.ok) << p.error;
        const bool valid = EdfShiftedTime(p.header.timeText, 0, false).has_value();
        EXPECT_EQ(valid, c.refusal.empty());
        if (!valid) {
            EXPECT_EQ(EdfStartTimeRefusal(p.header), c.refusal);
        }
    }
}

TEST(Edf, StartOffsetBeginsAtTheNextWholeRecord) {
    const EdfFile e = twoRates();
    TEdfReader r;
    TMemorySampleSink sink;
    TConversionSettings st;
    st.offset = 2.5;
    const auto out = convert(r, e.bytes(), st, sink);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.written, 17u * 500u);
    EXPECT_EQ(sink.words[0], expected(e.channels[0].values[1500], -1000, 1000, -32768, 32767, 1, 0, false));
    EXPECT_EQ(r.startShift(2.5), 3.0);
    EXPECT_EQ(r.startShift(3.0), 3.0);
    EXPECT_EQ(EdfShiftedTime("10:20:30", 3.0, false).value(), "10:20:33");
    EXPECT_EQ(EdfShiftedTime("23:59:59", 3.0, true).value(), "00 : 00 : 02.000");
    EXPECT_FALSE(EdfShiftedTime("xx", 0, false).has_value());
    const auto rows = r.preview(MemorySource(e.bytes()), st);
    EXPECT_EQ(rows[0][0], e.channels[0].values[1500]);
}

// The recording's clock runs from its first sample, the first record's onset after the header's start
// time, to the millisecond; whole-second texts cut the milliseconds off, and the date follows past
// midnight (two-digit years as EDF counts them). Every expected text by hand.
TEST(Edf, TheClockStartsAtTheFirstSample) {
    const struct {
        const char *date, *time;
        double firstOnset, later;
        const char *wholeDate, *wholeTime, *preciseTime, *info;
    } cases[] = {
        {"12.03.24", "09.15.00", 300, 0, "12/03/24", "09:20:00", "09 : 20 : 00.000", "12/03/24       09:20:00"},
        {"12.03.24", "09.15.00", 0.39, 0, "12/03/24", "09:15:00", "09 : 15 : 00.390", "12/03/24       09:15:00.390"},
        {"12.03.24", "09.15.00", 0.6, 0, "12/03/24", "09:15:00", "09 : 15 : 00.600", "12/03/24       09:15:00.600"},
        {"12.03.24", "09.15.00", 0.39, 3, "12/03/24", "09:15:03", "09 : 15 : 03.390", "12/03/24       09:15:00.390"},
        {"12.03.24", "23.58.00", 300, 0, "13/03/24", "00:03:00", "00 : 03 : 00.000", "13/03/24       00:03:00"},
        {"31.12.99", "23.59.59", 0, 1.5, "01/01/00", "00:00:00", "00 : 00 : 00.500", "31/12/99       23:59:59"},
        {"28.02.24", "23.00.00", 3600, 86400, "01/03/24", "00:00:00", "00 : 00 : 00.000", "29/02/24       00:00:00"},
        {"01.01.26", "00.00.00", -1, 0, "31/12/25", "23:59:59", "23 : 59 : 59.000", "31/12/25       23:59:59"},
        {"xx", "23.58.00", 300, 0, "xx", "00:03:00", "00 : 03 : 00.000", "xx       00:03:00"},
        {"12.03.24", "09.15.00", 0, 0, "12/03/24", "09:15:00", "09 : 15 : 00.000", "12/03/24       09:15:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time + " +" + std::to_string(c.firstOnset));
        EdfFile e = twoRates(2);
        e.date = c.date;
        e.time = c.time;
        TEdfParse p = ParseEdfHeader(MemorySource(e.bytes()));
        ASSERT_TRUE(p.ok) << p.error;
        p.header.firstOnset = c.firstOnset;
        const auto whole = EdfStartClock(p.header, c.later, false);
        const auto precise = EdfStartClock(p.header, c.later, true);
        ASSERT_TRUE(whole && precise);
        EXPECT_EQ(whole->dateText, c.wholeDate);
        EXPECT_EQ(whole->timeText, c.wholeTime);
        EXPECT_EQ(precise->timeText, c.preciseTime);
        EXPECT_EQ(EdfStartText(p.header), c.info);
    }
    EdfFile e = twoRates(2);
    e.time = "24.00.00";
    EXPECT_FALSE(EdfStartClock(ParseEdfHeader(MemorySource(e.bytes())).header, 0, false));
}

TEST(Edf, UnscalableSignalAndRatesTheTrailerCannotHold) {
    EdfFile e = twoRates();
    e.channels[0].digMin = "5";
    e.channels[0].digMax = "5";
    TEdfReader r;
    TMemorySampleSink sink;
    const auto out = convert(r, e.bytes(), {}, sink);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(sink.words.empty());
    e = twoRates();
    e.duration = "0.01"; // 500 samples per 10 ms: 50000 Hz
    TMemorySampleSink sink2;
    const auto fast = convert(r, e.bytes(), {}, sink2);
    EXPECT_FALSE(fast.ok);
    EXPECT_NE(fast.error.find("32767"), std::string::npos);
    EXPECT_STREQ(kEdfLowRateWarning, "Sampling rate is TOO LOW for the HRV Analysis!");
    TConversionSettings nan;
    nan.gain = std::nan("");
    TMemorySampleSink sink3;
    EXPECT_FALSE(convert(r, twoRates().bytes(), nan, sink3).ok);
}

TEST(Edf, FailedConversionLeavesNoSampleFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("Temp1.tmp");
    testing_support::writeFile(path, "old");
    EdfFile e = twoRates();
    e.channels[0].digMin = "5";
    e.channels[0].digMax = "5";
    const std::string bytes = e.bytes();
    TEdfReader r;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, {}), "");
    {
        TFileSampleSink sink(path);
        EXPECT_FALSE(r.convert(src, {}, sink, {}).ok);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 0);
    {
        TFileSampleSink sink(path);
        const std::string good = twoRates().bytes();
        MemorySource gsrc(good);
        ASSERT_EQ(r.parse(gsrc, {}), "");
        std::vector<int> percents;
        ASSERT_TRUE(r.convert(gsrc, {}, sink, [&](int p) { percents.push_back(p); }).ok);
        EXPECT_EQ(percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    }
    EXPECT_EQ(std::filesystem::file_size(path), (10000u + 4u) * 2u);
}

// biosig reads our fixtures to the physical values they were written for.
TEST(Edf, Save2gdfReadsTheFixturesToTheirPhysicalValues) {
    if (!std::filesystem::exists(kSave2gdf)) GTEST_SKIP() << "biosig-tools not installed";
    testing_support::TempDir dir;
    for (const EdfFile& e : {twoRates(), edfPlus()}) {
        const std::string in = dir.file("f.edf"), out = dir.file("f.csv");
        testing_support::writeFile(in, e.bytes());
        ASSERT_TRUE(platform::exec::start(kSave2gdf, {"-CSV", in, out}, true).started);
        const auto rows = readCsv(out);
        const EdfSignal& s = e.channels[0];
        ASSERT_GE(rows.size(), s.values.size());
        const double pmin = std::stod(s.physMin), pmax = std::stod(s.physMax);
        const double dmin = std::stod(s.digMin), dmax = std::stod(s.digMax);
        for (std::size_t i = 0; i < s.values.size(); i += 7) {
            const double phys = (s.values[i] - dmin) * (pmax - pmin) / (dmax - dmin) + pmin;
            ASSERT_NEAR(rows[i][0], phys, 1e-3) << i;
        }
    }
}
