// Burdick TXB beat tables: the header "Msec,Beat,RR,HR" (or with ';'), then one beat a line. The
// chosen column gives the interval (or the heart rate); with ectopic correction on, an interval
// outside the dRRI band of the previous one is replaced by the one the HR column gives.
#include <cmath>

#include "analysis/interchange/HolterParsers.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
char separatorOf(std::string_view header) { return header.find(';') != std::string_view::npos ? ';' : ','; }

bool isHeader(std::string_view line, char sep) {
    const std::string s(1, sep);
    return line == "Msec" + s + "Beat" + s + "RR" + s + "HR";
}

// The fields of a line; the last of columns takes the rest of the line.
void fieldsInto(std::string_view line, char sep, size_t columns, std::vector<std::string_view>& f) {
    f.clear();
    while (f.size() + 1 < columns) {
        const size_t at = line.find(sep);
        if (at == std::string_view::npos) break;
        f.push_back(line.substr(0, at));
        line.remove_prefix(at + 1);
    }
    f.push_back(line);
}
std::vector<std::string_view> fieldsOf(std::string_view line, char sep, size_t columns) {
    std::vector<std::string_view> f;
    fieldsInto(line, sep, columns, f);
    return f;
}

size_t columnsOf(std::string_view line, char sep) {
    size_t n = 1;
    for (char c : line)
        if (c == sep) ++n;
    return n;
}

// A field's number, '.' or ',' as decimal separator (whichever the table's separator leaves free).
// One too small to hold is no 0 the table wrote.
FieldNumber numberOf(std::string_view text) { return shared::ReadHeldNumber(text, DecimalMark::PointOrComma); }
} // namespace

TNoticeArgs BurdickNotice() {
    return {"a Burdick" TM " TXB format", "", {"RRI-Burdick_example.TXB", "RRI-L_Burdick_example.TXB", "", "", ""}};
}

TBurdickPreview BurdickPreview(std::string_view bytes) {
    TBurdickPreview p;
    TLineReader in(bytes);
    const std::string_view header = in.next();
    const char sep = separatorOf(header);
    if (!isHeader(header, sep)) return p;
    p.Accepted = true;
    p.Columns = static_cast<int>(columnsOf(header, sep));
    auto show = [&](std::string_view line) {
        std::string m;
        const std::string shown = PreviewLine(line);
        for (std::string_view f : fieldsOf(shown, sep, size_t(p.Columns))) m += std::string(f) + "\t   ";
        p.Memo.push_back(m);
    };
    show(header);
    for (int i = 0; i < 11 && !in.eof(); ++i) show(in.next());
    p.Memo.emplace_back("... etc. ...");
    return p;
}

TConversion ConvertBurdick(std::string_view bytes, const TBurdickSettings& s) {
    TLineReader in(bytes);
    const std::string_view header = in.next();
    const char sep = separatorOf(header);
    if (!isHeader(header, sep)) return NoticeOf(BurdickNotice());
    const size_t headerColumns = columnsOf(header, sep);
    int column = std::clamp<int>(s.Column, 0, int(headerColumns) - 1);

    // The start time from the first data line; the first reference from the first numeric value
    // of the chosen column.
    const std::string_view firstData = in.next();
    const std::string_view msecText = fieldsOf(firstData, sep, headerColumns)[0];
    const FieldNumber msec = numberOf(msecText);
    if (!msec) return NumberRefusal(2, firstData, "Msec (the start time)", msecText, msec.fault);
    const std::string startTime = DayClockText(msec.value);
    double r = 0;
    bool haveR = false;
    for (std::string_view line = firstData;; line = in.next()) {
        const auto f = fieldsOf(line, sep, headerColumns);
        if (size_t(column) < f.size()) {
            if (const FieldNumber n = numberOf(f[size_t(column)])) {
                r = n.value;
                haveR = true;
                break;
            }
        }
        if (in.eof()) break;
    }

    // The check line: the value after its last separator must be a number.
    in.rewind();
    for (int i = 0; i < s.Offset && !in.eof(); ++i) in.next();
    const std::string check = shared::TrimAndCollapse(in.next(), ' ');
    if (in.stopped()) return in.refusal();
    const size_t last = check.rfind(sep);
    const std::string checkField = last == std::string::npos ? check : check.substr(last + 1);
    if (const FieldNumber n = numberOf(checkField); !n)
        return FailureOf("Selected file is not a Burdick" TM " TXB compatible file!\nLine " +
                         std::to_string(s.Offset + 1) + ": its last field " +
                         shared::DescribeNumberFault(checkField, n.fault) + " (the Offset lines before it are skipped).");
    const size_t columns = columnsOf(check, sep);
    column = std::min(column, int(columns) - 1);

    TConversion c;
    ReserveOutput(c.Rri, bytes.size(), 2);
    c.Rri += "1/1/00\t" + startTime + "\r\n";
    in.rewind();
    for (int i = 0; i < s.Offset && !in.eof(); ++i) in.next();
    const double d = s.MaxDRRI;
    double cum = 0;
    std::vector<std::string_view> f;
    // A line whose column holds no number is left out, as the format has it, and told.
    TLinesLeftOut leftOut;
    const std::string columnName = "Column " + std::to_string(column + 1);
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (TrimBlanks(line).empty()) continue;
        fieldsInto(line, sep, columns, f);
        const std::string_view text = size_t(column) < f.size() ? f[size_t(column)] : std::string_view();
        const FieldNumber n = numberOf(text);
        if (!n) {
            if (auto refusal = leftOut.leaveOut(in.lineNumber(), line, columnName, text, n.fault)) return *refusal;
            continue;
        }
        leftOut.taken();
        double v = n.value * s.Gain;
        if (v < 0) v = 1.0;
        if (s.EcgFormat == 1) {
            // A heart rate of 0 gives no beat.
            if (v == 0) continue;
            v = 60000 / v;
        }
        const bool inBand = !haveR || (v <= (100 + d) * r / 100 && v >= (100 - d) * r / 100);
        if (s.RemoveEctopics && !inBand) {
            // The HR column gives the interval; -1 marks a beat without a rate, which is left out.
            const std::string_view hrText = f.size() < 4 ? std::string_view() : f[3];
            if (TrimBlanks(hrText) == "-1") continue;
            const FieldNumber hr = numberOf(hrText);
            if (!hr) {
                if (auto refusal = leftOut.leaveOut(in.lineNumber(), line, "HR", hrText, hr.fault)) return *refusal;
                // Its interval was read: the line lies among the values, whatever follows it.
                leftOut.taken();
                continue;
            }
            const double beats = hr.value * s.Gain;
            // A rate of 0 (or below, as -1 marks a beat without one) gives no beat.
            if (beats <= 0) continue;
            v = std::nearbyint(60000 / beats);
        }
        cum += v;
        AppendUsualLine(c.Rri, cum, v);
        r = v;
        haveR = true;
    }
    if (in.stopped()) return in.refusal();
    c.Notes = leftOut.notes("in " + columnName + (s.RemoveEctopics ? " (or, where the interval leaves the dRRI band, in its HR column)" : ""));
    return c;
}

bool BurdickHead(std::string_view lines, bool) {
    TLineReader in(lines);
    const std::string_view header = in.next();
    const char sep = separatorOf(header);
    if (!isHeader(header, sep)) return false;
    // Rows of the header's four columns, the beat's time and its interval numbers.
    size_t rows = 0;
    std::vector<std::string_view> f;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (TrimBlanks(line).empty()) continue;
        if (columnsOf(line, sep) != 4) return false;
        fieldsInto(line, sep, 4, f);
        if (!numberOf(f[0]) || !numberOf(f[2])) return false;
        ++rows;
    }
    return rows > 0;
}

} // namespace tavrin
