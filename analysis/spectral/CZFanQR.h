#pragma once
// Report layouts of the CZF window, portrait: the frame's header and the tachogram strip, the
// variogram chart QRChart2, the ratio labels QRLabel23 (LF/HF) and QRLabel11 (VLF/(LF+HF)), the
// FFT/CZF ratios QRLabel5..7 or the note QRLabel8, the caption bar and the band memo QRMemo1.
// The printing window fills them.
#include "platform/report/Report.h"

namespace tavrin {

// One builder for both papers; Letter has a shorter chart.
platform::report::Report CZFReportLayout(platform::report::PaperSize paper);

struct TCZFanQRForm {
    static platform::report::Report Create() { return CZFReportLayout(platform::report::PaperSize::A4); }
};
struct TCZFanQRLForm {
    static platform::report::Report Create() { return CZFReportLayout(platform::report::PaperSize::Letter); }
};

} // namespace tavrin
