// Mini Mitter ML2000 Mini-Logger files: a '#' heading with the "# ON time", then one row of up to
// eight values a line. A lost beat is logged as an empty line or an interval of 3 s or more: it
// leaves the beat series and becomes a numbered event marker at the time reached so far.
#include "analysis/interchange/HolterParsers.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
constexpr size_t kMaxColumns = 8;
constexpr int kMaxTimeouts = 1000;

std::string unquoted(std::string_view line) { return shared::RemoveChar(line, '"'); }

// Up to eight columns; a ninth and further stay out of the eighth.
void columnsInto(std::string_view line, char sep, std::vector<std::string_view>& f) {
    f.clear();
    while (f.size() + 1 < kMaxColumns) {
        const size_t next = line.find(sep);
        if (next == std::string_view::npos) break;
        f.push_back(line.substr(0, next));
        line.remove_prefix(next + 1);
    }
    if (line.find(',') != std::string_view::npos && line.find(sep) != std::string_view::npos)
        line = line.substr(0, line.find(sep));
    f.push_back(line);
}
std::vector<std::string> columnsOf(std::string_view line, char sep) {
    std::vector<std::string_view> v;
    columnsInto(line, sep, v);
    return {v.begin(), v.end()};
}

std::string shown(const std::vector<std::string>& cols) {
    std::string m;
    for (const auto& c : cols) m += c + "\t   ";
    return m;
}

struct THeading {
    bool Accepted = false;
    int Lines = 0;
    bool HasOnTime = false;
    std::string Date, Time;
    std::vector<std::string> Memo;
};

THeading headingOf(TLineReader& in) {
    THeading h;
    const std::string_view first = in.next();
    if (first.empty() || first[0] != '#') return h;
    h.Accepted = true;
    for (std::string_view line = first;; line = in.next()) {
        ++h.Lines;
        h.Memo.emplace_back(line);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && shared::TrimAndCollapse(line.substr(0, colon), ' ') == "# ON time") {
            const std::string value = shared::TrimAndCollapse(line.substr(colon + 1), ' ');
            h.HasOnTime = true;
            h.Date = value.substr(0, value.find(' '));
            h.Time = value.find(' ') == std::string::npos ? std::string() : value.substr(value.rfind(' ') + 1);
        }
        if ((line.size() >= 2 && line[1] == '-') || in.eof()) break;
    }
    return h;
}
} // namespace

TNoticeArgs MiniLoggerNotice() {
    return {"a Mini Mitter" TM " ML2000 format",
            "",
            {"RRI-MiniMitter_example.HR_", "RRI-L_MiniMitter_example.HR_", "", "", ""}};
}

TMiniLoggerPreview MiniLoggerPreview(std::string_view bytes) {
    TMiniLoggerPreview p;
    TLineReader in(bytes);
    const THeading h = headingOf(in);
    if (!h.Accepted) return p;
    p.Accepted = true;
    p.Memo = h.Memo;
    p.Offset = h.Lines;
    std::string line(in.next());
    const char sep = line.find(';') != std::string::npos ? ';' : ',';
    double v = 0;
    while (line.find(sep) == std::string::npos && !ReadAnySep(shared::TrimAndCollapse(unquoted(line), ' '), v) &&
           !in.eof()) line = in.next();
    std::vector<std::string> cols = columnsOf(line, sep);
    for (size_t i = 0; i < cols.size(); ++i)
        if (ReadAnySep(shared::TrimAndCollapse(unquoted(cols[i]), ' '), v)) p.Column = int(i);
    p.Memo.push_back(shown(cols));
    for (int i = 0; i < 19 && !in.eof(); ++i) p.Memo.push_back(shown(columnsOf(std::string(in.next()), sep)));
    p.Memo.emplace_back("... etc. ...");
    return p;
}

TConversion ConvertMiniLogger(std::string_view bytes, int offset, int column) {
    TLineReader in(bytes);
    const THeading h = headingOf(in);
    if (!h.Accepted) return NoticeOf(MiniLoggerNotice());
    const char sep = std::string(in.next()).find(';') != std::string::npos ? ';' : ',';
    TConversion c;
    ReserveOutput(c.Rri, bytes.size(), 2);
    if (h.HasOnTime) c.Rri += h.Date + "\t" + h.Time + "\r\n";
    in.rewind();
    int64_t lineNo = 0;
    for (int i = 0; i < offset && !in.eof(); ++i, ++lineNo) in.next();
    double cum = 0;
    int timeouts = 0;
    std::string line;
    std::vector<std::string_view> cols;
    while (!in.eof()) {
        ++lineNo;
        const std::string_view raw = in.next();
        std::string_view text = raw;
        if (raw.find('"') != std::string_view::npos) {
            line.clear();
            for (char ch : raw)
                if (ch != '"') line += ch;
            text = line;
        }
        char markSep = ' ';
        if (!text.empty()) {
            columnsInto(text, sep, cols);
            double v = 0;
            if (size_t(column) >= cols.size() || !ReadAnySep(TrimBlanks(cols[size_t(column)]), v))
                return LineRefusal(lineNo, raw, "holds no number in the chosen column");
            if (v < 3000) {
                if (v < 0) v = 1.0;
                cum += v;
                AppendUsualLine(c.Rri, cum, v);
                continue;
            }
            markSep = '\t';
        }
        if (++timeouts > kMaxTimeouts) return FailureOf("Number of Timeouts is more than 1000!");
        c.Ema += DefaultReal(cum) + markSep + std::to_string(timeouts) + "\r\n";
    }
    c.HasEma = timeouts > 0;
    if (!c.HasEma) c.Ema.clear();
    return c;
}

} // namespace tavrin
