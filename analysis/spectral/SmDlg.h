#pragma once
// The one-number dialog (caption "Model Order", label "Order", 1..100): the autoregressive window's
// model order; the FFT and Lomb windows retitle it for their smoothing index. Made once at start-up.
#include <QDialog>

class QLabel;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TSmDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TSmDlgForm(QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;
    platform::ui::NumEdit* IndexEdit = nullptr; // 0 decimals, 1..100
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    void EditInvalidEntry();
    void OKBtnClick();
    void reject() override;
};

TSmDlgForm* SmDlgForm();

} // namespace tavrin
