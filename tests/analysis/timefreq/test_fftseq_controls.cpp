// The time-frequency window's commands on its spectrum views: Axis Scales and Frequency Bands from
// the tool bar with scripted dialogs, the animations behind the panels' "Animate " and "Orthogonal"
// boxes, and the views drawn again when a panel setting changes; the window's limits behind the
// axis-scale pairs.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "analysis/core/OptionFiles.h"
#include "analysis/core/UpDown.h"
#include "analysis/frame/AreaDlg.h"
#include "analysis/frame/XYscDlg.h"
#include "analysis/timefreq/FFTSeqControls.h"
#include "analysis/timefreq/FFTSeqWindowFixture.h"
#include "analysis/timefreq/TfScales.h"
#include "analysis/timefreq/YScale3d.h"
#include "platform/chart/SpectrumViews.h"
#include "platform/ui/NumEdit.h"
#include "support/EntryRefusal.h"

using namespace tavrin;
namespace ui = platform::ui;

// Every pair reaches two fields of its own, and the limits come back as they were written.
TEST(TfScaleCopy, EachPairHasItsOwnFieldsAndRoundTrips) {
    TFFTSeqScales scales;
    TfScaleCopy copy(scales);
    const int n = int(TfScalePair::PcSdNu) + 1;
    for (int p = 0; p < n; ++p) copy.pairs()(TfScalePair(p)) = {2.0 * p + 1, 2.0 * p + 2};
    copy.StoreInto(scales);
    static_assert(sizeof(TFFTSeqScales) == 36 * sizeof(double));
    const auto fields = std::bit_cast<std::array<double, 36>>(scales);
    EXPECT_EQ(std::set<double>(fields.begin(), fields.end()).size(), 36u);
    EXPECT_EQ(scales.FreqMin, 1);
    EXPECT_EQ(scales.FreqMax, 2);
    EXPECT_EQ(scales.BandPowMin, 13); // the seventh pair
    EXPECT_EQ(scales.PcSdNuMax, 36);
    TfScaleCopy again(scales);
    for (int p = 0; p < n; ++p) {
        EXPECT_EQ(again.pairs()(TfScalePair(p)).min, 2.0 * p + 1) << p;
        EXPECT_EQ(again.pairs()(TfScalePair(p)).max, 2.0 * p + 2) << p;
    }
}

// From the tool button: a refused entry (any close of the error box reopens the dialog with it),
// then good limits that the window keeps and its charts show.
TEST_F(FFTSeqWindowTest, AxisScalesStoreTheLimitsAndRefuseABadEntry) {
    CommonOptions[23] = 1;  // frequency automatic
    for (int o : {175, 178, 181, 184}) CommonOptions[o] = 1; // the power chart's rows automatic
    struct Case {
        int graph;
        std::function<void(QDialog&, const char* min, const char* max)> enter;
        std::string refusal;
        std::function<TAxisPair()> stored;
        int autoOption, copyMin, copyMax;
        const char *min, *max;
        int expectMin, expectMax; // the copies: 0.05 Hz x 100 = 5, 0.45 x 100 = 45; power x 1
    };
    const Case cases[] = {
        {3,
         [](QDialog& d, const char* lo, const char* hi) {
             auto& f = static_cast<TYScale2dForm&>(d);
             f.CheckAuto->setChecked(false);
             f.minEdit->setText(lo);
             f.maxEdit->setText(hi);
         },
         "Invalid FREQUENCY SCALE entry!   (max<min)",
         [] { return TAxisPair{FFTSeqScales.FreqMin, FFTSeqScales.FreqMax}; }, 23, 10, 11, "0.05", "0.45", 5,
         45},
        {5,
         [](QDialog& d, const char* lo, const char* hi) {
             auto& f = static_cast<TYScale3dForm&>(d);
             f.CheckPYAuto->setChecked(false);
             f.PminEdit->setText(lo);
             f.PmaxEdit->setText(hi);
         },
         "Invalid Power Spectrum SCALE entry!   (max<min)",
         [] { return TAxisPair{FFTSeqScales.BandPowMin, FFTSeqScales.BandPowMax}; }, 178, 176, 177, "100",
         "2500", 100, 2500},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        auto f = open(c.graph);
        f->show();
        ASSERT_TRUE(f->button("sbScaleAxis")->isEnabled());
        ui.dialogHandlers.push_back([&](QDialog& d) {
            c.enter(d, c.max, c.min); // reversed
            return 1;
        });
        ui.answers.push_back(ui::Closed); // the error box closed, not answered
        bool reopened = false;
        ui.dialogHandlers.push_back([&](QDialog& d) {
            if (auto* f2 = qobject_cast<TYScale2dForm*>(&d)) reopened = f2->minEdit->value() == std::stod(c.max);
            if (auto* f3 = qobject_cast<TYScale3dForm*>(&d)) reopened = f3->PminEdit->value() == std::stod(c.max);
            c.enter(d, c.min, c.max);
            return 1;
        });
        f->button("sbScaleAxis")->click();
        EXPECT_TRUE(ui.dialogHandlers.empty()) << c.graph;
        ASSERT_EQ(ui.messages.size(), 1u) << c.graph << ui.lastText();
        EXPECT_EQ(ui.messages[0].text, c.refusal);
        EXPECT_TRUE(reopened) << c.graph;
        EXPECT_DOUBLE_EQ(c.stored().min, std::stod(c.min)) << c.graph;
        EXPECT_DOUBLE_EQ(c.stored().max, std::stod(c.max)) << c.graph;
        EXPECT_EQ(CommonOptions[c.autoOption], 0);
        EXPECT_EQ(CommonOptions[c.copyMin], c.expectMin);
        EXPECT_EQ(CommonOptions[c.copyMax], c.expectMax);
        // The charts take the limits at once.
        if (c.graph == 3) {
            EXPECT_FALSE(f->ContourChart->xAxis().automatic);
            EXPECT_EQ(f->ContourChart->range(0), (std::pair<double, double>{0.05, 0.45}));
        } else {
            EXPECT_FALSE(f->ChartPower->leftAxis().isAutomatic());
            EXPECT_DOUBLE_EQ(f->ChartPower->leftAxis().maximum(), 2500);
        }
    }
    // Cancel keeps the limits; the axes are applied again all the same.
    auto f = open(3);
    const TFFTSeqScales before = FFTSeqScales;
    ui.dialogHandlers.push_back([](QDialog& d) {
        static_cast<TYScale2dForm&>(d).minEdit->setText("0.3");
        return 2;
    });
    f->ContourView.frequency = {};
    f->button("sbScaleAxis")->click();
    EXPECT_EQ(FFTSeqScales.FreqMin, before.FreqMin);
    EXPECT_EQ(f->ContourView.frequency.title, "Frequency (Hz)");
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}

// From the tool button: an entry that holds no number, an empty one and one beyond its limits are
// refused in the dialog with the entry's message and the focus on it; the user then cancels and
// nothing is kept.
TEST_F(FFTSeqWindowTest, AxisScalesRefuseAnEntryThatHoldsNoNumber) {
    using Pick = std::function<ui::NumEdit*(QDialog&)>;
    auto row3d = [](QCheckBox* TYScale3dForm::*box, ui::NumEdit* TYScale3dForm::*edit) -> Pick {
        return [box, edit](QDialog& d) {
            auto& f = static_cast<TYScale3dForm&>(d);
            (f.*box)->setChecked(false);
            return f.*edit;
        };
    };
    auto rowXY = [](QCheckBox* TXYscDlgForm::*box, ui::NumEdit* TXYscDlgForm::*edit) -> Pick {
        return [box, edit](QDialog& d) {
            auto& f = static_cast<TXYscDlgForm&>(d);
            (f.*box)->setChecked(false);
            return f.*edit;
        };
    };
    struct Case {
        int graph;
        Pick pick;
        const char* outOfRange;
        std::string refusal;
    };
    const Case cases[] = {
        {1, row3d(&TYScale3dForm::CheckAYAuto, &TYScale3dForm::AminEdit), "-1", "Invalid MINIMUM entry!"},
        {1, row3d(&TYScale3dForm::CheckPYAutoNU, &TYScale3dForm::NUPmaxEdit), "100000001", "Invalid MAXIMUM entry!"},
        {1, row3d(&TYScale3dForm::CheckFXAuto, &TYScale3dForm::FmaxEdit), "6", "Invalid Frequency MAXIMUM entry!"},
        {3,
         [](QDialog& d) {
             auto& f = static_cast<TYScale2dForm&>(d);
             f.CheckAuto->setChecked(false);
             return f.minEdit;
         },
         "2", "Invalid Frequency MINIMUM entry!"},
        {5, row3d(&TYScale3dForm::CheckPYAuto, &TYScale3dForm::PmaxEdit), "-3", "Invalid MAXIMUM entry!"},
        {7, rowXY(&TXYscDlgForm::CheckXAxisAuto, &TXYscDlgForm::XminEdit), "501", "Invalid MINIMUM entry!"},
        {7, rowXY(&TXYscDlgForm::CheckYAxisAuto, &TXYscDlgForm::YmaxEdit), "101", "Invalid MAXIMUM entry!"},
        {9, row3d(&TYScale3dForm::CheckAYAutoNU, &TYScale3dForm::NUAminEdit), "-1", "Invalid MINIMUM entry!"},
    };
    for (const Case& c : cases)
        for (const std::string& text : {std::string("abc"), std::string(), std::string(c.outOfRange)}) {
            SCOPED_TRACE(testing::Message() << "presentation " << c.graph << ", entry \"" << text << "\"");
            ui.messages.clear();
            auto f = open(c.graph);
            f->show();
            using Fields = std::array<double, 36>;
            const auto scales = std::bit_cast<Fields>(FFTSeqScales);
            const TOptionSet options = CommonOptions;
            testing_support::EntryRefusal seen;
            ui.dialogHandlers.push_back(testing_support::typeConfirmOrGiveUp(c.pick, text, ui, seen));
            f->button("sbScaleAxis")->click();
            EXPECT_TRUE(ui.dialogHandlers.empty());
            testing_support::expectRefused(seen, c.refusal);
            EXPECT_EQ(std::bit_cast<Fields>(FFTSeqScales), scales);
            EXPECT_EQ(CommonOptions, options);
        }
}

// From the tool button, typed into the real dialog: limits whose copy (the value x 100000) would
// not fit its 32-bit option are refused with the largest value that fits, in the edit's decimals;
// that value is then kept. 2147483647 / 100000 = 21474.83647.
TEST_F(FFTSeqWindowTest, AxisScalesRefuseATooLargeLimitWithTheLargestThatFits) {
    struct Case {
        int graph;
        QCheckBox* TYScale3dForm::*box;
        ui::NumEdit* TYScale3dForm::*minEdit;
        ui::NumEdit* TYScale3dForm::*maxEdit;
        std::string refusal;
        const char* largest;
        int autoOption, copyMax;
        int32_t expectCopy;
    };
    const Case cases[] = {
        {1, &TYScale3dForm::CheckAYAuto, &TYScale3dForm::AminEdit, &TYScale3dForm::AmaxEdit,
         "Invalid Amplitude Spectrum SCALE entry!   (too large: at most 21474.836)", "21474.836", 24, 13,
         2147483600},
        {2, &TYScale3dForm::CheckPYAutoNU, &TYScale3dForm::NUPminEdit, &TYScale3dForm::NUPmaxEdit,
         "Invalid Power Spectrum SCALE entry!   (too large: at most 21474)", "21474", 70, 67, 2147400000},
    };
    for (int o : {23, 24, 26, 68, 70}) CommonOptions[o] = 1; // every row automatic but the one typed into
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        ui.messages.clear();
        auto f = open(c.graph);
        f->show();
        auto type = [](ui::NumEdit* e, const char* text) {
            e->selectAll();
            QTest::keyClicks(e, text);
        };
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& s = static_cast<TYScale3dForm&>(d);
            d.show();
            if ((s.*c.box)->isChecked()) QTest::keyClick(s.*c.box, Qt::Key_Space); // "Automatic" off
            type(s.*c.minEdit, "0");
            type(s.*c.maxEdit, "99999999");
            QTest::mouseClick(s.OKBtn, Qt::LeftButton);
            d.hide();
            return d.result();
        });
        double shownAgain = 0;
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& s = static_cast<TYScale3dForm&>(d);
            d.show();
            shownAgain = (s.*c.maxEdit)->value();
            type(s.*c.maxEdit, c.largest);
            QTest::mouseClick(s.OKBtn, Qt::LeftButton);
            d.hide();
            return d.result();
        });
        f->button("sbScaleAxis")->click();
        EXPECT_TRUE(ui.dialogHandlers.empty());
        ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
        EXPECT_EQ(ui.messages[0].text, c.refusal);
        EXPECT_DOUBLE_EQ(shownAgain, 99999999);
        EXPECT_EQ(CommonOptions[c.autoOption], 0);
        EXPECT_EQ(CommonOptions[c.copyMax], c.expectCopy);
    }
}

TEST_F(FFTSeqWindowTest, FrequencyBandsStoreTheNuLimitAndCancelKeepsTheBands) {
    CommonOptions[71] = 3000; // n.u. limit 0.03 Hz
    auto f = open(3);
    f->show();
    ASSERT_TRUE(f->button("SpeedButton9")->isEnabled());
    ASSERT_DOUBLE_EQ(FFTSeqNuLowLimit, 0.03);
    const TFrequencyBands before = FrequencyBands;
    // An LF band of 0.2 .. 0.15 Hz is refused; the error box is closed; the dialog comes back with
    // the entry and is cancelled.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& a = static_cast<TAreaDlgForm&>(d);
        a.fminEdit[2]->setText("0.2000");
        a.VLFEdit->setText("0.0400");
        return 1;
    });
    ui.answers.push_back(ui::Closed);
    double shownAgain = 0;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        shownAgain = static_cast<TAreaDlgForm&>(d).fminEdit[2]->value();
        return 2;
    });
    f->Run = {};
    f->ContourView.timeTitle.clear();
    f->button("SpeedButton9")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Invalid LF SCALE entry!   (max<min)");
    EXPECT_DOUBLE_EQ(shownAgain, 0.2);
    EXPECT_EQ(FrequencyBands.Low, before.Low);
    EXPECT_EQ(FrequencyBands.High, before.High);
    EXPECT_EQ(FrequencyBands.Enabled, before.Enabled);
    EXPECT_DOUBLE_EQ(FFTSeqNuLowLimit, 0.03);
    EXPECT_EQ(CommonOptions[71], 3000);
    // Cancelled, yet the spectra were computed again and the axes applied.
    EXPECT_EQ(f->Run.Count, 5);
    EXPECT_EQ(f->ContourView.timeTitle, "Time (s)");

    // 0.04 Hz is kept as 4000; the VHF band switched off loses its lines and its power box.
    ui.messages.clear();
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& a = static_cast<TAreaDlgForm&>(d);
        a.VLFEdit->setText("0.0400");
        a.CheckInt[4]->setChecked(false);
        a.fminEdit[2]->setText("0.0500");
        return 1;
    });
    f->button("SpeedButton9")->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(CommonOptions[71], 4000);
    EXPECT_DOUBLE_EQ(FFTSeqNuLowLimit, 0.04);
    EXPECT_FALSE(FrequencyBands.Enabled[4]);
    EXPECT_DOUBLE_EQ(FrequencyBands.Low[2], 0.05);
    ASSERT_TRUE(f->check("CheckBox30")->isChecked());
    const platform::chart::ViewLine* vhf = f->ContourChart->findLine("Series38");
    const platform::chart::ViewLine* lf = f->ContourChart->findLine("Series26");
    ASSERT_TRUE(vhf && lf);
    EXPECT_FALSE(vhf->visible);
    EXPECT_TRUE(lf->visible);
    EXPECT_EQ(lf->across, (std::vector<double>{0.05, 0.05}));
    EXPECT_FALSE(f->check("CheckBox46")->isEnabled());
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}

// "Orthogonal" stops the rotation and greys "Animate " and the camera controls; unchecked again,
// the rotation runs on while "Animate " is still checked.
TEST_F(FFTSeqWindowTest, OrthogonalStopsTheRotationAndGreysAnimate) {
    CommonOptions[116] = CommonOptions[160] = 0; // neither chart orthogonal
    CommonOptions[120] = CommonOptions[157] = 345; // rotations
    struct Case {
        int graph;
        const char *orthogonal, *animate, *rotation, *angle, *edit;
        QTimer TfAnimator::*timer;
    };
    const Case cases[] = {
        {1, "CheckBox5", "CheckBox8", "UpDown12", "UpDown5", "Edit12", &TfAnimator::Timer3},
        {2, "CheckBox47", "CheckBox6", "UpDown9", "UpDown11", "Edit9", &TfAnimator::Timer2},
    };
    for (const Case& c : cases) {
        auto f = open(c.graph);
        f->show();
        TfAnimator& a = f->Controls->Animator;
        QTimer& timer = a.*c.timer;
        platform::chart::Camera& camera =
            c.graph == 1 ? f->WaterfallChart->camera : f->SurfaceChart->camera;
        EXPECT_TRUE(f->check(c.animate)->isEnabled());
        EXPECT_FALSE(f->upDown(c.angle)->isEnabled());
        f->check(c.animate)->click();
        EXPECT_TRUE(timer.isActive()) << c.graph;
        // One tick: the rotation (345, step -1) moves in the view and in the edit.
        ASSERT_EQ(camera.rotation, 345);
        c.graph == 1 ? a.Timer3Timer() : a.Timer2Timer();
        EXPECT_EQ(camera.rotation, 344);
        EXPECT_EQ(qobject_cast<QLineEdit*>(f->control(c.edit))->text(), "344");
        f->check(c.orthogonal)->click();
        EXPECT_FALSE(timer.isActive()) << c.graph;
        EXPECT_FALSE(f->check(c.animate)->isEnabled());
        EXPECT_TRUE(f->check(c.animate)->isChecked());
        EXPECT_FALSE(f->upDown(c.rotation)->isEnabled());
        EXPECT_TRUE(f->upDown(c.angle)->isEnabled());
        EXPECT_TRUE(camera.orthogonal) << c.graph; // the view was drawn again
        f->check(c.orthogonal)->click();
        EXPECT_TRUE(timer.isActive()) << c.graph;
        EXPECT_TRUE(f->check(c.animate)->isEnabled());
        EXPECT_FALSE(camera.orthogonal);
    }
}

// Levels past the up-down's 20 stay applied, also when another contour setting redraws the view.
TEST_F(FFTSeqWindowTest, AnimatedLevelsPassTheUpDownAndSurviveARedraw) {
    CommonOptions[111] = 20;
    auto f = open(3);
    TfAnimator& a = f->Controls->Animator;
    f->check("CheckBox4")->click();
    ASSERT_TRUE(a.Timer1.isActive());
    // From 20 down to 1, then up to 25.
    for (int i = 0; i < 19 + 24; ++i) a.Timer1Timer();
    EXPECT_EQ(f->ContourChart->levels, 25);
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->control("Edit2"))->text(), "25");
    EXPECT_EQ(f->upDown("UpDown2")->position(), 20);
    f->check("CheckBox2")->click(); // grid off
    EXPECT_FALSE(f->ContourChart->xAxis().grid);
    EXPECT_EQ(f->ContourChart->levels, 25);
    f->check("CheckBox4")->click();
    EXPECT_FALSE(a.Timer1.isActive());
}

// A setting changed in a panel shows in its view at once.
TEST_F(FFTSeqWindowTest, PanelChangesRedrawTheirView) {
    CommonOptions[116] = CommonOptions[160] = 0;
    CommonOptions[119] = 300; // waterfall elevation
    CommonOptions[117] = 0;   // surface single colour
    CommonOptions[124] = 50;  // tachogram scale
    struct Case {
        int graph;
        std::function<void(TFFTseqForm&)> change;
        std::function<bool(TFFTseqForm&)> shown;
    };
    const Case cases[] = {
        {1, [](TFFTseqForm& f) { f.upDown("UpDown7")->stepDown(); },
         [](TFFTseqForm& f) { return f.WaterfallChart->camera.elevation == 299; }},
        {1, [](TFFTseqForm& f) { f.check("CheckBox43")->click(); },
         [](TFFTseqForm& f) { return !f.WaterfallChart->fill; }},
        {2,
         [](TFFTseqForm& f) {
             QComboBox* c = f.combo("ComboBox2");
             c->setCurrentIndex(1);
             emit c->activated(1);
         },
         [](TFFTseqForm& f) { return f.SurfaceChart->rangeColors; }},
        {3, [](TFFTseqForm& f) { f.check("CheckBox1")->click(); },
         [](TFFTseqForm& f) { return !f.ContourChart->continuous; }},
        {4, [](TFFTseqForm& f) { f.ScrollBar1->setValue(30); },
         [](TFFTseqForm& f) { return f.FSDmaxChart->scaleEnd == 30; }},
        {4, [](TFFTseqForm& f) { f.check("CheckBox12")->click(); },
         [](TFFTseqForm& f) { return !f.FSDmaxChart->contourVisible; }},
    };
    int i = 0;
    for (const Case& c : cases) {
        auto f = open(c.graph);
        f->show();
        EXPECT_FALSE(c.shown(*f)) << i;
        c.change(*f);
        EXPECT_TRUE(c.shown(*f)) << i;
        ++i;
    }
}

// The four spectrum views in the window over a 30-minute record with 0.1 and 0.25 Hz waves: every
// segment's spectrum peaks at the line nearest 0.1 Hz in LF and nearest 0.25 Hz in HF, and each view
// draws a picture in its frame (kept in VX_SCREENSHOT_DIR for a look).
TEST_F(FFTSeqWindowTest, SpectrumViewsInTheWindowShowTheWaves) {
    loadRecord(1800, 50);
    CommonOptions = BuiltInCommonOptions();
    OptionTable[osStandard] = BuiltInOptionSet(osStandard);
    ActiveOptionSet = osStandard;
    CommonOptions[14] = 3;   // power spectra
    CommonOptions[168] = 0;  // not smoothed
    CommonOptions[116] = CommonOptions[160] = 0;
    const char* names[] = {"", "waterfall", "surface", "contour", "fsdmax"};
    for (int g = 1; g <= 4; ++g) {
        auto f = open(g);
        f->show();
        QApplication::processEvents();
        platform::chart::SpectrumView* views[] = {nullptr, f->WaterfallChart, f->SurfaceChart, f->ContourChart,
                                                   f->FSDmaxChart};
        platform::chart::SpectrumView& v = *views[g];
        const platform::chart::SpectrumGrid& grid = v.grid();
        ASSERT_GE(grid.rows, 25u) << g;
        auto nearest = [&](double hz) {
            std::size_t best = 0;
            for (std::size_t c = 1; c < grid.cols; ++c)
                if (std::abs(grid.x[c] - hz) < std::abs(grid.x[best] - hz)) best = c;
            return best;
        };
        auto peakIn = [&](std::size_t row, double lo, double hi) {
            std::size_t best = grid.cols;
            for (std::size_t c = 0; c < grid.cols; ++c)
                if (grid.x[c] >= lo && grid.x[c] <= hi &&
                    (best == grid.cols || grid.values[row * grid.cols + c] > grid.values[row * grid.cols + best]))
                    best = c;
            return best;
        };
        for (std::size_t r = 0; r < grid.rows; ++r) {
            EXPECT_EQ(peakIn(r, 0.04, 0.15), nearest(0.1)) << g << " row " << r;
            EXPECT_EQ(peakIn(r, 0.15, 0.4), nearest(0.25)) << g << " row " << r;
        }
        // The window's picture.
        const QImage shot = f->grab().toImage();
        const QRect area(v.mapTo(f.get(), QPoint(0, 0)), v.size());
        std::set<QRgb> colours;
        for (int y = area.top(); y < area.bottom(); y += 3)
            for (int x = area.left(); x < area.right(); x += 3) colours.insert(shot.pixel(x, y));
        EXPECT_GT(colours.size(), 20u) << g;
        if (const char* d = std::getenv("VX_SCREENSHOT_DIR"))
            shot.save(QString::fromLocal8Bit(d) + "/tf_" + names[g] + ".png");
    }
}
