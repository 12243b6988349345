#pragma once
// "Set Class Interval": the class interval of the histogram, 0.1 to 100 (ms or bpm). Created once at
// start-up and reused.
#include <QDialog>

class QLabel;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TBarDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TBarDlgForm(QWidget* parent = nullptr);

    platform::ui::NumEdit* BarEdit = nullptr; // the interval, 4 decimals
    QLabel* Label3 = nullptr;                 // "Width (ms)" or "Width (bpm)"
    QLabel* Label1 = nullptr;                 // "* Standard=7.8125"
    QPushButton* OKButton = nullptr;          // modal result 1
    QPushButton* CancelButton = nullptr;      // modal result 2

public slots:
    void BarEditInvalidEntry();
    // OK: the entry must pass; a refused one keeps the dialog open.
    void OKButtonClick();
    // Cancel and closing the dialog give modal result 2.
    void reject() override;
};

// The start-up instance, or nullptr before the start-up dialogs are created.
TBarDlgForm* BarDlgForm();

} // namespace tavrin
