#include "platform/chart/SpectrumViews.h"
#include "platform/ui/Named.h"

#include <algorithm>
#include <tuple>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QtDataVisualization/QValue3DAxis>
#include <QtDataVisualization/QValue3DAxisFormatter>


namespace platform::chart {

std::string ViewAxis::label(double value) const {
    return clock ? formatTimeOfDay(value, format) : formatAxisNumber(value, 3);
}

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
QColor rgbColor(Rgb c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }
Rgb toRgb(const QColor& c) { return (Rgb(c.red()) << 16) | (Rgb(c.green()) << 8) | Rgb(c.blue()); }
// A palette's middle colour; none given: halfway between its ends.
Rgb middleOf(const QColor& start, const QColor& middle, const QColor& end) {
    return middle.isValid() ? toRgb(middle) : blendColour(toRgb(end), toRgb(start), 0.5);
}

std::vector<double> ticksOf(const ViewAxis& a, double lo, double hi, int maxCount) {
    if (!(hi > lo)) return {lo};
    return a.clock ? timeTicks(lo, hi, maxCount) : numberTicks(lo, hi, 0, maxCount);
}

// Six evenly spaced values for the depth axis of the 3-D views.
std::vector<double> sixValues(double lo, double hi) {
    std::vector<double> v;
    for (int k = 0; k <= 5; ++k) v.push_back(lo + (hi - lo) * k / 5);
    return v;
}

// The depth labels: the axis's own inside [lo, hi], else six evenly spaced.
std::vector<std::pair<double, std::string>> depthLabelsOf(const ViewAxis& a, double lo, double hi) {
    std::vector<std::pair<double, std::string>> out;
    if (!a.labelValues.empty()) {
        for (std::size_t k = 0; k < a.labelValues.size(); ++k) {
            const double v = a.labelValues[k];
            if (v >= lo - 1e-12 && v <= hi + 1e-12)
                out.push_back({v, k < a.labelTexts.size() ? a.labelTexts[k] : a.label(v)});
        }
        return out;
    }
    for (double v : sixValues(lo, hi)) out.push_back({v, a.label(v)});
    return out;
}
} // namespace

// ---------------------------------------------------------------------------------------------

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 90);
    axes_[0].title = "Frequency (Hz)";
    axes_[2].clock = true;
}

void SpectrumView::setGrid(SpectrumGrid grid) {
    grid_ = std::move(grid);
    refresh();
}

void SpectrumView::clearGrid() { setGrid({}); }
void SpectrumView::setTitle(const std::string& title) { title_ = title, refresh(); }
void SpectrumView::setBackgroundColor(const QColor& color) { background_ = color, refresh(); }
void SpectrumView::setEmptyNote(const std::string& note) { note_ = note, refresh(); }

std::pair<double, double> SpectrumView::range(int axis) const {
    const ViewAxis& a = axes_[axis];
    if (!a.automatic || grid_.empty()) return {a.min, a.max};
    const std::vector<double>& v = axis == 0 ? grid_.x : axis == 2 ? grid_.y : grid_.values;
    double lo = 1e300, hi = -1e300;
    for (double d : v)
        if (std::isfinite(d)) lo = std::min(lo, d), hi = std::max(hi, d);
    if (lo > hi) return {0, 1};
    if (axis == 1) lo = std::min(lo, 0.0);
    if (hi == lo) hi = lo + 1;
    return {lo, hi};
}

QImage SpectrumView::toImage(const QSize& size) const {
    return PaintedImage(*this, size, [this](QPainter& p, const QRectF& r) { render(p, r); });
}

bool SpectrumView::saveBmp(const std::string& path, std::string* error) const {
    return SaveImageAsBmp(toImage(), path, error);
}

void SpectrumView::copyToClipboard() const { QApplication::clipboard()->setImage(toImage()); }

Painter SpectrumView::painter() const {
    QPointer<SpectrumView> self(const_cast<SpectrumView*>(this));
    return [self](QPainter& p, const QRectF& r) {
        if (self) self->render(p, r);
    };
}

void SpectrumView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    render(p, QRectF(rect()));
}

void SpectrumView::drawNote(QPainter& p, const QRectF& r) const {
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, q(note_.empty() ? std::string("No data") : note_));
}

// ---------------------------------------------------------------------------------------------
// Waterfall

WaterfallView::WaterfallView(QWidget* parent) : SpectrumView(parent) {}

void WaterfallView::render(QPainter& p, const QRectF& target) const {
    p.save();
    p.setClipRect(target);
    p.fillRect(target, background_);
    const QFontMetricsF fm(p.font());
    const double lh = fm.height();
    if (!title_.empty()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(target.left(), target.top() + 2, target.width(), lh), Qt::AlignCenter, q(title_));
    }
    if (grid_.empty()) {
        drawNote(p, target);
        p.restore();
        return;
    }
    const double margin = 7 * fm.horizontalAdvance('0') + 10;
    const QRectF box(target.left() + margin, target.top() + lh + 8, target.width() - 2 * margin,
                     target.height() - 2 * lh - 24);
    const BoxProjection proj(camera, box.left(), box.top(), box.width(), box.height());
    // Plain copies: lambdas below capture them, which structured bindings do not allow everywhere.
    double x0, x1, y0, y1, z0, z1;
    std::tie(x0, x1) = range(0);
    std::tie(y0, y1) = range(1);
    std::tie(z0, z1) = range(2);
    auto P = [&](double x, double y, double z) {
        const Pt pt = proj.project(x, y, z);
        return QPointF(pt.x, pt.y);
    };
    auto nx = [&](double v) { return (v - x0) / (x1 - x0); };
    auto ny = [&](double v) { return std::clamp((v - y0) / (y1 - y0), 0.0, 1.0); };
    auto nz = [&](double v) { return (v - z0) / (z1 - z0); };

    // Floor, back wall and side wall with their grids.
    QPen gridPen(axes_[0].gridColor, 1, Qt::DotLine);
    QPen framePen(Qt::gray, 1);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto ticksX = ticksOf(axes_[0], x0, x1, 8);
    auto ticksY = ticksOf(axes_[1], y0, y1, 6);
    const auto depth = depthLabelsOf(axes_[2], z0, z1);
    const bool backIsFar = proj.nearness(0.5, 0.5, 1) < proj.nearness(0.5, 0.5, 0);
    const double zBack = backIsFar ? 1 : 0;
    p.setPen(framePen);
    p.drawPolygon(QPolygonF({P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)}));
    p.drawPolygon(QPolygonF({P(0, 0, zBack), P(1, 0, zBack), P(1, 1, zBack), P(0, 1, zBack)}));
    p.drawLine(P(0, 0, 0), P(0, 1, 0));
    p.setPen(gridPen);
    if (axes_[0].grid)
        for (double t : ticksX) {
            if (t < x0 || t > x1) continue;
            p.drawLine(P(nx(t), 0, 0), P(nx(t), 0, 1));
            p.drawLine(P(nx(t), 0, zBack), P(nx(t), 1, zBack));
        }
    if (axes_[1].grid)
        for (double t : ticksY)
            if (t >= y0 && t <= y1) p.drawLine(P(0, ny(t), zBack), P(1, ny(t), zBack));
    if (axes_[2].grid)
        for (const auto& d : depth) p.drawLine(P(0, 0, nz(d.first)), P(1, 0, nz(d.first)));

    // Curtains, far ones first.
    const int plotWidth = std::max(2, int(box.width()));
    // Curtains closer than two pixels along the depth hide each other: draw at most one per two.
    const QPointF depthSpan = P(0, 0, 1) - P(0, 0, 0);
    const double depthPixels = std::hypot(depthSpan.x(), depthSpan.y());
    const std::size_t curtains = std::min(maxCurtains, std::size_t(depthPixels / 2));
    const auto rows = thinIndices(grid_.rows, std::max<std::size_t>(2, curtains));
    // Only the lines inside a fixed frequency range; the others would be drawn beyond the box.
    std::size_t c0 = 0, c1 = grid_.cols;
    while (c0 < c1 && grid_.x[c0] < x0) ++c0;
    while (c1 > c0 && grid_.x[c1 - 1] > x1) --c1;
    auto inRange = [c0](std::vector<std::size_t> v) {
        for (std::size_t& c : v) c += c0;
        return v;
    };
    const auto cols = inRange(thinIndices(c1 - c0, std::size_t(plotWidth)));
    std::vector<std::size_t> order = rows;
    std::vector<double> nearOf(grid_.rows);
    for (std::size_t r : rows) nearOf[r] = proj.nearness(0.5, 0, nz(grid_.y[r]));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return nearOf[a] < nearOf[b]; });
    QPen pen(penColor, penThick ? 2 : 1);
    QPen water(waterLineColor, waterLinesThick ? 2 : 1);
    QPolygonF poly;
    poly.reserve(int(cols.size()) + 2);
    for (std::size_t r : order) {
        const double z = nz(grid_.y[r]);
        if (cols.empty() || z < -1e-9 || z > 1 + 1e-9) continue;
        poly.clear();
        poly << P(nx(grid_.x[cols.front()]), 0, z);
        for (std::size_t c : cols) {
            const double v = grid_.values[r * grid_.cols + c];
            poly << P(nx(grid_.x[c]), ny(std::isfinite(v) ? v : y0), z);
        }
        poly << P(nx(grid_.x[cols.back()]), 0, z);
        if (fill) {
            p.setBrush(fillColor);
            p.setPen(Qt::NoPen);
            p.drawPolygon(poly);
        }
        if (waterLinesVisible) {
            p.setPen(water);
            p.drawLine(poly.front(), poly.back());
        }
        if (penVisible || !fill) {
            p.setPen(penVisible ? pen : QPen(fillColor, 1));
            p.drawPolyline(poly.constData() + 1, poly.size() - 2);
        }
    }
    if (!fill) { // wire frame: the lines along the depth
        p.setPen(QPen(penVisible ? penColor : fillColor, 1));
        QPolygonF across;
        const auto colsWire = inRange(thinIndices(c1 - c0, 64));
        for (std::size_t c : colsWire) {
            across.clear();
            for (std::size_t r : rows) {
                const double v = grid_.values[r * grid_.cols + c];
                across << P(nx(grid_.x[c]), ny(std::isfinite(v) ? v : y0), nz(grid_.y[r]));
            }
            p.drawPolyline(across);
        }
    }
    p.setBrush(Qt::NoBrush);

    // Labels: frequency along the front floor edge, values up the front left edge, six clock
    // labels along the right floor edge.
    p.setPen(Qt::black);
    auto text = [&](QPointF at, const std::string& s, Qt::Alignment align) {
        const double w = fm.horizontalAdvance(q(s)) + 4;
        QRectF r(at.x(), at.y(), w, lh);
        if (align & Qt::AlignRight) r.moveRight(at.x() - 3);
        else if (align & Qt::AlignHCenter) r.moveLeft(at.x() - w / 2);
        else r.moveLeft(at.x() + 3);
        if (align & Qt::AlignVCenter) r.moveTop(at.y() - lh / 2);
        p.drawText(r, Qt::AlignCenter, q(s));
    };
    if (axes_[0].visible)
        for (double t : ticksX)
            if (t >= x0 && t <= x1) text(P(nx(t), 0, 0) + QPointF(0, 2), axes_[0].label(t), Qt::AlignHCenter);
    if (axes_[1].visible)
        for (double t : ticksY)
            if (t >= y0 && t <= y1) text(P(0, ny(t), 0), axes_[1].label(t), Qt::AlignRight | Qt::AlignVCenter);
    if (axes_[2].visible)
        for (const auto& d : depth) text(P(1, 0, nz(d.first)), d.second, Qt::AlignLeft | Qt::AlignVCenter);
    if (camera.orthogonal) {
        if (axes_[0].titleVisible) text(P(0.5, 0, 0) + QPointF(0, lh + 2), axes_[0].title, Qt::AlignHCenter);
        if (axes_[1].titleVisible) text(P(0, 1, 0) + QPointF(0, -lh - 2), axes_[1].title, Qt::AlignLeft);
        if (axes_[2].titleVisible) text(P(1, 0, 1) + QPointF(0, -lh - 2), axes_[2].title, Qt::AlignLeft);
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Contour

ContourView::ContourView(QWidget* parent) : SpectrumView(parent) {}

ViewLine* ContourView::findLine(const std::string& name) {
    for (ViewLine& l : lines)
        if (l.name == name) return &l;
    platform::ui::throwUnknownName(name);
}

QRectF ContourView::plotRect(const QRectF& target) const {
    const QFontMetricsF fm(font());
    const double lh = fm.height(), digits = fm.horizontalAdvance('0');
    bool ownAxis = false;
    for (const ViewLine& l : lines) ownAxis = ownAxis || (l.ownScale && l.visible);
    const double left = ownAxis ? 8 * digits + lh : 10;
    const double top = (title_.empty() ? 0 : lh + 4) + 2 * lh + 6;
    const double right = 8 * digits + lh + 6;
    return QRectF(target.left() + left, target.top() + top, std::max(10.0, target.width() - left - right),
                  std::max(10.0, target.height() - top - 12));
}

void ContourView::render(QPainter& p, const QRectF& target) const {
    p.save();
    p.setClipRect(target);
    p.fillRect(target, Qt::white);
    const QFontMetricsF fm(p.font());
    const double lh = fm.height();
    p.setPen(Qt::black);
    if (!title_.empty())
        p.drawText(QRectF(target.left(), target.top() + 2, target.width(), lh), Qt::AlignCenter, q(title_));
    const QRectF pr = plotRect(target);
    p.fillRect(pr, background_);
    const ViewAxis& acrossAxis = transposed ? axes_[2] : axes_[0];
    const ViewAxis& upAxis = transposed ? axes_[0] : axes_[2];
    double a0, a1, u0, u1;
    std::tie(a0, a1) = range(transposed ? 2 : 0);
    std::tie(u0, u1) = range(transposed ? 0 : 2);
    Mapping map{pr.left(), pr.top(), pr.width(), pr.height(), a0, a1, u0, u1};
    const auto ticksA = ticksOf(acrossAxis, a0, a1, std::max(2, int(pr.width() / 90)));
    const auto ticksU = ticksOf(upAxis, u0, u1, std::max(2, int(pr.height() / 40)));

    // Grids, then the axis labels: across on top, up on the right.
    p.setPen(QPen(acrossAxis.gridColor, 1, Qt::DotLine));
    if (acrossAxis.grid)
        for (double t : ticksA)
            if (t >= a0 && t <= a1) p.drawLine(QPointF(map.xToPixel(t), pr.top()), QPointF(map.xToPixel(t), pr.bottom()));
    p.setPen(QPen(upAxis.gridColor, 1, Qt::DotLine));
    if (upAxis.grid)
        for (double t : ticksU)
            if (t >= u0 && t <= u1) p.drawLine(QPointF(pr.left(), map.yToPixel(t)), QPointF(pr.right(), map.yToPixel(t)));
    p.setPen(Qt::black);
    p.drawRect(pr);
    if (acrossAxis.visible) {
        for (double t : ticksA)
            if (t >= a0 && t <= a1) {
                const QString s = q(acrossAxis.label(t));
                const double w = fm.horizontalAdvance(s) + 4;
                p.drawText(QRectF(map.xToPixel(t) - w / 2, pr.top() - lh - 2, w, lh), Qt::AlignCenter, s);
            }
        if (acrossAxis.titleVisible)
            p.drawText(QRectF(pr.left(), pr.top() - 2 * lh - 4, pr.width(), lh), Qt::AlignCenter, q(acrossAxis.title));
    }
    if (upAxis.visible) {
        for (double t : ticksU)
            if (t >= u0 && t <= u1)
                p.drawText(QRectF(pr.right() + 4, map.yToPixel(t) - lh / 2, 200, lh), Qt::AlignLeft | Qt::AlignVCenter,
                           q(upAxis.label(t)));
        if (upAxis.titleVisible) {
            p.save();
            p.translate(target.right() - 2, pr.center().y());
            p.rotate(90);
            p.drawText(QRectF(-pr.height() / 2, 0, pr.height(), lh), Qt::AlignCenter, q(upAxis.title));
            p.restore();
        }
    }

    p.setClipRect(pr);
    if (grid_.empty() && lines.empty()) drawNote(p, pr);
    if (contourVisible && !grid_.empty() && levels > 0) {
        // Thin the grid to the pixels it covers; the isolines of the thinned grid are what shows.
        const std::size_t rowLimit = std::size_t(std::max(2.0, transposed ? pr.width() : pr.height()));
        const std::size_t colLimit = std::size_t(std::max(2.0, transposed ? pr.height() : pr.width()));
        const auto rows = thinIndices(grid_.rows, rowLimit);
        const auto cols = thinIndices(grid_.cols, colLimit);
        std::vector<double> z(rows.size() * cols.size()), xs(cols.size()), ys(rows.size());
        double zmin = 1e300, zmax = -1e300;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ys[i] = grid_.y[rows[i]];
            for (std::size_t j = 0; j < cols.size(); ++j) {
                const double v = grid_.values[rows[i] * grid_.cols + cols[j]];
                z[i * cols.size() + j] = v;
                if (std::isfinite(v)) zmin = std::min(zmin, v), zmax = std::max(zmax, v);
            }
        }
        for (std::size_t j = 0; j < cols.size(); ++j) xs[j] = grid_.x[cols[j]];
        const GridView g{rows.size(), cols.size(), z.data(), xs.data(), ys.data()};
        if (zmin < zmax) {
            const auto lv = contourLevels(zmin, zmax, levels);
            const Rgb s = toRgb(startColor), m = middleOf(startColor, middleColor, endColor), e = toRgb(endColor);
            const std::vector<Rgb> steps = continuous ? std::vector<Rgb>{} : paletteSteps(s, m, e, paletteStepCount);
            std::vector<Segment> segs;
            QVector<QLineF> pix;
            for (std::size_t k = 0; k < lv.size(); ++k) {
                segs.clear();
                isolineSegments(g, lv[k], segs);
                pix.clear();
                pix.reserve(qsizetype(segs.size()));
                for (const Segment& sg : segs) {
                    if (transposed)
                        pix.append(QLineF(map.xToPixel(sg.a.y), map.yToPixel(sg.a.x), map.xToPixel(sg.b.y), map.yToPixel(sg.b.x)));
                    else
                        pix.append(QLineF(map.xToPixel(sg.a.x), map.yToPixel(sg.a.y), map.xToPixel(sg.b.x), map.yToPixel(sg.b.y)));
                }
                const double f = lv.size() == 1 ? 0.5 : double(k) / double(lv.size() - 1);
                // the end colour for the lowest level, the start colour for the highest
                p.setPen(QPen(rgbColor(paletteColour(steps, s, m, e, f)), 1));
                p.drawLines(pix);
            }
        }
    }

    // Lines over the contour: band limits, peak frequencies, tachogram on its own axis.
    const double ownBottom = pr.top() + pr.height() * std::clamp(scaleEnd, 1, 100) / 100.0;
    for (const ViewLine& l : lines) {
        if (!l.visible || l.across.empty()) continue;
        Mapping m = map;
        if (l.ownScale) {
            double lo = 1e300, hi = -1e300;
            for (double v : l.up)
                if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
            if (lo > hi) continue;
            if (hi == lo) hi = lo + 1;
            m.top = pr.top(), m.height = ownBottom - pr.top(), m.ymin = lo, m.ymax = hi;
            p.setClipping(false);
            p.setPen(l.color);
            for (double t : numberTicks(lo, hi, 0, std::max(2, int(m.height / 30)))) {
                if (t < lo || t > hi) continue;
                const double y = m.yToPixel(t);
                p.drawText(QRectF(target.left(), y - lh / 2, pr.left() - target.left() - 4, lh),
                           Qt::AlignRight | Qt::AlignVCenter, q(formatAxisNumber(t, 1)));
            }
            p.drawLine(QPointF(pr.left() - 1, pr.top()), QPointF(pr.left() - 1, ownBottom));
            p.setClipRect(pr);
        }
        const std::size_t n = std::min(l.across.size(), l.up.size());
        std::vector<Pt> pts;
        if (n > 4 * std::size_t(pr.width()) && std::is_sorted(l.across.begin(), l.across.end()))
            pts = thinColumns(l.across, l.up, m.xmin, m.xmax, int(pr.width()));
        else
            for (std::size_t i = 0; i < n; ++i) pts.push_back({l.across[i], l.up[i]});
        QPolygonF poly;
        for (const Pt& pt : pts)
            if (std::isfinite(pt.y)) poly << QPointF(m.xToPixel(pt.x), m.yToPixel(pt.y));
        p.setPen(QPen(l.color, l.width));
        p.drawPolyline(poly);
        if (l.points)
            for (const QPointF& pt : poly) p.fillRect(QRectF(pt.x() - 2, pt.y() - 2, 5, 5), l.color);
        if (l.marks)
            for (const Pt& pt : pts)
                if (std::isfinite(pt.y))
                    p.drawText(QPointF(m.xToPixel(pt.x) + 3, m.yToPixel(pt.y) - 3), q(formatAxisNumber(pt.y, 4)));
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Surface

namespace {
// Six labels on the depth axis, from the axis's own label function.
class DepthFormatter : public QValue3DAxisFormatter {
public:
    ViewAxis axisSettings;
    QValue3DAxisFormatter* createNewInstance() const override { return new DepthFormatter; }
    void recalculate() override {
        gridPositions().clear();
        subGridPositions().clear();
        labelPositions().clear();
        labelStrings().clear();
        const double lo = axis()->min(), hi = axis()->max();
        if (!(hi > lo)) return;
        for (const auto& [v, text] : depthLabelsOf(axisSettings, lo, hi)) {
            const float pos = float((v - lo) / (hi - lo));
            gridPositions() << pos;
            labelPositions() << pos;
            labelStrings() << q(text);
        }
    }
    QString stringForValue(qreal value, const QString&) const override { return q(axisSettings.label(value)); }
    void populateCopy(QValue3DAxisFormatter& copy) const override {
        QValue3DAxisFormatter::populateCopy(copy);
        static_cast<DepthFormatter&>(copy).axisSettings = axisSettings;
    }
};
} // namespace

struct SurfaceView::Impl {
    Q3DSurface* graph = nullptr;
    QWidget* container = nullptr;
    QSurface3DSeries* series = nullptr;
    DepthFormatter* depth = nullptr;
};

SurfaceView::SurfaceView(QWidget* parent) : SpectrumView(parent), impl_(new Impl) {
    impl_->graph = new Q3DSurface();
    impl_->container = QWidget::createWindowContainer(impl_->graph, this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(impl_->container);
    impl_->series = new QSurface3DSeries;
    impl_->series->setDrawMode(QSurface3DSeries::DrawSurfaceAndWireframe);
    impl_->series->setFlatShadingEnabled(false);
    impl_->graph->addSeries(impl_->series);
    impl_->graph->setAxisX(new QValue3DAxis);
    impl_->graph->setAxisY(new QValue3DAxis);
    impl_->graph->setAxisZ(new QValue3DAxis);
    impl_->graph->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
    refresh();
}

SurfaceView::~SurfaceView() = default;

void SurfaceView::refresh() {
    if (!impl_) return;
    Q3DSurface* g = impl_->graph;
    // Data: rows = segments along the depth, columns = spectral lines across.
    const auto rows = thinIndices(grid_.rows, std::max<std::size_t>(2, maxRows));
    const auto cols = thinIndices(grid_.cols, std::max<std::size_t>(2, maxCols));
    auto* array = new QSurfaceDataArray;
    if (!grid_.empty() && grid_.rows >= 2 && grid_.cols >= 2) {
        array->reserve(qsizetype(rows.size()));
        for (std::size_t r : rows) {
            auto* row = new QSurfaceDataRow(qsizetype(cols.size()));
            for (std::size_t j = 0; j < cols.size(); ++j) {
                const double v = grid_.values[r * grid_.cols + cols[j]];
                (*row)[qsizetype(j)].setPosition(
                    QVector3D(float(grid_.x[cols[j]]), float(std::isfinite(v) ? v : 0), float(grid_.y[r])));
            }
            array->append(row);
        }
    }
    impl_->series->dataProxy()->resetArray(array);

    // Axes: x frequency, y value, z time.
    QValue3DAxis* ax[3] = {g->axisX(), g->axisY(), g->axisZ()};
    for (int k = 0; k < 3; ++k) {
        const auto [lo, hi] = range(k);
        ax[k]->setAutoAdjustRange(false);
        ax[k]->setRange(float(lo), float(hi));
        ax[k]->setTitle(q(axes_[k].title));
        ax[k]->setTitleVisible(camera.orthogonal && axes_[k].titleVisible);
        ax[k]->setLabelFormat(k == 0 ? "%.2f" : "%.4g");
    }
    // A fresh formatter relabels the depth axis (the axis owns and frees the old one).
    impl_->depth = new DepthFormatter;
    impl_->depth->axisSettings = axes_[2];
    ax[2]->setFormatter(impl_->depth);
    ax[2]->setSegmentCount(5);

    // Colours.
    QSurface3DSeries* s = impl_->series;
    s->setBaseColor(singleColor);
    s->setWireframeColor(wireColor);
    if (rangeColors) {
        // Gradient position 0 is the bottom of the value axis, 1 its top.
        QLinearGradient grad(0, 0, 1, 100);
        const Rgb hi = toRgb(startColor), mid = middleOf(startColor, middleColor, endColor), lo = toRgb(endColor);
        if (paletteStepCount > 0) {
            const auto steps = paletteSteps(hi, mid, lo, paletteStepCount);
            const double n = double(steps.size());
            for (std::size_t k = 0; k < steps.size(); ++k) {
                grad.setColorAt(k / n, rgbColor(steps[k]));
                grad.setColorAt(std::min(1.0, (k + 1) / n - 1e-6), rgbColor(steps[k]));
            }
        } else {
            for (double f : {0.0, 0.5, 1.0}) grad.setColorAt(f, rgbColor(rangeColour(hi, mid, lo, f)));
        }
        s->setBaseGradient(grad);
        s->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
    } else {
        s->setColorStyle(Q3DTheme::ColorStyleUniform);
    }
    g->activeTheme()->setBackgroundColor(background_);
    g->activeTheme()->setWindowColor(background_);
    refreshCamera();
}

void SurfaceView::refreshCamera() {
    if (!impl_) return;
    Q3DSurface* g = impl_->graph;
    // Camera: rotation and elevation as the waterfall's (360 = front view).
    g->setOrthoProjection(camera.orthogonal);
    g->setHorizontalAspectRatio(1.0 / std::clamp(camera.depth, 1, 5));
    Q3DCamera* cam = g->scene()->activeCamera();
    if (camera.orthogonal) {
        cam->setCameraPosition(float(std::clamp(camera.angle, 0, 90)) / 2, float(std::clamp(camera.angle, 0, 90)) / 2, 100);
    } else {
        cam->setCameraPosition(float(camera.rotation - 360), float(360 - camera.elevation),
                               float(std::clamp(camera.zoom, 10, 300)));
    }
    update();
}

QImage SurfaceView::toImage(const QSize& size) const {
    QSize s = size.isEmpty() ? this->size() : size;
    if (s.isEmpty()) s = QSize(640, 480);
    if (grid_.empty()) {
        QImage img(s, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        drawNote(p, QRectF(img.rect()));
        return img;
    }
    return impl_->graph->renderToImage(0, s).convertToFormat(QImage::Format_RGB32);
}

void SurfaceView::render(QPainter& p, const QRectF& target) const {
    p.drawImage(target, toImage(target.size().toSize()));
}

std::vector<std::string> SurfaceView::depthLabels() const {
    const auto [lo, hi] = range(2);
    std::vector<std::string> out;
    for (const auto& l : depthLabelsOf(axes_[2], lo, hi)) out.push_back(l.second);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Grouped pictures

namespace {
// Rectangles given by their corners, both inside, as the layouts name them.
QImage grouped(const std::array<Painter, 4>& charts, QSize size, const std::array<QRect, 4>& cells) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int k = 0; k < 4; ++k)
        if (charts[k]) {
            p.save();
            p.setClipRect(cells[k]);
            charts[k](p, QRectF(cells[k]));
            p.restore();
        }
    return img;
}
} // namespace

QImage GroupedSaveImage(const std::array<Painter, 4>& charts, int w, int h) {
    w = std::max(w, 1), h = std::max(h, 1);
    const std::array<QRect, 4> cells = {QRect(QPoint(0, 0), QPoint(w, h)), QRect(QPoint(w + 1, 0), QPoint(2 * w, h)),
                                        QRect(QPoint(0, h + 1), QPoint(w, 2 * h)),
                                        QRect(QPoint(w + 1, h + 1), QPoint(2 * w, 2 * h))};
    return grouped(charts, QSize(2 * w, 2 * h), cells);
}

QImage GroupedCopyImage(const std::array<Painter, 4>& charts) {
    const std::array<QRect, 4> cells = {QRect(QPoint(0, 0), QPoint(315, 315)), QRect(QPoint(315, 0), QPoint(629, 315)),
                                        QRect(QPoint(0, 315), QPoint(315, 629)),
                                        QRect(QPoint(315, 315), QPoint(629, 629))};
    return grouped(charts, QSize(630, 630), cells);
}

// ---------------------------------------------------------------------------------------------
// Save Data

std::vector<ExportSeries> ExportSeriesOf(const Chart& chart) {
    std::vector<ExportSeries> out;
    for (std::size_t k = 0; k < chart.seriesCount(); ++k) {
        const Series& s = chart.series(k);
        ExportSeries e;
        bool labels = false;
        for (std::size_t i = 0; i < s.count(); ++i) {
            e.x.push_back(s.x(i));
            e.y.push_back(s.y(i));
            e.labels.push_back(s.label(i));
            labels = labels || !e.labels.back().empty();
        }
        if (!labels) e.labels.clear();
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<ExportSeries> ExportSeriesOf(const SpectrumView& view) {
    std::vector<ExportSeries> out;
    const SpectrumGrid& g = view.grid();
    if (!g.empty()) {
        ExportSeries e;
        e.hasZ = true;
        for (std::size_t r = 0; r < g.rows; ++r)
            for (std::size_t c = 0; c < g.cols; ++c) {
                e.x.push_back(g.x[c]);
                e.y.push_back(g.values[r * g.cols + c]);
                e.z.push_back(g.y[r]);
            }
        out.push_back(std::move(e));
    }
    if (const auto* con = dynamic_cast<const ContourView*>(&view))
        for (const ViewLine& l : con->lines) {
            ExportSeries e;
            e.x = l.across;
            e.y = l.up;
            e.y.resize(e.x.size(), 0);
            out.push_back(std::move(e));
        }
    return out;
}

} // namespace platform::chart
