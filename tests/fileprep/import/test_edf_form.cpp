#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QButtonGroup>
#include <QImage>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "RecordingFixtures.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/DquestWindow.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/InfoRows.h"
#include "platform/chart/Chart.h"
#include "support/EntryRefusal.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

class EdfForm : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        WorkDir = dir.path();
        fixtures::EdfFile e;
        e.records = 12;
        fixtures::EdfSignal ecg;
        ecg.values = fixtures::wave(500 * 12, 400, 20000);
        fixtures::EdfSignal resp = ecg;
        resp.label = "Resp";
        resp.samplesPerRecord = 25;
        e.channels = {ecg, resp};
        SourceFileName = dir.file("rec.edf");
        testing_support::writeFile(SourceFileName, e.bytes());
        Edf = TFormatOptions{};
        Edf.EcgGain = 0.25;
    }
    testing_support::TempDir dir;
};

} // namespace

TEST_F(EdfForm, ShowingPreviewsAndContinueWritesTheSampleFile) {
    testing_support::ScriptedUi ui;
    TEdfWindow form;
    form.FnpEditCh->setText("1");
    form.show();
    EXPECT_TRUE(form.OKBtn->isEnabled());
    EXPECT_EQ(form.LabelSR->text(), "500 Hz");
    EXPECT_EQ(form.LabelNC->text(), "2");
    EXPECT_EQ(RecordingTimeText, "10:20:30");
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(EdfSamplingRate, 500);
    std::vector<int16_t> samples;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), samples, trailer).has_value());
    EXPECT_EQ(samples.size(), 6000u);
    EXPECT_EQ(trailer.Rate, 500);
}

// Continue with a gain that is no number, empty or beyond its range: refused with the gain's
// message and the focus on it; no sample file, the gain in force kept.
TEST_F(EdfForm, ContinueRefusesAGainThatHoldsNoNumber) {
    for (const char* text : {"abc", "", "0", "10001"}) {
        SCOPED_TRACE(text);
        testing_support::ScriptedUi ui;
        TEdfWindow form;
        form.FnpEditCh->setText("1");
        form.show();
        const auto seen = testing_support::typeAndConfirm(form, form.EDFgainEdit, text, form.OKBtn, ui);
        testing_support::expectRefused(seen, "Invalid GAIN entry!");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Edf.EcgGain, 0.25);
        EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
    }
}

TEST_F(EdfForm, ChannelSpinWrapsAndAFailedConversionKeepsTheWindowOpen) {
    testing_support::ScriptedUi ui;
    TEdfWindow form;
    form.FnpEditCh->setText("7"); // above the signal count: back to 1
    form.show();
    EXPECT_EQ(form.FnpEditCh->text(), "1");
    form.SpinButton1DownClick();
    EXPECT_EQ(form.FnpEditCh->text(), "2");
    form.SpinButton1UpClick();
    EXPECT_EQ(form.FnpEditCh->text(), "1");
    Edf.EcgGain = std::nan(""); // a gain that is no number
    form.OKBtnClick();
    EXPECT_FALSE(form.outcome().ok);
    EXPECT_TRUE(form.isVisible());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
}

// An EDF+ file with its annotation signal between two signals: the channel buttons pass it over, and a
// stored channel naming it is refused with a message and the first signal shown instead.
TEST_F(EdfForm, TheAnnotationSignalIsNeverTheChannel) {
    testing_support::writeFile(SourceFileName, fixtures::edfWithAnnotations().bytes());

    struct Case {
        const char* stored;
        const char* shown;
        bool refused;
    };
    for (const Case& c : {Case{"1", "1", false}, Case{"2", "1", true}, Case{"3", "3", false}}) {
        SCOPED_TRACE(c.stored);
        testing_support::ScriptedUi ui;
        TEdfWindow form;
        form.FnpEditCh->setText(c.stored);
        form.show();
        EXPECT_EQ(form.FnpEditCh->text(), c.shown);
        ASSERT_EQ(ui.messages.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_NE(ui.lastText().find("EDF Annotations"), std::string::npos) << ui.lastText();
        }
        form.hide();
    }

    testing_support::ScriptedUi ui;
    TEdfWindow form;
    form.FnpEditCh->setText("1");
    form.show();
    std::vector<QString> shown;
    for (int i = 0; i < 3; ++i) {
        form.SpinButton1UpClick();
        shown.push_back(form.FnpEditCh->text() + " " + form.LabelCN->text());
    }
    for (int i = 0; i < 3; ++i) {
        form.SpinButton1DownClick();
        shown.push_back(form.FnpEditCh->text() + " " + form.LabelCN->text());
    }
    const std::vector<QString> want = {"3 Resp", "1 ECG", "3 Resp", "1 ECG", "3 Resp", "1 ECG"};
    EXPECT_EQ(shown, want);
    EXPECT_TRUE(ui.messages.empty());
    form.OKBtnClick();
    ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
    EXPECT_EQ(Edf.EcgChannel, 1);
}


// The preview is the reader frame's chart: the same grey ground, zero line and yellow trace as a
// reader of the frame (Dataquest here), so that the trace stands out.
TEST_F(EdfForm, PreviewChartIsTheReaderFramesChart) {
    testing_support::ScriptedUi ui;
    TEdfWindow edf;
    edf.FnpEditCh->setText("1");
    edf.show();
    TDquestWindow frame; // not shown: its chart as built
    for (platform::chart::Chart* c : {edf.Chart1, frame.Chart1}) {
        c->resize(400, 220);
        ASSERT_NE(c->findSeries("Series1"), nullptr);
        ASSERT_NE(c->findSeries("Series2"), nullptr);
    }
    EXPECT_EQ(edf.Chart1->findSeries("Series1")->color(), QColor(Qt::yellow));
    EXPECT_EQ(edf.Chart1->findSeries("Series2")->color(), frame.Chart1->findSeries("Series2")->color());
    EXPECT_EQ(edf.Chart1->findSeries("Series2")->penWidth(), frame.Chart1->findSeries("Series2")->penWidth());
    ASSERT_GT(edf.Chart1->findSeries("Series1")->count(), 0u);
    edf.grab().save(QString::fromStdString(testing_support::screenshotPath("pramo_reader_edf.png")));
    const QImage shown = edf.Chart1->grab().toImage();
    const QImage built = frame.Chart1->grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 3), built.pixelColor(3, 3));
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(93, 93, 93));
    int yellow = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor p = shown.pixelColor(x, y);
            if (p.red() > 200 && p.green() > 200 && p.blue() < 80) ++yellow;
        }
    EXPECT_GT(yellow, 100);
}

// Continue with a start offset that passes midnight: the recording's start date moves to the day of
// the first sample converted; a date whose layout names no order of day and month, or a day that does
// not exist, stays and the window says so. Records of 1 s, offset 10 s: 23:59:55 + 10 s is 00:00:05
// on the next day. A day that does not exist is said also where the date need not move (12:00:00 +
// 10 s), as the RRI file's start line will carry it.
TEST_F(EdfForm, ContinuePastMidnightMovesTheStartDate) {
    const struct {
        const char *date, *wantDate, *notice;
        const char* time = "23.59.55";
        const char* wantTime = "00:00:05";
    } cases[] = {
        {"31.12.23", "01/01/24", ""},
        {"28.02.24", "29/02/24", ""},
        // EDF writes its date day first, also where no number is above 12.
        {"05.03.24", "06/03/24", ""},
        {"31.02.24", "31/02/24", "The start date \"31/02/24\" was kept as it stands: that date does not exist.",
         "12.00.00", "12:00:10"},
        {"00.00.00", "00/00/00", "The start date \"00/00/00\" was kept as it stands: that date does not exist.",
         "12.00.00", "12:00:10"},
        {"99.99.99", "99/99/99", "The start date \"99/99/99\" was kept as it stands: that date does not exist.",
         "12.00.00", "12:00:10"},
        {"12.03.24", "12/03/24", "", "12.00.00", "12:00:10"},
        // EDF has no placeholder date.
        {"00.00.00", "00/00/00",
         "The start date \"00/00/00\" was kept as it stands: that date does not exist, so it could not be "
         "moved on by 1 day to the day of the start time written beside it."},
        {"29.02.23", "29/02/23",
         "The start date \"29/02/23\" was kept as it stands: that date does not exist, so it could not be "
         "moved on by 1 day to the day of the start time written beside it."},
        // EDF's two-digit years name 1985-2084: "01/01/85" would be 1985.
        {"31.12.84", "31/12/84",
         "The start date \"31/12/84\" was kept as it stands: its two-digit year names only the years 1985 to "
         "2084, so it could not be moved on by 1 day to the day of the start time written beside it."},
        {"12-03-24", "12-03-24",
         "The start date \"12-03-24\" was kept as it stands: its layout does not show which number is the "
         "day, "
         "the month and the year, so it could not be moved on by 1 day to the day of the start time written "
         "beside it."},
    };
    LongTimePrecise() = false; // as no information window has switched it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        fixtures::EdfFile e;
        e.records = 12;
        e.date = c.date;
        e.time = c.time;
        fixtures::EdfSignal ecg;
        ecg.values = fixtures::wave(500 * 12, 400, 20000);
        e.channels = {ecg};
        testing_support::writeFile(SourceFileName, e.bytes());
        Edf.Offset = 10;
        testing_support::ScriptedUi ui;
        TEdfWindow form;
        form.FnpEditCh->setText("1");
        form.show();
        form.OKBtnClick();
        ASSERT_TRUE(form.outcome().ok) << form.outcome().error;
        EXPECT_EQ(RecordingDateText, c.wantDate);
        EXPECT_EQ(RecordingTimeText, c.wantTime);
        if (*c.notice) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.notice);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        }
    }
}
