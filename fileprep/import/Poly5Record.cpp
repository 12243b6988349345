/*
 * Decodes the fixed header and the 136-byte signal descriptions of a recording, then walks its
 * data blocks to deliver scaled samples. ParsePoly5Header does the checking, and
 * TPoly5Reader::parse keeps the header only when it passes. The preview, the conversion and the
 * channel texts index and divide by header values on the strength of those checks, so parse has to
 * succeed first. preview and convert share walk, which hands over the raw values of one period at
 * a time; the first keeps physical values of every channel, the second scales one channel for the
 * sample sink.
 */
#include "fileprep/import/Poly5Record.h"
#include "platform/sys/PathText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pramo {

namespace {

const char* const kTooShort = "Data file is too short.";

std::int16_t s16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
std::uint16_t u16le(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before its shift, since a top byte of 128 or more shifted by 24
// would not fit a signed int.
std::uint32_t u32le(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
float f32le(const unsigned char* p) {
    const std::uint32_t u = u32le(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
// A length byte and at most `max` characters after it.
std::string counted(const unsigned char* p, std::size_t max) {
    // The cap keeps a length byte, which can say up to 255, from leading the read past the end of
    // the 136-byte description.
    const std::size_t n = std::min<std::size_t>(p[0], max);
    return std::string(reinterpret_cast<const char*>(p + 1), n);
}

} // namespace

std::string TPoly5Header::dateText() const {
    return std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(year);
}
std::string TPoly5Header::timeText() const {
    return std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
}

TPoly5Parse ParsePoly5Header(const ByteSource& src) {
    TPoly5Parse r;
    TPoly5Header& h = r.header;
    // Returns a copy of r with ok still false. Header fields read so far stay in it, so the header
    // counts only when ok is set.
    auto refuse = [&](std::string text) {
        r.error = std::move(text);
        return r;
    };
    // 217 fixed bytes and the one byte by which the header may be shifted.
    unsigned char b[218];
    if (!src.readExact(0, b, sizeof b)) return refuse(kTooShort);
    std::string digits;
    for (int i = 0; i < 31; ++i)
        if (std::isdigit(b[i])) digits += static_cast<char>(b[i]);
    // Only the digits among the first 31 bytes count: "2.04" gives "204" and moves every later
    // offset by one byte, while any further digit there leaves extra at 0.
    h.extra = digits == "204" ? 1 : 0;
    const unsigned char* p = b + h.extra;
    h.version = p[31];
    h.rate = u16le(p + 114);
    h.descriptions = s16(p + 119);
    h.periods = u32le(p + 121);
    h.year = s16(p + 129);
    h.month = s16(p + 131);
    h.day = s16(p + 133);
    h.weekDay = s16(p + 135);
    h.hour = s16(p + 137);
    h.minute = s16(p + 139);
    h.second = s16(p + 141);
    h.blocks = u32le(p + 143);
    h.periodsPerBlock = u16le(p + 147);
    h.blockBytes = u16le(p + 149);
    // Has to come before the description buffer is sized: a negative count turned unsigned would
    // ask for a huge one.
    if (h.descriptions < 1 || h.descriptions > kPoly5MaxDescriptions)
        return refuse("The recording claims " + std::to_string(h.descriptions) + " signal descriptions; 1 to 32 can be read.");
    if (std::string e = CheckSampleRate(h.rate); !e.empty()) return refuse(e);
    std::vector<unsigned char> d(136u * static_cast<unsigned>(h.descriptions));
    if (!src.readExact(217u + static_cast<unsigned>(h.extra), d.data(), d.size())) return refuse(kTooShort);
    for (int i = 0; i < h.descriptions; ++i) {
        const unsigned char* q = d.data() + 136 * i;
        TPoly5Description s;
        // A length byte may claim one character more than its field: it runs into the next byte.
        s.name = counted(q, 41);
        s.unit = counted(q + 45, 11);
        s.unitLow = f32le(q + 56);
        s.unitHigh = f32le(q + 60);
        s.convLow = f32le(q + 64);
        s.convHigh = f32le(q + 68);
        s.listIndex = s16(q + 72);
        h.desc.push_back(std::move(s));
    }
    const std::string& first = h.desc[0].name;
    // The first name decides for the whole file. "(Lo) A" is cut to "(Lo", so two descriptions
    // make one channel: 6 give 3 channels, 7 also give 3, and a single one gives 0, which is
    // refused next.
    h.width = first.substr(0, first.find(')')) == "(Lo" ? 2 : 1;
    h.channels = h.descriptions / h.width;
    if (h.channels < 1) return refuse("The recording's signal descriptions hold no whole channel.");
    if (h.channels > kPoly5MaxChannels)
        return refuse("The recording has " + std::to_string(h.channels) + " channels; at most 16 can be read.");
    for (int c = 1; c <= h.channels; ++c) {
        // Samples are scaled by the first of these and the full scale comes from the second; with
        // 16-bit samples both are the same description. Equal converter limits would make either
        // formula divide by zero.
        for (const TPoly5Description* s : {&h.scaling(c), &h.labels(c)}) {
            const double v[4] = {s->unitLow, s->unitHigh, s->convLow, s->convHigh};
            for (double x : v)
                if (!std::isfinite(x)) return refuse("Channel " + std::to_string(c) + " has a scaling value that is no number.");
            if (s->convHigh == s->convLow)
                return refuse("Channel " + std::to_string(c) + " has equal converter limits; it cannot be scaled.");
        }
    }
    // blockBytes is at most 65535, so passing this also bounds the buffer walk allocates. Two
    // 16-bit channels take 4 bytes a period, so 100 periods need at least 400 bytes; a larger
    // block is accepted and its rest skipped.
    if (h.periodsPerBlock < 1 || static_cast<std::int64_t>(h.periodsPerBlock) * h.periodBytes() > h.blockBytes)
        return refuse("The recording's data blocks claim more samples than they hold.");
    if (h.blocks == 0 || h.periods == 0) return refuse(kTooShort);
    // Only the first period has to be present. A file cut off later is accepted here, and convert
    // reports what is missing.
    if (src.size() < h.blockStart(0) + static_cast<std::uint64_t>(h.periodBytes())) return refuse(kTooShort);
    r.ok = true;
    return r;
}

double Poly5FullScale(const TPoly5Header& h, int channel) {
    const TPoly5Description& s = h.labels(channel);
    // The physical value at raw 32768. Converter limits of -32768 and 32768 with units from -5 to
    // 5 give 65536 x 10 / 65536 - 5 = 5.
    return (32768.0 - s.convLow) * (static_cast<double>(s.unitHigh) - s.unitLow) / (static_cast<double>(s.convHigh) - s.convLow) + s.unitLow;
}

std::string Poly5ChannelId(const TPoly5Header& h, int channel) {
    const int i = h.labels(channel).listIndex;
    return h.width == 2 ? std::to_string(2 * i) + " + " + std::to_string(2 * i + 1) : std::to_string(i);
}

std::string Poly5ChannelName(const TPoly5Header& h, int channel) {
    const std::string& n = h.labels(channel).name;
    if (h.width != 2) return n;
    const std::size_t at = n.find("(Hi) ");
    // 5 is the length of "(Hi) "; a name without that mark is returned whole.
    return at == std::string::npos ? n : n.substr(at + 5);
}

TInfoPage Poly5Info(const TPoly5Header& h, int channel, const std::string& fileName, const std::string& fileDate,
                    const std::string& fileTime) {
    TInfoPage p;
    p.selected = "Selected channel  =  " + std::to_string(channel);
    p.name = platform::sys::pathInText(fileName);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", static_cast<double>(h.rate));
    p.file = {{"Created (date)", fileDate},
              {"Created (time)", fileTime},
              {"File version", std::to_string(h.version)},
              {"Number of channels", std::to_string(h.channels)},
              {"Sampling frequency", std::string(rate) + " Hz"}};
    // The units row names the description numbered like the channel, as the reader always did.
    const std::size_t unitDesc = static_cast<std::size_t>(std::min(channel, h.descriptions) - 1);
    p.channel = {{"Channel ID", Poly5ChannelId(h, channel)},
                 {"Comment text", Poly5ChannelName(h, channel)},
                 {"Units text", h.desc[unitDesc].unit},
                 {"Number of samples", std::to_string(h.periods)},
                 {"Data type", h.width == 1 ? "Poly5 (16 bit)" : "TMS32 (32 bit)"},
                 {"Duration (h:m:s)", LongTimeText(static_cast<double>(h.periods) / h.rate, LongTimePrecise())}};
    return p;
}

template <class F> std::uint64_t TPoly5Reader::walk(const ByteSource& src, std::uint64_t limit, F&& take) const {
    const TPoly5Header& h = header_;
    const std::size_t pb = static_cast<std::size_t>(h.periodBytes());
    std::vector<unsigned char> block(static_cast<std::size_t>(h.periodsPerBlock) * pb);
    // Refilled for each period, so take has to copy whatever it wants to keep.
    std::vector<double> raw(static_cast<std::size_t>(h.channels));
    std::uint64_t done = 0;
    for (std::uint64_t k = 0; k < h.blocks && done < limit; ++k) {
        const std::uint64_t at = h.blockStart(k);
        if (at >= src.size()) break;
        // The integer division drops a period cut off by the end of the file. The next block's
        // position comes from blockBytes, not from the bytes read here, so padding does no harm.
        const std::size_t got = src.read(at, block.data(), block.size()) / pb;
        for (std::size_t i = 0; i < got && done < limit; ++i, ++done) {
            const unsigned char* p = block.data() + i * pb;
            for (std::size_t c = 0; c < raw.size(); ++c)
                raw[c] = h.width == 1 ? static_cast<double>(s16(p + 2 * c))
                                      : static_cast<double>(static_cast<std::int32_t>(u32le(p + 4 * c)));
            take(raw);
        }
        if (got < static_cast<std::size_t>(h.periodsPerBlock)) break; // the file ends inside this block
    }
    return done;
}

std::string TPoly5Reader::parse(const ByteSource& src, const TConversionSettings&) {
    TPoly5Parse p = ParsePoly5Header(src);
    if (!p.ok) return p.error;
    // A refused file never gets here, so the header kept before stays in place.
    header_ = std::move(p.header);
    return {};
}

std::vector<std::vector<double>> TPoly5Reader::preview(const ByteSource& src, const TConversionSettings&) {
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(header_.channels));
    // A file that ends early gives shorter rows, still all of one length.
    walk(src, std::min<std::uint64_t>(kPreviewLength, header_.periods), [&](const std::vector<double>& raw) {
        for (std::size_t c = 0; c < rows.size(); ++c) rows[c].push_back(header_.scaling(static_cast<int>(c) + 1).physical(raw[c]));
    });
    return rows;
}

TConversionOutcome TPoly5Reader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                         const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    const TPoly5Header& h = header_;
    if (st.channel < 1 || st.channel > h.channels) {
        buf.fail(out, "The recording has no channel " + std::to_string(st.channel) + ".");
        return out;
    }
    // 4096 steps cover twice the full scale. A full scale of 5 gives a range of 10, and a physical
    // value of 2.5 with gain 1 and no zero adjustment becomes 2.5 x 4096 / 10 = 1024.
    const double range = 2 * Poly5FullScale(h, st.channel);
    if (!std::isfinite(range) || range == 0) {
        buf.fail(out, "The full scale of channel " + std::to_string(st.channel) + " is 0; it cannot be scaled.");
        return out;
    }
    const TPoly5Description& s = h.scaling(st.channel);
    // A percentage of the range, added after the gain: 1 percent moves every sample by 40.96 steps
    // whatever the channel's scale or gain.
    const double zero = st.zeroAdjust * range / 100.0;
    const std::size_t c = static_cast<std::size_t>(st.channel - 1);
    TProgressCounter bar(progress, h.periods);
    bool failed = false;
    const std::uint64_t done = walk(src, h.periods, [&](const std::vector<double>& raw) {
        // take cannot stop walk, so after a failed add the remaining periods are read but passed
        // over.
        if (failed) return;
        double x = s.physical(raw[c]);
        // Negated before gain and zero offset, so inverting does not turn the offset's direction.
        if (st.invert) x = -x;
        if (!buf.add((x * st.gain + zero) * 4096.0 / range, out)) failed = true;
        else if ((buf.count() & 0xFFF) == 0) bar.update(buf.count());
    });
    if (failed) return out;
    if (done == 0) {
        buf.fail(out, kTooShort);
        return out;
    }
    if (!buf.complete(h.rate, out)) return out;
    bar.update(done);
    // A shortfall is a note, not a failure: with 10000 periods declared and 9000 whole ones found,
    // leftOut is 1000 and the 9000 stay converted.
    if (done < h.periods) {
        out.leftOut = h.periods - done;
        out.note = "The recording ends early: " + std::to_string(out.leftOut) + " of its " + std::to_string(h.periods) +
                   " sample periods are missing and were not converted.";
    }
    return out;
}

} // namespace pramo
