// MiniAnalysis event exports: TAB-separated, the event time in ms in the second field; an interval
// not longer than half the one before is a double detection and is dropped.
#include "analysis/interchange/Parsers.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
std::string fieldOf(std::string_view line, int n) {
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) return {};
        start = tab + 1;
    }
    return std::string(line.substr(start, line.find('\t', start) - start));
}
} // namespace

TConversion ConvertMiniAnalysis(std::string_view bytes) {
    const TNoticeArgs notice{"a MiniAnalysis" TM " format", "", {"", "", "SARRI-MiniAnalysis_example.ASC", "", ""}};
    TLineReader in(bytes);
    const std::string_view line1 = in.next();
    size_t tabs = 0;
    for (char ch : line1) tabs += ch == '\t';
    if (!shared::ReadNumber(fieldOf(line1, 1)) && tabs + 1 != 18) return NoticeOf(notice);
    const bool decimalComma = fieldOf(line1, 3).find(',') != std::string::npos;
    const char grouping = decimalComma ? '.' : ',';
    // The format's own rule: the grouping character of its convention is dropped (1.234,5 is 1234.5
    // under a decimal comma), the rest of the field is read whole.
    auto eventTime = [&](std::string_view line) {
        return shared::ReadNumber(shared::ReplaceAll(",", ".", shared::RemoveChar(fieldOf(line, 2), grouping)));
    };
    const FieldNumber first = eventTime(line1);
    // A first line whose time is no number is no event line; one too large to hold is.
    if (!first && MayLeaveOut(first.fault)) return NoticeOf(notice);
    if (!first) return NumberRefusal(1, line1, "event time", fieldOf(line1, 2), first.fault);
    double T = first.value;
    TConversion c;
    double C = 0, P = 0;
    while (!in.eof()) {
        const std::string_view line = in.next();
        const FieldNumber n = eventTime(line);
        if (!n) return NumberRefusal(in.lineNumber(), line, "event time", fieldOf(line, 2), n.fault);
        const double t = n.value;
        const double rr = t - T;
        if (rr > P / 2) AppendUsualLine(c.Rri, C + rr, rr);
        T = t;
        C += rr;
        P = rr;
    }
    if (in.stopped()) return in.refusal();
    return c;
}

} // namespace tavrin
