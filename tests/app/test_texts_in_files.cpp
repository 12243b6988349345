// Texts inside a record's files are Windows-1252, whatever bytes they hold: byte pairs that happen
// to form UTF-8 ("Gruß“" is DF 93) show as the letters Windows-1252 gives them, and what the user did
// not edit goes back to the file byte for byte. The record lies in a folder named in UTF-8 with a
// blank, so that paths and texts meet.
#include <filesystem>

#include <sys/stat.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/ProgramWindows.h"
#include "analysis/core/PatientDlg.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/chart/Chart.h"
#include "ShippedProgram.h"
#include "support/PermissionBits.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"
#include "support/TypeLetters.h"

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

// The dialog on screen saved as a picture, then closed with `button`; its result.
int look(QDialog& dlg, const char* picture, QDialogButtonBox::StandardButton button) {
    dlg.show();
    QTest::qWait(100);
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString(testing_support::lookFile(picture))));
    dlg.findChild<QDialogButtonBox*>()->button(button)->click();
    return dlg.result();
}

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

// File > Patient Record shows each line as Windows-1252 reads it and writes only what the user
// changed: OK without an edit leaves the file byte for byte, an edit of Height changes that line
// alone and keeps the file's line ends and the lines beyond the twelve the dialog shows.
TEST_F(TextsInFiles, PatientRecordWritesOnlyWhatTheUserChanged) {
    std::string crlf, lf;
    for (int k = 1; k <= 12; ++k)
        crlf += (k <= 4 ? kLines[k - 1].bytes : k == 5 ? std::string("180") : std::string()) + "\r\n";
    // As another editor writes it: LF line ends and a thirteenth line.
    for (int k = 1; k <= 13; ++k) lf += (k == 5 ? std::string("180") : "line " + std::to_string(k)) + "\n";
    const struct {
        const char* name;
        std::string rec;
        QStringList shown; // lines 1..5
    } files[] = {
        {"Windows-1252, CR LF", crlf,
         {kLines[0].shown, kLines[1].shown, kLines[2].shown, kLines[3].shown, QString("180")}},
        {"LF, 13 lines", lf, {"line 1", "line 2", "line 3", "line 4", "180"}},
    };
    const std::string recPath = folder + "/Station 7.rec";
    testing_support::writeFile(recPath, files[0].rec);
    start();
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        testing_support::writeFile(recPath, f.rec);
        // File > Open reads the record and its patient record anew.
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        testing_support::settle();
        QStringList shown;
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& dlg = dynamic_cast<TPatientDlgForm&>(d);
            for (int k = 1; k <= 5; ++k) shown << dlg.Edit[static_cast<std::size_t>(k)]->text();
            return look(dlg, "tavrin_patient_record_1252.png", QDialogButtonBox::Ok);
        });
        main->action("PatientRecord1")->trigger();
        testing_support::settle();
        EXPECT_EQ(shown, f.shown);
        EXPECT_EQ(testing_support::readFile(recPath), f.rec);

        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& dlg = dynamic_cast<TPatientDlgForm&>(d);
            dlg.show();
            testing_support::typeOver(dlg.Edit[5], QString::fromUtf8("181 \u20ac"));
            dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return dlg.result();
        });
        main->action("PatientRecord1")->trigger();
        testing_support::settle();
        std::string edited = f.rec;
        edited.replace(edited.find("180"), 3, "181 \x80");
        EXPECT_EQ(testing_support::readFile(recPath), edited);
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    }
}

// File > Patient Record closed with OK and no edit writes nothing: no patient-record file appears
// beside a record that had none, and one in a folder without write permission (a CD, a shared
// folder) stays as it was without an error.
TEST_F(TextsInFiles, PatientRecordOkWithoutAnEditWritesNothing) {
    const std::string rec = "Name\r\n\r\n\r\n\r\n180\r\n";
    const std::string recPath = folder + "/Station 7.rec";
    const struct {
        const char* name;
        bool recExists;
        mode_t folderMode;
    } cases[] = {
        {"no patient record", false, 0755},
        {"a folder without write permission", true, 0555},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.recExists) testing_support::writeFile(recPath, rec);
        else fs::remove(recPath);
        // File > Open reads the record and its patient record anew.
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        testing_support::settle();
        ui.messages.clear();
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        {
            testing_support::PermissionBitsApply bits;
            ui.dialogHandlers.push_back([](QDialog& d) {
                d.show();
                d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                return d.result();
            });
            main->action("PatientRecord1")->trigger();
            testing_support::settle();
        }
        ::chmod(folder.c_str(), 0755);
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
        if (c.recExists) {
            EXPECT_EQ(testing_support::readFile(recPath), rec);
        } else {
            EXPECT_FALSE(fs::exists(recPath));
        }
    }
}

// A letter Windows-1252 lacks would be written as '?': OK refuses it with a message naming the
// field and the letter, the dialog comes back with the text as typed, and the file stays as it was.
TEST_F(TextsInFiles, PatientRecordRefusesALetterWindows1252Lacks) {
    const std::string rec = "Name\r\n\r\n\r\n\r\n180\r\n";
    const std::string recPath = folder + "/Station 7.rec";
    testing_support::writeFile(recPath, rec);
    start();
    const QString typed = QString::fromUtf8("\u010cas \u6f22");
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TPatientDlgForm&>(d);
        dlg.show();
        testing_support::typeOver(dlg.Edit[1], typed);
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dlg.result();
    });
    QString again;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TPatientDlgForm&>(d);
        again = dlg.Edit[1]->text();
        return look(dlg, "tavrin_patient_record_refused.png", QDialogButtonBox::Cancel);
    });
    main->action("PatientRecord1")->trigger();
    testing_support::settle();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(ui.messages[0].shown,
              QString::fromUtf8("\"Patient Name\" holds the letter \"\u010c\" (U+010C), which the patient record "
                                "cannot keep: its file holds the letters of Windows-1252 only.\nReplace the letter; "
                                "nothing was saved."));
    EXPECT_EQ(again, typed);
    EXPECT_EQ(testing_support::readFile(recPath), rec);
    EXPECT_EQ(PatientRecord[1], "Name");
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

// Each patient field is one line of the .rec file, however the text came into its box. Pasted from a
// spreadsheet with its line end (put on the clipboard, pasted with Ctrl+V), the ID is kept without it
// and every other field stays on its line after a reload; line breaks inside a text are refused by
// name, the box keeps the text and the file stays as it was.
TEST_F(TextsInFiles, PatientRecordKeepsEachFieldOnItsLine) {
    const char* const fields[12] = {"Ann Example", "", "01.02.1970", "61 kg", "170 cm", "f",
                                    "Dr. Lee",     "R. Moss", "note 1", "note 2", "note 3", "note 4"};
    std::string rec;
    for (const char* f : fields) rec += std::string(f) + "\r\n";
    const std::string recPath = folder + "/Station 7.rec";
    const struct {
        const char* name;
        QString pasted;
        std::string refusal; // "" when the ID is saved as "P-0043"
    } cases[] = {
        {"CR LF at the end", "P-0043\r\n", ""},
        {"LF at the end", "P-0043\n", ""},
        {"line breaks inside", "ID-1\nID-2\rID-3",
         "\"ID\" holds a line break, which the patient record cannot keep: its file holds the text on one "
         "line.\nRemove the line break; nothing was saved."},
    };
    testing_support::writeFile(recPath, rec);
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::writeFile(recPath, rec);
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        testing_support::settle();
        ui.messages.clear();
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& dlg = dynamic_cast<TPatientDlgForm&>(d);
            dlg.show();
            QGuiApplication::clipboard()->setText(c.pasted);
            dlg.Edit[2]->setFocus();
            QTest::keyClick(dlg.Edit[2], Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(dlg.Edit[2]->text(), c.pasted) << "pasted as it stands";
            dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return dlg.result();
        });
        QString kept;
        if (!c.refusal.empty())
            ui.dialogHandlers.push_back([&](QDialog& d) {
                auto& dlg = dynamic_cast<TPatientDlgForm&>(d);
                kept = dlg.Edit[2]->text();
                dlg.reject();
                return int(QDialog::Rejected);
            });
        main->action("PatientRecord1")->trigger();
        testing_support::settle();
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
        if (!c.refusal.empty()) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.refusal);
            EXPECT_EQ(kept, c.pasted);
            EXPECT_EQ(testing_support::readFile(recPath), rec);
            continue;
        }
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        std::string expected = rec;
        expected.replace(expected.find("\r\n") + 2, 0, "P-0043");
        EXPECT_EQ(testing_support::readFile(recPath), expected);
        // Read back by File > Open: every field where it was.
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        testing_support::settle();
        for (int k = 1; k <= 12; ++k)
            EXPECT_EQ(PatientRecord[k], k == 2 ? std::string("P-0043") : std::string(fields[k - 1])) << k;
    }
}

// A record as a spreadsheet or an editor saves it: a byte-order mark before the start line and a tab
// at the end of every line. File > Open reads every beat, and the results export's Recorded cell
// holds the date alone; a list of intervals without a time column is refused saying so.
TEST_F(TextsInFiles, RecordSavedByASpreadsheetOpens) {
    start();
    // Export Results exports the labels and the Recorded cell; the load enables the command.
    ExportEnabled = true;
    ExportFileName = folder + "/results.csv";
    ExportInfoFlags = {};
    ExportStatFlags = {};
    ExportHistFlags = {};
    ExportPoincareFlags = {};
    ExportCZFFlags = {};
    ExportLombFlags = {};
    ExportARFlags = {};
    ExportFFTFlags = {};
    ExportInfoFlags[0] = ExportInfoFlags[4] = true; // labels, Recorded
    const std::string sheet = folder + "/Sheet.RRI";
    std::string text = "\xEF\xBB\xBF" "01.02.2024\t10:25:00\t\r\n";
    for (int i = 0; i < 100; ++i) text += std::to_string(i * 800) + ".00\t800.00\t\r\n";
    testing_support::writeFile(sheet, text);
    ui.openChoices = {platform::ui::FileChoice{sheet, 1}};
    main->action("Open1")->trigger();
    testing_support::settle();
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    EXPECT_EQ(RriFileName, sheet);
    EXPECT_EQ(Beats().BeatCount, 99);
    EXPECT_EQ(Beats().BeatRR[99], 800.0f);

    main->action("ExportResults2")->trigger();
    testing_support::settle();
    EXPECT_EQ(testing_support::readFile(ExportFileName), "Recorded,\r\n01.02.2024,");

    const std::string list = folder + "/Intervals.RRI";
    testing_support::writeFile(list, "800\r\n790\r\n805\r\n");
    std::vector<std::string> labels;
    ui.dialogHandlers.push_back([&](QDialog& d) {
        for (const char* n : {"Label1", "Label2"}) labels.push_back(platform::ui::toAnsi(d.findChild<QLabel*>(n)->text()));
        d.show();
        QTest::qWait(100);
        EXPECT_TRUE(d.grab().save(QString::fromStdString(testing_support::lookFile("tavrin_one_column_notice.png"))));
        return int(QDialog::Accepted);
    });
    ui.openChoices = {platform::ui::FileChoice{list, 1}, std::nullopt};
    main->action("Open1")->trigger();
    testing_support::settle();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_THAT(labels[1], testing::StartsWith("Line 2 holds one column, \"790\", where a beat line"));
    EXPECT_THAT(labels[1], testing::HasSubstr("The start or time column is missing"));
    EXPECT_EQ(RriFileName, sheet);
}
