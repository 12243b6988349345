/*
 * Paints a grid of spectra, with frequencies as columns and times as rows, as a waterfall, a
 * contour plot or a surface, and turns charts into grouped images and export series. The base
 * class holds the grid, the title and three axes, and range() settles what an axis spans before
 * anything is laid out. Waterfall and surface share one path: fitBox projects a unit box and
 * places its labels, the walls are drawn, the grid is thinned to the pixels at hand, and its
 * pieces are painted from far to near with the labels last. The contour maps the grid flat and
 * lays lines over it. Geometry is worked out afresh in render(), so no layout is kept between
 * calls.
 */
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
#include <QPolygonF>


namespace platform::chart {

// A clock axis goes by its format alone; `decimals` counts only for plain numbers.
std::string ViewAxis::label(double value, int decimals) const {
    return clock ? formatTimeOfDay(value, format) : formatAxisNumber(value, decimals);
}

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF8000 gives 255, 128, 0.
QColor rgbColor(Rgb c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }
// The reverse of rgbColor; the alpha of the QColor is dropped.
Rgb toRgb(const QColor& c) { return (Rgb(c.red()) << 16) | (Rgb(c.green()) << 8) | Rgb(c.blue()); }
// A palette's middle colour; none given: halfway between its ends.
Rgb middleOf(const QColor& start, const QColor& middle, const QColor& end) {
    return middle.isValid() ? toRgb(middle) : blendColour(toRgb(end), toRgb(start), 0.5);
}

std::vector<double> ticksOf(const ViewAxis& a, double lo, double hi, int maxCount) {
    // Written as a negation so that a NaN end also lands here and gives a single tick instead of
    // reaching the tick functions.
    if (!(hi > lo)) return {lo};
    return a.clock ? timeTicks(lo, hi, maxCount) : numberTicks(lo, hi, 0, maxCount);
}

// Six evenly spaced values for the depth axis of the 3-D views.
std::vector<double> sixValues(double lo, double hi) {
    std::vector<double> v;
    // Both ends are included: 0 to 10 gives 0, 2, 4, 6, 8, 10.
    for (int k = 0; k <= 5; ++k) v.push_back(lo + (hi - lo) * k / 5);
    return v;
}

// The depth labels: the axis's own inside [lo, hi], else six evenly spaced.
std::vector<std::pair<double, std::string>> depthLabelsOf(const ViewAxis& a, double lo, double hi) {
    std::vector<std::pair<double, std::string>> out;
    if (!a.labelValues.empty()) {
        // There may be fewer texts than values; a value without a text is written in the axis's
        // own format.
        for (std::size_t k = 0; k < a.labelValues.size(); ++k) {
            const double v = a.labelValues[k];
            // The small tolerance keeps a value that equals an end of the range but for rounding.
            if (v >= lo - 1e-12 && v <= hi + 1e-12)
                out.push_back({v, k < a.labelTexts.size() ? a.labelTexts[k] : a.label(v)});
        }
        // Returned even when empty: an axis with its own values, none of them in range, gets no
        // labels rather than the six evenly spaced ones.
        return out;
    }
    for (double v : sixValues(lo, hi)) out.push_back({v, a.label(v)});
    return out;
}

// The box of a 3-D view fitted with its labels into a target: the unit box projected, the axis
// ranges, ticks and the labels that are drawn (none outside the target, none over another).
struct Box3D {
    // A placeholder until fitBox sets the real projection; P() means nothing before that.
    BoxProjection proj{Camera{}, 0, 0, 1, 1};
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1, z0 = 0, z1 = 1;
    std::vector<double> ticksX, ticksY;
    std::vector<std::pair<double, std::string>> depth;
    // Depth, 0 or 1, of the wall farther from the viewer; it changes sides as the camera turns.
    double zBack = 1;
    QRectF box;
    std::vector<ViewLabel> labels;

    // Takes box coordinates from 0 to 1, not axis values, and gives pixels of the target. Axis
    // values go through nx, ny and nz first.
    QPointF P(double x, double y, double z) const {
        const Pt pt = proj.project(x, y, z);
        return QPointF(pt.x, pt.y);
    }
    // Not clamped, so callers leave out what lies outside the range. x0 and x1 must differ, as
    // their distance is the divisor.
    double nx(double v) const { return (v - x0) / (x1 - x0); }
    // Clamped, unlike the other two: on a fixed range of 0 to 100 a value of 120 is drawn at the
    // top of the box and -5 on its floor, so the curve stays unbroken.
    double ny(double v) const { return std::clamp((v - y0) / (y1 - y0), 0.0, 1.0); }
    double nz(double v) const { return (v - z0) / (z1 - z0); }
};

// Every label the box would carry, in the order they are kept when they collide: frequency along
// the front floor edge, the clock labels along the right floor edge, values up the front left
// edge, then the axis titles of the orthogonal view.
std::vector<ViewLabel> boxLabels(const Box3D& b, const std::array<const ViewAxis*, 3>& axes, const Camera& camera,
                                 const QFontMetricsF& fm) {
    std::vector<ViewLabel> out;
    const double lh = fm.height();
    // `at` is the anchor, not the corner: right-aligned text ends three pixels left of it, centred
    // text straddles it, and other text starts three pixels right of it. Without AlignVCenter the
    // anchor is the top of the text.
    auto add = [&](int axis, bool title, QPointF at, const std::string& s, Qt::Alignment align) {
        // Four spare pixels, so that drawBoxLabels can centre the text in the rectangle without
        // cutting it.
        const double w = fm.horizontalAdvance(q(s)) + 4;
        QRectF r(at.x(), at.y(), w, lh);
        if (align & Qt::AlignRight)
            r.moveRight(at.x() - 3);
        else if (align & Qt::AlignHCenter)
            r.moveLeft(at.x() - w / 2);
        else
            r.moveLeft(at.x() + 3);
        if (align & Qt::AlignVCenter) r.moveTop(at.y() - lh / 2);
        out.push_back({axis, title, s, r});
    };
    // As many decimals as the step needs, so neighbouring labels never read the same.
    const int decX = std::max(3, tickDecimals(b.ticksX)), decY = std::max(3, tickDecimals(b.ticksY));
    if (axes[0]->visible)
        for (double t : b.ticksX)
            if (t >= b.x0 && t <= b.x1)
                add(0, false, b.P(b.nx(t), 0, 0) + QPointF(0, 2), axes[0]->label(t, decX), Qt::AlignHCenter);
    // No range test here, since depthLabelsOf has already left out what lies outside.
    if (axes[2]->visible)
        for (const auto& d : b.depth)
            add(2, false, b.P(1, 0, b.nz(d.first)), d.second, Qt::AlignLeft | Qt::AlignVCenter);
    if (axes[1]->visible)
        for (double t : b.ticksY)
            if (t >= b.y0 && t <= b.y1)
                add(1, false, b.P(0, b.ny(t), 0), axes[1]->label(t, decY), Qt::AlignRight | Qt::AlignVCenter);
    // The frequency title starts at lh + 5 below the edge, while the labels there end at lh + 2,
    // which leaves three pixels between them.
    if (camera.orthogonal) {
        // Clear of the labels next to them: below the frequency labels, above the top of the
        // value axis and above the last clock label.
        if (axes[0]->titleVisible)
            add(0, true, b.P(0.5, 0, 0) + QPointF(0, lh + 5), axes[0]->title, Qt::AlignHCenter);
        // With a label height of 16 the title's top is 28 pixels above the corner and its bottom
        // 12 above. A label centred on the corner reaches 8 up, so 4 pixels stay free.
        if (axes[1]->titleVisible)
            add(1, true, b.P(0, 1, 0) + QPointF(0, -1.5 * lh - 4), axes[1]->title, Qt::AlignLeft);
        if (axes[2]->titleVisible)
            add(2, true, b.P(1, 0, 1) + QPointF(0, -1.5 * lh - 4), axes[2]->title, Qt::AlignLeft);
    }
    return out;
}

// Fits the box and its labels into `target` below a title of `titleHeight`: at the camera's own
// zoom of 100 % the box is shrunk until box and labels lie inside; another zoom then scales the
// box about that place. Labels that still fall outside, or on a label kept before them, are left
// out, so a small chart shows fewer labels rather than a heap of them.
Box3D fitBox(const SpectrumView& v, const Camera& camera, const QRectF& target, const QFontMetricsF& fm,
             double titleHeight) {
    Box3D b;
    // The ranges have to be set first: the ticks, the depth labels and the nx, ny, nz conversions
    // all work from them.
    std::tie(b.x0, b.x1) = v.range(0);
    std::tie(b.y0, b.y1) = v.range(1);
    std::tie(b.z0, b.z1) = v.range(2);
    const std::array<const ViewAxis*, 3> axes = {&v.axis(0), &v.axis(1), &v.axis(2)};
    b.ticksX = ticksOf(*axes[0], b.x0, b.x1, 8);
    b.ticksY = ticksOf(*axes[1], b.y0, b.y1, 6);
    b.depth = depthLabelsOf(*axes[2], b.z0, b.z1);
    // Two pixels of margin, with the title's strip taken off the top.
    const QRectF inner = target.adjusted(2, titleHeight + 2, -2, -2);
    // Fitting with the caller's zoom would shrink the box until the zoom was undone, so the place
    // is found at 100 and the real camera is used only afterwards.
    Camera plain = camera;
    plain.zoom = 100;
    QRectF box = inner;
    // A box whose height sets its scale only moves sideways as its sides come in, by half as much,
    // until its width takes over: labels hanging out on both sides take a few dozen rounds to fit.
    for (int round = 0; round < 40; ++round) {
        // Each round projects into the current box, collects the extent of corners and labels, and
        // moves every side in by as much as they stick out there: a label 12 pixels past the right
        // edge brings the right side in by 12. The labels must be laid out anew each time, because
        // they hang on the projected edges.
        b.proj = BoxProjection(plain, box.left(), box.top(), box.width(), box.height());
        QRectF all;
        for (int k = 0; k < 8; ++k) {
            // The three bits of k pick the corner: k = 5 is x 1, y 0, z 1.
            const QPointF c = b.P(k & 1, (k >> 1) & 1, (k >> 2) & 1);
            // The tiny size matters: QRectF leaves a rectangle of zero width and height out of a
            // union, so a bare point would not count.
            all |= QRectF(c, QSizeF(0.01, 0.01));
        }
        for (const ViewLabel& l : boxLabels(b, axes, camera, fm)) all |= l.rect;
        const double left = std::max(0.0, inner.left() - all.left());
        const double right = std::max(0.0, all.right() - inner.right());
        const double top = std::max(0.0, inner.top() - all.top());
        const double bottom = std::max(0.0, all.bottom() - inner.bottom());
        // Less than half a pixel over, summed over the four sides, counts as fitted.
        if (left + right + top + bottom < 0.5) break;
        const QRectF smaller = box.adjusted(left, top, -right, -bottom);
        // A box under 20 pixels is refused and the last larger one stays; the labels that do not
        // fit it are dropped further down.
        if (smaller.width() < 20 || smaller.height() < 20) break;
        box = smaller;
    }
    b.box = box;
    b.proj = BoxProjection(camera, box.left(), box.top(), box.width(), box.height());
    // Compares the middles of the floor's two depth edges; the smaller nearness is the farther
    // one. On a tie the wall stands at depth 0.
    b.zBack = b.proj.nearness(0.5, 0.5, 1) < b.proj.nearness(0.5, 0.5, 0) ? 1 : 0;
    // Laid out once more, because the projection now has the real zoom and the rectangles of the
    // fitting rounds no longer match.
    for (ViewLabel& l : boxLabels(b, axes, camera, fm)) {
        // Tested against the whole target, not the inner rectangle, so a label of a zoomed box may
        // stand in the margin.
        if (!target.contains(l.rect)) continue;
        // One pixel of air around the candidate, so that labels do not touch either.
        const QRectF spaced = l.rect.adjusted(-1, -1, 1, 1);
        const auto onIt = [&spaced](const ViewLabel& k) { return k.rect.intersects(spaced); };
        if (std::any_of(b.labels.begin(), b.labels.end(), onIt)) continue;
        b.labels.push_back(std::move(l));
    }
    return b;
}

// Floor, back wall and the front left edge, with the axes' grids.
void drawBoxWalls(QPainter& p, const Box3D& b, const std::array<const ViewAxis*, 3>& axes) {
    // Stays switched off for what the caller paints next, until the caller's restore().
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::gray, 1));
    p.setBrush(Qt::NoBrush);
    const double zb = b.zBack;
    p.drawPolygon(QPolygonF({b.P(0, 0, 0), b.P(1, 0, 0), b.P(1, 0, 1), b.P(0, 0, 1)}));
    p.drawPolygon(QPolygonF({b.P(0, 0, zb), b.P(1, 0, zb), b.P(1, 1, zb), b.P(0, 1, zb)}));
    p.drawLine(b.P(0, 0, 0), b.P(0, 1, 0));
    p.setPen(QPen(axes[0]->gridColor, 1, Qt::DotLine));
    // A frequency gets two lines, one along the floor and one up the back wall, which meet at the
    // wall's foot.
    if (axes[0]->grid)
        for (double t : b.ticksX) {
            if (t < b.x0 || t > b.x1) continue;
            p.drawLine(b.P(b.nx(t), 0, 0), b.P(b.nx(t), 0, 1));
            p.drawLine(b.P(b.nx(t), 0, zb), b.P(b.nx(t), 1, zb));
        }
    if (axes[1]->grid)
        for (double t : b.ticksY)
            if (t >= b.y0 && t <= b.y1) p.drawLine(b.P(0, b.ny(t), zb), b.P(1, b.ny(t), zb));
    if (axes[2]->grid)
        for (const auto& d : b.depth) p.drawLine(b.P(0, 0, b.nz(d.first)), b.P(1, 0, b.nz(d.first)));
}

// The rectangles were measured in fitBox, so the painter's font must still be the one given there.
void drawBoxLabels(QPainter& p, const Box3D& b) {
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    for (const ViewLabel& l : b.labels) p.drawText(l.rect, Qt::AlignCenter, q(l.text));
}

// The run [first, last) of an ascending axis inside [lo, hi]: the grid's columns inside the
// frequency range, its rows inside the time range.
std::pair<std::size_t, std::size_t> spanIn(const std::vector<double>& v, double lo, double hi) {
    // A billionth of the range's width, so that a row or column lying on an end is not lost to
    // rounding.
    const double eps = (hi - lo) * 1e-9;
    // Narrows from both ends: for 0, 10, 20, 30 inside 5 to 25 it gives [1, 3). With nothing
    // inside, both numbers come out equal and the run is empty.
    std::size_t first = 0, last = v.size();
    while (first < last && v[first] < lo - eps) ++first;
    while (last > first && v[last - 1] > hi + eps) --last;
    return {first, last};
}

// `limit` indices thinned evenly from [first, last).
std::vector<std::size_t> thinSpan(std::pair<std::size_t, std::size_t> span, std::size_t limit) {
    auto v = thinIndices(span.second - span.first, limit);
    // thinIndices counts from zero within the run; for a run that starts at 100, index 5 has to
    // become 105 before it can address the grid.
    for (std::size_t& i : v) i += span.first;
    return v;
}
} // namespace

// ---------------------------------------------------------------------------------------------

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 90);
    // Axis 0 is the frequency (the grid's columns), axis 1 the value and axis 2 the time (the
    // grid's rows). The views index by this order throughout.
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

// The fixed ends also serve an automatic axis while there is no grid, so an empty view still has a
// range to lay out.
std::pair<double, double> SpectrumView::range(int axis) const {
    const ViewAxis& a = axes_[axis];
    if (!a.automatic || grid_.empty()) return {a.min, a.max};
    // Starts inside out, so the first finite value replaces both ends; if none comes, lo stays
    // above hi, which is tested below.
    double lo = 1e300, hi = -1e300;
    auto take = [&](double d) {
        if (std::isfinite(d)) lo = std::min(lo, d), hi = std::max(hi, d);
    };
    // The value axis asks for the other two ranges, and those do not ask for this one, so the
    // recursion ends after one step.
    if (axis == 1) {
        // Only the values drawn: lines outside a fixed frequency or time range would scale the
        // axis above everything in the picture.
        const auto [f0, f1] = range(0);
        const auto [t0, t1] = range(2);
        const auto [c0, c1] = spanIn(grid_.x, f0, f1);
        const auto [r0, r1] = spanIn(grid_.y, t0, t1);
        const GridView g = grid_.view();
        for (std::size_t r = r0; r < r1; ++r)
            for (std::size_t c = c0; c < c1; ++c) take(g.at(r, c));
    } else {
        for (double d : axis == 0 ? grid_.x : grid_.y) take(d);
    }
    // No finite value was found: any usable range will do.
    if (lo > hi) return {0, 1};
    // An automatic value axis includes zero: values from 3 to 9 give 0 to 9, values from -2 to 9
    // stay as they are.
    if (axis == 1) lo = std::min(lo, 0.0);
    // A single distinct value, such as one row at 5, becomes 5 to 6, so the conversions to box
    // coordinates do not divide by zero.
    if (hi == lo) hi = lo + 1;
    return {lo, hi};
}

// Hands over the same render() that paints the widget, so image and screen follow one code path.
QImage SpectrumView::toImage(const QSize& size) const {
    return PaintedImage(*this, size, [this](QPainter& p, const QRectF& r) { render(p, r); });
}

bool SpectrumView::saveBmp(const std::string& path, std::string* error) const {
    return SaveImageAsBmp(toImage(), path, error);
}

void SpectrumView::copyToClipboard() const { QApplication::clipboard()->setImage(toImage()); }

// The painter returned may outlive the view: QPointer turns null when the widget is deleted, and
// the call then draws nothing. It holds no snapshot, so it paints whatever the view contains when
// it is called. The cast is there because QPointer is declared on the non-const type; render()
// itself is const.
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

// On true the painter's save() is still open and the caller must end with restore(). On false the
// note has been drawn and the state restored, so the caller has to return at once.
bool SpectrumView::beginPicture(QPainter& p, const QRectF& target, bool hasData) const {
    p.save();
    p.setClipRect(target);
    p.fillRect(target, background_);
    if (!title_.empty()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(target.left(), target.top() + 2, target.width(), QFontMetricsF(p.font()).height()),
                   Qt::AlignCenter, q(title_));
    }
    if (hasData) return true;
    drawNote(p, target);
    p.restore();
    return false;
}

// Four pixels more than the text: beginPicture draws the title two pixels below the top, and two
// are left under it. Pass the font that is painted with, or the box and the title will not agree.
double SpectrumView::titleHeight(const QFont& font) const {
    return title_.empty() ? 0 : QFontMetricsF(font).height() + 4;
}

void SpectrumView::drawNote(QPainter& p, const QRectF& r) const {
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, q(note_.empty() ? std::string("No data") : note_));
}

// ---------------------------------------------------------------------------------------------
// Waterfall

WaterfallView::WaterfallView(QWidget* parent) : SpectrumView(parent) {}

// The fit that render() makes, without painting. It measures with the widget's font, so it matches
// a picture painted in that font.
ViewLayout WaterfallView::layout(const QRectF& target) const {
    const Box3D b = fitBox(*this, camera, target, QFontMetricsF(font()), titleHeight(font()));
    return {b.box, b.labels};
}

void WaterfallView::render(QPainter& p, const QRectF& target) const {
    if (!beginPicture(p, target, !grid_.empty())) return;
    // Measured with the painter's font, which need not be the widget's when the target is an image
    // or another picture.
    const Box3D b = fitBox(*this, camera, target, QFontMetricsF(p.font()), titleHeight(p.font()));
    drawBoxWalls(p, b, {&axes_[0], &axes_[1], &axes_[2]});
    auto P = [&b](double x, double y, double z) { return b.P(x, y, z); };

    // Curtains, far ones first.
    const int plotWidth = std::max(2, int(b.box.width()));
    // Curtains closer than two pixels along the depth hide each other: draw at most one per two,
    // each the highest of the segments it stands for, so that no segment's peak is lost.
    const QPointF depthSpan = P(0, 0, 1) - P(0, 0, 0);
    // The depth edge usually runs at a slant, so its length on screen takes both directions.
    const double depthPixels = std::hypot(depthSpan.x(), depthSpan.y());
    // A depth edge of 300 pixels allows 150 curtains, or maxCurtains if that is less. The limit
    // passed on below is at least two, even when the depth is seen end on and has no length.
    const std::size_t curtains = std::min(maxCurtains, std::size_t(depthPixels / 2));
    const auto rows = thinSpan(spanIn(grid_.y, b.z0, b.z1), std::max<std::size_t>(2, curtains));
    // Only the lines inside a fixed frequency range; the others would be drawn beyond the box.
    const auto cols = thinSpan(spanIn(grid_.x, b.x0, b.x1), std::size_t(plotWidth));
    const std::size_t nr = rows.size(), nc = cols.size();
    // One value for each kept row and column, row after row. i and j count in the thinned lists,
    // so the grid's own x and y have to be reached through rows[i] and cols[j].
    const std::vector<double> shown = pooledMaxima(grid_.view(), rows, cols);
    // A value that is not finite is drawn at the bottom of the range, so a gap in the data does
    // not break the polygon.
    auto level = [&](std::size_t i, std::size_t j) {
        const double v = shown[i * nc + j];
        return b.ny(std::isfinite(v) ? v : b.y0);
    };
    std::vector<std::size_t> order(nr);
    std::vector<double> nearOf(nr);
    for (std::size_t i = 0; i < nr; ++i) order[i] = i, nearOf[i] = b.proj.nearness(0.5, 0, b.nz(grid_.y[rows[i]]));
    // Ascending nearness, so a nearer curtain is painted later and covers those behind it.
    // Curtains equally near keep their order in time.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t c) { return nearOf[a] < nearOf[c]; });
    QPen pen(penColor, penThick ? 2 : 1);
    QPen water(waterLineColor, waterLinesThick ? 2 : 1);
    QPolygonF poly;
    // The kept columns plus one foot point at either end.
    poly.reserve(int(nc) + 2);
    for (std::size_t i : order) {
        // No column lies in the frequency range; cols.front() must not be called on an empty list.
        if (nc == 0) break;
        const double z = b.nz(grid_.y[rows[i]]);
        poly.clear();
        // The outline starts and ends on the floor, which closes the area under the curve: three
        // columns make five points.
        poly << P(b.nx(grid_.x[cols.front()]), 0, z);
        for (std::size_t j = 0; j < nc; ++j) poly << P(b.nx(grid_.x[cols[j]]), level(i, j), z);
        poly << P(b.nx(grid_.x[cols.back()]), 0, z);
        // The filled area hides the farther curtains; without it they stay visible through this
        // one.
        if (fill) {
            p.setBrush(fillColor);
            p.setPen(Qt::NoPen);
            p.drawPolygon(poly);
        }
        if (waterLinesVisible) {
            p.setPen(water);
            // The first and last points are the two feet, so this is the curtain's floor line.
            p.drawLine(poly.front(), poly.back());
        }
        // Without a fill the curve is drawn even if the pen is hidden, in the fill colour;
        // otherwise nothing would be left of the curtain.
        if (penVisible || !fill) {
            p.setPen(penVisible ? pen : QPen(fillColor, 1));
            // Leaves out the two foot points, so no line drops from the curve's ends to the floor.
            p.drawPolyline(poly.constData() + 1, poly.size() - 2);
        }
    }
    if (!fill && nc > 0) { // wire frame: the lines along the depth, through the curtains' points
        p.setPen(QPen(penVisible ? penColor : fillColor, 1));
        QPolygonF across;
        // j counts in the kept columns, hence the step through cols below; 64 is the limit on
        // these lines.
        for (std::size_t j : thinIndices(nc, 64)) {
            across.clear();
            // Runs in the order of time, not in the painting order, since a line has to join
            // neighbouring rows.
            for (std::size_t i = 0; i < nr; ++i)
                across << P(b.nx(grid_.x[cols[j]]), level(i, j), b.nz(grid_.y[rows[i]]));
            p.drawPolyline(across);
        }
    }
    // After the curtains, which would otherwise cover labels near the box.
    drawBoxLabels(p, b);
    // Closes the save() that beginPicture left open.
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Contour

ContourView::ContourView(QWidget* parent) : SpectrumView(parent) {}

// The first line of that name wins. The pointer leads into `lines` and holds only while that
// element stays where it is. An unknown name goes to throwUnknownName rather than giving null.
ViewLine* ContourView::findLine(const std::string& name) {
    for (ViewLine& l : lines)
        if (l.name == name) return &l;
    platform::ui::throwUnknownName(name);
}

// Leaves room for the axis labels above and to the right, and to the left for a line with its own
// scale. With a line height of 16, digits 8 wide, no title and no such line, a target of 600 by
// 400 gives margins of 10 left, 86 right and 38 on top, hence a plot of 504 by 350. The floor of
// 10 pixels keeps the size positive in a tiny target.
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

// Does its own set-up instead of calling beginPicture: the margins stay white with the background
// colour inside the plot, and the note depends on the lines as well as the grid.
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
    // Normally frequency runs across and time up; transposed swaps them. The ranges below have to
    // be swapped in the same way.
    const ViewAxis& acrossAxis = transposed ? axes_[2] : axes_[0];
    const ViewAxis& upAxis = transposed ? axes_[0] : axes_[2];
    double a0, a1, u0, u1;
    std::tie(a0, a1) = range(transposed ? 2 : 0);
    std::tie(u0, u1) = range(transposed ? 0 : 2);
    // Shared by the grids, labels, isolines and lines, which is what keeps them aligned.
    Mapping map{pr.left(), pr.top(), pr.width(), pr.height(), a0, a1, u0, u1};
    // Asks for one tick per 90 pixels across and one per 40 up, but for no fewer than two: a plot
    // of 504 by 350 asks for 5 and 8.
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
            // After the quarter turn the text runs downwards and its height extends to the left,
            // so the origin is put at the target's right edge and the title fills the strip
            // plotRect left there.
            p.translate(target.right() - 2, pr.center().y());
            p.rotate(90);
            p.drawText(QRectF(-pr.height() / 2, 0, pr.height(), lh), Qt::AlignCenter, q(upAxis.title));
            p.restore();
        }
    }

    // Replaces the clip to the whole target: isolines and lines may run past a fixed range and
    // must not spill into the margins.
    p.setClipRect(pr);
    // Lines without a grid are still worth showing, so the note needs both to be missing.
    if (grid_.empty() && lines.empty()) drawNote(p, pr);
    if (contourVisible && !grid_.empty() && levels > 0) {
        // Thin the grid to the pixels it covers; the isolines of the thinned grid are what shows.
        const std::size_t rowLimit = std::size_t(std::max(2.0, transposed ? pr.width() : pr.height()));
        // Transposed, the rows lie across and are limited by the width, the columns by the height.
        const std::size_t colLimit = std::size_t(std::max(2.0, transposed ? pr.height() : pr.width()));
        // Keeps the grid's own values at the chosen rows and columns, where the 3-D views take the
        // maxima of segments.
        const auto rows = thinIndices(grid_.rows, rowLimit);
        const auto cols = thinIndices(grid_.cols, colLimit);
        std::vector<double> z(rows.size() * cols.size()), xs(cols.size()), ys(rows.size());
        // The levels are spread over the finite values kept here; the value axis's range plays no
        // part.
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
        // Only points into z, xs and ys, so these must outlive it and keep their size.
        const GridView g{rows.size(), cols.size(), z.data(), xs.data(), ys.data()};
        // A flat grid, or one without finite values, has no isolines.
        if (zmin < zmax) {
            const auto lv = contourLevels(zmin, zmax, levels);
            const Rgb s = toRgb(startColor), m = middleOf(startColor, middleColor, endColor), e = toRgb(endColor);
            // An empty list is how the continuous palette is passed on.
            const std::vector<Rgb> steps = continuous ? std::vector<Rgb>{} : paletteSteps(s, m, e, paletteStepCount);
            std::vector<Segment> segs;
            QVector<QLineF> pix;
            for (std::size_t k = 0; k < lv.size(); ++k) {
                // segs and pix are emptied and used again from level to level, which spares new
                // allocations.
                segs.clear();
                isolineSegments(g, lv[k], segs);
                pix.clear();
                pix.reserve(qsizetype(segs.size()));
                for (const Segment& sg : segs) {
                    // Segments are in grid terms, x the frequency and y the time, so transposing
                    // swaps which of them goes across.
                    if (transposed)
                        pix.append(QLineF(map.xToPixel(sg.a.y), map.yToPixel(sg.a.x), map.xToPixel(sg.b.y), map.yToPixel(sg.b.x)));
                    else
                        pix.append(QLineF(map.xToPixel(sg.a.x), map.yToPixel(sg.a.y), map.xToPixel(sg.b.x), map.yToPixel(sg.b.y)));
                }
                // Five levels give 0, 0.25, 0.5, 0.75 and 1. A single level takes the middle, as
                // the division would be by zero.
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
        // A copy, so that a line's own scale does not carry over to the lines after it.
        Mapping m = map;
        if (l.ownScale) {
            double lo = 1e300, hi = -1e300;
            for (double v : l.up)
                if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
            // Without a finite value there is no scale and nothing to draw.
            if (lo > hi) continue;
            if (hi == lo) hi = lo + 1;
            // Only the vertical part changes; the line still shares the horizontal axis. It takes
            // the top scaleEnd percent of the plot: 60 on a plot 350 high gives 210 pixels.
            m.top = pr.top(), m.height = ownBottom - pr.top(), m.ymin = lo, m.ymax = hi;
            // The scale's labels stand left of the plot, outside the clip set above.
            p.setClipping(false);
            p.setPen(l.color);
            for (double t : numberTicks(lo, hi, 0, std::max(2, int(m.height / 30)))) {
                if (t < lo || t > hi) continue;
                const double y = m.yToPixel(t);
                p.drawText(QRectF(target.left(), y - lh / 2, pr.left() - target.left() - 4, lh),
                           Qt::AlignRight | Qt::AlignVCenter, q(formatAxisNumber(t, 1)));
            }
            p.drawLine(QPointF(pr.left() - 1, pr.top()), QPointF(pr.left() - 1, ownBottom));
            // Also switches clipping on again, before the line itself is drawn.
            p.setClipRect(pr);
        }
        // The two lists may differ in length; points without a partner are left out.
        const std::size_t n = std::min(l.across.size(), l.up.size());
        std::vector<Pt> pts;
        // Thinned from more than four points per pixel: above 2000 points on a plot 500 wide. A
        // line whose positions run backwards is kept whole, because thinning by columns goes by
        // ascending positions.
        if (n > 4 * std::size_t(pr.width()) && std::is_sorted(l.across.begin(), l.across.end()))
            pts = thinColumns(l.across, l.up, m.xmin, m.xmax, int(pr.width()));
        else
            for (std::size_t i = 0; i < n; ++i) pts.push_back({l.across[i], l.up[i]});
        QPolygonF poly;
        // A point that is not finite is left out and its neighbours are joined, so no gap shows.
        for (const Pt& pt : pts)
            if (std::isfinite(pt.y)) poly << QPointF(m.xToPixel(pt.x), m.yToPixel(pt.y));
        p.setPen(QPen(l.color, l.width));
        p.drawPolyline(poly);
        if (l.points)
            for (const QPointF& pt : poly) p.fillRect(QRectF(pt.x() - 2, pt.y() - 2, 5, 5), l.color);
        // Uses pts rather than poly, since the text needs the value and not the pixel. After
        // thinning, only the kept points are marked.
        if (l.marks)
            for (const Pt& pt : pts)
                if (std::isfinite(pt.y))
                    p.drawText(QPointF(m.xToPixel(pt.x) + 3, m.yToPixel(pt.y) - 3), q(formatAxisNumber(pt.y, 4)));
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Surface

SurfaceView::SurfaceView(QWidget* parent) : SpectrumView(parent) {}

// A repaint is enough, because the box is fitted to the camera anew in render().
void SurfaceView::refreshCamera() { update(); }

ViewLayout SurfaceView::layout(const QRectF& target) const {
    const Box3D b = fitBox(*this, camera, target, QFontMetricsF(font()), titleHeight(font()));
    return {b.box, b.labels};
}

namespace {
// A mesh of about a row and a column per two pixels of depth and width (at most the rows and columns
// allowed), each node the highest of the grid's nodes it stands for, so that every segment's peak
// is drawn. Rows as close as the waterfall's curtains keep peaks apart that the picture can part: a
// row carries only its own segments' maxima, and one standing for none of a peak's lies low between
// two peaks.
SurfaceMesh meshOf(const SpectrumGrid& grid, const Box3D& b, std::size_t maxRows, std::size_t maxCols) {
    const auto span = [&b](QPointF a, QPointF c) { return std::hypot(c.x() - a.x(), c.y() - a.y()); };
    const double depthPixels = span(b.P(0, 0, 0), b.P(0, 0, 1)), widthPixels = span(b.P(0, 0, 0), b.P(1, 0, 0));
    // 300 pixels of depth ask for 150 rows; with 100 allowed it is 100. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    const auto limit = [](double wanted, std::size_t most) {
        return std::clamp<std::size_t>(std::size_t(wanted), 2, std::max<std::size_t>(2, most));
    };
    SurfaceMesh m;
    m.rows = thinSpan(spanIn(grid.y, b.z0, b.z1), limit(depthPixels / 2, maxRows));
    m.cols = thinSpan(spanIn(grid.x, b.x0, b.x1), limit(widthPixels / 2, maxCols));
    const std::size_t nr = m.rows.size(), nc = m.cols.size();
    // Returned with rows and columns but without levels or points, so callers must check both
    // counts before using them.
    if (nr < 2 || nc < 2) return m;
    // The mean distance between neighbouring rows on screen: 76 rows over half of a 300 pixel
    // depth are 150 / 75 = 2 pixels apart. render() spaces the wires by it.
    m.rowPixels = depthPixels * std::abs(b.nz(grid.y[m.rows.back()]) - b.nz(grid.y[m.rows.front()])) / double(nr - 1);
    const std::vector<double> shown = pooledMaxima(grid.view(), m.rows, m.cols);
    m.level.resize(nr * nc);
    m.at.resize(nr * nc);
    for (std::size_t i = 0; i < nr; ++i)
        for (std::size_t j = 0; j < nc; ++j) {
            const double v = shown[i * nc + j];
            const double y = b.ny(std::isfinite(v) ? v : b.y0);
            m.level[i * nc + j] = y;
            m.at[i * nc + j] = b.P(b.nx(grid.x[m.cols[j]]), y, b.nz(grid.y[m.rows[i]]));
        }
    return m;
}
} // namespace

// The mesh as render() builds it, but measured with the widget's font; empty when the grid has no
// cell.
SurfaceMesh SurfaceView::mesh(const QRectF& target) const {
    if (grid_.rows < 2 || grid_.cols < 2) return {};
    return meshOf(grid_, fitBox(*this, camera, target, QFontMetricsF(font()), titleHeight(font())), maxRows, maxCols);
}

void SurfaceView::render(QPainter& p, const QRectF& target) const {
    if (!beginPicture(p, target, grid_.rows >= 2 && grid_.cols >= 2)) return;
    const Box3D b = fitBox(*this, camera, target, QFontMetricsF(p.font()), titleHeight(p.font()));
    drawBoxWalls(p, b, {&axes_[0], &axes_[1], &axes_[2]});

    const SurfaceMesh m = meshOf(grid_, b, maxRows, maxCols);
    const auto& rows = m.rows;
    const auto& cols = m.cols;
    // The grid is large enough but a fixed range leaves fewer than two rows or columns, so only
    // walls and labels are shown.
    if (rows.size() < 2 || cols.size() < 2) {
        drawBoxLabels(p, b);
        p.restore();
        return;
    }
    const std::size_t nr = rows.size(), nc = cols.size();
    const std::vector<double>& level = m.level;
    const std::vector<QPointF>& at = m.at;
    const double widthPixels = std::hypot(b.P(1, 0, 0).x() - b.P(0, 0, 0).x(), b.P(1, 0, 0).y() - b.P(0, 0, 0).y());
    // Cells far ones first.
    struct Cell {
        double nearness;
        std::size_t i, j;
    };
    // Painted from far to near so that nearer cells cover the ones behind them. A cell goes by its
    // lowest row and column and spans to the next of each, hence one fewer than the nodes in both
    // directions.
    std::vector<Cell> cells;
    cells.reserve((nr - 1) * (nc - 1));
    for (std::size_t i = 0; i + 1 < nr; ++i)
        for (std::size_t j = 0; j + 1 < nc; ++j) {
            const double x = (b.nx(grid_.x[cols[j]]) + b.nx(grid_.x[cols[j + 1]])) / 2;
            const double z = (b.nz(grid_.y[rows[i]]) + b.nz(grid_.y[rows[i + 1]])) / 2;
            const double y = (level[i * nc + j] + level[i * nc + j + 1] + level[(i + 1) * nc + j] +
                              level[(i + 1) * nc + j + 1]) / 4;
            // Judged at the middle of the cell, its mean height included, since the height also
            // shifts how near it is.
            cells.push_back({b.proj.nearness(x, y, z), i, j});
        }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& c) { return a.nearness < c.nearness; });
    const Rgb hi = toRgb(startColor), mid = middleOf(startColor, middleColor, endColor), lo = toRgb(endColor);
    // With no step count the list stays empty, which asks for the continuous palette, as in the
    // contour.
    const std::vector<Rgb> steps =
        paletteStepCount > 0 ? paletteSteps(hi, mid, lo, paletteStepCount) : std::vector<Rgb>{};
    p.setRenderHint(QPainter::Antialiasing, false);
    // Wires about eight pixels apart across and six along the depth.
    const auto wireEvery = std::max<std::size_t>(1, std::size_t(std::round(nc * 8 / std::max(8.0, widthPixels))));
    // 200 columns over 400 pixels give a wire on every 4th column; rows 2 pixels apart give one on
    // every 3rd. The lower bounds keep the divisors above zero when an edge is seen end on.
    const auto rowWireEvery = std::max<std::size_t>(1, std::size_t(std::round(6 / std::max(m.rowPixels, 0.5))));
    // Width 0 is a cosmetic pen: one pixel whatever the painter's scaling.
    const QPen wire(wireColor, 0);
    for (const Cell& c : cells) {
        // The cell's corners are k, k + 1 in the next column, k + nc in the next row and k + nc +
        // 1.
        const std::size_t k = c.i * nc + c.j;
        const double y = (level[k] + level[k + 1] + level[k + nc] + level[k + nc + 1]) / 4;
        QColor colour;
        if (rangeColors) {
            // The mean height, 0 on the floor and 1 at the top, picks the colour, with the
            // palette's ends in the same order as in the contour.
            colour = rgbColor(paletteColour(steps, hi, mid, lo, y));
        } else {
            // The single colour lit from above: the steeper the cell, the darker.
            const double dx = b.nx(grid_.x[cols[c.j + 1]]) - b.nx(grid_.x[cols[c.j]]);
            const double dz = b.nz(grid_.y[rows[c.i + 1]]) - b.nz(grid_.y[rows[c.i]]);
            const double slope = std::hypot((level[k + 1] - level[k]) / std::max(dx, 1e-9),
                                            (level[k + nc] - level[k]) / std::max(std::abs(dz), 1e-9));
            // A factor of 100 leaves the colour as it is and 180 is the darkest used: a slope of
            // 10 gives 140, and from 20 upwards it stays at 180.
            colour = singleColor.darker(100 + int(std::min(80.0, 4 * slope)));
        }
        // Goes round the cell; with the last two swapped the outline would cross itself.
        const QPointF quad[4] = {at[k], at[k + 1], at[k + nc + 1], at[k + nc]};
        // Outlined in its own colour: a cell thinner than a pixel (the flank of a one-segment peak
        // between rows two pixels apart) still reaches its top.
        p.setPen(QPen(colour, 0));
        p.setBrush(colour);
        p.drawPolygon(quad, 4);
        // The wire on this cell's edges, covered again by the nearer cells drawn after it.
        p.setPen(wire);
        if (c.i % rowWireEvery == 0) p.drawLine(at[k], at[k + 1]);
        // The last row of cells also draws its far edge, since the row of nodes there begins no
        // cell. This closes the mesh at its border whatever the wire spacing.
        if (c.i + 2 == nr) p.drawLine(at[k + nc], at[k + nc + 1]);
        if (c.j % wireEvery == 0) p.drawLine(at[k], at[k + nc]);
        // The same for the last column.
        if (c.j + 2 == nc) p.drawLine(at[k + 1], at[k + nc + 1]);
    }
    drawBoxLabels(p, b);
    p.restore();
}

// The labels before fitting, including those fitBox would drop for lack of room.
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
    // A new QImage holds undefined pixels; the fill also leaves the cell of an empty painter
    // white.
    img.fill(Qt::white);
    QPainter p(&img);
    for (int k = 0; k < 4; ++k)
        if (charts[k]) {
            // Keeps the clip, pen and font of one chart from reaching the next.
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
    // Corner points count as inside, so with w = 400 the left cell covers 0 to 400 and the right
    // one starts at 401.
    const std::array<QRect, 4> cells = {QRect(QPoint(0, 0), QPoint(w, h)), QRect(QPoint(w + 1, 0), QPoint(2 * w, h)),
                                        QRect(QPoint(0, h + 1), QPoint(w, 2 * h)),
                                        QRect(QPoint(w + 1, h + 1), QPoint(2 * w, 2 * h))};
    return grouped(charts, QSize(2 * w, 2 * h), cells);
}

// The cells meet on pixel 315, which belongs to both neighbours, so the chart drawn later shows
// there.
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
        // Set once a point has a label. Without one the list is emptied, so labels are either
        // absent or as many as the points.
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

// Flattens the grid row by row into one series: x is the frequency, y the value, z the time. Two
// rows of three columns give six points, the first three with the same z. The whole grid is
// written, whatever the axis ranges.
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
    // Only the contour has lines; they follow the grid as series of their own, hidden ones
    // included.
    if (const auto* con = dynamic_cast<const ContourView*>(&view))
        for (const ViewLine& l : con->lines) {
            ExportSeries e;
            e.x = l.across;
            e.y = l.up;
            // Brings y to the length of x: surplus values are cut off, and missing ones become 0.
            e.y.resize(e.x.size(), 0);
            out.push_back(std::move(e));
        }
    return out;
}

} // namespace platform::chart
