#include "fileprep/core/RWaveDetector.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include "fileprep/core/BeatFile.h"
#include "fileprep/core/FormatCodes.h"
#include "fileprep/core/IIRFILDelf.h"
#include "fileprep/core/SampleFile.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Sys.h"

namespace pramo {

TRWaveDetector::TRWaveDetector(const TDetectorSettings& settings, double rateFactor)
    : settings_(settings), rateFactor_(rateFactor) {
    InitDetectorState();
}

void TRWaveDetector::InitDetectorState() {
    State = TDetectorState{};
    previousBeat_ = 0;
    currentBeat_ = 0;
    firstBeat_ = true;
    linesWritten_ = 0;
}

[[gnu::always_inline]] inline int32_t TRWaveDetector::inputValue(int16_t sample) const {
    if (settings_.DetectorScale == 1.0) return std::clamp<int32_t>(sample, -2047, 2047) - 2048;
    double v = static_cast<double>(sample) * settings_.DetectorScale;
    if (v > 2047) v = 2047;
    if (v < -2047) v = -2047;
    if (std::isnan(v)) v = 0;
    return static_cast<int32_t>(std::trunc(v)) - 2048;
}

[[gnu::always_inline]] inline void TRWaveDetector::detectSample(int32_t x) {
    auto& s = State;
    s.ElapsedUnits += 2;
    // A day of silence at a high rate must not wrap the clock since the last beat.
    if (s.SinceBeat <= std::numeric_limits<int32_t>::max() - 2) s.SinceBeat += 2;
    s.SlopeRing[static_cast<std::size_t>(s.RingWrite)] = static_cast<int16_t>(x);
    if (++s.RingWrite == 20) s.RingWrite = 0;
    if (s.Learned) {
        if (s.Refractory != 0) s.Refractory -= 1;
        if (s.InBeat)
            ConfirmBeat();
        else
            SearchQrs(x);
        s.XPrev = x;
        if (++s.RingRead == 20) s.RingRead = 0;
    } else {
        LearnSlope(x);
    }
}

int32_t TRWaveDetector::InputValue(int16_t sample) const { return inputValue(sample); }

void TRWaveDetector::DetectSample(int32_t x) { detectSample(x); }

void TRWaveDetector::LearnSlope(int32_t x) {
    auto& s = State;
    s.LearnCount -= 1;
    if (s.LearnCount >= DetectorLearnSamples - 5) return;
    const int32_t d = s.SlopeRing[static_cast<std::size_t>(s.RingRead)] - x;
    if (d > s.SlopeThreshold) s.SlopeThreshold = d;
    s.RingRead = (s.RingRead + 1) % 20;
    if (s.LearnCount == 0) {
        s.Learned = true;
        s.SlopeThreshold = s.SlopeThreshold / 2;
        s.XPrev = x;
        s.SinceBeat = 0;
    }
}

void TRWaveDetector::SearchQrs(int32_t x) {
    auto& s = State;
    const auto& c = settings_;
    if (x < s.XPrev && s.FallCount <= c.DetectorConstNN) {
        if (s.FallCount == 0) {
            s.PeakValue = s.XPrev;
            s.PeakSince = s.SinceBeat;
            s.Countdown = c.DetectorConstNo2;
        }
        s.FallCount += 1;
        if (s.SlopeRing[static_cast<std::size_t>(s.RingRead)] - x >= s.SlopeThreshold) s.Steep = true;
        s.Countdown -= 1;
        return;
    }
    // Not falling, or the fall went on too long: evaluate the candidate.
    auto accept = [&] {
        s.InBeat = true;
        s.BeatTaken = true;
        s.SinceBeat = s.SinceBeat - s.PeakSince;
    };
    [&] {
        if (s.PeakValue < c.DetectorConstR) {
            // Until the first beat is taken, a steep fall refused for its low peak (the rest of an R
            // wave's fall) must not lend its steepness to the next fall: the T wave's would then
            // reset the references, and with each beat the R and the T wave would reset them for
            // each other so that no beat is ever taken.
            if (!s.BeatTaken) s.Steep = false;
            return;
        }
        if (s.Refractory >= s.Countdown) return;
        if (!s.Steep && (s.FirstBeats || s.SinceBeat < c.DetectorConstRR)) return;
        s.Steep = false;
        s.CandidateWidth = s.SinceBeat - s.PeakSince;
        s.CandidateAmp = s.PeakValue - s.XPrev;
        if (s.FirstBeats) {
            if (s.AvgAmp == 0) s.AvgAmp = s.CandidateAmp;
            if (CompareWithTolerance(s.CandidateAmp, s.AvgAmp) != 0) {
                ResetAverages();
                return;
            }
            if (s.AvgWidth == 0) s.AvgWidth = s.CandidateWidth;
            if (CompareWithTolerance(s.CandidateWidth, s.AvgWidth) != 0) {
                ResetAverages();
                return;
            }
            if (s.PeakSince < c.DetectorConstTime2 + 2) {
                ResetAverages();
                return;
            }
            accept();
        } else {
            const int32_t r = s.SinceBeat >= c.DetectorConstTime2 ? s.AvgAmp / 2 + s.AvgAmp / 4 : s.AvgAmp;
            if (CompareWithTolerance(s.CandidateAmp, r) == -1) return;
            if (CompareWithTolerance(s.CandidateWidth, s.AvgWidth) == -1) return;
            accept();
            AccumulateAverages();
        }
        s.BlockBeatTimes.push_back(s.ElapsedUnits - s.SinceBeat);
    }();
    s.FallCount = 0;
}

void TRWaveDetector::ConfirmBeat() {
    auto& s = State;
    s.Countdown -= 1;
    if (s.Countdown != 0) return;
    if (s.FirstBeats) {
        if (s.LearnBeats > 1) {
            if (CompareWithTolerance(s.PeakSince, s.RrReference) != 0) {
                ResetAverages();
            } else {
                s.RrAverage = (s.PeakSince + s.RrAverage) / 2;
                AccumulateAverages();
                s.LearnBeats += 1;
                s.Refractory = DetectorRefractorySamples;
            }
        } else {
            if (s.LearnBeats == 1) {
                s.RrReference = s.PeakSince;
                s.RrAverage = s.PeakSince;
            }
            AccumulateAverages();
            s.LearnBeats += 1;
            s.Refractory = DetectorRefractorySamples;
        }
        if (s.LearnBeats == 4) {
            s.FirstBeats = false;
            s.AvgLength = 16;
        }
    } else {
        s.NarrowOnce = 1;
        const int32_t d = CompareWithTolerance(s.PeakSince, s.RrAverage);
        if (d == 0) {
            s.RrSum = s.RrSum != 0 ? (s.RrSum + s.PeakSince) / 2 : s.PeakSince;
            s.RrCount += 1;
            if (s.RrCount == 4) {
                s.RrAverage = s.RrSum;
                s.RrSum = 0;
                s.RrCount = 0;
            }
            s.Refractory = DetectorRefractorySamples;
        } else if (d > 0) {
            s.Refractory = DetectorRefractorySamples;
        }
    }
    s.InBeat = false;
}

int32_t TRWaveDetector::CompareWithTolerance(int32_t a, int32_t b) {
    auto& s = State;
    int32_t q = b / 4;
    int32_t e = q;
    if (s.NarrowOnce != 0) {
        s.NarrowOnce = 0;
        e = 0;
        q = q / 2 + q / 4 + q / 16;
    } else if (s.FirstBeats) {
        e = 0;
    }
    // In 64 bits: a long pause must not wrap the band.
    const int64_t hi = int64_t{b} + q + e, lo = int64_t{b} - q - e;
    if (a > hi) return 1;
    if (a < lo) return -1;
    return 0;
}

void TRWaveDetector::AccumulateAverages() {
    auto& s = State;
    s.WidthSum += s.CandidateWidth;
    s.AmpSum += s.CandidateAmp;
    s.SumCount += 1;
    if (s.SumCount == s.AvgLength) {
        s.SumCount = 0;
        s.AvgWidth = s.WidthSum / s.AvgLength;
        s.AvgAmp = s.AmpSum / s.AvgLength;
        s.WidthSum = 0;
        s.AmpSum = 0;
    }
}

void TRWaveDetector::ResetAverages() {
    auto& s = State;
    s.AvgWidth = s.CandidateWidth;
    s.AvgAmp = s.CandidateAmp;
    s.WidthSum = 0;
    s.AmpSum = 0;
    s.LearnBeats = 0;
    s.SumCount = 0;
}

namespace {

// c ? a : b without a jump: the detector's conditions are coin tosses on a noisy ECG, and the
// compiler would otherwise make some of them jumps.
template <class T>
[[gnu::always_inline]] inline T choose(bool c, T a, T b) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("test %1, %1\n\tcmovne %2, %0" : "+r"(b) : "r"(c), "r"(a) : "cc");
    return b;
#else
    const T m = -static_cast<T>(c);
    return (a & m) | (b & ~m);
#endif
}

// The two moves of a fall's first sample under one test: where its peak is, and the countdown.
[[gnu::always_inline]] inline void startFall(bool starts, int64_t& peakAt, int64_t at, int32_t& countdown,
                                             int32_t full) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("test %2, %2\n\tcmovne %3, %0\n\tcmovne %4, %1"
        : "+r"(peakAt), "+r"(countdown)
        : "r"(starts), "r"(at), "r"(full)
        : "cc");
#else
    peakAt = choose(starts, at, peakAt);
    countdown = choose(starts, full, countdown);
#endif
}

// v, with the compiler kept from taking apart how it was made.
[[gnu::always_inline]] inline int32_t opaque(int32_t v) {
#if defined(__GNUC__)
    asm("" : "+r"(v));
#endif
    return v;
}

} // namespace

// The samples after learning. The state that every sample touches lives in registers; the steps that
// few samples take (a candidate that passes the first tests, a due confirmation) write it back and run
// the detector's own routines, so every decision is the one DetectSample makes. Neither of those reads
// the slope ring, so the loop reads the block's input values from a plain array instead, the ring's
// contents in front of them, and puts the last twenty back into the ring at the end.
//
// What the search needs of a sample is made beforehand in one pass: whether it falls, whether its
// slope is steep, and the value before it (the peak if a fall starts there). The clock since the last
// beat is worked out from the sample's place (the caller makes sure it cannot reach its limit in the
// block), and the waits of a confirmation are skipped at once.
void TRWaveDetector::detectLearned(std::span<const int16_t> samples) {
    auto& s = State;
    const auto& c = settings_;
    const std::size_t count = samples.size();
    if (count == 0) return;
    constexpr int32_t ring = static_cast<int32_t>(std::tuple_size_v<decltype(s.SlopeRing)>);
    const int32_t write0 = s.RingWrite, read0 = s.RingRead;
    values_.resize(ring + count);
    int16_t* const h = values_.data();
    for (int32_t k = 0; k < ring; ++k) h[k] = s.SlopeRing[static_cast<std::size_t>((write0 + k) % ring)];
    int16_t* const xs = h + ring;
    if (settings_.DetectorScale == 1.0)
        for (std::size_t i = 0; i < count; ++i)
            xs[i] = static_cast<int16_t>(std::clamp<int32_t>(samples[i], -2047, 2047) - 2048);
    else
        for (std::size_t i = 0; i < count; ++i) xs[i] = static_cast<int16_t>(inputValue(samples[i]));
    // The ring is read (write place - read place) samples behind the value just written.
    const int16_t* const behind = xs - (write0 - read0 + ring) % ring;

    // Per sample: the value before it times 8 (the peak if a fall starts there), whether that peak is
    // high enough (4), steep slope (2), falling (1). The slot after the last holds the peak of a fall
    // that started before.
    entries_.resize(count + 1);
    int32_t* const es = entries_.data();
    const int32_t threshold = s.SlopeThreshold, constR = c.DetectorConstR;
    auto entry = [&](int32_t before, int32_t steep, int32_t falls) {
        return before * 8 | static_cast<int32_t>(before >= constR) * 4 | steep * 2 | falls;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t x = xs[i], before = xs[static_cast<std::ptrdiff_t>(i) - 1];
        es[i] = entry(before, behind[i] - x >= threshold, x < before);
    }
    es[0] = entry(s.XPrev, behind[0] - xs[0] >= threshold, xs[0] < s.XPrev);

    // The clock since the last beat at sample i is sinceBase + 2 i. The peak of the current fall is
    // the entry at peakAt; at the slot after the last, the one the state holds.
    const double elapsed0 = s.ElapsedUnits;
    int64_t sinceBase = int64_t{s.SinceBeat} + 2;
    int32_t fall = s.FallCount, countdown = s.Countdown, refractory = s.Refractory, peakSinceBefore = 0;
    int64_t peakAt = 0;
    bool inBeat = s.InBeat;
    const int32_t constNN = c.DetectorConstNN, constNo2 = c.DetectorConstNo2;
    // A candidate is taken when its fall was steep or the clock passed the gate; steep opens it fully.
    constexpr int64_t open = std::numeric_limits<int64_t>::min(), shut = std::numeric_limits<int64_t>::max();
    int64_t gate = 0;
    bool noBeatYet = true;
    // Sample i's clock is taken by then; whole numbers of this size add exactly.
    auto store = [&](std::size_t i) {
        s.ElapsedUnits = elapsed0 + 2.0 * static_cast<double>(i + 1);
        s.SinceBeat = static_cast<int32_t>(sinceBase + 2 * static_cast<int64_t>(i));
        s.XPrev = es[i] >> 3;
        s.FallCount = fall;
        s.PeakValue = es[peakAt] >> 3;
        s.PeakSince = peakAt == static_cast<int64_t>(count) ? peakSinceBefore : static_cast<int32_t>(sinceBase + 2 * peakAt);
        s.Countdown = countdown;
        s.Refractory = refractory;
        s.Steep = gate == open;
        s.InBeat = inBeat;
    };
    auto load = [&](std::size_t i) {
        sinceBase = int64_t{s.SinceBeat} - 2 * static_cast<int64_t>(i);
        fall = s.FallCount;
        peakAt = static_cast<int64_t>(count);
        es[count] = entry(s.PeakValue, 0, 0);
        peakSinceBefore = s.PeakSince;
        countdown = s.Countdown;
        refractory = s.Refractory;
        inBeat = s.InBeat;
        gate = s.Steep ? open : s.FirstBeats ? shut : int64_t{c.DetectorConstRR};
        noBeatYet = !s.BeatTaken;
    };
    load(static_cast<std::size_t>(-1)); // sample -1: the clock the block starts from
    std::size_t i = 0;
    while (i < count) {
        if (inBeat) {
            // Nothing happens until the confirmation is due (a beat starts with a countdown of 1 or more).
            const auto wait = static_cast<std::size_t>(std::max(countdown - 1, 0));
            const std::size_t k = std::min(wait, count - i);
            if (refractory > 0)
                refractory = std::max(refractory - static_cast<int32_t>(k), 0);
            else if (refractory < 0)
                refractory -= static_cast<int32_t>(k);
            countdown -= static_cast<int32_t>(k);
            i += k;
            if (i == count) break;
            if (refractory != 0) refractory -= 1;
            if (countdown != 1) {
                countdown -= 1;
            } else {
                store(i);
                ConfirmBeat();
                load(i);
            }
            ++i;
            continue;
        }
        int64_t since = sinceBase + 2 * static_cast<int64_t>(i);
        for (; i < count; ++i, since += 2) {
            const int32_t e = es[i];
            if (refractory != 0) refractory -= 1;
            // Whether a sample falls is a coin toss on a noisy ECG: both common outcomes (a falling
            // sample, a candidate rejected before its measures are taken) are chosen without a jump.
            const bool falling = (e & 1) & (fall <= constNN);
            // One jump for the four tests: split into several, the coin toss would reach the jumps.
            const int32_t evaluate =
                opaque(static_cast<int32_t>(!falling) & ((es[peakAt] >> 2) & 1) & (refractory < countdown) & (since >= gate));
            if (evaluate) [[unlikely]] {
                store(i);
                SearchQrs(xs[i]);
                load(i);
                ++i;
                break;
            }
            startFall(falling & (fall == 0), peakAt, static_cast<int64_t>(i), countdown, constNo2);
            countdown -= falling;
            gate = choose(!falling & !((es[peakAt] >> 2) & 1) & noBeatYet, shut, gate);
            gate = choose(falling & ((e >> 1) & 1), open, gate);
            fall = choose(falling, fall + 1, 0);
        }
    }
    store(count - 1);
    s.XPrev = xs[count - 1];
    for (int32_t k = 0; k < ring; ++k)
        s.SlopeRing[static_cast<std::size_t>((write0 + static_cast<int64_t>(count) + k) % ring)] = h[count + static_cast<std::size_t>(k)];
    s.RingWrite = static_cast<int32_t>((write0 + static_cast<int64_t>(count)) % ring);
    s.RingRead = static_cast<int32_t>((read0 + static_cast<int64_t>(count)) % ring);
}

void TRWaveDetector::DetectBlock(std::span<const int16_t> samples, std::vector<TBeatLine>& lines) {
    std::size_t learning = 0;
    while (learning < samples.size() && !State.Learned) detectSample(inputValue(samples[learning++]));
    // The fast loop needs a clock since the last beat that cannot reach its limit in the block: only
    // after days without a beat does a block go one sample at a time.
    const auto rest = samples.subspan(learning);
    if (State.SinceBeat <= std::numeric_limits<int32_t>::max() - 2 * static_cast<int64_t>(rest.size() + 1))
        detectLearned(rest);
    else
        for (int16_t v : rest) detectSample(inputValue(v));
    for (double t : State.BlockBeatTimes) {
        previousBeat_ = currentBeat_;
        currentBeat_ = t;
        double rr = currentBeat_ - previousBeat_;
        if (firstBeat_) {
            rr = 0;
            firstBeat_ = false;
        }
        if (rr > MaxBeatListRrUnits) rr = 0;
        rr = std::nearbyint(rr);
        if (linesWritten_ == 0) rr = 0;
        lines.push_back({t / rateFactor_, rr / rateFactor_});
        ++linesWritten_;
    }
    State.BlockBeatTimes.clear();
}

// ---- beat list

bool AppendBeatLine(std::string& out, const TBeatLine& line) {
    const std::size_t before = out.size();
    if (!AppendFixed2(out, line.TimeMs) || !(out.push_back('\t'), AppendFixed2(out, line.RrMs))) {
        out.resize(before);
        return false;
    }
    out.append("\r\n");
    return true;
}

// ---- block-structured device files

namespace {
constexpr std::size_t BlockFileHeader = 269;
constexpr std::size_t BlockHead = 15;
constexpr std::size_t BlockData = 4000;
constexpr int BlockMarkSum = 536;

bool blockMarked(std::span<const unsigned char> header) {
    if (header.size() < BlockFileHeader) return false;
    int sum = 0;
    for (std::size_t i = 55; i < 60; ++i) sum += header[i];
    return sum == BlockMarkSum;
}

// The bytes behind the file header, fed piece by piece, turned into plain samples: block heads
// dropped, words divided by 16. A word split between two pieces waits for the next one.
class TBlockStripper {
public:
    void Feed(std::span<const unsigned char> bytes, std::vector<int16_t>& words) {
        for (std::size_t i = 0; i < bytes.size();) {
            if (inBlock_ < BlockHead) {
                const std::size_t skip = std::min(BlockHead - inBlock_, bytes.size() - i);
                i += skip;
                inBlock_ += skip;
                continue;
            }
            const std::size_t n = std::min(BlockHead + BlockData - inBlock_, bytes.size() - i);
            data_.insert(data_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                         bytes.begin() + static_cast<std::ptrdiff_t>(i + n));
            i += n;
            inBlock_ += n;
            if (inBlock_ == BlockHead + BlockData) inBlock_ = 0;
        }
        const std::size_t count = data_.size() / 2, old = words.size();
        words.resize(old + count);
        DecodeSampleWords(data_.data(), count, words.data() + old);
        for (std::size_t k = old; k < words.size(); ++k) words[k] = static_cast<int16_t>(words[k] / 16);
        data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(count * 2));
    }

private:
    std::size_t inBlock_ = 0;
    std::vector<unsigned char> data_;
};
} // namespace

std::optional<std::vector<int16_t>> StripBlockHeaderBytes(std::span<const unsigned char> bytes) {
    if (!blockMarked(bytes)) return std::nullopt;
    std::vector<int16_t> words;
    words.reserve(bytes.size() / 2);
    TBlockStripper().Feed(bytes.subspan(BlockFileHeader), words);
    return words;
}

std::optional<std::string> StripBlockHeaders(const std::string& sampleFile, bool& stripped) {
    stripped = false;
    auto cannotRead = [&](int err) {
        return "Cannot read the sample file " + sampleFile + ": " + platform::sys::errorText(err);
    };
    const int fd = ::open(sampleFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return cannotRead(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Reads up to out.size() bytes, fewer only at the end of the file; the errno on failure.
    auto readSome = [fd](std::span<unsigned char> out, std::size_t& got) {
        got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        return 0;
    };
    // Only the header decides; the rest is streamed, so a day's recording is never held in memory.
    std::vector<unsigned char> buf(BlockFileHeader);
    std::size_t got = 0;
    if (const int err = readSome(buf, got)) return cannotRead(err);
    if (!blockMarked(std::span(buf).first(got))) return std::nullopt;
    TSampleFileWriter out;
    if (auto err = out.Create(sampleFile)) return err;
    TBlockStripper stripper;
    std::vector<int16_t> words;
    buf.resize(std::size_t(256) * (BlockHead + BlockData));
    do {
        if (const int err = readSome(buf, got)) {
            out.Abandon();
            return cannotRead(err);
        }
        words.clear();
        stripper.Feed(std::span(buf).first(got), words);
        if (auto err = out.Append(words)) return err;
    } while (got == buf.size());
    if (auto err = out.Finish(std::nullopt)) return err;
    stripped = true;
    return std::nullopt;
}

// ---- the run

TData2RRResult Data2RR(const std::string& sampleFile, const std::string& beatListFile, const TData2RROptions& options) {
    TData2RRResult res;
    if (!(options.RateFactor > 0) || !std::isfinite(options.RateFactor)) {
        res.Error = "The sampling rate of the recording is not valid; no R waves were detected.";
        return res;
    }
    if (options.Settings.DetectorConstNo2 <= options.Settings.DetectorConstNN + 1) {
        res.Error = DetectorWindowTooShortText;
        return res;
    }
    if (options.StripHeaders) {
        if (auto err = StripBlockHeaders(sampleFile, res.HeadersStripped)) {
            res.Error = err;
            return res;
        }
    }
    TSampleFileReader in;
    if (auto err = in.Open(sampleFile)) {
        res.Error = err;
        return res;
    }
    const int64_t samples = in.SampleCount();
    if (samples < DetectorBlockSamples) {
        res.Error = SampleFileTooShortText;
        return res;
    }

    // The beat list is written as a whole at the end, so a failed run leaves no half list.
    platform::sys::AtomicFileWriter out;
    if (const int err = out.open(beatListFile)) {
        res.Error = "Cannot write the beat list " + beatListFile + ": " + platform::sys::errorText(err);
        return res;
    }
    std::string text;
    // Room for four beats a second of lines: the list is not copied as it grows (untouched room
    // costs no memory).
    text.reserve(static_cast<std::size_t>(static_cast<double>(samples) / (options.RateFactor * 500.0) * 4 * 24) + 256);
    if (options.FirstLine) text.append(*options.FirstLine).append("\r\n");

    TRWaveDetector det(options.Settings, options.RateFactor);
    // Read many blocks at a time; the detector still writes its lines block by block.
    constexpr int64_t ReadBlocks = 32;
    std::vector<int16_t> chunk(static_cast<std::size_t>(DetectorBlockSamples * ReadBlocks));
    std::vector<TBeatLine> lines;
    for (int64_t pos = 0; pos < samples;) {
        const auto want = static_cast<std::size_t>(std::min<int64_t>(DetectorBlockSamples * ReadBlocks, samples - pos));
        std::size_t got = 0;
        if (auto err = in.Read(pos, std::span(chunk.data(), want), got)) {
            res.Error = err;
            return res;
        }
        if (got != want) {
            res.Error = "Cannot read the sample file " + sampleFile + ": it ended early";
            return res;
        }
        for (std::size_t b = 0; b < got; b += DetectorBlockSamples) {
            lines.clear();
            det.DetectBlock(std::span<const int16_t>(chunk.data() + b, std::min<std::size_t>(DetectorBlockSamples, got - b)),
                            lines);
            for (const auto& l : lines) {
                if (!AppendBeatLine(text, l)) {
                    res.Error = "A beat at " + platform::sys::fixedNumberText(l.TimeMs, 2) +
                                " ms cannot be written to the beat list; no beat list was written.";
                    return res;
                }
                if (options.OnBeat) options.OnBeat(l);
            }
            res.Lines += static_cast<int64_t>(lines.size());
            if (options.OnBlock)
                options.OnBlock(static_cast<double>(pos + static_cast<int64_t>(std::min<std::size_t>(b + DetectorBlockSamples, got))) /
                                static_cast<double>(samples));
        }
        pos += static_cast<int64_t>(got);
    }
    res.Samples = samples;
    // The beat list is the work folder's, made again from the sample file: not synced to the disk,
    // which on a day's recording waits for the sample files' flush too.
    if (int err = out.write(text); err || (err = out.commit(false))) {
        res.Error = "Cannot write the beat list " + beatListFile + ": " + platform::sys::errorText(err);
        return res;
    }
    return res;
}

TBandPassStage FilterBeforeDetection(const std::string& sampleFile, const std::string& scratchFile, double low,
                                     double high, double adcSamplingRate) {
    namespace fs = std::filesystem;
    TBandPassStage st;
    std::error_code ec;
    fs::remove(scratchFile, ec);
    fs::rename(sampleFile, scratchFile, ec);
    if (ec) {
        st.Error = "Cannot prepare the sample file " + sampleFile + " for filtering: " + ec.message();
        return st;
    }
    const auto r = FilterSampleFile(BandPass, 0, low, high, scratchFile, sampleFile, adcSamplingRate);
    if (r.Error) {
        std::error_code back;
        fs::rename(scratchFile, sampleFile, back);
        st.Error = r.Error;
        return st;
    }
    st.Message = r.Message;
    fs::remove(scratchFile, ec);
    if (ec) st.Message = st.Message.empty() ? std::string(FileIoErrorText) : st.Message + "\n" + FileIoErrorText;
    return st;
}

std::optional<double> RateFactorFor(bool trailerPresent, int32_t trailerRate, int32_t recordingFormat,
                                    double handlerRateFactor, double adcSamplingRate) {
    if (trailerPresent) {
        if (trailerRate < MinTrailerRate) return std::nullopt;
        return trailerRate / 500.0;
    }
    if (recordingFormat == rfAdcMultichannel) {
        if (!(adcSamplingRate > 0)) return std::nullopt;
        return adcSamplingRate / 500.0;
    }
    if (!(handlerRateFactor > 0)) return std::nullopt;
    return handlerRateFactor;
}

} // namespace pramo
