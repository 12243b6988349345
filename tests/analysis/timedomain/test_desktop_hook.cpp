// An analysis window's Preferences opens its own page of the preferences dialog; OK makes the
// Custom set active and the window applies the page's new values.
#include <filesystem>

#include <QColorDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/core/Desktop.h"
#include "analysis/core/OptionColor.h"
#include "analysis/core/Timedom.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timedomain/DesktopHook.h"
#include "analysis/timedomain/Stat.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;

// Members are destroyed in reverse order, so the directories behind the registry root and the
// program files outlive the scripted dialogs and the main window. The main window is a pointer
// because SetUp must register the launchers and the hook before building it.
class DesktopHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        StatRowNames = DefaultStatRowNames();
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b';
        std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
        RegisterTimeDomainWindows();
        RegisterDesktopHook();
        main = std::make_unique<TMainForm>();
        testing_support::loadStatFixture(10);
        SegmentCount = 3;
        main->NerediVidneUkaze();
    }
    // The main window goes first, so its windows are destroyed while the hook and the registry
    // root still stand. Both are program-wide and would otherwise carry over into the next test.
    void TearDown() override {
        main.reset();
        SetPreferencesHook({});
        platform::registry::setRoot({});
    }
    TStatForm* openStatistics() {
        EXPECT_TRUE(main->Statistics1Click());
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TStatForm*>(s->widget())) return w;
        return nullptr;
    }
    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};

TEST_F(DesktopHookTest, StatisticsPreferencesEditsItsPage) {
    TStatForm* stat = openStatistics();
    ASSERT_TRUE(stat);
    stat->Custom2Click();
    const QColor chosen(0x20, 0x40, 0x60);
    std::vector<QString> tabs;
    // Runs while Preferences1Click is still waiting for its dialog, so the assertions on the
    // outcome have to come after that call.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& p = static_cast<TDesktopForm&>(d);
        for (int i = 0; i < p.PageControl1->count(); ++i)
            if (p.PageControl1->isTabVisible(i)) tabs.push_back(p.PageControl1->tabText(i));
        // Goes to the front of the queue because the colour dialog opens inside the click below,
        // before this handler has returned.
        ui.dialogHandlers.push_front([&](QDialog& c) {
            static_cast<QColorDialog&>(c).setCurrentColor(chosen);
            return int(QDialog::Accepted);
        });
        p.colorButton("SPanelEdit")->click();
        p.ButtonOK->click();
        return p.result();
    });
    stat->Preferences1Click();
    EXPECT_EQ(tabs, std::vector<QString>{"Statistics"});
    EXPECT_EQ(PreferencesPage, 2);
    EXPECT_EQ(ActiveOptionSet, osCustom);
    // The stored colour has red in the lowest byte, so red 0x20, green 0x40 and blue 0x60 read
    // back as 0x604020.
    EXPECT_EQ(Opt(20), 0x604020);
    // The window applied option 20 to its grids.
    EXPECT_NE(stat->SGrid2->styleSheet().indexOf(chosen.name()), -1);
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}
