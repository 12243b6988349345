#pragma once
// The spectrum views of a sequence of spectra (rows = time segments, columns = spectral lines): a
// waterfall of curtains, a surface and a contour chart, all drawn by our own code into any
// QPainter. They share the grid, the axes and the picture outputs; the two 3-D views share their
// box, its fitting into the chart and its labels.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include "platform/chart/Chart.h"
#include "platform/chart/ContourMath.h"
#include "platform/chart/SeriesExport.h"

class QPainter;

namespace platform::chart {

// A rows x cols spectrum grid: values[r * cols + c] at frequency x[c] and time y[r].
struct SpectrumGrid {
    std::size_t rows = 0, cols = 0;
    std::vector<double> values, x, y;
    bool empty() const { return rows == 0 || cols == 0; }
    GridView view() const { return {rows, cols, values.data(), x.data(), y.data()}; }
};

// One axis of a view. A clock axis holds days (as the 2-D charts' time axes) and labels them with
// `format` (see formatTimeOfDay).
struct ViewAxis {
    double min = 0, max = 1;
    bool automatic = true;
    std::string title;
    bool titleVisible = true;
    bool clock = false;
    std::string format = "h:nn:ss";
    bool visible = true;
    bool grid = true;
    QColor gridColor = QColor(160, 160, 160);
    // Label text of a value (a clock text on a clock axis), with at most `decimals` decimals.
    std::string label(double value, int decimals = 3) const;
    // Labels of the caller's own at these values (the depth axis's six clock labels); when empty
    // the depth axis shows six evenly spaced labels.
    std::vector<double> labelValues;
    std::vector<std::string> labelTexts;
};

// A line drawn over a view: band limits, peak frequencies, a tachogram. On the contour chart the
// coordinates are (across, up); `ownScale` puts the values on an axis of their own that runs from
// the top of the plot down to `scaleEnd` percent of its height.
struct ViewLine {
    std::string name;
    std::vector<double> across, up;
    QColor color = Qt::black;
    int width = 1;
    bool visible = true;
    bool points = false;
    bool marks = false;
    bool ownScale = false;
};

// A label as a 3-D view draws it in a target, and the box's place there: the views fit both into
// the target, and leave out a label that would fall outside it or on another label.
struct ViewLabel {
    int axis; // 0 frequency, 1 value, 2 time
    bool title;
    std::string text;
    QRectF rect;
};
struct ViewLayout {
    QRectF box; // the rectangle the unit box is fitted into (at a zoom of 100 %)
    std::vector<ViewLabel> labels;
};

class SpectrumView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumView(QWidget* parent = nullptr);

    void setGrid(SpectrumGrid grid);
    const SpectrumGrid& grid() const { return grid_; }
    void clearGrid();
    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return background_; }

    // x: frequency, y: spectral value, z: time (depth). The contour chart uses x and z.
    ViewAxis& xAxis() { return axes_[0]; }
    ViewAxis& yAxis() { return axes_[1]; }
    ViewAxis& zAxis() { return axes_[2]; }
    const ViewAxis& axis(int k) const { return axes_[k]; }
    // Range shown: the axis's own when it is not automatic, else the grid's extent.
    std::pair<double, double> range(int axis) const;

    // Draws the view into any painter (screen, image, report page).
    virtual void render(QPainter& painter, const QRectF& target) const = 0;
    virtual QImage toImage(const QSize& size = {}) const;
    bool saveBmp(const std::string& path, std::string* error = nullptr) const;
    void copyToClipboard() const;
    Painter painter() const;
    // Refresh after a change of settings or data.
    virtual void refresh() { update(); }
    // A short note drawn in place of the grid when it is empty (e.g. "No data").
    void setEmptyNote(const std::string& note);

protected:
    void paintEvent(QPaintEvent*) override;
    void drawNote(QPainter& p, const QRectF& r) const;
    // Saves the painter, clips to the target and draws the background and the title; without data
    // draws the note, restores the painter and returns false.
    bool beginPicture(QPainter& p, const QRectF& target, bool hasData) const;
    // The room the title takes at the top.
    double titleHeight(const QFont& font) const;

    SpectrumGrid grid_;
    std::string title_, note_;
    QColor background_ = Qt::white;
    ViewAxis axes_[3];
};

// The waterfall: each segment a curtain over the floor, drawn back to front.
class WaterfallView : public SpectrumView {
    Q_OBJECT
public:
    explicit WaterfallView(QWidget* parent = nullptr);
    Camera camera;
    bool fill = true;          // curtains filled, else a wire frame
    QColor fillColor = QColor(0, 128, 192);
    bool penVisible = true, penThick = true;
    QColor penColor = Qt::black;
    bool waterLinesVisible = true, waterLinesThick = true;
    QColor waterLineColor = Qt::blue;
    // Curtains drawn at most (a long grid is thinned for the picture only).
    std::size_t maxCurtains = 300;
    void render(QPainter& painter, const QRectF& target) const override;
    ViewLayout layout(const QRectF& target) const;
};

// Contour chart. Plain: frequency across (top axis), time up (right axis). Transposed (F SDmax):
// time across, frequency up; the contour may be switched off.
class ContourView : public SpectrumView {
    Q_OBJECT
public:
    explicit ContourView(QWidget* parent = nullptr);
    bool transposed = false;
    bool contourVisible = true;
    int levels = 10;
    int paletteStepCount = 10;
    bool continuous = true; // "No Steps": a colour range instead of palette steps
    // The palette: end colour at the lowest level, start colour at the highest (see rangeColour).
    QColor startColor = Qt::red, middleColor = Qt::green, endColor = Qt::blue;
    // Extra lines, drawn in order after the isolines.
    std::vector<ViewLine> lines;
    ViewLine* findLine(const std::string& name); // throws platform::ui::UnknownName for an unknown name
    // The tachogram's own axis ends at this percentage of the plot height.
    int scaleEnd = 50;
    // The plot rectangle of the last drawing into `target`.
    QRectF plotRect(const QRectF& target) const;
    void render(QPainter& painter, const QRectF& target) const override;
};

// The mesh a surface draws into a target: the grid rows and columns it picked (ascending), and for
// each node (row-major) its height, 0..1 of the value axis, and its place in the target.
struct SurfaceMesh {
    std::vector<std::size_t> rows, cols;
    std::vector<double> level;
    std::vector<QPointF> at;
    // Pixels between neighbouring drawn rows along the depth (0 with fewer than two rows).
    double rowPixels = 0;
};

// The surface: the spectra as one mesh over the floor, drawn back to front in the single colour
// (shaded by its slope) or in the range of colours by height, with the waterfall's box and labels.
class SurfaceView : public SpectrumView {
    Q_OBJECT
public:
    explicit SurfaceView(QWidget* parent = nullptr);
    Camera camera;
    bool rangeColors = false; // "Range" else "Single"
    QColor singleColor = QColor(0, 128, 192);
    // The range: end colour at the lowest values, start colour at the highest; an invalid middle
    // colour is the halfway blend of the two.
    QColor startColor = Qt::red, middleColor, endColor = Qt::blue;
    int paletteStepCount = 0; // 0: continuous range
    QColor wireColor = Qt::black;
    std::size_t maxRows = 400, maxCols = 512;
    // Redraws after a step of an animation (only the camera changed).
    void refreshCamera();
    void render(QPainter& painter, const QRectF& target) const override;
    ViewLayout layout(const QRectF& target) const;
    SurfaceMesh mesh(const QRectF& target) const;
    // The depth axis's labels as the graph shows them.
    std::vector<std::string> depthLabels() const;
};

// The grouped view's pictures of four charts (any painters, e.g. Chart::painter()). Saved: 2W x 2H
// with the quadrants (0, 0)-(W, H), (W + 1, 0)-(2W, H), (0, H + 1)-(W, 2H), (W + 1, H + 1)-(2W, 2H);
// copied: always 630 x 630 in quadrants of 315.
QImage GroupedSaveImage(const std::array<Painter, 4>& charts, int w, int h);
QImage GroupedCopyImage(const std::array<Painter, 4>& charts);

// The series of a chart for Save Data, in chart order.
std::vector<ExportSeries> ExportSeriesOf(const Chart& chart);
// A view's grid as one series (x frequency, y value, z time; row by row), then its lines.
std::vector<ExportSeries> ExportSeriesOf(const SpectrumView& view);

} // namespace platform::chart
