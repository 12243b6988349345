#pragma once
// Commands of the time-frequency window that work on its spectrum views and dialogs without
// knowing the window: the animation timers, the axis-scale command over the three scale dialogs,
// Save Data, and the band-limit lines of the contour and F SDmax views.
#include <functional>
#include <vector>

#include <QObject>
#include <QTimer>

#include "analysis/timefreq/TfScales.h"
#include "platform/chart/SeriesExport.h"
#include "platform/chart/SpectrumViews.h"

class QCheckBox;
class QWidget;

namespace tavrin {

// The three animations: Timer1 cycles the contour levels, Timer2 and Timer3 rock the surface and
// waterfall rotations. The window binds the getters and setters (which write the panel edits and
// apply the value to the chart, also past the up-down ranges) and the check boxes.
class TfAnimator : public QObject {
    Q_OBJECT
public:
    explicit TfAnimator(QObject* parent = nullptr);

    QTimer Timer1, Timer2, Timer3;
    int ContourLevelStep = -1, SurfaceRotationStep = -1, WaterfallRotationStep = -1;

    QCheckBox* CheckBox4 = nullptr;  // "Animate " contour
    QCheckBox* CheckBox6 = nullptr;  // "Animate " surface
    QCheckBox* CheckBox8 = nullptr;  // "Animate " waterfall
    QCheckBox* CheckBox47 = nullptr; // "Orthogonal" surface
    QCheckBox* CheckBox5 = nullptr;  // "Orthogonal" waterfall
    std::function<int()> levels;
    std::function<void(int)> setLevels; // both contour series and the "Levels:" edit
    std::function<int()> surfaceRotation, waterfallRotation;
    std::function<void(int)> setSurfaceRotation, setWaterfallRotation;

public slots:
    void CheckBox4Click();
    void CheckBox6Click();
    void CheckBox8Click();
    // After an "Orthogonal" box changed: the timer runs only when not orthogonal and animated; the
    // "Animate " box is greyed while orthogonal.
    void SurfaceOrthogonalChanged();
    void WaterfallOrthogonalChanged();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void StopAll();
};

// The axis-scale command for presentation `graph` over the start-up dialogs (or dialogs of its
// own): relabels, fills, shows, refuses with the row's text (beep, error box with Retry; any
// answer reopens the dialog) and stores. Returns whether anything was stored; the caller
// re-applies the axes in every case.
bool RunAxisScaleCommand(int graph, const TfPairs& pairs, TOptionSet& co, QWidget* parent = nullptr);
// The same over the window's limits (FFTSeqScales), which take the entries only when they are stored.
bool RunAxisScaleCommand(int graph, TFFTSeqScales& scales, TOptionSet& co, QWidget* parent = nullptr);

// Save Data: the save dialog with the text and Excel filters (starting at `format`, C 256), the
// chosen name given the filter's extension, the file written through a temporary file. `format`
// takes the chosen filter. Returns the filter index, 0 when cancelled; a failure is reported.
int SaveChartData(const std::vector<platform::chart::ExportSeries>& series, int32_t& format);

// The band-limit lines of a contour view: for each band its lower and upper limit, full height on
// the contour chart, full width on the transposed F SDmax chart (names as the charts' series),
// shown when `show` and the band is on.
void SetBandLimitLines(platform::chart::ContourView& view, const TFrequencyBands& bands, bool show,
                       const QColor& color);

} // namespace tavrin
