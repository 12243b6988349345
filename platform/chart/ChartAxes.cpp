// The axes of a chart: their settings, the ranges shown, ticks and labels, the mapping between values
// and pixels, zoom and paging.
#include "platform/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QSet>
#include <QtCharts/QLegend>

#include "platform/chart/ChartImpl.h"

namespace platform::chart {

using namespace detail;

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
// A fixed range takes the axis off automatic. The ends are stored as given, even reversed or
// equal; syncRanges puts them in order or widens them when it uses them.
void Axis::setRange(double min, double max) {
    min_ = min;
    max_ = max;
    automatic_ = false;
    chart_.axisChanged();
}
// Gives the end of the range on display, not the stored min_, which may be overruled by automatic
// mode, paging or zoom. The sync comes first so that pending changes are already counted in.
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
// A negative step is stored as 0. Only number axes use the step: syncAxes hands it to numberTicks,
// while time ticks are chosen without it.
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
// Room to keep for the labels of a value axis, in pixels. 0, which negative input also becomes,
// reserves nothing and leaves the margin to the labels' own width.
void Axis::setLabelsSize(int pixels) {
    labelsSize_ = std::max(0, pixels);
    chart_.axisChanged();
}
void Axis::setValueFormat(const std::string& picture) {
    valueFormat_ = picture;
    chart_.axisChanged();
}
// Time format wins over the value format, as for the ticks in syncAxes. Without either, a number
// is formatted with 3 here, whereas tick labels take their decimals from the tick values, so the
// two texts can differ.
std::string Axis::labelText(double value) const {
    if (dateTime_) return formatTimeOfDay(value, format_);
    return valueFormat_.empty() ? formatAxisNumber(value, 3) : formatNumberPicture(value, valueFormat_);
}
// Copies the settings but leaves chart_, horizontal_ and right_ alone, so the axis keeps its chart
// and its place. Unlike the setters it does not call axisChanged; a caller who wants the copy
// shown has to see to that. A new setting must be added here as well.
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

// The right axis is made when first needed, and later calls return at once. Until then axYR is
// null, which is why the loops over the axes skip null entries. The chart owns the axis once it is
// added.
void Chart::ensureRightAxis() {
    auto& d = *impl_;
    if (d.axYR) return;
    d.axYR = new QCategoryAxis;
    d.axYR->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    d.axYR->setMinorGridLineVisible(false);
    d.axYR->setTruncateLabels(false);
    d.chart->addAxis(d.axYR, Qt::AlignRight);
}

// Common end of the setters: marks ranges and ticks as out of date and copies the look of each
// axis to its Qt counterpart. The ticks themselves follow later, in syncAxes.
void Chart::axisChanged() {
    auto& d = *impl_;
    d.rangesDirty = true;
    d.axesDirty = true;
    // Must come before the list below is built, since that list copies the axYR pointer; a right
    // axis made afterwards would miss its settings.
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

// ---------------------------------------------------------------------------------------------
// Ranges and axes

namespace {

// Turns any pair of ends into a range that can be mapped: not finite becomes 0 to 1, reversed ends
// are swapped, and equal ends move apart by unit each way. With unit 1, 5 to 5 becomes 4 to 6.
// Without this the mapping would divide by a span of zero.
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

} // namespace

// The ranges shown: the zoom rectangle, else the zoomed time range, the page, the fixed axis ranges
// or what the visible series span.
void Chart::syncRanges() const {
    auto& d = *impl_;
    // New ranges need new ticks, so one flag is cleared and the other set. syncAxes has to run
    // after this for the labels to match.
    d.rangesDirty = false;
    d.axesDirty = true;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, r0 = 0, r1 = 0;
    // A zoom rectangle fixes all three ranges and skips the search through the series. A zoom in x
    // alone goes through the other branch and replaces just the x range at its end.
    if (zoomed_ && zoomedY_) {
        x0 = d.zx0, x1 = d.zx1, y0 = d.zy0, y1 = d.zy1, r0 = d.zr0, r1 = d.zr1;
    } else {
        bool haveX = false;
        if (perPage_ > 0) {
            // Page of the first visible series that has points.
            const Series* ref = nullptr;
            // The same choice of series as in pageCount; if the two differed, the page number
            // would be clamped against another series than the one shown.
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
                    // A full page ends on its last point. So does a short last page if it is to be
                    // scaled, which stretches its few points over the whole width.
                    if (r.last - r.first == std::size_t(perPage_) || scaleLastPage_) {
                        x1 = sd.xAt(r.last - 1);
                    } else {
                        const std::size_t n = sd.count();
                        // A short page otherwise keeps the width of a full one, using the mean
                        // distance of the points. With x from 0 to 9, 4 points per page and a last
                        // page holding 8 and 9, the step is 1 and the range runs from 8 to 11.
                        const double step = n > 1 ? (sd.xAt(n - 1) - sd.xAt(0)) / double(n - 1) : 1.0;
                        x1 = x0 + step * double(perPage_ - 1);
                    }
                }
            }
        }
        // A page takes precedence over a fixed x range, which applies when paging is off or found
        // no points.
        if (!haveX && !bottom_->automatic_) {
            haveX = true;
            x0 = bottom_->min_;
            x1 = bottom_->max_;
        }
        bool any = false, anyLeft = false, anyRight = false;
        double ax0 = 0, ax1 = 0, ay0 = 0, ay1 = 0, ar0 = 0, ar1 = 0;
        for (auto& s : series_) {
            // Series that are hidden, empty or kept out of the automatic range do not widen the
            // axes, though the last kind is still drawn.
            if (!s->visible_ || s->count() == 0 || !s->inAutoRange_) continue;
            const SeriesData& sd = *s->data_;
            sd.stats();
            double lo = sd.minX, hi = sd.maxX, bl = s->minY(), bh = s->maxY();
            // Bars and error caps reach half their width past their points, so the x range grows
            // by that much; otherwise the outermost ones would be cut. Points from 1 to 5 with
            // width 0.8 give 0.6 to 5.4.
            if (s->kind_ == SeriesKind::Bar || isErrorKind(s->kind_)) {
                const double bar = s->barWidth_ > 0 ? s->barWidth_ : 0.7 * spacingOf(sd);
                const double w = s->kind_ == SeriesKind::Error && s->errorWidth_ > 0 ? s->errorWidth_ : bar;
                lo -= w / 2;
                hi += w / 2;
            }
            // These kinds start from the zero line, so zero has to be in the range: values from 3
            // to 7 give 0 to 7. Error series without bars have no such base and keep their own
            // span.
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
            // The references pick the totals of the series' own side, so left and right values
            // gather separately while x is shared by both.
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
        // A side without any series gets 0 to 1, so that its axis can still be drawn and mapped.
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
        // A zoom in x overrides both page and fixed range. The y ranges stay as found above, from
        // all points of the series and not just those inside the zoom.
        if (zoomed_) x0 = d.zx0, x1 = d.zx1;
    }
    // Time values count in days, so a single time is widened by one second each way; a whole unit
    // would show two days around it.
    settleRange(x0, x1, bottom_->dateTime_ ? 1.0 / 86400 : 1.0);
    settleRange(y0, y1, 1.0);
    settleRange(r0, r1, 1.0);
    d.xmin = x0, d.xmax = x1, d.ymin = y0, d.ymax = y1, d.yrmin = r0, d.yrmax = r1;
}

// Ticks and labels of every axis; a plot area that changes with them, or with the edges shared with
// aligned charts, asks for them again (four passes at most).
void Chart::syncAxes() const {
    auto& d = *impl_;
    // Ticks depend on the plot's size, and the plot's size on the width of the labels, so the two
    // are worked out in turns. The limit of passes ends the loop even if they keep changing each
    // other.
    for (int pass = 0; pass < 4; ++pass) {
        if (d.axesDirty) {
            d.axesDirty = false;
            double widest[2] = {0, 0}; // widest label of the left and the right value axis
            for (auto [a, q] : {std::pair{bottom_.get(), d.axX}, std::pair{left_.get(), d.axY},
                                std::pair{right_.get(), d.axYR}}) {
                if (!q) continue;
                const double lo = a->horizontal_ ? d.xmin : a->right_ ? d.yrmin : d.ymin;
                const double hi = a->horizontal_ ? d.xmax : a->right_ ? d.yrmax : d.ymax;
                const double pixels = a->horizontal_ ? d.plot.width() : d.plot.height();
                // Room per label: 80 pixels for times, 64 for numbers across, 36 for lines of text
                // on a value axis. A plot 640 wide takes up to 8 times or 10 numbers. At least 2
                // are asked for, even while the plot has no size yet.
                const int maxCount =
                    std::max(2, int(pixels / (a->horizontal_ ? (a->dateTime_ ? 80.0 : 64.0) : 36.0)));
                const std::vector<double> ticks =
                    a->dateTime_ ? timeTicks(lo, hi, maxCount) : numberTicks(lo, hi, a->increment_, maxCount);
                const int decimals = tickDecimals(ticks);
                // The old categories have to go first, since the axis keeps its labels unique and
                // would not take the same text again. The loop runs over a copy of the list, so
                // removing entries does not disturb it.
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
                        // Uses the plot of the previous pass. With the plot starting at 40, 400
                        // wide and a range of 0 to 10, tick 10 sits at 440; a label 30 wide needs
                        // 16 on each side and is kept if the chart is at least 456 wide.
                        const double at = d.plot.left() + (t - lo) / (hi - lo) * d.plot.width();
                        const double half = labelMetrics.horizontalAdvance(l) / 2 + 1;
                        if (at - half < 0 || at + half > chartWidth) continue;
                    }
                    // Category labels must differ; times a day apart read alike.
                    while (used.contains(l))
                        l += QChar(0x200B);
                    used.insert(l);
                    q->append(l, t);
                    // right_ serves as the index: 0 for the left axis, 1 for the right. The widths
                    // are needed for the margins below.
                    if (!a->horizontal_) widest[a->right_] = std::max(widest[a->right_], labelMetrics.horizontalAdvance(l));
                }
                q->setRange(lo, hi);
            }
            // A value axis with a labels size keeps that room: the margin takes what its labels leave.
            const auto spare = [](const Axis& a, double w) {
                // With a labels size of 60 and a widest label of 42, the margin gets 18 more
                // pixels, so the plot's edge stays put when labels change width. Labels wider than
                // the size get no extra, and the plot gives way.
                return a.visible_ && a.labelsSize_ > 0 ? std::max(0, int(std::lround(a.labelsSize_ - w))) : 0;
            };
            // The extra margins for shared edges are left out while columnScale is not 0;
            // alignPlotEdges stops on the same condition.
            const bool align = d.columnScale == 0 && !d.aligned.empty();
            d.chart->setMargins(QMargins(6 + spare(*left_, widest[0]) + (align ? d.extraLeft : 0), 6,
                                         12 + spare(*right_, widest[1]) + (align ? d.extraRight : 0), 6));
            // Qt Charts lays the plot out afresh; the room under a legend is given below.
            d.chart->setPlotArea(QRectF());
            d.chart->layout()->activate();
            keepTopLabelsClearOfLegend();
        }
        d.chart->layout()->activate();
        const QRectF plot = d.chart->plotArea();
        // Another size may allow another number of ticks, so the next pass makes them anew. A plot
        // that merely moved keeps its ticks.
        if (plot.size() != d.plot.size()) d.axesDirty = true;
        d.plot = plot;
        d.layer->setRect(plot);
        d.backLayer->setRect(plot);
        // Edges are compared with the partners only once this chart's own plot has settled. If the
        // comparison changes the margins it returns false with axesDirty set, and the loop goes
        // round again.
        if (!d.axesDirty && alignPlotEdges()) break;
    }
}

// A value axis draws its top label centred on the plot's top edge, half of it above the plot; Qt
// Charts puts a legend on top right against that edge, and the legend's band covers that half. The
// plot then starts lower by what the band takes of the label.
void Chart::keepTopLabelsClearOfLegend() const {
    auto& d = *impl_;
    QLegend* legend = d.chart->legend();
    if (!legend->isVisible() || !legend->isAttachedToChart() || legend->alignment() != Qt::AlignTop) return;
    double reach = 0;
    // reach is how far the taller of the two label fonts stands above the plot. The right axis
    // counts only if it has been created.
    for (const Axis* a : {left_.get(), right_.get()})
        if (a->visible_ && (a == left_.get() || d.axYR)) reach = std::max(reach, QFontMetricsF(a->labelFont_).height() / 2);
    QRectF plot = d.chart->plotArea();
    const double room = plot.top() - legend->geometry().bottom();
    // With a label height of 14, reach is 7; if 2 pixels are free under the legend, the plot
    // starts 5 lower. A plot no higher than reach is left alone, as nothing would remain of it.
    if (reach <= room || plot.height() <= reach) return;
    plot.setTop(plot.top() + std::ceil(reach - room));
    d.chart->setPlotArea(plot);
}

// Moves the plot's edges in to those of the narrowest plot among the aligned charts. Returns true
// if the margins already fit, false if they changed and the axes need another pass.
bool Chart::alignPlotEdges() const {
    auto& d = *impl_;
    if (d.columnScale != 0 || d.aligned.empty() || d.plot.width() < 1) return true;
    // Edges are compared in window coordinates, since each chart counts pixels from its own
    // corner.
    const double origin = mapTo(window(), QPoint(0, 0)).x();
    // The edges this chart would have without the extra margins. Partners compare these, not the
    // shifted ones; otherwise each would answer the other's extra room with more of its own and
    // the plots would keep shrinking.
    d.ownLeft = origin + d.plot.left() - d.extraLeft;
    d.ownRight = origin + d.plot.right() + d.extraRight;
    double left = d.ownLeft, right = d.ownRight;
    // Only charts stacked in one column share their edges: side by side (a grouped view's quarters)
    // the shared edges would squeeze both plots to nothing.
    const auto stacked = [&](const Chart& c) {
        const double x0 = c.mapTo(window(), QPoint(0, 0)).x();
        // Width the two charts have in common, negative if they stand apart. Half the narrower
        // chart's width is enough to count as one column.
        const double overlap = std::min(origin + width(), x0 + c.width()) - std::max(origin, x0);
        return overlap >= 0.5 * std::min(width(), c.width());
    };
    std::vector<Chart*> shown;
    for (const QPointer<Chart>& c : d.aligned) {
        // The pointer turns null when a partner is destroyed, so stale entries are passed over
        // here.
        if (!c || !c->isVisibleTo(window()) || !stacked(*c)) continue;
        c->sync(); // a partner already syncing (it asked us) gives its edges of that pass
        const auto& o = *c->impl_;
        if (o.plot.width() < 1) continue;
        shown.push_back(c);
        // The shared edges are the rightmost left edge and the leftmost right edge, because
        // margins can only push a plot inwards.
        left = std::max(left, o.ownLeft), right = std::min(right, o.ownRight);
    }
    // A partner whose plot does not meet the shared edges is drawn again.
    for (Chart* c : shown) {
        auto& o = *c->impl_;
        // Half a pixel of tolerance absorbs the rounding of the extra margins to whole pixels; an
        // exact comparison could have the charts redraw each other without end.
        if (std::abs(o.ownLeft + o.extraLeft - left) > 0.5 || std::abs(o.ownRight - o.extraRight - right) > 0.5) {
            o.axesDirty = true;
            c->update();
        }
    }
    // With an own left edge at 50 and a partner's at 72, this chart needs 22 pixels more on the
    // left.
    const int wantLeft = int(std::lround(left - d.ownLeft)), wantRight = int(std::lround(d.ownRight - right));
    if (wantLeft == d.extraLeft && wantRight == d.extraRight) return true;
    d.extraLeft = wantLeft, d.extraRight = wantRight;
    d.axesDirty = true;
    return false;
}

// Both charts note each other, as each works out its own margins. Only this pair is joined: for
// three charts to share their edges, each pair needs its own call.
void Chart::alignPlotWith(Chart& other) {
    if (&other == this) return;
    impl_->aligned.push_back(&other);
    other.impl_->aligned.push_back(this);
    impl_->axesDirty = other.impl_->axesDirty = true;
    update();
    other.update();
}

// ---------------------------------------------------------------------------------------------
// Mapping

QRectF Chart::plotRect() const {
    sync();
    return impl_->plot;
}

// Returns a snapshot of plot and ranges after a sync. It does not follow later changes, so take a
// new one after anything that may move the ranges. Width and height are at least 1, even before
// the plot has been laid out.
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
    // Pixels count downwards and values upwards, so the bottom edge gives the lower value.
    const double y0 = m.pixelToY(r.bottom()), y1 = m.pixelToY(r.top());
    // Written as negated comparisons so that NaN is turned away along with an empty rectangle.
    if (!(x1 > x0) || !(y1 > y0)) return;
    // The right axis is zoomed to the same band of pixels. Its mapping has to be read before the
    // zoom is marked, while the old ranges still apply.
    const Mapping mr = mapping(AxisSide::Right);
    auto& d = *impl_;
    d.zx0 = x0, d.zx1 = x1, d.zy0 = y0, d.zy1 = y1;
    d.zr0 = mr.pixelToY(r.bottom()), d.zr1 = mr.pixelToY(r.top());
    zoomed_ = zoomedY_ = true;
    d.rangesDirty = true;
    invalidate();
    emit zoomChanged(true);
}

// Zooms in x and leaves zoomedY_ as it is: after a rectangle zoom the y ranges of that rectangle
// stay, otherwise they follow the axis settings.
void Chart::zoomX(double min, double max) {
    if (!(max > min)) return;
    auto& d = *impl_;
    d.zx0 = min, d.zx1 = max;
    zoomed_ = true;
    d.rangesDirty = true;
    invalidate();
    emit zoomChanged(true);
}

void Chart::setZoomRectColors(const QColor& border, const QColor& area) {
    setZoomFrame(QPen(border, 2, Qt::SolidLine), QBrush(area, Qt::SolidPattern));
}

// Drops the whole zoom at once, as no earlier steps are kept. Without a zoom it does nothing and
// sends no signal.
void Chart::undoZoom() {
    if (!zoomed_) return;
    zoomed_ = zoomedY_ = false;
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

// 0 or less turns paging off. perPage_ is stored before pageCount is asked, because the count
// depends on it: if the pages drop from 10 to 4, page 9 becomes 4 and pageChanged is sent.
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

// Pages count from 1, and a number out of range goes to the nearest page. Asking for a page past
// the end while on the last one therefore changes nothing and sends no signal.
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

} // namespace platform::chart
