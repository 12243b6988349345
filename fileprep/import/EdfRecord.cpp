#include "fileprep/import/EdfRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdio>

#include "fileprep/import/HeaderChecks.h"
#include "shared/DateText.h"
#include "shared/StrCon.h"

#include "fileprep/core/Variable.h"
#include "platform/sys/PathText.h"

namespace pramo {

const char* const kEdfLowRateWarning = "Sampling rate is TOO LOW for the HRV Analysis!";
const char* const kEdfVersionRefusal = "The EDF version field holds no version number 0 to 50.";
const char* const kEdfSignalCountRefusal = "The number of signals must be 1 to 36.";

namespace {

std::string trimCollapse(const std::string& s) { return shared::TrimAndCollapse(s, ' '); }

std::string replaceAll(std::string s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

// A count of the header, written in digits; blanks within are dropped as the header's readers always did.
shared::FieldNumber countNoBlanks(const std::string& s, double min, double max) {
    std::string t;
    for (char c : s)
        if (c != ' ') t += c;
    return shared::ReadInteger(t, min, max);
}

// Why a header field is no number: `The header field "name" holds "text", which is too large to hold.`
std::string fieldFault(const std::string& name, const std::string& text, shared::NumberFault fault) {
    const std::string shown = VisibleBytes(text);
    if (fault == shared::NumberFault::Empty) return "The header field \"" + name + "\" is empty.";
    return "The header field \"" + name + "\" holds \"" + shown + "\", which " + shared::NumberFaultText(fault) + ".";
}

std::string lowerFirst(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// "Signal 2 (\"ECG\")", index counting from 0.
std::string signalName(const TEdfSignal& s, std::size_t index) {
    return "Signal " + std::to_string(index + 1) + (s.label.empty() ? std::string() : " (\"" + VisibleBytes(s.label) + "\")");
}

// "Signal 2 (\"ECG\"): " + why, its first letter made small.
std::string signalFault(const TEdfSignal& s, std::size_t index, const std::string& why) {
    return signalName(s, index) + ": " + lowerFirst(why);
}

TEdfParse fail(std::string text) {
    TEdfParse r;
    r.error = std::move(text);
    return r;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Seconds to the millisecond as "h:mm:ss", ".mmm" added when they are not whole. Whole numbers only,
// so that no locale changes the point.
std::string elapsedText(double seconds) {
    const long long ms = std::llround(std::fabs(seconds) * 1000.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld:%02lld", seconds < 0 && ms != 0 ? "-" : "", ms / 3600000,
                  ms / 60000 % 60, ms / 1000 % 60);
    std::string text = buf;
    if (ms % 1000 != 0) {
        std::snprintf(buf, sizeof buf, ".%03lld", ms % 1000);
        text += buf;
    }
    return text;
}

// Seconds to the millisecond without trailing zeros: "300", "0.5".
std::string secondsText(double seconds) {
    const long long ms = std::llround(seconds * 1000.0);
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%03lld", ms % 1000);
        std::string frac = buf;
        frac.erase(frac.find_last_not_of('0') + 1);
        text += "." + frac;
    }
    return text;
}

constexpr const char* kEdfDiscontinuous = "The recording is EDF+ discontinuous (EDF+D)";
// A first onset this far from the header's start time (31.7 years) is no time of the recording.
constexpr double kFarthestOnset = 1e9;

// The largest number a header field of 8 characters writes out.
constexpr double kEdfLargestField = 99999999;
// The digital limits of a signal of 16-bit samples.
constexpr double kEdfLowestDigital = -32768, kEdfHighestDigital = 32767;

// "" or why a signal's limits cannot scale it: a limit that is no number, or one beyond what an
// 8-character field writes, is no value of a recording.
std::string limitsRefusal(const TEdfSignal& s, std::size_t index) {
    const struct {
        const char* name;
        const std::string& text;
        bool digital;
    } limits[] = {{"physical minimum", s.physMin, false}, {"physical maximum", s.physMax, false},
                  {"digital minimum", s.digMin, true}, {"digital maximum", s.digMax, true}};
    for (const auto& l : limits) {
        const shared::FieldNumber v = NumberNoBlanks(l.text);
        const std::string which = signalName(s, index);
        // A limit no 16-bit sample reaches scales the samples to a sliver of the span, 0 or a few units.
        if (v && l.digital && std::fabs(v.value) <= kEdfLargestField &&
            !(v.value >= kEdfLowestDigital && v.value <= kEdfHighestDigital))
            return which + " gives its " + l.name + " as \"" + VisibleBytes(l.text) +
                   "\", which no sample reaches: a sample of 16 bits lies from -32768 to 32767. The signal cannot be scaled.";
        if (v && std::fabs(v.value) <= kEdfLargestField) continue;
        if (v.fault == shared::NumberFault::Empty)
            return which + " gives no " + l.name + ": the field is empty. The signal cannot be scaled.";
        return which + " gives its " + l.name + " as \"" + VisibleBytes(l.text) + "\", which " +
               (v ? std::string("is no value of a recording: a header field writes a number from -9999999 to 99999999")
                  : shared::NumberFaultText(v.fault)) +
               ". The signal cannot be scaled.";
    }
    return {};
}

// The number of data records against the records the file holds after its header. A file cut short
// holds fewer than its header names: its whole records are converted and the rest said. Without a
// whole record there is nothing to convert, and more whole records than the header names are bytes
// the header does not account for.
std::string recordCountRefusal(const TEdfHeader& h, std::uint64_t fileSize) {
    const std::int64_t held = EdfWholeRecords(h, fileSize, 0);
    const std::uint64_t data = fileSize - static_cast<std::uint64_t>(h.headerBytes);
    const std::uint64_t rest = data % static_cast<std::uint64_t>(h.recordBytes());
    if (held > 0 && (h.records == -1 || h.records >= held)) return {};
    std::string holds = held == 0 ? std::string("no whole data record")
                                  : std::to_string(held) + (held == 1 ? " whole data record" : " whole data records");
    holds += " of " + std::to_string(h.recordBytes()) + " bytes";
    if (rest > 0) holds += " and " + std::to_string(rest) + (rest == 1 ? " byte" : " bytes") + " of another";
    holds += " after its header of " + std::to_string(h.headerBytes) + " bytes.";
    if (h.records == -1) return "The file holds " + holds;
    return "The header field \"number of data records\" holds " + std::to_string(h.records) + ", but the file holds " + holds;
}

} // namespace

double TEdfScale::span() const { return std::fabs(axisMin) + std::fabs(axisMax); }

bool EdfIsAnnotationLabel(const std::string& label) { return trimCollapse(label) == kEdfAnnotationLabel; }
bool EdfIsAnnotationSignal(const TEdfSignal& signal) { return EdfIsAnnotationLabel(signal.label); }

std::string EdfAnnotationChannelText(int channel) {
    return "Signal " + std::to_string(channel) + " (\"" + kEdfAnnotationLabel +
           "\") holds the EDF+ annotations, not an ECG; it cannot be the ECG channel.";
}

std::string EdfSignalFault(const TEdfHeader& h, int channel) {
    if (channel < 1 || channel > h.signalCount) return "The recording has no signal " + std::to_string(channel) + ".";
    const TEdfSignal& s = h.channels[static_cast<std::size_t>(channel - 1)];
    if (EdfIsAnnotationSignal(s)) return EdfAnnotationChannelText(channel);
    const std::string which = signalName(s, static_cast<std::size_t>(channel - 1));
    if (s.samplesPerRecord == 0)
        return which + " has 0 samples in each data record (the header field \"number of samples in each data "
                       "record\"): it holds no samples.";
    if (!CheckSampleRate(s.rate).empty())
        return which + " has " + std::to_string(s.samplesPerRecord) +
               (s.samplesPerRecord == 1 ? " sample" : " samples") + " in each data record of \"" +
               VisibleBytes(h.durationText) + "\" seconds (the header field \"duration of a data record\"): a sampling "
               "rate of " + std::to_string(s.rate) + " Hz. The sampling rate must be 1 to 32767 Hz.";
    // Equal limits scale every sample to one value, however the signal moves.
    const auto emptyRange = [&](const char* kind, const std::string& min, const std::string& max) {
        return which + " gives its " + kind + " minimum as \"" + VisibleBytes(min) + "\" and its " + kind +
               " maximum as \"" + VisibleBytes(max) + "\", the same value: the signal cannot be scaled.";
    };
    const double dmin = NumberNoBlanks(s.digMin).value, dmax = NumberNoBlanks(s.digMax).value;
    if (dmin == 0 && dmax == 0) return {};
    if (dmin == dmax) return emptyRange("digital", s.digMin, s.digMax);
    if (NumberNoBlanks(s.physMin).value == NumberNoBlanks(s.physMax).value)
        return emptyRange("physical", s.physMin, s.physMax);
    return {};
}

std::string EdfVersionFault(std::string_view field) {
    return shared::ReadInteger(field, 0, 50) ? std::string() : std::string(kEdfVersionRefusal);
}

std::string EdfSignalCountFault(std::string_view field) {
    const shared::FieldNumber ns = shared::ReadInteger(field, 1, kEdfMaxSignals);
    if (ns) return {};
    if (ns.fault == shared::NumberFault::OutOfRange) return kEdfSignalCountRefusal;
    const std::string rule = kEdfSignalCountRefusal;
    return rule.substr(0, rule.size() - 1) + "; " +
           lowerFirst(fieldFault("number of signals", shared::TrimAndCollapse(std::string(field), ' '), ns.fault));
}

bool EdfAnnotationsOnly(const ByteSource& src) {
    const auto count = src.text(252, 4);
    const shared::FieldNumber ns = count ? shared::ReadInteger(*count, 1, kEdfMaxSignals) : shared::FieldNumber{};
    if (!ns) return false;
    const auto n = static_cast<std::int64_t>(ns.value);
    const auto labels = src.text(256, static_cast<std::size_t>(16 * n));
    if (!labels) return false;
    for (std::int64_t i = 0; i < n; ++i)
        if (!EdfIsAnnotationLabel(labels->substr(static_cast<std::size_t>(16 * i), 16))) return false;
    return true;
}

std::string EdfUnreadableReason(const ByteSource& src, const std::string& fileName) {
    TEdfReader probe;
    return EdfUnreadableReason(src, fileName, probe.parse(src, {}));
}

std::string EdfUnreadableReason(const ByteSource& src, const std::string& fileName, const std::string& parseError) {
    if (EdfAnnotationsOnly(src))
        return "The file " + platform::sys::pathInText(fileName) + " holds no signal to read: it has EDF+ annotations only.";
    return parseError.empty() ? std::string() : "The file " + platform::sys::pathInText(fileName) + " cannot be read.\n" + parseError;
}

TEdfParse ParseEdfHeader(const ByteSource& src) {
    TEdfParse r;
    TEdfHeader& h = r.header;
    const auto fixed = src.text(0, 256);
    if (!fixed) return fail("The file is too short for an EDF header.");
    std::size_t pos = 0;
    auto raw = [&](std::size_t n) {
        std::string f = fixed->substr(pos, n);
        pos += n;
        return f;
    };
    auto field = [&](std::size_t n) { return trimCollapse(raw(n)); };
    h.version = field(8);
    h.patient = field(80);
    h.recording = field(80);
    const std::string date = field(8);
    h.dateDotted = date.find('.') != std::string::npos && date.find_first_of("/-") == std::string::npos;
    h.dateText = replaceAll(date, '.', '/');
    const std::string time = raw(8);
    h.timeText = replaceAll(trimCollapse(time), '.', ':');
    h.timeField = time.substr(0, time.find_last_not_of(' ') + 1);
    h.timeField.erase(0, std::min(h.timeField.find_first_not_of(' '), h.timeField.size()));
    const std::string headerBytes = field(8);
    h.reserved = field(44);
    h.recordsText = field(8);
    const std::string duration = field(8);
    const std::string channels = field(4);

    if (std::string why = EdfVersionFault(h.version); !why.empty()) return fail(std::move(why));
    if (std::string why = EdfSignalCountFault(channels); !why.empty()) return fail(std::move(why));
    h.signalCount = static_cast<int>(shared::ReadInteger(channels, 1, kEdfMaxSignals).value);
    const std::int64_t need = 256 + 256 * static_cast<std::int64_t>(h.signalCount);
    const shared::FieldNumber hb = countNoBlanks(headerBytes, 0, 99999999);
    if (!hb) return fail(fieldFault("number of header bytes", headerBytes, hb.fault));
    // The signal headers follow the fixed one, and the data follow them: any other length reads samples
    // from the wrong bytes.
    if (hb.value != static_cast<double>(need))
        return fail("The header field \"number of header bytes\" holds " + std::to_string(static_cast<std::int64_t>(hb.value)) +
                    ", but a header of " + std::to_string(h.signalCount) + (h.signalCount == 1 ? " signal" : " signals") +
                    " is " + std::to_string(need) + " bytes long.");
    if (static_cast<std::uint64_t>(need) > src.size()) return fail("The file is shorter than its header.");
    h.headerBytes = need;
    const shared::FieldNumber records = countNoBlanks(h.recordsText, -1, 99999999);
    if (!records) return fail(fieldFault("number of data records", h.recordsText, records.fault));
    h.records = static_cast<std::int64_t>(records.value);
    const shared::FieldNumber dur = NumberNoBlanks(duration);
    if (!dur) return fail(fieldFault("duration of a data record", duration, dur.fault));
    if (!(dur.value > 0)) return fail("The duration of a data record must be a number above 0.");
    h.recordDuration = dur.value;
    h.durationText = duration;

    const auto sigText = src.text(256, static_cast<std::size_t>(256 * h.signalCount));
    if (!sigText) return fail("The file is too short for its signal headers.");
    pos = 0;
    const std::size_t n = static_cast<std::size_t>(h.signalCount);
    h.channels.resize(n);
    auto column = [&](std::size_t width, auto set) {
        for (std::size_t i = 0; i < n; ++i) {
            set(h.channels[i], trimCollapse(sigText->substr(pos, width)));
            pos += width;
        }
    };
    column(16, [](TEdfSignal& s, std::string t) { s.label = std::move(t); });
    column(80, [](TEdfSignal& s, std::string t) { s.transducer = std::move(t); });
    column(8, [](TEdfSignal& s, std::string t) { s.dimension = std::move(t); });
    column(8, [](TEdfSignal& s, std::string t) { s.physMin = std::move(t); });
    column(8, [](TEdfSignal& s, std::string t) { s.physMax = std::move(t); });
    column(8, [](TEdfSignal& s, std::string t) { s.digMin = std::move(t); });
    column(8, [](TEdfSignal& s, std::string t) { s.digMax = std::move(t); });
    column(80, [](TEdfSignal& s, std::string t) { s.prefiltering = std::move(t); });
    std::vector<std::string> spr(n);
    column(8, [&, i = std::size_t{0}](TEdfSignal&, std::string t) mutable { spr[i++] = std::move(t); });
    h.samplesPerRecord = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A signal of 0 samples takes no place in a record: it is passed over as one that cannot be timed.
        const shared::FieldNumber count = countNoBlanks(spr[i], 0, 10000000);
        if (!count && count.fault != shared::NumberFault::OutOfRange)
            return fail(signalFault(h.channels[i], i, fieldFault("number of samples in each data record", spr[i], count.fault)));
        if (!count)
            return fail(signalName(h.channels[i], i) + " gives its number of samples in each data record as \"" +
                        VisibleBytes(spr[i]) + "\": a data record holds 0 to 10000000 samples of a signal.");
        const auto k = static_cast<std::int64_t>(count.value);
        h.channels[i].samplesPerRecord = k;
        h.samplesPerRecord += k;
        if (h.samplesPerRecord > 10000000) return fail("A data record of more than 10,000,000 samples cannot be read.");
        const double rate = RoundHalfEven(static_cast<double>(k) / h.recordDuration);
        if (!(rate <= 2147483647.0)) return fail("Signal " + std::to_string(i + 1) + " has an impossible sampling rate.");
        h.channels[i].rate = static_cast<std::int32_t>(rate);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!EdfIsAnnotationSignal(h.channels[i]))
            if (std::string why = limitsRefusal(h.channels[i], i); !why.empty()) return fail(std::move(why));
    // A signal that cannot be converted is passed over where another can; with none, the file is refused
    // by the first one's fault.
    std::string firstFault;
    std::size_t signals = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (EdfIsAnnotationSignal(h.channels[i])) continue;
        ++signals;
        std::string why = EdfSignalFault(h, static_cast<int>(i) + 1);
        if (why.empty()) {
            firstFault.clear();
            break;
        }
        if (firstFault.empty()) firstFault = std::move(why);
    }
    if (!firstFault.empty())
        return fail(signals == 1 ? firstFault : firstFault + "\nNo other signal of the recording can be converted either.");
    // Annotation signals alone, none of them with a sample: a record of no bytes.
    if (h.recordBytes() == 0) return fail("No signal of the recording holds samples.");
    if (std::string why = recordCountRefusal(h, src.size()); !why.empty()) return fail(std::move(why));
    TEdfRecordTimes times = EdfRecordTimes(h, src);
    if (!times.refusal.empty()) return fail(std::move(times.refusal));
    h.firstOnset = times.firstOnset;
    r.ok = true;
    return r;
}

bool EdfIsDiscontinuous(const TEdfHeader& h) { return h.reserved.rfind("EDF+D", 0) == 0; }
bool EdfIsPlus(const TEdfHeader& h) { return EdfIsDiscontinuous(h) || h.reserved.rfind("EDF+C", 0) == 0; }

std::optional<double> EdfAnnotationOnset(std::string_view a) {
    std::size_t i = 0;
    const bool negative = !a.empty() && a[0] == '-';
    if (!a.empty() && (a[0] == '+' || a[0] == '-')) ++i;
    const std::size_t from = i;
    bool digits = false;
    for (; i < a.size() && isDigit(a[i]); ++i) digits = true;
    if (i < a.size() && a[i] == '.')
        for (++i; i < a.size() && isDigit(a[i]); ++i) digits = true;
    if (!digits || i >= a.size() || (a[i] != '\x14' && a[i] != '\x15')) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(a.data() + from, a.data() + i, v);
    if (ec != std::errc() || end != a.data() + i || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

namespace {

// The first bytes of the first annotation signal in record after record. Small records are read many
// at a time, so that one read gives many onsets; of a large record only those bytes are read.
class TOnsetReader {
public:
    TOnsetReader(const TEdfHeader& h, const ByteSource& src, std::int64_t samplesBefore, std::size_t bytes,
                 std::int64_t records)
        : src_(src), start_(static_cast<std::uint64_t>(h.headerBytes) + 2 * static_cast<std::uint64_t>(samplesBefore)),
          recordBytes_(static_cast<std::uint64_t>(h.recordBytes())), bytes_(bytes), records_(records) {
        constexpr std::uint64_t kRun = 1 << 20, kReadWholeUpTo = 16384;
        perRead_ = recordBytes_ <= kReadWholeUpTo ? std::max<std::int64_t>(1, static_cast<std::int64_t>(kRun / recordBytes_)) : 1;
    }
    // Record r's bytes, or nothing when they cannot be read.
    std::optional<std::string_view> at(std::int64_t r) {
        if (r < first_ || r >= first_ + count_) {
            first_ = r;
            count_ = std::min(perRead_, records_ - r);
            const std::size_t n = static_cast<std::size_t>(static_cast<std::uint64_t>(count_ - 1) * recordBytes_) + bytes_;
            buf_.resize(n);
            if (count_ <= 0 || !src_.readExact(start_ + static_cast<std::uint64_t>(r) * recordBytes_, buf_.data(), n)) {
                count_ = 0;
                return std::nullopt;
            }
        }
        return std::string_view(buf_.data() + static_cast<std::size_t>(static_cast<std::uint64_t>(r - first_) * recordBytes_),
                                bytes_);
    }

private:
    const ByteSource& src_;
    std::uint64_t start_, recordBytes_;
    std::size_t bytes_;
    std::int64_t records_, perRead_ = 1, first_ = 0, count_ = 0;
    std::string buf_;
};

// Why a record's first annotation gives no onset: what stands where the onset belongs, up to the
// annotation's first separator.
std::string noOnsetRefusal(std::int64_t r, std::string_view tal) {
    const std::size_t stop = tal.find_first_of(std::string_view("\x14\x15\0", 3));
    std::string begins = VisibleBytes(tal.substr(0, std::min(stop, std::size_t{24})));
    if (stop != std::string::npos ? stop > 24 : tal.size() > 24) begins += "...";
    return std::string(kEdfDiscontinuous) + ", but data record " + std::to_string(r + 1) +
           " gives no start time: its first annotation " +
           (begins.empty() ? std::string("is empty") : "begins \"" + begins + "\"") +
           " where a time in seconds such as \"+300\" belongs. It cannot be read.";
}

} // namespace

TEdfRecordTimes EdfRecordTimes(const TEdfHeader& h, const ByteSource& src) {
    TEdfRecordTimes t;
    if (!EdfIsPlus(h)) return t;
    const bool discontinuous = EdfIsDiscontinuous(h);
    // The record onsets are kept in the first annotation signal.
    std::int64_t before = 0, annotationSamples = 0;
    double shortest = h.recordDuration;
    for (const TEdfSignal& s : h.channels) {
        if (annotationSamples == 0 && EdfIsAnnotationSignal(s)) annotationSamples = s.samplesPerRecord;
        else if (annotationSamples == 0) before += s.samplesPerRecord;
        if (!EdfIsAnnotationSignal(s)) shortest = std::min(shortest, h.recordDuration / static_cast<double>(s.samplesPerRecord));
    }
    if (annotationSamples == 0) {
        if (discontinuous)
            t.refusal = std::string(kEdfDiscontinuous) + " but has no \"" + kEdfAnnotationLabel +
                        "\" signal, so the start of its data records is not known; it cannot be read.";
        return t;
    }
    // A record that begins less than half a sample interval off the end of the one before lets no
    // sample fall between (the words of the annotation signal are no samples); under a millisecond no
    // beat moves.
    const double tolerance = std::max(0.5 * shortest, 0.001);
    // An onset longer than this is no time in seconds.
    const auto bytes = static_cast<std::size_t>(std::min<std::int64_t>(2 * annotationSamples, 128));
    const std::int64_t whole = EdfWholeRecords(h, src.size(), 0);
    // EDF+C promises records that follow each other: only the first one's onset is asked.
    const std::int64_t records = discontinuous ? whole : std::min<std::int64_t>(whole, 1);
    TOnsetReader reader(h, src, before, bytes, records);
    double previous = 0;
    for (std::int64_t r = 0; r < records; ++r) {
        const auto tal = reader.at(r);
        if (!tal) {
            if (discontinuous) t.refusal = "The recording could not be read.";
            return t;
        }
        const auto onset = EdfAnnotationOnset(*tal);
        if (!onset) {
            if (discontinuous) t.refusal = noOnsetRefusal(r, *tal);
            return t;
        }
        if (r == 0) {
            if (!(std::fabs(*onset) < kFarthestOnset)) {
                t.refusal = "The first data record of the recording begins \"" +
                            VisibleBytes(tal->substr(0, tal->find_first_of(std::string_view("\x14\x15", 2)))) +
                            "\" seconds after the start time its header gives: more than 31 years, so its "
                            "time-keeping annotation holds no time of this recording. It cannot be read.";
                return t;
            }
            t.firstOnset = previous = *onset;
            continue;
        }
        // Each record against the end of the one before: a header's record duration rounded to its 8
        // characters is no gap, however long the recording. Places count from the first sample.
        const double end = previous + h.recordDuration;
        const double gap = *onset - end;
        const double ends = end - t.firstOnset, begins = *onset - t.firstOnset;
        previous = *onset;
        const auto record = [r] { return "data record " + std::to_string(r + 1); };
        if (gap > tolerance) {
            const auto clock = EdfShiftedTime(h.timeText, end, false);
            t.refusal = std::string(kEdfDiscontinuous) + ": its data records leave a gap of " + secondsText(gap) +
                        " s after " + elapsedText(ends) + " from its start" +
                        (clock ? " (" + *clock + " by its clock)" : std::string()) + "; " + record() + " begins at " +
                        elapsedText(begins) + ".\nOnly records that follow each other without a gap can be read: "
                        "the beats after the gap would come " + secondsText(gap) + " s too early.";
            return t;
        }
        if (gap < -tolerance) {
            t.refusal = std::string(kEdfDiscontinuous) + ", but its data records overlap: " + record() + " begins at " +
                        elapsedText(begins) + ", " + secondsText(-gap) + " s before data record " + std::to_string(r) +
                        " ends.\nRecords that overlap cannot be read as one signal.";
            return t;
        }
    }
    return t;
}

TEdfScale EdfSignalScale(const TEdfSignal& s) {
    TEdfScale sc;
    // Limits the header parse has found to be numbers.
    const double dmin = NumberNoBlanks(s.digMin).value, dmax = NumberNoBlanks(s.digMax).value;
    if (dmin == 0 && dmax == 0) {
        sc.scale = 1;
        sc.axisMin = -kEdfSampleLimit;
        sc.axisMax = kEdfSampleLimit;
        sc.ok = true;
        return sc;
    }
    const double pmin = NumberNoBlanks(s.physMin).value, pmax = NumberNoBlanks(s.physMax).value;
    sc.axisMin = pmin;
    sc.axisMax = pmax;
    sc.scale = dmax != dmin ? (pmax - pmin) / (dmax - dmin) : 0;
    // Equal physical limits scale every sample to 0 however far from 0 they lie.
    sc.ok = dmax != dmin && pmax != pmin && sc.span() > 0 && std::isfinite(sc.scale) && std::isfinite(sc.span());
    return sc;
}

std::int64_t EdfStartRecord(const TEdfHeader& h, double offset) {
    if (!(offset > 0) || h.recordDuration <= 0) return 0;
    const double q = offset / h.recordDuration;
    if (!(q < 1e15)) return static_cast<std::int64_t>(1e15);
    auto k = static_cast<std::int64_t>(std::ceil(q));
    // A quotient a rounding error above a whole number still starts at that record.
    if (k > 0 && std::fabs(static_cast<double>(k - 1) - q) < 1e-9) --k;
    return k;
}

std::int64_t EdfWholeRecords(const TEdfHeader& h, std::uint64_t fileSize, std::int64_t startRecord) {
    if (h.recordBytes() <= 0 || fileSize <= static_cast<std::uint64_t>(h.headerBytes)) return 0;
    const std::int64_t all = static_cast<std::int64_t>((fileSize - static_cast<std::uint64_t>(h.headerBytes)) /
                                                       static_cast<std::uint64_t>(h.recordBytes()));
    return all > startRecord ? all - startRecord : 0;
}

namespace {

// "hh:mm:ss" as seconds of the day; nothing when the text is no time of day.
std::optional<int> secondsOfDay(const std::string& text) {
    int hh = 0, mm = 0, ss = 0;
    char c1 = 0, c2 = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c%d%c", &hh, &c1, &mm, &c2, &ss, &extra) != 5 || c1 != ':' || c2 != ':')
        return std::nullopt;
    if (hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 59) return std::nullopt;
    return hh * 3600 + mm * 60 + ss;
}

} // namespace

std::optional<std::string> EdfShiftedTime(const std::string& text, double seconds, bool precise) {
    const auto day = secondsOfDay(text);
    if (!day) return std::nullopt;
    return LongTimeText(*day + seconds, precise);
}

std::optional<TEdfClock> EdfStartClock(const TEdfHeader& h, double seconds, bool precise) {
    const auto day = secondsOfDay(h.timeText);
    if (!day) return std::nullopt;
    // Whole milliseconds, so that the time, its milliseconds and the day agree.
    const double ms = RoundHalfEven((*day + h.firstOnset + seconds) * 1000.0);
    if (!std::isfinite(ms)) return std::nullopt;
    const double days = std::floor(ms / 86400000.0);
    TEdfClock c;
    // A start offset thousands of years on names no date.
    c.dateText = h.dateText;
    const auto order = h.dateDotted ? shared::TDateOrder::DayFirst : shared::TDateOrder::Unknown;
    if (shared::CheckDateText(h.dateText, order) == shared::TDateMove::NoSuchDay) {
        // EDF has no placeholder date: "00.00.00" names no day either. Kept as written, and said, as
        // the start line will carry it.
        const auto shift = std::fabs(days) < 1e7 ? static_cast<long long>(days) : 0;
        c.dateKept = shared::DateKeptNotice(h.dateText, shift, shared::TDateMove::NoSuchDay);
    } else if (std::fabs(days) < 1e7) {
        const shared::TMovedDate moved =
            shared::MoveDateText(h.dateText, static_cast<long long>(days), order);
        c.dateText = moved.Text;
        if (shared::DateKeptUnmoved(moved.Kind))
            c.dateKept = shared::DateKeptNotice(h.dateText, static_cast<long long>(days), moved.Kind);
    }
    c.timeText = LongTimeText(ms / 1000.0, precise);
    c.millisecond = static_cast<int>(ms - days * 86400000.0) % 1000;
    return c;
}

std::string EdfStartText(const TEdfHeader& h) {
    constexpr const char* kGap = "       ";
    const auto c = h.firstOnset != 0 ? EdfStartClock(h, 0, false) : std::nullopt;
    if (!c) return h.dateText + kGap + h.timeText;
    std::string text = c->dateText + kGap + c->timeText;
    if (c->millisecond != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%03d", c->millisecond);
        text += buf;
    }
    return text;
}

std::string EdfStartTimeRefusal(const TEdfHeader& h) {
    const std::string shown = VisibleBytes(h.timeField);
    std::string text = "The start time of the recording (\"" + shown + "\") is no time of day.";
    if (shown != h.timeField) text += "\nBytes that are no printable characters are shown as <hexadecimal value>.";
    return text;
}

std::string LongTimeText(double seconds, bool precise) {
    if (!std::isfinite(seconds)) seconds = 0;
    double ms = RoundHalfEven(seconds * 1000.0);
    ms = std::fmod(ms, 86400000.0);
    if (ms < 0) ms += 86400000.0;
    const auto t = static_cast<long long>(ms);
    const long long h = t / 3600000, m = t / 60000 % 60, s = t / 1000 % 60, z = t % 1000;
    char buf[64];
    if (precise)
        std::snprintf(buf, sizeof buf, "%02lld : %02lld : %02lld.%03lld", h, m, s, z);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
    return buf;
}

double TEdfReader::channelRate(int channel) const {
    if (channel < 1 || channel > header_.signalCount) return 0;
    return header_.channels[static_cast<std::size_t>(channel - 1)].rate;
}

double TEdfReader::startShift(double offsetSeconds) const {
    return static_cast<double>(EdfStartRecord(header_, offsetSeconds)) * header_.recordDuration;
}

std::string TEdfReader::parse(const ByteSource& src, const TConversionSettings&) {
    const TEdfParse p = ParseEdfHeader(src);
    if (!p.ok) return p.error;
    header_ = p.header;
    return {};
}

std::vector<std::vector<double>> TEdfReader::preview(const ByteSource& src, const TConversionSettings& st) {
    const std::size_t n = static_cast<std::size_t>(header_.signalCount);
    std::vector<std::vector<double>> rows(n);
    if (n == 0) return rows;
    const std::int64_t start = EdfStartRecord(header_, st.offset);
    const std::int64_t records = EdfWholeRecords(header_, src.size(), start);
    if (records == 0) return rows;
    std::vector<unsigned char> rec(static_cast<std::size_t>(header_.recordBytes()));
    for (std::int64_t r = 0; r < records; ++r) {
        const std::uint64_t at = static_cast<std::uint64_t>(header_.headerBytes) +
                                 static_cast<std::uint64_t>(start + r) * static_cast<std::uint64_t>(header_.recordBytes());
        if (!src.readExact(at, rec.data(), rec.size())) break;
        std::size_t p = 0;
        bool full = true;
        for (std::size_t s = 0; s < n; ++s) {
            const auto k = static_cast<std::size_t>(header_.channels[s].samplesPerRecord);
            for (std::size_t i = 0; i < k && rows[s].size() < static_cast<std::size_t>(kPreviewLength); ++i)
                rows[s].push_back(EdfDecode(&rec[p + 2 * i], st.littleEndian));
            p += 2 * k;
            // A signal without samples fills no row: waiting for it would read the whole file.
            if (k > 0 && rows[s].size() < static_cast<std::size_t>(kPreviewLength)) full = false;
        }
        if (full) break;
    }
    return rows;
}

namespace {

// One record's samples of the chosen signal as words, each sample through the same steps in the same
// order, with no call and no test of the settings per sample.
template <bool LittleEndian, bool Invert>
void RecordWords(const unsigned char* p, std::size_t k, double factor, double z, double span, std::int16_t* out) {
    for (std::size_t i = 0; i < k; ++i) {
        double v = EdfDecode(p + 2 * i, LittleEndian);
        if constexpr (Invert) v = -v;
        v = v * factor + z;
        v = 4096.0 * v / span;
        v = v > kEdfSampleLimit ? kEdfSampleLimit : v;
        v = v < -kEdfSampleLimit ? -kEdfSampleLimit : v;
        out[i] = static_cast<std::int16_t>(RoundHalfEvenFast(v));
    }
}

} // namespace

TConversionOutcome TEdfReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                       const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    auto failWith = [&](std::string text) {
        buf.fail(out, std::move(text));
        return out;
    };
    if (st.channel < 1 || st.channel > header_.signalCount) return failWith("The recording has no signal " + std::to_string(st.channel) + ".");
    const std::size_t sel = static_cast<std::size_t>(st.channel - 1);
    const TEdfSignal& sig = header_.channels[sel];
    if (std::string why = EdfSignalFault(header_, st.channel); !why.empty()) return failWith(std::move(why));
    const TEdfScale sc = EdfSignalScale(sig);
    // A physical (or digital) minimum above its maximum turns the signal over.
    out.scaleReversed = sc.scale < 0;
    const double span = sc.span();
    const double z = st.zeroAdjust * span / 100.0;
    const double factor = sc.scale * st.gain;
    if (!std::isfinite(factor) || !std::isfinite(z)) return failWith("Invalid GAIN entry!");

    std::size_t sigOffset = 0;
    for (std::size_t s = 0; s < sel; ++s) sigOffset += static_cast<std::size_t>(header_.channels[s].samplesPerRecord);
    const auto k = static_cast<std::size_t>(sig.samplesPerRecord);
    const std::int64_t start = EdfStartRecord(header_, st.offset);
    const std::int64_t records = EdfWholeRecords(header_, src.size(), start);
    const std::uint64_t recBytes = static_cast<std::uint64_t>(header_.recordBytes());
    const std::uint64_t first = static_cast<std::uint64_t>(header_.headerBytes) + static_cast<std::uint64_t>(start) * recBytes;

    TProgressCounter bar(progress, static_cast<std::uint64_t>(records) * k);
    const std::int64_t perChunk = std::max<std::int64_t>(1, static_cast<std::int64_t>((1u << 20) / recBytes));
    std::vector<unsigned char> chunk;
    std::vector<std::int16_t> words(k);
    const auto makeWords = st.littleEndian ? (st.invert ? RecordWords<true, true> : RecordWords<true, false>)
                                           : (st.invert ? RecordWords<false, true> : RecordWords<false, false>);
    std::uint64_t written = 0;
    for (std::int64_t r = 0; r < records; r += perChunk) {
        const std::int64_t m = std::min(perChunk, records - r);
        chunk.resize(static_cast<std::size_t>(m) * recBytes);
        if (!src.readExact(first + static_cast<std::uint64_t>(r) * recBytes, chunk.data(), chunk.size()))
            return failWith("The recording could not be read.");
        for (std::int64_t j = 0; j < m; ++j) {
            const unsigned char* p = chunk.data() + static_cast<std::size_t>(j) * recBytes + 2 * sigOffset;
            makeWords(p, k, factor, z, span, words.data());
            // Limited to +-32760, so every word fits.
            if (!buf.push(std::span<const std::int16_t>(words), out)) return out;
            written += k;
        }
        bar.update(written);
    }
    if (written == 0) return failWith("The recording holds no complete data record after the start offset.");
    if (!buf.complete(sig.rate, out)) return out;
    // Samples of the chosen signal in an incomplete last record.
    const std::uint64_t dataEnd = src.size();
    const std::uint64_t used = first + static_cast<std::uint64_t>(records) * recBytes;
    if (dataEnd > used) {
        const std::uint64_t partial = (dataEnd - used) / 2;
        if (partial > sigOffset) out.leftOut = std::min<std::uint64_t>(partial - sigOffset, k);
        out.note = "The recording ends inside a data record: ";
        if (out.leftOut > 0) {
            out.note += out.leftOut == 1 ? std::string("1 sample of the last, incomplete record was left out.")
                                         : std::to_string(out.leftOut) +
                                               " samples of the last, incomplete record were left out.";
        } else {
            // No whole sample of this signal to count: the bytes say what was left out.
            const std::uint64_t bytes = dataEnd - used;
            out.note += bytes == 1 ? std::string("the last byte of the file, which holds no whole sample, was left out.")
                                   : "the last " + std::to_string(bytes) +
                                         " bytes of the file, which hold no whole sample of this signal, were left out.";
        }
    }
    // A file cut short: the last record's samples tell little of how much of the recording is missing.
    const std::int64_t named = header_.records;
    const std::int64_t held = EdfWholeRecords(header_, dataEnd, 0);
    if (named > held)
        out.note += (out.note.empty() ? "" : "\n") + ("The header names " + std::to_string(named) +
                                                      " data records; the file holds " + std::to_string(held) +
                                                      (held == 1 ? " whole record." : " whole records."));
    return out;
}

} // namespace pramo
