// Zephyr BioHarness RR exports: a header line naming "Timestamp", then a time stamp and an RR
// interval in whole ms a line; the first data line gives the start time only.
#include "analysis/interchange/Parsers.h"
#include "shared/StrCon.h"

#define TM "\x99"

namespace tavrin {

namespace {
TNoticeArgs zephyrNotice() {
    return {"a Biopac" TM " Zephyr BioHarness" TM " CSV format",
            "",
            {"RRI-BioHarness_example.CSV", "RRI-L_BioHarness_example.CSV", "", "", ""}};
}
char separatorOf(std::string_view line) {
    char sep = 0;
    for (char c : line)
        if (c == ',' || c == ';') sep = c;
    return sep;
}
} // namespace

TConversion ConvertZephyr(std::string_view bytes) {
    TLineReader in(bytes);
    in.next();
    const std::string_view header = in.next();
    const char sep = separatorOf(header);
    if (!sep) return NoticeOf(zephyrNotice());
    const size_t at = header.find(sep);
    if (header.substr(0, at) != "Timestamp") return NoticeOf(zephyrNotice());
    // The raw ECG export has an ECG column.
    if (shared::FindWordPos("ECG", header.substr(at + 1), shared::MakeCharSet(" ,;\"")) > 0)
        return NoticeOf(zephyrNotice());
    std::string first(in.next());
    if (in.stopped()) return in.refusal();
    const char dataSep = separatorOf(first);
    if (!dataSep) return NoticeOf(zephyrNotice());
    while (!first.empty() && first.front() == '"') first.erase(0, 1);
    while (!first.empty() && first.back() == '"') first.pop_back();
    std::string collapsed;
    for (char c : first)
        if (!(c == '"' && !collapsed.empty() && collapsed.back() == '"')) collapsed += c;
    const std::string stamp = collapsed.substr(0, collapsed.find(dataSep));

    const std::string date = stamp.substr(0, stamp.find(' '));
    const size_t blank = stamp.find(' ');
    std::string time = blank == std::string::npos ? std::string() : stamp.substr(blank + 1);
    time = time.substr(0, time.find('.'));
    const std::string bad = "Line 3: '" + stamp + "' is not a valid time stamp.";
    if (date.find('.') != std::string::npos || stamp.find('.') == std::string::npos) return FailureOf(bad);
    const size_t c1 = time.find(':'), c2 = c1 == std::string::npos ? c1 : time.find(':', c1 + 1);
    if (c2 == std::string::npos) return FailureOf(bad);
    // Hours, minutes, seconds and the fraction's digits: whole numbers, each read whole.
    const std::string parts[4] = {time.substr(0, c1), time.substr(c1 + 1, c2 - c1 - 1), time.substr(c2 + 1),
                                  stamp.substr(stamp.find('.') + 1)};
    for (const std::string& part : parts)
        if (const FieldNumber n = shared::ReadWholeNumber(part, 0, 1e15); !n)
            return FailureOf(bad.substr(0, bad.size() - 1) + ": " + shared::DescribeNumberFault(part, n.fault) + ".");

    TConversion c;
    c.Rri = date + "\t" + time + "\r\n";
    int64_t cum = 0;
    while (!in.eof()) {
        const std::string_view line = in.next();
        if (shared::TrimAndCollapse(line, ' ').empty()) continue;
        const size_t a = line.find(dataSep);
        const std::string_view rest = a == std::string_view::npos ? std::string_view() : line.substr(a + 1);
        // Whole milliseconds, as the recorder writes them.
        const std::string_view field = rest.substr(0, rest.find(dataSep));
        const FieldNumber n = shared::ReadWholeNumber(field, INT32_MIN, INT32_MAX);
        if (!n) return NumberRefusal(in.lineNumber(), line, "RR interval", field, n.fault);
        const auto rr = static_cast<int64_t>(n.value);
        cum += rr;
        c.Rri += IntegerLine(cum, rr, '\t');
    }
    if (in.stopped()) return in.refusal();
    return c;
}

// Every data line holds a time stamp and a whole interval, as the converter takes them.
bool ZephyrHead(std::string_view lines, bool) { return ConvertZephyr(lines).Status == TConversion::Converted; }

} // namespace tavrin
