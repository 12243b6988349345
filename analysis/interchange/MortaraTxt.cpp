// Mortara H-Scribe beat listings: patient demographics, then a table of beat times in samples with
// a label per beat ("0" normal). The RRI file is named after the patient; the demographics go into
// a patient record. Labelled beats may be corrected against a running reference interval.
#include <array>
#include <optional>

#include "analysis/interchange/HolterParsers.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
std::string keyOf(std::string_view line) {
    const size_t at = line.find(':');
    return std::string(at == std::string_view::npos ? line : line.substr(0, at));
}
std::string valueOf(std::string_view line) {
    const size_t at = line.find(':');
    return at == std::string_view::npos ? std::string() : std::string(line.substr(at + 1));
}

struct TBeatLine {
    bool HasTime = false;
    double Time = 0;
    NumberFault Fault = NumberFault::None;
    std::string_view TimeText, Label;
};
TBeatLine beatOf(std::string_view line) {
    std::string_view f[4];
    BlankFields(line, f, 4);
    TBeatLine b;
    const FieldNumber t = shared::ReadNumber(f[1]);
    b.HasTime = t.ok();
    b.Time = t.value;
    b.Fault = t.fault;
    b.TimeText = f[1];
    b.Label = f[2];
    return b;
}

// Reads on to the first beat line of the table; false when the listing ends before it (or refusal
// is set).
bool toFirstBeat(TLineReader& in, double& time, TLinesLeftOut& leftOut, std::optional<TConversion>& refusal) {
    bool heading = false;
    while (!in.eof() && !heading) heading = shared::TrimAndCollapse(in.next(), ' ') == "Num Time label Fail";
    if (!heading || in.eof()) return false;
    in.next();
    while (!in.eof()) {
        const std::string_view line = in.next();
        const TBeatLine b = beatOf(line);
        if (b.HasTime) {
            time = b.Time;
            return true;
        }
        // A line whose Time field is no number is left out, as the format has it; a time too large
        // to hold is a beat no record holds.
        if ((refusal = leftOut.leaveOut(in.lineNumber(), line, "Time", b.TimeText, b.Fault))) return false;
    }
    return false;
}

bool hasLetterOrDigit(const std::string& s) {
    for (char c : s)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}
} // namespace

TNoticeArgs MortaraNotice() {
    return {"a Mortara" TM " TXT format", "", {"RRI-Mortara_example.TXT", "RRI-L_Mortara_example.TXT", "", "", ""}};
}

namespace {
// Positions the listing at its line 6; false when it is no listing.
bool toDemographics(TLineReader& in) {
    for (int i = 1; i <= 3; ++i) in.next();
    if (in.next() != "Patient demographics") return false;
    in.next();
    return true;
}
} // namespace

TMortaraPreview MortaraPreview(std::string_view bytes) {
    TMortaraPreview p;
    TLineReader in(bytes);
    if (!toDemographics(in)) return p;
    p.Accepted = true;
    for (int i = 6; i <= 22 && !in.eof(); ++i) {
        const std::string line = PreviewLine(in.next());
        p.Keys.push_back(keyOf(line) + ":");
        p.Values.push_back(valueOf(line));
    }
    return p;
}

TConversion ConvertMortara(std::string_view bytes, const TMortaraSettings& s, const std::string& sourceName) {
    TLineReader demographics(bytes);
    if (!toDemographics(demographics)) return NoticeOf(MortaraNotice());
    if (s.SamplingRate < 1) return FailureOf("The Mortara sampling rate must be at least 1 Hz.");
    if (s.RRINumber < 1) return FailureOf("The number of RR intervals for the first reference must be at least 1.");
    std::string name, date, start;
    bool haveName = false, haveDate = false;
    for (int i = 6; i <= 22 && !demographics.eof(); ++i) {
        const std::string_view line = demographics.next();
        const std::string key = shared::TrimAndCollapse(keyOf(line), ' ');
        const std::string value = shared::TrimAndCollapse(valueOf(line), ' ');
        if (key == "Patient Name") name = value, haveName = true;
        else if (key == "Record Date") date = value, haveDate = true;
        else if (key == "Start Time") start = value;
    }
    std::string base = haveName && haveDate ? name + " ; " + date : name + date;
    std::string clean;
    for (char ch : base) {
        if (ch == '/' || ch == '\\') ch = '-';
        if (ch == ' ' || ch == '-' || ch == ';' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') ||
            (ch >= 'a' && ch <= 'z'))
            clean += ch;
    }
    if (!hasLetterOrDigit(clean)) {
        clean = sourceName.substr(0, sourceName.rfind('.'));
        if (clean.empty()) clean = sourceName;
    }

    // The patient record from the demographics; weight and height are not in the listing.
    TLineReader in(bytes);
    std::vector<std::string> lines;
    for (int i = 1; i <= 19 && !in.eof(); ++i) lines.emplace_back(in.next());
    lines.resize(19);
    auto line = [&](int n) { return lines[size_t(n - 1)]; };
    auto value = [&](int n) {
        std::string v = valueOf(line(n));
        v.erase(0, v.find_first_not_of(' '));
        v.erase(v.find_last_not_of(' ') + 1);
        return v;
    };
    std::array<std::string, 13> rec{};
    rec[1] = value(7);
    rec[2] = value(8);
    rec[6] = value(10);
    rec[3] = value(11);
    rec[7] = value(12);
    for (int i = 13; i <= 16; ++i) rec[size_t(i - 4)] = "  " + shared::TrimAndCollapse(line(i), ' ');
    rec[8] = value(18) + ", " + value(19);

    // The first reference: the mean of the first intervals.
    double first = 0;
    TLinesLeftOut leftOut;
    std::optional<TConversion> refusal;
    const bool atTable = toFirstBeat(in, first, leftOut, refusal);
    if (in.stopped()) return in.refusal();
    if (refusal) return *refusal;
    if (!atTable) return NoticeOf(MortaraNotice());
    leftOut.taken();
    const TLineReader table = in;
    double prev = first;
    double sum = 0;
    for (int i = 0; i < s.RRINumber && !in.eof(); ++i) {
        const TBeatLine b = beatOf(in.next());
        if (!b.HasTime) continue;
        sum += (b.Time - prev) * 1000 / s.SamplingRate;
        prev = b.Time;
    }
    double r = sum / s.RRINumber;

    TConversion c;
    c.OutputName = clean;
    ReserveOutput(c.Rri, bytes.size(), 2);
    c.Rri += date + "\t" + start + "\r\n";
    // H-Scribe writes the record date month first ("03/15/2004").
    c.DateOrder = shared::TDateOrder::MonthFirst;
    c.HasRec = true;
    for (int i = 1; i <= 12; ++i) c.Rec += rec[size_t(i)] + "\r\n";
    in = table;
    double prevTime = first;
    const double d = s.MaxDRRI;
    bool afterLabelled = false;
    double cum = 0;
    while (!in.eof()) {
        const std::string_view line = in.next();
        const TBeatLine b = beatOf(line);
        if (!b.HasTime) {
            if ((refusal = leftOut.leaveOut(in.lineNumber(), line, "Time", b.TimeText, b.Fault))) return *refusal;
            continue;
        }
        leftOut.taken();
        double v = (b.Time - prevTime) * 1000 / s.SamplingRate;
        prevTime = b.Time;
        if (afterLabelled) v = r;
        if (v >= 2000) continue;
        const bool labelled = b.Label != "0";
        if (labelled && s.RemoveEctopics && (v > (100 + d) * r / 100 || v < (100 - d) * r / 100)) {
            v = r;
            cum += v;
            AppendUsualLine(c.Rri, cum, v);
        } else {
            cum += v;
            if (!s.RemoveEctopics || ((100 - d) * r / 100 < v && v < (100 + d) * r / 100))
                AppendUsualLine(c.Rri, cum, v);
        }
        r = v;
        afterLabelled = labelled;
    }
    if (in.stopped()) return in.refusal();
    // The times are the beats' own: a beat left out joins the intervals either side of it.
    c.Notes = leftOut.notes("in their Time column", "The interval across each such line runs from the beat before it to the beat after it.");
    return c;
}

bool MortaraHead(std::string_view lines, bool more) {
    TLineReader in(lines);
    if (!toDemographics(in)) return false;
    // The beat table: its heading, the line under it, then a beat's number, time and label a line;
    // in a longer file they may come after the lines seen.
    bool heading = false;
    while (!in.eof() && !heading) heading = shared::TrimAndCollapse(in.next(), ' ') == "Num Time label Fail";
    if (!heading) return more;
    in.next();
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (TrimBlanks(line).empty()) continue;
        std::string_view f[4];
        BlankFields(line, f, 4);
        return shared::ReadWholeNumber(f[0], -1e18, 1e18) && shared::ReadNumber(f[1]) && !f[2].empty();
    }
    return more;
}

} // namespace tavrin
