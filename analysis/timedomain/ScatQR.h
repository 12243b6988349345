#pragma once
// Report layouts of the Poincare window, portrait, caption "Poincare": the frame's header and
// tachogram strip, the range line QRLabelTitle, the plot QRChart2 and three value columns below it
// (captions QRMemoCap1..3, values QRMemoVal1..3).
#include "platform/report/Report.h"

namespace tavrin {

// One builder for both papers; the Letter layout has a lower strip and a smaller plot.
platform::report::Report ScatReportLayout(platform::report::PaperSize paper);

// The A4 layout.
struct TScatQRForm {
    static platform::report::Report Create() { return ScatReportLayout(platform::report::PaperSize::A4); }
};
// The US Letter layout.
struct TScatQRLForm {
    static platform::report::Report Create() { return ScatReportLayout(platform::report::PaperSize::Letter); }
};

} // namespace tavrin
