/*
 * Reads recordings stored as lines of text and converts one column of them to samples.
 * AnalyseTextFirstLine() finds the separator and the columns from the first data line and fills
 * the layout a TTextReader works with. parse() and preview() both go through readPreview(), which
 * counts the columns again and stores the result in layout_; convert() starts from that layout.
 * Each data line passes through CleanTextLine(), TextColumnField() and NumberNoBlanks() in this
 * order, and TextValueRefusal() words what is wrong with a value.
 */
#include "fileprep/import/TextRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "shared/StrCon.h"
#include "shared/TextPadding.h"

#include "fileprep/core/Variable.h"

namespace pramo {

const char* const kTxtTooShort = "Selected file is too short!";
const char* const kTxtWrongParameters = "or the parameters were set incorrectly.";
const char* const kTxtOffsetInvalid = "Invalid OFFSET entry!\r\n(OFFSET must be: 0 to 10000)";

namespace {

std::string collapseBlanks(const std::string& s) { return shared::TrimAndCollapse(s, ' '); }

bool signOrDigit(char c) { return c == '+' || c == '-' || (c >= '0' && c <= '9'); }

// Acts only on a line that begins or ends with a TAB, and then cuts up to the first or after the
// last sign or digit. "\t12\t7\t" becomes "12\t7"; a line of TABs alone becomes empty.
void cutAroundTabs(std::string& s) {
    if (!s.empty() && s.front() == '\t') {
        const auto p = std::find_if(s.begin(), s.end(), signOrDigit);
        s.erase(s.begin(), p);
    }
    if (!s.empty() && s.back() == '\t') {
        const auto p = std::find_if(s.rbegin(), s.rend(), signOrDigit);
        // base() points just behind the character found, so that character stays. When none is
        // found it is the start of the string and everything goes.
        s.erase(p.base(), s.end());
    }
}

// strchr() also matches the zero that ends the set, so zero bytes are removed as well.
std::string removeChars(const std::string& s, const char* set) {
    std::string out;
    for (char c : s)
        if (!std::strchr(set, c)) out += c;
    return out;
}

void commaToPoint(std::string& s) {
    for (char& c : s)
        if (c == ',') c = '.';
}

} // namespace

// Reads up to TextEnd() in pieces of 64 KiB; line and lineStart carry over from piece to piece, so
// the position stays right across their borders. An empty result means nothing was found or a read
// failed.
std::string TextBinaryDataNote(const ByteSource& src) {
    std::vector<unsigned char> buf(std::size_t(1) << 16);
    const std::uint64_t end = TextEnd(src);
    std::uint64_t line = 1, lineStart = 0;
    for (std::uint64_t pos = 0; pos < end;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), end - pos));
        if (!src.readExact(pos, buf.data(), n)) return {};
        for (std::size_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                ++line;
                lineStart = pos + i + 1;
            } else if (!shared::IsTextByte(buf[i], false)) {
                return "Line " + std::to_string(line) + " holds binary data (its character " +
                       std::to_string(pos + i - lineStart + 1) + " is the byte " + std::to_string(buf[i]) +
                       ", which no text holds); the recording cannot be converted.";
            }
        }
        pos += n;
    }
    return {};
}

TTextDialogLines TextDialogLines(const ByteSource& src) {
    TTextDialogLines d;
    LineReader lines(src);
    for (int i = 0; i < 101; ++i) {
        const auto line = lines.next();
        if (!line) break;
        // Counts lines, not signs: a line with several of them counts once.
        if (line->find('%') != std::string::npos) ++d.percentLines;
        d.lines.push_back(*line);
    }
    d.lines.push_back("... etc. ...");
    return d;
}

// Stops after 10001 lines, so a long file is not read to its end. Header and blank lines count
// too.
bool TextFileLongEnough(const ByteSource& src) {
    LineReader lines(src);
    int n = 0;
    while (n < 10001 && lines.next()) ++n;
    return n >= 10000;
}

// Gives either ok with a complete layout or one of three texts: note, valueRefusal or
// channelRefusal. Only the first field of the line is tested as a number.
TTextFirstLine AnalyseTextFirstLine(const ByteSource& src, int offsetLines, int ecgChannel) {
    TTextFirstLine r;
    LineReader lines(src);
    // When the file ends within the skipped lines, the line analysed below is empty.
    for (int i = 0; i < offsetLines; ++i) lines.next();
    std::string line = lines.next().value_or("");
    // Removing the marks lets a time in the first column pass as a number: 12:30:01 becomes
    // 123001.
    line = removeChars(collapseBlanks(line), "/:;AQV");
    commaToPoint(line);
    // The columns are counted without the separators that end the line: programs that end every line
    // with a TAB write no empty column after it, and the reader cuts that TAB off too.
    std::string copy = line;
    // For a line of separators alone the search gives npos, and npos + 1 is 0, so the whole copy
    // is erased.
    copy.erase(copy.find_last_not_of("\t ") + 1);
    // Starts as a single column without separator. The TAB is tested last and so outranks the
    // blank: in a line with both, the TAB separates and the blanks are dropped.
    std::uint8_t kind = 3;
    if (line.find(' ') != std::string::npos) kind = 2;
    if (line.find('\t') != std::string::npos) {
        kind = 0;
        line = removeChars(line, " ");
    }
    cutAroundTabs(line);
    const char sep = kTxtSeparators[kind];
    const std::string first = kind == 3 ? line : line.substr(0, line.find(sep));
    const auto separators = std::count(copy.begin(), copy.end(), sep);
    const shared::FieldNumber value = NumberNoBlanks(first);
    if (value.fault == shared::NumberFault::NotANumber || value.fault == shared::NumberFault::Empty) {
        r.note = kTxtWrongParameters;
        return r;
    }
    if (!value) {
        r.valueRefusal = TextValueRefusal(static_cast<std::uint64_t>(std::max(offsetLines, 0)) + 1, first, value, 1,
                                          kind == 3 ? 1 : static_cast<int>(separators) + 1);
        return r;
    }
    // 254 separators make 255 columns, the most the 8-bit column count can hold.
    if (kind != 3 && separators >= 255) {
        r.note = "The first data line holds more than 255 columns.";
        return r;
    }
    r.layout.TextSeparator = kind;
    const int columns = kind == 3 ? 1 : static_cast<int>(separators) + 1;
    r.layout.TextColumnCount = static_cast<std::uint8_t>(columns);
    if (ecgChannel > columns) {
        const std::string n = std::to_string(columns);
        r.channelRefusal = "The data lines of the file hold " + n + (columns == 1 ? " column" : " columns") +
                           ": there is no channel " + std::to_string(ecgChannel) + " to read the ECG from.\n" +
                           (columns == 1 ? std::string("Choose channel 1.") : "Choose a channel from 1 to " + n + ".");
        return r;
    }
    // A channel of 0 or less selects column 1; the upper end was checked above.
    r.layout.TextColumn = static_cast<std::uint8_t>(std::max(ecgChannel, 1));
    r.ok = true;
    return r;
}

// The TABs are cut last, after the marks are gone: "0,5;\t1,5\t" becomes "0.5\t1.5". Column
// numbers refer to the cleaned line, so it has to be made before a field is picked.
std::string CleanTextLine(const std::string& line) {
    std::string s = collapseBlanks(line);
    const auto b = s.find_first_not_of(' ');
    s.erase(0, b == std::string::npos ? s.size() : b);
    s = removeChars(s, ":;");
    commaToPoint(s);
    cutAroundTabs(s);
    return s;
}

std::string TextColumnField(const std::string& cleaned, const TTextLayout& L) {
    // A separator code above 3 is treated as 3, the single column, which keeps the index inside
    // the table.
    const char sep = kTxtSeparators[std::min<std::uint8_t>(L.TextSeparator, 3)];
    std::size_t start = 0;
    std::string field = cleaned;
    for (int col = 1; col <= L.TextColumnCount; ++col) {
        // No separator is looked for after the last column, so that one takes the rest of the
        // line: of "1\t2\t3" with two columns, column 2 is "2\t3".
        const std::size_t p = col < L.TextColumnCount ? cleaned.find(sep, start) : std::string::npos;
        field = cleaned.substr(std::min(start, cleaned.size()), p == std::string::npos ? std::string::npos : p - start);
        if (col == L.TextColumn) break;
        if (p == std::string::npos) {
            // The line ends before the wanted column. The field must be emptied, or the value of
            // an earlier column would be taken for it.
            field.clear();
            break;
        }
        start = p + 1;
    }
    commaToPoint(field);
    return field;
}

shared::FieldNumber TextColumnValue(const std::string& cleaned, const TTextLayout& L) {
    return NumberNoBlanks(TextColumnField(cleaned, L));
}

// Expects the line before cleaning. With several columns, text without a separator is passed over;
// with a single column such text counts as a data line and is refused as a value later.
bool TextLineHoldsNoSample(const std::string& line, const TTextLayout& L) {
    if (line.find_first_not_of(" \t,") == std::string::npos) return true;
    return L.TextColumnCount > 1 && line.find(kTxtSeparators[std::min<std::uint8_t>(L.TextSeparator, 3)]) == std::string::npos;
}

std::string TextValueRefusal(std::uint64_t line, const std::string& field, const shared::FieldNumber& value, int column,
                             int columns) {
    // An empty text means the value is accepted. NaN fails the comparison and infinity exceeds the
    // limit, so both are refused as well.
    if (value && std::fabs(value.value) <= kTxtLargestValue) return {};
    const std::string where = "Line " + std::to_string(line);
    const std::string inColumn = columns > 1 ? " in column " + std::to_string(column) : std::string();
    if (value.fault == shared::NumberFault::Empty)
        return where + " holds no value" + inColumn + ". The recording cannot be converted.";
    const std::string limit = std::to_string(static_cast<long long>(kTxtLargestValue));
    return where + " holds the value " + shared::ShownField(shared::TrimAndCollapse(field, ' ')) + inColumn + ", which " +
           (value ? "no recording holds: a sample is a number from -" + limit + " to " + limit
                  : shared::NumberFaultText(value.fault)) +
           ". The recording cannot be converted.";
}

std::string TTextReader::parse(const ByteSource& src, const TConversionSettings& st) {
    rate_ = st.rate;
    if (std::string e = CheckSampleRate(st.rate); !e.empty()) return e;
    // Looks at the first 4000 samples only; a bad value further on is found by convert().
    return dataRefusal(src, st);
}

// Uses a reader of its own, so the caller's layout is not changed. The rate stays unset because
// dataRefusal() does not look at it.
std::string TextDataRefusal(const ByteSource& src, const TTextLayout& layout, int offsetLines) {
    TTextReader reader(layout);
    TConversionSettings st;
    st.offset = offsetLines;
    st.channel = layout.TextColumn;
    return reader.dataRefusal(src, st);
}

std::string TTextReader::dataRefusal(const ByteSource& src, const TConversionSettings& st) {
    std::string refusal;
    const auto rows = readPreview(src, st, &refusal);
    // Comes before the length check: reading stops at a refused value, so the row is then short
    // for another reason.
    if (!refusal.empty()) return refusal;
    if (rows.front().size() < static_cast<std::size_t>(kPreviewLength))
        return "The file holds fewer than 4000 data lines after its header lines.";
    return {};
}

std::vector<std::vector<double>> TTextReader::preview(const ByteSource& src, const TConversionSettings& st) {
    return readPreview(src, st, nullptr);
}

// Reads up to 4000 samples and updates layout_ on the way. With a refusal text to fill it stops at
// the first value refused; with a null pointer nothing is refused and reading goes on.
std::vector<std::vector<double>> TTextReader::readPreview(const ByteSource& src, const TConversionSettings& st,
                                                          std::string* refusal) {
    std::vector<std::vector<double>> rows(1);
    LineReader lines(src);
    const auto skip = static_cast<long>(std::max(0.0, st.offset));
    std::uint64_t n = 0;
    // i is compared first, so no line is lost once enough are skipped. n counts the lines really
    // read, which keeps the line numbers in refusals right.
    for (long i = 0; i < skip && lines.next(); ++i) ++n;
    bool first = true;
    while (rows[0].size() < static_cast<std::size_t>(kPreviewLength)) {
        const auto line = lines.next();
        if (!line) break;
        ++n;
        // The lines the conversion passes over hold no sample here either.
        if (first ? line->find_first_not_of(" \t,") == std::string::npos : TextLineHoldsNoSample(*line, layout_)) continue;
        const std::string cleaned = CleanTextLine(*line);
        if (first) {
            // The column count is taken again from the first data line.
            const char sep = kTxtSeparators[std::min<std::uint8_t>(layout_.TextSeparator, 3)];
            const auto count = layout_.TextSeparator == 3 ? 0 : std::count(cleaned.begin(), cleaned.end(), sep);
            layout_.TextColumnCount = static_cast<std::uint8_t>(std::min<long>(count + 1, 255));
            // A channel beyond the last column is drawn back to it: 5 in a file of 3 columns reads
            // column 3.
            layout_.TextColumn = static_cast<std::uint8_t>(std::clamp(st.channel, 1, static_cast<int>(layout_.TextColumnCount)));
            first = false;
        }
        const std::string field = TextColumnField(cleaned, layout_);
        const shared::FieldNumber v = NumberNoBlanks(field);
        if (refusal) {
            *refusal = TextValueRefusal(n, field, v, layout_.TextColumn, layout_.TextColumnCount);
            if (!refusal->empty()) break;
        }
        // The limits apply to the preview alone; convert() passes values on without them.
        rows[0].push_back(std::clamp(v.value, -32000.0, 32000.0));
    }
    return rows;
}

TConversionOutcome TTextReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                        const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (std::string e = CheckSampleRate(st.rate); !e.empty()) {
        buf.fail(out, e);
        return out;
    }
    // Works on a copy, so the chosen channel does not alter the layout kept for later calls.
    TTextLayout L = layout_;
    L.TextColumn = static_cast<std::uint8_t>(std::clamp(st.channel, 1, static_cast<int>(L.TextColumnCount)));
    // A first pass over the whole file, for the progress display only. Header lines are counted
    // too, so the total is an estimate.
    std::uint64_t expected = 0;
    {
        LineReader count(src);
        while (const auto line = count.next())
            if (!line->empty()) ++expected;
    }
    // The zero adjustment is a percentage of the 4096 steps: 10 shifts the samples by 409.6.
    const double z = st.zeroAdjust * 4096.0 / 100.0;
    LineReader lines(src);
    const auto skip = static_cast<long>(std::max(0.0, st.offset));
    std::uint64_t n = 0;
    for (long i = 0; i < skip && lines.next(); ++i) ++n;
    TProgressCounter bar(progress, expected);
    // Lines of text without the separator between data lines: counted when a data line follows them
    // (the samples after them come one step earlier than their lines). Blank lines hold nothing.
    std::uint64_t passed = 0, firstPassed = 0, leftOut = 0, firstLeftOut = 0;
    while (const auto line = lines.next()) {
        ++n;
        if (TextLineHoldsNoSample(*line, L)) {
            // Lines before the first sample are not counted, and passed++ sees 0 only at the first
            // line of a run, whose number is kept.
            if (buf.count() > 0 && line->find_first_not_of(" \t,") != std::string::npos && passed++ == 0) firstPassed = n;
            continue;
        }
        if (passed > 0) {
            if (leftOut == 0) firstLeftOut = firstPassed;
            leftOut += passed;
            passed = 0;
        }
        const std::string field = TextColumnField(CleanTextLine(*line), L);
        const shared::FieldNumber v = NumberNoBlanks(field);
        // One refused value fails the whole conversion, since leaving it out would shift all later
        // samples in time.
        if (std::string why = TextValueRefusal(n, field, v, L.TextColumn, L.TextColumnCount); !why.empty()) {
            buf.fail(out, std::move(why));
            return out;
        }
        // The shift is added after the gain and so is not amplified: 100 inverted with gain 2 and
        // z = 409.6 gives 209.6.
        if (!buf.add((st.invert ? -v.value : v.value) * st.gain + z, out)) return out;
        bar.update(buf.count());
    }
    // The note is written only for a conversion that was completed.
    if (!buf.complete(st.rate, out)) return out;
    if (leftOut > 0) {
        const std::string sep = L.TextSeparator == 0 ? "TAB" : "blank";
        out.note = leftOut == 1 ? "Line " + std::to_string(firstLeftOut) + " holds no " + sep +
                                      " between columns, so no value in column " + std::to_string(L.TextColumn) +
                                      "; it was left out."
                                : std::to_string(leftOut) + " lines between the data lines hold no " + sep +
                                      " between columns, so no value in column " + std::to_string(L.TextColumn) +
                                      "; they were left out. The first is line " + std::to_string(firstLeftOut) + ".";
    }
    return out;
}

} // namespace pramo
