#pragma once
// "Decimal Places": the decimals of the statistics texts, basic and extended, 0..10 each. Created
// once at start-up and reused.
#include <QDialog>

class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TStatDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TStatDlgForm(QWidget* parent = nullptr);

    platform::ui::NumEdit* stdec1Edit = nullptr; // basic parameters
    platform::ui::NumEdit* stdec2Edit = nullptr; // extended parameters
    QPushButton* OKButton = nullptr;             // modal result 1
    QPushButton* CancelButton = nullptr;         // modal result 2

public slots:
    void stDec1InvalidEntry();
    void stDec2InvalidEntry();
    // OK: both entries must pass; a refused one keeps the dialog open.
    void OKButtonClick();
    // Cancel and closing the dialog give modal result 2.
    void reject() override;
};

// The start-up instance, or nullptr before the start-up dialogs are created.
TStatDlgForm* StatDlgForm();

} // namespace tavrin
