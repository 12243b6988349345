// The detection stage and the beat editor in the main window: a generated ECG is detected, the editor
// shows arrows on its R peaks, a left click on the ECG inserts a beat and a right click deletes it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "PramoFixture.h"
#include "support/TestFiles.h"
#include "fileprep/core/BeatFile.h"
#include "fileprep/core/SampleFile.h"
#include "platform/chart/Chart.h"

using namespace pramo;

namespace {

std::string shot(const char* name) {
    const std::string d = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(d);
    return d + "/" + name;
}

} // namespace

class EcgView : public PramoFixture {};

TEST_F(EcgView, DetectionOpensTheEditorAndClicksEditTheBeats) {
    TMainForm& f = start();
    f.resize(1400, 900);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    SampleFileName = WorkFile(kSampleFile);
    ASSERT_FALSE(WriteSampleFile(SampleFileName, generatedEcg(), 500));
    SourceFileName = prog.file("record.bin");
    RriOutputDir = prog.path();
    RecordingFormat = rfEdf;
    ApplyDetectorSettingsFor(rfEdf);
    EcgFilterActive = false;
    ShowDetectorGraph = true;
    EcgEditorWindow = 10;
    f.RRDClick();

    ASSERT_EQ(ViewMode, 3);
    EXPECT_TRUE(ViewFlags[3]);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("RR Interval Editor - record.rri"));
    // Learning takes 2 s; beats every 0.8 s after it.
    ASSERT_GT(BeatCount, 65);
    EXPECT_NEAR(BeatRR[5], 800.0, 1e-9);
    // SelectedTime 0 shows the first window, 0 .. 10 s, with an arrow at each beat there.
    EXPECT_NEAR(EcgViewMinX, TMainForm::XOf(0.0), 1e-12);
    EXPECT_NEAR(EcgViewMaxX, TMainForm::XOf(10.0), 1e-12);
    platform::chart::Chart* c2 = f.chart(2);
    // The first beat listed lies at 3.296 s; then one every 0.8 s: 3.296 .. 9.696 s.
    ASSERT_NEAR(BeatTime[0], 3.296, 1e-9);
    EXPECT_EQ(f.series("Series2")->count(), 9u);
    QTest::qWait(200);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(shot("pramo_editor.png"))));

    // A left click halfway between two beats inserts one and splits their interval.
    int32_t k = 0;
    while (BeatTime[std::size_t(k)] < 4.0) ++k;
    const double t0 = BeatTime[std::size_t(k)], t1 = BeatTime[std::size_t(k) + 1];
    const int32_t before = BeatCount;
    const QPoint mid = c2->toPixel(QPointF(TMainForm::XOf((t0 + t1) / 2), 0)).toPoint();
    f.Chart2MouseDown(Qt::LeftButton, mid);
    ASSERT_EQ(BeatCount, before + 1);
    const double inserted = BeatTime[std::size_t(k) + 1];
    EXPECT_NEAR(inserted, (t0 + t1) / 2, 0.01);
    EXPECT_NEAR(BeatRR[std::size_t(k) + 1] + BeatRR[std::size_t(k) + 2], 800.0, 1e-3);
    EXPECT_EQ(f.series("Series3")->count(), std::size_t(BeatCount));
    EXPECT_EQ(f.series("Series2")->count(), 10u);

    // A right click on it deletes it again; the intervals merge back.
    f.Chart2MouseDown(Qt::RightButton, c2->toPixel(QPointF(TMainForm::XOf(inserted + 0.05), 0)).toPoint());
    ASSERT_EQ(BeatCount, before);
    EXPECT_NEAR(BeatRR[std::size_t(k) + 1], 800.0, 1e-3);

    // The viewer ignores clicks.
    ViewFlags[3] = false;
    ViewFlags[4] = true;
    f.Chart2MouseDown(Qt::LeftButton, mid);
    EXPECT_EQ(BeatCount, before);

    // The detector chart as it was left by the run.
    LayoutMode = 0;
    f.Velikost();
    f.chart(3)->show();
    f.chart(3)->raise();
    EXPECT_GT(f.series("Series5")->count(), 60u);
    QTest::qWait(200);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(shot("pramo_detector.png"))));
}

TEST_F(EcgView, ShortSampleFileIsRefusedWithAMessage) {
    TMainForm& f = start();
    SampleFileName = WorkFile(kSampleFile);
    ASSERT_FALSE(WriteSampleFile(SampleFileName, std::vector<int16_t>(1000, 0), 500));
    SourceFileName = prog.file("short.bin");
    RriOutputDir = prog.path();
    RecordingFormat = rfEdf;
    ApplyDetectorSettingsFor(rfEdf);
    f.RRDClick();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "The recording is too short for R-wave detection: it holds fewer than 2048 samples.");
    EXPECT_EQ(BeatCount, 0);
    // No RRI file will be written: the caption names none.
    EXPECT_TRUE(RriFileName.empty());
    EXPECT_EQ(f.windowTitle(), "R-Wave Detector");
}

// ---- Zoom, paging, window lengths, grid, cursor line, viewer, saving ---------------------------

#include <QLabel>
#include <QToolButton>

#include "fileprep/core/Dialogs.h"
#include "platform/ui/NumEdit.h"

namespace {

double axisMin(TMainForm& f) { return f.chart(2)->bottomAxis().minimum(); }
double axisMax(TMainForm& f) { return f.chart(2)->bottomAxis().maximum(); }
bool enabled(TMainForm& f, const char* name) { return f.button(name)->isEnabled(); }

// Plays the one-value dialog: types the entry and presses OK (a refused entry leaves it open, then
// the user cancels).
std::function<int(QDialog&)> enterLength(const char* text, QString* label = nullptr, QString* caption = nullptr) {
    return [=](QDialog& dlg) {
        auto& d = static_cast<TDialgForm&>(dlg);
        if (label) *label = d.Label1->text();
        if (caption) *caption = d.windowTitle();
        d.setResult(QDialog::Rejected);
        d.stevEdit->setText(text);
        d.OKBtnClick();
        return d.result();
    };
}

} // namespace

class EcgCommands : public PramoFixture {
protected:
    TMainForm& run() { return detected(start(), prog.path()); }
};

TEST_F(EcgCommands, ZoomShowsTheMiddleThirdAndUnzoomTheWholeWindow) {
    TMainForm& f = run();
    EXPECT_NEAR(axisMin(f), 10.0, 1e-9);
    EXPECT_NEAR(axisMax(f), 20.0, 1e-9);
    EXPECT_TRUE(enabled(f, "BitBtn1"));
    EXPECT_FALSE(enabled(f, "BitBtn2"));

    // 200 %: each end moves a third of the window towards the other.
    f.BitBtn1Click();
    EXPECT_NEAR(axisMin(f), 10.0 + 10.0 / 3, 1e-9);
    EXPECT_NEAR(axisMax(f), 20.0 - 10.0 / 3, 1e-9);
    EXPECT_TRUE(EcgZoomed);
    EXPECT_FALSE(enabled(f, "BitBtn1"));
    EXPECT_TRUE(enabled(f, "BitBtn2"));
    EXPECT_FALSE(enabled(f, "BitBtn3"));
    EXPECT_FALSE(enabled(f, "BitBtn4"));

    f.BitBtn2Click();
    EXPECT_NEAR(axisMin(f), 10.0, 1e-9);
    EXPECT_NEAR(axisMax(f), 20.0, 1e-9);
    EXPECT_FALSE(EcgZoomed);
    EXPECT_TRUE(enabled(f, "BitBtn1"));
    EXPECT_FALSE(enabled(f, "BitBtn2"));
    EXPECT_TRUE(enabled(f, "BitBtn3"));
    EXPECT_TRUE(enabled(f, "BitBtn4"));

    // A selection on the RR chart reloads the window and clears the zoom.
    f.BitBtn1Click();
    f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(30.0, 800)).toPoint());
    EXPECT_FALSE(EcgZoomed);
    EXPECT_TRUE(enabled(f, "BitBtn1"));
    EXPECT_FALSE(enabled(f, "BitBtn2"));
    EXPECT_TRUE(enabled(f, "BitBtn4"));
    EXPECT_NEAR(axisMax(f) - axisMin(f), 10.0, 1e-9);
}

TEST_F(EcgCommands, PagingMovesTheWindowByHalfItsLengthUpToTheLastBeat) {
    TMainForm& f = run();
    // ">>" (BitBtn4, handled by BitBtn3Click).
    f.button("BitBtn4")->click();
    EXPECT_NEAR(EcgViewMinX, 15.0, 1e-9);
    EXPECT_NEAR(EcgViewMaxX, 25.0, 1e-9);
    EXPECT_NEAR(axisMin(f), 15.0, 1e-9);
    EXPECT_EQ(f.label("Marker1Time")->text(), QStringLiteral("20.0"));
    ASSERT_EQ(f.series("Series7")->count(), 2u);
    EXPECT_NEAR(f.series("Series7")->x(0), 20.0, 1e-9);
    // "<<" back.
    f.button("BitBtn3")->click();
    EXPECT_NEAR(EcgViewMinX, 10.0, 1e-9);
    EXPECT_NEAR(EcgViewMaxX, 20.0, 1e-9);

    // Onwards until the window holds the last beat: ">>" then stays off.
    int pages = 0;
    while (enabled(f, "BitBtn4") && pages < 20) {
        f.button("BitBtn4")->click();
        ++pages;
    }
    EXPECT_FALSE(enabled(f, "BitBtn4"));
    EXPECT_LT(pages, 20);
    EXPECT_GE(EcgViewMaxX, BeatTime[std::size_t(BeatCount - 1)]);
    // The window ends at the last sample at the latest (the four trailer words are no samples).
    EXPECT_LE(EcgWindowStart + 5000, 30000 - 1);
    const double end = EcgViewMaxX;
    f.BitBtn3Click();
    EXPECT_EQ(EcgViewMaxX, end);
}

TEST_F(EcgCommands, WindowLengthDialogRefusesOneAndTwentyOne) {
    TMainForm& f = run();
    QString label, caption = "x";
    for (const char* bad : {"1", "21"}) {
        ui.messages.clear();
        ui.dialogHandlers = {enterLength(bad, &label, &caption)};
        f.ECGWindow1Click();
        ASSERT_EQ(ui.messages.size(), 1u) << bad;
        EXPECT_EQ(ui.messages[0].text, "Invalid entry!\n(Value must be in the range of 2 to 20 s)");
        EXPECT_EQ(EcgEditorWindow, 10);
        EXPECT_NEAR(EcgViewMaxX - EcgViewMinX, 10.0, 1e-9);
    }
    EXPECT_EQ(label, QStringLiteral("ECG Window (s)"));
    EXPECT_TRUE(caption.isEmpty());

    ui.messages.clear();
    ui.dialogHandlers = {enterLength("12")};
    f.ECGWindow1Click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(EcgEditorWindow, 12);
    EXPECT_EQ(CfgOptionTable[1][21], 12);
    EXPECT_EQ(CfgOptionTable[3][21], 12);
    EXPECT_NEAR(EcgViewMaxX - EcgViewMinX, 12.0, 1e-9);

    // The viewer's length goes up to 60 s.
    ui.dialogHandlers = {enterLength("61")};
    f.ECGWindow2Click();
    EXPECT_EQ(ui.lastText(), "Invalid entry!\n(Value must be in the range of 2 to 60 s)");
    EXPECT_EQ(EcgViewerWindow, 30);
    ui.dialogHandlers = {enterLength("20")};
    f.ECGWindow2Click();
    EXPECT_EQ(EcgViewerWindow, 20);
    EXPECT_EQ(CfgOptionTable[1][23], 20);
    EXPECT_EQ(CfgOptionTable[3][23], 20);
    EXPECT_EQ(EcgEditorWindow, 12);
}

TEST_F(EcgCommands, GridCursorLineAndRangeOfTwoIdleClicks) {
    TMainForm& f = run();
    platform::chart::Chart* c2 = f.chart(2);
    const bool grid = EcgGridVisible;
    f.Grid2Click();
    EXPECT_EQ(EcgGridVisible, !grid);
    EXPECT_EQ(Opt(74), grid ? 0 : 1);
    EXPECT_EQ(c2->leftAxis().isGridVisible(), !grid);
    EXPECT_EQ(c2->bottomAxis().isGridVisible(), !grid);
    EXPECT_EQ(f.action("Grid2")->isChecked(), !grid);
    f.Grid2Click();
    EXPECT_EQ(EcgGridVisible, grid);

    // The cursor line follows the mouse inside the plot and shows its time.
    const QPoint p = c2->toPixel(QPointF(14.25, 0)).toPoint();
    f.Chart2MouseMove(p);
    EXPECT_EQ(EcgCrosshairX, p.x());
    EXPECT_EQ(f.label("Marker2Time")->text().left(3), QStringLiteral("14."));
    f.Chart2MouseMove(QPoint(0, 0));
    EXPECT_EQ(EcgCrosshairX, -1);

    // A left click that inserts nothing then a right click that deletes nothing leave both samples:
    // their times become the RR chart's range.
    const int32_t beats = BeatCount;
    LastInsertSample = 100; // an earlier idle left click
    const QPoint between = c2->toPixel(QPointF(BeatTime[20] + 0.4, 0)).toPoint();
    f.Chart2MouseDown(Qt::RightButton, between);
    EXPECT_EQ(BeatCount, beats);
    EXPECT_NEAR(RrViewStart, BeatTime[20] + 0.4, 0.05);
    EXPECT_EQ(RrViewEnd, RrViewStart);
}

TEST_F(EcgCommands, ViewerShowsTheEcgWithoutArrowsAndTheRrStrip) {
    TMainForm& f = run();
    f.DediClick();
    EXPECT_EQ(ViewMode, 4);
    EXPECT_TRUE(ViewFlags[4]);
    EXPECT_FALSE(ViewFlags[3]);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ECG Viewer - record.rri"));
    EXPECT_TRUE(f.button("sbDedi")->isChecked());
    EXPECT_FALSE(f.button("SbEDI")->isChecked());
    EXPECT_FALSE(f.action("ECGWindow1")->isEnabled());
    EXPECT_TRUE(f.action("ECGWindow2")->isEnabled());
    EXPECT_TRUE(f.label("Memo2")->isVisible());
    EXPECT_FALSE(f.label("Memo1")->isVisible());
    EXPECT_FALSE(f.panel("EcgZoomButtons")->isVisible());
    EXPECT_NEAR(EcgViewMaxX - EcgViewMinX, 30.0, 1e-9);
    EXPECT_GT(f.series("Series4")->count(), 30u);
    const int32_t beats = BeatCount;
    f.Chart2MouseDown(Qt::LeftButton, f.chart(2)->toPixel(QPointF(EcgViewMinX + 10.2, 0)).toPoint());
    EXPECT_EQ(BeatCount, beats);
    QTest::qWait(200);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(shot("pramo_viewer.png"))));

    // Back to the editor.
    f.EDIClick();
    EXPECT_EQ(ViewMode, 3);
    EXPECT_TRUE(f.button("SbEDI")->isChecked());
    EXPECT_FALSE(f.button("sbDedi")->isChecked());
    EXPECT_TRUE(f.label("Memo1")->isVisible());
    EXPECT_NEAR(EcgViewMaxX - EcgViewMinX, 10.0, 1e-9);
}

// View right after the detection: the ECG of 0 .. 30 s, and the strip on the RR chart marks the same
// stretch (its beats from the first at or after 0 s to the first after 30 s). The beats lie at
// 3.296 + 0.8 k s: 3.296 .. 29.696 inside, 30.496 the first after.
TEST_F(EcgCommands, ViewAfterDetectionShowsTheStretchTheStripMarks) {
    TMainForm& f = detectedAtStart(start(), prog.path());
    f.button("sbDedi")->click();
    ASSERT_EQ(ViewMode, 4);
    EXPECT_NEAR(EcgViewMinX, 0.0, 1e-9);
    EXPECT_NEAR(EcgViewMaxX, 30.0, 1e-9);
    EXPECT_EQ(f.series("FastLineSeries1")->count(), 15001u);
    platform::chart::Series* strip = f.series("Series4");
    ASSERT_EQ(strip->count(), 35u);
    EXPECT_NEAR(strip->x(0), 3.296, 1e-9);
    EXPECT_NEAR(strip->x(33), 29.696, 1e-9);
    EXPECT_NEAR(strip->x(34), 30.496, 1e-9);
    QTest::qWait(200);
    ASSERT_TRUE(f.grab().save(QString::fromStdString(testing_support::lookFile("pramo_view_after_detection.png"))));

    // Wherever the window goes, the strip goes with it: ">>" and a selection near the end.
    auto stripFollows = [&] {
        ASSERT_GE(strip->count(), 2u);
        EXPECT_GE(strip->x(0), EcgViewMinX);
        EXPECT_LE(strip->x(strip->count() - 2), EcgViewMaxX);
        int32_t first = 0;
        while (BeatTime[std::size_t(first)] < EcgViewMinX) ++first;
        EXPECT_NEAR(strip->x(0), BeatTime[std::size_t(first)], 1e-9);
    };
    f.button("BitBtn4")->click();
    EXPECT_NEAR(EcgViewMinX, 15.0, 1e-9);
    stripFollows();
    f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(59.0, 800)).toPoint());
    EXPECT_NEAR(EcgViewMaxX, 29999 / 500.0, 1e-9);
    stripFollows();
    EXPECT_NEAR(strip->x(strip->count() - 1), BeatTime[std::size_t(BeatCount - 1)], 1e-9);
}

// The last window of the recording ends with its last sample and holds only samples: the trailer's
// words (500, 500, 11, 111) are neither drawn nor clickable. Reached by a selection at the end of the
// RR chart and by paging with ">>", in the editor and the viewer.
TEST_F(EcgCommands, TheLastWindowHoldsOnlySamples) {
    TMainForm& f = run();
    const std::vector<int16_t> samples = generatedEcg();
    auto lastWindowIsSamples = [&](int32_t w) {
        platform::chart::Series* ecg = f.series("FastLineSeries1");
        ASSERT_EQ(ecg->count(), std::size_t(w) + 1);
        const std::size_t from = samples.size() - std::size_t(w) - 1;
        EXPECT_EQ(EcgWindowStart, int32_t(from));
        EXPECT_NEAR(EcgViewMaxX, (samples.size() - 1) / 500.0, 1e-9);
        for (std::size_t i = 0; i < ecg->count(); ++i) {
            ASSERT_EQ(ecg->y(i), samples[from + i]) << i;
            ASSERT_NEAR(ecg->x(i), (from + i) / 500.0, 1e-9) << i;
        }
    };
    f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(59.9, 800)).toPoint());
    lastWindowIsSamples(5000);
    // A left click after the last sample inserts nothing: there is nothing there to click.
    const int32_t beats = BeatCount;
    f.Chart2MouseDown(Qt::LeftButton, f.chart(2)->toPixel(QPointF(EcgViewMaxX, 0)).toPoint());
    EXPECT_EQ(BeatCount, beats);

    f.button("sbDedi")->click();
    for (int pages = 0; pages < 20 && f.button("BitBtn4")->isEnabled(); ++pages) f.button("BitBtn4")->click();
    lastWindowIsSamples(15000);
}

TEST_F(EcgCommands, SaveWritesTheEditedSeries) {
    TMainForm& f = run();
    platform::chart::Chart* c2 = f.chart(2);
    int32_t k = 0;
    while (BeatTime[std::size_t(k)] < 12.0) ++k;
    const double t0 = BeatTime[std::size_t(k)], t1 = BeatTime[std::size_t(k) + 1];
    const int32_t before = BeatCount;
    f.Chart2MouseDown(Qt::LeftButton, c2->toPixel(QPointF((t0 + t1) / 2, 0)).toPoint());
    ASSERT_EQ(BeatCount, before + 1);
    // And a false beat removed further on.
    const double gone = BeatTime[std::size_t(k) + 4];
    f.Chart2MouseDown(Qt::RightButton, c2->toPixel(QPointF(gone + 0.05, 0)).toPoint());
    ASSERT_EQ(BeatCount, before);

    ASSERT_EQ(f.FileSave(), TSaveResult::Saved);
    const std::string text = testing_support::readFile(prog.file("record.rri"));
    std::vector<std::pair<double, double>> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        double t = 0, rr = 0;
        if (std::sscanf(text.c_str() + pos, "%lf\t%lf", &t, &rr) == 2) lines.emplace_back(t, rr);
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), std::size_t(before));
    // The inserted beat halves the 800-ms interval; the deleted one leaves a 1600-ms interval.
    EXPECT_NEAR(lines[std::size_t(k) + 1].first, (t0 + t1) / 2 * 1000, 10);
    EXPECT_NEAR(lines[std::size_t(k) + 1].second, 400, 10);
    EXPECT_NEAR(lines[std::size_t(k) + 2].second, 400, 10);
    EXPECT_NEAR(lines[std::size_t(k) + 4].second, 1600, 1e-6);
    EXPECT_NEAR(lines[std::size_t(k) + 4].first, (gone + 0.8) * 1000, 1e-6);
}

TEST_F(EcgCommands, AFaultWhileClosingKeepsTheWindowTheEditsAndTheWorkFiles) {
    TMainForm& f = run();
    const int32_t before = clickBetweenBeatsAfter(f, 12.0);
    ASSERT_EQ(BeatCount, before + 1);
    AutosaveRri = 2;
    SaveSettingsMode = 1;
    const std::string rri = prog.file("record.rri");

    // A fault inside the close handler, before the save question: the window stays after the message.
    FormCloseHook = [] { throw std::runtime_error("autosave stopped"); };
    ui.answers = {platform::ui::Yes};
    ui.messages.clear();
    f.FileExit();
    FormCloseHook = nullptr;
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(ui.texts(),
              (std::vector<std::string>{"Do you wish to exit?",
                                        "Internal error: autosave stopped\nClosing was stopped; the "
                                        "window stays open.\nSave what you need, then "
                                        "close it again."}));
    EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(BeatCount, before + 1);
    EXPECT_TRUE(std::filesystem::exists(WorkFile(kSampleFile)));
    EXPECT_TRUE(std::filesystem::exists(WorkFile(kBeatListFile)));
    EXPECT_FALSE(std::filesystem::exists(rri));

    // The next exit asks the question the fault skipped and writes the edited series.
    ui.answers = {platform::ui::Yes, platform::ui::Yes};
    f.FileExit();
    EXPECT_FALSE(f.isVisible());
    const auto texts = ui.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Save RR Interval File?"), texts.end());
    const std::string text = testing_support::readFile(rri);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), before + 1);
    EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
}

// A save at exit that the user asked for (or that autosave makes) and that did not happen: the RRI
// folder is a file, or an RRI file of that name exists and is not to be replaced. The window stays
// with the edited beats and the work files; the next exit asks, and No quits without saving.
TEST_F(EcgCommands, ASaveAtExitThatDidNotHappenKeepsTheWindowTheEditsAndTheWorkFiles) {
    const std::string keptOpen = "The RR interval file was not saved, so the program stays open.\n"
                                 "Save the beats with Save RR File As, or choose Exit again and answer No "
                                 "to quit without saving them.";
    struct Case {
        const char* what;
        int autosave;
        bool folderIsFile;            // else the RRI file exists and the user keeps it
        std::vector<int> answers;     // after "Do you wish to exit?" Yes
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"asked, folder is a file", 2, true, {platform::ui::Yes},
         {"Save RR Interval File?", "The RRI file @/record.rri could not be written: Not a directory."}},
        {"autosave, folder is a file", 0, true, {},
         {"The RRI file @/record.rri could not be written: Not a directory."}},
        {"asked, existing file kept", 2, false, {platform::ui::Yes, platform::ui::No},
         {"Save RR Interval File?", "RRI file @/record.rri already exists!\n\nDo you want to replace it?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir out;
        const std::string dir = c.folderIsFile ? out.file("plain") : out.path();
        testing_support::writeFile(c.folderIsFile ? dir : dir + "/record.rri", "kept\r\n");
        TMainForm& f = detected(start(), dir);
        const int32_t before = clickBetweenBeatsAfter(f, 12.0);
        ASSERT_EQ(BeatCount, before + 1);
        AutosaveRri = c.autosave;
        SaveSettingsMode = 1;

        ui.messages.clear();
        ui.answers = {platform::ui::Yes};
        ui.answers.insert(ui.answers.end(), c.answers.begin(), c.answers.end());
        f.FileExit();
        EXPECT_TRUE(f.isVisible());
        std::vector<std::string> expected{"Do you wish to exit?"};
        for (std::string t : c.texts) {
            if (const auto at = t.find('@'); at != std::string::npos) t.replace(at, 1, dir);
            expected.push_back(t);
        }
        expected.push_back(keptOpen);
        EXPECT_EQ(ui.texts(), expected);
        EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Warning);
        EXPECT_EQ(BeatCount, before + 1);
        EXPECT_EQ(f.series("Series3")->count(), std::size_t(BeatCount));
        for (const std::string& w : {kSampleFile, kBeatListFile})
            EXPECT_TRUE(std::filesystem::exists(WorkFile(w))) << w;
        EXPECT_FALSE(RriFileName.empty());

        // Exit again: the question comes also after a failed autosave, and No quits without saving.
        ui.messages.clear();
        ui.answers = {platform::ui::Yes, platform::ui::No};
        f.FileExit();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Do you wish to exit?", "Save RR Interval File?"}));
        EXPECT_FALSE(std::filesystem::exists(WorkFile(kSampleFile)));
        EXPECT_EQ(testing_support::readFile(c.folderIsFile ? dir : dir + "/record.rri"), "kept\r\n");
        form.reset();
    }
}

TEST_F(EcgCommands, ASaveRefusedAfterEditingSaysWhyWithoutBlamingTheDetector) {
    TMainForm& f = run();
    ASSERT_GT(LoadedBeatCount, 2);
    ASSERT_EQ(LoadedBeatCount, BeatCount);
    // The series as the editor would leave it with a single beat (its clicks keep both end beats).
    BeatCount = 1;
    const std::string rri = prog.file("record.rri");
    for (const char* command : {"SaveRRFile1", "SaveRRFileAs1"}) {
        SCOPED_TRACE(command);
        ui.messages.clear();
        f.action(command)->trigger();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.lastText(), SaveRefusedText(LoadedBeatCount));
        EXPECT_EQ(ui.lastText().find("threshold"), std::string::npos);
        EXPECT_TRUE(ui.fileRequests.empty());
        EXPECT_FALSE(std::filesystem::exists(rri));
    }
}
