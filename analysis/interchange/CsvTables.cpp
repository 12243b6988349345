// Delimited beat tables: MS-Excel CSV, BMEYE Nexfin CSV and Finometer/BeatScope exports. One
// pipeline: sniff the separator, preview the columns, check a sample of the chosen column, convert.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "analysis/interchange/NoHeartValues.h"
#include "analysis/interchange/Parsers.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {

constexpr int kMaxFields = 33;
// The check of a sample reads at most so many lines after the first line of data.
constexpr int kSampleLines = 100;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Fields 1..n-1 before each separator, field n the rest; missing fields are empty.
void splitViews(std::string_view line, char sep, int n, std::string_view* f) {
    std::string_view rest = line;
    for (int i = 0; i < n - 1; ++i) {
        const size_t at = rest.find(sep);
        if (at == std::string_view::npos) {
            f[i] = rest;
            for (int j = i + 1; j < n; ++j) f[j] = {};
            return;
        }
        f[i] = rest.substr(0, at);
        rest = rest.substr(at + 1);
    }
    f[n - 1] = rest;
}

std::vector<std::string> splitFields(std::string_view line, char sep, int n) {
    std::vector<std::string_view> views(static_cast<size_t>(n));
    splitViews(line, sep, n, views.data());
    return {views.begin(), views.end()};
}

void commaToPointTo(std::string_view s, std::string& out) {
    out.assign(s);
    for (char& c : out)
        if (c == ',') c = '.';
}

// The Excel/Nexfin line cleaning; sep switches to ';' for good once a cleaned line holds one. The
// ...To forms write into the caller's buffers (tmp for the trimmed line), reused from line to line.
struct TCleaner {
    char sep = ',';
    void previewTo(std::string_view line, std::string& s) {
        bool quote = false, semicolon = false;
        for (char c : line) {
            quote |= c == '"';
            semicolon |= c == ';';
        }
        if (!quote) {
            // Nothing to take out: the usual line is copied as it stands.
            s.assign(line);
            if (semicolon) sep = ';';
            return;
        }
        s.clear();
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"' && i + 2 < line.size() && line[i + 1] == ',' && line[i + 2] == '"') {
                s += ';';
                i += 2;
            } else if (line[i] != '"') {
                s += line[i];
            }
        }
        if (s.find(';') != std::string::npos) sep = ';';
    }
    std::string preview(std::string_view line) {
        std::string s;
        previewTo(line, s);
        return s;
    }
    void checkTo(std::string_view line, std::string& tmp, std::string& out) {
        shared::TrimAndCollapseTo(line, ' ', tmp);
        previewTo(tmp, out);
    }
    std::string check(std::string_view line) {
        std::string tmp, out;
        checkTo(line, tmp, out);
        return out;
    }
    // The letters the format's conversion once took out of a line stay: a field is read whole, so
    // "8e2" is 800 and "12abc" no number, never the digits left once its letters are gone.
    void conversionTo(std::string_view line, std::string& tmp, std::string& out) {
        checkTo(line, tmp, out);
        std::erase_if(out, [](char c) { return c == '\t' || c == '"'; });
    }
};

// Finometer lines: blanks trimmed and collapsed, the separator turned into a TAB.
void finoNormalTo(std::string_view line, char sep, std::string& out) {
    shared::TrimAndCollapseTo(line, ' ', out);
    if (sep != '\t')
        for (char& c : out)
            if (c == sep) c = '\t';
}
std::string finoNormal(std::string_view line, char sep) {
    std::string s;
    finoNormalTo(line, sep, s);
    return s;
}

struct TSniff {
    bool ok = false;
    int columns = 1;
    int offset = 0;
    char sep = ',';        // Excel/Nexfin: in force after the preview; Finometer: the file's separator
    char fileSep = ',';    // the separator as the file writes it, outside quotes
    TCleaner cleaner;
    std::vector<std::vector<std::string>> rows;
};

TSniff sniff(std::string_view bytes, TCsvKind kind) {
    TSniff s;
    TLineReader in(bytes);
    if (kind != TCsvKind::Finometer) {
        // The separator is looked for on line 10, below any title; a table that ends before it shows
        // the separator on its last line that holds anything.
        std::string_view line10;
        for (int i = 1; i <= 10 && !in.eof(); ++i) {
            const std::string_view line = in.next();
            if (i == 10 || line.find_first_not_of(" \t") != std::string_view::npos) line10 = line;
        }
        int k = 0;
        for (char c : line10)
            if (c == ',') k = 1;
            else if (c == ';') k = 2;
        if (k == 0) return s;
        if (kind == TCsvKind::Nexfin && line10.find('"') == std::string_view::npos) return s;
        s.cleaner.sep = s.fileSep = k == 1 ? ',' : ';';
        const std::string cleaned = s.cleaner.preview(line10);
        int count = 0;
        for (char c : cleaned) count += c == s.cleaner.sep;
        s.columns = std::min(count + 1, kMaxFields);
        in.rewind();
        for (int i = 1; i <= 24; ++i) {
            const char sep = s.cleaner.sep; // as in the conversion: the separator before this line's cleaning
            s.rows.push_back(splitFields(s.cleaner.preview(in.next()), sep, s.columns));
        }
        s.sep = s.cleaner.sep;
        s.ok = true;
        return s;
    }
    const std::string_view line1 = in.next();
    static const shared::CharSet letters = shared::MakeCharSet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const std::string l = shared::KeepChars(line1, letters);
    const bool beatScope = shared::ContainsWord("BeatScope", line1);
    if (!((!l.empty() && l[0] == 'T') || beatScope)) return s;
    char first = line1.empty() ? 0 : line1[0];
    int looked = 1;
    while (!isDigit(first) && looked < 30) {
        const std::string t = shared::TrimAndCollapse(in.next(), ' ');
        ++looked;
        if (!t.empty()) first = t[0];
    }
    s.offset = looked - 1;
    const std::string_view sepLine = in.next();
    int k = 0;
    for (char c : sepLine)
        if (c == ',') k = 1;
        else if (c == ' ') k = 2;
        else if (c == '\t') k = 3;
        else if (c == ';') k = 4;
    // Without a separator no column can be told apart, BeatScope or not.
    if (k == 0) return s;
    s.sep = s.fileSep = ",\x20\t;"[k - 1];
    const std::string t = shared::TrimAndCollapse(shared::TrimAndCollapse(sepLine, ' '), '\t');
    int count = 0;
    for (char c : t) count += c == s.sep;
    s.columns = std::min(count + 1, kMaxFields);
    in.rewind();
    for (int i = 1; i <= 24; ++i) s.rows.push_back(splitFields(finoNormal(in.next(), s.sep), '\t', s.columns));
    s.ok = true;
    return s;
}

std::string finoName(const std::string& ext) { return "Finometer" TM " " + platform::sys::pathInText(ext); }

std::string checkText(TCsvKind kind, const std::string& ext) {
    switch (kind) {
    case TCsvKind::Excel:
        return "The selected file either is not an MS-Excel" TM " compatible file\r\n or the parameters were set incorrectly.";
    case TCsvKind::Nexfin:
        return "The selected file either is not a BMEYE" TM " Nexfin" TM
               " CSV compatible file\r\n or the parameters were set incorrectly.";
    default:
        return "The selected file either is not a " + finoName(ext) +
               " compatible file\r\n or the parameters were set incorrectly.";
    }
}

// Hours, minutes and seconds of a clock text or of seconds of the day, joined without leading zeros.
// False (fault set where the field is a number no day holds) when it is neither.
bool finoStart(const std::string& field, std::string& text, NumberFault& fault) {
    int64_t h = 0, m = 0, sec = 0;
    fault = NumberFault::NotANumber;
    if (const FieldNumber seconds = shared::ReadNumber(field); !seconds && !MayLeaveOut(seconds.fault)) {
        fault = seconds.fault;
        return false;
    } else if (seconds) {
        const double t = seconds.value;
        const int64_t whole = static_cast<int64_t>(std::floor(std::fmod(std::fabs(t), 86400.0)));
        h = whole / 3600;
        m = whole / 60 % 60;
        sec = whole % 60;
    } else {
        // The clock's hours and minutes are whole numbers, its seconds a decimal one, each read whole.
        auto whole = [](const std::string& t, int64_t& v) {
            const FieldNumber n = shared::ReadWholeNumber(t, -1e15, 1e15);
            v = static_cast<int64_t>(n.value);
            return n.ok();
        };
        const size_t c1 = field.find(':');
        if (c1 == std::string::npos || !whole(field.substr(0, c1), h)) return false;
        const size_t c2 = field.find(':', c1 + 1);
        if (c2 == std::string::npos || !whole(field.substr(c1 + 1, c2 - c1 - 1), m)) return false;
        std::string rest = field.substr(c2 + 1);
        if (rest.find('M') != std::string::npos) {
            const size_t b = rest.find(' ');
            const std::string mark = b == std::string::npos ? std::string() : rest.substr(b + 1);
            if (mark.find('P') != std::string::npos && h < 12) h += 12;
        }
        rest = rest.substr(0, rest.find(' '));
        const FieldNumber s = shared::ReadNumber(rest.substr(0, rest.find(':')));
        if (!s || std::fabs(s.value) > 1e12) return false;
        sec = static_cast<int64_t>(std::floor(std::nearbyint(s.value * 1000) / 1000));
    }
    text = std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(sec);
    return true;
}

} // namespace

TNoticeArgs CsvNotice(TCsvKind kind, const std::string& extension) {
    switch (kind) {
    case TCsvKind::Excel:
        return {"an MS-Excel" TM " CSV format",
                "",
                {"RRI-MS-Excel_example.CSV", "RRI-L_MS-Excel_example.CSV", "SARRI-MS-Excel_example.CSV",
                 "SARRI-MS-Excel_example.CSV", ""}};
    case TCsvKind::Nexfin:
        return {"a BMEYE" TM " Nexfin" TM " CSV format", "", {"RRI-Nexfin_example.CSV", "RRI-L_Nexfin_example.CSV", "", "", ""}};
    default:
        return {"a " + finoName(extension) + " format",
                "",
                {"RRI-Finometer_example.OUT", "RRI-L_Finometer-Beatscope_example.OUT", "", "", ""}};
    }
}

std::vector<std::string> CsvColumnNames(std::string_view bytes, TCsvKind kind, int64_t offset) {
    const TSniff s = sniff(bytes, kind);
    return s.ok ? ColumnNamesOf(bytes, offset, s.fileSep) : std::vector<std::string>{};
}

TCsvPreview CsvPreview(std::string_view bytes, TCsvKind kind, const TCsvSettings& settings) {
    TCsvPreview p;
    TSniff s = sniff(bytes, kind);
    if (!s.ok) {
        p.Notice = CsvNotice(kind, settings.Extension);
        return p;
    }
    p.Accepted = true;
    p.Columns = s.columns;
    p.Offset = kind == TCsvKind::Finometer ? s.offset : settings.Offset;
    const int limit = kind == TCsvKind::Finometer ? s.columns - 1 : s.columns;
    p.Column = std::max(1, std::min(settings.Column, limit));
    p.Rows = std::move(s.rows);
    for (auto& row : p.Rows)
        for (std::string& field : row)
            if (field.size() > kPreviewLineChars) field = PreviewLine(field);
    p.Separator = s.sep;
    return p;
}

TConversion ConvertCsv(std::string_view bytes, TCsvKind kind, const TCsvSettings& st, const TProgress& progress,
                       bool* markersTurnedOff) {
    TSniff s = sniff(bytes, kind);
    if (!s.ok) return NoticeOf(CsvNotice(kind, st.Extension));
    const bool fino = kind == TCsvKind::Finometer;
    const int n = s.columns;
    const int col = std::max(1, st.Column);
    if (fino && st.MarkersOn && st.MarkerColumn == st.Column)
        return DialogRefusalOf("The parameters are set incorrectly.\r\n\r\nThe marker column is the same as the signal column.");
    TCleaner& cl = s.cleaner;
    // A line's fields as views into one cleaned-line buffer; no allocation per line.
    std::string tmp, cleaned, number;
    std::vector<std::string_view> f(static_cast<size_t>(n));
    auto split = [&](std::string_view line, bool conversion) {
        if (fino) {
            finoNormalTo(line, s.sep, cleaned);
            splitViews(cleaned, '\t', n, f.data());
            return;
        }
        // The line that turns the separator to ';' is still split at the one before, as always.
        const char sep = cl.sep;
        if (conversion) cl.conversionTo(line, tmp, cleaned);
        else cl.checkTo(line, tmp, cleaned);
        splitViews(cleaned, sep, n, f.data());
    };
    // The chosen field read whole, a comma as its decimal point; `number` holds its text.
    auto valueOf = [&](double& v) {
        number.clear();
        if (col <= n) commaToPointTo(f[static_cast<size_t>(col - 1)], number);
        const FieldNumber r = shared::ReadNumber(number);
        if (r) v = r.value;
        return r;
    };

    // Plausibility of a sample of the chosen column.
    TLineReader in(bytes);
    for (int i = 0; i < st.Offset; ++i) in.next();
    const std::string_view lineA = in.next();
    std::string startText;
    if (kind == TCsvKind::Nexfin) {
        const std::string a = cl.check(lineA);
        const std::string first = a.substr(0, a.find(cl.sep));
        const FieldNumber ms = shared::ReadWholeNumber(first, 0, 1e15);
        if (!ms)
            return FailureOf("'" + first + "' is not a valid time in milliseconds: " +
                             shared::DescribeNumberFault(first, ms.fault) + " (line " + std::to_string(in.lineNumber()) +
                             ").");
        const int64_t sec = static_cast<int64_t>(ms.value) / 1000;
        startText = std::to_string(sec / 3600) + ":" + std::to_string(sec / 60 % 60) + ":" + std::to_string(sec % 60);
    } else if (fino) {
        const auto first = splitFields(finoNormal(lineA, s.sep), '\t', n);
        NumberFault fault = NumberFault::NotANumber;
        if (!finoStart(first[0], startText, fault))
            return FailureOf("'" + first[0] + "' is not a valid time" +
                             (MayLeaveOut(fault) ? std::string(".") : ": " + shared::DescribeNumberFault(first[0], fault) + ".") +
                             " (line " + std::to_string(in.lineNumber()) + ")");
    } else {
        cl.check(lineA);
    }
    int counter = 0;
    double b = 0, cv = 0;
    bool bValid = false, cValid = false;
    std::string bText, cText; // the sample pair's fields as read
    int64_t lastLine = 0;     // the last line of the file the check read
    const auto readSample = [&] {
        do {
            double x = 0;
            split(in.next(), false);
            bValid = valueOf(x).ok();
            b = bValid ? x : 0;
            bText = number;
            ++counter;
            split(in.next(), false);
            cValid = valueOf(cv).ok();
            cText = number;
            ++counter;
        } while (!cValid && counter < kSampleLines);
        lastLine = in.lineNumber();
    };
    // Whether the sample is plausible under a data format and gain: the reading's own and those the
    // judge may advise.
    const auto plausible = [&](int format, double g) {
        return cValid && counter < kSampleLines && !(format == 2 && (cv - b) * g < 0) &&
               !(format == 2 && (cv - b) * g > 3000) && !(format == 0 && cv * g < 10) && !(format == 1 && cv < 20);
    };
    readSample();
    if (in.stopped()) return in.refusal();
    const int fmt = st.DataFormat;
    // A single value no heart makes is left out wherever it stands: a sample that fails on one is
    // taken from the next pair instead, unless that fails too.
    const bool noHeartSample = cValid && (fmt == 1 ? cv == 0 : fmt == 0 && cv * st.Gain <= kShortestHeartInterval);
    if (noHeartSample && !plausible(fmt, st.Gain)) {
        const auto first = std::make_tuple(counter, b, cv, bValid, cValid, bText, cText, lastLine);
        readSample();
        if (in.stopped()) return in.refusal();
        if (!plausible(fmt, st.Gain)) std::tie(counter, b, cv, bValid, cValid, bText, cText, lastLine) = first;
    }
    // What failed the check: the lines and values of the sample, and the limit they miss.
    auto sampleText = [&]() -> std::string {
        const int64_t lineA = st.Offset + 1, lineC = lineA + counter, lineB = lineC - 1;
        const std::string column = " in Column " + std::to_string(col);
        const std::string gainText = "read with Gain " + platform::sys::limitText(st.Gain);
        if (!cValid || counter >= kSampleLines)
            return "The check reads the lines after line " + std::to_string(lineA) + " in pairs, up to line " +
                   std::to_string(std::min(lineC, lastLine)) + (lastLine < lineC ? " (the file's last)" : "") +
                   ", and finds " +
                   (cValid ? "the first number" + column + " on line " + std::to_string(lineC) +
                                 ", the second of the last pair: too late for a sample."
                           : "no number" + column + " on the second line of any pair.");
        const std::string atC = "line " + std::to_string(lineC) + " holds " + cText;
        if (fmt == 2) {
            const std::string atB = bValid ? "line " + std::to_string(lineB) + " holds " + bText
                                           : "line " + std::to_string(lineB) + " holds no number (read as 0)";
            const double step = (cv - b) * st.Gain;
            return "As running times" + column + ", " + atB + " and " + atC + ": " + gainText + ", they " +
                   (step < 0 ? "step back by " + platform::sys::limitText(-step) + " ms."
                             : "step by " + platform::sys::limitText(step) + " ms, more than 3000 ms.");
        }
        if (fmt == 1) return "As heart rates" + column + ", " + atC + ": a heart rate below 20 beats a minute.";
        return "As RR intervals" + column + ", " + atC + ": " + gainText + ", an interval of " +
               platform::sys::limitText(cv * st.Gain) + " ms, less than 10 ms.";
    };
    // A sample that fails is told after the whole column is judged: the judge's reason and fix, where
    // it knows them, follow the entry's own words.
    const bool implausible = !plausible(fmt, st.Gain);

    TConversion c;
    if (kind == TCsvKind::Nexfin) c.Rri = "0/0/00\t" + startText + "\r\n";
    if (fino) c.Rri = "1/1/00\t" + startText + "\r\n";
    ReserveRriLines(c.Rri, bytes);
    bool markersOn = fino && st.MarkersOn, turnedOff = false;
    std::vector<std::pair<double, std::string>> marks;
    in.rewind();
    for (int i = 0; i < st.Offset; ++i) in.next();
    TProgressTicker ticker(progress);
    // The interval between two running times is the whole part of what their decimals name.
    const TDecimalGain gain(st.Gain);
    TScaled prev;
    double cum = 0;
    bool havePrev = false;
    // An advice is followed as the user would follow it: by this conversion with its reading.
    TColumnJudge judge({fmt, st.Gain, col, true, plausible, TWrittenMs::Hundredths,
                        ColumnNameAt(ColumnNamesOf(bytes, st.Offset, s.fileSep), col),
                        AdviceFollower(st, [bytes, kind](const TCsvSettings& a) { return ConvertCsv(bytes, kind, a, {}); })});
    // A line whose column holds no number is left out, as the format has it, and told; one too large
    // to hold refuses the file.
    TLinesLeftOut leftOut;
    TNoHeartValues noHeart;
    const std::string columnName = "Column " + std::to_string(col);
    while (!in.eof()) {
        const std::string_view line = in.next();
        split(line, true);
        double v = 0;
        ticker.tick(in);
        if (const FieldNumber r = valueOf(v); !r) {
            if (auto refusal = leftOut.leaveOut(in.lineNumber(), line, columnName, number, r.fault)) return *refusal;
            continue;
        }
        leftOut.taken();
        judge.read(v);
        // A refused sample refuses the reading: only the judge's values are needed.
        if (implausible) continue;
        if (fmt != 1) v *= st.Gain;
        if (!(v >= 0)) v = 1.0;
        bool beat = false;
        if (fmt == 2) {
            TScaled now;
            gain.read(number, now);
            if (!fino && !(now.Value >= 0)) now = ScaledWhole(1);
            if (havePrev && now.Value < prev.Value) {
                judge.restart(in.lineNumber());
            } else if (havePrev) {
                double rr = WholePartOfDifference(now, prev);
                if (judge.cut(rr)) rr = kLongestConvertedInterval;
                cum += rr;
                AppendUsualLine(c.Rri, cum, rr);
                beat = true;
            }
            prev = now;
            havePrev = true;
        } else {
            if (fmt == 1) {
                if (v > 3000) v = 3000;
                v = v == 0 ? 0 : 60000.0 / v;
            } else if (judge.cut(v)) {
                v = kLongestConvertedInterval;
            }
            if (noHeart.leaveOut(in.lineNumber(), line, v, fmt == 1)) continue;
            cum += v;
            AppendUsualLine(c.Rri, cum, v);
            beat = true;
        }
        if (beat && markersOn && st.MarkerColumn >= 1 && st.MarkerColumn <= n) {
            const std::string_view text = f[static_cast<size_t>(st.MarkerColumn - 1)];
            if (!text.empty()) {
                commaToPointTo(text.substr(0, 80), number);
                marks.emplace_back(cum, number);
                if (marks.size() == 101) {
                    c.Warnings.push_back("Number of Event Markers is more than 100!\r\nThe file has either no MARKER "
                                         "column or the column number were set incorrectly.\r\rThe EMA file will not "
                                         "be created.");
                    markersOn = false;
                    marks.clear();
                    turnedOff = true;
                }
            }
        }
    }
    if (in.stopped()) return in.refusal();
    const std::optional<TConversion> refusal = judge.refusal();
    if (implausible)
        return DialogRefusalOf(checkText(kind, st.Extension) + "\r\n\r\n" + sampleText() +
                               (refusal && !judge.readNone() ? "\r\n\r\n" + refusal->Message : std::string()));
    if (refusal) return *refusal;
    if (markersTurnedOff && turnedOff) *markersTurnedOff = true;
    c.Notes = judge.notes();
    for (std::string& note : ColumnLeftOutNotes(leftOut, col, fmt)) c.Notes.push_back(std::move(note));
    for (std::string& note : noHeart.notes(col)) c.Notes.push_back(std::move(note));
    if (!marks.empty()) {
        c.HasEma = true;
        for (const auto& [t, text] : marks)
            AppendMarkerLine(c.Ema, WholeText(t), text);
    }
    return c;
}

} // namespace tavrin
