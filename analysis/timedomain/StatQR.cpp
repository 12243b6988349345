#include "analysis/timedomain/StatQR.h"

#include <string>

#include "analysis/frame/AnalysisFrame.h"
#include "platform/report/LayoutParts.h"

namespace tavrin {

namespace rep = platform::report;

namespace {

void addHead(rep::Page& page, const std::string& text, double left, double top, double width) {
    page.add(rep::Label{.name = "Head" + text + std::to_string(static_cast<int>(left)),
                        .rect = {left, top, width, 4.5},
                        .text = text,
                        .font = {.family = "Arial", .size = 9, .bold = true},
                        .align = Qt::AlignHCenter | Qt::AlignTop});
}

void addMemo(rep::Page& page, int number, double left, double top, double width, int lines) {
    page.add(rep::Memo{.name = "QRMemo" + std::to_string(number),
                       .rect = {left, top, width, lines * 4.0 + 1},
                       .font = {.family = "Arial", .size = 8}});
}
} // namespace

rep::Report StatReportLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    // Letter is 17.6 mm shorter: a lower strip and closer sections.
    const double stripHeight = letter ? 44 : 55;
    rep::Report r = FrameReportLayout(paper, "Summary Statistics", 45, stripHeight);
    rep::Page& page = r.pages.front();
    const double left = r.margins.left;
    const double width = 170;
    const double caption = 32, value = 24, wideValue = 29;
    double y = 45 + stripHeight + (letter ? 3 : 4);

    // All Data: rows 1..9 in the left half, rows 10..18 in the right half.
    rep::addSectionBar(page, "QRAllData", "All Data", left, y, width);
    y += 7.5;
    // The right half holds the variance with its squared units: wider value columns.
    for (int half = 0; half < 2; ++half) {
        const double x = left + half * (caption + 2 * value);
        const double w = half == 0 ? value : wideValue;
        addHead(page, "RRI", x + caption, y, w);
        addHead(page, "HR", x + caption + w, y, w);
        addMemo(page, 1 + half * 3, x, y + 5, caption, 9);
        addMemo(page, 2 + half * 3, x + caption, y + 5, w, 9);
        addMemo(page, 3 + half * 3, x + caption + w, y + 5, w, 9);
    }
    y += 5 + 9 * 4.0 + (letter ? 3 : 5);

    rep::addSectionBar(page, "QRSegmentedData", "Segmented Data", left, y, width);
    y += 7.5;
    addHead(page, "RRI", left + caption, y, value);
    addHead(page, "HR", left + caption + value, y, value);
    addMemo(page, 7, left, y + 5, caption, 5);
    addMemo(page, 8, left + caption, y + 5, value, 5);
    addMemo(page, 9, left + caption + value, y + 5, value, 5);
    y += 5 + 5 * 4.0 + (letter ? 3 : 5);

    rep::addSectionBar(page, "QRFileInfo", "File Info", left, y, width);
    y += 8;
    addMemo(page, 10, left, y, caption, 5);
    addMemo(page, 11, left + caption, y, width - caption, 5);
    return r;
}

} // namespace tavrin
