/*
 * Checks how WFDB (MIT) record headers are read or refused, and how the signal bytes they describe
 * are decoded, previewed and converted to 16-bit samples. Most conversion tests start from a
 * synthetic record that keeps its stored values beside the header text and the encoded bytes, so
 * the expected output can be worked out without the reader. The header is parsed first, because
 * preview and conversion are handed just the signal bytes and take format, ADC zero and initial
 * value from that parse. Hand-written bytes cover the encodings one by one, and where biosig's
 * save2gdf is installed its reading of the same records serves as an independent reference.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RecordingFixtures.h"
#include "fileprep/import/EdfRecord.h"
#include "fileprep/import/MitRecord.h"
#include "platform/exec/Exec.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

// The two tests that compare with biosig skip themselves when this program is absent, so the rest
// of the suite runs without it.
constexpr const char* kSave2gdf = "/usr/bin/save2gdf";

// One synthetic record in three views: the text of the .hea file, the bytes of the .dat file, and
// the values those bytes encode before any ADC zero or gain is applied.
struct Record {
    std::string header;
    std::string data;
    std::vector<std::vector<int>> frames; // stored values per frame and signal
};

// A record of `ns` signals in one format; signal s has ADC zero zeros[s] and gain 200.
Record makeRecord(int format, int ns, int frames, const std::vector<int>& zeros, int rate = 360) {
    Record r;
    // Half the span of the sawtooth below, chosen to fit the format: -100 to 99 in one byte, -2000
    // to 1999 in the 12 bits of format 212, -30000 to 29999 in 16 bits.
    const int lim = format == 80 || format == 8 ? 100 : (format == 212 ? 2000 : 30000);
    for (int i = 0; i < frames; ++i) {
        std::vector<int> f;
        for (int s = 0; s < ns; ++s) {
            // A sawtooth with its own slope and offset for each signal, so that swapped signals or
            // a wrong frame stride show up. In format 212 frame 0 holds -2000 for signal 0 and 13
            // - 2000 = -1987 for signal 1.
            int v = ((i * (7 + 4 * s) + 13 * s) % (2 * lim)) - lim;
            // Format 8 stores differences in one signed byte. The sawtooth would drop by 193 where
            // it wraps, more than such a byte holds, so a slow sine is used instead: it moves at
            // most 12 a sample, and the 40 high pulse on the first 3 of every 400 samples keeps
            // the steps within 52.
            if (format == 8) v = static_cast<int>(60 * std::sin(i / (5.0 + s))) + (i % 400 < 3 ? 40 : 0);
            f.push_back(v);
        }
        r.frames.push_back(f);
    }
    std::vector<int> initial;
    // The initial value lies 3 below the first sample, so the first difference of format 8 is 3
    // and not 0; a reader that skipped it or ignored the initial value would be off from the
    // start. The other formats store whole values and get 0.
    for (int s = 0; s < ns; ++s) initial.push_back(format == 8 ? r.frames[0][static_cast<std::size_t>(s)] - 3 : 0);
    r.data = fixtures::mitSignalBytes(r.frames, format, initial);
    r.header = "rec " + std::to_string(ns) + " " + std::to_string(rate) + " " + std::to_string(frames) + "\r\n";
    // Every signal line names the same file and format, as the reader demands. The fields after
    // the format are gain 200, resolution 12, ADC zero, initial value, checksum, block size and
    // description; zeros needs at least ns entries.
    for (int s = 0; s < ns; ++s)
        r.header += "rec.dat " + std::to_string(format) + " 200 12 " + std::to_string(zeros[static_cast<std::size_t>(s)]) + " " +
                    std::to_string(initial[static_cast<std::size_t>(s)]) + " 0 0 lead " + std::to_string(s + 1) + "\r\n";
    // The runs of spaces in the second comment are there for the header test, which expects each
    // squeezed to a single space.
    r.header += "# 69 M 1085 1629 x1\r\n#   Aldomet,   Inderal\r\n";
    return r;
}

// A reader that has taken in the header and is ready for signal bytes. A refused header is
// reported by EXPECT, since ASSERT can't be used in a function that returns a value, and the
// calling test then runs on.
TMitReader parsed(const std::string& header) {
    TMitReader r;
    EXPECT_EQ(r.parse(MemorySource(header), {}), "");
    return r;
}

// Reads a comma-separated table of numbers into rows, dropping the first line as the column
// heading.
std::vector<std::vector<double>> readCsv(const std::string& path) {
    std::ifstream f(path);
    std::string line;
    std::getline(f, line);
    std::vector<std::vector<double>> rows;
    while (std::getline(f, line)) {
        std::vector<double> row;
        std::stringstream ss(line);
        std::string cell;
        try {
            while (std::getline(ss, cell, ',')) row.push_back(std::stod(cell));
        } catch (...) {
            // Leaves the loop over the lines, not just the one over the cells: the first cell that
            // is no number ends the table, and the row it stands in is dropped.
            break;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(Mit, HeaderFields) {
    const Record rec = makeRecord(212, 2, 5000, {1024, 0});
    // A comment and a blank line before the record line must be skipped; the expected comments
    // further down do not include "comment first".
    const TMitParse p = ParseMitHeader(MemorySource("# comment first\r\n\r\n" + rec.header));
    ASSERT_TRUE(p.ok) << p.note;
    EXPECT_EQ(p.header.recordName, "rec");
    EXPECT_EQ(p.header.signalCount, 2);
    EXPECT_EQ(p.header.frequency, 360);
    EXPECT_EQ(p.header.sampleCount, 5000);
    EXPECT_EQ(p.header.channels[0].adcZero, 1024);
    EXPECT_EQ(p.header.channels[1].description, "lead 2");
    EXPECT_EQ(p.header.channels[0].adcGain, "200");
    EXPECT_EQ(p.header.comments, (std::vector<std::string>{"69 M 1085 1629 x1", "Aldomet, Inderal"}));
    // No date or time on the record line: the sample count and the frequency take their places.
    EXPECT_EQ(p.header.baseDate, "5000");
    EXPECT_EQ(p.header.baseTime, "360");
    // WFDB puts the time before the date. Here they stand the other way round, and each must still
    // reach its own field.
    const TMitParse withTime = ParseMitHeader(MemorySource("r 1 250 100 12/03/2001 10:11:12\r\nr.dat 16\r\n"));
    EXPECT_EQ(withTime.header.baseTime, "10:11:12");
    EXPECT_EQ(withTime.header.baseDate, "12/03/2001");
}

TEST(Mit, RefusedHeaders) {
    struct Case {
        std::string header;
        std::string note;
    };
    // An EDF recording of one signal: 512 bytes of header text, no line end, then samples, the first
    // of them 1 (bytes 1, 0). One of samples 0 alone reads as its header text padded with NUL bytes.
    fixtures::EdfFile edf;
    edf.channels = {fixtures::EdfSignal{}};
    // Taken before the sample values are set, since the same object then yields the second file.
    const std::string flat = edf.bytes();
    edf.channels[0].values = {1, 2, 3};
    // Characters in the notes count from 1: after 512 bytes of EDF header the first sample byte is
    // number 513. Literals such as "\x7f" "ELF" are split because a hex escape would swallow the
    // E, and the one with a NUL is given its length of 8 so that it is not cut there.
    const Case cases[] = {
        {edf.bytes(), "The file is no WFDB header: line 1 holds binary data (its character 513 is the byte 1, which no "
                      "text holds)."},
        {flat, "The file is no WFDB header: its record line (\"0 X X X X Startdate 14-DEC-2026 X X X 14...\") does "
               "not begin with a record name and a number of signals."},
        {std::string("\x7f" "ELF\x02\x01\x01\x00", 8) + "\n100 1 360\r\n",
         "The file is no WFDB header: line 1 holds binary data (its character 5 is the byte 2, which no text holds)."},
        {"100 1 360\r\n100.dat 16\r\n# a\x01" "b\r\n",
         "The file is no WFDB header: line 3 holds binary data (its character 4 is the byte 1, which no text holds)."},
        {"100 1 " + std::string(200, 'x') + "\r\n100.dat 16\r\n",
         "The record line gives no sampling frequency (\"" + std::string(24, 'x') + "...\")."},
        {"100 33 360\r\n", "The record has more than 32 signals."},
        {"100 2 360\r\n100.dat 212\r\n101.dat 212\r\n", "The signals are stored in more than one file."},
        {"100 2 360\r\n100.dat 212\r\n100.dat 16\r\n", "The signals are stored in different formats."},
        {"100 2 360\r\n100.dat 212\r\n", "The header lists fewer signals than its record line gives."},
        {"100 1 360\r\n../x.dat 16\r\n", "File ../x.dat must lie in the folder of the header file."},
        {"100 1 360\r\n/etc/x.dat 16\r\n", "File /etc/x.dat must lie in the folder of the header file."},
        {"100 1 360\r\n100.dat 311\r\n", "Format 311 is not supported."},
        {"100 1 360\r\n100.dat\r\n", "Signal line 1 gives no storage format."},
        {"100 x 360\r\n100.dat 16\r\n",
         "The file is no WFDB header: its record line (\"100 x 360\") does not begin with a record name and a number "
         "of signals."},
        {"100 0 360\r\n100.dat 16\r\n", "The record line gives no number of signals from 1 to 32 (\"0\")."},
        {"100 1\r\n100.dat 16\r\n", "The record line gives no sampling frequency."},
        {"# only a comment\r\n", "The file holds no record line."},
        {"100 1 40000\r\n100.dat 16\r\n", "The sampling frequency must be 1 to 32767 Hz."},
        {"100/2 3 250\r\n", "The file is a multi-segment record!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.substr(0, 40));
        const TMitParse p = ParseMitHeader(MemorySource(c.header));
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.note, c.note);
    }
    // The padding a transfer leaves after the last line is no binary data.
    for (const std::string& padding : {std::string(300, '\0'), std::string("\x1a"), std::string("\r\n\0\0\n\x1a", 6)}) {
        // The padding follows "69 M" directly, so the comment must come out without the NUL, line
        // end or 0x1A characters behind it.
        const TMitParse p = ParseMitHeader(MemorySource("100 1 360\r\n100.dat 16 200 12 0 0 0 0 ECG\r\n# 69 M" + padding));
        ASSERT_TRUE(p.ok) << p.note;
        EXPECT_EQ(p.header.comments, std::vector<std::string>{"69 M"});
    }
    // More than 32 comment lines: the rest is dropped.
    std::string h = "r 1 250\r\nr.dat 16\r\n";
    for (int i = 0; i < 40; ++i) h += "# c" + std::to_string(i) + "\r\n";
    EXPECT_EQ(ParseMitHeader(MemorySource(h)).header.comments.size(), 32u);
}

// The record line's frequency as WFDB headers write it: whole, with decimals, or with the counter
// frequency after "/".
TEST(Mit, SamplingFrequencyField) {
    // An hz of 0 marks a refused field: the parse must then fail with the note and leave the
    // frequency at 0, even where a number such as 360.5 could be read.
    const struct {
        const char* field;
        double hz;
        const char* note;
    } cases[] = {
        {"360", 360, ""},
        {"360.0", 360, ""},
        {"250/24000", 250, ""},
        {"128/1000(0)", 128, ""},
        {"360.5", 0, "The sampling frequency 360.5 Hz is not a whole number."},
        {"360.5/1000", 0, "The sampling frequency 360.5 Hz is not a whole number."},
        {"abc", 0, "The record line gives no sampling frequency (\"abc\")."},
        {"/360", 0, "The record line gives no sampling frequency (\"/360\")."},
        {"40000", 0, "The sampling frequency must be 1 to 32767 Hz."},
        {"0.0", 0, "The sampling frequency must be 1 to 32767 Hz."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const TMitParse p = ParseMitHeader(MemorySource("100 1 " + std::string(c.field) + " 7200\r\n100.dat 16 200 11 0\r\n"));
        EXPECT_EQ(p.ok, c.hz != 0);
        EXPECT_EQ(p.header.frequency, c.hz);
        EXPECT_EQ(p.note, c.note);
    }
}

TEST(Mit, AHeaderNamingAFileOutsideItsFolderReadsAndDeletesNothing) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    // The file exists where the header points and its 9000 bytes make 4500 samples in format 16,
    // above the minimum of 4000, so neither a missing nor a short file can explain the refusal.
    testing_support::writeFile(dir.file("x.dat"), std::string(9000, '\1'));
    const std::string header = "100 1 360\r\n../x.dat 16\r\n";
    testing_support::writeFile(dir.file("sub/100.hea"), header);
    TCheckContext ctx;
    ctx.fileName = dir.file("sub/100.hea");
    ctx.folder = dir.file("sub");
    bool looked = false;
    // Records that a search took place and passes it on to the real one; the name must be refused
    // before any search.
    ctx.findFile = [&](const std::string& f, const std::string& n) {
        looked = true;
        return FindFileNoCase(f, n);
    };
    const THeaderCheck c = CheckMitHeader(MemorySource(header), ctx);
    EXPECT_FALSE(c.accepted());
    EXPECT_FALSE(looked);
    EXPECT_TRUE(c.SignalFilePath.empty());
    EXPECT_TRUE(std::filesystem::exists(dir.file("x.dat")));
}

TEST(Mit, SignalFileFoundWithoutRegardToCase) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir.file("REC.DAT"), "x");
    // The path returned carries the name as it is on disk, not as the header spells it.
    EXPECT_EQ(FindFileNoCase(dir.path(), "rec.dat").value(), dir.file("REC.DAT"));
    EXPECT_FALSE(FindFileNoCase(dir.path(), "other.dat").has_value());
}

TEST(Mit, DecodedBytesOfTheFormats) {
    // 212: bytes 0x01 0x88 0x02 hold -2047 and -2046; 61: bytes 255 254 hold -2.
    TMitReader r212 = parsed("r 2 250\r\nr.dat 212 200 12 0\r\nr.dat 212 200 12 0\r\n");
    // Format 212 packs two 12-bit values in three bytes, the middle one giving the top four bits
    // of both: 0x801 = 2049 - 4096 = -2047 and 0x802 = -2046. The zero bytes fill the file up to
    // 4000 frames.
    const std::string b212 = std::string("\x01\x88\x02", 3) + std::string(3 * 3999, '\0');
    auto rows = r212.preview(MemorySource(b212), {});
    EXPECT_EQ(rows[0][0], -2047);
    EXPECT_EQ(rows[1][0], -2046);
    TMitReader r61 = parsed("r 1 250\r\nr.dat 61 200 12 5\r\n");
    // Format 61 has the high byte first: 0xFFFE is -2, and the ADC zero of 5 makes it -7. Read low
    // byte first it would be -257.
    const std::string b61 = std::string("\xFF\xFE", 2) + std::string(2 * 3999, '\0');
    EXPECT_EQ(r61.preview(MemorySource(b61), {})[0][0], -2 - 5);
    // 80: offset binary, then x16; byte 200 with zero 2 is (72 - 2) x 16.
    TMitReader r80 = parsed("r 1 250\r\nr.dat 80 200 8 2\r\n");
    const std::string b80 = std::string("\xC8", 1) + std::string(3999, '\x80');
    EXPECT_EQ(r80.preview(MemorySource(b80), {})[0][0], 70 * 16);
    // 8: first differences from the initial value 100 (zero 0): 100+5, 105-3, 102+127, 229-128.
    TMitReader r8 = parsed("r 1 250\r\nr.dat 8 200 8 0 100\r\n");
    const std::string b8 = std::string("\x05\xFD\x7F\x80", 4) + std::string(3996, '\0');
    const auto p8 = r8.preview(MemorySource(b8), {})[0];
    EXPECT_EQ(p8[0], 105 * 16);
    EXPECT_EQ(p8[1], 102 * 16);
    EXPECT_EQ(p8[2], 229 * 16);
    EXPECT_EQ(p8[3], 101 * 16);
    // The rest of the bytes are differences of 0, which hold the last level instead of returning
    // to zero.
    EXPECT_EQ(p8[4], 101 * 16);
}

TEST(Mit, HugeInitialValuesDoNotOverflow) {
    // The initial value fits 32 bits, but times 16 it is about 16.2 thousand million and does not,
    // so the scaling has to be done in a wider type. The preview shows the value; conversion must
    // fail, as no 16-bit sample can hold it.
    TMitReader r = parsed("r 1 25\r\nr.dat 8 08 0 0 1010010100\r\n");
    const auto rows = r.preview(MemorySource(std::string(4000, '\x7F')), {});
    EXPECT_EQ(rows[0][0], (1010010100.0 + 127) * 16);
    TMemorySampleSink sink;
    EXPECT_FALSE(r.convert(MemorySource(std::string(4000, '\x7F')), {}, sink, {}).ok);
}

TEST(Mit, OddOneSignal212RecordConvertsEverySample) {
    // An odd count leaves the last sample in a group of three bytes without a partner. Sample 4000
    // is 28000 mod 4000 - 2000 = -2000, so with gain 2 its word is -4000.
    const Record rec = makeRecord(212, 1, 4001, {0});
    TMitReader r = parsed(rec.header);
    TMemorySampleSink sink;
    TConversionSettings st;
    st.gain = 2;
    const auto out = r.convert(MemorySource(rec.data), st, sink, {});
    ASSERT_TRUE(out.ok) << out.error;
    // Four trailer words follow the samples in the sink.
    ASSERT_EQ(sink.words.size(), 4001u + 4u);
    EXPECT_EQ(sink.words[4000], 2 * rec.frames[4000][0]);
    EXPECT_EQ(std::vector<std::int16_t>(sink.words.end() - 4, sink.words.end()), (std::vector<std::int16_t>{360, 360, 11, 111}));
}

TEST(Mit, ConversionOfEachFormatAndTheZeroLineOfFormat8) {
    for (int format : {8, 16, 61, 80, 212}) {
        for (int ns : {1, 2, 3}) {
            SCOPED_TRACE(format * 10 + ns);
            const Record rec = makeRecord(format, ns, 4500, {3, -2, 0});
            TMitReader r = parsed(rec.header);
            EXPECT_EQ(r.checkSignalFile(MemorySource(rec.data)), "");
            TConversionSettings st;
            // Channels count from 1, so this picks the last signal of the frame, the one most
            // exposed to a wrong stride.
            st.channel = ns;
            st.gain = 0.5;
            st.zeroAdjust = 10;
            st.invert = true;
            TMemorySampleSink sink;
            ASSERT_TRUE(r.convert(MemorySource(rec.data), st, sink, {}).ok);
            ASSERT_EQ(sink.words.size(), 4504u);
            const int zero = std::vector<int>{3, -2, 0}[static_cast<std::size_t>(ns - 1)];
            const bool eight = format == 8 || format == 80;
            for (std::size_t i = 0; i < 4500; i += 13) {
                const double x = (rec.frames[i][static_cast<std::size_t>(ns - 1)] - zero) * (eight ? 16 : 1);
                // Format 212 with one signal, sample 0: (-2000 - 3) x -0.5 = 1001.5, which
                // nearbyint rounds to the even 1002. The zero adjustment of 10 adds 409.6 in
                // format 8 and nothing in the other formats.
                const double want = -x * 0.5 + (format == 8 ? 409.6 : 0.0);
                ASSERT_EQ(sink.words[i], static_cast<std::int16_t>(std::nearbyint(want))) << i;
            }
        }
    }
}

TEST(Mit, ShortSignalFileAndRangeFailure) {
    // One sample short of the 4000 that the check asks for.
    const Record rec = makeRecord(16, 1, 3999, {0});
    TMitReader r = parsed(rec.header);
    EXPECT_EQ(r.checkSignalFile(MemorySource(rec.data)), "The signal file holds fewer than 4000 samples of each signal.");
    const Record big = makeRecord(16, 1, 5000, {0});
    TMitReader rb = parsed(big.header);
    TConversionSettings st;
    // The first sample, -30000, becomes -3000000, far outside 16 bits; after such a failure the
    // sink must hold no words at all.
    st.gain = 100;
    TMemorySampleSink sink;
    const auto out = rb.convert(MemorySource(big.data), st, sink, {});
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.error.find("outside the range"), std::string::npos);
    EXPECT_TRUE(sink.words.empty());
    // A header promising more samples than the file holds converts what is there and says so.
    Record longer = makeRecord(16, 1, 5000, {0});
    // The first "5000" in the header is the sample count on the record line; the signal bytes stay
    // as they are.
    longer.header.replace(longer.header.find("5000"), 4, "6000");
    TMitReader rl = parsed(longer.header);
    TMemorySampleSink s2;
    const auto o2 = rl.convert(MemorySource(longer.data), {}, s2, {});
    EXPECT_TRUE(o2.ok);
    EXPECT_EQ(o2.written, 5000u);
    EXPECT_NE(o2.note.find("5000 of the 6000"), std::string::npos);
}

// biosig's reading of the same records, as (stored value - ADC zero) / gain. biosig 2.5 reads
// records of more than one signal in the one-byte and two-byte formats with the wrong frame stride
// (its format-212 reading of the same frames agrees) and leaves the ADC zero of format 80 unapplied,
// so those cases are compared with hand values above instead.
TEST(Mit, DecodingMatchesSave2gdf) {
    if (!std::filesystem::exists(kSave2gdf)) GTEST_SKIP() << "biosig-tools not installed";
    struct Case {
        int format, ns;
        std::vector<int> zeros;
    };
    // Each zeros list has one entry per signal.
    const Case cases[] = {{212, 1, {3}}, {212, 2, {3, -2}}, {212, 3, {3, -2, 0}}, {16, 1, {3}},
                          {61, 1, {-2}}, {80, 1, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format * 10 + c.ns);
        testing_support::TempDir dir;
        const Record rec = makeRecord(c.format, c.ns, 4200, c.zeros);
        testing_support::writeFile(dir.file("rec.hea"), rec.header);
        testing_support::writeFile(dir.file("rec.dat"), rec.data);
        ASSERT_TRUE(platform::exec::start(kSave2gdf, {"-CSV", dir.file("rec.hea"), dir.file("rec.csv")}, true, dir.path()).started);
        const auto rows = readCsv(dir.file("rec.csv"));
        // The loop below indexes the rows up to 4000 without a further check, so a shorter table
        // has to stop the test here.
        ASSERT_GE(rows.size(), 4000u);
        TMitReader r = parsed(rec.header);
        const auto preview = r.preview(MemorySource(rec.data), {});
        for (int s = 0; s < c.ns; ++s)
            for (std::size_t i = 0; i < 4000; i += 11) {
                const double ours = preview[static_cast<std::size_t>(s)][i] / (c.format == 80 ? 16.0 : 1.0);
                // save2gdf gives physical values, so the gain of 200 is multiplied back in: a
                // stored -2000 with ADC zero 3 is -10.015 there and -2003 in the preview.
                ASSERT_NEAR(ours, rows[i][static_cast<std::size_t>(s)] * 200.0, 1e-6) << s << " " << i;
            }
    }
}

// The EDF that biosig writes from an MIT record (records of 0.002778 s) converts at 360 Hz.
TEST(Mit, Save2gdfEdfOfAnMitRecordConvertsAt360Hz) {
    if (!std::filesystem::exists(kSave2gdf)) GTEST_SKIP() << "biosig-tools not installed";
    testing_support::TempDir dir;
    const Record rec = makeRecord(212, 2, 5000, {1024, 0});
    testing_support::writeFile(dir.file("rec.hea"), rec.header);
    testing_support::writeFile(dir.file("rec.dat"), rec.data);
    ASSERT_TRUE(platform::exec::start(kSave2gdf, {"-f=EDF", dir.file("rec.hea"), dir.file("rec.edf")}, true, dir.path()).started);
    const std::string edf = testing_support::readFile(dir.file("rec.edf"));
    TEdfReader r;
    MemorySource src(edf);
    ASSERT_EQ(r.parse(src, {}), "");
    // The rounded record length gives 1 / 0.002778 = 359.97 Hz, which must be taken as 360.
    EXPECT_EQ(r.channelRate(1), 360);
    TMemorySampleSink sink;
    const auto out = r.convert(src, {}, sink, {});
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.rate, 360);
    // Every sample of the MIT record must come back through the EDF file, none lost at its many
    // short records.
    EXPECT_EQ(out.written, 5000u);
}
