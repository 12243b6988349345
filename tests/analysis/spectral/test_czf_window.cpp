// The CZF window under xvfb over beats alternating 1000 and 1048 ms (mean 1024 ms, step 0.5 s):
// the read-outs, the "not sufficient" panel, the ratios, the axis and band round trips, both
// exports against files written by hand, the report in A4 and Letter, the document link, the
// cursor and Analyse > CZF from the main window. Hand values: V[m] = (N - m) 48^2 / (2N) for odd m,
// 0 for even m (see test_czf_calc.cpp and czf_reference.py).
#include <filesystem>
#include <numeric>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FFTFixture.h"
#include "analysis/core/MainFormFixture.h"
#include "analysis/core/Services.h"
#include "analysis/spectral/AreaDlg.h"
#include "analysis/spectral/CZFAn.h"
#include "analysis/spectral/XYscDlg.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Render.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

// Labels are compared as std::string so that a failed EXPECT_EQ prints readable text.
std::string text(const QLabel* l) { return l->text().toStdString(); }

// N beats alternating 1000 and 1048 ms, all selected, with their statistics; 840 resampled samples.
void LoadAlternating(int n) {
    // Both resets must come first, because everything below writes to global state that they would
    // clear. The form computes in its constructor, so a test loads its data before it builds a
    // window.
    ResetProgramData();
    ResetCZFWindowState();
    TBeatSeries& b = Beats();
    b.BeatRR.resize(n);
    b.BeatTime.resize(n);
    double t = 0;
    // An even n gives a mean of exactly 1024 ms, so lag m lies at m / 1024 Hz. With n = 409 there
    // is one more 1000 than 1048 and the mean drops to about 1023.94 ms.
    for (int j = 0; j < n; ++j) {
        b.BeatRR[j] = j % 2 == 0 ? 1000.0f : 1048.0f;
        t += b.BeatRR[j] / 1000.0;
        b.BeatTime[j] = static_cast<float>(t);
    }
    // BeatCount takes the index of the last beat, while SelBeatCount and StatCount[1] below take
    // the number of beats: 409 against 410.
    b.BeatCount = n - 1;
    TResampledSeries& rs = Resampled();
    // The resampled samples are a flat 1024 ms, 840 of them at 0.5 s, which makes the 420 s used
    // for the record and the selection. The variogram values expected in the tests come from the
    // alternating beats instead.
    rs.ResampledRR.assign(840, 1024.0f);
    rs.ResampledCount = 840;
    ResampleStep = 0.5;
    RecordEnd = 420;
    ViewStart = SelStart = 0;
    ViewEnd = SelEnd = 420;
    SelFirstSample = AnalysedFirst = 0;
    SelLastSample = AnalysedLast = 839;
    SelFirstBeat = 0;
    SelLastBeat = n - 1;
    SelBeatCount = n;
    AnalysisDone[adRecordLoaded] = AnalysisDone[adTimeDomainStats] = true;
    TimeDomainStats.StatCount[1] = n;
    TimeDomainStats.StatMean[1] = std::accumulate(b.BeatRR.begin(), b.BeatRR.end(), 0.0) / n;
    FrequencyBands = fft_fixture::DefaultBands();
    DataFileName = "czfalt.rri";
    ProgramName = "Vexa";
    ProgramTitle = "Vexa Analysis";
    VersionText = "Ver. 1.0.0";
    // The three option sets get the same colours, so the active set makes no difference. Colours
    // are stored as 0xBBGGRR: 0xFF0000 is blue.
    for (int set = 1; set <= 3; ++set) {
        TOptionSet& o = OptionTable[set];
        o[174] = 0xFF0000;                   // blue variogram
        o[179] = o[180] = o[181] = 0xFFFFFF; // white wall and chart
        o[177] = 0xC0C0C0;
        o[183] = 0xE0E0FF;
        o[184] = 0xE0FFE0;
        o[185] = 0xFFE0E0;
        o[1] = 0x0000FF;
        o[2] = o[3] = 0xFFFFFF;
    }
    // 204 switches the automatic variability axis and 241 the automatic frequency axis; the manual
    // limits below count only when these are 0.
    CommonOptions[204] = CommonOptions[241] = 1;
    CommonOptions[107] = CommonOptions[61] = CommonOptions[288] = 1;
    // The export kind offered first in the save dialog. A save stores the kind that was chosen
    // here.
    CommonOptions[289] = 1;
    // Variability limits are stored x 100,000, so this is 5000 ms*ms. Frequency limits are stored
    // x 100, so the 50 in option 155 is 0.5 Hz.
    CommonOptions[47] = 500000000;
    CommonOptions[109] = 0;
    CommonOptions[155] = 50;
    CommonOptions[141] = 0;
}

// Each test starts from 410 alternating beats, the smallest number the analysis accepts. HF ends
// at 0.4 Hz, 0.4 x 1024 = 409.6, so its last lag is 409, and a pair of beats 409 apart needs 410
// beats.
class CZFWindowTest : public ::testing::Test {
protected:
    void SetUp() override { LoadAlternating(410); }
    std::string save(TCZFanForm& form, int kind) {
        const std::string path = dir.file("czf" + std::to_string(kind) + ".txt");
        std::filesystem::remove(path);
        ui.saveChoices.push_back(platform::ui::FileChoice{path, kind});
        form.FileSaveAsItemClick();
        return std::filesystem::exists(path) ? testing_support::readFile(path) : "<none>";
    }
    ScriptedUi ui;
    TempDir dir;
};

} // namespace

TEST_F(CZFWindowTest, SumsAndReadoutsOf410Beats) {
    TCZFanForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "CZF Analysis");
    EXPECT_TRUE(AnalysisDone[adCzf]);
    EXPECT_TRUE(CZFPrintable);
    // The lags run to the first one at or above 1 / (2 x step) = 1 Hz. With 1 / 1024 Hz between
    // lags that is lag 1024, far more than the 410 beats.
    EXPECT_EQ(CZFComputed.lagCount, 1024);
    EXPECT_EQ(form.ChartFoot, "(1024 spectral components,   res.=0.00097656 Hz)");
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 1024u);
    EXPECT_TRUE(form.Panel8->isHidden());
    // VLF by hand: 0.04 Hz x 1024 = 40.96, so lags 1 to 40, of which the 20 odd ones count and add
    // up to 400. (20 x 410 - 400) x 2304 / 820 = 21916.10. LF takes the odd lags 41 to 153, HF 155
    // to 409. The percentages of the total are followed by the normalized values, which leave VLF
    // out: 50128.86 / (50128.86 + 46035.04) = 52.129 %.
    const std::pair<QLabel*, const char*> want[] = {
        {form.Label15, "21916.10"}, {form.Label17, "50128.86"}, {form.Label19, "46035.04"},
        {form.Label21, "118080.00"}, {form.Label23, "18.560"},  {form.Label6, "42.453"},
        {form.Label9, "38.986"},     {form.Label25, "52.129"},  {form.Label27, "47.871"},
        {form.Label29, "1.0889"},    {form.Label3, "0.2279"}};
    for (const auto& [label, value] : want) EXPECT_EQ(text(label), value) << label->objectName().toStdString();
    EXPECT_NEAR(CZFResults.VLF, 21916.0975609756, 1e-8);
    // No FFT spectrum before: the two notes instead of the ratios.
    EXPECT_FALSE(form.LabelVLH->isHidden());
    EXPECT_FALSE(form.LabelVLH2->isHidden());
    EXPECT_TRUE(form.LabelV->isHidden());
    // The VLF, LF, HF areas are shaded between their band limits.
    EXPECT_EQ(form.ChartFFT->findSeries("Series3")->count(), 114u);
    EXPECT_TRUE(form.action("Print1")->isEnabled());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CZFWindowTest, TooFewBeatsShowThePanelAndGreyTheOutput) {
    // Replaces the 410 beats of SetUp with one fewer. Lag 409 then has no pair of beats left, so
    // HF cannot be summed to its upper limit.
    LoadAlternating(409);
    // Marker values: HF still being 3 after the window has run shows that a refused analysis
    // leaves the earlier results alone instead of clearing them.
    CZFResults = {1, 2, 3};
    TCZFanForm form(nullptr);
    form.resize(1000, 700);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.Panel8->isHidden());
    // Centred in the chart.
    EXPECT_NEAR(form.Panel8->geometry().center().x(), form.ChartFFT->width() / 2, 2);
    EXPECT_FALSE(AnalysisDone[adCzf]);
    EXPECT_FALSE(CZFPrintable);
    EXPECT_EQ(CZFResults.HF, 3);
    EXPECT_TRUE(text(form.Label15).empty());
    // The variogram is still drawn.
    EXPECT_EQ(form.ChartFFT->findSeries("Series1")->count(), 1024u);
    // The actions and the tool buttons are checked separately because both lead to the same
    // output, and one left enabled would still offer it.
    for (const char* n : {"Print1", "PrintPreview1", "PrintSlide1", "SaveAs1", "SaveBMP1", "CopyClipboard1"})
        EXPECT_FALSE(form.action(n)->isEnabled()) << n;
    for (const char* n : {"sbPrint", "SbPreview", "SbSaveAs"}) EXPECT_FALSE(form.button(n)->isEnabled()) << n;
    // Calls the save handler directly, past the greyed action, so the handler itself must refuse
    // as well.
    EXPECT_EQ(save(form, 2), "<none>");
}

TEST_F(CZFWindowTest, RatiosShownAfterAnFFTSpectrum) {
    // The flag and the areas must be set before the form is built. Entries 1 to 3 are VLF, LF and
    // HF, here chosen as 2, 1 and 0.5 times the CZF sums so that each ratio shows which band it
    // belongs to.
    AnalysisDone[adFft] = true;
    FFTBandArea = {0, 2 * 21916.0975609756, 50128.8585365854, 0.5 * 46035.0439024390, 0};
    TCZFanForm form(nullptr);
    EXPECT_TRUE(form.LabelVLH->isHidden());
    EXPECT_FALSE(form.LabelH->isHidden());
    EXPECT_EQ(text(form.LabelV), "2.0000");
    EXPECT_EQ(text(form.LabelL), "1.0000");
    EXPECT_EQ(text(form.LabelH), "0.5000");
}

TEST_F(CZFWindowTest, ExportsMatchFilesWrittenByHand) {
    {
        // The inner scope closes this window before the step changes, so the second export comes
        // from a window computed afresh.
        TCZFanForm form(nullptr);
        EXPECT_EQ(save(form, 2), testing_support::readFile(testing_support::fixture("spectral/czf_results.txt")));
        // The chosen kind is remembered, while the request checked below still carries index 1,
        // the value from before the save.
        EXPECT_EQ(CommonOptions[289], 2);
        EXPECT_EQ(ui.fileRequests.back().filters,
                  (std::vector<std::string>{"CZF Variogram files (*.txt)", "CZF Results files (*.txt)"}));
        EXPECT_EQ(ui.fileRequests.back().filterIndex, 1);
    }
    // A step of 100 s stops the lags at 1 / 200 Hz: six lags.
    ResampleStep = 100;
    // The limit 1 / 200 Hz lies at 0.005 x 1024 = 5.12 lags, and the first lag at or above it is
    // 6.
    TCZFanForm form(nullptr);
    EXPECT_EQ(save(form, 1), testing_support::readFile(testing_support::fixture("spectral/czf_variogram.txt")));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CZFWindowTest, AxisScaleRoundTrip) {
    TCZFanForm form(nullptr);
    std::vector<std::string> labels;
    // Builds a dialog handler that enters four limits and answers OK. The limits are captured by
    // value because the handler runs after fill has returned; labels is captured by reference so
    // the test can read it afterwards.
    auto fill = [&](double varMin, double varMax, double freqMin, double freqMax) {
        return [=, &labels](QDialog& d) {
            auto& x = static_cast<TXYscDlgForm&>(d);
            labels = {x.windowTitle().toStdString(), text(x.Label5), text(x.Label6), text(x.Label7),
                      text(x.Label11)};
            x.CheckXAxisAuto->setChecked(false);
            x.CheckYAxisAuto->setChecked(false);
            // The X edits take the variability limits and the Y edits the frequency limits,
            // although the chart draws variability on its left axis.
            x.XminEdit->setValue(varMin);
            x.XmaxEdit->setValue(varMax);
            x.YminEdit->setValue(freqMin);
            x.YmaxEdit->setValue(freqMax);
            return 1;
        };
    };
    // Refusals in their order; any answer to the box reopens the dialog, Cancel then stores nothing.
    ui.dialogHandlers.push_back(fill(100, 100, 0, 0.5));
    ui.dialogHandlers.push_back(fill(0, 100, 0.5, 0.5));
    ui.dialogHandlers.push_back(fill(0, 50000, 0, 0.5));
    ui.dialogHandlers.push_back([](QDialog&) { return 2; });
    form.YAxisScaleClick();
    EXPECT_EQ(labels, (std::vector<std::string>{" Axis Scale", "RR Variability", "[ms*ms]", "Frequency", "[Hz]"}));
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Invalid RATIO SCALE entry!   (max<min)",
                                                    "Invalid CCV SCALE entry!   (max<min)",
                                                    "Invalid MAXIMUM entry!"}));
    EXPECT_EQ(ui.messages.back().buttons, platform::ui::BtnRetry);
    // Each refused entry had switched both axes to manual, so a 1 here shows that nothing was
    // stored before the checks passed.
    EXPECT_EQ(CommonOptions[204], 1);
    EXPECT_EQ(CommonOptions[47], 500000000);

    // A valid entry in both scales: 1500.5 x 100,000 = 150050000, while 0.01 and 0.45 Hz x 100
    // become 1 and 45.
    ui.dialogHandlers.push_back(fill(0, 1500.5, 0.01, 0.45));
    form.YAxisScaleClick();
    EXPECT_EQ(CommonOptions[204], 0);
    EXPECT_EQ(CommonOptions[241], 0);
    EXPECT_EQ(CommonOptions[47], 150050000);
    EXPECT_EQ(CommonOptions[109], 0);
    EXPECT_EQ(CommonOptions[155], 45);
    EXPECT_EQ(CommonOptions[141], 1);
    EXPECT_DOUBLE_EQ(form.ChartFFT->leftAxis().maximum(), 1500.5);
    EXPECT_DOUBLE_EQ(form.ChartFFT->bottomAxis().maximum(), 0.45);
    EXPECT_FALSE(form.CheckYAuto->isChecked());
    // The box sets the variability axis automatic again.
    form.CheckYAuto->click();
    EXPECT_EQ(CommonOptions[204], 1);
}

TEST_F(CZFWindowTest, BandLimitsInTheCompactLayout) {
    QWidget owner;
    TAreaDlgForm dlg; // stands in for the start-up instance
    // The form takes its band dialog from the start-up dialogs, so the factory is made to return
    // the local dlg. Forgetting the existing instances before creating them again makes sure dlg
    // is the one in use.
    RegisterStartupDialog("TAreaDlgForm", [&](QWidget*) -> QDialog* { return &dlg; });
    ForgetStartupDialogs();
    CreateStartupDialogs(&owner);
    TCZFanForm form(nullptr);
    // A copy, because CZFResults is global and a later recomputation would overwrite the values to
    // compare with.
    const TCZFResults sums = CZFResults;
    bool compact = false;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& a = static_cast<TAreaDlgForm&>(d);
        // The layout has to be read inside the handler: the test expects the full one back as soon
        // as the command returns.
        compact = a.GroupBox[4]->isHidden() && a.GroupBox[0]->isHidden() && a.VLFEdit->isHidden() &&
                  a.CheckInt[2]->isHidden() && !a.GroupBox[2]->isHidden();
        a.fminEdit[2]->setText("0.03"); // LF from 0.03: below the VLF's upper limit
        return 1;
    });
    ui.dialogHandlers.push_back([&](QDialog& d) {
        // Reopened with the entry; Cancel keeps the stored limits.
        EXPECT_EQ(static_cast<TAreaDlgForm&>(d).fminEdit[2]->text(), "0.0300");
        return 2;
    });
    form.AreaLimitsClick();
    EXPECT_TRUE(compact);
    // 0.03 lies below the VLF upper limit of 0.04. The limit checked next must still be 0.04, as
    // the second dialog was cancelled.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Invalid  LF SCALE entry!   (f_LF_min < f_VLF_max)"});
    EXPECT_DOUBLE_EQ(FrequencyBands.Low[2], 0.04);
    // The full layout is back for the other windows.
    EXPECT_FALSE(dlg.GroupBox[4]->isHidden());
    EXPECT_FALSE(dlg.VLFEdit->isHidden());

    // Moving LF's limits moves only the shading; the sums keep their fixed limits.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& a = static_cast<TAreaDlgForm&>(d);
        // VLF's upper limit moves to 0.05 together with LF's lower one. Limits that touch are
        // accepted; only an overlap is refused.
        a.fminEdit[2]->setText("0.05");
        a.fminEdit[1]->setText("0.003");
        a.fmaxEdit[1]->setText("0.05");
        return 1;
    });
    form.AreaLimitsClick();
    EXPECT_DOUBLE_EQ(FrequencyBands.Low[2], 0.05);
    EXPECT_DOUBLE_EQ(FrequencyBands.High[1], 0.05);
    // Exact equality is meant: the sums use fixed limits, so the same beats must give the same
    // bits.
    EXPECT_EQ(CZFResults.LF, sums.LF);
    // LF shading now starts above 0.05 Hz: lags 52..154.
    EXPECT_EQ(form.ChartFFT->findSeries("Series3")->count(), 103u);
    // The registry must let go of dlg before it is destroyed at the end of the test. The normal
    // factory is then put back for the tests that follow.
    ForgetStartupDialogs();
    RegisterStartupDialog("TAreaDlgForm", [](QWidget* owner) -> QDialog* { return new TAreaDlgForm(owner); });
}

TEST_F(CZFWindowTest, ReportInA4AndLetter) {
    TCZFanForm form(nullptr);
    // Format 0 is A4, 841.9 points high, and 1 is Letter, 792 points. The text must be complete on
    // page 1 in both.
    for (int format : {0, 1}) {
        ReportFormat = format;
        rep::Report r = form.PrintForm1Click();
        const std::string pdf = dir.file("czf" + std::to_string(format) + ".pdf");
        std::string why;
        ASSERT_TRUE(rep::writePdf(r, pdf, 1, &why)) << why;
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_NEAR(info->height, format == 0 ? 841.9 : 792, 1);
        const std::string t = testing_support::pdfText(pdf, 1);
        for (const char* want : {"CZF Analysis", "czfalt.rri", "LF/HF = 1.0889", "VLF/(LF+HF) = 0.2279",
                                 "FFT/CZF ratios cannot be calculated. FFT Analysis is not performed.",
                                 "Power (ms*ms)", "Power (n.u.)", "Range (Hz)", "1024 spectral components",
                                 "0.003 - 0.040", "21916.098", "18.560", "52.129", "118080.000"})
            EXPECT_NE(t.find(want), std::string::npos) << want << "\n" << t;
    }
    // After an FFT spectrum the three ratios instead of the note.
    AnalysisDone[adFft] = true;
    // An HF area of 0 has no meaningful ratio, so the report must print "---" for it, while VLF
    // still gives 2.0000.
    FFTBandArea = {0, 2 * 21916.0975609756, 50128.8585365854, 0, 0};
    // A new window, because the first one was built before the FFT flag was set.
    TCZFanForm withFFT(nullptr);
    ReportFormat = 0;
    rep::Report r = withFFT.PrintForm1Click();
    const std::string pdf = dir.file("fft.pdf");
    ASSERT_TRUE(rep::writePdf(r, pdf));
    const std::string t = testing_support::pdfText(pdf, 1);
    EXPECT_NE(t.find("VLF(FFT)/VLF(CZF) = 2.0000"), std::string::npos) << t;
    EXPECT_NE(t.find("HF(FFT)/HF(CZF) = ---"), std::string::npos) << t;
    EXPECT_EQ(t.find("cannot be calculated"), std::string::npos) << t;
}

TEST_F(CZFWindowTest, SecondPreviewIsIgnored) {
    TCZFanForm form(nullptr);
    int previews = 0;
    // The handler runs while the first preview is open and asks for another. The busy flag must
    // make that call return without a dialog; otherwise previews would pass 1. The flag must be
    // down again afterwards, or no later preview could open.
    ui.dialogHandlers.push_back([&](QDialog&) {
        ++previews;
        EXPECT_TRUE(PreviewBusyCZF);
        form.SbPreviewClick();
        return 0;
    });
    form.SbPreviewClick();
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(PreviewBusyCZF);
}

TEST_F(CZFWindowTest, PreferencesPageAndItsOptions) {
    TCZFanForm form(nullptr);
    // Selects the custom option set first, since the hook below writes to that set and the change
    // must show in this window.
    form.Custom2Click();
    int page = 0;
    // The page's OK: a green, wider variogram line.
    SetPreferencesHook([&](int p) {
        page = p;
        OptionTable[osCustom][174] = 0x00FF00;
        // The option holds the line width less one: 1 gives a pen of 2.
        OptionTable[osCustom][189] = 1;
        return 1;
    });
    // Emptying the series makes the count of 1024 below proof that the command has drawn the curve
    // again, not only recoloured it.
    form.ChartFFT->findSeries("Series1")->clear();
    form.Preferences1Click();
    // The hook refers to the local variable page, so it must be removed before the test ends.
    SetPreferencesHook({});
    EXPECT_EQ(page, 11);
    const platform::chart::Series& line = *form.ChartFFT->findSeries("Series1");
    EXPECT_EQ(line.color(), QColor(0, 255, 0));
    EXPECT_EQ(line.penWidth(), 2);
    EXPECT_EQ(line.count(), 1024u); // drawn again
    EXPECT_EQ(CZFState.LineWidth, 2);
}

namespace {
// recordOpen is a plain function without captures, so it passes the paths to the test through this
// variable. It outlives a test and has to be cleared before use.
std::vector<std::string> opened;
bool recordOpen(const std::string& path) {
    opened.push_back(path);
    return true;
}
} // namespace

TEST_F(CZFWindowTest, DocumentLink) {
    TempDir prog;
    // An empty program folder, so the first click finds no CZF.pdf and must give a message and one
    // beep without calling the opener.
    ProgramDir = prog.path();
    opened.clear();
    platform::exec::setDocumentOpener(recordOpen);
    TCZFanForm form(nullptr);
    form.mxLinkLabel2Click();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{"File " + prog.path() + "/CZF.pdf\r\nis NOT installed on this computer!"});
    EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Information);
    EXPECT_EQ(ui.beeps.size(), 1u);
    // Our own document, as the build installs it.
    std::filesystem::copy_file(std::string(VX_DATA_DIR) + "/CZF.pdf", prog.file("CZF.pdf"));
    // This time the signal of the other label is sent, which also covers its connection to the
    // handler. The message count staying at 1 shows that the file was found.
    form.mxLinkLabel1->linkActivated("czf");
    EXPECT_EQ(opened, std::vector<std::string>{prog.path() + "/CZF.pdf"});
    EXPECT_EQ(ui.messages.size(), 1u);
    // The opener is global; nullptr takes the recording function out again.
    platform::exec::setDocumentOpener(nullptr);
    EXPECT_NE(testing_support::pdfText(prog.file("CZF.pdf"), 1).find("CZF Analysis"), std::string::npos);
}

TEST_F(CZFWindowTest, CursorReadsTheLagsAndSaysCursorOutside) {
    CommonOptions[241] = 0; // frequency axis 0 .. 2 Hz: the right half lies past the last lag
    CommonOptions[141] = 0;
    CommonOptions[155] = 200;
    TCZFanForm form(nullptr);
    form.resize(1000, 700);
    form.show();
    // The window must be laid out before plotRect gives the positions used below.
    QCoreApplication::processEvents();
    EXPECT_EQ(text(form.freqLabel), "cursor");
    const QRectF plot = form.ChartFFT->plotRect();
    // A quarter of the 2 Hz axis is about 0.5 Hz, well inside the lags, which end at 1 Hz.
    const QPoint inside(static_cast<int>(plot.left() + plot.width() * 0.25), static_cast<int>(plot.center().y()));
    form.ChartCZFMouseMove(inside);
    EXPECT_NE(form.CrossX, -1);
    // The frequency is read back from the rounded pixel, not taken as 0.5, so the expected text
    // belongs to exactly the point the cursor was on.
    const double f = form.ChartFFT->toValue(inside).x();
    EXPECT_EQ(text(form.SpectrumLabel), CZFCursorValue(CZFComputed, f));
    EXPECT_FALSE(text(form.SpectrumLabel).empty());
    // Three quarters of the axis is about 1.5 Hz, past the last lag: the value is blank. A point
    // outside the plot, as in the next move, brings the word "cursor" back and sets CrossX to -1.
    form.ChartCZFMouseMove(QPoint(static_cast<int>(plot.left() + plot.width() * 0.75), inside.y()));
    EXPECT_TRUE(text(form.SpectrumLabel).empty());
    form.ChartCZFMouseMove(QPoint(-5, -5));
    EXPECT_EQ(text(form.freqLabel), "cursor");
    EXPECT_EQ(text(form.SpectrumLabel), "cursor");
    EXPECT_EQ(form.CrossX, -1);
}

TEST_F(CZFWindowTest, ScreenshotShowsVariogramAndShadedBands) {
    AnalysisDone[adFft] = true;
    FFTBandArea = {0, 30000, 40000, 20000, 0};
    // The irregular series of czf_reference.py: a variogram without the alternating one's zigzag.
    TBeatSeries& b = Beats();
    b.BeatRR.resize(1000);
    // For j = 4: 31676 % 211 = 26, and 4 / 3 = 1 is odd, which adds 40, so the beat is 766 ms.
    for (int j = 0; j < 1000; ++j) b.BeatRR[j] = static_cast<float>(700 + (7919 * j) % 211 + 40 * ((j / 3) % 2));
    b.BeatCount = 999;
    TimeDomainStats.StatCount[1] = 1000;
    // The mean sets the spacing of the lags and must be replaced along with the beats. 1 Hz x
    // 824.709 rounds up to the 825 lags expected below; the old 1024 ms would give 1024.
    TimeDomainStats.StatMean[1] = 824.709;
    TCZFanForm form(nullptr);
    EXPECT_EQ(CZFComputed.lagCount, 825);
    form.resize(1200, 750);
    form.show();
    // Several rounds, since handling one event, such as a resize, can post further layout and
    // paint events.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const QImage shot = form.grab().toImage();
    // VX_SCREENSHOT_DIR keeps the picture for a look.
    if (const char* d = std::getenv("VX_SCREENSHOT_DIR")) shot.save(QString::fromLocal8Bit(d) + "/czf_window.png");
    // The LF band is shaded light green under the curve at 0.1 Hz.
    const QPoint origin = form.ChartFFT->mapTo(&form, QPoint(0, 0));
    const QRectF plot = form.ChartFFT->plotRect();
    const QPointF at = form.ChartFFT->toPixel(QPointF(0.1, 0));
    // toPixel and plotRect count from the chart's corner but the picture from the form's, hence
    // origin. Three pixels above the bottom edge keeps clear of the axis line and well below the
    // curve.
    const QColor c(shot.pixel(static_cast<int>(at.x()) + origin.x(), static_cast<int>(plot.bottom()) - 3 + origin.y()));
    // The shading colour 0xE0FFE0 has green 255 against red 224. On the white wall the two would
    // be equal and the check would fail.
    EXPECT_GT(c.green(), c.red());
    EXPECT_FALSE(form.Panel9->isHidden());
}

// Uses the main window's fixture instead of LoadAlternating: the beats go through a record file,
// loading and the statistics before the CZF window sees them.
class CZFMainWindow : public MainFormFixture {};

TEST_F(CZFMainWindow, AnalyseCZFOpensTheWindowOnTheRecord) {
    // Both kinds of window are registered before the main window is built and its command is used.
    RegisterTimeDomainWindows();
    RegisterCZFWindow();
    std::vector<double> rr(410);
    for (int j = 0; j < 410; ++j) rr[j] = j % 2 == 0 ? 1000 : 1048;
    TMainForm main({writeRecord("alt.rri", rr)});
    main.resize(1400, 900);
    main.show();
    ASSERT_TRUE(main.sbCZFClick()) << ui.lastText();
    QCoreApplication::processEvents();
    TCZFanForm* form = nullptr;
    for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<TCZFanForm*>(s->widget())) form = w;
    ASSERT_NE(form, nullptr);
    // The window works on the beats the statistics counted.
    const int n = static_cast<int>(TimeDomainStats.StatCount[1]);
    // With 409 beats or fewer the window would show its panel and leave no sums to compare.
    ASSERT_GT(n, 409);
    double vlf = 0;
    // Sums the odd lags 1 to 39; the even ones are 0 and are skipped. With n = 410 the first term
    // is 409 x 2304 / 820 = 1149.19. Using n from the statistics keeps the sum right if loading
    // does not count every beat.
    for (int m = 1; m <= 40; m += 2) vlf += (n - m) * 2304.0 / (2 * n);
    EXPECT_NEAR(CZFResults.VLF, vlf, 1e-6);
    EXPECT_TRUE(AnalysisDone[adCzf]);
}

TEST_F(CZFWindowTest, AreaPatternsFootColourLabelRoomAndTitleLines) {
    const auto savedOptions = OptionTable; // later tests expect the fixture's options
    // All three sets are changed, so the result does not depend on which one is active. 0x0000FF
    // is red in this byte order, hence QColor(255, 0, 0) below.
    for (int set = 1; set <= 3; ++set) {
        OptionTable[set][191] = 5; // back diagonal
        OptionTable[set][192] = 1; // none
        OptionTable[set][193] = 6; // cross
        OptionTable[set][175] = 0x0000FF;
    }
    TCZFanForm form(nullptr);
    platform::chart::Chart& c = *form.ChartFFT;
    EXPECT_EQ(c.findSeries("Series2")->brushStyle(), Qt::BDiagPattern);
    EXPECT_EQ(c.findSeries("Series3")->brushStyle(), Qt::NoBrush);
    EXPECT_EQ(c.findSeries("Series4")->brushStyle(), Qt::CrossPattern);
    EXPECT_EQ(form.ChartFootColor, QColor(255, 0, 0));
    EXPECT_EQ(c.leftAxis().labelsSize(), 40);
    // Labels have a thousands separator and at most three decimals, and trailing zeros are
    // dropped: 1500 reads "1,500".
    EXPECT_EQ(c.leftAxis().labelText(21916.0975609756), "21,916.098");
    EXPECT_EQ(c.leftAxis().labelText(1500), "1,500");
    EXPECT_EQ(c.title().substr(0, c.title().find('\n')), "CZF (Conte, Zbilut, Federici) Analysis");
    // The second title line gives the selection, SelStart to SelEnd, in seconds.
    EXPECT_EQ(c.title().substr(c.title().find('\n') + 1), "from 0.0 s to 420.0 s");
    // The checks above are EXPECTs, which go on after a failure. A failed ASSERT would leave the
    // test before this line and the changed options would stay.
    OptionTable = savedOptions;
}
