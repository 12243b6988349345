#pragma once
// Report layouts of the histogram window, portrait, caption "Histogram": the frame's header and
// tachogram strip, the empty title QRLabellTitle, the histogram chart QRChart2 and two columns of
// values under their captions. Value labels QRValue1..QRValue12 (left column 1..6: Class Interval,
// Mean, Std. Deviation, Std. Error, Mode, Median; right column 7..12: F(x) Upper, Uncertainty,
// Dispersion, Skeweness, Kurtosis, Variability Index), unit labels QRUnit<k> beside the values that
// carry a unit (1..6 and 8).
#include "platform/report/Report.h"

namespace tavrin {

// One builder for both papers; the Letter layout gives the chart less height.
platform::report::Report HistReportLayout(platform::report::PaperSize paper);

// Numbers of the values that carry a unit.
inline constexpr int kHistUnitValues[] = {1, 2, 3, 4, 5, 6, 8};

// The A4 layout.
struct THistQRForm {
    static platform::report::Report Create() { return HistReportLayout(platform::report::PaperSize::A4); }
};
// The US Letter layout.
struct THistQRLForm {
    static platform::report::Report Create() { return HistReportLayout(platform::report::PaperSize::Letter); }
};

} // namespace tavrin
