// The Poincare analysis without a window: results of the fixture record against an independent
// computation (poincare_reference.py: numpy float64, rotated coordinates, sample deviations and a
// least-squares line by numpy.polyfit), the records it refuses, the zero replacements, the drawn
// cloud and the traced ellipse.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/timedomain/ScatCalc.h"
#include "analysis/timedomain/ScatText.h"

using namespace tavrin;

TEST(PoincareAnalysis, FixtureRecordMatchesTheIndependentComputation) {
    const std::vector<float>& rr = testing_support::kFixtureRR;
    TPoincareResults r;
    const TPoincareOutcome o = ComputePoincare(rr, 0, 40, r);
    ASSERT_EQ(o.Error, TPoincareError::None);
    // poincare_reference.py, "full values".
    const double tol = 1e-9;
    EXPECT_NEAR(r.SD[1], 40.273090207629, tol);
    EXPECT_NEAR(r.SD[2], 78.140603057270, tol);
    EXPECT_NEAR(r.SDnu[1], 4.772399965354, tol);
    EXPECT_NEAR(r.SDnu[2], 9.259736697647, tol);
    EXPECT_NEAR(r.DRR[1], 180.312229202570, tol);
    EXPECT_NEAR(r.DRR[2], 272.943217538008, tol);
    EXPECT_NEAR(r.DRRnu[1], 21.367172768783, tol);
    EXPECT_NEAR(r.DRRnu[2], 32.344034073531, tol);
    EXPECT_NEAR(r.Centroid, 843.875, tol);
    EXPECT_NEAR(r.R2[2][1], 0.336692905537, tol);
    EXPECT_NEAR(r.SEE[2][1], 51.446898734338, tol);
    // Only the one regression cell is written.
    EXPECT_EQ(r.R2[1][1], 0);
    EXPECT_EQ(r.SEE[2][2], 0);
    const TPoincareIndices ix = PoincareIndices(r);
    EXPECT_NEAR(ix.SD1SD2, 0.515392620890, tol);
    EXPECT_NEAR(ix.CSI, 1.940268369137, tol);
    EXPECT_NEAR(ix.CVI, 4.702011696143, tol);
    EXPECT_NEAR(ix.EllipseArea, 9886.477588028476, 1e-7);
    EXPECT_NEAR(ix.DRRtDRRr, 0.660621761658, tol);
    EXPECT_NEAR(o.Readouts.CSI, ix.CSI, tol);

    // No two neighbouring intervals are equal: every pair is drawn, in order.
    ASSERT_EQ(o.Cloud.size(), 40u);
    EXPECT_EQ(o.Cloud.x.front(), 812);
    EXPECT_EQ(o.Cloud.y.front(), 790);
    EXPECT_EQ(o.Cloud.x.back(), 815);
    EXPECT_EQ(o.Cloud.y.back(), 790);
    // Overlay lines from the centroid (hand calculation: SD / sqrt 2).
    const double c = r.Centroid, h1 = r.SD[1] / std::numbers::sqrt2, h2 = r.SD[2] / std::numbers::sqrt2;
    EXPECT_EQ(o.Lines.identity.x, (std::vector<double>{0, 2000}));
    EXPECT_EQ(o.Lines.sd1Axis.x, (std::vector<double>{c, c - h1}));
    EXPECT_EQ(o.Lines.sd1Axis.y, (std::vector<double>{c, c + h1}));
    EXPECT_EQ(o.Lines.sd2Axis.y, (std::vector<double>{c, c + h2}));
    EXPECT_EQ(o.Lines.minorAxis.x, (std::vector<double>{c + 3 * h1, c - 3 * h1}));
    EXPECT_EQ(o.Lines.minorAxis.y, (std::vector<double>{c - 3 * h1, c + 3 * h1}));
}

TEST(PoincareAnalysis, DegenerateCloudsGetTheirZerosReplaced) {
    struct Case {
        const char* name;
        std::vector<float> rr;
        double sd1, sd2, drrr, r2, csi, ratio, dratio;
        std::size_t drawn;
    };
    // poincare_reference.py, "edge records"; where an SD or dRRr is 0 the hand rule replaces it by 1e-8
    // before it is divided by. SEE of a perfect line is 0 up to rounding.
    const Case cases[] = {
        {"drift",
         {800, 810, 820, 830, 840},
         1e-8,
         18.25741858,
         42.42640687,
         1,
         18.25741858 / 1e-8,
         0 / 18.25741858,
         0,
         4},
        {"alternating",
         {700, 900, 700, 900, 700},
         163.2993162,
         1e-8,
         1e-8,
         1,
         1e-8 / 163.2993162,
         163.2993162 / 1e-8,
         282.8427125 / 1e-8,
         4},
        // (810, 810) repeats the previous y, (810, 820) the previous x: one pair drawn, three in the line.
        {"repeat",
         {800, 810, 810, 820},
         4.082482905,
         7.071067812,
         14.14213562,
         0.25,
         1.732050808,
         0.5773502692,
         0.5,
         1},
    };
    for (const auto& c : cases) {
        TPoincareResults r;
        const TPoincareOutcome o = ComputePoincare(c.rr, 0, static_cast<int32_t>(c.rr.size()) - 1, r);
        ASSERT_EQ(o.Error, TPoincareError::None) << c.name;
        EXPECT_NEAR(r.SD[1], c.sd1, 1e-8 * c.sd1) << c.name;
        EXPECT_NEAR(r.SD[2], c.sd2, 1e-8 * c.sd2) << c.name;
        EXPECT_NEAR(r.DRR[2], c.drrr, 1e-8 * c.drrr) << c.name;
        EXPECT_NEAR(r.R2[2][1], c.r2, 1e-12) << c.name;
        EXPECT_NEAR(o.Readouts.CSI, c.csi, 1e-8 * c.csi) << c.name;
        EXPECT_NEAR(o.Readouts.SD1SD2, c.ratio, 1e-8 * c.ratio) << c.name;
        EXPECT_NEAR(o.Readouts.DRRtDRRr, c.dratio, 1e-8 * c.dratio + 1e-12) << c.name;
        EXPECT_NEAR(o.Readouts.CVI, std::log10(16 * c.sd1 * c.sd2), 1e-9) << c.name;
        EXPECT_EQ(o.Cloud.size(), c.drawn) << c.name;
    }
    // The repeated-value record: only (800, 810) is drawn.
    TPoincareResults r;
    const TPoincareOutcome o = ComputePoincare(std::vector<float>{800, 810, 810, 820}, 0, 3, r);
    EXPECT_EQ(o.Cloud.x, std::vector<double>{800});
    EXPECT_EQ(o.Cloud.y, std::vector<double>{810});
    EXPECT_NEAR(r.SEE[2][1], 7.071067812, 1e-8);
}

TEST(PoincareAnalysis, RefusesSelectionsWithoutAPlot) {
    struct Case {
        std::vector<float> rr;
        TPoincareError error;
    };
    const Case cases[] = {
        {{800, 810, 820}, TPoincareError::TooFewPairs},           // two pairs: SEE would divide by 0
        {{800, 800, 800, 900}, TPoincareError::NoSpread},         // RR(i) never varies
        {{800, 900, 900, 900}, TPoincareError::NoSpread},         // RR(i+1) never varies
        {{800, 0, 810, 820, 830}, TPoincareError::NonPositiveRR}, // a zero interval
    };
    for (const auto& c : cases) {
        TPoincareResults r;
        r.SD[1] = 12.5;
        const TPoincareOutcome o = ComputePoincare(c.rr, 0, static_cast<int32_t>(c.rr.size()) - 1, r);
        EXPECT_EQ(o.Error, c.error) << c.rr.size();
        // Nothing is written on a refusal.
        EXPECT_EQ(r.SD[1], 12.5);
        EXPECT_FALSE(PoincareErrorText(c.error).empty());
    }
    EXPECT_EQ(PoincareErrorText(TPoincareError::TooFewPairs),
              "The selection holds fewer than 3 beat pairs: no Poincare plot can be computed.");
    EXPECT_EQ(PoincareErrorText(TPoincareError::NoSpread),
              "The RR intervals of the selection do not vary: no Poincare regression can be computed.");
}

TEST(PoincareAnalysis, EllipseIsTracedInFourMonotonePartsOnTheCurve) {
    const double c = 800, sd1 = 20, sd2 = 100, r2 = std::numbers::sqrt2;
    const TPoincareEllipse e = PoincareEllipse(c, sd1, sd2);
    // 2 SD2 / 0.05 = 4000 steps per half (one fewer or more by rounding), plus the two end points.
    const std::size_t upper = e.upperFalling.size() + e.upperRising.size();
    const std::size_t lower = e.lowerRising.size() + e.lowerFalling.size();
    EXPECT_GE(upper, 4000u);
    EXPECT_LE(upper, 4002u);
    EXPECT_EQ(upper, lower);
    const TPoincarePoints* parts[] = {&e.upperFalling, &e.upperRising, &e.lowerRising, &e.lowerFalling};
    for (int k = 0; k < 4; ++k) {
        const TPoincarePoints& p = *parts[k];
        ASSERT_GT(p.size(), 1u) << k;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // Back to the ellipse's own axes: v along the line of identity, u across it.
            const double v = ((p.x[i] - c) + (p.y[i] - c)) / r2, u = ((p.y[i] - c) - (p.x[i] - c)) / r2;
            EXPECT_NEAR(v * v / (sd2 * sd2) + u * u / (sd1 * sd1), 1, 1e-6) << k << " " << i;
            // The upper half lies above the line of identity, the lower half below it.
            if (k < 2) {
                EXPECT_GE(u, -1e-9) << k << " " << i;
            } else {
                EXPECT_LE(u, 1e-9) << k << " " << i;
            }
            if (i > 0) {
                EXPECT_LE(p.x[i - 1], p.x[i]) << k << " " << i;
            }
        }
    }
    // The axis ends close each half: the falling parts run from the turning point to an end.
    EXPECT_DOUBLE_EQ(e.upperFalling.x.back(), c - sd2 / r2);
    EXPECT_DOUBLE_EQ(e.upperRising.x.back(), c + sd2 / r2);
    EXPECT_DOUBLE_EQ(e.lowerRising.x.front(), c - sd2 / r2);
    EXPECT_DOUBLE_EQ(e.lowerFalling.y.front(), c + sd2 / r2);

    // Without a major axis there is nothing to trace.
    const TPoincareEllipse flat = PoincareEllipse(c, sd1, 0);
    EXPECT_EQ(flat.upperFalling.size() + flat.upperRising.size() + flat.lowerRising.size() +
                  flat.lowerFalling.size(),
              4u);
}

TEST(PoincareText, RangeTexts) {
    struct Case {
        bool hms;
        double selStart, analysedEnd, recordingStart;
        const char *from, *to, *duration;
    };
    // Hand calculations; a day fraction of 0.5 is 12:00:00. The end is AnalysedEnd; 12 h + 51 h past
    // the start reads 63:00:00, the hours running on past midnight.
    const Case cases[] = {
        {true, 0, 86398, 0, "0:00:00", "23:59:58", "23:59:58"},
        {true, 3600, 183600, 0.5, "13:00:00", "63:00:00", "50:00:00"},
        {false, 100, 400, 0.5, "43300.0 s", "43600.0 s", "300.0 s"},
    };
    for (const auto& c : cases) {
        const TScatRange r = MakeScatRange(c.selStart, c.analysedEnd, c.recordingStart, c.hms);
        EXPECT_EQ(r.from, c.from);
        EXPECT_EQ(r.to, c.to);
        EXPECT_EQ(r.duration, c.duration);
    }
    const TScatRange r{"0.0 s", "33.0 s", "33.0 s"};
    EXPECT_EQ(ScatRangeText(r, false), "from 0.0 s to 33.0 s");
    EXPECT_EQ(ScatRangeText(r, true), "from 0.0 s to 33.0 s (duration= 33.0 s)");
}
