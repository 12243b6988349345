// The Lomb window under xvfb: the work input, the program started through platform/exec's test
// starter (which writes a hand-made spectrum), the reuse of the last run, the failure paths, the
// power/amplitude commands, and a run of the real add1. Band values are worked out by hand below.
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "../core/LoadBeats.h"
#include "FFTFixture.h"
#include "analysis/spectral/LombAn.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::ScriptedUi;

namespace {

struct Started {
    std::string program;
    std::vector<std::string> args;
    std::string workingDir;
};
std::vector<Started> g_started;
// What the fake program does: its start result, and the output it leaves (nothing when empty).
platform::exec::Result g_result{true, 0};
std::string g_output;

platform::exec::Result fakeStart(const std::string& program, const std::vector<std::string>& args, bool,
                                 const std::string& workingDir) {
    g_started.push_back({program, args, workingDir});
    if (g_result.started && !g_output.empty()) testing_support::writeFile(InProgramDir(WorkLombOutput), g_output);
    return g_result;
}

// f = 0.05, 0.10, 0.15, 0.20, 0.25, 0.30 Hz with tabs, extra fields and exponent notation; the power
// values x 1000 are 1, 2, 4, 2, 1, 1 s^2/Hz.
//   LF 0.04..0.15: points 0.05, 0.10, 0.15 and 0.20 (the first above 0.15):
//                  (1.5 + 3 + 3) x 0.05 = 0.375 -> 375,000 ms^2, peak 0.15
//   HF 0.15..0.4:  points 0.15 .. 0.30 (the last): (3 + 1.5 + 1 ) x 0.05 = 0.275 -> 275,000 ms^2, peak 0.15
//   n.u. limit 0.04: everything, sum 11 x 0.05 / 100 = 0.0055; LF n.u. = 0.375 / 0.0055 = 68.1818
const char* kSpectrum = "0.05\t1.0e-03\tx\r\n0.10 2E-3 7 8\r\n0.15\t4.000e-03\r\n0.20 0.002\r\n"
                        "0.25 1e-3\r\n0.30 1.0000000000e-03\r\n";

class LombWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fft_fixture::LoadWindowFixture();
        ResetLombWindowState();
        ProgramDir = dir.path();
        std::vector<float> rr = {812.5f, 800, 790.4f};
        for (int i = 0; i < 200; ++i) rr.push_back(800 + (i % 7) * 5);
        testing_support::loadBeats(rr);
        SelStart = 0;
        RecordEnd = SelEnd = 500;
        FrequencyBands = fft_fixture::DefaultBands();
        FrequencyBands.Enabled[0] = FrequencyBands.Enabled[4] = false;
        LombPower = true;
        LombSmooth = false;
        LombRecompute = true;
        LombLastFirstBeat = LombLastLastBeat = -1;
        CommonOptions[71] = 4000;
        CommonOptions[82] = 1;
        CommonOptions[307] = 1;
        CommonOptions[290] = CommonOptions[299] = CommonOptions[292] = 1;
        g_started.clear();
        g_result = {true, 0};
        g_output = kSpectrum;
        platform::exec::setStarter(fakeStart);
    }
    void TearDown() override { platform::exec::setStarter(nullptr); }

    void expectNoValues(TLombAnForm& form) {
        EXPECT_FALSE(AnalysisDone[9]);
        EXPECT_EQ(LombResults.TotalPower, 0);
        EXPECT_EQ(LombLastFirstBeat, -1); // the next opening runs again
        EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 0u);
        EXPECT_TRUE(form.LabelLFHF->text().isEmpty());
        EXPECT_TRUE(form.toolPanel()->isEnabled());
        EXPECT_TRUE(form.menuBar()->isEnabled());
        EXPECT_TRUE(form.Panel3->isEnabled());
        EXPECT_TRUE(form.Panel16->isHidden());
        EXPECT_FALSE(form.Running());
    }

    testing_support::TempDir dir;
    ScriptedUi ui;
};

} // namespace

TEST_F(LombWindowTest, RunsTheProgramOnTheSelectedBeats) {
    TLombAnForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "Lomb Periodogram");
    const std::string input = testing_support::readFile(InProgramDir(WorkLombInput));
    EXPECT_EQ(input.substr(0, 29), "813 813\r\n1613 800\r\n2403 790\r\n");
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].program, ProgramDir + "/add1");
    EXPECT_EQ(g_started[0].args, (std::vector<std::string>{"-P", ProgramDir + "/Templ.$$$"}));
    EXPECT_EQ(g_started[0].workingDir, ProgramDir);
    EXPECT_EQ(LombLastFirstBeat, 0);
    EXPECT_EQ(LombLastLastBeat, 202);
    EXPECT_FALSE(LombRunning);

    EXPECT_TRUE(AnalysisDone[9]);
    EXPECT_NEAR(LombResults.Power[2], 375000, 1e-6);
    EXPECT_NEAR(LombResults.Power[3], 275000, 1e-6);
    EXPECT_DOUBLE_EQ(LombResults.PeakFreq[2], 0.15);
    EXPECT_DOUBLE_EQ(LombResults.PeakFreq[3], 0.15);
    EXPECT_NEAR(LombResults.PowerNU[2], 0.375 / 0.0055, 1e-9);
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 6u);
    EXPECT_EQ(form.ResultsGrid->item(2, 3)->text().toStdString(), "375000.000");
    EXPECT_EQ(form.LabelLFHF->text().toStdString(), "1.3636"); // 375 / 275
    EXPECT_EQ(form.ChartFFT->leftAxis().title(), "Power Spectral Density (sec*sec/Hz)");
    EXPECT_NE(form.ChartFFT->title().find("(6 Lomb data points,      res.=0.05000000 Hz)"), std::string::npos);
    EXPECT_TRUE(form.findChild<QToolButton*>("sbR")->isChecked());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LombWindowTest, SecondOpeningReusesTheLastRun) {
    { TLombAnForm first(nullptr); }
    const TBandResults before = LombResults;
    LombRecompute = false;
    TLombAnForm second(nullptr);
    EXPECT_EQ(g_started.size(), 1u);
    EXPECT_EQ(LombResults.Power, before.Power);
    EXPECT_TRUE(AnalysisDone[9]);
}

TEST_F(LombWindowTest, AmplitudeAndPowerRunAgain) {
    TLombAnForm form(nullptr);
    form.Amplitude1Click();
    ASSERT_EQ(g_started.size(), 2u);
    EXPECT_EQ(g_started[1].args, (std::vector<std::string>{ProgramDir + "/Templ.$$$"}));
    EXPECT_FALSE(LombPower);
    // The same numbers now an amplitude spectrum: values x 10 = 0.01 .. 0.04, areas in ms.
    EXPECT_NEAR(LombResults.Power[2], 3750, 1e-6);
    EXPECT_EQ(form.ResultsGrid->item(0, 3)->text().toStdString(), " Power (ms)");
    EXPECT_TRUE(form.findChild<QToolButton*>("sbA")->isChecked());
    form.Power1Click();
    ASSERT_EQ(g_started.size(), 3u);
    EXPECT_EQ(g_started[2].args[0], "-P");
    form.Smoothing1Click();
    ASSERT_EQ(g_started.size(), 4u);
    EXPECT_EQ(g_started[3].args, (std::vector<std::string>{"-P", "-s", ProgramDir + "/Templ.$$$"}));
}

TEST_F(LombWindowTest, FailuresLeaveNoValues) {
    struct Case {
        const char* what;
        platform::exec::Result result;
        std::string output;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"not startable", {false, -1}, kSpectrum, "The periodogram program could not be started!"},
        {"exit code", {true, 3}, "", "The periodogram program ended with exit code 3!"},
        {"no output", {true, 0}, "", "File not found"},
        {"a bad line", {true, 0}, "0.05 1e-3\r\n0.10 abc\r\n", "Invalid numeric input"},
        {"one point", {true, 0}, "0.05 1e-3\r\n", "Invalid numeric input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good run first, so that every value there is to lose is there.
        { TLombAnForm good(nullptr); }
        ASSERT_TRUE(AnalysisDone[9]);
        std::filesystem::remove(InProgramDir(WorkLombOutput));
        LombRecompute = true;
        g_result = c.result;
        g_output = c.output;
        ui.messages.clear();
        TLombAnForm form(nullptr);
        EXPECT_EQ(ui.lastText(), c.message);
        expectNoValues(form);
        // A command afterwards still runs.
        g_result = {true, 0};
        g_output = kSpectrum;
        form.Power1Click();
        EXPECT_TRUE(AnalysisDone[9]);
    }
}

TEST_F(LombWindowTest, AmplitudeAutoscaleAlsoSetsTheNuSwitch) {
    TLombAnForm form(nullptr);
    CommonOptions[291] = 1;
    form.CheckBox2->setChecked(false);
    form.CheckBox2Click();
    EXPECT_EQ(CommonOptions[290], 0);
    EXPECT_EQ(CommonOptions[291], 0);
    EXPECT_FALSE(form.CheckBox2->isChecked()); // the pass follows the option
    EXPECT_EQ(g_started.size(), 1u);           // no new run
}

TEST_F(LombWindowTest, RunsTheRealProgram) {
    platform::exec::setStarter(nullptr);
    std::filesystem::create_symlink(std::string(VX_PROGRAM_DIR) + "/add1", InProgramDir("/add1"));
    TLombAnForm form(nullptr);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    EXPECT_TRUE(AnalysisDone[9]);
    EXPECT_GT(form.ChartFFT->findSeries("Series1")->count(), 100u);
    EXPECT_GT(LombResults.TotalPower, 0);
}
