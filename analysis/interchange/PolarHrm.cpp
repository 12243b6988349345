// Polar HRM files: an ini-like header with the recording date and start time, interval marks with
// notes, and after "[HRData]" one RR interval or heart rate a line.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "analysis/core/RriFile.h"
#include "analysis/interchange/Parsers.h"
#include "platform/sys/Sys.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
std::string keyOf(std::string_view line) {
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string(line) : std::string(line.substr(0, eq));
}
std::string valueOf(std::string_view line) {
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(line.substr(eq + 1));
}
// Seconds a value of the "Interval" key stands for (or the beat-to-beat mark); 0 for a period no
// monitor samples at, which the conversion refuses.
double intervalOf(double seconds) { return seconds >= 1 && seconds <= 3600 ? seconds : 0; }

// Sampled heart rates are spread into beats; past this a file is no heart-rate recording.
constexpr double kMaxHeartRate = 600;
constexpr size_t kMaxSampledBeats = 5000000;
} // namespace

TNoticeArgs PolarNotice() {
    return {"a Polar" TM " format", "", {"RRI-Polar_example.HRM", "RRI-L_Polar_example.HRM", "", "", ""}};
}

TPolarPreview PolarPreview(std::string_view bytes) {
    TPolarPreview p;
    TLineReader in(bytes);
    while (!in.eof()) {
        const std::string_view line = Cut80(in.next());
        if (keyOf(line) == "Interval") {
            const FieldNumber n = shared::ReadNumber(valueOf(line));
            p.Interval = n ? intervalOf(n.value) : 0;
        }
        if (line == "[HRData]") {
            p.Found = true;
            p.Memo.emplace_back(line);
            for (int i = 0; i < 10 && !in.eof(); ++i) p.Memo.emplace_back(Cut80(in.next()));
            p.Memo.emplace_back("... etc. ...");
            break;
        }
    }
    return p;
}

TConversion ConvertPolar(std::string_view bytes, bool heartRate) {
    TLineReader in(bytes);
    bool found = false, haveDate = false, haveTime = false;
    std::string date, time;
    double delay = 0;
    double interval = 0;
    std::vector<double> markTimes;
    std::map<size_t, std::string> notes;
    TLinesLeftOut notesLeftOut;
    notesLeftOut.taken(); // no heading: the first note line counts as any other
    // Lines are read whole: a value cut at the 80th character would be another.
    while (!in.eof() && !found) {
        const std::string line(in.next());
        if (line == "[HRData]") {
            found = true;
            break;
        }
        const std::string key = keyOf(line);
        if (key == "Date") {
            const std::string v = valueOf(line);
            if (v.find('/') != std::string::npos || v.find('-') != std::string::npos) date = v;
            else if (v.size() >= 8) date = v.substr(0, 4) + "/" + v.substr(4, 2) + "/" + v.substr(6, 2);
            else return FailureOf("'" + v + "' is not a valid date.");
            haveDate = true;
        } else if (key == "StartTime") {
            const std::string v = valueOf(line);
            time = v.substr(0, v.find('.'));
            haveTime = true;
        } else if (key == "Interval") {
            const std::string v = valueOf(line);
            const FieldNumber n = shared::ReadNumber(v);
            if (!n) return NumberRefusal(in.lineNumber(), line, "Interval", v, n.fault);
            // Read as beat to beat, a period no monitor samples at would make each value a beat.
            interval = intervalOf(n.value);
            if (interval == 0)
                return FieldRefusal(in.lineNumber(), line, "Interval",
                                    "\"" + std::string(TrimBlanks(v)) + "\" is no sampling period of 1 to 3600 s, nor " +
                                        std::to_string(kPolarBeatToBeat) + " (beat to beat)");
        } else if (key == "StartDelay") {
            // The delay as the user's locale writes it: a decimal point or comma.
            const std::string v = valueOf(line);
            const FieldNumber n = shared::ReadNumber(v, DecimalMark::PointOrComma);
            if (!n) return NumberRefusal(in.lineNumber(), line, "StartDelay", v, n.fault);
            delay = n.value;
        } else if (line == "[IntTimes]") {
            while (!in.eof()) {
                const std::string mark(in.next());
                if (mark.empty()) break;
                if (mark.find(':') == std::string::npos) continue;
                const std::string hms = mark.substr(0, mark.find('\t'));
                const size_t first = hms.find(':'), last = hms.rfind(':');
                const std::string mText = first == last ? "0" : hms.substr(first + 1, last - first - 1);
                const std::string_view parts[3] = {std::string_view(hms).substr(0, first), mText,
                                                   std::string_view(hms).substr(last + 1)};
                const char* names[3] = {"hours of the interval mark", "minutes of the interval mark",
                                        "seconds of the interval mark"};
                double hmsValue[3] = {0, 0, 0};
                for (int k = 0; k < 3; ++k) {
                    const FieldNumber n = shared::ReadNumber(parts[k], DecimalMark::PointOrComma);
                    if (!n) return NumberRefusal(in.lineNumber(), mark, names[k], parts[k], n.fault);
                    hmsValue[k] = n.value;
                }
                const double h = hmsValue[0], m = hmsValue[1], s = hmsValue[2];
                if (markTimes.size() >= 1000)
                    return FailureOf("The file holds more than 1000 interval marks; it cannot be converted.");
                markTimes.push_back((m * 60 + s + h * 3600) * 1000 - delay);
            }
        } else if (line == "[IntNotes]") {
            while (!in.eof()) {
                const std::string note(in.next());
                if (note.empty()) break;
                const size_t tab = note.find('\t');
                const std::string number = note.substr(0, tab);
                const FieldNumber n = shared::ReadWholeNumber(number, std::numeric_limits<double>::lowest(),
                                                                   std::numeric_limits<double>::max());
                if (!n) {
                    // A note only gives a mark its text, and no beat depends on it: one whose mark's
                    // number is none (or no whole number) is left out, and told wherever it stands.
                    if (!MayLeaveOut(n.fault) && n.fault != NumberFault::NotWhole)
                        return NumberRefusal(in.lineNumber(), note, "number of the note's mark", number, n.fault);
                    notesLeftOut.add(in.lineNumber(), note, number, n.fault);
                    notesLeftOut.taken();
                    continue;
                }
                // A note naming no mark carries nothing.
                if (n.value < 1 || n.value > 1000) continue;
                notes[static_cast<size_t>(n.value)] = tab == std::string::npos ? std::string() : note.substr(tab + 1);
            }
        }
    }
    if (!found) return NoticeOf(PolarNotice());
    const bool sampled = interval != 0 && interval != kPolarBeatToBeat;
    if (sampled && !heartRate) {
        return DialogRefusalOf("The file holds heart rates sampled every " + platform::sys::limitText(interval) +
                               " s, not RR intervals.\r\nChoose Heart Rate  (bpm).");
    }

    TConversion c;
    // Without both date and start time the record has no first line.
    if (haveDate && haveTime) c.Rri = date + "\t" + time + "\r\n";
    ReserveRriLines(c.Rri, bytes);
    double cum = 0;
    // Sampled: the part of the periods so far that no whole beat covers yet.
    const double period = interval * 1000.0;
    double uncovered = 0;
    size_t beats = 0;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (shared::TrimAndCollapse(line, ' ').empty()) continue;
        // The first field is the heart rate or RR interval; further fields are the monitor's speed,
        // cadence or altitude. A value too small to hold is no 0 the monitor wrote.
        const std::string_view field = FirstField(line);
        const FieldNumber n = shared::ReadHeldNumber(field);
        if (!n) return NumberRefusal(in.lineNumber(), line, heartRate ? "heart rate" : "RR interval", field, n.fault);
        double v = n.value;
        if (sampled) {
            if (v > kMaxHeartRate) return FailureOf("'" + std::string(line) + "' is not a valid heart rate.");
            uncovered += period;
            // No signal: its time goes to the beats of the next value.
            if (!(v > 0)) continue;
            const double rr = 60000.0 / v;
            // The guard keeps a period that holds whole beats exactly from losing one to rounding.
            const auto fit = static_cast<size_t>(std::floor(uncovered / rr + 1e-9));
            beats += fit;
            if (beats > kMaxSampledBeats) return FailureOf("The heart rates of the file would make more than " + std::to_string(kMaxSampledBeats) +
                                 " beats; it cannot be converted.");
            for (size_t k = 0; k < fit; ++k) {
                cum += rr;
                AppendUsualLine(c.Rri, cum, rr);
            }
            uncovered = std::max(0.0, uncovered - static_cast<double>(fit) * rr);
            continue;
        }
        if (v == 0) continue;
        if (heartRate) v = 60000.0 / v;
        cum += v;
        AppendUsualLine(c.Rri, cum, v);
    }
    if (in.stopped()) return in.refusal();
    c.Notes = notesLeftOut.notes("where a note names its mark", "No mark carries its text.");
    if (!markTimes.empty()) {
        c.HasEma = true;
        for (size_t i = 0; i < markTimes.size(); ++i) {
            const auto it = notes.find(i + 1);
            AppendMarkerLine(c.Ema, WholeText(markTimes[i]), it == notes.end() ? std::string() : it->second);
        }
    }
    return c;
}

bool PolarHead(std::string_view lines, bool) {
    // An ini-like text from its first line, a section's, to "[HRData]", then one value a line. The
    // converter passes over a byte-order mark before the first section.
    const std::string_view text = WithoutByteOrderMark(lines);
    TLineReader in(text);
    const std::string_view first = TrimBlanks(in.next());
    if (first.empty() || first.front() != '[' || first.back() != ']') return false;
    // Without a section before it, "[HRData]" may be the title of a record.
    const bool headless = first == "[HRData]";
    bool found = headless;
    while (!in.eof() && !found) found = Cut80(in.next()) == "[HRData]";
    // The keys before it as the converter reads them.
    const size_t mark = lines.size() - text.size();
    if (!found || ConvertPolar(lines.substr(0, mark + in.position()), true).Status != TConversion::Converted)
        return false;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (TrimBlanks(line).empty()) continue;
        if (!shared::ReadHeldNumber(FirstField(line))) return false;
        // A time and an interval are a record's beat line, of which the converter would read the time;
        // so is an interval after an empty time ("<TAB>812.00").
        if (headless && (!shared::ReadNumber(line) || line.front() == '\t')) return false;
    }
    return true;
}

} // namespace tavrin
