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
    int64_t n = 0;
    return cls.find_first_of(".,") == std::string_view::npos && ReadWhole(cls, n) && n >= 1 && n <= 10;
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
    for (const std::string_view f : fieldsOf(first)) {
        double v = 0;
        if (!ReadAnySep(f, v)) return LineRefusal(1, first, "holds no three numbers");
    }
    TConversion c;
    ReserveOutput(c.Rri, bytes.size(), 4);
    double cum = 0;
    for (int64_t lineNo = 2; !in.eof(); ++lineNo) {
        const std::string_view line = in.next();
        const auto f = fieldsOf(line);
        if (f[0].empty()) continue;
        double rr = 0;
        int64_t cls = 0;
        if (!ReadAnySep(f[1], rr)) return LineRefusal(lineNo, line, "holds no RR interval");
        if (!ReadWhole(f[2], cls)) return LineRefusal(lineNo, line, "holds no beat class");
        if (!ReynoldsKeepsClass(cls, s)) continue;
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
