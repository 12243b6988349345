// Suunto SDF files: a STARTTIME key with the date and clock time, then one RR interval a line.
#include "analysis/core/RriFile.h"
#include "analysis/interchange/Parsers.h"
#include "shared/DateText.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
TNoticeArgs suuntoNotice() {
    return {"a Suunto" TM " format", "", {"RRI-Suunto_example.SDF", "RRI-L_Suunto_example.SDF", "", "", ""}};
}
} // namespace

TConversion ConvertSuunto(std::string_view bytes) {
    TLineReader in(bytes);
    std::string value;
    std::string_view startText;
    int64_t startLine = 0;
    bool found = false;
    while (!in.eof()) {
        const std::string_view line = Cut80(in.next());
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos && line.substr(0, eq) == "STARTTIME") {
            value = std::string(line.substr(eq + 1));
            startText = line;
            startLine = in.lineNumber();
            found = true;
            break;
        }
    }
    if (!found) return NoticeOf(suuntoNotice());

    value = shared::TrimAndCollapse(value, ' ');
    const size_t blank = value.find(' ');
    std::string dateText = value.substr(0, blank);
    std::string timeText = blank == std::string::npos ? std::string() : value.substr(blank + 1);
    std::string ampm;
    if (const size_t b = timeText.find(' '); b != std::string::npos) {
        ampm = timeText.substr(b + 1);
        timeText = timeText.substr(0, b);
    }
    std::string date;
    if (dateText.find('/') != std::string::npos || dateText.find('-') != std::string::npos) date = dateText;
    else if (dateText.size() >= 10)
        date = dateText.substr(0, 2) + "/" + dateText.substr(3, 2) + "/" + dateText.substr(6, 4);
    else return FailureOf("'" + dateText + "' is not a valid date.");
    // The clock read whole: a part of it that is no number is no start time.
    const auto endsIn = [&](const char* half) { return ampm.size() >= 2 && ampm.compare(ampm.size() - 2, 2, half) == 0; };
    const auto clock = shared::ReadClockText(timeText, endsIn("PM") ? "PM" : endsIn("AM") ? "AM" : "");
    if (!clock) return FieldRefusal(startLine, startText, "STARTTIME", "\"" + timeText + "\" is no time of day");

    TConversion c;
    c.Rri = date + "\t" + shared::ClockText(*clock) + "\r\n";
    // A date rewritten from dd.mm.yyyy is day first; one copied as it stands is in the source's order.
    if (date != dateText) c.DateOrder = shared::TDateOrder::DayFirst;
    in.rewind();
    double v = 0;
    bool first = false;
    // Lines before the first interval that are no number are the file's header; a number too large
    // or too small to hold is an interval no record holds (the latter no 0 the file wrote). Lines are
    // read whole: a number cut at the 80th character would be another.
    while (!in.eof()) {
        const std::string_view line = in.next();
        const FieldNumber n = shared::ReadHeldNumber(line);
        if (!n) {
            if (!MayLeaveOut(n.fault) || n.fault == NumberFault::TooSmall)
                return NumberRefusal(in.lineNumber(), line, "RR interval", line, n.fault);
            continue;
        }
        if (n.value != 0) {
            v = n.value;
            first = true;
            break;
        }
    }
    if (in.stopped()) return in.refusal();
    if (!first) return NoticeOf(suuntoNotice());
    double cum = 0;
    while (true) {
        if (v >= 100 && v <= 3000) {
            cum += v;
            AppendUsualLine(c.Rri, cum, v);
        }
        if (in.eof()) break;
        const std::string_view line = in.next();
        if (line.find_first_not_of(' ') == std::string_view::npos) {
            v = 0;
            continue;
        }
        // One interval a line: its first field, the whole of it.
        const std::string_view field = FirstField(line);
        const FieldNumber n = shared::ReadHeldNumber(field);
        if (!n) return NumberRefusal(in.lineNumber(), line, "RR interval", field, n.fault);
        v = n.value;
    }
    if (in.stopped()) return in.refusal();
    return c;
}

bool SuuntoHead(std::string_view lines, bool) {
    // Sections and keys, STARTTIME among them, up to the first interval; then one interval a line.
    // The converter passes over a byte-order mark before the first section.
    const std::string_view text = WithoutByteOrderMark(lines);
    TLineReader in(text);
    bool start = false, first = false;
    while (!in.eof() && !first) {
        const std::string_view line = in.next();
        const std::string_view t = TrimBlanks(line);
        if (t.empty()) continue;
        if (const FieldNumber n = shared::ReadHeldNumber(t)) {
            first = n.value != 0; // a number 0 before the first interval is skipped
            continue;
        }
        if (t.front() == '[' && t.back() == ']') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return false;
        start = start || line.substr(0, eq) == "STARTTIME";
    }
    if (!start || !first ||
        ConvertSuunto(lines.substr(0, lines.size() - text.size() + in.position())).Status != TConversion::Converted)
        return false;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (line.find_first_not_of(' ') != std::string_view::npos && !shared::ReadHeldNumber(FirstField(line))) return false;
    }
    return true;
}

} // namespace tavrin
