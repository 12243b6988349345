#pragma once
// What the main window sets and reads of the long-term edition's "Set Time Segment" dialog. The
// dialog itself belongs to the time-frequency analysis, which the core cannot see; it registers
// its instance under "TtSegFFTDlgForm" and fills these members.
#include <QDialog>

class QCheckBox;
class QLabel;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TUpDown;

class TtSegFFTDlgBase : public QDialog {
    Q_OBJECT
public:
    // Overlap position 0..99: 100 minus the distance between segment starts in percent.
    TUpDown* UpDown2 = nullptr;
    // Segment length in whole seconds; the caller sets its limits.
    platform::ui::NumEdit* tSegEdit = nullptr;
    // Number of segments.
    QLabel* LabelNS = nullptr;
    // Overlapping on or off.
    QCheckBox* CheckOL = nullptr;
    // FFT points per segment, kept up to date by the dialog.
    QLabel* LabelFFTdp = nullptr;

protected:
    explicit TtSegFFTDlgBase(QWidget* parent = nullptr) : QDialog(parent) {}
};

} // namespace tavrin
