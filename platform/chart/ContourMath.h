#pragma once
// The arithmetic of the spectrum views, free of Qt: isolines of a grid by marching squares, the
// colour palettes of the contour and surface views, the picking of rows and columns that thins a
// long grid for drawing, and the camera of the waterfall projection.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/chart/ChartMath.h"

namespace platform::chart {

// A grid of rows x cols values, row-major: z[r * cols + c] lies at (x[c], y[r]).
struct GridView {
    std::size_t rows = 0, cols = 0;
    const double* z = nullptr;
    const double* x = nullptr;
    const double* y = nullptr;
    double at(std::size_t r, std::size_t c) const { return z[r * cols + c]; }
};

struct Segment {
    Pt a, b;
};

// `count` levels evenly inside [zmin, zmax]: zmin + (zmax - zmin) * k / (count + 1), k = 1..count.
std::vector<double> contourLevels(double zmin, double zmax, int count);

// Appends the pieces of the isoline z = level: in each cell, the points where the level crosses a
// cell edge (linear interpolation along the edge; a node counts as above when its value is above
// the level), joined in pairs. A saddle cell is split by its centre value. Cells with a NaN corner
// give nothing.
void isolineSegments(const GridView& grid, double level, std::vector<Segment>& out);

// 0x00RRGGBB colours.
using Rgb = std::uint32_t;
// u blended towards v by t (0..1).
Rgb blendColour(Rgb u, Rgb v, double t);
// A palette of three colours, as the panels' "Highest", "Middle" and "Lowest" buttons set it: the
// end colour at the lowest value, the middle colour halfway, the start colour at the highest.
// `fraction` is the value's place from the lowest (0) to the highest (1); linear blends between.
Rgb rangeColour(Rgb start, Rgb middle, Rgb end, double fraction);
// `steps` (>= 1) colours evenly along the range, lowest first; a single step is the middle colour.
std::vector<Rgb> paletteSteps(Rgb start, Rgb middle, Rgb end, int steps);
// The colour of a value at `fraction` (0 lowest .. 1 highest) of the palette: a step when there
// are steps, else the continuous range.
Rgb paletteColour(const std::vector<Rgb>& steps, Rgb start, Rgb middle, Rgb end, double fraction);

// Indices 0..count-1 evenly spread, at most `limit` (>= 2) of them, first and last always kept.
std::vector<std::size_t> thinIndices(std::size_t count, std::size_t limit);

// The grid thinned to picked rows and columns (ascending indices, e.g. from thinIndices plus an
// offset), rows.size() x cols.size() values: each picked node carries the largest value of the
// nodes it stands for, those from past halfway to the previous pick up to halfway to the next
// (the first and the last pick stand for nothing beyond themselves). So a thinned picture still
// shows every row's and every column's peak. NaN only where all those nodes are NaN.
std::vector<double> pooledMaxima(const GridView& grid, const std::vector<std::size_t>& rows,
                                 const std::vector<std::size_t>& cols);

// The 3-D look of the waterfall and surface views. Rotation 270..345 and elevation 270..360 turn
// the box (360 is the straight front view); zoom is in percent. Orthogonal views ignore them and
// shift the depth by `angle` degrees instead. The depth factor stretches the depth of the box.
struct Camera {
    int rotation = 345;
    int elevation = 345;
    int zoom = 100;
    bool orthogonal = false;
    int angle = 45;
    int depth = 1;
};

// Projection of the unit box (x across, y up, z into the depth; each 0..1) onto a plane, then
// fitted into a rectangle: call fit() once, then project().
class BoxProjection {
public:
    BoxProjection(const Camera& camera, double left, double top, double width, double height);
    Pt project(double x, double y, double z) const;
    // Larger for points nearer the viewer; used to draw back to front.
    double nearness(double x, double y, double z) const;

private:
    Pt raw(double x, double y, double z) const;
    Camera cam_;
    double cr_ = 1, sr_ = 0, ce_ = 1, se_ = 0, depthLen_ = 1;
    double scale_ = 1, offX_ = 0, offY_ = 0;
};

} // namespace platform::chart
