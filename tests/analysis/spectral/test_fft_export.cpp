// The FFT window's text exports and reports: the three kinds against golden files made by
// fft_export_reference.py (an independent direct DFT), the row format, the refusals on the
// logarithmic scale, the ratio lines, an empty table, and the A4 and Letter reports read back
// from PDF; the preview's re-entry guard; Analyse > FFT from the main window.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include "FFTFixture.h"
#include "analysis/core/MainFormFixture.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/spectral/FFTAn.h"
#include "analysis/spectral/FFTAnText.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/report/Render.h"
#include "platform/report/PdfProbe.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

// Reads in binary mode so that the \r\n line ends stay as written. A file that can't be opened
// gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// SetUp loads the record and options before the test body runs, because each form computes its
// results as soon as it is constructed.
class FFTExportTest : public ::testing::Test {
protected:
    void SetUp() override { fft_fixture::LoadWindowFixture(); }
    // Saves kind `kind` and returns the file's bytes ("<none>" when no file was made).
    std::string save(TFFTAnForm& form, int kind) {
        const std::string path = dir.file("kind" + std::to_string(kind) + ".txt");
        // Some tests save the same kind twice. Without the removal a refused second save would
        // return the bytes of the first.
        std::filesystem::remove(path);
        // The answer has to be queued before the click, as the file dialog is answered from this
        // list while FileSaveAsItemClick runs.
        ui.saveChoices.push_back(platform::ui::FileChoice{path, kind});
        form.FileSaveAsItemClick();
        return std::filesystem::exists(path) ? readAll(path) : "<none>";
    }
    ScriptedUi ui;
    TempDir dir;
};

} // namespace

// Fixes the decimals of each column: three for the limits, the peak and the n.u. value, two for
// the power and the percentage, so 1234.5 becomes 1234.50.
TEST(FFTExportText, AreaRowFormat) {
    EXPECT_EQ(FFTAreaRow(0.04, 0.15, 0.1, 1234.5, 45.678, 30, false),
              "0.040  0.150          0.100        1234.50         45.678          30.00");
}

TEST_F(FFTExportTest, ThreeKindsMatchTheReference) {
    TFFTAnForm form(nullptr);
    for (int kind : {1, 2, 3}) {
        const std::string want =
            readAll(std::string(VX_FIXTURES_DIR) + "/fft/twosine_kind" + std::to_string(kind) + ".txt");
        // A missing golden file reads as an empty string, so this stops the test with a clear
        // cause before the comparison.
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(save(form, kind), want) << kind;
        // The kind saved last is kept in option 87.
        EXPECT_EQ(CommonOptions[87], kind);
    }
    // Kinds count from 1 and the filter list from 0, so kind 3 is filters[2].
    EXPECT_EQ(ui.fileRequests.back().filters.size(), 3u);
    EXPECT_EQ(ui.fileRequests.back().filters[2], "Spectrum Area Table - NO Header (*.txt)");
    EXPECT_TRUE(ui.messages.empty());
}

// The band power is not available on the logarithmic scale. Both area tables are refused without a
// file being made, while the density is still written, with dB in its heading.
TEST_F(FFTExportTest, LogarithmicScaleWritesOnlyTheDensity) {
    TFFTAnForm form(nullptr);
    form.sbLogClick();
    for (int kind : {2, 3}) {
        EXPECT_EQ(save(form, kind), "<none>") << kind;
        EXPECT_EQ(ui.lastText(), "Power is NOT calculated (reason: logaritmic scale)!");
    }
    const std::string density = save(form, 1);
    EXPECT_NE(density.find("Freq.(Hz)     SPD (dB)\r\n"), std::string::npos);
    EXPECT_EQ(ui.messages.size(), 3u);
}

TEST_F(FFTExportTest, NoRatioLinesWithoutLFAndNoRowsWithoutTotal) {
    TFFTAnForm form(nullptr);
    // The bands are global, so a change reaches the form only when NarisiFFT computes and draws
    // again.
    FrequencyBands.Enabled[2] = false;
    form.NarisiFFT();
    std::string kind2 = save(form, 2);
    EXPECT_EQ(kind2.find("LF/HF"), std::string::npos);
    EXPECT_EQ(kind2.find("CCVLF"), std::string::npos);
    FrequencyBands.Enabled = {false, false, false, true, false};
    FrequencyBands.Enabled[3] = false;
    FrequencyBands.Enabled[0] = true;
    form.NarisiFFT();
    ASSERT_EQ(FFTResults.TotalPower, 0);
    // The file is made but has no content. Kind 2 in the same state keeps its heading and leaves
    // out the rows.
    EXPECT_EQ(save(form, 3), "");
    kind2 = save(form, 2);
    EXPECT_NE(kind2.find("  Range (Hz)"), std::string::npos);
    EXPECT_EQ(kind2.find("0.000  0.003"), std::string::npos);
}

TEST_F(FFTExportTest, ReportsInA4AndLetter) {
    TFFTAnForm form(nullptr);
    form.Smoothed1Click();
    for (int format : {0, 1}) {
        // ReportFormat must be set before PrintForm1Click, which builds the report.
        ReportFormat = format;
        const std::string text =
            fft_fixture::ReportPageText(form.PrintForm1Click(), dir.file("fft" + std::to_string(format) + ".pdf"), format);
        for (const char* want : {"FFT SPECTRUM", "twosine.rri", "LF/HF= 4.0000", "CCV LF= 1.4706 %",
                                 "Power is calculated from the Smoothed Spectrum", "Power (ms x ms)",
                                 "res.=0.003906 Hz/line)", "195.313"})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    }
    // Back to the original spectrum and on to the logarithmic scale: the report then carries the
    // notice in place of the ratio lines.
    form.Original1Click();
    form.sbLogClick();
    ReportFormat = 0;
    rep::Report r = form.PrintForm1Click();
    const std::string pdf = dir.file("log.pdf");
    ASSERT_TRUE(rep::writePdf(r, pdf));
    const std::string text = testing_support::pdfText(pdf, 1);
    EXPECT_NE(text.find("Power is NOT calculated (logaritmic scale)"), std::string::npos) << text;
    EXPECT_EQ(text.find("LF/HF="), std::string::npos);
}

// LF/HF needs both bands, whereas CCV LF needs only the LF power and the mean, so it stays at
// 1.4706. The window blanks the HF value, but the report prints it as 0.0000 %.
TEST_F(FFTExportTest, WithoutHFOnlyTheCCVValues) {
    TFFTAnForm form(nullptr);
    FrequencyBands.Enabled[3] = false;
    form.NarisiFFT();
    EXPECT_EQ(form.LabelLFHF->text(), "");
    EXPECT_EQ(form.LabelCCVHF->text(), "");
    EXPECT_EQ(form.LabelCCVLF->text(), "1.4706");
    rep::Report r = form.PrintForm1Click();
    for (const char* n : {"QRLabel23", "QRLabel11", "QRLabel5"}) EXPECT_FALSE(r.find<rep::Label>(n)->visible) << n;
    EXPECT_EQ(r.find<rep::Label>("QRLabel6")->text, "CCV LF= 1.4706 %");
    EXPECT_EQ(r.find<rep::Label>("QRLabel7")->text, "CCV HF= 0.0000 %");
    const std::string kind2 = save(form, 2);
    EXPECT_EQ(kind2.find("LF/HF"), std::string::npos);
    EXPECT_NE(kind2.find("CCVLF      = 1.4706 %\r\n"), std::string::npos);
}

TEST_F(FFTExportTest, NormalizedUnitsInTitleAndDensity) {
    TFFTAnForm form(nullptr);
    // Saved before the units change, because both saves use the same file name.
    const std::string absolute = save(form, 1);
    // sbNUClick follows the state of its button, while Units1Click below switches the units over
    // by itself.
    form.sbNUClick(); // the button is up: n.u. stay off
    EXPECT_FALSE(NormalizedUnits);
    form.Units1Click();
    EXPECT_TRUE(NormalizedUnits);
    EXPECT_EQ(form.ChartFFT->leftAxis().title(), "Normalized Power Spectral Density");
    const std::string nu = save(form, 1);
    EXPECT_NE(nu.find("Freq.(Hz)  Normalized units(n.u.)\r\n"), std::string::npos);
    // The LF line in n.u.: 0.04 over the divisor (0.04 + 0.01) / 256 / 100 = 20480.
    const std::size_t at = nu.find("\r\n0.10156  ");
    ASSERT_NE(at, std::string::npos);
    // The matched text is 11 characters long (line end, 0.10156 and two blanks), so the value
    // starts at at + 11. stod stops at the first character that is not part of the number.
    EXPECT_NEAR(std::stod(nu.substr(at + 11, 20)), 20480, 20480e-5);
    EXPECT_NE(absolute.find("0.10156  0.0400000"), std::string::npos);
    // Only the drawn and exported density changes to n.u.; the stored band results stay in ms*ms.
    EXPECT_NEAR(FFTResults.Power[2], 156.25, 156.25e-5);
    EXPECT_NEAR(FFTResults.PowerNU[2], 80, 80e-5);
}

TEST_F(FFTExportTest, MemoLinesOfTheReport) {
    TFFTAnForm form(nullptr);
    const auto lines = FFTReportMemoLines(FFTResults, FrequencyBands, false);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], " LF    0.040 - 0.150        0.102      156.250       80.000        80.00");
    EXPECT_EQ(lines[5], "      195.313      100.000          100");
    TBandResults zero;
    // A zero total gives "---" in the percent column, never a NaN.
    const std::string row = FFTReportMemoLines(zero, FrequencyBands, false)[0];
    // The last 13 characters are the percent column: ten blanks and the dashes.
    EXPECT_EQ(row.substr(row.size() - 13), "          ---");
}

TEST_F(FFTExportTest, SecondPreviewIsIgnored) {
    TFFTAnForm form(nullptr);
    fft_fixture::ExpectSecondPreviewIgnored(form, PreviewBusyFFT, ui);
}

// Adds nothing to its base; it gives the main-window tests a suite name of their own.
class FFTMainWindow : public MainFormFixture {};

TEST_F(FFTMainWindow, AnalyseFFTOpensTheWindow) {
    // The windows are registered before the main form is built and the command is used.
    RegisterTimeDomainWindows();
    RegisterFFTWindow();
    TMainForm main;
    fft_fixture::LoadWindowFixture();
    // Called after the record is loaded, so that the main form's commands are brought up to date
    // with it before FFT1Click.
    main.NerediVidneUkaze();
    main.resize(1400, 900);
    main.show();
    ASSERT_TRUE(main.FFT1Click()) << ui.lastText();
    QCoreApplication::processEvents();
    TFFTAnForm* form = nullptr;
    // The form is owned by the main window's MDI area and has to be looked up there. The cast
    // gives null for a sub-window of another type, which is skipped.
    for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<TFFTAnForm*>(s->widget())) form = w;
    ASSERT_NE(form, nullptr);
    EXPECT_NEAR(FFTResults.Power[2], 156.25, 156.25e-5);
}
