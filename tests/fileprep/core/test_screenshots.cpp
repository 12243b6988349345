// Pramo's windows drawn under the test display and saved to build/screenshots for a look: the intro
// panel, the RR chart with event markers after a fixture beat list, the preferences pages and the
// repository dialog.
#include <filesystem>

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "PramoFixture.h"
#include "fileprep/core/Desktop.h"
#include "fileprep/core/MarkerFile.h"
#include "fileprep/core/Reposit.h"
#include "platform/chart/Chart.h"
#include "platform/sys/Sys.h"

using namespace pramo;

namespace {
// Creating the folder is no error when it is already there, so each picture can ask for the path
// anew.
std::string shotDir() {
    const std::string d = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(d);
    return d;
}
// Handles waiting events first, so that the picture shows the current layout. A failed assertion
// marks the test as failed but leaves only this helper; the remaining pictures are still taken.
void save(QWidget& w, const char* name) {
    QApplication::processEvents();
    const QPixmap p = w.grab();
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(p.save(QString::fromStdString(shotDir() + "/" + name)));
}
} // namespace

class Screenshots : public PramoFixture {};

TEST_F(Screenshots, IntroRrChartPreferencesAndRepository) {
    TMainForm& f = start();
    f.resize(1400, 900);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    save(f, "pramo_intro.png");

    std::filesystem::copy_file(testing_support::fixture("pramo/beats30min.tmp"), WorkFile(kBeatListFile));
    SetProgramMarkers(ParseMarkerFile(testing_support::readFile(testing_support::fixture("pramo/beats30min.ema"))));
    MarkersPresent = true;
    ShowMarkers = true;
    BeatListFileName = WorkFile(kBeatListFile);
    f.PripraviGrafe();
    f.FileNalozi();
    f.FileNarisi();
    // Ten minutes into the recording, in seconds; DrawMarkerLine then has a selected time to draw
    // at.
    SelectedTime = 600;
    f.DrawMarkerLine();
    f.Velikost();
    QTest::qWait(200);
    EXPECT_EQ(BeatCount, 2000);
    save(f, "pramo_rr_markers.png");

    TDesktopForm& d = *f.DesktopForm();
    // Runs when Preferences1Click opens its dialog, and its return value is the dialog's result.
    // It shows the form itself, takes one picture for each page, numbered from 1, and hides the
    // form again before it answers Rejected.
    ui.dialogHandlers = {[&](QDialog&) {
        d.show();
        for (int i = 0; i < d.PageControl1->count(); ++i) {
            d.PageControl1->setCurrentIndex(i);
            QTest::qWait(50);
            save(d, ("pramo_prefs_" + std::to_string(i + 1) + ".png").c_str());
        }
        d.hide();
        return int(QDialog::Rejected);
    }};
    f.Preferences1Click();

    std::filesystem::create_directories(prog.file("Repository"));
    for (const char* n : {"rec01.rpr", "holter 2.rpr", "tilt.rpr"}) testing_support::writeFile(prog.file(std::string("Repository/") + n), "800\t800\r\n");
    ui.dialogHandlers = {[&](QDialog& dlg) {
        // The cast holds only because Clear1Click, called below, opens the repository dialog; the
        // handler must not be left for another dialog.
        auto& r = static_cast<TRepositForm&>(dlg);
        r.show();
        // Row 1 is the second entry, so the picture shows a selected line among the three files.
        r.FileListBox1->setCurrentRow(1);
        QTest::qWait(50);
        save(r, "pramo_repository.png");
        r.hide();
        return int(QDialog::Rejected);
    }};
    f.Clear1Click();
}

// Run by hand under a virtual display (--gtest_also_run_disabled_tests): Pramo starts the built
// Tavrin on a saved RRI file for real; the screen is saved a few seconds later. Tavrin ends with
// the display.
TEST_F(Screenshots, DISABLED_LtVexaButtonStartsTavrinForReal) {
    // This fixture does not install the fake starter of the RR view tests, so the button below
    // starts a real process and the built program must be there.
    ASSERT_TRUE(std::filesystem::exists(std::string(VX_PROGRAM_DIR) + "/Tavrin"));
    platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", std::string(VX_PROGRAM_DIR) + "/");
    TMainForm& f = start();
    ProgramDir = prog.path();
    std::filesystem::copy_file(testing_support::fixture("pramo/beats30min.tmp"), WorkFile(kBeatListFile));
    BeatListFileName = WorkFile(kBeatListFile);
    f.PripraviGrafe();
    f.FileNalozi();
    f.FileNarisi();
    // Put into the work folder before the save, which copies it beside the RRI file as "rec 30
    // min.ema".
    std::filesystem::copy_file(testing_support::fixture("pramo/beats30min.ema"), WorkFile(kMarkerFile));
    RriFileName = prog.file("rec 30 min.rri");
    f.SpeedButton4Click();
    // No message means that the program was found and that nothing had to be replaced.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(RriFileName));
    EXPECT_TRUE(std::filesystem::exists(prog.file("rec 30 min.ema")));
    // The other process gives this test no sign that its window is up, so a fixed six seconds are
    // waited.
    QTest::qWait(6000);
    // Takes the whole screen: the window of another process cannot be grabbed as a widget, as
    // save() does.
    const QPixmap screen = QApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(screen.save(QString::fromStdString(shotDir() + "/pramo_starts_tavrin.png")));
}
