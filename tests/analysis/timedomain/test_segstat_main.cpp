// The segmented statistics window inside a real main window (long-term edition): opened by the
// launcher, not opened when its statistics fail, its layout, and which ways out of the window keep
// the t-test result on show.
#include <filesystem>
#include <map>
#include <set>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/core/Timedom.h"
#include "analysis/timedomain/StatText.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "analysis/timedomain/statgrph.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;

namespace {

// Opens the segmented statistics window through the main window's launcher and checks what leaving
// it does to shared program state. The fixture starts each test from reset globals, a temporary
// registry root and a copy of the program data, with stub factories in place of five other
// analysis windows. open() launches the window and looks it up in the MDI area; the tests then
// press its buttons or trigger its actions and read globals such as TTestShown and FFTSeqGraph.
// settle() has to run between an action and the checks, because windows may go by deferred
// deletion.
std::map<AnalysisKind, int> g_opened;
// Kinds whose stub factory returns null, which plays a window that fails to open.
std::set<AnalysisKind> g_refused;

// processEvents() alone does not carry out deleteLater() here, so DeferredDelete events are sent
// explicitly. Three rounds are run because handling one event can post another.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class SegStatMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        StatRowNames = DefaultStatRowNames();
        // The registry root moves to a temporary folder before the first write, so the ProgramDir
        // entry below lands there and points to the copied data.
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b';
        std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
        g_opened.clear();
        g_refused.clear();
        RegisterTimeDomainWindows();
        for (AnalysisKind k : {AnalysisKind::Trend, AnalysisKind::Histogram, AnalysisKind::Poincare,
                               AnalysisKind::FFTSequence, AnalysisKind::FFTResults})
            RegisterAnalysisWindow(k, [k](TMainForm&) -> QWidget* {
                ++g_opened[k];
                return g_refused.count(k) ? nullptr : new QWidget;
            });
        main = std::make_unique<TMainForm>();
        // A fatal failure here also keeps the test body from running on a half-prepared fixture.
        ASSERT_TRUE(ui.messages.empty()) << ui.lastText();
        testing_support::loadStatFixture(10);
        SegmentCount = 3;
        main->NerediVidneUkaze();
        main->resize(1400, 900);
        main->show();
    }
    // The main window is destroyed while the temporary registry root is still in force; the root
    // is reset afterwards.
    void TearDown() override {
        main.reset();
        platform::registry::setRoot({});
    }
    // Returns null when no subwindow holds the form, and a failed launch is recorded without
    // stopping, so callers must assert the result. The pointer stays owned by the subwindow.
    TSegStatForm* open() {
        EXPECT_TRUE(main->EBars1Click()) << ui.lastText();
        settle();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TSegStatForm*>(s->widget())) return w;
        return nullptr;
    }
    bool tachogramShown() const {
        return static_cast<QStackedWidget*>(main->centralWidget())->currentWidget() == main->tachogramPage();
    }
    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};

} // namespace

TEST_F(SegStatMainTest, LongTermLayoutShowsTheTimeFrequencyLinksInsteadOfTheNavigationRow) {
    TSegStatForm* form = open();
    ASSERT_TRUE(form);
    EXPECT_FALSE(tachogramShown());
    // isHidden() reads the widget's own hide flag, so the result does not depend on whether its
    // parents are on screen.
    for (const char* n : {"sbTD", "SbStatistics", "sbEBars", "sbCZF", "sbLomb", "SbAR", "sbFFT", "sbHRVres"})
        EXPECT_TRUE(form->button(n)->isHidden()) << n;
    for (const char* n : {"sb27", "sbStat", "sbPC", "sbWF", "sbRes"})
        EXPECT_FALSE(form->button(n)->isHidden()) << n;
    EXPECT_TRUE(form->button("sbPC3D")->isHidden());
    EXPECT_TRUE(form->button("sbStat")->isChecked());
    EXPECT_FALSE(form->menu("Analyse1")->menuAction()->isVisible());
    EXPECT_TRUE(form->menu("AnalyseTF1")->menuAction()->isVisible());
    // The hidden menu's keys and Preferences' are given up.
    for (const char* a : {"Statistics1", "Trend1", "FFT1", "Preferences1"})
        EXPECT_TRUE(form->action(a)->shortcut().isEmpty()) << a;
    EXPECT_TRUE(form->action("EBars1")->isChecked());
    EXPECT_FALSE(form->action("Close1")->isVisible());
    // RR and HR left of the link panel, which starts 97 pixels left of the navigation row's place.
    const int w = form->button("sbRR")->width();
    // The right edge of sbHR meets the left edge of SpeedLT: NavButtonsLeft - w - 97 + w =
    // NavButtonsLeft - 97. sbRR sits one button width further left.
    EXPECT_EQ(form->button("sbRR")->x(), NavButtonsLeft - 2 * w - 92 - 5);
    EXPECT_EQ(form->button("sbHR")->x(), NavButtonsLeft - w - 92 - 5);
    EXPECT_EQ(form->findChild<QWidget*>("SpeedLT")->x(), NavButtonsLeft - 97);
}

TEST_F(SegStatMainTest, DoesNotOpenWhenTheStatisticsFail) {
    // An interval of 0 ms: no heart rate, so no statistics of this selection.
    std::vector<float> rr = testing_support::kFixtureRR;
    // One zero among otherwise usable beats is enough to fail the whole selection.
    rr[20] = 0;
    testing_support::loadBeats(rr);
    EXPECT_FALSE(main->EBars1Click());
    settle();
    EXPECT_FALSE(ui.messages.empty());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(tachogramShown());
}

TEST_F(SegStatMainTest, LeavingForAnotherWindowHidesTheResultRefusalAndExitKeepIt) {
    struct Case {
        const char* way;
        bool shownAfter;
        int fftSeqGraph; // -1: not checked
    };
    const Case cases[] = {
        {"refused trend", true, -1}, {"exit", true, -1},      {"statistics", false, -1},
        {"sb27", false, 0},          {"waterfall", false, 1}, {"poincare link", false, 9},
        {"results", false, 0},
    };
    for (const auto& c : cases) {
        // QPointer turns null when the window is deleted, so the check on form after settle()
        // never touches freed memory.
        QPointer<TSegStatForm> form = open();
        ASSERT_TRUE(form) << c.way;
        TTestResultGroup1 = 0, TTestResultGroup2 = 2, TTestValue = 1.5;
        TTestShown = true;
        // 7 is none of the expected values, so a 0, 1 or 9 afterwards must have been written by
        // the way taken.
        FFTSeqGraph = 7;
        const std::string way = c.way;
        if (way == "refused trend") {
            g_refused.insert(AnalysisKind::Trend);
            form->SbTrendClick();
        } else if (way == "exit") {
            // The answer is queued before the click that asks for it. The window is expected to be
            // gone even after No, with the result still on show.
            ui.answers = {platform::ui::No};
            form->FileExitItemClick();
        } else if (way == "statistics") {
            form->SbStatisticsClick();
        } else if (way == "sb27") {
            form->button("sb27")->click();
        } else if (way == "waterfall") {
            form->button("sbWF")->click();
        } else if (way == "poincare link") {
            form->action("TFPoincare1")->trigger();
        } else {
            form->action("Results1")->trigger();
        }
        settle();
        EXPECT_EQ(TTestShown, c.shownAfter) << c.way;
        if (c.fftSeqGraph >= 0) {
            EXPECT_EQ(FFTSeqGraph, c.fftSeqGraph) << c.way;
        }
        EXPECT_EQ(bool(form), way == "refused trend") << c.way;
        g_refused.clear();
        // Back to the tachogram with leftover subwindows deleted, so that the next open() finds
        // its own window. subWindowList() returns a copy, which the deletions do not disturb.
        main->Timedomainplot1Click();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            delete s;
        settle();
    }
}

TEST_F(SegStatMainTest, AResultKeptByExitReturnsWithTheNextWindowWhileItsSegmentsExist) {
    // The groups are zero-based: 0 and 2 are the first and third of the three 10-s segments that
    // fit into 33 s.
    TTestResultGroup1 = 0, TTestResultGroup2 = 2, TTestValue = -1.350899;
    TTestShown = true;
    QPointer<TSegStatForm> form = open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(TTestShown);
    EXPECT_EQ(platform::ui::toAnsi(form->fieldText("TValueValue")), "-1.350899");
    ASSERT_EQ(form->Series8->count(), 2u);
    main->Timedomainplot1Click();
    // Deleting the subwindow takes the form with it.
    delete form->parentWidget();
    settle();

    // With longer segments there is no third one: the old result names nothing here.
    SegmentLength = 15;
    // Set again so that the flag is surely on before the second launch, and its fall can be put
    // down to that launch. 33 s hold two 15-s segments, indices 0 and 1, so group 2 is out of
    // range.
    TTestShown = true;
    form = open();
    ASSERT_TRUE(form);
    EXPECT_FALSE(TTestShown);
    EXPECT_EQ(form->Series8->count(), 0u);
}
