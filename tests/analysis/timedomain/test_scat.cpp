// The Poincare window: read-outs and the three text exports against the independent computation
// (poincare_reference.py, numpy float64), the axis range, the display commands and their common
// options, the records it refuses to open for, the cross-hair, and the launch from the main window.
#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/core/Timedom.h"
#include "analysis/timedomain/Scat.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

// poincare_reference.py, "read-outs, panel order" (3 decimals).
const char* const kReadouts[kScatReadouts] = {"0.337",   "51.447", "40.273", "78.141",   "4.772",   "9.260",
                                              "0.515",   "1.940",  "4.702",  "9886.478", "843.875", "180.312",
                                              "272.943", "21.367", "32.344", "0.661"};

// poincare_reference.py, "type 1 value lines", after the four header lines.
const char* const kAnalysisExport[] = {
    "POINCARE ANALYSIS",
    "of fixture.rri from 0.0 s to 33.0 s",
    "  ",
    "  ",
    "  SD1 abs. (ms)     =     40.273",
    "  SD2 abs. (ms)     =     78.141",
    "  SD1 norm. (n.u.)  =      4.772",
    "  SD2 norm. (n.u.)  =      9.260",
    "  SD1/SD2           =      0.515",
    "  CSI               =      1.940",
    "  CVI               =      4.702",
    "  dRRt abs. (ms)    =    180.312",
    "  dRRr abs. (ms)    =    272.943",
    "  dRRt norm. (n.u.) =     21.367",
    "  dRRr norm. (n.u.) =     32.344",
    "  dRRt/dRRr         =      0.661",
    "  Centroid (ms)     =    843.875",
    "  Ell. Area (ms*ms) =   9886.478",
    "  sqr.R             =      0.337",
    "  SEE               =     51.447",
};

// Splits exported text at each CR LF and keeps empty lines, so the size of the result is the
// number of lines written. A closing CR LF adds no empty last line: a, CR LF, b, CR LF gives a and
// b. Empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            // An unterminated tail is kept but marked, so a last line that lost its CR LF fails
            // the comparison instead of passing unnoticed.
            out.push_back(text.substr(pos) + "<no CR LF>");
            break;
        }
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

// A whole-record selection of a short record, as loading it would leave it.
void loadRecord(const std::vector<float>& rr) {
    // The beats come first, because the next line reads the time of the last one. rr must not be
    // empty: size() - 1 would wrap round to a huge index.
    testing_support::loadBeats(rr);
    RecordEnd = SelEnd = AnalysedEnd = Beats().BeatTime[rr.size() - 1];
    SelStart = 0;
    SegmentLength = 60;
    DecimalsExtended = 3;
    // Drops the flags of analyses done on an earlier record. The loaded flag has to be set after
    // this, or it would be cleared too.
    AnalysisDone = {};
    AnalysisDone[adRecordLoaded] = true;
}

class ScatFormTest : public ::testing::Test {
protected:
    // Data and options are globals, so each test of the fixture starts from a reset. The window
    // takes these options over when it is built: 91 is the value of SpinEdit1, 92 shows the
    // points, 93 shows Series2 and Series10.
    void SetUp() override {
        ResetProgramData();
        CommonOptions[91] = 10;
        CommonOptions[92] = CommonOptions[93] = 1;
    }
    std::string exportTo(TScatForm& form, const std::string& name, int type) {
        const std::string path = dir.file(name);
        // The answer is queued before the command runs, because the command asks for the file
        // while it runs. type is the number of the chosen filter, counted from 1.
        ui.saveChoices.push_back(platform::ui::FileChoice{path, type});
        form.FileSaveAsItemClick();
        return testing_support::readFile(path);
    }
    // As fixture members, the folder and the scripted dialogs outlive the windows, which are
    // locals of the test bodies.
    TempDir dir;
    ScriptedUi ui;
};

} // namespace

TEST_F(ScatFormTest, ReadoutsAndExportsMatchTheIndependentComputation) {
    testing_support::loadStatFixture(10);
    ResultsFolder = dir.path();
    // The file type remembered from an earlier save; the first save request below must come up
    // with it.
    CommonOptions[99] = 2;
    TScatForm form(nullptr);
    ASSERT_TRUE(form.Created()) << ui.lastText();
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    EXPECT_EQ(form.windowTitle(), "Poincare Plot");
    EXPECT_TRUE(AnalysisDone[adTimeDomainStats]);
    EXPECT_TRUE(AnalysisDone[adPoincare]);
    for (int k = 0; k < kScatReadouts; ++k)
        EXPECT_EQ(form.Readouts[k]->text().toStdString(), kReadouts[k]) << k;
    EXPECT_EQ(form.Chart3->findSeries("Series1")->count(), 40u);
    EXPECT_EQ(form.Chart3->leftAxis().title(), "RRn+1 (ms)");
    EXPECT_EQ(form.Chart3->bottomAxis().title(), "RRn (ms)");
    // Auto scale over the drawn y values 745..968 (hand calculation): lo = 745 - 223 / 20,
    // hi = 968 + (968 - lo) / 20, increment round(24.59).
    for (const platform::chart::Axis* a : {&form.Chart3->leftAxis(), &form.Chart3->bottomAxis()}) {
        // Both axes must get the same range, since both show RR intervals. The tolerance allows
        // for decimals that binary floating point cannot hold exactly.
        EXPECT_NEAR(a->minimum(), 733.85, 1e-9);
        EXPECT_NEAR(a->maximum(), 979.7075, 1e-9);
        // A tenth of the axis range, rounded: (979.7075 - 733.85) / 10 = 24.59 gives 25.
        EXPECT_EQ(a->increment(), 25);
    }

    struct Case {
        int type;
        bool actualTime;
        std::size_t lineCount;
        const char* header; // second line; "" for none
        // The first line of pairs; empty for type 1, which writes values instead of pairs.
        const char* firstPair;
    };
    // 40 pairs; types 1 and 2 add four header lines, type 1 sixteen value lines.
    const Case cases[] = {
        {1, false, 20, "of fixture.rri from 0.0 s to 33.0 s", ""},
        {2, true, 44, "of fixture.rri from 0.0 s to 33.0 s (duration= 33.0 s)", "812.0 790.0"},
        {3, false, 40, "", "812.0 790.0"},
    };
    // One window makes the three exports in a row, so the type chosen in one save carries over to
    // the request of the next.
    for (const auto& c : cases) {
        // Changed after the window was built, so the export has to read the flag when it runs.
        // While it is on, the type 2 header carries the duration.
        ActualTime = c.actualTime;
        const std::vector<std::string> got =
            lines(exportTo(form, "p" + std::to_string(c.type) + ".txt", c.type));
        // Must stop the test on a mismatch: the indexes below, among them size() - 40, rely on
        // this count.
        ASSERT_EQ(got.size(), c.lineCount) << c.type;
        EXPECT_EQ(CommonOptions[99], c.type);
        if (*c.header) {
            EXPECT_EQ(got[0], "POINCARE ANALYSIS");
            EXPECT_EQ(got[1], c.header);
            EXPECT_EQ(got[3], "  ");
        }
        if (c.type == 1)
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i], kAnalysisExport[i]) << i;
        else {
            // Counted from the end, so that one index fits both types: 44 - 40 = 4 skips the
            // header of type 2, and 40 - 40 = 0 is the first line of type 3.
            EXPECT_EQ(got[got.size() - 40], c.firstPair);
            EXPECT_EQ(got.back(), "815.0 790.0");
        }
    }
    ASSERT_EQ(ui.fileRequests.size(), 3u);
    const auto& req = ui.fileRequests.front();
    EXPECT_EQ(req.filters,
              (std::vector<std::string>{"Poincare Analysis files (*.txt)", "Poincare Plot files (*.txt)",
                                        "Poincare Plot files - NO Header (*.txt)"}));
    // The first request shows the 2 set at the top of the test. That save chose type 1, which the
    // second request then shows.
    EXPECT_EQ(req.filterIndex, 2);
    EXPECT_EQ(ui.fileRequests[1].filterIndex, 1); // the kind chosen last time
    EXPECT_EQ(req.initialDir, dir.path());
    EXPECT_EQ(req.defaultExt, "txt");
    EXPECT_EQ(platform::ui::busyDepth(), 0);
}

TEST_F(ScatFormTest, AxisRangeAndDisplayCommandsFollowTheFlags) {
    loadRecord({700, 600, 1000, 800, 900});
    // The manual range, which has no effect until auto scale is switched off below.
    RRScaleMin = 400, RRScaleMax = 1200;
    TScatForm form(nullptr);
    ASSERT_TRUE(form.Created()) << ui.lastText();
    platform::chart::Chart& c = *form.Chart3;
    // Drawn y values 600..1000: lo = 580, hi = 1000 + 420 / 20 = 1021, increment 44 (hand calculation).
    EXPECT_DOUBLE_EQ(c.leftAxis().minimum(), 580);
    EXPECT_DOUBLE_EQ(c.bottomAxis().maximum(), 1021);
    EXPECT_EQ(c.leftAxis().increment(), 44);
    EXPECT_TRUE(form.CheckSGAuto->isChecked());
    // Switching auto scale off must rescale both axes at once to 400..1200, with a tenth of that
    // span, 80, as increment.
    form.CheckSGAuto->click();
    EXPECT_EQ(AutoScale, 0);
    EXPECT_DOUBLE_EQ(c.bottomAxis().minimum(), 400);
    EXPECT_DOUBLE_EQ(c.leftAxis().maximum(), 1200);
    EXPECT_EQ(c.leftAxis().increment(), 80);

    // Releasing Show Points hides the cloud, keeps the overlays and is remembered.
    EXPECT_TRUE(form.button("sbPikaPlot")->isChecked());
    form.button("sbPikaPlot")->click();
    EXPECT_FALSE(c.findSeries("Series1")->isVisible());
    EXPECT_TRUE(c.findSeries("Series2")->isVisible());
    EXPECT_TRUE(c.findSeries("Series10")->isVisible());
    EXPECT_FALSE(form.action("PikaPlot1")->isChecked());
    EXPECT_EQ(CommonOptions[92], 0);

    struct Toggle {
        const char* action;
        const char* button;
        int option;
        std::vector<const char*> series;
    };
    // Each command is tied to one option, one button, one menu item and the series it shows. They
    // must change together, whichever of the controls is used.
    const Toggle toggles[] = {
        {"SDA1", "sbSDA", 97, {"Series3", "Series4"}},
        {"Ellipse1", "sbEll", 98, {"Series5", "Series7", "Series8", "Series9"}},
        {"CrtaPlot1", "sbLinePlot", 93, {"Series2", "Series10"}},
        {"PikaPlot1", "sbPikaPlot", 92, {"Series1"}},
    };
    for (const auto& t : toggles) {
        // Read before the trigger, so the loop works from either state. Here 97 and 98 go on, 93
        // goes off, and 92, released just above, comes back on.
        const bool before = CommonOptions[t.option] == 1;
        form.action(t.action)->trigger();
        EXPECT_EQ(CommonOptions[t.option], before ? 0 : 1) << t.action;
        EXPECT_EQ(form.button(t.button)->isChecked(), !before) << t.action;
        EXPECT_EQ(form.action(t.action)->isChecked(), !before) << t.action;
        for (const char* s : t.series)
            EXPECT_EQ(c.findSeries(s)->isVisible(), !before) << t.action << " " << s;
    }
    form.action("Grid1")->trigger();
    EXPECT_EQ(CommonOptions[94], 1);
    EXPECT_TRUE(c.leftAxis().isGridVisible());
    EXPECT_TRUE(c.bottomAxis().isGridVisible());
    form.SpinEdit1->setValue(25);
    EXPECT_EQ(CommonOptions[91], 25);

    // The next window opens as this one was left.
    TScatForm next(nullptr);
    // Nothing is passed between the two windows: the second one builds its state from the global
    // options the first one wrote. SD and ellipse are on because the loop switched them on.
    EXPECT_TRUE(next.ShowSD);
    EXPECT_TRUE(next.ShowEllipse);
    EXPECT_TRUE(next.ShowGrid);
    EXPECT_EQ(next.SpinEdit1->value(), 25);
    EXPECT_FALSE(next.CheckSGAuto->isChecked());
}

// A constructor cannot return a refusal, so the window reports it through Created() and one
// message. A refused record must also leave the Poincare flag off and the busy cursor released.
TEST_F(ScatFormTest, RecordsWithoutAPlotDoNotOpenTheWindow) {
    struct Case {
        std::vector<float> rr;
        std::vector<std::string> texts;
    };
    // n intervals make n - 1 pairs, so the first record has two, one too few. The second has
    // three, but its RRn values are 800, 800, 800: the 900 occurs only as the RRn+1 of the last
    // pair, which leaves the regression no spread in RRn.
    const Case cases[] = {
        {{800, 810, 820}, {"The selection holds fewer than 3 beat pairs: no Poincare plot can be computed."}},
        {{800, 800, 800, 900},
         {"The RR intervals of the selection do not vary: no Poincare regression can be computed."}},
        // Equal intervals: the statistics are computed (the window shows no lnHRV, so no notice of
        // it), then the plot refuses for its own reason.
        {{800, 800, 800, 800, 800},
         {"The RR intervals of the selection do not vary: no Poincare regression can be computed."}},
    };
    for (const auto& c : cases) {
        loadRecord(c.rr);
        // Set on purpose: a refusal must clear the flag, or results of the earlier record would
        // count as those of this one.
        AnalysisDone[adPoincare] = true; // from an earlier record
        ui.messages.clear();
        TScatForm form(nullptr);
        EXPECT_FALSE(form.Created()) << c.rr.size();
        EXPECT_EQ(ui.texts(), c.texts);
        EXPECT_FALSE(AnalysisDone[adPoincare]);
        EXPECT_EQ(platform::ui::busyDepth(), 0);
    }
}

TEST_F(ScatFormTest, ExportFailureIsReportedAndLeavesNoFile) {
    testing_support::loadStatFixture(10);
    TScatForm form(nullptr);
    // The folder in this path is never created, so the file cannot be opened for writing.
    const std::string path = dir.file("missing-folder/p.txt");
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 3});
    form.FileSaveAsItemClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_NE(ui.lastText().find(path), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    // As many releases as requests of the busy cursor: the failing path has to give it back too.
    EXPECT_EQ(ui.busyOn, ui.busyOff);
}

TEST_F(ScatFormTest, CrossHairReadsBothAxesAndDrawsItsHorizontalLineByOption) {
    testing_support::loadStatFixture(10);
    DecimalsExtended = 1;
    TScatForm form(nullptr);
    form.resize(1200, 800);
    form.show();
    // The plot rectangle and the conversion to values depend on the laid-out size, so the window
    // must be on screen before they are used.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    platform::chart::Chart& c = *form.Chart3;
    const QPoint inside = c.plotRect().center().toPoint();
    // The signal is emitted directly, which keeps the test independent of the real mouse pointer.
    emit c.mouseMoved(inside);
    // Converted from the whole-number pixel that was sent, not from the exact centre, so that the
    // expected text is built from the same position as the read-out.
    const QPointF v = c.toValue(inside);
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.1f", v.x());
    std::snprintf(y, sizeof y, "%.1f", v.y());
    EXPECT_EQ(form.CursorX->text().toStdString(), x);
    EXPECT_EQ(form.CursorY->text().toStdString(), y);
    // A corner of the chart outside the plot rectangle: both read-outs fall back to a plain 0
    // without decimals.
    emit c.mouseMoved(QPoint(2, 2));
    EXPECT_EQ(form.CursorX->text(), "0");
    EXPECT_EQ(form.CursorY->text(), "0");

    // White cursor on a black back wall: the XOR pen paints white on black.
    OptionTable[ActiveOptionSet][56] = 0xFFFFFF;
    OptionTable[ActiveOptionSet][51] = 0;
    for (int option95 : {0, 1}) {
        CommonOptions[95] = option95;
        QImage img(100, 100, QImage::Format_RGB32);
        // XOR combines the pen with what is already there, so the image must start in the colour
        // of the back wall.
        img.fill(Qt::black);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&img);
            form.DrawCross(p, platform::chart::Mapping{10, 10, 80, 80, 0, 1, 0, 1}, 50, 40);
        }
        // The cross is at 50, 40 and the plot starts at pixel 10. So 50, 20 lies on the vertical
        // line, which is drawn with either option value, and 20, 40 lies on the horizontal line,
        // which needs option 95.
        EXPECT_EQ(img.pixel(50, 20), qRgb(255, 255, 255)) << option95;
        EXPECT_EQ(img.pixel(50, 5), qRgb(0, 0, 0)) << option95; // above the plot
        EXPECT_EQ(img.pixel(20, 40), option95 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << option95;
    }
}

TEST(ScatLaunch, MainWindowOpensTheWindowAndGetsNothingForARefusedRecord) {
    ResetProgramData();
    TempDir reg, prog;
    ScriptedUi ui;
    // Registry access goes to a temporary folder, so the test neither reads nor changes the user's
    // settings. The program folder is written there before the main window is built.
    platform::registry::setRoot(reg.path());
    EditionLetter = 'b';
    std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
    RegisterTimeDomainWindows();
    {
        TMainForm main;
        testing_support::loadStatFixture(10);
        main.NerediVidneUkaze();
        ASSERT_TRUE(main.sbScatClick()) << ui.lastText();
        ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
        // The cast gives null for a window of another class, which the next check catches.
        auto* form = qobject_cast<TScatForm*>(main.mdiArea()->subWindowList().front()->widget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->action("Scatter1")->isChecked());
        EXPECT_NE(form->button("sbScat")->styleSheet().indexOf("#a6caf0"), -1);
        EXPECT_EQ(form->action("Exit1")->text(), "Exit");
        // Deleting the sub-window takes the form with it and empties the area, so the refused
        // launch below starts from no windows.
        delete main.mdiArea()->subWindowList().front();

        // Two pairs only: the launch must return false, show one message and leave no empty
        // sub-window behind.
        loadRecord({800, 810, 820});
        ui.messages.clear();
        EXPECT_FALSE(main.sbScatClick());
        EXPECT_EQ(ui.texts().size(), 1u);
        EXPECT_TRUE(main.mdiArea()->subWindowList().empty());
    }
    // The root is global to the process and must not keep pointing at this test's folder.
    platform::registry::setRoot({});
}
