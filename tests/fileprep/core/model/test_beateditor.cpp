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
    };
    const Case cases[] = {
        {"insert splits the next interval", true, 2.25f, TEditOutcome::Changed,
         {1, 2, 2.25, 3, 4, 5}, {800, 1000, 250, 750, 1000, 1000}},
        {"insert before the first beat", true, 0.5f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"insert on the first beat", true, 1.0f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"insert after the last beat", true, 5.5f, TEditOutcome::Ignored, {1, 2, 3, 4, 5}, {800, 1000, 1000, 1000, 1000}},
        {"insert on a beat goes after it", true, 3.0f, TEditOutcome::Changed,
         {1, 2, 3, 3, 4, 5}, {800, 1000, 1000, 0, 1000, 1000}},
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
        const auto out = c.insert ? DodajNovega(b, c.m) : ZbrisiNajblizjega(b, c.m, 0.0, 10.0);
        EXPECT_EQ(out, c.outcome) << c.what;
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
    EXPECT_EQ(DodajNovega(b, 10.5f), TEditOutcome::Refused);
    EXPECT_EQ(b.Count(), MaxBeats);
}

TEST(BeatEditor, EcgWindowStart) {
    struct Case {
        double selected, samplesPerMs, seconds;
        int64_t words;
        int32_t w, start;
    };
    const Case cases[] = {
        {0, 0.5, 4, 100000, 2000, 2000},          // at 0 the window starts one length in
        {10, 0.5, 4, 100000, 2000, 4000},         // centred: 5000 - 1000
        {0.5, 0.5, 4, 100000, 2000, 2000},        // 250 - 1000 < 0
        {199, 0.5, 4, 100004, 2000, 98003},       // near the end: ends with the last word
        {99.5, 0.5, 4, 100004, 2000, 48750},
        {10, 1.0, 10, 1000000, 10000, 5000},      // 2000 Hz
        {10, 0.18, 6, 100000, 1080, 1260},        // 360 Hz: round(1800) - 540
        {0, 0.5, 4, 1500, 2000, 0},               // a file shorter than the window
    };
    for (const auto& c : cases) {
        const int32_t w = EcgWindowSamples(c.samplesPerMs, c.seconds);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(EcgWindowStartFor(c.selected, c.samplesPerMs, w, c.words), c.start) << c.selected;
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

    // At the end the window ends with the file's last word, the trailer included.
    ASSERT_FALSE(LoadEcgWindow(dir.file("Temp1.tmp"), 1000, 0.5, 4, {}, w));
    EXPECT_EQ(w.Start, 10004 - 2001);
    EXPECT_EQ(w.Values.back(), 111);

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
