// Plain text beat exports: header lines, then one beat a line in one of several columns separated
// by commas, semicolons, blanks or TABs; the separator and decimal separator are found by themselves.
#include <cmath>

#include "analysis/core/FileOpen.h"
#include "analysis/core/HeartRange.h"
#include "analysis/interchange/NoHeartValues.h"
#include "analysis/interchange/Parsers.h"
#include "shared/StrCon.h"

namespace tavrin {

namespace {
// The lines after the first line of beats in which the chosen column must hold a number.
constexpr int kTextCheckLines = 28;

// Blanks, then TABs trimmed and collapsed; tmp holds the first step.
void bothTo(std::string_view line, std::string& tmp, std::string& out) {
    shared::TrimAndCollapseTo(line, ' ', tmp);
    shared::TrimAndCollapseTo(tmp, '\t', out);
}

// The text of one column of a cleaned line, commas as points (the decimal separator may be either),
// without the double quotes that may enclose it. It is read whole: its characters are not picked
// apart, so "12abc" or "20:00:00" is no number, not 12 or 200000. The buffers live from line to
// line, so a line costs no allocation.
class TColumn {
public:
    TColumn(char sep, int count, int index) : sep_(sep), count_(count), index_(index) {}

    std::string_view of(std::string_view raw, bool dropBlanks) {
        // A line without TABs (the usual one) is done after the blanks.
        shared::TrimAndCollapseTo(raw, ' ', tmp_);
        std::string& cleaned = tmp_.find('\t') == std::string::npos ? tmp_ : line_;
        if (&cleaned == &line_) shared::TrimAndCollapseTo(tmp_, '\t', line_);
        if (dropBlanks) std::erase(cleaned, ' ');
        const std::string_view line = cleaned;
        std::string_view f;
        if (count_ == 1) f = line;
        else {
            size_t start = 0;
            bool present = true;
            for (int i = 0; i < index_; ++i) {
                const size_t at = line.find(sep_, start);
                if (at == std::string_view::npos) {
                    present = false;
                    break;
                }
                start = at + 1;
            }
            if (present) f = index_ == count_ - 1 ? line.substr(start) : line.substr(start, line.find(sep_, start) - start);
        }
        field_.resize(f.size());
        char* out = field_.data();
        for (char c : f)
            if (c != '"') *out++ = c == ',' ? '.' : c;
        return {field_.data(), size_t(out - field_.data())};
    }

private:
    char sep_;
    int count_, index_;
    std::string tmp_, line_, field_;
};

// How the fields of a cleaned first line of beats are separated: 0 none, 1 commas (also a comma
// followed by a blank), 2 semicolons, 3 blanks, 4 tabs.
int separatorKind(std::string_view L) {
    int kind = 0;
    if (L.find(' ') != std::string_view::npos) kind = 3;
    if (L.find(',') != std::string_view::npos && L.find(' ') != std::string_view::npos) {
        size_t start = 0;
        while (true) {
            const size_t at = L.find(',', start);
            if (at == std::string_view::npos) break;
            if (at + 1 < L.size() && L[at + 1] == ' ') kind = 1;
            start = at + 1;
        }
    }
    if (L.find(',') != std::string_view::npos && L.find(' ') == std::string_view::npos) kind = 1;
    if (L.find(';') != std::string_view::npos) kind = 2;
    if (L.find('\t') != std::string_view::npos) kind = 4;
    return kind;
}

// "sum rr": the sum as the default real text, the interval whole.
void appendLine(std::string& rri, double sum, double rr) {
    AppendDefaultReal(rri, sum);
    rri += ' ';
    AppendWholeText(rri, rr);
    rri += "\r\n";
}
} // namespace

TNoticeArgs TextNotice() {
    return {"a TEXT format",
            "",
            {"RRI-TEXT_example.TXT", "RRI-L_TEXT_example.TXT", "SARRI-TEXT_example.TXT", "", ""}};
}

TTextPreview TextPreview(std::string_view bytes) {
    TTextPreview p;
    TLineReader in(bytes);
    std::vector<std::string> lines;
    while (!in.eof() && lines.size() < kTextEntryLeastLines) lines.push_back(shared::TrimAndCollapse(in.next(), ' '));
    if (lines.size() < kTextEntryLeastLines) return p;
    if (shared::ContainsWord("Study", lines[0])) return p;
    {
        const std::string& l = lines[0];
        const size_t b1 = l.find(' ');
        const size_t b2 = b1 == std::string::npos ? b1 : l.find(' ', b1 + 1);
        if (b2 != std::string::npos && l.find(' ', b2 + 1) == std::string::npos &&
            l.substr(b1 + 1, b2 - b1 - 1) == l.substr(b2 + 1))
            return p;
    }
    if (lines[3] == "Patient demographics") return p;
    p.Accepted = true;
    in.rewind();
    for (int i = 0; i < 31; ++i) p.Memo.push_back(PreviewLine(in.next()));
    return p;
}

std::vector<std::string> TextColumnNames(std::string_view bytes, int64_t offset) {
    TLineReader in(bytes);
    std::string_view raw;
    for (int64_t i = 0; i <= offset; ++i) raw = in.next();
    std::string tmp, L;
    bothTo(raw, tmp, L);
    const int kind = separatorKind(L);
    return ColumnNamesOf(bytes, offset, kind == 0 ? 0 : ",; \t"[kind - 1]);
}

TConversion ConvertText(std::string_view bytes, const TTextSettings& st, const TProgress& progress, int* columnUsed) {
    if (!TextPreview(bytes).Accepted) return NoticeOf(TextNotice());
    TLineReader in(bytes);
    std::string_view raw;
    for (int i = 0; i <= st.Offset; ++i) raw = in.next();
    std::string tmp, L;
    bothTo(raw, tmp, L);
    const int kind = separatorKind(L);
    const char sep = kind == 0 ? 0 : ",; \t"[kind - 1];
    int count = 1;
    if (kind != 0)
        for (char c : L) count += c == sep;
    const int column = std::min(std::max(st.Column, 0), count - 1);
    if (columnUsed) *columnUsed = column;

    TColumn field(sep, count, column);
    bool found = false;
    for (int i = 0; i < kTextCheckLines && !found; ++i) {
        found = shared::ReadNumber(field.of(in.next(), false)).ok();
    }
    if (in.stopped()) return in.refusal();
    if (!found) {
        // What the entry made of the lines, and where a comma row with a blank in a field (a date and
        // a clock) was split at that blank, the entry that reads its fields.
        const char* const by[] = {"", "commas", "semicolons", "blanks", "tabs"};
        std::string why = "Column " + std::to_string(column + 1) + " holds no number on the " +
                          std::to_string(kTextCheckLines) + " lines after line " + std::to_string(st.Offset + 1) + ", " +
                          (kind == 0 ? std::string("read whole as line ") + std::to_string(st.Offset + 1) + " is"
                                     : std::string("split at ") + by[kind] + " as line " + std::to_string(st.Offset + 1) +
                                           " is into " + std::to_string(count) + " columns") +
                          ": \"" + std::string(Cut80(raw)) + "\".";
        if (kind == 3 && L.find(',') != std::string::npos)
            why += std::string(" Its fields are separated by commas, one of them holding a blank: File > Open reads "
                               "such rows under \"") + kExcelEntry + "\".";
        else
            why += " Choose the offset of the first line of beats and the column that holds them.";
        return DialogRefusalOf(why);
    }

    in.rewind();
    for (int i = 0; i < st.Offset; ++i) in.next();
    TConversion c;
    ReserveRriLines(c.Rri, bytes);
    TProgressTicker ticker(progress);
    // Whole parts are taken of the values the decimals name: 1.019 s x 1000 is 1019 ms.
    const TDecimalGain gain(st.DataFormat == 1 ? 1.0 : st.Gain);
    double C = 0;
    TScaled x, prev;
    bool first = true;
    // The entry writes whole ms. An advice is followed as the user would follow it: by this conversion
    // with its reading.
    TColumnJudge judge({st.DataFormat, st.Gain, column + 1, true, {}, TWrittenMs::Whole,
                        ColumnNameAt(ColumnNamesOf(bytes, st.Offset, sep), column + 1),
                        AdviceFollower(st, [bytes](const TTextSettings& a) { return ConvertText(bytes, a, {}); })});
    // A line whose column holds no number is left out, as the format has it, and told; one too large
    // to hold refuses the file.
    TLinesLeftOut leftOut;
    TNoHeartValues noHeart;
    const std::string columnName = "Column " + std::to_string(column + 1);
    while (!in.eof()) {
        const std::string_view line = in.next();
        const std::string_view f = field.of(line, kind == 4);
        ticker.tick(in);
        if (const FieldNumber n = gain.read(f, x); !n) {
            if (auto refusal = leftOut.leaveOut(in.lineNumber(), line, columnName, f, n.fault)) return *refusal;
            continue;
        }
        leftOut.taken();
        judge.read(x.Read);
        if (x.Value < 0) x = ScaledWhole(1);
        if (st.DataFormat == 2) {
            if (!first && x.Value < prev.Value) {
                judge.restart(in.lineNumber());
            } else if (!first) {
                double rr = WholePartOfDifference(x, prev);
                // A time repeated (or less than a ms on) makes no interval: the next is counted from the
                // time before it.
                if (!(rr > 0) && noHeart.leaveOut(in.lineNumber(), line, rr, false)) continue;
                if (judge.cut(rr)) rr = kLongestConvertedInterval;
                C += rr;
                appendLine(c.Rri, C, rr);
            }
        } else {
            double rr = 0;
            if (st.DataFormat == 1) {
                const double v = x.Value > 3000 ? 3000 : x.Value;
                rr = v == 0 ? 0 : std::trunc(60000.0 / v);
            } else {
                rr = judge.cut(x.Value) ? kLongestConvertedInterval : WholePart(x);
            }
            if (noHeart.leaveOut(in.lineNumber(), line, rr, st.DataFormat == 1)) continue;
            C += rr;
            appendLine(c.Rri, C, rr);
        }
        prev = x;
        first = false;
    }
    if (in.stopped()) return in.refusal();
    if (auto refusal = judge.refusal()) return *refusal;
    c.Notes = judge.notes();
    for (std::string& note : ColumnLeftOutNotes(leftOut, column + 1, st.DataFormat)) c.Notes.push_back(std::move(note));
    for (std::string& note : noHeart.notes(column + 1)) c.Notes.push_back(std::move(note));
    return c;
}

} // namespace tavrin
