// An EDF+ recording whose first data record begins after the header's start time, opened as a user
// does: File > Open through the real file dialog, File Info and Continue in the EDF window, the ECG
// viewer and Save RR File As. The clock runs from the first sample everywhere; and the EDF window's
// gain refuses an entry out of range when the user leaves it.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "../core/PramoFixture.h"
#include "RealFileDialogs.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/OpenCommand.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "support/RealDialogs.h"
#include "support/TestFiles.h"

using namespace pramo;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

constexpr int kEdfEntry = 13; // "European Data Format" in the open dialog's type list

// The shipped example (EDF+C, 12.03.24 09.15.00, records of 1 s holding 500 ECG, 25 Resp and 40
// annotation words, each record's onset "+r") changed as a test needs it: the records `keep` say
// (onsets as written), the reserved field, the start time, the first kept record's onset, the start
// date.
struct ExampleCut {
    std::vector<std::pair<int, int>> keep = {{0, 1800}}; // [from, to) record ranges
    std::string reserved = "EDF+C";
    std::string time;       // empty: as shipped
    std::string firstOnset; // empty: as written
    std::string date = "";  // empty: as shipped
};

std::string exampleCut(const ExampleCut& c) {
    const std::string all = readFile(VX_ECG_EXAMPLE);
    constexpr std::size_t kHeader = 1024, kRecord = 2 * (500 + 25 + 40), kAnnotation = 2 * (500 + 25);
    EXPECT_EQ(all.size(), kHeader + 1800 * kRecord);
    std::string head = all.substr(0, kHeader), data;
    for (const auto& [from, to] : c.keep)
        data += all.substr(kHeader + from * kRecord, (to - from) * kRecord);
    auto put = [&](std::size_t at, std::size_t width, const std::string& text) {
        std::string f = text;
        f.resize(width, ' ');
        head.replace(at, width, f);
    };
    put(192, 44, c.reserved);
    put(236, 8, std::to_string(data.size() / kRecord));
    if (!c.time.empty()) put(176, 8, c.time);
    if (!c.date.empty()) put(168, 8, c.date);
    if (!c.firstOnset.empty()) {
        std::string tal = c.firstOnset + "\x14\x14";
        tal.resize(80, '\0');
        data.replace(kAnnotation, 80, tal);
    }
    return head + data;
}

class EdfStartClock : public pramo_real_dialogs::RealDialogsFixture<> {
protected:
    void SetUp() override {
        RealDialogsFixture::SetUp();
        std::filesystem::create_directories(prog.file("recs"));
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        f.resize(1280, 800);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        edf = f.findChild<TEdfWindow*>();
        ASSERT_NE(edf, nullptr);
    }
    // File > Open of `path` through the real file dialog; `inWindow` plays the EDF window. A file
    // not taken (refused, or Back) brings the open dialog again, which is cancelled.
    void open(const std::string& path, const std::function<void(TEdfWindow&)>& inWindow, bool taken) {
        testing_support::FileDialogPlay choose{kEdfEntry, path};
        bool again = false;
        real.dialogHandlers = {[&](QDialog& d) {
            auto& w = dynamic_cast<TEdfWindow&>(d);
            w.setResult(0);
            w.show();
            inWindow(w);
            w.hide();
            return w.result();
        }};
        testing_support::playNextFileDialog(choose);
        if (!taken)
            testing_support::waitUntil(
                "the open dialog again",
                [&] {
                    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    return choose.seen && d && d->isVisible();
                },
                [&] {
                    again = true;
                    qobject_cast<QFileDialog*>(QApplication::activeModalWidget())->reject();
                });
        if (form->unsavedBeats()) real.answers = {platform::ui::No};
        form->Open1Click();
        EXPECT_TRUE(choose.seen);
        EXPECT_EQ(again, !taken);
        real.dialogHandlers.clear();
    }

    TEdfWindow* edf = nullptr;
};

} // namespace

// The clock starts at the header's start time plus the first record's onset: in File Info, in the
// RRI file's first line and on the ECG viewer's time axis, whole seconds cut (a first onset of +0.39
// s keeps 09:15:00), the date moved past midnight; a gap's place in an EDF+D refusal counts from the
// first sample too. A start date that does not exist is kept, and Continue says so. Each open reads
// the header once.
TEST_F(EdfStartClock, TheRecordingStartsAtItsFirstSample) {
    struct Case {
        const char* name;
        ExampleCut cut;
        // File Info's start, the RRI file's first line, the ECG viewer's first time label (its axis
        // writes hours and minutes without a leading 0); empty: refused with `refusal`.
        std::string info, rriLine, ecgClock;
        std::string refusal;
        std::string said = ""; // the notice of Continue
    };
    const std::string gapRefusal =
        "The file gap.edf cannot be read.\nThe recording is EDF+ discontinuous (EDF+D): its data records "
        "leave a gap of 300 s after "
        "0:05:00 from its start (09:25:00 by its clock); data record 301 begins at 0:10:00.\nOnly records "
        "that follow "
        "each other without a gap can be read: the beats after the gap would come 300 s too early.";
    const Case cases[] = {
        {"as shipped",
         {{{0, 1800}}, "EDF+C", "", ""},
         "12/03/24       09:15:00",
         "12/03/24\t09:15:00",
         "9:15:00",
         ""},
        {"EDF+C from +300",
         {{{300, 1800}}, "EDF+C", "", ""},
         "12/03/24       09:20:00",
         "12/03/24\t09:20:00",
         "9:20:00",
         ""},
        {"EDF+D from +300",
         {{{300, 1800}}, "EDF+D", "", ""},
         "12/03/24       09:20:00",
         "12/03/24\t09:20:00",
         "9:20:00",
         ""},
        {"EDF+C from +0.39",
         {{{300, 1800}}, "EDF+C", "", "+0.39"},
         "12/03/24       09:15:00.390",
         "12/03/24\t09:15:00",
         "9:15:00",
         ""},
        {"23:58 + 300 s",
         {{{300, 1800}}, "EDF+C", "23.58.00", ""},
         "13/03/24       00:03:00",
         "13/03/24\t00:03:00",
         "0:3:00",
         ""},
        {"EDF+D gap", {{{300, 600}, {900, 1800}}, "EDF+D", "", ""}, "", "", "", gapRefusal},
        {"no 31 February",
         {{{0, 1800}}, "EDF+C", "", "", "31.02.24"},
         "31/02/24       09:15:00",
         "31/02/24\t09:15:00",
         "9:15:00",
         "",
         "The start date \"31/02/24\" was kept as it stands: that date does not exist."},
    };
    WriteStartTimeLine = true;
    ActualTime = true;
    TimeAxisHMS = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = !c.refusal.empty();
        const std::string path = prog.file(refused ? "recs/gap.edf" : "recs/cut.edf");
        writeFile(path, exampleCut(c.cut));
        const int readsBefore = edf->headerReads();
        const std::size_t messages = real.messages.size();
        std::string info;
        bool shown = false;
        open(
            path,
            [&](TEdfWindow& w) {
                shown = true;
                real.dialogHandlers.push_back([&](QDialog& d) {
                    auto& fi = dynamic_cast<TInfoForm&>(d);
                    info = fi.StringGrid1->item(3, 1)->text().toStdString();
                    if (std::string(c.name) == "EDF+C from +0.39") {
                        fi.show();
                        fi.grab().save(QString::fromStdString(testing_support::lookFile("pramo_edf_info_first_onset.png")));
                        fi.hide();
                    }
                    return int(QDialog::Accepted);
                });
                QTest::mouseClick(w.ButtonFI, Qt::LeftButton);
                QTest::mouseClick(w.OKBtn, Qt::LeftButton);
            },
            !refused);
        EXPECT_EQ(edf->headerReads(), readsBefore + 1);
        if (refused) {
            EXPECT_FALSE(shown);
            ASSERT_EQ(real.messages.size(), messages + 1);
            EXPECT_EQ(real.messages.back().text, c.refusal);
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(info, c.info);
        ASSERT_GT(BeatCount, 1000);
        const std::size_t said = c.said.empty() ? 0 : 1;
        for (std::size_t i = messages; i < real.messages.size(); ++i)
            if (i != messages || !said) ADD_FAILURE() << real.messages[i].text;
        ASSERT_EQ(real.messages.size(), messages + said);
        if (said) {
            EXPECT_EQ(real.messages.back().text, c.said);
            EXPECT_EQ(real.messages.back().kind, platform::ui::MsgKind::Information);
        }

        form->button("sbDedi")->click(); // the ECG viewer from the start of the recording
        if (std::string(c.name) == "23:58 + 300 s")
            form->grab().save(QString::fromStdString(testing_support::lookFile("pramo_edf_clock_past_midnight.png")));
        EXPECT_EQ(form->chart(2)->bottomAxis().labelText(EcgViewMinX), c.ecgClock);
        const std::string rri = prog.file("recs/cut.rri");
        // A new file each time: the one of the case before would be asked about.
        std::filesystem::remove(rri);
        real.saveChoices = {platform::ui::FileChoice{rri, 1}};
        form->action("SaveRRFileAs1")->trigger();
        const std::string text = readFile(rri);
        EXPECT_EQ(text.substr(0, text.find_first_of("\r\n")), c.rriLine);
    }
}

// A gain typed into the EDF window and left for another control: a gain out of range ("1e308", which
// passes 1e3 on the way) is refused at once, the focus goes back to it and the preview is drawn at
// the gain before; a gain in range is taken. Continue and Back do their own: one refusal, or none.
TEST_F(EdfStartClock, TheGainIsRefusedWhenLeft) {
    const std::string path = prog.file("recs/example.edf");
    writeFile(path, exampleCut(ExampleCut{}));
    Edf.EcgChannel = 1;
    Edf.ZeroAdjust = 0; // the preview is then the samples times the gain
    struct Case {
        const char* typed;
        const char* leaveBy; // "tab", "Continue" or "Back"
        int refusals;
        double previewGain; // the gain the preview is drawn at after leaving
        bool closed;
    };
    const Case cases[] = {
        {"1e308", "tab", 1, 0.5, false},
        {"2", "tab", 0, 2, false},
        {"1e308", "Continue", 1, 0.5, false},
        {"1e308", "Back", 0, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.leaveBy);
        Edf.EcgGain = 0.5;
        const std::size_t messages = real.messages.size();
        std::vector<double> atStart, atTyped, after;
        bool focused = false, closed = false;
        auto ys = [](TEdfWindow& w) {
            std::vector<double> y;
            const auto& s = *w.Chart1->findSeries("Series1");
            for (std::size_t i = 0; i < s.count(); ++i)
                y.push_back(s.y(i));
            return y;
        };
        open(
            path,
            [&](TEdfWindow& w) {
                // Focus moves only in the active window.
                w.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
                atStart = ys(w);
                w.EDFgainEdit->setFocus(Qt::MouseFocusReason);
                w.EDFgainEdit->selectAll();
                QTest::keyClicks(w.EDFgainEdit, c.typed);
                atTyped = ys(w);
                const std::string by = c.leaveBy;
                if (by == "tab")
                    QTest::keyClick(w.EDFgainEdit, Qt::Key_Tab);
                else
                    QTest::mouseClick(by == "Continue" ? w.OKBtn : w.CancelBtn, Qt::LeftButton);
                after = ys(w);
                if (c.refusals && by == "tab")
                    w.grab().save(QString::fromStdString(testing_support::lookFile("pramo_edf_gain_refused.png")));
                focused = QApplication::focusWidget() == w.EDFgainEdit;
                closed = !w.isVisible() || w.result() != 0;
                if (!closed) QTest::mouseClick(w.CancelBtn, Qt::LeftButton);
            },
            false);
        ASSERT_EQ(real.messages.size(), messages + static_cast<std::size_t>(c.refusals));
        if (c.refusals) {
            EXPECT_EQ(real.messages.back().text, "Invalid GAIN entry!");
            EXPECT_TRUE(focused);
        }
        EXPECT_EQ(closed, c.closed);
        ASSERT_EQ(atStart.size(), after.size());
        ASSERT_FALSE(atStart.empty());
        // The preview is linear in the gain: every point scales by previewGain / 0.5 (the zero line at 0).
        std::size_t differ = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            differ += std::abs(after[i] - atStart[i] * c.previewGain / 0.5) > 1e-9 * (1 + std::abs(after[i]));
        if (!c.closed) {
            EXPECT_EQ(differ, 0u);
        }
        if (std::string(c.typed) == "1e308") {
            EXPECT_NE(atTyped, atStart); // drawn at 1e3 on the way
        }
    }
}
