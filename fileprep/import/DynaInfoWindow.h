#pragma once
// The Dyna-Vision file-information window: the file and record dates, version, channel count and
// rate, the selected channel's name, description and unit, and the patient data.
#include "fileprep/import/InfoForm.h"

namespace pramo {

class TDynaInfoWindow : public TInfoForm {
    Q_OBJECT
public:
    explicit TDynaInfoWindow(QWidget* parent = nullptr);
    // Column widths and read-only look of the grids, scroll bars of the patient list.
    void FormCreate();
    // The page, with the grids sized to show every row whole.
    void fillPage(const TInfoPage& page);

private:
    void fitGrids();
};

} // namespace pramo
