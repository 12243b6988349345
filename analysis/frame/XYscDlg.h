#pragma once
// The two small axis-limit dialogs: "XY Axis Scale" (two rows of automatic box and limits, relabelled
// by its caller) and "X Axis Scale" (one row). They only hold values: the caller fills them, shows
// them and checks what it reads back. Each row's edits are greyed while its box is ticked.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TXYscDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TXYscDlgForm(QWidget* parent = nullptr);

    QLabel* Label5 = nullptr; // "Ratio"
    QLabel* Label6 = nullptr; // unit of the first row
    QLabel* Label7 = nullptr; // "CCV"
    QLabel* Label11 = nullptr; // "[%]"
    QCheckBox* CheckXAxisAuto = nullptr;
    QCheckBox* CheckYAxisAuto = nullptr;
    platform::ui::NumEdit* XminEdit = nullptr;
    platform::ui::NumEdit* XmaxEdit = nullptr;
    platform::ui::NumEdit* YminEdit = nullptr;
    platform::ui::NumEdit* YmaxEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    void FormCreate();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};

class TXscDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TXscDlgForm(QWidget* parent = nullptr);

    QCheckBox* CheckXAuto = nullptr;
    platform::ui::NumEdit* maxEdit = nullptr;
    platform::ui::NumEdit* minEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    void FormCreate();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};

// The start-up instances, or nullptr before the start-up dialogs are created.
TXYscDlgForm* XYscDlgForm();
TXscDlgForm* XscDlgForm();
// Registers both dialogs with the start-up table (the CZF and time-frequency windows use them).
void RegisterAxisScaleDialogs();

} // namespace tavrin
