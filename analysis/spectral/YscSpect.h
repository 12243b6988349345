#pragma once
// The FFT window's axis-scale dialog: automatic boxes and limits of the amplitude, RMS and power
// spectra (absolute and n.u.) and of the frequency axis. Made once at start-up; the window fills
// it, shows it and checks what it returns (FFTAnState.h).
#include <QDialog>

#include "analysis/spectral/FFTAnState.h"

class QCheckBox;
class QGridLayout;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TYscSpectForm : public QDialog {
    Q_OBJECT
public:
    explicit TYscSpectForm(QWidget* parent = nullptr);

    QCheckBox* CheckAYAuto = nullptr;
    QCheckBox* CheckRYauto = nullptr;
    QCheckBox* CheckPYAuto = nullptr;
    QCheckBox* CheckXauto = nullptr;
    platform::ui::NumEdit *AminEdit = nullptr, *AmaxEdit = nullptr, *NUAminEdit = nullptr, *NUAmaxEdit = nullptr;
    platform::ui::NumEdit *RminEdit = nullptr, *RmaxEdit = nullptr, *NURminEdit = nullptr, *NURmaxEdit = nullptr;
    platform::ui::NumEdit *PminEdit = nullptr, *PmaxEdit = nullptr, *NUPminEdit = nullptr, *NUPmaxEdit = nullptr;
    platform::ui::NumEdit *minEdit = nullptr, *maxEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void Fill(const TFFTAxisEntries& e);
    // An automatic row's edit that holds no number gives back the value it was filled with.
    TFFTAxisEntries Read() const;

public slots:
    // Each pair of edits is enabled exactly when its panel's automatic box is not checked.
    void FormCreate();
    void minEditInvalidEntry();
    void maxEditInvalidEntry();
    void OKBtnClick();
    void reject() override;

private:
    TFFTAxisEntries filled_;
};

TYscSpectForm* YscSpectForm();

// The grid the spectrum windows' axis-scale dialogs share: the heading row "SPECTRAL DENSITY",
// "Automatic", "Minimum", "Maximum", then one panel per axis (caption, unit, automatic box, minimum
// and maximum edits of at most 10 characters up to 100,000,000, optionally an "[n.u.]" pair without
// decimals), then OK and Cancel.
class AxisScaleGrid {
public:
    explicit AxisScaleGrid(QDialog* dialog);
    struct Names {
        const char *box, *min, *max, *nuMin = nullptr, *nuMax = nullptr;
    };
    // The panel's box; its edits go to mn and mx (and nuMn, nuMx when the names have them).
    QCheckBox* panel(const char* caption, const char* unit, const Names& names, int decimals, platform::ui::NumEdit*& mn,
                     platform::ui::NumEdit*& mx, platform::ui::NumEdit** nuMn = nullptr,
                     platform::ui::NumEdit** nuMx = nullptr);
    void buttons(QPushButton*& ok, QPushButton*& cancel);

private:
    platform::ui::NumEdit* edit(const char* name, int decimals);
    QDialog* dialog_;
    QGridLayout* grid_;
    int row_ = 1;
};

} // namespace tavrin
