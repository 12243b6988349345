/*
 * Decodes the headers of a SON recording, formats them for the information window and turns a
 * channel's linked data blocks into samples. parse() must succeed first: it stores the header from
 * which preview() and convert() take a channel's kind, first block and scaling. Both then go
 * through walk(), which follows the block chain and hands raw 16-bit values to a callback;
 * preview() keeps them raw, convert() scales them to the sample file's range. Refusals come back
 * as text, while a chain that breaks off after some samples still converts, with a note.
 */
#include "fileprep/import/SonRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "fileprep/import/ByteSource.h"

namespace pramo {

namespace {

const char* const kTooShort = "Data file is too short.";
// The last field needed is the comment at 112: a length byte and 79 characters end at 112 + 80 =
// 192.
constexpr std::uint64_t kFileHeader = 192;   // fields read from the file header
constexpr std::uint64_t kChannelTable = 512; // the first channel header
// The last field of a channel header is the 2-byte divide at 138, so the next header starts 140
// bytes on.
constexpr std::uint64_t kChannelHeader = 140;
// The sample count at byte 18 ends the block header; the samples follow directly.
constexpr std::uint64_t kBlockHeader = 20;
// Stored as -1. It ends a chain when it is the next offset and means a channel without data when
// it is the first one.
constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;

// Seven digits suit values stored as float: 0.1f shows as 0.1, not as 0.1000000015.
std::string general7(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.7g", v);
    return b;
}

} // namespace

// p must have width + 1 readable bytes. A length byte larger than the field does no harm, because
// the loop also ends at the field's trimmed end.
std::string SonText(const unsigned char* p, std::size_t width) {
    const std::size_t length = p[0];
    const unsigned char* f = p + 1;
    std::size_t from = 0, to = width;
    while (from < to && f[from] == 0) ++from;
    while (to > from && f[to - 1] == 0) --to;
    std::string s;
    // A zero byte is kept only when the byte before it is not zero. With width 5 and length 4, the
    // field m 0 0 V 0 gives three characters: m, one zero, V.
    for (std::size_t i = from; i < to && s.size() < length; ++i)
        if (f[i] != 0 || f[i - 1] != 0) s += static_cast<char>(f[i]); // f[from] is no zero: i - 1 >= from
    return s;
}

// Worked out in double so that 5 * scale cannot overflow a float. The result is 0 only when scale
// and offset are both 0, and a NaN or infinity is passed on, so convert() tests for both before
// dividing by it.
double TSonChannel::range() const {
    const double s = scale, o = offset;
    return std::fabs(5 * s + o) + std::fabs(o - 5 * s);
}

std::string TSonHeader::dateText() const {
    return std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(year);
}
std::string TSonHeader::timeText() const {
    return std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
}

// Gives 0 when there is none, which cannot happen for a header that ParseSonHeader() accepted.
int TSonHeader::firstWaveform() const {
    for (int c = 1; c <= channels; ++c)
        if (channel[static_cast<std::size_t>(c - 1)].kind == kSonWaveform) return c;
    return 0;
}

// The channel count is checked before the channel table is allocated, which limits that table to
// 32 * 140 = 4480 bytes. After a refusal the header may be partly filled, so callers must look at
// ok first.
TSonParse ParseSonHeader(const ByteSource& src) {
    TSonParse r;
    TSonHeader& h = r.header;
    auto refuse = [&](std::string text) {
        r.error = std::move(text);
        return r;
    };
    unsigned char b[kFileHeader];
    if (!src.readExact(0, b, sizeof b)) return refuse(kTooShort);
    h.usPerTime = Le16(b + 20);
    h.timePerAdc = Le16(b + 22);
    // Read as signed: 0xFFFF becomes -1 and is refused as less than one channel, not as 65535
    // channels.
    h.channels = static_cast<std::int16_t>(Le16(b + 30));
    h.hundredths = b[52];
    h.second = b[53];
    h.minute = b[54];
    h.hour = b[55];
    h.day = b[56];
    h.month = b[57];
    h.year = Le16(b + 58);
    h.comment = SonText(b + 112, 79);
    if (h.channels > kSonMaxChannels)
        return refuse("The recording has " + std::to_string(h.channels) + " channels; at most 32 can be read.");
    if (h.channels < 1) return refuse("The recording has no waveform channel; there is nothing to convert.");
    std::vector<unsigned char> t(kChannelHeader * static_cast<unsigned>(h.channels));
    if (!src.readExact(kChannelTable, t.data(), t.size())) return refuse(kTooShort);
    for (int c = 0; c < h.channels; ++c) {
        const unsigned char* p = t.data() + kChannelHeader * static_cast<unsigned>(c);
        TSonChannel ch;
        ch.firstBlock = Le32(p + 6);
        ch.blocks = Le16(p + 14);
        ch.maxPerBlock = Le16(p + 24);
        ch.comment = SonText(p + 26, 71);
        ch.title = SonText(p + 108, 9);
        ch.idealRate = LeF32(p + 118);
        // The kind byte and its pad byte form one word: a pad byte other than 0 makes no known kind.
        ch.kind = Le16(p + 122);
        ch.scale = LeF32(p + 124);
        ch.offset = LeF32(p + 128);
        ch.units = SonText(p + 132, 5);
        ch.divide = Le16(p + 138);
        // The product is the sampling interval in microseconds. With divide 4, usPerTime 10 and
        // timePerAdc 25 it is 1000, so the rate is 1000 Hz. Starting from a double keeps the
        // product from overflowing an int. A zero factor gives infinity here, which channelRate()
        // later reports as 0.
        ch.rate = ch.divide != 0 ? 1000000.0 / (static_cast<double>(ch.divide) * h.usPerTime * h.timePerAdc) : ch.idealRate;
        if (ch.kind == kSonWaveform) ++h.waveforms;
        h.channel.push_back(std::move(ch));
    }
    // Without a waveform channel the channel spin would find nothing to stop at.
    if (h.waveforms == 0) return refuse("The recording has no waveform channel; there is nothing to convert.");
    r.ok = true;
    return r;
}

std::string SonKindName(int kind) {
    static const char* const names[] = {"ChanOff", "Waveform", "EventFall", "EventRise", "EventBoth",
                                        "Marker",  "AdcMark",  "RealMark",  "TextMark"};
    return kind >= 0 && kind <= 8 ? names[kind] : std::to_string(kind);
}

TInfoPage SonInfo(const TSonHeader& h, const std::string& fileDate, const std::string& fileTime) {
    TInfoPage p;
    // Counts the channels that are not switched off, so the number can be smaller than h.channels.
    const auto on = std::count_if(h.channel.begin(), h.channel.end(), [](const TSonChannel& c) { return c.kind != 0; });
    p.file = {{"Created (Date/Time)", fileDate + "       " + fileTime},
              {"Comment", h.comment},
              {"Number of Channels", std::to_string(on)}};
    for (int c = 1; c <= h.channels; ++c) {
        const TSonChannel& s = h.channel[static_cast<std::size_t>(c - 1)];
        if (s.kind == 0) continue;
        // The values at the two ends of the 16-bit range. A negative scale puts the larger one
        // first: scale -1 and offset 0 show "5 to -5".
        const double lo = static_cast<double>(s.offset) - 5 * static_cast<double>(s.scale);
        const double hi = 5 * static_cast<double>(s.scale) + static_cast<double>(s.offset);
        p.memo.insert(p.memo.end(), {"Channel: \t\t" + std::to_string(c), "Title: \t\t" + s.title, "Comment: \t" + s.comment,
                                     "Data Type: \t" + SonKindName(s.kind), "Sampling rate: \t" + FloatToFixed(s.rate, 2) + " Hz",
                                     "Units: \t\t" + s.units, "Scale: \t\t" + general7(s.scale),
                                     "Offset: \t\t" + general7(s.offset),
                                     "Range: \t\t" + general7(lo) + " to " + general7(hi) + " " + s.units, ""});
    }
    return p;
}

// Folds an unknown channel and a rate that is zero, negative, infinite or NaN into 0, so that
// callers need a single test.
double TSonReader::channelRate(int c) const {
    if (c < 1 || c > header_.channels) return 0;
    const double r = header_.channel[static_cast<std::size_t>(c - 1)].rate;
    return std::isfinite(r) && r > 0 ? r : 0;
}

// The channel number must lie in 1..channels, as it is used as an index unchecked. take() gets a
// pointer into a buffer that the next block overwrites, so it has to copy what it wants to keep.
template <class F> TSonReader::TWalk TSonReader::walk(const ByteSource& src, int c, std::uint64_t limit, F&& take) const {
    TWalk w;
    const std::uint64_t size = src.size();
    std::uint32_t at = header_.channel[static_cast<std::size_t>(c - 1)].firstBlock;
    std::unordered_set<std::uint32_t> seen;
    std::uint64_t claimed = 0; // bytes of the blocks walked: blocks do not overlap, so never more than the file
    std::vector<unsigned char> data;
    std::vector<std::int16_t> samples;
    while (w.samples < limit) {
        unsigned char b[kBlockHeader];
        // The offset is recorded only once its header could be read. Meeting it again means the
        // chain loops, and without this test the walk would go round until the limit.
        if (at == kNoBlock || !src.readExact(at, b, sizeof b) || !seen.insert(at).second) {
            w.broken = true;
            break;
        }
        const std::uint32_t next = Le32(b + 4);
        const std::uint16_t n = Le16(b + 18);
        // Counts the block's full size even when the limit cuts it short. In a file of 1000 bytes,
        // two blocks of 200 samples claim 840; a third would make 1260 and ends the walk as
        // broken.
        claimed += kBlockHeader + 2u * n;
        if (claimed > size) {
            w.broken = true;
            break;
        }
        // The last block is cut to what the limit leaves: with 3900 of 4000 samples delivered, a
        // block of 500 gives 100.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, limit - w.samples));
        data.resize(2 * want);
        // Dividing by 2 drops half a sample at the end of the file.
        const std::size_t got = src.read(static_cast<std::uint64_t>(at) + kBlockHeader, data.data(), data.size()) / 2;
        samples.resize(got);
        for (std::size_t i = 0; i < got; ++i) samples[i] = static_cast<std::int16_t>(Le16(&data[2 * i]));
        if (got > 0) take(samples.data(), got);
        w.samples += got;
        if (got < want) {
            w.broken = true; // the file ends inside this block
            break;
        }
        if (next == kNoBlock) break;
        at = next;
    }
    return w;
}

// A refused file leaves the header parsed before in place.
std::string TSonReader::parse(const ByteSource& src, const TConversionSettings&) {
    TSonParse p = ParseSonHeader(src);
    if (!p.ok) return p.error;
    header_ = std::move(p.header);
    return {};
}

// Rows are indexed by channel number - 1, so the other channels keep an empty row to hold their
// place. A broken chain is not reported here; its row is just shorter.
std::vector<std::vector<double>> TSonReader::preview(const ByteSource& src, const TConversionSettings&) {
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(header_.channels));
    for (int c = 1; c <= header_.channels; ++c) {
        if (header_.channel[static_cast<std::size_t>(c - 1)].kind != kSonWaveform) continue;
        auto& row = rows[static_cast<std::size_t>(c - 1)];
        walk(src, c, kPreviewLength, [&](const std::int16_t* s, std::size_t n) { row.insert(row.end(), s, s + n); });
    }
    return rows;
}

// Every check that needs only the header comes before the walk, so a channel that cannot be
// converted is refused before any sample reaches the buffer.
TConversionOutcome TSonReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                       const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    auto failWith = [&](std::string text) {
        buf.fail(out, std::move(text));
        return out;
    };
    const int c = st.channel;
    if (c < 1 || c > header_.channels) return failWith("The recording has no channel " + std::to_string(c) + ".");
    const TSonChannel& ch = header_.channel[static_cast<std::size_t>(c - 1)];
    const std::string which = "Channel " + std::to_string(c);
    if (ch.kind != kSonWaveform) return failWith(which + " is no waveform channel; only waveform channels can be converted.");
    if (ch.firstBlock == kNoBlock) return failWith(which + " holds no samples.");
    const double rate = channelRate(c);
    // The upper bound also keeps the rounded rate within 32 bits for the cast below.
    if (rate == 0 || rate > 40000) return failWith(which + " has no usable sampling rate.");
    const auto rounded = static_cast<std::int32_t>(RoundHalfEven(rate));
    if (std::string e = CheckSampleRate(rounded); !e.empty()) return failWith(e);
    const double R = ch.range();
    if (!std::isfinite(R)) return failWith(which + " has a scaling value that is no number.");
    if (R == 0) return failWith("The range of channel " + std::to_string(c) + " is 0; it cannot be scaled.");
    const double scale = ch.scale, offset = ch.offset;
    // The zero adjustment is a percentage of the range: 10 with R = 10 adds 1 unit, which is 409.6
    // steps in the sample file.
    const double Z = st.zeroAdjust * R / 100;
    TProgressCounter bar(progress, static_cast<std::uint64_t>(ch.blocks) * static_cast<std::uint64_t>(ch.maxPerBlock));
    bool failed = false;
    // The callback cannot stop the walk, so after a failed add the flag makes it skip the samples
    // still to come.
    const TWalk w = walk(src, c, UINT64_MAX, [&](const std::int16_t* s, std::size_t n) {
        for (std::size_t i = 0; i < n && !failed; ++i) {
            // Widened before the sign changes: -32768 becomes 32768, which 16 bits cannot hold.
            double x = s[i];
            if (st.invert) x = -x;
            // With gain 1, scale 1 and offset 0, x = 32767 gives y = 4.99992; R is 10, so about
            // 2047.97 goes to the buffer.
            const double y = st.gain * x * scale * 10 / 65535 + offset + Z;
            failed = !buf.add(y * 4096 / R, out);
        }
        if (!failed) bar.update(buf.count());
    });
    if (failed) return out;
    // A chain that breaks before its first sample is an error; a later break only adds the note
    // below.
    if (w.samples == 0) return failWith(kTooShort);
    if (!buf.complete(rounded, out)) return out;
    if (w.broken)
        out.note = "The chain of data blocks of channel " + std::to_string(c) +
                   " breaks off (it leads outside the file or back to a block read before); the " + std::to_string(w.samples) +
                   " samples before the break were converted.";
    return out;
}

} // namespace pramo
