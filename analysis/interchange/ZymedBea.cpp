// Philips Zymed BEA beat lists: one beat a line, its time in ms and its label. Excluded premature
// atrial beats split their surrounding interval in two, excluded subtype beats merge with the next
// normal beat, excluded artefacts vanish; with ectopic correction on, every interval is held inside
// the dRRI band of the running mean of the last ten.
#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/interchange/HolterParsers.h"
#include "platform/sys/Sys.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
struct TBeat {
    bool HasTime = false;
    double Time = 0;
    NumberFault Fault = NumberFault::None;
    std::string_view TimeText, Label, Third;
};

// The beat's time in ms, '.' or ',' as decimal separator, and its label.
TBeat beatOf(std::string_view line) {
    std::string_view f[4];
    BlankFields(line, f, 4);
    TBeat b;
    const FieldNumber t = shared::ReadNumber(f[0], DecimalMark::PointOrComma);
    b.HasTime = t.ok();
    b.Time = t.value;
    b.Fault = t.fault;
    b.TimeText = f[0];
    b.Label = f[1];
    b.Third = f[2];
    return b;
}

bool firstLineFits(std::string_view line) {
    const std::string t = shared::TrimAndCollapse(line, ' ');
    const size_t a = t.find(' ');
    if (a == std::string::npos || !shared::ReadNumber(t.substr(0, a), DecimalMark::PointOrComma)) return false;
    return t.find_first_of("0123456789", a + 1) == std::string::npos;
}

// The running reference of the written intervals.
class TWriter {
public:
    TWriter(const TBeaSettings& s, double r0, bool haveR0, std::string& out) : s_(s), r0_(r0), haveR0_(haveR0), out_(out) {}
    void write(double interval) {
        double i = interval;
        if (!haveR0_) {
            r0_ = i;
            haveR0_ = true;
        }
        double r;
        if (++n_ <= 10) {
            r = r0_;
            window_[size_t(n_ - 1)] = i;
        } else {
            n_ = 10;
            double sum = 0;
            for (size_t k = 0; k + 1 < 10; ++k) window_[k] = window_[k + 1], sum += window_[k];
            window_[9] = i;
            r = std::nearbyint((sum + i) / 10);
        }
        const double d = s_.MaxDRRI;
        if (s_.RemoveEctopics && (i > (100 + d) * r / 100 || i < (100 - d) * r / 100)) i = r;
        cum_ += i;
        AppendDefaultReal(out_, cum_);
        out_ += ' ';
        out_ += WholeText(i);
        out_ += "\r\n";
    }

private:
    const TBeaSettings& s_;
    double r0_;
    bool haveR0_;
    std::string& out_;
    int n_ = 0;
    std::array<double, 10> window_{};
    double cum_ = 0;
};

// Beat times that do not follow the time of the line before them, told once by the first: its line,
// its time and the time before it.
struct TOutOfOrder {
    int64_t Count = 0, FirstLine = 0;
    double FirstTime = 0, TimeBefore = 0;
    void add(int64_t line, double time, double before) {
        if (Count++ != 0) return;
        FirstLine = line;
        FirstTime = time;
        TimeBefore = before;
    }
    std::string first() const {
        return "line " + std::to_string(FirstLine) + " (" + platform::sys::limitText(FirstTime) + " ms after " +
               platform::sys::limitText(TimeBefore) + " ms)";
    }
};
constexpr const char* kNotFollowing = "the time goes back, repeats the time before or leaps more than a day";

// The notes of the lines left out and of the restarts.
void outOfOrderNotes(const TOutOfOrder& leftOut, const TOutOfOrder& restarts, std::vector<std::string>& notes) {
    if (leftOut.Count > 0)
        notes.push_back(
            (leftOut.Count == 1 ? "The beat time of " + leftOut.first() + " does not follow"
                                : "The beat times of " + std::to_string(leftOut.Count) + " lines, the first " +
                                      leftOut.first() + ", do not follow") +
            " the time before (" + kNotFollowing + "), and the list goes on from that time: " +
            (leftOut.Count == 1 ? "the line was" : "the lines were") + " left out, with no interval across " +
            (leftOut.Count == 1 ? "it." : "them."));
    if (restarts.Count > 0)
        notes.push_back("The beat times of the list start again at " +
                        (restarts.Count == 1 ? restarts.first()
                                             : std::to_string(restarts.Count) + " lines, first at " + restarts.first()) +
                        ", where " + kNotFollowing + ": the record joins the " + std::to_string(restarts.Count + 1) +
                        " parts, each time after a restart starting the count again as the first one does, with no "
                        "interval across a restart.");
}
} // namespace

TNoticeArgs BeaNotice() {
    return {"a Philips" TM " Zymed" TM " BEA format",
            "",
            {"RRI-Philips-Zymed_example.BEA", "RRI-L_Philips-Zymed_example.BEA", "", "", ""}};
}

TBeaPreview BeaPreview(std::string_view bytes) {
    TBeaPreview p;
    TLineReader in(bytes);
    const std::string_view first = in.next();
    if (!firstLineFits(first)) return p;
    p.Accepted = true;
    p.Memo.push_back(PreviewLine(first));
    for (int i = 1; i <= 31 && !in.eof(); ++i) {
        const std::string_view line = in.next();
        TBeat b = beatOf(line);
        if (b.HasTime && b.Time < 0) b.Time = 1;
        if (i == 1) p.StartTime = DayClockText(b.Time);
        if (b.HasTime && b.Label == "NORMAL" && b.Third != "RHYTHM" && b.Third != "AUX" && p.NormalTimes.size() < 30)
            p.NormalTimes.push_back(b.Time);
        if (i < 31) p.Memo.push_back(PreviewLine(line));
    }
    p.Memo.emplace_back("... etc. ...");
    return p;
}

bool BeaHead(std::string_view lines, bool) {
    TLineReader in(lines);
    if (!firstLineFits(in.next())) return false;
    in.rewind();
    // Each line a beat: its time and its label, a word in capitals.
    size_t beats = 0;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (TrimBlanks(line).empty()) continue;
        std::string_view f[3];
        BlankFields(line, f, 3);
        const std::string_view label = f[1];
        if (!shared::ReadNumber(f[0], DecimalMark::PointOrComma) || label.empty() || label[0] < 'A' || label[0] > 'Z' ||
            std::any_of(label.begin(), label.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            return false;
        ++beats;
    }
    return beats >= 2;
}

namespace {
// The conversion of the beat lines. join: a beat time that does not follow the time of the line before
// writes no interval across it, and the lines out of order are counted in outOfOrder, of the steps
// from one time to the next.
TConversion convertBeats(std::string_view bytes, const TBeaSettings& s, const TBeaPreview& p, double r0, bool haveR0,
                         bool join, int64_t& outOfOrder, int64_t& steps) {
    const size_t n = p.NormalTimes.size();
    TConversion c;
    ReserveOutput(c.Rri, bytes.size(), 3);
    c.Rri += "1/1/00\t" + p.StartTime + "\r\n";
    TWriter w(s, r0, haveR0, c.Rri);
    // Half of a step of a ms (an excluded APC's) makes no interval of 0 ms.
    const auto write = [&](double i) {
        if (!join || i > 0) w.write(i);
    };
    // The count's state, kept where a line may turn out to be out of order.
    struct TCount {
        double prev = 0, subtype = 0;
        bool started = false, apcPending = false, subtypePending = false;
    } count;
    count.prev = n > 0 ? p.NormalTimes[0] : 0;
    double& prev = count.prev;
    double& subtype = count.subtype;
    bool &started = count.started, &apcPending = count.apcPending, &subtypePending = count.subtypePending;
    bool ended = false;
    // A beat time that does not follow the time of the line before writes no interval across it. The
    // line after it tells what it was: where the list goes on from the time before it, that line alone
    // was out of order and is left out as if it were not there; else the count starts again at its time,
    // as at the list's first beat (a clock set back).
    TCount beforeBreak;
    bool broken = false; // the line before did not follow: beforeBreak holds the count before it
    double last = 0, lastBeforeBreak = 0, breakTime = 0;
    bool haveLast = false;
    int64_t breakLine = 0;
    TOutOfOrder leftOut, restarts;
    const auto follows = [](double from, double to) {
        const double step = std::nearbyint(to - from);
        return step > 0 && step <= shared::kLongestRecordInterval;
    };
    TLineReader in(bytes);
    while (!in.eof()) {
        const std::string_view line = in.next();
        const TBeat b = beatOf(line);
        if (!b.HasTime) {
            // The list ends at a line whose time is no number, as the format has it: what follows is
            // not read, and is told when it holds anything. A time too large to hold ends nothing.
            if (!MayLeaveOut(b.Fault)) return NumberRefusal(in.lineNumber(), line, "beat time", b.TimeText, b.Fault);
            ended = true;
            const int64_t at = in.lineNumber();
            // The text lines after it are counted; the count stops where the text does (binary bytes
            // after the list are no part of it, and refuse nothing).
            int64_t after = 0;
            while (!in.eof())
                if (!TrimBlanks(in.next()).empty()) ++after;
            if (after > 0)
                c.Notes.push_back("The beat list ends at line " + std::to_string(at) + " (\"" +
                                  std::string(line.substr(0, 80)) + "\"), where " +
                                  shared::DescribeNumberFault(b.TimeText, b.Fault) + ": the " + std::to_string(after) +
                                  (after == 1 ? " line" : " lines") + " after it " + (after == 1 ? "was" : "were") +
                                  " not read.");
            break;
        }
        const double t = b.Time < 1 ? 1 : b.Time;
        const std::string_view label = b.Label;
        // A rhythm's or an aux line's time is the beat's it goes with: it is no beat of its own.
        const bool beat = label != "RHYTHM" && label != "AUX";
        if (join && beat && broken) {
            if (follows(lastBeforeBreak, t)) {
                count = beforeBreak;
                last = lastBeforeBreak;
                leftOut.add(breakLine, breakTime, lastBeforeBreak);
            } else {
                restarts.add(breakLine, breakTime, lastBeforeBreak);
            }
            broken = false;
        }
        if (beat && haveLast) {
            ++steps;
            if (!follows(last, t)) ++outOfOrder;
        }
        if (join && beat && haveLast && !follows(last, t)) {
            broken = true;
            beforeBreak = count;
            lastBeforeBreak = last;
            breakLine = in.lineNumber();
            breakTime = t;
            count = TCount{};
            prev = t;
        }
        if (beat) {
            last = t;
            haveLast = true;
        }
        if (apcPending) {
            apcPending = false;
            const double i = std::trunc(std::nearbyint(t - prev) / 2);
            write(i);
            prev += i;
        }
        if (label == "APC" && s.ExcludeAPC) {
            apcPending = true;
            continue;
        }
        if (subtypePending && label != "NORMAL") {
            subtypePending = false;
            write(std::nearbyint(subtype - prev));
            prev = subtype;
        } else if (subtypePending) {
            subtypePending = false;
            write(std::nearbyint(t - prev));
            prev = t;
            continue;
        }
        if (label == "SUBTYPE" && s.ExcludeSubtype) {
            subtype = t;
            subtypePending = true;
            continue;
        }
        if (label == "RHYTHM" || label == "AUX" || (label == "ARFCT" && s.ExcludeArtifact)) continue;
        if (started) write(std::nearbyint(t - prev));
        prev = t;
        started = true;
    }
    if (!ended && in.stopped()) return in.refusal();
    // A last line out of order wrote nothing.
    if (broken) leftOut.add(breakLine, breakTime, lastBeforeBreak);
    outOfOrderNotes(leftOut, restarts, c.Notes);
    return c;
}
} // namespace

TConversion ConvertBea(std::string_view bytes, const TBeaSettings& s) {
    const TBeaPreview p = BeaPreview(bytes);
    if (!p.Accepted) return NoticeOf(BeaNotice());
    const size_t n = p.NormalTimes.size();
    // Fewer than two normal beats: the first interval written is the first reference. Times that do not
    // follow one another there give the mean of the steps between them that do.
    double r0 = n >= 2 ? std::nearbyint((p.NormalTimes[n - 1] - p.NormalTimes[0]) / double(n - 1)) : 0;
    double steps = 0, stepCount = 0;
    bool allFollow = true;
    for (size_t k = 1; k < n; ++k) {
        const double step = std::nearbyint(p.NormalTimes[k] - p.NormalTimes[k - 1]);
        if (step > 0 && step <= shared::kLongestRecordInterval) steps += step, ++stepCount;
        else allFollow = false;
    }
    if (!allFollow) r0 = stepCount > 0 ? std::nearbyint(steps / stepCount) : 0;
    const bool haveR0 = r0 > 0;
    int64_t outOfOrder = 0, timeSteps = 0;
    const TConversion joined = convertBeats(bytes, s, p, r0, haveR0, true, outOfOrder, timeSteps);
    // Times that go back at most of the lines are no beat times (a list of intervals chosen here): the
    // intervals are written as they come, and the check before writing refuses their record as one of
    // intervals at 0 ms or below.
    if (joined.Status != TConversion::Converted || outOfOrder * 2 <= timeSteps) return joined;
    return convertBeats(bytes, s, p, r0, haveR0, false, outOfOrder, timeSteps);
}

} // namespace tavrin
