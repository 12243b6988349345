/*
 * Checks the guards asked before an analysis opens: an empty result lets the launch go on, a
 * filled one carries the message text and the kind of box. The sample and segment guards are
 * probed on both sides of their limits, with the texts compared word for word. The Lomb check
 * answers instead whether a stored result can stand, by comparing two sets of four settings.
 */
#include <gtest/gtest.h>

#include "analysis/core/LaunchGuards.h"

using namespace tavrin;

TEST(LaunchGuards, SampleGuardNeedsSixtyFourSteps) {
    EXPECT_FALSE(SampleGuard(SpectrumKind::FFT, 10, 74));
    // 74 - 10 = 64 steps pass, 73 - 10 = 63 are refused: the difference of the two indices counts,
    // not the number of samples.
    const auto r = SampleGuard(SpectrumKind::FFT, 10, 73);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->box, GuardBox::Warning);
    EXPECT_EQ(r->text, "Selected file is too short for FFT Analysis!\r\n\r\nRecord Duration must be more than 32 seconds!");
    // The autoregressive kind is announced as "Spectrum", unlike the other three, whose texts
    // carry their own names.
    EXPECT_NE(SampleGuard(SpectrumKind::Autoregressive, 0, 0)->text.find("too short for Spectrum Analysis!"),
              std::string::npos);
    EXPECT_NE(SampleGuard(SpectrumKind::Lomb, 0, 63)->text.find("Lomb Analysis!"), std::string::npos);
    EXPECT_NE(SampleGuard(SpectrumKind::CZF, 0, 63)->text.find("CZF Analysis!"), std::string::npos);
}

TEST(LaunchGuards, SegmentGuardOrderAndTexts) {
    using L = SegmentLauncher;
    const std::string hint = "Click on the icon \"Set Time Segment\"!";
    // Exactly 32 s passes the duration test.
    EXPECT_FALSE(SegmentGuard(L::FFTSequence, true, 100, 132, 2, 100));
    // 131.5 - 100 = 31.5 s, half a second under the limit; the two segments are within bounds, so
    // only the duration can refuse.
    const auto shortSeq = SegmentGuard(L::FFTSequence, true, 100, 131.5, 2, 100);
    ASSERT_TRUE(shortSeq);
    EXPECT_EQ(shortSeq->box, GuardBox::Information);
    EXPECT_EQ(shortSeq->text, "Selected record is too short for the Veda-Vida VIR Avazidur!\r\n\r\n"
                              "Record Duration must be more than 32 seconds!\r\n\r\n" + hint);
    EXPECT_EQ(SegmentGuard(L::FFTResults, false, 0, 20, 2, 100)->text,
              "Selected record is too short for the Veda-Vida VIR Avazidur!\r\n\r\n"
              "Record Duration must be more than 32 seconds!");
    // Segmented statistics tests the duration only in the long-term edition.
    EXPECT_FALSE(SegmentGuard(L::SegmentedStatistics, false, 0, 20, 2, 100));
    EXPECT_TRUE(SegmentGuard(L::SegmentedStatistics, true, 0, 20, 2, 100));
    // 600 s clears the duration test, which leaves the single segment as the reason.
    EXPECT_EQ(SegmentGuard(L::SegmentedStatistics, true, 0, 600, 1, 100)->text,
              "Time segment is too large for the selected record!\r\n\r\n"
              "Total number of Time Segments in the record must be more than one!\r\n" + hint);
    // MaxSegments opens; one more is refused.
    EXPECT_FALSE(SegmentGuard(L::FFTResults, true, 0, 600, 100, 100));
    const auto many = SegmentGuard(L::FFTResults, true, 0, 600, 101, 100);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->box, GuardBox::Warning);
    EXPECT_EQ(many->text, "Total number of Time Segments in the record must be less than 100!\r\n" + hint);
}

TEST(LaunchGuards, LombRunsAgainOnlyWhenSomethingChanged) {
    EXPECT_FALSE(LombMustRecompute(5, 500, true, false, 5, 500, true, false, true));
    EXPECT_TRUE(LombMustRecompute(5, 500, true, false, 5, 500, true, false, false)); // result file gone
    // From here each call changes one setting of the first four while the result file is present,
    // so each setting must force a new run by itself.
    EXPECT_TRUE(LombMustRecompute(6, 500, true, false, 5, 500, true, false, true));
    EXPECT_TRUE(LombMustRecompute(5, 501, true, false, 5, 500, true, false, true));
    EXPECT_TRUE(LombMustRecompute(5, 500, false, false, 5, 500, true, false, true));
    EXPECT_TRUE(LombMustRecompute(5, 500, true, true, 5, 500, true, false, true));
}
