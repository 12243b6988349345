// The time-frequency window: presentations, band switches, "% scale", grouped choices, the RR/HR
// strip, segment marks, the Poincare units, the option round trip and leaving for the tachogram;
// and the presentation data it draws (series values, stacked areas, axes) as plain logic.
#include <cmath>
#include <filesystem>
#include <numbers>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "analysis/core/LoadBeats.h"
#include "analysis/core/Resample.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/UpDown.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTSeqOptions.h"
#include "analysis/timefreq/FFTSeqSeries.h"
#include "analysis/timefreq/FFTSeqWindowFixture.h"
#include "platform/chart/Chart.h"
#include "platform/chart/SpectrumViews.h"
#include "platform/registry/Registry.h"
#include "shared/OptionControls.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using platform::chart::Chart;

namespace {

// ---- Presentation data --------------------------------------------------------------------------

// Two segments of 60 s at 50 %: grid numbers 3 and 4 (first segment k = 2), positions 1 and 2.
TEST(FFTSeqSeries, ValuesAtCentresAndNoPointForAZeroDivisor) {
    TSegmentSpectra sp;
    sp.EnsureSlots(4);
    // Segment 3: VLF 100, LF 300, HF 200 (total 600); segment 4: LF 50, HF 0 (total 50), no n.u.
    sp.BandPower[1][3] = 100, sp.BandPower[2][3] = 300, sp.BandPower[3][3] = 200, sp.TotalPower[3] = 600;
    sp.BandPowerNU[2][3] = 60, sp.BandPowerNU[3][3] = 40, sp.TotalPowerNU[3] = 100, sp.NuDefined[3] = 1;
    sp.BandPower[2][4] = 50, sp.TotalPower[4] = 50, sp.NuDefined[4] = 0;
    sp.BandPeakFreq[3][3] = 0.25;
    auto stats = std::make_unique<TSegmentStats>();
    stats->SegMean[1][1] = 800, stats->SegMean[1][2] = 0;
    stats->SegPoincareSD[1][1] = 20, stats->SegPoincareSD[2][1] = 40;
    stats->SegPoincareSD[1][2] = 0, stats->SegPoincareSD[2][2] = 30;
    TFFTSeqSeriesInput in;
    in.spectra = &sp;
    in.stats = stats.get();
    in.firstSegment = 2;
    in.count = 2;
    in.segmentLength = 60;
    in.segmentStep = 50;
    TFFTSeqSeriesData d = FFTSeqSeriesValues(in);
    // Centres: 30 x 2 + 30 = 90 s and 120 s.
    EXPECT_EQ(d.power[2].x, (std::vector<double>{90, 120}));
    EXPECT_EQ(d.peak[3].y, (std::vector<double>{0.25, 0}));
    EXPECT_EQ(d.percent[2].y, (std::vector<double>{50, 100}));
    // HF 0: no LF/HF point nor shares for segment 4.
    EXPECT_EQ(d.lfhf.y, (std::vector<double>{1.5}));
    EXPECT_EQ(d.lfShare.y, (std::vector<double>{0.6}));
    EXPECT_EQ(d.hfShare.y, (std::vector<double>{0.4}));
    // CCV: sqrt(300) x 100 / 800; mean 0 gives none.
    ASSERT_EQ(d.ccvLF.y.size(), 1u);
    EXPECT_DOUBLE_EQ(d.ccvLF.y[0], std::sqrt(300.0) * 100 / 800);
    // SD1 0: SD1/SD2 0 is a value, CSI and CVI have none.
    EXPECT_EQ(d.sdRatio.y, (std::vector<double>{0.5, 0}));
    EXPECT_EQ(d.csi.y, (std::vector<double>{2}));
    ASSERT_EQ(d.cvi.y.size(), 1u);
    EXPECT_DOUBLE_EQ(d.cvi.y[0], std::log10(16 * 20 * 40.0));
    // n.u.: the segment without n.u. values gives no band-power point.
    in.normalizedUnits = true;
    d = FFTSeqSeriesValues(in);
    EXPECT_EQ(d.power[2].y, (std::vector<double>{60}));
    EXPECT_EQ(d.total.y, (std::vector<double>{100}));
    EXPECT_EQ(d.percent[2].y, (std::vector<double>{50, 100}));
    // No segments: no points.
    in.count = 0;
    EXPECT_TRUE(FFTSeqSeriesValues(in).power[2].x.empty());
}

TEST(FFTSeqSeries, StackedAreasSumTheBandsShown) {
    std::array<TLineData, 5> p;
    for (int b = 0; b < 5; ++b) {
        p[b].add(10, b + 1.0);
        p[b].add(20, 0);
    }
    const std::array<bool, 5> on = {false, true, true, false, true}; // VLF 2, LF 3, VHF 5
    auto s = StackedAreas(p, on, false);
    EXPECT_TRUE(s[0].x.empty());
    EXPECT_EQ(s[1].y, (std::vector<double>{2, 0}));
    EXPECT_EQ(s[2].y, (std::vector<double>{5, 0}));
    EXPECT_EQ(s[4].y, (std::vector<double>{10, 0}));
    // 100 %: the top band reaches 100; a time whose sum is 0 has no point.
    s = StackedAreas(p, on, true);
    EXPECT_EQ(s[2].y, (std::vector<double>{50}));
    EXPECT_EQ(s[4].y, (std::vector<double>{100}));
}

TEST(FFTSeqSeries, AxesByKindUnitsAndOptions) {
    TOptionSet c{};
    c[178] = 0; // power, absolute: manual
    c[175] = 1; // amplitude, absolute: automatic
    TFFTSeqAxesInput in;
    in.common = &c;
    in.scales.BandPowMin = 0, in.scales.BandPowMax = 2000;
    in.spectrumKind = 3;
    TFFTSeqAxes a = FFTSeqAxes(in);
    EXPECT_EQ(a.powerLeft, (TAxisSetting{"Power (ms*ms)", false, 0, 2000, 200}));
    EXPECT_EQ(a.pcLeft.title, "SD (ms)");
    EXPECT_EQ(a.timeTitle, "Time (s)");
    // RMS spectra take the amplitude titles and scale rows.
    in.spectrumKind = 2;
    a = FFTSeqAxes(in);
    EXPECT_EQ(a.powerLeft, (TAxisSetting{"Power (ms)", true, 0, 0, 0}));
    EXPECT_EQ(a.spectrumValue.title, "ASD (s/sqrt(Hz))");
    in.normalizedUnits = true;
    in.spectrumKind = 3;
    c[70] = 0;
    in.scales.PowNuMin = 0, in.scales.PowNuMax = 50;
    a = FFTSeqAxes(in);
    EXPECT_EQ(a.spectrumValue, (TAxisSetting{"PSD (n.u.)", false, 0, 50, 10}));
    EXPECT_EQ(a.pcLeft.title, "SD (n.u.)");
    // "% scale": 0..100 in steps of 20 whatever the units.
    in.percentScale = true;
    a = FFTSeqAxes(in);
    EXPECT_EQ(a.areaLeft, (TAxisSetting{"Power (%)", false, 0, 100, 20}));
    EXPECT_EQ(a.powerLeft, a.areaLeft);
}

TEST(FFTSeqSeries, SegmentMarksStartAfterTheSelectionStart) {
    // No overlap, selection from 0: the first mark at one segment length.
    EXPECT_EQ(SegmentMarkTimes(0, 400, 120, 100, false, 0), (std::vector<double>{120, 240, 360}));
    // 50 %: every 60 s after 100 s.
    EXPECT_EQ(SegmentMarkTimes(100, 300, 120, 50, false, 0), (std::vector<double>{120, 180, 240, 300}));
}

// Every row the window saves is one it applies, to the same control; the window's own choices are
// stored at once instead (C 117, 154, 168, 169, 200..203) or read only (C 71).
TEST(FFTSeqOptions, SavedRowsAreAppliedRows) {
    for (const TFFTSeqOptionRow& s : FFTSeqSaveRows()) {
        bool found = false;
        for (const TFFTSeqOptionRow& a : FFTSeqApplyRows())
            found =
                found || (a.store == s.store && a.option == s.option && std::string(a.target) == s.target);
        EXPECT_TRUE(found) << static_cast<char>(s.store) << s.option << " " << s.target;
    }
}

// ---- The window ----------------------------------------------------------------------------------

TEST_F(FFTSeqWindowTest, PresentationsPressTheirButtonAndSetTheCaption) {
    const std::pair<int, const char*> cases[] = {
        {5, "sbPower"}, {6, "sbArea"}, {7, "sbLFHF"}, {8, "sb4gr"}, {9, "sbPC"}};
    const char* captions[] = {"Power graph", "Stacked power graph", "Spectral results graph",
                              "Grouped graphs", "Poincare analysis graph"};
    int i = 0;
    for (auto [g, b] : cases) {
        auto f = open(g);
        EXPECT_TRUE(f->button(b)->isChecked()) << g;
        EXPECT_EQ(f->windowTitle().toStdString(), captions[i++]);
        EXPECT_EQ(FFTSeqGraph, g);
        EXPECT_TRUE(SegmentSpectraValid);
        EXPECT_EQ(f->Run.Count, 5);
    }
    // No presentation asked for opens the power graph; the spectrum views open themselves.
    {
        auto f = open(0);
        EXPECT_TRUE(f->button("sbPower")->isChecked());
        EXPECT_EQ(FFTSeqGraph, 5);
    }
    const std::pair<int, const char*> views[] = {
        {1, "sbWF"}, {2, "sbSur"}, {3, "sbCon1"}, {4, "sbCon2"}, {10, "sbPC3D"}};
    for (auto [g, b] : views) {
        auto f = open(g);
        EXPECT_TRUE(f->button(b)->isChecked()) << g;
        EXPECT_EQ(FFTSeqGraph, g);
        for (const char* n : {"sbWF", "sbSur", "sbCon1", "sbCon2"})
            EXPECT_TRUE(f->button(n)->isEnabled()) << n;
        for (const char* a : {"Waterfall1", "Surface1", "Contour1", "Fmax1"})
            EXPECT_TRUE(f->action(a)->isEnabled()) << a;
    }
}

TEST_F(FFTSeqWindowTest, SpectrumPresentationsShowTheirView) {
    for (int g = 1; g <= 4; ++g) {
        auto f = open(g);
        f->show();
        QWidget* frame = f->FFTSeqChartTable[g];
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible()) << g;
        platform::chart::SpectrumView* views[] = {nullptr, f->WaterfallChart, f->SurfaceChart,
                                                   f->ContourChart, f->FSDmaxChart};
        EXPECT_EQ(views[g]->parentWidget(), frame);
        // Five segments of the record, each a row of the view's grid.
        EXPECT_EQ(views[g]->grid().rows, 5u) << g;
        for (int o = 1; o <= 4; ++o) {
            if (o == g) continue;
            EXPECT_FALSE(f->FFTSeqChartTable[o]->isVisible()) << g << " " << o;
        }
    }
}

TEST_F(FFTSeqWindowTest, PowerLinesFollowTheSegmentSpectra) {
    auto f = open(5);
    Chart& c = *f->ChartPower;
    const platform::chart::Series& hf = *c.findSeries("Series11");
    ASSERT_EQ(hf.count(), 5u);
    // Grid numbers 1..5 at their centres 60, 180, ...
    for (std::size_t j = 0; j < 5; ++j) {
        EXPECT_DOUBLE_EQ(hf.x(j), 60 + 120.0 * j);
        EXPECT_DOUBLE_EQ(hf.y(j), SegmentSpectra.BandPower[3][j + 1]);
    }
    EXPECT_GT(SegmentSpectra.BandPower[3][1], SegmentSpectra.BandPower[1][1]);
    EXPECT_EQ(c.leftAxis().title(), "Power (ms*ms)");
}

// What the spectrum views are handed: the run's spectra, the peak and band-limit lines, the strip and
// the panels' settings.
TEST_F(FFTSeqWindowTest, SpectrumViewsGetTheirData) {
    CommonOptions[161] = 150; // waterfall zoom
    CommonOptions[126] = 7;   // FSDmax levels
    auto f = open(5);
    const int n = f->Run.Count;
    ASSERT_GT(n, 0);
    EXPECT_EQ(f->WaterfallView.spectra.raw.Rows.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(f->WaterfallView.spectra.time, (std::vector<double>{60, 180, 300, 420, 540}));
    EXPECT_EQ(f->WaterfallView.depth.title, "Time (s)");
    EXPECT_EQ(f->FSDmaxView.peakLines[3].y.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(f->ContourView.bandLines.lower[3].x, (std::vector<double>{0.15, 0.15}));
    EXPECT_EQ(f->FSDmaxView.bandLines.upper[2].y, (std::vector<double>{0.15, 0.15}));
    EXPECT_EQ(f->FSDmaxView.bandLines.upper[2].x, (std::vector<double>{200000, 0}));
    EXPECT_EQ(f->WaterfallView.settings.zoom, 150);
    EXPECT_EQ(f->FSDmaxView.settings.levels, 7);
    EXPECT_EQ(f->FSDmaxView.tachogram.x.size(), static_cast<std::size_t>(Resampled().ResampledCount));
    EXPECT_EQ(f->SurfaceView.value.title, "PSD (s*s/Hz)");
}

TEST_F(FFTSeqWindowTest, DisabledBandHidesItsLinesAndAreaButKeepsItsBox) {
    FrequencyBands.Enabled[1] = false; // VLF
    auto f = open(5);
    EXPECT_FALSE(f->ChartPower->findSeries("Series9")->isVisible());
    EXPECT_TRUE(f->ChartPower->findSeries("Series10")->isVisible());
    EXPECT_TRUE(f->check("CheckBox26")->isChecked());
    EXPECT_FALSE(f->check("CheckBox26")->isEnabled());
    f->ShowGraph(6);
    EXPECT_FALSE(f->ChartArea->findSeries("Series13")->isVisible());
    EXPECT_TRUE(f->ChartArea->findSeries("Series14")->isVisible());
    EXPECT_TRUE(f->check("CheckBox36")->isChecked());
}

TEST_F(FFTSeqWindowTest, PercentScaleShowsPercentOnAFixedAxis) {
    auto f = open(5);
    f->check("cbprc")->setChecked(true);
    f->cbprcClick();
    const auto& axis = f->ChartPower->leftAxis();
    EXPECT_EQ(axis.title(), "Power (%)");
    EXPECT_FALSE(axis.isAutomatic());
    EXPECT_EQ(axis.minimum(), 0);
    EXPECT_EQ(axis.maximum(), 100);
    EXPECT_EQ(axis.increment(), 20);
    EXPECT_FALSE(f->ChartPower->findSeries("Series12")->isVisible());
    EXPECT_FALSE(f->check("CheckBox19")->isEnabled());
    EXPECT_TRUE(f->ChartPower->findSeries("Series20")->isVisible());
    EXPECT_EQ(CommonOptions[154], 1);
    f->check("cbprc")->setChecked(false);
    f->cbprcClick();
    EXPECT_TRUE(f->ChartPower->findSeries("Series12")->isVisible());
    EXPECT_TRUE(f->check("CheckBox19")->isEnabled());
    EXPECT_EQ(f->ChartPower->leftAxis().title(), "Power (ms*ms)");
}

TEST_F(FFTSeqWindowTest, DuplicateGroupedChoiceIsRefusedAndUndone) {
    auto f = open(8);
    QComboBox* g2 = f->combo("ComboG2");
    g2->setCurrentIndex(6); // "Power", already in ComboG4
    f->ComboGChange(2);
    EXPECT_EQ(ui.lastText(), "The Power graph is already presented in the Grouped graphs!");
    EXPECT_EQ(g2->currentIndex(), 1);
    // A free choice is taken and stored.
    g2->setCurrentIndex(7);
    f->ComboGChange(2);
    EXPECT_EQ(CommonOptions[201], 7);
    EXPECT_TRUE(f->ChartArea->isVisible() || !f->isVisible());
}

TEST_F(FFTSeqWindowTest, HeartRateTitlesTheStrip) {
    auto f = open(5);
    EXPECT_EQ(f->ChartRRI->leftAxis().title(), "RR Interval (ms)");
    f->button("sbHR")->setChecked(true);
    f->sbRRClick();
    EXPECT_EQ(RriHrMode, 2);
    EXPECT_EQ(f->ChartRRI->leftAxis().title(), "Heart Rate (bpm)");
    EXPECT_TRUE(f->ChartRRI->findSeries("Series56")->isVisible());
    EXPECT_FALSE(f->ChartRRI->findSeries("Series18")->isVisible());
}

TEST_F(FFTSeqWindowTest, SegmentMarksStartAtOneSegmentLength) {
    auto f = open(5);
    const auto& marks = *f->ChartRRI->findSeries("Series65");
    ASSERT_GT(marks.count(), 0u);
    EXPECT_DOUBLE_EQ(marks.x(0), 120);
    const std::size_t n = marks.count();
    f->NarisiSegmente();
    EXPECT_EQ(marks.count(), n); // drawn afresh, not doubled
    f->check("CheckBox70")->setChecked(false);
    f->SegmentsClick("CheckBox70");
    EXPECT_FALSE(marks.isVisible());
}

// The Smooth button with K = 12: 120 s segments analyse 128 samples (1/64 Hz lines), so the scan
// starts at line 12 (0.1875 Hz), above ULF and VLF; each takes that line alone, its peak there.
TEST_F(FFTSeqWindowTest, SmoothingPutsBandsBelowLineKOnThatLine) {
    auto f = open(5);
    ASSERT_EQ(f->Run.Points, 128);
    f->button("sbSmootPlot")->setChecked(true);
    f->sbsmootPlotClick();
    ASSERT_TRUE(FFTSeqSmoothing);
    ASSERT_EQ(f->Run.Count, 5);
    for (int b : {0, 1})
        for (int s = 1; s <= 5; ++s) {
            EXPECT_DOUBLE_EQ(SegmentSpectra.BandPeakFreq[b][s], 12.0 / 64) << b << " " << s;
            EXPECT_EQ(SegmentSpectra.BandPower[b][s], 0) << b << " " << s;
        }
}

TEST_F(FFTSeqWindowTest, PoincareNormalizedRecomputes) {
    auto f = open(9);
    EXPECT_EQ(f->ChartPc->leftAxis().title(), "SD (ms)");
    SegmentSpectra.TotalPower[1] = -1; // a run writes it again
    f->RadioGroup2->setItemIndex(1);
    f->RadioGroup2Click();
    EXPECT_TRUE(NormalizedUnits);
    EXPECT_EQ(f->ChartPc->leftAxis().title(), "SD (n.u.)");
    EXPECT_GT(SegmentSpectra.TotalPower[1], 0);
    f->check("CheckBox58")->setChecked(true);
    f->check("CheckBox59")->setChecked(true);
    f->check("CheckBox63")->setChecked(false);
    f->GrafAxe();
    EXPECT_EQ(f->ChartPc->rightAxis().title(), "SD1/SD2  CSI");
    EXPECT_FALSE(f->label("LabelSD1m")->text().isEmpty());
}

TEST_F(FFTSeqWindowTest, OptionsSurviveApplyAndSave) {
    // Values each control can hold: boxes alternate, positions inside their ranges.
    int i = 0;
    for (const TFFTSeqOptionRow& r : FFTSeqSaveRows()) {
        if (r.store != TOptionStore::Common) continue;
        const std::string t = r.target;
        int32_t v = i++ % 2;
        if (t.rfind("UpDown", 0) == 0) v = 3;
        if (t == "ScrollBar1") v = 30;
        if (t == "ComboBox1") v = 8;
        if (t == "FFTSeqSpectrumType") v = 1;
        CommonOptions[r.option] = v;
    }
    CommonOptions[140] = 1; // shared by the F SDmax "Thick" box and the power grid
    for (int k : {119, 120, 156, 157})
        CommonOptions[k] = 300; // elevation and rotation ranges start at 270
    CommonOptions[158] = CommonOptions[161] = 50;
    const TOptionSet before = CommonOptions;
    ActiveOptionSet = osCustom;
    const TOptionSet customBefore = OptionTable[osCustom];
    auto f = open(5);
    f->ShraniNastavitve();
    for (const TFFTSeqOptionRow& r : FFTSeqSaveRows()) {
        if (r.store == TOptionStore::Common) {
            EXPECT_EQ(CommonOptions[r.option], before[r.option]) << r.option << " " << r.target;
        } else {
            EXPECT_EQ(OptionTable[osCustom][r.option], customBefore[r.option]) << r.option;
        }
    }
}

TEST_F(FFTSeqWindowTest, ColoursAreStoredOnlyInTheCustomSet) {
    for (int set : {osStandard, osCustom}) {
        ActiveOptionSet = set;
        const int32_t before = OptionTable[osCustom][258];
        auto f = open(5);
        EXPECT_EQ(f->control("ButtonColor22")->isEnabled(), set == osCustom);
        ui.dialogHandlers.push_back([](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x11, 0x22, 0x33));
            return int(QDialog::Accepted);
        });
        f->ColourButtonClick("ButtonColor22"); // LF power
        EXPECT_EQ(f->colourOf("Series10"), 0x332211);
        f->ShraniNastavitve();
        EXPECT_EQ(OptionTable[osCustom][258], set == osCustom ? 0x332211 : before) << set;
    }
}

TEST_F(FFTSeqWindowTest, TachogramStoresTheSettingsAndReleasesTheWindow) {
    testing_support::TempDir prog;
    std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
    TMainForm main;
    FFTSeqGraph = 6;
    QPointer<TFFTseqForm> f = new TFFTseqForm(&main);
    f->check("CheckBox36")->setChecked(false); // stacked VLF
    CommonOptions[146] = 1;
    f->Timedomainplot1Click();
    EXPECT_EQ(FFTSeqGraph, 0);
    EXPECT_EQ(CommonOptions[146], 0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->released());
    EXPECT_FALSE(f->button("sbArea")->isChecked());
    delete f.data();
}

} // namespace

TEST_F(FFTSeqWindowTest, SaveDataWritesTheShownChart) {
    // A 2-D chart and a spectrum view: each saved as text, lines separated by CR LF.
    for (int g : {5, 3}) {
        auto f = open(g);
        ASSERT_TRUE(f->action("ExportData1")->isEnabled());
        const std::string path = reg.file("shown" + std::to_string(g) + ".txt");
        ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
        f->action("ExportData1")->trigger();
        const std::string text = testing_support::readFile(path);
        EXPECT_FALSE(text.empty()) << g;
        EXPECT_NE(text.find("\r\n"), std::string::npos) << g;
    }
}
