#include "fileprep/core/BeatFile.h"

#include <charconv>
#include <cstdio>

namespace pramo {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One number at p, after blanks; p moves past it.
bool readNumber(const char*& p, const char* end, double& v) {
    while (p < end && isBlank(*p)) ++p;
    if (p < end && *p == '+') ++p;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec != std::errc() || (r.ptr < end && !isBlank(*r.ptr))) return false;
    p = r.ptr;
    return true;
}

} // namespace

TBeatListRead ParseBeatList(std::string_view bytes, bool skipFirstLine, double* time, double* rr, int32_t capacity) {
    TBeatListRead r;
    std::size_t pos = 0;
    if (skipFirstLine) {
        const std::size_t nl = bytes.find('\n');
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    }
    int lineNo = skipFirstLine ? 1 : 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        if (nl == std::string_view::npos) nl = bytes.size();
        ++lineNo;
        const char* p = bytes.data() + pos;
        const char* e = bytes.data() + nl;
        pos = nl + 1;
        const char* q = p;
        while (q < e && isBlank(*q)) ++q;
        if (q == e) continue;
        double t = 0, v = 0;
        if (!readNumber(p, e, t) || !readNumber(p, e, v)) {
            r.ok = false;
            r.problem = "Line " + std::to_string(lineNo) + " of the beat list is not a time and an RR interval.";
            r.count = 0;
            return r;
        }
        r.lastTime = t;
        if (v == 0) continue;
        if (r.count >= capacity) {
            ++r.leftOut;
            continue;
        }
        time[r.count] = t / 1000.0;
        rr[r.count] = v;
        ++r.count;
    }
    return r;
}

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
        const bool noon = hourText() == "12";
        removeChars("MP");
        if (!noon) {
            int h = 0, m = 0, s = 0;
            char tail = 0;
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

void AppendFixed2(std::string& out, double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    out.append(buf, r.ptr);
}

int32_t KeptBeatCount(const double* rr, int32_t count) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (rr[i] != 0) ++n;
    return n;
}

bool HasBeatSeries(const double* rr, int32_t count) { return KeptBeatCount(rr, count) >= kMinSavedBeats; }

std::string NoBeatsText() {
    return "No beats were found in this recording: no R wave reached the detector's threshold.\n"
           "Raise the ECG gain (\"Rescale:\") or tick \"Filter*\" in the reader window and open the "
           "recording again.\nNo RRI file is written.";
}

std::string SaveRefusedText(int32_t loadedKept) {
    if (loadedKept < kMinSavedBeats) return NoBeatsText();
    return "Fewer than two beats are left after editing; an RRI file needs at least two.\n"
           "Insert the missing beats with a left click on the ECG, or open the recording again.\n"
           "No RRI file is written.";
}

std::string FormatRri(const double* time, const double* rr, int32_t count, const std::string* header) {
    std::string out;
    out.reserve(static_cast<std::size_t>(count) * 20 + 64);
    if (header) out += *header + "\r\n";
    for (int32_t i = 0; i < count; ++i) {
        if (rr[i] == 0) continue;
        AppendFixed2(out, time[i] * 1000.0);
        out.push_back('\t');
        AppendFixed2(out, rr[i]);
        out += "\r\n";
    }
    return out;
}

} // namespace pramo
