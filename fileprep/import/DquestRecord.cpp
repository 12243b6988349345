/*
 * Reads Dataquest A.R.T. recordings. ParseDquestHeader goes through the file header and the first
 * segment header with a Cursor and refuses what cannot be converted; the reader keeps the result
 * in header_, and walk uses its segment length and data start to hand out raw samples. Both
 * preview and convert run on walk, so they see the same samples, and both need a successful parse
 * first. Neither divides by zero, because parse has already refused a zero scale.
 */
#include "fileprep/import/DquestRecord.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace pramo {

namespace {

const char* const kGenerators[] = {"Filecvt data", "Dataquest LabPRO 3.x", "Dataquest A.R.T. 1.x and 2.0",
                                   "Dataquest A.R.T. 2.1"};
const char* const kBursts[] = {"Only one burst in a segment", "First burst in a segment", "Somewhere in the middle",
                               "Last burst in a segment"};

// Puts the bytes together by shifts, lowest first, so the result does not depend on the byte order
// of the machine: 10 27 00 00 (hex) gives 10000.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads fields one after another; any read past the end makes ok false.
struct Cursor {
    const ByteSource& src;
    std::uint64_t at;
    bool ok = true;
    // Takes 1 to 4 bytes; the unread ones stay 0, so a shorter field is widened without a sign. A
    // failed read still moves on and ok stays false, so one check after a run of fields covers
    // them all.
    std::uint32_t u(int bytes) {
        unsigned char b[4] = {};
        if (!src.readExact(at, b, static_cast<std::size_t>(bytes))) ok = false;
        at += static_cast<unsigned>(bytes);
        return le32(b);
    }
    // A length byte and its characters, zero bytes at the ends removed and inner runs reduced to one.
    std::string text() {
        // With the length byte 5 and the bytes A 0 0 B 0 the result is A, one zero byte, B.
        const std::uint32_t n = u(1);
        std::string raw(n, '\0');
        if (!src.readExact(at, raw.data(), n)) ok = false;
        // Moves by the stored length, not the trimmed one, or the next field would be read from
        // the wrong place.
        at += n;
        std::string t;
        for (char c : raw)
            if (c != '\0' || (!t.empty() && t.back() != '\0')) t += c;
        while (!t.empty() && t.back() == '\0') t.pop_back();
        return t;
    }
};

// The bound 3 fits both name tables, which hold four entries each; a code outside them is shown as
// its number.
std::string named(const char* const* names, int i) { return i >= 0 && i <= 3 ? names[i] : std::to_string(i); }

} // namespace

std::string TDquestHeader::timeText() const {
    // Whole days are dropped and the parts are not padded: 90061 leaves 3661 and gives "1:1:1".
    const std::uint32_t s = startSeconds % 86400;
    return std::to_string(s / 3600) + ":" + std::to_string(s / 60 % 60) + ":" + std::to_string(s % 60);
}

TDquestParse ParseDquestHeader(const ByteSource& src) {
    TDquestParse r;
    TDquestHeader& h = r.header;
    auto refuse = [&](std::string text) {
        r.error = std::move(text);
        return r;
    };
    h.fileSize = src.size();
    Cursor c{src, 0};
    // The two characters are read in separate statements because the order of two reads inside one
    // expression would not be fixed.
    h.signature = std::string(1, static_cast<char>(c.u(1)));
    h.signature += static_cast<char>(c.u(1));
    h.version = static_cast<int>(c.u(2));
    h.generator = static_cast<int>(c.u(2));
    const std::uint32_t p = c.u(4);
    // Checked before the jump, since an offset from a failed read must not be followed.
    if (!c.ok) return refuse("Selected file is too short!");
    // Widened before adding 1, so the largest 32-bit offset does not wrap round to 0.
    c.at = static_cast<std::uint64_t>(p) + 1;
    h.recordSize = static_cast<std::int32_t>(c.u(4));
    // Reads whose result is dropped only move the cursor over fields not used here; removing one
    // would shift every field after it.
    c.u(2);
    h.startSeconds = c.u(4);
    c.u(4);
    h.id = c.text();
    h.location = c.text();
    h.bins = static_cast<int>(c.u(1));
    h.channelMask = static_cast<std::int32_t>(c.u(4));
    h.dataType = c.text();
    h.dataUnit = c.text();
    // Position of the first segment header, where walk begins. The mark follows two 4-byte fields,
    // hence offset 8 in walk, and the fields from here to the scale add up to the 35 bytes of
    // kSegmentHeader.
    h.dataStart = c.at;
    c.u(4);
    c.u(4);
    const std::uint32_t mark = c.u(1);
    if (!c.ok) return refuse("Selected file is too short!");
    if (mark != 31) return refuse("The recording's first segment has no segment mark; it cannot be read.");
    c.u(4);
    c.u(2);
    c.u(4);
    h.burstState = static_cast<int>(c.u(1));
    h.rate = static_cast<int>(c.u(2));
    h.burstLength = static_cast<std::int32_t>(c.u(4));
    h.segmentSamples = c.u(4);
    h.compression = static_cast<int>(c.u(1));
    const std::uint32_t sc = c.u(4);
    // The four bytes are the bit pattern of a float, so they are copied, not converted: 3F800000
    // (hex) becomes 1.0.
    std::memcpy(&h.scale, &sc, 4);
    if (!c.ok) return refuse("Selected file is too short!");
    if (h.scale == 0 || !std::isfinite(h.scale)) return refuse("The recording's scale is 0; it cannot be read.");
    if (std::string e = CheckSampleRate(h.rate); !e.empty()) return refuse(e);
    if (h.segmentSamples == 0) return refuse("The recording's segments hold no samples.");
    r.ok = true;
    return r;
}

TInfoRows DquestInfoRows(const TDquestHeader& h, const std::string& fileDate, const std::string& fileTime) {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.7g", static_cast<double>(h.scale));
    TInfoRows rows = {{"Created (date)", fileDate},
                      {"(time)", fileTime},
                      {"File Size", std::to_string(h.fileSize) + " bytes"},
                      {"", ""},
                      {"File Signature", h.signature},
                      {"Version", std::to_string(h.version)},
                      {"Generator", named(kGenerators, h.generator)},
                      {"ID", h.id},
                      {"Location", h.location},
                      {"Start Time", h.timeText()},
                      {"Record Size", std::to_string(h.recordSize)},
                      {"Number of Bins", std::to_string(h.bins)},
                      {"Channel Mask", std::to_string(h.channelMask)},
                      {"Data Type", h.dataType},
                      {"Data Unit", h.dataUnit},
                      {"Samplin rate", std::to_string(h.rate)},
                      {"Burst State", named(kBursts, h.burstState)},
                      {"Burst Length", std::to_string(h.burstLength)},
                      {"Compression", std::to_string(h.compression)},
                      {"Scale", scale}};
    return rows;
}

template <class F> std::uint64_t TDquestReader::walk(const ByteSource& src, F&& take) const {
    const TDquestHeader& h = header_;
    std::vector<unsigned char> b;
    // Held in 64 bits so that doubling it for the byte count cannot overflow.
    const std::uint64_t k = h.segmentSamples;
    // Every segment holds at least its header, so the walk ends within size / 35 steps.
    for (std::uint64_t pos = h.dataStart; pos < src.size(); pos += TDquestHeader::kSegmentHeader + 2 * k) {
        unsigned char mark = 0;
        // A file ending before the mark byte, or another mark, ends the walk with nothing counted
        // as missing.
        if (!src.readExact(pos + 8, &mark, 1) || mark != 31) break;
        const std::uint64_t at = pos + TDquestHeader::kSegmentHeader;
        // Whole samples present in this segment: with K = 1000 and 501 bytes left, 250 are handed
        // out, the odd byte is ignored and 750 are reported missing.
        const std::uint64_t have = at < src.size() ? std::min<std::uint64_t>(k, (src.size() - at) / 2) : 0;
        for (std::uint64_t done = 0; done < have;) {
            // Blocks of at most 65536 samples keep the buffer small however long a segment claims
            // to be.
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(have - done, 1 << 16));
            b.resize(2 * n);
            if (!src.readExact(at + 2 * done, b.data(), b.size())) return k - done;
            // A stop asked for by take also returns 0, so the caller has to remember for itself
            // why it stopped.
            if (!take(b.data(), n)) return 0;
            done += n;
        }
        if (have < k) return k - have;
    }
    return 0;
}

std::string TDquestReader::parse(const ByteSource& src, const TConversionSettings&) {
    TDquestParse p = ParseDquestHeader(src);
    if (!p.ok) return p.error;
    // Replaced only after a successful parse; a refused file leaves the former header in place.
    header_ = std::move(p.header);
    return {};
}

std::vector<std::vector<double>> TDquestReader::preview(const ByteSource& src, const TConversionSettings&) {
    std::vector<std::vector<double>> rows(1);
    auto& row = rows[0];
    // Whole segments while fewer than 4000 samples are stored, sample j of segment s at index
    // (s - 1) K + j; the preview holds indexes 0 .. 10000 at most (a longer segment is cut there).
    constexpr std::size_t kRawPreview = 10001;
    walk(src, [&](const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n && row.size() < kRawPreview; ++i)
            row.push_back(static_cast<std::int16_t>(p[2 * i] | (p[2 * i + 1] << 8)) / static_cast<double>(header_.scale));
        // Tested once per block, so the row may pass the limit: segments of 1500 samples stop at
        // 4500.
        return row.size() < static_cast<std::size_t>(kPreviewLength);
    });
    return rows;
}

TConversionOutcome TDquestReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                          const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    const double scale = header_.scale;
    // Physical value of a sample of 32768. Dividing by it cancels the scale, its sign included:
    // with scale 100, gain 1 and no zero adjustment, sample 16384 is 163.84 and is stored as
    // 163.84 x 2048 / 327.68 = 1024.
    const double full = 32768 / scale;
    const double zero = full * st.zeroAdjust / 100;
    // Half the file size counts the header bytes as samples too, so the bar's total is an upper
    // bound.
    TProgressCounter bar(progress, src.size() / 2);
    bool failed = false;
    const std::uint64_t missing = walk(src, [&](const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            double x = static_cast<std::int16_t>(p[2 * i] | (p[2 * i + 1] << 8)) / scale;
            // Only the signal is negated; the zero offset is added afterwards and keeps its
            // direction.
            if (st.invert) x = -x;
            if (!buf.add((x * st.gain + zero) * 2048 / full, out)) {
                // Tells a refused sample from a normal end, as walk returns 0 for both; the reason
                // is already in out.
                failed = true;
                return false;
            }
        }
        bar.update(buf.count());
        return true;
    });
    if (failed) return out;
    if (buf.count() == 0) {
        buf.fail(out, "Selected file is too short!");
        return out;
    }
    if (!buf.complete(header_.rate, out)) return out;
    // A cut last segment does not fail the conversion: the samples present are kept and the note
    // tells how many are missing.
    if (missing > 0) {
        out.leftOut = missing;
        out.note = "The recording ends inside a segment: its last " + std::to_string(missing) + " samples are missing.";
    }
    return out;
}

} // namespace pramo
