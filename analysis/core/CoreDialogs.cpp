#include "analysis/core/CoreDialogs.h"

#include "analysis/core/NetScapePreview.h"
#include "analysis/core/Services.h"
#include "analysis/core/YscDlg.h"
#include "platform/report/Fonts.h"
#include "platform/report/Preview.h"

namespace tavrin {

void RegisterCoreDialogs() {
    static TQRMDIPreviewInterface preview;
    platform::report::setPreviewInterface(&preview);
    platform::report::installFontSubstitutes();
    RegisterStartupDialog("TYscDlgForm", [](QWidget* owner) { return new TYscDlgForm(owner); });
}

} // namespace tavrin
