#pragma once
// What the chart's source files share and no user of the chart sees: the data a series and its
// copies hold, the Qt objects behind a series and a chart, the layer the chart draws itself and the
// view it sits in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPointer>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include "platform/chart/Chart.h"
#include "platform/ui/Ui.h"

namespace platform::chart {

namespace detail {

// Point series larger than this are drawn by the chart itself: Qt Charts makes a graphics item
// per marker and needs seconds for a day's Poincaré plot.
inline constexpr std::size_t kCloudLimit = 5000;
// Layout unit of the chart: a pixel at 96 dots per inch. Fonts are given in these pixels so that
// a chart drawn into a printer or PDF page scales as one picture.
inline constexpr double kLayoutDpi = 96;

inline QFont layoutFont(QFont f) {
    if (f.pixelSize() <= 0 && f.pointSizeF() > 0)
        f.setPixelSize(std::max(1, int(std::nearbyint(f.pointSizeF() * kLayoutDpi / 72.0))));
    return f;
}

// Chart texts are Windows-1252; a title that names a file marks it (platform/sys/PathText.h).
inline QString text(const std::string& s) {
    return platform::ui::fromShown(s);
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Series data, shared between a series and its copies until one of them changes it.

struct SeriesData {
    std::vector<double> x, y;
    std::vector<double> err;         // errors of the error kinds; missing ones count as 0
    std::vector<std::string> labels; // point labels; missing ones are empty
    bool uniform = false;
    double x0 = 0, dx = 1;
    bool sorted = true;
    mutable bool statsValid = false;
    mutable double minX = 0, maxX = 0, minY = 0, maxY = 0;

    std::size_t count() const { return y.size(); }
    XSource xs() const { return uniform ? XSource(x0, dx) : XSource(x.data()); }
    double xAt(std::size_t i) const { return uniform ? x0 + dx * double(i) : x[i]; }
    double errAt(std::size_t i) const { return i < err.size() ? err[i] : 0.0; }
    void settle() {
        sorted = uniform ? dx >= 0 : std::is_sorted(x.begin(), x.end());
        statsValid = false;
    }
    void stats() const {
        if (statsValid) return;
        statsValid = true;
        const std::size_t n = count();
        if (n == 0) {
            minX = maxX = minY = maxY = 0;
            return;
        }
        if (sorted) {
            minX = xAt(0);
            maxX = xAt(n - 1);
        } else {
            const Extremes e = extremes(x.data(), 0, n);
            minX = e.min;
            maxX = e.max;
        }
        const Extremes e = extremes(y.data(), 0, n);
        minY = e.min;
        maxY = e.max;
    }
};

// Qt objects of a series and what was last handed to them.
struct Series::Impl {
    QXYSeries* xy = nullptr;     // line, scatter, or the legend entry of a series drawn by the chart
    QAreaSeries* area = nullptr; // area series: xy is its upper line
    QLineSeries* lower = nullptr;
    std::uint64_t version = 1;
    bool uploaded = false;
    std::uint64_t upVersion = 0;
    double upX0 = 0, upX1 = 0;
    int upCols = 0;
    bool upPoints = false;
    std::vector<Pt> scratch;
    QAbstractSeries* qt() const { return area ? static_cast<QAbstractSeries*>(area) : xy; }
};

// ---------------------------------------------------------------------------------------------

struct Chart::Impl {
    View* view = nullptr;
    QChart* chart = nullptr;
    QCategoryAxis* axX = nullptr;
    QCategoryAxis* axY = nullptr;
    QCategoryAxis* axYR = nullptr; // made when the right axis is first needed
    Layer* layer = nullptr;
    Layer* backLayer = nullptr; // series drawn behind the lines

    // Ranges shown now, and the zoom ranges (the value axes' only for a rectangle); yr: the right
    // value axis.
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1, yrmin = 0, yrmax = 1;
    double zx0 = 0, zx1 = 1, zy0 = 0, zy1 = 1, zr0 = 0, zr1 = 1;
    QRectF plot;
    bool rangesDirty = true, axesDirty = true, contentDirty = true, inSync = false;
    double columnScale = 0; // device pixels per layout pixel while rendering; 0 on screen
    // Charts whose plot edges this one shares (alignPlotWith); the edges its axes alone would give,
    // in window pixels, and the room added to reach the shared ones.
    std::vector<QPointer<Chart>> aligned;
    double ownLeft = 0, ownRight = 0;
    int extraLeft = 0, extraRight = 0;

    Overlay overlay;
    Series* drag = nullptr;
    long dragIndex = -1;
    bool rubber = false;
    QPointF rubberFrom, rubberTo;
    QPen rubberPen{Qt::black, 1, Qt::DashLine};
    QBrush rubberBrush{Qt::NoBrush};

    // Chart-wide settings, kept for copies.
    std::string title;
    QFont titleFont;
    QColor titleColor{Qt::black}, background{Qt::white}, plotColor{Qt::white};
    bool gradient = false, plotTransparent = false, legend = false;
    QColor gradStart, gradEnd;
    GradientDirection gradDir = GradientDirection::TopBottom;
};

// Draws the series kinds that Qt Charts has no fitting item for: bars and volume lines at numeric x,
// and point clouds too large for one graphics item per marker.
class Chart::Layer : public QGraphicsItem {
public:
    Layer(const Chart& owner, QGraphicsItem* parent, bool back = false)
        : QGraphicsItem(parent), owner_(owner), back_(back) {}
    QRectF boundingRect() const override { return rect_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        owner_.paintLayer(*painter, back_);
    }
    void setRect(const QRectF& r) {
        if (r == rect_) return;
        prepareGeometryChange();
        rect_ = r;
    }

private:
    const Chart& owner_;
    bool back_;
    QRectF rect_;
};

class Chart::View : public QChartView {
public:
    View(Chart& owner, QChart* chart) : QChartView(chart, &owner), owner_(owner) {
        setFrameShape(QFrame::NoFrame);
        setRenderHint(QPainter::Antialiasing, false);
        setRubberBand(QChartView::NoRubberBand);
        setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        setMouseTracking(true);
        scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        auto& d = *owner_.impl_;
        owner_.sync();
        if (d.contentDirty) {
            emit owner_.afterDraw();
            owner_.sync();
            d.contentDirty = false;
        }
        QChartView::paintEvent(e);
    }
    void drawForeground(QPainter* painter, const QRectF&) override { owner_.paintOverlay(*painter, true); }
    void resizeEvent(QResizeEvent* e) override {
        QChartView::resizeEvent(e);
        owner_.impl_->axesDirty = true;
        owner_.invalidate();
    }
    void mousePressEvent(QMouseEvent* e) override { owner_.viewMouse(e); }
    void mouseMoveEvent(QMouseEvent* e) override { owner_.viewMouse(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { owner_.viewMouse(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { owner_.viewMouse(e); }
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
    bool viewportEvent(QEvent* e) override {
        if (e->type() == QEvent::Leave) owner_.viewMouse(e);
        return QChartView::viewportEvent(e);
    }

private:
    Chart& owner_;
};

namespace detail {

inline bool isErrorKind(SeriesKind k) {
    return k == SeriesKind::ErrorBar || k == SeriesKind::Error;
}

// Closest spacing of the x values (0 for fewer than two points).
double spacingOf(const SeriesData& d);

} // namespace detail

} // namespace platform::chart
