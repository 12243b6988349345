#include "platform/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QBuffer>
#include <QSet>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>

#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace platform::chart {

namespace {

// Point series larger than this are drawn by the chart itself: Qt Charts makes a graphics item
// per marker and needs seconds for a day's Poincaré plot.
constexpr std::size_t kCloudLimit = 5000;
// A shown slice is thinned when it has more points than this per pixel column.
constexpr std::size_t kThinFactor = 4;
// How near (pixels) a press must be to a point for the drag tool to take it.
constexpr double kHitRadius = 8;
// Layout unit of the chart: a pixel at 96 dots per inch. Fonts are given in these pixels so that
// a chart drawn into a printer or PDF page scales as one picture.
constexpr double kLayoutDpi = 96;

QFont layoutFont(QFont f) {
    if (f.pixelSize() <= 0 && f.pointSizeF() > 0)
        f.setPixelSize(std::max(1, int(std::nearbyint(f.pointSizeF() * kLayoutDpi / 72.0))));
    return f;
}

QString text(const std::string& s) {
    return platform::ui::fromAnsi(s);
}

} // namespace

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

    // Ranges shown now, and the zoom ranges; yr: the right value axis.
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1, yrmin = 0, yrmax = 1;
    double zx0 = 0, zx1 = 1, zy0 = 0, zy1 = 1, zr0 = 0, zr1 = 1;
    QRectF plot;
    bool rangesDirty = true, axesDirty = true, contentDirty = true, inSync = false;
    double columnScale = 0; // device pixels per layout pixel while rendering; 0 on screen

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

// ---------------------------------------------------------------------------------------------
// Series

Series::Series(Chart& chart, SeriesKind kind, std::string name)
    : chart_(chart), kind_(kind), name_(std::move(name)), data_(std::make_shared<SeriesData>()),
      impl_(std::make_unique<Impl>()) {
    if (kind == SeriesKind::Point) pointsVisible_ = true;
}

Series::~Series() = default;

void Series::changed(bool data) {
    chart_.seriesChanged(*this, data);
}

SeriesData& Series::mutableData() {
    if (data_.use_count() > 1) data_ = std::make_shared<SeriesData>(*data_);
    return *data_;
}

void Series::setTitle(const std::string& title) {
    title_ = title;
    changed(false);
}
void Series::setColor(const QColor& color) {
    color_ = color;
    changed(false);
}
void Series::setPenWidth(int width) {
    penWidth_ = std::max(width, 0);
    changed(false);
}
void Series::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    changed(false);
}
void Series::setShowInLegend(bool show) {
    inLegend_ = show;
    changed(false);
}
void Series::setPointsVisible(bool visible) {
    pointsVisible_ = visible;
    changed(false);
}
void Series::setPointSize(int pixels) {
    pointSize_ = std::max(pixels, 1);
    changed(false);
}
void Series::setPointShape(MarkerShape shape) {
    pointShape_ = shape;
    changed(false);
}
void Series::setPointColors(const QColor& border, const QColor& fill) {
    pointBorder_ = border;
    pointFill_ = fill;
    changed(false);
}
void Series::setMarksVisible(bool visible) {
    marksVisible_ = visible;
    changed(false);
}
void Series::setBarWidth(double width) {
    barWidth_ = std::max(width, 0.0);
    changed(false);
}
void Series::setErrorWidth(double width) {
    errorWidth_ = std::max(width, 0.0);
    changed(false);
}
void Series::setDrawnBehind(bool behind) {
    behind_ = behind;
    changed(false);
}
void Series::setBrushStyle(Qt::BrushStyle style) {
    brushStyle_ = style;
    changed(false);
}
void Series::setAxisSide(AxisSide side) {
    if (side_ == side) return;
    side_ = side;
    chart_.seriesSideChanged(*this);
}

SeriesData& Series::freshData(bool uniform, double x0, double dx) {
    // Storage of an unshared series is reused: no new pages to fault in for a same-sized refill.
    if (data_.use_count() > 1) data_ = std::make_shared<SeriesData>();
    SeriesData& d = *data_;
    d.uniform = uniform;
    d.x0 = x0;
    d.dx = dx;
    if (uniform) d.x.clear();
    d.err.clear();
    d.labels.clear();
    return d;
}

void Series::setData(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    SeriesData& d = freshData(false, 0, 1);
    d.x.assign(x.begin(), x.begin() + long(n));
    d.y.assign(y.begin(), y.begin() + long(n));
    d.settle();
    changed(true);
}

void Series::setData(std::vector<double>&& x, std::vector<double>&& y) {
    const std::size_t n = std::min(x.size(), y.size());
    SeriesData& d = freshData(false, 0, 1);
    d.x = std::move(x);
    d.y = std::move(y);
    d.x.resize(n);
    d.y.resize(n);
    d.settle();
    changed(true);
}

void Series::setData(const std::vector<float>& x, const std::vector<float>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    SeriesData& d = freshData(false, 0, 1);
    d.x.assign(x.begin(), x.begin() + long(n));
    d.y.assign(y.begin(), y.begin() + long(n));
    d.settle();
    changed(true);
}

void Series::setY(const std::vector<double>& y, double x0, double dx) {
    SeriesData& d = freshData(true, x0, dx);
    d.y.assign(y.begin(), y.end());
    d.settle();
    changed(true);
}

void Series::setY(std::vector<double>&& y, double x0, double dx) {
    SeriesData& d = freshData(true, x0, dx);
    d.y = std::move(y);
    d.settle();
    changed(true);
}

void Series::setY(const std::vector<float>& y, double x0, double dx) {
    SeriesData& d = freshData(true, x0, dx);
    d.y.assign(y.begin(), y.end());
    d.settle();
    changed(true);
}

void Series::setY(const std::vector<double>& y, const std::function<double(std::size_t)>& xOf) {
    SeriesData& d = freshData(false, 0, 1);
    d.x.resize(y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        d.x[i] = xOf(i);
    d.y.assign(y.begin(), y.end());
    d.settle();
    changed(true);
}

void Series::add(double x, double y) {
    SeriesData& d = mutableData();
    if (d.uniform) {
        d.x.resize(d.count());
        for (std::size_t i = 0; i < d.x.size(); ++i)
            d.x[i] = d.x0 + d.dx * double(i);
        d.uniform = false;
    }
    if (!d.x.empty() && x < d.x.back()) d.sorted = false;
    d.x.push_back(x);
    d.y.push_back(y);
    d.statsValid = false;
    changed(true);
}

void Series::add(double x, double y, double error) {
    add(x, y);
    SeriesData& d = mutableData();
    d.err.resize(d.count(), 0.0);
    d.err.back() = error;
    d.statsValid = false;
}

void Series::add(double x, double y, const std::string& label) {
    add(x, y);
    SeriesData& d = mutableData();
    d.labels.resize(d.count());
    d.labels.back() = label;
}

void Series::clear() {
    data_ = std::make_shared<SeriesData>();
    changed(true);
}

void Series::setPointY(std::size_t index, double y) {
    if (index >= count()) return;
    SeriesData& d = mutableData();
    d.y[index] = y;
    d.statsValid = false;
    changed(true);
}

std::size_t Series::count() const {
    return data_->count();
}
double Series::x(std::size_t index) const {
    return data_->xAt(index);
}
double Series::y(std::size_t index) const {
    return data_->y[index];
}
double Series::minX() const {
    return data_->stats(), data_->minX;
}
double Series::maxX() const {
    return data_->stats(), data_->maxX;
}
double Series::error(std::size_t index) const {
    return data_->errAt(index);
}
std::string Series::label(std::size_t index) const {
    return index < data_->labels.size() ? data_->labels[index] : std::string();
}

namespace {
bool isErrorKind(SeriesKind k) {
    return k == SeriesKind::ErrorBar || k == SeriesKind::Error;
}
// Lowest and highest ends of the whiskers of an error series (bars stand on 0, whiskers of error
// bars only go up).
std::pair<double, double> errorExtent(const SeriesData& d, SeriesKind kind) {
    const std::size_t n = d.count();
    if (n == 0) return {0, 0};
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = std::fabs(d.errAt(i));
        const double a = kind == SeriesKind::Error ? d.y[i] - e : d.y[i];
        const double b = d.y[i] + e;
        lo = i == 0 ? a : std::min(lo, a);
        hi = i == 0 ? b : std::max(hi, b);
    }
    return {lo, hi};
}
} // namespace

double Series::minY() const {
    if (isErrorKind(kind_)) return errorExtent(*data_, kind_).first;
    return data_->stats(), data_->minY;
}
double Series::maxY() const {
    if (isErrorKind(kind_)) return errorExtent(*data_, kind_).second;
    return data_->stats(), data_->maxY;
}

// ---------------------------------------------------------------------------------------------
// Axis

void Axis::setTitle(const std::string& title) {
    title_ = title;
    chart_.axisChanged();
}
void Axis::setAutomatic(bool automatic) {
    automatic_ = automatic;
    chart_.axisChanged();
}
void Axis::setRange(double min, double max) {
    min_ = min;
    max_ = max;
    automatic_ = false;
    chart_.axisChanged();
}
double Axis::minimum() const {
    chart_.sync();
    return horizontal_ ? chart_.impl_->xmin : right_ ? chart_.impl_->yrmin : chart_.impl_->ymin;
}
double Axis::maximum() const {
    chart_.sync();
    return horizontal_ ? chart_.impl_->xmax : right_ ? chart_.impl_->yrmax : chart_.impl_->ymax;
}
void Axis::setVisible(bool visible) {
    visible_ = visible;
    chart_.axisChanged();
}
void Axis::setIncrement(double increment) {
    increment_ = std::max(increment, 0.0);
    chart_.axisChanged();
}
void Axis::setGridVisible(bool visible) {
    grid_ = visible;
    chart_.axisChanged();
}
void Axis::setGridColor(const QColor& color) {
    gridColor_ = color;
    chart_.axisChanged();
}
void Axis::setColor(const QColor& color) {
    color_ = color;
    chart_.axisChanged();
}
void Axis::setLabelFont(const QFont& font) {
    labelFont_ = layoutFont(font);
    chart_.axisChanged();
}
void Axis::setTitleFont(const QFont& font) {
    titleFont_ = layoutFont(font);
    chart_.axisChanged();
}
void Axis::setDateTime(bool on, const std::string& format) {
    dateTime_ = on;
    format_ = format;
    chart_.axisChanged();
}
void Axis::setLabelsSize(int pixels) {
    labelsSize_ = std::max(0, pixels);
    chart_.axisChanged();
}
void Axis::setValueFormat(const std::string& picture) {
    valueFormat_ = picture;
    chart_.axisChanged();
}
std::string Axis::labelText(double value) const {
    if (dateTime_) return formatTimeOfDay(value, format_);
    return valueFormat_.empty() ? formatAxisNumber(value, 3) : formatNumberPicture(value, valueFormat_);
}
void Axis::assign(const Axis& o) {
    title_ = o.title_;
    automatic_ = o.automatic_;
    min_ = o.min_;
    max_ = o.max_;
    increment_ = o.increment_;
    grid_ = o.grid_;
    visible_ = o.visible_;
    gridColor_ = o.gridColor_;
    color_ = o.color_;
    labelFont_ = o.labelFont_;
    titleFont_ = o.titleFont_;
    dateTime_ = o.dateTime_;
    format_ = o.format_;
    valueFormat_ = o.valueFormat_;
    labelsSize_ = o.labelsSize_;
}

Qt::BrushStyle BrushStyleFromCode(int code) {
    static constexpr Qt::BrushStyle kStyles[] = {Qt::SolidPattern,  Qt::NoBrush,     Qt::HorPattern,
                                                 Qt::VerPattern,    Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern,  Qt::DiagCrossPattern};
    return code >= 0 && code < 8 ? kStyles[code] : Qt::SolidPattern;
}

// ---------------------------------------------------------------------------------------------
// Chart

Chart::Chart(QWidget* parent)
    : QWidget(parent), left_(new Axis(*this, false)), bottom_(new Axis(*this, true)),
      right_(new Axis(*this, false, true)), impl_(std::make_unique<Impl>()) {
    auto& d = *impl_;
    d.chart = new QChart;
    d.chart->setAnimationOptions(QChart::NoAnimation);
    d.chart->setBackgroundRoundness(0);
    d.chart->setDropShadowEnabled(false);
    d.chart->setMargins(QMargins(6, 6, 12, 6));
    d.chart->layout()->setContentsMargins(0, 0, 0, 0);
    d.chart->legend()->setVisible(false);
    QFont base = layoutFont(QApplication::font());
    QFont titleFont = base;
    titleFont.setPixelSize(base.pixelSize() + 2);
    titleFont.setBold(true);
    d.titleFont = titleFont;
    d.chart->setTitleFont(titleFont);
    d.chart->legend()->setFont(base);
    d.chart->setPlotAreaBackgroundVisible(true);

    d.axX = new QCategoryAxis;
    d.axY = new QCategoryAxis;
    for (QCategoryAxis* a : {d.axX, d.axY}) {
        a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        a->setMinorGridLineVisible(false);
        a->setTruncateLabels(false);
    }
    d.chart->addAxis(d.axX, Qt::AlignBottom);
    d.chart->addAxis(d.axY, Qt::AlignLeft);
    for (Axis* a : {left_.get(), bottom_.get(), right_.get()}) {
        a->labelFont_ = base;
        a->titleFont_ = base;
    }

    d.layer = new Layer(*this, d.chart);
    // Above the series Qt Charts draws, below the legend.
    d.layer->setZValue(4.5);
    // Above the grid and axes, below the series.
    d.backLayer = new Layer(*this, d.chart, true);
    d.backLayer->setZValue(3.5);

    d.view = new View(*this, d.chart);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(d.view);
    setMouseTracking(true);
    axisChanged();
    setBackgroundColor(Qt::white);
}

Chart::~Chart() {
    // The view owns the Qt chart; it goes before the series and axes it refers to.
    delete impl_->view;
    impl_->view = nullptr;
}

Series& Chart::addSeries(SeriesKind kind, const std::string& name) {
    auto& d = *impl_;
    series_.push_back(std::unique_ptr<Series>(new Series(*this, kind, name)));
    Series& s = *series_.back();
    auto& si = *s.impl_;
    switch (kind) {
    case SeriesKind::FastLine:
    case SeriesKind::Line:
    case SeriesKind::Bar:
    case SeriesKind::Volume:
    case SeriesKind::ErrorBar:
    case SeriesKind::Error:
        si.xy = new QLineSeries;
        break;
    case SeriesKind::Point:
        si.xy = new QScatterSeries;
        break;
    case SeriesKind::Area: {
        auto* upper = new QLineSeries;
        si.lower = new QLineSeries;
        si.area = new QAreaSeries(upper, si.lower);
        upper->setParent(si.area);
        si.lower->setParent(si.area);
        si.xy = upper;
        break;
    }
    }
    QAbstractSeries* q = si.qt();
    d.chart->addSeries(q);
    q->attachAxis(d.axX);
    q->attachAxis(d.axY);
    seriesChanged(s, false);
    return s;
}

void Chart::ensureRightAxis() {
    auto& d = *impl_;
    if (d.axYR) return;
    d.axYR = new QCategoryAxis;
    d.axYR->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    d.axYR->setMinorGridLineVisible(false);
    d.axYR->setTruncateLabels(false);
    d.chart->addAxis(d.axYR, Qt::AlignRight);
}

void Chart::seriesSideChanged(Series& s) {
    auto& d = *impl_;
    QAbstractSeries* q = s.impl_->qt();
    if (s.side_ == AxisSide::Right) {
        ensureRightAxis();
        q->detachAxis(d.axY);
        q->attachAxis(d.axYR);
    } else {
        if (d.axYR) q->detachAxis(d.axYR);
        q->attachAxis(d.axY);
    }
    axisChanged();
    seriesChanged(s, false);
}

void Chart::removeSeries(Series& series) {
    auto& d = *impl_;
    auto it = std::find_if(series_.begin(), series_.end(), [&](auto& p) { return p.get() == &series; });
    if (it == series_.end()) return;
    if (d.drag == &series) setDragSeries(nullptr);
    QAbstractSeries* q = series.impl_->qt();
    d.chart->removeSeries(q);
    delete q;
    series_.erase(it);
    d.rangesDirty = true;
    invalidate();
}

Series* Chart::findSeries(const std::string& name) {
    for (auto& s : series_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void Chart::seriesChanged(Series& s, bool data) {
    auto& si = *s.impl_;
    impl_->rangesDirty = true;
    if (data) {
        // New points reach Qt Charts at the next paint, thinned for what is shown then.
        ++si.version;
        invalidate();
        return;
    }
    QAbstractSeries* q = si.qt();
    q->setName(text(s.title_.empty() ? s.name_ : s.title_));
    q->setVisible(s.visible_);
    const QColor fill = s.pointFill_.isValid() ? s.pointFill_ : s.color_;
    switch (s.kind_) {
    case SeriesKind::FastLine:
    case SeriesKind::Line: {
        QPen pen(s.color_, s.penWidth_);
        si.xy->setPen(pen);
        const bool points = s.kind_ == SeriesKind::Line && s.pointsVisible_;
        si.xy->setPointsVisible(points);
        si.xy->setMarkerSize(s.pointSize_);
        si.xy->setBrush(fill);
        break;
    }
    case SeriesKind::Point: {
        auto* sc = static_cast<QScatterSeries*>(si.xy);
        sc->setMarkerShape(s.pointShape_ == MarkerShape::Circle ? QScatterSeries::MarkerShapeCircle
                                                                : QScatterSeries::MarkerShapeRectangle);
        sc->setMarkerSize(s.pointSize_);
        sc->setColor(fill);
        sc->setBorderColor(s.pointBorder_);
        break;
    }
    case SeriesKind::Area:
        si.area->setPen(QPen(s.color_, s.penWidth_));
        si.area->setBrush(QBrush(s.color_, s.brushStyle_));
        break;
    case SeriesKind::Bar:
    case SeriesKind::Volume:
    case SeriesKind::ErrorBar:
    case SeriesKind::Error:
        si.xy->setColor(s.color_);
        break;
    }
    if (s.kind_ == SeriesKind::Line || s.kind_ == SeriesKind::Point) {
        si.xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
        si.xy->setPointLabelsClipping(true);
        si.xy->setPointLabelsVisible(s.marksVisible_);
    }
    for (QLegendMarker* m : impl_->chart->legend()->markers(q))
        m->setVisible(s.visible_ && s.inLegend_);
    invalidate();
}

void Chart::axisChanged() {
    auto& d = *impl_;
    d.rangesDirty = true;
    d.axesDirty = true;
    if (right_->visible_) ensureRightAxis();
    for (auto [a, q] :
         {std::pair{left_.get(), d.axY}, std::pair{bottom_.get(), d.axX}, std::pair{right_.get(), d.axYR}}) {
        if (!q) continue;
        q->setVisible(a->visible_);
        q->setTitleText(text(a->title_));
        q->setTitleVisible(!a->title_.empty());
        q->setGridLineVisible(a->grid_);
        QPen grid(a->gridColor_, 1);
        grid.setStyle(Qt::DotLine);
        q->setGridLinePen(grid);
        q->setLinePenColor(a->color_);
        q->setLabelsColor(a->color_);
        q->setTitleBrush(a->color_);
        q->setLabelsFont(a->labelFont_);
        q->setTitleFont(a->titleFont_);
    }
    invalidate();
}

void Chart::invalidate() {
    impl_->contentDirty = true;
    if (impl_->view) impl_->view->viewport()->update();
}

void Chart::refresh() {
    impl_->axesDirty = true;
    invalidate();
}

void Chart::updateOverlay() {
    if (impl_->view) impl_->view->viewport()->update();
}

void Chart::setTitle(const std::string& title) {
    impl_->title = title;
    // Qt Charts lays the title out as rich text, where only a break starts a new line.
    QStringList lines;
    for (const QString& l : text(title).split(QLatin1Char('\n')))
        lines << l.toHtmlEscaped();
    impl_->chart->setTitle(lines.size() > 1 ? lines.join(QStringLiteral("<br>")) : text(title));
    invalidate();
}
std::string Chart::title() const {
    return impl_->title;
}
void Chart::setTitleFont(const QFont& font) {
    impl_->titleFont = layoutFont(font);
    impl_->chart->setTitleFont(impl_->titleFont);
    invalidate();
}
void Chart::setTitleColor(const QColor& color) {
    impl_->titleColor = color;
    impl_->chart->setTitleBrush(color);
    invalidate();
}
void Chart::setBackgroundColor(const QColor& color) {
    impl_->background = color;
    impl_->gradient = false;
    impl_->chart->setBackgroundBrush(color);
    impl_->chart->setBackgroundPen(Qt::NoPen);
    invalidate();
}
void Chart::setBackgroundGradient(const QColor& start, const QColor& end, GradientDirection direction) {
    auto& d = *impl_;
    d.gradient = true;
    d.gradStart = start;
    d.gradEnd = end;
    d.gradDir = direction;
    QGradient g;
    switch (direction) {
    case GradientDirection::TopBottom:
        g = QLinearGradient(0, 0, 0, 1);
        break;
    case GradientDirection::BottomTop:
        g = QLinearGradient(0, 1, 0, 0);
        break;
    case GradientDirection::LeftRight:
        g = QLinearGradient(0, 0, 1, 0);
        break;
    case GradientDirection::RightLeft:
        g = QLinearGradient(1, 0, 0, 0);
        break;
    case GradientDirection::FromCenter:
        g = QRadialGradient(0.5, 0.5, 0.7);
        break;
    case GradientDirection::FromTopLeft:
        g = QLinearGradient(0, 0, 1, 1);
        break;
    case GradientDirection::FromBottomLeft:
        g = QLinearGradient(0, 1, 1, 0);
        break;
    }
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    // Radial gradients run from the centre outwards, so the start colour sits in the middle.
    g.setColorAt(0, start);
    g.setColorAt(1, end);
    d.chart->setBackgroundBrush(QBrush(g));
    invalidate();
}
void Chart::setPlotBackground(const QColor& color, bool transparent) {
    impl_->plotColor = color;
    impl_->plotTransparent = transparent;
    impl_->chart->setPlotAreaBackgroundBrush(color);
    impl_->chart->setPlotAreaBackgroundVisible(!transparent);
    invalidate();
}
void Chart::setLegendColor(const QColor& color) {
    impl_->chart->legend()->setBrush(color);
    impl_->chart->legend()->setBackgroundVisible(true);
}

void Chart::setZoomFrame(const QPen& pen, const QBrush& fill) {
    impl_->rubberPen = pen;
    impl_->rubberBrush = fill;
}

QPen Chart::zoomFramePen() const {
    return impl_->rubberPen;
}

QBrush Chart::zoomFrameFill() const {
    return impl_->rubberBrush;
}

QColor Chart::legendColor() const {
    return impl_->chart->legend()->brush().color();
}

void Chart::setLegendVisible(bool visible) {
    impl_->legend = visible;
    impl_->chart->legend()->setVisible(visible);
    invalidate();
}

// ---------------------------------------------------------------------------------------------
// Ranges, axes and what Qt Charts is handed

namespace {

void settleRange(double& lo, double& hi, double unit) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    }
    if (lo > hi) std::swap(lo, hi);
    if (!(hi > lo)) {
        lo -= unit;
        hi += unit;
    }
}

// Closest spacing of the x values (0 for fewer than two points).
double spacingOf(const SeriesData& d) {
    if (d.count() < 2) return 0;
    double best = 0;
    if (d.uniform) return std::fabs(d.dx);
    std::vector<double> xs;
    const std::vector<double>* v = &d.x;
    if (!d.sorted) {
        xs = d.x;
        std::sort(xs.begin(), xs.end());
        v = &xs;
    }
    for (std::size_t i = 1; i < v->size(); ++i) {
        const double g = (*v)[i] - (*v)[i - 1];
        if (g > 0 && (best == 0 || g < best)) best = g;
    }
    return best;
}

} // namespace

void Chart::sync() const {
    auto& d = *impl_;
    if (d.inSync) return;
    d.inSync = true;
    auto* self = const_cast<Chart*>(this);

    if (d.rangesDirty) {
        d.rangesDirty = false;
        d.axesDirty = true;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0, r0 = 0, r1 = 0;
        if (zoomed_) {
            x0 = d.zx0, x1 = d.zx1, y0 = d.zy0, y1 = d.zy1, r0 = d.zr0, r1 = d.zr1;
        } else {
            bool haveX = false;
            if (perPage_ > 0) {
                // Page of the first visible series that has points.
                const Series* ref = nullptr;
                for (auto& s : series_)
                    if (s->visible_ && s->count() > 0 && s->kind_ != SeriesKind::Volume) {
                        ref = s.get();
                        break;
                    }
                if (ref) {
                    const SeriesData& sd = *ref->data_;
                    const IndexRange r = platform::chart::pageRange(page_, perPage_, sd.count());
                    if (r.first < r.last) {
                        haveX = true;
                        x0 = sd.xAt(r.first);
                        if (r.last - r.first == std::size_t(perPage_) || scaleLastPage_) {
                            x1 = sd.xAt(r.last - 1);
                        } else {
                            const std::size_t n = sd.count();
                            const double step = n > 1 ? (sd.xAt(n - 1) - sd.xAt(0)) / double(n - 1) : 1.0;
                            x1 = x0 + step * double(perPage_ - 1);
                        }
                    }
                }
            }
            if (!haveX && !bottom_->automatic_) {
                haveX = true;
                x0 = bottom_->min_;
                x1 = bottom_->max_;
            }
            bool any = false, anyLeft = false, anyRight = false;
            double ax0 = 0, ax1 = 0, ay0 = 0, ay1 = 0, ar0 = 0, ar1 = 0;
            for (auto& s : series_) {
                if (!s->visible_ || s->count() == 0) continue;
                const SeriesData& sd = *s->data_;
                sd.stats();
                double lo = sd.minX, hi = sd.maxX, bl = s->minY(), bh = s->maxY();
                if (s->kind_ == SeriesKind::Bar || isErrorKind(s->kind_)) {
                    const double bar = s->barWidth_ > 0 ? s->barWidth_ : 0.7 * spacingOf(sd);
                    const double w =
                        s->kind_ == SeriesKind::Error && s->errorWidth_ > 0 ? s->errorWidth_ : bar;
                    lo -= w / 2;
                    hi += w / 2;
                }
                if (s->kind_ == SeriesKind::Bar || s->kind_ == SeriesKind::Volume ||
                    s->kind_ == SeriesKind::Area || s->kind_ == SeriesKind::ErrorBar) {
                    bl = std::min(bl, 0.0);
                    bh = std::max(bh, 0.0);
                }
                if (!any) {
                    ax0 = lo, ax1 = hi;
                    any = true;
                } else {
                    ax0 = std::min(ax0, lo), ax1 = std::max(ax1, hi);
                }
                const bool right = s->side_ == AxisSide::Right;
                bool& seen = right ? anyRight : anyLeft;
                double& v0 = right ? ar0 : ay0;
                double& v1 = right ? ar1 : ay1;
                if (!seen) {
                    v0 = bl, v1 = bh;
                    seen = true;
                } else {
                    v0 = std::min(v0, bl), v1 = std::max(v1, bh);
                }
            }
            if (!any) ax0 = 0, ax1 = 1;
            if (!anyLeft) ay0 = 0, ay1 = 1;
            if (!anyRight) ar0 = 0, ar1 = 1;
            if (!haveX) x0 = ax0, x1 = ax1;
            if (left_->automatic_)
                y0 = ay0, y1 = ay1;
            else
                y0 = left_->min_, y1 = left_->max_;
            if (right_->automatic_)
                r0 = ar0, r1 = ar1;
            else
                r0 = right_->min_, r1 = right_->max_;
        }
        settleRange(x0, x1, bottom_->dateTime_ ? 1.0 / 86400 : 1.0);
        settleRange(y0, y1, 1.0);
        settleRange(r0, r1, 1.0);
        d.xmin = x0, d.xmax = x1, d.ymin = y0, d.ymax = y1, d.yrmin = r0, d.yrmax = r1;
    }

    for (int pass = 0; pass < 3; ++pass) {
        if (d.axesDirty) {
            d.axesDirty = false;
            double widest[2] = {0, 0}; // widest label of the left and the right value axis
            for (auto [a, q] : {std::pair{bottom_.get(), d.axX}, std::pair{left_.get(), d.axY},
                                std::pair{right_.get(), d.axYR}}) {
                if (!q) continue;
                const double lo = a->horizontal_ ? d.xmin : a->right_ ? d.yrmin : d.ymin;
                const double hi = a->horizontal_ ? d.xmax : a->right_ ? d.yrmax : d.ymax;
                const double pixels = a->horizontal_ ? d.plot.width() : d.plot.height();
                const int maxCount =
                    std::max(2, int(pixels / (a->horizontal_ ? (a->dateTime_ ? 80.0 : 64.0) : 36.0)));
                const std::vector<double> ticks =
                    a->dateTime_ ? timeTicks(lo, hi, maxCount) : numberTicks(lo, hi, a->increment_, maxCount);
                const int decimals = tickDecimals(ticks);
                for (const QString& l : q->categoriesLabels())
                    q->remove(l);
                q->setStartValue(lo);
                QSet<QString> used;
                const QFontMetricsF labelMetrics(a->labelFont_);
                const double chartWidth = d.chart->size().width();
                for (double t : ticks) {
                    QString l = a->dateTime_               ? text(formatTimeOfDay(t, a->format_))
                                : !a->valueFormat_.empty() ? QString::fromStdString(formatNumberPicture(t, a->valueFormat_))
                                                           : QString::fromStdString(formatAxisNumber(t, decimals));
                    // A label centred on its tick must fit into the chart, else it would be drawn
                    // cut at the edge: such a label is left out.
                    if (a->horizontal_ && d.plot.width() > 0 && hi > lo) {
                        const double at = d.plot.left() + (t - lo) / (hi - lo) * d.plot.width();
                        const double half = labelMetrics.horizontalAdvance(l) / 2 + 1;
                        if (at - half < 0 || at + half > chartWidth) continue;
                    }
                    // Category labels must differ; times a day apart read alike.
                    while (used.contains(l))
                        l += QChar(0x200B);
                    used.insert(l);
                    q->append(l, t);
                    if (!a->horizontal_) widest[a->right_] = std::max(widest[a->right_], labelMetrics.horizontalAdvance(l));
                }
                q->setRange(lo, hi);
            }
            // A value axis with a labels size keeps that room: the margin takes what its labels leave.
            const auto spare = [](const Axis& a, double w) {
                return a.visible_ && a.labelsSize_ > 0 ? std::max(0, int(std::lround(a.labelsSize_ - w))) : 0;
            };
            d.chart->setMargins(QMargins(6 + spare(*left_, widest[0]), 6, 12 + spare(*right_, widest[1]), 6));
        }
        d.chart->layout()->activate();
        const QRectF plot = d.chart->plotArea();
        if (plot.size() != d.plot.size()) d.axesDirty = true;
        d.plot = plot;
        d.layer->setRect(plot);
        d.backLayer->setRect(plot);
        if (!d.axesDirty) break;
    }

    // Nothing to draw into yet (a chart never laid out): series wait for a size.
    if (d.plot.width() < 1 || d.plot.height() < 1) {
        d.inSync = false;
        return;
    }
    // Columns of device pixels: on screen the display's ratio, in a report the target's.
    const double scale = d.columnScale > 0 ? d.columnScale : std::max(1.0, self->devicePixelRatioF());
    const int cols = std::max(1, int(std::ceil(d.plot.width() * scale)));
    // Thinning columns on the device pixel grid: the plot may start inside a pixel.
    const double shift = d.columnScale > 0 ? 0 : d.plot.left() * scale - std::floor(d.plot.left() * scale);
    const double perColumn = (d.xmax - d.xmin) / (d.plot.width() * scale);
    const double gridMin = d.xmin - shift * perColumn;
    const int gridCols = std::max(1, int(std::ceil(d.plot.width() * scale + shift)));
    for (auto& sp : series_) {
        Series& s = *sp;
        auto& si = *s.impl_;
        if (!s.visible_) continue;
        const bool line =
            s.kind_ == SeriesKind::FastLine || s.kind_ == SeriesKind::Line || s.kind_ == SeriesKind::Area;
        const bool points = s.kind_ == SeriesKind::Line && (s.pointsVisible_ || s.marksVisible_);
        if (s.kind_ == SeriesKind::Bar || s.kind_ == SeriesKind::Volume || isErrorKind(s.kind_)) continue;
        if (si.uploaded && si.upVersion == si.version && si.upPoints == points &&
            (!line || (si.upX0 == d.xmin && si.upX1 == d.xmax && si.upCols == cols)))
            continue;
        const SeriesData& sd = *s.data_;
        const std::size_t n = sd.count();
        // Labels of their own are drawn by the layer instead of Qt's value labels.
        if (s.kind_ == SeriesKind::Line || s.kind_ == SeriesKind::Point)
            si.xy->setPointLabelsVisible(s.marksVisible_ && sd.labels.empty());
        si.scratch.clear();
        if (s.kind_ == SeriesKind::Point) {
            if (n <= kCloudLimit)
                for (std::size_t i = 0; i < n; ++i)
                    si.scratch.push_back({sd.xAt(i), sd.y[i]});
        } else if (sd.sorted) {
            const IndexRange r = visibleRange(sd.xs(), n, d.xmin, d.xmax);
            // Shown points and labels are kept one by one unless they could only merge into a blur.
            const std::size_t limit = points ? std::max(kCloudLimit, kThinFactor * std::size_t(cols))
                                             : kThinFactor * std::size_t(cols);
            if (r.last - r.first > limit)
                thinColumns(sd.xs(), sd.y.data(), r.first, r.last, gridMin, gridMin + gridCols * perColumn,
                            gridCols, si.scratch);
            else
                for (std::size_t i = r.first; i < r.last; ++i)
                    si.scratch.push_back({sd.xAt(i), sd.y[i]});
        } else {
            for (std::size_t i = 0; i < n; ++i)
                si.scratch.push_back({sd.xAt(i), sd.y[i]});
        }
        QList<QPointF> pts;
        pts.reserve(qsizetype(si.scratch.size()));
        for (const Pt& p : si.scratch)
            pts.append(QPointF(p.x, p.y));
        if (si.area) {
            QList<QPointF> base = pts;
            for (QPointF& p : base)
                p.setY(0);
            si.lower->replace(base);
        }
        si.xy->replace(pts);
        si.uploaded = true;
        si.upVersion = si.version;
        si.upX0 = d.xmin;
        si.upX1 = d.xmax;
        si.upCols = cols;
        si.upPoints = points;
    }
    d.inSync = false;
}

// ---------------------------------------------------------------------------------------------
// Mapping

QRectF Chart::plotRect() const {
    sync();
    return impl_->plot;
}

Mapping Chart::mapping(AxisSide side) const {
    sync();
    const auto& d = *impl_;
    Mapping m;
    m.left = d.plot.left();
    m.top = d.plot.top();
    m.width = std::max(d.plot.width(), 1.0);
    m.height = std::max(d.plot.height(), 1.0);
    m.xmin = d.xmin;
    m.xmax = d.xmax;
    const bool right = side == AxisSide::Right;
    m.ymin = right ? d.yrmin : d.ymin;
    m.ymax = right ? d.yrmax : d.ymax;
    return m;
}

QPointF Chart::toValue(const QPointF& pixel, AxisSide side) const {
    const Mapping m = mapping(side);
    return {m.pixelToX(pixel.x()), m.pixelToY(pixel.y())};
}

QPointF Chart::toPixel(const QPointF& value, AxisSide side) const {
    const Mapping m = mapping(side);
    return {m.xToPixel(value.x()), m.yToPixel(value.y())};
}

// ---------------------------------------------------------------------------------------------
// Zoom and paging

void Chart::zoomToPixels(const QRectF& rect) {
    const QRectF r = rect.normalized();
    const Mapping m = mapping();
    const double x0 = m.pixelToX(r.left()), x1 = m.pixelToX(r.right());
    const double y0 = m.pixelToY(r.bottom()), y1 = m.pixelToY(r.top());
    if (!(x1 > x0) || !(y1 > y0)) return;
    const Mapping mr = mapping(AxisSide::Right);
    auto& d = *impl_;
    d.zx0 = x0, d.zx1 = x1, d.zy0 = y0, d.zy1 = y1;
    d.zr0 = mr.pixelToY(r.bottom()), d.zr1 = mr.pixelToY(r.top());
    zoomed_ = true;
    d.rangesDirty = true;
    invalidate();
    emit zoomChanged(true);
}

void Chart::zoomX(double min, double max) {
    if (!(max > min)) return;
    sync();
    auto& d = *impl_;
    d.zx0 = min, d.zx1 = max, d.zy0 = d.ymin, d.zy1 = d.ymax, d.zr0 = d.yrmin, d.zr1 = d.yrmax;
    zoomed_ = true;
    d.rangesDirty = true;
    invalidate();
    emit zoomChanged(true);
}

void Chart::setZoomRectColors(const QColor& border, const QColor& area) {
    setZoomFrame(QPen(border, 2, Qt::SolidLine), QBrush(area, Qt::SolidPattern));
}

void Chart::undoZoom() {
    if (!zoomed_) return;
    zoomed_ = false;
    impl_->rangesDirty = true;
    invalidate();
    emit zoomChanged(false);
}

int Chart::pageCount() const {
    if (perPage_ <= 0) return 1;
    for (auto& s : series_)
        if (s->visible_ && s->count() > 0 && s->kind_ != SeriesKind::Volume)
            return platform::chart::pageCount(s->count(), perPage_);
    return 1;
}

void Chart::setPointsPerPage(int perPage) {
    perPage_ = std::max(perPage, 0);
    impl_->rangesDirty = true;
    invalidate();
    const int p = std::clamp(page_, 1, pageCount());
    if (p != page_) {
        page_ = p;
        emit pageChanged(page_);
    }
}

void Chart::setPage(int page) {
    const int p = std::clamp(page, 1, pageCount());
    if (p == page_) return;
    page_ = p;
    impl_->rangesDirty = true;
    invalidate();
    emit pageChanged(page_);
}

void Chart::setScaleLastPage(bool scale) {
    scaleLastPage_ = scale;
    impl_->rangesDirty = true;
    invalidate();
}

// ---------------------------------------------------------------------------------------------
// Mouse, drag tool and overlay

void Chart::setDragSeries(Series* series) {
    auto& d = *impl_;
    d.drag = series;
    d.dragIndex = -1;
    if (d.view) d.view->viewport()->unsetCursor();
}

namespace {

long hitPoint(const SeriesData& sd, const Mapping& m, QPointF p) {
    const std::size_t n = sd.count();
    IndexRange r{0, n};
    if (sd.sorted) {
        const double a = m.pixelToX(p.x() - kHitRadius), b = m.pixelToX(p.x() + kHitRadius);
        r = visibleRange(sd.xs(), n, std::min(a, b), std::max(a, b));
    }
    long best = -1;
    double bestD = kHitRadius * kHitRadius;
    for (std::size_t i = r.first; i < r.last; ++i) {
        const double dx = m.xToPixel(sd.xAt(i)) - p.x(), dy = m.yToPixel(sd.y[i]) - p.y();
        const double dd = dx * dx + dy * dy;
        if (dd <= bestD) {
            bestD = dd;
            best = long(i);
        }
    }
    return best;
}

} // namespace

void Chart::viewMouse(QEvent* event) {
    auto& d = *impl_;
    if (event->type() == QEvent::Leave) {
        emit mouseLeft();
        return;
    }
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint p = d.view->viewport()->mapTo(this, me->position().toPoint());
    const bool dragOk = d.drag && d.drag->visible_;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (me->button() == Qt::LeftButton && dragOk) {
            const long i = hitPoint(*d.drag->data_, mapping(d.drag->side_), p);
            if (i >= 0) {
                d.dragIndex = i;
                d.view->viewport()->setCursor(Qt::ClosedHandCursor);
            }
        }
        if (me->button() == Qt::LeftButton && mouseZoom_ && d.dragIndex < 0) {
            d.rubber = true;
            d.rubberFrom = d.rubberTo = p;
        }
        emit mousePressed(me->button(), p);
        break;
    case QEvent::MouseMove:
        if (d.dragIndex >= 0 && d.drag) {
            const double y = mapping(d.drag->side_).pixelToY(p.y());
            d.drag->setPointY(std::size_t(d.dragIndex), y);
            emit pointMoved(int(d.dragIndex), y);
        } else if (d.rubber) {
            d.rubberTo = p;
            updateOverlay();
        } else if (dragOk) {
            if (hitPoint(*d.drag->data_, mapping(d.drag->side_), p) >= 0)
                d.view->viewport()->setCursor(Qt::PointingHandCursor);
            else
                d.view->viewport()->unsetCursor();
        }
        emit mouseMoved(p);
        break;
    case QEvent::MouseButtonRelease:
        if (me->button() == Qt::LeftButton) {
            if (d.dragIndex >= 0) {
                d.dragIndex = -1;
                d.view->viewport()->unsetCursor();
            } else if (d.rubber) {
                d.rubber = false;
                const QPointF a = d.rubberFrom, b = p;
                if (b.x() > a.x() + 3 && b.y() > a.y() + 3)
                    zoomToPixels(QRectF(a, b));
                else if (b.x() < a.x() - 3 || b.y() < a.y() - 3)
                    undoZoom();
                updateOverlay();
            }
        }
        emit mouseReleased(me->button(), p);
        break;
    default:
        break;
    }
}

void Chart::setOverlay(Overlay overlay) {
    impl_->overlay = std::move(overlay);
    updateOverlay();
}

void Chart::setXorPen(QPainter& painter, const QColor& color, int width) {
    QPen pen(color, width);
    if (painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    painter.setPen(pen);
}

void Chart::paintOverlay(QPainter& painter, bool onScreen) const {
    const auto& d = *impl_;
    if (d.overlay) {
        OverlayContext ctx;
        ctx.map = mapping();
        ctx.onScreen = onScreen;
        painter.save();
        d.overlay(painter, ctx);
        painter.restore();
    }
    if (onScreen && d.rubber) {
        painter.save();
        painter.setPen(d.rubberPen);
        painter.setBrush(d.rubberBrush);
        painter.drawRect(QRectF(d.rubberFrom, d.rubberTo).normalized());
        painter.restore();
    }
}

// Bars, volume lines, error bars, large point clouds and point labels of their own.
void Chart::paintLayer(QPainter& painter, bool back) const {
    const auto& d = *impl_;
    const Mapping left = mapping(), right = mapping(AxisSide::Right);
    painter.save();
    painter.setClipRect(d.plot);
    for (const auto& sp : series_) {
        const Series& s = *sp;
        if (!s.visible_ || s.count() == 0 || s.behind_ != back) continue;
        const Mapping& m = s.side_ == AxisSide::Right ? right : left;
        const SeriesData& sd = *s.data_;
        const std::size_t n = sd.count();
        IndexRange r{0, n};
        if (sd.sorted) r = visibleRange(sd.xs(), n, d.xmin, d.xmax);
        if (s.kind_ == SeriesKind::Volume) {
            QPen pen(s.color_, std::max(s.penWidth_, 1));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            std::vector<QLineF> lines;
            lines.reserve(r.last - r.first);
            const double y0 = std::clamp(m.yToPixel(0), m.top - 10, m.top + m.height + 10);
            for (std::size_t i = r.first; i < r.last; ++i) {
                const double x = m.xToPixel(sd.xAt(i));
                const double y = std::clamp(m.yToPixel(sd.y[i]), m.top - 10, m.top + m.height + 10);
                lines.emplace_back(x, y0, x, y);
            }
            painter.drawLines(lines.data(), int(lines.size()));
        } else if (s.kind_ == SeriesKind::Bar) {
            const double w = s.barWidth_ > 0 ? s.barWidth_ : 0.7 * spacingOf(sd);
            const double wpx = w > 0 ? std::fabs(m.xToPixel(w) - m.xToPixel(0)) : m.width / 20;
            painter.setPen(QPen(s.pointBorder_, 1));
            painter.setBrush(s.color_);
            const double y0 = std::clamp(m.yToPixel(0), m.top - 10, m.top + m.height + 10);
            for (std::size_t i = r.first; i < r.last; ++i) {
                const double x = m.xToPixel(sd.xAt(i));
                const double y = std::clamp(m.yToPixel(sd.y[i]), m.top - 10, m.top + m.height + 10);
                painter.drawRect(
                    QRectF(QPointF(x - wpx / 2, std::min(y, y0)), QPointF(x + wpx / 2, std::max(y, y0))));
            }
        } else if (isErrorKind(s.kind_)) {
            const double bar = s.barWidth_ > 0 ? s.barWidth_ : 0.7 * spacingOf(sd);
            const double cap = s.errorWidth_ > 0 ? s.errorWidth_ : bar;
            auto pixels = [&](double w) {
                return w > 0 ? std::fabs(m.xToPixel(w) - m.xToPixel(0)) : m.width / 20;
            };
            const double barPx = pixels(bar), capPx = pixels(cap);
            const double y0 = std::clamp(m.yToPixel(0), m.top - 10, m.top + m.height + 10);
            auto py = [&](double v) { return std::clamp(m.yToPixel(v), m.top - 10, m.top + m.height + 10); };
            QPen whisker(s.color_, std::max(s.penWidth_, 1));
            whisker.setCapStyle(Qt::FlatCap);
            for (std::size_t i = r.first; i < r.last; ++i) {
                const double x = m.xToPixel(sd.xAt(i)), v = sd.y[i], e = std::fabs(sd.errAt(i));
                if (s.kind_ == SeriesKind::ErrorBar) {
                    painter.setPen(QPen(s.pointBorder_, 1));
                    painter.setBrush(s.color_);
                    const double y = py(v);
                    painter.drawRect(QRectF(QPointF(x - barPx / 2, std::min(y, y0)),
                                            QPointF(x + barPx / 2, std::max(y, y0))));
                }
                const double lo = py(s.kind_ == SeriesKind::Error ? v - e : v), hi = py(v + e);
                painter.setPen(whisker);
                painter.drawLine(QPointF(x, lo), QPointF(x, hi));
                painter.drawLine(QPointF(x - capPx / 2, hi), QPointF(x + capPx / 2, hi));
                if (s.kind_ == SeriesKind::Error)
                    painter.drawLine(QPointF(x - capPx / 2, lo), QPointF(x + capPx / 2, lo));
            }
        } else if (s.kind_ == SeriesKind::Point && n > kCloudLimit) {
            const QColor fill = s.pointFill_.isValid() ? s.pointFill_ : s.color_;
            const QPaintEngine* engine = painter.paintEngine();
            const bool raster =
                engine && (engine->type() == QPaintEngine::Raster || engine->type() == QPaintEngine::OpenGL2);
            if (!raster) {
                // Printers, PDF and pictures get every marker as a shape.
                painter.setPen(QPen(s.pointBorder_, 1));
                painter.setBrush(fill);
                const double half = s.pointSize_ / 2.0;
                for (std::size_t i = 0; i < n; ++i) {
                    const QRectF box(m.xToPixel(sd.xAt(i)) - half, m.yToPixel(sd.y[i]) - half, s.pointSize_,
                                     s.pointSize_);
                    if (s.pointShape_ == MarkerShape::Circle)
                        painter.drawEllipse(box);
                    else
                        painter.drawRect(box);
                }
                continue;
            }
            // Screens and images: markers stamped into an image of the plot at device resolution.
            const QRect dev = painter.deviceTransform().mapRect(d.plot).toAlignedRect();
            if (dev.isEmpty()) continue;
            QImage img(dev.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            const double sx = dev.width() / d.plot.width(), sy = dev.height() / d.plot.height();
            const int size = std::max(1, int(std::nearbyint(s.pointSize_ * sx)));
            const double rad = size / 2.0;
            // Offsets of the marker's pixels and whether each is border or fill.
            struct Dot {
                int dx, dy;
                QRgb c;
            };
            std::vector<Dot> stamp;
            const QRgb border = s.pointBorder_.rgba(), inner = fill.rgba();
            for (int yy = 0; yy < size; ++yy)
                for (int xx = 0; xx < size; ++xx) {
                    const double cx = xx + 0.5 - rad, cy = yy + 0.5 - rad;
                    bool in = true, edge = xx == 0 || yy == 0 || xx == size - 1 || yy == size - 1;
                    if (s.pointShape_ == MarkerShape::Circle) {
                        const double dist = std::sqrt(cx * cx + cy * cy);
                        in = dist <= rad;
                        edge = dist > rad - 1.0;
                    }
                    if (in)
                        stamp.push_back({xx - size / 2, yy - size / 2, qPremultiply(edge ? border : inner)});
                }
            const int w = img.width(), h = img.height();
            auto* bits = reinterpret_cast<QRgb*>(img.bits());
            const qsizetype stride = img.bytesPerLine() / 4;
            // A day's record repeats most of its (RRn, RRn+1) pairs. Each marker position is stamped
            // once, in the order of its last occurrence, which leaves exactly the picture of
            // stamping every point in turn.
            const int spanW = w + 2 * size + 1, spanH = h + 2 * size + 1;
            std::vector<uint8_t> seen(static_cast<std::size_t>(spanW) * static_cast<std::size_t>(spanH), 0);
            std::vector<std::pair<int, int>> last;
            // The mapping to image pixels with its divisions done once.
            const double kx = m.width / (m.xmax - m.xmin) * sx, ox = (m.left - d.plot.left()) * sx;
            const double ky = m.height / (m.ymax - m.ymin) * sy, oy = (m.top - d.plot.top()) * sy;
            for (std::size_t i = n; i-- > 0;) {
                const double fx = std::floor((sd.xAt(i) - m.xmin) * kx + ox);
                const double fy = std::floor((m.ymax - sd.y[i]) * ky + oy);
                if (!(fx >= -size && fy >= -size && fx <= w + size && fy <= h + size)) continue;
                const int px = int(fx), py = int(fy);
                uint8_t& was = seen[static_cast<std::size_t>(py + size) * spanW + static_cast<std::size_t>(px + size)];
                if (was) continue;
                was = 1;
                last.emplace_back(px, py);
            }
            for (auto it = last.rbegin(); it != last.rend(); ++it) {
                const auto [px, py] = *it;
                for (const Dot& dot : stamp) {
                    const int X = px + dot.dx, Y = py + dot.dy;
                    if (X >= 0 && Y >= 0 && X < w && Y < h) bits[Y * stride + X] = dot.c;
                }
            }
            painter.drawImage(d.plot, img);
        }
    }
    painter.restore();

    if (back) return;
    // Labels of their own, in boxes above their points (below them where the box would leave the top).
    for (const auto& sp : series_) {
        const Series& s = *sp;
        const SeriesData& sd = *s.data_;
        if (!s.visible_ || !s.marksVisible_ || sd.labels.empty()) continue;
        const Mapping& m = s.side_ == AxisSide::Right ? right : left;
        painter.save();
        painter.setFont(left_->labelFont_);
        const QFontMetricsF fm(painter.font());
        for (std::size_t i = 0; i < std::min(sd.count(), sd.labels.size()); ++i) {
            if (sd.labels[i].empty()) continue;
            const QPointF at(m.xToPixel(sd.xAt(i)), m.yToPixel(sd.y[i]));
            if (!d.plot.adjusted(-1, -1, 1, 1).contains(at)) continue;
            const QString t = text(sd.labels[i]);
            const QSizeF size(fm.horizontalAdvance(t) + 8, fm.height() + 4);
            double top = at.y() - 10 - size.height();
            double tip = at.y() - 10;
            if (top < d.plot.top()) top = at.y() + 10, tip = at.y() + 10;
            const QRectF box(at.x() - size.width() / 2, top, size.width(), size.height());
            painter.setPen(QPen(s.color_, 1));
            painter.drawLine(at, QPointF(at.x(), tip));
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(QColor(255, 255, 200));
            painter.drawRect(box);
            painter.drawText(box, Qt::AlignCenter, t);
        }
        painter.restore();
    }
}

// ---------------------------------------------------------------------------------------------
// Output

void Chart::render(QPainter& painter, const QRectF& target) const {
    auto& d = *impl_;
    if (target.isEmpty()) return;
    const QTransform t = painter.deviceTransform();
    double devPerUnit = std::sqrt(std::fabs(t.determinant()));
    if (!(devPerUnit > 0)) devPerUnit = 1;
    // A scaled painter (a report page shown at some zoom) only scales the picture: the layout follows
    // the target in the painter's own units, the device's pixel ratio aside.
    double worldScale = std::sqrt(std::fabs(painter.worldTransform().determinant()));
    if (!(worldScale > 0)) worldScale = 1;
    const double dpi = painter.device() ? painter.device()->logicalDpiX() : kLayoutDpi;
    QSizeF layout = target.size() * (devPerUnit / worldScale * kLayoutDpi / dpi);
    layout = layout.expandedTo(QSizeF(60, 40));
    // Laid out for the target; a chart on screen gets its own size back afterwards.
    const QSizeF old = d.chart->size();
    const bool restore = layout != old && isVisible();
    if (layout != old) d.chart->resize(layout);
    d.columnScale = std::clamp(target.width() * devPerUnit / layout.width(), 1.0, 8.0);
    sync();
    d.chart->scene()->render(&painter, target, QRectF(d.chart->pos(), layout), Qt::IgnoreAspectRatio);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / layout.width(), target.height() / layout.height());
    painter.translate(-d.chart->pos());
    paintOverlay(painter, false);
    painter.restore();
    d.columnScale = 0;
    if (restore) {
        d.chart->resize(old);
        d.view->viewport()->update();
    }
}

QImage Chart::toImage(const QSize& size) const {
    QSize s = size.isEmpty() ? this->size() : size;
    if (s.isEmpty()) s = QSize(640, 480);
    QImage img(s, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    render(p, QRectF(QPointF(0, 0), QSizeF(s)));
    p.end();
    return img;
}

bool Chart::saveBmp(const std::string& path, std::string* error) const {
    return SaveImageAsBmp(toImage(), path, error);
}

bool SaveImageAsBmp(const QImage& image, const std::string& path, std::string* error) {
    const QImage img = image.convertToFormat(QImage::Format_RGB888);
    // Made in memory and written through the atomic writer, so a failure leaves an old file whole
    // and is reported (QSaveFile::commit() can report success after a failed final flush).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "BMP")) {
        if (error) *error = "The image could not be encoded.";
        return false;
    }
    if (const int err = platform::sys::writeFileAtomically(path, std::string_view(bytes.constData(), bytes.size()))) {
        if (error) *error = platform::sys::errorText(err) + "\n" + path;
        return false;
    }
    return true;
}

void Chart::copyToClipboard() const {
    QApplication::clipboard()->setImage(toImage());
}

Painter Chart::painter() const {
    QPointer<Chart> self(const_cast<Chart*>(this));
    return [self](QPainter& p, const QRectF& r) {
        if (self) self->render(p, r);
    };
}

// ---------------------------------------------------------------------------------------------
// Copies

void Chart::copySettingsFrom(const Chart& source) {
    const auto& s = *source.impl_;
    setTitle(s.title);
    setTitleFont(s.titleFont);
    setTitleColor(s.titleColor);
    if (s.gradient)
        setBackgroundGradient(s.gradStart, s.gradEnd, s.gradDir);
    else
        setBackgroundColor(s.background);
    setPlotBackground(s.plotColor, s.plotTransparent);
    setLegendVisible(s.legend);
    left_->assign(*source.left_);
    bottom_->assign(*source.bottom_);
    right_->assign(*source.right_);
    // A zoomed source hands over what it shows.
    if (source.zoomed_) {
        source.sync();
        bottom_->automatic_ = left_->automatic_ = right_->automatic_ = false;
        bottom_->min_ = s.xmin, bottom_->max_ = s.xmax;
        left_->min_ = s.ymin, left_->max_ = s.ymax;
        right_->min_ = s.yrmin, right_->max_ = s.yrmax;
    }
    perPage_ = source.perPage_;
    page_ = source.page_;
    scaleLastPage_ = source.scaleLastPage_;
    axisChanged();
}

void Chart::copySeriesFrom(const Chart& source) {
    for (const auto& sp : source.series_) {
        const Series& from = *sp;
        Series& to = addSeries(from.kind_, from.name_ + "copy");
        to.title_ = from.title_;
        to.color_ = from.color_;
        to.penWidth_ = from.penWidth_;
        to.visible_ = from.visible_;
        to.inLegend_ = from.inLegend_;
        to.pointsVisible_ = from.pointsVisible_;
        to.marksVisible_ = from.marksVisible_;
        to.pointSize_ = from.pointSize_;
        to.pointShape_ = from.pointShape_;
        to.pointBorder_ = from.pointBorder_;
        to.pointFill_ = from.pointFill_;
        to.barWidth_ = from.barWidth_;
        to.errorWidth_ = from.errorWidth_;
        to.behind_ = from.behind_;
        to.brushStyle_ = from.brushStyle_;
        to.data_ = from.data_;
        to.setAxisSide(from.side_);
        seriesChanged(to, false);
        seriesChanged(to, true);
    }
}

} // namespace platform::chart
