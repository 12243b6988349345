/*
 * Sets up the chart widget's Qt Charts scene, keeps its chart-wide appearance and copies one chart
 * into another. Setters that affect the picture mostly store the value in the shared Impl, pass it
 * to the QChart and call invalidate, which marks the content dirty and asks for a repaint. The
 * stored values are what copySettingsFrom later replays on another chart. When the picture is
 * needed, sync brings Qt Charts up to date in a fixed order: ranges, axes, then series, since each
 * step builds on the one before.
 */
#include "platform/chart/Chart.h"

#include <QApplication>
#include <QGraphicsLayout>
#include <QVBoxLayout>
#include <QtCharts/QLegend>

#include "platform/chart/ChartImpl.h"

namespace platform::chart {

using namespace detail;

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
    // The title is sized from pixelSize, which Qt reports as -1 for a font set in points, so the
    // sum below needs a font that layoutFont has given a pixel size.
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
        // Each label sits at its own value like a tick label; the default would centre it in the
        // interval between two values.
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
    // Comes after the axes, layers and view have been created, so that the first update finds all
    // of them.
    axisChanged();
    setBackgroundColor(Qt::white);
}

Chart::~Chart() {
    // The view owns the Qt chart; it goes before the series and axes it refers to.
    delete impl_->view;
    // Cleared because invalidate and updateOverlay test this pointer before touching the viewport,
    // and must not reach the deleted view.
    impl_->view = nullptr;
}

// The viewport's update only schedules a paint, so a run of setter calls normally ends in a single
// redraw.
void Chart::invalidate() {
    impl_->contentDirty = true;
    if (impl_->view) impl_->view->viewport()->update();
}

// For changes that can also move the axes or the plot area; invalidate alone leaves axesDirty as
// it is.
void Chart::refresh() {
    impl_->axesDirty = true;
    invalidate();
}

// Leaves contentDirty alone, so the repaint does not count as a change of the chart's content.
void Chart::updateOverlay() {
    if (impl_->view) impl_->view->viewport()->update();
}

void Chart::setTitle(const std::string& title) {
    // The text is kept as given, with its newlines, because title and copySettingsFrom hand on
    // this form and not the rich text.
    impl_->title = title;
    // Qt Charts lays the title out as rich text, where only a break starts a new line.
    QStringList lines;
    // Lines are escaped one by one before joining; escaping the joined text would turn the break
    // tags into visible characters.
    for (const QString& l : text(title).split(QLatin1Char('\n')))
        lines << l.toHtmlEscaped();
    impl_->chart->setTitle(lines.size() > 1 ? lines.join(QStringLiteral("<br>")) : text(title));
    invalidate();
}
std::string Chart::title() const {
    return impl_->title;
}
void Chart::setTitleFont(const QFont& font) {
    // copySettingsFrom passes the stored font through here again, so layoutFont is applied to its
    // own result.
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
    // copySettingsFrom chooses between plain colour and gradient by this flag.
    impl_->gradient = false;
    impl_->chart->setBackgroundBrush(color);
    impl_->chart->setBackgroundPen(Qt::NoPen);
    invalidate();
}
void Chart::setBackgroundGradient(const QColor& start, const QColor& end, GradientDirection direction) {
    auto& d = *impl_;
    // The colours and direction are kept, not the finished brush, so that another chart can build
    // the same gradient from them.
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
        // Centre to corner is about 0.707 in these units, so with radius 0.7 the end colour is
        // reached just short of the corners.
        g = QRadialGradient(0.5, 0.5, 0.7);
        break;
    case GradientDirection::FromTopLeft:
        g = QLinearGradient(0, 0, 1, 1);
        break;
    case GradientDirection::FromBottomLeft:
        g = QLinearGradient(0, 1, 1, 0);
        break;
    }
    // Makes the coordinates above fractions of the filled area, so 1 is its right or bottom edge
    // at whatever size; read as pixels, the whole gradient would fit into one.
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
    // The legend's own brush is the only store of this colour; legendColor reads it back from
    // there.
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
    refresh(); // the plot's room under the legend
}

// ---------------------------------------------------------------------------------------------
// Keeping Qt Charts in step

// What Qt Charts shows follows the series and the axes: the ranges first, then the axes and the plot
// area they leave, then the points of the series for that plot.
void Chart::sync() const {
    auto& d = *impl_;
    // Guards against re-entry: a call that arrives while the steps below are running returns at
    // once instead of starting them again.
    if (d.inSync) return;
    d.inSync = true;
    // Only the ranges are skipped when unchanged; syncAxes is called on each pass and decides the
    // plot area tested next.
    if (d.rangesDirty) syncRanges();
    syncAxes();
    // Nothing to draw into yet (a chart never laid out): series wait for a size.
    if (d.plot.width() < 1 || d.plot.height() < 1) {
        // The flag has to be dropped on this way out too, or each later sync would return at the
        // guard and the series would never appear.
        d.inSync = false;
        return;
    }
    syncSeries();
    d.inSync = false;
}

// ---------------------------------------------------------------------------------------------
// Copies

void Chart::copySettingsFrom(const Chart& source) {
    // A reference, not a copy, so the ranges read further down are those that source.sync has just
    // brought up to date.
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
    // The axes are taken over first, because a zoomed source then overwrites their ranges.
    left_->assign(*source.left_);
    bottom_->assign(*source.bottom_);
    right_->assign(*source.right_);
    // A zoomed source hands over what it shows.
    if (source.zoomed_) {
        source.sync();
        // The zoomed view becomes a plain fixed range here: with automatic left on, the axes would
        // follow the data again. This chart's own zoom state is not touched.
        bottom_->automatic_ = left_->automatic_ = right_->automatic_ = false;
        bottom_->min_ = s.xmin, bottom_->max_ = s.xmax;
        left_->min_ = s.ymin, left_->max_ = s.ymax;
        right_->min_ = s.yrmin, right_->max_ = s.yrmax;
    }
    perPage_ = source.perPage_;
    page_ = source.page_;
    scaleLastPage_ = source.scaleLastPage_;
    // The axis and paging fields were written directly, so the change is reported once, after the
    // last of them.
    axisChanged();
}

void Chart::copySeriesFrom(const Chart& source) {
    // Copies are added to whatever series this chart already has, in the source's order, "Series1"
    // becoming "Series1copy". The source must be a different chart, as adding to the list being
    // walked would invalidate the loop.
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
        to.inAutoRange_ = from.inAutoRange_;
        to.brushStyle_ = from.brushStyle_;
        // Copies the shared pointer, not the points, so a long record is not duplicated here; code
        // that changes points has to reckon with another series holding the same data.
        to.data_ = from.data_;
        to.setAxisSide(from.side_);
        // The fields above were set without their setters, so the chart is told here, once for the
        // appearance and once for the data.
        seriesChanged(to, false);
        seriesChanged(to, true);
    }
}

} // namespace platform::chart
