/*
 * Reads DSI Ponemah raw files around one shared header, h_. parse() fills and checks it, walk()
 * steps through the data blocks it delimits, and preview() and convert() each pass walk() a
 * callback that scales the frames. parse() has to succeed first, because offsets, channel indices
 * and byte order are taken from h_ without further checks. The full scale is set from outside or,
 * failing that, worked out by convert() from a preview of its own.
 */
#include "fileprep/import/DsiRecord.h"
#include "platform/sys/PathText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pramo {

namespace {

const char* const kTooShort = "The selected DSI Ponemah file is too short!";

// Reads unsigned numbers of 1 to 4 bytes and 32-bit floats in the byte order of the variant. A
// read that fails gives nullopt, which callers must test before they use the value.
struct TBytes {
    const ByteSource& src;
    bool big;
    std::optional<std::uint32_t> u(std::uint64_t off, int n) const {
        unsigned char b[4];
        if (!src.readExact(off, b, static_cast<std::size_t>(n))) return std::nullopt;
        std::uint32_t v = 0;
        // Byte i always lands at bit 8 x i; for big-endian input the index is mirrored. The bytes
        // 12 34 give 0x1234 when `big` is set and 0x3412 when it is not.
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(b[big ? n - 1 - i : i]) << (8 * i);
        return v;
    }
    std::optional<double> f32(std::uint64_t off) const {
        const auto v = u(off, 4);
        if (!v) return std::nullopt;
        float f;
        // Copies the bit pattern, since reading the integer through a float pointer would break
        // the aliasing rules.
        std::memcpy(&f, &*v, 4);
        return f;
    }
};

// Drops every character that is not a letter, a digit, a blank or one of the listed marks, so NULs
// and control bytes of a fixed-width field disappear. The cast matters: isalnum is undefined for
// negative char values.
std::string keep(const std::string& s, bool brackets) {
    std::string out;
    for (char c : s) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '+' || c == ',' || c == '-' ||
                        c == '.' || c == ':' || c == ';' || (brackets && (c == '(' || c == ')'));
        if (ok) out += c;
    }
    return out;
}

bool validDateTime(int y, int mo, int d, int h, int mi, int s) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table. Hours, minutes and seconds need no lower
    // bound because they come from unsigned header fields.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[mo - 1] + (mo == 2 && leap ? 1 : 0);
}

} // namespace

std::string TDsiReader::parse(const ByteSource& src, const TConversionSettings&) {
    // A header or full scale left from the file read before must not reach this one; with
    // fullScale_ at 0, convert() derives its own.
    h_ = {};
    fullScale_ = 0;
    const auto id = src.u32(0);
    if (!id) return kTooShort;
    if (*id == 0x51AAAA55u) h_.variant = 1;
    else if (*id == 0xAA5555A5u) h_.variant = 2;
    else if (*id == 0xAA5555AAu) h_.variant = 3;
    else return "The selected file is not a DSI Ponemah raw file.";
    const TBytes b{src, h_.variant == 1};
    std::uint64_t table1 = 0;
    std::optional<std::uint32_t> year, mo, d, hh, mi, ss;
    if (h_.variant == 1) {
        year = b.u(4, 2), mo = b.u(6, 1), d = b.u(7, 1), hh = b.u(8, 1), mi = b.u(9, 1), ss = b.u(10, 1);
        h_.userId = src.text(16, 40).value_or("");
        h_.softwareKey = src.text(56, 128).value_or("");
        const auto interval = b.u(184, 2);
        if (!interval) return kTooShort;
        if (*interval == 0) return "The sampling interval in the header is 0.";
        // The interval counts steps of 0.1 ms, so 10 gives 1000 Hz. The check for 0 above keeps
        // the division defined.
        h_.rate = static_cast<float>(10000.0 / *interval);
        h_.physical = 8;
        table1 = 191;
    } else {
        d = b.u(4, 1), mo = b.u(5, 1), year = b.u(6, 2), ss = b.u(9, 1), mi = b.u(10, 1), hh = b.u(11, 1);
        h_.userId = src.text(16, 40).value_or("");
        // The fields behind the software key are shifted by 8 bytes between the two variants: the
        // rate is at 180 or 188, the channel count at 193 or 201 and the first table at 195 or
        // 203.
        const std::uint64_t v = h_.variant == 2 ? 116 : 124;
        h_.softwareKey = src.text(64, 116).value_or("");
        const auto lo = b.u(56, 4), hi = b.u(60, 4);
        const auto rate = b.f32(64 + v);
        const auto n = b.u(77 + v, 2);
        if (!lo || !hi || !rate || !n) return kTooShort;
        // Checked before the tables are sized, since the 16-bit field could ask for up to 65535
        // channels.
        if (*n > kDsiMaxChannels) return "The header holds more than 129 channels.";
        // The comparison alone would let NaN and positive infinity pass.
        if (!std::isfinite(*rate) || *rate <= 0) return "The sampling rate in the header is no valid number.";
        h_.rate = static_cast<float>(*rate);
        h_.physical = static_cast<int>(*n);
        // Two 32-bit halves, the low one first, form the 64-bit offset, so a data end beyond 4 GB
        // is kept.
        h_.dataEnd = (static_cast<std::uint64_t>(*hi) << 32) | *lo;
        table1 = 79 + v;
    }
    // The other date fields are used untested: they lie within the first 12 bytes, below offsets
    // that have been read by now.
    if (!year) return kTooShort;
    h_.year = static_cast<int>(*year), h_.month = static_cast<int>(*mo), h_.day = static_cast<int>(*d);
    h_.hour = static_cast<int>(*hh), h_.minute = static_cast<int>(*mi), h_.second = static_cast<int>(*ss);
    if (!validDateTime(h_.year, h_.month, h_.day, h_.hour, h_.minute, h_.second))
        return "The start date or time in the header is not valid.";
    h_.userId = keep(h_.userId, false);
    h_.softwareKey = keep(h_.softwareKey, true);
    // Two tables follow each other, with 12 and then 17 bytes per physical channel. In variant 1
    // the second starts at 191 + 8 x 12 = 287 and the data at 287 + 8 x 17 = 423.
    const std::uint64_t table2 = table1 + 12ull * static_cast<unsigned>(h_.physical);
    h_.channels.resize(static_cast<std::size_t>(h_.physical));
    for (int c = 0; c < h_.physical; ++c) {
        TDsiChannel& ch = h_.channels[static_cast<std::size_t>(c)];
        const auto en = b.u(table1 + 12ull * c, 1), dec = b.u(table1 + 12ull * c + 1, 1), div = b.u(table1 + 12ull * c + 2, 2);
        const auto scale = b.f32(table2 + 17ull * c + 4);
        const auto label = src.text(table2 + 17ull * c + 8, 8);
        if (!en || !dec || !div || !scale || !label) return kTooShort;
        ch.enabled = *en != 0;
        ch.decimals = static_cast<int>(*dec);
        ch.divider = static_cast<int>(*div);
        ch.scale = *scale;
        ch.label = keep(*label, true);
        // Only enabled channels have samples in the frames, so a bad scale of a disabled one does
        // not refuse the file. The position in `enabled` is the channel's column in a frame, the
        // stored value its physical index.
        if (ch.enabled) {
            if (!std::isfinite(ch.scale)) return "The scale of channel " + std::to_string(c + 1) + " is no valid number.";
            h_.enabled.push_back(c);
        }
    }
    h_.dataStart = table2 + 17ull * static_cast<unsigned>(h_.physical);
    if (h_.variant == 1) h_.dataEnd = src.size();
    if (h_.enabled.empty()) return "The recording has no enabled channel.";
    // Keeps dataStart <= dataEnd <= file size, which the unsigned subtractions here, in walk() and
    // in convert() depend on.
    if (h_.dataStart > src.size() || h_.dataEnd > src.size() || h_.dataEnd < h_.dataStart) return kTooShort;
    if (h_.variant != 1) {
        // Time table records of 25 bytes to the end of the file; the time is at byte 9 of a record.
        const std::uint64_t records = (src.size() - h_.dataEnd) / 25;
        // With 60 bytes behind the data there are 2 whole records, and the time is read at dataEnd
        // + 25 + 9. Without a record, records - 1 wraps around, but `at` is then not used.
        const std::uint64_t at = h_.dataEnd + (records - 1) * 25 + 9;
        const auto lo = records > 0 ? b.u(at, 4) : std::nullopt, hi = records > 0 ? b.u(at + 4, 4) : std::nullopt;
        // A time that cannot be read leaves lastTime empty and does not refuse the file.
        if (lo && hi) h_.lastTime = static_cast<std::int64_t>((static_cast<std::uint64_t>(*hi) << 32) | *lo);
    }
    return CheckSampleRate(RoundedRate(h_.rate));
}

std::string DsiDurationText(const TDsiHeader& h) {
    if (!h.lastTime || *h.lastTime < 0) return {};
    // Both divisions cut the fraction: 3725000000000 gives 3725 seconds, shown as "1:2:5".
    const std::int64_t seconds = *h.lastTime / 1000 / 1000000;
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" + std::to_string(seconds % 60);
}

TInfoPage DsiInfo(const TDsiHeader& h, const std::string& fileName) {
    static const char* const formats[] = {"", "8 ch. format (55AAAA51)", "extended, V4.10 and on (AA5555A5)",
                                          "extended, V3.30 and on (AA5555AA)"};
    TInfoPage p;
    const auto slash = fileName.find_last_of("/\\");
    p.name = platform::sys::pathInText(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
    char started[64], rate[32];
    std::snprintf(started, sizeof started, "%d.%d.%04d   %02d:%02d:%02d", h.day, h.month, h.year, h.hour, h.minute,
                  h.second);
    std::snprintf(rate, sizeof rate, "%.7g Hz", static_cast<double>(h.rate));
    // The clamp keeps the index within the four format texts; a header that was not parsed has
    // variant 0 and shows an empty one.
    p.file = {{"Record started (date   time)", started},
              {"File format (header ID)", formats[std::clamp(h.variant, 0, 3)]},
              {"Num. of physical channels", std::to_string(h.physical)},
              {"Num. of enabled channels", std::to_string(h.enabled.size())},
              {"Sampling frequency", rate}};
    if (h.variant != 1) p.file.push_back({"Record duration (h:m:s)", DsiDurationText(h)});
    p.memo = {"User ID: ", h.userId, " ", "Software key content:", h.softwareKey};
    return p;
}

// Returns an error text only when a read fails; the end of the data and a callback returning false
// both give "". A callback that stops because of its own failure must therefore record it, as
// convert() does with `failed`. At least one channel must be enabled, since the frame size is a
// divisor.
template <class F>
std::string TDsiReader::walk(const ByteSource& src, F&& frame) const {
    const TBytes b{src, h_.variant == 1};
    const std::size_t e = h_.enabled.size();
    const std::uint64_t frameBytes = 2ull * e;
    // The block header has two bytes for each physical channel, disabled ones included: 12 + 2 +
    // 16 = 30 bytes in variant 1.
    const std::uint64_t head = (h_.variant == 1 ? 12 : 20) + 2 + 2ull * static_cast<unsigned>(h_.physical);
    std::vector<unsigned char> buf;
    std::vector<std::int16_t> samples(e);
    // Each block advances by its header at least, so the walk ends.
    for (std::uint64_t pos = h_.dataStart; pos + head <= h_.dataEnd;) {
        const auto len = b.u(pos + (h_.variant == 1 ? 8 : 16), 4); // all 32 bits of the length
        if (!len) return kTooShort;
        pos += head;
        // Cannot wrap below zero, because the loop condition left room for the block header. A
        // length that runs past the data is cut to what is there.
        const std::uint64_t avail = std::min<std::uint64_t>(*len, h_.dataEnd - pos);
        // Only whole frames count: with 3 enabled channels, 100 bytes hold 16 frames of 6 bytes
        // and the last 4 bytes are left out.
        const std::uint64_t frames = avail / frameBytes;
        for (std::uint64_t k = 0; k < frames;) {
            // Reading at most 4096 frames at a time bounds the buffer whatever length a block
            // states; 129 channels need 4096 x 258 = 1056768 bytes.
            const std::uint64_t n = std::min<std::uint64_t>(frames - k, 4096);
            buf.resize(n * frameBytes);
            if (!src.readExact(pos + k * frameBytes, buf.data(), buf.size())) return "The recording could not be read.";
            for (std::uint64_t i = 0; i < n; ++i) {
                for (std::size_t c = 0; c < e; ++c) {
                    const unsigned char* p = &buf[i * frameBytes + 2 * c];
                    // The cast to 16 bits restores the sign: the big-endian bytes FF FE form
                    // 65534, which becomes -2.
                    samples[c] = static_cast<std::int16_t>(h_.variant == 1 ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
                }
                // The second argument is the file offset just behind this frame, from which
                // convert() reports its progress.
                if (!frame(samples, pos + (k + i + 1) * frameBytes)) return {};
            }
            k += n;
        }
        if (*len > avail) break; // the last block ends with the data: its whole frames are kept
        // Moves on by the stated length and not by the frames read, so bytes left over in a block
        // do not displace the next header.
        pos += *len;
    }
    return {};
}

std::vector<std::vector<double>> TDsiReader::preview(const ByteSource& src, const TConversionSettings&) {
    std::vector<std::vector<double>> rows(h_.enabled.size());
    if (rows.empty()) return rows;
    // An error text of walk() is not passed on; the rows then hold the frames read before it.
    walk(src, [&](const std::vector<std::int16_t>& s, std::uint64_t) {
        for (std::size_t c = 0; c < s.size(); ++c) {
            const TDsiChannel& ch = h_.channels[static_cast<std::size_t>(h_.enabled[c])];
            // A raw value of 1234 with scale 0.5 and 2 decimals gives 1234 x 0.5 / 100 = 6.17.
            rows[c].push_back(s[c] * ch.scale / std::pow(10.0, ch.decimals));
        }
        return rows[0].size() < static_cast<std::size_t>(kPreviewLength);
    });
    return rows;
}

double TDsiReader::FullScaleOf(const std::vector<double>& shown) {
    if (shown.empty()) return 1;
    double m = *std::max_element(shown.begin(), shown.end());
    const double lo = *std::min_element(shown.begin(), shown.end());
    // The larger magnitude counts: values from -3 to 2 give m = 3 and a full scale of 12.
    if (std::fabs(lo) > std::fabs(m)) m = std::fabs(lo);
    const double fs = std::fabs(4 * m);
    return fs > 0 && std::isfinite(fs) ? fs : 1; // a flat preview must not divide by zero
}

TConversionOutcome TDsiReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                       const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    // Counts enabled channels, not physical ones, and falls back to the first when the setting is
    // out of range.
    const int c = (st.channel >= 1 && st.channel <= channelCount()) ? st.channel - 1 : 0;
    if (h_.enabled.empty()) {
        buf.fail(out, "The recording has no enabled channel.");
        return out;
    }
    double fs = fullScale_;
    // Written as a negation so that NaN, like 0, leads to a full scale from the reader's own
    // preview.
    if (!(fs > 0)) {
        const auto rows = preview(src, st);
        fs = FullScaleOf(rows[static_cast<std::size_t>(c)]);
    }
    const TDsiChannel& ch = h_.channels[static_cast<std::size_t>(h_.enabled[static_cast<std::size_t>(c)])];
    const double ten = std::pow(10.0, ch.decimals);
    // The zero adjustment is a percentage of the full scale, in physical units, and so is added
    // before the scaling to 4096 steps.
    const double zero = st.zeroAdjust * fs / 100.0;
    TProgressCounter bar(progress, h_.dataEnd - h_.dataStart);
    bool failed = false;
    const std::string e = walk(src, [&](const std::vector<std::int16_t>& s, std::uint64_t at) {
        double v = s[static_cast<std::size_t>(c)] * ch.scale / ten;
        if (st.invert) v = -v;
        // With a full scale of 200, gain 1 and no zero adjustment, 50 becomes 50 x 4096 / 200 =
        // 1024. Inversion comes first, so it does not turn the zero adjustment around.
        if (!buf.add((v * st.gain + zero) * 4096.0 / fs, out)) {
            failed = true;
            return false;
        }
        bar.update(at - h_.dataStart);
        return true;
    });
    // Tested before the text of walk(), which is empty when the callback stopped it; `out` is
    // returned as add() left it.
    if (failed) return out;
    if (!e.empty()) {
        buf.fail(out, e);
        return out;
    }
    if (buf.count() == 0) {
        buf.fail(out, kTooShort); // not one whole frame: no empty sample file reported as success
        return out;
    }
    buf.complete(static_cast<std::int32_t>(RoundedRate(h_.rate)), out);
    return out;
}

} // namespace pramo
