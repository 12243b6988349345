/*
 * Turns per-segment results into a matrix of ready-made strings and turns that matrix into save
 * text. The 1-based column number ties the code together: the header texts, the check-box list,
 * the band lookup and the value formatting all switch on it, so moving a column means changing
 * each of them alike. BuildResultsTable picks the ticked columns, writes two header rows and then
 * one row per segment. ResultsFileText puts the settings in front where the kind asks for them and
 * leaves the table to ExportTableText. FitHeadingRows works apart from the matrix, on one heading
 * and its unit.
 */
#include "analysis/timefreq/FFTresTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "analysis/core/TimeSegments.h"
#include "analysis/frame/FrameText.h"
#include "analysis/timefreq/FFTSeqSeries.h"
#include "analysis/timefreq/PodatkiTabele.h"

namespace tavrin {

namespace {

// The order is the band index used throughout: BuildResultsTable reads index 2 as LF and 3 as HF
// for the ratios.
const char* const kBands[5] = {"ULF", "VLF", "LF", "HF", "VHF"};

// Fixed notation of a huge value can need more than the 64 characters, since 1e60 alone has 61
// digits. to_chars then reports an error and the value is written in scientific notation instead.
std::string fixed(double v, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) return std::string(buf, r.ptr);
    const auto e = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals);
    return std::string(buf, e.ptr);
}
const std::string kNone = "---";
// Only a denominator of exactly zero gives the dashes, which keeps "inf" and "nan" from a division
// by zero out of the table.
std::string quotient(double q, double d, int decimals = 3) { return d == 0 ? kNone : fixed(q / d, decimals); }
std::string defined(double v) { return std::isnan(v) ? kNone : fixed(v, 3); }

// Headers and units of the 42 columns for the quantity `m`.
void headers(int m, int nn, std::array<std::string, kResultsColumns + 1>& head,
             std::array<std::string, kResultsColumns + 1>& unit) {
    const std::string u = "(" + SeriesUnits[m] + ")";
    const std::string a = SeriesAbbrevs[m];
    const std::pair<std::string, std::string> fixedCols[] = {
        {"Mean " + a, u}, {"Mean d" + a, u}, {"95% Conf.I.", u}, {"99% Conf.", u}, {"Std. Dev.", u},
        {"Std. Err.", u}, {"RMSSD", u},      {"pNN" + std::to_string(nn), "(%)"},
        {"SD1", "(ms)"},  {"SD2", "(ms)"},   {"SD1", "(n.u.)"}, {"SD2", "(n.u.)"}, {"SD1/SD2", ""},
        {"CSI", ""},      {"CVI", ""}};
    // Slot 0 of both arrays stays empty so that they can be indexed by column number; std::tie
    // unpacks each pair into heading and unit.
    for (int k = 1; k <= 15; ++k) std::tie(head[k], unit[k]) = fixedCols[k - 1];
    for (int b = 0; b < 5; ++b) {
        // Four columns per band from 16 on: LF (b = 2) takes 24 for Fmax and 25 to 27 for its
        // power in three units. ColumnBand inverts this formula.
        const int k = 16 + 4 * b;
        const std::string band = kBands[b];
        head[k] = band + " Fmax";
        unit[k] = "(Hz)";
        head[k + 1] = head[k + 2] = head[k + 3] = band + " Power";
        unit[k + 1] = "(ms*ms)";
        unit[k + 2] = "(n.u.)";
        unit[k + 3] = "(%)";
    }
    const std::pair<std::string, std::string> tail[] = {{"Tot. Power", "(ms*ms)"}, {"Tot. Power", "(n.u.)"},
                                                        {"LF/HF", " "},           {"LF/(LF+HF)", " "},
                                                        {"HF/(LF+HF)", " "},      {"CCVLF", "(%)"},
                                                        {"CCVHF", "(%)"}};
    for (int k = 36; k <= 42; ++k) std::tie(head[k], unit[k]) = tail[k - 36];
}

// Replaces character for character, so the cell keeps its length.
std::string cleanCell(const std::string& c, char separator) {
    if (c.find(separator) == std::string::npos) return c;
    std::string out = c;
    for (char& ch : out)
        if (ch == separator) ch = ' ';
    return out;
}

} // namespace

// The range test comes before the division because integer division truncates toward zero: column
// 13 would give -3 / 4 = 0 and pass for ULF. Column 27 gives 11 / 4 = 2, LF.
int ColumnBand(int column) { return column >= 16 && column <= 35 ? (column - 16) / 4 : -1; }

// Built once, on the first call. The names stand in column order, so entry k - 1 belongs to column
// k, while the option comes from the number inside the name: "t9" is column 16 with option 214,
// "p3" is column 11 with option 283.
const std::array<TResultsBox, kResultsColumns>& ResultsBoxes() {
    static const std::array<TResultsBox, kResultsColumns> boxes = [] {
        static const char* const names[kResultsColumns] = {
            "t1",  "t2",  "t3",  "t4",  "t5",  "t6",  "t7",  "t8",  "p1",  "p2",  "p3",  "p4",  "p5",  "p6",
            "p7",  "t9",  "t10", "t11", "t12", "t13", "t14", "t15", "t16", "t17", "t18", "t19", "t20", "t21",
            "t22", "t23", "t24", "t25", "t26", "t27", "t28", "t29", "t30", "t31", "t32", "t33", "t34", "t35"};
        std::array<TResultsBox, kResultsColumns> b{};
        for (int k = 1; k <= kResultsColumns; ++k) {
            const char* n = names[k - 1];
            const int number = std::atoi(n + 1);
            int option = n[0] == 'p' ? 280 + number : 205 + number;
            // These two leave the 205 + n run, which would have given them 239 and 240.
            if (n[0] == 't' && number == 34) option = 253;
            if (n[0] == 't' && number == 35) option = 254;
            b[static_cast<std::size_t>(k - 1)] = {n, option, k};
        }
        return b;
    }();
    return boxes;
}

TResultsTable BuildResultsTable(const TResultsTableInput& in) {
    // Every mode other than 2 is treated as RR, so m is a valid row index of 1 or 2.
    const int m = in.mode == 2 ? 2 : 1;
    std::vector<int> shown;
    for (int k = 1; k <= kResultsColumns; ++k)
        if (in.columns[static_cast<std::size_t>(k)]) shown.push_back(k);

    TResultsTable t;
    t.cols = 1 + static_cast<int>(shown.size());
    // A negative count yields just the two header rows instead of a negative size.
    t.rows = std::max(0, in.count) + 2;
    t.cells.assign(static_cast<std::size_t>(t.cols * t.rows), std::string());

    std::array<std::string, kResultsColumns + 1> head, unit;
    headers(m, in.nnThreshold, head, unit);
    auto cell = [&t](int c, int r) -> std::string& { return t.cells[static_cast<std::size_t>(r * t.cols + c)]; };
    cell(0, 0) = "Time";
    cell(0, 1) = in.timeAxisHMS ? "(h:m:s)" : "(s)";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        cell(static_cast<int>(i) + 1, 0) = head[static_cast<std::size_t>(shown[i])];
        cell(static_cast<int>(i) + 1, 1) = unit[static_cast<std::size_t>(shown[i])];
    }

    // Seconds between segment starts: a length of 300 with a step of 50 % gives 150.
    const double spacing = in.segmentLength * in.segmentStep / 100.0;
    // An all-default object stands in for missing statistics, so the reads through seg below need
    // no null test; the dashes are decided by haveSeg.
    static const TSegmentStats kNoStats{};
    // Without segment statistics the columns made of them are not defined.
    const bool haveSeg = in.seg != nullptr;
    const TSegmentStats* seg = haveSeg ? in.seg : &kNoStats;
    const TSegmentBandArrays& bands = in.bands;
    // A band array that is empty or too short reads as 0 instead of being indexed out of range.
    auto at = [](std::span<const double> a, int s) {
        return s >= 0 && static_cast<std::size_t>(s) < a.size() ? a[static_cast<std::size_t>(s)] : 0.0;
    };
    char timeBuf[64];
    for (int j = 1; j <= in.count; ++j) {
        // Three indexes run side by side: j is the place in the selection and indexes the
        // statistics, s is the grid number and indexes the band arrays, row skips the headers.
        // With firstSegment 4, j = 1 gives k = 4, s = 5 and row 2; mixing up j and s would pair
        // the spectrum of one segment with the statistics of another.
        const int k = in.firstSegment + j - 1; // 0-based grid index
        const int s = k + 1;                   // grid number
        const int row = j + 1;
        const double centre = spacing * k + in.segmentLength / 2.0;
        if (in.timeAxisHMS) {
            // The start time is a fraction of a day, so the centre in seconds is divided by 86400
            // here; the other branch converts the start to seconds instead.
            cell(0, row) = ClockHms(in.recordingStartTime + centre / 86400.0);
        } else {
            std::snprintf(timeBuf, sizeof timeBuf, "%5.0f", in.recordingStartTime * 86400.0 + centre);
            cell(0, row) = timeBuf;
        }
        const std::size_t jj = static_cast<std::size_t>(j);
        // The statistics arrays are read only up to kMaxSegmentSlots. Each read tests this first,
        // and later segments take 0.
        const bool inSlots = j <= kMaxSegmentSlots;
        const double sd1 = inSlots ? seg->SegPoincareSD[1][jj] : 0.0;
        const double sd2 = inSlots ? seg->SegPoincareSD[2][jj] : 0.0;
        const double meanRR = inSlots ? seg->SegMean[1][jj] : 0.0;
        const double p2 = at(bands.power[2], s), p3 = at(bands.power[3], s);
        const double total = at(bands.totalPower, s), totalNU = at(bands.totalPowerNU, s);
        const bool nuDefined = s >= 0 && static_cast<std::size_t>(s) < bands.nuDefined.size() &&
                               bands.nuDefined[static_cast<std::size_t>(s)] != 0;
        // A segment of fewer than two beats (a pause) has no values: its spectrum would be made of
        // the interpolation alone.
        const bool empty = SegmentWithoutBeats(in.seg, j);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const int c = shown[i];
            std::string v;
            // Columns 41 and 42 belong here too, because they divide by the segment's mean RR.
            if (empty || (!haveSeg && (c <= 15 || c >= 41))) {
                v = kNone;
            } else if (c <= 8) {
                // The order must match columns 1 to 8, as c - 1 picks the array and m its RR or HR
                // row.
                const TSegmentSeries* arrays[8] = {&seg->SegMean,   &seg->SegMeanDNN, &seg->SegConf95, &seg->SegConf99,
                                                   &seg->SegSD,     &seg->SegStdErr,  &seg->SegRMSSD,  &seg->SegPNN};
                v = fixed(inSlots ? (*arrays[c - 1])[static_cast<std::size_t>(m)][jj] : 0.0, 3);
            } else if (c <= 15) {
                switch (c) {
                case 9: v = fixed(sd1, 3); break;
                case 10: v = fixed(sd2, 3); break;
                case 11: v = fixed(inSlots ? seg->SegPoincareSDnu[1][jj] : 0.0, 3); break;
                case 12: v = fixed(inSlots ? seg->SegPoincareSDnu[2][jj] : 0.0, 3); break;
                case 13: v = defined(SegmentPoincareIndices(sd1, sd2).Ratio); break;
                case 14: v = defined(SegmentPoincareIndices(sd1, sd2).CSI); break;
                default: v = defined(SegmentPoincareIndices(sd1, sd2).CVI);
                }
            } else if (c <= 35) {
                const int b = ColumnBand(c);
                // The position within the band's group of four: column 27 gives 11 % 4 = 3, the
                // percentage of total power.
                switch ((c - 16) % 4) {
                case 0: v = fixed(at(bands.peak[b], s), 3); break;
                case 1: v = fixed(at(bands.power[b], s), 3); break;
                case 2: v = nuDefined ? fixed(at(bands.powerNU[b], s), 3) : kNone; break;
                default: v = quotient(100.0 * at(bands.power[b], s), total, 2);
                }
            } else {
                switch (c) {
                case 36: v = fixed(total, 3); break;
                case 37: v = nuDefined ? fixed(totalNU, 3) : kNone; break;
                // Without HF power all three ratios show dashes, even where LF/(LF+HF) could be
                // computed. With LF 300 and HF 100 they read 3.000, 0.750 and 0.250.
                case 38: v = p3 == 0 ? kNone : fixed(p2 / p3, 3); break;
                case 39: v = p3 == 0 ? kNone : quotient(p2, p2 + p3); break;
                case 40: v = p3 == 0 ? kNone : quotient(p3, p2 + p3); break;
                // The divisor is the mean RR in HR mode as well: a power of 400 with a mean of 800
                // gives 20 * 100 / 800 = "2.500".
                case 41: v = quotient(std::sqrt(p2) * 100.0, meanRR); break;
                default: v = quotient(std::sqrt(p3) * 100.0, meanRR);
                }
            }
            cell(static_cast<int>(i) + 1, row) = std::move(v);
        }
    }
    return t;
}

std::string ExportTableText(const TResultsTable& t, char separator, bool headers) {
    std::string out;
    out.reserve(t.cells.size() * 9);
    // Starting at row 2 skips the headings and the units together.
    for (int r = headers ? 0 : 2; r < t.rows; ++r) {
        for (int c = 0; c < t.cols; ++c) {
            out += cleanCell(t.at(c, r), separator);
            out += separator;
        }
        out += "\r\n";
    }
    return out;
}

std::string ResultsFileText(int kind, const TResultsTable& t, const TSettingsGrid& g, bool headers) {
    const char sep = kind >= 3 ? ',' : '\t';
    std::string out;
    // Each line joins a label and its value directly, without separator or cleaning, one column
    // pair after the other: 3 * 8 = 24 lines. Kind 4 instead runs across all six columns per line
    // and cleans each cell.
    if (kind == 2) {
        for (int pair = 0; pair < 3; ++pair)
            for (int r = 0; r < 8; ++r) out += g[2 * pair][r] + g[2 * pair + 1][r] + "\r\n";
        out += "\r\n";
    } else if (kind == 4) {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 6; ++c) {
                out += cleanCell(g[c][r], sep);
                out += sep;
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    out += ExportTableText(t, sep, headers);
    return out;
}

std::string ResultsFileName(const std::string& chosen, int kind) {
    const std::size_t slash = chosen.find_last_of('/');
    const std::size_t dot = chosen.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/res" has no extension and becomes
    // "/a.b/res.txt", while "res.dat" becomes "res.txt" for kind 1.
    const bool ownDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string ext = kind >= 3 ? ".csv" : ".txt";
    // The kind's own extension stays as the user typed it ("res.TXT").
    if (ownDot && chosen.size() - dot == ext.size() &&
        std::equal(ext.begin(), ext.end(), chosen.begin() + static_cast<std::ptrdiff_t>(dot),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        return chosen;
    return (ownDot ? chosen.substr(0, dot) : chosen) + ext;
}

THeadingRows FitHeadingRows(const std::string& heading, const std::string& unit,
                            const std::function<bool(const std::string&)>& fits) {
    if (fits(heading)) return {heading, unit};
    // Some units are a single blank; they count as none, so nothing is appended to the tail.
    const bool hasUnit = unit.find_first_not_of(' ') != std::string::npos;
    auto below = [&](const std::string& tail) { return hasUnit ? tail + " " + unit : tail; };
    // Breaks from the last: the second row takes as little as it can.
    for (std::size_t at = heading.size(); at-- > 1;) {
        std::string top, tail;
        if (heading[at] == ' ') top = heading.substr(0, at), tail = heading.substr(at + 1);
        else if (heading[at - 1] == '/') top = heading.substr(0, at), tail = heading.substr(at);
        else continue;
        if (top.empty() || tail.empty()) continue;
        if (fits(top) && fits(below(tail))) return {top, below(tail)};
    }
    // Shorten words: the longest first, the first word (the band's name) last.
    std::vector<std::string> words;
    for (std::size_t p = 0; p <= heading.size();) {
        const std::size_t e = std::min(heading.find(' ', p), heading.size());
        words.push_back(heading.substr(p, e - p));
        p = e + 1;
    }
    auto joined = [&] {
        std::string t;
        for (const std::string& w : words) t += (t.empty() ? "" : " ") + w;
        return t;
    };
    // Ignores one closing full stop, so "Pow." counts as 3 and an already shortened word competes
    // fairly with the others.
    auto letters = [](const std::string& w) { return w.size() - (!w.empty() && w.back() == '.' ? 1 : 0); };
    for (;;) {
        std::size_t pick = words.size();
        // Scanning from the right with a strict comparison picks the rightmost of equally long
        // words. The first word is taken only when no other has more than one letter left; pick ==
        // words.size() means none was found.
        for (std::size_t k = words.size(); k-- > 0;) {
            if (letters(words[k]) <= 1 || (k == 0 && words.size() > 1 && pick < words.size())) continue;
            if (pick == words.size() || letters(words[k]) > letters(words[pick])) pick = k;
        }
        if (pick == words.size()) break;
        // One letter goes per round, so the loop must end: "Power" becomes "Powe." and then
        // "Pow.". Stops exposed by the cut are removed first, so "Conf.I." becomes "Conf." and not
        // "Conf..".
        std::string cut = words[pick].substr(0, letters(words[pick]) - 1);
        while (cut.size() > 1 && cut.back() == '.') cut.pop_back();
        words[pick] = cut + ".";
        if (fits(joined())) return {joined(), unit};
    }
    // Reached when nothing can be shortened further; the shortest form is returned although it
    // does not fit.
    return {joined(), unit};
}

} // namespace tavrin
