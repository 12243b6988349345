#include "fileprep/core/Layout.h"

namespace pramo {

TLayout ComputeLayout(const TLayoutInput& in) {
    TLayout o;
    const int W = in.W, H = in.H, B = in.speedBarHeight + 1;
    const bool chart1Shown = in.mode >= 1 && in.mode <= 3;
    const bool bar = in.markerBar && chart1Shown;
    const int chartW = W - 10 - in.panel5Width;
    if (bar) o.marBar = {1, B, chartW, 24, true};
    const int M = o.marBar.height;
    switch (in.mode) {
    case 1:
        o.chart1 = {1, M + B, chartW, (H - 84) / 2 - M / 2, true};
        o.chart2 = {1, o.chart1.bottom() - 1, chartW, o.chart1.height, true};
        o.panel5 = true;
        break;
    case 2:
        o.chart1 = {1, M + B + 1, chartW, ((H - 84) / 2) / 2 - M, true};
        o.chart2 = {1, o.chart1.bottom(), chartW, o.chart1.height + 1, true};
        o.chart4 = {1, o.chart2.bottom() + 1, W - 10 - in.panel8Width, (H - 2 * B) / 2 - B / 2, true};
        o.panel8 = {o.chart4.width + 2, o.chart4.top, in.panel8Width, o.chart4.height, true};
        o.panel5 = true;
        break;
    case 3:
        o.chart1 = {1, M + B + 1, chartW, (H - 84) / 2 - M / 2 + 1, true};
        o.chart5 = {1, o.chart1.bottom(), W - 10 - in.panel8Width, (H - 2 * B) / 2 - B / 2 + 2, true};
        o.panel8 = {o.chart5.width + 2, o.chart5.top, in.panel8Width, o.chart5.height, true};
        o.panel5 = true;
        break;
    default:
        // The detector chart, when shown, fills the client area.
        break;
    }
    return o;
}

} // namespace pramo
