#pragma once
// Report layouts of the autoregressive window (the Lomb window prints on them too), portrait: the
// frame's header and the tachogram strip, the spectrum chart QRChart2, the ratio and CCV labels
// QRLabel23, QRLabel11, QRLabel5, QRLabel6, QRLabel7, the caption bar (QRLabel30, QRLabel15,
// QRLabel17, QRLabel19, QRLabel21) and the band memo QRMemo1. The printing window fills them.
#include "platform/report/Report.h"

namespace tavrin {

struct TBandResults;

// One builder for both papers; Letter has a shorter spectrum chart and "Power" as its caption.
platform::report::Report ARReportLayout(platform::report::PaperSize paper);

// The ratio and CCV labels and the band memo from the printing window's band results (CCV over
// meanRR). Without HF power the three ratio labels stay hidden; without any power the memo keeps
// only its total line.
void FillARReportResults(platform::report::Report& report, const TBandResults& results, double meanRR,
                         bool nuUndefined);

struct TARAnQRForm {
    static platform::report::Report Create() { return ARReportLayout(platform::report::PaperSize::A4); }
};
struct TARAnQRLForm {
    static platform::report::Report Create() { return ARReportLayout(platform::report::PaperSize::Letter); }
};

} // namespace tavrin
