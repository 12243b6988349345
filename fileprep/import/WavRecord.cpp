/*
 * Turns a 16-bit mono WAV heart sound recording into a smoothed 500 Hz loudness envelope and a
 * list of beat times. parse walks the RIFF chunks and either fills header_ or returns a refusal in
 * words. preview averages groups of header_.factor samples down to 500 Hz, then findHeartSounds
 * builds the envelope of the first seconds and looks for the first heart sound. convert streams
 * the whole recording through the same envelope and starts its beats at that sound. The order
 * parse, preview, convert therefore matters: convert fails while header_.factor is 0 or
 * shown_.first is empty.
 */
#include "fileprep/import/WavRecord.h"

#include <algorithm>

#include "fileprep/core/BeatFile.h"
#include "fileprep/import/HeaderChecks.h"

namespace pramo {

// convert fails with this text when the preview left no first sound. The 11 seconds are
// kPreviewPositions at 2 ms each (5500 * 2 ms), so the wording and that constant must change
// together.
const char* const kWavNoFirstSound =
    "No first heart sound was found in the first 11 seconds of the recording (a heart sound followed by a second "
    "one), so no beats can be detected.\r\nChange the smoothing and press Modify, or choose another recording.";

namespace {

// Envelope positions the preview searches: 11 s.
constexpr std::int64_t kPreviewPositions = 5500;
// Decimated samples the preview keeps: 11 s and what the widest envelope window needs beyond them.
constexpr std::size_t kPreviewKept = kWavPreviewSamples + 2 * kWavMaxSmooth;

// Sums of |x| weighted by (s - |k|), one per envelope position; e(n) is the sum / s^2. Running sums of the
// s values on either side move the triangle one position in constant time.
std::vector<std::int64_t> envelopeSums(std::span<const std::int32_t> x, int s, std::size_t count) {
    // Result i belongs to position s + i of x, whose window runs from i + 1 to i + 2s - 1. Hence x
    // needs count + 2s - 1 values; with fewer the result is empty rather than shorter.
    std::vector<std::int64_t> out;
    if (count == 0 || s < 1 || x.size() < count + 2 * static_cast<std::size_t>(s) - 1) return out;
    out.reserve(count);
    // Widening before the negation keeps the lowest 32-bit value from overflowing.
    auto a = [&](std::size_t j) { return static_cast<std::int64_t>(x[j] < 0 ? -static_cast<std::int64_t>(x[j]) : x[j]); };
    const auto us = static_cast<std::size_t>(s);
    std::int64_t t = 0, left = 0, right = 0; // left: j = n-s+1 .. n; right: j = n+1 .. n+s
    // The first triangle is summed in full. With s = 2 the weights are 1, 2, 1, so the magnitudes
    // 3, 5, 1 at j = 1 to 3 give 3 + 10 + 1 = 14, and e is 14 / 4 = 3.5.
    for (std::size_t j = 1; j < 2 * us; ++j) t += (static_cast<std::int64_t>(s) - std::abs(static_cast<std::int64_t>(j) - s)) * a(j);
    for (std::size_t j = 1; j <= us; ++j) left += a(j);
    for (std::size_t j = us + 1; j < 2 * us && j < x.size(); ++j) right += a(j);
    // right reaches one value past the window of the current position, because it serves the step
    // to the next one. When x ends exactly with the last window that value does not exist, and it
    // is not needed either.
    if (2 * us < x.size()) right += a(2 * us);
    for (std::size_t i = 0;; ++i) {
        out.push_back(t);
        if (i + 1 == count) break;
        const std::size_t n = us + i; // position of t within x
        // Moving one position on raises the weight of the s values ahead by one and lowers that of
        // the s values behind by one. t must move before left and right do, since both still
        // describe the old position here.
        t += right - left;
        left += a(n + 1) - a(n + 1 - us);
        right -= a(n + 1);
        if (n + us + 1 < x.size()) right += a(n + us + 1);
    }
    return out;
}

// Rounds sum / s^2 with halves to the even number, so the 14 / 4 = 3.5 of s = 2 becomes 4. The
// preview and the conversion both round here, which keeps their heart sounds comparable.
std::int32_t roundedEnvelope(std::int64_t sum, int s) {
    // |x| <= 32768 makes e(n) <= 32768, one more than a sample word holds.
    return static_cast<std::int32_t>(std::min<std::int64_t>(RoundedQuotient(sum, static_cast<std::int64_t>(s) * s), 32767));
}

// Averages of `factor` samples read from the data chunk, a group at a time across reads.
class TDecimator {
public:
    TDecimator(const ByteSource& src, const TWavHeader& h) : src_(src), h_(h) {}
    // Appends up to `groups` decimated samples; false at the end of the data.
    bool read(std::size_t groups, std::vector<std::int32_t>& out) {
        // done_ counts groups over all calls, made those of this call. sum_ and inGroup_ keep a
        // group that a read broke off, so the next read or call carries on inside it.
        const std::uint64_t totalGroups = h_.decimatedCount();
        std::size_t made = 0;
        while (made < groups && done_ < totalGroups) {
            // Samples of whole groups only: an incomplete last group is never read.
            const std::uint64_t want = std::min<std::uint64_t>(buf_.size() / 2, totalGroups * h_.factor - pos_);
            // The halving drops an odd last byte of a short read; pos_ does not pass it, so the
            // next read begins with it again.
            const std::size_t got = src_.read(h_.dataStart + 2 * pos_, buf_.data(), static_cast<std::size_t>(2 * want)) / 2;
            if (got == 0) return false;
            pos_ += got;
            const auto* p = buf_.data();
            for (std::size_t i = 0; i < got; ++i) {
                // Puts the little-endian bytes together by hand, whatever the byte order of the
                // machine; the cast to 16 bits restores the sign, so FF FF becomes -1.
                sum_ += static_cast<std::int16_t>(static_cast<std::uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
                if (++inGroup_ == h_.factor) {
                    out.push_back(static_cast<std::int32_t>(RoundedQuotient(sum_, h_.factor)));
                    sum_ = 0;
                    inGroup_ = 0;
                    ++done_;
                    ++made;
                    // pos_ was already moved past the whole read, so the unused samples are given
                    // back. If 32768 were read and the last wanted group ends at i = 99, pos_ goes
                    // back by 32668 and stands 100 samples further than before the read.
                    if (made == groups) {
                        // The rest of this read belongs to the next call.
                        pos_ -= got - i - 1;
                        break;
                    }
                }
            }
        }
        // False can come together with new samples in out, when the last group was just made, so a
        // caller must still use what was appended.
        return done_ < totalGroups;
    }
    std::uint64_t bytesRead() const { return 2 * pos_; }

private:
    // Both are held by reference and must outlive the decimator.
    const ByteSource& src_;
    const TWavHeader& h_;
    std::vector<unsigned char> buf_ = std::vector<unsigned char>(1 << 16);
    std::uint64_t pos_ = 0, done_ = 0;
    std::uint32_t inGroup_ = 0;
    std::int64_t sum_ = 0;
};

// One line of the beat list: the time of the beat and the interval leading to it, both in ms,
// ended by CR LF.
void appendBeatLine(std::string& out, std::int64_t time, std::int64_t interval) {
    out += std::to_string(time);
    out += ' ';
    out += std::to_string(interval);
    out += "\r\n";
}

constexpr std::uint16_t kPcmTag = 1;
// With this tag the chunk does not name the encoding itself; the first two bytes of the sub-format
// GUID do, and ReadWavLayout puts them in its place.
constexpr std::uint16_t kExtensibleTag = 0xFFFE;
constexpr std::uint32_t kUnfinishedSize = 0xFFFFFFFF; // what some recorders leave until they close the file

// The sub-format GUID of the extensible format after its first four bytes (the tag): the same for
// every format that has a tag.
constexpr unsigned char kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string quotedList(const std::vector<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "\"" : ", \"") + VisibleBytes(id) + "\"";
    return out;
}

// Seconds of 16-bit samples, to a thousandth without trailing zeros.
std::string secondsText(std::uint64_t bytes, std::uint32_t rate) {
    // Adding half the rate rounds to the nearest millisecond. 66150 bytes at 44100 Hz are 33075
    // samples, which gives 750 ms and the text "0.75 s". rate must not be 0, so ReadWavLayout
    // tests it before the call and WavSizeNotice puts 1 in its place.
    const std::uint64_t ms = (bytes / 2 * 1000 + rate / 2) / rate;
    std::string s = std::to_string(ms / 1000);
    if (std::uint64_t frac = ms % 1000) {
        // Adding 1000 keeps the leading zeros: 50 ms becomes "1050", then "050", then "05". The
        // trimming ends in time because frac is not 0 here.
        std::string f = std::to_string(1000 + frac).substr(1);
        while (f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return s + " s";
}

} // namespace

namespace {

// Four printable characters, the first no blank: what every RIFF writer names its chunks with.
bool isChunkName(const std::string& id) {
    if (id.size() != 4 || id[0] == ' ') return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

struct TChunk {
    std::string id;
    std::uint64_t at = 0; // offset of its name
    std::uint32_t size = 0;
};

// The chunks in their order, up to the samples once the format is known, and where the walk stopped
// short of them.
struct TChunkWalk {
    // seen holds the chunks met, including the one that ended the walk. A first data chunk that
    // runs past the end is kept in data and not in overrun, because samples cut short can still be
    // read.
    std::vector<TChunk> seen;
    std::optional<TChunk> fmt, data;
    std::optional<TChunk> overrun; // a chunk whose size runs past the end of the file
    bool endsInHeader = false;     // the file ends inside a chunk's name or size
    // The first place where the bytes name no chunk: the walk went on from there only to keep what
    // it found all the same.
    struct TLost {
        std::uint64_t at = 0;
        std::string bytes;
        std::optional<TChunk> after; // the chunk before it
        std::string early;           // the chunk that begins a byte early when "after" lacks its pad byte
    };
    std::optional<TLost> lost;
};

// Starts at offset 12, behind "RIFF", the length and "WAVE". The walk stops once it has both
// chunks, at the end of the file, at a chunk that runs past it, or at a data chunk whose end gives
// no place to go on from.
TChunkWalk walkChunks(const ByteSource& src) {
    TChunkWalk w;
    for (std::uint64_t pos = 12;;) {
        const std::optional<TChunk> before = w.seen.empty() ? std::nullopt : std::optional<TChunk>(w.seen.back());
        const bool header = pos + 8 <= src.size();
        const std::string id = header ? *src.text(pos, 4) : std::string();
        // Tests for a missing pad byte before the general case, as both begin with bytes that are
        // no name. A 3-byte chunk at offset 12 ends at 23, so the next is expected at 24; if a
        // name stands at 23 instead, the pad byte was left out. Only the first such place is kept,
        // since later ones follow from it.
        if (!w.lost && before && (before->size & 1) && !isChunkName(id) && pos - 1 + 8 <= src.size() &&
            isChunkName(*src.text(pos - 1, 4))) {
            w.lost = TChunkWalk::TLost{pos, header ? id : src.text(pos, 4).value_or(""), before, *src.text(pos - 1, 4)};
        } else if (!w.lost && header && !isChunkName(id)) {
            w.lost = TChunkWalk::TLost{pos, id, before, {}};
        }
        if (!header) {
            // pos equal to the file size is a clean end. It can also be one more, when an odd last
            // chunk has no pad byte, and that does not count as ending inside a header either.
            w.endsInHeader = pos < src.size();
            break;
        }
        const TChunk c{id, pos, *src.u32(pos + 4)};
        w.seen.push_back(c);
        const std::uint64_t end = pos + 8 + c.size;
        if (id == "fmt " && !w.fmt) {
            w.fmt = c;
        } else if (id == "data" && !w.data) {
            w.data = c;
            // Samples of unknown length run to the end of the file: nothing can follow them.
            if (w.fmt || c.size == 0 || c.size == kUnfinishedSize || end > src.size()) break;
        }
        // Reached with both set when the format chunk came after the samples. Leaving before the
        // next test means a format chunk cut short there is not noted as overrun; ReadWavLayout
        // checks its length itself.
        if (w.fmt && w.data) break;
        if (end > src.size()) {
            w.overrun = c;
            break;
        }
        // Chunks begin at even distances, so an odd size is followed by one pad byte that the size
        // does not count.
        pos = end + (c.size & 1);
    }
    return w;
}

// The length the RIFF header gives the file, when it gives one (streaming writers leave 0 or
// 0xFFFFFFFF until they close the file).
std::optional<std::uint64_t> announcedLength(const ByteSource& src) {
    const auto size = src.u32(4);
    if (!size || *size == 0 || *size == kUnfinishedSize) return std::nullopt;
    // The length field leaves out its own four bytes and the "RIFF" before it: a value of 36
    // announces 44 bytes.
    return std::uint64_t{*size} + 8;
}

std::string quoted(const std::string& id) { return "\"" + VisibleBytes(id) + "\""; }

// Why the walk did not reach `what` (a format or a data chunk): the bytes where it lost its way, the
// chunk it ended in, or the end of a file the RIFF header shows cut short.
std::string missedChunk(const ByteSource& src, const TChunkWalk& w, bool format) {
    // The causes are tried from the most telling to the least: a lost place first, because
    // everything the walk found after it is doubtful, then an overrunning chunk, then a file
    // shorter than announced, and at last a plain list of the chunks seen.
    const std::string what = format ? "its format chunk (\"fmt \")" : "the \"data\" chunk of its samples";
    const std::string size = std::to_string(src.size());
    const std::optional<std::uint64_t> announced = announcedLength(src);
    // A writer that leaves out the pad byte at the very end may still count it.
    const bool cutShort = announced && *announced > src.size() + 1;
    const std::string claim = announced ? "its RIFF header announces " + std::to_string(*announced) + " bytes" : "";
    if (w.lost) {
        const auto& l = *w.lost;
        // early is filled only when a chunk came before, so after has a value here. l.at is where
        // the padded chunk would begin, hence the next one really stands at l.at - 1.
        if (!l.early.empty())
            return "Its " + quoted(l.after->id) + " chunk of " + std::to_string(l.after->size) +
                   " bytes, an odd size, lacks the pad byte that must follow it: the next chunk, " + quoted(l.early) +
                   ", begins a byte early, at offset " + std::to_string(l.at - 1) + ", so the chunks after it are out of step.";
        return "Where " + (l.after ? "the chunk after its " + quoted(l.after->id) + " chunk" : std::string("its first chunk")) +
               " should begin, at offset " + std::to_string(l.at) + ", stand the bytes " + quoted(l.bytes) +
               ", which name no chunk, so " + what + " cannot be found.";
    }
    if (w.overrun) {
        const TChunk& c = *w.overrun;
        const std::string chunk = c.id == "fmt " ? "its format chunk" : "its " + quoted(c.id) + " chunk";
        if (cutShort)
            return "It was cut short inside " + chunk + (c.id == "fmt " ? "" : ", before " + what) + ": " + claim +
                   ", but the file holds only " + size + ".";
        if (c.id == "fmt ") return "It ends inside its format chunk.";
        // The subtraction cannot wrap, as the walk records a chunk only when its 8 header bytes
        // lie within the file.
        const std::string gives = "Its " + quoted(c.id) + " chunk at offset " + std::to_string(c.at) + " gives a size of " +
                                  std::to_string(c.size) + " bytes, more than the " +
                                  std::to_string(src.size() - c.at - 8) + " left in the file";
        if (announced)
            return gives + "; " + claim + ", no more than the file holds, so that size is wrong and " + what +
                   " after it cannot be found.";
        return gives + ": the file was cut short or that size is wrong, so " + what + " after it cannot be found.";
    }
    if (cutShort) {
        std::string ending;
        if (!w.seen.empty()) {
            const TChunk& last = w.seen.back();
            // Overrunning chunks were dealt with above, so the one that can still pass the end
            // here is a data chunk met before any format chunk.
            ending = last.at + 8 + last.size > src.size() ? ", ending inside its "
                     : w.endsInHeader                     ? ", ending inside the header of the chunk after its "
                                                          : ", ending after its ";
            ending += quoted(last.id) + " chunk";
        }
        return "It was cut short before " + what + ": " + claim + ", but the file holds only " + size + ending + ".";
    }
    if (w.seen.empty() || w.endsInHeader) return "It ends before " + what + ".";
    std::vector<std::string> ids;
    for (const TChunk& c : w.seen) ids.push_back(c.id);
    return (format ? "It has no format chunk (\"fmt \") that tells how its sound is stored" : "It has no \"data\" chunk of samples") +
           std::string("; its chunks are ") + quotedList(ids) + ".";
}

} // namespace

TWavLayoutResult ReadWavLayout(const ByteSource& src) {
    TWavLayoutResult r;
    // Copies r with the reason in it. Fields read before the refusal stay set, so a caller must
    // look at refusal before it uses layout.
    auto refuse = [&r](std::string why) {
        r.refusal = std::move(why);
        return r;
    };
    const auto riff = src.text(0, 4), wave = src.text(8, 4);
    if (!riff || !wave || *riff != "RIFF" || *wave != "WAVE")
        return refuse("It does not begin with \"RIFF\" and \"WAVE\" as a WAV file does.");
    const TChunkWalk walk = walkChunks(src);
    if (!walk.fmt) return refuse(missedChunk(src, walk, true));
    const std::uint64_t fmtAt = walk.fmt->at + 8;
    const std::uint32_t fmtSize = walk.fmt->size;
    const std::string cut = "It ends inside its format chunk.";
    if (fmtSize < 16)
        return refuse("Its format chunk holds " + std::to_string(fmtSize) + " bytes, fewer than the 16 of any PCM format.");
    // The announced size alone proves nothing about the file, which may end sooner; this test is
    // what allows the reads below to take their values without checking.
    if (fmtAt + 16 > src.size()) return refuse(cut);
    TWavLayout& w = r.layout;
    w.formatTag = *src.u16(fmtAt);
    w.channels = *src.u16(fmtAt + 2);
    w.rate = *src.u32(fmtAt + 4);
    w.bits = *src.u16(fmtAt + 14);
    if (w.formatTag == kExtensibleTag) {
        // The sub-format GUID lies at offsets 24 to 39 of the chunk, hence the 40 bytes. From here
        // on formatTag holds the tag taken from the GUID, and extensible remembers how it was
        // stored.
        w.extensible = true;
        if (fmtSize < 40)
            return refuse("Its format chunk of the extensible format holds " + std::to_string(fmtSize) +
                          " bytes, fewer than the 40 that format needs.");
        unsigned char guid[16];
        if (!src.readExact(fmtAt + 24, guid, sizeof guid)) return refuse(cut);
        w.formatTag = static_cast<std::uint16_t>(guid[0] | (guid[1] << 8));
        const bool known = guid[2] == 0 && guid[3] == 0 && std::equal(guid + 4, guid + 16, kSubFormatTail);
        if (!known) return refuse("Its sound is stored in the extensible format under a sub-format that is not plain PCM samples.");
        if (w.formatTag != kPcmTag)
            return refuse("Its sound is stored in the extensible format with sub-format " + std::to_string(w.formatTag) +
                          ", not as plain PCM samples (sub-format 1).");
    } else if (w.formatTag != kPcmTag) {
        return refuse("Its sound is not stored as plain PCM samples: the format tag is " + std::to_string(w.formatTag) +
                      ", not 1.");
    }
    const std::string inExtensible = w.extensible ? " (extensible format)" : "";
    if (w.channels != 1)
        return refuse("It holds " + std::to_string(w.channels) + " sound channels" + inExtensible +
                      "; only a mono recording (one channel) can be read.");
    // A rate of 0 gets through this test, which is why the texts below check it; parse turns it
    // away as below 500 Hz.
    if (w.rate % 500 != 0) return refuse("Its sampling rate of " + std::to_string(w.rate) + " Hz is no multiple of 500 Hz.");
    if (w.bits != 16)
        return refuse("Its samples have " + std::to_string(w.bits) + " bits" + inExtensible +
                      "; only 16-bit samples can be read.");
    if (!walk.data) return refuse(missedChunk(src, walk, false));
    const std::uint32_t dataSize = walk.data->size;
    w.dataStart = walk.data->at + 8;
    w.dataSize = dataSize;
    const std::uint64_t there = src.size() - std::min<std::uint64_t>(src.size(), w.dataStart);
    const bool unknown = dataSize == 0 || dataSize == kUnfinishedSize;
    // With an unfinished size all that follows counts as samples. Otherwise the smaller number
    // wins: 1000 bytes announced with 600 in the file gives 600, and WavSizeNotice reports the
    // difference.
    w.dataHeld = unknown ? there : std::min<std::uint64_t>(dataSize, there);
    if (w.dataHeld < 2) {
        const std::string after = "It was cut short after the header of its \"data\" chunk";
        if (!unknown && dataSize >= 2)
            return refuse(after + ", which announces " + std::to_string(dataSize) + " bytes of samples" +
                          (w.rate ? " (" + secondsText(dataSize, w.rate) + ")" : std::string()) +
                          ": the file holds none of them.");
        const std::optional<std::uint64_t> announced = announcedLength(src);
        if (announced && *announced > src.size() + 1)
            return refuse(after + ": its RIFF header announces " + std::to_string(*announced) +
                          " bytes, but the file holds only " + std::to_string(src.size()) + ", no samples among them.");
        return refuse("Its \"data\" chunk holds no samples.");
    }
    return r;
}

// Empty when the file holds all the samples its data chunk announces; otherwise the notice names
// what is there and what will be read.
std::string WavSizeNotice(const TWavLayout& w) {
    const std::uint32_t rate = w.rate ? w.rate : 1;
    const std::string held = secondsText(w.dataHeld, rate) + " (" + std::to_string(w.dataHeld) + " bytes)";
    if (w.dataSize == 0 || w.dataSize == kUnfinishedSize)
        return "The header of the WAV file gives its samples a size of " + std::to_string(w.dataSize) +
               " bytes, as a recording that was never finished leaves it, but the file holds " + held +
               " of samples behind it.\r\nThe " + secondsText(w.dataHeld, rate) + " the file holds are read.";
    if (w.dataHeld < w.dataSize)
        return "The header of the WAV file announces " + secondsText(w.dataSize, rate) + " of sound (" +
               std::to_string(w.dataSize) + " bytes), but the file holds only " + held +
               ": it was cut short.\r\nThe " + secondsText(w.dataHeld, rate) + " the file holds are read.";
    return {};
}

// Each width falls back to its default by itself when it is 0 or negative. FindFirstHeartSound
// relies on positive widths, as its search moves forward by them.
TWavWindows WavWindowsOrDefaults(std::int32_t w1, std::int32_t w2, std::int32_t w3) {
    TWavWindows w;
    if (w1 > 0) w.first = w1;
    if (w2 > 0) w.pair = w2;
    if (w3 > 0) w.dead = w3;
    return w;
}

// Rounds to the nearest integer and halves to the even one: 5/2 gives 2, 7/2 gives 4, -7/2 gives
// -4. den must be positive.
std::int64_t RoundedQuotient(std::int64_t num, std::int64_t den) {
    std::int64_t q = num / den;
    const std::int64_t r = num % den;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    // The direction comes from num because q may be 0 and then has no sign: -3/4 has q = 0 and
    // must become -1.
    if (twice > den || (twice == den && q % 2 != 0)) q += num < 0 ? -1 : 1;
    return q;
}

std::vector<std::int32_t> WavEnvelope(std::span<const std::int32_t> x, int s, std::size_t count) {
    std::vector<std::int32_t> e;
    for (std::int64_t sum : envelopeSums(x, s, count)) e.push_back(roundedEnvelope(sum, s));
    return e;
}

// Searches one window of w.first positions at a time for its highest value and accepts it if a
// second sound follows within w.pair. e[0] stands for position first, and positions in the result
// count the same way.
std::optional<THeartSound> FindFirstHeartSound(std::span<const std::int32_t> e, std::int64_t first,
                                               const TWavWindows& w) {
    if (e.empty()) return std::nullopt;
    const std::int64_t last = first + static_cast<std::int64_t>(e.size()) - 1;
    auto at = [&](std::int64_t n) { return e[static_cast<std::size_t>(n - first)]; };
    for (std::int64_t pos = 0; pos + 1 <= last;) {
        // Positions before the envelope's first are no candidates; a window wholly before it starts there.
        if (pos + w.first < first) pos = first - 1;
        const std::int64_t lo = std::max(pos + 1, first), hi = std::min(pos + w.first, last);
        std::int64_t m = lo;
        // The strict comparison keeps the earliest of equal peaks.
        for (std::int64_t n = lo + 1; n <= hi; ++n)
            if (at(n) > at(m)) m = n;
        const std::int32_t h = at(m);
        // The second sound is a value that rises over its neighbour and exceeds a third of the
        // peak: after a peak of 900, 310 following 290 will do, but 400 following 500 is still the
        // fall of the first sound.
        for (std::int64_t n = m + 1; n <= std::min(m + w.pair, last); ++n)
            if (at(n) > at(n - 1) && at(n) > h / 3.0) return THeartSound{m, h};
        // Without a second sound the peak is given up and the search goes on behind its pair
        // window. m is at least pos + 1, so the loop always advances.
        pos = m + w.pair;
    }
    return std::nullopt;
}

// At least 1 for a largest value of 0 or more: 1000 gives 0 + 1 = 1, 32767 gives 16 + 1 = 17.
double WavDisplayDivisorFor(std::int32_t largest) {
    return static_cast<double>(RoundedQuotient(largest, 2048) + 1);
}

// Minutes and seconds are not padded: 3725 seconds read "1:2:5".
std::string WavDurationText(std::uint64_t seconds) {
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" + std::to_string(seconds % 60);
}

// Stores the value without searching again. convert combines smooth_ with the first sound in
// shown_, so findHeartSounds has to run after a change and before a conversion.
void TWavReader::setSmoothing(int s) { smooth_ = std::clamp(s, 1, kWavMaxSmooth); }

std::string TWavReader::parse(const ByteSource& src, const TConversionSettings&) {
    // Cleared before anything can be refused: factor then stays 0, which is how preview and
    // convert know that no file was accepted.
    header_ = {};
    decimated_.clear();
    shown_ = {};
    const TWavLayoutResult r = ReadWavLayout(src);
    if (!r.refusal.empty()) return "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n" + r.refusal;
    const TWavLayout& w = r.layout;
    if (w.rate < kWavRate) return "The WAV file's sampling rate of " + std::to_string(w.rate) + " Hz is below 500 Hz.";
    header_.rate = w.rate;
    // The number of samples averaged into one: 4 at 2000 Hz, 96 at 48000 Hz. The division is
    // exact, since ReadWavLayout admits only multiples of 500.
    header_.factor = w.rate / kWavRate;
    header_.dataStart = w.dataStart;
    header_.sampleCount = w.dataHeld / 2;
    header_.notice = WavSizeNotice(w);
    return {};
}

std::vector<std::vector<double>> TWavReader::preview(const ByteSource& src, const TConversionSettings&) {
    decimated_.clear();
    shown_ = {};
    if (header_.factor == 0) return {{}};
    TDecimator dec(src, header_);
    // The result is not needed: a short recording just leaves fewer samples, and the code below
    // goes by the size of decimated_.
    dec.read(kPreviewKept, decimated_);
    shown_.x.assign(decimated_.begin(), decimated_.begin() + static_cast<long>(std::min<std::size_t>(decimated_.size(), kWavPreviewSamples)));
    for (std::int32_t v : shown_.x) {
        shown_.largestPositive = std::max(shown_.largestPositive, v);
        // The negative peak is kept as a magnitude, so both limits are 0 or more.
        shown_.largestNegative = std::max(shown_.largestNegative, -v);
    }
    findHeartSounds();
    return {std::vector<double>(shown_.x.begin(), shown_.x.end())};
}

void TWavReader::findHeartSounds() {
    const int s = smooth_;
    shown_.smooth = s;
    shown_.envelope.clear();
    shown_.rounded.clear();
    shown_.first.reset();
    shown_.marks.clear();
    // Positions s .. D - 2s, as the conversion writes them, at most 11 s of them.
    const std::int64_t d = static_cast<std::int64_t>(header_.decimatedCount());
    // Positions s to D - 2s make D - 3s + 1 of them: 1000 samples with s = 20 give 941. The next
    // line limits them to what the samples kept in memory can cover, 961 in this case.
    std::int64_t count = std::min<std::int64_t>(kPreviewPositions, d - 3 * static_cast<std::int64_t>(s) + 1);
    count = std::min<std::int64_t>(count, static_cast<std::int64_t>(decimated_.size()) - 2 * s + 1);
    if (count <= 0) return;
    const double s2 = static_cast<double>(s) * s;
    for (std::int64_t sum : envelopeSums(decimated_, s, static_cast<std::size_t>(count))) {
        shown_.envelope.push_back(static_cast<double>(sum) / s2);
        shown_.rounded.push_back(roundedEnvelope(sum, s));
    }
    const TWavWindows& w = windows_;
    // The rounded envelope is searched, as those are the values the conversion writes; its first
    // element is position s.
    shown_.first = FindFirstHeartSound(shown_.rounded, s, w);
    if (!shown_.first) return;
    shown_.marks.push_back(*shown_.first);
    // Set up with the same start and dead time as in convert, and likewise given the positions in
    // order from s on.
    THeartSoundFollower follow(shown_.first->position + w.dead, w.dead);
    for (std::size_t i = 0; i < shown_.rounded.size(); ++i)
        if (const auto b = follow.step(s + static_cast<std::int64_t>(i), shown_.rounded[i])) shown_.marks.push_back(*b);
}

TConversionOutcome TWavReader::convert(const ByteSource& src, const TConversionSettings&, TSampleSink& sink,
                                       const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    // Emptied before the first possible failure and filled only after the recording is complete,
    // so a failed conversion leaves no beats and a divisor of 1.
    beats_.clear();
    divisor_ = 1;
    if (header_.factor == 0 || !shown_.first) {
        buf.fail(out, kWavNoFirstSound);
        return out;
    }
    const int s = smooth_;
    const std::int64_t n0 = shown_.first->position;
    std::string beats;
    // The first interval is longer than its time by the smoothing (ms): a Repository entry takes that.
    static_assert(kWavMaxSmooth <= kFirstIntervalLead);
    // A position lasts 2 ms and time 0 is position s, the first one written. With n0 = 600 and s =
    // 20 the line is "1160 1180".
    appendBeatLine(beats, 2 * n0 - 2 * s, 2 * n0 - s);
    std::int64_t previous = n0, time = 2 * n0 - 2 * s;
    THeartSoundFollower follow(n0 + windows_.dead, windows_.dead);
    std::int32_t largest = 0;

    const std::int64_t lastN = static_cast<std::int64_t>(header_.decimatedCount()) - 2 * s;
    std::int64_t nextN = s, xBase = 0; // x[0] holds decimated sample xBase
    std::vector<std::int32_t> x;
    TDecimator dec(src, header_);
    TProgressCounter bar(progress, src.size());
    constexpr std::size_t kGroups = 1 << 16;
    for (bool more = true; nextN <= lastN;) {
        if (more) more = dec.read(kGroups, x);
        bar.update(dec.bytesRead());
        // Positions whose window is read: n + s - 1 < xBase + x.size().
        const std::int64_t ready = std::min(lastN, xBase + static_cast<std::int64_t>(x.size()) - s) - nextN + 1;
        // Too few samples for even one window: read more, or stop when the data has ended.
        if (ready <= 0) {
            if (!more) break;
            continue;
        }
        const auto from = static_cast<std::size_t>(nextN - s - xBase);
        const auto sums = envelopeSums(std::span<const std::int32_t>(x).subspan(from), s, static_cast<std::size_t>(ready));
        for (std::size_t i = 0; i < sums.size(); ++i) {
            const std::int32_t e = roundedEnvelope(sums[i], s);
            largest = std::max(largest, e);
            if (!buf.push(static_cast<std::int16_t>(e), out)) return out;
            if (const auto b = follow.step(nextN + static_cast<std::int64_t>(i), e)) {
                // Twice the distance in positions gives ms. From 600 to 1000 the interval is 800,
                // and time goes from 1160 to 1960, again 2 * 1000 - 2 * 20.
                const std::int64_t interval = 2 * b->position - 2 * previous;
                time += interval;
                appendBeatLine(beats, time, interval);
                previous = b->position;
            }
        }
        nextN += ready;
        // Keeps the samples the next window shares with this one: of the 65536 above, 65497 go and
        // 39 stay (2s - 1). Without them the envelope would break at every block, while keeping
        // all would hold the whole recording in memory.
        x.erase(x.begin(), x.begin() + static_cast<long>(nextN - s - xBase));
        xBase = nextN - s;
    }
    if (buf.count() == 0) {
        buf.fail(out, "The WAV recording is too short for an envelope with this smoothing.");
        return out;
    }
    if (!buf.complete(kWavRate, out, false)) return out;
    beats_ = std::move(beats);
    // Taken from the largest value of the whole envelope, which is known only now.
    divisor_ = WavDisplayDivisorFor(largest);
    return out;
}

} // namespace pramo
