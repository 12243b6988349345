#include "analysis/timedomain/TrendQR.h"

#include <cmath>
#include <string>

#include "analysis/frame/AnalysisFrame.h"

namespace tavrin {

namespace rep = platform::report;

namespace {
// Courier New 9 pt: one text line and one character, in millimetres.
constexpr double kRowMm = 3.6;
constexpr double kCharMm = 9 * 0.6 * 25.4 / 72;
// Room below the last row, less than a row, so that exactly the rows meant fit.
constexpr double kRowSlack = 1.5;
constexpr double kTableLeft = 18;

double tableRight(const rep::Report& r) {
    return r.paperSize().width() - r.margins.right;
}
double footerRule(const rep::Report& r) {
    return r.paperSize().height() - 24;
}

rep::Report baseLayout(rep::PaperSize paper, const std::string& pageCaption) {
    rep::Report r = FrameReportLayout(paper, "Trend Analysis", 0, 0);
    const double left = r.margins.left, right = tableRight(r);
    r.pages.front().add(rep::Label{.name = "QRLabelPage",
                                   .rect = {left, 41, right - left, 4.5},
                                   .text = pageCaption,
                                   .font = {.family = "Arial", .size = 9},
                                   .align = Qt::AlignHCenter | Qt::AlignTop});
    return r;
}

// The column captions, right-aligned over the columns of the right-aligned rows, and the line
// under them. Returns the y below the line.
double addCaptions(rep::Report& r, double y) {
    rep::Page& page = r.pages.front();
    const double right = tableRight(r);
    // Columns from the right: SEE, R*R, B, A (16 characters each), then the two times.
    const struct {
        const char* name;
        const char* text;
        double chars; // characters from the column's right end to the table's right end
    } captions[] = {{"QRLabelSEE", "SEE", 0},    {"QRLabelR2", "R\xB2", 16}, {"QRLabelB", "Coef. B", 32},
                    {"QRLabelA", "Coef. A", 48}, {"QRLabelTo", "to", 64},    {"QRLabelFrom", "from", 74}};
    for (const auto& c : captions)
        page.add(rep::Label{.name = c.name,
                            .rect = {right - c.chars * kCharMm, y, 0, 5},
                            .text = c.text,
                            .font = {.family = "Arial", .size = 10},
                            .align = Qt::AlignRight | Qt::AlignTop});
    page.add(rep::Shape{.name = "QRShapeCaptions",
                        .rect = {r.margins.left, y + 5, right - r.margins.left, 1},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = rep::px(2)});
    return y + 6.5;
}

rep::Memo rowsMemo(const rep::Report& r, const char* name, double top, int rows) {
    return rep::Memo{.name = name,
                     .rect = {kTableLeft, top, tableRight(r) - kTableLeft, rows * kRowMm + kRowSlack},
                     .font = {.family = "Courier New", .size = 9},
                     .align = Qt::AlignRight};
}

constexpr double kContinuationTop = 46;
} // namespace

int TrendContinuationRows(rep::PaperSize paper) {
    const rep::Report r(paper);
    const double top = kContinuationTop + 6.5;
    return static_cast<int>(std::floor((footerRule(r) - 1 - top - kRowSlack) / kRowMm));
}

rep::Report TrendReportLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    rep::Report r = baseLayout(paper, "Page 1/2");
    rep::Page& page = r.pages.front();
    // The trend chart at its design size: 641 by 477 report pixels, 409 high on Letter.
    const double chartTop = 46, chartHeight = rep::px(letter ? 409 : 477);
    page.add(rep::Chart{.name = "QRChart1", .rect = {r.margins.left, chartTop, rep::px(641), chartHeight}});
    double y = addCaptions(r, chartTop + chartHeight + 2);
    page.add(rowsMemo(r, "QRMemo2", y, 2));
    y += 2 * kRowMm + kRowSlack + 0.5;
    page.add(rep::Shape{.name = "QRShapeUpper",
                        .rect = {r.margins.left, y, tableRight(r) - r.margins.left, 1},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = rep::px(2)});
    page.add(rowsMemo(r, "QRMemo1", y + 1.5, kTrendFirstPageRows));
    return r;
}

rep::Report TrendContinuationLayout(rep::PaperSize paper) {
    rep::Report r = baseLayout(paper, "Page 2/2");
    const double y = addCaptions(r, kContinuationTop);
    r.pages.front().add(rowsMemo(r, "QRMemo1", y, TrendContinuationRows(paper)));
    return r;
}

} // namespace tavrin
