// Cardiax beat-time files: one beat time in ms a line, strictly increasing.
#include "analysis/interchange/Parsers.h"
#include "shared/StrCon.h"

namespace tavrin {

TConversion ConvertCardiax(std::string_view bytes) {
    const std::string refusal = "Selected file is not a Cardiax(tm) compatible file!";
    TLineReader in(bytes);
    // Beat times are whole numbers of ms within the 32-bit range the format holds them in.
    auto timeOf = [](std::string_view line) { return shared::ReadWholeNumber(line, INT32_MIN, INT32_MAX); };
    // Lines 1 and 2 show the format; the refusal says which is no beat time.
    auto noTime = [&](int n, std::string_view line, const FieldNumber& t) {
        return FailureOf(refusal + "\nLine " + std::to_string(n) + ": " + shared::DescribeNumberFault(line, t.fault) + ".");
    };
    const std::string_view line1 = in.next();
    const FieldNumber first = timeOf(line1);
    if (!first) return noTime(1, line1, first);
    const std::string_view line2 = in.next();
    const FieldNumber second = timeOf(line2);
    if (!second) return noTime(2, line2, second);
    if (second.value <= first.value) return FailureOf(refusal);
    auto prev = static_cast<int64_t>(second.value);
    TConversion c;
    c.Rri = IntegerLine(prev, prev - static_cast<int64_t>(first.value), ' ');
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (TrimBlanks(line).empty()) continue;
        const FieldNumber n = timeOf(line);
        if (!n) return NumberRefusal(in.lineNumber(), line, "beat time", line, n.fault);
        const auto v = static_cast<int64_t>(n.value);
        c.Rri += IntegerLine(v, v - prev, ' ');
        prev = v;
    }
    if (in.stopped()) return in.refusal();
    return c;
}

} // namespace tavrin
