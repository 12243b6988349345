#include <gtest/gtest.h>

#include "fileprep/core/BeatEditor.h"
#include "fileprep/core/SampleFile.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {
// Beats at 1, 2, 3, 4, 5 s, each 1000 ms after the one before (the first's interval is its own).
TBeatSeries fiveBeats() { return {{1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}}; }
} // namespace

TEST(BeatEditor, InsertAndDeleteCases) {
    struct Case {
        const char* what;
        bool insert;
        float m;
        TEditOutcome outcome;
        std::vector<double> time, rr;
        std::string why = {}; // the message of a refused insert (none for the others)
    };
    const Case cases[] = {
        {"insert splits the next interval", true, 2.25f, TEditOutcome::Changed,
         {1, 2, 2.25, 3, 4, 5}, {800, 1000, 250, 750, 1000, 1000}},
        {"insert before the first beat", true, 0.5f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"insert on the first beat", true, 1.0f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"insert after the last beat", true, 5.5f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        // No heart makes an interval below 20 ms: a beat that would is refused, on either side.
        {"insert on a beat", true, 3.0f, TEditOutcome::TooShort, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000},
         "No beat was inserted: its interval to the beat before it would be 0.00 ms, below 20 ms (a heart rate "
         "above 3000 beats a minute, which no heart reaches)."},
        {"insert 19 ms after a beat", true, 2.019f, TEditOutcome::TooShort, {1, 2, 3, 4, 5},
         {800, 1000, 1000, 1000, 1000},
         "No beat was inserted: its interval to the beat before it would be 19.00 ms, below 20 ms (a heart rate "
         "above 3000 beats a minute, which no heart reaches)."},
        {"insert 19 ms before a beat", true, 2.981f, TEditOutcome::TooShort, {1, 2, 3, 4, 5},
         {800, 1000, 1000, 1000, 1000},
         "No beat was inserted: its interval to the beat after it would be 19.00 ms, below 20 ms (a heart rate "
         "above 3000 beats a minute, which no heart reaches)."},
        {"insert 21 ms after a beat", true, 2.021f, TEditOutcome::Changed, {1, 2, 2.021, 3, 4, 5},
         {800, 1000, 21, 979, 1000, 1000}},
        {"delete merges into the next", false, 3.1f, TEditOutcome::Changed, {1, 2, 4, 5}, {800, 1000, 2000, 1000}},
        {"delete the earlier when nearer", false, 2.2f, TEditOutcome::Changed, {1, 3, 4, 5}, {800, 2000, 1000, 1000}},
        {"a tie goes to the later beat", false, 2.5f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"0.3 s or more from any beat", false, 3.65f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"within 0.3 s of the first beat", false, 1.29f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"within 0.3 s of the last beat", false, 4.71f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"just inside the reach", false, 4.29f, TEditOutcome::Changed, {1, 2, 3, 5}, {800, 1000, 1000, 2000}},
    };
    for (const auto& c : cases) {
        auto b = fiveBeats();
        TInsertResult out;
        if (c.insert)
            out = DodajNovega(b, c.m);
        else
            out.Outcome = ZbrisiNajblizjega(b, c.m, 0.0, 10.0);
        EXPECT_EQ(out.Outcome, c.outcome) << c.what;
        EXPECT_EQ(out.Text, c.why) << c.what;
        ASSERT_EQ(b.Time.size(), c.time.size()) << c.what;
        for (std::size_t i = 0; i < c.time.size(); ++i) {
            EXPECT_NEAR(b.Time[i], c.time[i], 1e-6) << c.what << " " << i;
            EXPECT_NEAR(b.RR[i], c.rr[i], 1e-3) << c.what << " " << i;
        }
    }
}

TEST(BeatEditor, TieBetweenBeatsDeletesTheLaterOne) {
    // Beats 0.5 s apart, the click exactly halfway: 0.25 s from each, inside the reach.
    TBeatSeries b{{1, 2, 2.5, 3, 4}, {800, 1000, 500, 500, 1000}};
    EXPECT_EQ(ZbrisiNajblizjega(b, 2.25f, 0.0, 10.0), TEditOutcome::Changed);
    EXPECT_EQ(b.Time, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(b.RR, (std::vector<double>{800, 1000, 1000, 1000}));
}

TEST(BeatEditor, EarlierCandidateMustLieInsideTheWindow) {
    // The window starts at 2.1 s: beat 2 s is not a candidate, so the click at 2.2 s looks at 3 s only.
    auto b = fiveBeats();
    EXPECT_EQ(ZbrisiNajblizjega(b, 2.2f, 2.1, 10.0), TEditOutcome::Ignored);
    EXPECT_EQ(b.Count(), 5);
}

TEST(BeatEditor, FullArraysRefuseAnInsert) {
    TBeatSeries b;
    b.Time.resize(MaxBeats);
    b.RR.assign(MaxBeats, 1000);
    for (std::size_t i = 0; i < b.Time.size(); ++i) b.Time[i] = double(i + 1);
    const TInsertResult r = DodajNovega(b, 10.5f);
    EXPECT_EQ(r.Outcome, TEditOutcome::Refused);
    EXPECT_EQ(r.Text, BeatListFullText);
    EXPECT_EQ(b.Count(), MaxBeats);
}

TEST(BeatEditor, EcgWindowStart) {
    struct Case {
        double selected, samplesPerMs, seconds;
        int64_t samples; // before the trailer
        int32_t w, start;
    };
    const Case cases[] = {
        {0, 0.5, 4, 100000, 2000, 0},             // at 0 the window starts with the first sample
        {10, 0.5, 4, 100000, 2000, 4000},         // centred: 5000 - 1000
        {0.5, 0.5, 4, 100000, 2000, 0},           // 250 - 1000 < 0
        {2, 0.5, 4, 100000, 2000, 0},             // 1000 - 1000: just the first window
        {199, 0.5, 4, 100000, 2000, 97999},       // near the end: 97999 + 2000 is the last sample
        {12, 0.5, 4, 6001, 2000, 4000},           // 4000 + 2000 = 6000, the last sample
        {12, 0.5, 4, 6000, 2000, 3999},           // one sample fewer: 3999 .. 5999
        {99.5, 0.5, 4, 100000, 2000, 48750},
        {10, 1.0, 10, 1000000, 10000, 5000},      // 2000 Hz
        {10, 0.18, 6, 100000, 1080, 1260},        // 360 Hz: round(1800) - 540
        {0, 0.5, 4, 1500, 2000, 0},               // a recording shorter than the window
        {100, 0.5, 4, 1500, 2000, 0},
    };
    for (const auto& c : cases) {
        const int32_t w = EcgWindowSamples(c.samplesPerMs, c.seconds);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(EcgWindowStartFor(c.selected, c.samplesPerMs, w, c.samples), c.start) << c.selected;
    }
}

// The viewer strip: from the first beat at or after the window's first sample up to and including
// the first beat after its last sample.
TEST(BeatEditor, ViewerStripBeats) {
    const double t[] = {0.5, 1.3, 2.1, 2.9, 3.7, 4.5};
    struct Case {
        double first, last;
        int64_t from, to;
    };
    const Case cases[] = {
        {0, 2.0, 0, 3},     // 0.5, 1.3 and 2.1, the first after the end
        {1.3, 2.9, 1, 5},   // both ends on a beat: 1.3 .. 2.9 and 3.7
        {3.0, 10, 4, 6},    // to the last beat
        {5.0, 10, 6, 6},    // no beat from the start on
        {1.0, 1.2, 1, 2},   // no beat inside: only the one after
    };
    for (const Case& c : cases) {
        const TBeatRange r = ViewerStripBeats(t, 6, c.first, c.last);
        EXPECT_EQ(r.First, c.from) << c.first;
        EXPECT_EQ(r.Last, c.to) << c.first;
    }
}

TEST(BeatEditor, ZoomAndPaging) {
    // 200 %: one step leaves the middle third; 140 %: the span shrinks by 2 * 0.4 / 3.
    auto z = ZoomEcgAxis({10, 16}, 200);
    EXPECT_DOUBLE_EQ(z.Min, 12);
    EXPECT_DOUBLE_EQ(z.Max, 14);
    z = ZoomEcgAxis({10, 16}, 140);
    EXPECT_DOUBLE_EQ(z.Max - z.Min, 6 - 6 * 0.8 / 3);
    // 50 % widens by a sixth of the span at each end.
    z = ZoomEcgAxis({12, 14}, 50);
    EXPECT_DOUBLE_EQ(z.Min, 12 - 1.0 / 3);
    EXPECT_DOUBLE_EQ(z.Max, 14 + 1.0 / 3);

    // A window of 4 s from 8 s; paged 5 s forward its end is passed: reload centred on the old end.
    EXPECT_EQ(PagedSelectedTime({13, 17}, 8, 12, 8, 12), 12.0);
    EXPECT_EQ(PagedSelectedTime({3, 7}, 8, 12, 8, 12), 8.0);
    EXPECT_FALSE(PagedSelectedTime({8, 12}, 8, 12, 8, 12));
}

TEST(BeatEditor, EcgWindowLoadsItsSamplesAndRange) {
    testing_support::TempDir dir;
    std::vector<int16_t> s(10000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = int16_t(i % 100);
    ASSERT_FALSE(WriteSampleFile(dir.file("Temp1.tmp"), s, 500));
    TEcgWindow w;
    // 4 s at 500 Hz: W = 2000, around 10 s: from 4000.
    ASSERT_FALSE(LoadEcgWindow(dir.file("Temp1.tmp"), 10, 0.5, 4, {}, w));
    EXPECT_EQ(w.Start, 4000);
    ASSERT_EQ(w.Values.size(), 2001u);
    EXPECT_EQ(w.Values[0], 0);
    EXPECT_EQ(w.Values[2000], 0);
    // 0 .. 99: the minimum widened by 99 / 20, the maximum by (99 + 4.95) / 20.
    EXPECT_DOUBLE_EQ(w.AmpMin, -4.95);
    EXPECT_DOUBLE_EQ(w.AmpMax, 99 + 103.95 / 20);

    // At the end the window ends with the last sample: 10000 - 2001 .. 9999; no trailer word
    // (500, 500, 11, 111) is drawn.
    ASSERT_FALSE(LoadEcgWindow(dir.file("Temp1.tmp"), 1000, 0.5, 4, {}, w));
    EXPECT_EQ(w.Start, 7999);
    ASSERT_EQ(w.Values.size(), 2001u);
    for (std::size_t i = 0; i < w.Values.size(); ++i) ASSERT_EQ(w.Values[i], double((7999 + i) % 100)) << i;

    // A recording shorter than the window shows its samples and nothing after them.
    std::vector<int16_t> few(1500, 7);
    ASSERT_FALSE(WriteSampleFile(dir.file("short.tmp"), few, 500));
    ASSERT_FALSE(LoadEcgWindow(dir.file("short.tmp"), 1, 0.5, 4, {}, w));
    EXPECT_EQ(w.Start, 0);
    EXPECT_EQ(w.Values, std::vector<double>(1500, 7.0));
    // A file without trailer: every word is a sample.
    std::vector<int16_t> bare(3000, 5);
    ASSERT_FALSE(WriteSampleFile(dir.file("bare.tmp"), bare, std::nullopt));
    ASSERT_FALSE(LoadEcgWindow(dir.file("bare.tmp"), 1000, 0.5, 4, {}, w));
    EXPECT_EQ(w.Start, 999);
    EXPECT_EQ(w.Values.size(), 2001u);

    TEcgDisplayRule gain;
    gain.Gain = 2.5; // 99 * 2.5 = 247.5 -> 248 (even)
    ASSERT_FALSE(LoadEcgWindow(dir.file("Temp1.tmp"), 10, 0.5, 4, gain, w));
    EXPECT_EQ(w.Values[99], 248);
    EXPECT_EQ(w.Values[1], 2); // 2.5 -> 2
    TEcgDisplayRule wav;
    wav.WavDivisor = 9.6; // div 10
    ASSERT_FALSE(LoadEcgWindow(dir.file("Temp1.tmp"), 10, 0.5, 4, wav, w));
    EXPECT_EQ(w.Values[99], 9);
    EXPECT_TRUE(LoadEcgWindow(dir.file("missing.tmp"), 10, 0.5, 4, {}, w));
}
