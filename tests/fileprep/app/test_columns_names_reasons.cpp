// What Pramo offers and says, played through its real windows in a folder named as people name
// folders ("Čas ä ö"): a text recording whose lines end in a separator is offered the columns it
// holds; the separator window keeps each line's channel and the written file's name whole for a long
// name; a channel folder that does not exist is named as missing; the command line opens EDF
// recordings and says so of any other file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../import/RecordingFixtures.h"
#include "RealFileDialogs.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SepForm.h"
#include "fileprep/import/TextWindow.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NumEdit.h"
#include "support/RealDialogs.h"
#include "support/TestFiles.h"

using namespace pramo;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

QString letters(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// An ECG value a line of 1000 Hz: an R wave every 0.8 s on a baseline of 512 and a slow wave.
int ecgAt(int i) {
    const double t = i / 1000.0, d = std::fmod(t, 0.8) - 0.3;
    return 512 + static_cast<int>(std::lround(300 * std::exp(-d * d / (2 * 0.011 * 0.011)) + 20 * std::sin(t)));
}

class ColumnsNamesReasons : public pramo_real_dialogs::RealDialogsFixture<> {
protected:
    void SetUp() override {
        RealDialogsFixture::SetUp();
        folder = prog.file("\xC4\x8C" "as \xC3\xA4 \xC3\xB6"); // Čas ä ö
        fs::create_directories(folder);
    }
    // A two-channel ADC file of 20 s at 1000 Hz; channel 1 the ECG.
    std::string adcFile(const std::string& name) {
        std::string bytes;
        for (int i = 0; i < 20 * 1000; ++i) {
            fixtures::putLe16(bytes, 16 * ecgAt(i));
            fixtures::putLe16(bytes, static_cast<int>(std::lround(3000 * std::sin(i / 1000.0))));
        }
        const std::string path = folder + "/" + name;
        writeFile(path, bytes);
        AdcSamplingRate = 1000;
        AdcEcgChannel = 0;
        for (int c = 1; c <= 8; ++c) {
            SepChannelDirs[c] = ChannelDirs[c] = ""; // beside the ADC file
            SepChannelExts[c] = ChannelExts[c] = "\xC4\x8D" "h" + std::to_string(c); // čh1 ..
        }
        return path;
    }
    // File > Open of the ADC file through the real open dialog; the separator window comes up and
    // `play` ends it with a button, after which the open dialog comes again and is cancelled.
    void separate(TMainForm& f, const std::string& adc, const std::function<QPushButton*(TSepForm&)>& play) {
        testing_support::FileDialogPlay again;
        real.realExecAlways = true;
        testing_support::playNextDialog([&](QDialog& d) {
            QPushButton* button = play(dynamic_cast<TSepForm&>(d));
            testing_support::playNextFileDialog(again);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        testing_support::FileDialogPlay choose{FormatInfo(rfAdcMultichannel)->filterIndex, adc};
        testing_support::playNextFileDialog(choose);
        f.Open1Click();
        real.realExecAlways = false;
        ASSERT_TRUE(choose.seen);
        EXPECT_TRUE(again.seen);
    }
    std::string folder;
};

} // namespace

// A recording of six fields a line (an OpenSignals export, as pyHRV's sample ECG: sequence number, two
// digital inputs, two digital outputs, the ECG), TAB-separated with a TAB at each line's end, under
// three header lines. Through File > Open, the options dialog (3 header lines typed, the channel
// stepped up to 7): Continue is refused, naming the 6 columns the lines hold, and the options dialog
// comes again with channel 7; stepped down to 6, the reader window uses the 6th column and the sample
// file carries its values. The other line ends and the blank separator alike.
TEST_F(ColumnsNamesReasons, ATextRecordingIsOfferedTheColumnsItsLinesHold) {
    struct Case {
        const char* what;
        std::string separator, lineEnd;
    };
    const Case cases[] = {
        {"TAB at each line's end", "\t", "\t\n"},
        {"TAB at each line's end, CR LF", "\t", "\t\r\n"},
        {"blank at each line's end, CR LF", " ", " \r\n"},
        {"nothing at the line's end", "\t", "\r\n"},
    };
    const std::string path = folder + "/SampleECG M\xC3\xBCller.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramData();
        TMainForm& f = shown(start());
        std::string text = "# OpenSignals Text File Format" + c.lineEnd +
                           "# {\"00:07:80:3B:46:61\": {\"sensor\": [\"ECG\"], \"column\": [\"nSeq\", \"I1\", \"I2\", "
                           "\"O1\", \"O2\", \"A2\"], \"sampling rate\": 1000}}" +
                           c.lineEnd + "# EndOfHeader" + c.lineEnd;
        std::vector<int16_t> ecg;
        for (int i = 0; i < 12000; ++i) {
            ecg.push_back(static_cast<int16_t>(ecgAt(i)));
            for (int field : {i % 16, 1, 1, 0, 0}) text += std::to_string(field) + c.separator;
            text += std::to_string(ecg.back()) + c.lineEnd;
        }
        writeFile(path, text);
        Txt.Offset = 0;
        Txt.EcgChannel = 6;
        Txt.SamplingRate = 1000;
        Txt.EcgGain = 1;
        Txt.ZeroAdjust = 0;
        Txt.Invert = Txt.Filter = false;
        Txt.DeleteSource = 1;
        real.realExecAlways = true;
        QString column, again;
        const std::size_t messages = real.messages.size();
        testing_support::playNextDialog([&](QDialog& d) {
            auto& options = dynamic_cast<TTextDlgWindow&>(d);
            options.HeaderEdit->clear();
            QTest::keyClicks(options.HeaderEdit, "3");
            QTest::mouseClick(options.SpinButton1Up, Qt::LeftButton); // 7
            testing_support::playNextDialog([&](QDialog& d2) {
                auto& options2 = dynamic_cast<TTextDlgWindow&>(d2);
                again = options2.FnpEditCh->text();
                QTest::mouseClick(options2.SpinButton1Down, Qt::LeftButton); // 6
                testing_support::playNextDialog([&](QDialog& r) {
                    auto& reader = dynamic_cast<TTextWindow&>(r);
                    column = reader.Label2->text();
                    QTest::mouseClick(reader.OKBtn, Qt::LeftButton);
                });
                QTest::mouseClick(options2.OKBtn, Qt::LeftButton);
            });
            QTest::mouseClick(options.OKBtn, Qt::LeftButton);
        });
        testing_support::FileDialogPlay choose{FormatInfo(rfText)->filterIndex, path};
        testing_support::playNextFileDialog(choose);
        f.Open1Click();
        real.realExecAlways = false;
        ASSERT_TRUE(choose.seen);
        ASSERT_EQ(real.messages.size(), messages + 1);
        EXPECT_EQ(real.messages.back().text, "The data lines of the file hold 6 columns: there is no channel 7 to read "
                                             "the ECG from.\nChoose a channel from 1 to 6.");
        EXPECT_EQ(again, "7");
        EXPECT_EQ(column, "6");
        EXPECT_EQ(f.Ini().readInteger("Text Format", "ECG channel", 0), 6);
        std::vector<int16_t> words;
        TSampleTrailer trailer;
        ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), words, trailer).has_value());
        EXPECT_EQ(words, ecg);
        closeForm();
    }
}

// An ADC file name of 115 letters, on a screen of 1280 x 800: every channel line keeps "Channel N ->"
// and the name of the file it writes whole, cut among the folders; "ADC File Name" keeps the name.
TEST_F(ColumnsNamesReasons, TheSeparatorWindowShowsTheChannelAndTheWholeNameOfALongFile) {
    TMainForm& f = shown(start());
    std::string base = "Langzeit-EKG_Patientin_M\xC3\xBCller_Kardiologie_Station_4_Universit\xC3\xA4tsklinikum_Nachtmessung";
    while (letters(base + "_Rohdaten.CH2").size() < 115) base += "_";
    base += "_Rohdaten.";
    const std::string name = base + "CH2";
    ASSERT_EQ(letters(name).size(), 115);
    const std::string adc = adcFile(name);
    QString fileName;
    std::vector<QString> lines;
    int width = 0;
    ASSERT_NO_FATAL_FAILURE(separate(f, adc, [&](TSepForm& sep) {
        fileName = sep.Lname->shownText();
        for (int c = 0; c < 2; ++c) lines.push_back(sep.Lch[static_cast<std::size_t>(c)]->shownText());
        width = sep.frameGeometry().width();
        EXPECT_TRUE(sep.grab().save(QString::fromStdString(testing_support::lookFile("pramo_separator_long_name.png"))));
        return sep.CancelBtn;
    }));
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_LE(width, 1280);
    EXPECT_TRUE(fileName.endsWith(letters("/" + name))) << fileName.toStdString();
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        const QString line = lines[c];
        EXPECT_TRUE(line.startsWith(QStringLiteral("Channel %1  ->  ").arg(c + 1))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(letters("/" + base + "\xC4\x8D" "h" + std::to_string(c + 1)))) << line.toStdString();
    }
}

// A channel folder that does not exist: Continue names the folder as missing and the channel whose
// folder it is; no channel file is left behind.
TEST_F(ColumnsNamesReasons, AChannelFolderThatDoesNotExistIsNamedAsMissing) {
    TMainForm& f = shown(start());
    const std::string adc = adcFile("Nacht 14.CH2");
    const std::string missing = folder + "/Kanal 2 \xC3\xBC" "ber Nacht";
    SepChannelDirs[2] = ChannelDirs[2] = missing;
    ASSERT_NO_FATAL_FAILURE(separate(f, adc, [](TSepForm& sep) { return sep.OKBtn; }));
    ASSERT_EQ(real.messages.size(), 1u);
    EXPECT_EQ(real.messages[0].text, "Cannot create " + missing + "/Nacht 14.\xC4\x8D" "h2: the folder " + missing +
                                         " does not exist.\nChoose another folder for channel 2 under \"Folders\".");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Nacht 14.CH2"});
    EXPECT_EQ(BeatCount, 0);
}

// Pramo started on a file that is not an EDF recording (its header is not one, whatever its name):
// one message names the file and why it is none and says that the command line opens EDF recordings
// and File > Open the others; Pramo stays empty, on the entry it had.
TEST_F(ColumnsNamesReasons, TheCommandLineSaysItOpensEdfRecordingsOfAnyOtherFile) {
    struct Case {
        std::string name, contents, reason;
    };
    std::string ecgText;
    for (int i = 0; i < 12000; ++i) ecgText += std::to_string(ecgAt(i)) + "\r\n";
    const Case cases[] = {
        {"Aufnahme M\xC3\xBCller.txt", ecgText, "the EDF version field holds no version number 0 to 50."},
        {"leer.dat", "", "the file is empty."},
        {"kurz 0.bin", "0       ", "the file is shorter than an EDF header (256 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProgramData();
        real.messages.clear();
        const std::string path = folder + "/" + c.name;
        writeFile(path, c.contents);
        TMainForm& f = start({path});
        const int32_t entry = RecordingFormat;
        shown(f);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !real.messages.empty(); }, 5000));
        QTest::qWait(50);
        ASSERT_EQ(real.messages.size(), 1u);
        EXPECT_EQ(real.messages[0].text, "The file " + path + " is not an EDF recording: " + c.reason +
                                             "\nThe command line opens EDF recordings only; open recordings of the "
                                             "other formats with File > Open.");
        EXPECT_EQ(real.messages[0].kind, platform::ui::MsgKind::Warning);
        EXPECT_TRUE(real.fileRequests.empty()); // no open dialog
        EXPECT_TRUE(real.unexpectedDialogs.empty());
        EXPECT_FALSE(OpenFromCommandLine);
        EXPECT_EQ(RecordingFormat, entry);
        EXPECT_TRUE(f.introVisible());
        closeForm();
    }
}

// An EDF recording under another name is one by its header, as the EDF reader takes it: it opens.
TEST_F(ColumnsNamesReasons, TheCommandLineOpensAnEdfRecordingByItsHeaderWhateverItsName) {
    fixtures::EdfFile e;
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * 20, 400, 20000);
    e.channels = {ecg};
    const std::string path = folder + "/Aufnahme M\xC3\xBCller.dat";
    writeFile(path, e.bytes());
    real.dialogHandlers = {[](QDialog& d) {
        auto* r = dynamic_cast<TEdfWindow*>(&d);
        if (!r) return int(QDialog::Rejected);
        r->show();
        QTest::mouseClick(r->OKBtn, Qt::LeftButton);
        r->hide();
        return r->result();
    }};
    shown(start({path}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BeatCount > 5; }, 10000));
    for (const auto& m : real.messages) ADD_FAILURE() << "message: " << m.text;
    EXPECT_EQ(SourceFileName, path);
    EXPECT_EQ(RecordingFormat, rfEdf);
}
