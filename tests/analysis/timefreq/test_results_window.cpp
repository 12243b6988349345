// The results window inside a main window of the long-term edition: its settings grid, its table,
// the RR/HR switch, the band switches, saving, copying and the printed pages.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <gtest/gtest.h>

#include "analysis/core/ConstantRecord.h"
#include "analysis/core/MainFormFixture.h"
#include "analysis/core/Services.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeqCalc.h"
#include "analysis/timefreq/FFTres.h"
#include "platform/report/Render.h"
#include "platform/ui/TextGrid.h"

using namespace tavrin;
using testing_support::readFile;

namespace {

// How often `word` stands in `text` between white space or at either end.
std::size_t wordCount(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    std::size_t n = 0;
    // Only a whole token counts, so "10:05:00" inside a longer run of characters scores nothing. A
    // repeated token adds one each time.
    for (std::string token; in >> token;)
        n += token == word;
    return n;
}

// Lets queued events run and then forces the deferred deletions, which processEvents alone can
// leave pending. Several rounds are made because handling an event or deleting a widget may post
// further events.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Each test gets its own main window, and the analysis state is global, so a test first calls
// record(), then changes the options it cares about, then calls open().
class ResultsWindowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        RegisterResultsWindow();
        main = std::make_unique<TMainForm>();
        // Messages raised during start-up are dropped, so a test counts only its own.
        ui.messages.clear();
    }
    void TearDown() override {
        // The window has to go before the base fixture tears down. Left to the member's
        // destructor, it would outlive TearDown().
        main.reset();
        MainFormFixture::TearDown();
    }
    // A record of `seconds` with slow and respiratory waves, cut into segments of `length` s.
    void record(int seconds, int length) {
        // Two samples per second: i * 0.5 below is the time in seconds. The 0.08 Hz wave falls
        // into the band from 0.04 to 0.15 Hz, the 0.25 Hz wave into the one from 0.15 to 0.4 Hz.
        DrawConstantRecord(*main, seconds * 2);
        auto& r = Resampled().ResampledRR;
        for (int i = 0; i < seconds * 2; ++i)
            r[static_cast<std::size_t>(i)] = static_cast<float>(1000 + 60 * std::sin(2 * M_PI * 0.08 * i * 0.5) +
                                                                 30 * std::sin(2 * M_PI * 0.25 * i * 0.5));
        // Beats are counted from 1 up to and including BeatCount, unlike the resampled series,
        // which starts at 0.
        auto& b = Beats();
        for (int i = 1; i <= b.BeatCount; ++i) b.BeatRR[i] = 1000.0f + 40.0f * std::sin(i * 0.7f);
        SegmentLength = length;
        // With this step the segments follow each other without overlap: 900 s in segments of 300
        // s give 3.
        SegmentStep = 100;
        MaxSegments = 10000;
        // The transform never asks for more samples than a segment holds: 256 s give 512 samples,
        // 300 s give 600, and a 60 s segment has 120, enough for 64.
        FftPoints = length >= 256 ? 512 : 64;
        SegmentCount = CountTimeSegments(length);
        for (int b2 = 0; b2 < 5; ++b2) FrequencyBands.Enabled[b2] = true;
        // Each band's upper edge is the next one's lower edge, so the five bands cover 0 to 0.5 Hz
        // without a gap.
        FrequencyBands.Low = {0, 0.0033, 0.04, 0.15, 0.4};
        FrequencyBands.High = {0.0033, 0.04, 0.15, 0.4, 0.5};
        CommonOptions[14] = 3;
        CommonOptions[15] = 1;
        CommonOptions[168] = 0;
        CommonOptions[169] = 12;
        CommonOptions[71] = 0;
        CommonOptions[240] = 1;
        // Every result column starts switched off. A test must switch on its columns after this
        // call, or they are cleared again.
        for (const TResultsBox& box : ResultsBoxes()) CommonOptions[box.option] = 0;
    }
    // Opens the window by the main window's own button and finds it among the MDI children.
    // Returns null if none appeared, so callers check with ASSERT_NE; the returned pointer is not
    // theirs to delete.
    TFFTresForm* open() {
        EXPECT_TRUE(main->sbResClick()) << ui.lastText();
        settle();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TFFTresForm*>(s->widget())) return w;
        return nullptr;
    }
    std::unique_ptr<TMainForm> main;
};

// Splits at CR LF only, so a lone line feed stays inside its line. A closing CR LF adds no empty
// line, while an unfinished last line is kept: "a\r\nb" and "a\r\nb\r\n" both give two.
std::vector<std::string> crLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    for (std::size_t e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2) lines.push_back(text.substr(p, e - p));
    if (p < text.size()) lines.push_back(text.substr(p));
    return lines;
}

// Writes the report as a PDF and reads it back as text through the pdftotext program, which must
// be on the path. The -layout switch keeps the columns side by side, as wordCount() needs blanks
// between neighbouring cells.
std::string pdfText(const platform::report::Report& r, const std::string& pdf) {
    std::string error;
    EXPECT_TRUE(platform::report::writePdf(r, pdf, 1, &error)) << error;
    const std::string txt = pdf + ".txt";
    const std::string cmd = "pdftotext -layout '" + pdf + "' '" + txt + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return readFile(txt);
}

} // namespace

TEST_F(ResultsWindowTest, SettingsGridAndTableOfThreeSegments) {
    record(900, 300);
    CommonOptions[206] = 1; // Mean
    CommonOptions[234] = 1; // t29 total power
    TFFTresForm* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SGrid2->cell(0, 0), "     Created:        ");
    EXPECT_EQ(w->SGrid2->cell(1, 4), "   3");
    EXPECT_EQ(w->SGrid2->cell(1, 5), "   300 s");
    EXPECT_EQ(w->SGrid2->cell(1, 6), "   None");
    EXPECT_EQ(w->SGrid2->cell(5, 0), "   512");
    EXPECT_EQ(w->SGrid2->cell(5, 2), "   Hanning");
    EXPECT_EQ(w->bandLabel(2)->text().toStdString(), "LF (0.04 Hz to 0.15 Hz)");
    const auto& t = w->table();
    // The time column plus the two chosen results; the five rows are two header rows and three
    // segments.
    ASSERT_EQ(t.cols, 3);
    ASSERT_EQ(t.rows, 5);
    // Cells are addressed by column, then row. A segment is listed at its middle: 0 + 150 for the
    // first, 600 + 150 for the third.
    EXPECT_EQ(w->SGrid1->cell(0, 2), "  150");
    EXPECT_EQ(w->SGrid1->cell(0, 4), "  750");
    EXPECT_EQ(w->SGrid1->cell(1, 0), "Mean RR");
    EXPECT_EQ(w->SGrid1->cell(2, 0), "Tot. Power");
    EXPECT_EQ(w->SGrid1->fixedRowColor(), QColor(222, 222, 190));
    EXPECT_EQ(w->box("t5")->text().toStdString(), "Std. Dev (ms)");

    // HR: captions, the statistics cells with three decimals, the table's quantity.
    w->button("sbHR")->click();
    EXPECT_EQ(RriHrMode, 2);
    EXPECT_EQ(w->box("t1")->text().toStdString(), "Mean HR (bpm)");
    EXPECT_EQ(w->SGrid1->cell(1, 0), "Mean HR");
    EXPECT_EQ(w->SGrid1->cell(1, 1), "(bpm)");
    char sdann[64];
    // The expected text is built from the computed statistic, so the check covers unit and format
    // without fixing a number.
    std::snprintf(sdann, sizeof sdann, "   %.3f bpm", TimeDomainStats.StatSDANN[2]);
    EXPECT_EQ(w->SGrid2->cell(3, 0), sdann);
    EXPECT_NE(w->SGrid2->cell(3, 3).find(" ms"), std::string::npos); // SD1 stays in ms

    // ct0 off: grey header rows, stored in option 240.
    w->box("ct0")->click();
    EXPECT_EQ(CommonOptions[240], 0);
    EXPECT_EQ(w->SGrid1->fixedRowColor(), QColor(218, 218, 218));
}

TEST_F(ResultsWindowTest, DisabledBandHasNoColumns) {
    record(900, 300);
    // The boxes are switched on first, so that the zeros checked below prove that opening the
    // window cleared them.
    for (int n = 218; n <= 221; ++n) CommonOptions[n] = 1; // the VLF boxes t13..t16
    FrequencyBands.Enabled[1] = false;
    TFFTresForm* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SGrid2->cell(5, 4), "   VLF Band Disabled");
    EXPECT_EQ(w->bandLabel(1)->text().toStdString(), "VLF Band Disabled");
    for (const char* n : {"t13", "t14", "t15", "t16"}) {
        EXPECT_FALSE(w->box(n)->isChecked()) << n;
        EXPECT_FALSE(w->box(n)->isEnabled()) << n;
    }
    for (int n = 218; n <= 221; ++n) EXPECT_EQ(CommonOptions[n], 0) << n;
    // Only the time column is left.
    EXPECT_EQ(w->table().cols, 1);
}

TEST_F(ResultsWindowTest, SameSettingsGiveTheTimeFrequencyRows) {
    record(1800, 300);
    CommonOptions[14] = 1;
    CommonOptions[15] = 2;
    CommonOptions[168] = 1;
    CommonOptions[169] = 3;
    CommonOptions[71] = 4000; // 0.04 Hz
    ASSERT_NE(open(), nullptr);
    // Both runs write the same global, so the window's result is copied before the second run.
    // Clearing the global then keeps old values from passing as new ones.
    const TSegmentSpectra mine = SegmentSpectra;
    SegmentSpectra = TSegmentSpectra{};
    // The time-frequency window's run with the settings it reads from the same options.
    TSegmentSpectrumSettings s;
    s.spectrumKind = CommonOptions[14];
    s.windowPosition = CommonOptions[15];
    s.smoothing = CommonOptions[168] == 1;
    s.smoothIndex = CommonOptions[169];
    s.nuLowLimit = CommonOptions[71] / 100000.0;
    const TSegmentRun run = RunSegmentSpectra(s);
    // 1800 s in segments of 300 s.
    ASSERT_EQ(run.Count, 6);
    // Segments count from 1, bands from 0. The values are compared exactly, since the same input
    // and settings must give identical numbers.
    for (int seg = 1; seg <= 6; ++seg) {
        for (int b = 0; b < 5; ++b) {
            EXPECT_EQ(mine.BandPower[b][seg], SegmentSpectra.BandPower[b][seg]);
            EXPECT_EQ(mine.BandPowerNU[b][seg], SegmentSpectra.BandPowerNU[b][seg]);
            EXPECT_EQ(mine.BandPeakFreq[b][seg], SegmentSpectra.BandPeakFreq[b][seg]);
        }
        EXPECT_EQ(mine.TotalPower[seg], SegmentSpectra.TotalPower[seg]);
    }
    // Guards against two equally empty results: the 0.08 Hz wave must leave power in this band.
    EXPECT_GT(mine.BandPower[2][1], 0);
}

TEST_F(ResultsWindowTest, SaveKindsCopyAndAFailedSave) {
    record(900, 300);
    CommonOptions[206] = 1;
    TFFTresForm* w = open();
    ASSERT_NE(w, nullptr);
    testing_support::TempDir out;

    // The chosen kind decides the extension: kind 2 turns res.dat into res.txt.
    ui.saveChoices.push_back(platform::ui::FileChoice{out.file("res.dat"), 2});
    w->SbSaveAsClick();
    const auto lines = crLfLines(readFile(out.file("res.txt")));
    // 24 lines of settings, one empty line, then two header rows and three segments.
    ASSERT_EQ(lines.size(), 24u + 1 + 5);
    EXPECT_EQ(lines[8].substr(0, 21), "     SDANN:          ");
    EXPECT_EQ(lines[16].substr(0, 21), "     FFT Data Points:");
    EXPECT_EQ(lines[24], "");
    EXPECT_EQ(lines[25], "Time\tMean RR\t");
    // Every cell ends with a tab, the last one in a row too.
    for (std::size_t i = 25; i < lines.size(); ++i) EXPECT_EQ(lines[i].back(), '\t');
    EXPECT_EQ(CommonOptions[255], 2);
    EXPECT_TRUE(w->action("extTableTXT1")->isChecked());

    ui.saveChoices.push_back(platform::ui::FileChoice{out.file("res.xls"), 4});
    w->SbSaveAsClick();
    EXPECT_TRUE(std::filesystem::exists(out.file("res.csv")));
    EXPECT_FALSE(std::filesystem::exists(out.file("res.xls")));
    EXPECT_TRUE(w->action("ExcelTableCSV1")->isChecked());

    // The kind's extension typed in capitals stays so.
    ui.saveChoices.push_back(platform::ui::FileChoice{out.file("res.TXT"), 1});
    w->SbSaveAsClick();
    // res.txt, res.csv and res.TXT are three files only where the file system tells capitals from
    // small letters.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 3);
    EXPECT_TRUE(std::filesystem::exists(out.file("res.TXT")));

    ui.saveChoices.push_back(platform::ui::FileChoice{out.file("plain"), 1});
    w->SbSaveAsClick();
    w->sbCopyClick();
    // The clipboard holds Unicode text, so it is converted to the file's encoding before the bytes
    // are compared.
    EXPECT_EQ(platform::ui::toAnsi(QGuiApplication::clipboard()->text()), readFile(out.file("plain.txt")));

    // A folder that takes no files: a message, no file anywhere, nothing in the program folder.
    const auto before = std::distance(std::filesystem::directory_iterator(prog.path()), {});
    ui.messages.clear();
    // No file can be created in /proc, whatever rights the test runs with.
    ui.saveChoices.push_back(platform::ui::FileChoice{"/proc/vx_table.txt", 1});
    w->SbSaveAsClick();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("/proc/vx_table.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(prog.path()), {}), before);

    // The menu's family decides what the dialog proposes next.
    w->action("extTableTXT1")->trigger();
    EXPECT_EQ(CommonOptions[255], 1);
    EXPECT_FALSE(w->action("ExcelTableCSV1")->isChecked());
}

TEST_F(ResultsWindowTest, FourteenColumnsWarnAndPrintThirteen) {
    record(900, 300);
    for (int n = 206; n <= 218; ++n) CommonOptions[n] = 1; // 13 result columns + time
    TFFTresForm* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->table().cols, 14);
    ui.answers = {platform::ui::Cancel};
    EXPECT_FALSE(w->ColumnCheck());
    EXPECT_EQ(ui.lastText(), "Number of Column is 14 !\r\nYou can print only 13 Column!");
    ui.answers = {platform::ui::Ignore};
    EXPECT_TRUE(w->ColumnCheck());
    const auto r = w->PrintPages();
    int memos = 0;
    // Items of other kinds give a null pointer here. The rfind() call at position 0 tests for the
    // name's prefix, and the two names left out are not counted as columns.
    for (const auto& item : r.pages[0].items)
        if (auto* m = std::get_if<platform::report::Memo>(&item); m && m->name.rfind("QRMemo", 0) == 0 &&
                                                                     m->name != "QRMemo13" && m->name != "QRMemo14")
            ++memos;
    EXPECT_EQ(memos, 13);
    // A cancelled warning leaves the preview usable.
    ui.answers = {platform::ui::Cancel};
    w->sbPreviewClick();
    // The flag must be released on the cancelled path too, or it would still be set at the next
    // preview.
    EXPECT_FALSE(PreviewBusyAR);
}

TEST_F(ResultsWindowTest, EveryRowPrintedOnceOnNumberedPages) {
    testing_support::TempDir out;
    for (int format : {0, 1}) {
        for (int segments : {45, 100, 400}) {
            // The old window is destroyed first. Assigning the new one directly would build it
            // while the old one still exists.
            main.reset();
            main = std::make_unique<TMainForm>();
            record(segments * 60, 60);
            ReportFormat = format;
            // Times from 10:00:00 on never meet the tachogram's value labels.
            RecordingStartTime = 10.0 / 24.0;
            TFFTresForm* w = open();
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->table().rows, segments + 2);
            const auto r = w->PrintPages();
            const std::string text = pdfText(r, out.file("t.pdf"));
            for (int j = 0; j < segments; ++j) {
                // The first two rows are headers. The leading blanks are cut off because
                // wordCount() compares bare tokens.
                const std::string cell = w->table().at(0, 2 + j);
                const std::string word = cell.substr(cell.find_first_not_of(' '));
                // A count of 0 means a row lost at a page break, 2 a row printed on both sides of
                // it.
                EXPECT_EQ(wordCount(text, word), 1u) << format << "/" << segments << " " << word;
            }
            const int pages = r.pageCount();
            // A single page carries no number; otherwise each page shows its own and the total,
            // such as "Page 2/3".
            if (pages == 1) {
                EXPECT_EQ(text.find("Page "), std::string::npos);
            } else {
                for (int p = 1; p <= pages; ++p)
                    EXPECT_NE(text.find("Page " + std::to_string(p) + "/" + std::to_string(pages)), std::string::npos)
                        << format << "/" << segments;
            }
            // 45 segments may fit on one page; 100 and 400 must run over, so the page break is
            // really tested.
            if (segments > 45) {
                EXPECT_GT(pages, 1);
            }
            // The results window is closed and its deferred deletion carried out before the next
            // round replaces the main window.
            main->mdiArea()->closeAllSubWindows();
            settle();
        }
    }
}
