// The numbers a beat file and its marker file write, through File > Open of the shipped program: a
// value written otherwise than in digits is read as written ("Interval=5.0", "812.5", "8e2"), or the
// file is refused naming its line and why, never read as 0, a default or its leading digits. Files lie
// in a folder named as users name theirs.
#include <filesystem>
#include <string>

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

#include "ShippedProgram.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/ConvertCommon.h"
#include "analysis/interchange/ConverterForms.h"
#include "support/ContinueAsShown.h"
#include "support/RealDialogs.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::settle;
namespace fs = std::filesystem;

namespace {

class NumbersInFiles : public testing_support::ShippedProgramTest {
protected:
    // File > Open with `path` under the entry whose caption names `format`; Cancel when the dialog
    // comes again.
    void open(const std::string& path, const std::string& format) {
        const auto filters = OpenDialogFilters(FinometerExtension, TextFileExtension);
        int entry = 0;
        for (size_t i = 0; i < filters.size() && entry == 0; ++i)
            if (filters[i].find(format) != std::string::npos) entry = static_cast<int>(i) + 1;
        ASSERT_NE(entry, 0) << format;
        ui.openChoices = {platform::ui::FileChoice{path, entry}, std::nullopt};
        ui.messages.clear();
        main->action("Open1")->trigger();
        settle();
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string folder = data.path() + "/Messungen M\xC3\xA4rz"; // "Messungen März"
        fs::create_directories(folder);
        testing_support::writeFile(folder + "/" + name, text);
        return folder + "/" + name;
    }
    testing_support::TempDir data;
};

} // namespace

// Polar's "Interval=5.0" says the heart rate was sampled every 5 s: twelve values of 75 bpm are a
// minute of 800 ms beats (5000 / 800 = 6.25 beats a value: 25 beats every 4 values, 75 in all), not
// twelve beats in 9.6 s. The Polar dialog, played with the mouse, comes up on Heart Rate as the file
// says, and Continue converts.
TEST_F(NumbersInFiles, PolarIntervalWrittenWithDecimalsIsItsPeriod) {
    std::string hrm = "[Params]\r\nVersion=106\r\nInterval=5.0\r\nDate=20040315\r\nStartTime=08:00:00.0\r\n[HRData]\r\n";
    for (int i = 0; i < 12; ++i) hrm += "75\r\n";
    const std::string path = write("Lauf 5s.hrm", hrm);
    ui.realExec = true;
    bool shown = false;
    testing_support::playNextDialog([&](QDialog& d) {
        auto& polar = dynamic_cast<TPolarSDlgForm&>(d);
        shown = true;
        EXPECT_EQ(polar.RadioGroup1->itemIndex(), 1); // Heart Rate  (bpm)
        QTest::mouseClick(polar.OKBtn, Qt::LeftButton);
    });
    open(path, "Polar");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    ASSERT_EQ(Beats().BeatCount, 74);
    EXPECT_FLOAT_EQ(Beats().BeatRR[0], 800);
    EXPECT_FLOAT_EQ(Beats().BeatRR[74], 800);
    // Beat 0 lies at 0 s: the other 74 beats end at 74 x 0.8 s.
    EXPECT_NEAR(Beats().BeatTime[74], 59.2, 1e-4);
}

// A Polar note whose mark's number is no whole number ("2.5") only loses its text: the beats and both
// marks are converted, and the box after the conversion names the note's line. The Polar dialog,
// played with the mouse, comes up on RR intervals as the file says, and Continue converts.
TEST_F(NumbersInFiles, PolarNoteNamingNoMarkIsLeftOut) {
    const std::string path = write("Lauf Notizen.hrm", "[Params]\r\nVersion=106\r\nInterval=238\r\nDate=20040315\r\n"
                                                       "StartTime=08:00:00.0\r\n[IntTimes]\r\n0:00:01.0\r\n0:00:02.0\r\n\r\n"
                                                       "[IntNotes]\r\n1\tStart\r\n2.5\tPause\r\n\r\n[HRData]\r\n800\r\n"
                                                       "812\r\n790\r\n");
    ui.realExec = true;
    bool shown = false;
    testing_support::playNextDialog([&](QDialog& d) {
        auto& polar = dynamic_cast<TPolarSDlgForm&>(d);
        shown = true;
        EXPECT_EQ(polar.RadioGroup1->itemIndex(), 0); // RR intervals
        QTest::mouseClick(polar.OKBtn, Qt::LeftButton);
    });
    open(path, "Polar");
    EXPECT_TRUE(shown);
    ASSERT_EQ(Beats().BeatCount, 2);
    EXPECT_FLOAT_EQ(Beats().BeatRR[1], 812);
    ASSERT_EQ(EventMarkers().Count, 2);
    EXPECT_EQ(EventMarkers().Texts[1], "Start");
    EXPECT_EQ(EventMarkers().Texts[2], "");
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_NE(ui.lastText().find("1 line of the file holds no number where a note names its mark and was left out: it "
                                 "is line 12 (\"2.5\tPause\"), where \"2.5\" is no whole number. No mark carries its "
                                 "text."),
              std::string::npos)
        << ui.lastText();
}

// A marker written "60000abc" is not put at 0 s: the record opens, without markers, and the warning
// names the marker file's line and why.
TEST_F(NumbersInFiles, MarkerTimeThatIsNoNumberIsNamed) {
    const std::string rri = write("Belastung 1.RRI", "0.00\t800.00\r\n800.00\t812.00\r\n1612.00\t790.00\r\n"
                                                      "2402.00\t805.00\r\n3207.00\t820.00\r\n");
    write("Belastung 1.ema", "1000\tRest\r\n60000abc\tStart of exercise\r\n");
    open(rri, "Velantrix");
    ASSERT_EQ(Beats().BeatCount, 4);
    EXPECT_EQ(EventMarkers().Count, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Warning);
    EXPECT_NE(ui.lastText().find("Line 2 of the marker file: its time \"60000abc\" is no number."), std::string::npos)
        << ui.lastText();
    EXPECT_NE(ui.lastText().find("The record is shown without markers."), std::string::npos);
}

// A record whose program wrote its closing lines under the beats (a blank line, "End of record", who
// saved it) opens with its beats alone: none of 0 ms, and no notice of one.
TEST_F(NumbersInFiles, ClosingLinesOfARecordAddNoBeat) {
    const std::string rri = write("Belastung 2.RRI", "0.00\t800.00\r\n800.00\t812.00\r\n1612.00\t790.00\r\n"
                                                      "2402.00\t805.00\r\n3207.00\t820.00\r\n\r\nEnd of record\r\n"
                                                      "Saved by HRV-Werkzeug\r\n");
    open(rri, "Velantrix");
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    ASSERT_EQ(Beats().BeatCount, 4);
    EXPECT_FLOAT_EQ(Beats().BeatRR[4], 820);
}

// GE Marquette MIB intervals are read as written: "812.5" is 812.5 ms (not the digits 8125, written
// as 3000) and "8e2" is 800 ms (not 82).
TEST_F(NumbersInFiles, MibIntervalsAreReadAsWritten) {
    const std::string path = write("Holter Müller.mib", "MIB header\r\nPatient Name=Smith John\r\nStart date=12.03.2004\r\n"
                                                         "Start time=2:05:30 PM\r\nEnd header\r\nQ 1\r\nN 800\r\n"
                                                         "N 812.5\r\nN 8e2\r\nN 790\r\n");
    open(path, "MIB");
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    ASSERT_EQ(Beats().BeatCount, 3);
    EXPECT_FLOAT_EQ(Beats().BeatRR[1], 812.5);
    EXPECT_FLOAT_EQ(Beats().BeatRR[2], 800);
    EXPECT_FLOAT_EQ(Beats().BeatRR[3], 790);
}

// A MIB interval below 0 ms is no interval: summed, it would set the running time back. The file is
// refused naming its line and value, and nothing is written.
TEST_F(NumbersInFiles, MibNegativeIntervalRefusesTheFile) {
    const std::string path = write("Holter Müller rückwärts.mib", "MIB header\r\nPatient Name=Smith John\r\n"
                                                                   "Start date=12.03.2004\r\nStart time=2:05:30 PM\r\n"
                                                                   "End header\r\nQ 1\r\nN 800\r\nN -812\r\nN 790\r\n");
    open(path, "MIB");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.lastText().find("Line 8 (\"N -812\"), RR interval: \"-812\" is below 0 ms, which no interval is; the "
                                 "file cannot be converted."),
              std::string::npos)
        << ui.lastText();
    EXPECT_FALSE(fs::exists(RriOutputPath(path)));
}

// A Suunto interval too large to hold refuses the file with its line and why; nothing is written and
// the open dialog comes again.
TEST_F(NumbersInFiles, SuuntoIntervalTooLargeRefusesTheFile) {
    ui.beeps.clear();
    const std::string path = write("Lauf.sdf", "[HEADER]\r\nSTARTTIME=20.03.2005 9:05:33 PM\r\n[POINTS]\r\n800\r\n1e999\r\n790\r\n");
    const size_t requests = ui.fileRequests.size();
    open(path, "Suunto");
    // A refused command: the beep, then the box.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.beeps.size(), 1u);
    EXPECT_NE(ui.lastText().find("Line 5 (\"1e999\"), RR interval: \"1e999\" is too large to hold"), std::string::npos)
        << ui.lastText();
    EXPECT_EQ(ui.fileRequests.size(), requests + 2);
    EXPECT_FALSE(fs::exists(RriOutputPath(path)));
}

// A Freeze-Framer line that is no interval is left out, as the format has it, and the note after the
// conversion names it.
TEST_F(NumbersInFiles, FreezeFramerLineLeftOutIsTold) {
    const std::string path = write("Atmung.dat", "Freeze-Framer export\r\nfaTrendIBI\r\n812\r\n820,5\r\nx\r\n805\r\nfaTrendTRG\r\n");
    open(path, "Freeze-Framer");
    ASSERT_EQ(Beats().BeatCount, 2);
    EXPECT_FLOAT_EQ(Beats().BeatRR[1], 820.5);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_NE(ui.lastText().find("1 line of the file holds no number where an interval belongs and was left out: it "
                                 "is line 5 (\"x\"), where \"x\" is no number."),
              std::string::npos)
        << ui.lastText();
}

// Running times of a beat-detection program with its closing lines under the column ("End", "Total"),
// through the Text Files entry told to read running times: the footer joins no beat and no box says
// that an interval across it spans two beats, as nothing follows it. 40 times from 1000 ms on, apart
// by 780 + 37k mod 50 ms (k = 1..39): 39 intervals, the first 817 ms and the second 804 ms.
TEST_F(NumbersInFiles, FooterUnderRunningTimesIsNotTold) {
    std::string text;
    double t = 1000;
    for (int k = 0; k < 40; ++k) {
        if (k > 0) t += 780 + k * 37 % 50;
        text += std::to_string(static_cast<int>(t)) + "\r\n";
    }
    const std::string path = write("Schläge Zeiten.txt", text + "End\r\nTotal\r\n");
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& txt = dynamic_cast<TTXTFileDlgForm&>(d);
        txt.HeaderEdit->setValue(0);
        txt.DropDownECGtxt->setCurrentIndex(0);
        txt.RadioGroup1->setItemIndex(2); // Running Time
        txt.GainEdit->setValue(1);
        return int(QDialog::Accepted);
    });
    open(path, "Text Files");
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    ASSERT_EQ(Beats().BeatCount, 38);
    EXPECT_FLOAT_EQ(Beats().BeatRR[0], 817);
    EXPECT_FLOAT_EQ(Beats().BeatRR[1], 804);
}

// A Zymed BEA list whose program wrote a closing line, a text line and then binary bytes after the
// beats: the list ends at the closing line, the bytes after it refuse nothing, and the box after the
// conversion tells the line not read. The beats by hand: 800, 812 and 788 ms.
TEST_F(NumbersInFiles, BinaryBytesAfterABeaListRefuseNothing) {
    const std::string path = write("Holter Müller.bea", "1000 NORMAL\r\n1800 NORMAL\r\n2612 NORMAL\r\n3400 NORMAL\r\n"
                                                        "End of list\r\nSaved by Holter\r\n" +
                                                            std::string("\0\x13\xF4\x7FPK\x03\x04\r\n", 10));
    ui.dialogHandlers.push_back(testing_support::continueAsShown);
    open(path, "(*.BEA)");
    EXPECT_TRUE(ui.dialogHandlers.empty()) << "the converter's dialog did not come up";
    ASSERT_EQ(Beats().BeatCount, 2) << ui.lastText();
    EXPECT_FLOAT_EQ(Beats().BeatRR[0], 800);
    EXPECT_FLOAT_EQ(Beats().BeatRR[1], 812);
    EXPECT_FLOAT_EQ(Beats().BeatRR[2], 788);
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_NE(ui.lastText().find("The beat list ends at line 5 (\"End of list\"), where \"End\" is no number: the 1 "
                                 "line after it was not read."),
              std::string::npos)
        << ui.lastText();
}

// A start clock whose parts are joined by another character than ':' (or '.') is no start time:
// "1,5" is not 1:05:00, "0x10" not 0:10:00, "9h05" not 9:05:00. Suunto's STARTTIME and MIB's Start time
// refuse the file naming the field; nothing is written and the open dialog comes again.
TEST_F(NumbersInFiles, StartClockJoinedByAnotherCharacterRefusesTheFile) {
    const std::string beats = "800\r\n812\r\n790\r\n";
    const struct {
        const char* name;
        const char* format;
        std::string text;
        std::string refusal;
    } cases[] = {
        {"Lauf Start.sdf", "Suunto", "[HEADER]\r\nSTARTTIME=20.03.2005 1,5\r\n[POINTS]\r\n" + beats,
         "Line 2 (\"STARTTIME=20.03.2005 1,5\"), STARTTIME: \"1,5\" is no time of day; the file cannot be converted."},
        {"Lauf Start 2.sdf", "Suunto", "[HEADER]\r\nSTARTTIME=20.03.2005 0x10 PM\r\n[POINTS]\r\n" + beats,
         "Line 2 (\"STARTTIME=20.03.2005 0x10 PM\"), STARTTIME: \"0x10\" is no time of day; the file cannot be "
         "converted."},
        {"Holter Müller Start.mib", "MIB",
         "MIB header\r\nPatient Name=Smith John\r\nStart date=12.03.2004\r\nStart time=9h05\r\nEnd header\r\nQ 1\r\n"
         "N 800\r\nN 812\r\nN 790\r\n",
         "Line 4 (\"Start time=9h05\"), Start time: \"9h05\" is no time of day; the file cannot be converted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.text);
        const size_t requests = ui.fileRequests.size();
        open(path, c.format);
        ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
        EXPECT_NE(ui.lastText().find(c.refusal), std::string::npos) << ui.lastText();
        EXPECT_EQ(ui.fileRequests.size(), requests + 2);
        EXPECT_FALSE(fs::exists(RriOutputPath(path)));
    }
}

// A value too small to hold ("1e-400") is no 0 the file wrote. Freeze-Framer leaves it out, as it
// leaves out a line that is no number ("inf" among them, as "nan"), and the box after the conversion
// names it; a Suunto interval is refused naming its line. 812, 820.5 and 805 ms stay.
TEST_F(NumbersInFiles, ValueTooSmallToHoldIsTold) {
    const std::string ff = write("Atmung klein.dat", "Freeze-Framer export\r\nfaTrendIBI\r\n812\r\n1e-400\r\n820,5\r\n"
                                                      "inf\r\n805\r\nfaTrendTRG\r\n");
    open(ff, "Freeze-Framer");
    ASSERT_EQ(Beats().BeatCount, 2) << ui.lastText();
    EXPECT_FLOAT_EQ(Beats().BeatRR[1], 820.5);
    EXPECT_FLOAT_EQ(Beats().BeatRR[2], 805);
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_NE(ui.lastText().find("2 lines of the file hold no number where an interval belongs and were left out: the "
                                 "first is line 4 (\"1e-400\"), where \"1e-400\" is too small to hold."),
              std::string::npos)
        << ui.lastText();

    const std::string sdf = write("Lauf klein.sdf", "[HEADER]\r\nSTARTTIME=20.03.2005 9:05:33 PM\r\n[POINTS]\r\n800\r\n"
                                                     "1e-400\r\n790\r\n");
    open(sdf, "Suunto");
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_NE(ui.lastText().find("Line 5 (\"1e-400\"), RR interval: \"1e-400\" is too small to hold; the file cannot be "
                                 "converted."),
              std::string::npos)
        << ui.lastText();
    EXPECT_FALSE(fs::exists(RriOutputPath(sdf)));
}

// "nan" and "inf" in a list of RR intervals are alike the words a program writes where it has no
// value: through the Text Files entry both lines are left out, and the box after the conversion
// names the first. 40 intervals of 780 + 37k mod 50 ms (k = 0..39); line 6 (k = 5) is "nan" and
// line 21 (k = 20) "inf", so beat 5 is k = 6's 802 ms.
TEST_F(NumbersInFiles, NanAndInfInAListAreLeftOutAlike) {
    std::string text;
    for (int k = 0; k < 40; ++k)
        text += (k == 5 ? std::string("nan") : k == 20 ? std::string("inf") : std::to_string(780 + k * 37 % 50)) + "\r\n";
    const std::string path = write("Schläge nan inf.txt", text);
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& txt = dynamic_cast<TTXTFileDlgForm&>(d);
        txt.HeaderEdit->setValue(0);
        txt.DropDownECGtxt->setCurrentIndex(0);
        txt.RadioGroup1->setItemIndex(0); // RR Intervals
        txt.GainEdit->setValue(1);
        return int(QDialog::Accepted);
    });
    open(path, "Text Files");
    ASSERT_EQ(Beats().BeatCount, 37) << ui.lastText();
    EXPECT_FLOAT_EQ(Beats().BeatRR[5], 802);
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_NE(ui.lastText().find("2 lines of the file hold no number in Column 1 and were left out: the first is line 6 "
                                 "(\"nan\"), where \"nan\" is not a number (nan)."),
              std::string::npos)
        << ui.lastText();
}
