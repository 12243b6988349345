// Cardiax beat-time files: one beat time in ms a line, strictly increasing.
#include "analysis/interchange/Parsers.h"
#include "shared/StrCon.h"

namespace tavrin {

TConversion ConvertCardiax(std::string_view bytes) {
    const std::string refusal = "Selected file is not a Cardiax(tm) compatible file!";
    TLineReader in(bytes);
    int64_t first = 0, prev = 0;
    if (!ReadWhole32(shared::TrimAndCollapse(Cut80(in.next()), ' '), first)) return FailureOf(refusal);
    if (!ReadWhole32(shared::TrimAndCollapse(Cut80(in.next()), ' '), prev) || prev <= first) return FailureOf(refusal);
    TConversion c;
    c.Rri = IntegerLine(prev, prev - first, ' ');
    while (!in.eof()) {
        const std::string t = shared::TrimAndCollapse(in.next(), ' ');
        if (t.empty()) continue;
        int64_t v = 0;
        if (!ReadWhole32(t, v)) return FailureOf("'" + t + "' is not a valid integer value.");
        c.Rri += IntegerLine(v, v - prev, ' ');
        prev = v;
    }
    if (in.stopped()) return in.refusal();
    return c;
}

} // namespace tavrin
