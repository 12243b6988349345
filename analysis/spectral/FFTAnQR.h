#pragma once
// Report layouts of the FFT window, portrait, title "FFT SPECTRUM": the frame's header and the
// tachogram strip of the analysed samples, the spectrum chart QRChart2, the notes QRNote1/QRNote2,
// the ratio and CCV labels QRLabel23, QRLabel11, QRLabel5, QRLabel6, QRLabel7, the caption bar
// (QRLabel30, QRLabel15, QRLabel17, QRLabel19, QRLabel21) and the band memo QRMemo1.
#include <array>

#include "platform/report/Report.h"

namespace tavrin {

struct TBandResults;

// The ratio and CCV labels QRLabel23, QRLabel11, QRLabel5, QRLabel6, QRLabel7 of a spectrum report
// (this layout's and the autoregressive one's), "%0.4f": the three ratios only with HF power, the two
// CCV values (over meanRR) always.
void FillReportRatios(platform::report::Report& report, const TBandResults& results, double meanRR);

// The band table under the ratio labels of this layout and the autoregressive one: the grey caption
// bar QRLabel4 with its captions QRLabel30, QRLabel15, QRLabel17, QRLabel19, QRLabel21 at the
// designed x positions, the rule QRShape5 and the right-aligned band memo QRMemo1 in Courier New.
void AddBandTable(platform::report::Page& page, platform::report::PaperSize paper,
                  const std::array<const char*, 5>& captions, const std::array<double, 5>& captionX,
                  double memoFontSize);

// One builder for both papers; Letter has a taller strip and a shorter spectrum chart.
platform::report::Report FFTReportLayout(platform::report::PaperSize paper);

struct TFFTAnQRForm {
    static platform::report::Report Create() { return FFTReportLayout(platform::report::PaperSize::A4); }
};
struct TFFTAnQRLForm {
    static platform::report::Report Create() { return FFTReportLayout(platform::report::PaperSize::Letter); }
};

} // namespace tavrin
