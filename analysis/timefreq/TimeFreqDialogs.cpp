#include "analysis/timefreq/TimeFreqDialogs.h"

#include "analysis/core/Services.h"
#include "analysis/timefreq/tSegFFTDlg.h"
#include "analysis/timefreq/YScale3d.h"

namespace tavrin {

void RegisterTimeFreqDialogs() {
    RegisterStartupDialog("TtSegFFTDlgForm", [](QWidget* owner) { return new TtSegFFTDlgForm(owner); });
    RegisterStartupDialog("TYScale3dForm", [](QWidget* owner) -> QDialog* { return new TYScale3dForm(owner); });
    RegisterStartupDialog("TYScale2dForm", [](QWidget* owner) -> QDialog* { return new TYScale2dForm(owner); });
}

} // namespace tavrin
