#pragma once
// The program's 2-D chart: a widget over Qt Charts with named series, two value axes (the bottom
// one optionally a time-of-day axis), zoom, paging, mouse mapping, an overlay drawn after every
// paint, a drag-point tool and output to bitmap files, the clipboard and any QPainter.
//
// Long series are thinned per pixel column of the shown range before Qt Charts sees them, and
// large point clouds are drawn by the chart itself, so records of a day stay responsive.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include "platform/chart/ChartMath.h"

namespace platform::chart {

enum class SeriesKind {
    FastLine, // a line through many points, no point markers
    Line,     // a line that can show its points and value labels
    Point,    // markers only
    Bar,      // a filled bar from 0 to each value
    Area,     // a line with the area down to 0 filled
    Volume,   // a vertical line from 0 to each value
    ErrorBar, // a bar from 0 to each value with a whisker from the value up by its error
    Error,    // whiskers from each value down and up by its error
};

// The value axis a series is drawn against.
enum class AxisSide { Left, Right };

enum class MarkerShape { Square, Circle };

enum class GradientDirection {
    TopBottom,
    BottomTop,
    LeftRight,
    RightLeft,
    FromCenter,
    FromTopLeft,
    FromBottomLeft
};

// Handed to an overlay: the plot rectangle and axis ranges in the painter's coordinates.
struct OverlayContext {
    Mapping map;
    bool onScreen = true; // false while the chart is drawn into an image, the clipboard or a report
};
using Overlay = std::function<void(QPainter&, const OverlayContext&)>;
// Draws a chart into the given rectangle of any painter (reports, printing).
using Painter = std::function<void(QPainter&, const QRectF&)>;

// The fill patterns of the option sets' pattern lists: 0 solid, 1 none, 2 horizontal, 3 vertical,
// 4 diagonal, 5 back diagonal, 6 cross, 7 diagonal cross; other codes fill solid.
Qt::BrushStyle BrushStyleFromCode(int code);

class Chart;
struct SeriesData;

class Series {
public:
    ~Series();
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    SeriesKind kind() const { return kind_; }
    const std::string& name() const { return name_; }

    // Texts are Windows-1252 byte strings, like every program text.
    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setPenWidth(int width);
    int penWidth() const { return penWidth_; }
    void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    void setShowInLegend(bool show);

    // Markers of point series and of line series that show their points.
    void setPointsVisible(bool visible);
    bool pointsVisible() const { return pointsVisible_; }
    void setPointSize(int pixels);
    void setPointShape(MarkerShape shape);
    void setPointColors(const QColor& border, const QColor& fill);
    // Value labels at the points (line and point series).
    void setMarksVisible(bool visible);
    // Width of bars in x units; 0 makes them 70 % of the closest spacing of their x values.
    void setBarWidth(double width);
    // Width of the whiskers' end lines in x units; 0 makes them as wide as the bars.
    void setErrorWidth(double width);
    // Bar, volume and error series normally cover the lines; these are drawn behind them instead.
    void setDrawnBehind(bool behind);
    // Marks drawn across the plot (segment bars of a fixed height): off, the series leaves the
    // automatic ranges to the others and is clipped at the plot.
    void setInAutoRange(bool in);
    bool inAutoRange() const { return inAutoRange_; }
    // Fill pattern of area series (solid by default); Qt::NoBrush leaves only the line.
    void setBrushStyle(Qt::BrushStyle style);
    Qt::BrushStyle brushStyle() const { return brushStyle_; }
    // The value axis of the series; the right one is shown once made visible.
    void setAxisSide(AxisSide side);
    AxisSide axisSide() const { return side_; }

    // Whole data at once. x ascending lets long series be thinned; any order is drawn correctly.
    // Copies reuse the series' storage; moved vectors are taken over.
    void setData(const std::vector<double>& x, const std::vector<double>& y);
    void setData(std::vector<double>&& x, std::vector<double>&& y);
    void setData(const std::vector<float>& x, const std::vector<float>& y);
    // y values at x = x0 + i * dx (no x array is kept), or at x = xOf(i).
    void setY(const std::vector<double>& y, double x0, double dx);
    void setY(std::vector<double>&& y, double x0, double dx);
    void setY(const std::vector<float>& y, double x0, double dx);
    void setY(const std::vector<double>& y, const std::function<double(std::size_t)>& xOf);
    // One point at the end; for short series only. The error goes with the error kinds; the label
    // is shown at the point instead of its value while the series shows its marks.
    void add(double x, double y);
    void add(double x, double y, double error);
    void add(double x, double y, const std::string& label);
    void clear();
    // Changes one value (the drag-point tool uses this too).
    void setPointY(std::size_t index, double y);

    std::size_t count() const;
    double x(std::size_t index) const;
    double y(std::size_t index) const;
    double error(std::size_t index) const;      // 0 when the point has none
    std::string label(std::size_t index) const; // "" when the point has none
    // Extent of the data; 0 when empty. The error kinds reach to the ends of their whiskers.
    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;

private:
    friend class Chart;
    struct Impl;
    Series(Chart& chart, SeriesKind kind, std::string name);
    void changed(bool data);
    SeriesData& mutableData();
    SeriesData& freshData(bool uniform, double x0, double dx);

    Chart& chart_;
    SeriesKind kind_;
    std::string name_, title_;
    QColor color_{Qt::red};
    int penWidth_ = 1;
    bool visible_ = true, inLegend_ = true;
    bool pointsVisible_ = false, marksVisible_ = false;
    int pointSize_ = 5;
    MarkerShape pointShape_ = MarkerShape::Square;
    QColor pointBorder_{Qt::black}, pointFill_{};
    double barWidth_ = 0, errorWidth_ = 0;
    AxisSide side_ = AxisSide::Left;
    bool behind_ = false, inAutoRange_ = true;
    Qt::BrushStyle brushStyle_ = Qt::SolidPattern;
    std::shared_ptr<SeriesData> data_;
    std::unique_ptr<Impl> impl_;
};

class Axis {
public:
    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    // Automatic: the range of the visible series' data. A manual range turns it off.
    void setAutomatic(bool automatic);
    bool isAutomatic() const { return automatic_; }
    void setRange(double min, double max);
    // The range shown now (zoom and paging included).
    double minimum() const;
    double maximum() const;
    // Distance between labels; 0 chooses one. Raised when the labels would not fit.
    void setIncrement(double increment);
    double increment() const { return increment_; }
    void setGridVisible(bool visible);
    bool isGridVisible() const { return grid_; }
    // A hidden axis shows no line, labels, title or grid and leaves its room to the plot. The right
    // value axis starts hidden, the others shown.
    void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    void setGridColor(const QColor& color);
    // Axis line, ticks, labels and title.
    void setColor(const QColor& color);
    void setLabelFont(const QFont& font);
    void setTitleFont(const QFont& font);
    // Values as times in days (x = days) labelled with a format of formatTimeOfDay; hours past 24 run on.
    void setDateTime(bool on, const std::string& format = "h:n:ss");
    bool isDateTime() const { return dateTime_; }
    const std::string& dateTimeFormat() const { return format_; }
    // Numeric labels by a picture of formatNumberPicture ("#,##0.#####"); "" (the default) writes
    // as many decimals as tell the ticks apart.
    void setValueFormat(const std::string& picture);
    const std::string& valueFormat() const { return valueFormat_; }
    // The label the axis would write for a value (time-of-day text, number by the value format or
    // with up to 3 decimals).
    std::string labelText(double value) const;
    // Width in layout pixels kept for the labels of a value axis, so that the plot's edge stays put
    // whatever the label texts; 0 (the default) fits the room to the labels. Wider labels still get
    // their room.
    void setLabelsSize(int pixels);
    int labelsSize() const { return labelsSize_; }

private:
    friend class Chart;
    Axis(Chart& chart, bool horizontal, bool right = false)
        : chart_(chart), horizontal_(horizontal), right_(right), visible_(!right) {}
    void assign(const Axis& other);

    Chart& chart_;
    bool horizontal_, right_;
    bool visible_;
    std::string title_;
    bool automatic_ = true;
    double min_ = 0, max_ = 1, increment_ = 0;
    bool grid_ = true;
    QColor gridColor_{200, 200, 200}, color_{Qt::black};
    QFont labelFont_, titleFont_;
    bool dateTime_ = false;
    std::string format_ = "h:n:ss";
    std::string valueFormat_;
    int labelsSize_ = 0;
};

class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Series in drawing order; names identify them ("Series1").
    Series& addSeries(SeriesKind kind, const std::string& name);
    void removeSeries(Series& series);
    std::size_t seriesCount() const { return series_.size(); }
    Series& series(std::size_t index) { return *series_[index]; }
    const Series& series(std::size_t index) const { return *series_[index]; }
    // The series of that name; an unknown name throws platform::ui::UnknownName.
    Series* findSeries(const std::string& name);

    Axis& leftAxis() { return *left_; }
    Axis& bottomAxis() { return *bottom_; }
    Axis& rightAxis() { return *right_; }
    const Axis& leftAxis() const { return *left_; }
    const Axis& bottomAxis() const { return *bottom_; }
    const Axis& rightAxis() const { return *right_; }

    // Lines of the title are separated by "\n".
    void setTitle(const std::string& title);
    std::string title() const;
    void setTitleFont(const QFont& font);
    void setTitleColor(const QColor& color);
    void setBackgroundColor(const QColor& color); // also ends any gradient
    void setBackgroundGradient(const QColor& start, const QColor& end, GradientDirection direction);
    // The plot rectangle's own colour; transparent shows the chart background through it.
    void setPlotBackground(const QColor& color, bool transparent = false);
    void setLegendVisible(bool visible);
    void setLegendColor(const QColor& color);
    QColor legendColor() const;
    // The frame drawn while the mouse drags out a zoom rectangle.
    void setZoomFrame(const QPen& pen, const QBrush& fill);
    QPen zoomFramePen() const;
    QBrush zoomFrameFill() const;

    // Charts stacked over one time axis (a strip above a chart): on screen each keeps its plot's
    // left and right edges where the chart needing the most room for its axes puts them, so that
    // one x value sits at one x in all of them. Works both ways; hidden charts take no part.
    void alignPlotWith(Chart& other);

    // Pixels are those of this widget; values are those of the bottom axis and the given value axis.
    QRectF plotRect() const;
    Mapping mapping(AxisSide side = AxisSide::Left) const;
    QPointF toValue(const QPointF& pixel, AxisSide side = AxisSide::Left) const;
    QPointF toPixel(const QPointF& value, AxisSide side = AxisSide::Left) const;

    // Zoom: both axes to the values under a pixel rectangle (they stay fixed there until undone),
    // or the bottom axis alone to a value range, a time zoom: the value axes go on following their
    // own settings, fixed or automatic, as they change. A time zoom of a chart zoomed to a rectangle
    // keeps the rectangle's values. Undo returns to the ranges in force before the first zoom.
    void zoomToPixels(const QRectF& rect);
    void zoomX(double min, double max);
    void undoZoom();
    bool isZoomed() const { return zoomed_; }
    // Dragging with the left button to the lower right zooms, to the upper left undoes the zoom.
    void setMouseZoom(bool enabled) { mouseZoom_ = enabled; }
    // The rectangle drawn while dragging: a border of 2 pixels and a filled area (default: a dashed
    // black border, no fill).
    void setZoomRectColors(const QColor& border, const QColor& area);

    // Paging over point indexes of the first visible series: page p shows its points
    // (p - 1) * N .. p * N - 1. N = 0 ends paging. Without last-page scaling a short last page
    // keeps the width of a full one.
    void setPointsPerPage(int perPage);
    int pointsPerPage() const { return perPage_; }
    void setPage(int page);
    int page() const { return page_; }
    int pageCount() const;
    void setScaleLastPage(bool scale);

    // Drag-point tool on one series (nullptr: off): a press near a point and a vertical drag move it.
    void setDragSeries(Series* series);

    // Drawn after every paint of the chart, on screen and in images and reports, with the mapping of
    // the painter's coordinates (widget pixels on screen).
    void setOverlay(Overlay overlay);
    // Repaints the overlay over the unchanged chart (no afterDraw).
    void updateOverlay();
    // Draws the chart anew as if its content had changed (afterDraw follows).
    void refresh();
    // A pen whose colour is XORed with the pixels below where the paint device can do that (give the
    // wanted colour XOR the background), else a plain pen of the colour.
    static void setXorPen(QPainter& painter, const QColor& color, int width = 1);

    // Output. size empty: the widget's size.
    QImage toImage(const QSize& size = {}) const;
    bool saveBmp(const std::string& path, std::string* error = nullptr) const;
    void copyToClipboard() const;
    // Vector drawing into `target` of any painter; the chart is laid out for the target's size.
    void render(QPainter& painter, const QRectF& target) const;
    Painter painter() const;

    // A report chart takes over a window chart: first its settings, then copies of its series,
    // each named after its source with "copy" appended.
    void copySettingsFrom(const Chart& source);
    void copySeriesFrom(const Chart& source);

signals:
    // The chart content was drawn anew on screen (data, axes, size, zoom or page changed). Emitted
    // before the overlay of that paint; changes made by a handler are drawn in the same paint.
    // Overlay-only repaints and drawing into images or reports do not emit it.
    void afterDraw();
    void zoomChanged(bool zoomed);
    void pageChanged(int page);
    void pointMoved(int index, double y);
    void mouseMoved(QPoint pixel);
    void mousePressed(Qt::MouseButton button, QPoint pixel);
    void mouseReleased(Qt::MouseButton button, QPoint pixel);
    void mouseLeft();

private:
    friend class Series;
    friend class Axis;
    struct Impl;
    class View;
    class Layer;

    void seriesChanged(Series& series, bool data);
    void seriesSideChanged(Series& series);
    void ensureRightAxis();
    void axisChanged();
    void invalidate();
    void sync() const;
    void syncRanges() const;
    void syncAxes() const;
    // Lowers the plot's top edge where a legend on top would cover the value axes' top labels.
    void keepTopLabelsClearOfLegend() const;
    // Meets the plot edges of the aligned charts; false when this chart's margins had to change.
    bool alignPlotEdges() const;
    void syncSeries() const;
    void paintLayer(QPainter& painter, bool back) const;
    void paintOverlay(QPainter& painter, bool onScreen) const;
    void viewMouse(QEvent* event);

    std::unique_ptr<Axis> left_, bottom_, right_;
    std::vector<std::unique_ptr<Series>> series_;
    std::unique_ptr<Impl> impl_;
    bool zoomed_ = false, zoomedY_ = false, mouseZoom_ = false;
    int perPage_ = 0, page_ = 1;
    bool scaleLastPage_ = false;
};

// A picture saved as a BMP file through the atomic writer; false with the reason on failure.
bool SaveImageAsBmp(const QImage& image, const std::string& path, std::string* error = nullptr);

// What `paint` draws on white into a picture of `size`: the widget's own size when that is empty,
// else 640 x 480.
QImage PaintedImage(const QWidget& widget, const QSize& size, const Painter& paint);

} // namespace platform::chart
