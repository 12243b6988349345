// The main window after the data editor: the edited beat series resampled and drawn, or the record
// as it was when the editor is cancelled.
#include <QAction>
#include <QLabel>

#include <algorithm>

#include "analysis/core/FileOpen.h"
#include "analysis/core/Resample.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/ZoomRange.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Ui.h"

namespace tavrin {

void TMainForm::restoreAfterEditor(int marker1X, int marker2X, bool wasZoomed, double viewStart,
                                   double viewEnd) {
    Marker1X = marker1X;
    Marker2X = marker2X;
    // The range shown before goes back on screen with the values kept; a record that became shorter
    // ends it at its new end.
    viewEnd = std::min(viewEnd, RecordEnd);
    if (wasZoomed && viewEnd > viewStart) {
        chart1_->zoomX(AxisX(viewStart, RecordingStartTime, TimeAxisHMS),
                       AxisX(viewEnd, RecordingStartTime, TimeAxisHMS));
        Zoomed = true;
        ViewStart = viewStart;
        ViewEnd = viewEnd;
        SelStart = ViewStart;
        SelEnd = ViewEnd;
        const SampleRange r = ZoomSampleRange(ViewStart, ViewEnd, ResampleStep, Resampled().ResampledCount);
        SelFirstSample = r.first;
        SelLastSample = r.last;
        writeRangeTexts();
        SegmentCount = CountTimeSegments(SegmentLength);
        setReadout("Label29", QString::number(SegmentCount));
    }
    const bool actual = RecordingStartTime != 0 && ActualTime;
    action("Elapsed1")->setChecked(!actual);
    action("Actual1")->setChecked(actual);
    if (Marker1X != -1 && Marker2X != -1) Zoom1Click();
}

void TMainForm::TimedomainNewplot() {
    const int marker1X = Marker1X, marker2X = Marker2X;
    const bool wasZoomed = Zoomed && !PagingOn;
    const double viewStart = ViewStart, viewEnd = ViewEnd;
    // The tachogram page with the active option set, as after every analysis window.
    Timedomainplot1Click();
    {
        platform::ui::BusyCursor busy;
        if (InputFormat == kFreezeFramerFormat) {
            // Evenly spaced beats are their own resampled series.
            const TBeatSeries& b = Beats();
            TResampledSeries& rs = Resampled();
            const int32_t n = std::min<int32_t>(b.BeatCount + 1, static_cast<int32_t>(rs.ResampledRR.size()));
            std::copy(b.BeatRR.begin(), b.BeatRR.begin() + n, rs.ResampledRR.begin());
            rs.ResampledCount = n;
        } else {
            ResampleBeatSeries(ResampleStep);
        }
    }
    ZbrisiTemp(WorkTemp);
    FileNarisi();
    restoreAfterEditor(marker1X, marker2X, wasZoomed, viewStart, viewEnd);
    chart1_->show();
    chart1_->refresh();
    if (ShowMarkers) NarisiMarkerje();
}

void TMainForm::TimedomainOldplot() {
    // The editor writes nothing before "Use changes": the beats in memory are those it opened on.
    // Edits written back earlier and not saved yet stay; reloading would throw them away.
    if (DataEdited) {
        Timedomainplot1Click();
        return;
    }
    const int marker1X = Marker1X, marker2X = Marker2X;
    const bool wasZoomed = Zoomed && !PagingOn;
    const double viewStart = ViewStart, viewEnd = ViewEnd;
    Timedomainplot1Click();
    FileNalozi();
    restoreAfterEditor(marker1X, marker2X, wasZoomed, viewStart, viewEnd);
}

} // namespace tavrin
