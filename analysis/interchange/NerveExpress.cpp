// Nerve-Express HRV files: a tagged text with the recording date and, between <DATA> and </DATA>,
// RR intervals in seconds and stage numbers; the first stages reached become event markers.
#include "analysis/interchange/Parsers.h"
#include "shared/HeartLimits.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
// The interval an RR line writes in seconds: the line without its tags ("<d>", "</d>") and the
// letter 'd' that marks it, read whole with '.' or ',' as decimal separator. The line's characters
// are not picked apart: "d7.9e-1" is 0.79 s, and "d0.79.0" is no number.
std::string intervalText(std::string_view line) {
    std::string t;
    t.reserve(line.size());
    bool inTag = false, letter = false;
    for (const char ch : line) {
        if (ch == '<') inTag = true;
        else if (ch == '>') inTag = false;
        else if (!inTag && ch == 'd' && !letter) letter = true;
        else if (!inTag) t += ch;
    }
    return t;
}
} // namespace

TConversion ConvertNerveExpress(std::string_view bytes) {
    const TNoticeArgs notice{"a Nerve-Express" TM " format",
                             "",
                             {"RRI-NerveExpress_example.HRV", "RRI-L_NerveExpress_example.HRV", "", "", ""}};
    TLineReader in(bytes);
    if (in.next() != "<RECORDS>") return NoticeOf(notice);
    std::string date;
    bool haveDate = false;
    while (!in.eof()) {
        const std::string_view line = in.next();
        const size_t gt = line.find('>');
        if (gt != std::string_view::npos && line.substr(0, gt) == "<date") {
            const std::string_view rest = line.substr(gt + 1);
            date = std::string(rest.substr(0, rest.find('<')));
            haveDate = true;
            break;
        }
    }
    if (!haveDate) return NoticeOf(notice);
    bool data = false;
    while (!in.eof() && !data) data = in.next() == "<DATA>";
    if (!data) return NoticeOf(notice);

    static const shared::CharSet numeric = shared::MakeCharSet(",.0123456789");
    TConversion c;
    c.Rri = date + "\r\n";
    c.HasEma = true;
    std::string timeText = "0";
    double cum = 0;
    bool fired[4] = {false, false, false, false};
    bool closed = false;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (line == "</DATA>") {
            closed = true;
            break;
        }
        if (line.find('s') != std::string_view::npos) {
            const std::string v = shared::KeepChars(line, numeric);
            const bool rule[4] = {v == "0", v != "0", v != "0" && v != "1", v != "0" && v != "1" && v != "2"};
            for (int r = 0; r < 4; ++r)
                if (rule[r] && !fired[r]) {
                    fired[r] = true;
                    c.Ema += timeText + "\t" + v + "\r\n";
                }
        } else if (line.find('d') != std::string_view::npos) {
            const std::string text = intervalText(line);
            const FieldNumber x = shared::ReadNumber(text, DecimalMark::PointOrComma);
            if (!x) return NumberRefusal(in.lineNumber(), line, "RR interval", text, x.fault);
            const double rr = x.value * 1000;
            // An interval of 0 or below would set the running time back; one beyond a day no record
            // holds.
            if (!(rr > 0))
                return FieldRefusal(in.lineNumber(), line, "RR interval",
                                    shared::ShownField(TrimBlanks(text)) + " s is not above 0 ms, which every interval is");
            if (rr > shared::kLongestRecordInterval)
                return FieldRefusal(in.lineNumber(), line, "RR interval",
                                    shared::ShownField(TrimBlanks(text)) + " s is longer than a day, which no interval is");
            cum += rr;
            timeText = Fixed2(cum);
            AppendUsualLine(c.Rri, cum, rr);
        }
    }
    if (in.stopped()) return in.refusal();
    if (!closed) return FailureOf("The file ends before its </DATA> line: it seems to be cut short.");
    return c;
}

bool NerveExpressHead(std::string_view lines, bool more) {
    TLineReader in(lines);
    if (in.next() != "<RECORDS>") return false;
    // Tags up to the date and the data; in the data, stage ('s') and interval ('d') lines.
    bool date = false, data = false;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (TrimBlanks(line).empty()) continue;
        if (!data) {
            if (line.front() != '<') return false;
            const size_t gt = line.find('>');
            date = date || (gt != std::string_view::npos && line.substr(0, gt) == "<date");
            data = date && line == "<DATA>";
        } else {
            if (line == "</DATA>") return true;
            if (line.find_first_of("sd") == std::string_view::npos) return false;
        }
    }
    // The data may go on past the lines seen.
    return data && more;
}

} // namespace tavrin
