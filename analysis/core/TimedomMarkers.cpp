// The two measuring markers of the tachogram: a left click fixes marker 1, a right click marker 2;
// each is a vertical line with the time and value at it, and the panel shows their differences.
#include <QPainter>

#include <cmath>

#include "analysis/core/OptionColor.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/ZoomRange.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::fromAnsi;


// A marker position of -1 means not placed: the drawing code skips negative positions, and
// restoreAfterEditor zooms only when both differ from -1. Disarming the cross-hair makes the next
// mouse move arm it without drawing.
void TMainForm::clearMeasuringMarkers() {
    CrossX = CrossY = -1;
    CrossArmed = false;
    Marker1X = Marker2X = -1;
    Marker1Index = Marker2Index = 0;
    Marker1Value = Marker2Value = 0;
    Marker1AxisTime = Marker2AxisTime = 0;
    for (const char* n :
         {"Marker1Value", "Marker1Time", "Marker2Value", "Marker2Time", "DiffValue", "DiffTime"})
        setReadout(n, QStringLiteral("0"));
}

// Markers are kept as pixel columns, not as times, so a line stays at its place on screen when the
// axis range below it changes. Nothing is drawn when the context is not the screen.
void TMainForm::drawMeasuringMarkers(QPainter& painter,
                                     const platform::chart::OverlayContext& context) const {
    if (!context.onScreen) return;
    // Drawn in XOR over the back wall (option 3), so the line shows in its marker's colour.
    for (const auto& [x, option] : {std::pair{Marker1X, 7}, std::pair{Marker2X, 8}}) {
        if (x < 0) continue;
        // XOR with the wall colour cancels out on the wall. With a wall of 0xFFFFFF and a marker
        // of 0x0000FF the pen is 0xFFFF00, and the wall pixels turn into 0x0000FF. Over the trace
        // the colour differs.
        platform::chart::Chart::setXorPen(painter, OptionColor(Opt(option) ^ Opt(3)), 2);
        painter.drawLine(QPointF(x, context.map.top), QPointF(x, context.map.top + context.map.height));
    }
    if (CrossX >= 0) {
        platform::chart::Chart::setXorPen(painter, OptionColor(CrossCursorColor), 1);
        painter.drawLine(QPointF(CrossX, context.map.top), QPointF(CrossX, context.map.top + context.map.height));
        if (CommonOptions[2] == 1)
            painter.drawLine(QPointF(context.map.left, CrossY),
                             QPointF(context.map.left + context.map.width, CrossY));
    }
}

void TMainForm::Chart1MouseMove(const QPoint& pixel) {
    if (LombRunning || !AnalysisDone[adRecordLoaded]) return;
    // Remembered so that leaving the plot area repaints the overlay only when there is a
    // cross-hair to remove.
    const bool hadCross = CrossX != -1;
    // Cleared before the tests below, so a pointer outside the plot or a cross-hair not yet armed
    // leaves no line behind.
    CrossX = -1;
    const platform::chart::Mapping m = chart1_->mapping();
    if (!m.contains(pixel.x(), pixel.y())) {
        setReadout("CursorValue", QStringLiteral("0"));
        setReadout("CursorTime", QStringLiteral("0"));
        clearEventMarkerBar();
        if (hadCross) chart1_->updateOverlay();
        return;
    }
    // The first move after a repaint only arms the cross-hair.
    if (CrossArmed) {
        CrossX = pixel.x();
        CrossY = pixel.y();
    }
    CrossArmed = true;
    const double x = m.pixelToX(pixel.x());
    if (x >= 0)
        setReadout("CursorTime",
                   fromAnsi(TimeAxisHMS ? chart1_->bottomAxis().labelText(x) : FixedText(x, 1)));
    // The clock axis counts in days and the marker search takes seconds: 0.5 on the axis becomes
    // 43200.
    showNearestEventMarker(TimeAxisHMS ? x * 86400.0 : x);
    const MarkerPlace place = MarkerPlaceOf(x, RecordingStartTime, TimeAxisHMS, ResampleStep);
    std::string value = "0";
    const platform::chart::Series* rr = chart1_->findSeries("Series1");
    // The place is a fractional sample number, and the sample at or before it supplies the value.
    // With a step of 0.5, a place of 10.7 reads sample 10 and lies at 5.35 s.
    const double i = std::trunc(place.k);
    const double t = place.k * ResampleStep;
    // The bounds are tested on doubles before the cast, since a negative number must not become an
    // unsigned index.
    if (rr && t > 0 && t < RecordEnd && i < double(rr->count())) {
        const double v = rr->y(static_cast<std::size_t>(i));
        // Series1 holds intervals in milliseconds, so in the other mode the rate is computed here:
        // 800 gives 75.00. A zero interval reads as 0 instead of dividing by it.
        value = FixedText(RriHrMode == 1 ? v : (v > 0 ? 60000.0 / v : 0.0), 2);
    }
    setReadout("CursorValue", fromAnsi(value));
    chart1_->updateOverlay();
}

void TMainForm::Chart1MouseDown(Qt::MouseButton mouseButton, const QPoint& pixel) {
    if (LombRunning || !AnalysisDone[adRecordLoaded]) return;
    const platform::chart::Mapping m = chart1_->mapping();
    if (!m.contains(pixel.x(), pixel.y())) return;
    const double x = m.pixelToX(pixel.x());
    const MarkerPlace place = MarkerPlaceOf(x, RecordingStartTime, TimeAxisHMS, ResampleStep);
    // The marker's time is read back from this label text, so DiffTime is the difference between
    // the times as labelled, including whatever the label rounds off.
    const std::string label = chart1_->bottomAxis().labelText(x);

    auto fix = [&](int which) {
        // Beyond the record end (or before its start) there is no value.
        double value = 0;
        // Unlike the cursor readout, a marker takes its value from the series of the current mode
        // without converting it.
        const platform::chart::Series* shown = chart1_->findSeries(RriHrMode == 1 ? "Series1" : "Series4");
        const double i = std::trunc(place.k);
        if (shown && place.k * ResampleStep < RecordEnd && i >= 0 && i < double(shown->count()))
            value = shown->y(static_cast<std::size_t>(i));
        const QString n = QString::number(which);
        setReadout("Marker" + n + "Value", fromAnsi(FixedText(value, 2)));
        setReadout("Marker" + n + "Time",
                   fromAnsi(TimeAxisHMS ? label : FixedText(AxisLabelValue(label, false), 1)));
        (which == 1 ? Marker1Index : Marker2Index) = double(place.p);
        (which == 1 ? Marker1Value : Marker2Value) = value;
        (which == 1 ? Marker1AxisTime : Marker2AxisTime) = AxisLabelValue(label, TimeAxisHMS);
        (which == 1 ? Marker1Seconds : Marker2Seconds) = double(place.p) * ResampleStep;
        (which == 1 ? Marker1Sample : Marker2Sample) = static_cast<int>(place.p);
        (which == 1 ? Marker1X : Marker2X) = pixel.x();
    };
    // Other buttons move no marker and fall through to the readout and the repaint.
    if (mouseButton == Qt::LeftButton)
        fix(1);
    else if (mouseButton == Qt::RightButton)
        fix(2);

    if (Marker1Index != -1 && Marker2Index != -1) {
        // The value difference drops its sign, while the time difference is marker 2 minus marker
        // 1: times of 12.5 and 10.0 read -2.5.
        setReadout("DiffValue", fromAnsi(FixedText(std::fabs(Marker2Value - Marker1Value), 2)));
        const double dt = Marker2AxisTime - Marker1AxisTime;
        // A negative span keeps its sign instead of reading as a clock time of the day before.
        const std::string text =
            !TimeAxisHMS ? FixedText(dt, 1) : (dt < 0 ? "-" : "") + HmsText(std::fabs(dt));
        // At most ten characters reach the panel, and a minus sign takes one of them.
        setReadout("DiffTime", fromAnsi(text.substr(0, 10)));
    }
    chart1_->updateOverlay();
}

} // namespace tavrin
