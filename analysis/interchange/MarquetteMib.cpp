// GE Marquette MIB text exports: a header of "key=value" lines from "MIB header" to "End header",
// a check line holding a 'Q', then one beat a line: its label and its RR interval in ms. The
// header's patient lines become a patient record.
#include <algorithm>
#include <array>

#include "analysis/interchange/HolterParsers.h"
#include "shared/DateText.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
TNoticeArgs mibNotice() {
    return {"a Marquette" TM " MIB format", "", {"RRI-Marquette_example.MIB", "RRI-L_Marquette_example.MIB", "", "", ""}};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string afterEquals(std::string_view line) {
    const size_t at = line.find('=');
    return at == std::string_view::npos ? std::string() : std::string(line.substr(at + 1));
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A beat line: the beat's label (letters) and its RR interval, the rest of the line read whole. A
// line without digits holds no interval. The interval is not made of every digit of the line:
// "N 812.5" is 812.5 ms, "N 8e2" 800 ms, and a line of a time and an interval is refused, as is
// "N 1e-400": too small to hold, it is no 0 the line wrote.
struct TMibBeat {
    bool HasDigits = false;
    std::string_view Text; // the interval's text
    FieldNumber Interval;
};
TMibBeat mibBeatOf(std::string_view line) {
    TMibBeat b;
    b.HasDigits = std::any_of(line.begin(), line.end(), isDigit);
    std::string_view t = TrimBlanks(line);
    while (!t.empty() && t.front() == '\t') t.remove_prefix(1);
    while (!t.empty() && isLetter(t.front())) t.remove_prefix(1);
    b.Text = t;
    b.Interval = shared::ReadHeldNumber(t);
    return b;
}

} // namespace

TConversion ConvertMarquetteMib(std::string_view bytes) {
    TLineReader in(bytes);
    bool found = false;
    for (int i = 0; i < 30 && !in.eof() && !found; ++i) found = Cut80(in.next()) == "MIB header";
    if (!found) return NoticeOf(mibNotice());
    in.rewind();
    std::vector<std::string_view> header;
    found = false;
    while (!in.eof() && !found) {
        header.push_back(Cut80(in.next()));
        found = header.back() == "End header";
    }
    if (in.stopped()) return in.refusal();
    if (!found || in.eof()) return NoticeOf(mibNotice());
    auto lineOf = [&](std::string_view key) -> std::string {
        for (std::string_view l : header) {
            const size_t eq = l.find('=');
            if (eq != std::string_view::npos && l.substr(0, eq) == key) return std::string(l);
        }
        return {};
    };

    std::array<std::string, 13> rec{};
    rec[1] = afterEquals(lineOf("Patient Name"));
    rec[2] = afterEquals(lineOf("Patient ID"));
    rec[9] = lineOf("Start date");
    rec[10] = lineOf("Start time");
    rec[11] = lineOf("Samples per second");
    rec[12] = lineOf("Software revision");

    TConversion c;
    ReserveOutput(c.Rri, bytes.size(), 3);
    if (!rec[10].empty()) {
        std::string date = shared::TrimAndCollapse(afterEquals(shared::TrimAndCollapse(rec[9], ' ')), ' ');
        if (date.find_first_of("/-") == std::string::npos) {
            auto part = [&](size_t from, size_t n) { return from < date.size() ? date.substr(from, n) : std::string(); };
            date = part(0, 2) + "/" + part(3, 2) + "/" + part(6, 4);
            c.DateOrder = shared::TDateOrder::DayFirst; // from dd.mm.yyyy
        }
        // "h:mm[:ss] [AM|PM]", read whole: a part of it that is no number is no start time.
        const std::string value = shared::TrimAndCollapse(afterEquals(rec[10]), ' ');
        const size_t blank = value.find(' ');
        const std::string marker = blank == std::string::npos ? std::string() : value.substr(blank + 1);
        const auto clock = shared::ReadClockText(std::string_view(value).substr(0, blank), marker);
        if (!clock) {
            const auto at = std::find(header.begin(), header.end(), std::string_view(rec[10]));
            return FieldRefusal(at - header.begin() + 1, rec[10], "Start time", "\"" + value + "\" is no time of day");
        }
        c.Rri += date + "\t" + shared::ClockText(*clock) + "\r\n";
    }

    const std::string_view check = Cut80(in.next());
    // The check line's digits are never read as a value: it only shows the format.
    if (std::none_of(check.begin(), check.end(), isDigit) || check.find('Q') == std::string_view::npos) return NoticeOf(mibNotice());
    double cum = 0;
    TLinesLeftOut leftOut;
    while (!in.eof()) {
        // A beat line is read whole: a number cut at the 80th character would be another.
        const std::string_view line = in.next();
        const TMibBeat b = mibBeatOf(line);
        if (!b.HasDigits && MayLeaveOut(b.Interval.fault)) {
            // No interval ("N", "N nan", "N inf"): the line is left out, as the format has it; told
            // when it holds anything.
            if (!TrimBlanks(line).empty()) leftOut.add(in.lineNumber(), line, TrimBlanks(line), NumberFault::NotANumber);
            continue;
        }
        if (!b.Interval) return NumberRefusal(in.lineNumber(), line, "RR interval", b.Text, b.Interval.fault);
        // A negative interval is none: summed, it would set the running time back.
        if (b.Interval.value < 0)
            return FieldRefusal(in.lineNumber(), line, "RR interval", shared::ShownField(TrimBlanks(b.Text)) + " is below 0 ms, which no interval is");
        leftOut.taken();
        const double rr = std::min(b.Interval.value, 3000.0);
        if (rr == 0) continue;
        cum += rr;
        AppendUsualLine(c.Rri, cum, rr);
    }
    if (in.stopped()) return in.refusal();
    c.Notes = leftOut.notes("where a beat's RR interval belongs");
    c.HasRec = true;
    for (int i = 1; i <= 12; ++i) c.Rec += rec[size_t(i)] + "\r\n";
    return c;
}

bool MarquetteMibHead(std::string_view lines, bool) {
    TLineReader in(lines);
    bool found = false;
    for (int i = 0; i < 30 && !in.eof() && !found; ++i) found = Cut80(in.next()) == "MIB header";
    if (!found) return false;
    // "key=value" lines up to "End header".
    bool end = false;
    while (!in.eof() && !end) {
        const std::string_view line = Cut80(in.next());
        end = line == "End header";
        if (!end && !TrimBlanks(line).empty() && line.find('=') == std::string_view::npos) return false;
    }
    if (!end || in.eof()) return false;
    in.next();
    // The header and the check line as the converter reads them; then a beat's label (a capital) and
    // interval a line.
    if (ConvertMarquetteMib(lines.substr(0, in.position())).Status != TConversion::Converted) return false;
    // A line without digits gives no beat.
    while (!in.eof()) {
        // A beat line is read whole: a number cut at the 80th character would be another.
        const std::string_view line = in.next();
        const TMibBeat b = mibBeatOf(line);
        if (b.HasDigits && (!b.Interval || std::none_of(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; })))
            return false;
    }
    return true;
}

} // namespace tavrin
