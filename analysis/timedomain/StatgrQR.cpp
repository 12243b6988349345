#include "analysis/timedomain/StatgrQR.h"

#include <string>

#include "analysis/frame/AnalysisFrame.h"

namespace tavrin {

namespace rep = platform::report;

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
// One memo line of Arial Narrow 9 pt with room to spare.
constexpr double kLine = 3.6;
constexpr double kImageWidth = 169.6;

rep::Report pageBase(rep::PaperSize paper) {
    rep::Report r = FrameReportLayout(paper, "Segmented Statistics", 0, 0);
    rep::Page& page = r.pages.front();
    const double centre = r.margins.left + kImageWidth / 2;
    page.add(rep::Label{.name = "QRLabelPage",
                        .rect = {centre, 41, 0, 0},
                        .font = {.family = "Arial", .size = 12},
                        .align = Qt::AlignHCenter | Qt::AlignTop});
    // The layout's closing rule is red.
    if (auto* rule = r.tryFind<rep::Shape>("QRShapeBottom")) rule->pen = Qt::red;
    return r;
}

// The band, the heading rule and ten right-aligned columns of `rows` segment lines under a heading.
void addTable(rep::Page& page, double left, double top, int rows) {
    page.add(rep::Shape{.name = "QRLa",
                        .rect = {left, top, rep::px(574), kLine},
                        .kind = rep::ShapeKind::Rectangle,
                        .pen = kSilver,
                        .brush = kSilver});
    page.add(rep::Shape{.name = "QRShape2",
                        .rect = {left, top + kLine - 0.5, rep::px(574), 1},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = rep::px(1)});
    for (int k = 0; k < 10; ++k)
        page.add(rep::Memo{.name = "QRMemo" + std::to_string(k + 1),
                           .rect = {left + k * rep::px(57), top, rep::px(57), (rows + 1) * kLine + 1},
                           .font = {.family = "Arial Narrow", .size = 9},
                           .align = Qt::AlignRight});
}

} // namespace

rep::Report SegStatFirstPageLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    rep::Report r = pageBase(paper);
    rep::Page& page = r.pages.front();
    const double left = r.margins.left;
    double y = 47;
    const double imageHeight = letter ? 113.2 : 129.1;
    page.add(rep::Chart{.name = "QRImage1", .rect = {left, y, kImageWidth, imageHeight}});
    y += imageHeight + 2;

    // The summary: captions on a silver band, values between two rules.
    struct Column {
        const char* caption;
        const char* value;
        double width;
    };
    const Column columns[] = {{"Seg. Length", "QRSl", 19}, {"No. of Seg.", "QRSNo", 19},
                              {"SDANN", "QRSDANN", 19},    {"SDNN Index", "QRSDNNIND", 19},
                              {"SDASD", "QRSDASD", 19},    {"T Value", "QRT", 34.6},
                              {"Group 1", "QRGR1", 20},    {"Group 2", "QRGR2", 20}};
    page.add(rep::Shape{.name = "QRLaaa",
                        .rect = {left, y, kImageWidth, 5},
                        .kind = rep::ShapeKind::Rectangle,
                        .pen = kSilver,
                        .brush = kSilver});
    double x = left;
    for (const Column& c : columns) {
        page.add(rep::Label{.name = std::string("Cap") + c.value,
                            .rect = {x, y, c.width, 5},
                            .text = c.caption,
                            .font = {.family = "Arial", .size = 9, .bold = true},
                            .align = Qt::AlignCenter});
        page.add(rep::Label{.name = c.value,
                            .rect = {x, y + 6, c.width, 5},
                            .font = {.family = "Arial", .size = 9},
                            .align = Qt::AlignCenter});
        x += c.width;
    }
    for (double rule : {y + 5.5, y + 11.5})
        page.add(rep::Shape{.name = "QRSummaryRule" + std::to_string(int(rule)),
                            .rect = {left, rule - 0.5, kImageWidth, 1},
                            .kind = rep::ShapeKind::HorLine,
                            .penWidth = rep::px(2)});
    addTable(page, left, y + 14, 20);
    return r;
}

rep::Report SegStatNextPageLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    rep::Report r = pageBase(paper);
    addTable(r.pages.front(), r.margins.left, 48, letter ? 54 : 58);
    return r;
}

} // namespace tavrin
