#pragma once
// The Lomb periodogram window: the RR intervals of the selected beats at their own times, as the
// periodogram program add1 (beside the executable) computes them from the work input; the spectrum
// line, the smoothed line, the band areas, LombResults with ratios and the results grid. The
// numbers live in LombCalc.h; this window runs the program, moves data and draws.
#include <cstdint>
#include <string>

#include "analysis/spectral/LombCalc.h"
#include "analysis/spectral/SpectrumFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace tavrin {

// Display state (survives the window; Opcija restores it from the common options).
struct TLombState {
    bool ShowAreas = false, ShowLine = true, SmoothOn = false, ShowResults = false;
    int32_t SmoothIndex = 10;
    int AreaSource = 0;
    double NuLimit = 0.04;
};
inline TLombState LombState;
// The last spectrum read and the last drawing pass.
inline TLombSpectrum LombSpectrum;
inline TLombPass LombComputed;
inline std::string LombInputPath;
// The title's time texts of the last pass, for the exports.
inline std::string LombTimeFrom, LombTimeTo, LombDuration;
// False from the start of a creation until its first drawing pass; IzracunajLomb waits for it.
inline bool LombReady = false;

void RegisterLombWindow();
void ResetLombWindowState();

class TLombAnForm : public TSpectrumForm {
    Q_OBJECT
public:
    explicit TLombAnForm(TMainForm* owner, QWidget* parent = nullptr);

    // A run of the periodogram program is going on (commands greyed, closing refused).
    bool Running() const { return running_; }

    QComboBox* ComboCalc = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* LabelLFHF = nullptr;
    QLabel* LabelLFLFHF = nullptr;
    QLabel* LabelHFLFHF = nullptr;
    QLabel* LabelCCVLF = nullptr;
    QLabel* LabelCCVHF = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // amplitude autoscale
    QCheckBox* CheckYAuto = nullptr; // power autoscale
    QLabel* Panel16 = nullptr;       // "Wait, processing data ..."

public slots:
    void FormCreate();
    void Opcija() override;
    void NarisiFFT();
    void IzracunajLomb();
    void GrafAxe();
    void NarediNeVidno();
    void NarediVidno();
    void Amplitude1Click();
    void Power1Click();
    void Smoothing1Click();
    void sbNUClick();
    void Units1Click();
    void sbAreaPlotClick();
    void View2Click();
    void sbLinePlotClick();
    void sbSmootPlotClick();
    void Smooth1Click();
    void SpinEdit1Change();
    void SetIndex1Click();
    void ComboCalcChange();
    void Original1Click();
    void Smoothed1Click();
    void sbResultsClick();
    void Results1Click();
    void CheckBox2Click();
    void CheckYAutoClick();
    void YAxisScaleClick();
    void FileSaveAsItemClick() override;
    // The AR and FFT navigation: hides the main window's notice of the run, gives its Lomb button
    // back its normal colours and highlights its tachogram button, then navigates as the frame does.
    void LeaveForSpectrum(bool fft);

protected:
    void Recompute() override { NarisiFFT(); }
    // The autoregressive window's layouts, filled with the periodogram's results.
    void FillReportResults(platform::report::Report& report) override;
    double& NuLimit() override { return LombState.NuLimit; }
    void closeEvent(QCloseEvent* e) override;

private:
    void buildTools();
    void buildSide();
    void buildMenus();
    // Starts the program on LombInputPath and waits; false (after its message) when it failed.
    bool runProgram();
    void showNothing();
    void setPowerControls();
    bool nu() const;
    bool running_ = false;
    bool drawn_ = false; // the last pass had a spectrum
};

} // namespace tavrin
