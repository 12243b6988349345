/*
 * Builds the Poincare report from the top down: FrameReportLayout supplies the page, then a
 * running y places title, plot, rule and value columns below the strip. Each step adds the height
 * just used plus a gap, so changing one height moves what follows it. The text elements leave here
 * empty and carry names to be found by.
 */
#include "analysis/timedomain/ScatQR.h"

#include <string>

#include "analysis/frame/AnalysisFrame.h"

namespace tavrin {

namespace rep = platform::report;

rep::Report ScatReportLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    // Letter is 17.6 mm shorter: a lower strip and a smaller plot.
    const double stripHeight = letter ? 44 : 50;
    const double plotSide = letter ? 105 : 115;
    rep::Report r = FrameReportLayout(paper, "Poincare", 45, stripHeight);
    rep::Page& page = r.pages.front();
    const double left = r.margins.left, width = 170;
    // A4 starts at 45 + 50 + 2 = 97 and Letter at 91; with the columns added they end at 257.5 and
    // 241.5.
    double y = 45 + stripHeight + 2;
    page.add(rep::Label{.name = "QRLabelTitle",
                        .rect = {left, y, width, 5},
                        .font = {.family = "Arial", .size = 10, .bold = true},
                        .align = Qt::AlignHCenter | Qt::AlignTop});
    y += 7;
    page.add(rep::Chart{.name = "QRChart2", .rect = {left + (width - plotSide) / 2, y, plotSide, plotSide}});
    y += plotSide + 4;
    page.add(rep::Shape{.name = "QRShapeValues",
                        .rect = {left, y, width, 1},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = rep::px(2)});
    y += 2;
    // Three columns: captions left, values right-aligned beside them.
    const double column = width / 3, caption = 33;
    // Seven lines of 4.5 plus 1 make each memo 32.5 high, which fits the seven rows of the longest
    // column from ScatReportColumns.
    for (int k = 0; k < 3; ++k) {
        const double x = left + k * column;
        const std::string n = std::to_string(k + 1);
        page.add(rep::Memo{.name = "QRMemoCap" + n,
                           .rect = {x, y, caption, 7 * 4.5 + 1},
                           .font = {.family = "Arial", .size = 9}});
        page.add(rep::Memo{.name = "QRMemoVal" + n,
                           .rect = {x + caption, y, column - caption - 2, 7 * 4.5 + 1},
                           .font = {.family = "Arial", .size = 9, .bold = true},
                           .align = Qt::AlignRight});
    }
    return r;
}

} // namespace tavrin
