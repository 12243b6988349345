#pragma once
// "Chart Editor": the settings of a window graph a user most often changes — the axis titles, the
// value-axis range (automatic or fixed) and the grid. The full chart editor of the chart library has
// no counterpart here; this dialog covers its everyday use.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform::chart {
class Chart;
}
namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TChartEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TChartEditorForm(platform::chart::Chart& chart, QWidget* parent = nullptr);

    QLineEdit* LeftTitleEdit = nullptr;
    QLineEdit* BottomTitleEdit = nullptr;
    QCheckBox* LeftAutoBox = nullptr;
    platform::ui::NumEdit* LeftMinEdit = nullptr;
    platform::ui::NumEdit* LeftMaxEdit = nullptr;
    QCheckBox* GridBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    // Checks the range and applies the settings to the chart; a refused entry keeps the dialog open.
    void OKButtonClick();

private:
    platform::chart::Chart& chart_;
};

} // namespace tavrin
