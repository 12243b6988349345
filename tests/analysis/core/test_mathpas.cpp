#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/core/LoadBeats.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "support/ScriptedUi.h"

using namespace tavrin;

namespace {

// Relative tolerance for values computed in double from the same inputs.
void expectClose(double expected, double actual, const std::string& what) {
    EXPECT_NEAR(expected, actual, 1e-9 * std::max(1.0, std::abs(expected))) << what;
}

void fillStats(TTimeDomainStats& s, double v) {
    for (TStatPair* p :
         {&s.StatCount, &s.StatMax,       &s.StatMin,   &s.StatMean,   &s.StatMeanDiff, &s.StatMaxMin,
          &s.StatRange, &s.StatVariance,  &s.StatSDNN,  &s.StatSE,     &s.StatCI95,     &s.StatCI99,
          &s.StatCV,    &s.StatRMSSD,     &s.StatNN,    &s.StatPNN,    &s.StatSDSD,     &s.StatSegments,
          &s.StatSDANN, &s.StatSDNNIndex, &s.StatSDASD, &s.StatMedian, &s.StatLnHRV})
        *p = {0, v, v};
}

class TimeDomainStatsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramData(); }
    void TearDown() override { ResetProgramData(); }
    testing_support::ScriptedUi ui;
};

} // namespace

// Beats 0..14; the selection 1.5 s .. last resampled sample at 10.5 s holds beats 2..12 (N = 11).
// Its differences include +-50 (at the threshold, counted) and 49 (not counted): NN = 6, and pNN
// divides by the 11 beats. Expected values: numpy/scipy, straight from the formulas (heart-rate mean
// = 60000 / mean RR, variances and RMSSD over N - 1, SDSD over N - 2, t from scipy rounded to 3
// decimals: 2.228 and 3.169 for 10 degrees of freedom), median by numpy.median.
TEST_F(TimeDomainStatsTest, EveryStatisticOfASelectionMatchesNumpy) {
    const std::vector<float> rr = {800, 810, 790, 840, 850, 800, 760, 810, 860, 909, 880, 830, 880, 870, 900};
    testing_support::loadBeats(rr);
    SelStart = 1.5;
    SelEnd = 11.0;
    RecordEnd = 11.5;
    ResampleStep = 0.5;
    AnalysedLast = 20;   // last sample at 10.5 s
    SegmentLength = 300; // far longer than the selection: no segments
    SegmentStatsValid = true;

    ASSERT_TRUE(ComputeTimeDomainStats());
    EXPECT_TRUE(AnalysisDone[adTimeDomainStats]);
    EXPECT_FALSE(SegmentStatsValid);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(SelFirstBeat, 2);
    EXPECT_EQ(SelLastBeat, 12);
    EXPECT_EQ(SelBeatCount, 11);

    struct Row {
        const char* name;
        TStatPair TTimeDomainStats::*member;
        double rr, hr;
    };
    const Row rows[] = {
        {"StatCount", &TTimeDomainStats::StatCount, 11.0, 11.0},
        {"StatMax", &TTimeDomainStats::StatMax, 909.0, 78.94736842105263},
        {"StatMin", &TTimeDomainStats::StatMin, 760.0, 66.00660066006601},
        {"StatMean", &TTimeDomainStats::StatMean, 837.1818181818181, 71.66901943750679},
        {"StatMeanDiff", &TTimeDomainStats::StatMeanDiff, 42.8, 3.70509270935394},
        {"StatMaxMin", &TTimeDomainStats::StatMaxMin, 1.1960526315789475, 1.1960526315789473},
        {"StatRange", &TTimeDomainStats::StatRange, 149.0, 12.940767760986617},
        {"StatVariance", &TTimeDomainStats::StatVariance, 1987.3636363636365, 14.978606788390454},
        {"StatSDNN", &TTimeDomainStats::StatSDNN, 44.57985684548164, 3.8702205090137247},
        {"StatSE", &TTimeDomainStats::StatSE, 13.44133257856539, 1.166915389485165},
        {"StatCI95", &TTimeDomainStats::StatCI95, 29.94728898504369, 2.5998874877729476},
        {"StatCI99", &TTimeDomainStats::StatCI99, 42.59558294147372, 3.6979548692784876},
        {"StatCV", &TTimeDomainStats::StatCV, 5.3249910446334905, 5.400130404167786},
        {"StatRMSSD", &TTimeDomainStats::StatRMSSD, 44.65646649702594, 3.887173501476739},
        {"StatNN", &TTimeDomainStats::StatNN, 6.0, 6.0},
        {"StatPNN", &TTimeDomainStats::StatPNN, 54.54545454545455, 54.54545454545455},
        {"StatSDSD", &TTimeDomainStats::StatSDSD, 46.10615769913795, 4.014801734469486},
        {"StatMedian", &TTimeDomainStats::StatMedian, 840.0, 71.42857142857143},
        {"StatLnHRV", &TTimeDomainStats::StatLnHRV, 7.594564233540021, 2.706622968983517},
    };
    for (const Row& r : rows) {
        expectClose(r.rr, (TimeDomainStats.*r.member)[1], std::string(r.name) + "[1]");
        expectClose(r.hr, (TimeDomainStats.*r.member)[2], std::string(r.name) + "[2]");
    }
}

// Hand calculations of single statistics on small series (threshold 50 ms).
TEST(SelectionStats, HandCalculatedCases) {
    // 101 beats: the first 10 differences are +-50 (counted), the other 90 are +-49 (not counted).
    std::vector<float> pnnSeries(101);
    pnnSeries[0] = 800;
    for (int i = 1; i <= 100; ++i)
        pnnSeries[i] = pnnSeries[i - 1] + (i % 2 ? 1.0f : -1.0f) * (i <= 10 ? 50 : 49);
    const std::vector<float> halfDouble = {500, 1000, 1000, 500};

    struct Case {
        const char* name;
        const std::vector<float>* rr;
        TStatPair TTimeDomainStats::*member;
        int element;
        double expected;
    };
    const Case cases[] = {
        // 10 qualifying differences among 101 beats: 10 * 100 / 101 %.
        {"pNN per beat", &pnnSeries, &TTimeDomainStats::StatPNN, 1, 1000.0 / 101.0},
        {"NN at threshold", &pnnSeries, &TTimeDomainStats::StatNN, 2, 10},
        // Heart rate of the mean interval: 60000 / 750, not the mean 90 of 120 and 60 bpm.
        {"HR mean", &halfDouble, &TTimeDomainStats::StatMean, 2, 80},
        // Heart rates 120, 60, 60, 120 about 80: (1600 + 400 + 400 + 1600) / 3.
        {"HR variance about 80", &halfDouble, &TTimeDomainStats::StatVariance, 2, 4000.0 / 3.0},
        // Largest over smallest RR in both elements: 1000 / 500.
        {"MaxMin RR", &halfDouble, &TTimeDomainStats::StatMaxMin, 1, 2},
        {"MaxMin HR", &halfDouble, &TTimeDomainStats::StatMaxMin, 2, 2},
    };
    for (const Case& c : cases) {
        TTimeDomainStats s;
        const auto n = static_cast<int32_t>(c.rr->size());
        ASSERT_EQ(ComputeSelectionStats(*c.rr, {0, n - 1, n}, 50, s), TStatsError::None) << c.name;
        expectClose(c.expected, (s.*c.member)[c.element], c.name);
    }
}

// Values of the published two-sided tables (identical to scipy's t.ppf rounded to three decimals).
TEST(StudentT, RowMappingAndValues) {
    struct Case {
        int32_t df;
        int row;
        double t95, t99;
    };
    const Case cases[] = {
        {1, 1, 12.706, 63.657},  {10, 10, 2.228, 3.169},  {40, 40, 2.021, 2.704},     {41, 40, 2.021, 2.704},
        {42, 41, 2.018, 2.698},  {60, 50, 2.000, 2.660},  {79, 59, 1.991, 2.640},     {80, 60, 1.990, 2.639},
        {99, 61, 1.987, 2.632},  {100, 62, 1.984, 2.626}, {149, 64, 1.977, 2.611},    {199, 66, 1.973, 2.603},
        {200, 67, 1.972, 2.601}, {201, 68, 1.96, 2.5758}, {100000, 68, 1.96, 2.5758},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StudentTRow(c.df), c.row) << "df " << c.df;
        const TStudentT t = LookUpStudentT(c.df + 1); // count = df + 1
        EXPECT_DOUBLE_EQ(t.t95, c.t95) << "df " << c.df;
        EXPECT_DOUBLE_EQ(t.t99, c.t99) << "df " << c.df;
    }
    // No row for fewer than one degree of freedom.
    EXPECT_EQ(StudentTRow(0), 0);
    EXPECT_TRUE(std::isnan(LookUpStudentT(1).t95));
    EXPECT_TRUE(std::isnan(LookUpStudentT(-5).t99));
}

// Selections that give no statistics: a clear message, the results marked invalid, no division.
TEST_F(TimeDomainStatsTest, RefusedSelectionsAreReportedAndMarkedInvalid) {
    struct Case {
        const char* name;
        std::vector<float> rr;
        TStatsError error;
        std::string text;
    };
    const Case cases[] = {
        {"two beats", {800, 820}, TStatsError::TooFewBeats, StatsErrorText(TStatsError::TooFewBeats)},
        // The 0-ms beat ends where beat 1 ends, at 0.81 s.
        {"zero RR", {800, 810, 0, 820, 830}, TStatsError::NonPositiveRR,
         StatsErrorText(TStatsError::NonPositiveRR) + "\nThe first lies at 0.81 s."},
    };
    for (const Case& c : cases) {
        ResetProgramData();
        ui.messages.clear();
        testing_support::loadBeats(c.rr);
        SelStart = 0;
        SelEnd = RecordEnd = 100; // the whole record
        fillStats(TimeDomainStats, -1);
        SegmentStatsValid = true;

        EXPECT_FALSE(ComputeTimeDomainStats()) << c.name;
        EXPECT_FALSE(AnalysisDone[adTimeDomainStats]) << c.name;
        EXPECT_FALSE(SegmentStatsValid) << c.name;
        ASSERT_EQ(ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error) << c.name;
        EXPECT_EQ(ui.messages[0].text, c.text) << c.name;
        // Nothing after the failure point is written, the median included, and nothing of the
        // computation before stays.
        EXPECT_EQ(TimeDomainStats.StatMean[1], 0.0) << c.name;
        EXPECT_EQ(TimeDomainStats.StatCV[1], 0.0) << c.name;
        EXPECT_EQ(TimeDomainStats.StatMedian[1], 0.0) << c.name;
    }
}

// Equal intervals (a paced record) are no error: their variance is 0, so only lnHRV (the log of it)
// is not defined; by hand, five 800-ms beats: mean 800 ms = 75 bpm, every spread 0, max/min 1.
TEST_F(TimeDomainStatsTest, EqualIntervalsGiveEveryValueButLnHRV) {
    testing_support::loadBeats(std::vector<float>(5, 800));
    SelStart = 0;
    SelEnd = RecordEnd = 100;
    fillStats(TimeDomainStats, -1);

    ASSERT_TRUE(ComputeTimeDomainStats());
    EXPECT_TRUE(AnalysisDone[adTimeDomainStats]);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_EQ(ui.messages[0].text,
              "The RR intervals of the selection are all equal: lnHRV is not defined (shown as ---).");
    const TTimeDomainStats& s = TimeDomainStats;
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(std::isnan(s.StatLnHRV[k]));
        EXPECT_EQ(s.StatMean[k], k == 1 ? 800.0 : 75.0);
        EXPECT_EQ(s.StatMedian[k], k == 1 ? 800.0 : 75.0);
        EXPECT_EQ(s.StatMaxMin[k], 1.0);
        for (const TStatPair* zero :
             {&s.StatRange, &s.StatVariance, &s.StatSDNN, &s.StatSE, &s.StatCI95, &s.StatCI99, &s.StatCV,
              &s.StatRMSSD, &s.StatSDSD, &s.StatMeanDiff, &s.StatNN, &s.StatPNN})
            EXPECT_EQ((*zero)[k], 0.0);
    }
}

// Hand-built times 0, 0.5, .., 2.5 s (exact in 32-bit floats).
TEST(SelectionBeats, RangeOfTheSelection) {
    const std::vector<float> t = {0, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
    struct Case {
        const char* name;
        double selStart, selEnd, recordEnd;
        int32_t analysedLast;
        int32_t first, last, count;
    };
    const Case cases[] = {
        // Reaching the record end takes every beat, beat 0 at time 0 and the last beat included.
        {"whole record", 0, 10, 2.5, 0, 0, 5, 6},
        // End time (2 + 1) * 0.5 = 1.5 s: the beat exactly there is not counted.
        {"beat at end time", 0.5, 1.9, 2.5, 2, 1, 2, 2},
        {"start between beats", 0.6, 2.2, 2.5, 3, 2, 3, 2},
        {"after the last beat", 3, 4, 2.5, 7, 6, 5, 0},
    };
    for (const Case& c : cases) {
        const TBeatRange r = FindSelectionBeats(t, c.selStart, c.selEnd, c.recordEnd, c.analysedLast, 0.5);
        EXPECT_EQ(r.First, c.first) << c.name;
        EXPECT_EQ(r.Last, c.last) << c.name;
        EXPECT_EQ(r.Count, c.count) << c.name;
    }
}

TEST(Median, MiddleValueOrMeanOfTheTwoMiddleValues) {
    struct Case {
        std::vector<float> values;
        double expected; // numpy.median
    };
    const Case cases[] = {{{5, 1, 4, 2, 3}, 3.0}, {{7, 1, 4, 2}, 3.0}, {{3.5f}, 3.5}, {{900, 800}, 850}};
    for (const Case& c : cases) {
        const std::vector<float> before = c.values;
        EXPECT_DOUBLE_EQ(MedianRR(c.values), c.expected);
        EXPECT_EQ(c.values, before); // the series itself is never reordered
    }
}

TEST(PoincareAxes, MatchesNumpyAndTakesTrueExtremes) {
    // Pairs of beats 0..4 of 800, 850, 790, 820, 900, 760: numpy std (ddof=1) of x = (b - a) / sqrt 2
    // and y = (b + a) / sqrt 2, ranges max - min, nu = scaled by 100 / centroid.
    const std::vector<float> rr = {800, 850, 790, 820, 900, 760};
    const auto p = ComputePoincareAxes(rr, 0, 5);
    ASSERT_TRUE(p);
    expectClose(832.0, p->Centroid, "Centroid");
    expectClose(63.91400472509917, p->SD1, "SD1");
    expectClose(28.54820484724038, p->SD2, "SD2");
    expectClose(7.681971721766727, p->SD1nu, "SD1nu");
    expectClose(3.4312746210625513, p->SD2nu, "SD2nu");
    expectClose(155.56349186104043, p->DRRt, "DRRt");
    expectClose(77.78174593052017, p->DRRr, "DRRr");
    expectClose(18.697535079451974, p->DRRtnu, "DRRtnu");
    expectClose(9.348767539725998, p->DRRrnu, "DRRrnu");

    // Falling series: x = -20, -30, -20, -30 / sqrt 2, so DRRt = 10 / sqrt 2 (hand), not 0 - smallest.
    const std::vector<float> falling = {900, 880, 850, 830, 800};
    const auto q = ComputePoincareAxes(falling, 0, 4);
    ASSERT_TRUE(q);
    expectClose(10.0 / std::sqrt(2.0), q->DRRt, "DRRt falling");

    // Fewer than two pairs, or a range leaving the series: no value.
    EXPECT_FALSE(ComputePoincareAxes(rr, 2, 3));
    EXPECT_FALSE(ComputePoincareAxes(rr, 3, 6));
}

TEST_F(TimeDomainStatsTest, PoincareOfTooFewPairsIsReported) {
    const std::vector<float> rr = {800, 850, 790};
    testing_support::loadBeats(rr);
    EXPECT_FALSE(ComputePoincareAxes(1, 2));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, StatsErrorText(TStatsError::TooFewPairs));
    EXPECT_TRUE(ComputePoincareAxes(0, 2));
}
