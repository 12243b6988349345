#include "analysis/timedomain/TimeDomainWindows.h"

#include "analysis/core/Services.h"
#include "analysis/timedomain/Hist.h"
#include "analysis/timedomain/Scat.h"
#include "analysis/timedomain/Stat.h"
#include "analysis/timedomain/StatDlg.h"
#include "analysis/timedomain/Trend.h"
#include "analysis/timedomain/statgrph.h"

namespace tavrin {

void RegisterTimeDomainWindows() {
    RegisterWindowClass<TStatForm>(AnalysisKind::Statistics);
    RegisterPoincareWindow();
    RegisterSegmentedStatisticsWindow();
    RegisterStartupDialog("TStatDlgForm", [](QWidget* owner) -> QDialog* { return new TStatDlgForm(owner); });
    RegisterTrendWindow();
    RegisterHistogramWindow();
}

} // namespace tavrin
