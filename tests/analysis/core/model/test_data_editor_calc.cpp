#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/core/DataEditorCalc.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Variable.h"

using namespace tavrin;

namespace {

// The record of data_editor_reference.py: beats near 800 ms with a long beat (1200), a short pair
// (400, 420), a long one (1000), a short one (600) and a very long one (1300).
const std::vector<double> kRR = {800, 810,  790, 805, 795, 1200, 800, 400, 420, 810,  790, 800,
                                 805, 1000, 795, 800, 810, 600,  805, 790, 800, 1300, 795, 800};

TCorrectionSettings settings(TIdentification id, TCorrection corr) {
    TCorrectionSettings s;
    s.K = 5;
    s.P = 20;
    s.F = 1.5;
    s.Identification = id;
    s.Correction = corr;
    return s;
}

std::vector<int32_t> allBeats(int n) {
    std::vector<int32_t> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i;
    return v;
}

} // namespace

TEST(DataEditorCalc, BeatAgainstTheLimits) {
    // Limits worked by hand: P = 20 around m = 800 gives 640 .. 960; F = 1.5 with s = 10 gives
    // 785 .. 815. p is the previous final value, w the next beat.
    const auto percent = settings(TIdentification::PercentOfMean, TCorrection::Interpolating);
    const auto sd = settings(TIdentification::MultipleOfSD, TCorrection::Interpolating);
    struct Case {
        const char* what;
        TCorrectionSettings s;
        double v, w, p, s_;
        bool identified;
        double result;
    } cases[] = {
        {"961 above 960", percent, 961, 800, 780, 0, true, 790},
        {"960 on the limit", percent, 960, 800, 780, 0, false, 960},
        {"639 below 640", percent, 639, 800, 780, 0, true, 790},
        {"640 on the limit", percent, 640, 800, 780, 0, false, 640},
        // The next beat outside the same limits: the window mean stands in for it.
        {"next beat also out", percent, 1200, 1300, 780, 0, true, (780 + 800) / 2.0},
        {"816 above 815", sd, 816, 800, 780, 10, true, 790},
        {"815 on the limit", sd, 815, 800, 780, 10, false, 815},
        // SD mode takes the next beat as it is.
        {"next beat out, SD", sd, 1200, 1300, 780, 10, true, (780 + 1300) / 2.0},
    };
    for (const auto& c : cases) {
        double v = c.v;
        EXPECT_EQ(CorrectBeat(v, c.w, c.p, 800, c.s_, c.s), c.identified) << c.what;
        EXPECT_DOUBLE_EQ(v, c.result) << c.what;
    }
}

TEST(DataEditorCalc, SeriesAgainstIndependentReference) {
    // Values from data_editor_reference.py (a separate plain-Python reading of the rules).
    struct Case {
        const char* what;
        TCorrectionSettings s;
        bool heartRate;
        int count;
        std::vector<double> values;
        std::vector<int32_t> source;
    } cases[] = {
        {"percent, interpolating",
         settings(TIdentification::PercentOfMean, TCorrection::Interpolating),
         false,
         6,
         {800, 810,   790, 805, 795, 797.5, 800, 799.25, 804.625, 810,   790, 800,
          805, 800.0, 795, 800, 810, 807.5, 805, 790,    800,     797.5, 795, 800},
         allBeats(24)},
        {"percent, deleting",
         settings(TIdentification::PercentOfMean, TCorrection::Deleting),
         false,
         6,
         {800, 810, 790, 805, 795, 800, 810, 790, 800, 805, 795, 800, 810, 805, 790, 800, 795, 800},
         {0, 1, 2, 3, 4, 6, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 22, 23}},
        {"SD, interpolating",
         settings(TIdentification::MultipleOfSD, TCorrection::Interpolating),
         false,
         7,
         {800, 810,   790, 805, 795,   797.5, 800, 610.0, 710.0, 810,   790, 800,
          805, 800.0, 795, 800, 700.0, 752.5, 805, 790,   800,   797.5, 795, 800},
         allBeats(24)},
        {"SD, deleting, heart rate",
         settings(TIdentification::MultipleOfSD, TCorrection::Deleting),
         true,
         7,
         {75.0, 74.07407407407408, 75.9493670886076, 74.53416149068323, 75.47169811320755, 75.0,
          74.07407407407408, 75.9493670886076, 75.0, 74.53416149068323, 75.47169811320755, 75.0,
          74.53416149068323, 75.9493670886076, 75.0, 75.47169811320755, 75.0},
         {0, 1, 2, 3, 4, 6, 9, 10, 11, 12, 14, 15, 18, 19, 20, 22, 23}},
    };
    for (const auto& c : cases) {
        std::vector<double> in = kRR;
        if (c.heartRate)
            for (double& v : in)
                v = 60000.0 / v;
        const TCorrectionResult r = CorrectSeries(in, c.s);
        EXPECT_EQ(r.CorrectedCount, c.count) << c.what;
        ASSERT_EQ(r.Values.size(), c.values.size()) << c.what;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(r.Values[i], c.values[i]) << c.what << i;
        EXPECT_EQ(r.Source, c.source) << c.what;
    }
}

TEST(DataEditorCalc, ShortSeriesAndFirstBeat) {
    // Fewer beats than K: all of them form the reference (mean 700, hand calculation). The first
    // beat identified has no previous final value: the mean takes its place.
    const auto s = settings(TIdentification::PercentOfMean, TCorrection::Interpolating);
    // m = 2350 / 3, limits 626.7 .. 940: 1000 is out, v = (m + 650) / 2 = 4300 / 6.
    TCorrectionResult r = CorrectSeries({1000, 650, 700}, s);
    ASSERT_EQ(r.Values.size(), 3u);
    EXPECT_DOUBLE_EQ(r.Values[0], 4300.0 / 6);
    EXPECT_DOUBLE_EQ(r.Values[1], 650);
    EXPECT_EQ(r.CorrectedCount, 1);
    // Every next beat out as well (m = 700, limits 560 .. 840): each becomes (p + m) / 2 = 700.
    r = CorrectSeries({1000, 550, 550}, s);
    EXPECT_EQ(r.Values, (std::vector<double>{700, 700, 700}));
    EXPECT_EQ(r.CorrectedCount, 3);
    // One beat: no deviation to divide by, nothing identified; no beats at all: nothing.
    EXPECT_EQ(
        CorrectSeries({800}, settings(TIdentification::MultipleOfSD, TCorrection::Deleting)).Values.size(),
        1u);
    EXPECT_TRUE(CorrectSeries({}, s).Values.empty());
}

TEST(DataEditorCalc, TextsAndVisibilityLimits) {
    EXPECT_EQ(CorrectedBeatsText(3, 1000), " 3 (0%) ");
    EXPECT_EQ(CorrectedBeatsText(259, 1000), " 259 (25%) ");
    EXPECT_EQ(CorrectedBeatsText(0, 0), " 0 (0%) ");
    EXPECT_EQ(EditorRangeRefusal("SD of the normal preceeding RRI's must be between ", 0.1, 5),
              "Invalid entry!\r\nSD of the normal preceeding RRI's must be between 0.1 and 5.");
    struct Case {
        double range;
        bool hms, points, marks;
    } cases[] = {
        {45, false, true, false},         {25, false, true, true},
        {60, false, true, false},         {60.5, false, false, false},
        {30, false, true, true},          {45 / 86400.0, true, true, false},
        {25 / 86400.0, true, true, true}, {61 / 86400.0, true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditorPointsShown(c.range, c.hms), c.points) << c.range;
        EXPECT_EQ(EditorMarksShown(c.range, c.hms), c.marks) << c.range;
    }
}

TEST(DataEditorCalc, RebuiltTimesEqualTheFileReaders) {
    // Intervals with fractions that a float sum rounds; the reader of RRI files is the reference.
    const std::vector<double> rr = {812.25, 790.5, 1003.75, 0, 655.125, 1211.5, 799.875, 845.25};
    std::string text;
    for (double v : rr)
        text += "0\t" + std::to_string(v) + "\r\n";
    // A zero beat in the middle stays a zero beat; the reader skips only leading ones.
    const TRriReadResult read = ParseRriText(text, kMaxBeatIndex);
    ASSERT_TRUE(read.ok());
    const TEditedBeats b = BeatsFromValues(rr, false, 0.0f);
    ASSERT_EQ(b.Time.size(), read.Content.Time.size());
    for (std::size_t i = 0; i < rr.size(); ++i) {
        EXPECT_EQ(b.RR[i], read.Content.RR[i]) << i;
        EXPECT_EQ(b.Time[i], read.Content.Time[i]) << i;
    }
    // Heart rates and back give the very same intervals, the zero beat included.
    std::vector<double> hr;
    for (float v : b.RR)
        hr.push_back(ValueOfRR(v, true));
    EXPECT_EQ(hr[3], 0.0);
    const TEditedBeats back = BeatsFromValues(hr, true, 0.0f);
    EXPECT_EQ(back.RR, b.RR);
    EXPECT_EQ(back.Time, b.Time);
}

TEST(DataEditorCalc, WriteBackReplacesTheSeriesAndStalesResults) {
    ResetProgramData();
    TBeatSeries& beats = Beats();
    beats.BeatCount = 4;
    AnalysisDone = {};
    AnalysisDone[adRecordLoaded] = AnalysisDone[adTimeDomainStats] = AnalysisDone[adPoincare] =
        AnalysisDone[adLomb] = true;
    LombLastFirstBeat = 0;
    LombLastLastBeat = 4;
    EXPECT_FALSE(WriteBackBeats({}));
    EXPECT_EQ(beats.BeatCount, 4);
    EXPECT_FALSE(DataEdited);

    const TEditedBeats edited = BeatsFromValues({800, 900, 1000}, false, 0.0f);
    ASSERT_TRUE(WriteBackBeats(edited));
    EXPECT_EQ(beats.BeatCount, 2);
    // T[i] = T[i-1] + RR[i] / 1000: 0, 0.9, 1.9 (hand calculation, as 32-bit floats).
    EXPECT_EQ(beats.BeatTime[0], 0.0f);
    EXPECT_EQ(beats.BeatTime[1], 0.9f);
    EXPECT_EQ(beats.BeatTime[2], 1.9f);
    EXPECT_EQ(beats.BeatRR[2], 1000.0f);
    EXPECT_TRUE(DataEdited);
    EXPECT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_FALSE(AnalysisDone[adTimeDomainStats]);
    EXPECT_FALSE(AnalysisDone[adPoincare]);
    EXPECT_FALSE(AnalysisDone[adLomb]);
    EXPECT_EQ(LombLastFirstBeat, -1);
    ResetProgramData();
}
