// The band-pass and the detector as the program runs them, against the plain loops they replaced:
// a recording of several minutes (premature beats, baseline wander, noise, mains hum) is filtered
// and detected by both, and the filtered words and beat lists must be the same to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>

#include <QTest>

#include "PramoFixture.h"
#include "ReferenceBandPass.h"
#include "fileprep/core/IIRFILDelf.h"
#include "fileprep/core/RWaveDetector.h"
#include "fileprep/core/SampleFile.h"

using namespace pramo;
using testing_support::TempDir;
using testing_support::readFile;

namespace {

// ---- the reference: the straightforward loops, one sample at a time

using testing_support::referenceBandPass;

// The detector state machine, one call per sample, every field in the state struct.
class ReferenceDetector {
public:
    ReferenceDetector(const TDetectorSettings& c, double rateFactor) : c_(c), rf_(rateFactor) {}

    // Blocks of 2048 samples, the last one as long as the samples last; the lines as "time<TAB>rr"
    // with two decimals.
    std::string run(const std::vector<int16_t>& samples) {
        std::string text;
        for (std::size_t b = 0; b < samples.size(); b += DetectorBlockSamples) {
            for (std::size_t k = b; k < std::min(samples.size(), b + DetectorBlockSamples); ++k) {
                double v = samples[k] * c_.DetectorScale;
                if (v > 2047) v = 2047;
                if (v < -2047) v = -2047;
                sample(static_cast<int32_t>(std::trunc(v)) - 2048);
            }
            for (double t : times_) {
                prev_ = cur_;
                cur_ = t;
                double rr = cur_ - prev_;
                if (first_) {
                    rr = 0;
                    first_ = false;
                }
                if (rr > 32767) rr = 0;
                rr = std::nearbyint(rr);
                char line[96];
                std::snprintf(line, sizeof line, "%.2f\t%.2f\r\n", t / rf_, rr / rf_);
                text += line;
            }
            times_.clear();
        }
        return text;
    }

private:
    void sample(int32_t x) {
        elapsed_ += 2;
        if (since_ <= std::numeric_limits<int32_t>::max() - 2) since_ += 2;
        ring_[std::size_t(write_)] = int16_t(x);
        write_ = (write_ + 1) % 20;
        if (learned_) {
            if (refractory_ != 0) refractory_ -= 1;
            if (inBeat_) confirm();
            else search(x);
            xPrev_ = x;
            read_ = (read_ + 1) % 20;
        } else {
            learnCount_ -= 1;
            if (learnCount_ >= DetectorLearnSamples - 5) return;
            const int32_t d = ring_[std::size_t(read_)] - x;
            if (d > threshold_) threshold_ = d;
            read_ = (read_ + 1) % 20;
            if (learnCount_ == 0) {
                learned_ = true;
                threshold_ /= 2;
                xPrev_ = x;
                since_ = 0;
            }
        }
    }
    int32_t compare(int32_t a, int32_t b) {
        int32_t q = b / 4, e = q;
        if (narrowOnce_ != 0) {
            narrowOnce_ = 0;
            e = 0;
            q = q / 2 + q / 4 + q / 16;
        } else if (firstBeats_) {
            e = 0;
        }
        if (a > int64_t{b} + q + e) return 1;
        if (a < int64_t{b} - q - e) return -1;
        return 0;
    }
    void accumulate() {
        widthSum_ += width_;
        ampSum_ += amp_;
        if (++sumCount_ == avgLength_) {
            sumCount_ = 0;
            avgWidth_ = widthSum_ / avgLength_;
            avgAmp_ = ampSum_ / avgLength_;
            widthSum_ = ampSum_ = 0;
        }
    }
    void reset() {
        avgWidth_ = width_;
        avgAmp_ = amp_;
        widthSum_ = ampSum_ = 0;
        learnBeats_ = 0;
        sumCount_ = 0;
    }
    void search(int32_t x) {
        if (x < xPrev_ && fall_ <= c_.DetectorConstNN) {
            if (fall_ == 0) {
                peak_ = xPrev_;
                peakSince_ = since_;
                countdown_ = c_.DetectorConstNo2;
            }
            fall_ += 1;
            if (ring_[std::size_t(read_)] - x >= threshold_) steep_ = true;
            countdown_ -= 1;
            return;
        }
        evaluate();
        fall_ = 0;
    }
    void evaluate() {
        if (peak_ < c_.DetectorConstR) return;
        if (refractory_ >= countdown_) return;
        if (!steep_ && (firstBeats_ || since_ < c_.DetectorConstRR)) return;
        steep_ = false;
        width_ = since_ - peakSince_;
        amp_ = peak_ - xPrev_;
        if (firstBeats_) {
            if (avgAmp_ == 0) avgAmp_ = amp_;
            if (compare(amp_, avgAmp_) != 0) return reset();
            if (avgWidth_ == 0) avgWidth_ = width_;
            if (compare(width_, avgWidth_) != 0) return reset();
            if (peakSince_ < c_.DetectorConstTime2 + 2) return reset();
            inBeat_ = true;
            since_ -= peakSince_;
        } else {
            const int32_t r = since_ >= c_.DetectorConstTime2 ? avgAmp_ / 2 + avgAmp_ / 4 : avgAmp_;
            if (compare(amp_, r) == -1) return;
            if (compare(width_, avgWidth_) == -1) return;
            inBeat_ = true;
            since_ -= peakSince_;
            accumulate();
        }
        times_.push_back(elapsed_ - since_);
    }
    void confirm() {
        if (--countdown_ != 0) return;
        if (firstBeats_) {
            if (learnBeats_ > 1) {
                if (compare(peakSince_, rrReference_) != 0) {
                    reset();
                } else {
                    rrAverage_ = (peakSince_ + rrAverage_) / 2;
                    accumulate();
                    learnBeats_ += 1;
                    refractory_ = DetectorRefractorySamples;
                }
            } else {
                if (learnBeats_ == 1) rrReference_ = rrAverage_ = peakSince_;
                accumulate();
                learnBeats_ += 1;
                refractory_ = DetectorRefractorySamples;
            }
            if (learnBeats_ == 4) {
                firstBeats_ = false;
                avgLength_ = 16;
            }
        } else {
            narrowOnce_ = 1;
            const int32_t d = compare(peakSince_, rrAverage_);
            if (d == 0) {
                rrSum_ = rrSum_ != 0 ? (rrSum_ + peakSince_) / 2 : peakSince_;
                if (++rrCount_ == 4) {
                    rrAverage_ = rrSum_;
                    rrSum_ = rrCount_ = 0;
                }
                refractory_ = DetectorRefractorySamples;
            } else if (d > 0) {
                refractory_ = DetectorRefractorySamples;
            }
        }
        inBeat_ = false;
    }

    TDetectorSettings c_;
    double rf_;
    int32_t learnCount_ = DetectorLearnSamples;
    std::array<int16_t, 20> ring_{};
    int32_t write_ = 0, read_ = 0, threshold_ = 0;
    bool learned_ = false, firstBeats_ = true, inBeat_ = false, steep_ = false;
    double elapsed_ = 0;
    int32_t since_ = 0, xPrev_ = 0, fall_ = 0, peak_ = 0, peakSince_ = 0, countdown_ = 0, refractory_ = 0;
    int32_t width_ = 0, amp_ = 0, avgWidth_ = 0, avgAmp_ = 0, widthSum_ = 0, ampSum_ = 0, sumCount_ = 0;
    int32_t avgLength_ = 4, learnBeats_ = 0, rrReference_ = 0, rrAverage_ = 0, rrSum_ = 0, rrCount_ = 0;
    int32_t narrowOnce_ = 0;
    std::vector<double> times_;
    double prev_ = 0, cur_ = 0;
    bool first_ = true;
};

// ---- the recording

// minutes of ECG at rate Hz in input units: beats at 60 .. 100 a minute with every seventh one
// premature (and without P wave) and every 23rd larger and wider, a baseline that wanders by
// hundreds of units about `offset`, mains hum at 50 Hz, white noise, a run of clipped samples and a
// silent stretch.
std::vector<int16_t> makeRecording(int rate, double minutes, double gain, unsigned seed, double offset = 0) {
    const auto n = static_cast<std::size_t>(minutes * 60 * rate);
    std::vector<double> v(n, 0.0);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> rr(0.6, 1.0);
    std::normal_distribution<double> noise(0, 12);
    auto bump = [&](double centre, double width, double height) {
        const auto a = static_cast<std::ptrdiff_t>((centre - 4 * width) * rate);
        const auto b = static_cast<std::ptrdiff_t>((centre + 4 * width) * rate);
        for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(a, 0); i <= b && i < std::ptrdiff_t(n); ++i) {
            const double t = double(i) / rate - centre;
            v[std::size_t(i)] += height * std::exp(-t * t / (width * width));
        }
    };
    int beat = 0;
    for (double t = 0.4; t < double(n) / rate; ++beat) {
        const bool premature = beat % 7 == 6, big = beat % 23 == 11;
        const double k = big ? 1.6 : 1.0;
        if (!premature) bump(t - 0.16, 0.02, 100);
        bump(t, 0.008 * (big ? 1.8 : 1.0), 1100 * k);
        bump(t + 0.025, 0.006, -220 * k);
        bump(t + 0.28, 0.05, 260);
        t += premature ? 0.45 * rr(rng) : rr(rng);
    }
    std::vector<int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double y = v[i] + 350 * std::sin(2 * std::numbers::pi * 0.15 * t) + 120 * std::sin(2 * std::numbers::pi * 0.023 * t) +
                   40 * std::sin(2 * std::numbers::pi * 50 * t) + noise(rng);
        y = y * gain + offset;
        // A stretch of flat line (electrode off), then one of clipping.
        if (t > 100 && t < 104) y = 0;
        if (t > 150 && t < 151) y = y > 0 ? 32767 : -32768;
        s[i] = static_cast<int16_t>(std::clamp(std::nearbyint(y), -32768.0, 32767.0));
    }
    return s;
}

std::vector<int16_t> wordsOf(const std::string& bytes) {
    std::vector<int16_t> w(bytes.size() / 2);
    DecodeSampleWords(reinterpret_cast<const unsigned char*>(bytes.data()), w.size(), w.data());
    return w;
}

struct Case {
    int rate;
    double low, high, gain;
    TDetectorSettings settings;
    const char* what;
    double offset = 0;
};
const TDetectorSettings medNatic{4, -800, 50, 50, 32, 3};
const Case cases[] = {
    {500, 5, 35, 1.0, {}, "500 Hz, 5-35 Hz"},
    {1000, 0.5, 40, 1.0, {}, "1000 Hz, 0.5-40 Hz"},
    {250, 1, 45, 0.6, {}, "250 Hz, small amplitudes"},
    {1000, 5, 35, 12.0, {}, "1000 Hz, large amplitudes that clip"},
    {500, 5, 35, 0.8, medNatic, "500 Hz, med-NATIC settings (scale 3)"},
    {500, 0.5, 40, 1.0, {}, "500 Hz, a baseline 2048 units up", 2048},
};

} // namespace

TEST(FastPathIdentity, BandPassAndDetectionGiveTheWordsAndBeatsOfThePlainLoops) {
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto raw = makeRecording(c.rate, 5.0, c.gain, unsigned(c.rate + 7), c.offset);
        const std::string sample = dir.file("Temp1.tmp"), scratch = dir.file("Temp4.tmp"), list = dir.file("Temp.tmp");
        ASSERT_FALSE(WriteSampleFile(sample, raw, c.rate));

        // The band-pass stage as detection runs it: the file filtered in place.
        const auto st = FilterBeforeDetection(sample, scratch, c.low, c.high, 500);
        ASSERT_FALSE(st.Error) << *st.Error;
        ASSERT_TRUE(st.Message.empty()) << st.Message;
        const auto filtered = wordsOf(readFile(sample));
        const auto expected = referenceBandPass(raw, DesignButterworthBandPass(IirSections, 1.0 / c.rate, c.low, c.high));
        ASSERT_EQ(filtered.size(), raw.size() + 4);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) differ += filtered[i] != expected[i];
        EXPECT_EQ(differ, 0u);
        const auto trailer = SampleTrailerWordsFor(c.rate);
        EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), filtered.end() - 4));

        // The detector over the filtered and over the raw recording.
        for (const auto& [samples, name] : {std::pair{&expected, "filtered"}, std::pair{&raw, "raw"}}) {
            SCOPED_TRACE(name);
            ASSERT_FALSE(WriteSampleFile(sample, *samples, c.rate));
            TData2RROptions o;
            o.Settings = c.settings;
            o.RateFactor = c.rate / 500.0;
            const auto r = Data2RR(sample, list, o);
            ASSERT_FALSE(r.Error) << *r.Error;
            const std::string want = ReferenceDetector(c.settings, o.RateFactor).run(*samples);
            // Enough beats that premature ones and the averages' cycles are exercised.
            EXPECT_GT(std::count(want.begin(), want.end(), '\n'), 200);
            const std::string got = readFile(list);
            const auto at = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
            EXPECT_TRUE(got == want) << "first difference at byte " << (at.first - got.begin()) << " of " << want.size();
        }
    }
}

TEST(FastPathIdentity, BlocksOfAnyLengthFilterAsOneRun) {
    // The cascade carries its state from one call to the next, whatever the lengths of the calls,
    // from zeroed delay lines and from the settled start on a first sample far from 0.
    const auto raw = makeRecording(500, 0.5, 1.0, 3, -1500);
    const TIirDesign d = DesignButterworthBandPass(IirSections, 1.0 / 500, 5, 35);
    for (const bool settled : {false, true}) {
        const auto expected = referenceBandPass(raw, d, settled ? raw[0] : 0.0);
        for (std::size_t len : {1u, 2u, 3u, 4u, 5u, 7u, 511u, 512u, 513u, 4099u}) {
            TIirCascade cascade(d);
            if (settled) cascade.StartAt(raw[0]);
            else cascade.Reset();
            std::vector<int16_t> w(raw);
            for (std::size_t pos = 0; pos < w.size(); pos += len)
                cascade.FilterWords(std::span(w).subspan(pos, std::min(len, w.size() - pos)));
            ASSERT_TRUE(w == expected) << "calls of " << len << " words, settled " << settled;
        }
    }
}

class FastPathCommand : public PramoFixture {};

TEST_F(FastPathCommand, DetectionWithTheFilterOnGivesThePlainLoopsBeats) {
    TMainForm& f = start();
    f.resize(1400, 900);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const auto raw = makeRecording(1000, 3.0, 1.0, 11);
    SampleFileName = WorkFile(kSampleFile);
    ASSERT_FALSE(WriteSampleFile(SampleFileName, raw, 1000));
    SourceFileName = prog.file("record.bin");
    RriOutputDir = prog.path();
    RecordingFormat = rfEdf;
    ApplyDetectorSettingsFor(rfEdf);
    EcgFilterActive = true;
    FilterLowFreq = 5;
    FilterHighFreq = 35;
    ShowDetectorGraph = false;
    WriteStartTimeLine = false;
    f.RRDClick();

    const auto expected = referenceBandPass(raw, DesignButterworthBandPass(IirSections, 1.0 / 1000, 5, 35));
    const auto filtered = wordsOf(readFile(SampleFileName));
    ASSERT_EQ(filtered.size(), raw.size() + 4);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), filtered.begin()));
    const TDetectorSettings active{DetectorConstNN, DetectorConstR, DetectorConstRR, DetectorConstTime2, DetectorConstNo2,
                                   DetectorScale};
    const std::string want = ReferenceDetector(active, 2.0).run(expected);
    EXPECT_EQ(readFile(BeatListFileName), want);
    EXPECT_GT(BeatCount, 150);
}
