// What the chart draws itself (bars, volume lines, error bars, large point clouds, point labels), the
// overlay and the mouse tools: zoom frame and drag point.
#include "platform/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPaintEngine>
#include <QPainter>

#include "platform/chart/ChartImpl.h"

namespace platform::chart {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Mouse, drag tool and overlay

void Chart::setDragSeries(Series* series) {
    // A drag in progress ends here, since dragIndex counts points of the former series and would
    // move a wrong point in the new one. The hand cursor goes with it.
    auto& d = *impl_;
    d.drag = series;
    d.dragIndex = -1;
    if (d.view) d.view->viewport()->unsetCursor();
}

namespace {

// How near (pixels) a press must be to a point for the drag tool to take it.
constexpr double kHitRadius = 8;

// Index of the point nearest to p within the hit radius, or -1. With sorted x values only the
// points in a strip around p are looked at; otherwise every point is measured.
long hitPoint(const SeriesData& sd, const Mapping& m, QPointF p) {
    const std::size_t n = sd.count();
    IndexRange r{0, n};
    if (sd.sorted) {
        const double a = m.pixelToX(p.x() - kHitRadius), b = m.pixelToX(p.x() + kHitRadius);
        r = visibleRange(sd.xs(), n, std::min(a, b), std::max(a, b));
    }
    long best = -1;
    // Distances are compared as squares, which saves the root: the limit is 64, so an offset of 5
    // and 6 pixels (61) is a hit and 6 and 6 (72) is not.
    double bestD = kHitRadius * kHitRadius;
    for (std::size_t i = r.first; i < r.last; ++i) {
        const double dx = m.xToPixel(sd.xAt(i)) - p.x(), dy = m.yToPixel(sd.y[i]) - p.y();
        const double dd = dx * dx + dy * dy;
        // With equal distances the later point wins, which is the one drawn on top.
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
    // Has to be handled before the cast below, because a leave event is not a mouse event.
    // Whatever else is passed in must be one.
    if (event->type() == QEvent::Leave) {
        emit mouseLeft();
        return;
    }
    auto* me = static_cast<QMouseEvent*>(event);
    // The event's position is relative to the view's viewport; the mapping and the signals use the
    // chart's own coordinates.
    const QPoint p = d.view->viewport()->mapTo(this, me->position().toPoint());
    const bool dragOk = d.drag && d.drag->visible_;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (me->button() == Qt::LeftButton && dragOk) {
            // The mapping of the series' own side is needed, or points on the right axis would be
            // looked for at the wrong height.
            const long i = hitPoint(*d.drag->data_, mapping(d.drag->side_), p);
            if (i >= 0) {
                d.dragIndex = i;
                d.view->viewport()->setCursor(Qt::ClosedHandCursor);
            }
        }
        // Runs after the search for a point, so a press that took hold of one moves it and does
        // not open a zoom frame.
        if (me->button() == Qt::LeftButton && mouseZoom_ && d.dragIndex < 0) {
            d.rubber = true;
            d.rubberFrom = d.rubberTo = p;
        }
        emit mousePressed(me->button(), p);
        break;
    case QEvent::MouseMove:
        // A drag comes before the zoom frame, and both before the hover cursor. Only the height
        // follows the mouse; the point keeps its x. The mapping is fetched on each move, since the
        // moved point may have changed an automatic range.
        if (d.dragIndex >= 0 && d.drag) {
            const double y = mapping(d.drag->side_).pixelToY(p.y());
            d.drag->setPointY(std::size_t(d.dragIndex), y);
            emit pointMoved(int(d.dragIndex), y);
        } else if (d.rubber) {
            d.rubberTo = p;
            updateOverlay();
        } else if (dragOk) {
            // Shows with the cursor that a press here would take a point, using the same search as
            // the press.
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
                // Cleared before the overlay is updated, so that the frame disappears with this
                // release.
                d.rubber = false;
                const QPointF a = d.rubberFrom, b = p;
                // Right and down zooms, left or up undoes the zoom, with 3 pixels of slack. From
                // (100, 100), a release at (160, 150) zooms and one at (90, 160) undoes. One at
                // (102, 150) does neither: it is too narrow to zoom and does not go back.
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

// The chart keeps the function and calls it on every paint of the overlay; an empty one removes
// the drawing.
void Chart::setOverlay(Overlay overlay) {
    impl_->overlay = std::move(overlay);
    updateOverlay();
}

void Chart::setXorPen(QPainter& painter, const QColor& color, int width) {
    QPen pen(color, width);
    // Drawing the same line twice with XOR restores what was under it. Engines that lack raster
    // operations get the plain pen, so there a second drawing does not erase the first.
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
        // Pens, brushes or modes set by the overlay must not carry over to the zoom frame or the
        // caller's painting.
        painter.save();
        d.overlay(painter, ctx);
        painter.restore();
    }
    // The zoom frame belongs to the mouse and not to the chart, so it is left out of anything not
    // painted for the screen.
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
    // Taking the mappings also syncs the chart, so d.plot and the ranges read further down are up
    // to date.
    const Mapping left = mapping(), right = mapping(AxisSide::Right);
    painter.save();
    painter.setClipRect(d.plot);
    for (const auto& sp : series_) {
        const Series& s = *sp;
        // The layer is painted twice, once behind and once in front; each series takes part in the
        // pass that matches its behind_.
        if (!s.visible_ || s.count() == 0 || s.behind_ != back) continue;
        const Mapping& m = s.side_ == AxisSide::Right ? right : left;
        const SeriesData& sd = *s.data_;
        const std::size_t n = sd.count();
        IndexRange r{0, n};
        // Sorted x values allow skipping the points outside the range shown. Unsorted ones are all
        // gone through, and the clip hides those outside.
        if (sd.sorted) r = visibleRange(sd.xs(), n, d.xmin, d.xmax);
        if (s.kind_ == SeriesKind::Volume) {
            QPen pen(s.color_, std::max(s.penWidth_, 1));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            std::vector<QLineF> lines;
            lines.reserve(r.last - r.first);
            // Positions are held within 10 pixels of the plot, so values far out of range do not
            // give the painter huge coordinates. With the plot from 20 to 220, y stays between 10
            // and 230; the clip hides the overshoot.
            const double y0 = std::clamp(m.yToPixel(0), m.top - 10, m.top + m.height + 10);
            for (std::size_t i = r.first; i < r.last; ++i) {
                const double x = m.xToPixel(sd.xAt(i));
                const double y = std::clamp(m.yToPixel(sd.y[i]), m.top - 10, m.top + m.height + 10);
                lines.emplace_back(x, y0, x, y);
            }
            painter.drawLines(lines.data(), int(lines.size()));
        } else if (s.kind_ == SeriesKind::Bar) {
            const double w = s.barWidth_ > 0 ? s.barWidth_ : 0.7 * spacingOf(sd);
            // A width is the difference between two positions, as a single one also contains the
            // plot's offset. Without a usable width, a bar takes a twentieth of the plot.
            const double wpx = w > 0 ? std::fabs(m.xToPixel(w) - m.xToPixel(0)) : m.width / 20;
            painter.setPen(QPen(s.pointBorder_, 1));
            painter.setBrush(s.color_);
            const double y0 = std::clamp(m.yToPixel(0), m.top - 10, m.top + m.height + 10);
            for (std::size_t i = r.first; i < r.last; ++i) {
                const double x = m.xToPixel(sd.xAt(i));
                const double y = std::clamp(m.yToPixel(sd.y[i]), m.top - 10, m.top + m.height + 10);
                // Negative values put the bar's end below the zero line, so the two heights are
                // sorted to keep the rectangle upright.
                painter.drawRect(
                    QRectF(QPointF(x - wpx / 2, std::min(y, y0)), QPointF(x + wpx / 2, std::max(y, y0))));
            }
        } else if (isErrorKind(s.kind_)) {
            const double bar = s.barWidth_ > 0 ? s.barWidth_ : 0.7 * spacingOf(sd);
            // The caps follow their own width if one is set, else that of the bars.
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
                // The sign of an error is ignored, so a negative one cannot turn the whisker
                // round.
                const double x = m.xToPixel(sd.xAt(i)), v = sd.y[i], e = std::fabs(sd.errAt(i));
                if (s.kind_ == SeriesKind::ErrorBar) {
                    painter.setPen(QPen(s.pointBorder_, 1));
                    painter.setBrush(s.color_);
                    const double y = py(v);
                    painter.drawRect(QRectF(QPointF(x - barPx / 2, std::min(y, y0)),
                                            QPointF(x + barPx / 2, std::max(y, y0))));
                }
                // Plain error points have whiskers both ways, bars only upwards. For value 5 and
                // error 2 the line runs from 3 to 7, or from 5 to 7 on a bar, which then has no
                // lower cap.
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
            // Only engines that end in pixels may take the stamped image below; the others would
            // lose sharpness when scaled.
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
            // Device pixels per chart unit. On a display with scale 2 the image has twice the
            // plot's size and the markers grow with it, so they stay sharp.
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
            // The marker is worked out once and then copied for each point. In a circle of size 4
            // the radius is 2: the corner pixel lies 2.12 from the centre and is left out, its
            // neighbour at 1.58 is border, and the inner pixels at 0.71 are fill.
            for (int yy = 0; yy < size; ++yy)
                for (int xx = 0; xx < size; ++xx) {
                    const double cx = xx + 0.5 - rad, cy = yy + 0.5 - rad;
                    bool in = true, edge = xx == 0 || yy == 0 || xx == size - 1 || yy == size - 1;
                    if (s.pointShape_ == MarkerShape::Circle) {
                        const double dist = std::sqrt(cx * cx + cy * cy);
                        in = dist <= rad;
                        edge = dist > rad - 1.0;
                    }
                    // The colour is premultiplied because the image stores its pixels that way; a
                    // translucent colour would come out wrong otherwise.
                    if (in)
                        stamp.push_back({xx - size / 2, yy - size / 2, qPremultiply(edge ? border : inner)});
                }
            const int w = img.width(), h = img.height();
            auto* bits = reinterpret_cast<QRgb*>(img.bits());
            // Row length in pixels rather than bytes, as bits counts in QRgb of 4 bytes.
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
            // Going backwards, the first time a position turns up is its last occurrence in the
            // data, and all earlier ones are skipped.
            for (std::size_t i = n; i-- > 0;) {
                const double fx = std::floor((sd.xAt(i) - m.xmin) * kx + ox);
                const double fy = std::floor((m.ymax - sd.y[i]) * ky + oy);
                // Checked while still floating point, since converting a huge value to int is
                // undefined. The negated form also drops NaN.
                if (!(fx >= -size && fy >= -size && fx <= w + size && fy <= h + size)) continue;
                const int px = int(fx), py = int(fy);
                // Adding size shifts the smallest kept position, -size, to index 0.
                uint8_t& was = seen[static_cast<std::size_t>(py + size) * spanW + static_cast<std::size_t>(px + size)];
                if (was) continue;
                was = 1;
                last.emplace_back(px, py);
            }
            // The list was filled from the last point to the first, so it is read in reverse to
            // put later points on top.
            for (auto it = last.rbegin(); it != last.rend(); ++it) {
                const auto [px, py] = *it;
                for (const Dot& dot : stamp) {
                    const int X = px + dot.dx, Y = py + dot.dy;
                    // Each pixel is checked on its own, which cuts markers at the image's edge.
                    // Pixels are replaced, not blended, so overlapping translucent markers do not
                    // grow darker.
                    if (X >= 0 && Y >= 0 && X < w && Y < h) bits[Y * stride + X] = dot.c;
                }
            }
            painter.drawImage(d.plot, img);
        }
    }
    painter.restore();

    // The labels belong to the front pass; without this return they would be painted in both.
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
        // There may be fewer labels than points, or more; the shorter of the two lists sets the
        // end.
        for (std::size_t i = 0; i < std::min(sd.count(), sd.labels.size()); ++i) {
            if (sd.labels[i].empty()) continue;
            const QPointF at(m.xToPixel(sd.xAt(i)), m.yToPixel(sd.y[i]));
            // One pixel of slack keeps labels of points lying right on the plot's edge in spite of
            // rounding. Points further out get none.
            if (!d.plot.adjusted(-1, -1, 1, 1).contains(at)) continue;
            const QString t = text(sd.labels[i]);
            const QSizeF size(fm.horizontalAdvance(t) + 8, fm.height() + 4);
            double top = at.y() - 10 - size.height();
            double tip = at.y() - 10;
            // The line ends at the near edge of the box on either side. With the plot's top at 20,
            // a point at 40 and a box 18 high, the box would start at 12, so it goes below the
            // point and starts at 50.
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

} // namespace platform::chart
