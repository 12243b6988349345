#include "fileprep/import/AcqRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fileprep/core/Variable.h" // kMaxMarkers, FloatToCfgText
#include "fileprep/import/EdfRecord.h" // LongTimeText

namespace pramo {

namespace {

const char* const kTooShort = "Data file is too short.";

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
    return c.size == 2 ? static_cast<double>(static_cast<std::int16_t>(Le16(p))) : LeF64(p);
}

} // namespace

int TAcqHeader::roundedRate() const { return static_cast<int>(RoundHalfEven(rate())); }

std::uint64_t TAcqHeader::channelOffset(int c) const {
    std::uint64_t at = 0;
    for (int i = 0; i < c - 1; ++i)
        if (channel[static_cast<std::size_t>(i)].readable()) at += static_cast<unsigned>(channel[static_cast<std::size_t>(i)].size);
    return at;
}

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
    if (!(h.interval > 0) || !std::isfinite(h.rate()) || h.rate() > 40000)
        return refuse("The recording's sample interval gives no usable sampling rate.");
    if (std::string e = CheckSampleRate(h.roundedRate()); !e.empty()) return refuse(e);
    if (firstHeader < 0) return refuse("The recording's first channel header lies outside the file.");
    std::uint64_t at = static_cast<std::uint32_t>(firstHeader);
    for (int c = 1; c <= h.channels; ++c) {
        unsigned char b[kAcqMinChannelHeader];
        if (!src.readExact(at, b, sizeof b)) return refuse(kTooShort);
        const std::uint32_t length = Le32(b);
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
    for (std::size_t c = 0; c < h.channel.size(); ++c) {
        h.channel[c].size = Le16(&types[4 * c]);
        h.channel[c].type = Le16(&types[4 * c + 2]);
        if (h.channel[c].readable()) h.frameBytes += static_cast<unsigned>(h.channel[c].size);
    }
    h.dataStart = at + types.size();
    if (h.frameBytes == 0) return refuse("The recording has no channel of 16-bit or 64-bit samples.");
    if (h.channel[0].samples < static_cast<std::uint32_t>(kPreviewLength)) return refuse(kTooShort);

    // Markers follow the last frame, which is known only when every channel has as many samples.
    const std::uint32_t n = h.channel[0].samples;
    const bool even = std::all_of(h.channel.begin(), h.channel.end(), [n](const TAcqChannel& c) { return c.samples == n; });
    const std::uint64_t end = h.dataStart + static_cast<std::uint64_t>(n) * h.frameBytes;
    unsigned char m[8];
    if (even && src.readExact(end, m, sizeof m)) {
        const std::uint32_t count = Le32(m + 4);
        std::uint64_t p = end + 8;
        unsigned char e[12];
        // Whole markers only; the loop ends at the count, the program's limit or the end of the file.
        for (std::uint32_t k = 0; k < count && h.markers.size() < static_cast<std::size_t>(kMaxMarkers); ++k) {
            if (!src.readExact(p, e, sizeof e)) break;
            const std::uint16_t length = Le16(e + 10);
            std::string text(std::min<std::size_t>(length, 256), '\0');
            if (!src.readExact(p + 12, text.data(), text.size()) || p + 12 + length + 1 > src.size()) break;
            // A line break inside a text would start a line of its own in the marker file.
            std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
            h.markers.push_back({Le32(e), std::move(text)});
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
        char t[48];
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
    p.name = fileName;
    p.file = {{"Created (date)", fileDate},
              {"Created (time)", fileTime},
              {"File version", AcqVersionName(h.version)},
              {"Number of channels", std::to_string(h.channels)},
              {"Sampling frequency", FloatToCfgText(h.rate()) + " Hz"}};
    const TAcqChannel& c = h.channel[static_cast<std::size_t>(std::clamp(channel, 1, h.channels) - 1)];
    p.channel = {{"Channel ID", std::to_string(c.number)},
                 {"Comment text", c.comment},
                 {"Units text", c.units},
                 {"Number of samples", std::to_string(c.samples)},
                 {"Data type", c.type == 1 ? "floating point" : c.type == 2 ? "binary" : ""},
                 {"Duration (h:m:s)", LongTimeText(c.samples / h.rate(), LongTimePrecise())}};
    return p;
}

std::uint64_t TAcqReader::wholeFrames(const ByteSource& src) const {
    return src.size() > header_.dataStart ? (src.size() - header_.dataStart) / header_.frameBytes : 0;
}

std::string TAcqReader::parse(const ByteSource& src, const TConversionSettings&) {
    TAcqParse p = ParseAcqHeader(src);
    if (!p.ok) return p.error;
    header_ = std::move(p.header);
    return {};
}

std::vector<std::vector<double>> TAcqReader::preview(const ByteSource& src, const TConversionSettings&) {
    const TAcqHeader& h = header_;
    std::vector<std::vector<double>> rows(h.channel.size());
    const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(kPreviewLength, wholeFrames(src)));
    std::vector<unsigned char> b(frames * h.frameBytes);
    if (!src.readExact(h.dataStart, b.data(), b.size())) return rows;
    for (std::size_t c = 0; c < rows.size(); ++c) {
        const TAcqChannel& ch = h.channel[c];
        if (!ch.readable()) continue;
        const std::uint64_t off = h.channelOffset(static_cast<int>(c) + 1);
        for (std::size_t f = 0; f < frames; ++f) {
            const double v = sampleAt(ch, &b[f * h.frameBytes + off]) * ch.factor();
            rows[c].push_back(std::isfinite(v) ? v : 0.0);
        }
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
    if (!std::isfinite(F) || (c.type == 2 && !(std::isfinite(c.ampScale) && std::isfinite(c.ampOffset))))
        return failWith(which + " has a scaling value that is no number.");
    if (F == 0) return failWith("The full scale of channel " + std::to_string(st.channel) + " is 0; it cannot be scaled.");
    const double zero = st.zeroAdjust * F / 100;
    const std::uint64_t frames = std::min<std::uint64_t>(c.samples, wholeFrames(src));
    if (frames == 0) return failWith(kTooShort);
    const std::uint64_t off = h.channelOffset(st.channel);
    TProgressCounter bar(progress, frames);
    const std::size_t perChunk = std::max<std::size_t>(1, (1u << 20) / h.frameBytes);
    std::vector<unsigned char> b;
    for (std::uint64_t f = 0; f < frames; f += perChunk) {
        const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(perChunk, frames - f));
        b.resize(m * h.frameBytes);
        if (!src.readExact(h.dataStart + f * h.frameBytes, b.data(), b.size())) return failWith("The recording could not be read.");
        for (std::size_t i = 0; i < m; ++i) {
            double v = sampleAt(c, &b[i * h.frameBytes + off]);
            if (st.invert) v = -v;
            if (c.type == 2) v = v * c.ampScale + c.ampOffset;
            if (!buf.add((v * st.gain + zero) * 2048 / F, out)) return out;
        }
        bar.update(f + m);
    }
    if (!buf.complete(h.roundedRate(), out)) return out;
    if (frames < c.samples) {
        out.leftOut = c.samples - frames;
        out.note = "The recording ends early: " + std::to_string(out.leftOut) + " of the channel's " + std::to_string(c.samples) +
                   " samples are missing and were not converted.";
    }
    return out;
}

} // namespace pramo
