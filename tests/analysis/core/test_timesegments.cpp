#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/core/LoadBeats.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "support/ScriptedUi.h"

using namespace tavrin;

namespace {

void expectClose(double expected, double actual, const std::string& what) {
    EXPECT_NEAR(expected, actual, 1e-9 * std::max(1.0, std::abs(expected))) << what;
}

class SegmentStatsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramData(); }
    void TearDown() override { ResetProgramData(); }
    // The long-term edition with the beats loaded and selected from 0 s to selEnd in segments of
    // `length` without overlap; the record goes on beyond the selection.
    static void selectLongTerm(const std::vector<float>& rr, int32_t length, double selEnd) {
        testing_support::loadBeats(rr);
        LongTerm = 1;
        SegmentLength = length;
        SegmentStep = 100;
        SelStart = 0;
        SelEnd = selEnd;
        RecordEnd = 1e6;
        ResampleStep = 0.5;
        AnalysedLast = static_cast<int32_t>(selEnd / ResampleStep) - 1;
    }
    testing_support::ScriptedUi ui;
};

} // namespace

TEST(SegmentGrid, CountsWholeSegmentsOfTheSelection) {
    struct Case {
        const char* name;
        double selStart, selEnd;
        int32_t length, step;
        int32_t count, firstIndex, stepAfter;
    };
    const Case cases[] = {
        // Starts 150, 300, 450, 600 s; the one at 750 s would end at 1050 s.
        {"300 s at 50 % from 100 to 1000 s", 100, 1000, 300, 50, 4, 1, 50},
        // Shorter than two lengths: nothing, and the step stays as it was.
        {"shorter than two lengths", 0, 599, 300, 100, 0, 0, 100},
        {"short selection keeps a small step", 0, 1.5, 1, 10, 0, 0, 10},
        // 10 % of 1 s rounds to 0 s up to 50 % (0.5 rounds to even 0): raised to 51 %. Starts
        // k * 0.51 s with k * 0.51 + 1 <= 100: k = 0..194 (hand).
        {"step raised for 1 s at 10 %", 0, 100, 1, 10, 195, 0, 51},
        // Two lengths off the grid: only 300..600 s fits.
        {"two lengths off the grid", 100, 700, 300, 100, 1, 1, 100},
        {"zero length", 0, 100, 0, 100, 0, 0, 100},
    };
    for (const Case& c : cases) {
        const TSegmentGrid g = CountTimeSegments(c.selStart, c.selEnd, c.length, c.step);
        EXPECT_EQ(g.Count, c.count) << c.name;
        EXPECT_EQ(g.FirstIndex, c.firstIndex) << c.name;
        EXPECT_EQ(g.Step, c.stepAfter) << c.name;
    }
}

TEST_F(SegmentStatsTest, CountKeepsTheRaisedStepAndHidesTooManySegments) {
    const std::vector<float> rr(200, 800.0f);
    testing_support::loadBeats(rr);
    SelStart = 0;
    SelEnd = 100;
    RecordEnd = 200;
    struct Case {
        int32_t maxSegments;
        bool showAfter;
    };
    for (const Case c : {Case{100, false}, Case{195, true}}) {
        SegmentStep = 10;
        MaxSegments = c.maxSegments;
        ShowSegments = true;
        EXPECT_EQ(CountTimeSegments(1), 195);
        EXPECT_EQ(SegmentStep, 51);
        EXPECT_EQ(ShowSegments, c.showAfter) << "MaxSegments " << c.maxSegments;
    }
}

// Hand-built times (exact in 32-bit floats).
TEST(SegmentMembership, BeatsWhoseIntervalsOverlapTheSegment) {
    const std::vector<float> t = {0, 1.25f, 2.5f, 3.75f, 5.0f};
    const std::vector<float> q = {0, 0.75f, 1.5f, 2.25f, 3.0f, 3.75f};
    struct Case {
        const char* name;
        const std::vector<float>* times;
        double s, e;
        int32_t first, last, count;
    };
    const Case cases[] = {
        // Beat 2 (1.25..2.5 s) straddles 2 s: the last beat of (0, 2] and the first of (2, 4].
        {"before a boundary", &t, 0, 2, 1, 2, 2},
        {"after a boundary", &t, 2, 4, 2, 4, 3},
        // Beat 0 at time 0 never lies after a segment start.
        {"beat 0 left out", &t, 0, 1, 1, 1, 1},
        // A beat exactly on the boundary ends the first segment only.
        {"beat on the boundary, first", &q, 0, 1.5, 1, 2, 2},
        {"beat on the boundary, second", &q, 1.5, 3.0, 3, 4, 2},
        {"no beat after the end", &t, 5, 6, 5, 4, 0},
    };
    for (const Case& c : cases) {
        const TBeatRange r = SegmentBeats(*c.times, c.s, c.e);
        EXPECT_EQ(r.First, c.first) << c.name;
        EXPECT_EQ(r.Last, c.last) << c.name;
        EXPECT_EQ(r.Count, c.count) << c.name;
    }
}

// 40 beats; segments of 5 s at 50 % from 1 s to 20 s: starts 2.5 .. 15 s, six segments. Beat 9
// straddles 7.5 s, so it (and its difference to beat 8) counts in segments 1 and 3; beat 5 differs
// from beat 4 by exactly the 50 ms threshold. Expected values: numpy/scipy with the membership rule
// as a linear scan over float32-accumulated times; std with ddof=1, pNN over n_k, RMSSD and mean
// successive difference over n_k - 1 with the first difference reaching the beat before the segment,
// t from scipy rounded to 3 decimals; Poincare pairs f..f + n_k - 1; summaries std ddof=1 over segments.
TEST_F(SegmentStatsTest, PerSegmentValuesAndSummariesMatchNumpy) {
    const std::vector<float> rr = {800, 850, 865, 870, 901, 951, 911, 934, 838, 795, 794, 752, 713, 656,
                                   679, 709, 655, 715, 700, 761, 780, 871, 860, 927, 924, 900, 794, 831,
                                   809, 775, 681, 689, 652, 652, 724, 678, 734, 803, 792, 847};
    testing_support::loadBeats(rr);
    LongTerm = 1;
    SelStart = 1.0;
    SelEnd = 20.0;
    RecordEnd = 30.0;
    ResampleStep = 0.5;
    AnalysedLast = 39; // last sample at 20 s
    SegmentLength = 5;
    SegmentStep = 50;
    SegmentCount = 99; // stale; the computation counts its own segments

    ASSERT_TRUE(ComputeTimeDomainStats());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(SegmentStatsValid);
    EXPECT_EQ(SegmentCount, 6);

    using Series = std::vector<double>;
    struct Row {
        const char* name;
        const TSegmentSeries* table;
        int m;
        Series expected;
    };
    const TSegmentStats& s = SegmentStats;
    const Series pnn = {28.571428571428573, 14.285714285714286, 25.0, 50.0,
                        57.142857142857146, 42.857142857142854};
    const Series meanRR = {885.7142857142857, 819.5714285714286, 719.125, 698.5,
                           763.1428571428571, 860.4285714285714};
    const Row rows[] = {
        {"SegBeatCount[1]", &s.SegBeatCount, 1, {7, 7, 8, 8, 7, 7}},
        {"SegBeatCount[2]", &s.SegBeatCount, 2, {7, 7, 8, 8, 7, 7}},
        {"SegMean[1]", &s.SegMean, 1, meanRR},
        {"SegMean[2]",
         &s.SegMean,
         2,
         {67.97456247144395, 73.8111028465946, 83.87938758031441, 86.0854267867793, 79.37912945698761,
          70.10673340414455}},
        {"SegSD[1]",
         &s.SegSD,
         1,
         {55.10509439762742, 80.59540339013788, 56.43058314678056, 35.01020259459071, 80.935012142312,
          66.46517168878034}},
        {"SegSD[2]",
         &s.SegSD,
         2,
         {4.368303578599825, 7.166739289714274, 6.48583165014623, 4.2715236833373185, 8.356082173395519,
          5.656036145721767}},
        {"SegStdErr[1]",
         &s.SegStdErr,
         1,
         {20.827767964122966, 30.462199169319547, 19.95122400469992, 12.377975832674975, 30.59055921236436,
          25.121473590817672}},
        {"SegStdErr[2]",
         &s.SegStdErr,
         2,
         {1.6510635600298043, 2.7087728388313788, 2.2930877707263675, 1.5102116812433783, 3.1583021950892354,
          2.1377807211388684}},
        {"SegConf95[1]",
         &s.SegConf95,
         1,
         {50.9655482082089, 74.54100136732494, 47.184644771115316, 29.27391284427632, 74.85509839265559,
          61.472245876730845}},
        {"SegConf95[2]",
         &s.SegConf95,
         2,
         {4.040152531392931, 6.628367136620384, 5.423152577767859, 3.57165062614059, 7.728365471383359,
          5.231149424626811}},
        {"SegConf99[1]",
         &s.SegConf99,
         1,
         {77.20853584300383, 112.92337232066755, 69.80933279244502, 43.31053743852974, 113.39920300023468,
          93.12530260116111}},
        {"SegConf99[2]",
         &s.SegConf99,
         2,
         {6.120492617030484, 10.04142091354792, 8.02351410977156, 5.284230672670581, 11.707826237195794,
          7.924753133261785}},
        {"SegRMSSD[1]",
         &s.SegRMSSD,
         1,
         {52.72570530585627, 52.408650685422785, 42.643036611251915, 48.78670779159891, 56.60535899247232,
          54.09559439855831}},
        {"SegRMSSD[2]",
         &s.SegRMSSD,
         2,
         {4.031286834735322, 4.40318236905768, 5.036791655162275, 6.027258562859644, 6.154389057587142,
          4.9113750966915575}},
        {"SegPNN[1]", &s.SegPNN, 1, pnn},
        {"SegPNN[2]", &s.SegPNN, 2, pnn},
        {"SegMeanDNN[1]",
         &s.SegMeanDNN,
         1,
         {48.0, 47.333333333333336, 41.285714285714285, 48.42857142857143, 51.833333333333336, 46.0}},
        {"SegMeanDNN[2]",
         &s.SegMeanDNN,
         2,
         {3.649436362627244, 4.050618918909763, 4.811195584597562, 5.97800151719668, 5.695173851401447,
          4.11555380467874}},
        {"SegPoincareSD[1]",
         &s.SegPoincareSD,
         1,
         {36.32131736650111, 27.14116536081045, 31.259284335103658, 32.667015911641336, 29.19597167255719,
          45.568107059130526}},
        {"SegPoincareSD[2]",
         &s.SegPoincareSD,
         2,
         {77.31198391674386, 117.35609221916168, 66.76370913260328, 47.14860625117742, 114.07338907579671,
          76.29313768054675}},
        {"SegPoincareSDnu[1]",
         &s.SegPoincareSDnu,
         1,
         {4.1007938962178665, 3.311629031299863, 4.346849898849804, 4.676738140535625, 3.825754431072638,
          5.2959779082502685}},
        {"SegPoincareSDnu[2]",
         &s.SegPoincareSDnu,
         2,
         {8.72877237769689, 14.319202467040821, 9.28402004277466, 6.7499794203546815, 14.947842072829964,
          8.866876369978867}},
    };
    for (const Row& r : rows)
        for (std::size_t k = 1; k <= r.expected.size(); ++k)
            expectClose(r.expected[k - 1], (*r.table)[r.m][k],
                        std::string(r.name) + " segment " + std::to_string(k));
    for (std::size_t k = 1; k <= meanRR.size(); ++k)
        expectClose(meanRR[k - 1], s.SegMeanRR[k], "SegMeanRR");

    const TTimeDomainStats& st = TimeDomainStats;
    struct Summary {
        const char* name;
        double actual, expected;
    };
    const TSegmentPoincareSummary& p = SegmentPoincareSummary;
    const Summary summaries[] = {
        {"StatSegments[1]", st.StatSegments[1], 6},
        {"StatSegments[2]", st.StatSegments[2], 6},
        {"StatSDANN[1]", st.StatSDANN[1], 76.29639083093335},
        {"StatSDANN[2]", st.StatSDANN[2], 7.410515864614436},
        {"StatSDNNIndex[1]", st.StatSDNNIndex[1], 62.42357789337149},
        {"StatSDNNIndex[2]", st.StatSDNNIndex[2], 6.050752753485821},
        {"StatSDASD[1]", st.StatSDASD[1], 17.493954682842947},
        {"StatSDASD[2]", st.StatSDASD[2], 1.6063222491296345},
        {"SD1Mean", p.SD1Mean, 33.69214361762405},
        {"SD2Mean", p.SD2Mean, 83.15781971267162},
        {"SD1nuMean", p.SD1nuMean, 4.259623884371011},
        {"SD2nuMean", p.SD2nuMean, 10.482782125112648},
        {"RatioMean", p.RatioMean, 0.4525584322364446},
        {"CSIMean", p.CSIMean, 2.6021688612705223},
        {"CVIMean", p.CVIMean, 4.624502331564285},
        {"SD1Dev", p.SD1Dev, 6.603811500167952},
        {"SD2Dev", p.SD2Dev, 27.466424022272886},
        {"SD1nuDev", p.SD1nuDev, 0.6881549610661668},
        {"SD2nuDev", p.SD2nuDev, 3.3380661929588302},
        {"RatioDev", p.RatioDev, 0.18267628840002417},
        {"CSIDev", p.CSIDev, 1.2093949162792297},
        {"CVIDev", p.CVIDev, 0.1392966772299708},
    };
    for (const Summary& x : summaries)
        expectClose(x.expected, x.actual, x.name);
}

// Segments (0, 1] and (1, 2] of RR 800, 500, 1000, 700, 600 (times 0, 0.5, 1.5, 2.2, 2.8 s) hold
// beats 1..2 and 2..3. Hand calculation: segment 1 has the heart rates 120 and 60, mean 90 bpm.
TEST(SegmentStats, HeartRateMeanOfASegmentIsTheMeanOfItsHeartRates) {
    const std::vector<float> rr = {800, 500, 1000, 700, 600};
    const std::vector<float> t = testing_support::beatTimes(rr);
    auto seg = std::make_unique<TSegmentStats>();
    TTimeDomainStats st;
    TSegmentPoincareSummary summary;
    summary.SD1Mean = summary.CVIMean = summary.SD1Dev = -1;
    TSegmentInput in;
    in.SelStart = 0;
    in.SelEnd = 2.5;
    in.Length = 1;
    in.Step = 100;
    in.Threshold = 50;

    const TSegmentOutcome o = ComputeSegmentStats(rr, t, in, st, *seg, summary);
    ASSERT_TRUE(o.Valid);
    EXPECT_EQ(o.Count, 2);
    EXPECT_DOUBLE_EQ(seg->SegMean[1][1], 750);
    EXPECT_DOUBLE_EQ(seg->SegMean[2][1], 90);
    // Differences 500 - 800 and 1000 - 500 both qualify: 2 * 100 / 2 beats.
    EXPECT_DOUBLE_EQ(seg->SegPNN[1][1], 100);
    // Outside the long-term edition the Poincare summary is empty: nothing of an earlier run stays.
    EXPECT_EQ(summary.SD1Mean, 0);
    EXPECT_EQ(summary.CVIMean, 0);
    EXPECT_EQ(summary.SD1Dev, 0);
}

// Segment parts that give no segment values; the whole-selection statistics stay valid.
TEST_F(SegmentStatsTest, SegmentPartRefusalsLeaveTheTablesAndReport) {
    struct Case {
        const char* name;
        std::vector<float> rr;
        int32_t length;
        double selStart, selEnd; // the record goes on beyond the selection
        bool longTerm;
        std::string message; // "" = no message
        int32_t segments;
    };
    std::vector<float> varying(12600);
    for (std::size_t i = 0; i < varying.size(); ++i)
        varying[i] = i % 2 ? 790 : 810;
    const Case cases[] = {
        // 1-s segments over 10001 s.
        {"too many segments", varying, 1, 0, 10001, false, StatsErrorText(TStatsError::TooManySegments),
         10001},
        // 300 s .. 600 s is the only whole segment of 100 .. 700 s: quietly not valid.
        {"one segment", varying, 300, 100, 700, false, "", 1},
    };
    for (const Case& c : cases) {
        ResetProgramData();
        ui.messages.clear();
        testing_support::loadBeats(c.rr);
        LongTerm = c.longTerm;
        SegmentLength = c.length;
        SegmentStep = 100;
        SelStart = c.selStart;
        SelEnd = c.selEnd;
        RecordEnd = 1e6;
        ResampleStep = 0.5;
        AnalysedLast = static_cast<int32_t>(c.selEnd / 0.5) - 1;
        SegmentStats.SegMean[1][1] = -1;
        SegmentPoincareSummary.SD1Mean = -1;
        SegmentStatsValid = true;

        ASSERT_TRUE(ComputeTimeDomainStats()) << c.name;
        EXPECT_TRUE(AnalysisDone[adTimeDomainStats]) << c.name;
        EXPECT_FALSE(SegmentStatsValid) << c.name;
        EXPECT_EQ(TimeDomainStats.StatSegments[1], c.segments) << c.name;
        EXPECT_GT(TimeDomainStats.StatMedian[1], 0) << c.name; // the median is still taken
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.name;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.name;
            EXPECT_EQ(ui.messages[0].text, c.message) << c.name;
        }
        // Nothing of the computation before is left beside the refusal.
        EXPECT_EQ(SegmentStats.SegMean[1][1], 0) << c.name;
        EXPECT_EQ(SegmentPoincareSummary.SD1Mean, 0) << c.name;
    }
}

// A pause of 3 s in 1-s beats (beat times 1..5, 8, 9..17 s), 2-s segments over 0..14 s, long-term
// edition: (6, 8] holds only the beat at 8 s and gets no values; the others keep theirs, (4, 6]
// with RR 1000 and 3000 ms among them (hand: mean 2000, SD sqrt(2e6), RMSSD sqrt((0 + 2000^2) / 1)).
// The summaries over every segment are not defined; the notice names the segment once.
TEST_F(SegmentStatsTest, APauseLeavesItsSegmentWithoutValuesAndTheOthersWithTheirs) {
    std::vector<float> rr(16, 1000);
    rr[6] = 3000;
    selectLongTerm(rr, 2, 14);

    ASSERT_TRUE(ComputeTimeDomainStats());
    EXPECT_TRUE(SegmentStatsValid);
    EXPECT_EQ(SegmentStatsEmpty, 1);
    EXPECT_EQ(TimeDomainStats.StatSegments[1], 7);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    // Equal beats leave SD1 or SD2 at 0 in the six others; both notices come as one.
    EXPECT_EQ(ui.messages[0].text, "SD1 or SD2 is 0 in the time segment at 1 s and in 5 more: CSI and CVI are not "
                                   "defined there (shown as ---) and are left out of their means. "
                                   "The time segment at 7 s holds fewer than 2 beats (a pause in the recording): its "
                                   "values are not defined (shown as ---), nor are SDANN, SDNN Index and SDASD, "
                                   "which need every segment.");
    const TSegmentStats& s = SegmentStats;
    EXPECT_EQ(s.SegBeatCount[1][4], 1);
    for (const TSegmentSeries* a : {&s.SegMean, &s.SegSD, &s.SegRMSSD, &s.SegPNN, &s.SegPoincareSD})
        EXPECT_TRUE(std::isnan((*a)[1][4]) && std::isnan((*a)[2][4]));
    expectClose(2000, s.SegMean[1][3], "mean");
    expectClose(std::sqrt(2e6), s.SegSD[1][3], "SD");
    expectClose(2000, s.SegRMSSD[1][3], "RMSSD");
    for (int k : {1, 2, 5, 6, 7}) {
        expectClose(1000, s.SegMean[1][k], "mean");
        EXPECT_EQ(s.SegSD[1][k], 0) << k;
    }
    for (double v : {TimeDomainStats.StatSDANN[1], TimeDomainStats.StatSDNNIndex[2], TimeDomainStats.StatSDASD[1],
                     SegmentPoincareSummary.SD1Mean, SegmentPoincareSummary.CVIDev})
        EXPECT_TRUE(std::isnan(v)) << v;
}

// Long-term segments of 5 s, the second of them equal 1000-ms beats (RR values in quarter seconds, so
// the 32-bit beat times are exact: 0.5, 1.5, 2.25, 3.5, 4.5, 5, 6, .., 11, 11.75, 13, ..). Every
// segment gets its values; the equal one has SD1 = SD2 = 0, its CSI and CVI are not defined and are
// left out of their means, and one notice names it. Expected values: numpy (std with ddof 1) over the
// same segments.
TEST_F(SegmentStatsTest, SegmentOfEqualBeatsGetsItsValuesAndLeavesCsiAndCviOut) {
    const std::vector<float> rr = {1000, 500,  1000, 750, 1250, 1000, 500,  1000, 1000, 1000, 1000, 1000, 1000, 750,
                                   1250, 500,  1000, 1500, 750, 1250, 1000, 500, 1000, 1250, 250,  1000, 1000};
    selectLongTerm(rr, 5, 20);
    // A computation before, of another record: nothing of it may remain.
    SegmentStats.SegPoincareSD[1][3] = SegmentStats.SegMean[1][4] = -1;
    SegmentPoincareSummary.CSIMean = SegmentPoincareSummary.CSIDev = -1;

    ASSERT_TRUE(ComputeTimeDomainStats());
    EXPECT_TRUE(SegmentStatsValid);
    ASSERT_EQ(SegmentCount, 4);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_EQ(ui.messages[0].text, "SD1 or SD2 is 0 in the time segment at 7.5 s: CSI and CVI are not defined "
                                   "there (shown as ---) and are left out of their means.");

    const TSegmentStats& s = SegmentStats;
    const double mean[] = {833.3333333333334, 1000, 1000, 1000};
    const double sd[] = {302.76503540974915, 0, 353.5533905932738, 353.5533905932738};
    const double sd1[] = {329.1402943021916, 0, 438.98557303553076, 377.76756522143785};
    const double sd2[] = {223.60679774997894, 0, 260.2082499332666, 260.2082499332666};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        expectClose(mean[k - 1], s.SegMean[1][k], "SegMean");
        expectClose(sd[k - 1], s.SegSD[1][k], "SegSD");
        expectClose(sd1[k - 1], s.SegPoincareSD[1][k], "SD1");
        expectClose(sd2[k - 1], s.SegPoincareSD[2][k], "SD2");
    }
    // The equal segment's spreads are exactly 0, not a rounding trace above it.
    EXPECT_EQ(s.SegPoincareSD[1][2], 0);
    EXPECT_EQ(s.SegPoincareSD[2][2], 0);
    const TSegmentIndices flat = SegmentPoincareIndices(0, 0);
    EXPECT_TRUE(std::isnan(flat.Ratio) && std::isnan(flat.CSI) && std::isnan(flat.CVI));
    // SD1 of 0 beside an SD2 above it (a steady trend): the ratio is 0, CSI and CVI are not defined.
    const TSegmentIndices trend = SegmentPoincareIndices(0, 4);
    EXPECT_EQ(trend.Ratio, 0);
    EXPECT_TRUE(std::isnan(trend.CSI) && std::isnan(trend.CVI));

    const TSegmentPoincareSummary& p = SegmentPoincareSummary;
    expectClose(286.4733581397901, p.SD1Mean, "SD1Mean");
    expectClose(196.1989299193094, p.SD1Dev, "SD1Dev");
    expectClose(1.536934758611454, p.RatioMean, "RatioMean");
    expectClose(0.13039835855691517, p.RatioDev, "RatioDev");
    expectClose(0.6536401211416974, p.CSIMean, "CSIMean");
    expectClose(0.052944044688424834, p.CSIDev, "CSIDev");
    expectClose(6.176514347202939, p.CVIMean, "CVIMean");
    expectClose(0.09703485008845739, p.CVIDev, "CVIDev");
    expectClose(83.33333333333333, TimeDomainStats.StatSDANN[1], "SDANN");
    expectClose(252.4679541490742, TimeDomainStats.StatSDNNIndex[1], "SDNN index");
}
