// What the EDF reader window says, through File > Open and Continue as the user meets it, about a
// start time that is no time of day and a file that ends inside a data record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "../core/PramoFixture.h"
#include "RecordingFixtures.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/import/OpenCommand.h"
#include "support/Settle.h"

using namespace pramo;

namespace {

constexpr int kEdfEntry = 13; // "European Data Format" in the open dialog's type list

// One ECG signal at 500 Hz, 30 records of 1 s, a beat every 0.8 s.
fixtures::EdfFile ecgRecording() {
    fixtures::EdfFile e;
    e.records = 30;
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * 30, 400, 20000);
    e.channels = {ecg};
    return e;
}

class EdfOpen : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        f.resize(1280, 800);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    // File > Open on `bytes` written as rec.edf; in the reader window Continue is pressed, then Back
    // when the window is still open. Returns whether the window closed with Continue.
    bool openAndContinue(const std::string& bytes) {
        const std::string path = prog.file("rec.edf");
        testing_support::writeFile(path, bytes);
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{path, kEdfEntry}};
        bool continued = false;
        ui.dialogHandlers = {[&](QDialog& d) {
            d.show();
            testing_support::settle();
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
            continued = d.result() == QDialog::Accepted;
            if (!continued) QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
            d.hide();
            return d.result();
        }};
        form->Open1Click();
        testing_support::settle();
        EXPECT_TRUE(ui.dialogHandlers.empty()) << "no reader window";
        return continued;
    }
};

} // namespace

TEST_F(EdfOpen, StartTimeWithAnInvisibleByteIsQuotedAsWritten) {
    fixtures::EdfFile e = ecgRecording();
    e.time = "0\x8F.15.00";
    EXPECT_FALSE(openAndContinue(e.bytes()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(ui.messages[0].text, "The start time of the recording (\"0<8F>.15.00\") is no time of day.\n"
                                   "Bytes that are no printable characters are shown as <hexadecimal value>.");
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_EQ(BeatCount, 0);
}

TEST_F(EdfOpen, OneByteBeyondTheWholeRecordsIsNamedInBytes) {
    std::string bytes = ecgRecording().bytes();
    bytes += '\x01';
    ASSERT_TRUE(openAndContinue(bytes));
    ASSERT_GE(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_EQ(ui.messages[0].text,
              "The recording ends inside a data record: the last byte of the file, which holds no whole sample, "
              "was left out.");
    // The whole records are the recording.
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    EXPECT_EQ(samples.size(), 15000u);
}
