/*
 * Decides from a file's content, size and in some cases its name whether it fits a given recording
 * format. CheckRecordingHeader is the entry: it turns away an empty file, then hands the source to
 * the check of that format, which answers with a verdict and, where it had to work them out,
 * values such as a separator, a channel count or a rate. RecordingKindOf goes the other way, from
 * a file name's extension to the first format whose check accepts the content. No state is kept
 * between calls. The text checks read forward through a LineReader, so the order of their reads
 * matters.
 */
#include "fileprep/import/HeaderChecks.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

#include "fileprep/import/EdfRecord.h"
#include "fileprep/import/MitRecord.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/TextRecord.h"
#include "fileprep/import/WavRecord.h"

#include "fileprep/core/Variable.h"
#include "shared/NumberText.h"
#include "shared/StrCon.h"

namespace pramo {

namespace {

// The code must have a FormatInfo entry, because the pointer is used without a test;
// CheckRecordingHeader makes sure of that before it refuses an empty file.
THeaderCheck refused(int code, std::string note = {}) {
    THeaderCheck r;
    r.verdict = TCheckVerdict::Refused;
    r.phrase = FormatInfo(code)->phrase;
    r.note = std::move(note);
    return r;
}

THeaderCheck accepted(int code) {
    THeaderCheck r;
    r.verdict = TCheckVerdict::Accepted;
    r.phrase = FormatInfo(code)->phrase;
    return r;
}

std::string baseName(const std::string& path) {
    const auto p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The division drops an odd byte: 7999 bytes give 3999 and are refused, 8000 bytes give 4000 and
// pass.
THeaderCheck sizeCheck(int code, const ByteSource& src) {
    return src.size() / 2 < 4000 ? refused(code) : accepted(code);
}

// The last character of the file name is the channel count, so a name ending in "4" gives 4
// channels. The count is filled in even when the size check then refuses the file.
THeaderCheck checkAdc(const ByteSource& src, const TCheckContext& ctx) {
    const std::string name = baseName(ctx.fileName);
    // back() must not be called on an empty string; the zero character used instead fails the
    // range test below.
    const char last = name.empty() ? '\0' : name.back();
    if (name.size() < 4 || last < '1' || last > '8') return refused(rfAdcMultichannel);
    THeaderCheck r = sizeCheck(rfAdcMultichannel, src);
    r.AdcChannelCount = static_cast<std::uint8_t>(last - '0');
    return r;
}

// Shared by checkRaw and checkDsi: an id listed here shuts a file out of the first and lets it
// into the second, so a change moves files between the two formats.
bool isDsiId(std::uint32_t id) { return id == 0xAA5555A5u || id == 0x51AAAA55u || id == 0xAA5555AAu; }

// Apart from this id the raw check has only the size to go by, so a file that opens like a DSI
// recording is turned away first. When no id can be read, the size decides.
THeaderCheck checkRaw(const ByteSource& src) {
    const auto id = src.u32(0);
    if (id && isDsiId(*id)) return refused(rfRaw);
    return sizeCheck(rfRaw, src);
}

THeaderCheck checkEdf(int code, const ByteSource& src, const TCheckContext& ctx) {
    const TEdfHeaderFault fault = EdfHeaderFault(src);
    if (fault.part == TEdfHeaderFault::Part::None) return accepted(code);
    THeaderCheck r;
    const auto phrase = EdfRefusalPhrase(ctx.fileName);
    // The wording depends on the file's name. Without a phrase for it the verdict is
    // OtherExtension, which leads to a different message than a plain refusal.
    if (!phrase) {
        r.verdict = TCheckVerdict::OtherExtension;
        return r;
    }
    r.verdict = TCheckVerdict::Refused;
    r.phrase = *phrase;
    // An EDF header with more signals than the reader holds (a sleep study of 140), or a count that is
    // no whole number, says so; a file without a version is simply not EDF.
    if (fault.part == TEdfHeaderFault::Part::SignalCount) r.note = fault.text;
    return r;
}

// Turns the order of the four bytes round: 0x26000000 becomes 0x00000026, which is 38.
std::uint32_t byteSwapped32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

THeaderCheck checkAcq(const ByteSource& src) {
    const auto version = src.u32(2);
    const auto channels = src.u16(10);
    if (!version || !channels) return refused(rfAcq);
    // Both values must be in range together; the version alone would let through many files that
    // happen to hold a small number there.
    auto fits = [](std::uint32_t v, unsigned n) { return v >= 30 && v <= 50 && n >= 1 && n <= 128; };
    if (fits(*version, *channels)) return accepted(rfAcq);
    // The Macintosh versions write the same header with the high byte first.
    const unsigned swappedChannels = static_cast<unsigned>((*channels >> 8) | ((*channels & 0xFF) << 8));
    // A version of 30 to 50 in one byte order is far above 50 in the other, so this test and the
    // one above cannot both pass. The file is still refused, but with its own reason.
    if (fits(byteSwapped32(*version), swappedChannels)) return refused(rfAcq, kAcqMacintoshRefusal);
    return refused(rfAcq);
}

THeaderCheck checkWdq(const ByteSource& src) {
    const auto h = src.u16(6);
    // A length below 2 would make the unsigned subtraction in the next read wrap round to a huge
    // offset.
    if (!h || *h < 2) return refused(rfWdq);
    // The word at offset 6 is used as the header's length and the mark is looked for in the
    // header's last two bytes: a length of 1024 puts it at offset 1022.
    const auto w = src.u16(*h - 2u);
    if (!w || *w != 0x8001) return refused(rfWdq);
    return accepted(rfWdq);
}

THeaderCheck checkSignature(int code, const ByteSource& src, std::uint64_t offset, const char* sig) {
    const auto t = src.text(offset, std::strlen(sig));
    return t && *t == sig ? accepted(code) : refused(code);
}

THeaderCheck checkPoly5(const ByteSource& src) {
    const auto t = src.text(0, 31);
    if (!t) return refused(rfPoly5);
    const auto blank = t->find(' ');
    // The text up to the first blank must be the whole word, so "POLY x" passes and "POLYX x" does
    // not.
    return t->substr(0, blank) == "POLY" ? accepted(rfPoly5) : refused(rfPoly5);
}

THeaderCheck checkDsi(const ByteSource& src) {
    const auto id = src.u32(0);
    if (!id || !isDsiId(*id)) return refused(rfDsi);
    // This id is accepted on its own; the channel table below is read only for the other two.
    if (*id == 0x51AAAA55u) return accepted(rfDsi);
    // The table starts with a two-byte entry count, followed by entries of 12 bytes. With the
    // table at 193, entry 0 lies at 195 and entry 1 at 207.
    const std::uint64_t table = *id == 0xAA5555A5u ? 193 : 201;
    const auto n = src.u16(table);
    if (!n || *n > 129) return refused(rfDsi);
    int enabled = 0;
    bool sameRate = true;
    for (unsigned i = 0; i < *n; ++i) {
        unsigned char d[4];
        if (!src.readExact(table + 2 + 12ull * i, d, 4)) return refused(rfDsi);
        // Entries whose first byte is zero are neither counted nor held to the rate rule.
        if (d[0] != 0) {
            ++enabled;
            if ((d[2] | (d[3] << 8)) != 1) sameRate = false;
        }
    }
    THeaderCheck r = sameRate ? accepted(rfDsi) : refused(rfDsi, "Sampling rate MUST be the same in all channels.");
    // At most 129 entries get this far, so the count fits in eight bits. It is stored for a
    // refused file too.
    r.AdcChannelCount = static_cast<std::uint8_t>(enabled);
    return r;
}

// Each refusal says in words what the file holds in place of what the reader needs.
THeaderCheck checkWav(const ByteSource& src) {
    const TWavLayoutResult r = ReadWavLayout(src);
    return r.refusal.empty() ? accepted(rfWav) : refused(rfWav, r.refusal);
}

THeaderCheck checkCusto(const ByteSource& src) {
    const std::uint64_t d = src.size() / 4;
    // Tested before the length, so a size that does not divide by 9 is called a wrong format and
    // not a short record. The least size that passes both tests is 540000 * 4 = 2160000 bytes.
    if (d % 9 != 0) return refused(rfCustoMed);
    if (d < 540000) {
        THeaderCheck r;
        r.verdict = TCheckVerdict::TooShort;
        r.phrase = FormatInfo(rfCustoMed)->phrase;
        r.info = "The selected Custo med\x99 record is too short!";
        return r;
    }
    return accepted(rfCustoMed);
}

// ---- Text formats ----

std::string beforeChar(const std::string& s, char c) {
    // Without the character the whole string comes back, so a line of one field still yields that
    // field.
    const auto p = s.find(c);
    return p == std::string::npos ? s : s.substr(0, p);
}
// Returns an empty string when the character is missing, unlike beforeChar. Chained on '"', the
// two give the first quoted text of a line, or nothing when the line has no quote.
std::string afterChar(const std::string& s, char c) {
    const auto p = s.find(c);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

THeaderCheck checkCsv(const ByteSource& src) {
    LineReader lines(src);
    const std::string line = lines.next().value_or("");
    char sep = 'x';
    if (line.find(',') != std::string::npos) sep = ',';
    // Tested last so that a semicolon wins over a comma: "12;3,5" is split at ';' into two
    // columns.
    if (line.find(';') != std::string::npos) sep = ';';
    if (!shared::ReadInteger(beforeChar(line, sep), INT32_MIN, INT32_MAX)) return refused(rfCsv);
    const auto count = std::count(line.begin(), line.end(), sep);
    // The column count is one more than the separators and is kept in eight bits, so 254
    // separators are the most that fit.
    if (count == 0 || count >= 255) return refused(rfCsv);
    THeaderCheck r = accepted(rfCsv);
    r.CsvSeparator = sep;
    r.ColumnCount = static_cast<std::uint8_t>(count + 1);
    return r;
}

THeaderCheck checkDyna(const ByteSource& src) {
    LineReader lines(src);
    // The first line is skipped whatever it holds; only the second and third identify the format.
    lines.next();
    const auto second = lines.next();
    if (!second || *second != "<rstechmedic>") return refused(rfDyna);
    const std::string third = lines.next().value_or("");
    if (beforeChar(afterChar(third, '"'), '"') != "1.01") {
        THeaderCheck r = refused(rfDyna);
        // The general phrase is replaced so that the refusal names the version that can be read.
        r.phrase = "a Dyna-Vision\x99 XML ver. 1.01 format";
        return r;
    }
    return accepted(rfDyna);
}

THeaderCheck checkMedNatic(const ByteSource& src) {
    LineReader lines(src);
    const std::string field = beforeChar(lines.next().value_or(""), '\t');
    // A time stamp is no plain whole number.
    if (shared::ReadInteger(field, INT32_MIN, INT32_MAX)) return refused(rfMedNatic);
    // Only the digits count, whatever stands between them: "12:34:56" becomes "123456", giving 12
    // hours and 34 minutes.
    std::string digits;
    for (char c : field)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() != 6) return refused(rfMedNatic);
    const int hours = (digits[0] - '0') * 10 + digits[1] - '0';
    const int minutes = (digits[2] - '0') * 10 + digits[3] - '0';
    if (hours > 24 || minutes > 60) return refused(rfMedNatic);
    return accepted(rfMedNatic);
}

THeaderCheck checkDsiAscii(const ByteSource& src) {
    LineReader lines(src);
    // The limit keeps a long file of another kind from being searched to its end.
    for (int n = 0; n < 100; ++n) {
        const auto line = lines.next();
        if (!line) break;
        if (HoldsWord(*line, "Conversion:")) return accepted(rfDsiAscii);
    }
    return refused(rfDsiAscii);
}

// Strips markup so that HoldsWord finds an element name standing between blanks: with capitals
// off, <increment value="0.005"> becomes "increment value". A closing tag such as </digits> is
// reduced to the same word as its opening tag.
std::string keep(const std::string& s, bool capitals) {
    std::string out;
    for (unsigned char c : s)
        if (c == ' ' || (capitals ? (c >= 'A' && c <= 'z') : (c >= 'a' && c <= 'z'))) out += static_cast<char>(c);
    return out;
}

// Walks through the file once, in the order the elements must appear: the root name, the
// increment, the first "digits" element, then its sample lines. Each step goes on from where the
// last one stopped.
THeaderCheck checkMortara(const ByteSource& src) {
    LineReader lines(src);
    int n = 0;
    // A word on the file's last line counts as not found: the search ends with the file.
    auto search = [&](const char* word, bool capitals, int limit, std::string* raw) {
        for (;;) {
            const auto line = lines.next();
            if (!line) return false;
            ++n;
            if (limit > 0 && n >= limit) return false;
            if (lines.atEnd()) return false;
            if (HoldsWord(keep(*line, capitals), word)) {
                if (raw) *raw = *line;
                return true;
            }
        }
    };
    if (!search("AnnotatedECG", true, 10, nullptr)) return refused(rfMortara);
    std::string incLine;
    if (!search("increment", false, 120, &incLine)) return refused(rfMortara);
    const std::string incText = beforeChar(afterChar(incLine, '"'), '"');
    const shared::FieldNumber increment = NumberNoBlanks(incText);
    if (!increment)
        return refused(rfMortara, "The sampling increment " + shared::DescribeNumberFault(incText, increment.fault) + ".");
    const double inc = increment.value;
    // Written as a negation so that NaN is refused as well; the second half catches an increment
    // so small that its reciprocal overflows.
    if (!(inc > 0) || !std::isfinite(1 / inc)) return refused(rfMortara, "The sampling increment is not a positive number.");
    const double rate = RoundHalfEven(1 / inc);
    if (rate < 1 || rate > 32767) return refused(rfMortara, "The sampling rate lies outside 1 to 32767 Hz.");
    THeaderCheck r = accepted(rfMortara);
    // The exact rate is kept beside the rounded one: an increment of 0.0055 gives 181.81... here
    // and 182 in MorSamplingRate.
    r.WorkDouble = 1 / inc;
    r.MorSamplingRate = static_cast<std::int32_t>(rate);
    r.MorIncrementLine = static_cast<std::uint8_t>(std::min(n, 255));
    bool digits = false;
    for (auto line = lines.next(); line; line = lines.next())
        if (HoldsWord(keep(*line, false), "digits")) {
            digits = true;
            break;
        }
    if (!digits) return refused(rfMortara, "The record holds no \"digits\" element.");
    const std::string first = lines.next().value_or("");
    // Each blank stands for one value, so "12 -3 7 " with its closing blank counts as three.
    const auto blanks = std::count(first.begin(), first.end(), ' ');
    if (blanks == 0 || blanks > 255) return refused(rfMortara, "The first sample line has no blank-separated values.");
    r.MorValuesPerLine = static_cast<std::uint8_t>(blanks);
    // Looks ahead over about 10000 values: with 10 to a line, that is 1000 lines. Another "digits"
    // tag within them, the closing one included, means the series ended too early. blanks is at
    // least 1 here, so the division holds.
    for (long i = 0; i < 10000 / blanks; ++i) {
        const auto line = lines.next();
        if (!line) break;
        if (HoldsWord(keep(*line, false), "digits")) {
            THeaderCheck s;
            s.verdict = TCheckVerdict::TooShort;
            s.phrase = r.phrase;
            s.info = "The selected Mortara\x99 holter record is too short!";
            return s;
        }
    }
    return r;
}

} // namespace

// An exact match wins over names that differ only in case; among those, the first one the
// directory listing yields is taken. Errors go to ec and do not throw, so an unreadable folder
// gives nothing.
std::optional<std::string> FindFileNoCase(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exact = fs::path(folder) / name;
    if (fs::is_regular_file(exact, ec)) return exact.string();
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string want = lower(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == want && it->is_regular_file(ec)) return it->path().string();
    }
    return std::nullopt;
}

// Only a blank or an end of the line bounds a word; a tab or a quote does not. The search resumes
// one character after a failed hit, so "xdigits digits" is still found.
bool HoldsWord(std::string_view line, std::string_view word) {
    if (word.empty()) return false;
    for (std::size_t p = line.find(word); p != std::string_view::npos; p = line.find(word, p + 1)) {
        const bool left = p == 0 || line[p - 1] == ' ';
        const std::size_t e = p + word.size();
        const bool right = e == line.size() || line[e] == ' ';
        if (left && right) return true;
    }
    return false;
}

// A byte outside printable ASCII is written as its hex value in angle brackets, so a tab becomes
// <09>. The cast to unsigned char keeps bytes above 0x7F from giving a negative index into hex.
std::string VisibleBytes(std::string_view field) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : field) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b <= 0x7E) {
            out += c;
        } else {
            out += '<';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
            out += '>';
        }
    }
    return out;
}

// Reports the first fault met, in the order length, version, signal count. The signal count is
// thus judged only in a file whose version passed, which checkEdf relies on when it shows that
// text alone as a note.
TEdfHeaderFault EdfHeaderFault(const ByteSource& src) {
    using Part = TEdfHeaderFault::Part;
    if (src.size() == 0) return {Part::Length, kEmptyFileNote};
    const auto version = src.text(0, 8);
    const auto signals = src.text(252, 4);
    if (!version || !signals) return {Part::Length, "The file is shorter than an EDF header (256 bytes)."};
    if (std::string why = EdfVersionFault(*version); !why.empty()) return {Part::Version, std::move(why)};
    if (std::string why = EdfSignalCountFault(*signals); !why.empty()) return {Part::SignalCount, std::move(why)};
    return {};
}

THeaderCheck CheckRecordingHeader(int code, const ByteSource& src, const TCheckContext& ctx) {
    // Whatever the format, an empty file has one reason.
    if (src.size() == 0 && FormatInfo(code)) return refused(code, kEmptyFileNote);
    switch (code) {
    case rfAdcMultichannel: return checkAdc(src, ctx);
    case rfBinary: case rfVitaport: case rfEmbla: return sizeCheck(code, src);
    case rfText: {
        // A text that gives way to binary bytes would be read on as samples of nothing.
        if (!sizeCheck(code, src).accepted()) return refused(code);
        std::string note = TextBinaryDataNote(src);
        return note.empty() ? accepted(code) : refused(code, std::move(note));
    }
    case rfRaw: return checkRaw(src);
    case rfEdf: case rfEdf90: return checkEdf(code, src, ctx);
    case rfAcq: return checkAcq(src);
    case rfCsv: return checkCsv(src);
    case rfWdq: return checkWdq(src);
    case rfMit: return CheckMitHeader(src, ctx);
    case rfCva: return checkSignature(code, src, 1, "VAGMS210");
    case rfSon: return checkSignature(code, src, 2, "(C) CED 87");
    case rfPoly5: return checkPoly5(src);
    case rfDquest: return checkSignature(code, src, 0, "WD");
    case rfDyna: return checkDyna(src);
    case rfMedNatic: return checkMedNatic(src);
    case rfDsi: return checkDsi(src);
    case rfDsiAscii: return checkDsiAscii(src);
    case rfWav: return checkWav(src);
    case rfMortara: return checkMortara(src);
    case rfCustoMed: return checkCusto(src);
    // A code without a case here gets a default THeaderCheck, with no phrase or note set.
    default: return THeaderCheck{};
    }
}

namespace {

// Whether a file name's extension matches one of the entry's patterns ("*.EDF", "*.S0*; *.POLY5"),
// letters in any case.
bool extensionMatches(const std::string& name, std::string_view patterns) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    // Only the name's extension is raised to capitals; the patterns are compared as they stand and
    // so must be written in capitals.
    const std::string ext = shared::MakeUpper(std::string_view(name).substr(dot + 1));
    while (!patterns.empty()) {
        const size_t end = patterns.find(';');
        std::string_view p = patterns.substr(0, end);
        // The part just taken is cut off the front, so the loop ends once no text is left after
        // the last semicolon.
        patterns = end == std::string_view::npos ? std::string_view() : patterns.substr(end + 1);
        while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
        if (p.size() < 3 || p.substr(0, 2) != "*.") continue;
        p.remove_prefix(2);
        const bool prefix = p.back() == '*';
        if (prefix) p.remove_suffix(1);
        if (p.empty() || p == "*") continue; // any name: it says nothing of the file
        // For "*.S0*" the pattern is now "S0" and only the start has to agree, so "rec.s01"
        // matches; "*.POLY5" needs the whole extension.
        if (prefix ? ext.compare(0, p.size(), p) == 0 : ext == p) return true;
    }
    return false;
}

} // namespace

// Returns an empty string when no format fits.
std::string RecordingKindOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    for (int code = 1; code <= kFormatCount; ++code) {
        const TFormatInfo* f = FormatInfo(code);
        if (!f || !extensionMatches(name, f->pattern)) continue;
        const FileSource src(path);
        // A file that cannot be opened ends the search, since the remaining formats would need to
        // read the same file.
        if (!src.ok()) return {};
        TCheckContext context;
        context.fileName = path;
        context.folder = std::filesystem::path(path).parent_path().string();
        // A failed check does not end the loop: a later format may list the same extension. When
        // several would accept the file, the lowest code wins.
        if (CheckRecordingHeader(code, src, context).accepted()) return std::string(f->phrase) + " recording";
    }
    return {};
}

} // namespace pramo
