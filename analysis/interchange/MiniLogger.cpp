// Mini Mitter ML2000 Mini-Logger files: a '#' heading with the "# ON time", then one row of up to
// eight values a line. A lost beat is logged as an empty line or an interval of 3 s or more: it
// leaves the beat series and becomes a numbered event marker at the time reached so far.
#include <algorithm>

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

// A value of the logger, its double-quote characters removed, as the user's locale writes it: a
// decimal point or comma. One too small to hold is no 0 the logger wrote.
FieldNumber valueOf(std::string_view text) { return shared::ReadHeldNumber(text, DecimalMark::PointOrComma); }
// No value is a page long.
bool isNumber(std::string_view text) {
    return text.size() <= kPreviewLineChars && valueOf(unquoted(text));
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
        h.Memo.push_back(PreviewLine(line));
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
    std::string_view line = in.next();
    const char sep = line.find(';') != std::string_view::npos ? ';' : ',';
    while (line.find(sep) == std::string_view::npos && !isNumber(line) && !in.eof()) line = in.next();
    std::vector<std::string_view> cols;
    columnsInto(line, sep, cols);
    for (size_t i = 0; i < cols.size(); ++i)
        if (isNumber(cols[i])) p.Column = int(i);
    // A line shows as far as a preview shows lines.
    p.Memo.push_back(shown(columnsOf(PreviewLine(line), sep)));
    for (int i = 0; i < 19 && !in.eof(); ++i) p.Memo.push_back(shown(columnsOf(PreviewLine(in.next()), sep)));
    p.Memo.emplace_back("... etc. ...");
    return p;
}

namespace {
// The value of each data line in the chosen column, the double-quote characters removed.
class TValueReader {
public:
    TValueReader(char sep, int column) : sep_(sep), column_(size_t(column)) {}
    // The number in the column of a line that holds something; an empty line (a time-out) sets
    // empty. text: the column's text.
    FieldNumber read(std::string_view raw, bool& empty, std::string_view& text) {
        std::string_view line = raw;
        if (raw.find('"') != std::string_view::npos) {
            line_.clear();
            for (char ch : raw)
                if (ch != '"') line_ += ch;
            line = line_;
        }
        empty = line.empty();
        text = {};
        if (empty) return FieldNumber{0, NumberFault::None};
        columnsInto(line, sep_, cols_);
        if (column_ < cols_.size()) text = cols_[column_];
        return valueOf(text);
    }

private:
    char sep_;
    size_t column_;
    std::string line_;
    std::vector<std::string_view> cols_;
};

char separatorAfter(TLineReader in) { return in.next().find(';') != std::string_view::npos ? ';' : ','; }
} // namespace

TConversion ConvertMiniLogger(std::string_view bytes, int offset, int column) {
    TLineReader in(bytes);
    const THeading h = headingOf(in);
    if (!h.Accepted) return NoticeOf(MiniLoggerNotice());
    TValueReader values(separatorAfter(in), column);
    TConversion c;
    ReserveOutput(c.Rri, bytes.size(), 2);
    if (h.HasOnTime) c.Rri += h.Date + "\t" + h.Time + "\r\n";
    in.rewind();
    int64_t lineNo = 0;
    for (int i = 0; i < offset && !in.eof(); ++i, ++lineNo) in.next();
    double cum = 0;
    int timeouts = 0;
    while (!in.eof()) {
        ++lineNo;
        const std::string_view raw = in.next();
        bool empty = false;
        std::string_view text;
        const FieldNumber n = values.read(raw, empty, text);
        if (!n) return NumberRefusal(lineNo, raw, "Column " + std::to_string(column + 1), text, n.fault);
        double v = n.value;
        char markSep = ' ';
        if (!empty) {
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
    if (in.stopped()) return in.refusal();
    c.HasEma = timeouts > 0;
    if (!c.HasEma) c.Ema.clear();
    return c;
}

bool MiniLoggerHead(std::string_view lines, bool) {
    // A heading of '#' lines that names the logger's ON time, closed by its "#---" rule: a title and
    // a rule over other lines are no such heading.
    TLineReader in(lines);
    const THeading h = headingOf(in);
    const auto hashed = [](const std::string& line) { return !line.empty() && line[0] == '#'; };
    if (!h.Accepted || !h.HasOnTime || !std::all_of(h.Memo.begin(), h.Memo.end(), hashed) ||
        h.Memo.back().size() < 2 || h.Memo.back()[1] != '-')
        return false;
    // Every line the converter reads holds a value in the column it would preset.
    TValueReader values(separatorAfter(in), MiniLoggerPreview(lines).Column);
    bool empty = false;
    std::string_view text;
    while (!in.eof())
        if (!values.read(in.next(), empty, text)) return false;
    return true;
}

} // namespace tavrin
