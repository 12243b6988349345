#pragma once
// Report pages of the time-frequency window, portrait, in A4 and Letter: page 1 for the waterfall,
// surface, contour and F SDmax (the settings in two memos beside the tachogram, the chart below),
// page 2 for the power, stacked-power, spectral-results and Poincaré charts (three memo pairs, the
// tachogram, the chart), page 3 for the grouped view (three memo pairs, four charts). Every page
// has the frame's header strip, the file name under it, the bottom rule and the printing time.
#include <string>
#include <vector>

#include "analysis/timefreq/PodatkiTabele.h"
#include "platform/report/Report.h"

namespace tavrin {

// The page a presentation prints on (FFTSeqGraph): 1 below 5, 2 for 5, 6, 7 and 9, 3 for 8 and 10.
int FFTSeqReportPage(int graph);
// The preview guard of that page's kind: PreviewBusyTrend, PreviewBusySegStat, PreviewBusyGrouped.
bool& FFTSeqPreviewBusy(int page);

platform::report::Report FFTSeqReportLayout(int page, platform::report::PaperSize paper);

struct TFFTseq1QRForm {
    static platform::report::Report Create() { return FFTSeqReportLayout(1, platform::report::PaperSize::A4); }
};
struct TFFTseq1QRLForm {
    static platform::report::Report Create() { return FFTSeqReportLayout(1, platform::report::PaperSize::Letter); }
};
struct TFFTseq2QRForm {
    static platform::report::Report Create() { return FFTSeqReportLayout(2, platform::report::PaperSize::A4); }
};
struct TFFTseq2QRLForm {
    static platform::report::Report Create() { return FFTSeqReportLayout(2, platform::report::PaperSize::Letter); }
};
struct TFFTseq3QRForm {
    static platform::report::Report Create() { return FFTSeqReportLayout(3, platform::report::PaperSize::A4); }
};
struct TFFTseq3QRLForm {
    static platform::report::Report Create() { return FFTSeqReportLayout(3, platform::report::PaperSize::Letter); }
};

// Fills a page: the header texts, the three text blocks, and the charts in the page's order
// (page 1: presentation, tachogram; page 2: tachogram, presentation; page 3: the four grouped
// charts QRChart1, QRChart2, QRChart4, QRChart5). A missing painter leaves its frame empty.
void FillFFTSeqReport(platform::report::Report& r, int page, const TTableData& table,
                      const std::vector<platform::report::ChartPainter>& charts);

} // namespace tavrin
