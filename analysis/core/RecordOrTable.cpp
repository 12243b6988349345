#include "analysis/core/RecordOrTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "analysis/core/HeartRange.h"
#include "analysis/core/RriText.h"

namespace tavrin {

using namespace rritext;

namespace {

std::string namedColumnsText(int64_t lineNo, std::string_view names, size_t count) {
    return "Line " + std::to_string(lineNo) + " names the " + std::to_string(count) + " columns of a table, " +
           quotedLine(names) + ", and the lines below it are its rows, where " + kBeatLineForm;
}

} // namespace

TRriReadResult TableRowsRefusal(int64_t lineNo, std::string_view shown, char sep) {
    TRriReadResult r;
    r.Error = TRriError::ForeignTable;
    r.Message = "Line " + std::to_string(lineNo) + " holds " + quotedLine(shown) + " where " + kBeatLineForm +
                " Its fields are separated by \"" + std::string(1, sep) + "\" where a blank or a tab is needed.";
    r.Table = shown.find(' ') != std::string_view::npos ? TTableReader::Spreadsheet : TTableReader::Any;
    r.TableColumn.Offset = lineNo - 1;
    return r;
}

namespace {

// ---- A record or a table: one decision over the rows --------------------------------------------

// What a heading's name says its column holds, by a word that names a heart's beats anywhere in it
// ("stroke.hrBpm"), else by a word that counts anywhere in it ("Interval #", "lapIdx"), else by its
// first word that tells: "RR (ms)", "HR (1/min)", "Time (min)", "Load (W)", "Force (N)". Words are
// split at what is no letter and where a capital follows small letters ("heartRate", not "mV"); "#" and
// a degree sign are words of their own, "R-R" is "RR".
enum class TNamed { Unknown, Interval, Time, Counter, HeartRate, Power, Cadence, Speed, Distance, Other };

// The words that name a beat's interval; "Interval" alone may be a lap's number.
constexpr std::string_view kBeatIntervalWords[] = {"rr", "rri", "rrs", "ibi", "nn", "nni"};
// Words that make a name a counter's wherever they stand ("Interval #", "lapIdx"): a number of rows,
// laps or strokes, never a beat's time.
constexpr std::string_view kCounterWords[] = {"#", "idx", "index"};

// The words of a name, small letters.
std::vector<std::string> wordsOf(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    const auto isLetter = [](unsigned char c) { return std::isalpha(c) != 0; };
    for (size_t i = 0; i <= name.size(); ++i) {
        const unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
        // A unit's capital after one small letter stays in its word: "mV", "kW".
        const bool capitalAfterSmall = std::isupper(c) && i > 0 &&
                                       std::islower(static_cast<unsigned char>(name[i - 1])) && word.size() >= 2;
        if (isLetter(c) && !capitalAfterSmall) {
            word += static_cast<char>(std::tolower(c));
            continue;
        }
        // "R-R": one word, as "RR".
        if (c == '-' && word == "r" && i + 1 < name.size() && (name[i + 1] == 'r' || name[i + 1] == 'R') &&
            (i + 2 >= name.size() || !isLetter(static_cast<unsigned char>(name[i + 2]))))
            continue;
        // A unit in brackets: "(N)" is newtons, where a count's "n" stands alone.
        const size_t start = i - word.size();
        if (word == "n" && name[start] == 'N' && start > 0 && (name[start - 1] == '(' || name[start - 1] == '[') &&
            (c == ')' || c == ']'))
            word = "newton";
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
        if (c == '#') words.emplace_back("#");
        // The degree sign, in Windows-1252 and in UTF-8 (after 0xC2): a temperature's unit.
        if (c == 0xB0) words.emplace_back("deg");
        if (isLetter(c)) word += static_cast<char>(std::tolower(c));
    }
    return words;
}

bool countsWhatever(const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) {
        return std::find(std::begin(kCounterWords), std::end(kCounterWords), w) != std::end(kCounterWords);
    });
}

TNamed namedAs(std::string_view name, bool* beatInterval = nullptr) {
    static const struct {
        TNamed named;
        std::vector<std::string_view> words, prefixes;
    } kinds[] = {
        // "hrs" are hours and "hrv" a heart's variability, no heart rates.
        {TNamed::Time, {"hrs"}, {}},
        {TNamed::Other, {"hrv"}, {}},
        {TNamed::Interval, {"rr", "rri", "rrs", "ibi", "nn", "nni", "interval", "intervals"}, {}},
        {TNamed::HeartRate, {"heart", "pulse", "bpm"}, {"hr"}},
        {TNamed::Time,
         {"t", "s", "sec", "secs", "second", "seconds", "min", "mins", "minute", "minutes", "ms", "msec", "h", "hh",
          "hour", "hours", "clock"},
         {"time", "elapsed", "date", "zeit"}},
        {TNamed::Counter, {"beat", "beats", "sample", "samples", "index", "idx", "no", "nr", "number", "count", "n"}, {}},
        {TNamed::Power, {"power", "watt", "watts", "w"}, {}},
        {TNamed::Cadence, {"cadence", "cad", "rpm", "spm", "stroke", "strokes"}, {}},
        {TNamed::Speed, {"speed", "kph", "kmh", "mph", "pace", "velocity"}, {}},
        {TNamed::Distance, {"distance", "dist", "km", "m", "meters", "metres", "miles"}, {}},
        {TNamed::Other,
         {"temp", "temperature", "celsius", "fahrenheit", "deg", "degc", "degf", "lat", "latitude", "lon", "lng",
          "longitude", "alt", "altitude", "elevation", "height", "length", "meter", "metre", "mile", "yards", "feet",
          "lap", "laps", "split", "splits", "calories", "cal", "kcal", "energy", "work", "j", "kj", "joule", "joules",
          "force", "newton", "newtons", "lb", "lbs", "kgf", "drag", "kw", "grade", "slope", "incline", "gear", "torque",
          "resistance", "spo", "resp", "respiration"},
         {}},
    };
    const auto kindOf = [](const std::string& word) {
        for (const auto& k : kinds) {
            if (std::find(k.words.begin(), k.words.end(), word) != k.words.end()) return k.named;
            for (const std::string_view p : k.prefixes)
                if (word.compare(0, p.size(), p) == 0) return k.named;
        }
        return TNamed::Unknown;
    };
    const std::vector<std::string> words = wordsOf(name);
    for (const std::string& word : words) {
        const bool beat = std::find(std::begin(kBeatIntervalWords), std::end(kBeatIntervalWords), word) !=
                          std::end(kBeatIntervalWords);
        const TNamed named = kindOf(word);
        if (beat || named == TNamed::HeartRate) {
            if (beatInterval) *beatInterval = beat;
            return named;
        }
    }
    if (countsWhatever(words)) return TNamed::Counter;
    for (const std::string& word : words)
        if (const TNamed named = kindOf(word); named != TNamed::Unknown) return named;
    return TNamed::Unknown;
}

// Whether a name says its column holds the times of beats: "Beat time", "beatTimes".
bool namesBeatTimes(std::string_view name) {
    const std::vector<std::string> words = wordsOf(name);
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if ((words[i] == "beat" || words[i] == "beats") && (words[i + 1] == "time" || words[i + 1] == "times")) return true;
    return false;
}

// What a column so named holds instead of RR intervals, or "" for a name that may hold them.
std::string heldInstead(TNamed named) {
    switch (named) {
    case TNamed::HeartRate: return "heart rates";
    case TNamed::Power: return "power";
    case TNamed::Cadence: return "cadence";
    case TNamed::Speed: return "speed";
    case TNamed::Distance: return "distance";
    default: return {};
    }
}

} // namespace

bool IsLineOfWords(std::string_view line) {
    const std::string_view t = trimBlanks(trimEnd(line));
    if (t.empty() || t.front() == '#') return false;
    for (size_t at = 0; at < t.size();) {
        const size_t end = std::min(t.find_first_of(" \t,;", at), t.size());
        if (end > at && tryAnySep(t.substr(at, end - at))) return false;
        at = end + 1;
    }
    return true;
}

namespace {

// A time as a field writes it: a number as written, or a clock time (h:mm:ss with an optional
// fraction, after a date and a blank or alone) in ms. Step: the step of its last digit, in the same unit.
struct TFieldTime {
    double Value = 0, Step = 1;
    bool Clock = false, Fraction = false;
    bool Dotted = false; // a clock written h.mm.ss, which a date of two-digit year looks like too
};
// Where the decimal point or comma of a number stands; npos for none. A loop of its own: find_first_of
// costs a call per character, and a long record holds millions of numbers.
size_t decimalPoint(std::string_view number) {
    for (size_t i = 0; i < number.size(); ++i)
        if (number[i] == '.' || number[i] == ',') return i;
    return std::string_view::npos;
}
// The step of a last digit after so many decimals.
double decimalStep(size_t decimals) {
    static constexpr double kSteps[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
    if (decimals < std::size(kSteps)) return kSteps[decimals];
    return std::pow(10.0, 0.0 - static_cast<double>(decimals));
}
// The step of a number's last digit: 0.01 for "812.25", 10 for "1.23457e+06" (as C++ streams write).
double lastDigitStep(std::string_view digits) {
    double exponent = 0;
    for (size_t e = 0; e < digits.size(); ++e)
        if (digits[e] == 'e' || digits[e] == 'E') {
            exponent = tryAnySep(digits.substr(e + 1)).value_or(0.0);
            digits = digits.substr(0, e);
        }
    const size_t point = decimalPoint(digits);
    const size_t decimals = point == std::string_view::npos ? 0 : digits.size() - point - 1;
    if (exponent == 0) return decimalStep(decimals);
    return std::pow(10.0, exponent - static_cast<double>(decimals));
}
// A clock without the time zone after it ("+0000", "-05:00", "Z"), which is part of the date-time,
// not of its seconds.
std::string_view withoutZone(std::string_view f) {
    if (!f.empty() && f.back() == 'Z') return f.substr(0, f.size() - 1);
    const size_t sign = f.find_last_of("+-");
    if (sign == std::string_view::npos || sign == 0) return f;
    const std::string_view zone = f.substr(sign + 1);
    const size_t digits = static_cast<size_t>(std::count_if(zone.begin(), zone.end(), isDigit));
    const bool hhmm = (digits == 4 || digits == 2) && (digits == zone.size() || (zone.size() == 5 && zone[2] == ':'));
    return hhmm ? f.substr(0, sign) : f;
}
std::optional<TFieldTime> clockTime(std::string_view f) {
    const auto parts = splitAt(withoutZone(f), ':');
    if (parts.size() != 3) return std::nullopt;
    double hms = 0;
    for (size_t i = 0; i < 3; ++i) {
        const std::string_view p = parts[i];
        if (p.empty() || !isDigit(p.front()) || (i < 2 && !std::all_of(p.begin(), p.end(), isDigit))) return std::nullopt;
        const auto x = tryAnySep(p);
        if (!x) return std::nullopt;
        hms = hms * 60 + *x;
    }
    return TFieldTime{hms * 1000, 1000 * lastDigitStep(parts[2]), true, false};
}
// "08.06.57": hours of one or two digits, minutes and seconds of two.
std::optional<TFieldTime> dottedClock(std::string_view f) {
    if (f.size() < 7 || f.size() > 8 || f[f.size() - 3] != '.' || f[f.size() - 6] != '.') return std::nullopt;
    const auto two = [&](size_t at) { return isDigit(f[at]) && isDigit(f[at + 1]) ? (f[at] - '0') * 10 + (f[at + 1] - '0') : -1; };
    const int h = f.size() == 8 ? two(0) : (isDigit(f[0]) ? f[0] - '0' : -1), m = two(f.size() - 5), sec = two(f.size() - 2);
    if (h < 0 || m < 0 || sec < 0) return std::nullopt;
    return TFieldTime{(h * 3600.0 + m * 60.0 + sec) * 1000, 1000, true, false, true};
}
std::optional<TFieldTime> fieldTime(std::string_view f) {
    if (f.find(':') != std::string_view::npos) {
        // "16.10.2023 10:00:00.751": the date before the clock only tells the day.
        const size_t blank = f.rfind(' ');
        return clockTime(blank == std::string_view::npos ? f : f.substr(blank + 1));
    }
    const auto v = tryAnySep(f);
    if (!v) return dottedClock(f);
    // Most numbers have no exponent: their step is told from their decimals in the same look.
    size_t point = std::string_view::npos;
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == 'e' || c == 'E') return TFieldTime{*v, lastDigitStep(f), false, decimalPoint(f) != std::string_view::npos};
        if ((c == '.' || c == ',') && point == std::string_view::npos) point = i;
    }
    const bool fraction = point != std::string_view::npos;
    return TFieldTime{*v, decimalStep(fraction ? f.size() - point - 1 : 0), false, fraction};
}

// A date as writers write one: three parts between "." "/" or "-", at least two of them digits
// ("16.10.2023", "2026-01-03", "1/1/00", "15-Mar-2024").
bool isDateText(std::string_view f) {
    for (const char sep : {'.', '/', '-'}) {
        const auto parts = splitAt(f, sep);
        if (parts.size() != 3) continue;
        size_t numbers = 0;
        bool parts3 = true;
        for (const std::string_view p : parts) {
            const bool digits = !p.empty() && p.size() <= 4 && std::all_of(p.begin(), p.end(), isDigit);
            const bool letters = p.size() >= 3 && p.size() <= 9 &&
                                 std::all_of(p.begin(), p.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
            numbers += digits;
            parts3 = parts3 && (digits || letters);
        }
        return parts3 && numbers >= 2;
    }
    return false;
}

} // namespace

bool IsDateAndClock(std::string_view f) {
    const size_t blank = f.find(' ');
    double v = 0;
    return blank != std::string_view::npos && f.find(' ', blank + 1) == std::string_view::npos &&
           !readFullNumber(f.substr(0, blank), v) && f.substr(0, blank).find(':') == std::string_view::npos &&
           clockTime(f.substr(blank + 1)).has_value();
}

namespace {

// How a row's fields are separated: a comma or a semicolon, with or without blanks beside it, where
// every field between holds no blank (a date and a clock time aside); else the reader's separator.
// "0,00 812,50" holds decimal commas, "0.00<TAB>785.20,0" a mark after its interval.
char rowSeparatorOf(std::string_view row, char sep) {
    for (const char tableSep : {',', ';'}) {
        std::string_view t = row;
        while (!t.empty() && (t.back() == tableSep || t.back() == ' ')) t.remove_suffix(1);
        if (t.find(tableSep) == std::string_view::npos) continue;
        const auto fields = splitAt(t, tableSep);
        bool apart = true;
        for (size_t i = 0; apart && i < fields.size(); ++i) {
            const std::string_view f = trimBlanks(fields[i]);
            apart = f.find_first_of(" \t") == std::string_view::npos || IsDateAndClock(f);
        }
        if (apart) return tableSep;
    }
    return sep;
}

// The fields of a row (or of a heading) at rowSep: runs of blanks are one separator, blanks around
// other separators no part of a field; separators a spreadsheet ends a row with make no field.
void splitRow(std::string_view line, char rowSep, std::vector<std::string_view>& fields) {
    fields.clear();
    std::string_view t = trimBlanks(trimEnd(line));
    if (rowSep == ',' || rowSep == ';')
        while (!t.empty() && (t.back() == rowSep || t.back() == ' ')) t.remove_suffix(1);
    if (t.empty()) return;
    if (rowSep == ' ') {
        for (size_t at = 0; at < t.size();) {
            const size_t end = std::min(t.find(' ', at), t.size());
            fields.push_back(t.substr(at, end - at));
            at = t.find_first_not_of(' ', end);
            if (at == std::string_view::npos) break;
        }
        return;
    }
    for (size_t at = 0;;) {
        const size_t next = t.find(rowSep, at);
        fields.push_back(trimBlanks(t.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at)));
        if (next == std::string_view::npos) return;
        at = next + 1;
    }
}

// Which of a row's fields holds its interval, as the reader takes it: the last before the labels
// after it.
size_t intervalIndex(const std::vector<std::string_view>& fields) {
    size_t k = fields.size() - 1;
    // A field that ends in a digit is no label, as nearly every last field does.
    while (k > 0 && !(!fields[k].empty() && isDigit(fields[k].back())) && isLabel(fields[k])) --k;
    return k;
}

// The decimals of the number a field begins with, as the reader reads it: its last digit's step is
// decimalStep of them. The largest step of many numbers is that of the fewest decimals.
size_t leadingDecimals(std::string_view f) {
    size_t at = 0;
    while (at < f.size() && f[at] == ' ') ++at;
    size_t point = std::string_view::npos, end = at;
    for (; end < f.size(); ++end) {
        const char c = f[end];
        if ((c == '.' || c == ',') && point == std::string_view::npos) point = end;
        else if (!(isDigit(c) || c == '.' || c == ',' || c == '+' || c == '-')) break;
    }
    return point == std::string_view::npos ? 0 : end - point - 1;
}

// A column's times in ms, clock times counted on past midnight: a clock time more than half a day
// before the last one is on the next day. NaN for a field that holds no time.
class TColumnTimes {
public:
    double of(const std::optional<TFieldTime>& ft) {
        if (!ft) return std::numeric_limits<double>::quiet_NaN();
        double t = ft->Value;
        if (ft->Clock) {
            if (lastClock_ >= 0 && t + days_ < lastClock_ - 43200000.0) days_ += 86400000.0;
            t += days_;
            lastClock_ = t;
        }
        return t;
    }

private:
    double days_ = 0, lastClock_ = -1;
};

// Whether a time column of the rows advances by the intervals as a record's time does: the running
// sum of the intervals (those of the rows up to each row, or up to the row before: writers time a
// beat at its end or at its start) follows the time over every row within the resolution time and
// intervals are written in (the time running ahead of the sum by what cut intervals lose, never
// falling back from that lead), or, where a step between rows can be told from an interval, most steps
// equal an interval so. Fed a row at a time, in ms, in s and in minutes at once (a clock in ms only).
class TAdvance {
public:
    // Intervals cut to whole ms from a sample count lose up to a ms a beat, and a device's clock runs
    // tens of ppm off its sampling clock: the sum may leave the time by that much more as the record
    // goes on, beside the resolution both are written in.
    static constexpr double kLostPerBeat = 1.0; // ms
    static constexpr double kClockDrift = 100e-6;

    TAdvance(double step, bool clock, double rrStep, double medianRR)
        : units_(clock ? 1 : 3), step_(step), rrStep_(rrStep), medianRR_(medianRR) {}
    // Fed in every unit before it is known whether the column holds clock times (which are judged
    // in ms only) and how its intervals lie: each unit's judgement is its own.
    void judgeAs(bool clock, double medianRR) {
        units_ = clock ? 1 : 3;
        medianRR_ = medianRR;
    }
    // The row's time as written (NaN where it holds none) and its interval.
    void row(double t, double rr) {
        if (rows_++ == 0 || std::isnan(first_)) {
            first_ = t;
            previous_ = t;
            previousRR_ = rr;
            return;
        }
        ++summed_;
        // What intervals rounded either way add up to: a few times their spread (below).
        const double rounded = 2 * kLostPerBeat * std::sqrt(static_cast<double>(summed_));
        for (size_t u = 0; u < units_; ++u) {
            TUnit& a = unit_[u];
            a.sumEnd += rr;
            a.sumStart += previousRR_;
            if (std::isnan(t)) continue;
            const double unit = kUnits[u], tolerance = step_ * unit + rrStep_;
            const double since = (t - first_) * unit;
            // A double holds a time of many digits (seconds since 1970 to the microsecond) to about 1e-16.
            const double drift = tolerance + kClockDrift * std::fabs(since) + 1e-12 * std::fabs(t * unit);
            const double exact = drift + kLostPerBeat * static_cast<double>(summed_);
            // The time may run ahead of the sum by what cut intervals lose, but falls back from its lead
            // by no more than its resolution, a clock's drift and what intervals rounded either way add
            // up to: rows sampled at a fixed rate beside intervals near that step wander both ways by
            // far more.
            const double fall = drift + rounded;
            const auto follows = [&](double d, double& lead) {
                lead = std::max(lead, d);
                return std::fabs(d) <= exact && d >= lead - fall;
            };
            a.byEnd = a.byEnd && follows(since - a.sumEnd, a.leadEnd);
            a.byStart = a.byStart && follows(since - a.sumStart, a.leadStart);
            if (std::isnan(previous_)) continue;
            // This program and others keep the times since the first beat in 32-bit floats: exact to
            // 2^-24 of their size.
            const double near = tolerance + std::fabs(since) * 0x1p-22;
            const double step = (t - previous_) * unit;
            // Only steps beside an interval above 0 ms count: a field of text reads as 0, and is none.
            const double intervals[2] = {rr, previousRR_};
            for (int k = 0; k < 2; ++k) {
                if (!(intervals[k] > 0)) continue;
                ++a.steps[k];
                a.near[k] += std::fabs(step - intervals[k]) <= near;
            }
        }
        previous_ = t;
        previousRR_ = rr;
    }
    bool advances() const {
        if (std::isnan(first_)) return false;
        for (size_t u = 0; u < units_; ++u) {
            const TUnit& a = unit_[u];
            if (a.byEnd || a.byStart) return true;
            // A step is told from an interval where the resolution is a small part of one: a time to a
            // tenth of a second cannot tell steps of a second from intervals of 1050 ms.
            if (step_ * kUnits[u] + rrStep_ < 0.05 * medianRR_ &&
                (a.near[0] * 2 > a.steps[0] || a.near[1] * 2 > a.steps[1]))
                return true;
        }
        return false;
    }

private:
    static constexpr double kUnits[3] = {1.0, 1000.0, 60000.0};
    struct TUnit {
        bool byEnd = true, byStart = true;
        double sumEnd = 0, sumStart = 0;
        double leadEnd = 0, leadStart = 0; // the most the time ran ahead of each sum
        size_t steps[2] = {0, 0}, near[2] = {0, 0};
    };
    size_t units_;
    double step_, rrStep_, medianRR_;
    TUnit unit_[3];
    size_t rows_ = 0, summed_ = 0; // summed_: the intervals summed since the first time
    double first_ = std::numeric_limits<double>::quiet_NaN(), previous_ = first_, previousRR_ = 0;
};

// Every k-th of the values fed, at most about kMost of them, k doubling as they come: the median of
// a long record's intervals without a copy of them all.
class TSample {
public:
    void add(double v) {
        if (count_++ % stride_ != 0) return;
        values_.push_back(v);
        if (values_.size() < kMost) return;
        for (size_t i = 0; i < values_.size() / 2; ++i) values_[i] = values_[2 * i];
        values_.resize(values_.size() / 2);
        stride_ *= 2;
    }
    // In the order they came.
    const std::vector<double>& values() const { return values_; }
    // Told once a file: from a copy, so that the values keep their order.
    double median() const {
        if (values_.empty()) return 0;
        std::vector<double> sorted = values_;
        const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        return *middle;
    }

private:
    static constexpr size_t kMost = 16384;
    std::vector<double> values_;
    size_t count_ = 0, stride_ = 1;
};
} // namespace

// The rows as they went by: what each column holds, the intervals, and the first columns judged
// against the intervals at once.
struct TRecordOrTable::TRows {
    TRows(std::string_view text, char sep, int64_t firstRow, std::string_view firstLine, int64_t headingLine,
          std::string_view heading)
        : sep_(sep), firstRow_(firstRow), headingLine_(headingLine), heading_(heading), firstLine_(firstLine),
          shown_(trimCollapse(firstLine)), rowSep_(rowSeparatorOf(trimBlanks(trimEnd(firstLine)), sep)) {
        // The lines the reader reads: up to the end of the last that holds more than blanks (whose own
        // blanks stay, as a time's separator with nothing after it tells a lost interval).
        const size_t last = text.find_last_not_of(" \t\r\n\f\v");
        body_ = text.substr(0, last == std::string_view::npos ? 0 : std::min(text.find_first_of("\r\n", last), text.size()));
        if (rowSep_ != sep) {
            // The reader takes the interval after the last blank or tab: a row whose last field is another
            // ("04.03.2021 10:25:01.500,812" reads as 10 ms) gives no column of the table.
            splitRow(firstLine, rowSep_, fields_);
            const std::string_view readerField = readLine(firstLine, sep).Field;
            if (fields_.empty() || trimBlanks(readerField) != fields_[intervalIndex(fields_)])
                refused_ = TableRowsRefusal(firstRow, shown_, rowSep_);
        }
        if (headingLine > 0) {
            names_ = HeadingNames(heading, rowSep_);
            if (names_.size() < 2 || std::any_of(names_.begin(), names_.end(), [](std::string_view n) { return tryAnySep(n).has_value(); }))
                names_.clear();
        }
    }

    void row(std::string_view line, double value, std::string_view field) {
        if (refused_) return;
        std::vector<std::string_view>& fields = fields_;
        ++rows;
        if (rows > 1) {
            ++rrSteps_;
            rrByOne_ += value == lastRR_ + 1 && value == std::floor(value);
        }
        lastRR_ = value;
        if (value > 0) positive.add(value);
        if (value != 0) {
            const size_t d = leadingDecimals(field);
            if (!anyRR || d < rrDecimals) {
                anyRR = true;
                rrDecimals = d;
                rrStep = decimalStep(d);
            }
        }
        splitRow(line, rowSep_, fields);
        if (rows == 1) {
            columns_ = fields.size();
            rrColumn_ = fields.empty() ? 0 : intervalIndex(fields);
            for (size_t k = 0; k < kGuessedColumns; ++k) guess[k].dropped = !mayBeTime(k);
        }
        const size_t count = std::min(fields.empty() ? 0 : intervalIndex(fields), kMostColumns);
        if (look.size() < count) look.resize(count);
        for (TGuess& g : guess) g.time.reset();
        for (size_t k = 0; k < count; ++k) {
            const auto ft = fieldTime(fields[k]);
            if (k < kGuessedColumns) guess[k].time = ft;
            if (!ft) continue;
            TColumnLook& c = look[k];
            if (c.readable > 0) {
                ++c.steps;
                c.notFalling += ft->Value >= c.last;
                c.byOne += !ft->Clock && ft->Value == c.last + 1;
            } else {
                c.first = ft->Value;
            }
            ++c.readable;
            c.clocks += ft->Clock;
            c.dotted += ft->Dotted;
            c.fractions += ft->Fraction;
            c.last = ft->Value;
            c.step = std::max(c.step, ft->Step);
        }
        for (size_t k = 0; k < kGuessedColumns; ++k) {
            TGuess& g = guess[k];
            if (g.dropped) continue;
            const std::optional<TFieldTime>& ft = g.time;
            if (!g.advance) {
                // Rows before a column's first time tell its judge nothing.
                if (!ft) continue;
                g.step = look[k].step;
                g.rrStep = rrStep;
                g.advance.emplace(g.step, false, g.rrStep, 0.0);
            } else if (look[k].step != g.step || rrStep != g.rrStep) {
                g.dropped = true;
                g.advance.reset();
                continue;
            }
            g.advance->row(g.times.of(ft), value);
        }
    }

    std::optional<TRriReadResult> verdict() {
        if (refused_) return refused_;
        medianRR_ = positive.median();
        const TTimeColumns columns = timeColumns();
        const bool advances = timeAdvances(columns.Named, columns.Dotted);
        // Numbers that count by one where no time advances by them, beside a column of a heart's
        // intervals, are a counter's.
        if (counts() && advancing_.empty())
            if (const TTableColumn column = intervalColumn(true); column.Column != 0) return tableNotice(advances, {}, column);
        const std::string instead = heldInstead(namedAs(rrName()));
        if (!advances || !instead.empty()) return tableNotice(advances, instead);
        // A heart rate's column beside a time that steps at a fixed rate: samples of a log, whatever
        // the column read as intervals holds (60000 / the heart rate at a rate of 60 follows the time).
        // The heading names the rows right below it (a line of units aside).
        if (headingLine_ > 0 && firstRow_ <= headingLine_ + 2 && SampledRowsOf(body_, headingLine_))
            return tableNotice(advances, {}, {}, true);
        return std::nullopt;
    }

    // The clock of the first row, in the first clock column that advances by the intervals.
    std::optional<TRowClock> firstClock() {
        for (const size_t k : advancing_) {
            if (!clockColumn(k)) continue;
            splitRow(firstLine_, rowSep_, fields_);
            if (fields_.empty() || k >= intervalIndex(fields_)) return std::nullopt;
            const std::optional<TFieldTime> ft = fieldTime(fields_[k]);
            if (!ft || !ft->Clock || !(ft->Value < 86400000)) return std::nullopt;
            TRowClock clock;
            clock.Ms = ft->Value;
            clock.Fraction = ft->Step < 1000;
            // The date before it: in its field before a blank, or in the field before it.
            const size_t blank = fields_[k].rfind(' ');
            const std::string_view date =
                blank != std::string_view::npos ? fields_[k].substr(0, blank) : k > 0 ? fields_[k - 1] : std::string_view{};
            if (isDateText(date)) clock.Date.assign(date);
            return clock;
        }
        return std::nullopt;
    }

private:
    struct TTimeColumns {
        std::vector<size_t> Named, Dotted; // Dotted: clocks written h.mm.ss, which may be dates instead
    };
    // The columns that hold a time: named so, or unnamed and holding clock times, rising numbers written
    // with decimals, or whole numbers that count by one where they are no beat numbers, in most rows.
    TTimeColumns timeColumns() {
        TTimeColumns columns;
        for (size_t k = 0; k < look.size(); ++k) {
            const TColumnLook& c = look[k];
            if (c.readable < 2 || c.readable * 2 <= rows) continue;
            const TNamed named = namedAs(nameOf(k));
            // Whole numbers that count by one are beat numbers where they stand beside a heart's intervals
            // (in ms or in s) and the heading names beats or nothing, or names a time but they count from 1
            // as beats are counted (a time starts at 0); beside heart rates, temperatures or a level, or
            // counted from 0 under a time's name, they are a row's seconds.
            const bool counts = c.fractions == 0 && c.byOne == c.steps;
            const bool beatNumbers =
                named == TNamed::Counter || named == TNamed::Unknown || (named == TNamed::Time && c.first == 1);
            if (counts && beatNumbers && besideHeartsIntervals()) continue;
            const bool rising = c.notFalling * 10 >= c.steps * 9 && c.last > c.first;
            if (named == TNamed::Unknown && c.dotted * 2 > c.readable)
                columns.Dotted.push_back(k);
            else if (named == TNamed::Time ||
                     (named == TNamed::Unknown &&
                      (counts || c.clocks * 2 > c.readable || (c.fractions * 2 > c.readable && rising))))
                columns.Named.push_back(k);
        }
        return columns;
    }

    // Whether the converters' judge takes the intervals above 0 ms for a heart's, in ms or in s; one
    // value at nearly every beat or a few values too, as a fixed-rate paced heart's whole-ms intervals
    // can be, and intervals that run one way, as a heart's slowing after exercise does.
    bool besideHeartsIntervals() {
        if (!hearts_) {
            const auto heart = [&](double gain) {
                const TColumnVerdict::TKind kind = JudgeConversion(positive.values(), TColumnData::RRIntervals, gain).Kind;
                return kind == TColumnVerdict::Heart || kind == TColumnVerdict::OneValue ||
                       kind == TColumnVerdict::FewValues || kind == TColumnVerdict::OneWay;
            };
            hearts_ = heart(1) || heart(1000);
        }
        return *hearts_;
    }

    bool clockColumn(size_t k) const { return look[k].clocks * 2 > look[k].readable; }

    // Whether one of the time columns advances by the intervals (true where the rows have none; a column
    // of dotted clocks counts only where it advances). The columns that advance go to advancing_.
    // Columns judged as the rows went by with the steps of the whole column are judged so; the others
    // are read again, clock times counted on past midnight.
    bool timeAdvances(const std::vector<size_t>& named, const std::vector<size_t>& dotted) {
        std::vector<size_t> columns = named;
        columns.insert(columns.end(), dotted.begin(), dotted.end());
        const double medianRR = medianRR_;
        std::erase_if(columns, [&](size_t k) {
            if (k >= kGuessedColumns) return false;
            TGuess& g = guess[k];
            if (g.dropped || !g.advance || g.step != look[k].step || g.rrStep != rrStep) return false;
            g.advance->judgeAs(clockColumn(k), medianRR);
            if (g.advance->advances()) advancing_.push_back(k);
            return true;
        });
        if (advancing_.empty() && !columns.empty()) {
            std::vector<TAdvance> judged;
            for (const size_t k : columns) judged.emplace_back(look[k].step, clockColumn(k), rrStep, medianRR);
            std::vector<TColumnTimes> times(columns.size());
            LineReader again{body_};
            std::string_view line;
            for (int64_t n = 1; again.next(line); ++n) {
                if (n < firstRow_) continue;
                // Only the rows the reader read: text between them is passed over.
                const TLineRead l = readLine(line, sep_);
                if (l.Kind != TLineRead::Beat && l.Kind != TLineRead::Blank) continue;
                const double value = l.Value;
                splitRow(line, rowSep_, fields_);
                for (size_t j = 0; j < columns.size(); ++j) {
                    const size_t k = columns[j];
                    judged[j].row(times[j].of(!fields_.empty() && k < intervalIndex(fields_) ? fieldTime(fields_[k]) : std::nullopt), value);
                }
            }
            for (size_t j = 0; j < columns.size(); ++j)
                if (judged[j].advances()) advancing_.push_back(columns[j]);
        }
        return !advancing_.empty() || named.empty();
    }

    // The numbers read as intervals count by one from row to row (0, 1, 2 ...), whole, at nine steps in
    // ten of eight or more: a counter, not a heart's intervals.
    bool counts() const { return rrSteps_ >= 8 && rrByOne_ * 10 >= rrSteps_ * 9; }

    // The column the names call intervals that the converters' judge takes for a heart's, in ms or
    // in s: the entry named reads it. Column 0 where none does. Beside a counter, a column without
    // names is one too, read from the first row the reader passed as holding no interval above 0.
    TTableColumn intervalColumn(bool counter) {
        std::string_view line;
        for (size_t k = 0; k < columns_; ++k) {
            const bool named = namedAs(nameOf(k)) == TNamed::Interval;
            const bool unnamed = counter && names_.empty() && k != rrColumn_;
            if (!named && !unnamed) continue;
            std::vector<double> values;
            int64_t first = 0;
            LineReader again{body_};
            for (int64_t n = 1; again.next(line); ++n) {
                if (n < firstRow_) {
                    if (!unnamed) continue;
                    const TLineRead l = readLine(line, sep_);
                    if (l.Kind != TLineRead::Beat || l.Alone) continue;
                }
                if (first == 0) first = n;
                splitRow(line, rowSep_, fields_);
                double value = 0;
                if (k < fields_.size()) intervalNumber(fields_[k], value);
                values.push_back(value);
            }
            const std::vector<TColumnSetting> hearts =
                HeartSettings(values, {{TColumnData::RRIntervals, 1}, {TColumnData::RRIntervals, 1000}});
            if (!hearts.empty()) return {static_cast<int32_t>(k + 1), named ? headingLine_ : first - 1, hearts.front().Gain != 1};
        }
        return {};
    }

    // The refusal: what the rows are, why they are no record's, and the column the entry reads.
    // counter: the column of intervals beside a counter read as intervals.
    TRriReadResult tableNotice(bool advances, const std::string& instead, std::optional<TTableColumn> counter = {},
                               bool sampled = false) {
        TRriReadResult r;
        r.Error = TRriError::ForeignTable;
        r.TableColumn = counter ? *counter : intervalColumn(false);
        // Where no column is named, the entries are tried on the rows below the lines before them.
        if (r.TableColumn.Column == 0) r.TableColumn.Offset = firstRow_ - 1;
        // Rows that end in a label read their intervals from the column before it.
        const bool labelled = rrColumn_ + 1 < columns_;
        const std::string column = labelled ? "its column before the last" : "its last column";
        std::string why;
        if (counter) {
            why = column + " counts by one from row to row, as a count of rows or beats does: it holds no RR intervals. "
                  "Its column " + std::to_string(r.TableColumn.Column) + " holds them.";
        } else if (sampled) {
            why = "its rows are samples of a heart rate taken at a fixed rate, not beats.";
        } else if (!advances) {
            why = std::string("none of its columns advances from row to row by its ") +
                  (labelled ? "column before the last" : "last") + ", as a record's time advances by its RR intervals.";
        } else {
            why = column + ", " + quotedLine(rrName()) + ", holds " + instead + ", not RR intervals.";
        }
        if (!names_.empty())
            r.Message = namedColumnsText(headingLine_, trimCollapse(heading_), names_.size()) +
                        " Such a table of another program is no record file: " + why;
        else
            r.Message = "Line " + std::to_string(firstRow_) + " holds " + quotedLine(shown_) + " where " + kBeatLineForm +
                        " It is a row of a table of another program" +
                        (rowSep_ == sep_ ? std::string() : ", its fields separated by \"" + std::string(1, rowSep_) + "\"") +
                        ", no record file: " + why;
        r.Table = rowSep_ == sep_ ? TTableReader::TextEntry
                  : shown_.find(' ') != std::string::npos ? TTableReader::Spreadsheet
                                                          : TTableReader::Any;
        return r;
    }

    std::string_view rrName() const { return columns_ > 0 ? nameOf(rrColumn_) : std::string_view{}; }

    // The heading's names stand over the fields of the rows: from the left where the rows hold fewer
    // (an empty last column, whose separator the line's end lost), from the right where they hold more
    // (an unnamed column of row numbers before the named ones).
    std::string_view nameOf(size_t k) const { return NameOfField(names_, columns_, k); }
    bool mayBeTime(size_t k) const {
        const TNamed named = namedAs(nameOf(k));
        return named == TNamed::Time || named == TNamed::Unknown;
    }

    std::string_view body_;
    char sep_;
    int64_t firstRow_, headingLine_;
    std::string_view heading_, firstLine_;
    std::string shown_;
    char rowSep_;
    std::optional<TRriReadResult> refused_;
    std::vector<std::string_view> fields_, names_;

    // What each column holds, over the intervals as the reader reads them.
    static constexpr size_t kMostColumns = 64;
    struct TColumnLook {
        size_t readable = 0, clocks = 0, dotted = 0, fractions = 0, steps = 0, notFalling = 0, byOne = 0;
        double first = 0, last = 0, step = 0;
    };
    std::vector<TColumnLook> look;
    size_t rows = 0;
    // Steps between the rows' intervals, and those by one to a whole number.
    size_t rrSteps_ = 0, rrByOne_ = 0;
    double lastRR_ = 0;
    // The intervals a step is told from and the converters' judge looks at, in their order: beats of
    // 0 ms or less make no step, and text, 0 ms and less tell nothing of what the column holds.
    TSample positive;
    std::optional<bool> hearts_;
    std::vector<size_t> advancing_; // the time columns found to advance by the intervals
    double medianRR_ = 0;
    // The largest step of the intervals' last digits: that of the fewest decimals.
    double rrStep = 0;
    size_t rrDecimals = 0;
    bool anyRR = false;
    size_t columns_ = 0, rrColumn_ = 0; // the first row's fields, and the one it read its interval from
    // The first columns are judged against the intervals as the rows go by, with the steps seen
    // where each starts; where those steps stay the steps of the whole column, no second pass
    // reads it again. A column whose names say it holds no time is no time column.
    static constexpr size_t kGuessedColumns = 4;
    struct TGuess {
        std::optional<TAdvance> advance;
        std::optional<TFieldTime> time; // the row's
        TColumnTimes times;
        double step = 0, rrStep = 0;
        bool dropped = false;
    };
    std::array<TGuess, kGuessedColumns> guess;
};

TRecordOrTable::TRecordOrTable(std::string_view text, char sep, int64_t firstRow, std::string_view firstLine,
                               int64_t headingLine, std::string_view heading)
    : rows_(std::make_unique<TRows>(text, sep, firstRow, firstLine, headingLine, heading)) {}

TRecordOrTable::~TRecordOrTable() = default;

void TRecordOrTable::row(std::string_view line, double value, std::string_view field) { rows_->row(line, value, field); }

std::optional<TRowClock> TRecordOrTable::firstClock() { return rows_->firstClock(); }

std::optional<TRriReadResult> TRecordOrTable::verdict() { return rows_->verdict(); }

THeartName HeartNameOf(std::string_view name) {
    bool beat = false;
    const TNamed named = namedAs(name, &beat);
    if (named == TNamed::HeartRate) return THeartName::HeartRates;
    if (named == TNamed::Interval && beat) return THeartName::Intervals;
    if (namesBeatTimes(name)) return THeartName::BeatTimes;
    switch (named) {
    case TNamed::Unknown: return THeartName::Unknown;
    case TNamed::Interval: return THeartName::Spans;
    case TNamed::Time: return THeartName::Times;
    // "Beat", "Sample" or "n" may count beats or time them; "#" and "Idx" count rows.
    case TNamed::Counter: return countsWhatever(wordsOf(name)) ? THeartName::Other : THeartName::Counts;
    default: return THeartName::Other;
    }
}

bool NamesHeartsData(THeartName name) {
    return name == THeartName::Intervals || name == THeartName::HeartRates || name == THeartName::Spans ||
           name == THeartName::BeatTimes;
}

char RowSeparatorOf(std::string_view row) {
    return row.find('\t') != std::string_view::npos ? '\t' : rowSeparatorOf(trimBlanks(trimEnd(row)), ' ');
}

namespace {
// A name without the double quotes around it, and the blanks inside them.
std::string_view unquoted(std::string_view name) {
    if (name.empty() || name.front() != '"') return name;
    name.remove_prefix(1);
    if (!name.empty() && name.back() == '"') name.remove_suffix(1);
    return trimBlanks(name);
}
} // namespace

std::vector<std::string_view> HeadingNames(std::string_view line, char sep) {
    std::vector<std::string_view> names;
    std::string_view t = trimBlanks(trimEnd(line));
    if (sep == ',' || sep == ';')
        while (!t.empty() && (t.back() == sep || t.back() == ' ')) t.remove_suffix(1);
    if (t.empty()) return names;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i <= t.size(); ++i) {
        if (i < t.size() && t[i] == '"') quoted = !quoted;
        if (i < t.size() && (quoted || sep == 0 || t[i] != sep)) continue;
        const std::string_view name = trimBlanks(t.substr(start, i - start));
        start = i + 1;
        // Runs of blanks are one separator.
        if (sep == ' ' && name.empty()) continue;
        names.push_back(unquoted(name));
    }
    return names;
}

std::string_view NameOfField(const std::vector<std::string_view>& names, size_t fields, size_t k) {
    if (names.empty() || k >= fields || names.size() > fields + 1 || names.size() + 1 < fields) return {};
    if (names.size() >= fields) return names[k];
    return k + names.size() >= fields ? names[k + names.size() - fields] : std::string_view{};
}

std::optional<TSampledRows> SampledRowsOf(std::string_view text, int64_t headingLine) {
    if (headingLine < 1) return std::nullopt;
    LineReader lines{text};
    std::string_view line;
    for (int64_t n = 1; n <= headingLine; ++n)
        if (!lines.next(line)) return std::nullopt;
    // The names split as the first row below them is.
    LineReader below = lines;
    std::string_view row;
    const char sep = RowSeparatorOf(below.next(row) ? row : line);
    std::vector<std::string_view> fields = HeadingNames(line, sep);
    const auto time = std::find_if(fields.begin(), fields.end(), [](std::string_view f) { return namedAs(f) == TNamed::Time; });
    if (time == fields.end() ||
        std::none_of(fields.begin(), fields.end(), [](std::string_view f) { return HeartNameOf(f) == THeartName::HeartRates; }))
        return std::nullopt;
    TSampledRows sampled{std::string(*time), 0, false};
    const auto k = static_cast<size_t>(time - fields.begin());
    // The steps between the rows' times, in ms, and how often each comes.
    std::vector<double> steps;
    std::optional<double> last;
    while (lines.next(line)) {
        splitRow(line, sep, fields);
        const std::optional<TFieldTime> t = k < fields.size() ? fieldTime(fields[k]) : std::nullopt;
        if (!t) continue;
        // A clock's ms in s, as a column of numbers writes its times.
        const double value = t->Clock ? t->Value / 1000 : t->Value;
        sampled.Clock = t->Clock;
        if (last) steps.push_back(std::nearbyint((value - *last) * 1000) / 1000);
        last = value;
    }
    if (steps.size() < kOneValueLeast) return std::nullopt;
    std::sort(steps.begin(), steps.end());
    size_t most = 0;
    for (size_t i = 0; i < steps.size();) {
        const size_t j = static_cast<size_t>(std::upper_bound(steps.begin() + std::ptrdiff_t(i), steps.end(), steps[i]) - steps.begin());
        if (j - i > most) most = j - i, sampled.Step = steps[i];
        i = j;
    }
    if (!(sampled.Step > 0) || most * 10 < steps.size() * kSampledTenths) return std::nullopt;
    return sampled;
}

bool RatesTimedAsNoBeats(std::string_view text, int64_t headingLine, size_t rate) {
    if (headingLine < 1) return false;
    LineReader lines{text};
    std::string_view line;
    for (int64_t n = 1; n <= headingLine; ++n)
        if (!lines.next(line)) return false;
    const std::string_view heading = line;
    LineReader below = lines;
    if (!below.next(line)) return false;
    const char sep = RowSeparatorOf(line);
    const std::vector<std::string_view> names = HeadingNames(heading, sep);
    std::vector<std::string_view> fields;
    splitRow(line, sep, fields);
    const size_t columns = fields.size();
    std::vector<size_t> times;
    for (size_t k = 0; k < columns; ++k)
        if (k != rate && namedAs(NameOfField(names, columns, k)) == TNamed::Time) times.push_back(k);
    if (rate >= columns || times.empty()) return false;
    // Per time column: its steps beside a heart rate, and those that are a beat of the rate of the row
    // or of the row before (within a tenth) in ms, s and minutes.
    constexpr double kUnits[] = {1, 1000, 60000};
    struct TSteps {
        size_t steps = 0, beats[3] = {0, 0, 0};
        std::optional<double> last;
    };
    std::vector<TSteps> steps(times.size());
    std::optional<double> lastRate;
    while (lines.next(line)) {
        splitRow(line, sep, fields);
        const std::optional<double> r = rate < fields.size() ? tryAnySep(fields[rate]) : std::nullopt;
        const std::optional<double> hr = r && *r > 0 ? r : std::nullopt;
        for (size_t j = 0; j < times.size(); ++j) {
            TSteps& s = steps[j];
            const std::optional<TFieldTime> t = times[j] < fields.size() ? fieldTime(fields[times[j]]) : std::nullopt;
            if (t && s.last && (hr || lastRate)) {
                const double step = t->Value - *s.last;
                ++s.steps;
                for (size_t u = 0; u < (t->Clock ? 1 : std::size(kUnits)); ++u) {
                    const auto beat = [&](const std::optional<double>& bpm) {
                        const double interval = bpm ? 60000 / *bpm : 0;
                        return bpm && std::fabs(step * kUnits[u] - interval) <= 0.1 * interval;
                    };
                    s.beats[u] += beat(hr) || beat(lastRate);
                }
            }
            s.last = t ? std::optional<double>(t->Value) : std::nullopt;
        }
        lastRate = hr;
    }
    // Too few steps tell nothing; a time that steps by the beats in one unit times beats.
    constexpr size_t kLeastSteps = 10;
    for (const TSteps& s : steps) {
        if (s.steps < kLeastSteps) return false;
        for (const size_t b : s.beats)
            if (b * 2 >= s.steps) return false;
    }
    return true;
}

} // namespace tavrin
