// Philips Zymed TXT beat listings: a heading that names the "Study", then one record a line: 'Q' a
// normal interval, 'V' or 'A' the interval of an ectopic beat. The interval around an ectopic beat
// is split into two equal halves.
#include <cmath>

#include "analysis/interchange/HolterParsers.h"

#define TM "\x99"

namespace tavrin {

namespace {
bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool hasStudyWord(std::string_view line) {
    for (size_t at = line.find("Study"); at != std::string_view::npos; at = line.find("Study", at + 1)) {
        const bool before = at == 0 || !isAlnum(line[at - 1]);
        const bool after = at + 5 >= line.size() || !isAlnum(line[at + 5]);
        if (before && after) return true;
    }
    return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The record without its capital letters (the format's rule: the letter names the record), read
// whole as a whole number within the 32-bit range the listing holds. An 'E' within the number is its
// exponent, as an 'e' is: "8E2" is 800, as "8e2" is, not the digits 82.
std::string recordText(std::string_view line) {
    std::string digits;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool exponent = c == 'E' && i > 0 && (isDigit(line[i - 1]) || line[i - 1] == '.') && i + 1 < line.size() &&
                              (isDigit(line[i + 1]) || line[i + 1] == '+' || line[i + 1] == '-');
        if (c < 'A' || c > 'Z' || exponent) digits += c;
    }
    return digits;
}
} // namespace

TNoticeArgs ZymedTxtNotice() {
    return {"a Philips" TM " Zymed" TM " TXT format",
            "",
            {"RRI-Philips-Zymed_example.TXT", "RRI-L_Philips-Zymed_example.zip", "", "", ""}};
}

THolterPreview ZymedTxtPreview(std::string_view bytes) {
    THolterPreview p;
    TLineReader in(bytes);
    const std::string_view first = Cut80(in.next());
    if (!hasStudyWord(first)) return p;
    p.Accepted = true;
    p.Memo.emplace_back(first);
    for (int i = 0; i < 3 && !in.eof(); ++i) p.Memo.emplace_back(Cut80(in.next()));
    return p;
}

TConversion ConvertZymedTxt(std::string_view bytes, bool heartRate, double scale) {
    TLineReader in(bytes);
    if (!hasStudyWord(Cut80(in.next()))) return NoticeOf(ZymedTxtNotice());
    in.rewind();
    int64_t lineNo = 0;
    while (!in.eof()) {
        ++lineNo;
        const std::string_view line = in.next();
        if (!line.empty() && line[0] == 'Q') break;
    }
    TConversion c;
    ReserveOutput(c.Rri, bytes.size(), 3);
    double cum = 0;
    int64_t ectopic = 0;
    while (!in.eof()) {
        ++lineNo;
        // Read whole: a number cut at the 80th character would be another.
        const std::string_view line = in.next();
        if (line.empty()) continue;
        const char kind = line[0];
        if (kind != 'V' && kind != 'A' && kind != 'Q') continue;
        if (kind == 'A' && ectopic != 0) continue;
        const std::string text = recordText(line);
        const FieldNumber record = shared::ReadWholeNumber(text, INT32_MIN, INT32_MAX);
        if (!record) return NumberRefusal(lineNo, line, "record", text, record.fault);
        const auto n = static_cast<int64_t>(record.value);
        if (kind != 'Q') {
            ectopic = n;
            continue;
        }
        double v = ectopic != 0 ? (static_cast<double>(ectopic) + static_cast<double>(n)) / 2 : static_cast<double>(n);
        if (v != 0) {
            v = std::min(std::fabs(v) * scale, 3000.0);
            if (heartRate) v = v > 0 ? 60000 / v : 0;
            // A rate of 0 gives no beat.
            if (v > 0) {
                cum += v;
                AppendUsualLine(c.Rri, cum, v);
                if (ectopic != 0) {
                    cum += v;
                    AppendUsualLine(c.Rri, cum, v);
                }
            }
        }
        ectopic = 0;
    }
    if (in.stopped()) return in.refusal();
    return c;
}

} // namespace tavrin
