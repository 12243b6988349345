/*
 * Runs the main window against a scripted user interface and checks what a user would meet: menus,
 * titles, questions, the window's place and the files written. Answers, file choices and dialog
 * handlers are queued in ui before the command that consumes them, and the messages are read back
 * afterwards. Edition flags, ProgramDir and the record state are global, and the form reads the
 * configuration file and stored placement as it starts, so the order of preparing these and
 * creating the form matters.
 */
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include "MainFormFixture.h"
#include "analysis/core/About.h"
#include "analysis/core/ChartEditor.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/report/Report.h"
#include "platform/sys/PathText.h"

using namespace tavrin;
using testing_support::ScriptedUi;
using testing_support::TempDir;

TEST(Edition, LetterSelectsFlagsTitlesAndFiles) {
    struct Case {
        char letter;
        int longTerm, smallAnimal;
        const char *title, *key, *custom, *system;
    };
    // The two flags combine into four editions. Title, key and custom file differ in each, while
    // the system file follows SmallAnimal alone: 'a' and 'b' share one, 'f' and 'g' the other.
    const Case cases[] = {
        {'a', 0, 0, "Vexa Analysis", "Vexa", "custom.cfg", "ZIVUdezar.cfg"},
        {'b', 1, 0, "Long-Term Vexa Analysis", "LT-Vexa", "adcust.cfg", "ZIVUdezar.cfg"},
        {'f', 0, 1, "Small Animal Vexa Analysis", "SA-Vexa", "sacust.cfg", "sVexaSys.cfg"},
        {'g', 1, 1, "Small Animal LT-Vexa Analysis", "SA-LTVexa", "saadcust.cfg", "sVexaSys.cfg"},
    };
    for (const auto& c : cases) {
        ResetProgramData();
        ApplyEditionLetter(c.letter);
        EXPECT_EQ(LongTerm, c.longTerm) << c.letter;
        EXPECT_EQ(SmallAnimal, c.smallAnimal) << c.letter;
        EXPECT_EQ(EditionTitles[Edition()], c.title);
        EXPECT_EQ(EditionKeyNames[Edition()], c.key);
        EXPECT_EQ(CustomFileNames[Edition()], c.custom);
        EXPECT_EQ(SystemFileNames[Edition()], c.system);
    }
    // Another letter leaves the flags at their start value.
    ResetProgramData();
    // The last row, 'g', set both flags to 1, so the zeros expected below mean something only
    // because of the reset just before.
    ApplyEditionLetter('x');
    EXPECT_EQ(LongTerm, 0);
    EXPECT_EQ(SmallAnimal, 0);
    // Only the first three fields of the four-part file version are kept.
    EXPECT_EQ(VersionFromFileVersion("1.2.3.4"), "1.2.3");
}

class MainFormTest : public MainFormFixture {};

TEST_F(MainFormTest, StartsLongTermWithRecordCommandsGreyed) {
    TMainForm form;
    EXPECT_EQ(form.windowTitle(), QString("Long-Term Vexa Analysis"));
    EXPECT_EQ(ResampleStep, 0.5);
    EXPECT_EQ(NavButtonsLeft, 552);
    EXPECT_TRUE(form.introVisible());
    EXPECT_TRUE(form.action("Open1")->isEnabled());
    EXPECT_TRUE(form.action("Exit1")->isEnabled());
    EXPECT_TRUE(form.action("RecentFiles1")->isEnabled());
    for (const char* n : {"Statistics1", "SaveAs1", "Print1", "Zoom1", "Waterfall1", "DataEditor1", "Custom1"})
        EXPECT_FALSE(form.action(n)->isEnabled()) << n;
    // The long-term edition offers its own Analyse menu; F2 no longer reaches the short-term one.
    EXPECT_FALSE(form.menu("Analyse1")->menuAction()->isVisible());
    EXPECT_TRUE(form.menu("Analyse2")->menuAction()->isVisible());
    EXPECT_NE(form.action("Statistics1")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(ProgramDir, prog.path());
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();

    // Windows not part of the build stay greyed once a record is shown.
    RegisterAnalysisWindow(AnalysisKind::Statistics, [](TMainForm&) { return new QWidget; });
    // Called directly, this puts the form in its record-shown state without loading a file.
    // Statistics1 has a window registered above and becomes enabled; Histogram1 has none and stays
    // grey.
    form.NerediVidneUkaze();
    EXPECT_TRUE(form.action("Statistics1")->isEnabled());
    EXPECT_TRUE(form.action("Zoom1")->isEnabled());
    EXPECT_FALSE(form.action("Histogram1")->isEnabled());
    EXPECT_FALSE(form.introVisible());
}

TEST_F(MainFormTest, CommandLineWithBlanksOpensThatRecord) {
    std::filesystem::create_directories(prog.path() + "/my data");
    const std::string path = prog.path() + "/my data/rec 1.rri";
    std::filesystem::copy_file(std::string(VX_DATA_DIR) + "/RRIsamples/RRI-L_Velantrix_example.RRI", path);
    // The path is cut at its first two blanks, as a shell does with an unquoted argument:
    // ".../my", "data/rec" and "1.rri". The form has to join the pieces with single blanks to get
    // the path back.
    const auto blank = path.find(' ');
    const auto second = path.find(' ', blank + 1);
    TMainForm form({path.substr(0, blank), path.substr(blank + 1, second - blank - 1), path.substr(second + 1)});
    EXPECT_EQ(RriFileName, path);
    EXPECT_EQ(DataFolder, prog.path() + "/my data");
    EXPECT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(form.windowTitle(), QString("Long-Term Vexa Analysis - rec 1.rri"));
    EXPECT_FALSE(form.introVisible());
    EXPECT_GT(Beats().BeatCount, 100000);
}

TEST_F(MainFormTest, ExitAsksFirst) {
    TMainForm form;
    form.show();
    // The answer is queued first because the question is put and answered inside FileExit. With No
    // the window must stay open, so the same form can be asked again below.
    ui.answers = {platform::ui::No};
    form.FileExit();
    ASSERT_EQ(ui.texts().size(), 1u);
    EXPECT_EQ(ui.lastText(), "Do you wish to exit?");
    EXPECT_TRUE(form.isVisible());

    ui.answers = {platform::ui::Yes};
    form.FileExit();
    EXPECT_FALSE(form.isVisible());
    // Closing stored the window placement under the edition's key.
    EXPECT_TRUE(platform::registry::readString("\\Software\\velantrix\\LT-Vexa", "Width").has_value());
}

TEST_F(MainFormTest, HelpWithoutProgramSaysSoAndAboutFollowsApplicationTitle) {
    TMainForm form;
    // Creating the form sets ProgramDir to the program directory, so the redirection to a
    // directory without the help file has to come after it.
    ProgramDir = reg.path();
    form.HelpContents1Click();
    EXPECT_EQ(ui.lastText(), "Velantrix LT-Vexa Help file is NOT installed on this computer!");
    EXPECT_EQ(ui.beeps.size(), 1u);

    // The window title now carries a record name, and the About box must still show the short
    // edition name without it.
    form.setWindowTitle("Long-Term Vexa Analysis - rec.rri");
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QString("About LT-Vexa"));
    // 16 GiB is 17,179,869,184 bytes; divided by 1024 that gives 16,777,216 kB.
    EXPECT_EQ(FormatPhysicalMemory(16ull * 1024 * 1024 * 1024), "16,777,216 kB");
    EXPECT_EQ(FormatMemoryLoad(42), "42 %");
}

// The first size and a stored placement (from a larger screen, or damaged) open inside the screen.
TEST_F(MainFormTest, WindowOpensInsideTheScreen) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // The inner block ends this form's life before the placement values are written below, so
        // the two checks do not mix.
        TMainForm form;
        form.show();
        EXPECT_TRUE(avail.contains(form.frameGeometry()));
    }
    const std::string key = "\\Software\\Velantrix\\LT-Vexa";
    // 2147483647 is the largest signed 32-bit number. Added to Left = 3000 it no longer fits in 32
    // bits, whereas width 900 gives a right edge of 3900, merely off a smaller screen. The height
    // is the extreme value in both passes.
    for (const char* width : {"900", "2147483647"}) {
        // Each pass writes all five values anew, so a placement stored by an earlier form has no
        // influence on this one.
        platform::registry::writeString(key, "Left", "3000");
        platform::registry::writeString(key, "Top", "40");
        platform::registry::writeString(key, "Width", width);
        platform::registry::writeString(key, "Height", "2147483647");
        platform::registry::writeString(key, "State", "0");
        TMainForm form;
        form.show();
        EXPECT_TRUE(avail.contains(form.frameGeometry())) << width;
    }
}

// Start-up names the configured text extension in the format menu; a loaded record names its file in
// the tachogram's title (and in the report's copy of the chart); the Graph menu's captions.
TEST_F(MainFormTest, FormatMenuTachogramTitleAndGraphMenuCaptions) {
    // Edition() picks the system file name, and no form exists yet to set the flags, so the letter
    // is applied here first.
    ApplyEditionLetter(EditionLetter);
    const std::string cfg = prog.file(SystemFileNames[Edition()]);
    std::string text = testing_support::readFile(cfg);
    const auto at = text.find("[Text Format]");
    ASSERT_NE(at, std::string::npos);
    // The search starts at the section heading, so the same key in an earlier section is not
    // changed by mistake.
    const auto ext = text.find("file extension=TXT", at);
    ASSERT_NE(ext, std::string::npos);
    // 18 is the length of "file extension=TXT"; the replacement is equally long, so the rest of
    // the file keeps its position.
    text.replace(ext, 18, "file extension=DAT");
    testing_support::writeFile(cfg, text);
    TMainForm form;
    EXPECT_TRUE(form.action("w20")->text().contains("(*.DAT)")) << form.action("w20")->text().toStdString();

    // 400 intervals of 800 ms make a record of 320 s. It is opened through the recent-files
    // handler, without a file dialog.
    form.HistoryListClick(writeRecord("walk.rri", std::vector<double>(400, 800.0)));
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(form.chart()->title(), "Data File: " + platform::sys::pathInText("walk.rri"));
    platform::report::Report r = form.TachogramReport();
    const platform::chart::Chart* copy = TMainForm::ReportChartCopy(*r.find<platform::report::Chart>("QRChart1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->title(), "Data File: " + platform::sys::pathInText("walk.rri"));

    EXPECT_EQ(form.action("HMS1")->text(), "Hours : Minutes : Seconds");
    QMenu* show = form.menu("Show1");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->title(), "Show ...");
    EXPECT_TRUE(show->actions().contains(form.action("RRIntervals1")));
    EXPECT_TRUE(show->actions().contains(form.action("HeartRate1")));
    EXPECT_TRUE(show->menuAction()->isEnabled());

    // Options > Chart Editor edits the tachogram.
    ui.dialogHandlers.push_back([](QDialog& d) {
        // The cast to a reference throws std::bad_cast if another dialog opens, so the handler
        // cannot edit the wrong one.
        auto& ed = dynamic_cast<TChartEditorForm&>(d);
        ed.LeftTitleEdit->setText("RR (ms)");
        ed.OKButtonClick();
        return ed.result();
    });
    form.action("ChartEditor1")->trigger();
    // An empty queue shows that the menu command really opened the dialog and used up the handler.
    EXPECT_TRUE(ui.dialogHandlers.empty());
    EXPECT_EQ(form.chart()->leftAxis().title(), "RR (ms)");
}

// File > Save As writes the header line in the layout it was read with, so a date holding blanks, a
// header starting with the time, or a date that looks like a time reads back as it was loaded.
TEST_F(MainFormTest, SaveAsKeepsTheHeaderLayout) {
    struct Case {
        const char* name;
        std::string header;
        std::string date, time;
    } cases[] = {
        {"date with blanks, tab", "16. 10. 2023\t20:00:00", "16. 10. 2023", "20:00:00"},
        {"time first, tab", "20:00:00\t16. 10. 2023", "16. 10. 2023", "20:00:00"},
        // The date passes the time test too; written date first it would become the start time.
        {"time first, date like a time", "10:25:00 01.01.00", "01.01.00", "10:25:00"},
    };
    // Each value, 805.5 included, is exact in a 32-bit float, which lets the series read back be
    // compared without a tolerance.
    const std::vector<double> rr = {812, 790, 805.5, 1000, 640};
    // One form serves all cases, so the header layout remembered from one record must be replaced
    // when the next is loaded.
    TMainForm form;
    for (const auto& c : cases) {
        const std::string source = writeRecord("head.rri", rr, c.header);
        const std::string saved = prog.file("saved.RRI");
        ui.openChoices.push_back(platform::ui::FileChoice{source, kRriFormat});
        form.action("Open1")->trigger();
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << c.name;
        // Checking the date right after loading separates a header misread on opening from one
        // written wrongly on saving.
        ASSERT_EQ(RecordingDate, c.date) << c.name;
        ui.saveChoices.push_back(platform::ui::FileChoice{saved, 1});
        ASSERT_TRUE(form.action("SaveAs1")->isEnabled()) << c.name;
        form.action("SaveAs1")->trigger();
        EXPECT_TRUE(ui.messages.empty()) << c.name << ": " << ui.lastText();

        // The saved file is read by ReadRriFile, not through the form, so the checks below see
        // what is on disk and not what the form still holds.
        const TRriReadResult back = ReadRriFile(saved);
        ASSERT_TRUE(back.ok()) << c.name;
        const TRriHeader& h = back.Content.Header;
        EXPECT_TRUE(h.HasHeaderLine) << c.name;
        EXPECT_EQ(h.RecordingDate, c.date) << c.name;
        EXPECT_EQ(h.RecordingTime, c.time) << c.name;
        EXPECT_EQ(back.Content.RR, std::vector<float>(rr.begin(), rr.end())) << c.name;
        // Without the removal, a save that wrote nothing would go unnoticed in the next case,
        // because the earlier file would be read back.
        std::filesystem::remove(saved);
    }
}
