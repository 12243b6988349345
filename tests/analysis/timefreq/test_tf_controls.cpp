// The time-frequency window's animation steps, band-limit texts, axis-scale command and its two
// dialogs. Expected values are worked out by hand from the rules they follow.
#include <map>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "analysis/timefreq/TfAnimation.h"
#include "analysis/timefreq/TfScales.h"
#include "analysis/timefreq/YScale3d.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"

using namespace tavrin;

// StepContourLevels returns the new count and turns the step, passed by reference, when an end is
// reached. The 71 ticks are 19 down, 50 up and 2 down again, so both turns are covered.
TEST(TfAnimation, LevelsRunDownToOneThenUpToFiftyOne) {
    int step = -1, count = 20;
    std::vector<int> seen;
    // Each result is fed back as the next count, so one wrong step would shift the rest of the
    // sequence.
    for (int tick = 0; tick < 19 + 50 + 2; ++tick) seen.push_back(count = StepContourLevels(count, step));
    std::vector<int> want;
    for (int c = 19; c >= 1; --c) want.push_back(c);
    for (int c = 2; c <= 51; ++c) want.push_back(c);
    want.push_back(50);
    want.push_back(49);
    EXPECT_EQ(seen, want);
    // Two levels with step -1: one, and the step turns.
    step = -1;
    EXPECT_EQ(StepContourLevels(2, step), 1);
    EXPECT_EQ(step, 1);
}

// Counts the changes of direction as well as the extremes. A swing between the ends takes about 75
// ticks, so 400 ticks must hold at least five turns.
TEST(TfAnimation, RotationRocksBetween270And345) {
    int step = -1, rot = 270;
    int lo = 1000, hi = -1000, turns = 0, last = step;
    for (int tick = 0; tick < 400; ++tick) {
        rot = StepRotation(rot, step);
        lo = std::min(lo, rot), hi = std::max(hi, rot);
        // Adds 1 when the step differs from the one left by the tick before; last starts as the
        // initial step, so the turn on the first tick is counted too.
        turns += step != last;
        last = step;
    }
    EXPECT_EQ(lo, 269); // the first tick from 270 with step -1, then it turns back
    EXPECT_EQ(hi, 345);
    EXPECT_GE(turns, 5);
    step = 1;
    // The step is added first and the end tested on the result: 344 + 1 = 345 already turns the
    // direction, so the next tick would go down.
    EXPECT_EQ(StepRotation(344, step), 345);
    EXPECT_EQ(step, -1);
    step = 1;
    EXPECT_EQ(StepRotation(350, step), 351); // pushed past the range: turns as well
    EXPECT_EQ(step, -1);
}

namespace {
// A valid set in the order ULF, VLF, LF, HF, VHF. Each upper limit equals the next lower one and
// VHF is off, so a case needs to change just what it tests.
TFrequencyBands standardBands() {
    TFrequencyBands b;
    b.Low = {0, 0.0033, 0.04, 0.15, 0.4};
    b.High = {0.0033, 0.04, 0.15, 0.4, 0.5};
    b.Enabled = {true, true, true, true, false};
    return b;
}
} // namespace

// A check returns the refusal text, or no value when the entries pass. Every case starts from a
// fresh valid set, so no change carries over to the next.
TEST(TfBandLimits, RefusalsCarryTheWindowsTexts) {
    struct Case {
        const char* what;
        std::function<void(TBandEntries&)> change;
        const char* text; // nullptr: accepted
    };
    // Limits that touch are allowed and limits that overlap are not: with VLF up to 0.15, LF may
    // start at 0.15 but not at 0.14. The VHF limits count only while that band is on, so 0.9 as
    // its minimum passes when it is off, though its maximum is 0.5.
    const Case cases[] = {
        {"all off", [](TBandEntries& e) { e.bands.Enabled = {false, false, false, false, false}; },
         "Invalid 'ENABLED' entry!"},
        {"ULF reversed", [](TBandEntries& e) { e.bands.Low[0] = 0.01; }, "Invalid ULF SCALE entry!   (max<min)"},
        {"VLF 0.04..0.03", [](TBandEntries& e) { e.bands.Low[1] = 0.04, e.bands.High[1] = 0.03; },
         "Invalid LF SCALE entry!   (max<min)"},
        {"VLF below ULF", [](TBandEntries& e) { e.bands.Low[1] = 0.002; },
         "Invalid LF SCALE entry!   (f_VLF_min < f_ULF_max)"},
        {"LF from 0.14, VLF to 0.15",
         [](TBandEntries& e) { e.bands.High[1] = 0.15, e.bands.Low[2] = 0.14; },
         "Invalid LF SCALE entry!   (f_LF_min < f_VLF_max)"},
        {"LF from 0.15, VLF to 0.15",
         [](TBandEntries& e) { e.bands.High[1] = 0.15, e.bands.Low[2] = 0.15, e.bands.High[2] = 0.2, e.bands.Low[3] = 0.2; },
         nullptr},
        {"HF reversed", [](TBandEntries& e) { e.bands.High[3] = 0.1; }, "Invalid HF SCALE entry!   (max<min)"},
        {"HF below LF", [](TBandEntries& e) { e.bands.Low[3] = 0.1; }, "Invalid HF SCALE entry!   (f_HF_min < f_LF_max)"},
        {"VHF on, reversed",
         [](TBandEntries& e) { e.bands.Enabled[4] = true, e.bands.Low[4] = 0.6; }, "Invalid VHF SCALE entry!   (max<min)"},
        {"VHF on, below HF",
         [](TBandEntries& e) { e.bands.Enabled[4] = true, e.bands.Low[4] = 0.3; },
         "Invalid VHF SCALE entry!   (f_VHF_min < f_HF_max)"},
        {"VHF off: its limits are not read", [](TBandEntries& e) { e.bands.Low[4] = 0.9; }, nullptr},
    };
    for (const Case& c : cases) {
        TBandEntries e{standardBands(), 0.04};
        c.change(e);
        const auto got = CheckBandEntries(e, standardBands(), TimeFreqBandMessages());
        if (c.text) {
            EXPECT_EQ(got.value_or("accepted"), c.text) << c.what;
        } else {
            EXPECT_FALSE(got) << c.what << ": " << *got;
        }
    }
}

// The first callback plays the dialog: true is OK, false is Cancel. Refused entries go to the
// second callback as a text and the dialog is shown again; the bands, the limit and its option
// change only once entries pass.
TEST(TfBandLimits, StoresOnlyWhatPassesAndTheNuLimitTimes100000) {
    TFrequencyBands bands = standardBands();
    double nu = 0.03;
    // The option holds the n.u. limit times 100000, so 3000 matches the 0.03 above and 0.04 later
    // becomes 4000.
    int32_t co71 = 3000;
    std::vector<std::string> refusals;
    int shown = 0;
    // First a refused entry, then Cancel: nothing changes.
    bool stored = EditBandLimits(bands, nu, co71, 100000, TimeFreqBandMessages(),
                                 [&](TBandEntries& e) {
                                     // The second showing is cancelled, which ends the loop after
                                     // one refusal.
                                     if (++shown > 1) return false;
                                     // LF from 0.2 to 0.15 is reversed and gets refused. The n.u.
                                     // limit is changed along with it to show that a valid value
                                     // is not stored when another entry fails.
                                     e.bands.Low[2] = 0.2, e.nuLimit = 0.04;
                                     return true;
                                 },
                                 [&](const std::string& t) { refusals.push_back(t); });
    EXPECT_FALSE(stored);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "Invalid LF SCALE entry!   (max<min)");
    EXPECT_DOUBLE_EQ(bands.Low[2], 0.04);
    EXPECT_DOUBLE_EQ(nu, 0.03);
    EXPECT_EQ(co71, 3000);
    // A good entry with the n.u. limit 0.04 Hz.
    stored = EditBandLimits(bands, nu, co71, 100000, TimeFreqBandMessages(),
                            [&](TBandEntries& e) { e.nuLimit = 0.04; return true; }, [](const std::string&) {});
    EXPECT_TRUE(stored);
    EXPECT_EQ(co71, 4000);
}

namespace {
// Holds the axis pairs and the option set that the scale functions read and write. References into
// a std::map stay valid when other pairs are added, so a pair handed out earlier can still be
// used.
struct Store {
    std::map<TfScalePair, TAxisPair> pairs;
    TOptionSet co{};
    TfPairs fn() {
        return [this](TfScalePair p) -> TAxisPair& { return pairs[p]; };
    }
};
} // namespace

// A branch number selects the dialog, its caption and its rows. Branches 8 and 10 open no dialog,
// and an empty caption means that the window title is left as it was.
TEST(TfAxisScales, BranchesPickTheirDialogs) {
    EXPECT_EQ(ScaleBranch(1).dialog, TfScaleDialog::Scale3d);
    EXPECT_EQ(ScaleBranch(2).caption, "3D Axis Scales");
    EXPECT_EQ(ScaleBranch(3).dialog, TfScaleDialog::Scale2d);
    EXPECT_EQ(ScaleBranch(4).caption, "Freq. Axis Scale");
    EXPECT_EQ(ScaleBranch(5).caption, "Power Axis Scales");
    EXPECT_EQ(ScaleBranch(6).rows[0].autoOption, 187);
    EXPECT_EQ(ScaleBranch(7).dialog, TfScaleDialog::XY);
    EXPECT_EQ(ScaleBranch(9).caption, ""); // the Poincaré branch leaves the caption
    EXPECT_FALSE(ScaleBranch(9).nuPowRow);
    EXPECT_EQ(ScaleBranch(8).dialog, TfScaleDialog::None);
    EXPECT_EQ(ScaleBranch(10).dialog, TfScaleDialog::None);
}

// The steps build on each other: the entries, pairs and options left by one are the start of the
// next. Row 0 is the frequency and row 1 the amplitude, whose copies are scaled by 100 and 100000.
TEST(TfAxisScales, ChecksAndCopies) {
    const TfScaleBranch b = ScaleBranch(1);
    Store s;
    s.pairs[TfScalePair::Freq] = {0, 0.5};
    // These are the automatic flags of the branch's five rows, so all entries start as automatic.
    for (int n : {23, 24, 26, 68, 70}) s.co[n] = 1;
    auto entries = ScaleEntriesFrom(b, s.fn(), s.co);
    ASSERT_EQ(entries.size(), 5u);
    // Equal minimum and maximum are refused.
    entries[0] = {false, 0.3, 0.3};
    EXPECT_EQ(CheckScaleEntries(b, entries, s.fn()).value_or(""), "Invalid FREQUENCY SCALE entry!   (max<min)");
    // An automatic row is not checked, whatever its edits hold.
    entries[0] = {true, 9, 1};
    entries[1] = {true, 5, -5};
    EXPECT_FALSE(CheckScaleEntries(b, entries, s.fn()));
    // Frequency automatic: C 10 and C 11 still get the limits x 100.
    StoreScaleEntries(b, entries, s.fn(), s.co);
    // The copies come from the stored pair 0 to 0.5, giving 0 and 50. The 9 and 1 left in the
    // automatic row would have given 900 and 100.
    EXPECT_EQ(s.co[10], 0);
    EXPECT_EQ(s.co[11], 50);
    EXPECT_EQ(s.co[23], 1);
    // 0.000004 x 100000 = 0.4 rounds to 0.
    entries[1] = {false, 0.000004, 2};
    ASSERT_FALSE(CheckScaleEntries(b, entries, s.fn()));
    StoreScaleEntries(b, entries, s.fn(), s.co);
    EXPECT_EQ(s.co[24], 0);
    EXPECT_EQ(s.co[12], 0);
    EXPECT_EQ(s.co[13], 200000);
    // The pair keeps the exact limit even though its integer copy was rounded to 0.
    EXPECT_DOUBLE_EQ(s.pairs[TfScalePair::Amp].min, 0.000004);
    // 21474.84 x 100000 does not fit 32 bits: refused with the largest value that does.
    entries[1] = {false, 0, 21474.84};
    // 21474.84 x 100000 = 2147484000 exceeds the 32-bit maximum 2147483647, while 21474.836 gives
    // 2147483600 and fits.
    EXPECT_EQ(CheckScaleEntries(b, entries, s.fn()).value_or(""),
              "Invalid Amplitude Spectrum SCALE entry!   (too large: at most 21474.836)");
    entries[1] = {false, 0, 21474.83};
    EXPECT_FALSE(CheckScaleEntries(b, entries, s.fn()));
}

// The negative starting values could not come from the limits used here, so finding them unchanged
// proves that no copy was written.
TEST(TfAxisScales, CopiesOnlyWhenManualInTheOtherBranches) {
    Store s;
    s.pairs[TfScalePair::Freq] = {0, 0.4};
    s.co[10] = -7, s.co[11] = -7;
    const TfScaleBranch con = ScaleBranch(3);
    StoreScaleEntries(con, {{true, 0, 0.4}}, s.fn(), s.co);
    EXPECT_EQ(s.co[10], -7); // automatic in the 2-D dialog: no copies
    StoreScaleEntries(con, {{false, 0.01, 0.45}}, s.fn(), s.co);
    EXPECT_EQ(s.co[10], 1);
    EXPECT_EQ(s.co[11], 45);
    EXPECT_EQ(s.co[23], 0);
    // Spectral results: both rows' copies only when the CCV row is manual.
    const TfScaleBranch res = ScaleBranch(7);
    s.co[197] = s.co[249] = -1;
    // The CCV row is automatic, so the copies stay at -1, yet the manual ratio limits do reach
    // their pair. The next call depends on that.
    StoreScaleEntries(res, {{false, 0.5, 4.5}, {true, 0, 0}}, s.fn(), s.co);
    EXPECT_EQ(s.co[197], -1);
    EXPECT_DOUBLE_EQ(s.pairs[TfScalePair::Ratio].max, 4.5);
    // The ratio row is now automatic and its zeros are ignored. Its copies come from the 0.5 and
    // 4.5 stored by the call before, which is why option 198 becomes 4 and not 0.
    StoreScaleEntries(res, {{true, 0, 0}, {false, 10, 30.5}}, s.fn(), s.co);
    EXPECT_EQ(s.co[197], 0);  // rounded 0.5 -> 0 (halves to even)
    EXPECT_EQ(s.co[198], 4);  // 4.5 -> 4
    EXPECT_EQ(s.co[249], 10);
    EXPECT_EQ(s.co[250], 30); // 30.5 -> 30
}

// The callback records the entries at each showing, so the second record reveals what the dialog
// was reopened with after the refusal.
TEST(TfAxisScales, RefusalReopensWithTheEntriesAndCancelStoresNothing) {
    Store s;
    s.pairs[TfScalePair::BandPow] = {0, 100};
    for (int n : {175, 178, 181, 184}) s.co[n] = 1;
    const TfScaleBranch b = ScaleBranch(5);
    std::vector<std::string> refusals;
    std::vector<std::vector<TfScaleEntry>> seen;
    const bool stored = EditScales(b, s.fn(), s.co,
                                   [&](std::vector<TfScaleEntry>& e) {
                                       // Copied before the edit below, so seen[0] holds the
                                       // entries as first offered and seen[1] those kept from the
                                       // refused attempt.
                                       seen.push_back(e);
                                       if (seen.size() == 1) {
                                           // 50 to 20 is reversed, and the row is made manual
                                           // because an automatic one would pass unchecked.
                                           e[1] = {false, 50, 20};
                                           return true;
                                       }
                                       return false; // Cancel at the second showing
                                   },
                                   [&](const std::string& t) { refusals.push_back(t); });
    EXPECT_FALSE(stored);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1][1].automatic); // reopened with what was entered
    EXPECT_DOUBLE_EQ(seen[1][1].min, 50);
    EXPECT_EQ(refusals, std::vector<std::string>{"Invalid Power Spectrum SCALE entry!   (max<min)"});
    EXPECT_DOUBLE_EQ(s.pairs[TfScalePair::BandPow].max, 100);
    // The refused row had been switched to manual, so a flag still at 1 shows that Cancel dropped
    // that change too.
    EXPECT_EQ(s.co[178], 1);
}

// One 3-D form serves several branches in turn, so applying a branch must also undo the captions
// and hidden fields of the one before. The forms are never shown; their widgets are driven
// directly.
TEST(TfScaleDialogs, GreyingRefusalAndCaptions) {
    testing_support::ScriptedUi ui;
    TYScale3dForm d;
    EXPECT_EQ(d.windowTitle(), "Graph Scale");
    d.CheckPYAuto->setChecked(false);
    EXPECT_TRUE(d.PminEdit->isEnabled());
    // A click toggles the box, so this one turns automatic on and greys both edits, and the next
    // one frees them again.
    d.CheckPYAuto->click();
    EXPECT_FALSE(d.PminEdit->isEnabled());
    EXPECT_FALSE(d.PmaxEdit->isEnabled());
    d.CheckPYAuto->click();
    EXPECT_TRUE(d.PmaxEdit->isEnabled());
    // Typing 6 as the maximum frequency.
    d.ApplyBranch(ScaleBranch(1));
    d.Fill(ScaleBranch(1), {{false, 0, 0.5}, {true, 0, 1}, {true, 0, 1}, {true, 0, 1}, {true, 0, 1}});
    d.FmaxEdit->setText("6");
    // The frequency maximum is tested when OK is clicked, and the 6 is refused with a message of
    // its own rather than the one for reversed limits.
    d.OKBtn->click();
    EXPECT_EQ(ui.lastText(), "Invalid Frequency MAXIMUM entry!");
    EXPECT_EQ(d.windowTitle(), "3D Axis Scales");
    // The Poincaré branch relabels; the next branch gets the design captions back.
    d.ApplyBranch(ScaleBranch(9));
    EXPECT_EQ(d.Label1->text(), "SD1,");
    // isHidden reports an explicit hide even though the form is not on screen; isVisible would be
    // false for every field here and prove nothing.
    EXPECT_TRUE(d.pANELfREQ->isHidden());
    EXPECT_TRUE(d.NUPminEdit->isHidden());
    d.ApplyBranch(ScaleBranch(5));
    EXPECT_EQ(d.Label1->text(), "AMPLITUDE");
    EXPECT_EQ(d.Label20->text(), "POWER");
    EXPECT_EQ(d.Label3->text(), "POWER");
    EXPECT_EQ(d.Label2->text(), "[ms]");
    EXPECT_EQ(d.AminEdit->decimals(), 0);
    EXPECT_FALSE(d.NUPminEdit->isHidden());

    TYScale2dForm d2;
    EXPECT_EQ(d2.windowTitle(), "YScale2dForm");
    d2.ApplyBranch(ScaleBranch(3));
    EXPECT_EQ(d2.windowTitle(), "Freq. Axis Scale");
    // Here the box is set by code and not clicked, and the edits must grey all the same.
    d2.CheckAuto->setChecked(true);
    EXPECT_FALSE(d2.minEdit->isEnabled());
    d2.CheckAuto->click();
    EXPECT_TRUE(d2.maxEdit->isEnabled());
}
