#pragma once
// The preferences dialog: colours of the RR and ECG charts in the active option set (previewed on
// the main window while the dialog is open), the R-wave detector's constants, the RRI folder and the
// general switches, and the limits of the ECG band-pass filter.
#include <map>

#include <QDialog>

#include "shared/OptionControls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform::ui {
class NumEdit;
}

namespace pramo {

// Detector defaults of the "Default" button: NN, R, RR, Time2, No2, Scale.
struct TDetectorDefaults {
    int nn, r, rr, time2, no2;
    double scale;
};
TDetectorDefaults DetectorDefaults(int recordingFormat, bool smallAnimal);

// The refusal of a band-pass filter whose low limit is not below its high limit.
inline constexpr const char* kReversedFilterLimits =
    "Invalid Low Frequency entry!\n(The low frequency must be below the high frequency)";

class TDesktopForm : public QDialog {
    Q_OBJECT
public:
    explicit TDesktopForm(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Advanced ..."
    QPushButton* ButtonDef = nullptr;
    QCheckBox* RRIGraphBox = nullptr;
    QLineEdit* RRDirEdit = nullptr;
    QPushButton* ResultsDirButton = nullptr;
    QLineEdit* eecgext = nullptr;
    QLineEdit* TXTextEdit = nullptr;
    QCheckBox* CheckBoxRRIpath = nullptr;
    QCheckBox* CheckBoxLzero = nullptr;
    QCheckBox* CheckBoxRriline = nullptr;
    shared::TRadioGroup* RadioGroup2 = nullptr; // "Autosave RR File on Exit"
    shared::TRadioGroup* RadioGroup3 = nullptr; // "Save Settings on Exit"
    platform::ui::NumEdit* fBPlEdit = nullptr;
    platform::ui::NumEdit* fBPhEdit = nullptr;

    shared::TColorSwatch* swatch(const QString& name) const;
    QPushButton* colorButton(const QString& name) const;
    QCheckBox* checkBox(const QString& name) const;
    QComboBox* comboBox(const QString& name) const;
    platform::ui::NumEdit* nEdit(int n) const; // NEdit1 .. NEdit6

public slots:
    // Activation: runs before every showing.
    void FormCreate();
    void ButtonOKClick();
    void InicializirajCl();
    void SpeedButton1Click();
    void ButtonDefClick();
    void CheckBoxRRIpathClick();
    void ResultsDirButton1Click();
    void FilterCheckBoxClick();
    // The colour button of a swatch: the colour dialog on the swatch's colour, then the preview.
    void ColorButtonClick(const QString& swatchName);
    // Shows the RR and ECG page's colours and switches on the main window's charts.
    void Preview();

private:
    void addColor(QWidget* page, int row, int col, const QString& button, const QString& caption,
                  const QString& swatchName);
    std::map<QString, shared::TColorSwatch*> swatches_;
    std::map<QString, QPushButton*> colorButtons_;
    std::map<QString, QCheckBox*> checks_;
    std::map<QString, QComboBox*> combos_;
    std::map<int, platform::ui::NumEdit*> nedits_;
};

} // namespace pramo
