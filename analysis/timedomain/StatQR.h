#pragma once
// Report layouts of the statistics window, portrait, caption "Summary Statistics": the frame's
// header and tachogram strip, then the memos QRMemo1..6 (All Data), QRMemo7..9 (Segmented Data)
// and QRMemo10..11 (File Info) under their captions, with the column heads "RRI" and "HR".
#include "platform/report/Report.h"

namespace tavrin {

// One builder for both papers; the Letter layout moves the sections up to fit the shorter page.
platform::report::Report StatReportLayout(platform::report::PaperSize paper);

// The A4 layout.
struct TStatQRForm {
    static platform::report::Report Create() { return StatReportLayout(platform::report::PaperSize::A4); }
};
// The US Letter layout.
struct TStatQRLForm {
    static platform::report::Report Create() { return StatReportLayout(platform::report::PaperSize::Letter); }
};

} // namespace tavrin
