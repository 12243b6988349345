// Del Mar Reynolds (Pathfinder) text beat files: one beat a line, its time, its RR interval in
// seconds and its class. The first line's beat is not converted; removed classes leave the series.
#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/interchange/HolterParsers.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
// First field, second field, the rest.
std::array<std::string_view, 3> fieldsOf(std::string_view line) {
    std::array<std::string_view, 3> f;
    BlankFields(line, f.data(), 3);
    return f;
}


bool accepted(TLineReader& in) {
    const std::string first = shared::TrimAndCollapse(Cut80(in.next()), ' ');
    if (std::count(first.begin(), first.end(), ' ') != 2) return false;
    const std::string_view cls = fieldsOf(in.next())[2];
    // The format's own check: a class of 1 to 10 in digits alone.
    return shared::ReadInteger(cls, 1, 10).ok();
}
} // namespace

TNoticeArgs ReynoldsTxtNotice() {
    return {"a Del Mar Reynolds-Pathfinder" TM " TXT format",
            "",
            {"RRI-DelMarReynolds_example.TXT", "RRI-L_DelMarReynolds_example.DAT", "", "", ""}};
}

THolterPreview ReynoldsTxtPreview(std::string_view bytes) {
    THolterPreview p;
    TLineReader in(bytes);
    if (!accepted(in)) return p;
    p.Accepted = true;
    in.rewind();
    for (int i = 0; i < 22 && !in.eof(); ++i) p.Memo.push_back(PreviewLine(in.next()));
    return p;
}

TConversion ConvertReynoldsTxt(std::string_view bytes, const TReynoldsSettings& s) {
    TLineReader in(bytes);
    if (!accepted(in)) return NoticeOf(ReynoldsTxtNotice());
    in.rewind();
    const std::string_view first = in.next();
    // Line 1's beat is not converted, but its three fields must be numbers. An interval too small to
    // hold is no 0 the file wrote.
    const char* names[3] = {"beat time", "RR interval", "beat class"};
    const auto firstFields = fieldsOf(first);
    for (size_t k = 0; k < 3; ++k)
        if (const FieldNumber n = shared::ReadHeldNumber(firstFields[k], DecimalMark::PointOrComma); !n)
            return NumberRefusal(1, first, names[k], firstFields[k], n.fault);
    TConversion c;
    ReserveOutput(c.Rri, bytes.size(), 4);
    double cum = 0;
    for (int64_t lineNo = 2; !in.eof(); ++lineNo) {
        const std::string_view line = in.next();
        const auto f = fieldsOf(line);
        if (f[0].empty()) continue;
        // The interval in seconds with '.' or ',' as decimal separator; the class a whole number.
        const FieldNumber interval = shared::ReadHeldNumber(f[1], DecimalMark::PointOrComma);
        if (!interval) return NumberRefusal(lineNo, line, "RR interval", f[1], interval.fault);
        const FieldNumber beatClass = shared::ReadWholeNumber(f[2], -1e18, 1e18);
        if (!beatClass) return NumberRefusal(lineNo, line, "beat class", f[2], beatClass.fault);
        double rr = interval.value;
        if (!ReynoldsKeepsClass(static_cast<int64_t>(beatClass.value), s)) continue;
        rr = std::min(std::fabs(rr * 1000), 3000.0);
        cum += rr;
        AppendDefaultReal(c.Rri, cum);
        c.Rri += '\t';
        AppendDefaultReal(c.Rri, rr);
        c.Rri += "\r\n";
    }
    if (in.stopped()) return in.refusal();
    return c;
}

} // namespace tavrin
