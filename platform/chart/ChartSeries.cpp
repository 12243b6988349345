// The series of a chart: their data and settings, and what of them Qt Charts is handed.
#include "platform/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QScatterSeries>

#include "platform/chart/ChartImpl.h"
#include "platform/ui/Named.h"

namespace platform::chart {

using namespace detail;

namespace {
// A shown slice is thinned when it has more points than this per pixel column.
constexpr std::size_t kThinFactor = 4;
} // namespace

// ---------------------------------------------------------------------------------------------
// Series

Series::Series(Chart& chart, SeriesKind kind, std::string name)
    : chart_(chart), kind_(kind), name_(std::move(name)), data_(std::make_shared<SeriesData>()),
      impl_(std::make_unique<Impl>()) {
    if (kind == SeriesKind::Point) pointsVisible_ = true;
}

// Defined here because deleting impl_ needs the full Impl type. Impl holds plain pointers, so the
// Qt objects are not deleted with it; removeSeries does that itself.
Series::~Series() = default;

void Series::changed(bool data) {
    chart_.seriesChanged(*this, data);
}

// Copies share one block, so an edit in place has to start here: a shared block is cloned first
// and the copies keep the old values.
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
    // A QPen of width 0 still draws, as a line one pixel wide.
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
void Series::setInAutoRange(bool in) {
    inAutoRange_ = in;
    changed(false);
}
void Series::setBrushStyle(Qt::BrushStyle style) {
    brushStyle_ = style;
    changed(false);
}
void Series::setAxisSide(AxisSide side) {
    // Avoids swapping axes for nothing. A real change goes to seriesSideChanged, which calls
    // seriesChanged itself, so changed() is not needed here.
    if (side_ == side) return;
    side_ = side;
    chart_.seriesSideChanged(*this);
}

// Prepares a block whose points are about to be replaced; a shared one is left to the copies
// without cloning it. Old y values, and old x values when not uniform, may still be in it: the
// caller must overwrite them and then call settle, which sets the sorted flag and drops the cached
// extremes.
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

// Takes over the caller's storage instead of copying it; resize then cuts both vectors to the
// shorter length.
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

// Stores no x values: point i lies at x0 + dx * i, so with x0 10 and dx 0.5 point 4 is at 12.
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

// Asks xOf once per index, in rising order, and keeps the answers as explicit x values; settle
// then finds out whether they ascend.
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
    // A free x does not fit the even spacing, so the implied values are written out first: x0 0,
    // dx 2 and three points become 0, 2, 4.
    if (d.uniform) {
        d.x.resize(d.count());
        for (std::size_t i = 0; i < d.x.size(); ++i)
            d.x[i] = d.x0 + d.dx * double(i);
        d.uniform = false;
    }
    // Comparing with the last x is enough: an ordered series stays ordered unless the new value is
    // smaller, and a broken order stays marked. Equal values are allowed.
    if (!d.x.empty() && x < d.x.back()) d.sorted = false;
    d.x.push_back(x);
    d.y.push_back(y);
    d.statsValid = false;
    changed(true);
}

void Series::add(double x, double y, double error) {
    add(x, y);
    SeriesData& d = mutableData();
    // Earlier points without an error get 0: after three plain points, a fourth with 0.5 makes err
    // 0, 0, 0, 0.5.
    d.err.resize(d.count(), 0.0);
    d.err.back() = error;
    d.statsValid = false;
}

void Series::add(double x, double y, const std::string& label) {
    add(x, y);
    SeriesData& d = mutableData();
    // Pads earlier points with empty labels. Once the list is not empty, syncSeries turns Qt's
    // value labels off for this series.
    d.labels.resize(d.count());
    d.labels.back() = label;
}

void Series::clear() {
    // A new block rather than an emptied one, so copies keep their points.
    data_ = std::make_shared<SeriesData>();
    changed(true);
}

void Series::setPointY(std::size_t index, double y) {
    // An index past the end is ignored. The x values are untouched, so the sorted flag still
    // holds.
    if (index >= count()) return;
    SeriesData& d = mutableData();
    d.y[index] = y;
    d.statsValid = false;
    changed(true);
}

std::size_t Series::count() const {
    return data_->count();
}
// x and y do not check the index, which must be below count(); error and label answer 0 and an
// empty text beyond their lists.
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
// Lowest and highest ends of the whiskers of an error series (bars stand on 0, whiskers of error
// bars only go up).
std::pair<double, double> errorExtent(const SeriesData& d, SeriesKind kind) {
    const std::size_t n = d.count();
    if (n == 0) return {0, 0};
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = std::fabs(d.errAt(i));
        // With y 5 and error 2 the kind Error spans 3 to 7, ErrorBar 5 to 7.
        const double a = kind == SeriesKind::Error ? d.y[i] - e : d.y[i];
        const double b = d.y[i] + e;
        // The first point seeds both ends; starting from 0 would pull zero into a series that does
        // not reach it.
        lo = i == 0 ? a : std::min(lo, a);
        hi = i == 0 ? b : std::max(hi, b);
    }
    return {lo, hi};
}
} // namespace

// Whisker ends are worked out anew on each call, since the cached y extremes leave the errors out.
double Series::minY() const {
    if (isErrorKind(kind_)) return errorExtent(*data_, kind_).first;
    return data_->stats(), data_->minY;
}
double Series::maxY() const {
    if (isErrorKind(kind_)) return errorExtent(*data_, kind_).second;
    return data_->stats(), data_->maxY;
}

Qt::BrushStyle BrushStyleFromCode(int code) {
    static constexpr Qt::BrushStyle kStyles[] = {Qt::SolidPattern,  Qt::NoBrush,     Qt::HorPattern,
                                                 Qt::VerPattern,    Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern,  Qt::DiagCrossPattern};
    // Codes outside 0 to 7 fall back to a solid fill; code 2 gives horizontal lines.
    return code >= 0 && code < 8 ? kStyles[code] : Qt::SolidPattern;
}

// ---------------------------------------------------------------------------------------------
// The chart's series

Series& Chart::addSeries(SeriesKind kind, const std::string& name) {
    auto& d = *impl_;
    // Each series has its own heap object, so the returned reference survives growth of series_.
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
        // For bars, volume lines and the error kinds this line gets no points, as syncSeries skips
        // them; it carries their name and colour into the legend.
        si.xy = new QLineSeries;
        break;
    case SeriesKind::Point:
        si.xy = new QScatterSeries;
        break;
    case SeriesKind::Area: {
        auto* upper = new QLineSeries;
        si.lower = new QLineSeries;
        si.area = new QAreaSeries(upper, si.lower);
        // As children of the area, both edge lines go when removeSeries deletes it.
        upper->setParent(si.area);
        si.lower->setParent(si.area);
        si.xy = upper;
        break;
    }
    }
    QAbstractSeries* q = si.qt();
    // Qt attaches axes only to a series already in the chart, and seriesChanged needs the legend
    // markers made by then, so this order matters.
    d.chart->addSeries(q);
    q->attachAxis(d.axX);
    q->attachAxis(d.axY);
    seriesChanged(s, false);
    return s;
}

void Chart::seriesSideChanged(Series& s) {
    auto& d = *impl_;
    QAbstractSeries* q = s.impl_->qt();
    if (s.side_ == AxisSide::Right) {
        // Must come before the attach below, as axYR is null until the right axis is first needed.
        // Detaching the left axis leaves one value axis to scale the series.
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
    // Ends dragging while the series still exists, because d.drag is a plain pointer to it.
    if (d.drag == &series) setDragSeries(nullptr);
    QAbstractSeries* q = series.impl_->qt();
    // QChart::removeSeries hands ownership back to the caller, hence the delete. The Series itself
    // goes with the erase, after which the reference passed in is dead.
    d.chart->removeSeries(q);
    delete q;
    series_.erase(it);
    d.rangesDirty = true;
    invalidate();
}

Series* Chart::findSeries(const std::string& name) {
    for (auto& s : series_)
        if (s->name() == name) return s.get();
    // The function ends without a return, so this call must not come back.
    platform::ui::throwUnknownName(name);
}

// Treats two sorts of change: new data only raises the version, which syncSeries compares at its
// next run, while settings are handed to the Qt objects at once.
void Chart::seriesChanged(Series& s, bool data) {
    auto& si = *s.impl_;
    // Settings count too: hiding a series or taking it out of the automatic range can alter the
    // ranges.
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
        // A FastLine shows no markers, whatever pointsVisible_ says.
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
    // Both flags must hold, so a visible series can be left out of the legend but a hidden one is
    // not listed.
    for (QLegendMarker* m : impl_->chart->legend()->markers(q))
        m->setVisible(s.visible_ && s.inLegend_);
    invalidate();
}

double detail::spacingOf(const SeriesData& d) {
    if (d.count() < 2) return 0;
    double best = 0;
    if (d.uniform) return std::fabs(d.dx);
    std::vector<double> xs;
    const std::vector<double>* v = &d.x;
    // Sorts a copy, so the series keeps its own order of points.
    if (!d.sorted) {
        xs = d.x;
        std::sort(xs.begin(), xs.end());
        v = &xs;
    }
    for (std::size_t i = 1; i < v->size(); ++i) {
        const double g = (*v)[i] - (*v)[i - 1];
        // Equal x values are skipped: 1, 1, 4, 6 gives 2, and a series with a single distinct x
        // gives 0.
        if (g > 0 && (best == 0 || g < best)) best = g;
    }
    return best;
}

// What Qt Charts is handed: the points of each series it draws, thinned per pixel column of the
// shown range.
void Chart::syncSeries() const {
    auto& d = *impl_;
    // Columns of device pixels: on screen the display's ratio, in a report the target's.
    const double scale = d.columnScale > 0 ? d.columnScale : std::max(1.0, devicePixelRatioF());
    const int cols = std::max(1, int(std::ceil(d.plot.width() * scale)));
    // Thinning columns on the device pixel grid: the plot may start inside a pixel.
    const double shift = d.columnScale > 0 ? 0 : d.plot.left() * scale - std::floor(d.plot.left() * scale);
    const double perColumn = (d.xmax - d.xmin) / (d.plot.width() * scale);
    // Moves the grid start back to the pixel edge. A plot 100 wide at left 10.25 and scale 2 has
    // shift 0.5; over x 0 to 50 a column spans 0.25, so the grid starts at -0.125 and needs 201
    // columns.
    const double gridMin = d.xmin - shift * perColumn;
    const int gridCols = std::max(1, int(std::ceil(d.plot.width() * scale + shift)));
    for (auto& sp : series_) {
        Series& s = *sp;
        auto& si = *s.impl_;
        // If points change while a series is hidden, its recorded version stays behind and they
        // are uploaded once it is shown again.
        if (!s.visible_) continue;
        const bool line =
            s.kind_ == SeriesKind::FastLine || s.kind_ == SeriesKind::Line || s.kind_ == SeriesKind::Area;
        const bool points = s.kind_ == SeriesKind::Line && (s.pointsVisible_ || s.marksVisible_);
        if (s.kind_ == SeriesKind::Bar || s.kind_ == SeriesKind::Volume || isErrorKind(s.kind_)) continue;
        // Only lines depend on the shown range and the columns; a scatter series gets all its
        // points or none, so zooming uploads nothing for it. points is compared because it alters
        // the thinning limit.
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
            // Above kCloudLimit the list stays empty, so Qt makes no markers and the cloud is left
            // to the layer.
            if (n <= kCloudLimit)
                for (std::size_t i = 0; i < n; ++i)
                    si.scratch.push_back({sd.xAt(i), sd.y[i]});
        } else if (sd.sorted) {
            const IndexRange r = visibleRange(sd.xs(), n, d.xmin, d.xmax);
            // Shown points and labels are kept one by one unless they could only merge into a blur.
            const std::size_t limit = points ? std::max(kCloudLimit, kThinFactor * std::size_t(cols))
                                             : kThinFactor * std::size_t(cols);
            // Thinning keeps up to 4 points per column, so a shorter slice would gain little. With
            // 1000 columns the limit is 4000, or 5000 when points are shown.
            if (r.last - r.first > limit)
                thinColumns(sd.xs(), sd.y.data(), r.first, r.last, gridMin, gridMin + gridCols * perColumn,
                            gridCols, si.scratch);
            else
                for (std::size_t i = r.first; i < r.last; ++i)
                    si.scratch.push_back({sd.xAt(i), sd.y[i]});
        } else {
            // visibleRange and thinColumns need ascending x, so an unsorted line is handed over
            // whole, in its own order.
            for (std::size_t i = 0; i < n; ++i)
                si.scratch.push_back({sd.xAt(i), sd.y[i]});
        }
        QList<QPointF> pts;
        pts.reserve(qsizetype(si.scratch.size()));
        for (const Pt& p : si.scratch)
            pts.append(QPointF(p.x, p.y));
        // The lower edge repeats the x values at y 0, so the fill reaches to zero.
        if (si.area) {
            QList<QPointF> base = pts;
            for (QPointF& p : base)
                p.setY(0);
            si.lower->replace(base);
        }
        si.xy->replace(pts);
        // These fields must match the test above: one left out would hide a change or repeat the
        // upload at each run.
        si.uploaded = true;
        si.upVersion = si.version;
        si.upX0 = d.xmin;
        si.upX1 = d.xmax;
        si.upCols = cols;
        si.upPoints = points;
    }
}

} // namespace platform::chart
