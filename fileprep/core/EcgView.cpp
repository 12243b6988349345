// The detection stage of the main window (band-pass, rate from the trailer, the detector with its live
// chart) and the beat editor beside the ECG: the ECG window around the selected time, the beat arrows,
// insertion with a left click and deletion with a right click.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "fileprep/core/BeatEditor.h"
#include "fileprep/core/BeatFile.h"
#include "fileprep/core/Dialogs.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/RWaveDetector.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "shared/OptionControls.h"

namespace pramo {

namespace chart = platform::chart;

namespace {

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

// Entry point of a detection: derives the file names, filters the samples if asked, resets the
// view to the detection stage and hands over to RR(). A failed filter ends here through
// detectionFailed, and RR() is not reached.
void TMainForm::RRDClick() {
    // A detection ends in the editor, also after the viewer was on screen.
    showEditorPanel();
    const std::string name = fileNameOf(SourceFileName);
    const auto dot = name.rfind('.');
    // Cuts at the last dot only: "a.b.dat" becomes "a.b", and a name without a dot is kept whole.
    RecordName = dot == std::string::npos ? name : name.substr(0, dot);
    RriFileName = JeCD(RriOutputDir + "/" + RecordName + ".rri", true);
    BeatListFileName = WorkFile(kBeatListFile);
    panel("Uvod")->hide();
    panel("Uvod1")->hide();
    FilterScratchFile = WorkFile(kFilteredFile);
    if (EcgFilterActive) {
        platform::ui::BusyCursor busy;
        LayoutMode = 0;
        Velikost();
        chart(3)->show();
        panel7_->setStyleSheet(QStringLiteral("background: yellow; color: blue;"));
        panel7Caption_->setText(QStringLiteral("Wait, filtering data ..."));
        // The size must follow the new text before the move below, which uses width and height to
        // put the notice in the chart's lower right corner.
        panel7_->adjustSize();
        panel7_->move(chart(3)->width() - panel7_->width(), chart(3)->height() - panel7_->height());
        panel7_->show();
        chart(3)->refresh();
        // Lets the notice be painted now; the filter call that follows holds this thread until it
        // is done.
        QApplication::processEvents();
        // Provisional value from the current rate factor. RR() computes it again once the file's
        // trailer has been read.
        SamplesPerMs = RateFactor * 0.5;
        const auto st =
            FilterBeforeDetection(SampleFileName, FilterScratchFile, FilterLowFreq, FilterHighFreq, AdcSamplingRate);
        panel7_->hide();
        if (st.Error) {
            detectionFailed(*st.Error);
            return;
        }
        // A message without an error does not stop the run: the user is told and detection goes
        // on.
        if (!st.Message.empty()) platform::ui::warning(st.Message);
    }
    // One flag is set at a time: 2 during detection, 3 in the beat editor, 4 in the ECG viewer.
    // Entry 0 is not touched here. Later code picks window length, zoom and drawing by these
    // flags.
    for (int i = 1; i <= 4; ++i) ViewFlags[std::size_t(i)] = false;
    ViewFlags[2] = true;
    for (const char* n : {"SbEDI", "sbDedi", "sbPVC", "sbHRT"}) button(n)->setEnabled(false);
    action("HRTCompute1")->setEnabled(false);
    for (int n : {1, 2, 4, 5}) chart(n)->hide();
    action("YScale1")->setEnabled(true);
    action("Grid1")->setEnabled(true);
    for (const char* n : {"Grid2", "ECGWindow1", "ECGWindow2"}) action(n)->setEnabled(false);
    series("Series5")->clear();
    RR();
}

// Puts arrays, charts and commands into the state of no beats. It runs before each detection and
// after a failed one, so nothing on screen or in the menus refers to the series before. The array
// contents stay; BeatCount = 0 is what makes them count as empty.
void TMainForm::forgetBeatSeries() {
    BeatCount = 0;
    LastBeatIndex = -1;
    BeatListEndTime = 0;
    LastBeatListTime = 0;
    for (const char* n : {"Series1", "Series2", "Series3", "Series4", "FastLineSeries1"}) series(n)->clear();
    // The writers and launchers come back with the new series (maliEDI, FileNarisi).
    for (const char* n : {"SaveRRFile1", "SaveRRFileAs1", "Save1", "SaveECGAsTXT1"}) action(n)->setEnabled(false);
    button("SbSaveAs")->setEnabled(false);
    setLaunchersEnabled(false);
    for (const char* n : {"SbEDI", "sbDedi", "sbPVC", "sbHRT"}) {
        button(n)->setEnabled(false);
        button(n)->setChecked(false);
    }
    action("HRTCompute1")->setEnabled(false);
    // A span of 0 hides the time axis as well, since not even a length is known at this point.
    showNoEcg(0);
    enableViewCommands();
}

void TMainForm::enableViewCommands() {
    // The same test as in unsavedBeats and RR(), so buttons and save question agree on what counts
    // as a series.
    const bool beats = HasBeatSeries(BeatRR.data(), BeatCount);
    for (const char* n : {"sbShowMar", "SbZoom", "SbUnzoom"}) button(n)->setEnabled(beats);
    action("ShowMarkers1")->setEnabled(beats);
    // Must follow the setEnabled calls, because it reads the button's enabled state.
    pressMarkersButton();
    setEcgZoomButtons(EcgZoomed);
}

void TMainForm::pressMarkersButton() {
    QToolButton* b = button("sbShowMar");
    // ShowMarkers keeps the user's choice while the button is disabled, and the button shows it
    // pressed again once it is enabled.
    b->setChecked(ShowMarkers && b->isEnabled());
}

// The flag alone is not enough: forgetBeatSeries leaves it set, and only the second test notices
// that the series is gone.
bool TMainForm::unsavedBeats() const { return beatsUnsaved_ && HasBeatSeries(BeatRR.data(), BeatCount); }

// Gate in front of anything that would overwrite the beats. True means go on: nothing to save,
// "No", or "Yes" with a completed save. "Cancel" and a save that did not end in Saved both return
// false, so the beats stay.
bool TMainForm::mayReplaceBeats() {
    if (!unsavedBeats()) return true;
    const int a = platform::ui::message(platform::ui::MsgKind::Confirmation, "Save RR Interval File?",
                                        platform::ui::BtnYes | platform::ui::BtnNo | platform::ui::BtnCancel,
                                        platform::ui::Yes);
    if (a == platform::ui::No) return true;
    return a == platform::ui::Yes && FileSave() == TSaveResult::Saved;
}

// Common exit of the failures in RRDClick, RR() and Data2RR. It clears the state first and reports
// last, so the window already shows no beats when the message appears. Callers return right after
// it.
void TMainForm::detectionFailed(const std::string& why) {
    panel7_->hide();
    forgetBeatSeries();
    series("Series5")->clear();
    // Nothing of this recording can be saved: exit has nothing to offer, the caption names no file.
    RriFileName.clear();
    setWindowTitle(QStringLiteral("R-Wave Detector"));
    platform::ui::error(why);
}

// Runs detection and opens the result in the editor. The order is fixed: forget the old beats,
// settle the sampling rate, write the beat list with Data2RR, load it, then draw, and set the
// commands last from what was found.
void TMainForm::RR() {
    // Until the detector has run, the series in the arrays is the previous recording's.
    forgetBeatSeries();
    action("Clear1")->setEnabled(true);
    ViewMode = 2;
    setWindowTitle(platform::ui::fromShown("R-Wave Detector - " + platform::sys::pathInText(fileNameOf(RriFileName))));
    TSampleFileReader in;
    if (auto err = in.Open(SampleFileName)) {
        detectionFailed(*err);
        return;
    }
    // The word count is 64 bits wide, so it is capped at INT32_MAX instead of wrapping to a
    // negative number. The sample total below is taken from the uncapped count.
    SampleWordCount = static_cast<int32_t>(std::min<int64_t>(in.WordCount(), INT32_MAX));
    const auto rf = RateFactorFor(in.Trailer().Present, in.Trailer().Rate, RecordingFormat, RateFactor, AdcSamplingRate);
    // A trailer takes four words at the end of the file that are not samples: 300004 words with a
    // trailer are 300000 samples.
    const int64_t recordedSamples = in.WordCount() - (in.Trailer().Present ? 4 : 0);
    in.Close();
    if (!rf) {
        detectionFailed("The sample file " + SampleFileName + " gives no valid sampling rate.");
        return;
    }
    // Stored only after the check, so a file without a valid rate leaves the previous factor in
    // place.
    RateFactor = *rf;
    // A factor of 1 means 0.5 samples per ms, which is 500 per second; a factor of 2 means 1000
    // per second.
    SamplesPerMs = 0.5 * RateFactor;
    // WAV recordings skip the detector and go straight to loading. Data2RR has already reported
    // its failure and cleaned up, so a bare return is enough.
    if (RecordingFormat != rfWav && !Data2RR()) return;
    PripraviGrafe();
    FileNalozi();
    for (int i = 1; i <= 4; ++i) ViewFlags[std::size_t(i)] = false;
    ViewFlags[3] = true;
    // Set before maliEDI, whose NaloziSource loads the ECG window for this time.
    SelectedTime = 0;
    maliEDI();
    // An empty series has no extremes to ask for, so both limits become 0.
    BeatRrMin = series("Series1")->count() ? series("Series1")->minY() : 0;
    BeatRrMax = series("Series1")->count() ? series("Series1")->maxY() : 0;
    DrawMarkerLine();
    // From here on this name hides the member function series(), so chart series have to be
    // fetched above this line.
    const bool series = HasBeatSeries(BeatRR.data(), BeatCount);
    // Without beats the editor has nothing to show: no ECG window and no beat to edit. A disabled
    // button is not drawn pressed.
    button("SbEDI")->setEnabled(series);
    if (!series) button("SbEDI")->setChecked(false);
    // BeatListEndTime was zeroed by forgetBeatSeries, so a value other than 0 belongs to this run.
    // These commands need it in addition to a usable series.
    const bool beats = BeatListEndTime != 0 && series;
    for (const char* n : {"sbDedi", "sbPVC", "sbHRT", "SpeedButton1", "SpeedButton4", "SpeedButton5"})
        button(n)->setEnabled(beats);
    for (const char* n : {"Analiza1", "Analiza2", "Analiza3", "HRTCompute1"}) action(n)->setEnabled(beats);
    enableRriWriters();
    enableViewCommands();
    // Detected beats are on disk only once saved.
    beatsUnsaved_ = true;
    if (!series) {
        // No RRI file can be written from no beats: the caption names none.
        setWindowTitle(QStringLiteral("RR Interval Editor"));
        // Finding no beats is an information, not a failure: the editor stays open. The
        // thin-series warning is its alternative, so at most one of the two appears. 300000
        // samples at factor 1 reach that check as 600 seconds.
        platform::ui::info(NoBeatsText());
    } else if (const std::string few = FewBeatsText(LoadedBeatLines, recordedSamples / (RateFactor * 500.0),
                                                    {EcgFilterActive, ZeroLineOffset, EcgScaleReversed, EcgInverted,
                                                     AdviceControls});
               !few.empty()) {
        // A series this thin is most likely the detector missing beats, not the heart: said before a
        // file is written from it.
        platform::ui::warning(few);
    }
}

// Member wrapper around the free function of the same name: collects the options, keeps the chart
// alive during the run and turns an error into detectionFailed. It returns false only after that
// call, so the caller must not report again.
bool TMainForm::Data2RR() {
    platform::ui::BusyCursor busy;
    RisiRR();
    CrosshairX = 0;
    CrosshairY = 0;
    TData2RROptions o;
    o.Settings = {DetectorConstNN, DetectorConstR, DetectorConstRR, DetectorConstTime2, DetectorConstNo2, DetectorScale};
    o.RateFactor = RateFactor;
    // Only a one-channel binary copy can be a block-structured device file.
    o.StripHeaders = RecordingFormat == rfBinary;
    // The start line is written only if the option is on, the recording is not from the Repository
    // and a time format is set. A time that cannot be converted stops the detection before any
    // beat is written.
    if (WriteStartTimeLine && !FromRepository && StartTimeFormat) {
        const auto t = StartTime24(RecordingTimeText);
        if (!t) {
            detectionFailed("'" + RecordingTimeText + "' is not a valid time");
            return false;
        }
        o.FirstLine = RecordingDateText + "\t" + *t;
    }
    chart::Series* s5 = series("Series5");
    chart::Chart* c3 = chart(3);
    if (ShowDetectorGraph) {
        o.OnBeat = [&](const TBeatLine& l) {
            // A line with an interval of 0 has nothing to plot on the RR chart.
            if (l.RrMs == 0) return;
            const double x = l.TimeMs / 1000.0;
            // On the clock axis a unit is one day: 43200000 ms are 43200 s and become 0.5. On the
            // plain axis the value stays in seconds.
            s5->add(TimeAxisHMS ? x / 86400.0 : x, l.RrMs);
        };
    }
    // The live chart is repainted a hundred times a run at most.
    int lastShown = -1;
    o.OnBlock = [&](double done) {
        // Progress is cut to whole percents: 0.426 and 0.429 both give 42, so the second does not
        // repaint. Starting at -1 lets 0 percent through.
        const int pct = static_cast<int>(done * 100);
        if (pct == lastShown) return;
        lastShown = pct;
        c3->refresh();
        // Paint events are handled, while clicks and keys wait. Otherwise the user could start
        // another command while the detector is still inside this call.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The pramo:: prefix is needed: without it the name finds this member function, not the
    // detector.
    const auto r = pramo::Data2RR(SampleFileName, JeCD(BeatListFileName, false), o);
    if (r.Error) {
        detectionFailed(*r.Error);
        return false;
    }
    return true;
}

// Second half of entering the editor, shared by RR() and EDIClick. Both set ViewFlags[3]
// beforehand, because NaloziSource takes the window length and the kind of drawing from it.
// enableViewCommands stays last, since the zoom and paging buttons depend on the ECG just loaded.
void TMainForm::maliEDI() {
    pressViewButton("SbEDI");
    action("ECGWindow1")->setEnabled(true);
    action("ECGWindow2")->setEnabled(false);
    action("Clear1")->setEnabled(true);
    enableRriWriters();
    ViewMode = 3;
    setWindowTitle(platform::ui::fromShown("RR Interval Editor - " + platform::sys::pathInText(fileNameOf(RriFileName))));
    FileNarisi();
    NaloziSource();
    enableViewCommands();
}

void TMainForm::EDIClick() {
    LayoutMode = 1;
    Velikost();
    showEditorPanel();
    series("Series7")->clear();
    for (int i = 1; i <= 4; ++i) ViewFlags[std::size_t(i)] = false;
    ViewFlags[3] = true;
    maliEDI();
    DrawMarkerLine();
}

// Counterpart of EDIClick for the viewer: swaps the help text, hides the zoom row and leaves only
// the viewer's window-length command enabled. The flags are switched before FileNarisi and
// NaloziSource draw.
void TMainForm::DediClick() {
    LayoutMode = 1;
    Velikost();
    series("Series7")->clear();
    panel("EcgZoomButtons")->hide();
    pressMarkersButton();
    action("ShowMarkers1")->setChecked(ShowMarkers);
    label("Memo1")->hide();
    label("Memo2")->show();
    for (int i = 1; i <= 4; ++i) ViewFlags[std::size_t(i)] = false;
    ViewFlags[4] = true;
    pressViewButton("sbDedi");
    action("ECGWindow1")->setEnabled(false);
    action("ECGWindow2")->setEnabled(true);
    ViewMode = 4;
    setWindowTitle(platform::ui::fromShown("ECG Viewer - " + platform::sys::pathInText(fileNameOf(RriFileName))));
    FileNarisi();
    NaloziSource();
    enableViewCommands();
    DrawMarkerLine();
}

void TMainForm::showEditorPanel() {
    label("Memo1")->show();
    label("Memo2")->hide();
    panel("EcgZoomButtons")->show();
}

// Makes the four view buttons exclusive by hand: the named one is pressed and the other three are
// released.
void TMainForm::pressViewButton(const QString& name) {
    for (const char* n : {"SbEDI", "sbDedi", "sbPVC", "sbHRT"}) button(n)->setChecked(name == QLatin1String(n));
}

// Loads the samples around SelectedTime and redraws the ECG chart from them. It is called again
// after each change of view, window length or page. Without a sample file, without beats, or when
// the file cannot be read, the chart is emptied but keeps a time axis as long as the recording.
void TMainForm::NaloziSource() {
    if (SampleFileName.empty() || BeatCount == 0) {
        showNoEcg(std::max<double>(SourceDuration, BeatListEndTime));
        return;
    }
    platform::ui::BusyCursor busy;
    const double length = ViewFlags[3] ? EcgEditorWindow : EcgViewerWindow;
    // A recording read by a reader may be drawn by a rule of its format; a Repository entry is drawn
    // from its samples as they stand: the format in force is the one of the recording read last.
    TEcgDisplayRule rule;
    if (!FromRepository && RecordingFormat == rfBinary && ConversionMode == 0) rule.Gain = AdcEcgGain;
    if (!FromRepository && RecordingFormat == rfWav) rule.WavDivisor = WavDisplayDivisor; // heart-sound envelopes
    TEcgWindow w;
    if (auto err = LoadEcgWindow(SampleFileName, SelectedTime, SamplesPerMs, length, rule, w)) {
        showNoEcg(std::max<double>(SourceDuration, BeatListEndTime));
        platform::ui::error(*err);
        return;
    }
    EcgWindowStart = w.Start;
    ComputeTimeOrigin();
    const double perSecond = 1000.0 * SamplesPerMs;
    std::vector<double> x(w.Values.size());
    // Sample number to seconds to axis position: at 0.5 samples per ms there are 500 per second,
    // so start 1000 and i = 250 give 2.5 s.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = XOf((w.Start + static_cast<double>(i)) / perSecond);
    chart::Chart* c2 = chart(2);
    chart::Series* ecg = series("FastLineSeries1");
    ecg->setData(x, w.Values);
    // Limits of the loaded window, not of a zoomed part. NarisiCrtice and the deletion of a beat
    // use them, so they must be set before the drawing below.
    EcgViewMinX = x.empty() ? 0 : x.front();
    EcgViewMaxX = x.empty() ? 0 : x.back();
    c2->undoZoom();
    c2->bottomAxis().setVisible(true);
    // An axis needs a maximum above its minimum; an empty or one-sample window is widened by 1.
    // The left axis below gets the same treatment for a flat signal.
    c2->bottomAxis().setRange(EcgViewMinX, EcgViewMaxX > EcgViewMinX ? EcgViewMaxX : EcgViewMinX + 1);
    c2->bottomAxis().setIncrement(TimeAxisHMS ? 1.0 / 86400.0 : 1.0);
    EcgAmpMin = w.AmpMin;
    EcgAmpMax = w.AmpMax;
    // The fixed range keeps the amplitude scale equal from window to window; otherwise the scale
    // follows the extremes of this window.
    EcgAxisMin = EcgFixedRange ? -2048 : EcgAmpMin;
    EcgAxisMax = EcgFixedRange ? 2048 : EcgAmpMax;
    c2->leftAxis().setRange(EcgAxisMin, EcgAxisMax > EcgAxisMin ? EcgAxisMax : EcgAxisMin + 1);
    if (ViewFlags[3]) NarisiCrtice();
    else if (ViewFlags[4]) NarisiDelRR();
    chart::Series* mid = series("Series6");
    // Emptied first, so that only one middle mark exists. Its two points at -3000 and 3000 lie
    // beyond the fixed range of 2048, so the line then crosses the whole height.
    mid->clear();
    const double xm = XOf((w.Start + w.Samples / 2) / perSecond);
    mid->setPenWidth(20);
    mid->add(xm, -3000);
    mid->add(xm, 3000);
    LastInsertSample = -1;
    LastDeleteSample = -1;
    setEcgZoomButtons(EcgZoomed);
    c2->show();
    c2->refresh();
}

void TMainForm::showNoEcg(double spanSeconds) {
    for (const char* n : {"FastLineSeries1", "Series2", "Series6"}) series(n)->clear();
    EcgViewMinX = EcgViewMaxX = 0;
    chart::Chart* c2 = chart(2);
    c2->undoZoom();
    // An empty automatic axis would span a whole day.
    ComputeTimeOrigin();
    const double a = XOf(0), b = XOf(spanSeconds);
    c2->bottomAxis().setVisible(spanSeconds > 0);
    // With a span of 0 both ends coincide, and the axis gets a length of 1 instead.
    c2->bottomAxis().setRange(a, b > a ? b : a + 1);
    setEcgZoomButtons(EcgZoomed);
    c2->refresh();
}

// Rebuilds the arrow positions from the beat arrays for the loaded window. It needs the view
// limits and EcgAxisMax that NaloziSource sets.
void TMainForm::NarisiCrtice() {
    chart::Series* arrows = series("Series2");
    std::vector<double> x, y;
    for (int32_t i = 0; i < BeatCount; ++i) {
        const double bx = XOf(BeatTime[std::size_t(i)]);
        // Relies on beat times in ascending order: for a window of 10 to 15 s, a beat at 9.6 is
        // skipped, 10.4 is taken and 15.2 ends the loop.
        if (bx > EcgViewMaxX) break;
        if (bx >= EcgViewMinX) {
            x.push_back(bx);
            y.push_back(EcgAxisMax);
        }
    }
    arrows->setData(std::move(x), std::move(y));
    // The repaint asked for here forgets the last clicks, as every drawing of the ECG does.
    LastInsertSample = -1;
    LastDeleteSample = -1;
    chart(2)->refresh();
}

// Draws one upward arrow per point, using only the x values of the series; foot and head are
// common to all arrows. Painter settings are saved and restored, so clip, pen and brush do not
// reach later drawing.
void DrawArrowSeries(QPainter& painter, const chart::Mapping& m, const chart::Series& arrows, double foot,
                     double head, const QColor& color) {
    painter.save();
    painter.setClipRect(QRectF(m.left, m.top, m.width, m.height));
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    // Pixel rows grow downward, so max keeps the tips from rising above the top edge of the plot.
    const double pf = m.yToPixel(foot), ph = std::max(m.yToPixel(head), m.top);
    for (std::size_t i = 0; i < arrows.count(); ++i) {
        const double px = m.xToPixel(arrows.x(i));
        painter.drawLine(QPointF(px, pf), QPointF(px, ph + 6));
        // For px = 100 and ph = 20 the head has its tip at (100, 20) and its base from (96, 28) to
        // (104, 28). The shaft stops at row 26, inside the head, so it does not blunt the tip.
        const QPointF tip[3] = {{px, ph}, {px - 4, ph + 8}, {px + 4, ph + 8}};
        painter.drawPolygon(tip, 3);
    }
    painter.restore();
}

void TMainForm::drawEcgOverlay(QPainter& painter, const chart::OverlayContext& ctx) {
    // The arrows take the R marker colour of the preferences, which their series carries.
    const chart::Series& arrows = *series("Series2");
    // Arrows belong to the editor only. Their height comes from the current axis limits, not from
    // the y values stored in the series.
    if (ViewFlags[3]) DrawArrowSeries(painter, ctx.map, arrows, EcgAxisMin, EcgAxisMax, arrows.color());
    // The cursor line of the ECG chart (drawn in XOR, gone with every redraw).
    if (ctx.onScreen && EcgCrosshairX >= 0) {
        painter.save();
        chart::Chart::setXorPen(painter, shared::OptionColor(EcgCursorXorColor), 1);
        painter.drawLine(QPointF(EcgCrosshairX, ctx.map.top), QPointF(EcgCrosshairX, ctx.map.top + ctx.map.height));
        painter.restore();
    }
}

void TMainForm::Chart2MouseDown(Qt::MouseButton mouseButton, const QPoint& pixel) {
    // Beats can be edited only in the editor view; clicks in other views or outside the plot area
    // change nothing.
    if (!ViewFlags[3]) return;
    chart::Chart* c2 = chart(2);
    if (!c2->plotRect().contains(pixel)) return;
    InsertClickX = c2->toValue(pixel).x();
    const double n = std::nearbyint(InsertClickX / SamplesPerMs);
    // Called before SecondsOfX, as elsewhere before XOf, so that the conversion uses the current
    // origin.
    ComputeTimeOrigin();
    const auto m = static_cast<float>(SecondsOfX(InsertClickX));
    if (mouseButton == Qt::LeftButton) {
        // Set before the edit on purpose: a successful edit redraws the arrows, and NarisiCrtice
        // puts both last-click values back to -1.
        LastInsertSample = n;
        DodajNovega(m);
    } else if (mouseButton == Qt::RightButton) {
        LastDeleteSample = n;
        DeleteClickX = InsertClickX;
        ZbrisiNajblizjega(m);
    }
    // Two clicks in a row that changed nothing mark a range on the RR chart.
    if (LastInsertSample != -1 && LastDeleteSample != -1) {
        RrViewStart = InsertClickX;
        RrViewEnd = DeleteClickX;
    }
}

namespace {
// Copies only the first BeatCount entries, as the arrays may be longer than the series. Edits work
// on this copy, so a refused one leaves the arrays untouched.
TBeatSeries currentBeats() {
    TBeatSeries b;
    b.Time.assign(BeatTime.begin(), BeatTime.begin() + BeatCount);
    b.RR.assign(BeatRR.begin(), BeatRR.begin() + BeatCount);
    return b;
}
// Writes an edited copy back and brings BeatCount and LastBeatIndex in line with it. An empty
// series gives LastBeatIndex -1.
void storeBeats(const TBeatSeries& b) {
    if (static_cast<int64_t>(BeatTime.size()) < b.Count()) {
        // Grows both arrays to kMaxBeats in one step, so further insertions do not resize again.
        BeatTime.resize(static_cast<std::size_t>(kMaxBeats), 0.0);
        BeatRR.resize(static_cast<std::size_t>(kMaxBeats), 0.0);
    }
    std::copy(b.Time.begin(), b.Time.end(), BeatTime.begin());
    std::copy(b.RR.begin(), b.RR.end(), BeatRR.begin());
    // A deletion leaves one stale entry behind the series.
    if (b.Count() < BeatCount) {
        BeatTime[static_cast<std::size_t>(b.Count())] = 0;
        BeatRR[static_cast<std::size_t>(b.Count())] = 0;
    }
    BeatCount = static_cast<int32_t>(b.Count());
    LastBeatIndex = BeatCount - 1;
}
} // namespace

// Redraws after an edit from the arrays: the RR curve in full, and the arrows of the loaded ECG
// window. The samples are not read again, because an edit moves beats and not the signal.
void TMainForm::refillEditedSeries() {
    std::vector<double> x(static_cast<std::size_t>(BeatCount)), y(BeatRR.begin(), BeatRR.begin() + BeatCount);
    for (int32_t i = 0; i < BeatCount; ++i) x[std::size_t(i)] = XOf(BeatTime[std::size_t(i)]);
    series("Series3")->setData(std::move(x), std::move(y));
    chart(1)->refresh();
    NarisiCrtice();
    // An edit may leave too few beats to save, or give enough again.
    enableRriWriters();
}

void TMainForm::DodajNovega(float m) {
    TBeatSeries b = currentBeats();
    // The prefix selects the free function, which changes the copy b and reports the outcome; the
    // member only shows messages and stores.
    const TInsertResult r = pramo::DodajNovega(b, m);
    switch (r.Outcome) {
    case TEditOutcome::Refused:
        platform::ui::error(r.Text);
        return;
    case TEditOutcome::TooShort:
        platform::ui::refuse(r.Text);
        return;
    // Nothing changed and nothing to tell: the click passes without a message, and the beats are
    // not marked unsaved.
    case TEditOutcome::Ignored:
        return;
    case TEditOutcome::Changed:
        break;
    }
    storeBeats(b);
    beatsUnsaved_ = true;
    refillEditedSeries();
}

void TMainForm::ZbrisiNajblizjega(float m) {
    TBeatSeries b = currentBeats();
    // The window limits go along in seconds, the unit of the beat times, while the view limits are
    // kept in axis units. Any outcome other than Changed drops the copy silently.
    if (pramo::ZbrisiNajblizjega(b, m, SecondsOfX(EcgViewMinX), SecondsOfX(EcgViewMaxX)) != TEditOutcome::Changed)
        return;
    storeBeats(b);
    beatsUnsaved_ = true;
    refillEditedSeries();
}

// ---- Cursor, zoom, paging, window length and grid of the ECG chart ----------------------------

void TMainForm::buildEcgControls(QWidget* panel) {
    QLabel* memo1 = addLabel(panel, "Memo1",
                             "PROCEDURE\nRight click on the RRI chart selects the ECG shown below it.\n"
                             "Left click on the ECG inserts a beat, right click deletes the nearest one.");
    memo1->setWordWrap(true);
    QLabel* memo2 = addLabel(panel, "Memo2",
                             "PROCEDURE\nIn the top graph right click selects the time; the ECG around it "
                             "is shown below.");
    memo2->setWordWrap(true);
    memo2->hide();
    // Each row is entered in panels_ under its name, which is how panel("EcgZoomButtons") finds it
    // when the editor and the viewer show or hide it.
    auto row = [&](const char* name) {
        auto* f = new QFrame(panel);
        f->setObjectName(name);
        auto* l = new QHBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        panels_[name] = f;
        panel->layout()->addWidget(f);
        return f;
    };
    QFrame* zoom = row("EcgZoomButtons");
    addButton(zoom, "BitBtn1", "Zoom", "Zoom");
    addButton(zoom, "BitBtn2", "Unzoom", "Unzoom");
    QFrame* paging = row("EcgPageButtons");
    addButton(paging, "BitBtn3", "<<", "<<");
    addButton(paging, "BitBtn4", ">>", ">>");
    button("BitBtn2")->setEnabled(false);
}

void TMainForm::connectViewCommands() {
    // Takes any member slot. The buttons are looked up by name at once, so buildEcgControls must
    // have run before this method.
    auto onButton = [this](const char* name, auto slot) { connect(button(name), &QToolButton::clicked, this, slot); };
    onButton("BitBtn1", &TMainForm::BitBtn1Click);
    onButton("BitBtn2", &TMainForm::BitBtn2Click);
    // ">>" runs BitBtn3Click and "<<" BitBtn4Click.
    onButton("BitBtn4", &TMainForm::BitBtn3Click);
    onButton("BitBtn3", &TMainForm::BitBtn4Click);
    onButton("sbDedi", &TMainForm::DediClick);
    onButton("sbPVC", &TMainForm::sbPVCClick);
    onButton("sbHRT", &TMainForm::sbHRTClick);
    onButton("Firstbt", &TMainForm::FirstbtClick);
    onButton("Prevbt", &TMainForm::PrevbtClick);
    onButton("Nextbt", &TMainForm::NextbtClick);
    onButton("Lastbt", &TMainForm::LastbtClick);
    connect(action("ECGWindow1"), &QAction::triggered, this, &TMainForm::ECGWindow1Click);
    connect(action("ECGWindow2"), &QAction::triggered, this, &TMainForm::ECGWindow2Click);
    connect(action("Grid2"), &QAction::triggered, this, &TMainForm::Grid2Click);
    connect(action("HRTCompute1"), &QAction::triggered, this, &TMainForm::sbHRTClick);
    // Needed for pressViewButton: setChecked has no effect on a Qt button that is not checkable.
    for (const char* n : {"sbPVC", "sbHRT"}) button(n)->setCheckable(true);
    button("sbPVC")->setToolTip(QStringLiteral("Single Premature Ventricular Contraction"));
    button("sbHRT")->setToolTip(QStringLiteral("HRT Results"));
}

// A repaint of the ECG wipes the cursor line, so its position is dropped too, along with the
// remembered clicks. The launchers come back here if a beat list is named.
void TMainForm::Series2AfterDrawValues() {
    EcgCrosshairX = -1;
    LastInsertSample = -1;
    LastDeleteSample = -1;
    setLaunchersEnabled(!BeatListFileName.empty());
}

void TMainForm::Chart2MouseMove(const QPoint& pixel) {
    chart::Chart* c2 = chart(2);
    const int old = EcgCrosshairX;
    // Assumes the pointer is outside the plot and corrects that if it is inside, so leaving the
    // plot removes the line.
    EcgCrosshairX = -1;
    if (c2->plotRect().contains(pixel)) {
        EcgCrosshairX = pixel.x();
        EcgCrosshairY = pixel.y();
        label("Marker2Time")->setText(fromStd(TimeReadout(*c2, c2->toValue(pixel).x())));
    }
    // The cursor is a vertical line, so a purely vertical move needs no redraw. Only the overlay
    // is updated, not the whole chart.
    if (old != EcgCrosshairX) c2->updateOverlay();
}

void TMainForm::setEcgZoomButtons(bool zoomed) {
    // Nothing to zoom or page without an ECG window.
    const bool shown = series("FastLineSeries1")->count() > 0;
    // Zoom and paging exclude each other: while zoomed, only "Unzoom" is available. Zooming is
    // therefore a single step and paging starts from the full window.
    button("BitBtn1")->setEnabled(shown && !zoomed);
    button("BitBtn2")->setEnabled(shown && zoomed);
    button("BitBtn3")->setEnabled(shown && !zoomed);
    button("BitBtn4")->setEnabled(shown && !zoomed);
}

void TMainForm::clearEcgZoom() {
    EcgZoomed = false;
    setEcgZoomButtons(false);
}

void TMainForm::freshEcgPanel() {
    // Nothing of the recording before (its zoom, its readouts) belongs to the one being loaded.
    clearEcgZoom();
    chart(1)->undoZoom();
    chart(2)->undoZoom();
    for (const char* n : {"tempT", "Marker1Time", "Marker2Time"})
        label(n)->setText(QStringLiteral("0"));
    CrosshairX = CrosshairY = -1;
    EcgCrosshairX = EcgCrosshairY = -1;
    LastInsertSample = LastDeleteSample = -1;
}

void TMainForm::BitBtn1Click() {
    chart::Chart* c2 = chart(2);
    // The editor and the viewer keep separate zoom factors, chosen by the active view flag.
    const TAxisRange z = ZoomEcgAxis({c2->bottomAxis().minimum(), c2->bottomAxis().maximum()},
                                     ViewFlags[3] ? EcgEditorZoom : EcgViewerZoom);
    c2->zoomX(z.Min, z.Max);
    EcgZoomed = true;
    setEcgZoomButtons(true);
}

void TMainForm::BitBtn2Click() {
    chart::Chart* c2 = chart(2);
    const TAxisRange z = ZoomEcgAxis({c2->bottomAxis().minimum(), c2->bottomAxis().maximum()}, 50);
    c2->zoomX(z.Min, z.Max);
    clearEcgZoom();
    c2->undoZoom();
}

// Pages toward later times as long as the right edge lies before the last beat. With the last beat
// at 600 s, an edge at 595 pages on; an edge at 600 does not, and ">>" is switched off while "<<"
// is enabled.
void TMainForm::BitBtn3Click() {
    if (BeatCount <= 0) return;
    ComputeTimeOrigin();
    const double last = XOf(BeatTime[std::size_t(BeatCount - 1)]);
    const bool more = chart(2)->bottomAxis().maximum() < last;
    button("BitBtn4")->setEnabled(more);
    button("BitBtn3")->setEnabled(true);
    if (more) PageEcgWindow(+1);
}

// Mirror of the method above toward earlier times: it stops once the left edge has reached the
// first beat.
void TMainForm::BitBtn4Click() {
    if (BeatCount <= 0) return;
    ComputeTimeOrigin();
    const double first = XOf(BeatTime[0]);
    const bool more = chart(2)->bottomAxis().minimum() > first;
    button("BitBtn3")->setEnabled(more);
    button("BitBtn4")->setEnabled(true);
    if (more) PageEcgWindow(-1);
}

// Slides the visible range by five seconds, then loads new samples if the shifted range calls for
// another selected time. Direction is +1 or -1: a view of 10 to 15 s ends at 15 to 20 or at 5 to
// 10.
void TMainForm::PageEcgWindow(int direction) {
    chart::Chart* c2 = chart(2);
    chart::Axis& axis = c2->bottomAxis();
    // Five animation steps of one second each, on either time axis.
    const double step = direction * (TimeAxisHMS ? 1.0 / 86400.0 : 1.0);
    TAxisRange shown{axis.minimum(), axis.maximum()};
    for (int i = 0; i < 5; ++i) {
        shown = {shown.Min + step, shown.Max + step};
        axis.setRange(shown.Min, shown.Max);
        c2->refresh();
        // Shows each step of the slide while holding back clicks, so a second page cannot start in
        // the middle of this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ComputeTimeOrigin();
    const double perSecond = 1000.0 * SamplesPerMs;
    const int32_t W = EcgWindowSamples(SamplesPerMs, ViewFlags[3] ? EcgEditorWindow : EcgViewerWindow);
    const double startS = EcgWindowStart / perSecond, endS = (double(EcgWindowStart) + W) / perSecond;
    // Without a returned time the loaded window stays as it is, and SelectedTime is not changed.
    if (const auto t = PagedSelectedTime(shown, XOf(startS), XOf(endS), startS, endS)) {
        SelectedTime = *t;
        NaloziSource();
    }
    // Computed after the possible reload, which may have moved EcgWindowStart. With a start of
    // 10000, W = 2500 and 500 samples per second the middle is 11250 / 500 = 22.5 s.
    const double middle = (EcgWindowStart + W / 2) / perSecond;
    label("Marker1Time")->setText(fromStd(TimeReadout(*c2, XOf(middle))));
    if (ViewFlags[4]) NarisiDelRR();
    DrawMarkerLineAt(middle);
}

// Asks for a window length through the shared one-value dialog. The length is passed by reference
// and changes only on OK; false tells the caller that no reload is needed. The dialog is shared,
// so every text and limit is set anew here.
bool TMainForm::askEcgWindow(int32_t maximum, int32_t& length, int option) {
    TDialgForm& d = *dialg_;
    d.setWindowTitle(QString());
    d.Label1->setText(QStringLiteral("ECG Window (s)"));
    d.stevEdit->setDecimals(0);
    d.stevEdit->setLimits(2, maximum);
    // The editor's and the viewer's windows have different upper limits: the refusal names the one.
    d.stevEdit->setRefusalText("Invalid entry!\n(" + platform::sys::rangeRuleText("Value", 2, maximum, -1, "s") + ")",
                               "Value", "s");
    d.stevEdit->setValue(length);
    if (platform::ui::execDialog(d) == QDialog::Rejected) return false;
    // OK closes the dialog only after checkEntry, so the value has passed the limits of 2 to
    // maximum set above.
    length = d.stevEdit->intValue();
    // Both option sets keep the length.
    CfgOptionTable[1][std::size_t(option)] = length;
    CfgOptionTable[3][std::size_t(option)] = length;
    return true;
}

void TMainForm::ECGWindow1Click() {
    // The editor allows up to 20 s and keeps the length in option 21; the viewer below allows 60 s
    // and uses option 23. Each command is enabled only in its own view, so the reload uses the
    // length just entered.
    if (askEcgWindow(20, EcgEditorWindow, 21)) NaloziSource();
}

void TMainForm::ECGWindow2Click() {
    if (askEcgWindow(60, EcgViewerWindow, 23)) NaloziSource();
}

void TMainForm::Grid2Click() {
    EcgGridVisible = !EcgGridVisible;
    // Stored as an option at once, then applied to both axes and the menu check mark, so that all
    // of them follow the one flag.
    SetOpt(74, EcgGridVisible ? 1 : 0);
    chart(2)->leftAxis().setGridVisible(EcgGridVisible);
    chart(2)->bottomAxis().setGridVisible(EcgGridVisible);
    action("Grid2")->setChecked(EcgGridVisible);
}

} // namespace pramo
