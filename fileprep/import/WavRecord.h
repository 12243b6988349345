#pragma once
// Heart sounds recorded as RIFF/WAVE files (16-bit mono PCM at a multiple of 500 Hz). The sound is
// decimated to 500 Hz by averaging groups of samples, rectified and smoothed with a triangular window
// of half-width s into an amplitude envelope, and the beats are found in the envelope itself: the
// first heart sound is a maximum followed within a window by a renewed rise above a third of its
// height (the second sound); the later ones are maxima that fall back below half their height, a dead
// time apart. The conversion writes the envelope without trailer as the sample file and the beat list
// (time and interval in ms) that takes the place of the R-wave detection.
//
// Envelope positions n count decimated samples; e(n) needs x(n - s + 1) .. x(n + s - 1), so the first
// position is s and envelope record m holds e(m + s).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kWavRate = 500;          // rate of the decimated signal
constexpr int kWavPreviewSamples = 5499; // decimated samples shown: 11 s
constexpr int kWavMaxSmooth = 200;

// The search windows in decimated samples: the first heart sound's candidate window (W1), the window
// in which the second sound must rise (W2), the dead time after each beat (W3).
struct TWavWindows {
    int first = 600;
    int pair = 200;
    int dead = 200;
};
// The stored windows, each taking its default when it is 0 or less (a settings file without them).
TWavWindows WavWindowsOrDefaults(std::int32_t w1, std::int32_t w2, std::int32_t w3);

// Where a RIFF/WAVE file keeps its format and its samples. The chunks are walked in their order (each
// chunk of odd size followed by a pad byte), so a "bext" or "JUNK" chunk before the format chunk, or
// one between it and the samples, is passed over. The extensible format counts as plain PCM when its
// sub-format is PCM.
struct TWavLayout {
    std::uint16_t formatTag = 0; // the sub-format's tag in the extensible format
    bool extensible = false;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::uint64_t dataStart = 0;
    std::uint32_t dataSize = 0;  // what the header gives
    std::uint64_t dataHeld = 0;  // bytes of samples the file holds: dataSize, or what is there when it
                                 // gives 0, or 0xFFFFFFFF (a recording never finished), or more than is there
};
// The layout, or why the file cannot be read as 16-bit mono PCM at a multiple of 500 Hz (one sentence
// in words, naming what stands in the file).
struct TWavLayoutResult {
    TWavLayout layout;
    std::string refusal;
};
TWavLayoutResult ReadWavLayout(const ByteSource& src);
// "" when the file holds the samples its header gives; otherwise what the header claims, what the file
// holds and that what it holds is read.
std::string WavSizeNotice(const TWavLayout& layout);

struct TWavHeader {
    std::uint32_t rate = 0;       // R
    std::uint32_t factor = 0;     // F = R div 500
    std::uint64_t dataStart = 0;
    std::uint64_t sampleCount = 0; // the samples the file holds of its data chunk
    std::string notice;            // WavSizeNotice
    std::uint64_t decimatedCount() const { return factor ? sampleCount / factor : 0; }
};

// Round half to even of num / den for den > 0.
std::int64_t RoundedQuotient(std::int64_t num, std::int64_t den);

// e(n) of every position n = s .. s + count - 1 of x (rounded half to even); positions whose window
// leaves x are not computed. x must hold at least count + 2s - 1 values.
std::vector<std::int32_t> WavEnvelope(std::span<const std::int32_t> x, int s, std::size_t count);

// A heart sound: envelope position and height.
struct THeartSound {
    std::int64_t position = 0;
    std::int32_t height = 0;
};

// The first heart sound in an envelope whose element i holds position first + i.
std::optional<THeartSound> FindFirstHeartSound(std::span<const std::int32_t> e, std::int64_t first,
                                               const TWavWindows& w);

// Finds the heart sounds after the first one as the envelope streams by, position by position.
class THeartSoundFollower {
public:
    // Examines positions after `start`.
    THeartSoundFollower(std::int64_t start, int dead) : next_(start + 1), dead_(dead) {}
    // The next value; a heart sound when this value ended one (its maximum, `dead` positions are skipped).
    std::optional<THeartSound> step(std::int64_t position, std::int32_t value) {
        if (position < next_) return std::nullopt;
        if (value > max_.height) max_ = {position, value};
        if (value >= max_.height / 2.0) return std::nullopt;
        const THeartSound found = max_;
        max_ = {};
        next_ = position + dead_ + 1;
        return found;
    }

private:
    std::int64_t next_;
    int dead_;
    THeartSound max_;
};

// Round(largest / 2048) + 1: the divisor the ECG view shows the envelope with.
double WavDisplayDivisorFor(std::int32_t largest);

// "h:m:s" without leading zeros.
std::string WavDurationText(std::uint64_t seconds);

// What the window shows: the decimated preview, its envelope and the heart sounds found in it.
struct TWavPreview {
    std::vector<std::int32_t> x;  // the first 11 s of the decimated signal
    std::int32_t largestPositive = 0, largestNegative = 0; // P and Q
    int smooth = 0;
    std::vector<double> envelope;        // e(s), e(s+1), ... unrounded, as drawn
    std::vector<std::int32_t> rounded;   // the same rounded half to even, as searched
    std::optional<THeartSound> first;    // N and its height
    std::vector<THeartSound> marks;      // every heart sound found, the first one included
};

class TWavReader : public TRecordingReader {
public:
    // Half-width of the smoothing window (limited to 1..200) and the stored search windows.
    void setSmoothing(int s);
    int smoothing() const { return smooth_; }
    void setWindows(const TWavWindows& w) { windows_ = w; }

    // Header; refuses files the format check refuses and rates below 500 Hz.
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return 1; }
    double channelRate(int) const override { return header_.factor ? kWavRate : 0; }
    // The decimated first 11 s (more than kPreviewLength samples), then the search of findHeartSounds.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // The envelope of the kept preview with the current smoothing, and its heart sounds.
    void findHeartSounds();
    const TWavPreview& shownPreview() const { return shown_; }
    // The envelope into the sink (no trailer) and the beat list, from the first heart sound the preview
    // found last; refused when it found none.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;

    const TWavHeader& header() const { return header_; }
    // Lines "time interval" in ms, CR LF ended, of the last conversion.
    const std::string& beatList() const { return beats_; }
    double displayDivisor() const { return divisor_; }

private:
    TWavHeader header_;
    int smooth_ = 10;
    TWavWindows windows_;
    std::vector<std::int32_t> decimated_; // preview plus what its envelope needs beyond 11 s
    TWavPreview shown_;
    std::string beats_;
    double divisor_ = 1;
};

// Said when the preview holds no first heart sound.
extern const char* const kWavNoFirstSound;

} // namespace pramo
