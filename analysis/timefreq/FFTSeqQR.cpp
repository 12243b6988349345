/*
 * Chooses, lays out and fills the report page for a presentation. FFTSeqReportLayout places empty,
 * named memos and charts on the frame's page, in millimetres; FillFFTSeqReport later finds them by
 * name and puts in texts and painters. The item names are the only link between the two steps, so
 * a name changed in one must be changed in the other.
 */
#include "analysis/timefreq/FFTSeqQR.h"

#include "analysis/core/Variable.h"
#include "analysis/frame/AnalysisFrame.h"
#include "platform/sys/PathText.h"

namespace tavrin {

namespace rep = platform::report;
using rep::px;

// Presentations 0..4 use page 1, 5, 6, 7 and 9 use page 2, and 8 and anything from 10 up use page
// 3.
int FFTSeqReportPage(int graph) {
    if (graph < 5) return 1;
    if (graph == 8 || graph >= 10) return 3;
    return 2;
}

// Returns a reference so that the caller's guard can set and clear the flag itself. Any page other
// than 1 or 2 shares the grouped flag.
bool& FFTSeqPreviewBusy(int page) {
    return page == 1 ? PreviewBusyTrend : page == 2 ? PreviewBusySegStat : PreviewBusyGrouped;
}

namespace {
// The memo widths of the design (75 and 92 report pixels) hold 21-character labels and values up
// to about 25 characters only in a very small font; they are widened by a quarter for 7-point text.
constexpr double kWiden = 1.25;
// 93.75 and 115 report pixels after widening.
const double kLabelWidth = px(75 * kWiden), kValueWidth = px(92 * kWiden);
const rep::Font kMemoFont{.family = "Arial", .size = 7};
} // namespace

rep::Report FFTSeqReportLayout(int page, rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    rep::Report r = FrameReportLayout(paper, "Time-Frequency", 0, 0);
    rep::Page& pg = r.pages.front();
    const double left = r.margins.left, width = 170;
    const double bottom = r.paperSize().height() - 24; // the bottom rule
    // The frame's title and file-name labels: this page has the file name right-aligned under the
    // header as QRLabel3, and a title label only on pages 2 and 3.
    for (auto it = pg.items.begin(); it != pg.items.end();) {
        if (auto* l = std::get_if<rep::Label>(&*it)) {
            if (l->name == "QRLabel2") l->name = "QRLabel3";
            if (l->name == "QRLabel1" && page == 1) {
                // erase returns the following item, so the loop continues without its own
                // increment, which would skip that item.
                it = pg.items.erase(it);
                continue;
            }
        }
        if (auto* s = std::get_if<rep::Shape>(&*it); s && s->name == "QRShapeBottom") s->name = "QRShape1";
        ++it;
    }
    if (auto* l = r.tryFind<rep::Label>("QRLabel3")) l->font = {.family = "Arial", .size = 10};
    const double textTop = 44;
    const double lineH = 3.0;
    if (page == 1) {
        // All 24 rows, three blocks of eight, stand in one memo pair: 24 x 3 + 2 = 74 mm.
        const double memoH = 24 * lineH + 2;
        pg.add(rep::Memo{.name = "QRMemo13", .rect = {left, textTop, kLabelWidth, memoH}, .font = kMemoFont});
        pg.add(rep::Memo{.name = "QRMemo14", .rect = {left + kLabelWidth, textTop, kValueWidth, memoH}, .font = kMemoFont});
        const double chartX = left + kLabelWidth + kValueWidth + 2;
        pg.add(rep::Chart{.name = "QRChart1", .rect = {chartX, textTop, left + width - chartX, memoH}});
        const double ruleY = textTop + memoH + 2;
        pg.add(rep::Shape{.name = "QRShape28", .rect = {left, ruleY, width, 1}, .kind = rep::ShapeKind::HorLine,
                          .penWidth = px(2)});
        const double chartTop = ruleY + 4;
        // The chart takes what is left above the bottom rule. On a page 297 mm high the rule is at
        // 273 and the chart starts at 124, leaving 143 mm.
        pg.add(rep::Chart{.name = "QRChart2", .rect = {left, chartTop, width, bottom - chartTop - (letter ? 4 : 6)}});
        return r;
    }
    // Pages 2 and 3: three label/value memo pairs in a row.
    const double memoH = 8 * lineH + 2;
    double x = left;
    // Odd numbers are labels and even ones values, so block b (from 0) owns QRMemo 2b+1 and 2b+2.
    // FillFFTSeqReport counts on this numbering.
    for (int k = 1; k <= 6; ++k) {
        const double w = k % 2 ? kLabelWidth : kValueWidth;
        pg.add(rep::Memo{.name = "QRMemo" + std::to_string(k), .rect = {x, textTop, w, memoH}, .font = kMemoFont});
        x += w;
    }
    const double ruleY = textTop + memoH + 2;
    pg.add(rep::Shape{.name = "QRShape28", .rect = {left, ruleY, width, 1}, .kind = rep::ShapeKind::HorLine,
                      .penWidth = px(2)});
    // The memos are 26 mm high here, so the charts start at 76; a 297 mm page leaves 193 mm for
    // them.
    const double top = ruleY + 4, avail = bottom - top - 4;
    if (page == 2) {
        const double stripH = letter ? 50 : 55;
        pg.add(rep::Chart{.name = "QRChart1", .rect = {left, top, width, stripH}});
        // With the 55 mm strip and a 4 mm gap, those 193 mm leave 134 for the shown chart.
        pg.add(rep::Chart{.name = "QRChart2", .rect = {left, top + stripH + 4, width, avail - stripH - 4}});
    } else {
        // Two by two with 4 mm gaps: each chart is 83 mm wide and, on the same page, 94.5 mm high.
        const double w = (width - 4) / 2, h = (avail - 4) / 2;
        pg.add(rep::Chart{.name = "QRChart1", .rect = {left, top, w, h}});
        pg.add(rep::Chart{.name = "QRChart2", .rect = {left + w + 4, top, w, h}});
        // There is no QRChart3; the name lists in PrintForm and FillFFTSeqReport skip it as well.
        pg.add(rep::Chart{.name = "QRChart4", .rect = {left, top + h + 4, w, h}});
        pg.add(rep::Chart{.name = "QRChart5", .rect = {left + w + 4, top + h + 4, w, h}});
    }
    return r;
}

// Items looked up but not present are passed over, so one function serves all three layouts.
// `charts` must follow the slot order built near the end.
void FillFFTSeqReport(rep::Report& r, int page, const TTableData& t,
                      const std::vector<rep::ChartPainter>& charts) {
    if (auto* l = r.tryFind<rep::Label>("QRprogram")) l->text = ProgramName + " - " + ProgramTitle + " / " + VersionText;
    if (auto* l = r.tryFind<rep::Label>("QRLogo")) l->text = "velantrix";
    if (auto* l = r.tryFind<rep::Label>("QRLabel3")) l->text = platform::sys::pathInText(DataFileName);
    // Empties the title label that pages 2 and 3 keep; page 1 has already lost it in the layout.
    if (auto* l = r.tryFind<rep::Label>("QRLabel1")) l->text.clear();
    if (page == 1) {
        auto* labels = r.find<rep::Memo>("QRMemo13");
        auto* values = r.find<rep::Memo>("QRMemo14");
        if (labels && values) {
            // Cleared first, so filling the same report again does not append a second set of
            // rows.
            labels->lines.clear();
            values->lines.clear();
            for (int b = 0; b < 3; ++b)
                for (int row = 0; row < 8; ++row) {
                    labels->lines.push_back(t.labels[b][row]);
                    values->lines.push_back(t.values[b][row]);
                }
        }
    } else {
        for (int b = 0; b < 3; ++b) {
            auto* labels = r.find<rep::Memo>("QRMemo" + std::to_string(2 * b + 1));
            // The last block, b = 2, goes to QRMemo5 and QRMemo6.
            auto* values = r.find<rep::Memo>("QRMemo" + std::to_string(2 * b + 2));
            if (!labels || !values) continue;
            labels->lines.assign(t.labels[b].begin(), t.labels[b].end());
            values->lines.assign(t.values[b].begin(), t.values[b].end());
        }
    }
    const std::vector<std::string> order = page == 1 ? std::vector<std::string>{"QRChart2", "QRChart1"}
                                           : page == 2 ? std::vector<std::string>{"QRChart1", "QRChart2"}
                                                       : std::vector<std::string>{"QRChart1", "QRChart2", "QRChart4", "QRChart5"};
    // Slots without a painter get an empty one, and surplus painters are ignored.
    for (std::size_t k = 0; k < order.size(); ++k)
        if (auto* c = r.tryFind<rep::Chart>(order[k])) c->draw = k < charts.size() ? charts[k] : rep::ChartPainter{};
}

} // namespace tavrin
