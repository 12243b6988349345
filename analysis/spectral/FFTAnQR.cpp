/*
 * Builds the FFT spectrum's report page and fills in its ratio labels. FFTReportLayout starts from
 * the frame's common layout, adds the chart, the notes and the ratio labels without text, and
 * leaves the table below them to AddBandTable. FillReportRatios later finds the ratio labels by
 * name, so the layout has to exist first and a label renamed in one function must be renamed in
 * the other. Positions go through the paper's X and Y mappings, sizes through px.
 */
#include "analysis/spectral/FFTAnQR.h"

#include "analysis/core/Variable.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/frame/FFTAnCalc.h"
#include "analysis/frame/FrameText.h"
#include "platform/report/LayoutParts.h"

namespace tavrin {

namespace rep = platform::report;
using rep::px;

rep::Report FFTReportLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    const auto [X, Y] = rep::designedAxes(paper);
    rep::Report r = FrameReportLayout(paper, "FFT", Y(167), px(letter ? 242 : 230));
    rep::Page& page = r.pages.front();
    page.add(rep::Chart{.name = "QRChart2",
                        .rect = {X(91), Y(letter ? 416 : 404), px(623), px(letter ? 361 : 441)}});
    const double noteY = Y(letter ? 787 : 855);
    const rep::Font note{.family = "Arial", .size = 10, .italic = true};
    page.add(rep::Label{.name = "QRNote1", .rect = {X(letter ? 91 : 87), noteY, 0, 0}, .font = note});
    page.add(rep::Label{.name = "QRNote2", .rect = {X(letter ? 130 : 126), noteY, 0, 0}, .font = note});
    const double ratioY = Y(letter ? 815 : 887);
    const char* ratioNames[] = {"QRLabel23", "QRLabel11", "QRLabel5", "QRLabel6", "QRLabel7"};
    const double ratioX[] = {126, 246, 366, 486, 606};
    // The x positions are the A4 ones; Letter moves each label 4 units left, so the first sits at
    // 122 instead of 126.
    for (int i = 0; i < 5; ++i)
        page.add(rep::Label{.name = ratioNames[i],
                            .rect = {X(ratioX[i] - (letter ? 4 : 0)), ratioY, 0, 0},
                            .font = {.family = "Arial", .size = 8, .bold = true}});
    // Captions need a full set per paper because their shift is not uniform: the first goes from
    // 172 on A4 to 176 on Letter, the fourth from 518 to 514.
    const std::array<double, 5> capX = letter ? std::array<double, 5>{176, 296, 404, 514, 656}
                                              : std::array<double, 5>{172, 292, 400, 518, 652};
    AddBandTable(page, paper, {"Range (Hz)", "max. Freq. (Hz)", "", "Power (n.u.)", "%"}, capX, 9.75);
    return r;
}

void AddBandTable(rep::Page& page, rep::PaperSize paper, const std::array<const char*, 5>& captions,
                  const std::array<double, 5>& captionX, double memoFontSize) {
    const bool letter = paper == rep::PaperSize::Letter;
    const auto [X, Y] = rep::designedAxes(paper);
    // Moves the bar, the rule and the memo on Letter, so the bar starts at 86 instead of 82. The
    // captionX values get no such shift; the caller passes them already chosen for the paper.
    const double dx = letter ? 4 : 0;
    const double barY = Y(letter ? 840 : 912);
    page.add(rep::Label{.name = "QRLabel4",
                        .rect = {X(82 + dx), barY, px(641), px(23)},
                        .background = QColor(0xF0, 0xF0, 0xF0)});
    const char* captionNames[] = {"QRLabel30", "QRLabel15", "QRLabel17", "QRLabel19", "QRLabel21"};
    for (int i = 0; i < 5; ++i)
        page.add(rep::Label{.name = captionNames[i],
                            .rect = {X(captionX[i]), barY + px(3), 0, 0},
                            .text = captions[i],
                            .font = {.family = "Arial", .size = 8}});
    page.add(rep::Shape{.name = "QRShape5",
                        .rect = {X(82 + dx), Y(letter ? 858 : 930), px(641), px(3)},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = px(3)});
    page.add(rep::Memo{.name = "QRMemo1",
                       .rect = {X(80 + dx), Y(letter ? 868 : 940), px(597), px(97)},
                       .font = {.family = "Courier New", .size = memoFontSize},
                       .align = Qt::AlignRight});
}

// The label lookups are used directly, so the report must already hold all five names.
void FillReportRatios(rep::Report& r, const TBandResults& res, double meanRR) {
    auto label = [&r](const char* name) { return r.find<rep::Label>(name); };
    const TBandRatios q = BandRatios(res, meanRR);
    auto f4 = [](double v) { return FixedField(v, 0, 4); };
    const bool hf = res.Power[3] != 0;
    // Visibility is set in both cases, so filling the same report again with other results shows
    // or hides the three ratios correctly.
    for (const char* n : {"QRLabel23", "QRLabel11", "QRLabel5"}) label(n)->visible = hf;
    // HF power is the divisor of LF/HF, hence the guard. With LF 300 and HF 100 the texts end in
    // 3.0000, 0.7500 and 0.2500.
    if (hf) {
        const double sum = res.Power[2] + res.Power[3];
        label("QRLabel23")->text = "LF/HF= " + f4(res.Power[2] / res.Power[3]);
        label("QRLabel11")->text = "LF/(LF+HF)= " + f4(sum != 0 ? res.Power[2] / sum : 0);
        label("QRLabel5")->text = "HF/(LF+HF)= " + f4(sum != 0 ? res.Power[3] / sum : 0);
    }
    label("QRLabel6")->text = "CCV LF= " + f4(q.ccvLF) + " %";
    label("QRLabel7")->text = "CCV HF= " + f4(q.ccvHF) + " %";
}

} // namespace tavrin
