// The RR chart of the main window: loading the beat list, drawing, crosshair, marker, zoom, and the
// RRI writers.
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "fileprep/core/BeatEditor.h"
#include "fileprep/core/BeatFile.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/MarkerFile.h"
#include "fileprep/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"
#include "shared/OptionControls.h"
#include "shared/SideFiles.h"
#include "shared/StrCon.h"

namespace pramo {

namespace chart = platform::chart;
using platform::ui::fromAnsi;

namespace {
std::string oneDecimal(double v) { return platform::sys::fixedNumberText(v, 1); }

} // namespace

// Gives the start as a fraction of a day: 13:30:00 is 48600 s, so 0.5625. An unreadable or
// out-of-range time gives 0, which the caller cannot tell from midnight.
double StartTimeOfDay(const std::string& recordingTimeText) {
    const auto t = StartTime24(recordingTimeText);
    if (!t) return 0;
    int h = 0, m = 0, s = 0;
    const int n = std::sscanf(t->c_str(), "%d:%d:%d", &h, &m, &s);
    // Two numbers are enough; seconds that are not given stay 0.
    if (n < 2 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return 0;
    return (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

void TMainForm::ComputeTimeOrigin() {
    // TimeOrigin is in days and stays 0 when elapsed time is shown or the start time is not
    // usable. XOf and SecondsOfX read the stored value, so this has to run after any of these
    // settings change and before positions are computed.
    TimeOrigin = (ActualTime && StartTimeFormat && !FromRepository) ? StartTimeOfDay(RecordingTimeText) : 0.0;
}

double TMainForm::XOf(double seconds) {
    // With TimeOrigin 0.5 (noon) a beat at 3600 s lies at about 0.5417 on the h:m:s axis and at
    // 46800 on the seconds axis.
    return TimeAxisHMS ? TimeOrigin + seconds / 86400.0 : TimeOrigin * 86400.0 + seconds;
}

double TMainForm::SecondsOfX(double x) {
    // The inverse of XOf, valid only while TimeAxisHMS and TimeOrigin are the ones the x was made
    // with.
    return TimeAxisHMS ? x * 86400.0 - TimeOrigin * 86400.0 : x - TimeOrigin * 86400.0;
}

void TMainForm::buildCharts() {
    auto make = [this](const char* name) {
        auto* c = new chart::Chart(central_);
        c->setObjectName(name);
        c->setLegendVisible(false);
        charts_.push_back(c);
        return c;
    };
    // One map holds the series of all five charts, so a name must be unique across them; a second
    // use would silently replace the pointer of the first.
    auto add = [this](chart::Chart* c, chart::SeriesKind k, const char* name) -> chart::Series& {
        chart::Series& s = c->addSeries(k, name);
        series_[name] = &s;
        return s;
    };
    chart::Chart* c1 = make("Chart1");
    add(c1, chart::SeriesKind::FastLine, "Series1");
    add(c1, chart::SeriesKind::Line, "Series3");
    add(c1, chart::SeriesKind::Line, "Series4").setPointsVisible(true);
    add(c1, chart::SeriesKind::Line, "Series7");
    add(c1, chart::SeriesKind::Point, "Series8");
    add(c1, chart::SeriesKind::Point, "Series9");
    c1->setMouseZoom(true);
    c1->setOverlay([this](QPainter& p, const chart::OverlayContext& ctx) { drawOverlay(p, ctx); });
    connect(c1, &chart::Chart::afterDraw, this, &TMainForm::Series1AfterDrawValues);
    connect(c1, &chart::Chart::mouseMoved, this, &TMainForm::Chart1MouseMove);
    connect(c1, &chart::Chart::mousePressed, this, &TMainForm::Chart1MouseDown);

    chart::Chart* c2 = make("Chart2");
    add(c2, chart::SeriesKind::Line, "Series6");
    add(c2, chart::SeriesKind::FastLine, "FastLineSeries1");
    add(c2, chart::SeriesKind::Point, "Series2");
    series("Series2")->setVisible(false); // drawn as arrows by the overlay
    // The amplitude scale is the detector's units, of no use to the reader: no left axis.
    c2->leftAxis().setVisible(false);
    c2->setOverlay([this](QPainter& p, const chart::OverlayContext& ctx) { drawEcgOverlay(p, ctx); });
    connect(c2, &chart::Chart::mousePressed, this, &TMainForm::Chart2MouseDown);
    connect(c2, &chart::Chart::mouseMoved, this, &TMainForm::Chart2MouseMove);
    connect(c2, &chart::Chart::afterDraw, this, &TMainForm::Series2AfterDrawValues);

    chart::Chart* c3 = make("Chart3");
    add(c3, chart::SeriesKind::FastLine, "Series5");
    // A child of the third chart, so it lies over the plot. It stays hidden until RisiRR needs it
    // in place of the detector's graph.
    panel7_ = new QFrame(c3);
    panel7_->setObjectName("Panel7");
    panels_["Panel7"] = panel7_;
    auto* p7 = new QVBoxLayout(panel7_);
    panel7Caption_ = new QLabel(QStringLiteral("Wait, processing data ..."), panel7_);
    panel7Caption_->setObjectName("Panel7Caption");
    labels_["Panel7Caption"] = panel7Caption_;
    p7->addWidget(panel7Caption_);
    panel7_->hide();

    chart::Chart* c4 = make("Chart4");
    for (const char* n : {"LineSeries2", "LineSeries1", "Series10", "Series11", "Series12"})
        add(c4, chart::SeriesKind::Line, n);
    chart::Chart* c5 = make("Chart5");
    for (const char* n : {"Series13", "Series15", "Series16", "Series17"}) add(c5, chart::SeriesKind::Line, n);
    // Drawn as a line and as arrows over the whole plot height by the RR chart's overlay.
    series("Series8")->setVisible(false);
    series("Series9")->setVisible(false);
    // Every chart starts hidden; FileNarisi shows the first and RisiRR the third.
    for (chart::Chart* c : charts_) c->hide();
}

void TMainForm::setTimeAxisForm() {
    const std::string title = TimeAxisHMS ? "Time (h:m:s)" : "Time (s)";
    const std::string fmt = HmsLeadingZero ? "hh:nn:ss" : "h:n:ss";
    // Stops at 4 because the fifth chart has beat numbers on its bottom axis, not time.
    for (int n = 1; n <= 4; ++n) {
        chart(n)->bottomAxis().setTitle(title);
        chart(n)->bottomAxis().setDateTime(TimeAxisHMS, fmt);
    }
    action("Seconds1")->setChecked(!TimeAxisHMS);
    action("HMS1")->setChecked(TimeAxisHMS);
    action("Elapsed1")->setChecked(!ActualTime);
    action("Actual1")->setChecked(ActualTime);
}

void TMainForm::ApplyYScale() {
    for (int n : {1, 3}) {
        chart::Axis& a = chart(n)->leftAxis();
        if (YAutoScale) {
            a.setAutomatic(true);
            a.setIncrement(0);
        } else {
            a.setRange(YScaleMin, YScaleMax);
            // A range of 400 to 1400 gets steps of 200 on the RR chart and 100 on the detector's
            // chart.
            a.setIncrement((YScaleMax - YScaleMin) / (n == 1 ? 5 : 10));
        }
    }
}

void TMainForm::setLaunchersEnabled(bool on) {
    // The launchers save the RRI file first: without a beat series there is nothing to hand over.
    on = on && HasBeatSeries(BeatRR.data(), BeatCount);
    for (const char* n : {"SpeedButton1", "SpeedButton4", "SpeedButton5"}) button(n)->setEnabled(on);
    for (const char* n : {"Analiza1", "Analiza2", "Analiza3"}) action(n)->setEnabled(on);
}

void TMainForm::enableRriWriters() {
    const bool on = HasBeatSeries(BeatRR.data(), BeatCount);
    for (const char* n : {"SaveRRFile1", "SaveRRFileAs1", "Save1"}) action(n)->setEnabled(on);
    button("SbSaveAs")->setEnabled(on);
}

// ---- Loading and drawing ----------------------------------------------------------------------

void TMainForm::FileNalozi() {
    action("TimeAxis1")->setEnabled(true);
    platform::ui::BusyCursor busy;
    // The counts are zeroed before reading, so a list that cannot be read leaves no beats of the
    // previous recording counted as loaded.
    BeatCount = 0;
    LoadedBeatCount = 0;
    LoadedBeatLines = 0;
    LoadedBeatsLeftOut = 0;
    BeatListFileName = JeCD(BeatListFileName, false);
    // Allocated at full size once and reused by later loads. Values of an earlier, longer list may
    // remain behind the new one, so only the first BeatCount entries are valid.
    if (static_cast<int32_t>(BeatTime.size()) < kMaxBeats) {
        BeatTime.assign(kMaxBeats, 0.0);
        BeatRR.assign(kMaxBeats, 0.0);
    }
    // The same three conditions under which writeRri puts a start time line at the top of a file.
    const bool skip = WriteStartTimeLine && StartTimeFormat && !FromRepository;
    // Read as it streams: the list of a recording of weeks is larger than a file read whole may be.
    TBeatListRead r;
    // An error code means nothing could be used and ends the load. A list that was read but has a
    // fault comes back with r.ok false instead: its beats are kept and drawn, and the problem is
    // told at the end.
    if (const int err = ReadBeatListFile(BeatListFileName, skip, BeatTime.data(), BeatRR.data(), kMaxBeats, r)) {
        LastBeatIndex = -1;
        series("Series1")->clear();
        platform::ui::error("The beat list " + platform::sys::pathInText(BeatListFileName) + " cannot be read: " + platform::sys::errorText(err) + ".");
        return;
    }
    ComputeTimeOrigin();
    // The chart gets copies; BeatTime and BeatRR stay as loaded for the editor strip and the
    // writers.
    std::vector<double> x(r.count), y(BeatRR.begin(), BeatRR.begin() + r.count);
    for (int32_t i = 0; i < r.count; ++i) x[i] = XOf(BeatTime[i]);
    series("Series1")->setData(std::move(x), std::move(y));
    BeatCount = r.count;
    // Kept apart from BeatCount because the save methods need it to word their refusal when there
    // is no series to write.
    LoadedBeatCount = KeptBeatCount(BeatRR.data(), r.count);
    LoadedBeatLines = r.lines;
    LoadedBeatsLeftOut = r.leftOut;
    LastBeatIndex = r.count - 1;
    // A list cut where the arrays are full ends, for what is shown and saved, at its last beat kept.
    LastBeatListTime = r.leftOut > 0 && r.count > 0 ? BeatTime[r.count - 1] * 1000.0 : r.lastTime;
    // Taken from the chart series, so it must follow setData. An empty series has no extremes and
    // gets 0.
    BeatRrMin = r.count ? series("Series1")->minY() : 0;
    BeatRrMax = r.count ? series("Series1")->maxY() : 0;
    if (!r.ok) platform::ui::error(r.problem);
    else if (r.leftOut > 0)
        platform::ui::warning("The beat list holds " + std::to_string(r.leftOut) + " beats more than the " +
                              std::to_string(kMaxBeats) + " that fit; they were left out.");
}

void TMainForm::FileNarisi() {
    series("Series4")->clear();
    NerediVidneUkaze();
    // LastBeatListTime is in milliseconds, the chart limits in seconds.
    BeatListEndTime = LastBeatListTime / 1000.0;
    RrFullStart = 0;
    RrFullEnd = BeatListEndTime;
    RrViewEnd = series("Series1")->count() ? series("Series1")->maxX() * 86400.0 : 0;
    std::error_code ec;
    const auto size = std::filesystem::file_size(SampleFileName, ec);
    // A missing or unreadable sample file counts as size 0, which makes the duration 0 as well.
    // The size is capped at INT32_MAX because the field holds 32 bits.
    SourceFileSize = ec ? 0 : static_cast<int32_t>(std::min<std::uintmax_t>(size, INT32_MAX));
    // The duration in whole seconds: with a RateFactor of 1, 1800000 bytes give 1800 s.
    SourceDuration = static_cast<int32_t>(std::nearbyint(SourceFileSize / (RateFactor * 1000.0)));
    // Without a sample file the chart spans the beat series, and so it does when the series was cut:
    // past its last beat kept the chart would show beats that are not there.
    const double span = LoadedBeatsLeftOut > 0 ? BeatListEndTime : std::max<double>(SourceDuration, BeatListEndTime);
    // Must come before the two limits below, which both include the origin.
    ComputeTimeOrigin();
    RrViewStart = TimeAxisHMS ? TimeOrigin : TimeOrigin * 86400.0;
    const double end = TimeAxisHMS ? TimeOrigin + span / 86400.0 : span + TimeOrigin * 86400.0;
    chart(1)->undoZoom();
    // With no beats and no samples the end equals the start; the axis then gets a width of 1
    // instead of an empty range.
    chart(1)->bottomAxis().setRange(RrViewStart, end > RrViewStart ? end : RrViewStart + 1);
    ApplyYScale();
    chart(1)->show();
    action("Clear1")->setEnabled(true);
    // An entry without samples has no ECG to export.
    action("SaveECGAsTXT1")->setEnabled(!SampleFileName.empty());
    enableRriWriters();
}

// Prepares the third chart for a running analysis: either the detector's graph with its axes, or a
// blank chart with the waiting panel in its middle, as ShowDetectorGraph says.
void TMainForm::RisiRR() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(SampleFileName, ec);
    SourceFileSize = ec ? 0 : static_cast<int32_t>(std::min<std::uintmax_t>(size, INT32_MAX));
    SourceDuration = static_cast<int32_t>(std::nearbyint(SourceFileSize / (RateFactor * 1000.0)));
    ComputeTimeOrigin();
    chart::Chart* c3 = chart(3);
    ApplyYScale();
    const double end = TimeAxisHMS ? TimeOrigin + SourceDuration / 86400.0 : SourceDuration + TimeOrigin * 86400.0;
    // Without a known duration or clock time the end is 0, and the axis gets 0 to 1.
    c3->bottomAxis().setRange(0, end > 0 ? end : 1);
    c3->bottomAxis().setIncrement(std::nearbyint(end / 12));
    LayoutMode = 0;
    Velikost();
    c3->show();
    c3->leftAxis().setVisible(ShowDetectorGraph);
    c3->bottomAxis().setVisible(ShowDetectorGraph);
    series("Series5")->setVisible(ShowDetectorGraph);
    if (!ShowDetectorGraph) c3->setBackgroundColor(palette().color(QPalette::Button));
    panel7_->setStyleSheet(QStringLiteral("background: blue; color: yellow;"));
    panel7Caption_->setText(QStringLiteral("Wait, processing data ..."));
    panel7_->adjustSize();
    // Centred only after adjustSize, since the position depends on the panel's final size.
    panel7_->move((c3->width() - panel7_->width()) / 2, (c3->height() - panel7_->height()) / 2);
    panel7_->setVisible(!ShowDetectorGraph);
    c3->refresh();
}

void TMainForm::PripraviGrafe() {
    for (const char* n : {"Series1", "FastLineSeries1", "Series2", "Series3", "Series6", "Series7"}) series(n)->clear();
    freshEcgPanel();
    ApplyYScale();
    chart(2)->bottomAxis().setAutomatic(true);
    // One second per step in either unit; on the h:m:s axis that is 1/86400 of a day.
    chart(2)->bottomAxis().setIncrement(TimeAxisHMS ? 1.0 / 86400.0 : 1.0);
}

void TMainForm::Series1AfterDrawValues() {
    // A redraw drops the crosshair; the next mouse move over the plot sets it again.
    CrosshairX = -1;
    if (LayoutMode >= 1) panel5_->show();
    // Checked again after each draw. The launchers need a beat list with a name and an end time,
    // and setLaunchersEnabled also asks for a beat series.
    setLaunchersEnabled(!BeatListFileName.empty() && BeatListEndTime != 0);
}

void TMainForm::drawOverlay(QPainter& painter, const chart::OverlayContext& ctx) {
    if (ShowMarkers) NarisiMarkerje(painter, ctx);
    drawPvcMarks(painter, ctx);
    // Limited to the screen, so the crosshair does not get into a picture of the chart drawn
    // elsewhere. It comes last, so that the XOR pen works on the finished marks below it.
    if (ctx.onScreen && CrosshairX >= 0) {
        const auto& m = ctx.map;
        chart::Chart::setXorPen(painter, shared::OptionColor(RrCursorXorColor), 1);
        painter.drawLine(QPointF(CrosshairX, m.top), QPointF(CrosshairX, m.top + m.height));
    }
}

void TMainForm::Chart1MouseMove(const QPoint& pixel) {
    chart::Chart* c1 = chart(1);
    const int old = CrosshairX;
    // -1 stands for "pointer outside the plot" and stays when the test below fails, so leaving the
    // plot also erases the line.
    CrosshairX = -1;
    if (c1->plotRect().contains(pixel)) {
        CrosshairX = pixel.x();
        CrosshairY = pixel.y();
    }
    // The overlay is repainted only when the pixel column changed; a purely vertical move costs no
    // repaint.
    if (old != CrosshairX) c1->updateOverlay();
    if (CrosshairX < 0) return;
    const double x = c1->toValue(pixel).x();
    label("tempT")->setText(fromAnsi(TimeReadout(*c1, x)));
    // showNearestMarker compares in seconds with the clock offset included, so days are converted
    // first.
    if (ShowMarkers && MarkersPresent) showNearestMarker(TimeAxisHMS ? x * 86400.0 : x);
}

void TMainForm::showNearestMarker(double x) {
    if (MarkerCount <= 0) return;
    // Markers count from 1, so index 0 is unused and the array has room for 256 of them;
    // MarkerCount must not exceed that.
    std::array<double, 257> placed{};
    for (int32_t k = 1; k <= MarkerCount; ++k) placed[k] = TimeOrigin * 86400.0 + MarkerTimes[k];
    const int32_t k = NearestMarker(placed.data(), MarkerCount, x);
    label("Label22")->setText(QStringLiteral("%1/%2").arg(k).arg(MarkerCount));
    label("Label26")->setText(fromAnsi(MarkerTexts[k]));
    // The clock text is made from days, the plain text from seconds: with an origin of 0.5 a
    // marker at 3600 s is passed on as about 0.5417 or shown as 46800.0.
    label("Label24")->setText(fromAnsi(TimeAxisHMS ? ClockHMS(TimeOrigin + MarkerTimes[k] / 86400.0)
                                                   : oneDecimal(TimeOrigin * 86400.0 + MarkerTimes[k])));
}

void TMainForm::Chart1MouseDown(Qt::MouseButton mouseButton, const QPoint& pixel) {
    chart::Chart* c1 = chart(1);
    if (!c1->plotRect().contains(pixel)) return;
    const double v = c1->toValue(pixel).x();
    const double x = TimeAxisHMS ? v * 86400.0 : v;
    // Only the right button picks a new time. Another button keeps SelectedTime and just redraws
    // the line and the ECG for it.
    if (mouseButton == Qt::RightButton) {
        // Rounded to the nearest multiple of SamplesPerMs while still in axis seconds, then freed
        // of the clock offset. With SamplesPerMs 0.5, 101.3 becomes 101.5.
        SelectedTime = std::nearbyint(x / SamplesPerMs) * SamplesPerMs - TimeOrigin * 86400.0;
        if (button("sbDedi")->isChecked()) NarisiDelRR();
        const std::string text = TimeReadout(*c1, v);
        label("Marker1Time")->setText(fromAnsi(text));
        label("Marker2Time")->setText(fromAnsi(text));
    }
    ComputeTimeOrigin();
    DrawMarkerLine();
    NaloziSource();
    clearEcgZoom();
}

std::string TimeReadout(const chart::Chart& c, double x) {
    // x is an axis value that already includes the origin, so nothing is added here.
    return TimeAxisHMS ? c.bottomAxis().labelText(x) : oneDecimal(x);
}

void TMainForm::DrawMarkerLine() { DrawMarkerLineAt(SelectedTime); }

void TMainForm::DrawMarkerLineAt(double seconds) {
    chart::Series* s7 = series("Series7");
    s7->clear();
    const double span = BeatRrMax - BeatRrMin;
    // With automatic scaling the line reaches a tenth of the span past the extremes: intervals
    // from 600 to 1100 give 550 to 1150. With a fixed scale it runs from 0 to 10000, whatever the
    // range shown.
    const double lo = YAutoScale ? BeatRrMin - span / 10 : 0, hi = YAutoScale ? BeatRrMax + span / 10 : 10000;
    const double x = XOf(seconds);
    s7->add(x, lo);
    s7->add(x, hi);
}

void TMainForm::NarisiDelRR() {
    // The strip marks the stretch the ECG chart shows, from its first to its last sample.
    ComputeTimeOrigin();
    // The ECG limits are axis values and BeatTime is in seconds from the start, hence SecondsOfX.
    // It depends on the origin computed just before.
    const TBeatRange r = ViewerStripBeats(BeatTime.data(), BeatCount, SecondsOfX(EcgViewMinX), SecondsOfX(EcgViewMaxX));
    chart::Series* s4 = series("Series4");
    s4->clear();
    // Last is exclusive: beats First to Last - 1 are drawn, and an empty range leaves the strip
    // cleared.
    for (int64_t i = r.First; i < r.Last; ++i) s4->add(XOf(BeatTime[std::size_t(i)]), BeatRR[std::size_t(i)]);
    chart(1)->refresh();
}

void TMainForm::Unzoom1Click() {
    chart(1)->undoZoom();
    label("Marker1Time")->setText("0");
    label("Marker2Time")->setText("0");
    // The view and full limits are kept in recording seconds; the clock offset is added only for
    // the axis range below.
    RrViewStart = 0, RrViewEnd = BeatListEndTime, RrFullStart = 0, RrFullEnd = BeatListEndTime;
    const double a = TimeAxisHMS ? TimeOrigin : TimeOrigin * 86400.0;
    const double b = TimeAxisHMS ? TimeOrigin + RrFullEnd / 86400.0 : TimeOrigin * 86400.0 + RrFullEnd;
    chart(1)->bottomAxis().setRange(a, b > a ? b : a + 1);
    // Twelve steps on the seconds axis: an hour gets marks 300 s apart.
    chart(1)->bottomAxis().setIncrement(TimeAxisHMS ? 0 : std::nearbyint((b - a) / 12));
}

void TMainForm::SbZoomClick() {
    platform::ui::info("You can zoom by drawing a rectangle around\nthe RRI Chart area you want to see in detail.");
}

// ---- RRI writers ------------------------------------------------------------------------------

namespace {
// Said when a save leaves a source that is waiting for deletion in place.
std::string sourceKeptText() {
    const std::string& source = PendingSourcePath();
    // Nothing is added when no source is waiting or its choice is 1. The text starts with a line
    // break so that callers can append it to their own message.
    return source.empty() || PendingSourceChoice() == 1 ? std::string()
                                                        : "\nThe source file " + platform::sys::pathInText(source) + " is kept.";
}

// Why the patient record beside the RRI file about to be written goes; "" when it is the recording's
// and stays.
std::string patientGoesBecause(TSavedRriState state) {
    // saveRecording tests the result for empty to decide that the patient record stays. Every
    // state but Same must therefore give a text, and a new state without a case falls through to
    // the last one.
    switch (state) {
    case TSavedRriState::Same: return {};
    case TSavedRriState::Changed: return "the RRI file was changed since Pramo saved it (it may hold another record now)";
    case TSavedRriState::Gone: return "the RRI file Pramo saved beside it was deleted since (it may be another record's now)";
    case TSavedRriState::Unreadable: return "the RRI file cannot be read to tell whether it still holds what Pramo saved";
    case TSavedRriState::NotSaved: break;
    }
    return {"this record has none"};
}

// What an RRI file of a series cut on loading leaves out; "" when nothing was cut.
std::string leftOutText(const std::string& path) {
    if (LoadedBeatsLeftOut <= 0) return {};
    return "The RRI file " + platform::sys::pathInText(path) + " is written without the " +
           std::to_string(LoadedBeatsLeftOut) + " beats more than the " + std::to_string(kMaxBeats) +
           " that fit, which were left out when the beat list was loaded.";
}
} // namespace

bool TMainForm::writeRri(const std::string& path, std::string& text) {
    std::string header;
    const bool withHeader = WriteStartTimeLine && !FromRepository && StartTimeFormat;
    if (withHeader) {
        const auto t = StartTime24(RecordingTimeText);
        // An invalid start time does not stop the save: the user is warned and the header stays
        // empty, so FormatRri gets a null pointer and the file has no first line.
        if (t) header = RecordingDateText + "\t" + *t;
        else
            platform::ui::warning("The start time \"" + RecordingTimeText +
                                  "\" is no valid time; the RRI file is written without its first line.");
        if (!t) header.clear();
    }
    TRriText rri = FormatRri(BeatTime.data(), BeatRR.data(), BeatCount, withHeader && !header.empty() ? &header : nullptr);
    if (!rri.Problem.empty()) {
        platform::ui::error(rri.Problem + "\nNo RRI file is written." + sourceKeptText());
        return false;
    }
    // Handed back because saveRecording records exactly what was written, to recognise the file at
    // a later save.
    text = std::move(rri.Text);
    if (const int err = platform::sys::writeFileAtomically(path, text)) {
        platform::ui::error("The RRI file " + platform::sys::pathInText(path) + " could not be written: " + platform::sys::errorText(err) + "." +
                            sourceKeptText());
        return false;
    }
    return true;
}

// Saves the RRI file with its side files in a fixed order: test the beats, plan, ask, write the
// RRI file, then the side files, then remember the result. "complete" becomes true only when the
// RRI file and its side files were all written; Saved alone means just that the RRI file was.
TSaveResult TMainForm::saveRecording(const std::string& path, bool& complete) {
    complete = false;
    namespace fs = std::filesystem;
    // A beat no record holds refuses the save before anything is asked or written.
    if (const std::string why = UnwritableBeatText(BeatTime.data(), BeatRR.data(), BeatCount); !why.empty()) {
        platform::ui::error(why + "\nNo RRI file is written." + sourceKeptText());
        return TSaveResult::Failed;
    }
    // The recording's markers go beside the RRI file, where the analysis program looks for them; its
    // patient record is kept there by the analysis program: beside the RRI file this recording saved,
    // as long as that file still holds what was saved, it is the recording's; any other is another's.
    shared::TSideFile markers = shared::MarkerSideFile(), patient = shared::PatientSideFile();
    // The marker file is copied only when the work folder has a readable one; otherwise its entry
    // keeps its default action.
    if (const std::string work = WorkFile(kMarkerFile); FileReadable(work)) {
        markers.Action = shared::TSideAction::Write;
        markers.CopyFrom = work;
    }
    patient.Reason = patientGoesBecause(SavedRriStateOf(SavedRris, path));
    if (patient.Reason.empty()) patient.Action = shared::TSideAction::Keep;
    const std::vector<shared::TSideFile> sides{markers, patient};
    // The plan is made before anything is written, so a refusal or a "No" leaves the files on disk
    // as they were.
    const shared::TRecordSavePlan plan = shared::PlanRecordSave(path, sides, {}, RecordingSaveGuard());
    if (!plan.Refusal.empty()) {
        platform::ui::error(plan.Refusal + sourceKeptText());
        return TSaveResult::Failed;
    }
    // A cut series says what it leaves out: in the question when there is one, else once it is written.
    const std::string leftOut = leftOutText(path);
    // No is the preselected answer, and anything other than Yes declines the save.
    if (!plan.Question.empty() &&
        platform::ui::message(platform::ui::MsgKind::Warning, (leftOut.empty() ? "" : leftOut + "\n\n") + plan.Question,
                              platform::ui::BtnYes | platform::ui::BtnNo, platform::ui::No) != platform::ui::Yes)
        return TSaveResult::Declined;
    platform::ui::BusyCursor busy;
    std::string text;
    if (!writeRri(path, text)) return TSaveResult::Failed;
    // Cleared as soon as the RRI file is written, even if a side file fails afterwards: the beats
    // themselves are saved by then.
    beatsUnsaved_ = false;
    // Told here only when there was no question, which would already have carried the text.
    if (plan.Question.empty() && !leftOut.empty()) platform::ui::info(leftOut);
    const shared::TSideFilesResult saved = shared::SaveSideFiles(path, sides);
    // Where a side file failed, one of another record may be left beside it.
    if (saved.Problem.empty()) RememberSavedRri(SavedRris, SavedRriOf(path, text));
    else ForgetSavedRri(SavedRris, path);
    // Runs after a file was remembered as well as after one was forgotten, so the entry follows
    // the list in both cases.
    const std::string entryProblem = KeepSavedRrisInEntry();
    if (!saved.Problem.empty()) {
        // The markers live only in the work folder, which goes at exit: the source must stay.
        platform::ui::error(saved.Problem + (entryProblem.empty() ? "" : "\n\n" + entryProblem) + sourceKeptText());
        // "complete" is still false here and RriSaved is not called, so FileSave leaves its
        // question at exit in place.
        return TSaveResult::Saved;
    }
    // The record is saved whole; only a later save after Repository > Open would miss the list.
    if (!entryProblem.empty())
        platform::ui::error(entryProblem + "\nAfter Repository > Open, the patient record beside " +
                            platform::sys::pathInText(fs::path(path).filename().string()) +
                            " is taken for another record's.");
    // Reached also when only the entry could not be updated, because every file of the record is
    // on disk.
    complete = true;
    // The RRI file comes first, followed by the side files that were really written.
    std::vector<std::string> written{path};
    written.insert(written.end(), saved.Written.begin(), saved.Written.end());
    RriSaved(written);
    return TSaveResult::Saved;
}

TSaveResult TMainForm::FileSave() {
    namespace fs = std::filesystem;
    if (!HasBeatSeries(BeatRR.data(), BeatCount)) {
        platform::ui::info(SaveRefusedText(LoadedBeatCount));
        return TSaveResult::Failed;
    }
    // A name ending in .rpr in any case is replaced by an .rri name in RriDir, so the file it was
    // opened from is not the target: rec1.rpr becomes rec1.rri there.
    if (RriFileName.size() >= 4 && shared::MakeUpper(RriFileName.substr(RriFileName.size() - 4)) == ".RPR")
        RriFileName = RriDir + "/" + fs::path(RriFileName).filename().replace_extension("rri").string();
    RriFileName = JeCD(RriFileName, true);
    bool complete = false;
    const TSaveResult r = saveRecording(RriFileName, complete);
    // After a declined, failed or partial save the flag keeps its value.
    if (complete) askRriAtExit_ = false;
    return r;
}

void TMainForm::FileSaveAs() {
    if (!HasBeatSeries(BeatRR.data(), BeatCount)) {
        platform::ui::info(SaveRefusedText(LoadedBeatCount));
        return;
    }
    platform::ui::FileRequest req;
    req.title = "Save As";
    req.filters = {"RR-Intervals files (*.rri)"};
    req.initialDir = RriOutputDir;
    req.defaultExt = "rri";
    req.mustExist = false;
    // The one question of the save names the side files of that name as well.
    req.confirmOverwrite = false;
    // Cancelling the dialog ends the method with nothing changed. The chosen path goes to
    // saveRecording only; RriFileName and askRriAtExit_ are not set here, unlike in FileSave.
    const auto choice = platform::ui::saveFile(req);
    if (!choice) return;
    chart(1)->refresh();
    bool complete = false;
    saveRecording(choice->path, complete);
}

} // namespace pramo
