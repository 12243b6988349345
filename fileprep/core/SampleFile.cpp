/*
 * Reads and writes files of 16-bit little-endian samples that may end in a four-word trailer
 * giving the sampling rate. The reader finds the trailer when it opens a file and then serves any
 * range of words by position. The writer gathers words into blocks and has to be taken through
 * Create, then Put or Append, then Finish, which adds the trailer and commits the file. Errors
 * come back as a text, and an empty optional means success; a failed write abandons the file. The
 * two functions at the end do a whole file in one call.
 */
#include "fileprep/core/SampleFile.h"
#include "platform/sys/PathText.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pramo {

namespace {

// 32768 words make 64 KiB for each write. The pending buffer is flushed as soon as it holds this
// many.
constexpr std::size_t WriteBlockWords = 32768;

std::string reason(int err) { return platform::sys::errorText(err); }

} // namespace

TSampleTrailer SampleTrailerOf(const std::array<int16_t, 4>& lastFour) {
    TSampleTrailer t;
    // Only the two closing marks decide: 500, 500, 11, 111 is a trailer with rate 500. The second
    // rate word is not compared, and the rate is not checked for range here.
    if (lastFour[2] == SampleTrailerMark1 && lastFour[3] == SampleTrailerMark2) {
        t.Present = true;
        t.Rate = lastFour[0];
    }
    return t;
}

std::array<int16_t, 4> SampleTrailerWordsFor(int32_t rate) {
    // The cast does not check the range: 40000 would be stored as -25536. Finish refuses such a
    // rate before it calls this.
    const auto r = static_cast<int16_t>(rate);
    return {r, r, SampleTrailerMark1, SampleTrailerMark2};
}

std::optional<int16_t> RoundToSampleWord(double y) {
    // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4. The range is tested after rounding: 32767.4 still fits, while 32767.5 becomes 32768 and
    // gives no word. NaN fails the test as well.
    const double r = std::nearbyint(y);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(r);
}

void DecodeSampleWords(const unsigned char* bytes, std::size_t count, int16_t* out) {
    // Putting the bytes together by shifts gives the same result on any machine: 0x2C 0x01 is 300,
    // and 0xFE 0xFF is -2.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
}

void EncodeSampleWords(const int16_t* words, std::size_t count, unsigned char* out) {
    for (std::size_t i = 0; i < count; ++i) {
        // Going through the unsigned type makes the shift well defined for negative words: -2 is
        // 0xFFFE and is written as FE FF.
        const auto u = static_cast<uint16_t>(words[i]);
        out[2 * i] = static_cast<unsigned char>(u & 0xFF);
        out[2 * i + 1] = static_cast<unsigned char>(u >> 8);
    }
}

// ---- reading

TSampleFileReader::~TSampleFileReader() { Close(); }

void TSampleFileReader::Close() {
    // May be called repeatedly, also on a reader that was never opened. The path is kept, so a
    // later Read can still name the file in its message.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    words_ = 0;
    lastFour_ = {};
    trailer_ = {};
}

std::optional<std::string> TSampleFileReader::Open(const std::string& path) {
    // Lets one reader be used for several files: the descriptor and trailer of the last one are
    // gone before the new file is tried.
    Close();
    path_ = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "Cannot open the sample file " + platform::sys::pathInText(path) + ": " + reason(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return "Cannot open the sample file " + platform::sys::pathInText(path) + ": " + reason(err ? err : EINVAL);
    }
    // Has to be set before the trailer is read, since Read works on fd_ and words_. From here on
    // Close owns the descriptor, and the failures below go through it.
    fd_ = fd;
    // An odd last byte is not counted: 11 bytes are 5 words. A file of fewer than four words opens
    // without a trailer.
    words_ = static_cast<int64_t>(st.st_size) / 2;
    if (words_ >= SampleTrailerWords) {
        std::size_t got = 0;
        std::array<int16_t, 4> last{};
        if (auto err = Read(words_ - SampleTrailerWords, last, got)) {
            Close();
            return err;
        }
        if (got != last.size()) {
            Close();
            return "Cannot read the sample file " + platform::sys::pathInText(path) + ": it ended early";
        }
        lastFour_ = last;
        trailer_ = SampleTrailerOf(lastFour_);
    }
    return std::nullopt;
}

std::optional<std::string> TSampleFileReader::Read(int64_t first, std::span<int16_t> out, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return "Cannot read the sample file " + platform::sys::pathInText(path_) + ": it is not open";
    // A position outside the file is no error; got stays 0. Positions count all words of the file
    // including the trailer, which Open fetches through this same method.
    if (first < 0 || first >= words_ || out.empty()) return std::nullopt;
    // Cut to what is left: in a file of 1000 words, reading 32 from word 990 asks for 10.
    const auto want = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(out.size()), words_ - first));
    // The file's little-endian words are the machine's own on most machines: read straight into out.
    constexpr bool inPlace = std::endian::native == std::endian::little;
    if (!inPlace) bytes_.resize(want * 2);
    unsigned char* const to = inPlace ? reinterpret_cast<unsigned char*>(out.data()) : bytes_.data();
    std::size_t have = 0;
    // pread may deliver less than asked or be interrupted by a signal, so it is repeated from the
    // byte reached. It takes its own offset and leaves the descriptor's position alone.
    while (have < want * 2) {
        const ssize_t n = ::pread(fd_, to + have, want * 2 - have,
                                  static_cast<off_t>(first * 2 + static_cast<int64_t>(have)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return "Cannot read the sample file " + platform::sys::pathInText(path_) + ": " + reason(errno);
        }
        if (n == 0) break; // the file shrank under us
        have += static_cast<std::size_t>(n);
    }
    // Half a word at the end is dropped: 7 bytes give 3 words. A shorter file is not an error
    // here, so callers that need every word compare got with what they asked for.
    got = have / 2;
    if (!inPlace) DecodeSampleWords(bytes_.data(), got, out.data());
    return std::nullopt;
}

// ---- writing

std::optional<std::string> TSampleFileWriter::failure(int err) {
    // Each failed open, write or commit comes through here, so no partly written file is carried
    // on with and no pending words are left for a later write.
    file_.abandon();
    pending_.clear();
    return "Cannot write the sample file " + platform::sys::pathInText(path_) + ": " + reason(err);
}

std::optional<std::string> TSampleFileWriter::Create(const std::string& path) {
    path_ = path;
    // Clears what an earlier use left behind, so that no old words get into the new file.
    pending_.clear();
    pending_.reserve(WriteBlockWords);
    written_ = 0;
    if (const int err = file_.open(path)) return failure(err);
    return std::nullopt;
}

// The words as little-endian bytes: on a little-endian machine the words' own memory.
std::optional<std::string> TSampleFileWriter::writeWords(std::span<const int16_t> words) {
    std::string_view bytes;
    if constexpr (std::endian::native == std::endian::little) {
        bytes = std::string_view(reinterpret_cast<const char*>(words.data()), words.size() * 2);
    } else {
        bytes_.resize(words.size() * 2);
        EncodeSampleWords(words.data(), words.size(), bytes_.data());
        bytes = std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    }
    if (const int err = file_.write(bytes)) return failure(err);
    // Counts words handed to the file, trailer words included; those still pending are not in it.
    written_ += static_cast<int64_t>(words.size());
    return std::nullopt;
}

std::optional<std::string> TSampleFileWriter::flush() {
    if (pending_.empty()) return std::nullopt;
    if (auto err = writeWords(pending_)) return err;
    pending_.clear();
    return std::nullopt;
}

std::optional<std::string> TSampleFileWriter::Put(int16_t word) {
    pending_.push_back(word);
    if (pending_.size() >= WriteBlockWords) return flush();
    return std::nullopt;
}

std::optional<std::string> TSampleFileWriter::Append(std::span<const int16_t> words) {
    while (!words.empty()) {
        // Allowed only while nothing is pending, or the block would overtake earlier words. With
        // 1000 words pending, 70000 more first fill the buffer with 31768 and flush it, then 32768
        // go straight to the file and 5464 stay pending.
        if (pending_.empty() && words.size() >= WriteBlockWords) {
            // Whole blocks go to the file without a copy.
            const std::size_t n = words.size() - words.size() % WriteBlockWords;
            if (auto err = writeWords(words.first(n))) return err;
            words = words.subspan(n);
            continue;
        }
        const std::size_t room = WriteBlockWords - pending_.size();
        const std::size_t n = std::min(room, words.size());
        pending_.insert(pending_.end(), words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n));
        words = words.subspan(n);
        if (pending_.size() >= WriteBlockWords)
            if (auto err = flush()) return err;
    }
    return std::nullopt;
}

std::optional<std::string> TSampleFileWriter::Finish(std::optional<int32_t> trailerRate) {
    if (!file_.isOpen()) return "Cannot write the sample file " + platform::sys::pathInText(path_) + ": it is not open";
    if (trailerRate) {
        // Checked before the rate is narrowed to 16 bits. A refused rate also drops the samples
        // written so far, so the writer must start again with Create.
        if (*trailerRate < MinTrailerRate || *trailerRate > MaxTrailerRate) {
            Abandon();
            return "The sampling rate of " + std::to_string(*trailerRate) +
                   " Hz does not fit the sample file (1 .. 32767 Hz).";
        }
        const auto t = SampleTrailerWordsFor(*trailerRate);
        // The trailer goes through the same buffer and so lands right behind the last sample,
        // where the reader looks for it.
        pending_.insert(pending_.end(), t.begin(), t.end());
    }
    if (auto err = flush()) return err;
    // Sample files are the work folder's and are made again from the recording; a flush to the disk
    // (about 0.2 s for a day of ECG) would protect nothing.
    if (const int err = file_.commit(false)) return failure(err);
    return std::nullopt;
}

void TSampleFileWriter::Abandon() {
    file_.abandon();
    pending_.clear();
}

std::optional<std::string> WriteSampleFile(const std::string& path, std::span<const int16_t> samples,
                                           std::optional<int32_t> trailerRate) {
    TSampleFileWriter w;
    // Each step that fails has already abandoned the file, so returning the text is enough.
    if (auto err = w.Create(path)) return err;
    if (auto err = w.Append(samples)) return err;
    return w.Finish(trailerRate);
}

std::optional<std::string> ReadSampleFile(const std::string& path, std::vector<int16_t>& samples,
                                          TSampleTrailer& trailer) {
    // Both results are emptied first and the trailer is set last, so after an error the caller
    // holds neither old nor partial data.
    samples.clear();
    trailer = {};
    TSampleFileReader r;
    if (auto err = r.Open(path)) return err;
    samples.resize(static_cast<std::size_t>(r.SampleCount()));
    std::size_t got = 0;
    if (auto err = r.Read(0, samples, got)) {
        samples.clear();
        return err;
    }
    // Read reports a file that became shorter only through got; without this check the tail would
    // pass as samples of value 0.
    if (got != samples.size()) {
        samples.clear();
        return "Cannot read the sample file " + platform::sys::pathInText(path) + ": it ended early";
    }
    trailer = r.Trailer();
    return std::nullopt;
}

} // namespace pramo
