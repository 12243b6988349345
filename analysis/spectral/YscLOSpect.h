#pragma once
// The Lomb window's axis-scale dialog: automatic boxes and limits of the amplitude and power spectra
// (absolute and n.u.) and of the frequency axis. One instance, made at its first use; the window
// fills it, shows it and checks what it returns (LombCalc.h).
#include <QDialog>

#include "analysis/spectral/LombCalc.h"

class QCheckBox;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TYscLOSpectForm : public QDialog {
    Q_OBJECT
public:
    explicit TYscLOSpectForm(QWidget* parent = nullptr);

    QCheckBox* CheckAYAuto = nullptr;
    QCheckBox* CheckPYAuto = nullptr;
    QCheckBox* CheckXauto = nullptr;
    platform::ui::NumEdit *AminEdit = nullptr, *AmaxEdit = nullptr, *NUAminEdit = nullptr, *NUAmaxEdit = nullptr;
    platform::ui::NumEdit *PminEdit = nullptr, *PmaxEdit = nullptr, *NUPminEdit = nullptr, *NUPmaxEdit = nullptr;
    platform::ui::NumEdit *minEdit = nullptr, *maxEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void Fill(const TLombAxisEntries& e);
    // An automatic row's edit that holds no number gives back the value it was filled with.
    TLombAxisEntries Read() const;

public slots:
    // Each pair of edits is enabled exactly when its automatic box is not checked.
    void FormCreate();
    void OKBtnClick();
    void reject() override;

private:
    TLombAxisEntries filled_;
};

// The single instance, made at the first call.
TYscLOSpectForm* YscLOSpectForm();

} // namespace tavrin
