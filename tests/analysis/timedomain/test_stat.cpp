// The statistics window: grid texts and the text export against values computed independently
// (stat_reference.py, numpy float64, from the definitions of the statistics), the NN threshold
// choice, the decimals dialog and the range texts.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "StatFixture.h"
#include "analysis/timedomain/Stat.h"
#include "analysis/timedomain/StatDlg.h"
#include "analysis/timedomain/StatText.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::ScriptedUi;
using testing_support::TempDir;

namespace {

// Compares the statistics window's grid texts and its exported file, character for character, with
// tables of expected strings. Each window test loads beats into the program's globals first and
// constructs TStatForm afterwards, because the form computes and fills its grids while it is being
// constructed. The tests then call the form's handlers or click its controls and read both the
// cells and the globals behind them. File choices and dialog handlers are queued in ui before the
// call that uses them, and messages are collected there. The last test checks the range texts
// without a window.
std::string cell(QTableWidget* g, int r, int c) {
    return platform::ui::toAnsi(g->item(r, c)->text());
}

// stat_reference.py: RR and HR of columns 1, 2 and 4, 5 of the nine All Data rows; NN threshold 100,
// 2 basic and 3 extended decimals.
const char* const kAllData[9][4] = {
    {"   968.00  ms", "   80.54  bpm", "   8.247", "   3.284"},
    {"   745.00  ms", "   61.98  bpm", "   7.330  %", "   7.254  %"},
    {"   1.299", "   1.299", "   3814.702  ms*ms", "   26.683  bpm*bpm"},
    {"   223.00  ms", "   18.55  bpm", "   61.763  ms", "   5.166  bpm"},
    {"   842.56  ms", "   71.21  bpm", "   9.646  ms", "   0.807  bpm"},
    {"   50.000  ms", "   4.219  bpm", "   56.955  ms", "   4.826  bpm"},
    {"   835.00  ms", "   71.86  bpm", "   56.241  ms", "   4.766  bpm"},
    {"   19.494  ms", "   1.630  bpm", "   3", "   3"},
    {"   26.082  ms", "   2.181  bpm", "   7.317  %", "   7.317  %"},
};

// stat_reference.py: the export of the fixture with 10-s segments; "Mean of NN" carries 3 decimals.
const char* const kExportLines[] = {
    "SUMMARY STATISTICS",
    "of fixture.rri from 0.0 s to 33.0 s",
    "  ",
    "  ",
    "All Data",
    "  ",
    "  Duration         = 33.0 s",
    "  Time range: from = 0.0 s",
    "              to   = 33.0 s",
    "  No. of Samples   =           41",
    "  ",
    "  Maximum          =       968.00 ms       80.54 bpm",
    "  Minimum          =       745.00 ms       61.98 bpm",
    "  Max./Min.        =        1.299          1.299",
    "  Range            =       223.00 ms       18.55 bpm",
    "  Mean of NN       =      842.561 ms      71.211 bpm",
    "  Mean of dNN (MSD)=       50.000 ms       4.219 bpm",
    "  Median           =       835.00 ms       71.86 bpm",
    "  95% Conf. Interv.=       19.494 ms       1.630 bpm",
    "  99% Conf. Interv.=       26.082 ms       2.181 bpm",
    "  logHRV           =        8.247          3.284",
    "  Coef. of Variance=        7.330 %        7.254 %",
    "  Variance         =     3814.702 ms*ms   26.683 bpm*bpm",
    "  Std. Deviation   =       61.763 ms       5.166 bpm",
    "  Std. Error       =        9.646 ms       0.807 bpm",
    "  SDSD             =       56.955 ms       4.826 bpm",
    "  RMSSD            =       56.241 ms       4.766 bpm",
    "  NN100 Count       =            3",
    "  pNN100            =        7.317 %",
    "  Segment Length   =           10 s",
    "  No. of Segments  =            3",
    "  SDANN            =       19.253 ms       1.566 bpm",
    "  SDNN Index       =       62.436 ms       5.241 bpm",
    "  SDASD            =        7.255 ms       0.395 bpm",
};

// Joins the first lines of the table with CRLF, including one after the last line. The table has
// 34 entries and the index is not checked: 34 gives the full export, 29 ends with the pNN100 line.
std::string expectedExport(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i)
        s += std::string(kExportLines[i]) + "\r\n";
    return s;
}

// The folder and the scripted user interface are members, so they outlive the forms, which are
// locals of the test bodies.
class StatFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        // Choosing a custom threshold rewrites row names, as the NN120 test shows, so the defaults
        // are put back before each test.
        StatRowNames = DefaultStatRowNames();
    }
    // The path is queued first because the save handler takes it during the call. The file is read
    // straight afterwards, so the export must be complete when the handler returns.
    std::string exportTo(TStatForm& form, const std::string& name) {
        const std::string path = dir.file(name);
        ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
        form.FileSaveAsItemClick();
        return testing_support::readFile(path);
    }
    TempDir dir;
    ScriptedUi ui;
};

} // namespace

TEST_F(StatFormTest, GridsAndExportMatchTheIndependentComputation) {
    testing_support::loadStatFixture(10);
    // Set before the export, since the file request is expected to start in this folder.
    ResultsFolder = dir.path();
    TStatForm form(nullptr);
    ASSERT_TRUE(form.Created());
    EXPECT_TRUE(AnalysisDone[adTimeDomainStats]);
    EXPECT_EQ(form.windowTitle(), "Statistics");
    EXPECT_EQ(form.LabelTitle->text(), "SUMMARY STATISTICS");
    // Index 2 is the custom threshold, the choice that goes with an enabled edit field. Its value
    // is kept in NNThresholds[2].
    EXPECT_EQ(form.RadioIndex(), 2);
    EXPECT_TRUE(form.NEdit1->isEnabled());
    EXPECT_EQ(form.NEdit1->text(), "100");

    // Columns 0 and 3 hold captions, so the four values of a table row go to columns 1, 2, 4 and
    // 5. The two halves of a row are different statistics: row 0 has the maximum on the left and
    // lnHRV on the right, where ln 3814.702 = 8.247.
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(cell(form.SGrid2, r, 1), kAllData[r][0]) << "row " << r;
        // The highest heart rate comes from the shortest interval: 60000 / 745 = 80.54 bpm. The
        // mean rate is taken from the mean interval, 60000 / 842.561 = 71.211 bpm.
        EXPECT_EQ(cell(form.SGrid2, r, 2), kAllData[r][1]) << "row " << r;
        EXPECT_EQ(cell(form.SGrid2, r, 4), kAllData[r][2]) << "row " << r;
        EXPECT_EQ(cell(form.SGrid2, r, 5), kAllData[r][3]) << "row " << r;
    }
    // Captions: five blanks and the row name; the threshold in force names rows 17 and 18.
    EXPECT_EQ(cell(form.SGrid2, 0, 0), "     Maximum:");
    EXPECT_EQ(cell(form.SGrid2, 8, 0), "     99 % Conf. Interval:");
    EXPECT_EQ(cell(form.SGrid2, 7, 3), "     NN100 Count:");
    EXPECT_EQ(cell(form.SGrid2, 8, 3), "     pNN100:");

    // Length and count describe the segmentation itself, so they read the same in the RR and HR
    // columns. Three full 10-s segments fit into 33 s, and the remaining 3 s make no segment.
    const char* const seg[5][3] = {{"     Segment Length:", "   10  s", "   10  s"},
                                   {"     No. of Segments:", "   3", "   3"},
                                   {"     SDANN:", "   19.253  ms", "   1.566  bpm"},
                                   {"     SDNN Index:", "   62.436  ms", "   5.241  bpm"},
                                   {"     SDASD:", "   7.255  ms", "   0.395  bpm"}};
    const char* const info[5][2] = {{"     File Name:", "   fixture.rri"},
                                    {"     Duration:", "   33.0 s"},
                                    {"     Time range:", "   from 0.0 s to 33.0 s"},
                                    {"     Created (Date,Time):", "   12.03.2009  -  10:25:00"},
                                    {"     No. of Samples:", "   41"}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cell(form.SGrid1, r, c), seg[r][c]) << r << "," << c;
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(cell(form.SGrid3, r, c), info[r][c]) << r << "," << c;
    }

    // All 34 lines, since the segment statistics are valid here.
    EXPECT_EQ(exportTo(form, "stats.txt"), expectedExport(34));
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const auto& req = ui.fileRequests.front();
    EXPECT_EQ(req.filters, std::vector<std::string>{"Statistics files (*.txt)"});
    EXPECT_EQ(req.initialDir, dir.path());
    EXPECT_EQ(req.defaultExt, "txt");
    EXPECT_FALSE(req.confirmOverwrite); // one question: the save's own
    // The busy state was entered during the export and has been left again.
    EXPECT_GT(ui.busyOn, 0);
    EXPECT_EQ(platform::ui::busyDepth(), 0);
}

TEST_F(StatFormTest, SegmentsShorterThanTheSelectionAllowShowNotDefinedAndTheExportStopsAfterPnn) {
    // Two segments of 20 s need 40 s; the record has 33.0 s. Nothing of the segments is computed, so
    // nothing stands there as a number, and spectra of segments said valid change nothing.
    testing_support::loadStatFixture(20);
    // Switched on beforehand, so that finding it still on later shows that the form did not clear
    // it along with SegmentStatsValid.
    SegmentSpectraValid = true;
    TStatForm form(nullptr);
    ASSERT_TRUE(form.Created());
    EXPECT_FALSE(SegmentStatsValid);
    EXPECT_TRUE(SegmentSpectraValid) << "the statistics leave the spectra's flag alone";
    // The length is a setting and stays a number; the four values that depend on computed segments
    // turn into dashes.
    const char* const seg[5][2] = {{"   20  s", "   20  s"},
                                   {"   ---", "   ---"},
                                   {"   ---", "   ---"},
                                   {"   ---", "   ---"},
                                   {"   ---", "   ---"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(cell(form.SGrid1, r, c), seg[r][c - 1]) << r << "," << c;
    const std::string text = exportTo(form, "short.txt");
    // The five segment lines are left out entirely, from Segment Length to SDASD, whereas the grid
    // keeps their rows with dashes.
    EXPECT_EQ(text, expectedExport(29));
    // The custom threshold's label is one character longer before its "=".
    EXPECT_NE(text.find("\r\n  NN100 Count       =            3\r\n"), std::string::npos);
}

// A paced record (41 beats of 800 ms), by hand: mean 800 ms = 75 bpm, every spread 0, and lnHRV, the
// log of the variance 0, not defined: "---" in the grid and the export, with one notice.
TEST_F(StatFormTest, EqualIntervalsShowLnHRVAsNotDefined) {
    testing_support::loadStatFixture(10, std::vector<float>(41, 800));
    TStatForm form(nullptr);
    ASSERT_TRUE(form.Created());
    // One notice is expected, although lnHRV is undefined for both RR and HR.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The RR intervals of the selection are all equal: lnHRV is not defined (shown as ---).");
    EXPECT_EQ(cell(form.SGrid2, 0, 4), "   ---");
    EXPECT_EQ(cell(form.SGrid2, 0, 5), "   ---");
    EXPECT_EQ(cell(form.SGrid2, 4, 1), "   800.00  ms");
    EXPECT_EQ(cell(form.SGrid2, 4, 2), "   75.00  bpm");
    // A spread of zero is a valid result and is shown as a number, unlike the logarithm of it.
    EXPECT_EQ(cell(form.SGrid2, 1, 4), "   0.000  %");
    EXPECT_EQ(cell(form.SGrid2, 3, 4), "   0.000  ms");
    EXPECT_EQ(cell(form.SGrid2, 6, 5), "   0.000  bpm");
    const std::string text = exportTo(form, "paced.txt");
    EXPECT_NE(text.find("\r\n  logHRV           =          ---            ---\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n  Std. Deviation   =        0.000 ms       0.000 bpm\r\n"), std::string::npos) << text;
    // An undefined value must not reach the file as the text of a floating-point NaN.
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
}

TEST_F(StatFormTest, ExportFailureIsReportedAndLeavesNoFile) {
    testing_support::loadStatFixture(10);
    TStatForm form(nullptr);
    // The parent folder does not exist, so the file cannot be created.
    const std::string path = dir.file("missing-folder/stats.txt");
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    form.FileSaveAsItemClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_NE(ui.lastText().find(path), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The failing path must leave the busy state as often as it enters it.
    EXPECT_EQ(ui.busyOn, ui.busyOff);

    // Cancelling the dialog writes nothing and says nothing.
    ui.saveChoices.push_back(std::nullopt);
    form.FileSaveAsItemClick();
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(StatFormTest, EditingTheCustomValueDeselectsAndTakesEffectOnlyOnAClick) {
    testing_support::loadStatFixture(10);
    // Index 0 is the 50 ms threshold. It is set before construction because the form takes its
    // initial choice from it.
    NNThresholdIndex = 0;
    TStatForm form(nullptr);
    EXPECT_EQ(form.RadioIndex(), 0);
    EXPECT_FALSE(form.NEdit1->isEnabled());
    // stat_reference.py: 20 differences of at least 50 ms among 41 beats.
    EXPECT_EQ(cell(form.SGrid2, 7, 3), "     NN50 Count:");
    EXPECT_EQ(cell(form.SGrid2, 7, 4), "   20");
    // 20 * 100 / 41 = 48.780: the divisor is the number of beats, not the 40 differences between
    // them.
    EXPECT_EQ(cell(form.SGrid2, 8, 4), "   48.780  %");

    // Enabled by hand, because the field is disabled while a fixed threshold is chosen.
    form.NEdit1->setEnabled(true);
    // The change of text alone clears the radio choice, giving index -1. The grid and the stored
    // threshold still hold the old values, so what is shown keeps matching what was computed.
    form.NEdit1->setText("110");
    EXPECT_EQ(form.RadioIndex(), -1);
    EXPECT_EQ(cell(form.SGrid2, 7, 4), "   20");
    EXPECT_EQ(NNThresholds[2], 100);

    form.NEdit1->setText("120");
    // The click takes over the text as it stands now, so the earlier 110 never becomes a
    // threshold.
    form.RadioItems[2]->click();
    EXPECT_EQ(NNThresholdIndex, 2);
    EXPECT_EQ(NNThresholds[2], 120);
    EXPECT_EQ(cell(form.SGrid2, 7, 3), "     NN120 Count:");
    EXPECT_EQ(cell(form.SGrid2, 8, 3), "     pNN120:");
    // stat_reference.py: the differences 120 and -135 reach 120 ms; 2 * 100 / 41.
    EXPECT_EQ(cell(form.SGrid2, 7, 4), "   2");
    EXPECT_EQ(cell(form.SGrid2, 8, 4), "   4.878  %");
    // Later readers see the new threshold too.
    EXPECT_EQ(StatRowNames[17], "NN120 Count:");
    // The stored count was computed anew as well, so the grid and other users of TimeDomainStats
    // agree.
    EXPECT_DOUBLE_EQ(TimeDomainStats.StatNN[1], 2);
}

// A custom threshold that is no whole number is refused when its item is clicked, with the focus on
// it (a fraction is told that a whole number is needed), and the statistics stay as they were; a
// minus sign counts as the absolute value.
TEST_F(StatFormTest, CustomThresholdThatHoldsNoNumberIsRefused) {
    testing_support::loadStatFixture(10);
    NNThresholdIndex = 0;
    TStatForm form(nullptr);
    form.show();
    for (const auto& [text, refusal] : {std::pair<const char*, const char*>{"abc", "Invalid entry!"},
                                        {"", "Invalid entry!"},
                                        {"1.5", "Invalid entry!\r\n(The value must be a whole number in the range of -99 to 999)"}}) {
        SCOPED_TRACE(text);
        // Cleared in each pass so that the count of one message belongs to the present entry.
        ui.messages.clear();
        form.NEdit1->setEnabled(true);
        form.NEdit1->setText(text);
        form.RadioItems[2]->click();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.lastText(), refusal);
        EXPECT_EQ(form.focusWidget(), form.NEdit1);
        // A refusal changes nothing: the choice stays at 0, the custom value at 100, and the grid
        // still counts by 50 ms.
        EXPECT_EQ(NNThresholdIndex, 0);
        EXPECT_EQ(NNThresholds[2], 100);
        EXPECT_EQ(cell(form.SGrid2, 7, 3), "     NN50 Count:");
    }
    ui.messages.clear();
    // The field's range reaches down to -99, so -60 passes without a message and is stored as 60.
    form.NEdit1->setText("-60");
    form.RadioItems[2]->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(NNThresholds[2], 60);
}

TEST_F(StatFormTest, DecimalPlacesDialogRefusesElevenAndStaysOpen) {
    testing_support::loadStatFixture(10);
    TStatForm form(nullptr);
    bool stayedOpen = false;
    // The handler is called while the dialog is up and works its controls. What it returns serves
    // as the dialog's result.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TStatDlgForm&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Decimal Places");
        EXPECT_EQ(dlg.stdec1Edit->text(), "2");
        EXPECT_EQ(dlg.stdec2Edit->text(), "3");
        dlg.stdec1Edit->setText("0");
        dlg.stdec2Edit->setText("11");
        dlg.OKButton->click();
        // Accepting would set the result to 1, so 0 after OK means that the dialog has not been
        // accepted.
        stayedOpen = dlg.result() == 0;
        EXPECT_EQ(ui.texts(), std::vector<std::string>{"Invalid entry!"});
        EXPECT_EQ(ui.beeps.size(), 1u);
        // 10 is accepted where 11 was refused.
        dlg.stdec2Edit->setText("10");
        dlg.OKButton->click();
        return dlg.result();
    });
    form.DecimalPlaces1Click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(DecimalsBasic, 0);
    EXPECT_EQ(DecimalsExtended, 10);
    EXPECT_EQ(cell(form.SGrid2, 0, 1), "   968  ms");
    // 968 / 745 = 1.2993288591 with ten decimals. The maximum above uses the basic setting, and 0
    // decimals drops the point as well.
    EXPECT_EQ(cell(form.SGrid2, 2, 1), "   1.2993288591");

    // Cancel keeps the decimals but fills the grids again.
    DecimalsBasic = 1;
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& dlg = dynamic_cast<TStatDlgForm&>(d);
        dlg.stdec1Edit->setText("5");
        dlg.CancelButton->click();
        return dlg.result();
    });
    // DecimalsBasic was changed to 1 without telling the form, whose cell still reads 968. The
    // later 968.0 therefore proves that the grids were filled again, and the 5 typed before Cancel
    // is dropped.
    form.DecimalPlaces1Click();
    EXPECT_EQ(DecimalsBasic, 1);
    EXPECT_EQ(cell(form.SGrid2, 0, 1), "   968.0  ms");
}

TEST_F(StatFormTest, RefusesToOpenWithoutStatistics) {
    // Two beats: no statistics of this selection exist.
    testing_support::loadBeats(std::vector<float>{800, 810});
    // The two beats last 1.61 s together, so the record and selection ends are pulled in to lie
    // within them.
    RecordEnd = SelEnd = 1.5;
    TStatForm form(nullptr);
    // A constructor has no return value, so callers have to ask Created() before they use the
    // form.
    EXPECT_FALSE(form.Created());
    EXPECT_FALSE(ui.messages.empty());
}

TEST_F(StatFormTest, ShortTermEditionShowsTheNavigationRow) {
    testing_support::loadStatFixture(10);
    LongTerm = 0;
    NavButtonsLeft = 522;
    // Zero on entry, so the 30 expected below must be set while the form is being constructed.
    NavButtonWidth = 0;
    TStatForm form(nullptr);
    EXPECT_EQ(NavButtonWidth, 30);
    const char* const row[] = {"sbTD",   "SbStatistics", "sbEBars", "SbTrend", "sbhistogram",
                               "sbScat", "sbCZF",        "sbLomb",  "SbAR",    "sbFFT"};
    for (int k = 0; k < 10; ++k) {
        EXPECT_FALSE(form.button(row[k])->isHidden()) << row[k];
        // The buttons stand side by side without gaps: SbTrend, with k = 3, starts at 522 + 90 =
        // 612.
        EXPECT_EQ(form.button(row[k])->x(), 522 + 30 * k) << row[k];
    }
    EXPECT_TRUE(form.button("sbHRVres")->isHidden());
    // These belong to the long-term layout, which shows them in place of the navigation row.
    for (const char* n : {"sb27", "sbStat", "sbWF", "sbRes"})
        EXPECT_TRUE(form.button(n)->isHidden()) << n;
    EXPECT_TRUE(form.menu("Analyse1")->menuAction()->isVisible());
    EXPECT_FALSE(form.menu("AnalyseTF1")->menuAction()->isVisible());
    // The own analysis sky blue, the others money green.
    EXPECT_NE(form.button("SbStatistics")->styleSheet().indexOf("#a6caf0"), -1);
    EXPECT_NE(form.button("SbTrend")->styleSheet().indexOf("#c0dcc0"), -1);
}

TEST(StatText, RangeTexts) {
    // The start and end texts add the recording's start to the selection. Half a day is 43200 s,
    // so 3661 gives 13:01:01, and 45000 gives 88200 s, written as 24:30:00 instead of wrapping to
    // 0:30:00. In seconds, 100 becomes 43300.0.
    struct Case {
        bool hms;
        double selStart, selEnd, analysedEnd, recordingStart;
        const char *from, *to, *duration;
    };
    // Hand calculations; a day fraction of 0.5 is 12:00:00. Clock times run on past 24 hours.
    const Case cases[] = {
        {true, 0, 108000, 108000, 0, "0:00:00", "30:00:00", "30:00:00"},
        {true, 0, 180000, 180000, 0, "0:00:00", "50:00:00", "50:00:00"},
        {true, 3661, 45000, 44999.9996, 0.5, "13:01:01", "24:30:00", "11:28:59"},
        {true, 0, 59.4, 59.4, 0, "0:00:00", "0:00:59", "0:00:59"},
        {false, 100, 400.25, 400, 0.5, "43300.0 s", "43600.2 s", "300.0 s"},
        {false, 0, 33.5, 33.5, 0, "0.0 s", "33.5 s", "33.5 s"},
    };
    // The duration runs from selStart to analysedEnd, not to selEnd: 400 - 100 = 300.0 s although
    // the selection ends at 400.25. In the third case 44999.9996 - 3661 = 41338.9996 s must give
    // 11:28:59, so a tiny shortfall may not cost a whole second.
    for (const auto& c : cases) {
        const TStatRange r = MakeStatRange(c.selStart, c.selEnd, c.analysedEnd, c.recordingStart, c.hms);
        EXPECT_EQ(r.from, c.from) << c.selStart;
        EXPECT_EQ(r.to, c.to) << c.selEnd;
        EXPECT_EQ(r.duration, c.duration) << c.analysedEnd;
    }
}
