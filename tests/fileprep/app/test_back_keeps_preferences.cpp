// Back in a reader window undoes what the window changed and nothing else: the start-time preference
// ticked in Preferences stays ticked after File > Open and Back, and the RRI file written afterwards
// starts with the recording's date and time. Driven through the menu commands, the Preferences
// dialog and the reader windows of the shipped program, on the shipped settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "../core/PramoFixture.h"
#include "../import/RecordingFixtures.h"
#include "fileprep/core/Desktop.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SepForm.h"
#include "fileprep/import/TextWindow.h"
#include "platform/ui/NumEdit.h"
#include "support/Settle.h"

using namespace pramo;
namespace fs = std::filesystem;

namespace {

constexpr const char* kStartTimeBox = "Write the start time (if available) from the source file to the RRI file.";

std::string edfRecording() { return fixtures::beatingEcg().bytes(); }

// A one-channel binary recording of 5000 16-bit samples.
std::string binRecording() {
    std::string out;
    for (int v : fixtures::wave(5000, 250, 1500)) fixtures::putLe16(out, v);
    return out;
}

// A text recording: one column of 12000 numbers.
std::string textRecording() {
    std::ostringstream out;
    for (int v : fixtures::wave(12000, 250, 1500)) out << v << "\r\n";
    return out.str();
}

class BackKeeps : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        folder = prog.file("Aufnahmen für Tests");
        fs::create_directories(folder);
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        f.resize(1280, 800);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }

    // Preferences (F9): `play` on the dialog; returns how it closed.
    void preferences(const std::function<void(TDesktopForm&)>& play) {
        ui.dialogHandlers.push_back([play](QDialog& d) {
            auto& p = dynamic_cast<TDesktopForm&>(d);
            play(p);
            return p.result();
        });
        form->action("Preferences1")->trigger();
        EXPECT_TRUE(ui.dialogHandlers.empty());
    }

    // Preferences > General: the start-time box ticked, OK.
    void tickStartTime() {
        preferences([](TDesktopForm& p) {
            ASSERT_EQ(p.CheckBoxRriline->text().toStdString(), kStartTimeBox);
            ASSERT_FALSE(p.CheckBoxRriline->isChecked()); // as shipped
            p.CheckBoxRriline->click();
            p.ButtonOKClick();
        });
        ASSERT_TRUE(WriteStartTimeLine);
    }

    // Whether the Preferences dialog shows the start-time box ticked (closed with Cancel).
    bool startTimeTicked() {
        bool ticked = false;
        preferences([&](TDesktopForm& p) {
            ticked = p.CheckBoxRriline->isChecked();
            p.reject();
        });
        return ticked;
    }

    // The reader window as the user meets it: shown, the gain typed (and applied where the window
    // has Apply), then Back. The configuration
    // as the window found it goes to `before`.
    std::function<int(QDialog&)> gainThenBack(std::string& before) {
        return [this, &before](QDialog& d) {
            before = form->Ini().text();
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            testing_support::settle();
            auto* gain = d.findChild<platform::ui::NumEdit*>(QStringLiteral("FnpNumericEdit1"));
            if (!gain) gain = d.findChild<platform::ui::NumEdit*>(QStringLiteral("EDFgainEdit"));
            EXPECT_NE(gain, nullptr) << d.metaObject()->className();
            if (gain) {
                gain->selectAll();
                QTest::keyClicks(gain, "3.5");
            }
            // The RAW window takes its entries with Apply.
            if (auto* apply = d.findChild<QPushButton*>(QStringLiteral("Apply"))) QTest::mouseClick(apply, Qt::LeftButton);
            gainTaken = FormatOptionsOf(RecordingFormat) && FormatOptionsOf(RecordingFormat)->EcgGain == 3.5;
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
            d.hide();
            return d.result();
        };
    }

    std::string folder;
    bool gainTaken = false; // the window took the typed gain into its format's options
};

} // namespace

// Preferences > General > start time ticked, File > Open of an EDF, the gain typed and Back: the
// box is still ticked in Preferences and the gain is as before; then File > Open of it again and
// Continue, and Save RR File As: the RRI file's first line is the recording's date and start time.
TEST_F(BackKeeps, TheStartTimePreferenceOutlivesBackInTheEdfWindow) {
    TMainForm& f = *form;
    tickStartTime();
    const std::string path = folder + "/Aufnahme 1.edf";
    testing_support::writeFile(path, edfRecording());
    const double gain = Edf.EcgGain;

    std::string before;
    ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(rfEdf)->filterIndex}, std::nullopt};
    ui.dialogHandlers = {gainThenBack(before)};
    f.action("Open1")->trigger();
    EXPECT_TRUE(ui.dialogHandlers.empty());
    EXPECT_TRUE(ui.openChoices.empty()); // Back brought the open dialog again
    EXPECT_TRUE(gainTaken);
    EXPECT_TRUE(WriteStartTimeLine);
    EXPECT_TRUE(startTimeTicked());
    EXPECT_EQ(Edf.EcgGain, gain); // the window's change is undone
    EXPECT_EQ(f.Ini().text(), before);

    ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(rfEdf)->filterIndex}};
    ui.dialogHandlers = {[](QDialog& d) {
        d.show();
        testing_support::settle();
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        d.hide();
        return d.result();
    }};
    f.action("Open1")->trigger();
    ASSERT_TRUE(ui.dialogHandlers.empty());
    ASSERT_GT(BeatCount, 30);
    const std::string rri = folder + "/Aufnahme 1.rri";
    ui.saveChoices = {platform::ui::FileChoice{rri, 1}};
    f.action("SaveRRFileAs1")->trigger();
    const std::string text = testing_support::readFile(rri);
    // The header's start date 14.12.26 and time 10.20.30, dots turned into "/" and ":".
    EXPECT_EQ(text.substr(0, text.find_first_of("\r\n")), "14/12/26\t10:20:30");
    EXPECT_TRUE(startTimeTicked()); // the Continue left it too
}

// The same Back in every reader window of the shipped program that a fixture opens: the preference
// stays ticked, the format's options are as before the window opened, and the configuration is as
// the window found it.
TEST_F(BackKeeps, EveryReaderWindowsBackLeavesThePreferenceAndUndoesItsOwnChanges) {
    TMainForm& f = *form;
    tickStartTime();
    struct Reader {
        int code;
        std::string name;  // the file in the test's folder
        std::string bytes; // its contents
    };
    auto fixture = [](const char* name) { return testing_support::readFile(testing_support::fixture(name)); };
    const Reader readers[] = {
        {rfEdf, "Aufnahme.edf", edfRecording()},
        {rfEdf90, "Aufnahme.rec", edfRecording()},
        {rfBinary, "Aufnahme.bin", binRecording()},
        {rfText, "Aufnahme.txt", textRecording()},
        {rfAcq, "Aufnahme.acq", fixture("acq.acq")},
        {rfCsv, "Aufnahme.csv", fixture("cardiax.csv")},
        {rfWdq, "Aufnahme.WDQ", fixture("codas.WDQ")},
        {rfCva, "Aufnahme.CVA", fixture("vagus.CVA")},
        {rfSon, "Aufnahme.smr", fixture("son.smr")},
        {rfPoly5, "Aufnahme.S00", fixture("poly5_16.S00")},
        {rfDquest, "Aufnahme.dat", fixture("dquest.dat")},
        {rfDyna, "Aufnahme.xml", fixture("dyna.xml")},
        {rfDsi, "Aufnahme.RAW", fixture("dsi_v1.bin")},
        {rfRaw, "Aufnahme 3.RAW", fixture("raw3.dat")},
        {rfMortara, "Aufnahme 2.xml", fixture("mortara.xml")},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(FormatInfo(r.code)->enumerator);
        const std::string path = folder + "/" + r.name;
        testing_support::writeFile(path, r.bytes);
        TFormatOptions& options = *FormatOptionsOf(r.code);
        const double gain = options.EcgGain;
        const std::int32_t channel = options.EcgChannel;
        std::string before;
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(r.code)->filterIndex}, std::nullopt};
        if (r.code == rfText) {
            // The text options dialog first: Continue; after Back it comes again: Back.
            ui.dialogHandlers = {[](QDialog&) { return int(QDialog::Accepted); }, gainThenBack(before),
                                 [](QDialog&) { return int(QDialog::Rejected); }};
        } else {
            ui.dialogHandlers = {gainThenBack(before)};
        }
        f.action("Open1")->trigger();
        EXPECT_TRUE(ui.dialogHandlers.empty()) << "no reader window";
        EXPECT_TRUE(gainTaken);
        ui.dialogHandlers.clear();
        EXPECT_TRUE(ui.openChoices.empty());
        EXPECT_TRUE(WriteStartTimeLine);
        EXPECT_TRUE(startTimeTicked());
        EXPECT_EQ(options.EcgGain, gain);
        EXPECT_EQ(options.EcgChannel, channel);
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(f.Ini().text(), before);
        EXPECT_FALSE(fs::exists(WorkFile(kSampleFile)));
        for (const auto& d : ui.unexpectedDialogs) ADD_FAILURE() << "dialog: " << d;
        ui.unexpectedDialogs.clear();
    }
}

// The multichannel separator's ECG channel list and invert box act while it is open; Back puts them
// back, and the preference stays.
TEST_F(BackKeeps, TheSeparatorsBackPutsItsChannelAndInvertBack) {
    TMainForm& f = *form;
    tickStartTime();
    const std::string path = folder + "/Aufnahme.ch2";
    std::string bytes;
    for (int v : fixtures::wave(2 * 5000, 250, 1500)) fixtures::putLe16(bytes, v);
    testing_support::writeFile(path, bytes);
    const std::int32_t channel = AdcEcgChannel;
    const bool invert = AdcInvert;
    ui.openChoices = {platform::ui::FileChoice{path, FormatInfo(rfAdcMultichannel)->filterIndex}, std::nullopt};
    ui.dialogHandlers = {[&](QDialog& d) {
        auto& s = dynamic_cast<TSepForm&>(d);
        s.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&s));
        s.DropDown->setCurrentIndex(channel == 1 ? 0 : 1);
        s.ECGch(); // as the list's choice does
        s.invbox->click();
        EXPECT_NE(AdcEcgChannel, channel);
        EXPECT_NE(AdcInvert, invert);
        QTest::mouseClick(s.CancelBtn, Qt::LeftButton);
        s.hide();
        return s.result();
    }};
    f.action("Open1")->trigger();
    EXPECT_TRUE(ui.dialogHandlers.empty());
    EXPECT_EQ(AdcEcgChannel, channel);
    EXPECT_EQ(AdcInvert, invert);
    EXPECT_TRUE(startTimeTicked());
}
