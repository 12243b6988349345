// Del Mar Reynolds (Pathfinder) binary beat files, little-endian, in two layouts: from version
// 8.307 a 132-byte header and one 16-bit word a beat (RR in ms, class in the top three bits); up to
// version 8.25 a 128-byte header and 128-byte blocks of beats (RR in 1/128 s, class and flag bits).
// Beats of the classes the user removes leave the series.
#include <cstdint>

#include "analysis/interchange/HolterParsers.h"

// Recognises the two binary layouts from the first bytes and the length, then previews or converts
// the file. Both entry points start from the same layout test, whose length check is what lets
// them read fixed header offsets without testing bounds again. The converter writes a start line,
// then one line a kept beat holding the running sum of kept intervals and the interval itself.
// Nothing is shared between calls, and a damaged block ends the conversion with a failure instead
// of a partial series.
#define TM "\x99"

namespace tavrin {

namespace {
// A block has 4 leading bytes and two bytes a beat, so 62 places fill it: 4 + 2 * 62 = 128.
constexpr size_t kHeader8307 = 132, kHeader825 = 128, kBlock = 128, kPlaces = 62;

// The cast keeps bytes from 0x80 up from turning negative. There is no bounds check, so callers
// must have tested the length.
uint8_t byteAt(std::string_view b, size_t i) { return static_cast<uint8_t>(b[i]); }
int32_t int32At(std::string_view b, size_t i) {
    return static_cast<int32_t>(uint32_t(byteAt(b, i)) | uint32_t(byteAt(b, i + 1)) << 8 |
                                uint32_t(byteAt(b, i + 2)) << 16 | uint32_t(byteAt(b, i + 3)) << 24);
}

// NULs are skipped, not taken as the end, so text behind one is still kept.
std::string textAt(std::string_view b, size_t at, size_t n) {
    std::string t;
    for (size_t i = at; i < at + n; ++i)
        if (b[i] != '\0') t += b[i];
    return t;
}

bool isResearch(std::string_view b) {
    const std::string t = textAt(b, 0, 64);
    return t.substr(0, t.find(' ')) == "Research";
}

// Minutes as "h:m"; the hours of a day.
std::string hourMinute(int64_t minutes) { return std::to_string(minutes / 60) + ":" + std::to_string(minutes % 60); }

std::string hexByte(uint8_t v) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string{digits[v >> 4], digits[v & 15]};
}
// The BCD digits without a leading 0.
std::string bcdText(uint8_t v) {
    const std::string t = hexByte(v);
    return t[0] == '0' ? t.substr(1) : t;
}

enum class TLayout { None, V8307, V825 };
// The order of the tests matters: the length must be known to cover the header before isResearch
// reads its 64 bytes.
TLayout layoutOf(std::string_view b) {
    if (b.empty()) return TLayout::None;
    if (byteAt(b, 0) == 82 && b.size() >= kHeader8307 && isResearch(b)) return TLayout::V8307;
    if (byteAt(b, 0) == 16 && b.size() >= kHeader825) return TLayout::V825;
    return TLayout::None;
}

} // namespace

// Also used by the text converter. Classes outside 2 to 6 are dropped whatever the settings.
bool ReynoldsKeepsClass(int64_t cls, const TReynoldsSettings& s) {
    switch (cls) {
    case 2: return true;
    case 3: return !s.RemoveAberrant;
    case 4: return !s.RemoveHrvExcluded;
    case 5: return !s.RemoveInhibited;
    case 6: return !s.RemovePaced;
    default: return false;
    }
}

TNoticeArgs ReynoldsDatNotice() {
    return {"a Del Mar Reynolds-Pathfinder" TM " DAT format",
            "",
            {"RRI-DelMarReynolds_example.DAT", "RRI-L_DelMarReynolds_example.DAT", "", "", ""}};
}

THolterPreview ReynoldsDatPreview(std::string_view b) {
    THolterPreview p;
    switch (layoutOf(b)) {
    case TLayout::None: return p;
    case TLayout::V8307: {
        const int32_t start = int32At(b, 72), end = int32At(b, 76);
        // Start and end are minutes of the day: 1380 to 420 gives -960, then 480 after the
        // correction, shown as 8:0.
        int64_t duration = int64_t(end) - start;
        // A recording over midnight ends before it starts.
        if (duration < 0) duration += 1440;
        p.Memo = {"Data format compatible with Pathfinder v8.307 onwards.", "", textAt(b, 0, 64), textAt(b, 64, 8),
                  "Start time (hour:minute):\t" + hourMinute(start),
                  "Record duration (hour:minute):\t" + hourMinute(duration)};
        break;
    }
    case TLayout::V825:
        p.Memo = {"", "Data format compatible with Pathfinder v8.25 and previous.", "",
                  "Start time (hour:minute):\t" + hexByte(byteAt(b, 2)) + ":" + hexByte(byteAt(b, 3))};
        break;
    }
    // Only the header has been looked at, so an accepted file can still fail in conversion on a
    // bad block.
    p.Accepted = true;
    return p;
}

TConversion ConvertReynoldsDat(std::string_view b, const TReynoldsSettings& s) {
    const TLayout layout = layoutOf(b);
    if (layout == TLayout::None) return NoticeOf(ReynoldsDatNotice());
    TConversion c;
    ReserveOutput(c.Rri, b.size(), 10);
    if (layout == TLayout::V8307) {
        c.Rri += "xx/xx/xx\t" + hourMinute(int32At(b, 72)) + ":00\r\n";
        int64_t cum = 0;
        // An odd last byte is no beat.
        for (size_t i = kHeader8307; i + 1 < b.size(); i += 2) {
            const unsigned word = unsigned(byteAt(b, i)) | unsigned(byteAt(b, i + 1)) << 8;
            // Word 0x4320 is class 2 with an interval of 0x320, 800 ms.
            const int64_t rr = word & 0x1FFF;
            if (!ReynoldsKeepsClass(int(word >> 13), s)) continue;
            // A removed beat adds nothing to the sum, so later beats move up by its interval.
            cum += rr;
            c.Rri += IntegerLine(cum, rr, '\t');
        }
        return c;
    }
    c.Rri += "xx/xx/xx\t" + bcdText(byteAt(b, 2)) + ":" + bcdText(byteAt(b, 3)) + ":00\r\n";
    double cum = 0;
    // A block starting with byte 19 ends the data, as does the end of the file.
    for (size_t at = kHeader825; at < b.size() && byteAt(b, at) != 19; at += kBlock) {
        const size_t blockNo = (at - kHeader825) / kBlock + 1;
        if (b.size() - at < kBlock)
            return FailureOf("Block " + std::to_string(blockNo) + " of the file is cut short; the file cannot be converted.");
        const int k = byteAt(b, at + 1);
        // Must precede the beat loop: with k at most 128, the last byte read is the block's own
        // last, at + 127.
        if (k < 4 || k > 4 + 2 * int(kPlaces))
            return FailureOf("Block " + std::to_string(blockNo) + " of the file gives " + std::to_string(k) +
                             " for its beat count, which must lie between 4 and 128; the file cannot be converted.");
        const int beats = (k - 4) / 2;
        for (int i = 0; i < beats; ++i) {
            const uint8_t f = byteAt(b, at + 4 + 2 * size_t(i)), l = byteAt(b, at + 5 + 2 * size_t(i));
            // The top two bits of f extend l to ten bits: f = 0x42 and l = 102 give 358 / 128 s,
            // 2796.875 ms.
            const double rr = (l + 256.0 * (f >> 6)) * 1000 / 128;
            const int cls = f & 7;
            const bool paced = f & 0x20, inhibited = f & 0x08;
            // One ground is enough to keep a beat: class 2 stays even if flagged as paced while
            // paced beats are removed.
            const bool keep = cls == 2 || (cls == 3 && !s.RemoveAberrant) || (cls == 4 && !s.RemoveHrvExcluded) ||
                              (paced && !s.RemovePaced) || (inhibited && !s.RemoveInhibited);
            if (!keep) continue;
            cum += rr;
            AppendUsualLine(c.Rri, cum, rr);
        }
    }
    return c;
}

} // namespace tavrin
