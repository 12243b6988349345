// The Lomb window under xvfb: the work input, the program started through platform/exec's test
// starter (which writes a hand-made spectrum), the reuse of the last run, the failure paths, the
// power/amplitude commands, and a run of the real add1. Band values are worked out by hand below.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "../core/LoadBeats.h"
#include "../core/MainFormFixture.h"
#include "FFTFixture.h"
#include "analysis/spectral/ARAn.h"
#include "analysis/spectral/FFTAn.h"
#include "analysis/spectral/LombAn.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include "platform/ui/NumEdit.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::ScriptedUi;

namespace {

// One call of the fake starter, kept so that a test can check what was started, with which
// arguments and where. The wait flag goes to g_waited instead.
struct Started {
    std::string program;
    std::vector<std::string> args;
    std::string workingDir;
};
// Grows by one at every start, so its size is how the tests count program runs. A help start is
// recorded here as well, which is why the help test empties it first.
std::vector<Started> g_started;
// The wait flag of the latest start; each call overwrites it.
bool g_waited = false;
// What the fake program does: its start result, and the output it leaves (nothing when empty).
platform::exec::Result g_result{true, 0};
// When this is empty the fake writes nothing and leaves an output file of an earlier run where it
// is.
std::string g_output;

// Stands in for the process starter. It records the call first, so that a failed start is counted
// too, then writes the output file before it returns, as a finished program would have done. The
// exit code has no say in the writing: {true, 3} with a text would still leave a file, while
// {false, -1} leaves none.
platform::exec::Result fakeStart(const std::string& program, const std::vector<std::string>& args, bool wait,
                                 const std::string& workingDir) {
    g_started.push_back({program, args, workingDir});
    g_waited = wait;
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

// Opens the Lomb window on a known series of beats with the fake starter in place. The window's
// settings and results are globals, so SetUp gives them their starting values before each test,
// and a test that wants others changes them before it constructs the form.
class LombWindowTest : public ::testing::Test {
protected:
    // The general window fixture is loaded first, because the lines after it replace parts of what
    // a test works on: the beats, the selection, the bands and single options.
    void SetUp() override {
        fft_fixture::LoadWindowFixture();
        ResetLombWindowState();
        // The work input and the output are found through ProgramDir, so pointing it at the
        // temporary directory keeps the files of one test away from those of the next.
        ProgramDir = dir.path();
        // Three values that exercise the rounding, then 200 beats cycling through 800, 805 .. 830
        // ms: 203 beats in all, with indexes 0 to 202.
        std::vector<float> rr = {812.5f, 800, 790.4f};
        for (int i = 0; i < 200; ++i) rr.push_back(800 + (i % 7) * 5);
        testing_support::loadBeats(rr);
        // This selection takes in all 203 beats; the first test checks the range as beats 0 and
        // 202.
        SelStart = 0;
        RecordEnd = SelEnd = 500;
        FrequencyBands = fft_fixture::DefaultBands();
        // ULF and VHF are off, so VLF, LF and HF make up the total. VLF has area 0 with this
        // spectrum, which leaves 375,000 + 275,000 = 650,000 ms^2.
        FrequencyBands.Enabled[0] = FrequencyBands.Enabled[4] = false;
        LombPower = true;
        LombSmooth = false;
        // A forced recomputation and a last range of -1, which matches no beats, make the first
        // window of a test start the program instead of reusing a run.
        LombRecompute = true;
        LombLastFirstBeat = LombLastLastBeat = -1;
        CommonOptions[71] = 4000;
        CommonOptions[82] = 1;
        CommonOptions[307] = 1;
        CommonOptions[290] = CommonOptions[299] = CommonOptions[292] = 1;
        // The periodogram's own colours, so that reports and screenshots show it: blue line on white,
        // grey grid, light band areas.
        for (int set = 1; set <= 3; ++set) {
            // A reference, so the colours are written into the global table itself and not into a
            // copy.
            TOptionSet& o = OptionTable[set];
            o[217] = o[218] = 0xFFFFFF;
            o[237] = 0xC0C0C0;
            o[28] = 0xFF0000;
            o[13] = 0xFFE0E0, o[14] = 0xE0FFE0, o[16] = 0xE0E0FF;
        }
        g_started.clear();
        g_result = {true, 0};
        g_output = kSpectrum;
        platform::exec::setStarter(fakeStart);
    }
    // A null starter takes the fake out again; RunsTheRealProgram uses the same call to reach the
    // real program.
    void TearDown() override { platform::exec::setStarter(nullptr); }

    // The state a failed run must leave: no results, no curve and no ratio, and a window that can
    // be used again, with its panels and menu enabled and no run under way. The cleared beat range
    // matters as much as the empty chart, since a range left standing would let the next opening
    // take the failed run for a good one.
    void expectNoValues(TLombAnForm& form) {
        EXPECT_FALSE(AnalysisDone[adLomb]);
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

    // ProgramDir points into this directory, so it has to last as long as the test's windows; as a
    // member it does.
    testing_support::TempDir dir;
    ScriptedUi ui;
};

} // namespace

// The constructor does the whole job: it writes the work input, starts the program, reads the
// output and draws. Everything can therefore be checked as soon as the form exists.
TEST_F(LombWindowTest, RunsTheProgramOnTheSelectedBeats) {
    TLombAnForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "Lomb Periodogram");
    const std::string input = testing_support::readFile(InProgramDir(WorkLombInput));
    // The first three lines take 9 + 10 + 10 = 29 characters. The times are the running sums
    // 812.5, 1612.5 and 2402.9 ms, rounded after the summing: adding up rounded intervals would
    // give 813 + 800 + 790 = 2403 only by chance.
    EXPECT_EQ(input.substr(0, 29), "813 813\r\n1613 800\r\n2403 790\r\n");
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].program, ProgramDir + "/add1");
    // LombPower gives -P; LombSmooth is off, so there is no -s. The path of the work input comes
    // last.
    EXPECT_EQ(g_started[0].args, (std::vector<std::string>{"-P", ProgramDir + "/Templ.$$$"}));
    EXPECT_EQ(g_started[0].workingDir, ProgramDir);
    EXPECT_EQ(LombLastFirstBeat, 0);
    EXPECT_EQ(LombLastLastBeat, 202);
    EXPECT_FALSE(LombRunning);

    EXPECT_TRUE(AnalysisDone[adLomb]);
    EXPECT_NEAR(LombResults.Power[2], 375000, 1e-6);
    EXPECT_NEAR(LombResults.Power[3], 275000, 1e-6);
    EXPECT_DOUBLE_EQ(LombResults.PeakFreq[2], 0.15);
    EXPECT_DOUBLE_EQ(LombResults.PeakFreq[3], 0.15);
    EXPECT_NEAR(LombResults.PowerNU[2], 0.375 / 0.0055, 1e-9);
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 6u);
    EXPECT_EQ(form.ResultsGrid->item(2, 3)->text().toStdString(), "375000.000");
    EXPECT_EQ(form.LabelLFHF->text().toStdString(), "1.3636"); // 375 / 275
    EXPECT_EQ(form.ChartFFT->leftAxis().title(), "Power Spectral Density (sec*sec/Hz)");
    // 0.0004 as a float is slightly below 0.0004 (about 0.00039999999) once widened to double, so
    // the label has to round rather than cut off digits.
    EXPECT_EQ(form.ChartFFT->leftAxis().labelText(double(0.0004f)), "0.0004");
    EXPECT_EQ(form.ChartFoot, "(6 Lomb data points,      res.=0.05000000 Hz)");
    EXPECT_TRUE(form.findChild<QToolButton*>("sbR")->isChecked());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LombWindowTest, SecondOpeningReusesTheLastRun) {
    { TLombAnForm first(nullptr); }
    // LombResults is a global that the second window may overwrite, so a copy is kept for the
    // comparison.
    const TBandResults before = LombResults;
    // SetUp turned this on; it has to be off for the second window to reuse the run. The number of
    // starts staying at 1 shows that the program was not called again.
    LombRecompute = false;
    TLombAnForm second(nullptr);
    EXPECT_EQ(g_started.size(), 1u);
    EXPECT_EQ(LombResults.Power, before.Power);
    EXPECT_TRUE(AnalysisDone[adLomb]);
}

// Opening the window is start 1, and each command adds one more. For the amplitude spectrum the
// values are scaled by 10 instead of 1000, so the LF area becomes (0.015 + 0.03 + 0.03) x 0.05 =
// 0.00375, which x 1,000,000 is 3750 ms.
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
    // Smoothing keeps the power choice: -s is added after -P, and the path stays last.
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
    // The first case carries a spectrum that the fake never writes, since the start fails. The
    // last one is well formed but has a single point, so its message names no line.
    const std::vector<Case> cases = {
        {"not startable", {false, -1}, kSpectrum, "The periodogram program could not be started!"},
        {"exit code", {true, 3}, "", "The periodogram program ended with exit code 3!"},
        {"no output", {true, 0}, "", "File not found"},
        {"a bad line", {true, 0}, "0.05 1e-3\r\n0.10 abc\r\n",
         "Invalid numeric input\nLine 2 of the periodogram's output: \"abc\" is no number."},
        {"one point", {true, 0}, "0.05 1e-3\r\n", "Invalid numeric input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good run first, so that every value there is to lose is there.
        { TLombAnForm good(nullptr); }
        ASSERT_TRUE(AnalysisDone[adLomb]);
        // The good run left its output behind, and the fake writes nothing when g_output is empty.
        // Without this removal the cases with no output could find the earlier spectrum.
        std::filesystem::remove(InProgramDir(WorkLombOutput));
        // The beats are the same as in the good run, so without this the window could reuse that
        // run and never reach the failure.
        LombRecompute = true;
        g_result = c.result;
        g_output = c.output;
        ui.messages.clear();
        TLombAnForm form(nullptr);
        // The message comes up while the form is being constructed, and the form must still be
        // usable afterwards.
        EXPECT_EQ(ui.lastText(), c.message);
        expectNoValues(form);
        // A command afterwards still runs.
        g_result = {true, 0};
        g_output = kSpectrum;
        form.Power1Click();
        EXPECT_TRUE(AnalysisDone[adLomb]);
    }
}

TEST_F(LombWindowTest, AmplitudeAutoscaleAlsoSetsTheNuSwitch) {
    TLombAnForm form(nullptr);
    // Switched on beforehand, so that the 0 expected below is the handler's doing and not the
    // starting value.
    CommonOptions[291] = 1;
    form.CheckBox2->setChecked(false);
    // setChecked does not emit clicked(), so the handler is called directly, after the box has its
    // new state.
    form.CheckBox2Click();
    EXPECT_EQ(CommonOptions[290], 0);
    EXPECT_EQ(CommonOptions[291], 0);
    EXPECT_FALSE(form.CheckBox2->isChecked()); // the pass follows the option
    EXPECT_EQ(g_started.size(), 1u);           // no new run
}

TEST_F(LombWindowTest, RunsTheRealProgram) {
    platform::exec::setStarter(nullptr);
    // The window looks for add1 in ProgramDir, which is the temporary directory here, so the built
    // program is linked into it.
    std::filesystem::create_symlink(std::string(VX_PROGRAM_DIR) + "/add1", InProgramDir("/add1"));
    TLombAnForm form(nullptr);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    EXPECT_TRUE(AnalysisDone[adLomb]);
    // The real output is checked by rough bounds: many points and some power, not exact values.
    EXPECT_GT(form.ChartFFT->findSeries("Series1")->count(), 100u);
    EXPECT_GT(LombResults.TotalPower, 0);
}

namespace {
// Saves through the window's own command and returns the file split at CR LF. An empty file gives
// an empty list. A last line without CR LF is returned with a marker, so that it cannot equal an
// expected line.
std::vector<std::string> exportLines(TLombAnForm& form, ScriptedUi& ui, const std::string& path, int filter) {
    // The choice and the answer are queued before the command, because the dialogs are played
    // while it runs. The filter number selects the layout: 1 density, 2 table, 3 bare rows.
    ui.saveChoices.push_back(platform::ui::FileChoice{path, filter});
    // Over the export before it, the save's own question asks; Yes replaces it.
    const bool again = std::filesystem::exists(path);
    if (again) ui.answers.push_back(platform::ui::Yes);
    form.FileSaveAsItemClick();
    if (again) {
        EXPECT_EQ(ui.lastText(), std::filesystem::path(path).filename().string() + " already exists.\nDo you want to replace it?");
    }
    std::vector<std::string> lines;
    const std::string text = testing_support::readFile(path);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t e = text.find("\r\n", pos);
        if (e == std::string::npos) {
            lines.push_back(text.substr(pos) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(pos, e - pos));
        // Steps over both characters. After a closing CR LF this is the end of the text, so no
        // empty line is added to the list.
        pos = e + 2;
    }
    return lines;
}
} // namespace

// The spectrum above: CCVHF = sqrt(275000) x 100 / 850 = 61.6946, CCVLF = sqrt(375000) x 100 / 850
// = 72.0438; VLF holds the single point 0.05 (value 1): area 0, peak 0.05.
TEST_F(LombWindowTest, ExportsTheThreeLayouts) {
    TLombAnForm form(nullptr);
    const std::string density = dir.file("density.txt"), table = dir.file("table.txt"), bare = dir.file("bare.txt");
    std::vector<std::string> d = exportLines(form, ui, density, 1);
    // Seven heading lines and six points.
    ASSERT_EQ(d.size(), 13u);
    EXPECT_EQ(d[0], "Lomb Periodogram");
    EXPECT_EQ(d[1], "Power Spectrum");
    // rfind from position 0 tests for a prefix. The rest of the line is not fixed here, so the
    // expected table below takes over d[2] as it was read.
    EXPECT_EQ(d[2].rfind("of twosine.rri from ", 0), 0u) << d[2];
    EXPECT_EQ(d[3], "(6 Lomb data points,      res.=0.0500 Hz)");
    EXPECT_EQ(d[4], "  ");
    EXPECT_EQ(d[5], "Freq.(Hz)  Absolute units (s*s/Hz)");
    EXPECT_EQ(d[6], "  ");
    EXPECT_EQ(d[7], "0.05000  1.0000000");
    EXPECT_EQ(d[9], "0.15000  4.0000000");
    EXPECT_EQ(d[12], "0.30000  1.0000000");
    EXPECT_EQ(CommonOptions[86], 1);

    // Columns 4 to 6 for LF: 375,000 ms^2, 0.375 / 0.0055 = 68.182 n.u. and 375 / 650 = 57.69 %.
    // For HF: 275,000, 50.000 and 42.31 %. The disabled bands ULF and VHF get no row.
    const std::vector<std::string> rows = {
        "0.003  0.040          0.050           0.00          0.000           0.00",
        "0.040  0.150          0.150      375000.00         68.182          57.69",
        "0.150  0.400          0.150      275000.00         50.000          42.31"};
    std::vector<std::string> expected = {"Lomb Periodogram", "Power Spectrum", d[2],
                                         "(6 Lomb data points,      res.=0.050 Hz)", " ",
                                         "LF/HF      = 1.3636", "LF/(LF+HF) = 0.5769", "HF/(LF+HF) = 0.4231",
                                         "CCVHF      = 61.6946 %", "CCVLF      = 72.0438 %", " ",
                                         "  Range (Hz)    max Freq. (Hz)   Power (ms*ms)  Power (n.u.)       %       ",
                                         " "};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(exportLines(form, ui, table, 2), expected);
    EXPECT_EQ(CommonOptions[86], 2);
    // The bare layout is the table's rows with nothing above them.
    EXPECT_EQ(exportLines(form, ui, bare, 3), rows);

    // LF off: no ratio lines. Every band off: TotalPower 0, headings only.
    FrequencyBands.Enabled[2] = false;
    // Draws again from the spectrum already read, with the bands as they are now.
    form.NarisiFFT();
    std::vector<std::string> t = exportLines(form, ui, table, 2);
    ASSERT_GE(t.size(), 6u);
    // The two blank lines that enclosed the ratios now follow each other, so the CCV lines are
    // gone along with them.
    EXPECT_EQ(t[4], " ");
    EXPECT_EQ(t[5], " ");
    FrequencyBands.Enabled = {false, false, false, false, false};
    form.NarisiFFT();
    // Four title lines, two blank lines, the column heading and the blank line under it.
    EXPECT_EQ(exportLines(form, ui, table, 2).size(), 8u);
    EXPECT_TRUE(exportLines(form, ui, bare, 3).empty());

    // Normalised units: the drawn n.u. values (divisor 11 x 0.05 / 100 = 0.0055) and their caption.
    FrequencyBands = fft_fixture::DefaultBands();
    NormalizedUnits = true;
    form.NarisiFFT();
    d = exportLines(form, ui, density, 1);
    ASSERT_EQ(d.size(), 13u);
    EXPECT_EQ(d[5], "Freq.(Hz)  Normalized units(n.u.)");
    EXPECT_EQ(d[7], "0.05000  181.8181818"); // 1 / 0.0055
    // A global that outlives this window, so it is set back to absolute units.
    NormalizedUnits = false;
}

namespace {
// Plays the axis dialog: unchecks one box and sets its pair, then OK.
std::function<int(QDialog&)> axisEntry(const char* box, const char* minName, double mn, const char* maxName,
                                       double mx) {
    // The lambda copies its values, since it runs later, when the dialog opens; the names are kept
    // as pointers and so must be literals or live as long. The box and both fields must exist in
    // the dialog under these names, because the pointers found are used directly.
    return [=](QDialog& d) {
        d.findChild<QCheckBox*>(box)->setChecked(false);
        d.findChild<platform::ui::NumEdit*>(minName)->setValue(mn);
        d.findChild<platform::ui::NumEdit*>(maxName)->setValue(mx);
        return 1;
    };
}
// Returns 2 where axisEntry returns 1 for OK, and touches no field.
int cancel(QDialog&) { return 2; }
} // namespace

TEST_F(LombWindowTest, AxisScaleDialog) {
    TLombAnForm form(nullptr);
    // Equal amplitude limits are taken (and drawn automatic).
    ui.dialogHandlers.push_back(axisEntry("CheckAYAuto", "AminEdit", 0.5, "AmaxEdit", 0.5));
    form.YAxisScaleClick();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(CommonOptions[290], 0);
    EXPECT_EQ(CommonOptions[291], 0);
    // The option holds the limit x 10,000,000: 0.5 becomes 5,000,000.
    EXPECT_EQ(CommonOptions[293], 5000000);
    EXPECT_EQ(CommonOptions[294], 5000000);
    // Equal frequency limits are refused; Retry brings the dialog back, Cancel then stores nothing.
    CommonOptions[292] = 1;
    // Values the dialog would not produce from 0.2, so finding 7 again shows that nothing was
    // stored.
    CommonOptions[297] = CommonOptions[298] = 7;
    ui.dialogHandlers.push_back(axisEntry("CheckXauto", "minEdit", 0.2, "maxEdit", 0.2));
    ui.dialogHandlers.push_back(cancel);
    form.YAxisScaleClick();
    // The text speaks of max<min, but equal limits are refused here as well, unlike those of the
    // amplitude axis above.
    EXPECT_EQ(ui.lastText(), "Invalid X SCALE entry!   (max<min)");
    EXPECT_EQ(CommonOptions[292], 1);
    EXPECT_EQ(CommonOptions[297], 7);
    // 300 s^2/Hz does not fit the option x 10,000,000: refused before anything is stored.
    ui.messages.clear();
    CommonOptions[299] = 1;
    // 300 x 10,000,000 = 3,000,000,000, above 2,147,483,647, the largest signed 32-bit value.
    ui.dialogHandlers.push_back(axisEntry("CheckPYAuto", "PminEdit", 0, "PmaxEdit", 300));
    ui.dialogHandlers.push_back(cancel);
    form.YAxisScaleClick();
    EXPECT_EQ(ui.lastText(), "Invalid MAXIMUM entry!");
    EXPECT_EQ(CommonOptions[299], 1);
    EXPECT_EQ(CommonOptions[301], 0);
    // Each showing of the dialog uses up one handler, so an empty queue proves that the dialog did
    // come back after both refusals.
    EXPECT_TRUE(ui.dialogHandlers.empty());
}

TEST_F(LombWindowTest, ReadoutsOutsideThePlot) {
    TLombAnForm form(nullptr);
    form.resize(1000, 700);
    // Shown and laid out first, so that the chart has its real size when the mouse position is
    // judged.
    form.show();
    QCoreApplication::processEvents();
    // Texts that differ from the expected "0", so that a change can be told from a label left
    // alone. Outside the plot the frequency and the spectrum value are reset, while the smoothed
    // value keeps its text.
    form.SmoothLabel->setText(QStringLiteral("1.500000"));
    form.freqLabel->setText(QStringLiteral("0.100"));
    form.SpectrumLabel->setText(QStringLiteral("2.000000"));
    form.ChartMouseMove(QPoint(-10, -10));
    EXPECT_EQ(form.freqLabel->text().toStdString(), "0");
    EXPECT_EQ(form.SpectrumLabel->text().toStdString(), "0");
    EXPECT_EQ(form.SmoothLabel->text().toStdString(), "1.500000");
}

// At f = 0.12 Hz: p = trunc(0.12 / 0.05) = 2, the spectrum's point 2 (value 4); the smoothed line
// (m = 1: the values of points 1 .. 4) at position p - m - 1 = 0, point 1 (value 2). Past the last
// frequency nothing is read.
TEST_F(LombWindowTest, ReadoutPositions) {
    CommonOptions[306] = CommonOptions[308] = 1; // both lines shown
    TLombAnForm form(nullptr);
    TReadoutTexts t = SpectrumReadoutAt(form.readout(), 0.12);
    EXPECT_EQ(t.frequency, "0.120");
    EXPECT_EQ(t.spectrum, "4.000000");
    EXPECT_EQ(t.smooth, "2.000000");
    t = SpectrumReadoutAt(form.readout(), 0.31);
    EXPECT_EQ(t.spectrum, "0.000000");
    EXPECT_EQ(t.smooth, "0.000000");
}

TEST_F(LombWindowTest, ReportsOnTheAutoregressiveLayouts) {
    CommonOptions[308] = 1; // the spectrum line shown
    TLombAnForm form(nullptr);
    for (int format : {0, 1}) {
        ReportFormat = format;
        const std::string text = fft_fixture::ReportPageText(form.PrintForm1Click(),
                                                             dir.file("lomb" + std::to_string(format) + ".pdf"), format);
        // LF 375,000 and HF 275,000 ms^2 (worked out above): 375 / 275, 375 / 650, 275 / 650.
        for (const char* want : {"Lomb Periodogram", "LF/HF= 1.3636", "LF/(LF+HF)= 0.5769", "HF/(LF+HF)= 0.4231",
                                 "CCV LF= ", "CCV HF= ", format == 0 ? "Power (ms xms)" : "Power", "375000.000",
                                 "275000.000", "6 Lomb data points"})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    }
    // New band limits: the report shows the new pass; without HF only the CCV labels remain.
    FrequencyBands.Enabled[3] = false;
    // The report is built from the results of the latest pass, so the new bands need a pass before
    // printing.
    form.NarisiFFT();
    ReportFormat = 0;
    const std::string text = fft_fixture::ReportPageText(form.PrintForm1Click(), dir.file("nohf.pdf"));
    EXPECT_EQ(text.find("LF/HF="), std::string::npos) << text;
    EXPECT_EQ(text.find("275000.000"), std::string::npos) << text;
    // Without HF its area is 0, and so is the CCV, but the label is still printed.
    EXPECT_NE(text.find("CCV HF= 0.0000 %"), std::string::npos) << text;

    fft_fixture::ExpectSecondPreviewIgnored(form, PreviewBusyLomb, ui);
}

TEST_F(LombWindowTest, StripShowsTheWholeAnalysedRange) {
    TLombAnForm form(nullptr);
    // AnalysedFirst 0 .. AnalysedLast 999 of the fixture's resampled series.
    EXPECT_EQ(form.Chart1()->findSeries("Series1")->count(), 1000u);
}

TEST_F(LombWindowTest, HelpStartsWithoutWaitingOrTellsItIsMissing) {
    TLombAnForm form(nullptr);
    // Opening the window already started the periodogram program; from here on the list holds help
    // starts alone.
    g_started.clear();
    form.HelpContents1Click();
    EXPECT_TRUE(g_started.empty());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.lastText().find("Help file is NOT installed on this computer!"), std::string::npos);
    const std::string help = ProgramDir + "/" + HelpProgramNames[Edition()];
    // An empty file is enough: the window looks for its presence, and the fake starter does not
    // execute it.
    testing_support::writeFile(help, "");
    // Otherwise the fake would write a spectrum for the help start too.
    g_output.clear();
    form.HelpContents1Click();
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].program, help);
    EXPECT_FALSE(g_waited);
}

class LombMainWindow : public MainFormFixture {
protected:
    // This override replaces the base class's TearDown, so that one has to be called explicitly.
    void TearDown() override {
        platform::exec::setStarter(nullptr);
        MainFormFixture::TearDown();
    }
};

TEST_F(LombMainWindow, LeavingForARAndFFTEndsTheRunNotice) {
    // The windows are registered before a main window exists, so that its buttons find something
    // to open.
    RegisterTimeDomainWindows();
    RegisterLombWindow();
    RegisterARWindow();
    RegisterFFTWindow();
    for (const char* target : {"SbAR", "sbFFT"}) {
        TMainForm main;
        fft_fixture::LoadWindowFixture();
        std::vector<float> rr;
        for (int i = 0; i < 600; ++i) rr.push_back(800 + (i % 7) * 5);
        testing_support::loadBeats(rr);
        LombRecompute = true;
        LombLastFirstBeat = LombLastLastBeat = -1;
        g_result = {true, 0};
        g_output = kSpectrum;
        // This fixture does not share LombWindowTest's SetUp, so the fake is installed here.
        platform::exec::setStarter(fakeStart);
        main.NerediVidneUkaze();
        main.resize(1400, 900);
        main.show();
        // The main window marks its tachogram and Lomb buttons by their checked state; made
        // checkable here so that the state can be read.
        main.button("sbTD")->setCheckable(true);
        main.button("sbLomb")->setCheckable(true);
        ASSERT_TRUE(main.sbLombClick()) << ui.lastText();
        QCoreApplication::processEvents();
        EXPECT_TRUE(main.button("sbLomb")->isChecked());
        // Searches the chart's direct children alone, so a label of the same name deeper in the
        // window tree is not picked up.
        auto* notice = main.chart()->findChild<QLabel*>("Panel16", Qt::FindDirectChildrenOnly);
        ASSERT_NE(notice, nullptr);
        notice->show(); // as a run would leave it
        TLombAnForm* form = nullptr;
        for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TLombAnForm*>(s->widget())) form = w;
        ASSERT_NE(form, nullptr);
        // After this click the test reads the main window and its notice, not the Lomb form it has
        // just left.
        form->findChild<QToolButton*>(target)->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(notice->isHidden()) << target;
        EXPECT_FALSE(main.button("sbLomb")->isChecked()) << target;
        EXPECT_TRUE(main.button("sbTD")->isChecked()) << target;
        bool opened = false;
        for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
            opened = opened || qobject_cast<TARAnForm*>(s->widget()) || qobject_cast<TFFTAnForm*>(s->widget());
        EXPECT_TRUE(opened) << target;
    }
}

TEST_F(LombWindowTest, AreaPatternsFootColourAndLabelRoom) {
    // A copy of the whole table, put back at the end.
    const auto savedOptions = OptionTable; // later tests expect the fixture's options
    for (int set = 1; set <= 3; ++set) {
        for (int b = 0; b < 5; ++b) OptionTable[set][132 + b] = b; // solid .. back diagonal
        // Option colours carry red in the lowest byte: 0x0000FF is expected below as QColor(255,
        // 0, 0).
        OptionTable[set][239] = 0x0000FF;
    }
    TLombAnForm form(nullptr);
    platform::chart::Chart& c = *form.ChartFFT;
    const Qt::BrushStyle want[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern};
    // Series names in band order, ULF to VHF; they are not numbered consecutively.
    const char* names[] = {"Series6", "Series2", "Series3", "Series4", "Series7"};
    for (int b = 0; b < 5; ++b) EXPECT_EQ(c.findSeries(names[b])->brushStyle(), want[b]) << names[b];
    EXPECT_EQ(form.ChartFootColor, QColor(255, 0, 0));
    EXPECT_EQ(c.leftAxis().labelsSize(), 60);
    OptionTable = savedOptions;
}

// A band that has no value above 0 shows no peak frequency, not the one of the run before.
TEST_F(LombWindowTest, BandWithoutAValueShowsNoEarlierPeak) {
    TLombAnForm form(nullptr);
    // Makes sure there is an earlier peak that could wrongly remain.
    EXPECT_DOUBLE_EQ(LombResults.PeakFreq[3], 0.15);
    // The HF band moved above the periodogram's last frequency.
    FrequencyBands.Enabled[4] = false;
    FrequencyBands.Low[3] = 0.6;
    FrequencyBands.High[3] = 0.9;
    // A new pass over the same spectrum, whose last point is at 0.30 Hz, below the band's new
    // lower limit of 0.6.
    form.NarisiFFT();
    EXPECT_EQ(LombResults.PeakFreq[3], 0);
    EXPECT_EQ(LombResults.Power[3], 0);
    bool shown = false;
    for (int row = 0; row < form.ResultsGrid->rowCount(); ++row)
        if (form.ResultsGrid->item(row, 0) && form.ResultsGrid->item(row, 0)->text().trimmed().startsWith("HF")) {
            EXPECT_EQ(form.ResultsGrid->item(row, 2)->text(), "0.000");
            shown = true;
        }
    // Without this the loop could find no HF row and the test would pass without checking
    // anything.
    EXPECT_TRUE(shown);
}
