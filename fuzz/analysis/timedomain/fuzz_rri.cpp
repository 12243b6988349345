// Feeds arbitrary bytes to the RRI reader and, when it accepts them, takes the record through
// everything a loaded record meets: commit, resampling, the time-domain analyses and Save As. The
// saved text must read back to the same beats, date and start time.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>
#include <string_view>

#include "analysis/core/Resample.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/mathpas.h"
#include "analysis/timedomain/HistMath.h"
#include "analysis/timedomain/ScatCalc.h"
#include "analysis/timedomain/TrendCalc.h"

using namespace tavrin;

namespace {

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "Save As did not read back: %s\n", what);
    std::abort();
}

// Both spans come from one record, and time must hold at least one value because time.back() is
// read unconditionally. n is the last index, so the range over everything is 0 to n with n + 1
// entries.
void analyse(std::span<const float> rr, std::span<const float> time) {
    const int32_t n = static_cast<int32_t>(rr.size()) - 1;
    TBeatRange all{0, n, n + 1};

    TTimeDomainStats stats{};
    ComputeSelectionStats(rr, all, 50, stats);
    if (n >= 0) MedianRR(rr);

    TSegmentInput seg;
    seg.SelStart = 0;
    seg.SelEnd = time.back();
    seg.Length = 60;
    seg.LongTerm = true;
    TSegmentPoincareSummary summary;
    ComputeSegmentStats(rr, time, seg, stats, SegmentStats, summary);

    for (bool hr : {false, true}) {
        THistInput h;
        h.rr = rr;
        h.first = 0;
        h.last = n;
        h.heartRate = hr;
        // Slot 1 of each statistic belongs to the RR pass and slot 2 to the heart-rate pass, so
        // the statistics must be computed before this loop.
        h.mean = stats.StatMean[hr ? 2 : 1];
        h.sd = stats.StatSDNN[hr ? 2 : 1];
        h.variance = stats.StatVariance[hr ? 2 : 1];
        h.lower = stats.StatMin[hr ? 2 : 1];
        h.upper = stats.StatMax[hr ? 2 : 1];
        h.width = FitClassWidth(hr ? 1 : 8, h.lower, h.upper, hr ? 2 : 1);
        // A NaN width fails the first comparison; infinite, NaN or reversed bounds also skip the
        // histogram, while the trend fits below still run.
        if (h.width > 0 && std::isfinite(h.lower) && std::isfinite(h.upper) && h.lower <= h.upper)
            ComputeHistogram(h);

        TTrendInput t;
        t.rr = rr;
        t.time = time;
        t.heartRate = hr;
        t.selection = all;
        t.selStart = 0;
        t.selEnd = time.back();
        t.segmentLength = 60;
        TTrendSums sums;
        TTrendSegments segments;
        ComputeTrendFits(t, sums, {TrendA, TrendB, TrendR2, TrendSEE}, segments);
    }

    TPoincareResults poincare;
    ComputePoincare(rr, 0, n, poincare);
    ComputePoincareAxes(rr, 0, n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TRriReadResult read = ParseRriText(text, 20000);
    if (!read.ok()) return 0;
    const TRriContent& c = read.Content;
    // The resampling call receives no record, so the commit has to come first.
    CommitRriContent(c);
    ResampleBeatSeries(0.5);
    analyse(c.RR, c.Time);

    const std::string saved = FormatRriFile(c.RR.data(), c.Time.data(), c.BeatCount(), c.Header, TSaveRange{});
    const TRriReadResult back = ParseRriText(saved, 20000);
    // Refusing the fuzz input is a normal end, but refusing text the program itself wrote is a
    // failure.
    if (!back.ok()) mismatch("refused");
    const TRriContent& b = back.Content;
    // Equal sizes must be settled first, since the loop indexes both arrays with one counter.
    if (b.RR.size() != c.RR.size()) mismatch("beat count");
    // The tolerance is 0.005 plus a millionth of the value, to allow for rounding in the text:
    // 0.0058 at an RR of 800. The negated comparison makes a NaN difference fail too.
    for (size_t i = 0; i < c.RR.size(); ++i)
        if (!(std::fabs(b.RR[i] - c.RR[i]) <= 0.005 + std::fabs(c.RR[i]) * 1e-6)) mismatch("RR");
    // With the start time held as a fraction of a day, 1.0 / 86400 lets it drift by one second at
    // most.
    if (b.Header.HasHeaderLine != c.Header.HasHeaderLine || b.Header.RecordingDate != c.Header.RecordingDate ||
        std::fabs(b.Header.RecordingTimeValue - c.Header.RecordingTimeValue) > 1.0 / 86400)
        mismatch("header");
    return 0;
}
