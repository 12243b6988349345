// File > Open and a question box through the real widget-based Qt dialogs: the entry the user picks
// in the dialog's type list decides the reader, and the configured entry is the one the dialog
// comes up with.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "../core/PramoFixture.h"
#include "../import/ReaderTables.h"
#include "../import/RecordingFixtures.h"
#include "RealFileDialogs.h"
#include "support/CutCaptions.h"
#include "support/RealDialogs.h"
#include "support/TestFiles.h"
#include "fileprep/core/Desktop.h"
#include "fileprep/core/Dialogs.h"
#include "fileprep/core/Reposit.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/WavWindow.h"

using namespace pramo;
using testing_support::writeFile;

namespace {

using RealDialogs = pramo_real_dialogs::RealDialogsFixture<>;

// The end of the start-up warning of values refused in the system configuration file at `path`.
std::string mendText(const std::string& path) {
    return "\nTo mend a value, correct it in " + path +
           " while the program is not running, or delete its line for the built-in value: the program rewrites the "
           "file as it closes, keeping such a value as it stands unless the setting is changed in the program.";
}

// The configuration file with each text replaced.
void editConfig(const std::string& path, std::initializer_list<std::pair<const char*, const char*>> edits) {
    std::string cfg = testing_support::readFile(path);
    for (const auto& [was, now] : edits) {
        const std::size_t at = cfg.find(was);
        ASSERT_NE(at, std::string::npos) << was;
        cfg.replace(at, std::string(was).size(), now);
    }
    writeFile(path, cfg);
}

// The program started with its start-up warning answered OK in a real box, whose text `said` gets.
class StartWarning : public RealDialogs {
protected:
    TMainForm& startPastWarning(std::string& said) {
        testing_support::playNextMessageBox(ok_);
        real.realMessages = 1;
        TMainForm& f = shown(start());
        EXPECT_TRUE(ok_.seen);
        said = ok_.shownText;
        return f;
    }
    testing_support::MessageBoxPlay ok_{"OK"}; // outlives a box that comes late
};

} // namespace

struct OpenCase {
    const char* name;
    int entry;
    std::string file;
    int format;
    const char* reader; // the reader window's class; none for a file the format refuses
};

class RealOpen : public RealDialogs, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(RealOpen, TakesTheEntryChosenInTheDialog) {
    const OpenCase& c = GetParam();
    std::filesystem::create_directories(prog.file("recs"));
    // An MIT record: header and format-212 signal file.
    std::vector<std::vector<int>> frames;
    for (int v : fixtures::wave(360 * 20, 300, 200)) frames.push_back({1024 + v});
    writeFile(prog.file("recs/rec.hea"), "rec 1 360 7200\r\nrec.dat 212 200 11 1024 0 0 0 ECG\r\n");
    writeFile(prog.file("recs/rec.dat"), fixtures::mitSignalBytes(frames, 212));
    // An EDF file.
    fixtures::EdfFile e;
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * 10, 400, 20000);
    e.channels = {ecg};
    writeFile(prog.file("recs/rec.edf"), e.bytes());
    // A one-channel binary file and a file for the last entry (Vitaport).
    std::string words;
    for (int v : fixtures::wave(20000, 400, 1500)) fixtures::putLe16(words, v);
    writeFile(prog.file("recs/rec.bfd"), words);
    writeFile(prog.file("recs/rec.vpd"), std::string(4000, '\x01'));

    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.show();
    RecordingFormat = rfCva; // the configured entry: 22
    BinaryFileExt = "BFD";
    std::vector<std::string> shown;
    testing_support::FileDialogPlay choose{c.entry, prog.file(c.file)}, again; // again: Cancel
    real.dialogHandlers = {[&](QDialog& d) {
        shown.push_back(d.metaObject()->className());
        testing_support::playNextFileDialog(again);
        return int(QDialog::Rejected); // Back: the open dialog again
    }};
    testing_support::playNextFileDialog(choose);
    f.Open1Click();
    EXPECT_TRUE(choose.seen);
    EXPECT_TRUE(again.seen);
    EXPECT_EQ(choose.shownEntry, 22);
    EXPECT_EQ(RecordingFormat, c.format);
    EXPECT_EQ(again.shownEntry, c.entry); // the open dialog comes back on the entry just used
    if (c.reader) {
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), c.reader);
    }
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
}

INSTANTIATE_TEST_SUITE_P(Entries, RealOpen,
                         ::testing::Values(OpenCase{"MIT", 16, "recs/rec.hea", rfMit, "pramo::TMitWindow"},
                                           OpenCase{"EDF", 13, "recs/rec.edf", rfEdf, "pramo::TEdfWindow"},
                                           OpenCase{"binary", 3, "recs/rec.bfd", rfBinary, "pramo::TBinWindow"},
                                           OpenCase{"last", 23, "recs/rec.vpd", rfVitaport, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// A configuration file whose MIT gain and detector scale are written "abc": the start names both with
// their keys in a real box and keeps the built-in values (1 each; read as 0 they flattened the ECG
// and the detector's scale). File > Open through the real dialog then shows the MIT reader with the
// built-in gain, from a folder named with blanks and letters beyond ASCII.
TEST_F(StartWarning, SettingsThatAreNoNumbersAreNamedAtStartAndKeepTheBuiltInValues) {
    editConfig(prog.file("RRsystem.cfg"), {{"scale=1\r\n[Converter]", "scale=abc\r\n[Converter]"},
                                           {"ECG channel=1\r\nECG gain=2\r\n", "ECG channel=1\r\nECG gain=abc\r\n"}});
    ASSERT_FALSE(HasFatalFailure());
    const std::string dir = prog.file("Aufnahmen \xC4\x8C\x61s");
    std::filesystem::create_directories(dir);
    std::vector<std::vector<int>> frames;
    for (int v : fixtures::wave(360 * 20, 300, 200)) frames.push_back({1024 + v});
    writeFile(dir + "/rec.hea", "rec 1 360 7200\r\nrec.dat 212 200 11 1024 0 0 0 ECG\r\n");
    writeFile(dir + "/rec.dat", fixtures::mitSignalBytes(frames, 212));

    std::string said;
    TMainForm& f = startPastWarning(said);
    EXPECT_EQ(said, "Some settings could not be read; the program uses its built-in values for them:\n"
                    "RRsystem.cfg: [R-wave Detector] \"scale\" = \"abc\" is no number\n"
                    "RRsystem.cfg: [MIT Format] \"ECG gain\" = \"abc\" is no number" +
                        mendText(prog.file("RRsystem.cfg")));
    EXPECT_EQ(StdDetectorScale, 1);
    EXPECT_EQ(DetectorScale, 1);
    EXPECT_EQ(Mit.EcgGain, 1);

    testing_support::FileDialogPlay choose{16, dir + "/rec.hea"}, again; // again: Cancel
    double shownGain = 0;
    real.dialogHandlers = {[&](QDialog& d) {
        if (auto* gain = d.findChild<platform::ui::NumEdit*>(QStringLiteral("FnpNumericEdit1"))) shownGain = gain->value();
        testing_support::playNextFileDialog(again);
        return int(QDialog::Rejected); // Back
    }};
    testing_support::playNextFileDialog(choose);
    f.Open1Click();
    EXPECT_TRUE(choose.seen);
    EXPECT_TRUE(again.seen);
    EXPECT_EQ(shownGain, 1);
}

// Delete choices out of range (the one-byte keys' 256 and 258, read into a byte, were 0 "delete"
// and 2 "ask"; a format's -1 was taken for "delete"): the start names each with its key in a real
// box, says how to mend the file, and keeps the built-in "keep". Closing with every setting saved
// leaves the values as they stand.
TEST_F(StartWarning, DeleteChoicesOutOfRangeAreNamedAtStartAndKeepTheSource) {
    const std::string cfg = prog.file("RRsystem.cfg");
    editConfig(cfg, {{"delete ADC source=1", "delete ADC source=256"},
                     {"[Converter]\r\ndelete source=1", "[Converter]\r\ndelete source=258"},
                     {"[BIN Format]\r\nsource directory=\r\ndelete source=1", "[BIN Format]\r\nsource directory=\r\ndelete source=-1"}});
    ASSERT_FALSE(HasFatalFailure());
    std::string said;
    TMainForm& f = startPastWarning(said);
    EXPECT_EQ(said, "Some settings could not be read; the program uses its built-in values for them:\n"
                    "RRsystem.cfg: [General] \"delete ADC source\" = \"256\" must lie between 0 and 2\n"
                    "RRsystem.cfg: [Converter] \"delete source\" = \"258\" must lie between 0 and 2\n"
                    "RRsystem.cfg: [BIN Format] \"delete source\" = \"-1\" must lie between 0 and 2" +
                        mendText(cfg));
    EXPECT_EQ(AdcDeleteSource, 1);
    EXPECT_EQ(ConverterDeleteSource, 1);
    EXPECT_EQ(Bin.DeleteSource, 1);
    ASSERT_EQ(SaveSettingsMode, 0);
    f.close();
    const std::string after = testing_support::readFile(cfg);
    for (const char* line : {"delete ADC source=256\r\n", "[Converter]\r\ndelete source=258\r\n", "delete source=-1\r\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line;
}

// File > Exit asks in a real message box: No keeps the window, Yes closes it.
TEST_F(RealDialogs, ExitAsksInARealMessageBox) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.show();
    testing_support::MessageBoxPlay no{"&No"}, yes{"&Yes"};
    testing_support::playNextMessageBox(no);
    real.realMessages = 1;
    f.action("Exit1")->trigger();
    EXPECT_TRUE(no.seen);
    EXPECT_EQ(no.shownText, "Do you wish to exit?");
    EXPECT_TRUE(f.isVisible());
    testing_support::playNextMessageBox(yes);
    real.realMessages = 1;
    f.action("Exit1")->trigger();
    EXPECT_TRUE(yes.seen);
    EXPECT_FALSE(f.isVisible());
}


// Y Axis Scale in the real dialog: Automatic unticked, Maximum 1000 and Minimum 1200 typed, OK; the
// refusal in a real box, Retry; the dialog again with the entry for correction; Cancel. The scale,
// both charts' axes and the stored keys stay as they were.
TEST_F(RealDialogs, YScaleCancelAfterARefusedEntryKeepsTheScaleInForce) {
    TMainForm& f = detected(start(), prog.path(), {1280, 800}, true);
    ASSERT_GT(BeatCount, 60);
    const bool autoBefore = YAutoScale;
    const double minBefore = YScaleMin, maxBefore = YScaleMax;
    auto axis = [&](int n) {
        const platform::chart::Axis& a = f.chart(n)->leftAxis();
        return std::vector<double>{double(a.isAutomatic()), a.minimum(), a.maximum(), a.increment()};
    };
    const auto rr = axis(1), detector = axis(3);
    auto keys = [&] {
        std::string out;
        for (const char* k : {"minimum", "maximum", "autoscale"}) out += f.Ini().value("Y scale", k).value_or("none") + " ";
        return out;
    };
    const std::string keysBefore = keys();

    real.realExecAlways = true;
    real.realMessages = 1;
    QString againMax, againMin;
    bool againAuto = true;
    testing_support::MessageBoxPlay retry{"Retry"};
    testing_support::playNextDialog([&](QDialog& d) {
        auto& y = static_cast<TYscDlgForm&>(d);
        if (y.CheckYAuto->isChecked()) {
            y.CheckYAuto->setFocus();
            QTest::keyClick(y.CheckYAuto, Qt::Key_Space);
        }
        for (auto [edit, text] : {std::pair{y.maxEdit, "1000"}, std::pair{y.minEdit, "1200"}}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
        }
        testing_support::playNextMessageBox(retry);
        // Shown again after Retry: what was typed, for correction; then Cancel.
        testing_support::playNextDialog([&](QDialog& again) {
            auto& y2 = static_cast<TYscDlgForm&>(again);
            againAuto = y2.CheckYAuto->isChecked();
            againMax = y2.maxEdit->text();
            againMin = y2.minEdit->text();
            y2.grab().save(QString::fromStdString(testing_support::lookFile("pramo_yscale_retry.png")));
            QTest::mouseClick(y2.CancelBtn, Qt::LeftButton);
        });
        QTest::mouseClick(y.OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(f.action("YScale1")->isEnabled());
    f.action("YScale1")->trigger();
    EXPECT_TRUE(retry.seen);
    EXPECT_EQ(retry.shownText, "Invalid Y SCALE entry!   (max<min)");
    EXPECT_FALSE(againAuto);
    EXPECT_EQ(againMax, "1000");
    EXPECT_EQ(againMin, "1200");
    EXPECT_EQ(YAutoScale, autoBefore);
    EXPECT_EQ(YScaleMin, minBefore);
    EXPECT_EQ(YScaleMax, maxBefore);
    EXPECT_EQ(axis(1), rr);
    EXPECT_EQ(axis(3), detector);
    EXPECT_EQ(keys(), keysBefore);
    QTest::qWait(100);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_yscale_after_cancel.png"))));
    for (const auto& d : real.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
}

// Exit with the RRI folder a file, through the real boxes: "Save RR Interval File?" Yes, the write
// refused, and the program stays with the edited beats and its work files; Exit again, No, quits.
TEST_F(RealDialogs, ARefusedSaveAtExitKeepsTheProgramOpen) {
    writeFile(prog.file("plain"), "a file, not a folder");
    TMainForm& f = detected(start(), prog.file("plain"), {1280, 800}, true);
    ASSERT_GT(BeatCount, 60);
    const int32_t before = clickBetweenBeatsAfter(f, 12.0);
    ASSERT_EQ(BeatCount, before + 1);
    AutosaveRri = 2;
    SaveSettingsMode = 1;

    std::vector<testing_support::MessageBoxPlay> boxes{{"&Yes"}, {"&Yes"}, {"OK"}, {"OK"}};
    boxes[3].picture = testing_support::lookFile("pramo_exit_not_saved.png");
    testing_support::playMessageBoxes(boxes);
    real.realMessages = 4;
    f.action("Exit1")->trigger();
    for (const auto& b : boxes) EXPECT_TRUE(b.seen) << b.button;
    EXPECT_EQ(boxes[1].shownText, "Save RR Interval File?");
    EXPECT_EQ(boxes[2].shownText, "The RRI file " + prog.file("plain") + "/record.rri could not be written: Not a directory.");
    EXPECT_EQ(boxes[3].shownText.rfind("The RR interval file was not saved, so the program stays open.", 0), 0u);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(BeatCount, before + 1);
    EXPECT_TRUE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_TRUE(std::filesystem::exists(WorkFile(kBeatListFile)));
    QTest::qWait(100);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_exit_kept_open.png"))));

    std::vector<testing_support::MessageBoxPlay> quit{{"&Yes"}, {"&No"}};
    testing_support::playMessageBoxes(quit);
    real.realMessages = 2;
    f.action("Exit1")->trigger();
    EXPECT_TRUE(quit[1].seen);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_EQ(testing_support::readFile(prog.file("plain")), "a file, not a folder");
}

// The first EDF reader window of a run, opened through File > Open with the stored channel naming the
// "EDF Annotations" signal: the warning comes in a real message box once the window has the size its
// layout needs, and every caption of the window is whole, behind the box and after it: the "Delete
// Source File" and "Endian Format" choices, the hint line and the rest.
TEST_F(RealDialogs, EdfWindowWithAStoredAnnotationChannelShowsEveryCaptionWhole) {
    std::filesystem::create_directories(prog.file("recs"));
    const std::string path = prog.file("recs/annotated.edf");
    writeFile(path, fixtures::edfWithAnnotations().bytes());

    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.resize(1280, 800);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Edf.EcgChannel = 2; // as the configuration file can hold it
    RecordingFormat = rfEdf;

    testing_support::FileDialogPlay choose{13, path}, again; // again: Cancel
    testing_support::MessageBoxPlay ok{"OK"};
    real.realMessages = 1;
    real.realExecAlways = true;
    bool looked = false;
    QSize sizeAtBox, sizeAfter;
    std::vector<std::string> cut, cutAtBox;
    QString hint, shownChannel;
    // The warning box: the window is already up at its size behind it.
    auto watchBox = [&] {
        if (auto* edf = f.findChild<TEdfWindow*>()) {
            sizeAtBox = edf->size();
            cutAtBox = testing_support::cutCaptions(*edf);
        }
        testing_support::playNextMessageBox(ok);
    };
    // The window once the box is answered: measured, looked at, then Back and Cancel.
    auto watchWindow = [&] {
        auto* edf = qobject_cast<TEdfWindow*>(QApplication::activeModalWidget());
        QTest::qWait(100);
        cut = testing_support::cutCaptions(*edf);
        sizeAfter = edf->size();
        hint = edf->Label4->text();
        shownChannel = edf->FnpEditCh->text();
        looked = edf->grab().save(QString::fromStdString(testing_support::lookFile("pramo_edf_annotation_channel.png")));
        testing_support::playNextFileDialog(again);
        edf->CancelBtn->click();
    };
    testing_support::playNextFileDialog(choose);
    testing_support::waitUntil(
        "the warning box over the EDF reader window",
        [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, watchBox);
    testing_support::waitUntil(
        "the EDF reader window once the warning is answered",
        [&] { return ok.seen && qobject_cast<TEdfWindow*>(QApplication::activeModalWidget()); }, watchWindow);
    f.Open1Click();

    EXPECT_TRUE(choose.seen);
    ASSERT_TRUE(ok.seen);
    EXPECT_NE(ok.shownText.find("EDF Annotations"), std::string::npos) << ok.shownText;
    EXPECT_EQ(sizeAtBox, sizeAfter); // the window had its size before the box came
    ASSERT_TRUE(looked);
    EXPECT_TRUE(again.seen);
    EXPECT_EQ(shownChannel, "1");
    EXPECT_EQ(hint, "*Change filter settings in the Options/Preferences menu");
    for (const std::string& c : cutAtBox) ADD_FAILURE() << "cut behind the box: " << c;
    for (const std::string& c : cut) ADD_FAILURE() << "cut: " << c;
}

// A heart-sound recording that was never finished (its data size left at 0, 16 s of samples behind it),
// chosen under the WAV entry of the real file dialog: a real box says what the header claims and what
// the file holds, the window shows the 16 s, and Continue loads the beats found in them.
TEST_F(RealDialogs, AnUnfinishedWavRecordingSaysWhatItHoldsAndOpens) {
    std::filesystem::create_directories(prog.file("recs"));
    const std::string path = prog.file("recs/unfinished.wav");
    std::string wav = testing_support::readFile(testing_support::fixture("wav_heart.wav"));
    wav.replace(40, 4, std::string(4, '\0')); // the data chunk's size
    writeFile(path, wav);

    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.resize(1280, 800);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Wav.Smooth = 10;
    Wav.TimeWindow = {0, 0, 0, 0};

    testing_support::FileDialogPlay choose{20, path};
    testing_support::MessageBoxPlay ok{"OK"};
    ok.picture = testing_support::lookFile("pramo_wav_unfinished_notice.png");
    real.realMessages = 1;
    real.realExecAlways = true;
    QString duration;
    bool looked = false;
    testing_support::playNextFileDialog(choose);
    testing_support::waitUntil(
        "the notice over the WAV reader window",
        [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
        [&] { testing_support::playNextMessageBox(ok); });
    testing_support::waitUntil(
        "the WAV reader window once the notice is answered",
        [&] { return ok.seen && qobject_cast<TWavWindow*>(QApplication::activeModalWidget()); },
        [&] {
            auto* w = qobject_cast<TWavWindow*>(QApplication::activeModalWidget());
            QTest::qWait(100);
            duration = w->Label4->text();
            looked = w->grab().save(QString::fromStdString(testing_support::lookFile("pramo_wav_unfinished_window.png")));
            QTest::mouseClick(w->OKBtn, Qt::LeftButton);
        });
    f.Open1Click();

    EXPECT_TRUE(choose.seen);
    ASSERT_TRUE(ok.seen);
    // 64000 bytes of 16-bit samples at 2000 Hz.
    EXPECT_EQ(ok.shownText, "The header of the WAV file gives its samples a size of 0 bytes, as a recording that was never "
                            "finished leaves it, but the file holds 16 s (64000 bytes) of samples behind it.\n"
                            "The 16 s the file holds are read.");
    EXPECT_TRUE(looked);
    EXPECT_EQ(duration, "0:0:16");
    EXPECT_EQ(BeatCount, 19); // the beat list of wav_reference.py
    EXPECT_EQ(RecordingFormat, rfWav);
    QTest::qWait(100);
    EXPECT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_wav_unfinished_beats.png"))));
}

// File > Open over edited beats, through the real file dialog and the real question box: the box
// offers Yes, No and Cancel; Cancel ends the command before any reader window, with the beats, the
// edit, the sample file, Save RR File As and the caption as they were.
TEST_F(RealDialogs, CancelInTheQuestionBeforeReplacingEditedBeatsKeepsThem) {
    std::filesystem::create_directories(prog.file("recs"));
    fixtures::EdfFile e;
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * 10, 400, 20000);
    e.channels = {ecg};
    writeFile(prog.file("recs/next.edf"), e.bytes());
    TMainForm& f = detected(start(), prog.path(), {1280, 800}, true);
    RegisterRecordingReaders(f);
    const int32_t before = clickBetweenBeatsAfter(f, 12.0);
    ASSERT_EQ(BeatCount, before + 1);
    const std::vector<double> times(BeatTime.begin(), BeatTime.begin() + BeatCount);
    const std::string sampleFile = SampleFileName, samples = testing_support::readFile(SampleFileName);
    const QString caption = f.windowTitle();

    testing_support::FileDialogPlay choose{13, prog.file("recs/next.edf")};
    testing_support::MessageBoxPlay cancel{"Cancel"};
    cancel.picture = testing_support::lookFile("pramo_open_save_question.png");
    testing_support::playNextFileDialog(choose);
    testing_support::playNextMessageBox(cancel);
    real.realMessages = 1;
    f.action("Open1")->trigger();
    EXPECT_TRUE(choose.seen);
    ASSERT_TRUE(cancel.seen);
    EXPECT_EQ(cancel.shownText, "Save RR Interval File?");
    ASSERT_EQ(real.messages.size(), 1u);
    EXPECT_EQ(real.messages[0].buttons, platform::ui::BtnYes | platform::ui::BtnNo | platform::ui::BtnCancel);
    EXPECT_EQ(real.fileRequests.size(), 1u); // the command ended: no open dialog again
    EXPECT_TRUE(real.unexpectedDialogs.empty()); // and no reader window
    EXPECT_EQ(std::vector<double>(BeatTime.begin(), BeatTime.begin() + BeatCount), times);
    EXPECT_EQ(SampleFileName, sampleFile);
    EXPECT_TRUE(testing_support::readFile(SampleFileName) == samples);
    EXPECT_TRUE(f.action("SaveRRFileAs1")->isEnabled());
    EXPECT_EQ(f.windowTitle(), caption);
    EXPECT_TRUE(f.unsavedBeats());
}

// File > Default Input Format over edited beats, through the real open dialog at the format's entry
// and a real message box, of recordings whose reader window would refuse a value of its preview: each
// is refused in the box before "Save RR Interval File?" is asked, the open dialog comes again, no
// reader window opens, and the beats stay.
TEST_F(RealDialogs, AValueNoRecordingHoldsIsRefusedBeforeTheQuestionAndNoReaderWindowOpens) {
    std::filesystem::create_directories(prog.file("Z\xC3\xA1znamy noci 1"));
    // The shipped layouts of each format with one value spoilt among the lines the window previews.
    const auto spoilt = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char* file;
        int format;
        std::string bytes, refusal;
    } cases[] = {
        {"Z\xC3\xA1znamy noci 1/night.txt", rfMedNatic, fixtures::medNaticExport(3, "inf"),
         "Line 3 holds \"inf\" as its value 2, which is infinite. The recording cannot be converted."},
        {"Z\xC3\xA1znamy noci 1/night.ascii", rfDsiAscii, fixtures::dsiAsciiExport(4, "inf"),
         "Line 10 holds \"inf\" as the value of channel 2, which is infinite."},
        {"Z\xC3\xA1znamy noci 1/rest.csv", rfCsv, spoilt(readertables::fixtureBytes("cardiax.csv"), "\n-1599;-411;", "\n-1599;nan;"),
         "Line 10 holds \"nan\" in column 2, which is not a number (nan)."},
        {"Z\xC3\xA1znamy noci 1/holter.xml", rfDyna, spoilt(readertables::fixtureBytes("dyna.xml"), "I=\"-1751\"", "I=\"12abc\""),
         "Line 26 of the file holds \"12abc\" as the value of channel \"I\", which is no number."},
        {"Z\xC3\xA1znamy noci 1/mortara.xml", rfMortara, spoilt(readertables::fixtureBytes("mortara.xml"), "1655 -293 ", "1655 inf "),
         "Line 20 of the record holds \"inf\", which is infinite."},
    };
    // Written before any dialog lists their folder.
    for (const auto& c : cases) writeFile(prog.file(c.file), c.bytes);
    TMainForm& f = detected(start(), prog.path(), {1280, 800}, true);
    RegisterRecordingReaders(f);
    clickBetweenBeatsAfter(f, 12.0);
    ASSERT_TRUE(f.unsavedBeats());
    const std::vector<double> times(BeatTime.begin(), BeatTime.begin() + BeatCount);
    const QString caption = f.windowTitle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::FileDialogPlay choose{0, prog.file(c.file)}, again; // again: Cancel
        testing_support::MessageBoxPlay ok{"OK"};
        testing_support::playNextFileDialog(choose);
        testing_support::playNextMessageBox(ok);
        real.realMessages = 1;
        real.messages.clear();
        bool againPlayed = false;
        testing_support::waitUntil("the refusal's box to be answered", [&] { return ok.seen; }, [&] {
            testing_support::playNextFileDialog(again);
            againPlayed = true;
        });
        // File > Default Input Format: the open dialog at the format's entry.
        f.action(FormatInfo(c.format)->menuItem)->trigger();
        EXPECT_TRUE(choose.seen);
        EXPECT_EQ(choose.shownEntry, FormatInfo(c.format)->filterIndex);
        EXPECT_EQ(ok.shownText, c.refusal); // the first box: no question before it
        EXPECT_EQ(real.texts(), std::vector<std::string>{c.refusal});
        EXPECT_TRUE(againPlayed && again.seen);
        for (const auto& d : real.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d; // no reader window
        real.unexpectedDialogs.clear();
        EXPECT_EQ(std::vector<double>(BeatTime.begin(), BeatTime.begin() + BeatCount), times);
        EXPECT_EQ(f.windowTitle(), caption);
        EXPECT_TRUE(f.unsavedBeats());
    }
}

// Repository > Open over beats edited since they went into the repository, through the real question
// box: it offers Yes, No and Cancel; Cancel keeps the beats with the edit and leaves the entry unread.
TEST_F(RealDialogs, RepositoryOpenOverEditedBeatsAsksInARealMessageBox) {
    TMainForm& f = detected(start(), prog.path(), {1280, 800}, true);
    OpenedFilePath = prog.file("record.bin");
    f.action("Save1")->trigger();
    ASSERT_EQ(real.lastText(), "Data successfully saved to the Repository.");
    EXPECT_FALSE(f.unsavedBeats());
    const int32_t before = clickBetweenBeatsAfter(f, 12.0);
    ASSERT_EQ(BeatCount, before + 1);
    const std::vector<double> times(BeatTime.begin(), BeatTime.begin() + BeatCount);
    const QString caption = f.windowTitle();

    real.dialogHandlers.push_back([](QDialog& d) {
        auto& r = dynamic_cast<TRepositForm&>(d);
        r.FileListBox1->setCurrentRow(0);
        return int(QDialog::Accepted);
    });
    testing_support::MessageBoxPlay cancel{"Cancel"};
    testing_support::playNextMessageBox(cancel);
    real.realMessages = 1;
    real.messages.clear();
    f.action("Open2")->trigger();
    EXPECT_TRUE(real.dialogHandlers.empty());
    ASSERT_TRUE(cancel.seen);
    EXPECT_EQ(cancel.shownText, "Save RR Interval File?");
    ASSERT_EQ(real.messages.size(), 1u);
    EXPECT_EQ(real.messages[0].buttons, platform::ui::BtnYes | platform::ui::BtnNo | platform::ui::BtnCancel);
    EXPECT_EQ(std::vector<double>(BeatTime.begin(), BeatTime.begin() + BeatCount), times);
    EXPECT_FALSE(FromRepository);
    EXPECT_EQ(f.windowTitle(), caption);
    EXPECT_TRUE(f.unsavedBeats());
    EXPECT_TRUE(real.unexpectedDialogs.empty());
}

// Options > Preferences in the real dialog, over a 1280x800 window: a fraction typed into the ECG
// filter's high limit is refused by OK in a real box that says a whole number is needed (its picture
// goes to tests/look); the dialog stays, and Cancel keeps the limits in force.
TEST_F(RealDialogs, PreferencesSayInARealBoxThatTheHighFilterLimitIsAWholeNumber) {
    TMainForm& f = start();
    f.resize(1280, 800);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    testing_support::MessageBoxPlay box{"OK"};
    box.picture = testing_support::lookFile("pramo_preferences_whole_number.png");
    real.realMessages = 1;
    real.realExecAlways = true;
    bool stayed = false, played = false;
    testing_support::playNextDialog([&](QDialog& dialog) {
        auto& d = static_cast<TDesktopForm&>(dialog);
        d.PageControl1->setCurrentWidget(d.PageControl1->findChild<QWidget*>("ECGFilter"));
        d.fBPhEdit->setFocus();
        d.fBPhEdit->selectAll();
        QTest::keyClicks(d.fBPhEdit, "40.5");
        testing_support::playNextMessageBox(box);
        QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
        stayed = d.isVisible();
        QTest::mouseClick(d.ButtonCancel, Qt::LeftButton);
        played = true;
    });
    f.action("Preferences1")->trigger();
    ASSERT_TRUE(played);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.shownText, "Invalid High Frequency entry!\n(Value must be a whole number in the range of 1 to 100 Hz)");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(FilterHighFreq, 40);
}
