// The converters through File > Open: the scripted open dialog and dialog answers, the converted
// file loaded; refusals of foreign, random and cut files; the frame's paths, CD-ROM redirect and
// fault handling; the CSV column dialog.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QProcess>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "ConvFixtures.h"
#include "OpenFixture.h"
#include "shared/OptionControls.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/ConvertFrame.h"
#include "analysis/interchange/ConverterForms.h"
#include "analysis/interchange/CsvColours.h"
#include "platform/registry/Registry.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "support/FolderState.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::TempDir;
using convtest::ConvertOpenTest;
using convtest::noticeReader;
namespace fs = std::filesystem;

namespace {

// The CSV dialog played: offset, data column, format, gain; marker column when markers are on.
std::function<int(QDialog&)> csvAnswer(int offset, int column, int format, const char* gain, int marker = 0) {
    return [=](QDialog& dlg) {
        auto& d = dynamic_cast<TCSVFileDlgForm&>(dlg);
        d.FnpEditCh->setText(QString::number(offset));
        d.LabelEcg->setText(QString::number(column));
        d.RadioGroup1->setItemIndex(format);
        d.GainEdit->setText(QString::fromLatin1(gain));
        d.CBmar->setChecked(marker != 0);
        if (marker) d.LabelMar->setText(QString::number(marker));
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST_F(ConvertOpenTest, EveryConverterThroughFileOpenLoadsItsRecord) {
    struct Case {
        const char* fixture;
        int format;
        std::function<int(QDialog&)> answer; // empty: no dialog
        int32_t beatCount;
        float firstRR, lastRR;
        double totalSeconds;
        std::vector<double> markerSeconds;
    } cases[] = {
        {"polar.hrm", 18,
         [](QDialog& d) {
             dynamic_cast<TPolarSDlgForm&>(d).RadioGroup1->setItemIndex(1);
             return int(QDialog::Accepted);
         },
         1, 800, 750, 0.75, {310}},
        {"suunto.sdf", 20, {}, 2, 100, 812, 3.812, {}},
        {"zephyr.csv", 2, {}, 1, 800, 790, 0.79, {}},
        {"excel.csv", 14, csvAnswer(1, 2, 2, "1"), 8, 800, 800, 6.6, {}},
        {"nexfin.csv", 3, csvAnswer(1, 2, 0, "1"), 9, 812, 860, 7.405, {}},
        {"finometer.out", 7, csvAnswer(2, 2, 1, "1", 3), 3, 800, 800, 2.55, {0.8, 2.55}},
        {"powerlab.txt", 19,
         [](QDialog& dlg) {
             auto& d = dynamic_cast<TCHTFileDlgForm&>(dlg);
             d.DropDownECGtxt->setCurrentIndex(1);
             d.GainEdit->setValue(1);
             d.RadioGroup1->setItemIndex(0);
             return int(QDialog::Accepted);
         },
         1, 812.5, 790, 0.79, {}},
        {"text.txt", 21,
         [](QDialog& dlg) {
             auto& d = dynamic_cast<TTXTFileDlgForm&>(dlg);
             d.HeaderEdit->setValue(2);
             d.DropDownECGtxt->setCurrentIndex(1);
             d.GainEdit->setValue(1);
             d.RadioGroup1->setItemIndex(2);
             return int(QDialog::Accepted);
         },
         31, 812, 796, 24.898, {}},
        {"freeze.dat", 8, {}, 1, 812, 820.5, 0.8205, {}},
        // The date alone on the first line reads as no beat.
        {"nerve.hrv", 15, {}, 3, 812, 805, 2.395, {0, 1.612, 2.402, 2.402}},
        {"mini.asc", 11, {}, 2, 800, 500, 1.3, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string source = copy(c.fixture);
        ui.openChoices = {platform::ui::FileChoice{source, c.format}};
        if (c.answer) ui.dialogHandlers = {c.answer};
        const TLoadOutcome out = RunFileOpen({});
        ASSERT_TRUE(out.Loaded) << (ui.messages.empty() ? std::string() : ui.lastText());
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
        EXPECT_TRUE(ui.dialogHandlers.empty());
        EXPECT_EQ(RriFileName, RriOutputPath(source));
        EXPECT_EQ(testing_support::readFile(RriFileName),
                  convtest::fixtureText(convtest::expectedName(c.fixture, "RRI")));
        const TBeatSeries& b = Beats();
        EXPECT_EQ(b.BeatCount, c.beatCount);
        EXPECT_FLOAT_EQ(b.BeatRR[0], c.firstRR);
        EXPECT_FLOAT_EQ(b.BeatRR[size_t(b.BeatCount)], c.lastRR);
        EXPECT_NEAR(b.BeatTime[size_t(b.BeatCount)], c.totalSeconds, 1e-4);
        ASSERT_EQ(EventMarkers().Count, int32_t(c.markerSeconds.size()));
        for (size_t i = 0; i < c.markerSeconds.size(); ++i)
            EXPECT_NEAR(EventMarkers().Times[i + 1], c.markerSeconds[i], 1e-9);
        EXPECT_EQ(platform::ui::busyDepth(), 0);
        ui.messages.clear();
    }
    EXPECT_EQ(CommonOptions[101], 1);
    EXPECT_EQ(SystemIni.readString("CSV Format", "ECG format", ""), "2");
    EXPECT_EQ(SystemIni.readString("Finometer Format", "Markers column", ""), "3");
    EXPECT_EQ(SystemIni.readString("Text Format", "offset", ""), "2");
    EXPECT_EQ(SystemIni.readString("Chart Format", "RRI column", ""), "1");
}

// A marker text with a line break inside (a CR within a Finometer line) stays one line of the marker
// file, its break written as a blank: File > Open reads the two markers, not a third made of its rest.
TEST_F(ConvertOpenTest, MarkerTextWithALineBreakStaysOneMarker) {
    std::string text = convtest::fixtureText("finometer.out");
    text.replace(text.find("Tilt"), 4, "Tilt\rup 2");
    testing_support::writeFile(dir.file("data/broken.out"), text);
    ui.openChoices = {platform::ui::FileChoice{dir.file("data/broken.out"), 7}};
    ui.dialogHandlers = {csvAnswer(2, 2, 1, "1", 3)};
    ASSERT_TRUE(RunFileOpen({}).Loaded) << ui.lastText();
    EXPECT_EQ(testing_support::readFile(MarkerFilePath), "800\tStart\r\n2550\tTilt up 2\r\n");
    ASSERT_EQ(EventMarkers().Count, 2);
    EXPECT_EQ(EventMarkers().Texts[2], "Tilt up 2");
}

// File > Open of a Finometer file, 0 typed as the gain: the refusal gives the lowest gain the
// converter takes, 0.01, not 0; the dialog stays open.
TEST_F(ConvertOpenTest, GainRefusalGivesTheBoundsTheConverterTakes) {
    ui.openChoices = {platform::ui::FileChoice{copy("finometer.out"), 7}};
    std::string refusal;
    bool stayed = false;
    ui.dialogHandlers = {[&](QDialog& dlg) {
        auto& d = dynamic_cast<TCSVFileDlgForm&>(dlg);
        d.GainEdit->setText("0");
        d.accept();
        refusal = ui.messages.empty() ? std::string() : ui.lastText();
        stayed = d.result() != int(QDialog::Accepted);
        return int(QDialog::Rejected);
    }};
    EXPECT_FALSE(RunFileOpen({}).Loaded);
    EXPECT_EQ(refusal, "Invalid GAIN entry!\r\n(GAIN must be in the range of 0.01 to 100000");
    EXPECT_TRUE(stayed);
}

// A Polar session of heart rates sampled every 5 s (24 values, 2 minutes, one period without
// signal): the dialog comes up on Heart Rate whatever the last choice; RR intervals are refused
// with the reason and the dialog comes again; the record lasts the session, short of it by less
// than one beat of the last rate (75 bpm: 800 ms), and both lap marks (0:00:50 and 0:01:55, less
// the start delay of 1 s) lie inside it.
TEST_F(ConvertOpenTest, PolarHeartRatesSampledEveryFewSecondsKeepTheSessionsTime) {
    CommonOptions[101] = 0; // the last file held RR intervals
    const std::string source = copy("polar_hr5.hrm");
    std::vector<int> presets;
    auto choose = [&](int item) {
        return [&presets, item](QDialog& dlg) {
            auto& d = dynamic_cast<TPolarSDlgForm&>(dlg);
            presets.push_back(d.RadioGroup1->itemIndex());
            d.RadioGroup1->setItemIndex(item);
            return int(QDialog::Accepted);
        };
    };
    ui.openChoices = {platform::ui::FileChoice{source, 18}};
    ui.dialogHandlers = {choose(0), choose(1)};
    const TLoadOutcome out = RunFileOpen({});
    ASSERT_TRUE(out.Loaded) << (ui.messages.empty() ? std::string() : ui.lastText());
    EXPECT_EQ(presets, (std::vector<int>{1, 1}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "The file holds heart rates sampled every 5 s, not RR intervals.\r\nChoose Heart Rate  (bpm).");
    EXPECT_EQ(CommonOptions[101], 1);
    const TBeatSeries& b = Beats();
    // The record's length is the sum of its intervals (the loaded times start at the first beat).
    const double session = 24 * 5.0,
                 length = std::accumulate(b.BeatRR.begin(), b.BeatRR.begin() + b.BeatCount + 1, 0.0) / 1000;
    EXPECT_LE(length, session + 1e-3);
    EXPECT_GT(length, session - 0.8);
    // The first value, 60 bpm, is five beats of a second.
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(b.BeatRR[i], 1000) << i;
    ASSERT_EQ(EventMarkers().Count, 2);
    EXPECT_NEAR(EventMarkers().Times[1], 49, 1e-9);
    EXPECT_NEAR(EventMarkers().Times[2], 114, 1e-9);
    EXPECT_EQ(EventMarkers().Texts[2], "Cool-down");
    for (int i = 1; i <= EventMarkers().Count; ++i) EXPECT_LT(EventMarkers().Times[size_t(i)], length);

    // A beat-to-beat file (Interval 238) comes up on RR intervals after a heart-rate file and
    // converts one beat a value.
    testing_support::writeFile(dir.file("data/rr.hrm"),
                               "[Params]\r\nInterval=238\r\n\r\n[HRData]\r\n812\r\n790\r\n805\r\n");
    presets.clear();
    ui.messages.clear();
    ui.openChoices = {platform::ui::FileChoice{dir.file("data/rr.hrm"), 18}};
    ui.dialogHandlers = {[&](QDialog& dlg) {
        presets.push_back(dynamic_cast<TPolarSDlgForm&>(dlg).RadioGroup1->itemIndex());
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(RunFileOpen({}).Loaded) << (ui.messages.empty() ? std::string() : ui.lastText());
    EXPECT_EQ(presets, std::vector<int>{0});
    EXPECT_EQ(testing_support::readFile(RriFileName), "812.00\t812.00\r\n1602.00\t790.00\r\n2407.00\t805.00\r\n");
}

TEST_F(ConvertOpenTest, HourLongPowerLabExportWithItsEcgConverts) {
    // One hour at 1 kHz: time, the RR channel (a new whole-ms value at every beat, so each beat
    // changes the text) and the ECG channel: about 80 MB, more than a record file may hold.
    std::string text = "Time\tRR\tECG\r\n";
    text.reserve(90u << 20);
    std::string expected;
    double cum = 0;
    char line[64];
    int beat = 0, left = 0, rr = 0, beats = 0;
    for (int ms = 0; ms < 3600000; ++ms, --left) {
        if (left == 0) {
            rr = 700 + (beat++ * 37) % 200;
            left = rr;
            cum += rr;
            const int n = std::snprintf(line, sizeof line, "%.2f %.2f\r\n", cum, double(rr));
            expected.append(line, static_cast<std::size_t>(n));
            ++beats;
        }
        const double ecg = (rr - left) < 20 ? 1.2 : 0.05 * ((ms % 97) - 48) / 48.0;
        const int n = std::snprintf(line, sizeof line, "%.3f\t%d\t%.4f\r\n", ms / 1000.0, rr, ecg);
        text.append(line, static_cast<std::size_t>(n));
    }
    ASSERT_GT(text.size(), 64u << 20);
    const std::string source = dir.file("data/hour.txt");
    testing_support::writeFile(source, text);
    text.clear();
    text.shrink_to_fit();

    ui.openChoices = {platform::ui::FileChoice{source, 19}};
    ui.dialogHandlers = {[](QDialog& dlg) {
        auto& d = dynamic_cast<TCHTFileDlgForm&>(dlg);
        d.HeaderEdit->setValue(1);
        d.DropDownECGtxt->setCurrentIndex(1);
        d.GainEdit->setValue(1);
        d.RadioGroup1->setItemIndex(0);
        return int(QDialog::Accepted);
    }};
    const TLoadOutcome out = RunFileOpen({});
    ASSERT_TRUE(out.Loaded) << (ui.messages.empty() ? std::string() : ui.lastText());
    EXPECT_EQ(RriFileName, RriOutputPath(source));
    EXPECT_TRUE(testing_support::readFile(RriFileName) == expected);
    EXPECT_GT(beats, 4000);
    EXPECT_EQ(Beats().BeatCount, beats - 1);
}

TEST_F(ConvertOpenTest, CardiaxFileLoads) {
    // No format leads to the Cardiax converter: called directly, its file loaded as an RRI file.
    const TConvertResult r = NaloziCRX(copy("cardiax.crx"));
    ASSERT_FALSE(r.Retry);
    EXPECT_EQ(testing_support::readFile(r.RriPath), convtest::fixtureText("cardiax.expected.RRI"));
    ASSERT_TRUE(LoadRecordFile(r.RriPath, kRriFormat).Loaded);
    EXPECT_EQ(Beats().BeatCount, 1);
    EXPECT_FLOAT_EQ(Beats().BeatRR[0], 800);
    EXPECT_FLOAT_EQ(Beats().BeatRR[1], 850);
}

TEST_F(ConvertOpenTest, RefusalsLeaveTheFolderAsItWas) {
    using Fn = TConvertResult (*)(const std::string&);
    struct Conv {
        const char* fixture;
        Fn fn;
        const char* cutAfter; // the fixture cut after this text is cut inside its heading
    } convs[] = {
        {"polar.hrm", NaloziPolar, "[IntTimes]"},      {"suunto.sdf", NaloziSuunto, "[HEADER]\r\nSTART"},
        {"zephyr.csv", NaloziZephyr, "Zephyr"},        {"excel.csv", NaloziExcel, "Beat,Time\r\n1,"},
        {"nexfin.csv", NaloziNexfin, "\"Time"},        {"finometer.out", NaloziFinometer, "Time;HR;Marker\r\ns;b"},
        {"powerlab.txt", NaloziCHT, "Time\tRR\r\n0.00"}, {"text.txt", NaloziTXTmult, "Running"},
        {"nerve.hrv", NaloziNExpress, "<RECORDS>\r\n<rec"}, {"freeze.dat", NaloziFFramer, "Freeze-Framer export\r\nfaTr"},
        {"mini.asc", NaloziASC, "1\t10"},             {"cardiax.crx", NaloziCRX, "10"},
    };
    // Genuinely ambiguous pairs: a Nexfin file is a CSV table, a PowerLab export a text table.
    const std::set<std::pair<std::string, std::string>> accepted = {{"excel.csv", "nexfin.csv"},
                                                                    {"text.txt", "powerlab.txt"}};
    std::mt19937 rng(7);
    std::string random(3000, '\0');
    for (char& ch : random) ch = static_cast<char>(rng());
    testing_support::writeFile(dir.file("data/x.RRI"), "old file\r\n");
    for (const auto& conv : convs) {
        std::vector<std::pair<std::string, std::string>> inputs;
        for (const auto& other : convs)
            if (other.fixture != conv.fixture && !accepted.count({conv.fixture, other.fixture}))
                inputs.emplace_back(other.fixture, convtest::fixtureText(other.fixture));
        inputs.emplace_back("random bytes", random);
        const std::string own = convtest::fixtureText(conv.fixture);
        inputs.emplace_back("cut", own.substr(0, own.find(conv.cutAfter) + std::strlen(conv.cutAfter)));
        for (const auto& [name, bytes] : inputs) {
            SCOPED_TRACE(std::string(conv.fixture) + " given " + name);
            int dialogs = 0;
            const auto labels = refused(conv.fn, bytes, false, dialogs);
            // Either the notice window, a box, or a dialog that saw a file of its kind and was left.
            EXPECT_TRUE(!labels.empty() || !ui.messages.empty() || dialogs == 1);
        }
    }
}

// A file of 0 bytes chosen under any entry of File > Open (the beat files and every format with a
// converter) is named as empty before any reader or converter dialog; the open dialog comes again.
TEST_F(ConvertOpenTest, AnEmptyFileIsSaidToBeEmptyUnderEveryEntry) {
    const std::string path = dir.file("data/empty.src");
    testing_support::writeFile(path, "");
    for (int format = 1; format <= kInputFormatCount; ++format) {
        if (format != 1 && !HasConverter(format)) continue;
        SCOPED_TRACE(format);
        ui.messages.clear();
        ui.fileRequests.clear();
        ui.openChoices = {platform::ui::FileChoice{path, format}, std::nullopt};
        EXPECT_FALSE(RunFileOpen({}).Loaded);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
        EXPECT_EQ(ui.messages[0].text, "The file " + path + " is empty.");
        EXPECT_EQ(ui.fileRequests.size(), 2u);
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }
    EXPECT_EQ(convtest::listing(dir.file("data")).size(), 1u); // nothing written beside it
}

TEST_F(ConvertOpenTest, RefusalTextsOfEachFormat) {
    struct Case {
        TConvertResult (*fn)(const std::string&);
        const char* label1;  // the notice's first line, or
        const char* message; // the error box
    } cases[] = {
        {NaloziPolar, "Selected file is not a Polar\x99 format compatible file.", nullptr},
        {NaloziSuunto, "Selected file is not a Suunto\x99 format compatible file.", nullptr},
        {NaloziZephyr, "Selected file is not a Biopac\x99 Zephyr BioHarness\x99 CSV format compatible file.", nullptr},
        {NaloziExcel, "Selected file is not an MS-Excel\x99 CSV format compatible file.", nullptr},
        {NaloziNexfin, "Selected file is not a BMEYE\x99 Nexfin\x99 CSV format compatible file.", nullptr},
        {NaloziFinometer, "Selected file is not a Finometer\x99 OUT format compatible file.", nullptr},
        {NaloziCHT, "Selected file is not a PowerLab\x99 Chart TXT format compatible file.", nullptr},
        {NaloziTXTmult, "Selected file is not a TEXT format compatible file.", nullptr},
        {NaloziNExpress, "Selected file is not a Nerve-Express\x99 format compatible file.", nullptr},
        {NaloziFFramer, "Selected file is not a Freeze-Framer\x99 format compatible file.", nullptr},
        {NaloziCRX, nullptr, "Selected file is not a Cardiax(tm) compatible file!\nLine 1: \"words only\" is no number."},
    };
    testing_support::writeFile(dir.file("data/w.src"), "words only\r\n");
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        ui.dialogHandlers = {noticeReader(labels)};
        ui.messages.clear();
        EXPECT_TRUE(c.fn(dir.file("data/w.src")).Retry);
        if (c.label1) {
            ASSERT_EQ(labels.size(), 5u) << c.label1;
            EXPECT_EQ(labels[0], c.label1);
        } else {
            EXPECT_EQ(ui.lastText(), c.message);
        }
    }
    // MiniAnalysis in the long-term edition has no example: the second bold line says it.
    std::vector<std::string> labels;
    ui.dialogHandlers = {noticeReader(labels)};
    NaloziASC(dir.file("data/w.src"));
    EXPECT_EQ(labels, (std::vector<std::string>{"", "Selected file is not a MiniAnalysis\x99 format compatible file.", "",
                                                "The example file is not included in the downloaded package.", ""}));
}

// Heart rates read as RR intervals (75 and 80 ms) make no human heart's record, which File > Open
// refuses: the entry says so and writes nothing.
TEST_F(ConvertOpenTest, ARecordNoHumanHeartBeatsIsNotWritten) {
    const std::string source = copy("polar.hrm");
    CommonOptions[101] = 0;
    ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Accepted); }};
    const auto before = testing_support::folderState(dir.file("data"));
    const TConvertResult r = NaloziPolar(source);
    EXPECT_TRUE(r.RriPath.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_THAT(ui.lastText(), testing::HasSubstr("lie below 250 ms"));
    EXPECT_THAT(ui.lastText(), testing::HasSubstr("No RRI file was written."));
    EXPECT_EQ(testing_support::folderState(dir.file("data")), before);
}

TEST_F(ConvertOpenTest, OutputRulesAndFaults) {
    // CD-ROM: the RRI file goes to the results folder after the box, the .ema without one.
    fs::create_directory(ResultsFolder);
    SetCdRomProbe([](const std::string&) { return true; });
    const std::string source = copy("polar.hrm");
    CommonOptions[101] = 1; // the fixture's values are heart rates
    ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Accepted); }};
    TConvertResult r = NaloziPolar(source);
    ASSERT_FALSE(r.Retry) << ui.lastText();
    EXPECT_EQ(r.RriPath, ResultsFolder + "/polar.RRI");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "A data file from the CD-ROM drive was selected!\r\nThe RRI file will be written on " +
                                       ResultsFolder +
                                       "\r\n(The Results File Path can be modified in the Options/System/Results menu)");
    EXPECT_TRUE(fs::exists(ResultsFolder + "/polar.ema"));
    EXPECT_FALSE(fs::exists(dir.file("data/polar.RRI")));
    // An unwritable results folder: a clear error, nothing written.
    ResultsFolder = dir.file("missing/folder");
    ui.messages.clear();
    ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Accepted); }};
    r = NaloziPolar(source);
    EXPECT_TRUE(r.Retry);
    EXPECT_THAT(ui.lastText(), testing::StartsWith("The RRI file " + ResultsFolder + "/polar.RRI cannot be written"));
    SetCdRomProbe({});

    // The output would be the source itself.
    testing_support::writeFile(dir.file("data/same.RRI"), convtest::fixtureText("cardiax.crx"));
    ui.messages.clear();
    EXPECT_TRUE(NaloziCRX(dir.file("data/same.RRI")).Retry);
    EXPECT_THAT(ui.lastText(), testing::StartsWith("The converted file would replace the file being converted"));
    EXPECT_EQ(testing_support::readFile(dir.file("data/same.RRI")), convtest::fixtureText("cardiax.crx"));
    // The RRI file beside the source is a link to it: the message says so, the source stays.
    testing_support::writeFile(dir.file("data/lnk.crx"), convtest::fixtureText("cardiax.crx"));
    fs::create_symlink("lnk.crx", dir.file("data/lnk.RRI"));
    ui.messages.clear();
    EXPECT_TRUE(NaloziCRX(dir.file("data/lnk.crx")).Retry);
    EXPECT_EQ(ui.lastText(), "The RRI file " + dir.file("data/lnk.RRI") + " is a link that points at the file being converted, " +
                                 dir.file("data/lnk.crx") + ":\nwriting it would replace that file. Remove or rename the link.");
    EXPECT_EQ(testing_support::readFile(dir.file("data/lnk.crx")), convtest::fixtureText("cardiax.crx"));

    // Too few beats, and a start time past midnight: nothing written, the reason told.
    const std::string before = "kept\r\n";
    testing_support::writeFile(dir.file("data/few.RRI"), before);
    testing_support::writeFile(dir.file("data/few.dat"), "x\r\nfaTrendIBI\r\n812\r\nfaTrendTRG\r\n");
    ui.messages.clear();
    EXPECT_TRUE(NaloziFFramer(dir.file("data/few.dat")).Retry);
    EXPECT_EQ(ui.lastText(), "Too few beats were found in few.dat.");
    EXPECT_EQ(testing_support::readFile(dir.file("data/few.RRI")), before);
    // A start time read whole: a part of it that is no number, or out of range, or parts joined by
    // another character than ':' or '.', refuses the file.
    for (const char* time : {"24:30:00", "9:05:3x PM", "9:O5:33 PM", "1,5", "0x10", "9h05 PM"}) {
        testing_support::writeFile(dir.file("data/late.sdf"), "STARTTIME=2005-03-20 " + std::string(time) + "\r\n800\r\n810\r\n");
        ui.messages.clear();
        EXPECT_TRUE(NaloziSuunto(dir.file("data/late.sdf")).Retry);
        const std::string clock = std::string(time).substr(0, std::string(time).find(' '));
        EXPECT_EQ(ui.lastText(), "Line 1 (\"STARTTIME=2005-03-20 " + std::string(time) + "\"), STARTTIME: \"" + clock +
                                     "\" is no time of day; the file cannot be converted.");
        EXPECT_FALSE(fs::exists(dir.file("data/late.RRI")));
    }

    // A converter that fails midway: the message names the file, the old RRI file stays, the cursor
    // and the main window are restored and the open dialog comes again.
    testing_support::writeFile(dir.file("data/t.RRI"), before);
    testing_support::writeFile(dir.file("data/t.hrm"), "a file the open can read"); // the converter is a stand-in
    int ends = 0;
    SetConversionView(TConversionView{[] {}, [](int) {}, [&] { ++ends; }});
    SetConverter(18, [&](const std::string&, TInputFormat) -> TConvertResult {
        ConversionBegin();
        platform::ui::BusyCursor busy;
        throw std::runtime_error("Read error");
    });
    ui.messages.clear();
    ui.openChoices = {platform::ui::FileChoice{dir.file("data/t.hrm"), 18}, std::nullopt};
    EXPECT_FALSE(RunFileOpen({}).Loaded);
    EXPECT_EQ(ui.lastText(), "The file " + dir.file("data/t.hrm") + " could not be converted:\nRead error");
    EXPECT_EQ(ui.fileRequests.size(), 2u);
    EXPECT_EQ(platform::ui::busyDepth(), 0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(testing_support::readFile(dir.file("data/t.RRI")), before);
    SetConversionView({});
}

TEST_F(ConvertOpenTest, ExcelFailedCheckShowsTheDialogAgainWithTheValuesChosen) {
    const std::string source = copy("excel.csv");
    CsvOffset = 0;
    CsvColumn = 1;
    std::string secondOffset, secondColumn;
    ui.dialogHandlers = {csvAnswer(1, 2, 0, "0.001"), [&](QDialog& dlg) {
                             auto& d = dynamic_cast<TCSVFileDlgForm&>(dlg);
                             secondOffset = d.FnpEditCh->text().toStdString();
                             secondColumn = d.LabelEcg->text().toStdString();
                             return int(QDialog::Rejected);
                         }};
    EXPECT_TRUE(NaloziExcel(source).Retry);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The sample line and value that failed the check (the box's two decimals make the gain 0); the
    // running times read as RR intervals rise as beat times do; as running times they are a heart's.
    EXPECT_EQ(ui.messages[0].text,
              "The selected file either is not an MS-Excel\x99 compatible file\r\n or the parameters were set "
              "incorrectly.\r\n\r\nAs RR intervals in Column 2, line 4 holds 2650: read with Gain 0, an interval of 0 "
              "ms, less than 10 ms.\r\n\r\nRead as RR intervals, the values of Column 2 rise from line to line at 9 of their 9 "
              "steps, as the times of beats do: a heart's intervals rise and fall. Read them as Running Time with Gain 1.");
    EXPECT_EQ(secondOffset, "1");
    EXPECT_EQ(secondColumn, "2");
    EXPECT_EQ(CsvOffset, 1);
    EXPECT_EQ(SystemIni.readString("CSV Format", "offset", "unwritten"), "unwritten");
    EXPECT_FALSE(fs::exists(dir.file("data/excel.RRI")));
}

TEST_F(ConvertOpenTest, DialogRefusalTexts) {
    TEctPanel panel;
    panel.EditEct->setText("0");
    EXPECT_FALSE(panel.EditEct->checkEntry());
    EXPECT_EQ(ui.lastText(), "Invalid MAX dRRI entry!\r\n(MAX dRRI must be in the range of 1 to 100");
    panel.CheckEct->setChecked(false);
    panel.CheckEctClick();
    EXPECT_FALSE(panel.EditEct->isEnabled());
    TEctPanel bea(nullptr, "Invalid MAX dRRI entry!\r\n(MAX dRRI must be in the range of 5 to 100 %");
    bea.EditEct->setLimits(5, 100);
    bea.EditEct->setText("3");
    bea.EditEct->checkEntry();
    EXPECT_EQ(ui.lastText(), "Invalid MAX dRRI entry!\r\n(MAX dRRI must be in the range of 5 to 100 %");

    TCSVFileDlgForm csvDlg;
    csvDlg.GainEdit->setLimits(0.01, 100000);
    csvDlg.GainEdit->setText("200000");
    csvDlg.accept();
    EXPECT_EQ(ui.lastText(), "Invalid GAIN entry!\r\n(GAIN must be in the range of 0.01 to 100000");
    EXPECT_EQ(csvDlg.result(), 0);
    TTXTFileDlgForm txt;
    txt.HeaderEdit->setText("256");
    txt.accept();
    EXPECT_EQ(ui.lastText(), "Invalid OFFSET entry!\r\n(OFFSET must be in the range of 0 to 255");
}

TEST(CsvColours, MapAndSpins) {
    // Offset 21 greys 20 rows; the marker colour wins over the data colour.
    TCsvColours c = CsvColourMap(21, 2, 2, true, 3);
    EXPECT_EQ(c.Grid[19][0], kColSkipped);
    EXPECT_EQ(c.Grid[20][0], kColInfoBk);
    EXPECT_EQ(c.Grid[20][1], kColSkyBlue);
    EXPECT_EQ(c.List, (std::vector<uint32_t>{kColWhite, kColSkyBlue, kColWhite}));
    c = CsvColourMap(3, 2, 4, false, 4);
    EXPECT_EQ(c.Grid[2][1], kColSkipped);
    EXPECT_EQ(c.Grid[3][1], kColMoneyGreen);
    EXPECT_EQ(c.Grid[24][3], kColInfoBk) << "markers off: no sky blue";
    // A data column beyond the count colours no grid column and the last list row.
    c = CsvColourMap(0, 5, 1, false, 2);
    EXPECT_EQ(c.Grid[0], (std::vector<uint32_t>{kColInfoBk, kColInfoBk}));
    EXPECT_EQ(c.List, (std::vector<uint32_t>{kColWhite, kColMoneyGreen}));
    struct Step {
        int from, count;
        bool up;
        int to;
    } steps[] = {{1, 5, false, 5}, {5, 5, true, 1}, {3, 5, true, 4}, {3, 5, false, 2}};
    for (const auto& s : steps) EXPECT_EQ(CsvColumnStep(s.from, s.count, s.up), s.to);
    EXPECT_EQ(CsvOffsetStep(21, true), 21);
    EXPECT_EQ(CsvOffsetStep(0, false), 0);
    EXPECT_EQ(CsvOffsetStep(20, true), 21);
}

TEST_F(ConvertOpenTest, CsvDialogScreenshot) {
    // Offset 3, data column 2, marker column 4 over a Finometer-like preview; saved for a look.
    std::string file = "Time;A;B;C;D\r\nunits\r\n";
    for (int i = 0; i < 30; ++i) file += std::to_string(i) + ";" + std::to_string(800 + i) + ";x;" + (i % 5 ? "" : "m") + ";y\r\n";
    testing_support::writeFile(dir.file("data/shot.out"), file);
    FinometerShowMarkers = true;
    FinometerMarkerColumn = 4;
    FinometerColumn = 2;
    QImage shot;
    ui.dialogHandlers = {[&](QDialog& dlg) {
        auto& d = dynamic_cast<TCSVFileDlgForm&>(dlg);
        d.FnpEditCh->setText("3");
        d.SpinButton1UpClick();
        d.SpinButton1DownClick();
        d.show();
        QApplication::processEvents();
        shot = d.grab().toImage();
        EXPECT_EQ(d.SGrid1->item(3, 1)->background().color().rgb() & 0xFFFFFF, kColSkipped);
        EXPECT_EQ(d.SGrid1->item(4, 2)->background().color().rgb() & 0xFFFFFF, kColMoneyGreen);
        EXPECT_EQ(d.SGrid1->item(4, 4)->background().color().rgb() & 0xFFFFFF, kColSkyBlue);
        d.CBmar->setChecked(false);
        d.CBmarClick();
        EXPECT_EQ(d.SGrid1->item(4, 4)->background().color().rgb() & 0xFFFFFF, kColInfoBk);
        EXPECT_TRUE(d.SpinButton3->isHidden());
        d.hide();
        return int(QDialog::Rejected);
    }};
    EXPECT_TRUE(NaloziFinometer(dir.file("data/shot.out")).Retry);
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString(std::string(VX_BINARY_DIR) + "/csv_dialog.png"));
}

// The child's half of the full-disk test: File > Open converts the Polar file under a file-size
// limit that the new .ema would pass and the new RRI file would not.
TEST_F(ConvertOpenTest, FullDiskChild) {
    const char* source = std::getenv("VX_FULL_SOURCE");
    if (!source) GTEST_SKIP() << "only run as a child of FullDiskKeepsTheOldSet";
    const rlimit rl{static_cast<rlim_t>(std::atoll(std::getenv("VX_FULL_LIMIT"))), RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) std::_Exit(4);
    CommonOptions[101] = 1; // the fixture's values are heart rates
    ui.openChoices = {platform::ui::FileChoice{source, 18}, std::nullopt};
    ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Accepted); }};
    ui.answers = {platform::ui::Yes}; // replace the old record
    const bool loaded = RunFileOpen({}).Loaded;
    const std::string said = ui.lastText();
    std::_Exit(!loaded && said.rfind("The RRI file ", 0) == 0 && said.find("File too large") != std::string::npos ? 0 : 1);
}

// A conversion onto a full file system (a size limit in a child process) reports the failure and
// leaves the old RRI file and its markers byte-identical: the RRI file is written first.
TEST_F(ConvertOpenTest, FullDiskKeepsTheOldSet) {
    const std::string source = copy("polar.hrm");
    const std::string oldRri = "0.00\t800.00\r\n800.00\t800.00\r\n1600.00\t800.00\r\n";
    const std::string oldEma = "1000\told\r\n";
    testing_support::writeFile(dir.file("data/polar.RRI"), oldRri);
    testing_support::writeFile(dir.file("data/polar.ema"), oldEma);
    // Between the sizes of the new .ema and the new RRI file.
    const auto emaSize = convtest::fixtureText("polar.expected.ema").size();
    const auto rriSize = convtest::fixtureText("polar.expected.RRI").size();
    ASSERT_LT(emaSize + 4, rriSize);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VX_FULL_SOURCE", QString::fromStdString(source));
    env.insert("VX_FULL_LIMIT", QString::number(emaSize + 2));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ConvertOpenTest.FullDiskChild", "--gtest_brief=1"});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit); // the size limit ends no program
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_EQ(testing_support::readFile(dir.file("data/polar.RRI")), oldRri);
    EXPECT_EQ(testing_support::readFile(dir.file("data/polar.ema")), oldEma);
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator(dir.file("data")))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(ConvertOpenTest, CsvDialogKeepsItsSizeAndShowsItsHeadingsWhole) {
    // Twelve columns: headings up to "Column 12" in bold over data columns of 64 pixels or more.
    std::string file;
    for (int r = 0; r < 30; ++r) {
        for (int c = 1; c <= 12; ++c) file += std::to_string(800 + r + c) + (c < 12 ? ";" : "\r\n");
    }
    testing_support::writeFile(dir.file("data/wide.csv"), file);
    const std::string shots = std::string(VX_BINARY_DIR) + "/screenshots";
    fs::create_directories(shots);
    bool played = false;
    ui.dialogHandlers = {[&](QDialog& dlg) {
        auto& d = dynamic_cast<TCSVFileDlgForm&>(dlg);
        d.show();
        QApplication::processEvents();
        const QSize size = d.size();
        QPushButton* ok = d.OKBtn;
        const QPoint okAt = ok->mapTo(&d, QPoint(0, 0));
        QFont bold = d.SGrid1->font();
        bold.setBold(true);
        for (int c = 1; c <= 12; ++c) {
            const QString head = d.SGrid1->item(0, c)->text();
            EXPECT_EQ(head, QString("Column %1").arg(c));
            EXPECT_GE(d.SGrid1->columnWidth(c), 64) << c;
            EXPECT_GT(d.SGrid1->columnWidth(c), QFontMetrics(bold).horizontalAdvance(head)) << c;
        }
        EXPECT_GT(d.SGrid1->columnWidth(0), QFontMetrics(bold).horizontalAdvance("25"));
        EXPECT_TRUE(d.grab().save(QString::fromStdString(shots + "/csv_dialog_rri.png")));
        // Each data format, and markers on and off: the dialog and its Continue stay put.
        for (int item : {2, 1, 0, 2}) {
            d.RadioGroup1->item(item)->click();
            QApplication::processEvents();
            EXPECT_EQ(d.size(), size) << item;
            EXPECT_EQ(ok->mapTo(&d, QPoint(0, 0)), okAt) << item;
            EXPECT_GE(d.Label8->width(), QFontMetrics(d.Label8->font()).horizontalAdvance(d.Label8->text())) << item;
        }
        EXPECT_EQ(d.Label8->text(), "Running Time");
        EXPECT_TRUE(d.grab().save(QString::fromStdString(shots + "/csv_dialog_running_time.png")));
        for (bool on : {true, false}) {
            d.CBmar->setChecked(on);
            d.CBmarClick();
            QApplication::processEvents();
            EXPECT_EQ(d.size(), size) << on;
            EXPECT_EQ(ok->mapTo(&d, QPoint(0, 0)), okAt) << on;
        }
        played = true;
        d.hide();
        return int(QDialog::Rejected);
    }};
    EXPECT_TRUE(NaloziExcel(dir.file("data/wide.csv")).Retry);
    EXPECT_TRUE(played);
}
