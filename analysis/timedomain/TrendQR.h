#pragma once
// Report layouts of the trend window, portrait, in A4 and US Letter. The first page holds the
// frame's header, the page label, the trend chart (QRChart1), the column captions, the
// whole-record and selection rows (QRMemo2) and the first segment rows (QRMemo1); a continuation
// page holds the header, the page label, the captions and further segment rows (QRMemo1).
#include "platform/report/Report.h"

namespace tavrin {

// Segment rows the first page holds.
constexpr int kTrendFirstPageRows = 20;
// Segment rows a continuation page holds on the paper.
int TrendContinuationRows(platform::report::PaperSize paper);

platform::report::Report TrendReportLayout(platform::report::PaperSize paper);
platform::report::Report TrendContinuationLayout(platform::report::PaperSize paper);

// First page, A4 and Letter.
struct TTrendQRForm {
    static platform::report::Report Create() { return TrendReportLayout(platform::report::PaperSize::A4); }
};
struct TTrendQRLForm {
    static platform::report::Report Create() {
        return TrendReportLayout(platform::report::PaperSize::Letter);
    }
};
// Continuation page, A4 and Letter.
struct TTrendQR2Form {
    static platform::report::Report Create() {
        return TrendContinuationLayout(platform::report::PaperSize::A4);
    }
};
struct TTrendQR2LForm {
    static platform::report::Report Create() {
        return TrendContinuationLayout(platform::report::PaperSize::Letter);
    }
};

} // namespace tavrin
