// PowerLab Chart text exports: evenly sampled lines of a time and channels; a channel holding the
// RR interval or heart rate gives one beat each time its text changes.
#include <cmath>

#include "analysis/core/RecordOrTable.h"
#include "analysis/interchange/NoHeartValues.h"
#include "analysis/interchange/Parsers.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
// The time of a line, the text before its first tab, with '.' or ',' as decimal separator.
FieldNumber timeOf(std::string_view line) {
    return shared::ReadNumber(line.substr(0, line.find('\t')), DecimalMark::PointOrComma);
}
bool numericLine(std::string_view line) { return timeOf(line).ok(); }
} // namespace

TNoticeArgs ChartNotice() {
    return {"a PowerLab" TM " Chart TXT format",
            "",
            {"RRI-PowerLab_example.TXT", "RRI-L_PowerLab_example.zip", "SARRI-PowerLab_example.TXT",
             "SARRI-PowerLab_example.zip", ""}};
}

TChartPreview ChartPreview(std::string_view bytes) {
    TChartPreview p;
    TLineReader in(bytes);
    std::vector<std::string> lines(32); // [1..31]
    const std::string_view first = in.next();
    lines[1] = first.find('\t') != std::string_view::npos ? shared::RemoveChar(first, ' ') : std::string(first);
    for (int i = 2; i <= 31; ++i) lines[static_cast<size_t>(i)] = shared::TrimAndCollapse(in.next(), ' ');
    int offset = -1;
    if (numericLine(lines[2])) offset = 0;
    else
        for (int l = 3; l <= 29 && offset < 0; ++l)
            if (numericLine(lines[static_cast<size_t>(l)])) offset = l - 1;
    if (offset < 0) return p;
    if (lines[static_cast<size_t>(offset + 2)].find('\t') == std::string::npos) return p;
    // Equal time steps over the kept lines.
    bool haveStep = false;
    double step = 0, prevT = 0; // tenths of a millisecond, whole numbers
    for (int l = offset + 2; l <= 31; ++l) {
        const std::string& s = lines[static_cast<size_t>(l)];
        // The format's check: a line whose time is no number (an empty line) counts as time 0, and
        // the steps are then unequal.
        const FieldNumber time = timeOf(s);
        const double t = std::nearbyint((time ? time.value : 0) * 10000);
        if (l > offset + 2) {
            if (haveStep && t - prevT != step) return p;
            step = t - prevT;
            haveStep = true;
        }
        prevT = t;
    }
    p.Accepted = true;
    p.Offset = offset;
    for (size_t i = 1; i < lines.size(); ++i) p.Memo.push_back(PreviewLine(lines[i]));
    return p;
}

std::vector<std::string> ChartColumnNames(std::string_view bytes, int64_t offset) {
    // The header's channel titles and their units, each a line whose first field names it.
    std::string_view titles, units;
    TLineReader in(bytes);
    for (int64_t i = 0; i < offset && !in.eof(); ++i) {
        const std::string_view line = in.next();
        const std::string_view first = TrimBlanks(line.substr(0, line.find('\t')));
        if (first == "ChannelTitle=") titles = line;
        else if (first == "UnitName=") units = line;
    }
    if (titles.empty()) return ColumnNamesOf(bytes, offset, '\t');
    const std::vector<std::string_view> names = HeadingNames(titles, '\t'), unitNames = HeadingNames(units, '\t');
    std::vector<std::string> out(names.size());
    for (size_t k = 1; k < names.size(); ++k) {
        out[k] = std::string(names[k]);
        if (unitNames.size() == names.size() && !unitNames[k].empty()) out[k] += " (" + std::string(unitNames[k]) + ")";
    }
    return out;
}

TConversion ConvertChart(std::string_view bytes, const TChartSettings& st, const TProgress& progress, int* columnUsed) {
    if (!ChartPreview(bytes).Accepted) return NoticeOf(ChartNotice());
    TLineReader in(bytes);
    for (int i = 0; i < st.Offset; ++i) in.next();
    const std::string firstData = shared::TrimAndCollapse(in.next(), ' ');
    int n = 1;
    for (char c : firstData) n += c == '\t';
    const int column = std::max(0, std::min(st.Column, n - 1));
    if (columnUsed) *columnUsed = column;
    in.rewind();
    for (int i = 0; i < st.Offset; ++i) in.next();
    TConversion c;
    TProgressTicker ticker(progress);
    std::string prevText, judgedText;
    double cum = 0;
    // The entry reads no running times. An advice is followed as the user would follow it: by this
    // conversion with its reading.
    TColumnJudge judge({st.DataFormat, st.Gain, column + 1, false, {}, TWrittenMs::Hundredths,
                        ColumnNameAt(ChartColumnNames(bytes, st.Offset), column + 1),
                        AdviceFollower(st, [bytes](const TChartSettings& a) { return ConvertChart(bytes, a, {}); })});
    // A line whose channel holds no number gives no beat, as the format has it, and is told; it is
    // left out as if it were not there, so the same value after it is no new beat. One too large to
    // hold refuses the file.
    TLinesLeftOut leftOut;
    TNoHeartValues noHeart;
    const std::string columnName = "Column " + std::to_string(column + 1);
    while (!in.eof()) {
        const std::string_view raw = in.next();
        const std::string line = shared::TrimAndCollapse(raw, ' ');
        ticker.tick(in.percent());
        // Field column + 1 of n: the last field keeps the rest of the line.
        size_t start = 0;
        bool present = true;
        for (int i = 0; i < column; ++i) {
            const size_t tab = line.find('\t', start);
            if (tab == std::string::npos) {
                present = false;
                break;
            }
            start = tab + 1;
        }
        std::string text;
        if (present) text = column == n - 1 ? line.substr(start) : line.substr(start, line.find('\t', start) - start);
        if (column > 0) text = shared::ReplaceAll(",", ".", text);
        const FieldNumber value = shared::ReadNumber(text);
        if (!value) {
            if (auto refusal = leftOut.leaveOut(in.lineNumber(), raw, columnName, text, value.fault)) return *refusal;
            continue;
        }
        leftOut.taken();
        if (text != prevText) {
            double v = value.value;
            // The judge reads one value a change of the text, whatever a gain leaves out.
            if (text != judgedText) judge.read(v);
            judgedText = text;
            if (st.DataFormat == 0) v *= st.Gain;
            if (!(v >= 0)) v = 1.0;
            if (st.DataFormat == 1) v = v == 0 ? 0 : 60000.0 / v;
            // A value no heart makes is left out as if it were not there, as a line of no number is.
            if (noHeart.leaveOut(in.lineNumber(), raw, v, st.DataFormat == 1)) continue;
            cum += v;
            c.Rri += Fixed2(cum) + " " + Fixed2(v) + "\r\n";
        }
        prevText = text;
    }
    if (in.stopped()) return in.refusal();
    if (auto refusal = judge.refusal()) return *refusal;
    c.Notes = leftOut.notes("in " + columnName);
    for (std::string& note : noHeart.notes(column + 1)) c.Notes.push_back(std::move(note));
    return c;
}

} // namespace tavrin
