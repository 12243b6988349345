/*
 * Reads recordings made of a fixed header, a table of tests and interleaved 16-bit samples, and
 * turns one channel into a sample file. ParseVagusHeader checks the file and fills the header on
 * which the rest relies: the preview and the conversion take the channel and frame counts from it,
 * the marker and information texts its tests. The reader's parse must therefore succeed before
 * preview or convert is called. Marker counts come from a separate event file and meet the header
 * in VagusInfo.
 */
#include "fileprep/import/VagusRecord.h"

#include <algorithm>
#include <cstdio>

namespace pramo {

namespace {

struct TNamedTest {
    int code;
    const char* name;
    std::size_t stored; // the name is padded with blanks to this length
};

// Looked up by code, so the order does not matter. The parser also accepts codes that are not
// listed, such as 124; their name is empty.
const TNamedTest kNamedTests[] = {
    {100, "Rest Quick Test", 40},
    {101, "Steady State", 40},
    {110, "Active Orthostatic Test", 35},
    {111, "Active Orthostatic Test, metronomic", 35},
    {112, "Passive Orthostatic Test", 35},
    {113, "Passive Orthostatic Test, metronomic", 36},
    {114, "Active Orthostatic Test, prolong", 35},
    {115, "Passive Orthostatic Test, prolong", 35},
    {116, "Postprandial Orthostatic Test", 35},
    {117, "Orthostatic Test after stress", 35},
    {118, "Squatting Test", 40},
    {119, "Quick Orthostatic Test", 35},
    {120, "Valsalva Manoeuvre", 35},
    {121, "Deep Inspiration Test", 35},
    {122, "Cough Test", 42},
    {123, "Hyperventilation Manoeuvre", 35},
    {125, "Deep Breathing 5c/min", 35},
    {126, "Deep Breathing 7c/min", 35},
    {127, "Deep Breathing 8,5c/min", 35},
    {128, "Deep Breathing 10c/min", 35},
    {129, "Deep Breathing 12 c/min", 35},
    {130, "Handgrip Test", 13},
    {131, "Cold Pressure Test", 19},
    {141, "PPG/SSR Test", 41},
    {150, "Clonidin Test", 41},
    {160, "Mentale Arithmetic Stress Test", 35},
    {180, "Carotid Sinus Massage", 38},
    {190, "Sympathetic Skin Response", 36},
    {191, "Skin Response + Capillary Pulse", 36},
};

// A fixed text field with its zero bytes taken out.
std::string withoutZeros(std::string s) {
    // Zero bytes inside the text go as well and what follows them is kept: "AB", a zero byte and
    // "CD" give "ABCD".
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

// The format must take exactly one double. A width pads on the left: "%5.2f" makes " 3.50" of 3.5.
// Text past 63 characters is cut.
std::string fixed(const char* format, double v) {
    char b[64];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

// Low byte first, read as signed: the bytes 00 80 give -32768.
std::int16_t le16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; as an int, a top byte of 128 or more would not fit when
// shifted by 24.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

// Pads and does not cut: "Cough Test" has 10 characters and gets 32 blanks to reach 42. An
// unlisted code gives "".
std::string VagusTestName(int code) {
    for (const auto& t : kNamedTests)
        if (t.code == code) {
            std::string s = t.name;
            s.resize(std::max(s.size(), t.stored), ' ');
            return s;
        }
    return {};
}

// Tests follow one another without gaps, so a start is the sum of the lengths before it. With
// tests of 60 s and 120 s, test 1 starts at 60; an index past the end gives the total, 180.
double TVagusHeader::start(std::size_t i) const {
    double s = 0;
    for (std::size_t k = 0; k < i && k < tests.size(); ++k) s += tests[k].seconds;
    return s;
}

// Checks the counts before using them to address the tables, then works out how many whole frames
// the file holds. After a refusal the header may be partly filled, so callers look at ok first.
TVagusParse ParseVagusHeader(const ByteSource& src) {
    TVagusParse r;
    TVagusHeader& h = r.header;
    auto refuse = [&](std::string text) {
        r.error = std::move(text);
        return r;
    };
    // Everything up to the data start, the fields and the tables.
    unsigned char b[kVagusDataStart];
    if (!src.readExact(0, b, sizeof b)) return refuse("Selected file is too short!");
    const char* c = reinterpret_cast<const char*>(b);
    // Kept with its zero bytes, unlike the patient and battery fields; VagusInfo cuts it at the
    // first one.
    h.product.assign(c + 1, 12);
    h.patient = withoutZeros(std::string(c + 18, 26));
    std::replace(h.patient.begin(), h.patient.end(), '|', ' ');
    h.battery = withoutZeros(std::string(c + 123, 50));
    h.channels = b[114];
    // The test lengths and the frame count below are divided by the number of channels.
    if (h.channels == 0) return refuse("The recording has no channel.");
    if (h.channels > kVagusMaxChannels)
        return refuse("The recording has " + std::to_string(h.channels) + " channels; at most 16 can be read.");
    const auto tests = static_cast<std::int32_t>(le32(b + 173));
    // The limit keeps the tables apart: 16 codes of four bytes from 177 end at 240, and the
    // lengths begin at 241.
    if (tests < 0 || tests > kVagusMaxTests)
        return refuse("The recording lists " + std::to_string(tests) + " tests; at most 16 can be read.");
    for (int i = 0; i < tests; ++i) {
        TVagusTest t;
        // The low 16 bits of the entry are the code; the upper half is ignored.
        t.code = static_cast<std::uint16_t>(le32(b + 177 + 4 * i) & 0xFFFF);
        if (t.code < 100 || t.code > 200)
            return refuse("Test " + std::to_string(i + 1) + " has the code " + std::to_string(t.code) +
                          ", which is not a test code (100 to 200).");
        t.codeText = std::to_string(t.code);
        t.name = VagusTestName(t.code);
        t.lengthSamples = le32(b + 241 + 4 * i);
        // The stored length counts the samples of all channels together. At 256 Hz with 4
        // channels, 10240 samples are 10240 / 1024 = 10 s.
        t.seconds = static_cast<double>(t.lengthSamples) / (h.channels * kVagusRate);
        h.tests.push_back(std::move(t));
    }
    // The channel records run on past the data start when there are more than seven channels.
    std::string records(static_cast<std::size_t>(h.channels) * 39, '\0');
    if (!src.readExact(320, records.data(), records.size())) return refuse("Selected file is too short!");
    // A channel record has 39 bytes and starts with an 8-byte name, so the second name begins 39
    // bytes after the first.
    for (int i = 0; i < h.channels; ++i) h.channelNames.push_back(withoutZeros(records.substr(39u * static_cast<unsigned>(i), 8)));
    const std::uint64_t frameBytes = 2u * static_cast<unsigned>(h.channels);
    // Cannot go below zero, since the first read has already obtained all bytes up to the data
    // start.
    const std::uint64_t dataBytes = src.size() - kVagusDataStart;
    // With 3 channels a frame has 6 bytes: 60005 data bytes are 10000 frames, and the 5 bytes left
    // over set partialFrame.
    h.frames = dataBytes / frameBytes;
    h.partialFrame = dataBytes % frameBytes != 0;
    // The preview needs this many frames.
    if (h.frames < static_cast<std::uint64_t>(kPreviewLength)) return refuse("Data file is too short.");
    r.ok = true;
    return r;
}

// Counts the events of each test by runs of equal test numbers in the 18-byte records; the order
// of the runs, not the number itself, decides which test they belong to. The record that opens a
// new run is left out while counting and added at the end. Test numbers 1, 1, 1, 2, 2 give runs of
// 3 and 1, and so counts of 3 and 2.
std::vector<std::uint32_t> VagusEventCounts(const ByteSource& events, std::size_t tests) {
    std::vector<std::uint32_t> runs(kVagusMaxRuns + 1, 0); // 1-based
    std::size_t k = 1;
    // Starting from 1 lets a first record of test 1 count in the first run instead of opening a
    // second one.
    std::uint16_t previous = 1;
    const std::uint64_t records = events.size() / 18;
    std::vector<unsigned char> chunk(18 * 4096);
    for (std::uint64_t at = 0; at < records;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(4096, records - at));
        // A failed read ends the counting; the records read up to then still count.
        if (!events.readExact(18 * at, chunk.data(), 18 * n)) break;
        for (std::size_t i = 0; i < n; ++i) {
            const auto test = static_cast<std::uint16_t>(le16(&chunk[18 * i]));
            if (test == previous) ++runs[k];
            else k = std::min<std::size_t>(k + 1, kVagusMaxRuns);
            previous = test;
        }
        at += n;
    }
    std::vector<std::uint32_t> counts(tests, 0);
    // Both here and in the loop the limit keeps the index inside runs; later runs share the last
    // entry.
    for (std::size_t i = 0; i < tests; ++i) counts[i] = runs[std::min<std::size_t>(i + 1, kVagusMaxRuns)] + (i > 0 ? 1 : 0);
    return counts;
}

// Replaces the last three characters without looking for a dot: "rec.dat" becomes "rec.evn". A
// shorter path gets the ending appended.
std::string VagusEventFileName(const std::string& path) {
    return path.size() < 3 ? path + "evn" : path.substr(0, path.size() - 3) + "evn";
}

// One line per test, beginning with its start in whole milliseconds: a test that follows one of
// 90.5 s begins with 90500.
std::string VagusMarkerFileText(const TVagusHeader& h) {
    std::string s;
    for (std::size_t i = 0; i < h.tests.size(); ++i) {
        const TVagusTest& t = h.tests[i];
        s += fixed("%.0f", RoundHalfEven(h.start(i) * 1000)) + "\tKyr" + t.codeText + "  " + t.name + "\tSize= " +
             fixed("%5.3f", t.seconds) + " s\r\n";
    }
    return s;
}

// Drops leading blanks and makes inner runs single, so "  ECG   1 " becomes "ECG 1". At most one
// blank can then be left at the end.
std::string VagusChannelLabel(const std::string& name) {
    std::string out;
    for (char ch : name) {
        if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += ch;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Needs a parsed header, because the duration is divided by its channel count. That duration comes
// from the file size, so it includes an incomplete last frame and need not equal the sum of the
// test lengths.
TVagusInfo VagusInfo(const TVagusHeader& h, std::uint64_t fileSize, const std::string& fileDate,
                     const std::string& fileTime, const std::string& eventFileName,
                     const std::vector<std::uint32_t>& counts) {
    TVagusInfo info;
    // The comparison keeps the unsigned difference from wrapping for a size below the data start.
    const double seconds = static_cast<double>(fileSize > kVagusDataStart ? fileSize - kVagusDataStart : 0) /
                           (static_cast<double>(h.channels) * kVagusRate * 2);
    info.rows = {{"Patient ID", h.patient},
                 {"Created (Date/Time)", fileDate + "       " + fileTime},
                 {"Duration (h:m:s)", LongTimeText(seconds, true)},
                 {"Product ID", std::string(h.product.c_str())}, // shown up to a zero byte
                 {"Name of Testbattery", h.battery},
                 {"Sampling Frequency", "256 Hz"},
                 {"Number of Channels", std::to_string(h.channels)},
                 {"Number of Tests", std::to_string(h.tests.size())},
                 {"Event Markers File", eventFileName.empty() ? "Not Exists!" : eventFileName}};
    info.heading = "No.\t    Test\t\t        Start [s]\t\tEnd [s]\t\t     Size [s]\t  Marker abs.\tName";
    for (std::size_t i = 0; i < h.tests.size(); ++i) {
        const TVagusTest& t = h.tests[i];
        const double start = h.start(i);
        // "-" marks a count that is not known, as opposed to a count of 0.
        const std::string count = eventFileName.empty() || i >= counts.size() ? "-" : std::to_string(counts[i]);
        info.lines.push_back(" " + std::to_string(i + 1) + "\tKyr" + t.codeText + "\t\t" + fixed("%.2f", start) + "\t\t" +
                             fixed("%5.2f", start + t.seconds) + "\t\t" + fixed("%5.2f", t.seconds) + "\t\t" + count +
                             "\t" + t.name);
    }
    return info;
}

// The reader's header is replaced on success; a refused file leaves the former one in place.
std::string TVagusReader::parse(const ByteSource& src, const TConversionSettings&) {
    TVagusParse p = ParseVagusHeader(src);
    if (!p.ok) return p.error;
    header_ = std::move(p.header);
    return {};
}

// Sorts the interleaved samples into one row per channel. With 3 channels, channel index 1 of
// frame index 2 is sample 2 x 3 + 1 = 7, at byte 14 of the data. A failed read gives no rows at
// all.
std::vector<std::vector<double>> TVagusReader::preview(const ByteSource& src, const TConversionSettings&) {
    const std::size_t n = static_cast<std::size_t>(header_.channels);
    std::vector<std::vector<double>> rows(n);
    const std::size_t frames = static_cast<std::size_t>(std::min<std::uint64_t>(kPreviewLength, header_.frames));
    std::vector<unsigned char> b(frames * n * 2);
    if (!src.readExact(kVagusDataStart, b.data(), b.size())) return {};
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < n; ++c) rows[c].push_back(le16(&b[2 * (f * n + c)]));
    return rows;
}

// Reads the frames in chunks and picks the chosen channel's sample from each. Inversion comes
// before the gain and the zero line shift, so the shift keeps its direction when the signal is
// inverted.
TConversionOutcome TVagusReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                         const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    const TVagusHeader& h = header_;
    // Channels are numbered from 1; a 0 would wrap round in the unsigned index below.
    if (st.channel < 1 || st.channel > h.channels) {
        buf.fail(out, "The recording has no channel " + std::to_string(st.channel) + ".");
        return out;
    }
    const std::size_t n = static_cast<std::size_t>(h.channels);
    const std::size_t sel = static_cast<std::size_t>(st.channel - 1);
    // The adjustment is a percentage of 2048: 50 shifts the samples by 1024.
    const double zero = st.zeroAdjust * 2048.0 / 100;
    TProgressCounter bar(progress, h.frames);
    // Whole frames that fit into 1 MiB, so each chunk starts at a frame's first channel. With 3
    // channels that is 1048576 / 6 = 174762 frames.
    const std::size_t perChunk = (1u << 20) / (2 * n);
    std::vector<unsigned char> b;
    for (std::uint64_t f = 0; f < h.frames; f += perChunk) {
        const std::size_t m = static_cast<std::size_t>(std::min<std::uint64_t>(perChunk, h.frames - f));
        b.resize(m * n * 2);
        if (!src.readExact(kVagusDataStart + f * n * 2, b.data(), b.size())) {
            buf.fail(out, "The recording could not be read.");
            return out;
        }
        for (std::size_t i = 0; i < m; ++i) {
            double x = le16(&b[2 * (i * n + sel)]);
            if (st.invert) x = -x;
            if (!buf.add(x * st.gain + zero, out)) return out;
        }
        bar.update(f + m);
    }
    if (!buf.complete(kVagusRate, out)) return out;
    // The whole frames are converted all the same; the cut one is mentioned in the note and is no
    // failure.
    if (h.partialFrame) out.note = "The recording ends inside a frame; its last, incomplete frame was not converted.";
    return out;
}

} // namespace pramo
