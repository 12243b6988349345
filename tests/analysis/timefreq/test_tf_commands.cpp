// The time-frequency commands over the views and dialogs: the animation timers driven through
// their slots, the axis-scale command with scripted dialogs, Save Data's file names, and the
// band-limit lines.
#include <filesystem>

#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "analysis/frame/XYscDlg.h"
#include "analysis/timefreq/TfCommands.h"
#include "analysis/timefreq/YScale3d.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace chart = platform::chart;

// The animator is handed its check boxes by pointer and reaches the level count and rotation
// through callbacks, so the locals here hold the whole state. The slots are called by hand, which
// makes each tick exact and needs no waiting for the timers.
TEST(TfAnimator, LevelsCycleAndRotationRocksThroughTheTimerSlots) {
    TfAnimator a;
    QCheckBox animate, animateSur, ortho;
    a.CheckBox4 = &animate;
    a.CheckBox6 = &animateSur;
    a.CheckBox47 = &ortho;
    // 25 lies above the starting limit of 20, so the first click has something to cut down.
    int levels = 25, rotation = 270;
    a.levels = [&] { return levels; };
    a.setLevels = [&](int n) { levels = n; };
    a.surfaceRotation = [&] { return rotation; };
    a.setSurfaceRotation = [&](int r) { rotation = r; };
    animate.setChecked(true);
    a.CheckBox4Click();
    EXPECT_TRUE(a.Timer1.isActive());
    EXPECT_EQ(levels, 20); // more than 20 levels start at 20
    std::vector<int> seen;
    // The first 19 ticks go from 20 down to 1 and the next 50 from 2 up to 51, so seen[18] is the
    // turning point.
    for (int i = 0; i < 19 + 50; ++i) {
        a.Timer1Timer();
        seen.push_back(levels);
    }
    EXPECT_EQ(a.Timer1.interval(), 200);
    EXPECT_EQ(seen.front(), 19);
    EXPECT_EQ(seen[18], 1);
    EXPECT_EQ(seen[19], 2);
    EXPECT_EQ(seen.back(), 51);
    animate.setChecked(false);
    a.CheckBox4Click();
    EXPECT_FALSE(a.Timer1.isActive());

    animateSur.setChecked(true);
    a.CheckBox6Click();
    EXPECT_TRUE(a.Timer2.isActive());
    // Both start outside the range of the rotation, so the first tick replaces them. 300 ticks
    // cover more than one full swing between the two ends.
    int lo = 1000, hi = 0;
    for (int i = 0; i < 300; ++i) {
        a.Timer2Timer();
        lo = std::min(lo, rotation), hi = std::max(hi, rotation);
    }
    EXPECT_EQ(hi, 345);
    EXPECT_EQ(lo, 269); // one step below the start, then back up
    int last = rotation;
    // Wherever the loop stopped, one more tick moves the rotation by exactly 1, in either
    // direction.
    a.Timer2Timer();
    EXPECT_EQ(std::abs(rotation - last), 1);
    // Orthogonal: the timer stops and "Animate " greys; back: it runs again while still checked.
    ortho.setChecked(true);
    // setChecked alone does not reach the animator here, so its handler is called after each
    // change of the box.
    a.SurfaceOrthogonalChanged();
    EXPECT_FALSE(a.Timer2.isActive());
    EXPECT_FALSE(animateSur.isEnabled());
    ortho.setChecked(false);
    a.SurfaceOrthogonalChanged();
    EXPECT_TRUE(a.Timer2.isActive());
    EXPECT_TRUE(animateSur.isEnabled());
    a.StopAll();
}

namespace {
// Keeps the axis pairs for the scale command. A pair that was not set beforehand is created with
// zeros at its first use.
struct Pairs {
    std::map<TfScalePair, TAxisPair> m;
    TfPairs fn() {
        // The reference return type is needed: without it the lambda would hand out a copy and the
        // command's new limits would never reach m. It captures this, so the Pairs object must
        // outlive the function.
        return [this](TfScalePair p) -> TAxisPair& { return m[p]; };
    }
};
} // namespace

// One handler answers each showing of the dialog, in the order they were pushed. The first entry
// is refused with a Retry message, the second is stored.
TEST(TfAxisScaleCommand, RefusesEqualLimitsThenStoresTheRetry) {
    testing_support::ScriptedUi ui;
    Pairs p;
    p.m[TfScalePair::Freq] = {0, 0.4};
    TOptionSet co{};
    co[23] = 1;
    // The 2-D dialog of the contour: first equal limits, then good ones.
    ui.dialogHandlers.push_back([](QDialog& d) {
        // The cast is unchecked, so it relies on command 3 opening the 2-D form.
        auto& f = static_cast<TYScale2dForm&>(d);
        EXPECT_EQ(f.windowTitle(), "Freq. Axis Scale");
        // The row has to be manual, since the limits of an automatic row are not compared.
        f.CheckAuto->setChecked(false);
        f.minEdit->setText("0.2");
        f.maxEdit->setText("0.2");
        return 1;
    });
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& f = static_cast<TYScale2dForm&>(d);
        EXPECT_FALSE(f.CheckAuto->isChecked()); // reopened with the entries
        EXPECT_EQ(f.minEdit->text(), "0.200");
        // The minimum stays at the 0.2 entered before, so the accepted range is 0.2 to 0.5. Times
        // 100 that gives the 20 and 50 expected in options 10 and 11.
        f.maxEdit->setText("0.5");
        return 1;
    });
    EXPECT_TRUE(RunAxisScaleCommand(3, p.fn(), co));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Invalid FREQUENCY SCALE entry!   (max<min)");
    EXPECT_EQ(ui.messages[0].buttons, platform::ui::BtnRetry);
    // The flag started at 1, so 0 shows that the accepted manual entry cleared it.
    EXPECT_EQ(co[23], 0);
    EXPECT_EQ(co[10], 20);
    EXPECT_EQ(co[11], 50);
    EXPECT_DOUBLE_EQ(p.m[TfScalePair::Freq].max, 0.5);
}

// The handler edits the form before it returns 2 in place of the accepting 1, so the unchanged
// option and limits show that the entries were dropped.
TEST(TfAxisScaleCommand, CancelKeepsEverythingAndXYBranchRelabels) {
    testing_support::ScriptedUi ui;
    Pairs p;
    p.m[TfScalePair::Ratio] = {0, 5};
    TOptionSet co{};
    co[199] = co[248] = 1;
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& f = static_cast<TXYscDlgForm&>(d);
        EXPECT_EQ(f.windowTitle(), "Spectral Results Axis Scale");
        EXPECT_EQ(f.Label5->text(), "Ratio");
        EXPECT_EQ(f.Label11->text(), "[%]");
        f.CheckXAxisAuto->setChecked(false);
        f.XminEdit->setText("3");
        return 2;
    });
    EXPECT_FALSE(RunAxisScaleCommand(7, p.fn(), co));
    EXPECT_EQ(co[199], 1);
    EXPECT_DOUBLE_EQ(p.m[TfScalePair::Ratio].min, 0);
    EXPECT_FALSE(RunAxisScaleCommand(8, p.fn(), co)); // grouped: no dialog
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}

// The format is both input and output: it selects the filter the dialog opens on and takes the one
// chosen. The result is the chosen filter, or 0 on Cancel, which leaves the format alone.
TEST(TfSaveData, ExtensionsFollowTheFilterAndTheFormatIsKept) {
    testing_support::ScriptedUi ui;
    testing_support::TempDir dir;
    // The dot in the folder name checks that the extension is worked out from the file name alone:
    // "my.results/night" must become "my.results/night.txt".
    std::filesystem::create_directory(dir.file("my.results"));
    chart::ExportSeries s;
    s.x = {0.5, 1.5};
    s.y = {1, 2};
    int32_t format = 1;
    ui.saveChoices.push_back(platform::ui::FileChoice{dir.file("a.txt"), 2});
    EXPECT_EQ(SaveChartData({s}, format), 2);
    EXPECT_EQ(format, 2);
    EXPECT_TRUE(std::filesystem::exists(dir.file("a.xls")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.txt")));
    EXPECT_EQ(ui.fileRequests.back().filterIndex, 1);
    EXPECT_EQ(ui.fileRequests.back().filters.at(1), "Excel files (*.XLS)");
    ui.saveChoices.push_back(platform::ui::FileChoice{dir.file("my.results/night"), 1});
    EXPECT_EQ(SaveChartData({s}, format), 1);
    EXPECT_EQ(ui.fileRequests.back().filterIndex, 2); // the dialog opened on the last format
    EXPECT_EQ(format, 1);
    EXPECT_EQ(testing_support::readFile(dir.file("my.results/night.txt")), "0.5\t1\r\n1.5\t2\r\n");
    ui.saveChoices.push_back(std::nullopt);
    EXPECT_EQ(SaveChartData({s}, format), 0);
    EXPECT_EQ(format, 1);
    // A sheet too long for Excel is refused with a message and leaves no file.
    chart::ExportSeries big;
    // 70000 values exceed the 65536 rows of an XLS sheet. The call still returns the chosen
    // filter, so the refusal shows in the message and the absent file.
    big.y.assign(70000, 1);
    ui.saveChoices.push_back(platform::ui::FileChoice{dir.file("big.xls"), 2});
    EXPECT_EQ(SaveChartData({big}, format), 2);
    EXPECT_NE(ui.lastText().find("65536"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("big.xls")));
}

// Five bands with a lower and an upper limit each give ten lines. Frequency runs across on the
// plain contour and up on the transposed view, so the same limits are drawn upright on one and
// level on the other.
TEST(TfBandLines, FullHeightOnContourFullWidthOnFSDmax) {
    chart::SpectrumGrid g;
    g.rows = 2, g.cols = 2;
    g.x = {0, 0.5};
    g.y = {0.3, 0.4};
    g.values = {1, 2, 3, 4};
    TFrequencyBands bands;
    bands.Low = {0, 0.0033, 0.04, 0.15, 0.4};
    bands.High = {0.0033, 0.04, 0.15, 0.4, 0.5};
    bands.Enabled = {false, true, true, true, false};
    chart::ContourView con;
    con.setGrid(g);
    SetBandLimitLines(con, bands, true, Qt::gray);
    ASSERT_EQ(con.lines.size(), 10u);
    const chart::ViewLine* lf = con.findLine("Series26");
    ASSERT_TRUE(lf);
    // Both ends share the frequency 0.04, while the up values span the grid's y axis from 0.3 to
    // 0.4.
    EXPECT_EQ(lf->across, (std::vector<double>{0.04, 0.04}));
    EXPECT_EQ(lf->up, (std::vector<double>{0.3, 0.4}));
    EXPECT_TRUE(lf->visible);
    EXPECT_FALSE(con.findLine("Series37")->visible); // ULF off
    // Switching the lines off hides the ten existing ones; a second call neither adds nor removes
    // lines.
    SetBandLimitLines(con, bands, false, Qt::gray);
    EXPECT_EQ(con.lines.size(), 10u);
    EXPECT_FALSE(con.findLine("Series26")->visible);
    chart::ContourView fsd;
    fsd.transposed = true;
    fsd.setGrid(g);
    SetBandLimitLines(fsd, bands, true, Qt::gray);
    const chart::ViewLine* hfHigh = fsd.findLine("Series36");
    ASSERT_TRUE(hfHigh);
    // Here the frequency 0.4 is the constant up value, and the line spans the grid's y axis
    // across.
    EXPECT_EQ(hfHigh->up, (std::vector<double>{0.4, 0.4}));
    EXPECT_EQ(hfHigh->across, (std::vector<double>{0.3, 0.4}));
}
