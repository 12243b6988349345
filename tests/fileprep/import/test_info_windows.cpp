// The file-information windows of the EDF, AcqKnowledge and MIT readers and the EDF reader window with
// texts of the full 80 characters (an MIT record's of hundreds), through File > Open over the main
// window at 1280 x 800: the window within it, every grid row whole (a long text wrapped in a row as
// high as its lines) and no scroll bar; "Rescale:" and its value whole. Pictures go to tests/look.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include "../core/PramoFixture.h"
#include "ReaderTables.h"
#include "RecordingFixtures.h"
#include "fileprep/import/AcqWindow.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/ui/NumEdit.h"
#include "support/CutCaptions.h"
#include "support/Settle.h"

using namespace pramo;

namespace {

class InfoWindows : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        main = &start();
        RegisterRecordingReaders(*main);
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    // The screen over the main window, with the dialogs on it, as the user sees it.
    void look(const std::string& name) {
        testing_support::settle();
        const QRect r = main->frameGeometry();
        const QPixmap shot = QApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), 1280, 800);
        EXPECT_TRUE(shot.save(QString::fromStdString(testing_support::lookFile(name))));
    }

    // File > Open on `path` as `filter`; in the reader window `inReader` runs, then Back. The file
    // information the reader window opens is checked and pictured as `infoLook`.
    void openAndLook(const std::string& path, int filter, const std::function<void(QDialog&)>& inReader,
                     const std::string& infoLook, const std::function<void(TInfoForm&)>& inInfo = {}) {
        ui.openChoices = {platform::ui::FileChoice{path, filter}};
        bool reader = false, info = false;
        ui.dialogHandlers = {[&](QDialog& d) {
                                 reader = true;
                                 d.show();
                                 EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
                                 testing_support::settle();
                                 inReader(d);
                                 auto* fileInfo = d.findChild<QPushButton*>(QStringLiteral("ButtonFI"));
                                 EXPECT_NE(fileInfo, nullptr);
                                 if (fileInfo) QTest::mouseClick(fileInfo, Qt::LeftButton);
                                 d.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
                                 d.hide();
                                 return int(QDialog::Rejected);
                             },
                             [&](QDialog& d) {
                                 auto* form = dynamic_cast<TInfoForm*>(&d);
                                 if (!form) return int(QDialog::Rejected);
                                 info = true;
                                 d.show();
                                 EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
                                 testing_support::settle();
                                 expectWhole(*form->StringGrid1);
                                 expectWhole(*form->StringGrid2);
                                 EXPECT_TRUE(main->frameGeometry().contains(d.frameGeometry()))
                                     << d.frameGeometry().width() << " x " << d.frameGeometry().height();
                                 for (const std::string& c : testing_support::cutCaptions(d)) ADD_FAILURE() << "cut: " << c;
                                 look(infoLook);
                                 if (inInfo) inInfo(*form);
                                 d.hide();
                                 return int(QDialog::Accepted);
                             }};
        main->Open1Click();
        EXPECT_TRUE(reader);
        EXPECT_TRUE(info);
    }

    // No scroll bar; every row and every text inside the grid's viewport, a text wider than its
    // column in a row high enough for the lines it needs at the least.
    static void expectWhole(QTableWidget& g) {
        SCOPED_TRACE(g.objectName().toStdString());
        EXPECT_FALSE(g.verticalScrollBar()->isVisible());
        EXPECT_FALSE(g.horizontalScrollBar()->isVisible());
        const QFontMetrics fm(g.font());
        ASSERT_GT(g.rowCount(), 0);
        for (int r = 0; r < g.rowCount(); ++r) {
            EXPECT_GE(g.rowViewportPosition(r), 0) << r;
            EXPECT_LE(g.rowViewportPosition(r) + g.rowHeight(r), g.viewport()->height()) << r;
            EXPECT_GE(g.rowHeight(r), fm.height()) << r;
            for (int c = 0; c < 2; ++c) {
                const QString text = g.item(r, c)->text();
                EXPECT_LE(g.columnViewportPosition(c) + g.columnWidth(c), g.viewport()->width()) << c;
                const int room = g.columnWidth(c) - 6;
                const int lines = (fm.horizontalAdvance(text) + room - 1) / room;
                EXPECT_GE(g.rowHeight(r), lines * fm.height()) << text.toStdString();
            }
        }
    }

    TMainForm* main = nullptr;
};

constexpr int kEdfEntry = 13; // "European Data Format" in the open dialog's type list

} // namespace

// An EDF file whose patient, recording and transducer texts fill their 80 characters.
TEST_F(InfoWindows, EdfReaderAndItsFileInformationShowEveryTextWhole) {
    fixtures::EdfFile e;
    e.records = 12;
    e.patient = "MCH-0234567 F 02-MAY-1951 Haagse_Harry Left-handed_patient_with_a_long_name_xx";
    e.recording = "Startdate 14-DEC-2026 EMR-0012345 Dr._Jansen Holter_BIOTRONIC_HX-9_serial_123456";
    fixtures::EdfSignal ecg;
    ecg.transducer = "AgAgCl cup electrodes, 10 mm, with conductive paste, lead II placement, shielded";
    ASSERT_EQ(ecg.transducer.size(), 80u);
    ecg.values = fixtures::wave(500 * 12, 400, 20000);
    e.channels = {ecg};
    const std::string path = prog.file("long texts.edf");
    testing_support::writeFile(path, e.bytes());
    Edf.EcgGain = 0.25;
    openAndLook(
        path, kEdfEntry,
        [&](QDialog& d) {
            auto& w = dynamic_cast<TEdfWindow&>(d);
            EXPECT_EQ(w.LabelCL->text().toStdString(), ecg.transducer);
            for (const std::string& c : testing_support::cutCaptions(w)) ADD_FAILURE() << "cut: " << c;
            // The value whole inside its frame and margins.
            const int frame = w.EDFgainEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w.EDFgainEdit);
            EXPECT_EQ(w.EDFgainEdit->text(), "0.2500");
            EXPECT_GE(w.EDFgainEdit->width() - 2 * frame - 4, w.EDFgainEdit->fontMetrics().horizontalAdvance(w.EDFgainEdit->text()));
            // Room for the widest gain, 10000.0000, however long the texts beside it.
            EXPECT_GE(w.EDFgainEdit->width(), w.EDFgainEdit->minimumSizeHint().width());
            EXPECT_GE(w.EDFgainEdit->width(), w.EDFgainEdit->fontMetrics().horizontalAdvance(QStringLiteral("10000.0000")) + 2 * frame + 4);
            EXPECT_LE(w.width(), 1280);
            look("edf_reader_80_character_transducer.png");
        },
        "edf_file_information.png");
}

// An EDF file of its header alone, whose header announces 900 records of 1000 samples: the file
// information gives the samples the file holds, none, with the header's count beside them.
// A file that ends inside the last of its 900 records: the 899 whole ones are what it holds.
TEST_F(InfoWindows, EdfFileInformationGivesTheSamplesTheFileHolds) {
    fixtures::EdfFile e;
    e.records = 900;
    fixtures::EdfSignal ecg;
    ecg.samplesPerRecord = 1000;
    ecg.values = fixtures::wave(1000 * 900, 800, 20000);
    e.channels = {ecg};
    const std::string path = prog.file("cut short.edf");
    testing_support::writeFile(path, e.bytes().substr(0, 512 + 899 * 2000 + 1000));
    openAndLook(path, kEdfEntry, [](QDialog&) {}, "edf_file_information_cut_short.png", [](TInfoForm& form) {
        EXPECT_EQ(form.StringGrid2->item(4, 1)->text(), "899000 (the header announces 900000)");
        EXPECT_EQ(form.StringGrid2->item(6, 1)->text(), "00 : 14 : 59.000"); // 899 s at 1000 Hz
    });
}

TEST_F(InfoWindows, AcqFileInformationShowsEveryRowWhole) {
    const std::string path = prog.file("rec.acq");
    testing_support::writeFile(path, readertables::fixtureBytes("acq_dividers.acq"));
    Acq.EcgChannel = 2;
    openAndLook(
        path, FormatInfo(rfAcq)->filterIndex,
        [&](QDialog& d) {
            EXPECT_EQ(dynamic_cast<TAcqWindow&>(d).LabelSR->text(), "1000 Hz");
            look("acq_reader_divided_channel.png");
        },
        "acq_file_information.png");
}

// An MIT record whose signal description has 400 characters and whose comment has 200: the file
// information fits the screen, the description wraps in its row and copies whole, the comment wraps
// in the memo.
TEST_F(InfoWindows, MitFileInformationWrapsLongTextsWithinTheScreen) {
    std::string description, comment;
    while (description.size() < 400) description += "Lead II chest electrode " + std::to_string(description.size()) + ", ";
    description.resize(400);
    while (comment.size() < 200) comment += "Holter day two, patient walking " + std::to_string(comment.size()) + "; ";
    comment.resize(200);
    std::filesystem::create_directories(prog.file("recs"));
    std::vector<std::vector<int>> frames;
    for (int v : fixtures::wave(360 * 20, 300, 200)) frames.push_back({1024 + v});
    testing_support::writeFile(prog.file("recs/long.hea"),
                               "long 1 360 7200\r\nlong.dat 212 200 11 1024 0 0 0 " + description + "\r\n# " + comment + "\r\n");
    testing_support::writeFile(prog.file("recs/long.dat"), fixtures::mitSignalBytes(frames, 212));
    openAndLook(
        prog.file("recs/long.hea"), FormatInfo(rfMit)->filterIndex, [](QDialog&) {}, "mit_file_information_long_texts.png",
        [&](TInfoForm& form) {
            QTableWidget& g = *form.StringGrid2;
            ASSERT_EQ(g.item(0, 1)->text().toStdString(), description);
            EXPECT_GT(g.rowHeight(0), 2 * g.fontMetrics().height()); // wrapped onto lines of its own
            g.setCurrentCell(0, 1);
            QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), description + "\n");
            EXPECT_NE(form.Memo1->toPlainText().toStdString().find(comment), std::string::npos);
            EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        });
}
