#include "fileprep/import/ReaderCore.h"

#include <cmath>
#include <cstdio>

namespace pramo {

std::string SampleRateEntryRefusal(const std::string& typed) {
    return "Invalid sampling rate: " + typed + " Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)";
}

std::string CheckSampleRate(std::int64_t rate) {
    if (rate < MinTrailerRate || rate > MaxTrailerRate) return SampleRateEntryRefusal(std::to_string(rate));
    return {};
}

std::string RateText(double rate) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", rate);
    return buf;
}

std::int64_t RoundedRate(double rate) {
    if (!(std::fabs(rate) < 1e9)) return 0;
    return static_cast<std::int64_t>(RoundHalfEven(rate));
}

bool TMemorySampleSink::put(std::span<const std::int16_t> samples) {
    words.insert(words.end(), samples.begin(), samples.end());
    return true;
}

bool TMemorySampleSink::finish(std::int32_t rate, bool trailer) {
    if (trailer) {
        const auto t = SampleTrailerWordsFor(rate);
        words.insert(words.end(), t.begin(), t.end());
    }
    return true;
}

TFileSampleSink::TFileSampleSink(const std::string& path) {
    std::remove(path.c_str()); // an old sample file must not outlive a failed conversion
    if (auto e = writer_.Create(path)) error = *e;
}

bool TFileSampleSink::put(std::span<const std::int16_t> samples) {
    if (!error.empty()) return false;
    if (auto e = writer_.Append(samples)) {
        error = *e;
        return false;
    }
    return true;
}

bool TFileSampleSink::finish(std::int32_t rate, bool trailer) {
    if (!error.empty()) return false;
    if (auto e = writer_.Finish(trailer ? std::optional<std::int32_t>(rate) : std::nullopt)) {
        error = *e;
        return false;
    }
    return true;
}

void TProgressCounter::update(std::uint64_t done) {
    if (!progress_ || total_ == 0) return;
    const int p = static_cast<int>(std::min<double>(100.0, RoundHalfEven(100.0 * static_cast<double>(done) / static_cast<double>(total_))));
    if (p > last_) {
        last_ = p;
        progress_(p);
    }
}

bool TSampleBuffer::flush(TConversionOutcome& out) {
    if (buf_.empty()) return true;
    const bool ok = sink_.put(buf_);
    written_ += buf_.size();
    buf_.clear();
    if (!ok) fail(out, sink_.error);
    return ok;
}

bool TSampleBuffer::add(double value, TConversionOutcome& out) {
    const auto w = RoundToSampleWord(value);
    if (!w) {
        fail(out, RangeFailureText(count(), value));
        return false;
    }
    return push(*w, out);
}

bool TSampleBuffer::complete(std::int32_t rate, TConversionOutcome& out, bool trailer) {
    if (!flush(out)) return false;
    if (!sink_.finish(rate, trailer)) {
        fail(out, sink_.error);
        return false;
    }
    out.ok = true;
    out.rate = rate;
    out.written = written_;
    return true;
}

void TSampleBuffer::fail(TConversionOutcome& out, std::string text) {
    sink_.abandon();
    out.ok = false;
    out.error = std::move(text);
}

std::string RangeFailureText(std::uint64_t sampleIndex, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return "Sample " + std::to_string(sampleIndex + 1) + " scales to " + (std::isfinite(value) ? std::string(buf) : std::string("an invalid value")) +
           ", outside the range of the sample file (-32768 to 32767).\r\nLower the gain or the zero line offset.";
}

} // namespace pramo
