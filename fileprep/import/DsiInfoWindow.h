#pragma once
// The DSI Ponemah raw reader's file-information window: the file name, one grid of the header's
// values and a memo with the user ID and the software-key text.
#include "fileprep/import/DsiRecord.h"
#include "fileprep/import/InfoForm.h"

namespace pramo {

class TDsiInfoWindow : public TInfoForm {
    Q_OBJECT
public:
    explicit TDsiInfoWindow(QWidget* parent = nullptr);
};

// Fills the window from the header and shows it modally.
void ShowDsiInformation(const TDsiHeader& header, const std::string& fileName, QWidget* parent);

} // namespace pramo
