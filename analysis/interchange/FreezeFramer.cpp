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
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (shared::ContainsWord("faTrendTRG", line)) break;
        double x = 0;
        // Lines that are no number carry no interval.
        if (!ReadDecimal(shared::TrimAndCollapse(shared::ReplaceAll(",", ".", line), ' '), x)) continue;
        cum += x;
        AppendUsualLine(c.Rri, cum, x);
    }
    if (in.stopped()) return in.refusal();
    return c;
}

bool FreezeFramerHead(std::string_view lines, bool) {
    TLineReader in(lines);
    in.next();
    if (!shared::ContainsWord("faTrendIBI", in.next())) return false;
    // The IBI trend: one interval a line, up to the next trend; a line without digits gives none.
    double x = 0;
    while (!in.eof()) {
        const std::string_view line = in.next();
        const std::string_view t = TrimBlanks(line);
        if (ReadAnySep(t, x)) continue;
        if (t.find_first_of("0123456789") != std::string_view::npos) return false;
        if (shared::ContainsWord("faTrendTRG", line)) return true;
    }
    return true;
}

} // namespace tavrin
