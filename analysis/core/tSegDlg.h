#pragma once
// "Set Time Segment" of the short-term editions: the segment length in whole seconds.
#include <QDialog>

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TtSegDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TtSegDlgForm(QWidget* parent = nullptr);

    // "Time (s)", 1 .. 10000.
    platform::ui::NumEdit* tsegEdit = nullptr;

public slots:
    void OKBtnClick();
    void tsegEditInvalidEntry();
};

} // namespace tavrin
