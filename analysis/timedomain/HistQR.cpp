/*
 * Builds the printed page of the histogram window on top of the frame's common header and strip.
 * Vertical positions are accumulated in y from top to bottom, so changing one block moves those
 * below it. Title, values and units are created without text, and their names are what a caller
 * fills them by.
 */
#include "analysis/timedomain/HistQR.h"

#include <string>

#include "analysis/frame/AnalysisFrame.h"

namespace tavrin {

namespace rep = platform::report;

namespace {
// Caption k of the page is element k - 1; the order must match the numbers in kHistUnitValues and
// whatever fills QRValue<k>.
const char* const kCaptions[] = {"Class Interval", "Mean",      "Std. Deviation", "Std. Error",
                                 "Mode",           "Median",    "F(x) Upper",     "Uncertainty",
                                 "Dispersion",     "Skeweness", "Kurtosis",       "Variability Index"};

bool hasUnit(int value) {
    for (int k : kHistUnitValues)
        if (k == value) return true;
    return false;
}
} // namespace

rep::Report HistReportLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    // Letter is 17.6 mm shorter: the histogram chart gives up the difference.
    const double stripTop = 45, stripHeight = 40;
    // page refers into r, so r has to keep its pages unchanged until the layout is finished.
    rep::Report r = FrameReportLayout(paper, "Histogram", stripTop, stripHeight);
    rep::Page& page = r.pages.front();
    const double left = r.margins.left, width = 170;
    double y = stripTop + stripHeight + 2;
    page.add(rep::Label{.name = "QRLabellTitle",
                        .rect = {left, y, width, 5},
                        .font = {.family = "Arial", .size = 10, .bold = true},
                        .align = Qt::AlignHCenter | Qt::AlignTop});
    y += 6;
    // The title starts at 87 and the chart at 93. The chart ends at 221 on A4 and 205 on Letter,
    // which moves the value rows up by the same 16.
    const double chartHeight = letter ? 112 : 128;
    page.add(rep::Chart{.name = "QRChart2", .rect = {left, y, width, chartHeight}});
    y += chartHeight + 5;
    page.add(rep::Shape{.name = "QRShapeValues",
                        .rect = {left, y - 2, width, 1},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = rep::px(2)});

    // Two columns: caption, value (right-aligned), unit.
    const double row = 6;
    // Number 8 lands in column 1, second row: 8 - 1 = 7 and 7 % 6 = 1. A cell spans 84 of the 88
    // between columns, so the columns do not touch.
    for (int k = 1; k <= 12; ++k) {
        const int column = k <= 6 ? 0 : 1;
        const double x = left + column * 88;
        const double top = y + 1 + ((k - 1) % 6) * row;
        const std::string n = std::to_string(k);
        page.add(rep::Label{.name = "QRCaption" + n,
                            .rect = {x, top, 36, 5},
                            .text = kCaptions[k - 1],
                            .font = {.family = "Arial", .size = 10}});
        page.add(rep::Label{.name = "QRValue" + n,
                            .rect = {x + 36, top, 34, 5},
                            .font = {.family = "Arial", .size = 10, .bold = true},
                            .align = Qt::AlignRight | Qt::AlignTop});
        // Numbers 7 and 9 to 12 get no unit label, so a lookup of QRUnit7 finds nothing.
        if (hasUnit(k))
            page.add(rep::Label{
                .name = "QRUnit" + n, .rect = {x + 72, top, 12, 5}, .font = {.family = "Arial", .size = 10}});
    }
    return r;
}

} // namespace tavrin
