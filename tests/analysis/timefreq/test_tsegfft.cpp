#include <QCheckBox>
#include <QLabel>

#include "analysis/core/ConstantRecord.h"
#include "analysis/core/MainFormFixture.h"
#include "analysis/core/Services.h"
#include "analysis/core/UpDown.h"
#include "analysis/timefreq/SegmentFft.h"
#include "analysis/timefreq/TimeFreqDialogs.h"
#include "analysis/timefreq/tSegFFTDlg.h"
#include "platform/ui/NumEdit.h"

using namespace tavrin;

TEST(SegmentFft, PointsFollowTheLengthUpTo2048) {
    // n: the largest power of two not above L; points 2 * 2^n, at most 2048 (n = 10).
    struct Case {
        int length, exponent, points;
    } cases[] = {{32, 5, 64},     {63, 5, 64},      {64, 6, 128},     {600, 9, 1024},
                 {1023, 9, 1024}, {1024, 10, 2048}, {5000, 10, 2048}, {10000, 10, 2048}};
    for (const auto& c : cases) {
        const FftPointChoice f = FftPointsForLength(c.length);
        EXPECT_EQ(f.exponent, c.exponent) << c.length;
        EXPECT_EQ(f.points, c.points) << c.length;
    }
}

TEST(SegmentFft, OverlapStepIsAtLeastOneSecond) {
    struct Case {
        int position;
        bool on;
        int length;
        int step, newPosition, segmentStep;
        bool applies;
        int overlapSeconds;
    } cases[] = {
        // 1 % of 50 s is 0.5 s, which rounds to 0 (half to even): raised to 2 %, 98 % shown.
        {99, true, 50, 2, 98, 2, true, 49},
        {50, true, 300, 50, 50, 50, true, 150},
        // Unticked at 0: the working step is 100, outside 1..99, so only SegmentStep follows.
        {0, false, 300, 100, 0, 100, false, 0},
        // Unticked at 30: SegmentStep 100, no overlap.
        {30, false, 300, 70, 30, 100, true, 0},
        {50, true, 31, 50, 50, 50, false, 16}, // shorter than 32 s: counts and texts wait
    };
    for (const auto& c : cases) {
        const OverlapChoice o = OverlapForPosition(c.position, c.on, c.length);
        EXPECT_EQ(o.step, c.step) << c.position << "/" << c.length;
        EXPECT_EQ(o.position, c.newPosition) << c.position << "/" << c.length;
        EXPECT_EQ(o.segmentStep, c.segmentStep) << c.position << "/" << c.length;
        EXPECT_EQ(o.applies, c.applies) << c.position << "/" << c.length;
        EXPECT_EQ(o.overlapSeconds, c.overlapSeconds) << c.position << "/" << c.length;
    }
}

TEST(tSegFFTDlg, LengthSetsTheFftPointsAndTheOverlapItsStep) {
    testing_support::ScriptedUi ui;
    TtSegFFTDlgForm dlg;
    struct Case {
        const char* length;
        QString points;
        int position;
    } cases[] = {{"32", "64", 5}, {"600", "1024", 9}, {"5000", "2048", 10}};
    for (const auto& c : cases) {
        dlg.tSegEdit->setText(c.length);
        EXPECT_EQ(dlg.LabelFFTdp->text(), c.points) << c.length;
        EXPECT_EQ(dlg.Label6->text(), c.points + ")") << c.length;
        EXPECT_EQ(dlg.UpDown1->position(), c.position) << c.length;
        EXPECT_EQ(dlg.UpDown1->maximum(), c.position) << c.length;
        EXPECT_EQ(dlg.UpDown1->minimum(), 5);
    }
    // Fewer points by the up-down: 2 * 2^9.
    dlg.UpDown1->stepDown();
    EXPECT_EQ(dlg.LabelFFTdp->text(), QString("1024"));
    dlg.UpDown1->setPosition(2);
    EXPECT_EQ(dlg.UpDown1->position(), 5);
    dlg.UpDown2->setPosition(150);
    EXPECT_EQ(dlg.UpDown2->position(), 99);

    // 99 % on 50 s becomes 98 %.
    dlg.CheckOL->setChecked(true);
    dlg.tSegEdit->setText("50");
    EXPECT_EQ(dlg.UpDown2->position(), 98);
    EXPECT_EQ(dlg.LabelOL->text(), QString("98"));
    EXPECT_EQ(dlg.Label7->text(), QString("(49 s)"));
    EXPECT_EQ(SegmentStep, 2);

    // Unticked at position 0: only the step changes.
    dlg.LabelNS->setText("untouched");
    dlg.UpDown2->setPosition(0);
    dlg.CheckOL->setChecked(false);
    EXPECT_EQ(SegmentStep, 100);
    EXPECT_EQ(dlg.LabelNS->text(), QString("untouched"));
    EXPECT_FALSE(dlg.UpDown2->isEnabled());

    // A length outside 32 .. 10000 is refused by OK.
    dlg.tSegEdit->setText("31");
    dlg.setResult(QDialog::Rejected);
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(ui.lastText(), "Invalid TIME SEGMENT entry!\r\n(TIME SEGMENT must be in the range of 32 to 10000)");
}

class LongTermSegmentsTest : public MainFormFixture {};

// On an h:m:s axis the "Time Segment:" readout shows a length as the rest of the main window shows
// a duration (0:5:0), while the dialog is open as after it.
TEST_F(LongTermSegmentsTest, ReadoutKeepsOneFormWhileTheDialogIsOpen) {
    RegisterTimeFreqDialogs();
    TMainForm form;
    CreateStartupDialogs(&form);
    SegmentLength = 300;
    DrawConstantRecord(form, 1151);
    TimeAxisHMS = true;
    form.writeSegmentReadouts();
    EXPECT_EQ(form.readout("TsegLabel"), QString("0:5:0"));
    QString whileOpen;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& t = static_cast<TtSegFFTDlgForm&>(d);
        t.tSegEdit->setText("400");
        whileOpen = form.readout("TsegLabel");
        t.OKBtnClick();
        return t.result();
    });
    form.TimeSegments1Click();
    EXPECT_EQ(whileOpen, QString("0:6:40"));
    EXPECT_EQ(form.readout("TsegLabel"), QString("0:6:40"));
    TimeAxisHMS = false;
    ForgetStartupDialogs(); // they go with the form
}

TEST_F(LongTermSegmentsTest, RefusedCountShowsTheDialogAgainWithTheRefusedLength) {
    RegisterTimeFreqDialogs();
    TMainForm form;
    CreateStartupDialogs(&form);
    SegmentLength = 300;
    SegmentOverlap = 50;
    SegmentOverlapOn = false;
    DrawConstantRecord(form, 1151); // 575.5 s
    MaxSegments = 10;
    ASSERT_TRUE(StartupDialog("TtSegFFTDlgForm"));

    std::vector<QString> shownLength;
    // 50 s with 50 % overlap: starts every 25 s from 0 to 525, 22 segments, more than 10.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& t = static_cast<TtSegFFTDlgForm&>(d);
        shownLength.push_back(t.tSegEdit->text());
        EXPECT_EQ(t.UpDown2->position(), 50); // 100 - 50
        t.tSegEdit->setText("50");
        t.CheckOL->setChecked(true);
        t.OKBtnClick();
        return t.result();
    });
    // 100 s every 50 s: starts 0 .. 450, 10 segments; 2 * 64 FFT points.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& t = static_cast<TtSegFFTDlgForm&>(d);
        shownLength.push_back(t.tSegEdit->text());
        EXPECT_EQ(t.LabelNS->text(), QString("22"));
        t.tSegEdit->setText("100");
        t.OKBtnClick();
        return t.result();
    });
    form.TimeSegments1Click();
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{"Total number of Time Segments in the record must be less than 10!"});
    EXPECT_EQ(shownLength, (std::vector<QString>{"300", "50"}));
    EXPECT_EQ(SegmentLength, 100);
    EXPECT_TRUE(SegmentOverlapOn);
    EXPECT_EQ(SegmentOverlap, 50);
    EXPECT_EQ(SegmentStep, 50);
    EXPECT_EQ(SegmentCount, 10);
    EXPECT_EQ(FftPoints, 128);
    EXPECT_EQ(CommonOptions[205], 128);
    EXPECT_EQ(form.readout("PageLabel"), QString("50% (50 s)"));
    EXPECT_EQ(form.readout("Label29"), QString("10"));
    EXPECT_EQ(form.readout("TsegLabel"), QString("100"));

    // Unticking at 30 % while the dialog is open shows "None" at once; Cancel puts the stored
    // settings back in the readouts.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& t = static_cast<TtSegFFTDlgForm&>(d);
        t.UpDown2->setPosition(30);
        t.CheckOL->setChecked(false);
        EXPECT_EQ(form.readout("PageLabel"), QString("None"));
        EXPECT_EQ(SegmentStep, 100);
        return int(QDialog::Rejected);
    });
    form.TimeSegments1Click();
    EXPECT_EQ(SegmentStep, 50);
    EXPECT_EQ(form.readout("PageLabel"), QString("50% (50 s)"));
    ForgetStartupDialogs();
}
