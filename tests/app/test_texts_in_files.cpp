// Texts inside a record's files are Windows-1252, whatever bytes they hold: byte pairs that happen
// to form UTF-8 ("Gruß“" is DF 93) show as the letters Windows-1252 gives them, and what the user did
// not edit goes back to the file byte for byte. The record lies in a folder named in UTF-8 with a
// blank, so that paths and texts meet.
#include <filesystem>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "analysis/ProgramWindows.h"
#include "analysis/core/PatientDlg.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/chart/Chart.h"
#include "ShippedProgram.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

// Each line as its bytes and as Windows-1252 reads them (the code chart: 84 „ U+201E, 93 “ U+201C,
// A0 no-break space, BB » U+00BB, C9 É, DF ß, E0 à, E9 é; 81 8D 8F 90 9D are undefined and stand for
// the control codes of the same number).
const struct {
    std::string bytes;
    QString shown;
} kLines[] = {
    {"Station \x84Gru\xDF\x93", QString::fromUtf8("Station \u201eGru\u00df\u201c")},
    {"\xC9\xA0" "Ende", QString::fromUtf8("\u00c9\u00a0Ende")},
    {"d\xE9j\xE0\xA0\xBB", QString::fromUtf8("d\u00e9j\u00e0\u00a0\u00bb")},
    {"x\x81\x8D\x8F\x90\x9Dy", QString::fromUtf8("x\u0081\u008d\u008f\u0090\u009dy")},
};

class TextsInFiles : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::InstallShippedProgram(prog.path(), reg.path());
        RegisterProgramWindows();
        folder = data.path() + "/Gr\xC3\xBC\xC3\x9F" "e Daten";
        fs::create_directories(folder);
        path = folder + "/Station 7.RRI";
        std::string beats;
        for (int i = 0; i < 100; ++i) beats += std::to_string(i * 800) + ".00\t800.00\r\n";
        testing_support::writeFile(path, beats);
    }
    void start() {
        main = std::make_unique<TMainForm>(std::vector<std::string>{path});
        CreateStartupDialogs(main.get());
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        testing_support::settle();
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    }
    void TearDown() override {
        if (main) main->close();
        main.reset();
        ForgetStartupDialogs();
        platform::registry::setRoot({});
    }

    testing_support::TempDir reg, prog, data;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
    std::string folder, path;
};

} // namespace

// File > Patient Record shows each line as Windows-1252 reads it; OK without an edit writes the file
// again with the same bytes.
TEST_F(TextsInFiles, PatientRecordShowsWindows1252AndOkKeepsTheBytes) {
    std::string rec;
    for (int k = 1; k <= 12; ++k)
        rec += (k <= 4 ? kLines[k - 1].bytes : k == 5 ? std::string("180") : std::string()) + "\r\n";
    const std::string recPath = folder + "/Station 7.rec";
    testing_support::writeFile(recPath, rec);
    start();
    QStringList shown;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TPatientDlgForm&>(d);
        for (int k = 1; k <= 12; ++k) shown << dlg.Edit[static_cast<std::size_t>(k)]->text();
        dlg.show();
        QTest::qWait(100);
        EXPECT_TRUE(dlg.grab().save(QString::fromStdString(testing_support::lookFile("tavrin_patient_record_1252.png"))));
        dlg.hide();
        return int(QDialog::Accepted);
    });
    main->action("PatientRecord1")->trigger();
    testing_support::settle();
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    ASSERT_EQ(shown.size(), 12);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(shown[k - 1], kLines[k - 1].shown) << k;
    EXPECT_EQ(shown[4], QString("180"));
    EXPECT_EQ(testing_support::readFile(recPath), rec);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();

    // An edit of one line changes that line alone.
    ui.dialogHandlers.push_back([&](QDialog& d) {
        dynamic_cast<TPatientDlgForm&>(d).Edit[5]->setText(QString::fromUtf8("181 \u20ac"));
        return int(QDialog::Accepted);
    });
    main->action("PatientRecord1")->trigger();
    testing_support::settle();
    std::string edited = rec;
    edited.replace(edited.find("180"), 3, "181 \x80");
    EXPECT_EQ(testing_support::readFile(recPath), edited);
}

// The marker bar shows each marker's text as the reader keeps it (blank, "(", ")", "+", ",", "-",
// ".", digits, ":", ";" and the letters A-Z, a-z: every other byte is dropped, one by one, so that no
// pair of them becomes a letter) when the cursor comes near it, and the marker file stays as it was.
TEST_F(TextsInFiles, MarkerBarShowsTheKeptCharactersOfEachText) {
    const QString kept[] = {"Station Gru", "Ende", "dj", "xy"};
    std::string ema;
    for (int i = 0; i < 4; ++i) ema += std::to_string(10000 + 20000 * i) + "\t" + kLines[i].bytes + "\r\n";
    const std::string emaPath = folder + "/Station 7.ema";
    testing_support::writeFile(emaPath, ema);
    start();
    main->Seconds1Click();
    if (!ShowMarkers) main->action("ShowMarkers1")->trigger();
    testing_support::settle();
    ASSERT_TRUE(ShowMarkers);
    for (int i = 0; i < 4; ++i) {
        const QPoint near = main->chart()->toPixel({10.0 + 20 * i + 1, 800}).toPoint();
        main->Chart1MouseMove(near);
        main->Chart1MouseMove(near);
        EXPECT_EQ(main->readout("MarkerText"), kept[i]) << i;
    }
    EXPECT_EQ(testing_support::readFile(emaPath), ema);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
}
