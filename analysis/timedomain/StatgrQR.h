#pragma once
// Report layouts of the segmented statistics window, portrait, in A4 and US Letter: the first page with
// the chart (QRImage1), the summary values (QRSl, QRSNo, QRSDANN, QRSDNNIND, QRSDASD, QRT, QRGR1, QRGR2)
// and a table of 20 segments; the continuation page with the table only (58 rows on A4, 54 on Letter).
// Both carry the frame's header, the page label QRLabelPage and the table columns QRMemo1..QRMemo10
// (heading in the first line) over the band QRLa and the rule QRShape2.
#include "platform/report/Report.h"

namespace tavrin {

platform::report::Report SegStatFirstPageLayout(platform::report::PaperSize paper);
platform::report::Report SegStatNextPageLayout(platform::report::PaperSize paper);

// First page, A4.
struct TStatgrQRForm {
    static platform::report::Report Create() {
        return SegStatFirstPageLayout(platform::report::PaperSize::A4);
    }
};
// First page, Letter.
struct TStatgrQRLForm {
    static platform::report::Report Create() {
        return SegStatFirstPageLayout(platform::report::PaperSize::Letter);
    }
};
// Continuation page, A4.
struct TStatgrQR2Form {
    static platform::report::Report Create() {
        return SegStatNextPageLayout(platform::report::PaperSize::A4);
    }
};
// Continuation page, Letter.
struct TStatgrQR2LForm {
    static platform::report::Report Create() {
        return SegStatNextPageLayout(platform::report::PaperSize::Letter);
    }
};

} // namespace tavrin
