/*
 * Sets up the report preview and its fonts, then registers the core dialogs by name with a factory
 * for each. Other code fetches a dialog through that name, as the data editor does with
 * "TMarkerDlgForm", so the strings must match those used in the lookups.
 */
#include "analysis/core/CoreDialogs.h"

#include "analysis/core/DataEditor.h"
#include "analysis/core/Desktop.h"
#include "analysis/core/EdZoomDlg.h"

#include "analysis/core/NetScapePreview.h"
#include "analysis/core/PatientDlg.h"
#include "analysis/core/Services.h"
#include "shared/MarkerDlg.h"
#include "analysis/core/YscDlg.h"
#include "analysis/core/tSegDlg.h"
#include "platform/report/Fonts.h"
#include "platform/report/Preview.h"

namespace tavrin {

void RegisterCoreDialogs() {
    // Static because only its address is handed over: the object has to exist for as long as
    // reports can be previewed.
    static TQRMDIPreviewInterface preview;
    platform::report::setPreviewInterface(&preview);
    platform::report::installFontSubstitutes();
    RegisterStartupDialog("TYscDlgForm", [](QWidget* owner) { return new TYscDlgForm(owner); });
    RegisterStartupDialog("TMarkerDlgForm", [](QWidget* owner) { return new shared::TMarkerDlgForm(owner); });
    RegisterStartupDialog("TPatientDlgForm", [](QWidget* owner) { return new TPatientDlgForm(owner); });
    RegisterStartupDialog("TEdZoomDlgForm", [](QWidget* owner) { return new TEdZoomDlgForm(owner); });
    RegisterStartupDialog("TtSegDlgForm", [](QWidget* owner) { return new TtSegDlgForm(owner); });
    RegisterDataEditorWindow();
    RegisterStartupDialog("TDesktopForm", [](QWidget* owner) { return new TDesktopForm(owner); });
}

} // namespace tavrin
