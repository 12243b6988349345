/*
 * Reads beat lists into time and RR arrays, writes such arrays back as RRI text and words the
 * messages for recordings with no or too few beats. Both readers feed one line parser, which keeps
 * its state in the result they return, so each line can be checked against the one above it. Times
 * are milliseconds in the text and seconds in the arrays, while intervals are milliseconds in
 * both. An interval of 0 marks a beat that is not kept, and the reading, counting and writing code
 * all skip it. The advice texts are assembled from the captions of the controls a window has, and
 * an empty caption drops its advice.
 */
#include "fileprep/core/BeatFile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "fileprep/core/TextLines.h"
#include "fileprep/core/Variable.h"
#include "platform/sys/Sys.h"
#include "shared/HeartLimits.h"
#include "shared/NumberText.h"

namespace pramo {

namespace {

// Lines are split at LF alone, so the CR of a CRLF ending has to count as blank, or the last
// number of a line would be refused.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One number at p, after blanks; p moves past it and `text` holds it as written.
bool readNumber(const char*& p, const char* end, double& v, std::string_view& text) {
    while (p < end && isBlank(*p)) ++p;
    const char* from = p;
    // std::from_chars takes no leading plus sign, so it is stepped over here; `from` still points
    // at it, so messages quote the number as written.
    if (p < end && *p == '+') ++p;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    // from_chars reports numbers too large and too small with this same code and leaves v
    // unchanged, so the characters it matched are handed to ReadNumber to tell the two apart.
    if (r.ec == std::errc::result_out_of_range) {
        // Too small to hold ("1e-400") reads as 0 with its sign, and is then what a written 0 is.
        const shared::FieldNumber n = shared::ReadNumber(std::string_view(p, static_cast<std::size_t>(r.ptr - p)));
        if (!n) return false;
        v = n.value;
    } else if (r.ec != std::errc()) {
        return false;
    }
    // A number must end at a blank or at the end of the line: "800ms" or "0,82" is refused instead
    // of being read as 800 or 0.
    if (r.ptr < end && !isBlank(*r.ptr)) return false;
    p = r.ptr;
    text = std::string_view(from, static_cast<std::size_t>(r.ptr - from));
    return true;
}

std::string wholeMs(double ms) { return std::to_string(static_cast<long long>(ms)) + " ms"; }

// Three values of two decimals each, rounded by half a hundredth at most.
constexpr double kTwoDecimalsSlack = 0.015;

// "" or why the line's time and RR are no beat of a record: a time from 0 to the latest a record
// holds and the end of its samples, after the line above's; an RR above 0 up to a day that begins no
// earlier than the line above (a step longer than the interval is a beat the detector wrote without
// one, after a pause longer than it counts). A record's beats are those kept: an RR of 0 (-0 among
// them) is none, and dropping its line would leave the beat out unsaid. The first line's interval
// begins before the list, at most kFirstIntervalLead before the recording.
std::string beatLineProblem(int64_t lineNo, double t, std::string_view timeText, double v, std::string_view rrText,
                            const TBeatListRead& before, const TRecordRules& rules) {
    const std::string line = "Line " + std::to_string(lineNo) + " of the beat list ";
    // from_chars also accepts "nan" and "inf". The range checks are written as negated comparisons
    // so that a NaN, which compares false with everything, is reported and not let through.
    if (!(t >= 0 && t <= shared::kLatestRecordTime))
        return line + "gives the beat time " + std::string(timeText) + ", which no record holds: a beat's time lies from 0 to " +
               wholeMs(shared::kLatestRecordTime) + ".";
    if (t > rules.samplesEndMs + kTwoDecimalsSlack)
        return line + "gives the beat time " + std::string(timeText) + ", past the end of the recording: " + rules.samples +
               " last " + platform::sys::fixedNumberText(rules.samplesEndMs, 2) + " ms.";
    // The first line with content has no predecessor, so the checks against lastTime wait until a
    // line has been counted.
    if (before.lines > 0 && !(t > before.lastTime))
        return line + "gives the beat time " + std::string(timeText) + ", not after the time " +
               platform::sys::fixedNumberText(before.lastTime, 2) + " of the line above it: a record's beats follow one another.";
    if (!(v > 0 && v <= shared::kLongestRecordInterval))
        return line + "gives the RR interval " + std::string(rrText) +
               ", which no heart makes: an RR interval lies above 0 and up to " + wholeMs(shared::kLongestRecordInterval) + ".";
    // Doubles hold a time of many digits to a few units of its last place.
    const double slack = kTwoDecimalsSlack + 8 * std::numeric_limits<double>::epsilon() * t;
    // A first RR of 800 with a beat time of 500 begins 300 ms before the recording; the line is
    // refused only when that lead exceeds kFirstIntervalLead plus the rounding slack.
    if (before.lines == 0 && v > t + kFirstIntervalLead + slack)
        return line + "gives the RR interval " + std::string(rrText) + ", longer than its beat time " + std::string(timeText) +
               " by more than " + wholeMs(kFirstIntervalLead) + ": a first interval begins at most that long before the "
               "recording.";
    const double step = t - before.lastTime;
    // After a line at 1000.00, a time of 1800.00 accepts an RR of 800.01, which rounding explains,
    // and refuses 800.02. A shorter RR such as 700 passes, as it leaves a gap before the interval.
    if (before.lines > 0 && v > step + slack)
        return line + "gives the RR interval " + std::string(rrText) + ", longer than the " +
               platform::sys::fixedNumberText(step, 2) +
               " ms since the line above it: a beat's interval begins no earlier than the beat before.";
    // The beat is saved again with two decimals: as 0.00, or at the time of the line above, it would be
    // a line no entry opens with.
    if (v < 0.01 && platform::sys::fixedNumberText(v, 2) == "0.00")
        return line + "gives the RR interval " + std::string(rrText) +
               ", which two decimals write as 0.00: the beat list keeps intervals in milliseconds with two decimals.";
    // Two times written alike with two decimals lie about 0.01 ms apart at most, so the texts are
    // made and compared only for close lines. Times of 1000.001 and 1000.004 would both be written
    // as 1000.00.
    if (before.lines > 0 && step < 0.02) {
        const std::string written = platform::sys::fixedNumberText(t, 2);
        if (written == platform::sys::fixedNumberText(before.lastTime, 2))
            return line + "gives the beat time " + std::string(timeText) + ", which two decimals write as " + written +
                   ", the time of the line above it: the beat list keeps times in milliseconds with two decimals.";
    }
    return {};
}


// One line (without its LF) into r; lineNo is its number in the list.
void parseBeatLine(std::string_view bytes, int64_t lineNo, double* time, double* rr, int32_t capacity, TBeatListRead& r,
                   const TRecordRules* record) {
    const char* p = bytes.data();
    const char* e = p + bytes.size();
    // The byte check and the plausibility check below run only when the caller passes record
    // rules; without them any line with two readable numbers is accepted. The byte check comes
    // first, so a binary file is not reported as a badly formed line.
    if (record)
        if (std::string why = BinaryByteText(bytes, lineNo, "the beat list"); !why.empty()) {
            r.ok = false;
            r.problem = std::move(why);
            r.count = 0;
            return;
        }
    const char* q = p;
    while (q < e && isBlank(*q)) ++q;
    // A blank line is skipped without counting in r.lines, but the caller has already numbered it,
    // so later messages still name the right line.
    if (q == e) return;
    double t = 0, v = 0;
    std::string_view timeText, rrText;
    // Whatever follows the second number is ignored. On failure count goes back to 0, so the beats
    // already put into the arrays no longer belong to the result.
    if (!readNumber(p, e, t, timeText) || !readNumber(p, e, v, rrText)) {
        r.ok = false;
        r.problem = "Line " + std::to_string(lineNo) + " of the beat list is not a time and an RR interval.";
        r.count = 0;
        return;
    }
    if (record) {
        // r still describes the line above at this point; lastTime and lines must not be updated
        // before this check.
        if (std::string why = beatLineProblem(lineNo, t, timeText, v, rrText, r, *record); !why.empty()) {
            r.ok = false;
            r.problem = std::move(why);
            r.count = 0;
            return;
        }
    }
    // These advance for lines whose beat is then dropped or left out too, because the next line is
    // compared with the line above it and not with the last kept beat.
    r.lastTime = t;
    ++r.lines;
    if (v == 0) return;
    // A full array does not end the reading: the remaining lines are still checked, and each beat
    // without room is counted in leftOut.
    if (r.count >= capacity) {
        ++r.leftOut;
        return;
    }
    time[r.count] = t / 1000.0;
    rr[r.count] = v;
    ++r.count;
}

} // namespace

TBeatListRead ParseBeatList(std::string_view bytes, bool skipFirstLine, double* time, double* rr, int32_t capacity,
                           const TRecordRules* record) {
    TBeatListRead r;
    int64_t lineNo = 0;
    for (std::size_t pos = 0; pos < bytes.size() && r.ok;) {
        std::size_t nl = bytes.find('\n', pos);
        // The last line may lack its LF and is then taken up to the end. A list that ends in an LF
        // gives no extra empty line, because pos has reached the size.
        if (nl == std::string_view::npos) nl = bytes.size();
        // The increment is evaluated for a skipped header as well, so line numbers in messages
        // match the file.
        if (++lineNo > 1 || !skipFirstLine)
            parseBeatLine(bytes.substr(pos, nl - pos), lineNo, time, rr, capacity, r, record);
        pos = nl + 1;
    }
    return r;
}

int ReadBeatListFile(const std::string& path, bool skipFirstLine, double* time, double* rr, int32_t capacity,
                     TBeatListRead& r, const TRecordRules* record) {
    r = {};
    int64_t lineNo = 0;
    // The callback returns r.ok, which turns false at the first refused line.
    const int err = ReadTextLines(path, record != nullptr, [&](std::string_view l) {
        if (++lineNo > 1 || !skipFirstLine) parseBeatLine(l, lineNo, time, rr, capacity, r, record);
        return r.ok;
    });
    // A read error discards the beats read so far. The caller therefore has two things to test: a
    // nonzero return for the file itself, and r.ok for its contents.
    if (err) r = {};
    return err;
}

// Works on the text with its spaces removed: "01:05:09.123 PM" becomes "01:05:09.123PM", then
// "01:05:09PM" and finally "13:05:09". A time without AM or PM loses only spaces and fraction and
// is not checked; nullopt comes only from an afternoon time that does not parse.
std::optional<std::string> StartTime24(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != ' ') t.push_back(c);
    auto removeChars = [&](std::string_view set) {
        std::string o;
        for (char c : t)
            if (set.find(c) == std::string_view::npos) o.push_back(c);
        t = o;
    };
    auto hourText = [&] { return t.substr(0, t.find(':')); };
    if (t.find('A') != std::string::npos) {
        // The marker goes first, so that hourText also sees a bare "12" when the text has no
        // colon.
        removeChars("AM");
        // Midnight's hour: 12 AM is hour 0.
        if (hourText() == "12") t = "00" + t.substr(2);
    }
    // Fractions of a second go; a following AM/PM stays.
    if (const auto dot = t.rfind('.'); dot != std::string::npos) {
        std::size_t stop = dot + 1;
        while (stop < t.size() && t[stop] >= '0' && t[stop] <= '9') ++stop;
        t.erase(dot, stop - dot);
    }
    if (t.find('P') != std::string::npos) {
        // 12 PM is already hour 12 and keeps its text; adding 12 to it would give 24.
        const bool noon = hourText() == "12";
        removeChars("MP");
        if (!noon) {
            int h = 0, m = 0, s = 0;
            char tail = 0;
            // The final %c makes n 4 when anything follows the seconds, and such a time is
            // refused. Two fields are enough: "1:05" gives 13:05:00.
            const int n = std::sscanf(t.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail);
            if ((n != 2 && n != 3) || h < 0 || h > 11 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
            if (n == 2) s = 0;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h + 12, m, s);
            t = buf;
        }
    }
    return t;
}

// std::to_chars writes a decimal point whatever the locale. A value too long for the buffer
// returns false and leaves out as it was.
bool AppendFixed2(std::string& out, double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return false;
    out.append(buf, r.ptr);
    return true;
}

// This is the number of lines FormatRri would write, which can be below count when beats were
// dropped.
int32_t KeptBeatCount(const double* rr, int32_t count) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (rr[i] != 0) ++n;
    return n;
}

bool HasBeatSeries(const double* rr, int32_t count) { return KeptBeatCount(rr, count) >= kMinSavedBeats; }

namespace {

std::string quoted(const std::string& caption) { return "\"" + caption + "\""; }

// The invert box's advice when the recording's scale or the box turned the signal over: an R wave
// pointing down reaches no threshold. A window without a gain offers the box as its one change of level.
void adviseInvert(std::vector<std::string>& changes, const TNoBeatsSettings& settings) {
    const std::string& box = settings.controls.invert;
    if (box.empty()) return;
    // A reversed scale and a ticked box cancel each other, so here the advice is to change the box
    // from whatever state it is in. Otherwise a ticked box is itself the suspect.
    if (settings.scaleReversed)
        changes.push_back(std::string(settings.inverted ? "untick " : "tick ") + quoted(box) +
                          " (the recording's scale turns this signal upside down)");
    else if (settings.inverted)
        changes.push_back("untick " + quoted(box));
    else if (settings.controls.gain.empty())
        changes.push_back("tick " + quoted(box) + " (an R wave pointing down reaches no threshold)");
}

// The caption is quoted without a test, so callers ask zeroLineMoved first; it also makes sure the
// control exists.
void adviseZeroLine(std::vector<std::string>& changes, const TNoBeatsSettings& settings) {
    changes.push_back("set " + quoted(settings.controls.zeroLine) + " (now " + std::to_string(settings.zeroLineOffset) +
                      ") back to 0");
}
bool zeroLineMoved(const TNoBeatsSettings& settings) {
    return settings.zeroLineOffset != 0 && !settings.controls.zeroLine.empty();
}
void adviseGain(std::vector<std::string>& changes, const TAdviceControls& c) {
    if (c.gain.empty()) return;
    changes.push_back("raise the ECG gain (" + quoted(c.gain) + (c.apply.empty() ? "" : ", then " + quoted(c.apply)) + ")");
}
void adviseFilter(std::vector<std::string>& changes, const TNoBeatsSettings& settings) {
    if (!settings.filterOn && !settings.controls.filter.empty())
        changes.push_back("tick " + quoted(settings.controls.filter));
}
void adviseChannel(std::vector<std::string>& changes, const TAdviceControls& c) {
    if (!c.channel.empty()) changes.push_back("choose the channel that holds the ECG (" + quoted(c.channel) + ")");
}

// "A, B or C in <window> and open the recording again." with its first letter capital.
std::string alternatives(const std::vector<std::string>& changes, const TAdviceControls& c) {
    if (changes.empty())
        return "Nothing in " + c.window + " changes the signal the detector sees: check that the recording holds an ECG.";
    std::string advice;
    // Two changes read "A or B" and three read "A, B or C": the last one is joined by "or", those
    // between by a comma.
    for (std::size_t i = 0; i < changes.size(); ++i)
        advice += (i == 0 ? "" : i + 1 == changes.size() ? " or " : ", ") + changes[i];
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    advice[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(advice[0])));
    return advice + " in " + c.window + " and open the recording again.";
}

} // namespace

// The captions not set here keep their defaults.
TAdviceControls FrameAdviceControls() {
    TAdviceControls c;
    c.gain = "Rescale:";
    c.zeroLine = "Zero Line Offset:";
    c.invert = "Invert signal:";
    c.filter = "Filter*";
    return c;
}

std::string NoBeatsText(const TNoBeatsSettings& settings) {
    const TAdviceControls& c = settings.controls;
    std::vector<std::string> changes;
    // A finder with advice of its own replaces the whole list, since the other changes concern the
    // detector's threshold.
    if (!c.ownFinderAdvice.empty()) {
        changes.push_back(c.ownFinderAdvice);
    } else {
        adviseInvert(changes, settings);
        // A moved zero line is named in place of the gain here, whereas FewBeatsText lists both.
        if (zeroLineMoved(settings)) adviseZeroLine(changes, settings);
        else adviseGain(changes, c);
        adviseFilter(changes, settings);
        adviseChannel(changes, c);
    }
    const std::string reason = c.ownFinderReason.empty() ? "no R wave reached the detector's threshold" : c.ownFinderReason;
    return "No beats were found in this recording: " + reason + ".\n" + alternatives(changes, c) + "\nNo RRI file is written.";
}

std::string NoBeatsText() {
    // The settings are read from the program's globals at the moment of the call, and are matched
    // to the fields by position.
    return NoBeatsText({EcgFilterActive, ZeroLineOffset, EcgScaleReversed, EcgInverted, AdviceControls});
}

std::string FewBeatsText(int64_t beats, double seconds, const TNoBeatsSettings& settings) {
    // An empty text means there is nothing to say: enough beats, or a duration that is zero,
    // negative or NaN. Multiplying both sides avoids a division before the duration is known to be
    // positive.
    if (!(seconds > 0) || beats * 60.0 >= kFewBeatsPerMinute * seconds) return {};
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", beats * 60.0 / seconds);
    const double shown = std::nearbyint(seconds);
    // The unit is chosen from the rounded seconds: 119.4 reads "119 s", while 119.6 rounds to 120
    // and reads "2 min".
    const std::string duration = shown < 120 ? std::to_string(static_cast<long long>(shown)) + " s"
                                             : std::to_string(static_cast<long long>(std::nearbyint(seconds / 60))) + " min";
    const TAdviceControls& c = settings.controls;
    std::vector<std::string> changes;
    if (!c.ownFinderAdvice.empty()) {
        changes.push_back(c.ownFinderAdvice);
    } else {
        adviseInvert(changes, settings);
        if (zeroLineMoved(settings)) adviseZeroLine(changes, settings);
        adviseFilter(changes, settings);
        adviseGain(changes, c);
        adviseChannel(changes, c);
    }
    return "Only " + std::to_string(beats) + (beats == 1 ? " beat was" : " beats were") + " found in " + duration +
           " of recording (" + rate + " a minute): " +
           (c.ownFinderMissed.empty() ? "the detector missed most R waves" : c.ownFinderMissed) + ".\n" +
           alternatives(changes, c);
}

std::string SaveRefusedText(int32_t loadedKept) {
    // loadedKept counts the beats kept when the recording was loaded. If there were already too
    // few, detection is the cause and its advice fits; otherwise the editing removed them.
    if (loadedKept < kMinSavedBeats) return NoBeatsText();
    return "Fewer than two beats are left after editing; an RRI file needs at least two.\n"
           "Insert the missing beats with a left click on the ECG, or open the recording again.\n"
           "No RRI file is written.";
}

std::string UnwritableBeatText(const double* time, const double* rr, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // A dropped beat is not written, so its values are not checked, but it still counts in the
        // beat number of a message.
        if (rr[i] == 0) continue;
        const double t = time[i] * 1000.0;
        const std::string beat = "Beat " + std::to_string(i + 1) + " has ";
        // The limit applies to the absolute value, so a negative time within it can be written; a
        // NaN fails the negated comparison and is reported.
        if (!(std::fabs(t) <= shared::kLatestRecordTime))
            return beat + "the time " + platform::sys::fixedNumberText(t, 2) +
                   " ms, which no record holds (at most " + std::to_string(static_cast<long long>(shared::kLatestRecordTime)) +
                   " ms): it cannot be written.";
        if (!(std::fabs(rr[i]) <= shared::kLongestRecordInterval))
            return beat + "the RR interval " + platform::sys::fixedNumberText(rr[i], 2) +
                   " ms, which no record holds (at most " +
                   std::to_string(static_cast<long long>(shared::kLongestRecordInterval)) + " ms, a day): it cannot be written.";
    }
    return {};
}

TRriText FormatRri(const double* time, const double* rr, int32_t count, const std::string* header) {
    TRriText r;
    // All beats are checked before any text is built, so a series with a beat out of range returns
    // a Problem and an empty Text.
    r.Problem = UnwritableBeatText(time, rr, count);
    if (!r.Problem.empty()) return r;
    std::string& out = r.Text;
    out.reserve(static_cast<std::size_t>(count) * 20 + 64);
    if (header) out += *header + "\r\n";
    for (int32_t i = 0; i < count; ++i) {
        if (rr[i] == 0) continue;
        // The comma operator puts the tab between the two numbers, and only after the time was
        // written. A beat at 0.8 s with an RR of 800 gives 800.00, a tab, 800.00 and CRLF.
        if (!AppendFixed2(out, time[i] * 1000.0) || !(out.push_back('\t'), AppendFixed2(out, rr[i]))) {
            // The partial text is cleared so that a caller can't write a list that breaks off in
            // the middle.
            r.Text.clear();
            r.Problem = "Beat " + std::to_string(i + 1) + " cannot be written.";
            return r;
        }
        out += "\r\n";
    }
    return r;
}

} // namespace pramo
