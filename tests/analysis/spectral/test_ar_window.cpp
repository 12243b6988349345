// The autoregressive window under xvfb over the two-sine record (LF line at 26/256 Hz, HF line at
// 0.25 Hz): the samples taken, the foot, the peaks, n.u. on and off, the order and axis commands.
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "FFTFixture.h"
#include "analysis/spectral/ARAn.h"
#include "analysis/spectral/SmDlg.h"
#include "analysis/spectral/YscAR.h"
#include "platform/chart/Chart.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Render.h"
#include "platform/ui/NumEdit.h"
#include "support/TestFiles.h"
#include "support/ScriptedUi.h"

using namespace tavrin;
using testing_support::ScriptedUi;

namespace {

class ARWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fft_fixture::LoadWindowFixture();
        ResetARWindowState();
        ARPointsPerHz = 100;
        CommonOptions[71] = 4000;
        CommonOptions[81] = 10;
        CommonOptions[82] = 1;
        CommonOptions[72] = CommonOptions[75] = CommonOptions[78] = 1;
        NormalizedUnits = false;
    }
    ScriptedUi ui;
};

} // namespace

TEST_F(ARWindowTest, ModelsThePowerOfTwoRunOfTheSelection) {
    TARAnForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "Autoregressive Spectrum");
    EXPECT_TRUE(AnalysisDone[adAutoregressive]);
    EXPECT_EQ(ARSampleCount, 512); // 1000 samples selected
    EXPECT_EQ(form.ChartFoot, "(512 data points,   order = 10   res.=0.0100 Hz)");
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 100u);
    // The grid point nearest each line carries the band's peak.
    EXPECT_DOUBLE_EQ(ARResults.PeakFreq[2], 0.10);
    EXPECT_DOUBLE_EQ(ARResults.PeakFreq[3], 0.25);
    EXPECT_GT(ARResults.Power[2], ARResults.Power[3]);
    EXPECT_NEAR(ARResults.TotalPowerNU, 100, 25);
    EXPECT_FALSE(form.LabelLFHF->text().isEmpty());
    EXPECT_EQ(form.ChartFFT->leftAxis().title(), "Power Spectral Density (sec*sec/Hz)");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ARWindowTest, TakesTheSelectionNotTheFFTWindowsCount) {
    // 1024 samples selected; the FFT window left AnalysedCount at 511.
    TResampledSeries& rs = Resampled();
    rs.ResampledRR = fft_fixture::TwoSineRR(1100);
    rs.ResampledCount = 1100;
    AnalysedLast = SelLastSample = 1023;
    AnalysedCount = 511;
    {
        TARAnForm form(nullptr);
        EXPECT_EQ(ARSampleCount, 1024);
    }
    AnalysedLast = SelLastSample = 1022; // one fewer: 512
    TARAnForm form(nullptr);
    EXPECT_EQ(ARSampleCount, 512);
}

TEST_F(ARWindowTest, NormalizedUnitsKeepTheBandValues) {
    TARAnForm form(nullptr);
    const TBandResults abs = ARResults;
    form.Units1Click();
    ASSERT_TRUE(NormalizedUnits);
    EXPECT_EQ(form.ChartFFT->leftAxis().title(), "Normalized Power Spectral Density");
    for (int b = 0; b < 5; ++b) {
        EXPECT_NEAR(ARResults.PowerNU[b], abs.PowerNU[b], 1e-9 * std::max(1.0, abs.PowerNU[b])) << b;
        EXPECT_NEAR(ARResults.Power[b], abs.Power[b], 1e-9 * std::max(1.0, abs.Power[b])) << b;
    }
    // A band switched off has neither a peak nor power.
    FrequencyBands.Enabled[3] = false;
    form.Units1Click();
    EXPECT_EQ(ARResults.PeakFreq[3], 0);
    EXPECT_EQ(ARResults.Power[3], 0);
}

TEST_F(ARWindowTest, OrderCommand) {
    TARAnForm form(nullptr);
    std::string caption, label;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& s = static_cast<TSmDlgForm&>(d);
        caption = s.windowTitle().toStdString();
        label = s.Label3->text().toStdString();
        s.IndexEdit->setText("4");
        return 1;
    });
    form.SeyIndex1Click();
    EXPECT_EQ(caption, "Model Order");
    EXPECT_EQ(label, "Order");
    EXPECT_EQ(CommonOptions[81], 4);
    EXPECT_EQ(form.SpinEdit1->value(), 4);
    EXPECT_EQ(form.ChartFoot, "(512 data points,   order = 4   res.=0.0100 Hz)");

    // Cancel keeps the order and still recomputes (the bands changed meanwhile).
    FrequencyBands.Enabled[2] = false;
    ui.dialogHandlers.push_back([](QDialog&) { return 2; });
    form.SeyIndex1Click();
    EXPECT_EQ(CommonOptions[81], 4);
    EXPECT_EQ(ARResults.Power[2], 0);

    // The spin edit sets the order at once.
    form.SpinEdit1->setValue(12);
    EXPECT_EQ(CommonOptions[81], 12);
    EXPECT_EQ(ARModel.order, 12);
}

TEST_F(ARWindowTest, AxisScaleCommand) {
    CommonOptions[72] = CommonOptions[75] = 0;
    TARAnForm form(nullptr);
    // Automatic sets both PSD switches.
    ui.dialogHandlers.push_back([](QDialog& d) {
        static_cast<TYScARForm&>(d).CheckAYauto->setChecked(true);
        return 1;
    });
    form.YAxisScaleClick();
    EXPECT_EQ(CommonOptions[72], 1);
    EXPECT_EQ(CommonOptions[75], 1);
    EXPECT_TRUE(form.CheckYAuto->isChecked());

    // min = max refused; Retry reopens, Cancel stores nothing.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& y = static_cast<TYScARForm&>(d);
        y.CheckAYauto->setChecked(false);
        y.AminEdit->setText("0.5");
        y.AmaxEdit->setText("0.5");
        return 1;
    });
    ui.dialogHandlers.push_back([](QDialog&) { return 2; });
    form.YAxisScaleClick();
    EXPECT_EQ(ui.lastText(), "Invalid Spectrum SCALE entry!   (max<min)");
    EXPECT_EQ(ui.messages.back().buttons, platform::ui::BtnRetry);
    EXPECT_EQ(CommonOptions[72], 1);

    // Manual limits stored x 100,000.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& y = static_cast<TYScARForm&>(d);
        y.CheckAYauto->setChecked(false);
        y.AminEdit->setText("0");
        y.AmaxEdit->setText("0.2");
        y.NUAminEdit->setText("0");
        y.NUAmaxEdit->setText("50");
        return 1;
    });
    form.YAxisScaleClick();
    EXPECT_EQ(CommonOptions[72], 0);
    EXPECT_EQ(CommonOptions[74], 20000);
    EXPECT_EQ(CommonOptions[77], 5000000);
    EXPECT_DOUBLE_EQ(form.ChartFFT->leftAxis().maximum(), 0.2);
}

TEST_F(ARWindowTest, ReportsInA4AndLetter) {
    namespace rep = platform::report;
    testing_support::TempDir dir;
    TARAnForm form(nullptr);
    for (int format : {0, 1}) {
        ReportFormat = format;
        rep::Report r = form.PrintForm1Click();
        const std::string pdf = dir.file("ar" + std::to_string(format) + ".pdf");
        std::string why;
        ASSERT_TRUE(rep::writePdf(r, pdf, 1, &why)) << why;
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_NEAR(info->height, format == 0 ? 841.9 : 792, 1);
        const std::string text = testing_support::pdfText(pdf, 1);
        for (const char* want : {"Autoregressive Spectrum", "twosine.rri", "LF/HF= ", "CCV LF= ",
                                 format == 0 ? "Power (ms xms)" : "Power", "order = 10"})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    }
    // No HF power: only the two CCV labels.
    FrequencyBands.Enabled[3] = false;
    form.Units1Click();
    form.Units1Click();
    ReportFormat = 0;
    rep::Report r = form.PrintForm1Click();
    const std::string pdf = dir.file("nohf.pdf");
    ASSERT_TRUE(rep::writePdf(r, pdf));
    const std::string text = testing_support::pdfText(pdf, 1);
    EXPECT_EQ(text.find("LF/HF="), std::string::npos) << text;
    EXPECT_NE(text.find("CCV HF= 0.0000 %"), std::string::npos) << text;
}

TEST_F(ARWindowTest, SecondPreviewIsIgnored) {
    TARAnForm form(nullptr);
    int previews = 0;
    ui.dialogHandlers.push_back([&](QDialog&) {
        ++previews;
        EXPECT_TRUE(PreviewBusyAR);
        form.SbPreviewClick();
        return 0;
    });
    form.SbPreviewClick();
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(PreviewBusyAR);
}

TEST_F(ARWindowTest, PreferencesPageTakesTheNewResolution) {
    TARAnForm form(nullptr);
    form.Custom2Click();
    int page = 0;
    // The page's OK stores a resolution of 0.02 Hz: 50 points per Hz.
    SetPreferencesHook([&](int p) {
        page = p;
        ARPointsPerHz = 50;
        return 1;
    });
    form.Preferences1Click();
    SetPreferencesHook({});
    EXPECT_EQ(page, 8);
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 50u);
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->x(49), 1.0);
    EXPECT_EQ(form.ChartFoot, "(512 data points,   order = 10   res.=0.0200 Hz)");
}

TEST_F(ARWindowTest, SmallAnimalGridAndUnits) {
    // At the 0.1 s step the grid runs to 5 Hz; the PSD is shown in ms*ms/Hz, the powers stay in ms*ms.
    ResampleStep = 0.1;
    TBandResults standard;
    std::vector<double> psd;
    {
        TARAnForm form(nullptr);
        standard = ARResults;
        psd = ARGridComputed.psd;
    }
    SmallAnimal = 1;
    TARAnForm form(nullptr);
    SmallAnimal = 0;
    EXPECT_EQ(ARGridComputed.count, 500);
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 500u);
    EXPECT_EQ(form.ChartFFT->leftAxis().title(), "Power Spectral Density (ms*ms/Hz)");
    for (int i : {1, 10, 250, 500}) EXPECT_NEAR(ARGridComputed.psd[i], psd[i] * 1e6, psd[i] * 1e-6) << i;
    for (int b = 0; b < 5; ++b) EXPECT_NEAR(ARResults.Power[b], standard.Power[b], 1e-9 * standard.Power[b]) << b;
}

TEST_F(ARWindowTest, ScreenshotShowsTheTwoPeaks) {
    FrequencyBands.Enabled[0] = false;
    CommonOptions[108] = 1;
    CommonOptions[83] = 700; // the results grid right of the peaks
    CommonOptions[84] = 150;
    for (int set = 1; set <= 3; ++set) {
        TOptionSet& o = OptionTable[set];
        o[198] = 0xFF0000;                   // blue PSD
        o[207] = o[208] = o[209] = 0xFFFFFF; // white wall and chart
        o[204] = 0xC0C0C0;
        o[200] = 0xE0E0FF;
        o[201] = 0xE0FFE0;
        o[202] = 0xFFE0E0;
        o[17] = o[19] = 0xE0E0E0;
    }
    TARAnForm form(nullptr);
    form.resize(1200, 750);
    form.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const QImage shot = form.grab().toImage();
    // VX_SCREENSHOT_DIR keeps the picture for a look.
    if (const char* d = std::getenv("VX_SCREENSHOT_DIR")) shot.save(QString::fromLocal8Bit(d) + "/ar_window.png");
    // The LF peak reaches the upper part of the plot; far from both lines the curve stays low.
    const QRectF plot = form.ChartFFT->plotRect();
    const QPoint origin = form.ChartFFT->mapTo(&form, QPoint(0, 0));
    auto highest = [&](double f) {
        const int x = static_cast<int>(form.ChartFFT->toPixel(QPointF(f, 0)).x()) + origin.x();
        for (int y = static_cast<int>(plot.top()); y < plot.bottom(); ++y) {
            const QColor c(shot.pixel(x, y + origin.y()));
            if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60) return y;
        }
        return static_cast<int>(plot.bottom());
    };
    EXPECT_LT(highest(0.10), plot.top() + plot.height() * 0.2);
    EXPECT_GT(highest(0.5), plot.top() + plot.height() * 0.8);
    EXPECT_FALSE(form.ResultsGrid->isHidden());
}

TEST_F(ARWindowTest, AreaPatternsFootColourAndLabelRoom) {
    const auto savedOptions = OptionTable; // later tests expect the fixture's options
    const int patterns[] = {42, 213, 214, 215, 30};
    for (int set = 1; set <= 3; ++set) {
        for (int b = 0; b < 5; ++b) OptionTable[set][patterns[b]] = b + 2; // horizontal .. diagonal cross
        OptionTable[set][199] = 0x00FF00;
    }
    TARAnForm form(nullptr);
    platform::chart::Chart& c = *form.ChartFFT;
    const Qt::BrushStyle want[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern,
                                   Qt::CrossPattern};
    const char* names[] = {"Series6", "Series2", "Series3", "Series4", "Series7"};
    for (int b = 0; b < 5; ++b) EXPECT_EQ(c.findSeries(names[b])->brushStyle(), want[b]) << names[b];
    EXPECT_EQ(form.ChartFootColor, QColor(0, 255, 0));
    EXPECT_EQ(c.leftAxis().labelsSize(), 40);
    // Densities in sec*sec/Hz keep five decimals at most.
    EXPECT_EQ(c.leftAxis().labelText(0.00123456789), "0.00123");
    EXPECT_EQ(c.leftAxis().labelText(1234.5), "1,234.5");
    OptionTable = savedOptions;
}

// A band that has no value above 0 shows no peak frequency, not the one of the run before.
TEST_F(ARWindowTest, BandWithoutAValueShowsNoEarlierPeak) {
    TARAnForm form(nullptr);
    EXPECT_DOUBLE_EQ(ARResults.PeakFreq[3], 0.25);
    // The HF band moved above the spectrum's last frequency; the order spin recomputes.
    FrequencyBands.Enabled[4] = false;
    FrequencyBands.Low[3] = 1.5;
    FrequencyBands.High[3] = 1.9;
    form.SpinEdit1->setValue(form.SpinEdit1->value() + 1);
    EXPECT_EQ(ARResults.PeakFreq[3], 0);
    EXPECT_EQ(ARResults.Power[3], 0);
    bool shown = false;
    for (int row = 0; row < form.ResultsGrid->rowCount(); ++row)
        if (form.ResultsGrid->item(row, 0) && form.ResultsGrid->item(row, 0)->text().trimmed().startsWith("HF")) {
            EXPECT_EQ(form.ResultsGrid->item(row, 2)->text(), "0.000");
            shown = true;
        }
    EXPECT_TRUE(shown);
}
