#include <optional>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGraphicsView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "MainFormFixture.h"
#include "analysis/core/DataEditor.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Services.h"
#include "analysis/core/TachoText.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"

using namespace tavrin;

namespace {

// 120 beats of 800 ms with a long beat (1600 ms, index 30) and a short one (400 ms, index 60).
std::vector<double> record() {
    std::vector<double> rr(120, 800);
    rr[30] = 1600;
    rr[60] = 400;
    return rr;
}

void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TDataEditorForm* editorOf(TMainForm& form) {
    for (QMdiSubWindow* sub : form.mdiArea()->subWindowList())
        if (auto* e = qobject_cast<TDataEditorForm*>(sub->widget()))
            if (!e->released()) return e;
    return nullptr;
}

// The beat series as the program must keep it: T[0] = 0, T[i] = T[i-1] + RR[i] / 1000 summed in
// double and kept as a 32-bit float (the file reader's rule, written out here on its own).
void expectConsistentTimes() {
    const TBeatSeries& b = Beats();
    ASSERT_GE(b.BeatCount, 0);
    EXPECT_EQ(b.BeatTime[0], 0.0f);
    float t = 0;
    for (int32_t i = 1; i <= b.BeatCount; ++i) {
        t = static_cast<float>(static_cast<double>(t) + static_cast<double>(b.BeatRR[i]) / 1000.0);
        ASSERT_EQ(b.BeatTime[i], t) << "beat " << i;
    }
}

std::vector<float> beatRR() {
    const TBeatSeries& b = Beats();
    return {b.BeatRR.begin(), b.BeatRR.begin() + b.BeatCount + 1};
}

// Moves a point of the modified series with the drag tool as the mouse does it.
void drag(TDataEditorForm& ed, std::size_t index, double y) {
    platform::chart::Series& s = *ed.Modified();
    auto* view = ed.Chart1->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    QWidget* vp = view->viewport();
    const QPoint from = vp->mapFrom(ed.Chart1, ed.Chart1->toPixel({s.x(index), s.y(index)}).toPoint());
    const QPoint to = vp->mapFrom(ed.Chart1, ed.Chart1->toPixel({s.x(index), y}).toPoint());
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
}

} // namespace

class DataEditorTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        RegisterDataEditorWindow();
        path = writeRecord("rec.rri", record());
    }
    // The tachogram's Zoom dialog told to show `from` to `to` s.
    void zoomTo(TMainForm& form, const char* from, const char* to) {
        ui.dialogHandlers.push_back([from, to](QDialog& d) {
            auto& z = static_cast<TEdZoomDlgForm&>(d);
            z.FromEdit->setText(from);
            z.ToEdit->setText(to);
            z.OKBtnClick();
            return z.result();
        });
        form.sbEdZoomClick();
    }
    // Opens the editor on the loaded record.
    TDataEditorForm* open(TMainForm& form) {
        EXPECT_TRUE(form.sbDataEditorClick());
        return editorOf(form);
    }
    // Exit answered Yes, the offer to save the edits Yes, the save dialog given a new file: what was
    // written there.
    TRriReadResult exitSavingEdits(TMainForm& form) {
        const std::string saved = prog.file("edited.rri");
        ui.answers = {platform::ui::Yes, platform::ui::Yes};
        ui.saveChoices.push_back(platform::ui::FileChoice{saved, 1});
        form.FileExit();
        EXPECT_FALSE(form.isVisible());
        const auto texts = ui.texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Save changes made by Data Editor to RRI file?"),
                  texts.end());
        return ReadRriFile(saved);
    }
    // The automatic panel's parameters.
    static void parameters(TDataEditorForm& ed, const char* k, const char* p, const char* f, bool bySD,
                           bool interpolating) {
        ed.NEdit3->setText(k);
        ed.Nedit1->setText(p);
        ed.NEdit2->setText(f);
        (bySD ? ed.RadioButton2 : ed.RadioButton1)->setChecked(true);
        (interpolating ? ed.Interpolating : ed.Deleting)->setChecked(true);
    }
    std::string path;
};

TEST_F(DataEditorTest, OpensOnTheSelectionWithEveryBeat) {
    TMainForm form({path});
    form.HMS1Click();
    TDataEditorForm* ed = open(form);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->windowTitle(), QString("Data Editor"));
    EXPECT_TRUE(form.chart()->isHidden());
    EXPECT_EQ(ed->Series1->count(), 120u);
    EXPECT_EQ(ed->Series1->y(30), 1600);
    // On an h:m:s axis a beat lies at its time as a fraction of a day.
    EXPECT_NEAR(ed->Series1->x(2), 1.6 / 86400, 1e-11);
    EXPECT_TRUE(ed->Series1->isVisible());
    EXPECT_FALSE(ed->Series3->isVisible());
    EXPECT_EQ(ed->Label7->text(), QString(" 120 "));
    EXPECT_DOUBLE_EQ(ed->Chart1->bottomAxis().minimum(), SelStart / 86400);
    EXPECT_DOUBLE_EQ(ed->Chart1->bottomAxis().maximum(), SelEnd / 86400);
    EXPECT_EQ(ed->Chart1->bottomAxis().title(), "Time (h:m:s)");
    EXPECT_EQ(ed->Chart1->leftAxis().title(), "RR Interval (ms)");
    EXPECT_FALSE(ed->button("sbUndoLast")->isEnabled());
    EXPECT_FALSE(ed->button("SpeedButton2")->isEnabled());

    // Points and value labels only on short ranges: 45 s shows points, 25 s labels too.
    EXPECT_FALSE(ed->EditorPointsVisible);
    ed->Chart1->zoomX(10 / 86400.0, 55 / 86400.0);
    EXPECT_TRUE(ed->EditorPointsVisible);
    EXPECT_FALSE(ed->EditorMarksVisible);
    EXPECT_TRUE(ed->Series1->pointsVisible());
    ed->Chart1->zoomX(10 / 86400.0, 35 / 86400.0);
    EXPECT_TRUE(ed->EditorMarksVisible);
    ed->SbUnzoomClick();
    EXPECT_FALSE(ed->EditorPointsVisible);

    ed->Grid1Click();
    EXPECT_EQ(CommonOptions[106], ed->EditorGridVisible ? 1 : 0);
    EXPECT_EQ(ed->Chart2->leftAxis().isGridVisible(), ed->EditorGridVisible);
}

TEST_F(DataEditorTest, DraggedBeatIsWrittenBackOnlyAfterAccept) {
    TMainForm form({path});
    form.Seconds1Click();
    const double endBefore = RecordEnd;
    form.show();
    TDataEditorForm* ed = open(form);
    ASSERT_NE(ed, nullptr);
    settle();
    ed->Chart1->zoomX(20, 35);
    settle();
    drag(*ed, 30, 800);
    ASSERT_NEAR(ed->Series1->y(30), 800, 15);
    ed->Series1->setPointY(30, 800);

    // Accept makes original and modified the same; Undo Last returns there after a further drag.
    ed->sbAcceptClick();
    EXPECT_EQ(ed->Series4->y(30), 800);
    EXPECT_EQ(ed->Series1->y(30), 800);
    EXPECT_NEAR(ed->Series1->x(31), 24.8, 1e-4); // beat 31 now 0.8 s earlier (hand calculation)
    EXPECT_TRUE(ed->button("sbUndoLast")->isEnabled());
    ed->sbUndoLastClick();
    EXPECT_FALSE(ed->button("sbUndoLast")->isEnabled());
    ed->Series1->setPointY(25, 700);
    ed->DragPointMoved(25, 700);
    EXPECT_TRUE(ed->button("sbUndoLast")->isEnabled());
    ed->sbUndoLastClick();
    EXPECT_EQ(ed->Series1->y(25), 800);
    EXPECT_EQ(Beats().BeatRR[30], 1600.0f); // nothing reaches the record before "Use changes"

    ed->btCloseClick();
    settle();
    EXPECT_EQ(editorOf(form), nullptr);
    EXPECT_EQ(Beats().BeatCount, 119);
    EXPECT_EQ(Beats().BeatRR[30], 800.0f);
    EXPECT_EQ(Beats().BeatRR[25], 800.0f);
    expectConsistentTimes();
    EXPECT_TRUE(DataEdited);
    EXPECT_FALSE(form.chart()->isHidden());
    EXPECT_EQ(form.mdiArea()->subWindowList().size(), 0);
    // The tachogram shows the resampled edited series: the record is 0.8 s shorter.
    EXPECT_NEAR(RecordEnd, endBefore - 0.8, 0.5);
    EXPECT_EQ(form.chart()->findSeries("Series1")->count(), std::size_t(Resampled().ResampledCount));
}

TEST_F(DataEditorTest, NothingAcceptedWritesNothing) {
    TMainForm form({path});
    form.Seconds1Click();
    const std::vector<float> before = beatRR();
    TDataEditorForm* ed = open(form);
    ed->Series1->setPointY(30, 800);
    ed->DragPointMoved(30, 800);
    ed->btCloseClick();
    settle();
    EXPECT_EQ(beatRR(), before);
    EXPECT_FALSE(DataEdited);

    // Undo All after an accept: again nothing accepted.
    ed = open(form);
    ed->Series1->setPointY(30, 800);
    ed->sbAcceptClick();
    ed->sbUndoAllClick();
    EXPECT_EQ(ed->Series1->y(30), 1600);
    ed->btCloseClick();
    settle();
    EXPECT_EQ(beatRR(), before);
    EXPECT_FALSE(DataEdited);
}

TEST_F(DataEditorTest, AutomaticDeletingShortensTheRecord) {
    TMainForm form({path});
    form.Seconds1Click();
    TDataEditorForm* ed = open(form);
    ed->sbAutomaticClick();
    EXPECT_TRUE(EditAutoMode);
    EXPECT_FALSE(ed->Chart2->isHidden());
    EXPECT_TRUE(ed->Panel3->isHidden());
    parameters(*ed, "5", "20", "1.5", false, false);
    ed->SpeedButton4Click();
    // 1600 > 960 and 400 < 640 (limits of 800 +- 20 %): two beats out of 120, 2 * 100 div 120 = 1.
    EXPECT_EQ(ed->EditorCorrectedCount, 2);
    EXPECT_EQ(ed->Label8->text(), QString(" 2 (1%) "));
    EXPECT_EQ(ed->Series7->count(), 118u);
    EXPECT_FALSE(ed->button("SpeedButton4")->isEnabled());
    EXPECT_TRUE(ed->button("SpeedButton2")->isEnabled());
    // Every later beat moves earlier by the deleted interval: beat 31 is now beat 30 at 30 x 0.8 s.
    EXPECT_NEAR(ed->Series7->x(30), 24.0, 1e-4);
    EXPECT_EQ(EditBeatCount, 5);

    ed->SpeedButton2Click();
    EXPECT_EQ(ed->Series1->count(), 118u);
    EXPECT_EQ(ed->Series4->y(59), 800);
    EXPECT_TRUE(ed->button("SpeedButton4")->isEnabled());
    ed->btCloseClick();
    settle();
    EXPECT_EQ(Beats().BeatCount, 117);
    for (float v : beatRR())
        ASSERT_EQ(v, 800.0f);
    expectConsistentTimes();
    EXPECT_FALSE(AnalysisDone[adTimeDomainStats]);
}

TEST_F(DataEditorTest, HeartRateInterpolationKeepsUntouchedBeatsExactly) {
    TMainForm form({path});
    form.Seconds1Click();
    form.ShowHRClick();
    ASSERT_EQ(RriHrMode, 2);
    const std::vector<float> before = beatRR();
    TDataEditorForm* ed = open(form);
    EXPECT_TRUE(ed->Series3->isVisible());
    EXPECT_DOUBLE_EQ(ed->Series3->y(30), 37.5);
    EXPECT_EQ(ed->Chart1->leftAxis().title(), "Heart Rate (bpm)");
    ed->sbAutomaticClick();
    parameters(*ed, "5", "20", "1.5", false, true);
    ed->SpeedButton4Click();
    // 37.5 and 150 bpm lie outside 60 .. 90 bpm; each becomes (75 + 75) / 2 = 75 bpm = 800 ms.
    EXPECT_EQ(ed->EditorCorrectedCount, 2);
    EXPECT_EQ(ed->Series9->count(), 120u);
    EXPECT_DOUBLE_EQ(ed->Series9->y(60), 75);
    ed->SpeedButton2Click();
    ed->btCloseClick();
    settle();
    std::vector<float> expected = before;
    expected[30] = expected[60] = 800.0f;
    EXPECT_EQ(beatRR(), expected);
    expectConsistentTimes();
}

TEST_F(DataEditorTest, ApplyRefusesFieldsOutOfRange) {
    TMainForm form({path});
    form.Seconds1Click();
    TDataEditorForm* ed = open(form);
    ed->sbAutomaticClick();
    struct Case {
        const char *k, *p, *f;
        const char* text;
    } cases[] = {
        {"1", "101", "9",
         "Invalid entry!\r\nNumber of the normal preceeding RRI's must be between 2 and 255."},
        {"256", "20", "1.5",
         "Invalid entry!\r\nNumber of the normal preceeding RRI's must be between 2 and 255."},
        {"20", "0", "1.5",
         "Invalid entry!\r\n% of the mean of the preceeding RRI's must be between 1 and 100."},
        {"20", "20", "5.1", "Invalid entry!\r\nSD of the normal preceeding RRI's must be between 0.1 and 5."},
        {"20", "20", "x", "Invalid entry!\r\nSD of the normal preceeding RRI's must be between 0.1 and 5."},
    };
    const uint8_t storedK = EditBeatCount;
    for (const auto& c : cases) {
        parameters(*ed, c.k, c.p, c.f, true, true);
        ui.messages.clear();
        ui.beeps.clear();
        ed->SpeedButton4Click();
        ASSERT_EQ(ui.messages.size(), 1u) << c.k << c.p << c.f;
        EXPECT_EQ(ui.lastText(), c.text);
        EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Information);
        EXPECT_EQ(ui.beeps.size(), 1u);
        EXPECT_EQ(ed->Series7->count(), 0u);
        EXPECT_TRUE(ed->button("SpeedButton4")->isEnabled());
        EXPECT_FALSE(ed->button("SpeedButton2")->isEnabled());
    }
    // A refused field is not stored, also not by "Use changes"; the valid ones are.
    parameters(*ed, "300", "35", "2.5", true, true);
    ed->btCloseClick();
    settle();
    EXPECT_EQ(EditBeatCount, storedK);
    EXPECT_EQ(EditPercent, 35);
    EXPECT_EQ(EditSDFactor, 2.5);
    EXPECT_EQ(EditIdentification, 1);
    EXPECT_EQ(EditCorrection, 1);
}

TEST_F(DataEditorTest, UseChangesInAutomaticModeKeepsAcceptedManualEdits) {
    TMainForm form({path});
    form.Seconds1Click();
    TDataEditorForm* ed = open(form);
    // An Apply made before a manual accept is out of date afterwards.
    ed->sbAutomaticClick();
    parameters(*ed, "5", "20", "1.5", false, false);
    ed->SpeedButton4Click();
    ASSERT_EQ(ed->Series7->count(), 118u);
    ed->sbManualClick();
    ed->Series1->setPointY(10, 900);
    ed->sbAcceptClick();
    ed->sbAutomaticClick();
    EXPECT_FALSE(ed->button("SpeedButton2")->isEnabled());
    EXPECT_EQ(ed->Series7->count(), 0u);
    ed->btCloseClick();
    settle();
    EXPECT_EQ(Beats().BeatCount, 119);
    EXPECT_EQ(Beats().BeatRR[10], 900.0f);
    EXPECT_EQ(Beats().BeatRR[30], 1600.0f);
    expectConsistentTimes();
}

TEST_F(DataEditorTest, CancelReloadsUnlessEarlierEditsWereUsed) {
    TMainForm form({path});
    form.Seconds1Click();
    TDataEditorForm* ed = open(form);
    ed->Series1->setPointY(30, 800);
    ed->sbAcceptClick();
    // The file changed meanwhile: Cancel reads it again.
    std::vector<double> other = record();
    other[5] = 700;
    writeRecord("rec.rri", other);
    ed->btCancelClick();
    settle();
    EXPECT_EQ(editorOf(form), nullptr);
    EXPECT_FALSE(form.chart()->isHidden());
    EXPECT_EQ(Beats().BeatRR[5], 700.0f);
    EXPECT_EQ(Beats().BeatRR[30], 1600.0f);
    EXPECT_FALSE(DataEdited);

    // Changes already used stay when a later session is cancelled; the file is not read.
    ed = open(form);
    ed->Series1->setPointY(30, 800);
    ed->sbAcceptClick();
    ed->btCloseClick();
    settle();
    writeRecord("rec.rri", record());
    ed = open(form);
    ed->btCancelClick();
    settle();
    EXPECT_EQ(Beats().BeatRR[30], 800.0f);
    EXPECT_EQ(Beats().BeatRR[5], 700.0f);
    EXPECT_TRUE(DataEdited);
}

TEST_F(DataEditorTest, ClosingOffersToSaveTheEditedBeats) {
    TMainForm form({path});
    form.Seconds1Click();
    form.show();
    TDataEditorForm* ed = open(form);
    ed->Series1->setPointY(30, 800);
    ed->sbAcceptClick();
    // Exit from the editor: the accepted beats go into the record before the exit question.
    ui.answers = {platform::ui::No};
    ed->SbExitClick();
    settle();
    EXPECT_EQ(ui.lastText(), "Do you wish to exit?");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(editorOf(form), nullptr);
    EXPECT_EQ(Beats().BeatRR[30], 800.0f);
    EXPECT_TRUE(DataEdited);

    const TRriReadResult back = exitSavingEdits(form);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.Content.RR.size(), 120u);
    EXPECT_EQ(back.Content.RR[30], 800.0f);
    EXPECT_EQ(back.Content.Time[119], Beats().BeatTime[119]);
}

TEST_F(DataEditorTest, AFaultWhileClosingKeepsTheWindowAndTheEditedBeats) {
    TMainForm form({path});
    form.Seconds1Click();
    form.show();
    TDataEditorForm* ed = open(form);
    ed->Series1->setPointY(30, 800);
    ed->sbAcceptClick();
    ed->btCloseClick();
    settle();
    const std::string onDisk = testing_support::readFile(path);

    // A fault inside the close handler, before the save question: the window stays after the message.
    FormCloseHook = [] { throw std::runtime_error("export stopped"); };
    ui.answers = {platform::ui::Yes};
    ui.messages.clear();
    form.FileExit();
    FormCloseHook = nullptr;
    settle();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(ui.texts(),
              (std::vector<std::string>{"Do you wish to exit?",
                                        "Internal error: export stopped\nClosing was stopped; the "
                                        "window stays open.\nSave what you need, then "
                                        "close it again."}));
    EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Error);
    EXPECT_TRUE(DataEdited);
    EXPECT_EQ(Beats().BeatRR[30], 800.0f);
    EXPECT_EQ(testing_support::readFile(path), onDisk);

    // The next exit asks the question the fault skipped and saves the edited beats.
    const TRriReadResult back = exitSavingEdits(form);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.Content.RR.size(), 120u);
    EXPECT_EQ(back.Content.RR[30], 800.0f);
}

// "Save changes made by Data Editor to RRI file?" Yes, and no file is written: the save dialog
// cancelled, or a name in a folder that is a file. The window stays with the edited beats and nothing
// of the exit has happened (no results row exported); a second Exit answered No quits.
TEST_F(DataEditorTest, AnEditSaveAtExitThatDidNotHappenKeepsTheWindowAndTheEdits) {
    const std::string keptOpen = "The changes made by Data Editor were not saved, so the program stays open.\n"
                                 "Choose Exit again to save them under another name, or answer No to quit "
                                 "without saving them.";
    testing_support::writeFile(prog.file("plain"), "not a folder");
    struct Case {
        const char* what;
        std::optional<platform::ui::FileChoice> choice;
        std::vector<std::string> texts; // between the save question and the warning
    };
    const std::vector<Case> cases = {
        {"save dialog cancelled", std::nullopt, {}},
        {"write refused", platform::ui::FileChoice{prog.file("plain") + "/edited.rri", 1},
         {"Not a directory\n" + prog.file("plain") + "/edited.rri"}},
    };
    int exports = 0;
    RegisterResultsExport([&] { ++exports; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exports = 0;
        TMainForm form({path});
        ExportEnabled = ExportOnExit = true;
        form.Seconds1Click();
        form.show();
        TDataEditorForm* ed = open(form);
        ASSERT_NE(ed, nullptr);
        ed->Series1->setPointY(30, 800);
        ed->sbAcceptClick();
        ed->btCloseClick();
        settle();
        const std::string onDisk = testing_support::readFile(path);

        ui.messages.clear();
        ui.answers = {platform::ui::Yes, platform::ui::Yes};
        ui.saveChoices = {c.choice};
        form.FileExit();
        settle();
        EXPECT_TRUE(form.isVisible());
        std::vector<std::string> expected{"Do you wish to exit?", "Save changes made by Data Editor to RRI file?"};
        expected.insert(expected.end(), c.texts.begin(), c.texts.end());
        expected.push_back(keptOpen);
        EXPECT_EQ(ui.texts(), expected);
        EXPECT_EQ(ui.messages.back().kind, platform::ui::MsgKind::Warning);
        EXPECT_TRUE(DataEdited);
        EXPECT_EQ(Beats().BeatCount, 119);
        EXPECT_EQ(Beats().BeatRR[30], 800.0f);
        EXPECT_FALSE(form.chart()->isHidden());
        EXPECT_EQ(exports, 0);
        EXPECT_EQ(testing_support::readFile(path), onDisk);

        // Exit again, this time without saving: the program quits and the file stays as it was.
        ui.messages.clear();
        ui.answers = {platform::ui::Yes, platform::ui::No};
        form.FileExit();
        settle();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(ui.texts()[1], "Save changes made by Data Editor to RRI file?");
        EXPECT_EQ(exports, 1);
        EXPECT_EQ(testing_support::readFile(path), onDisk);
        EXPECT_TRUE(ui.saveChoices.empty());
    }
    RegisterResultsExport({});
}

TEST_F(DataEditorTest, ZoomOfTheTachogramIsKeptAndEditorOpensOnIt) {
    TMainForm form({path});
    form.Seconds1Click();
    zoomTo(form, "30", "60");
    ASSERT_TRUE(Zoomed);
    TDataEditorForm* ed = open(form);
    EXPECT_DOUBLE_EQ(ed->Chart1->bottomAxis().minimum(), 30);
    EXPECT_DOUBLE_EQ(ed->Chart1->bottomAxis().maximum(), 60);
    EXPECT_TRUE(ed->EditorPointsVisible);
    ed->Series1->setPointY(60, 800);
    ed->sbAcceptClick();
    ed->btCloseClick();
    settle();
    EXPECT_TRUE(Zoomed);
    EXPECT_EQ(ViewStart, 30);
    EXPECT_EQ(ViewEnd, 60);
    EXPECT_EQ(SelStart, 30);
    EXPECT_DOUBLE_EQ(form.chart()->bottomAxis().minimum(), 30);
    EXPECT_DOUBLE_EQ(form.chart()->bottomAxis().maximum(), 60);
    EXPECT_EQ(Beats().BeatRR[60], 800.0f);
}

// A record of 800 ms beats with one of 0 ms at about 79 s: the editor's automatic value axis holds the
// beats it shows. On the whole record it reaches down to the 0 ms beat; zoomed to 30 to 60 s, where
// every beat is 800 ms, it is the tachogram's scale.
TEST_F(DataEditorTest, AutomaticScaleHoldsTheBeatsShown) {
    std::vector<double> rr(120, 800);
    rr[100] = 0;
    TMainForm form({writeRecord("zero beat.rri", rr)});
    form.Seconds1Click();
    ASSERT_EQ(AutoScale, 1);
    ASSERT_EQ(Beats().BeatRR[100], 0.0f);
    TDataEditorForm* ed = open(form);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->Chart1->leftAxis().minimum(), 0);
    ed->btCloseClick();
    settle();

    zoomTo(form, "30", "60");
    ASSERT_TRUE(Zoomed);
    ASSERT_GT(AutoScaleMin, 0);
    ASSERT_LE(AutoScaleMin, 800);
    ASSERT_GE(AutoScaleMax, 800);
    ed = open(form);
    ASSERT_NE(ed, nullptr);
    EXPECT_DOUBLE_EQ(ed->Chart1->bottomAxis().minimum(), 30);
    EXPECT_DOUBLE_EQ(ed->Chart1->leftAxis().minimum(), AutoScaleMin);
    EXPECT_DOUBLE_EQ(ed->Chart1->leftAxis().maximum(), AutoScaleMax);
    ed->btCloseClick();
    settle();
}

TEST_F(DataEditorTest, EventMarkersOnTheBeatTimeBase) {
    testing_support::writeFile(prog.file("rec.ema"), "10000\tSleep\r\n60000\tWake up\r\n");
    TMainForm form({path});
    form.Seconds1Click();
    ShowMarkers = true;
    form.show();
    TDataEditorForm* ed = open(form);
    settle();
    EXPECT_FALSE(ed->SpeedBarMar->isHidden());
    EXPECT_TRUE(ed->button("sbShowMar")->isChecked());
    const QPoint near55 = ed->Chart1->toPixel({55, 900}).toPoint();
    ed->Chart1MouseMove(near55);
    EXPECT_EQ(ed->readout("MarkerNumber"), QString("2/2"));
    EXPECT_EQ(ed->readout("MarkerTime"), QString("60.0"));
    EXPECT_EQ(ed->readout("MarkerText"), QString("Wake up"));
    ed->Chart1MouseMove(QPoint(-5, -5));
    EXPECT_TRUE(ed->readout("MarkerNumber").isEmpty());
    ed->sbShowMarClick();
    EXPECT_FALSE(ShowMarkers);
    EXPECT_TRUE(ed->SpeedBarMar->isHidden());

    // Without a marker file the command only says so.
    MarkerFileExists = false;
    ed->sbShowMarClick();
    EXPECT_EQ(ui.lastText(), "No Event Markers in this file!");
    EXPECT_FALSE(ed->button("sbShowMar")->isChecked());
}

// Options 220, 226 and 229 of the active set: the legend colour, the zoom frame's pen (width 2) and
// its fill. Option colours are 0x00BBGGRR.
TEST_F(DataEditorTest, LegendAndZoomFrameFollowTheOptionSet) {
    TMainForm form({path});
    auto& opt = OptionTable[ActiveOptionSet];
    opt[220] = 0x00FFFF00; // cyan
    opt[226] = 0x000000FF; // red
    opt[229] = 0x0000FF00; // green
    TDataEditorForm* ed = open(form);
    ASSERT_NE(ed, nullptr);
    ed->Opcija();
    EXPECT_EQ(ed->Chart1->legendColor(), QColor(0, 255, 255));
    for (auto* c : {ed->Chart1, ed->Chart2}) {
        EXPECT_EQ(c->zoomFramePen().color(), QColor(255, 0, 0));
        EXPECT_EQ(c->zoomFramePen().width(), 2);
        EXPECT_EQ(c->zoomFrameFill().color(), QColor(0, 255, 0));
        EXPECT_EQ(c->zoomFrameFill().style(), Qt::SolidPattern);
    }
}
