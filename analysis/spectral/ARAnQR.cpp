/*
 * Builds the one-page report for either paper size and later writes a window's band results into
 * it. The layout starts from the shared frame page and adds the chart, the ratio labels and the
 * band table by name. Filling finds its memo again by that name, so the report passed in has to
 * come from the layout.
 */
#include "analysis/spectral/ARAnQR.h"

#include "analysis/core/Variable.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/spectral/FFTAnQR.h"
#include "analysis/spectral/FFTAnText.h"
#include "platform/report/LayoutParts.h"

namespace tavrin {

namespace rep = platform::report;
using rep::px;

rep::Report ARReportLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    const auto [X, Y] = rep::designedAxes(paper);
    rep::Report r = FrameReportLayout(paper, "AR", Y(letter ? 167 : 168), px(letter ? 242 : 241));
    rep::Page& page = r.pages.front();
    page.add(rep::Chart{.name = "QRChart2", .rect = {X(91), Y(416), px(623), px(letter ? 385 : 457)}});
    // The chart's height difference moves this row too, so the gap stays 14: 416 + 385 + 14 = 815
    // on Letter, 416 + 457 + 14 = 887 on A4.
    const double ratioY = Y(letter ? 815 : 887);
    const char* ratioNames[] = {"QRLabel23", "QRLabel11", "QRLabel5", "QRLabel6", "QRLabel7"};
    const char* ratioCaptions[] = {"LF/HF= ", "LF/HF= ", "LF/HF= ", "CCV LF= ", "CCV HF= "};
    const double ratioX[] = {114, 234, 354, 474, 594};
    for (int i = 0; i < 5; ++i)
        page.add(rep::Label{.name = ratioNames[i],
                            .rect = {X(ratioX[i]), ratioY, 0, 0},
                            .text = ratioCaptions[i],
                            .font = {.family = "Arial", .size = 8, .bold = true}});
    const std::array<double, 5> capX = letter ? std::array<double, 5>{176, 296, 428, 514, 656}
                                              : std::array<double, 5>{172, 292, 400, 518, 652};
    AddBandTable(page, paper,
                 {"Range (Hz)", "max. Freq. (Hz)", letter ? "Power" : "Power (ms xms)", "Power (n.u.)", "%"}, capX,
                 10);
    return r;
}

void FillARReportResults(rep::Report& r, const TBandResults& res, double meanRR, bool nuUndefined) {
    FillReportRatios(r, res, meanRR);
    rep::Memo* memo = r.find<rep::Memo>("QRMemo1");
    // The list needs at least one line, with the total last, because the erase below keeps only
    // the final entry.
    memo->lines = FFTReportMemoLines(res, FrequencyBands, nuUndefined);
    // Without power the band lines would only show "---": the total line stands alone.
    if (res.TotalPower == 0) memo->lines.erase(memo->lines.begin(), memo->lines.end() - 1);
}

} // namespace tavrin
