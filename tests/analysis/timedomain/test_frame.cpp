// The frame of the analysis windows, driven through the statistics window and a small graph window
// inside a real main window: navigation and its guards, release only after the target opened,
// Exit, option sets and Preferences, keyboard commands, the graph commands and the cross-hair.
#include <filesystem>
#include <map>
#include <set>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/core/ChartEditor.h"
#include "analysis/core/Timedom.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timedomain/Stat.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

// Windows of the other analyses: counted, and refused for the kinds in g_refused.
std::map<AnalysisKind, int> g_opened;
std::set<AnalysisKind> g_refused;

// Runs after RegisterTimeDomainWindows in SetUp, so these launchers are the later registration for
// their kinds. Statistics is not in the list and keeps its real window. The kind is captured by
// value because the launcher is called long after the loop has ended.
void registerFakes() {
    for (AnalysisKind k :
         {AnalysisKind::SegmentedStatistics, AnalysisKind::Trend, AnalysisKind::Histogram,
          AnalysisKind::Poincare, AnalysisKind::CZF, AnalysisKind::Lomb, AnalysisKind::Autoregressive,
          AnalysisKind::FFT, AnalysisKind::FFTSequence, AnalysisKind::FFTResults})
        RegisterAnalysisWindow(k, [k](TMainForm&) -> QWidget* {
            // Counted before the refusal, so a refused launch still raises the count. Tests can
            // then tell "asked and refused" (1) from "never asked" (0).
            ++g_opened[k];
            if (g_refused.count(k)) return nullptr;
            auto* w = new QWidget;
            w->setObjectName("Fake");
            return w;
        });
}

// Lets the deferred releases run.
void settle() {
    // processEvents() alone does not carry out deleteLater() requests made at this level, so they
    // are sent explicitly. Three rounds let a deletion that posts further events, or further
    // deletions, come to rest.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Returns the first match in the area's list, or null. qobject_cast needs a class with its own
// meta-object, which is why openGraphWindow() searches with dynamic_cast instead: TGraphTestForm
// has no Q_OBJECT.
template <class T> T* findWindow(TMainForm& m) {
    for (QMdiSubWindow* s : m.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<T*>(s->widget())) return w;
    return nullptr;
}

// The cast is unchecked and relies on the main window's central widget being a stacked widget. A
// missing central widget counts as not shown.
bool tachogramShown(TMainForm& m) {
    return m.centralWidget() &&
           static_cast<QStackedWidget*>(m.centralWidget())->currentWidget() == m.tachogramPage();
}

// A window with a graph, as the histogram, Poincare and trend windows are.
class TGraphTestForm : public TAnalysisForm {
public:
    static TFrameConfig config() {
        TFrameConfig c;
        c.kind = AnalysisKind::Histogram;
        c.caption = "Histogram";
        c.reportTitle = "HISTOGRAM";
        c.preferencesPage = 5;
        c.hasGraph = true;
        c.strip = StripStyle::SingleLine;
        c.crossCursorOption = 56;
        c.crossBackgroundOption = 51;
        return c;
    }
    // The base constructor runs while chart is still null and cannot reach the MainChart()
    // override below. The chart is therefore built first here, and only then are the layout and
    // the cross-hair set up. The fixed axis ranges hold all four points, so the plot geometry does
    // not depend on automatic scaling.
    explicit TGraphTestForm(TMainForm* owner) : TAnalysisForm(owner, config()) {
        chart = new platform::chart::Chart(contentArea());
        chart->resize(600, 400);
        auto& s = chart->addSeries(platform::chart::SeriesKind::Line, "Series1");
        s.setData(std::vector<double>{0, 1, 2, 3}, std::vector<double>{700, 800, 900, 850});
        chart->leftAxis().setRange(600, 1000);
        chart->bottomAxis().setRange(0, 3);
        LayOutFrame();
        EnableCrossHair();
    }
    platform::chart::Chart* chart = nullptr;
    // The dash is a value the frame does not write in these tests, so a read-out that was never
    // called differs from one reset to "0".
    std::string readX = "-", readY = "-";

protected:
    platform::chart::Chart* MainChart() const override { return chart; }
    void CrossReadout(const std::string& x, const std::string& y) override {
        readX = x;
        readY = y;
    }
};

// Runs each test against a private registry root and a copy of the program's data, with the other
// analyses replaced by counting fakes. The directories are declared before the main window and so
// are destroyed after it.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        StatRowNames = DefaultStatRowNames();
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b';
        std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
        // These maps are global to the file, so counts and refusals left by an earlier test must
        // be dropped before the main window can launch anything.
        g_opened.clear();
        g_refused.clear();
        RegisterTimeDomainWindows();
        registerFakes();
        // Built only once the registry names the program directory and the launchers exist,
        // because start-up reads its configuration from there.
        main = std::make_unique<TMainForm>();
        // A fatal failure in SetUp keeps the test body from running, so a start-up that complained
        // does not show up later as an unrelated navigation error.
        ASSERT_TRUE(ui.messages.empty()) << ui.lastText();
        // The record and its settings after start-up has read the configuration.
        testing_support::loadStatFixture(10);
        SegmentCount = 3;
        main->NerediVidneUkaze();
    }
    void TearDown() override {
        main.reset();
        SetPreferencesHook({});
        platform::registry::setRoot({});
    }
    // The graph window opened by the main window's launcher, shown.
    TGraphTestForm* openGraphWindow() {
        // Replaces the counting fake for the histogram, so g_opened does not rise for this kind in
        // tests that use this helper.
        RegisterAnalysisWindow(AnalysisKind::Histogram,
                               [](TMainForm& m) -> QWidget* { return new TGraphTestForm(&m); });
        main->show();
        EXPECT_TRUE(main->Histogram1Click());
        // The chart's plot area and pixel conversions depend on a finished layout, so the tests
        // wait until the main window is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        settle();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<TGraphTestForm*>(s->widget())) return w;
        return nullptr;
    }
    TStatForm* openStatistics() {
        EXPECT_TRUE(main->Statistics1Click());
        return findWindow<TStatForm>(*main);
    }
    TempDir reg, prog;
    ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};

} // namespace

TEST_F(FrameTest, NavigationReleasesTheWindowOnlyWhenTheTargetOpened) {
    // QPointer turns null when the window is destroyed, which is how these tests see a release
    // without touching a dead pointer.
    QPointer<TStatForm> stat = openStatistics();
    ASSERT_TRUE(stat);
    EXPECT_FALSE(tachogramShown(*main));

    g_refused.insert(AnalysisKind::Trend);
    stat->SbTrendClick();
    settle();
    // The fake counted the request and then returned null. The window must survive this, and must
    // not even be marked for release.
    EXPECT_EQ(g_opened[AnalysisKind::Trend], 1);
    ASSERT_TRUE(stat);
    EXPECT_FALSE(stat->released());

    stat->sbHistogramClick();
    // The handler runs inside the window it gives up, so deleting it at once would pull the object
    // away from under its own call. The deletion is only seen after settle().
    EXPECT_TRUE(stat); // released after the current event only
    settle();
    EXPECT_FALSE(stat);
    EXPECT_EQ(g_opened[AnalysisKind::Histogram], 1);
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->subWindowList().front()->widget()->objectName(), "Fake");
}

TEST_F(FrameTest, SpectrumButtonsNeedSixtyFourSteps) {
    struct Case {
        void (TAnalysisForm::*handler)();
        AnalysisKind kind;
        const char* text;
    };
    // Pointers to members of the base class let one loop drive all four handlers on the statistics
    // window.
    const Case cases[] = {
        {&TAnalysisForm::SbARClick, AnalysisKind::Autoregressive,
         "Selected file is too short for AR Analysis!"},
        {&TAnalysisForm::sbFFTClick, AnalysisKind::FFT, "Selected file is too short for FFT Analysis!"},
        {&TAnalysisForm::sbCZFClick, AnalysisKind::CZF, "Selected file is too short for CZF Analysis!"},
        {&TAnalysisForm::sbLombClick, AnalysisKind::Lomb, "Selected file is too short for Lomb Analysis!"},
    };
    for (const auto& c : cases) {
        QPointer<TStatForm> stat = openStatistics();
        ASSERT_TRUE(stat);
        ui.messages.clear();
        ui.beeps.clear();
        // Steps are the difference of the two sample numbers: 73 - 10 = 63 is refused with a
        // warning and one beep, 74 - 10 = 64 opens. The same window serves both halves, since the
        // refusal leaves it in place.
        SelFirstSample = 10;
        SelLastSample = 73; // 63 steps
        (stat.data()->*c.handler)();
        settle();
        ASSERT_TRUE(stat);
        EXPECT_EQ(ui.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Warning);
        EXPECT_EQ(ui.beeps.size(), 1u);
        EXPECT_EQ(g_opened[c.kind], 0);

        SelLastSample = 74; // 64 steps
        (stat.data()->*c.handler)();
        settle();
        EXPECT_EQ(g_opened[c.kind], 1) << c.text;
        EXPECT_FALSE(stat) << c.text;
        // Returns to the tachogram and removes the fake, so the next case starts without windows.
        // subWindowList() returns its list by value, so deleting the windows does not disturb the
        // loop.
        main->Timedomainplot1Click();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            delete s;
    }
}

TEST_F(FrameTest, LombDisablesTheMenusWhileItsLauncherRunsAndGivesThemBackOnRefusal) {
    QPointer<TStatForm> stat = openStatistics();
    // Lengthens the selection so that the launch gets past the length check and reaches the
    // launcher below.
    SelLastSample = 100;
    std::vector<bool> enabledDuringLaunch;
    // Takes the place of the counting fake. It holds the test's locals by reference, which works
    // because it is called only while this test body runs.
    RegisterAnalysisWindow(AnalysisKind::Lomb, [&](TMainForm&) -> QWidget* {
        // Hidden menus are skipped: the long-term window hides its full Analyse menu, which leaves
        // the five menus named at the end of the test.
        for (QAction* a : stat->menuBar()->actions())
            if (a->isVisible()) enabledDuringLaunch.push_back(a->isEnabled());
        return nullptr;
    });
    stat->sbLombClick();
    settle();
    ASSERT_TRUE(stat);
    // Compares the length as well as the values, so a launcher that never ran, leaving the list
    // empty, fails too.
    EXPECT_EQ(enabledDuringLaunch, std::vector<bool>(5, false));
    for (const char* m : {"File1", "Show1", "AnalyseTF1", "Options1", "Help1"})
        EXPECT_TRUE(stat->menu(m)->menuAction()->isEnabled()) << m;
}

TEST_F(FrameTest, SegmentedStatisticsButtonCountsTheSegments) {
    struct Case {
        int length, maxSegments;
        bool statisticsWindow;
        const char* text; // empty: opens
    };
    // The fixture's selection is 33 s long.
    const Case cases[] = {
        {20, 100, true,
         "Time segment is too large for the selected record!\r\n\r\n"
         "Total number of Time Segments in the record must be more than one!"},
        {10, 2, true,
         "Total number of Time Segments in the record must be less than 2!\r\nClick on the icon \"Set Time "
         "Segment\"!"},
        {20, 100, false, "Time segment is too large for the selected record!"},
        {10, 2, false, "Time segment is too short for the selected record!"},
        {10, 3, true, ""},
        {10, 3, false, ""},
    };
    // The 33 s selection holds one whole segment of 20 s, which is too few, and three of 10 s.
    // Three are refused with a maximum of 2 and accepted with a maximum of 3, so the limit itself
    // is allowed. Both window kinds take the same decisions, but the statistics window words the
    // refusals differently.
    for (const auto& c : cases) {
        SegmentLength = c.length;
        MaxSegments = c.maxSegments;
        SegmentCount = c.length == 10 ? 3 : 0; // as the time-segment dialog leaves it
        // Typed as the base class because the two branches build different windows.
        QPointer<TAnalysisForm> w;
        if (c.statisticsWindow) {
            w = openStatistics();
        } else {
            // Built directly with the main window as its owner, not through a launcher, so the
            // histogram fake stays registered and uncounted.
            w = new TGraphTestForm(main.get());
        }
        ui.messages.clear();
        // The counts add up over the cases, so each case is measured against the value just before
        // its click.
        const int before = g_opened[AnalysisKind::SegmentedStatistics];
        w->sbEBarsClick();
        settle();
        if (*c.text) {
            ASSERT_EQ(ui.texts(), std::vector<std::string>{c.text});
            EXPECT_TRUE(w);
            EXPECT_EQ(g_opened[AnalysisKind::SegmentedStatistics], before);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
            EXPECT_EQ(g_opened[AnalysisKind::SegmentedStatistics], before + 1);
            EXPECT_FALSE(w);
        }
        // A refused window is still alive and has to go before the next case. After a successful
        // launch the pointer is already null, and deleting null does nothing.
        delete w.data();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            delete s;
    }
}

TEST_F(FrameTest, TachogramOpenAndExitReturnToTheMainView) {
    QPointer<TStatForm> stat = openStatistics();
    // Any value other than 0 would do here; it makes the reset by the command visible.
    FFTSeqGraph = 4;
    stat->Timedomainplot1Click();
    settle();
    EXPECT_FALSE(stat);
    EXPECT_EQ(FFTSeqGraph, 0);
    EXPECT_TRUE(tachogramShown(*main));

    // Exit answered No: the program stays, in the tachogram view, and the window is gone.
    main->show();
    stat = openStatistics();
    // One scripted answer for the exit question. The window is gone even though the program stays,
    // so Exit does not depend on the answer for leaving the analysis.
    ui.answers = {platform::ui::No};
    stat->FileExitItemClick();
    settle();
    EXPECT_EQ(ui.lastText(), "Do you wish to exit?");
    EXPECT_FALSE(stat);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(tachogramShown(*main));

    // Closing the window by its frame button also gives the tachogram back.
    stat = openStatistics();
    // The parent of the analysis window is its QMdiSubWindow, so this takes the same path as the
    // close button on the frame.
    stat->parentWidget()->close();
    settle();
    EXPECT_FALSE(stat);
    EXPECT_TRUE(tachogramShown(*main));
}

TEST_F(FrameTest, TimeFrequencyRowOfTheLongTermStatisticsWindow) {
    QPointer<TStatForm> stat = openStatistics();
    ASSERT_TRUE(stat);
    main->resize(1400, 900);
    main->show();
    settle();
    // isHidden() reports whether the button itself was hidden, whatever the state of its parents,
    // so it fits buttons on a panel better than isVisible().
    for (const char* n :
         {"sbTD", "SbStatistics", "sbEBars", "SbTrend", "sbhistogram", "sbScat", "SbAR", "sbFFT", "sbHRVres"})
        EXPECT_TRUE(stat->button(n)->isHidden()) << n;
    for (const char* n : {"sbCZF", "sbLomb", "sb27", "sbStat", "sbWF", "sbRes"})
        EXPECT_FALSE(stat->button(n)->isHidden()) << n;
    EXPECT_FALSE(stat->menu("Analyse1")->menuAction()->isVisible());
    EXPECT_TRUE(stat->menu("AnalyseTF1")->menuAction()->isVisible());
    // Right-aligned: the button k-th from the right at width - k * 30 - 10.
    const int right = stat->toolPanel()->width();
    // The last button is k = 1, at width - 40; sb27 is k = 11, at width - 340.
    EXPECT_EQ(stat->button("sbRes")->x(), right - 30 - 10);
    EXPECT_EQ(stat->button("sb27")->x(), right - 11 * 30 - 10);
    // CZF and Lomb keep their places in the navigation row (552 + k * 30).
    EXPECT_EQ(stat->button("sbCZF")->x(), 552 + 6 * 30);
    EXPECT_EQ(stat->button("sbLomb")->x(), 552 + 7 * 30);
    EXPECT_TRUE(stat->button("sbStat")->isChecked());

    // Refused: the window stays with its own button down.
    g_refused.insert(AnalysisKind::FFTSequence);
    // The command asks for one graph of the sequence window before that window exists. A refusal
    // must leave no preset behind, or a later launch would start from it.
    stat->Surface1Click();
    settle();
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->button("sbStat")->isChecked());
    EXPECT_FALSE(FFTSeqGraphPreset);

    g_refused.clear();
    stat->Surface1Click();
    settle();
    EXPECT_FALSE(stat);
    // The requested graph number survives the launch while the preset flag is down again, so the
    // request holds for one opening only.
    EXPECT_EQ(FFTSeqGraph, 2);
    EXPECT_FALSE(FFTSeqGraphPreset);
}

TEST_F(FrameTest, OwnAnalysisIsCheckedAndHasNoCommand) {
    QPointer<TStatForm> stat = openStatistics();
    EXPECT_TRUE(stat->action("Statistics1")->isChecked());
    // Only the window's own analysis carries a check mark; the others are plain commands.
    EXPECT_FALSE(stat->action("Trend1")->isCheckable());
    EXPECT_FALSE(stat->action("GroupedResults1")->isVisible());
    EXPECT_FALSE(stat->action("GroupedResults1")->isEnabled());
    // Triggering its own action and clicking its own button must open no second window, so the
    // number of windows is compared before and after.
    const int windows = main->mdiArea()->subWindowList().size();
    stat->action("Statistics1")->trigger();
    stat->button("SbStatistics")->click();
    settle();
    EXPECT_TRUE(stat);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), windows);
    // These keys are read from the actions, which hold them even when their menu is hidden.
    // Whether a key press reaches its command is a separate question, covered by the next test.
    const std::pair<const char*, QKeySequence> keys[] = {{"Tachogram1", Qt::Key_Insert},
                                                         {"Statistics1", Qt::Key_F2},
                                                         {"EBars1", Qt::Key_F3},
                                                         {"Trend1", Qt::Key_F4},
                                                         {"Histogram1", Qt::Key_F5},
                                                         {"Scatter1", Qt::Key_F6},
                                                         {"CZF1", Qt::Key_F7},
                                                         {"Lomb1", Qt::Key_F8},
                                                         {"AR1", Qt::Key_F9},
                                                         {"FFT1", Qt::Key_F10},
                                                         {"HelpContents1", Qt::Key_F1},
                                                         {"Open1", QKeySequence(Qt::CTRL | Qt::Key_O)},
                                                         {"SaveAs1", QKeySequence(Qt::CTRL | Qt::Key_S)},
                                                         {"Print1", QKeySequence(Qt::CTRL | Qt::Key_P)},
                                                         {"Close1", QKeySequence(Qt::CTRL | Qt::Key_Q)},
                                                         {"Exit1", QKeySequence(Qt::CTRL | Qt::Key_X)}};
    for (const auto& [name, key] : keys)
        EXPECT_EQ(stat->action(name)->shortcut(), key) << name;
}

// The main window and the analysis window share some shortcuts, which Qt treats as ambiguous and
// may then send to neither. The test presses real keys in the grid and checks by the outcome which
// window answered.
TEST_F(FrameTest, KeysReachTheWindowAlthoughTheMainWindowHasTheSameShortcuts) {
    main->show();
    QPointer<TStatForm> stat = openStatistics();
    // Qt matches shortcuts against the active window and the focus widget, so both are set
    // explicitly before the first key.
    QApplication::setActiveWindow(main.get());
    stat->SGrid2->setFocus();
    settle();
    // Ctrl+S is also the main window's Save As.
    ui.saveChoices.push_back(std::nullopt);
    // The queued empty choice cancels the save, yet the request is still recorded. Its filter
    // names statistics files, which shows that the analysis window and not the main window took
    // the key.
    QTest::keyClick(stat->SGrid2, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].filters, std::vector<std::string>{"Statistics files (*.txt)"});
    // F1 is the main window's help too.
    ProgramDir = reg.path();
    // ProgramDir now points to a directory without the help file, so F1 ends in the notice and
    // starts no viewer.
    QTest::keyClick(stat->SGrid2, Qt::Key_F1);
    EXPECT_EQ(ui.lastText(), "Velantrix LT-Vexa Help file is NOT installed on this computer!");
    // The long-term window hides its full Analyse menu, and with it F5.
    QTest::keyClick(stat->SGrid2, Qt::Key_F5);
    settle();
    // The action still carries F5, but Qt ignores shortcuts of actions that cannot be reached
    // through a visible widget, so the launcher must not have been asked.
    EXPECT_EQ(g_opened[AnalysisKind::Histogram], 0);
    EXPECT_TRUE(stat);
}

TEST_F(FrameTest, OptionSetsAndPreferences) {
    QPointer<TStatForm> stat = openStatistics();
    stat->Presentation2Click();
    EXPECT_EQ(ActiveOptionSet, 2);
    EXPECT_TRUE(stat->action("Presentation1")->isChecked());
    EXPECT_FALSE(stat->action("Standard1")->isChecked());
    // Preferences is disabled for the Presentation set and enabled again once Custom is active.
    EXPECT_FALSE(stat->action("Preferences1")->isEnabled());
    stat->Custom2Click();
    EXPECT_TRUE(stat->action("Preferences1")->isEnabled());
    // The statistics options: grid background 20, subtitles 21, title 22, text 23.
    EXPECT_NE(stat->SGrid2->styleSheet().indexOf(OptionColor(Opt(20)).name()), -1);
    EXPECT_NE(stat->Panel1->styleSheet().indexOf(OptionColor(Opt(21)).name()), -1);

    // Without a preferences dialog the command does nothing.
    stat->Standard1Click();
    // No hook is registered in this fixture, so the call must return without changing the set,
    // which stays 1 after Standard1Click.
    stat->Preferences1Click();
    EXPECT_EQ(ActiveOptionSet, 1);

    std::vector<int> pages;
    int answer = 2;
    // answer is captured by reference, so the same hook first cancels with 2 and then confirms
    // with 1. Only the confirmed call switches to set 3, and both calls ask for page 2, the one in
    // the window's configuration.
    SetPreferencesHook([&](int page) {
        pages.push_back(page);
        return answer;
    });
    stat->Preferences1Click();
    EXPECT_EQ(ActiveOptionSet, 1); // cancelled
    answer = 1;
    stat->Preferences1Click();
    EXPECT_EQ(ActiveOptionSet, 3);
    EXPECT_TRUE(stat->action("Custom1")->isChecked());
    EXPECT_EQ(pages, (std::vector<int>{2, 2}));
}

TEST_F(FrameTest, PreviewIgnoresASecondRequestWhileOneIsUp) {
    QPointer<TStatForm> stat = openStatistics();
    int previews = 0;
    // Only one handler is queued. If the nested request opened a second preview, it would find no
    // handler and be listed in unexpectedDialogs.
    ui.dialogHandlers.push_back([&](QDialog&) {
        ++previews;
        EXPECT_TRUE(PreviewBusyStatistics);
        stat->SbPreviewClick(); // ignored
        return 0;
    });
    stat->SbPreviewClick();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    // The flag and the busy cursor must be given back once the preview closes, or later requests
    // would be ignored as well.
    EXPECT_FALSE(PreviewBusyStatistics);
    EXPECT_EQ(platform::ui::busyDepth(), 0);
}

TEST_F(FrameTest, GraphCommands) {
    TGraphTestForm* form = openGraphWindow();

    // Save as BMP.
    ResultsFolder = prog.path();
    // The file goes into the temporary program directory, which is also the results folder offered
    // to the dialog.
    const std::string bmp = prog.file("graph.bmp");
    ui.saveChoices.push_back(platform::ui::FileChoice{bmp, 1});
    form->SaveAsBMP1Click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].title, "Save to Bitmap");
    EXPECT_EQ(ui.fileRequests[0].filters, std::vector<std::string>{"Bitmap Files (*.bmp)"});
    EXPECT_EQ(ui.fileRequests[0].defaultExt, "BMP");
    EXPECT_EQ(ui.fileRequests[0].initialDir, prog.path());
    // A bitmap file starts with the letters BM, so two bytes are enough to tell that an image was
    // written in the right format.
    EXPECT_EQ(testing_support::readFile(bmp).substr(0, 2), "BM");

    form->CopytoClipboard1Click();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    // Print Slide: the graph in the program's preview, titled with the data file.
    ui.dialogHandlers.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Print Preview / Data File = fixture.rri");
        return 0;
    });
    form->PrintSlide1Click();
    // An empty queue means that the preview was opened; otherwise the handler, with its check of
    // the title, would never have run.
    EXPECT_TRUE(ui.dialogHandlers.empty());

    // Chart editor: a reversed range is refused and the dialog stays; a sound one is applied.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        // The reference form of dynamic_cast throws if another dialog turns up, so the wrong
        // dialog fails at once.
        auto& ed = dynamic_cast<TChartEditorForm&>(d);
        ed.LeftAutoBox->setChecked(false);
        ed.LeftMinEdit->setText("900");
        ed.LeftMaxEdit->setText("800");
        ed.OKButton->click();
        // A result of 0 means that the dialog was not ended by the OK click, so the same instance
        // can be corrected and confirmed below.
        EXPECT_EQ(ed.result(), 0);
        EXPECT_EQ(ui.lastText(), "Invalid entry!");
        ed.LeftMinEdit->setText("650");
        ed.LeftMaxEdit->setText("950");
        ed.LeftTitleEdit->setText("RR (ms)");
        ed.OKButton->click();
        return ed.result();
    });
    form->ChartEditor2Click();
    // The form started with 600..1000. The refused 900..800 must leave no trace, and the accepted
    // entry gives 650..950.
    EXPECT_EQ(form->chart->leftAxis().minimum(), 650);
    EXPECT_EQ(form->chart->leftAxis().maximum(), 950);
    EXPECT_EQ(form->chart->leftAxis().title(), "RR (ms)");
}

TEST_F(FrameTest, CrossHairReadsTheAxisValuesInsideThePlotOnly) {
    TGraphTestForm* form = openGraphWindow();
    DecimalsExtended = 2;
    platform::chart::Chart& c = *form->chart;
    const QRectF plot = c.plotRect();
    const QPoint inside = plot.center().toPoint();
    // Emitting the chart's signal goes through the connection made by EnableCrossHair() and does
    // not depend on where the real mouse is.
    emit c.mouseMoved(inside);
    EXPECT_EQ(form->CrossX, inside.x());
    EXPECT_EQ(form->CrossY, inside.y());
    // Computed from the rounded pixel, not from the plot's exact centre, because the form gets
    // only the whole pixel. The two decimals match DecimalsExtended above.
    const QPointF v = c.toValue(inside);
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.2f", v.x());
    std::snprintf(y, sizeof y, "%.2f", v.y());
    EXPECT_EQ(form->readX, x);
    EXPECT_EQ(form->readY, y);

    // Five pixels left of the plot but inside its height, so only the horizontal bound can reject
    // the point. -1 stands for "no cross drawn".
    emit c.mouseMoved(QPoint(int(plot.left()) - 5, int(plot.top()) + 5));
    EXPECT_EQ(form->CrossX, -1);
    EXPECT_EQ(form->readX, "0");
    EXPECT_EQ(form->readY, "0");

    // A redraw wipes the cross.
    emit c.mouseMoved(inside);
    ASSERT_NE(form->CrossX, -1);
    // The spy has to exist before the redraw is asked for. wait() answers only to a signal that
    // arrives while it waits, so the check relies on refresh() leaving the painting to the event
    // loop.
    QSignalSpy drawn(&c, &platform::chart::Chart::afterDraw);
    c.refresh();
    ASSERT_TRUE(drawn.wait(2000));
    EXPECT_EQ(form->CrossX, -1);
}
