/*
 * Reads a WFDB text header, finds the signal file it names and decodes that file's samples for
 * preview and conversion. The open check and the reader both go through ParseMitHeader: the first
 * uses it to locate the signal file, the second keeps the header for its later calls. Samples are
 * interleaved, one of each signal to a frame, so TMitFrameReader decodes strictly forward and
 * carries state from sample to sample. The parser lets through one file and one format per record,
 * which is why later code asks the first channel for them.
 */
#include "fileprep/import/MitRecord.h"

#include <climits>
#include <cmath>
#include <string>

#include "fileprep/import/RecordingFormat.h"
#include "platform/sys/PathText.h"
#include "shared/NumberText.h"
#include "shared/StrCon.h"
#include "shared/TextPadding.h"

namespace pramo {

namespace {

// A run of blanks and TABs is one separator, and those at either end give no empty field; a blank
// line gives an empty list.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

std::string trimCollapse(const std::string& s) { return shared::TrimAndCollapse(s, ' '); }

// Refuses names that could lead out of the header's folder when joined to it: separators, a drive
// colon and the two dot names.
bool bareName(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
           n.find('\\') == std::string::npos && n.find(':') == std::string::npos;
}

// Keeps the rest of the line with its inner blanks, which splitting into fields would lose. If the
// line has fewer fields, the index stops at its end and the result is empty.
std::string fieldsFrom(const std::string& line, std::size_t skipFields) {
    std::size_t i = 0;
    for (std::size_t f = 0; f < skipFields; ++f) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return line.substr(i);
}

bool knownFormat(const std::string& f) { return f == "8" || f == "16" || f == "61" || f == "80" || f == "212"; }

// A field quoted in a note: a long one is cut, so that a foreign file's text does not fill the box.
std::string quoted(const std::string& field) {
    return "\"" + (field.size() > 24 ? field.substr(0, 24) + "..." : field) + "\"";
}

// The lines of a header file, up to the padding after its last one; a line that holds a byte no text
// holds ends them, with the note that the file is none.
class THeaderLines {
public:
    explicit THeaderLines(const ByteSource& src) : src_(src), lines_(src) {}
    std::optional<std::string> next() {
        // Once padding or a binary byte has been met, further calls give nothing, so the parser's
        // loops end by themselves; it must then ask binary() for the reason.
        if (!binary_.empty() || ended_) return std::nullopt;
        const std::uint64_t start = lines_.position();
        auto line = lines_.next();
        if (!line) return line;
        ++number_;
        for (std::size_t i = 0; i < line->size(); ++i) {
            const auto b = static_cast<unsigned char>((*line)[i]);
            if (shared::IsTextByte(b, false)) continue;
            // A padding byte is accepted from TextEnd on; the same byte earlier in the file falls
            // through to the binary note.
            if (shared::IsPaddingByte(b) && start + i >= TextEnd(src_)) {
                // The padding a transfer left after the last line.
                ended_ = true;
                // Padding at the start of a line means that no line is left; otherwise the text
                // before it is still returned as the last line.
                if (i == 0) return std::nullopt;
                line->resize(i);
                return line;
            }
            binary_ = "The file is no WFDB header: line " + std::to_string(number_) +
                      " holds binary data (its character " + std::to_string(i + 1) + " is the byte " +
                      std::to_string(b) + ", which no text holds).";
            return std::nullopt;
        }
        return line;
    }
    // "" or why the lines ended before the file.
    const std::string& binary() const { return binary_; }

private:
    const ByteSource& src_;
    LineReader lines_;
    std::uint64_t number_ = 0;
    std::string binary_;
    bool ended_ = false;
};

// `what "text", which is too large to hold.` for a field that is no number.
std::string numberFault(const std::string& what, const std::string& field, shared::NumberFault fault) {
    return what + " " + quoted(field) + ", which " + shared::NumberFaultText(fault) + ".";
}

} // namespace

TMitFrequency MitFrequency(const std::string& field) {
    TMitFrequency f;
    // What follows a slash is dropped: "360/1000" is read as 360.
    const std::string text = field.substr(0, field.find('/'));
    const shared::FieldNumber v = shared::ReadNumber(text);
    if (v.fault == shared::NumberFault::NotANumber || v.fault == shared::NumberFault::Empty) {
        f.note = "The record line gives no sampling frequency (" + quoted(field) + ").";
    } else if (!v) {
        f.note = numberFault("The record line gives the sampling frequency", text, v.fault);
    } else if (v.value != std::floor(v.value)) {
        // Tested before the range, so 0.5 is reported as not whole, not as too small. Whenever a
        // note is set, hz keeps its initial value, so callers must look at the note first.
        f.note = "The sampling frequency " + text + " Hz is not a whole number.";
    } else if (v.value < MinTrailerRate || v.value > MaxTrailerRate) {
        f.note = "The sampling frequency must be 1 to 32767 Hz.";
    } else {
        f.hz = v.value;
    }
    return f;
}

TMitParse ParseMitHeader(const ByteSource& src) {
    TMitParse r;
    TMitHeader& h = r.header;
    THeaderLines lines(src);
    std::optional<std::string> line;
    while ((line = lines.next()) && (line->empty() || (*line)[0] == '#' || (*line)[0] == ' ' || (*line)[0] == '\t')) {
    }
    if (!line) {
        r.note = lines.binary().empty() ? "The file holds no record line." : lines.binary();
        return r;
    }
    const auto rec = fields(*line);
    if (rec.empty()) {
        r.note = "The file holds no record line.";
        return r;
    }
    h.recordName = rec[0];
    // A slash in the record name, as in "100/3", gives a number of segments.
    if (h.recordName.find('/') != std::string::npos) {
        r.note = "The file is a multi-segment record!";
        return r;
    }
    // A record line begins with the record name and the number of signals, written in digits.
    if (rec.size() >= 2 && rec[1].find_first_not_of("0123456789") != std::string::npos) {
        r.note = "The file is no WFDB header: its record line (" + shared::ShownField(trimCollapse(*line)) +
                 ") does not begin with a record name and a number of signals.";
        return r;
    }
    // After this test rec[1] and rec[2] exist, which the indexing below needs.
    if (rec.size() < 3) {
        r.note = "The record line gives no sampling frequency.";
        return r;
    }
    const auto freq = MitFrequency(rec[2]);
    if (!freq.note.empty()) {
        r.note = freq.note;
        return r;
    }
    h.frequency = freq.hz;
    // Two steps for two messages: "0" fails this range and is told as no number of signals, while
    // "40" passes it and fails the limit below. Both come before the cast to int.
    const shared::FieldNumber n = shared::ReadInteger(rec[1], 1, 1e9);
    if (!n) {
        r.note = "The record line gives no number of signals from 1 to 32 (\"" + rec[1] + "\").";
        return r;
    }
    if (n.value > kMitMaxSignals) {
        r.note = "The record has more than 32 signals.";
        return r;
    }
    h.signalCount = static_cast<int>(n.value);
    if (rec.size() >= 4) {
        // 0 gives no count, as no count does; "10.0" is ten samples.
        const shared::FieldNumber count = shared::ReadWholeNumber(rec[3], 0, 9e18);
        if (!count) {
            r.note = numberFault("The record line gives the number of samples", rec[3], count.fault);
            return r;
        }
        // The bound of 9e18 lies below the largest 64-bit value, so the cast cannot overflow. A
        // count of 0 makes convert take what the signal file holds.
        h.sampleCount = static_cast<std::int64_t>(count.value);
    }
    h.baseDate = rec.back();
    h.baseTime = rec.size() >= 2 ? rec[rec.size() - 2] : std::string();
    // A colon marks the time, so both orders are accepted: time then date stays as read, date then
    // time is swapped.
    if (h.baseDate.find(':') != std::string::npos) std::swap(h.baseDate, h.baseTime);

    for (int i = 0; i < h.signalCount; ++i) {
        // Between signal lines, empty lines and comments are skipped. A line that begins with a
        // blank is taken as a signal line here, though it was passed over before the record line.
        line = lines.next();
        while (line && (line->empty() || (*line)[0] == '#')) line = lines.next();
        if (!line) {
            r.note = lines.binary().empty() ? "The header lists fewer signals than its record line gives." : lines.binary();
            return r;
        }
        const auto f = fields(*line);
        TMitSignal s;
        s.fileName = f.empty() ? std::string() : f[0];
        if (f.size() < 2 || !knownFormat(f[1])) {
            r.note = f.size() < 2 ? "Signal line " + std::to_string(i + 1) + " gives no storage format."
                                  : "Format " + f[1] + " is not supported.";
            // CheckMitHeader looks this name up. A fault in a later signal line leaves it unset,
            // and the parser's own note is shown.
            if (i == 0) r.unsupportedIn = s.fileName;
            return r;
        }
        // knownFormat has matched the text exactly, so stoi cannot throw.
        s.format = std::stoi(f[1]);
        if (f.size() > 2) s.adcGain = f[2];
        if (f.size() > 3) s.resolution = f[3];
        // A whole number however written ("1024.0" is 1024); a field the line leaves out is 0, and
        // the initial value the ADC zero.
        auto whole = [&](std::size_t at, const char* what, std::int32_t& value) {
            // Returning true without touching the value lets the caller's default stand.
            if (f.size() <= at) return true;
            const shared::FieldNumber v = shared::ReadWholeNumber(f[at], INT32_MIN, INT32_MAX);
            if (!v) {
                r.note = numberFault("Signal line " + std::to_string(i + 1) + " gives the " + what, f[at], v.fault);
                return false;
            }
            value = static_cast<std::int32_t>(v.value);
            return true;
        };
        if (!whole(4, "ADC zero", s.adcZero)) return r;
        // Must stand between the two reads: with an ADC zero of 1024 and no sixth field, the
        // initial value becomes 1024 and a format 8 signal starts at 0.
        s.initialValue = s.adcZero;
        if (!whole(5, "initial value", s.initialValue)) return r;
        // The seventh and eighth fields are skipped unread; the description is all that follows
        // them.
        s.description = fieldsFrom(*line, 8);
        if (!bareName(s.fileName)) {
            r.note = "File " + s.fileName + " must lie in the folder of the header file.";
            return r;
        }
        if (!h.channels.empty()) {
            if (s.fileName != h.channels[0].fileName) {
                r.note = "The signals are stored in more than one file.";
                return r;
            }
            // MitFrameCount applies the first channel's format to the whole file, so a mixed
            // record would be counted wrongly.
            if (s.format != h.channels[0].format) {
                r.note = "The signals are stored in different formats.";
                return r;
            }
        }
        h.channels.push_back(std::move(s));
    }
    while ((line = lines.next())) {
        if (static_cast<int>(h.comments.size()) >= kMitMaxComments) break;
        const auto hash = line->find('#');
        // A line without a hash still takes its place, as an empty comment.
        h.comments.push_back(hash == std::string::npos ? std::string() : trimCollapse(line->substr(hash + 1)));
    }
    // next() gives nothing both at the end of the file and at a binary byte. The two are told
    // apart here, before the header is accepted.
    if (!lines.binary().empty()) {
        r.note = lines.binary();
        return r;
    }
    // Comment texts keep no leading blank either.
    for (auto& c : h.comments)
        while (!c.empty() && c.front() == ' ') c.erase(c.begin());
    r.ok = true;
    return r;
}

THeaderCheck CheckMitHeader(const ByteSource& header, const TCheckContext& ctx) {
    THeaderCheck r;
    r.phrase = FormatInfo(rfMit)->phrase;
    const TMitParse p = ParseMitHeader(header);
    // Calling an empty std::function throws, so a context without a finder counts as a file not
    // found.
    auto find = [&](const std::string& name) { return ctx.findFile ? ctx.findFile(ctx.folder, name) : std::nullopt; };
    auto missing = [&](const std::string& name) { return "File " + platform::sys::pathInText(ctx.folder + "/" + name) + " is missing."; };
    if (!p.ok) {
        // A missing signal file is told before its storage format is judged.
        r.note = p.unsupportedIn && bareName(*p.unsupportedIn) && !find(*p.unsupportedIn) ? missing(*p.unsupportedIn)
                                                                                           : p.note;
        return r;
    }
    // A successful parse has at least one signal and an entry for each, so the first entry exists.
    const std::string name = p.header.channels[0].fileName;
    const auto found = find(name);
    if (!found) {
        r.note = missing(name);
        return r;
    }
    r.verdict = TCheckVerdict::Accepted;
    // The path found is passed on instead of the header's name, as the two may differ in letter
    // case.
    r.SignalFilePath = *found;
    return r;
}

// Counts whole frames: the final division drops the samples of an incomplete last one. The first
// test also keeps that division from a zero divisor.
std::uint64_t MitFrameCount(const TMitHeader& h, std::uint64_t bytes) {
    if (h.signalCount < 1 || h.channels.empty()) return 0;
    std::uint64_t samples = 0;
    switch (h.channels[0].format) {
    case 8: case 80: samples = bytes; break;
    case 16: case 61: samples = bytes / 2; break;
    // Three bytes hold two samples, and two bytes left over hold one more: 8 bytes give 2 x 2 + 1
    // = 5 samples, which is 2 frames of 2 signals.
    case 212: samples = bytes / 3 * 2 + (bytes % 3 == 2 ? 1 : 0); break;
    default: return 0;
    }
    return samples / static_cast<std::uint64_t>(h.signalCount);
}

TMitFrameReader::TMitFrameReader(const ByteSource& src, const TMitHeader& h) : src_(src), h_(h) {
    // Format 8 stores differences, so each signal needs a running sum of its own, begun at its
    // initial value; the other formats do not use it.
    for (const auto& s : h.channels) acc_.push_back(s.initialValue);
}

bool TMitFrameReader::byte(std::uint8_t& b) {
    // Refills in blocks of 65536 bytes. At the end of the source the buffer is left empty, so a
    // further call tries to read again and never hands out old bytes.
    if (bufPos_ >= buf_.size()) {
        buf_.resize(1 << 16);
        const std::size_t got = src_.read(filePos_, buf_.data(), buf_.size());
        buf_.resize(got);
        filePos_ += got;
        bufPos_ = 0;
        if (got == 0) return false;
    }
    b = buf_[bufPos_++];
    return true;
}

bool TMitFrameReader::sample(int s, std::int64_t& x) {
    const TMitSignal& sig = h_.channels[static_cast<std::size_t>(s)];
    std::uint8_t b0, b1, b2;
    switch (sig.format) {
    case 8:
        if (!byte(b0)) return false;
        // With initial value and ADC zero both 1000, the bytes 5 and 254 (-2) give the sums 1005
        // and 1003, so x is 80 and then 48. Leaving out a sample would shift all later ones of its
        // signal.
        acc_[static_cast<std::size_t>(s)] += static_cast<std::int8_t>(b0);
        x = (acc_[static_cast<std::size_t>(s)] - sig.adcZero) * 16;
        return true;
    case 80:
        if (!byte(b0)) return false;
        // The byte carries an offset of 128: 130 with an ADC zero of 0 gives 2 x 16 = 32.
        x = (static_cast<std::int64_t>(b0) - 128 - sig.adcZero) * 16;
        return true;
    case 16:
        if (!byte(b0) || !byte(b1)) return false;
        // Low byte first: 254, 255 makes 0xFFFE, which the 16-bit cast turns into -2.
        x = static_cast<std::int64_t>(static_cast<std::int16_t>(b0 | (b1 << 8))) - sig.adcZero;
        return true;
    case 61:
        if (!byte(b0) || !byte(b1)) return false;
        // High byte first: here 255, 254 makes -2.
        x = static_cast<std::int64_t>(static_cast<std::int16_t>((b0 << 8) | b1)) - sig.adcZero;
        return true;
    case 212: {
        std::int32_t v;
        // The second sample of a pair was decoded along with the first. It may belong to the next
        // signal or, with an odd number of signals, to the next frame, so it is held raw and the
        // ADC zero of the signal now asked for is taken off at the end.
        if (havePending_) {
            v = pending_;
            havePending_ = false;
        } else {
            if (!byte(b0) || !byte(b1)) return false;
            // The middle byte is shared: its low half tops the first sample, its high half the
            // second. Bytes 0x34, 0xF1, 0xFE give 0x134 = 308 and 0xFFE, which the sign step makes
            // -2.
            v = b0 | ((b1 & 0x0F) << 8);
            // The file may end after two bytes; the first sample still counts, as it does in
            // MitFrameCount.
            if (byte(b2)) {
                pending_ = b2 | ((b1 >> 4) << 8);
                if (pending_ & 0x800) pending_ -= 4096;
                havePending_ = true;
            }
            if (v & 0x800) v -= 4096;
        }
        x = static_cast<std::int64_t>(v) - sig.adcZero;
        return true;
    }
    default: return false;
    }
}

// On false the values may be filled in part, so callers must not use them.
bool TMitFrameReader::next(std::vector<std::int64_t>& values) {
    values.resize(static_cast<std::size_t>(h_.signalCount));
    for (int s = 0; s < h_.signalCount; ++s)
        if (!sample(s, values[static_cast<std::size_t>(s)])) return false;
    return true;
}

// Takes the header file, while the methods below take the signal file and depend on the header
// kept here. A refused header leaves the one kept before in place.
std::string TMitReader::parse(const ByteSource& src, const TConversionSettings&) {
    const TMitParse p = ParseMitHeader(src);
    if (!p.ok) return WrongFormatText(FormatInfo(rfMit)->phrase) + (p.note.empty() ? "" : "\r\n" + p.note);
    header_ = p.header;
    return {};
}

std::string TMitReader::checkSignalFile(const ByteSource& signalFile) const {
    // A frame holds one sample of each signal, so the frame count is the length every preview row
    // could reach.
    if (MitFrameCount(header_, signalFile.size()) < static_cast<std::uint64_t>(kPreviewLength))
        return "The signal file holds fewer than 4000 samples of each signal.";
    return {};
}

std::vector<std::vector<double>> TMitReader::preview(const ByteSource& signalFile, const TConversionSettings&) {
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(header_.signalCount));
    TMitFrameReader frames(signalFile, header_);
    std::vector<std::int64_t> v;
    for (int i = 0; i < kPreviewLength && frames.next(v); ++i)
        for (std::size_t s = 0; s < rows.size(); ++s) rows[s].push_back(static_cast<double>(v[s]));
    return rows;
}

TConversionOutcome TMitReader::convert(const ByteSource& signalFile, const TConversionSettings& st,
                                       TSampleSink& sink, const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (header_.signalCount < 1) {
        buf.fail(out, "The record has no signals.");
        return out;
    }
    // A channel outside the record falls back to the first, which keeps the index into the frame
    // valid.
    const int channel = st.channel >= 1 && st.channel <= header_.signalCount ? st.channel : 1;
    const std::uint64_t available = MitFrameCount(header_, signalFile.size());
    const std::uint64_t wanted = header_.sampleCount > 0 ? static_cast<std::uint64_t>(header_.sampleCount) : available;
    // With 1000 samples wanted and 900 available, 900 are converted and the note at the end says
    // so; a header count below the file's stops the conversion early.
    const std::uint64_t total = std::min(wanted, available);
    const bool fmt8 = header_.channels[0].format == 8;
    const double z = st.zeroAdjust * 4096.0 / 100.0;
    TMitFrameReader frames(signalFile, header_);
    TProgressCounter bar(progress, total);
    std::vector<std::int64_t> v;
    // Whole frames are decoded although one channel is written, because the samples are
    // interleaved and formats 8 and 212 build on the samples before.
    for (std::uint64_t i = 0; i < total && frames.next(v); ++i) {
        double x = static_cast<double>(v[static_cast<std::size_t>(channel - 1)]);
        // Negated before the gain and the adjustment are applied, so inverting does not turn the
        // sign of the adjustment.
        if (st.invert) x = -x;
        if (!buf.add(fmt8 ? x * st.gain + z : x * st.gain, out)) return out;
        bar.update(i + 1);
    }
    // If completing fails, its outcome is returned as it is, and the note about a short signal
    // file is not written over it.
    if (!buf.complete(static_cast<std::int32_t>(RoundHalfEven(header_.frequency)), out)) return out;
    if (wanted > available)
        out.note = "The signal file ends after " + std::to_string(available) + " of the " + std::to_string(wanted) +
                   " samples the header gives.";
    return out;
}

} // namespace pramo
