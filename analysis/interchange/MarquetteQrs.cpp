// GE Marquette QRS beat files: a 512-byte header, then two bytes a beat, the first the RR interval
// in units of 8 ms; the file ends with the mark FF FF, which is no beat.
#include "analysis/interchange/HolterParsers.h"

#define TM "\x99"

namespace tavrin {

namespace {
TNoticeArgs qrsNotice() {
    return {"a Marquette" TM " QRS format", "", {"RRI-Marquette_example.QRS", "RRI-L_Marquette_example.QRS", "", "", ""}};
}
} // namespace

TConversion ConvertMarquetteQrs(std::string_view b) {
    if (b.size() < 2 || static_cast<uint8_t>(b[b.size() - 1]) != 0xFF || static_cast<uint8_t>(b[b.size() - 2]) != 0xFF)
        return NoticeOf(qrsNotice());
    TConversion c;
    ReserveOutput(c.Rri, b.size(), 10);
    double cum = 0;
    // The end mark is no beat (read as one it would add a 2040-ms interval to every record); a
    // single byte before it is no beat either.
    const size_t end = b.size() - 2;
    for (size_t i = 512; i + 1 < end; i += 2) {
        const double rr = static_cast<uint8_t>(b[i]) * 8.0;
        cum += rr;
        AppendUsualLine(c.Rri, cum, rr);
    }
    return c;
}

} // namespace tavrin
