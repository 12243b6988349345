// The FFT window under xvfb on the two-sine record (FFTFixture.h): results, ratio labels, display
// commands and what they store, the logarithmic scale, the results grid's dragging, the cursor
// read-outs, the axis-scale, band-limit and smoothing-index dialogs. Expected numbers are the hand
// calculations of test_fft_calc.cpp.
#include <QAction>
#include <QImage>
#include <cstdlib>
#include <numbers>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FFTFixture.h"
#include "analysis/frame/AreaDlg.h"
#include "analysis/spectral/FFTAn.h"
#include "analysis/spectral/SmDlg.h"
#include "analysis/spectral/YscAR.h"
#include "analysis/spectral/YscSpect.h"
#include "platform/chart/Chart.h"
#include "platform/sipr/Sipr.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"

using namespace tavrin;
using testing_support::ScriptedUi;

namespace {

// ui stands in for the user: messages are recorded, and each dialog that opens takes the next
// entry of dialogHandlers, whose return value is the dialog's result, 1 for OK and 2 for Cancel.
// SetUp loads the record and options before a test constructs its form.
class FFTWindowTest : public ::testing::Test {
protected:
    void SetUp() override { fft_fixture::LoadWindowFixture(); }
    ScriptedUi ui;
};

// Brings a label's text into the byte string that the expected values are written in.
std::string text(QLabel* l) {
    return platform::ui::toAnsi(l->text());
}

} // namespace

// Constructing the form is enough to run the analysis: the global results, the labels, the grid
// and the chart are filled without show() or a command.
TEST_F(FFTWindowTest, OpensWithTheBandResultsAndRatios) {
    TFFTAnForm form(nullptr);
    ASSERT_TRUE(form.Created());
    EXPECT_EQ(form.windowTitle(), "FFT");
    // 1000 samples lie in the selection, but the transform takes only the first 512. The chart
    // title therefore ends at 512 x 0.5 s = 256 s, not at the end of the selection.
    EXPECT_EQ(FFTSampleCount, 512);
    EXPECT_EQ(AnalysedCount, 1000);
    EXPECT_TRUE(AnalysisDone[adFft]);
    EXPECT_NEAR(FFTResults.Power[2], 156.25, 156.25e-5);
    EXPECT_NEAR(FFTResults.Power[3], 39.0625, 39.0625e-5);
    EXPECT_NEAR(FFTBandArea[2], 156.25, 156.25e-5);
    EXPECT_EQ(text(form.LabelLFHF), "4.0000");
    EXPECT_EQ(text(form.Label18), "0.8000");
    EXPECT_EQ(text(form.Label17), "0.2000");
    EXPECT_EQ(text(form.LabelCCVLF), "1.4706");
    EXPECT_EQ(text(form.LabelCCVHF), "0.7353");
    EXPECT_EQ(form.ChartFFT->title(), "Analysis from 0.0 s to 256.0 s");
    EXPECT_EQ(form.ChartFoot, "(512 data points, Rectangular Window, res.=0.003906 Hz/line)");
    EXPECT_EQ(form.ChartFFT->leftAxis().title(), "Power Spectral Density (sec*sec/Hz)");
    // Limits stored as floats label without their artefacts, grouped by thousands.
    EXPECT_EQ(form.ChartFFT->leftAxis().labelText(double(0.04f)), "0.04");
    EXPECT_EQ(form.ChartFFT->leftAxis().labelText(12345.678901), "12,345.6789");
    EXPECT_EQ(form.ResultsGrid->rowCount(), 7);
    EXPECT_EQ(form.ResultsGrid->item(3, 3)->text(), "156.250");
    EXPECT_FALSE(form.ResultsGrid->isHidden());
    EXPECT_EQ(form.ResultsGrid->pos(), QPoint(20, 30));
    // One bar for each spectrum line, 0 to 255.
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 256u);
    EXPECT_TRUE(ui.messages.empty());
}

// Band power has no meaning in decibels, so the grid, the ratio panel, the n.u. commands and the
// axis-scale commands go away together. Only the choice of the logarithm's type stays open, and
// returning to the linear scale brings the grid, the panel and the power back.
TEST_F(FFTWindowTest, LogarithmicScaleHidesGridAndPanelAndGreysCommands) {
    TFFTAnForm form(nullptr);
    form.sbLogClick();
    EXPECT_TRUE(form.ResultsGrid->isHidden());
    EXPECT_TRUE(form.Panel10->isHidden());
    EXPECT_FALSE(form.button("sbNU")->isEnabled());
    EXPECT_FALSE(form.action("Units1")->isEnabled());
    EXPECT_FALSE(form.button("sbYscale")->isEnabled());
    EXPECT_FALSE(form.action("AxisScale1")->isEnabled());
    EXPECT_TRUE(form.LogType1->menuAction()->isEnabled());
    EXPECT_EQ(CommonOptions[16], 2);
    EXPECT_EQ(form.ChartFFT->leftAxis().title(), "Power Spectral Density");
    // "&Relative" selects decibels below the maximum.
    EXPECT_EQ(form.FFTAnalysis1.LogType(), ltAbsolute);
    // Under ltAbsolute the values are decibels below the maximum, so the highest line reads 0.
    EXPECT_NEAR(form.FFTAnalysis1.ResultSpectrum.MaxValue, 0, 1e-9);
    // The command and the enumerator have opposite names: the button for the absolute scale sets
    // ltRelative. Go by this pairing when changing either of them.
    form.sbAbsClick();
    EXPECT_EQ(form.FFTAnalysis1.LogType(), ltRelative);
    EXPECT_TRUE(form.action("Absolute1")->isChecked());
    form.sbLinClick();
    EXPECT_FALSE(form.ResultsGrid->isHidden());
    EXPECT_FALSE(form.Panel10->isHidden());
    EXPECT_NEAR(FFTResults.Power[2], 156.25, 156.25e-5);
}

// A failed transform must leave the previous results, labels and bars as they were, so new values
// may replace them only after the computation has succeeded.
TEST_F(FFTWindowTest, LibraryFailureKeepsTheLastDisplay) {
    TFFTAnForm form(nullptr);
    // A copy, because FFTResults is the global that the next command would overwrite.
    const TBandResults before = FFTResults;
    const std::size_t bars = form.ChartFFT->findSeries("Series1")->count();
    // The injected failure strikes one computation only: the switch to amplitude fails and the
    // later sbPClick succeeds.
    platform::sipr::InjectFailure(platform::sipr::StsNoMem);
    form.sbAClick();
    EXPECT_EQ(ui.lastText(), "RealFFTNip: Out of memory");
    EXPECT_EQ(FFTResults.Power, before.Power);
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), bars);
    EXPECT_EQ(text(form.LabelLFHF), "4.0000");
    form.sbPClick(); // works again
    EXPECT_NEAR(FFTResults.Power[2], 156.25, 156.25e-5);
}

// The plot choice lives in options 20 (bars) and 21 (line), not in the form. The inner scope
// destroys the first form, so the second can know the choice only from the options.
TEST_F(FFTWindowTest, BothIsStoredAndTheNextWindowOpensWithBoth) {
    {
        TFFTAnForm form(nullptr);
        form.Both1Click();
        EXPECT_EQ(CommonOptions[20], 1);
        EXPECT_EQ(CommonOptions[21], 1);
        EXPECT_TRUE(form.action("Both1")->isChecked());
    }
    TFFTAnForm next(nullptr);
    EXPECT_TRUE(next.button("sbBarPlot")->isChecked());
    EXPECT_TRUE(next.button("sbLinePlot")->isChecked());
    EXPECT_EQ(next.ChartFFT->findSeries("Series2")->count(), 256u);
    next.Bar1Click(); // bars toggled off, line off
    EXPECT_EQ(CommonOptions[20], 0);
    EXPECT_EQ(CommonOptions[21], 0);
    EXPECT_TRUE(next.action("None1")->isChecked());
}

TEST_F(FFTWindowTest, DraggedGridKeepsItsPlaceAfterAKindChange) {
    TFFTAnForm form(nullptr);
    // The grab point (5, 5) is where the mouse holds the grid. The move to (15, 10) shifts it by
    // (10, 5), and the release at (25, 35) counts as one more move, by (20, 30).
    form.ShapeMouseDown(QPoint(5, 5));
    form.ShapeMouseMove(QPoint(15, 10));
    form.ShapeMouseUp(QPoint(25, 35));
    // Positions are the grid's own: each event moves it by its distance from the grab point.
    EXPECT_EQ(form.ResultsGrid->pos(), QPoint(20 + 10 + 20, 30 + 5 + 30));
    // The final place is kept in options 89 and 90, from which the grid has to take it again after
    // the change to amplitude has renewed its contents.
    EXPECT_EQ(CommonOptions[89], 50);
    EXPECT_EQ(CommonOptions[90], 65);
    form.sbAClick();
    EXPECT_EQ(form.ResultsGrid->pos(), QPoint(50, 65));
    EXPECT_EQ(form.ResultsGrid->item(0, 3)->text(), "  Power (ms)  ");
}

TEST_F(FFTWindowTest, ReadoutsComeFromTheSpectrumAndAreZeroOutside) {
    TFFTAnForm form(nullptr);
    // The form needs a size and a round of events before plotRect gives a usable area for the last
    // part of the test.
    form.resize(1100, 700);
    form.show();
    QCoreApplication::processEvents();
    // A point outside the plot clears the read-outs to 0 and marks the cross as absent with CrossX
    // = -1.
    form.ChartMouseMove(QPoint(-5, -5));
    EXPECT_EQ(text(form.freqLabel), "0");
    EXPECT_EQ(text(form.SpectrumLabel), "0");
    EXPECT_EQ(form.CrossX, -1);
    // The read-out at line 26 (0.1015625 Hz): the power 0.04, taken from the spectrum itself.
    const TSpectrumReadout& r = form.readout();
    const TReadoutTexts t = SpectrumReadoutAt(r, 26.5 / 256);
    EXPECT_EQ(t.frequency, "0.104");
    EXPECT_EQ(t.spectrum, "0.040000");
    EXPECT_EQ(SpectrumReadoutAt(r, 2.0).spectrum, "0.000000");
    const QRectF plot = form.ChartFFT->plotRect();
    form.ChartMouseMove(plot.center().toPoint());
    EXPECT_NE(form.CrossX, -1);
    EXPECT_NE(text(form.freqLabel), "0");
}

TEST_F(FFTWindowTest, ScreenshotShowsBarsAreasAndGrid) {
    TFFTAnForm form(nullptr);
    form.Both1Click();
    form.Smooth1Click();
    form.resize(1200, 750);
    form.show();
    // Several rounds, because handling layout and paint events can queue further ones.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const QImage shot = form.grab().toImage();
    // VX_SCREENSHOT_DIR keeps the picture for a look.
    if (const char* d = std::getenv("VX_SCREENSHOT_DIR")) shot.save(QString::fromLocal8Bit(d) + "/fft_window.png");
    // The LF peak's red bar reaches well above the plot's lower edge.
    const QRectF plot = form.ChartFFT->plotRect();
    // plotRect and toPixel give positions within the chart, but the picture is of the whole form,
    // so the chart's origin is added to both coordinates.
    const QPoint origin = form.ChartFFT->mapTo(&form, QPoint(0, 0));
    const double x = form.ChartFFT->toPixel(QPointF(26.0 / 256, 0)).x() + origin.x();
    int dark = 0;
    // Starts 30 % below the plot's top and goes down to its lower edge. Of these 70 % of the
    // height, red must fill more than 30 %, which leaves room for grid lines or a curve crossing
    // the bar.
    for (int y = static_cast<int>(plot.top() + plot.height() * 0.3); y < plot.bottom(); ++y)
        if (QColor(shot.pixel(static_cast<int>(x), y + origin.y())).red() > 150 &&
            QColor(shot.pixel(static_cast<int>(x), y + origin.y())).green() < 100)
            ++dark;
    EXPECT_GT(dark, plot.height() * 0.3);
    EXPECT_FALSE(form.ResultsGrid->isHidden());
}

// An index entered in the dialog has to reach three places: FFTState, the spin box and option 43.
// The smoothed curve is then computed with it.
TEST_F(FFTWindowTest, SmoothingIndexDialogAndSpin) {
    TFFTAnForm form(nullptr);
    TSmDlgForm dlg;
    // The handler runs while SeyIndex1Click has the dialog open, so it can check the index offered
    // (10) before it enters a new one.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& sm = static_cast<TSmDlgForm&>(d);
        EXPECT_EQ(sm.windowTitle(), "Smooth Index");
        EXPECT_EQ(sm.Label3->text(), "Index");
        EXPECT_EQ(sm.IndexEdit->text(), "10");
        sm.IndexEdit->setText("3");
        return 1;
    });
    form.SeyIndex1Click();
    EXPECT_EQ(FFTState.SmoothIndex, 3);
    EXPECT_EQ(form.SpinEdit1->value(), 3);
    EXPECT_EQ(CommonOptions[43], 3);
    form.Smooth1Click();
    // k = 3 drops three lines at each end of the 256.
    EXPECT_EQ(form.ChartFFT->findSeries("Series7")->count(), 256u - 6);
    EXPECT_TRUE(form.SmoothLabel->isVisibleTo(&form));
    form.Smoothed1Click();
    EXPECT_EQ(CommonOptions[44], 1);
    EXPECT_NEAR(FFTResults.Power[2], 156.25, 1e-3);
}

// Smoothed band values with k = 10 (the default): the scan starts at line 10 (10/256 Hz = 0.039 Hz),
// above ULF (0 - 0.003 Hz); that band takes line 10 alone, so its row shows "max Freq." 0.039 and no
// area. VLF (0.003 - 0.04 Hz) ends with the same line.
TEST_F(FFTWindowTest, SmoothedBandsBelowTheFirstLineShowThatLine) {
    // A 0.03 Hz wave gives the lines around line 10 a value.
    auto& rr = Resampled().ResampledRR;
    for (int i = 0; i < 1000; ++i) rr[i] += static_cast<float>(15 * std::sin(2 * std::numbers::pi * 0.03 * 0.5 * i));
    TFFTAnForm form(nullptr);
    ASSERT_EQ(FFTState.SmoothIndex, 10);
    form.Smoothed1Click();
    // Rows 1 and 2 are ULF and VLF, as row 0 is the heading.
    for (int row : {1, 2}) {
        SCOPED_TRACE(form.ResultsGrid->item(row, 0)->text().toStdString());
        EXPECT_EQ(form.ResultsGrid->item(row, 2)->text(), "0.039");
        EXPECT_EQ(form.ResultsGrid->item(row, 3)->text(), "0.000");
    }
    EXPECT_DOUBLE_EQ(FFTResults.PeakFreq[0], 10.0 / 256);
}

// The accepted range is 1 to 100, both ends included: 0 and 101 each give one message, and 100
// closes the dialog with result 1.
TEST(SmDlg, IndexOutsideOneToHundredIsRefused) {
    ScriptedUi ui;
    TSmDlgForm dlg;
    for (const char* entry : {"0", "101"}) {
        dlg.IndexEdit->setText(entry);
        dlg.OKBtnClick();
        EXPECT_EQ(ui.lastText(), "Invalid entry!") << entry;
    }
    EXPECT_EQ(ui.messages.size(), 2u);
    dlg.IndexEdit->setText("100");
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), 1);
}

// ---- Axis scale ---------------------------------------------------------------------------------------

TEST_F(FFTWindowTest, AxisScaleStoresFrequencyPairAndRefusesBadEntries) {
    // Entries are stored only when the whole dialog passes. A refused entry brings a message and
    // then the dialog again, which is why the later parts queue two handlers for one click.
    TFFTAnForm form(nullptr);
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& y = static_cast<TYscSpectForm&>(d);
        EXPECT_EQ(y.windowTitle(), " Axis Scale");
        y.CheckXauto->setChecked(false);
        y.minEdit->setText("0.00");
        y.maxEdit->setText("0.50");
        return 1;
    });
    form.YAxisScaleClick();
    EXPECT_EQ(CommonOptions[23], 0);
    EXPECT_EQ(CommonOptions[10], 0);
    // The frequency limits are stored in hundredths of a hertz, 0.50 as 50. Option 23 at 0
    // switches the automatic scale off.
    EXPECT_EQ(CommonOptions[11], 50);
    EXPECT_DOUBLE_EQ(form.ChartFFT->bottomAxis().maximum(), 0.5);

    // min = max: refused, Retry shows the entry, Cancel keeps the old limits.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& y = static_cast<TYscSpectForm&>(d);
        y.minEdit->setText("0.30");
        y.maxEdit->setText("0.30");
        return 1;
    });
    std::string shown;
    // The second handler sees the dialog as it comes back after Retry. It must still show the
    // refused 0.30, not the stored limit, and leaving with 2 keeps the options unchanged.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        shown = static_cast<TYscSpectForm&>(d).minEdit->text().toStdString();
        return 2;
    });
    form.YAxisScaleClick();
    EXPECT_EQ(ui.lastText(), "Invalid X SCALE entry!   (max<min)");
    EXPECT_EQ(ui.messages.back().buttons, platform::ui::BtnRetry);
    EXPECT_EQ(shown, "0.30");
    EXPECT_EQ(CommonOptions[10], 0);
    EXPECT_EQ(CommonOptions[11], 50);

    // A limit that does not fit its option.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& y = static_cast<TYscSpectForm&>(d);
        y.CheckPYAuto->setChecked(false);
        y.PminEdit->setText("0");
        // Power limits are stored times 100000, so 30000 would need 3000000000, more than a signed
        // 32-bit number holds. It is refused, and options 26 and 30 keep their values.
        y.PmaxEdit->setText("30000");
        return 1;
    });
    ui.dialogHandlers.push_back([](QDialog&) { return 2; });
    form.YAxisScaleClick();
    EXPECT_EQ(ui.lastText(), "Invalid MAXIMUM entry!");
    EXPECT_EQ(CommonOptions[26], 1);
    EXPECT_EQ(CommonOptions[30], 0);
}

// One check box serves both units: option 24 is for absolute values and 68 for n.u., and they
// change together.
TEST_F(FFTWindowTest, AutoscaleBoxesSetBothUnits) {
    TFFTAnForm form(nullptr);
    form.CheckBox2->setChecked(false);
    form.CheckBox2Click();
    EXPECT_EQ(CommonOptions[24], 0);
    EXPECT_EQ(CommonOptions[68], 0);
}

// ---- Band limits --------------------------------------------------------------------------------------

TEST_F(FFTWindowTest, BandDialogAllOffIsRefusedAndComesBackGreyed) {
    TFFTAnForm form(nullptr);
    const TFrequencyBands before = FrequencyBands;
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& a = static_cast<TAreaDlgForm&>(d);
        EXPECT_EQ(a.windowTitle(), "Area Limits");
        // With every band off there would be nothing to compute, so OK is refused.
        for (QCheckBox* c : a.CheckInt) c->setChecked(false);
        return 1;
    });
    // Starts as false so that the test also fails when the dialog is not opened a second time and
    // the handler never runs.
    bool greyed = false;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& a = static_cast<TAreaDlgForm&>(d);
        // Set first and then narrowed band by band: it stays true only if each box is still
        // unchecked and both of its limits are greyed.
        greyed = true;
        for (int b = 0; b < 5; ++b)
            greyed = greyed && !a.CheckInt[b]->isChecked() && !a.fminEdit[b]->isEnabled() && !a.fmaxEdit[b]->isEnabled();
        return 2;
    });
    form.AreaLimitsClick();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.front().text, "Invalid 'ENABLED' entry!");
    EXPECT_EQ(ui.messages.front().kind, platform::ui::MsgKind::Error);
    EXPECT_TRUE(greyed);
    EXPECT_EQ(FrequencyBands.Enabled, before.Enabled);
}

// A disabled band still takes part in the overlap check: ULF is off but ends at 0.05, so VLF
// starting at 0.003 is refused. Raising VLF to 0.05 passes, since bands may touch.
TEST_F(FFTWindowTest, BandDialogOverlapWithADisabledBandAndStoring) {
    TFFTAnForm form(nullptr);
    FrequencyBands.Enabled[0] = false;
    FrequencyBands.High[0] = 0.05;
    // Accepts the dialog as it opens, which triggers the refusal; the next handler makes the
    // correction.
    ui.dialogHandlers.push_back([](QDialog&) { return 1; });
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& a = static_cast<TAreaDlgForm&>(d);
        a.fminEdit[1]->setText("0.0500");
        a.fmaxEdit[1]->setText("0.0600");
        // VLF now ends at 0.06, so the start of LF has to move up with it or the pair would
        // overlap.
        a.fminEdit[2]->setText("0.0600");
        a.VLFEdit->setText("0.0300");
        return 1;
    });
    form.AreaLimitsClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Invalid VLF SCALE entry!   (f_VLF_min < f_ULF_max)");
    EXPECT_EQ(FrequencyBands.Low[1], 0.05);
    EXPECT_EQ(FrequencyBands.Low[2], 0.06);
    EXPECT_EQ(FrequencyBands.High[0], 0.05); // the disabled band keeps its limits
    EXPECT_DOUBLE_EQ(FFTState.NuLimit, 0.03);
    // The n.u. limit is stored times 100000: 0.03 becomes 3000.
    EXPECT_EQ(CommonOptions[71], 3000);
}

// The two tables differ in the padding of the names: BandNameMessages fills LF up to three
// characters, giving two blanks after "Invalid", while FFTBandMessages does not.
TEST(BandLimits, MessageTablesOfTheWindows) {
    const TBandMessages fft = FFTBandMessages();
    EXPECT_EQ(fft.maxMin[2], "Invalid LF SCALE entry!   (max<min)");
    EXPECT_EQ(fft.overlap[3], "Invalid HF SCALE entry!   (f_HF_min < f_LF_max)");
    EXPECT_EQ(fft.overlap[4], "Invalid VHF SCALE entry!   (f_VHF_min < f_HF_max)");
    const TBandMessages named = BandNameMessages();
    EXPECT_EQ(named.maxMin[2], "Invalid  LF SCALE entry!   (max<min)");
    EXPECT_EQ(named.overlap[2], "Invalid  LF SCALE entry!   (f_LF_min < f_VLF_max)");
    EXPECT_EQ(named.overlap[1], "Invalid VLF SCALE entry!   (f_VLF_min < f_ULF_max)");
    TBandEntries e{fft_fixture::DefaultBands(), 0.04};
    // Equal limits count as max<min, because a band needs some width.
    e.bands.Low[2] = e.bands.High[2] = 0.1;
    EXPECT_EQ(CheckBandEntries(e, fft_fixture::DefaultBands(), named), "Invalid  LF SCALE entry!   (max<min)");
    // Touching bands pass.
    EXPECT_FALSE(CheckBandEntries(TBandEntries{fft_fixture::DefaultBands(), 0.04}, fft_fixture::DefaultBands(), fft));
}

// The dialog's own OK checks each edit by itself. All five bands are set to 0 to 1 and so overlap,
// yet the first complaint is about the single limit of 6; comparing the bands with each other is
// the work of CheckBandEntries.
TEST(AreaDlg, SingleEditRefusalsAndCompactLayout) {
    ScriptedUi ui;
    TAreaDlgForm dlg;
    for (QCheckBox* c : dlg.CheckInt) c->setChecked(true);
    for (int b = 0; b < 5; ++b) {
        dlg.fminEdit[b]->setText("0");
        dlg.fmaxEdit[b]->setText("1");
    }
    dlg.VLFEdit->setText("0.04");
    dlg.fmaxEdit[2]->setText("6");
    dlg.OKBtnClick();
    EXPECT_EQ(ui.lastText(), "Invalid LF MAXIMUM entry!");
    dlg.fmaxEdit[2]->setText("1");
    dlg.VLFEdit->setText("2");
    dlg.OKBtnClick();
    EXPECT_EQ(ui.lastText(), "Invalid Frequency entry!");
    dlg.CheckInt[2]->setChecked(false);
    EXPECT_FALSE(dlg.fminEdit[2]->isEnabled());
    // The compact layout enables the limits again, even for a band whose box is unchecked.
    dlg.SetCompactLayout(true);
    EXPECT_TRUE(dlg.fminEdit[2]->isEnabled());
}

// ---- Preferences, dialogs' automatic boxes, state from the options ----------------------------------

TEST_F(FFTWindowTest, PreferencesOnlyForCustomAndRedrawInBothCases) {
    TFFTAnForm form(nullptr);
    EXPECT_FALSE(form.action("Preferences1")->isEnabled());
    form.Custom2Click();
    EXPECT_TRUE(form.action("Preferences1")->isEnabled());
    // Both are captured by reference, so changing answer later changes what the installed hook
    // returns.
    int pages = 0, answer = 2;
    SetPreferencesHook([&](int page) {
        EXPECT_EQ(page, 6);
        ++pages;
        return answer;
    });
    // Emptied by hand, so that 256 bars afterwards prove that the chart was drawn again and not
    // merely left alone.
    form.ChartFFT->findSeries("Series1")->clear();
    form.Preferences1Click(); // cancelled: still drawn again
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 256u);
    answer = 1;
    // Moves away from the custom set, so the check below shows that an accepted dialog selects it
    // again.
    ActiveOptionSet = osStandard;
    form.ChartFFT->findSeries("Series1")->clear();
    form.Preferences1Click();
    EXPECT_EQ(ActiveOptionSet, osCustom);
    EXPECT_TRUE(form.action("Custom1")->isChecked());
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 256u);
    EXPECT_EQ(pages, 2);
    // The hook refers to local variables of this test and would outlive them, so it must be
    // removed before the test ends.
    SetPreferencesHook({});
}

// Each automatic box controls its own rows only, and one box covers the absolute and the n.u.
// limits together. The boxes are set from code here, so the greying has to follow their state, not
// a mouse click.
TEST(AxisDialogs, AutomaticBoxesGreyTheirRows) {
    TYscSpectForm y;
    y.CheckAYAuto->setChecked(true);
    y.CheckPYAuto->setChecked(false);
    y.CheckXauto->setChecked(true);
    EXPECT_FALSE(y.AminEdit->isEnabled());
    EXPECT_FALSE(y.NUAmaxEdit->isEnabled());
    EXPECT_TRUE(y.PminEdit->isEnabled());
    EXPECT_TRUE(y.NUPmaxEdit->isEnabled());
    EXPECT_FALSE(y.minEdit->isEnabled());
    y.CheckXauto->setChecked(false);
    EXPECT_TRUE(y.maxEdit->isEnabled());
    TYScARForm ar;
    ar.CheckAYauto->setChecked(true);
    EXPECT_FALSE(ar.NUAminEdit->isEnabled());
    ar.CheckAYauto->setChecked(false);
    EXPECT_TRUE(ar.AmaxEdit->isEnabled());
    EXPECT_EQ(ar.windowTitle(), "Y Axis Scale");
}

TEST(FFTStateOptions, ReadClampsAndNonIncreasingPairsDrawAutomatic) {
    // Starts from all zeros, so only the options set below differ from 0. Option 23 stays 0, which
    // means the frequency axis is not set to automatic.
    TOptionSet co{};
    // Values out of range go to the nearest valid one: 9 becomes 3, -3 becomes 0 and the smoothing
    // index 0 becomes 1.
    co[14] = 9;
    co[15] = -3;
    co[43] = 0;
    co[71] = 4000;
    // Equal limits can't span an axis, so it is drawn automatically although the automatic option
    // is off.
    co[10] = 50;
    co[11] = 50;
    co[26] = 0;
    // Read back divided by 100000, these are the limits 1 and 3.
    co[29] = 100000;
    co[30] = 300000;
    const TFFTState s = ReadFFTState(co);
    EXPECT_EQ(s.SpectrumKind, 3);
    EXPECT_EQ(s.WindowIndex, 0);
    EXPECT_EQ(s.SmoothIndex, 1);
    EXPECT_DOUBLE_EQ(s.NuLimit, 0.04);
    EXPECT_TRUE(FFTFrequencyAxis(s, co).automatic); // 0.5 .. 0.5
    const TAxisRange p = FFTSpectrumAxis(s, co, false);
    EXPECT_FALSE(p.automatic);
    EXPECT_DOUBLE_EQ(p.max, 3);
    // Option 70 is the automatic switch for power in n.u., separate from option 26 for the
    // absolute values.
    co[70] = 1;
    EXPECT_TRUE(FFTSpectrumAxis(s, co, true).automatic);
}

TEST_F(FFTWindowTest, AreaPatternsFootColourAndLabelRoom) {
    // OptionTable is global, so it is put back at the end. Checks in between must be EXPECT and
    // not ASSERT, because a failed ASSERT leaves the test before the last line.
    const auto savedOptions = OptionTable; // later tests expect the fixture's options
    const int patterns[] = {31, 171, 172, 173, 25};
    // Written to all three sets, so the result does not depend on which one is active.
    for (int set = 1; set <= 3; ++set) {
        // patterns holds the option index of each band, in band order. The codes run from 7 for
        // ULF down to 3 for VHF.
        for (int b = 0; b < 5; ++b) OptionTable[set][patterns[b]] = 7 - b; // diagonal cross .. vertical
        OptionTable[set][92] = 0xFF0000;
    }
    TFFTAnForm form(nullptr);
    platform::chart::Chart& c = *form.ChartFFT;
    const Qt::BrushStyle want[] = {Qt::DiagCrossPattern, Qt::CrossPattern, Qt::BDiagPattern, Qt::FDiagPattern,
                                   Qt::VerPattern};
    const char* names[] = {"Series8", "Series3", "Series4", "Series5", "Series9"};
    for (int b = 0; b < 5; ++b) EXPECT_EQ(c.findSeries(names[b])->brushStyle(), want[b]) << names[b];
    // The stored colour has blue in its highest byte, so 0xFF0000 is pure blue and not red.
    EXPECT_EQ(form.ChartFootColor, QColor(0, 0, 255));
    EXPECT_EQ(c.leftAxis().labelsSize(), 40);
    OptionTable = savedOptions;
}

// A band that has no line above 0 shows no peak frequency, not the one of the run before.
TEST_F(FFTWindowTest, BandWithoutAValueShowsNoEarlierPeak) {
    TFFTAnForm form(nullptr);
    // Makes sure there is an earlier peak that could be shown by mistake.
    EXPECT_DOUBLE_EQ(FFTResults.PeakFreq[3], 0.25);
    EXPECT_EQ(form.ResultsGrid->item(4, 2)->text(), "0.250");
    // The HF band moved above the spectrum's last line.
    FrequencyBands.Enabled[4] = false;
    // The spectrum ends at 255/256 Hz, so a band from 1.5 to 1.9 Hz contains no line. Its peak and
    // power must be reset to 0, as there is no line to set them.
    FrequencyBands.Low[3] = 1.5;
    FrequencyBands.High[3] = 1.9;
    form.NarisiFFT();
    EXPECT_EQ(FFTResults.PeakFreq[3], 0);
    EXPECT_EQ(FFTResults.Power[3], 0);
    EXPECT_EQ(form.ResultsGrid->item(4, 2)->text(), "0.000");
}
