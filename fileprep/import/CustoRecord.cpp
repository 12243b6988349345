#include "fileprep/import/CustoRecord.h"

#include <algorithm>
#include <cmath>

namespace pramo {

const std::array<const char*, kCustoLeads> kCustoLeadNames = {"I",   "II",  "III", "aVR", "aVL", "aVF",
                                                              "V1",  "V2",  "V3",  "V4",  "V5",  "V6"};

namespace {
constexpr std::size_t kFrameBytes = 36;
const char* const kTooShort = "The selected Custo med\x99 record is too short!";

void decode(const unsigned char* p, std::int32_t f[9]) {
    for (int i = 0; i < 9; ++i) {
        const std::uint32_t u = p[4 * i] | (p[4 * i + 1] << 8) | (p[4 * i + 2] << 16) |
                                (static_cast<std::uint32_t>(p[4 * i + 3]) << 24);
        f[i] = static_cast<std::int32_t>(u);
    }
}
} // namespace

std::array<std::int64_t, kCustoLeads> CustoLeads(const std::int32_t f[9]) {
    const std::int64_t a = f[0], b = f[1], c = f[2];
    std::array<std::int64_t, kCustoLeads> l{};
    l[0] = b - a;
    l[1] = c - a;
    l[2] = c - b;
    l[3] = a - (b + c) / 2; // C++ division truncates toward zero, as the format asks
    l[4] = b - (a + c) / 2;
    l[5] = c - (a + b) / 2;
    for (int i = 0; i < 6; ++i) l[6 + i] = f[3 + i];
    return l;
}

std::string TCustoReader::parse(const ByteSource& src, const TConversionSettings&) {
    haveMeans_ = false;
    const std::uint64_t values = src.size() / 4;
    // Whole 4-byte values only: one to three bytes after the last are no value and are not read.
    if (values % 9 != 0) return "The selected file is not a Custo med\x99 record.";
    if (values / 9 < kCustoMinFrames) return kTooShort;
    return {};
}

bool TCustoReader::readMeans(const ByteSource& src, std::vector<std::vector<double>>* rows) {
    std::vector<unsigned char> b(kFrameBytes * kCustoPreview);
    if (!src.readExact(0, b.data(), b.size())) return false;
    std::vector<std::array<std::int64_t, kCustoLeads>> leads(kCustoPreview);
    std::array<std::int64_t, kCustoLeads> sum{};
    for (int k = 0; k < kCustoPreview; ++k) {
        std::int32_t f[9];
        decode(&b[kFrameBytes * k], f);
        leads[k] = CustoLeads(f);
        for (int l = 0; l < kCustoLeads; ++l) sum[l] += leads[k][l];
    }
    for (int l = 0; l < kCustoLeads; ++l)
        means_[l] = static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(sum[l]) / kCustoPreview));
    haveMeans_ = true;
    if (rows) {
        rows->assign(kCustoLeads, std::vector<double>(kCustoPreview));
        for (int k = 0; k < kCustoPreview; ++k)
            for (int l = 0; l < kCustoLeads; ++l) (*rows)[l][k] = static_cast<double>(leads[k][l] - means_[l]);
    }
    return true;
}

std::vector<std::vector<double>> TCustoReader::preview(const ByteSource& src, const TConversionSettings&) {
    std::vector<std::vector<double>> rows;
    if (!readMeans(src, &rows)) rows.assign(kCustoLeads, {});
    return rows;
}

TConversionOutcome TCustoReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                         const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (std::string e = parse(src, st); !e.empty()) {
        buf.fail(out, e);
        return out;
    }
    if (!haveMeans_ && !readMeans(src, nullptr)) {
        buf.fail(out, kTooShort);
        return out;
    }
    const int lead = (st.channel >= 1 && st.channel <= kCustoLeads) ? st.channel - 1 : 0;
    const double zero = st.zeroAdjust * 2048.0 / 100.0;
    const std::uint64_t frames = src.size() / kFrameBytes;
    TProgressCounter bar(progress, frames);
    std::vector<unsigned char> chunk(kFrameBytes * 4096);
    for (std::uint64_t k = 0; k < frames;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(4096, frames - k));
        if (!src.readExact(k * kFrameBytes, chunk.data(), n * kFrameBytes)) {
            buf.fail(out, "The recording could not be read.");
            return out;
        }
        for (std::size_t i = 0; i < n; ++i) {
            std::int32_t f[9];
            decode(&chunk[kFrameBytes * i], f);
            double v = static_cast<double>(CustoLeads(f)[lead] - means_[lead]);
            if (st.invert) v = -v;
            const double y = v * st.gain + zero;
            if (!std::isfinite(y)) {
                buf.fail(out, RangeFailureText(k + i, y));
                return out;
            }
            // Out-of-range values are limited, not wrapped into their low 16 bits.
            const double r = std::clamp(RoundHalfEven(y), -32768.0, 32767.0);
            if (!buf.push(static_cast<std::int16_t>(r), out)) return out;
        }
        k += n;
        bar.update(k);
    }
    buf.complete(kCustoRate, out);
    return out;
}

} // namespace pramo
