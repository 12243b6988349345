#pragma once
// The FFT window's axis-scale dialog: automatic boxes and limits of the amplitude, RMS and power
// spectra (absolute and n.u.) and of the frequency axis. Made once at start-up; the window fills
// it, shows it and checks what it returns (FFTAnState.h).
#include <QDialog>

#include "analysis/spectral/FFTAnState.h"

class QCheckBox;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TYscSpectForm : public QDialog {
    Q_OBJECT
public:
    explicit TYscSpectForm(QWidget* parent = nullptr);

    QCheckBox* CheckAYAuto = nullptr;
    QCheckBox* CheckRYauto = nullptr;
    QCheckBox* CheckPYAuto = nullptr;
    QCheckBox* CheckXauto = nullptr;
    platform::ui::NumEdit *AminEdit = nullptr, *AmaxEdit = nullptr, *NUAminEdit = nullptr, *NUAmaxEdit = nullptr;
    platform::ui::NumEdit *RminEdit = nullptr, *RmaxEdit = nullptr, *NURminEdit = nullptr, *NURmaxEdit = nullptr;
    platform::ui::NumEdit *PminEdit = nullptr, *PmaxEdit = nullptr, *NUPminEdit = nullptr, *NUPmaxEdit = nullptr;
    platform::ui::NumEdit *minEdit = nullptr, *maxEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void Fill(const TFFTAxisEntries& e);
    TFFTAxisEntries Read() const;

public slots:
    // Each pair of edits is enabled exactly when its panel's automatic box is not checked.
    void FormCreate();
    void minEditInvalidEntry();
    void maxEditInvalidEntry();
    void OKBtnClick();
    void reject() override;
};

TYscSpectForm* YscSpectForm();

} // namespace tavrin
