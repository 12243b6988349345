#include "analysis/timefreq/TimeFreqDialogs.h"

#include "analysis/core/Services.h"
#include "analysis/timefreq/tSegFFTDlg.h"

namespace tavrin {

void RegisterTimeFreqDialogs() {
    RegisterStartupDialog("TtSegFFTDlgForm", [](QWidget* owner) { return new TtSegFFTDlgForm(owner); });
}

} // namespace tavrin
