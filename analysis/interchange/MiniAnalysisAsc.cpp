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
    double x = 0;
    if (!ReadDecimal(fieldOf(line1, 1), x) && tabs + 1 != 18) return NoticeOf(notice);
    const bool decimalComma = fieldOf(line1, 3).find(',') != std::string::npos;
    const char grouping = decimalComma ? '.' : ',';
    auto eventTime = [&](std::string_view line, double& t) {
        std::string f = shared::RemoveChar(fieldOf(line, 2), grouping);
        f = shared::ReplaceAll(",", ".", f);
        return ReadDecimal(f, t);
    };
    double T = 0;
    if (!eventTime(line1, T)) return NoticeOf(notice);
    TConversion c;
    double C = 0, P = 0;
    while (!in.eof()) {
        double t = 0;
        if (!eventTime(in.next(), t)) return NoticeOf(notice);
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
