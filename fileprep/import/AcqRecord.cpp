/*
 * Reads AcqKnowledge recordings: it parses the headers and markers, then turns one channel's
 * interleaved samples into scaled output or all readable channels into preview rows.
 * ParseAcqHeader fills a TAcqHeader, and TAcqReader::parse keeps it, so parse has to succeed
 * before preview or convert is called. Both of these read through readSamples, which asks a
 * TAcqSampleWalk where each sample lies and fetches nearby ones in one piece. The walk and
 * AcqSampleOffset express the same byte layout, one with a repeating table and one directly, so a
 * change to the layout rule must be made in both.
 */
#include "fileprep/import/AcqRecord.h"
#include "platform/sys/PathText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "fileprep/core/Variable.h" // kMaxMarkers
#include "fileprep/import/EdfRecord.h" // LongTimeText
#include "shared/StrCon.h"

namespace pramo {

namespace {

const char* const kTooShort = "Data file is too short.";
const char* const kCompressed =
    "The file is compressed: its samples are stored compressed, and this reader reads uncompressed AcqKnowledge files only.";

// Blank + , - . digits and letters; every other byte (the zero padding too) is dropped.
std::string kept(const unsigned char* p, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c == ' ' || c == '+' || c == ',' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
            (c >= 'a' && c <= 'z'))
            s += static_cast<char>(c);
    }
    return s;
}

// The sample of a channel at p.
double sampleAt(const TAcqChannel& c, const unsigned char* p) {
    // Two-byte samples are signed: the bytes FF FF give -1, not 65535. Any other size is taken as
    // an 8-byte float, so callers check readable() first.
    return c.size == 2 ? static_cast<double>(static_cast<std::int16_t>(Le16(p))) : LeF64(p);
}

} // namespace

int TAcqHeader::roundedRate() const { return static_cast<int>(RoundHalfEven(rate())); }

double TAcqHeader::channelRate(int c) const {
    // A channel number out of range gets the base rate instead of indexing outside the vector. The
    // divider is at least 1, so the division is defined.
    return c >= 1 && c <= channels ? rate() / at(c).divider : rate();
}

std::int64_t TAcqHeader::roundedChannelRate(int c) const { return RoundedRate(channelRate(c)); }

// Worked example: two 16-bit channels with dividers 1 and 2 are stored as A0 B0 A1 A2 B1. For B1
// (c = 2, k = 1) the tick is 2: channel 1 adds 2 samples before it and 1 at it, channel 2 adds 1
// before it, so the offset is 8.
std::uint64_t AcqSampleOffset(const TAcqHeader& h, int c, std::uint64_t k) {
    const std::uint64_t tick = k * h.at(c).divider;
    std::uint64_t at = 0;
    for (int j = 1; j <= h.channels; ++j) {
        const TAcqChannel& ch = h.at(j);
        // A channel of another sample size counts as no bytes here, just as it is left out of
        // dataBytes.
        if (!ch.readable()) continue;
        const auto size = static_cast<std::uint64_t>(ch.size);
        const std::uint64_t d = ch.divider, n = ch.samples;
        // Ticks 0 to tick - 1 hold tick / d samples, rounded up because tick 0 has one: with d = 4
        // and tick = 6, ticks 0 and 4 give 2. The cap at n stops a channel that has ended from
        // adding more.
        at += size * std::min(n, (tick + d - 1) / d);
        if (j < c && tick % d == 0 && tick / d < n) at += size;
    }
    return at;
}

// The walk keeps a reference to the header, which must outlive it and stay unchanged. A channel
// without samples makes done() true at once, and offset() then means nothing.
TAcqSampleWalk::TAcqSampleWalk(const TAcqHeader& h, int channel)
    : h_(h), c_(channel), d_(h.at(channel).divider), n_(h.at(channel).samples) {
    if (n_ > 0) enterPhase();
}

// Prepares the stretch that starts at sample k_, during which no channel ends. It runs at
// construction and again from next() whenever phaseEnd_ is reached, and it needs k_ < n_.
void TAcqSampleWalk::enterPhase() {
    // Longest period kept: a table of at most this many samples.
    constexpr std::uint64_t kMaxTable = 1 << 16;
    const std::uint64_t tick = k_ * d_;
    std::uint64_t end = ~std::uint64_t{0}, ended = 0, period = 1;
    bool periodic = true;
    for (const TAcqChannel& ch : h_.channel) {
        if (!ch.readable()) continue;
        // A channel that has ended adds a fixed number of bytes to each later offset. The walked
        // channel cannot land here, because k_ < n_ puts its tick before its end.
        if (ch.endTick() <= tick) {
            ended += static_cast<std::uint64_t>(ch.size) * ch.samples;
            continue;
        }
        // The earliest end closes the stretch. It is then rounded up to a sample of this channel:
        // end tick 10 with divider 4 gives sample 3, as samples 0 to 2 lie at ticks 0, 4 and 8.
        end = std::min(end, ch.endTick());
        if (periodic) {
            // Least common multiple, built up one divider at a time. Dividing first and stopping
            // once the table would be too long keeps the product well within 64 bits, since
            // dividers come from a 16-bit field.
            period = period / std::gcd(period, std::uint64_t{ch.divider}) * ch.divider;
            periodic = period / d_ <= kMaxTable;
        }
    }
    // This channel ends no later than its own end tick, so the stretch ends within its samples.
    phaseEnd_ = std::min(n_, (end + d_ - 1) / d_);
    const std::uint64_t perPeriod = period / d_;
    if (!periodic || phaseEnd_ - k_ < perPeriod) {
        // An empty table is the signal by which next() works out each offset with AcqSampleOffset,
        // so an old table must not survive here.
        table_.clear();
        offset_ = AcqSampleOffset(h_, c_, k_);
        return;
    }
    table_.resize(perPeriod);
    periodBytes_ = 0;
    for (const TAcqChannel& ch : h_.channel)
        if (ch.readable() && ch.endTick() > tick) periodBytes_ += static_cast<std::uint64_t>(ch.size) * (period / ch.divider);
    // Entries count from a period's start, where all active dividers meet again. With 16-bit
    // channels of dividers 1 and 2 the period is 2 ticks and 6 bytes; channel 1 gets the table 0,
    // 4 and its offsets run 0, 4, 6, 10.
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const std::uint64_t t = i * d_;
        std::uint64_t at = 0;
        for (int j = 1; j <= h_.channels; ++j) {
            const TAcqChannel& ch = h_.at(j);
            if (!ch.readable() || ch.endTick() <= tick) continue;
            const auto size = static_cast<std::uint64_t>(ch.size);
            // No cap at the sample count is needed as in AcqSampleOffset: the entries are used
            // only up to phaseEnd_, before any active channel runs out.
            at += size * ((t + ch.divider - 1) / ch.divider);
            if (j < c_ && t % ch.divider == 0) at += size;
        }
        table_[i] = at;
    }
    // A stretch may begin in the middle of a period. The remainder divides evenly by d_, because
    // both the tick and the period are multiples of it.
    i_ = static_cast<std::size_t>((tick % period) / d_);
    // Active channels have been sampling since tick 0, so the whole periods before this tick count
    // in full, on top of all bytes of the ended channels.
    base_ = ended + tick / period * periodBytes_;
    offset_ = base_ + table_[i_];
}

// Binary search, possible because a channel's offsets grow with k. With a single 16-bit channel
// and 7 bytes available, sample 2 ends at byte 6 and sample 3 at byte 8, so 3 samples are held.
std::uint64_t AcqSamplesHeld(const TAcqHeader& h, int c, std::uint64_t sourceSize) {
    // A source that ends before the data start gives 0; the unsigned difference would otherwise
    // wrap to a huge size.
    const std::uint64_t avail = sourceSize > h.dataStart ? sourceSize - h.dataStart : 0;
    const auto size = static_cast<std::uint64_t>(h.at(c).size);
    std::uint64_t lo = 0, hi = h.at(c).samples;
    while (lo < hi) {
        // Rounded up so that lo = mid makes progress: for lo = 2 and hi = 3 a midpoint of 2 would
        // loop forever. It also keeps mid at 1 or more, so mid - 1 does not wrap.
        const std::uint64_t mid = lo + (hi - lo + 1) / 2;
        if (AcqSampleOffset(h, c, mid - 1) + size <= avail)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

namespace {

// Reads samples [0, count) of readable channel c in order and hands each one's bytes to take (false
// stops). Samples less than kGap bytes apart are read in one piece of at most kChunk bytes, a sample
// farther away on its own, so a channel of a large divider does not read the whole file. After each
// piece, done(samples so far). Returns the samples handed over; fewer than asked when the source ends.
template <class Take, class Done>
std::uint64_t readSamples(const ByteSource& src, const TAcqHeader& h, int c, std::uint64_t count, Take take, Done done) {
    constexpr std::uint64_t kChunk = 1 << 18, kGap = 1 << 12;
    const auto size = static_cast<std::uint64_t>(h.at(c).size);
    TAcqSampleWalk walk(h, c);
    std::vector<std::uint32_t> at; // offsets in the piece
    at.reserve(kChunk / size);
    std::vector<unsigned char> buf(kChunk);
    std::uint64_t got = 0;
    while (got < count && !walk.done()) {
        at.clear();
        const std::uint64_t first = walk.offset();
        std::uint64_t end = first;
        while (got + at.size() < count && !walk.done()) {
            const std::uint64_t o = walk.offset();
            // The first sample is taken unconditionally, so each piece makes progress. The chunk
            // limit keeps the piece within buf and its offsets within 32 bits.
            if (!at.empty() && (o > end + kGap || o + size - first > kChunk)) break;
            at.push_back(static_cast<std::uint32_t>(o - first));
            end = o + size;
            walk.next();
        }
        const std::size_t read = src.read(h.dataStart + first, buf.data(), static_cast<std::size_t>(end - first));
        for (const std::uint32_t o : at) {
            // A sample cut off by a short read is not handed over, and done is not called for that
            // piece.
            if (o + size > read) return got;
            if (!take(&buf[o])) return got;
            ++got;
        }
        done(got);
    }
    return got;
}

} // namespace

TAcqParse ParseAcqHeader(const ByteSource& src) {
    TAcqParse r;
    TAcqHeader& h = r.header;
    auto refuse = [&](std::string text) {
        r.error = std::move(text);
        return r;
    };
    unsigned char g[24];
    if (!src.readExact(0, g, sizeof g)) return refuse(kTooShort);
    h.version = static_cast<std::int32_t>(Le32(g + 2));
    const auto firstHeader = static_cast<std::int32_t>(Le32(g + 6));
    h.channels = Le16(g + 10);
    h.interval = LeF64(g + 16);
    if (h.channels < 1) return refuse("The recording has no channel.");
    if (h.channels > kAcqMaxChannels)
        return refuse("The recording has " + std::to_string(h.channels) + " channels; at most 32 can be read.");
    // Written as a negation so that a NaN interval is refused too. An interval of 1 ms means 1000
    // Hz; 0.02 ms would be 50000 Hz and is refused.
    if (!(h.interval > 0) || !std::isfinite(h.rate()) || h.rate() > 40000)
        return refuse("The recording's sample interval gives no usable sampling rate.");
    if (std::string e = CheckSampleRate(h.roundedRate()); !e.empty()) return refuse(e);
    if (firstHeader < 0) return refuse("The recording's first channel header lies outside the file.");
    // A graph header long enough to hold the flag says whether the samples are stored compressed.
    if (h.version >= 41 && static_cast<std::uint32_t>(firstHeader) >= kAcqCompressedAt + 4) {
        const auto compressed = src.u32(kAcqCompressedAt);
        if (!compressed) return refuse(kTooShort);
        if (*compressed != 0) return refuse(kCompressed);
    }
    // A 64-bit position, so that adding up to 32 lengths of 32 bits each cannot wrap.
    std::uint64_t at = static_cast<std::uint32_t>(firstHeader);
    for (int c = 1; c <= h.channels; ++c) {
        unsigned char b[kAcqMinChannelHeader];
        if (!src.readExact(at, b, sizeof b)) return refuse(kTooShort);
        const std::uint32_t length = Le32(b);
        // The minimum covers the fixed fields, the last of which ends at byte 108, and guarantees
        // that the position moves on to the next header.
        if (length < kAcqMinChannelHeader)
            return refuse("The header of channel " + std::to_string(c) + " is shorter than 108 bytes; it cannot be read.");
        TAcqChannel ch;
        ch.number = Le16(b + 4);
        ch.comment = kept(b + 6, 40);
        ch.voltOffset = LeF64(b + 52);
        ch.voltScale = LeF64(b + 60);
        ch.units = kept(b + 68, 20);
        ch.samples = Le32(b + 88);
        ch.ampScale = LeF64(b + 92);
        ch.ampOffset = LeF64(b + 100);
        // A header too short to hold the divider leaves it at 1, which means a sample at every
        // tick.
        if (h.version >= 38 && length >= kAcqDividerAt + 2) {
            unsigned char d[2];
            if (!src.readExact(at + kAcqDividerAt, d, sizeof d)) return refuse(kTooShort);
            ch.divider = std::max<std::uint32_t>(1, Le16(d)); // 0 and 1: every tick
        }
        h.channel.push_back(std::move(ch));
        at += length;
    }
    unsigned char f[4];
    if (!src.readExact(at, f, sizeof f)) return refuse(kTooShort);
    const std::uint16_t foreign = Le16(f);
    if (foreign < 4) return refuse("The recording's foreign-data block is shorter than its own length field.");
    at += foreign;
    std::vector<unsigned char> types(4u * static_cast<unsigned>(h.channels));
    if (!src.readExact(at, types.data(), types.size())) return refuse(kTooShort);
    // Sample sizes become known only here, after the channel headers, so readable() and dataBytes
    // mean nothing before this loop.
    for (std::size_t c = 0; c < h.channel.size(); ++c) {
        h.channel[c].size = Le16(&types[4 * c]);
        h.channel[c].type = Le16(&types[4 * c + 2]);
        if (h.channel[c].readable())
            h.dataBytes += static_cast<std::uint64_t>(h.channel[c].size) * h.channel[c].samples;
    }
    h.dataStart = at + types.size();
    if (std::none_of(h.channel.begin(), h.channel.end(), [](const TAcqChannel& c) { return c.readable(); }))
        return refuse("The recording has no channel of 16-bit or 64-bit samples.");
    // The first channel spans the preview's 4000 ticks at least (at every tick: 4000 samples).
    if (h.channel[0].endTick() < static_cast<std::uint64_t>(kPreviewLength)) return refuse(kTooShort);

    // Markers follow the last sample of every channel.
    const std::uint64_t end = h.dataStart + h.dataBytes;
    unsigned char m[8];
    // Markers are optional: if their 8-byte head cannot be read, the list stays empty and the
    // parse still succeeds.
    if (src.readExact(end, m, sizeof m)) {
        const std::uint32_t count = Le32(m + 4);
        std::uint64_t p = end + 8;
        unsigned char e[12];
        // Whole markers only; the loop ends at the count, the program's limit or the end of the file.
        for (std::uint32_t k = 0; k < count && h.markers.size() < static_cast<std::size_t>(kMaxMarkers); ++k) {
            if (!src.readExact(p, e, sizeof e)) break;
            const std::uint16_t length = Le16(e + 10);
            // Only the text kept is limited; the step to the next marker uses the full stored
            // length. A text of 300 bytes keeps 256, and the next marker starts 12 + 300 + 1 = 313
            // bytes on.
            std::string text(std::min<std::size_t>(length, 256), '\0');
            if (!src.readExact(p + 12, text.data(), text.size()) || p + 12 + length + 1 > src.size()) break;
            // A line break inside a text would start a line of its own in the marker file.
            h.markers.push_back({Le32(e), shared::LineBreaksAsBlanks(text)});
            p += 12 + static_cast<std::uint64_t>(length) + 1;
        }
    }
    r.ok = true;
    return r;
}

std::string AcqMarkerFileText(const TAcqHeader& h) {
    std::string s;
    const double rate = h.roundedRate();
    for (const auto& m : h.markers) {
        char t[320]; // any double's whole digits
        // At a rounded base rate of 200, tick 50 is written as 250.
        std::snprintf(t, sizeof t, "%.0f", m.index / rate * 1000);
        s += t;
        s += '\t';
        s += m.text;
        s += "\r\n";
    }
    return s;
}

std::string AcqVersionName(int version) {
    static const char* const names[] = {"2.0",  "2.0 Beta 1", "2.0 release",   "2.0.7 (Mac)", " 3.0 Release 1",
                                        "3.03", "3.5x",       "BSL/Pro 3.6.x", "3.7.x",       ">3.7"};
    return version >= 30 && version <= 39 ? names[version - 30] : "";
}

TInfoPage AcqInfo(const TAcqHeader& h, int channel, const std::string& fileName, const std::string& fileDate,
                  const std::string& fileTime) {
    TInfoPage p;
    p.selected = "Selected channel  =  " + std::to_string(channel);
    p.name = platform::sys::pathInText(fileName);
    p.file = {{"Created (date)", fileDate},
              {"Created (time)", fileTime},
              {"File version", AcqVersionName(h.version)},
              {"Number of channels", std::to_string(h.channels)},
              {"Sampling frequency", RateText(h.channelRate(std::clamp(channel, 1, h.channels))) + " Hz"}};
    // The rows describe the nearest existing channel, while the "Selected channel" line shows the
    // number as passed. The clamp needs at least one channel, which a successful parse ensures.
    const int shown = std::clamp(channel, 1, h.channels);
    const TAcqChannel& c = h.at(shown);
    p.channel = {{"Channel ID", std::to_string(c.number)},
                 {"Comment text", c.comment},
                 {"Units text", c.units},
                 {"Number of samples", std::to_string(c.samples)},
                 {"Data type", c.type == 1 ? "floating point" : c.type == 2 ? "binary" : ""},
                 {"Duration (h:m:s)", LongTimeText(c.samples / h.channelRate(shown), LongTimePrecise())}};
    return p;
}

std::string TAcqReader::parse(const ByteSource& src, const TConversionSettings&) {
    TAcqParse p = ParseAcqHeader(src);
    if (!p.ok) return p.error;
    // Replaced only on success, so a failed parse leaves the previous header in place.
    header_ = std::move(p.header);
    return {};
}

std::vector<std::vector<double>> TAcqReader::preview(const ByteSource& src, const TConversionSettings&) {
    const TAcqHeader& h = header_;
    std::vector<std::vector<double>> rows(h.channel.size());
    for (int c = 1; c <= h.channels; ++c) {
        const TAcqChannel& ch = h.at(c);
        if (!ch.readable()) continue;
        auto& row = rows[static_cast<std::size_t>(c - 1)];
        row.reserve(kPreviewLength);
        // The limit counts the channel's own samples, not ticks: with divider 4, 4000 samples span
        // 16000 ticks. If the source ends early the row is simply shorter.
        readSamples(
            src, h, c, std::min<std::uint64_t>(kPreviewLength, ch.samples),
            [&](const unsigned char* p) {
                const double v = sampleAt(ch, p) * ch.factor();
                // A stored float can be NaN or infinite; it becomes 0, so the row keeps one value
                // per sample.
                row.push_back(std::isfinite(v) ? v : 0.0);
                return true;
            },
            [](std::uint64_t) {});
    }
    return rows;
}

TConversionOutcome TAcqReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                       const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    auto failWith = [&](std::string text) {
        buf.fail(out, std::move(text));
        return out;
    };
    const TAcqHeader& h = header_;
    if (st.channel < 1 || st.channel > h.channels) return failWith("The recording has no channel " + std::to_string(st.channel) + ".");
    const TAcqChannel& c = h.channel[static_cast<std::size_t>(st.channel - 1)];
    const std::string which = "Channel " + std::to_string(st.channel);
    if (!c.readable())
        return failWith(which + " has samples of " + std::to_string(c.size) + " bytes; only 16-bit and 64-bit samples can be read.");
    const double F = c.fullScale();
    // The amplitude values are checked for binary channels only, as no others use them below.
    if (!std::isfinite(F) || (c.type == 2 && !(std::isfinite(c.ampScale) && std::isfinite(c.ampOffset))))
        return failWith(which + " has a scaling value that is no number.");
    if (F == 0) return failWith("The full scale of channel " + std::to_string(st.channel) + " is 0; it cannot be scaled.");
    const double zero = st.zeroAdjust * F / 100;
    const std::int64_t rate = h.roundedChannelRate(st.channel);
    if (std::string e = CheckSampleRate(rate); !e.empty()) return failWith(which + ": " + e);
    // Counted from the source's size beforehand, so the progress total is what can be read, and a
    // shortfall in the loop below means a failed read, not a short file.
    const std::uint64_t held = AcqSamplesHeld(h, st.channel, src.size());
    if (held == 0) return failWith(kTooShort);
    TProgressCounter bar(progress, held);
    bool failed = false;
    const std::uint64_t got = readSamples(
        src, h, st.channel, held,
        [&](const unsigned char* p) {
            double v = sampleAt(c, p);
            // Inverted before the amplitude scaling, so the offset keeps its sign: sample 100 with
            // scale 0.5 and offset 10 becomes -40, not -60.
            if (st.invert) v = -v;
            if (c.type == 2) v = v * c.ampScale + c.ampOffset;
            // A value equal to F maps to 2048 at gain 1 without zero adjustment. With F = 20, gain
            // 2 and a zero adjustment of 10 percent, zero is 2 and a value of 5 gives (10 + 2) x
            // 2048 / 20 = 1228.8.
            failed = !buf.add((v * st.gain + zero) * 2048 / F, out);
            return !failed;
        },
        [&](std::uint64_t done) { bar.update(done); });
    if (failed) return out;
    if (got < held) return failWith("The recording could not be read.");
    if (!buf.complete(static_cast<std::int32_t>(rate), out)) return out;
    // A file cut short still converts. With 10000 samples declared and 9000 held, leftOut is 1000
    // and the note reports it.
    if (held < c.samples) {
        out.leftOut = c.samples - held;
        out.note = "The recording ends early: " + std::to_string(out.leftOut) + " of the channel's " + std::to_string(c.samples) +
                   " samples are missing and were not converted.";
    }
    return out;
}

} // namespace pramo
