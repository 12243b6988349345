// Every launch command the shipped program shows, with exactly the program's own window
// registrations: a click opens a window or says why not, and a command that opened nothing changed
// no setting.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Launchers.h"
#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/spectral/FFTAn.h"
#include "analysis/timedomain/StatFixture.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;

namespace {

using testing_support::settle;

// An action the user can reach: visible and enabled, in a menu that is reachable itself.
bool reachable(const QAction* a) {
    if (!a->isVisible() || !a->isEnabled()) return false;
    for (QObject* o : a->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(o)) return true;
        if (auto* m = qobject_cast<QMenu*>(o); m && reachable(m->menuAction())) return true;
    }
    return false;
}

// The program-wide settings a launch command may touch, saved at close or steering the next window.
struct Settings {
    int fftSeqGraph;
    bool preset, lombRunning;
    int optionSet;
    bool operator==(const Settings&) const = default;
};
Settings settings() {
    return {FFTSeqGraph, FFTSeqGraphPreset, LombRunning, ActiveOptionSet};
}

const auto& kLaunchers = testing_support::launchers();

// Launch commands by name: the menus that hold them and the buttons of the rows that lead away.
const char* const kLaunchMenus[] = {"Analyse1", "Analyse2", "AnalyseTF1"};
const char* const kLaunchButtons[] = {"sbTD",   "sbStatistics", "SbStatistics", "sbEBars", "SbTrend", "sbhistogram",
                                      "sbScat", "sbCZF",        "sbLomb",       "SbAR",    "sbFFT",   "sbHRVres",
                                      "sb27",   "sbStat",       "sbPC",         "sbPC3D",  "sbWF",    "sbSur",
                                      "sbCon1", "sbCon2",       "sbPower",      "sbArea",  "sbLFHF",  "sb4gr",
                                      "sbRes",  "sbDataEditor"};
// In the main window these show the tachogram it already shows.
const std::set<QString> kMainTachogram = {"Tachogram1", "sb27", "sbTD", "sbStat"};
// In the time-frequency window these switch its own presentation.
const std::set<QString> kTimeFreqViews = {"sbPC",    "sbWF",          "sbSur",    "sbCon1",   "sbCon2",
                                          "sbPower", "sbArea",        "sbLFHF",   "sb4gr",    "sbPC3D",
                                          "PC1",     "Waterfall1",    "Surface1", "Contour1", "Fmax1",
                                          "Power2",  "StackedPower1", "LFHF1",    "Group1"};

class ShippedCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::InstallShippedProgram(prog.path(), reg.path());
        RegisterProgramWindows();
        main = std::make_unique<TMainForm>();
        CreateStartupDialogs(main.get()); // as the program does after its main window
        testing_support::loadStatFixture(10);
        SegmentCount = 3;
        main->NerediVidneUkaze();
        main->resize(1400, 900);
        main->show();
        settle();
    }
    void TearDown() override {
        main.reset();
        ForgetStartupDialogs(); // they went with the main window
        platform::registry::setRoot({});
    }
    TAnalysisForm* shownWindow() const {
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TAnalysisForm*>(s->widget()))
                if (!w->released()) return w;
        return nullptr;
    }
    void backToTachogram() {
        if (TAnalysisForm* w = shownWindow()) QMetaObject::invokeMethod(w, "Timedomainplot1Click");
        main->mdiArea()->closeAllSubWindows();
        main->Timedomainplot1Click();
        settle();
    }
    // Names of the launch commands the user can reach in a window.
    template <class W> std::vector<QString> commands(W& w, bool isMain) {
        std::vector<QString> out;
        for (const char* m : kLaunchMenus)
            if (w.hasMenu(m))
                for (QAction* a : w.menu(m)->actions())
                    if (!a->isSeparator() && !a->objectName().isEmpty() && reachable(a) && !a->isChecked())
                        out.push_back(a->objectName());
        for (const char* b : kLaunchButtons)
            if (w.hasButton(b))
                if (QToolButton* button = w.button(b);
                    button->isVisibleTo(&w) && button->isEnabled() && !button->isChecked())
                    out.push_back(b);
        if (isMain)
            std::erase_if(out, [](const QString& n) { return kMainTachogram.count(n) > 0; });
        if (w.objectName() == "FFTseqForm")
            std::erase_if(out, [](const QString& n) { return kTimeFreqViews.count(n) > 0; });
        return out;
    }
    template <class W> void click(W& w, const QString& name) {
        if (w.hasAction(name))
            w.action(name)->trigger();
        else
            w.button(name)->click();
    }

    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};

} // namespace

TEST_F(ShippedCommandsTest, EveryLaunchCommandOpensAWindowOrSaysWhy) {
    std::set<AnalysisKind> toVisit, visited;
    auto check = [&](const std::string& where, const QString& name, bool opened, std::size_t messagesBefore,
                     const Settings& before) {
        if (opened) return;
        EXPECT_GT(ui.messages.size(), messagesBefore) << where << ": " << name.toStdString() << " did nothing";
        EXPECT_TRUE(settings() == before) << where << ": " << name.toStdString() << " changed a setting";
    };
    // The main window's commands.
    const std::vector<QString> mainCommands = commands(*main, true);
    EXPECT_FALSE(mainCommands.empty());
    for (const QString& name : mainCommands) {
        const Settings before = settings();
        const std::size_t messages = ui.messages.size();
        click(*main, name);
        settle();
        TAnalysisForm* w = shownWindow();
        if (w && !visited.count(w->frameConfig().kind)) toVisit.insert(w->frameConfig().kind);
        check("main window", name, w != nullptr || !main->mdiArea()->subWindowList().isEmpty(), messages, before);
        backToTachogram();
    }
    EXPECT_FALSE(toVisit.empty());
    // Every analysis window reached, each command on a window of its own.
    while (!toVisit.empty()) {
        const AnalysisKind kind = *toVisit.begin();
        toVisit.erase(toVisit.begin());
        visited.insert(kind);
        ASSERT_TRUE(kLaunchers.at(kind)(*main));
        settle();
        TAnalysisForm* first = shownWindow();
        ASSERT_NE(first, nullptr);
        const std::string where = first->metaObject()->className();
        const std::vector<QString> names = commands(*first, false);
        backToTachogram();
        for (const QString& name : names) {
            ASSERT_TRUE(kLaunchers.at(kind)(*main));
            settle();
            QPointer<TAnalysisForm> w = shownWindow();
            ASSERT_TRUE(w);
            const Settings before = settings();
            const std::size_t messages = ui.messages.size();
            click(*w, name);
            settle();
            const bool opened = !w || w->released();
            if (TAnalysisForm* next = shownWindow(); next && !visited.count(next->frameConfig().kind))
                toVisit.insert(next->frameConfig().kind);
            check(where, name, opened, messages, before);
            backToTachogram();
        }
    }
    EXPECT_TRUE(visited.count(AnalysisKind::SegmentedStatistics));
}

// No menu title opens nothing: in the main window and in every window its launch commands open,
// each title on the menu bar holds a command the user can see.
TEST_F(ShippedCommandsTest, EveryMenuTitleOpensACommand) {
    auto emptyTitles = [](QMainWindow& w) {
        std::vector<std::string> out;
        for (QAction* title : w.menuBar()->actions()) {
            if (!title->isVisible()) continue;
            const QMenu* m = title->menu();
            const QList<QAction*> items = m ? m->actions() : QList<QAction*>{};
            if (std::none_of(items.begin(), items.end(),
                             [](const QAction* a) { return a->isVisible() && !a->isSeparator(); }))
                out.push_back(title->text().toStdString());
        }
        return out;
    };
    EXPECT_EQ(emptyTitles(*main), std::vector<std::string>{});
    for (const auto& [kind, launch] : kLaunchers) {
        ASSERT_TRUE(launch(*main)) << ui.lastText();
        settle();
        QMainWindow* w = nullptr;
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* candidate = qobject_cast<QMainWindow*>(s->widget())) w = candidate;
        ASSERT_NE(w, nullptr) << int(kind);
        EXPECT_EQ(emptyTitles(*w), std::vector<std::string>{}) << w->metaObject()->className();
        backToTachogram();
    }
}

// The event-marker bar stands with the statistics window, and goes with the other windows.
TEST_F(ShippedCommandsTest, MarkerBarStandsWithTheStatisticsWindow) {
    MarkerFileExists = true;
    ShowMarkers = true;
    main->Timedomainplot1Click();
    settle();
    QWidget* bar = main->findChild<QWidget*>("SpeedBarMar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(main->Statistics1Click()) << ui.lastText();
    settle();
    ASSERT_NE(shownWindow(), nullptr);
    EXPECT_TRUE(bar->isVisible());
    backToTachogram();
    ASSERT_TRUE(main->Histogram1Click()) << ui.lastText();
    settle();
    EXPECT_FALSE(bar->isVisible());
}

// The 3-D Poincare presentation draws nothing: its button keeps its place in the long-term row but
// is not shown, in the main window as in the segmented statistics window.
TEST_F(ShippedCommandsTest, ThreeDPoincareButtonIsNotShown) {
    main->Timedomainplot1Click();
    settle();
    ASSERT_TRUE(main->button("sbPC")->isVisible()); // the long-term row is shown
    EXPECT_FALSE(main->button("sbPC3D")->isVisible());
    EXPECT_FALSE(main->button("sbPC3D")->isVisibleTo(main.get()));
    ASSERT_TRUE(main->EBars1Click()) << ui.lastText();
    settle();
    TAnalysisForm* stat = shownWindow();
    ASSERT_NE(stat, nullptr);
    ASSERT_TRUE(stat->button("sbPC")->isVisible());
    EXPECT_FALSE(stat->button("sbPC3D")->isVisibleTo(stat));
}

// A record whose first intervals are 1.4e-45 and 1e-30 ms (beats 1e-33 s apart next to 800 ms),
// opened through File > Open: the resampled series and the FFT spectrum of it hold no NaN.
TEST_F(ShippedCommandsTest, NearZeroIntervalsOpenAndGiveAFiniteSpectrum) {
    std::ostringstream text;
    double elapsed = 0;
    auto beat = [&](double rr) {
        text << elapsed << "\t" << rr << "\r\n";
        elapsed += rr;
    };
    for (double rr : {800.0, 1.4e-45, 1e-30, 1e-30}) beat(rr);
    for (int i = 0; i < 1200; ++i) beat(800 + (i * 37) % 23 * 9 + (i * i) % 7 * 5);
    const std::string path = prog.file("nearzero.RRI");
    testing_support::writeFile(path, text.str());

    ui.openChoices = {platform::ui::FileChoice{path, 1}};
    main->action("Open1")->trigger();
    settle();
    ASSERT_EQ(RriFileName, path) << ui.lastText();
    ASSERT_EQ(Beats().BeatCount, 1203);
    ASSERT_EQ(Beats().BeatRR[1], 1.4e-45f);
    const int32_t n = Resampled().ResampledCount;
    ASSERT_GT(n, 1900);
    int32_t notFinite = 0;
    for (int32_t i = 0; i < n; ++i) notFinite += !std::isfinite(Resampled().ResampledRR[static_cast<size_t>(i)]);
    EXPECT_EQ(notFinite, 0) << "first sample " << Resampled().ResampledRR[0];

    ASSERT_TRUE(main->FFT1Click()) << ui.lastText();
    settle();
    ASSERT_NE(shownWindow(), nullptr);
    EXPECT_TRUE(std::isfinite(FFTComputed.spectrumMax));
    EXPECT_TRUE(std::isfinite(FFTComputed.spectrumMin));
    EXPECT_TRUE(std::isfinite(FFTResults.TotalPower));
    EXPECT_GT(FFTResults.TotalPower, 0);
    for (double p : FFTResults.Power) EXPECT_TRUE(std::isfinite(p));
}
