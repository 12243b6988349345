#pragma once
// The sample file: the chosen ECG channel as 16-bit signed little-endian words in the detector's
// units, optionally closed by a trailer of four words (rate, rate, 11, 111). Readers and writers
// work in blocks, so a day-long recording never has to fit in memory; a written file appears only
// when it is complete (temporary file renamed over the target).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/AtomicFile.h"

namespace pramo {

inline constexpr int16_t SampleTrailerMark1 = 11;
inline constexpr int16_t SampleTrailerMark2 = 111;
inline constexpr int SampleTrailerWords = 4;
// The rate has to fit the signed trailer word.
inline constexpr int32_t MinTrailerRate = 1;
inline constexpr int32_t MaxTrailerRate = 32767;
// The views count sample positions in 32 bits: the most words a sample file holds, trailer included.
inline constexpr int64_t MaxSampleFileWords = 2147483647;

struct TSampleTrailer {
    bool Present = false;
    int32_t Rate = 0; // Hz, the first trailer word as read (signed)
};
// The trailer that the last four words of a file form, if they form one.
TSampleTrailer SampleTrailerOf(const std::array<int16_t, 4>& lastFour);
// The four trailer words for a rate.
std::array<int16_t, 4> SampleTrailerWordsFor(int32_t rate);

// A converted value as a sample word: rounded to the nearest whole number, halves to the even one.
// Empty outside -32768 .. 32767 (and for NaN).
std::optional<int16_t> RoundToSampleWord(double y);

// Little-endian byte order of the file, whatever the machine's.
void DecodeSampleWords(const unsigned char* bytes, std::size_t count, int16_t* out);
void EncodeSampleWords(const int16_t* words, std::size_t count, unsigned char* out);

class TSampleFileReader {
public:
    TSampleFileReader() = default;
    TSampleFileReader(const TSampleFileReader&) = delete;
    TSampleFileReader& operator=(const TSampleFileReader&) = delete;
    ~TSampleFileReader();

    // Opens the file and reads its trailer; the reason on failure.
    std::optional<std::string> Open(const std::string& path);
    void Close();

    // Whole words in the file (an odd last byte is no word).
    int64_t WordCount() const { return words_; }
    // The last four words; zeros when the file holds fewer.
    const std::array<int16_t, 4>& LastFour() const { return lastFour_; }
    const TSampleTrailer& Trailer() const { return trailer_; }
    // Words before the trailer: every word when there is none.
    int64_t SampleCount() const { return trailer_.Present ? words_ - SampleTrailerWords : words_; }

    // Reads words first .. first + out.size() - 1 (fewer at the end of the file); got is the number
    // read. The reason on failure.
    std::optional<std::string> Read(int64_t first, std::span<int16_t> out, std::size_t& got);

private:
    std::string path_;
    int fd_ = -1;
    int64_t words_ = 0;
    std::array<int16_t, 4> lastFour_{};
    TSampleTrailer trailer_;
    std::vector<unsigned char> bytes_;
};

class TSampleFileWriter {
public:
    // Creates the temporary file that becomes path on Finish; the reason on failure.
    std::optional<std::string> Create(const std::string& path);
    std::optional<std::string> Append(std::span<const int16_t> words);
    // One word, buffered.
    std::optional<std::string> Put(int16_t word);
    // Writes what is buffered, then the trailer for the rate when one is given (refused outside
    // 1 .. 32767 Hz), and puts the file in place.
    std::optional<std::string> Finish(std::optional<int32_t> trailerRate);
    // Drops the file; the old one at the path stays.
    void Abandon();
    int64_t WordsWritten() const { return written_ + static_cast<int64_t>(pending_.size()); }

private:
    std::optional<std::string> flush();
    std::optional<std::string> writeWords(std::span<const int16_t> words);
    std::optional<std::string> failure(int err);

    std::string path_;
    platform::sys::AtomicFileWriter file_;
    std::vector<int16_t> pending_;
    std::vector<unsigned char> bytes_;
    int64_t written_ = 0;
};

// The whole file at once (small files: previews, tests, the readers' converters of short records).
std::optional<std::string> WriteSampleFile(const std::string& path, std::span<const int16_t> samples,
                                           std::optional<int32_t> trailerRate);
// Every sample before the trailer, and the trailer.
std::optional<std::string> ReadSampleFile(const std::string& path, std::vector<int16_t>& samples,
                                          TSampleTrailer& trailer);

} // namespace pramo
