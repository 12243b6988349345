#pragma once
// "Y Axis Scale": manual limits of the tachogram's value axis for RR and heart rate.
#include <QDialog>

class QCheckBox;
class QLabel;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TYscDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TYscDlgForm(QWidget* parent = nullptr);

    platform::ui::NumEdit* RRMaxEdit = nullptr;
    platform::ui::NumEdit* RRMinEdit = nullptr;
    platform::ui::NumEdit* HRMaxEdit = nullptr;
    platform::ui::NumEdit* HRMinEdit = nullptr;
    QCheckBox* AutoScaleBox = nullptr;

    // Enables the row of the display in force (1 RR, 2 HR); the other row and, while auto scale is
    // ticked, the current one too are greyed.
    void enableRows(int rriHrMode);

public slots:
    void OKBtnClick();

private:
    int mode_ = 1;
};

} // namespace tavrin
