// Freeze-Framer exports: after a second line naming faTrendIBI, one inter-beat interval in ms a
// line up to the line naming faTrendTRG.
#include "analysis/interchange/Parsers.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

TConversion ConvertFreezeFramer(std::string_view bytes) {
    TLineReader in(bytes);
    in.next();
    if (!shared::ContainsWord("faTrendIBI", in.next()))
        return NoticeOf({"a Freeze-Framer" TM " format",
                         "",
                         {"RRI-FreezeFramer_example.DAT", "RRI-L_FreezeFramer_example.DAT", "", "", ""}});
    TConversion c;
    double cum = 0;
    TLinesLeftOut leftOut;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (shared::ContainsWord("faTrendTRG", line)) break;
        // One interval a line, '.' or ',' as its decimal separator. A line that is no number (or one
        // too small to hold, no 0 the program wrote) carries no interval and is left out (told after
        // the conversion); an empty one holds nothing.
        const FieldNumber n = shared::ReadHeldNumber(line, DecimalMark::PointOrComma);
        if (!n) {
            if (auto refusal = leftOut.leaveOut(in.lineNumber(), line, "interval", line, n.fault)) return *refusal;
            continue;
        }
        leftOut.taken();
        cum += n.value;
        AppendUsualLine(c.Rri, cum, n.value);
    }
    if (in.stopped()) return in.refusal();
    c.Notes = leftOut.notes("where an interval belongs",
                            "The record takes the intervals as its evenly sampled series, so each left out moves "
                            "the later ones one step earlier.");
    return c;
}

bool FreezeFramerHead(std::string_view lines, bool) {
    TLineReader in(lines);
    in.next();
    if (!shared::ContainsWord("faTrendIBI", in.next())) return false;
    // The IBI trend: one interval a line, up to the next trend; a line without digits gives none.
    while (!in.eof()) {
        const std::string_view line = in.next();
        const std::string_view t = TrimBlanks(line);
        if (shared::ReadHeldNumber(t, DecimalMark::PointOrComma)) continue;
        if (t.find_first_of("0123456789") != std::string_view::npos) return false;
        if (shared::ContainsWord("faTrendTRG", line)) return true;
    }
    return true;
}

} // namespace tavrin
