#pragma once
// The windows and dialogs the analysis program holds, registered with the main window at start-up.
// One list, so that what the program offers and what its commands reach are the same.
#include "analysis/core/CoreDialogs.h"
#include "analysis/core/FileSaveAs.h"
#include "analysis/frame/XYscDlg.h"
#include "analysis/interchange/ConvertFrame.h"
#include "analysis/interchange/ExportResults.h"
#include "analysis/spectral/ARAn.h"
#include "analysis/spectral/CZFAn.h"
#include "analysis/spectral/FFTAn.h"
#include "analysis/spectral/LombAn.h"
#include "analysis/spectral/Report.h"
#include "analysis/timedomain/DesktopHook.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTres.h"
#include "analysis/timefreq/TimeFreqDialogs.h"

namespace tavrin {

inline void RegisterProgramWindows() {
    RegisterCoreDialogs();
    RegisterTimeDomainWindows();
    RegisterDesktopHook();
    RegisterTimeFreqDialogs();
    RegisterConverters();
    RegisterFFTWindow();
    RegisterLombWindow();
    RegisterARWindow();
    RegisterResultsExportCommands();
    RegisterResultsWindow();
    RegisterAxisScaleDialogs();
    RegisterCZFWindow();
    RegisterFFTSeqWindow();
    RegisterReportDialog();
    RegisterSaveChecks();
}

} // namespace tavrin
