/*
 * Computes what contour, surface and waterfall pictures need from plain numbers: line pieces,
 * colours, a reduced grid and projected points. The free functions keep no state, so their results
 * depend on the arguments alone. The isoline, colour, thinning and projection parts work
 * separately; the index lists from thinIndices can feed pooledMaxima. BoxProjection alone carries
 * state, worked out once in its constructor and only read afterwards.
 */
#include "platform/chart/ContourMath.h"

#include <algorithm>
#include <cmath>

namespace platform::chart {

// Dividing by count + 1 keeps both ends out, where a line would shrink to the extreme points: 0 to
// 10 with count 4 gives 2, 4, 6, 8. A count of zero or less gives no levels.
std::vector<double> contourLevels(double zmin, double zmax, int count) {
    std::vector<double> levels;
    for (int k = 1; k <= count; ++k) levels.push_back(zmin + (zmax - zmin) * k / (count + 1));
    return levels;
}

namespace {
Pt cross(double xa, double ya, double za, double xb, double yb, double zb, double level) {
    // Callers ask only for edges with one end above the level and the other not, so zb differs
    // from za and the division holds. Values 2 and 6 with level 3 give t = 0.25.
    const double t = (level - za) / (zb - za);
    return {xa + t * (xb - xa), ya + t * (yb - ya)};
}
} // namespace

void isolineSegments(const GridView& g, double level, std::vector<Segment>& out) {
    if (g.rows < 2 || g.cols < 2) return;
    for (std::size_t r = 0; r + 1 < g.rows; ++r) {
        const double y0 = g.y[r], y1 = g.y[r + 1];
        for (std::size_t c = 0; c + 1 < g.cols; ++c) {
            const double x0 = g.x[c], x1 = g.x[c + 1];
            // Corners counter-clockwise from (x0, y0): a, b = (x1, y0), d = (x1, y1), e = (x0, y1).
            const double za = g.at(r, c), zb = g.at(r, c + 1), zd = g.at(r + 1, c + 1), ze = g.at(r + 1, c);
            if (std::isnan(za) || std::isnan(zb) || std::isnan(zd) || std::isnan(ze)) continue;
            // A node exactly on the level counts as not above, so a plateau at the level draws
            // nothing inside itself.
            const bool a = za > level, b = zb > level, d = zd > level, e = ze > level;
            if (a == b && b == d && d == e) continue;
            // Crossings on the four edges: bottom a-b, right b-d, top e-d, left a-e.
            Pt p[4];
            // Going once round the cell the side changes an even number of times, so past the
            // check above there are two or four crossings. Neighbouring cells interpolate a shared
            // edge from the same end, which makes their segments meet exactly.
            bool has[4] = {a != b, b != d, e != d, a != e};
            if (has[0]) p[0] = cross(x0, y0, za, x1, y0, zb, level);
            if (has[1]) p[1] = cross(x1, y0, zb, x1, y1, zd, level);
            if (has[2]) p[2] = cross(x0, y1, ze, x1, y1, zd, level);
            if (has[3]) p[3] = cross(x0, y0, za, x0, y1, ze, level);
            if (has[0] && has[1] && has[2] && has[3]) {
                // Saddle: cut off the two corners whose side differs from the centre's.
                const bool centre = (za + zb + zd + ze) / 4 > level;
                // With a = d = 4 and b = e = 0 the centre is 2: level 1 cuts off b and e, level 3
                // cuts off a and d.
                if (a != centre) { // a and d differ from the centre
                    out.push_back({p[0], p[3]});
                    out.push_back({p[1], p[2]});
                } else {           // b and e do
                    out.push_back({p[0], p[1]});
                    out.push_back({p[2], p[3]});
                }
                continue;
            }
            // Exactly two crossings remain here: the first is remembered and the second completes
            // the segment.
            int first = -1;
            for (int k = 0; k < 4; ++k) {
                if (!has[k]) continue;
                if (first < 0) first = k;
                else out.push_back({p[first], p[k]});
            }
        }
    }
}

Rgb blendColour(Rgb u, Rgb v, double t) {
    auto ch = [&](int shift) {
        // The channels are doubles because Rgb is unsigned and cv - cu may be negative. A t
        // outside 0..1 could push a channel past its eight bits into its neighbour.
        const double cu = (u >> shift) & 0xFF, cv = (v >> shift) & 0xFF;
        return Rgb(std::lround(cu + (cv - cu) * t)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

Rgb rangeColour(Rgb start, Rgb middle, Rgb end, double f) {
    f = std::clamp(f, 0.0, 1.0);
    // The arguments run from end to start because f counts up from the lowest value. An f of 0.75
    // lies halfway from middle to start, and at 0.5 both branches would give middle.
    return f <= 0.5 ? blendColour(end, middle, f * 2) : blendColour(middle, start, (f - 0.5) * 2);
}

std::vector<Rgb> paletteSteps(Rgb start, Rgb middle, Rgb end, int steps) {
    steps = std::max(1, steps);
    // A single step would make the divisor steps - 1 below zero.
    if (steps == 1) return {middle};
    std::vector<Rgb> out;
    for (int k = 0; k < steps; ++k) out.push_back(rangeColour(start, middle, end, double(k) / (steps - 1)));
    return out;
}

Rgb paletteColour(const std::vector<Rgb>& steps, Rgb start, Rgb middle, Rgb end, double f) {
    if (steps.empty()) return rangeColour(start, middle, end, f);
    f = std::clamp(f, 0.0, 1.0);
    // Each step covers an equal share of the range: with four steps 0.5 picks index 2, while 1.0
    // would give 4 and is held at 3.
    const std::size_t k = std::min(steps.size() - 1, std::size_t(f * double(steps.size())));
    return steps[k];
}

std::vector<std::size_t> thinIndices(std::size_t count, std::size_t limit) {
    std::vector<std::size_t> out;
    if (count <= limit || limit < 2) {
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = i;
        return out;
    }
    // Here count exceeds limit, so the spacing is above 1 and rounding never yields an index
    // twice. Count 11 with limit 4 gives 0, 3, 7, 10.
    for (std::size_t k = 0; k < limit; ++k)
        out.push_back(std::size_t(std::llround(double(k) * double(count - 1) / double(limit - 1))));
    return out;
}

namespace {
// The first index each pick stands for, and past the last one the end: picks[k] stands for
// [bounds[k], bounds[k + 1]).
std::vector<std::size_t> poolBounds(const std::vector<std::size_t>& picks) {
    std::vector<std::size_t> b(picks.size() + 1);
    if (picks.empty()) return b;
    b[0] = picks.front();
    // Picks 0, 3, 6 give bounds 0, 2, 5, 7. A node exactly halfway goes to the earlier pick.
    for (std::size_t k = 1; k < picks.size(); ++k) b[k] = (picks[k - 1] + picks[k]) / 2 + 1;
    b[picks.size()] = picks.back() + 1;
    return b;
}
} // namespace

std::vector<double> pooledMaxima(const GridView& g, const std::vector<std::size_t>& rows,
                                 const std::vector<std::size_t>& cols) {
    const std::size_t nr = rows.size(), nc = cols.size();
    std::vector<double> out(nr * nc, std::nan(""));
    if (nr == 0 || nc == 0) return out;
    const auto rb = poolBounds(rows), cb = poolBounds(cols);
    // Neighbouring ranges share a bound, so for ascending picks no node is counted twice. Output
    // row i gathers its maxima over all its source rows.
    for (std::size_t i = 0; i < nr; ++i)
        for (std::size_t r = rb[i]; r < rb[i + 1] && r < g.rows; ++r) {
            const double* line = g.z + r * g.cols;
            double* to = out.data() + i * nc;
            for (std::size_t j = 0; j < nc; ++j)
                for (std::size_t c = cb[j]; c < cb[j + 1] && c < g.cols; ++c) {
                    const double v = line[c];
                    // A NaN node never replaces a value; any value replaces the NaN the pick starts with.
                    if (!std::isnan(v) && !(v <= to[j])) to[j] = v;
                }
        }
    return out;
}

BoxProjection::BoxProjection(const Camera& camera, double left, double top, double width, double height)
    : cam_(camera) {
    const double rad = M_PI / 180;
    // The cosines, sines and depthLen_ must be set before the corner loop, since raw() reads them.
    cr_ = std::cos((camera.rotation - 360) * rad);
    sr_ = std::sin((camera.rotation - 360) * rad);
    ce_ = std::cos((360 - camera.elevation) * rad);
    se_ = std::sin((360 - camera.elevation) * rad);
    depthLen_ = 0.5 * std::clamp(camera.depth, 1, 5);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int k = 0; k < 8; ++k) {
        // The three bits of k choose the corner, so k = 5 is (1, 0, 1). The projection is linear,
        // so the corners bound the whole box.
        const Pt p = raw(k & 1, (k >> 1) & 1, (k >> 2) & 1);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const double bw = std::max(maxX - minX, 1e-9), bh = std::max(maxY - minY, 1e-9);
    const double zoom = camera.orthogonal ? 1.0 : std::clamp(camera.zoom, 1, 1000) / 100.0;
    // The smaller ratio fits the box both ways without distortion; a zoom above 100 lets it reach
    // past the rectangle.
    scale_ = std::min(width / bw, height / bh) * zoom;
    // Puts the middle of the projected box on the middle of the rectangle.
    offX_ = left + width / 2 - scale_ * (minX + maxX) / 2;
    offY_ = top + height / 2 - scale_ * (minY + maxY) / 2;
}

Pt BoxProjection::raw(double x, double y, double z) const {
    // Centring on the origin makes the box turn about its own middle.
    const double X = x - 0.5, Y = y - 0.5, Z = (z - 0.5) * depthLen_;
    if (cam_.orthogonal) {
        const double a = std::clamp(cam_.angle, 0, 90) * M_PI / 180;
        // y is negated so that greater heights land nearer the top. An angle of 0 shifts depth
        // purely sideways, 90 purely upwards.
        return {X + Z * std::cos(a), -(Y + Z * std::sin(a))};
    }
    // Turns about the vertical axis first, then tilts about the horizontal one. Depth is dropped
    // without any perspective shrinking.
    const double X1 = X * cr_ - Z * sr_, Z1 = X * sr_ + Z * cr_;
    const double Y2 = Y * ce_ + Z1 * se_;
    return {X1, -Y2};
}

Pt BoxProjection::project(double x, double y, double z) const {
    const Pt p = raw(x, y, z);
    return {offX_ + scale_ * p.x, offY_ + scale_ * p.y};
}

// Repeats the turns of raw() but keeps the depth axis, negated because z grows away from the
// viewer. A change to the rotation there must be made here too.
double BoxProjection::nearness(double x, double y, double z) const {
    const double X = x - 0.5, Y = y - 0.5, Z = (z - 0.5) * depthLen_;
    if (cam_.orthogonal) return -Z;
    const double Z1 = X * sr_ + Z * cr_;
    return -(-Y * se_ + Z1 * ce_);
}

} // namespace platform::chart
