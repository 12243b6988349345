/*
 * Shows the header of a DSI Ponemah recording as title and value rows in a modal dialog built from
 * the general information form.
 */
#include "fileprep/import/DSIfi.h"

#include <QLabel>
#include <QTableWidget>

#include "platform/ui/Ui.h"

namespace pramo {

TDSIInfoForm::TDSIInfoForm(QWidget* parent) : TInfoForm(parent) {
    setObjectName("DSIInfoForm");
    setWindowTitle(platform::ui::fromAnsi("DSI-Ponemah\xAE File Information"));
    // One grid only: the header has no values per channel.
    Label1->hide();
    StringGrid2->hide();
    StringGrid1->setColumnWidth(1, 200);
}

void ShowDsiInformation(const TDsiHeader& header, const std::string& fileName, QWidget* parent) {
    // The form lives on the stack, which works because execDialog returns only after the dialog is
    // closed.
    TDSIInfoForm form(parent);
    form.fill(DsiInfo(header, fileName));
    platform::ui::execDialog(form);
}

} // namespace pramo
