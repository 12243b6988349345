#include "fileprep/import/ReaderCore.h"

#include <cmath>
#include <cstdio>

namespace pramo {

std::string CheckSampleRate(std::int64_t rate) {
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        return "Invalid sampling rate: " + std::to_string(rate) + " Hz.\r\n(The sampling rate must be 1 to 32767 Hz.)";
    return {};
}

bool TMemorySampleSink::put(std::span<const std::int16_t> samples) {
    words.insert(words.end(), samples.begin(), samples.end());
    return true;
}

bool TMemorySampleSink::finish(std::int32_t rate, bool trailer) {
    if (trailer) {
        const auto r = static_cast<std::int16_t>(rate);
        words.insert(words.end(), {r, r, kTrailerMark1, kTrailerMark2});
    }
    return true;
}

TFileSampleSink::TFileSampleSink(const std::string& path) : path_(path), writer_(path) {
    if (!writer_.ok()) error = "Cannot create " + path + ": " + ErrorText(writer_.error());
    std::remove(path.c_str()); // an old sample file must not outlive a failed conversion
}

bool TFileSampleSink::put(std::span<const std::int16_t> samples) {
    std::string bytes;
    bytes.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto u = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<char>(u & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(u >> 8);
    }
    if (!writer_.write(bytes)) {
        error = "Cannot write " + path_ + ": " + ErrorText(writer_.error());
        return false;
    }
    return true;
}

bool TFileSampleSink::finish(std::int32_t rate, bool trailer) {
    if (trailer) {
        const auto r = static_cast<std::int16_t>(rate);
        const std::int16_t t[4] = {r, r, kTrailerMark1, kTrailerMark2};
        if (!put(t)) return false;
    }
    if (!writer_.commit()) {
        error = "Cannot write " + path_ + ": " + ErrorText(writer_.error());
        return false;
    }
    return true;
}

void TFileSampleSink::abandon() { writer_.abandon(); }

std::string SampleFileBytes(std::span<const std::int16_t> samples, std::int32_t rate) {
    std::string bytes;
    auto add = [&](std::int16_t w) {
        const auto u = static_cast<std::uint16_t>(w);
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    };
    for (auto w : samples) add(w);
    const auto r = static_cast<std::int16_t>(rate);
    for (auto w : {r, r, kTrailerMark1, kTrailerMark2}) add(w);
    return bytes;
}

void TProgressCounter::update(std::uint64_t done) {
    if (!progress_ || total_ == 0) return;
    const int p = static_cast<int>(std::min<double>(100.0, RoundHalfEven(100.0 * static_cast<double>(done) / static_cast<double>(total_))));
    if (p > last_) {
        last_ = p;
        progress_(p);
    }
}

bool TSampleBuffer::flush() {
    if (buf_.empty()) return true;
    const bool ok = sink_.put(buf_);
    written_ += buf_.size();
    buf_.clear();
    return ok;
}

bool ToSampleWord(double value, std::int16_t& word) {
    const double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0)) return false;
    word = static_cast<std::int16_t>(r);
    return true;
}

std::string RangeFailureText(std::uint64_t sampleIndex, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return "Sample " + std::to_string(sampleIndex + 1) + " scales to " + (std::isfinite(value) ? std::string(buf) : std::string("an invalid value")) +
           ", outside the range of the sample file (-32768 to 32767).\r\nLower the gain or the zero line offset.";
}

} // namespace pramo
