#pragma once
// Where the main window's charts and panels go in each layout mode (0 intro or detector chart,
// 1 RR over ECG, 2 PVC view, 3 HRT view).
#include <array>

namespace pramo {

struct TRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    int bottom() const { return top + height; }
};

struct TLayoutInput {
    int mode = 0;
    int W = 0, H = 0;          // the window's outer width and height
    int speedBarHeight = 0;
    bool markerBar = false;    // ShowMarkers and MarkersPresent and the RR chart shown
    int panel5Width = 0, panel8Width = 0;
};

struct TLayout {
    TRect marBar, chart1, chart2, chart3, chart4, chart5, panel8;
    bool panel5 = false;
};

TLayout ComputeLayout(const TLayoutInput& in);

} // namespace pramo
