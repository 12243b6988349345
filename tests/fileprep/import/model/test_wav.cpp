// The WAV heart-sound reader: rounding, envelope and heart-sound search worked by hand, the fixture
// against tests/fileprep/import/wav_reference.py (Python's wave module reads the fixture; numpy gives
// the decimated signal, the envelope, the heart sounds and the beat list), header variants, and every
// cut of the fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ReaderTables.h"
#include "fileprep/import/WavRecord.h"

using namespace pramo;
using readertables::fixtureBytes;

namespace {

// Low byte first. The mask also makes negative samples work: -4 gives FC FF.
std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16)); }

// A mono 16-bit file; fmtLen 18 adds an extension of length 0.
std::string wavFile(std::uint32_t rate, const std::string& data, std::uint32_t fmtLen = 16,
                    std::uint32_t dataSize = 0xFFFFFFFF) {
    // The RIFF size leaves out the first 8 bytes of the file: 4 for "WAVE", 24 for a format chunk
    // of 16 bytes with its header and 8 for the data header make 36.
    std::string s = "RIFF" + le32(36 + static_cast<std::uint32_t>(data.size())) + "WAVE" + "fmt " + le32(fmtLen) + le16(1) +
                    le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16);
    // This zero is the length of the extension and fills the two bytes by which 18 exceeds 16.
    if (fmtLen != 16) s += le16(0);
    // 0xFFFFFFFF serves as the mark for the true size, so a header that really claims it has to be
    // built with riff instead.
    return s + "data" + le32(dataSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(data.size()) : dataSize) + data;
}

// A chunk with its pad byte after an odd size.
std::string chunk(const std::string& id, const std::string& body) {
    // The size field leaves the pad byte out: a body of 27 bytes is written with size 27 and takes
    // 28 bytes, which keeps the next chunk at an even offset.
    return id + le32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string riff(const std::string& chunks) { return "RIFF" + le32(4 + static_cast<std::uint32_t>(chunks.size())) + "WAVE" + chunks; }
// Format chunk bodies of 16-bit mono: plain, and the extensible format with the PCM sub-format.
std::string pcmFormat(std::uint32_t rate) { return le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16); }
// The 22 counts what follows it: 2 + 4 + 2 + 14 bytes. The string needs its explicit length
// because it holds zero bytes, at the first of which a plain literal would end.
std::string extensibleFormat(std::uint32_t rate) {
    return le16(0xFFFE) + pcmFormat(rate).substr(2) + le16(22) + le16(16) + le32(4) + le16(1) +
           std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
}

struct TExpected {
    std::int32_t p = 0, q = 0;
    THeartSound first;
    std::vector<THeartSound> marks;
    double divisor = 0;
    std::vector<std::int32_t> decimated;
};

// Each line of the file starts with a key that names its values, so the order of the lines does
// not matter and an unknown key is passed over. If the file cannot be opened, the defaults come
// back and the comparisons fail.
TExpected expected() {
    std::ifstream f(testing_support::fixture("wav_heart_expected.txt"));
    TExpected e;
    std::string key, line;
    while (f >> key) {
        // Taking the whole line first keeps the list loops below from running into the next key.
        std::getline(f, line);
        std::istringstream ls(line);
        // A mark is written as position:height. For 374:90, stoll stops at the colon and gives
        // 374, and stoi reads the 90 behind it.
        if (key == "extremes") ls >> e.p >> e.q;
        else if (key == "first") ls >> e.first.position >> e.first.height;
        else if (key == "divisor") ls >> e.divisor;
        else if (key == "decimated")
            for (std::int32_t v; ls >> v;) e.decimated.push_back(v);
        else if (key == "marks")
            for (std::string m; ls >> m;) e.marks.push_back({std::stoll(m), std::stoi(m.substr(m.find(':') + 1))});
    }
    return e;
}

struct TConverted {
    std::string refusal;
    TConversionOutcome out;
    std::vector<std::int16_t> words;
    std::string beats;
};

// Runs a file through parse, preview, convert and beatList in that order, and stops after a
// refusal with the other results at their defaults. The caller owns the reader, so its header can
// still be examined afterwards.
TConverted convertBytes(const std::string& bytes, TWavReader& r) {
    TConverted c;
    MemorySource src(bytes);
    c.refusal = r.parse(src, {});
    if (!c.refusal.empty()) return c;
    r.preview(src, {});
    TMemorySampleSink sink;
    c.out = r.convert(src, {}, sink, {});
    c.words = sink.words;
    c.beats = r.beatList();
    return c;
}

} // namespace

TEST(Wav, RoundingDivisorDurationAndDefaultWindowsByHand) {
    // Numerator, denominator and result, with halves going to the even neighbour on both sides of
    // zero: 5/2 = 2.5 gives 2, 7/2 = 3.5 gives 4 and -7/2 gives -4.
    const std::int64_t q[][3] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {10, 4, 2}, {14, 4, 4},
                                 {1, 3, 0}, {2, 3, 1}, {-2, 3, -1}, {150, 100, 2}, {250, 100, 2}, {251, 100, 3}};
    for (const auto& c : q) EXPECT_EQ(RoundedQuotient(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
    // 1024 / 2048 = 0.5 rounds to 0; 3072 / 2048 = 1.5 rounds to 2.
    const std::int32_t d[][2] = {{0, 1}, {1024, 1}, {1025, 2}, {3071, 2}, {3072, 3}, {5120, 3}, {32767, 17}};
    // The divisor is one more than the rounded quotient, so 0 still gives 1: 5120 / 2048 = 2.5
    // rounds to 2 and gives 3, 32767 / 2048 rounds to 16 and gives 17.
    for (const auto& c : d) EXPECT_EQ(WavDisplayDivisorFor(c[0]), c[1]) << c[0];
    EXPECT_EQ(WavDurationText(3725), "1:2:5");
    EXPECT_EQ(WavDurationText(59), "0:0:59");
    // Each window is replaced on its own when it is zero or negative: 50 stays while its
    // neighbours take their defaults.
    const TWavWindows w = WavWindowsOrDefaults(0, 50, -3);
    EXPECT_EQ(w.first, TWavWindows{}.first);
    EXPECT_EQ(w.pair, 50);
    EXPECT_EQ(w.dead, TWavWindows{}.dead);
    EXPECT_GT(TWavWindows{}.first, 0);
    EXPECT_GT(TWavWindows{}.pair, 0);
    EXPECT_GT(TWavWindows{}.dead, 0);
}

// The arguments are the signal, s and the number of values wanted. Values start at position s and
// each reaches s - 1 samples to either side, so a signal of N samples has room for N - 2s + 1 of
// them: 6 - 4 + 1 = 3 for s = 2. The weights add up to s x s, which is the divisor, and halves
// round to even.
TEST(Wav, EnvelopeIsTheTriangularMeanOfTheRectifiedSignal) {
    const std::vector<std::int32_t> x = {0, 4, -8, 2, 0, 6};
    // s = 2: (|x(n-1)| + 2|x(n)| + |x(n+1)|) / 4 for n = 2, 3, 4: 22/4 = 5.5 -> 6, 12/4 = 3, 8/4 = 2.
    EXPECT_EQ(WavEnvelope(x, 2, 3), (std::vector<std::int32_t>{6, 3, 2}));
    // s = 1 is the rectified signal from n = 1.
    EXPECT_EQ(WavEnvelope(x, 1, 5), (std::vector<std::int32_t>{4, 8, 2, 0, 6}));
    // s = 3: weights 1 2 3 2 1 over x(n-2) .. x(n+2), / 9; n = 3: (4 + 16 + 6 + 0 + 6) / 9 = 32/9 -> 4.
    EXPECT_EQ(WavEnvelope(x, 3, 1), (std::vector<std::int32_t>{4}));
    // More positions than x allows give none.
    EXPECT_TRUE(WavEnvelope(x, 3, 2).empty());
    // A full-scale negative signal has an envelope of 32768, which the sample file cannot hold.
    EXPECT_EQ(WavEnvelope(std::vector<std::int32_t>(10, -32768), 3, 4), (std::vector<std::int32_t>(4, 32767)));
}

// The candidate is the largest value of a window of 5 positions. It counts if, within the 3
// positions after it, the envelope rises again to more than a third of its height: after 9 the
// rise from 4 to 5 is enough, while 8, 7, 6 only fall. Otherwise the search goes on behind it, and
// the first of equal maxima wins.
TEST(Wav, FirstHeartSoundNeedsASecondRiseWithinItsWindow) {
    const TWavWindows w{5, 3, 2};
    struct Case {
        const char* what;
        std::vector<std::int32_t> e; // positions 1, 2, ...
        std::optional<std::int64_t> position;
    };
    const Case cases[] = {
        {"rise to 5 after 9", {0, 9, 4, 5, 1, 0, 0, 0}, 2},
        {"3 is not above 9/3", {0, 9, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {"first rejected, the next window finds 8", {0, 9, 4, 2, 0, 0, 8, 1, 4, 0, 0}, 7},
        {"first of two equal maxima", {0, 7, 1, 7, 0, 3, 0, 0}, 2},
        {"rise beyond the pair window", {0, 9, 8, 7, 6, 9, 0, 0}, std::nullopt},
        {"flat", std::vector<std::int32_t>(30, 0), std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = FindFirstHeartSound(c.e, 1, w);
        ASSERT_EQ(got.has_value(), c.position.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->position, *c.position) << c.what;
            // The cases pass 1 as the position of the first envelope value, so a position lies at
            // the index one below it.
            EXPECT_EQ(got->height, c.e[static_cast<std::size_t>(*c.position - 1)]) << c.what;
        }
    }
    // Positions below the first envelope position are never candidates.
    const std::vector<std::int32_t> e = {9, 1, 5, 0};
    // Here the first value stands at position 10. The 9 is the candidate, and after the 1 the
    // envelope rises to 5, above 9/3, so the result is 10 and not an index.
    const auto got = FindFirstHeartSound(e, 10, w);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->position, 10);
}

// A follower takes one envelope value per step and reports a maximum only when a later value falls
// below half of it, so the returned position lies before the current one. The dead time runs from
// that fall, not from the maximum: 5 + 2 = 7 is the last position skipped.
TEST(Wav, LaterHeartSoundsFallBelowHalfAndSkipTheDeadTime) {
    // From position 0 on, dead time 2: 10 at 3 falls to 4 at 5 (below 5); positions 6 and 7 are
    // skipped; 8 at 9 falls to 3 at 10; 6 at 14 never falls below half before the end.
    const std::int32_t e[] = {0, 0, 5, 10, 7, 4, 30, 30, 1, 8, 3, 0, 0, 2, 6, 5};
    THeartSoundFollower f(0, 2);
    std::vector<std::pair<std::int64_t, std::int32_t>> found;
    for (std::int64_t n = 0; n < 16; ++n)
        if (auto b = f.step(n, e[n])) found.push_back({b->position, b->height});
    EXPECT_EQ(found, (std::vector<std::pair<std::int64_t, std::int32_t>>{{3, 10}, {9, 8}}));
    // Started after 300 + 5: positions up to 305 are not examined; a maximum at 700 ends at 701.
    THeartSoundFollower g(300 + 5, 5);
    EXPECT_FALSE(g.step(305, 100)); // not yet examined
    EXPECT_FALSE(g.step(306, 100));
    // The larger value replaces the 100 from position 306 as the maximum. Positions come from the
    // argument, so the steps need not be consecutive.
    EXPECT_FALSE(g.step(700, 900));
    // 449 is just below 900 / 2 = 450, so this step ends the maximum.
    const auto b = g.step(701, 449);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->position, 700);
}

TEST(Wav, FixtureEqualsTheNumpyReference) {
    const TExpected want = expected();
    const std::string bytes = fixtureBytes("wav_heart.wav");
    TWavReader r;
    MemorySource src(bytes);
    ASSERT_EQ(r.parse(src, {}), "");
    EXPECT_EQ(r.header().rate, 2000u);
    // 2000 Hz / 500 Hz = 4: four samples are joined into one, so 32000 samples make 8000 at 500
    // Hz.
    EXPECT_EQ(r.header().factor, 4u);
    EXPECT_EQ(r.header().sampleCount, 32000u);
    EXPECT_EQ(r.channelRate(1), 500);
    const auto rows = r.preview(src, {});
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 5499u);
    const TWavPreview& p = r.shownPreview();
    EXPECT_EQ(p.x, want.decimated);
    EXPECT_EQ(p.largestPositive, want.p);
    EXPECT_EQ(p.largestNegative, want.q);
    ASSERT_TRUE(p.first);
    EXPECT_EQ(p.first->position, want.first.position);
    EXPECT_EQ(p.first->height, want.first.height);
    ASSERT_EQ(p.marks.size(), want.marks.size());
    for (std::size_t i = 0; i < p.marks.size(); ++i) {
        EXPECT_EQ(p.marks[i].position, want.marks[i].position) << i;
        EXPECT_EQ(p.marks[i].height, want.marks[i].height) << i;
    }
    ASSERT_EQ(p.envelope.size(), 5500u);
    const auto env = readertables::expectedWords("wav_heart_envelope.txt");
    // Rounding moves a value by half a unit at most, hence the bound for the unrounded envelope
    // beside the exact comparison of the rounded one.
    for (std::size_t i = 0; i < p.rounded.size(); ++i) {
        ASSERT_EQ(p.rounded[i], env[i]) << i;
        ASSERT_NEAR(p.envelope[i], env[i], 0.5) << i;
    }

    TMemorySampleSink sink;
    const auto out = r.convert(src, {}, sink, {});
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.written, env.size());
    EXPECT_EQ(sink.words, env); // no trailer
    // Read after convert, since the preview covers only part of the 8000 decimated samples.
    EXPECT_EQ(r.beatList(), fixtureBytes("wav_heart_beats.txt"));
    EXPECT_EQ(r.displayDivisor(), want.divisor);
}

TEST(Wav, HeaderVariantsAndDataSizesReadTheSameSamples) {
    const std::string bytes = fixtureBytes("wav_heart.wav");
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data header stand before the samples.
    const std::string data = bytes.substr(44);
    TWavReader base;
    const TConverted full = convertBytes(bytes, base);
    ASSERT_TRUE(full.out.ok) << full.out.error;
    const std::string fmt = chunk("fmt ", pcmFormat(2000));
    struct Case {
        const char* what;
        std::string file;
        bool notice = false; // the header claims another size than the file holds
    };
    // A notice is due only where the claimed size disagrees with the bytes present. The size with
    // the odd byte agrees, so it gives none, and the half sample is not counted.
    const Case cases[] = {
        {"format chunk of 18 bytes", wavFile(2000, data, 18)},
        {"data size beyond the file", wavFile(2000, data, 16, 0x7FFFFFF0), true},
        {"data size of the file and an odd byte", wavFile(2000, data + "x", 16, static_cast<std::uint32_t>(data.size() + 1))},
        {"a chunk after the data", wavFile(2000, data) + "LIST" + le32(6) + "abcdef"},
        {"bext first", riff(chunk("bext", std::string(602, 'b')) + fmt + chunk("data", data))},
        {"JUNK of odd size first", riff(chunk("JUNK", std::string(27, '\0')) + fmt + chunk("data", data))},
        {"LIST of odd size between", riff(fmt + chunk("LIST", "INFOabcde") + chunk("data", data))},
        {"data before the format", riff(chunk("data", data) + fmt)},
        {"extensible, PCM", riff(chunk("fmt ", extensibleFormat(2000)) + chunk("data", data))},
        {"data size 0", riff(fmt + "data" + le32(0) + data), true},
        {"data size of an unfinished recording", riff(fmt + "data" + le32(0xFFFFFFFF) + data), true},
    };
    for (const Case& c : cases) {
        TWavReader r;
        const TConverted got = convertBytes(c.file, r);
        ASSERT_EQ(got.refusal, "") << c.what;
        EXPECT_EQ(r.header().sampleCount, 32000u) << c.what;
        EXPECT_EQ(!r.header().notice.empty(), c.notice) << c.what;
        ASSERT_TRUE(got.out.ok) << c.what << ": " << got.out.error;
        EXPECT_EQ(got.words, full.words) << c.what;
        EXPECT_EQ(got.beats, full.beats) << c.what;
    }
    // 1000 Hz decimates by 2: samples 3, 4 give 4 (3.5 to even), 5, 6 give 6, -3, -4 give -4; a last
    // single sample is dropped.
    TWavReader r;
    const std::string tiny = wavFile(1000, le16(3) + le16(4) + le16(5) + le16(6) + le16(-3) + le16(-4) + le16(9));
    MemorySource src(tiny);
    ASSERT_EQ(r.parse(src, {}), "");
    EXPECT_EQ(r.header().factor, 2u);
    r.preview(src, {});
    EXPECT_EQ(r.shownPreview().x, (std::vector<std::int32_t>{4, 6, -4}));
}

// What the header claims and what the file holds, in seconds to the millisecond: 90000 bytes at
// 8000 Hz are 45000 samples, 5.625 s; 20000 bytes at 3000 Hz are 3.333 s; 120000 bytes at 1000 Hz 60 s.
TEST(Wav, SizeNoticesInSecondsByHand) {
    const struct {
        std::uint32_t rate, size;
        std::uint64_t held;
        const char* notice;
    } cases[] = {
        {8000, 0, 90000,
         "The header of the WAV file gives its samples a size of 0 bytes, as a recording that was never finished leaves "
         "it, but the file holds 5.625 s (90000 bytes) of samples behind it.\r\nThe 5.625 s the file holds are read."},
        {1000, 120000, 60000,
         "The header of the WAV file announces 60 s of sound (120000 bytes), but the file holds only 30 s (60000 bytes): "
         "it was cut short.\r\nThe 30 s the file holds are read."},
        {3000, 0xFFFFFFFF, 20000,
         "The header of the WAV file gives its samples a size of 4294967295 bytes, as a recording that was never finished "
         "leaves it, but the file holds 3.333 s (20000 bytes) of samples behind it.\r\nThe 3.333 s the file holds are read."},
        {1000, 60000, 60000, ""},
    };
    // The claim picks the wording: 0 and 4294967295 read as a recording never finished, 120000
    // against 60000 bytes held as a file cut short, and an equal size gives no notice. Seconds are
    // bytes / 2 / rate, without trailing zeros: 60000 / 2 / 1000 = 30.
    for (const auto& c : cases) {
        TWavLayout w;
        w.rate = c.rate;
        w.dataSize = c.size;
        w.dataHeld = c.held;
        EXPECT_EQ(WavSizeNotice(w), c.notice) << c.rate << " " << c.size;
    }
}

TEST(Wav, RefusalsAndAPreviewWithoutAFirstHeartSound) {
    struct Case {
        const char* what;
        std::string file;
        std::string text;
    };
    const std::string pcm = le16(100) + le16(-100);
    std::string stereo = wavFile(8000, pcm);
    // Byte 22 is the low byte of the channel count: 12 bytes of RIFF header, 8 of chunk header and
    // 2 of format tag stand before it.
    stereo[22] = 2;
    const std::string fmt = chunk("fmt ", pcmFormat(8000)), bext = chunk("bext", std::string(602, 'b'));
    // A RIFF size of 0xFFFFFFFF says nothing about the true length, so this refusal is worded from
    // the chunk alone. Behind the header of "bext" lie 602 + 24 + 12 = 638 bytes, far fewer than
    // the 900000 it claims.
    const std::string streamed = "RIFF" + le32(0xFFFFFFFF) + "WAVE" + "bext" + le32(900000) + std::string(602, 'b') + fmt +
                                 chunk("data", pcm);
    // Announced file sizes in the texts are the RIFF size plus 8, as in 1000 + 8 = 1008. Offsets
    // count from the start of the file: 12 + 24 = 36 is where the chunk after a plain format chunk
    // begins.
    const Case cases[] = {
        {"another format", fixtureBytes("custo_reference.txt"),
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "It does not begin with \"RIFF\" and \"WAVE\" as a WAV file does."},
        {"11025 Hz", wavFile(11025, pcm),
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "Its sampling rate of 11025 Hz is no multiple of 500 Hz."},
        {"stereo", stereo,
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "It holds 2 sound channels; only a mono recording (one channel) can be read."},
        {"0 Hz", wavFile(0, pcm), "The WAV file's sampling rate of 0 Hz is below 500 Hz."},
        // The RIFF size gives the whole file: 36 + 4 bytes after the first 8.
        {"cut in the data size", wavFile(8000, pcm).substr(0, 42),
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "It was cut short before the \"data\" chunk of its samples: its RIFF header announces 48 bytes, but the file "
         "holds only 42, ending inside the header of the chunk after its \"fmt \" chunk."},
        // 12 + 24 + 610 + 12 = 658 bytes in all.
        {"cut inside a chunk", riff(fmt + bext + chunk("data", pcm)).substr(0, 300),
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "It was cut short inside its \"bext\" chunk, before the \"data\" chunk of its samples: its RIFF header "
         "announces 658 bytes, but the file holds only 300."},
        {"a chunk too long, RIFF size of a stream", streamed,
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "Its \"bext\" chunk at offset 12 gives a size of 900000 bytes, more than the 638 left in the file: the file was "
         "cut short or that size is wrong, so its format chunk (\"fmt \") after it cannot be found."},
        {"samples of unknown size cut", "RIFF" + le32(1000) + "WAVE" + fmt + "data" + le32(0),
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "It was cut short after the header of its \"data\" chunk: its RIFF header announces 1008 bytes, but the file "
         "holds only 44, no samples among them."},
        {"an empty data chunk", riff(fmt + chunk("data", "")),
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "Its \"data\" chunk holds no samples."},
        {"zeros after the format", riff(fmt + std::string(16, '\0')),
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "Where the chunk after its \"fmt \" chunk should begin, at offset 36, stand the bytes \"<00><00><00><00>\", "
         "which name no chunk, so the \"data\" chunk of its samples cannot be found."},
        {"no chunk name first", riff(std::string(40, '\x01')),
         "The selected file is not a 16-bit mono WAV file at a multiple of 500 Hz.\n"
         "Where its first chunk should begin, at offset 12, stand the bytes \"<01><01><01><01>\", which name no chunk, "
         "so its format chunk (\"fmt \") cannot be found."},
    };
    for (const Case& c : cases) {
        TWavReader r;
        MemorySource src(c.file);
        EXPECT_EQ(r.parse(src, {}), c.text) << c.what;
        TMemorySampleSink sink;
        // A refused file must stay refused when convert is called anyway, with nothing written to
        // the sink.
        EXPECT_FALSE(r.convert(src, {}, sink, {}).ok) << c.what;
        EXPECT_TRUE(sink.words.empty()) << c.what;
    }
    // Three seconds of silence: a preview, but no first heart sound, so nothing is converted.
    const std::string silent = wavFile(500, std::string(3000, '\0'));
    TWavReader r;
    MemorySource src(silent);
    ASSERT_EQ(r.parse(src, {}), "");
    ASSERT_EQ(r.preview(src, {})[0].size(), 1500u);
    EXPECT_FALSE(r.shownPreview().first);
    // With s = 10 this is 1471, 10 fewer than the 1500 - 2 x 10 + 1 that the signal alone would
    // allow.
    EXPECT_EQ(r.shownPreview().envelope.size(), 1500u - 3 * 10 + 1);
    TMemorySampleSink sink;
    const auto out = r.convert(src, {}, sink, {});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, kWavNoFirstSound);
    EXPECT_TRUE(sink.words.empty());
    EXPECT_TRUE(r.beatList().empty());
}

TEST(Wav, EveryCutIsRefusedOrConvertsAPrefixOfTheWholeFile) {
    const std::string bytes = fixtureBytes("wav_heart.wav");
    const auto env = readertables::expectedWords("wav_heart_envelope.txt");
    const std::string beats = fixtureBytes("wav_heart_beats.txt");
    // Guards the position 374 used below: with another fixture that condition could silently skip
    // the beat comparison.
    ASSERT_EQ(beats.substr(0, 9), "728 738\r\n"); // first heart sound at 374, s = 10
    int converted = 0;
    for (std::size_t n : readertables::cutLengths(bytes.size())) {
        const std::string cut(bytes.data(), n); // exactly n bytes on the heap
        TWavReader r;
        MemorySource src(cut);
        // A refusal is one of the allowed results; the counter checked at the end makes sure that
        // it is not the only one.
        if (!r.parse(src, {}).empty()) continue;
        ASSERT_LE(r.preview(src, {})[0].size(), static_cast<std::size_t>(kWavPreviewSamples)) << n;
        TMemorySampleSink sink;
        const auto out = r.convert(src, {}, sink, {});
        if (!out.ok) {
            EXPECT_FALSE(out.error.empty()) << n;
            EXPECT_TRUE(sink.words.empty()) << n;
            continue;
        }
        ++converted;
        ASSERT_EQ(sink.words.size(), out.written) << n;
        // Needed before std::equal, which reads as many words from env as the sink holds.
        ASSERT_LE(sink.words.size(), env.size()) << n;
        ASSERT_TRUE(std::equal(sink.words.begin(), sink.words.end(), env.begin())) << n;
        // A cut shorter than the first beat may take a ripple of the baseline for its first heart sound.
        if (r.shownPreview().first->position == 374) {
            // The list of a cut may end earlier but must be a prefix of the full one, so compare
            // looks at just as many characters as the shorter list has.
            ASSERT_EQ(beats.compare(0, r.beatList().size(), r.beatList()), 0) << n;
        }
    }
    EXPECT_GT(converted, 100);
}
