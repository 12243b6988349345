#pragma once
// "Set Time Segment" of the long-term edition: segment length, FFT points per segment and the
// overlap of consecutive segments. Its handlers already show the effect in the main window.
#include "analysis/core/tSegFFTDlgBase.h"

class QFrame;

namespace tavrin {

class TtSegFFTDlgForm : public TtSegFFTDlgBase {
    Q_OBJECT
public:
    explicit TtSegFFTDlgForm(QWidget* parent = nullptr);

    // Exponent n of the FFT points 2 * 2^n.
    TUpDown* UpDown1 = nullptr;
    QLabel* Label6 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* LabelOL = nullptr;
    QLabel* Label7 = nullptr;

public slots:
    void FormCreate() {}
    void tsegEditChange();
    void UpDown1Click();
    void UpDown2Click();
    void CheckOLClick();
    void OKBtnClick();

private:
    int segmentLength() const;
};

} // namespace tavrin
