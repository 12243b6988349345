#pragma once
// The Dyna-Vision file-information window: the file and record dates, version, channel count and
// rate, the selected channel's name, description and unit, and the patient data.
#include "fileprep/import/InfoForm.h"

namespace pramo {

class TDynaInfoForm : public TInfoForm {
    Q_OBJECT
public:
    explicit TDynaInfoForm(QWidget* parent = nullptr);
    // Column widths, read-only look and captions of the grids, scroll bars of the patient list.
    void FormCreate();
};

} // namespace pramo
