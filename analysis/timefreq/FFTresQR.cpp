// Printing the results table: page 1 with the file header, the tachogram, the settings and the first
// rows; further pages with the header rows again and the following rows, as many as each page's
// table area holds at the 8-point line.
#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "analysis/core/ReportBanner.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTres.h"
#include "platform/chart/Chart.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/sys/PathText.h"
#include "platform/ui/TextGrid.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace rep = platform::report;

namespace {

constexpr int kPrintColumns = 13;
const rep::Font kTableFont{.family = "Arial Narrow", .size = 8};

// Type sizes the layout gives in pixels of 1/96 inch.
constexpr double pxFont(double pixels) {
    return pixels * 72.0 / 96.0;
}

// Height of one memo line of the table font, in millimetres, as the report draws it.
double tableLineMm() {
    return rep::layoutMetrics(kTableFont).height() * rep::kLayoutUnitMm;
}

// Width of a text in a font, in millimetres.
double textMm(const rep::Font& font, const std::string& text) {
    return rep::layoutMetrics(font).horizontalAdvance(platform::ui::fromAnsi(text)) * rep::kLayoutUnitMm;
}

struct PageGeometry {
    double tableTop, memoTop, memoHeight, memoWidth, barLeft, memoLeft;
};
// Later pages start the table higher and keep the first page's columns, so every heading that
// fits there fits on every page.
PageGeometry pageGeometry(bool first, bool letter) {
    if (first) return {343, 344, letter ? 429.0 : 485.0, 40, 62, 60};
    return {131, 132, letter ? 644.0 : 697.0, 40, 62, 60};
}

} // namespace

double ResultsPageUnitMm(int reportFormat) {
    const rep::Report r(reportFormat);
    return r.paperSize().width() / (r.paper == rep::PaperSize::Letter ? 653.0 : 635.0);
}

bool TFFTresForm::ColumnCheck() {
    if (table_.cols <= kPrintColumns) return true;
    const int answer = platform::ui::message(platform::ui::MsgKind::Warning,
                                             "Number of Column is " + std::to_string(table_.cols) +
                                                 " !\r\nYou can print only 13 Column!",
                                             platform::ui::BtnCancel | platform::ui::BtnIgnore, platform::ui::Cancel);
    return answer == platform::ui::Ignore;
}

rep::Report TFFTresForm::PrintPages() {
    const bool letter = ReportFormat != 0;
    rep::Report r(ReportFormat);
    r.title = "Results";
    // The page is the paper itself, 635 (A4) or 653 (Letter) units wide, measured from its corner.
    const double unit = ResultsPageUnitMm(ReportFormat);
    auto mm = [&](double units) { return units * unit; };
    auto at = [&](double x, double y, double w, double h) { return QRectF(mm(x), mm(y), mm(w), mm(h)); };

    const int cols = std::min(table_.cols, kPrintColumns);
    const int dataRows = std::max(0, table_.rows - 2);
    const double line = tableLineMm() * 1.02;
    const int firstCapacity = std::max(1, static_cast<int>(std::floor(mm(pageGeometry(true, letter).memoHeight) / line)) - 2);
    const int laterCapacity = std::max(1, static_cast<int>(std::floor(mm(pageGeometry(false, letter).memoHeight) / line)) - 2);
    // Rows per page; no page holds the header rows alone.
    std::vector<std::pair<int, int>> spans; // first data row, count
    spans.emplace_back(0, std::min(dataRows, firstCapacity));
    for (int next = spans.back().second; next < dataRows; next += laterCapacity)
        spans.emplace_back(next, std::min(laterCapacity, dataRows - next));
    const int pageCount = static_cast<int>(spans.size());

    TMainForm* m = MainForm();
    const TSettingsGrid g = settingsGrid();
    const rep::Font settingsFont{.family = "Arial", .size = pxFont(9)};

    for (int p = 0; p < pageCount; ++p) {
        const bool first = p == 0;
        const PageGeometry geo = pageGeometry(first, letter);
        rep::Page& page = r.addPage();
        AddReportBanner(page, {.strip = at(64, 56, 513, 38), .program = at(86, 70, 347, 16), .logo = at(433, 59, 132, 30)});
        page.add(rep::Label{.name = "QRLabel2",
                            .rect = first ? at(264, 96, 315, 16) : at(320, 106, 259, 19),
                            .text = platform::sys::pathInText(DataFileName),
                            .font = {.family = "News Gothic MT", .size = pxFont(first ? 16 : 19)},
                            .align = Qt::AlignRight | Qt::AlignTop});
        // A page label longer than the layout's "Page 1/2" ends at the banner's right end.
        const std::string pageText =
            pageCount > 1 ? "Page " + std::to_string(p + 1) + "/" + std::to_string(pageCount) : " ";
        const rep::Font pageFont{.family = "Arial", .size = pxFont(16)};
        const double pageLeft = first ? std::min(mm(527), mm(577) - textMm(pageFont, pageText) - 0.5) : mm(67);
        page.add(rep::Label{.name = "QRLabelPage",
                            .rect = QRectF(pageLeft, first ? mm(118) : mm(106), 0, 0),
                            .text = pageText,
                            .font = pageFont});
        if (first) {
            rep::Memo labels{.name = "QRMemo13", .rect = at(74, 106, 96, 227), .font = settingsFont};
            rep::Memo values{.name = "QRMemo14", .rect = at(74 + 96, 106, 120, 227), .font = settingsFont};
            for (int r0 = 1; r0 < 8; ++r0) labels.lines.push_back(g[0][r0]), values.lines.push_back(g[1][r0]);
            for (int c = 2; c < 6; c += 2)
                for (int r0 = 0; r0 < 8; ++r0) labels.lines.push_back(g[c][r0]), values.lines.push_back(g[c + 1][r0]);
            page.add(std::move(labels));
            page.add(std::move(values));
            auto& tacho = page.add(rep::Chart{.name = "QRChart1", .rect = at(264, 134, 313, 195)});
            if (m && m->chart()) CopyChartSeries(tacho, *m->chart());
            else tacho.visible = false;
        }
        const double barWidth = table_.cols > kPrintColumns ? 524 : geo.memoWidth * table_.cols + 4;
        page.add(rep::Shape{.name = "QRLa",
                            .rect = at(geo.barLeft, geo.tableTop, barWidth, 22),
                            .pen = QColor(192, 192, 192),
                            .brush = QColor(192, 192, 192)});
        // Headings that would run into the next column's break onto the unit row or are shortened;
        // a blank's width keeps them apart.
        const double room = mm(geo.memoWidth) - textMm(kTableFont, " ");
        std::vector<THeadingRows> headings;
        for (int c = 0; c < cols; ++c)
            headings.push_back(FitHeadingRows(table_.at(c, 0), table_.at(c, 1),
                                              [&](const std::string& t) { return textMm(kTableFont, t) <= room; }));
        const auto [from, count] = spans[static_cast<std::size_t>(p)];
        const double memoHeight = std::max(mm(geo.memoHeight), (count + 2) * line * 1.03);
        static const char* const memoNames[kPrintColumns] = {"QRMemo1", "QRMemo2",  "QRMemo3",  "QRMemo4", "QRMemo5",
                                                             "QRMemo6", "QRMemo7",  "QRMemo8",  "QRMemo9", "QRMemo10",
                                                             "QRMemo11", "QRMemo12", "QRMemo19"};
        for (int c = 0; c < cols; ++c) {
            rep::Memo memo{.name = memoNames[c],
                           .rect = QRectF(mm(geo.memoLeft + c * geo.memoWidth), mm(geo.memoTop), mm(geo.memoWidth),
                                          memoHeight),
                           .font = kTableFont,
                           .align = Qt::AlignRight,
                           // Values wider than the column are drawn smaller: they keep every digit
                           // and a blank to the column before.
                           .shrinkToFit = true};
            memo.lines.push_back(headings[static_cast<std::size_t>(c)].top);
            memo.lines.push_back(headings[static_cast<std::size_t>(c)].bottom);
            for (int i = 0; i < count; ++i) memo.lines.push_back(table_.at(c, 2 + from + i));
            page.add(std::move(memo));
        }
        const double rule = first ? (letter ? 772 : 828) : (letter ? 776 : 828);
        page.add(rep::Shape{.name = "QRShape1", .rect = at(64, rule, 513, 4), .kind = rep::ShapeKind::HorLine,
                            .penWidth = rep::px(4)});
        // The date and time end where the rule ends.
        page.add(rep::SysData{.name = "QRSysData1",
                              .rect = at(577, rule + 12, 0, 0),
                              .field = rep::SysField::DateTime,
                              .font = settingsFont,
                              .align = Qt::AlignRight | Qt::AlignTop});
    }
    return r;
}

void TFFTresForm::sbPreviewClick() {
    const rep::PreviewGuard guard(PreviewBusyAR);
    if (!guard) return;
    if (!ColumnCheck()) return;
    rep::Report r;
    {
        platform::ui::BusyCursor busy;
        r = PrintPages();
    }
    // Every page, as printed: the preview's own Print button must not leave rows out.
    rep::preview(r);
}

void TFFTresForm::SbPrintClick() {
    if (!ColumnCheck()) return;
    rep::Report r;
    {
        platform::ui::BusyCursor busy;
        r = PrintPages();
    }
    rep::print(r);
}

void TFFTresForm::PrinterSetup1Click() {
    // The preview window chooses the printer; the item stays hidden, as in the other windows.
}

} // namespace tavrin
