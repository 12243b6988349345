/*
 * Builds the printable CZF page for either paper by adding the chart, ratio labels, caption bar
 * and band table to the first page of the frame's common layout. Vertical positions form a chain:
 * the ratio line places the FFT line, that places the bar, and the bar places the captions, rule
 * and table, so a change to ratioY moves them all.
 */
#include "analysis/spectral/CZFanQR.h"

#include "analysis/frame/AnalysisFrame.h"
#include "platform/report/LayoutParts.h"

namespace tavrin {

namespace rep = platform::report;
using rep::px;

rep::Report CZFReportLayout(rep::PaperSize paper) {
    const bool letter = paper == rep::PaperSize::Letter;
    const auto [X, Y] = rep::designedAxes(paper);
    rep::Report r = FrameReportLayout(paper, "CZF", Y(letter ? 167 : 168), px(letter ? 242 : 241));
    rep::Page& page = r.pages.front();
    page.add(rep::Chart{.name = "QRChart2", .rect = {X(91), Y(416), px(623), px(letter ? 365 : 437)}});
    const rep::Font bold{.family = "Arial", .size = 8, .bold = true};
    // Letter sits 72 design units higher, exactly what its chart is shorter (437 - 365), which
    // keeps the gap below the chart the same.
    const double ratioY = Y(letter ? 795 : 867);
    page.add(rep::Label{.name = "QRLabel23", .rect = {X(114), ratioY, 0, 0}, .text = "LF/HF = ", .font = bold});
    page.add(rep::Label{.name = "QRLabel11", .rect = {X(354), ratioY, 0, 0}, .text = "VLF/(LF+HF) = ", .font = bold});
    const double fftY = ratioY + px(20);
    const char* fftNames[] = {"QRLabel5", "QRLabel6", "QRLabel7"};
    const double fftX[] = {114, 334, 554};
    for (int i = 0; i < 3; ++i)
        page.add(rep::Label{.name = fftNames[i], .rect = {X(fftX[i]), fftY, 0, 0}, .font = bold});
    // Starts at the same spot as QRLabel5, so this note and the ratios are alternatives and would
    // overprint if both had text.
    page.add(rep::Label{.name = "QRLabel8", .rect = {X(114), fftY, 0, 0}, .font = bold});
    // Shifts the bar, captions, rule and memo together, so that the captions stay over their
    // columns.
    const double dx = letter ? 4 : 0;
    const double barY = fftY + px(25);
    page.add(rep::Label{.name = "QRLabel4",
                        .rect = {X(82 + dx), barY, px(641), px(23)},
                        .background = QColor(0xF0, 0xF0, 0xF0)});
    const char* captionNames[] = {"QRLabel30", "QRLabel15", "QRLabel17", "QRLabel19"};
    const char* captions[] = {"Range (Hz)", "Power (ms*ms)", "%", "Power (n.u.)"};
    const double capX[] = {172, 330, 476, 560};
    for (int i = 0; i < 4; ++i)
        page.add(rep::Label{.name = captionNames[i],
                            .rect = {X(capX[i] + dx), barY + px(3), 0, 0},
                            .text = captions[i],
                            .font = {.family = "Arial", .size = 8}});
    page.add(rep::Shape{.name = "QRShape5",
                        .rect = {X(82 + dx), barY + px(18), px(641), px(3)},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = px(3)});
    // The font has to be fixed pitch, since the band lines are aligned with blanks.
    page.add(rep::Memo{.name = "QRMemo1",
                       .rect = {X(80 + dx), barY + px(28), px(597), px(80)},
                       .font = {.family = "Courier New", .size = 10},
                       .align = Qt::AlignLeft});
    return r;
}

} // namespace tavrin
