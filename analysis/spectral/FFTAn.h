#pragma once
// The FFT spectrum window: the evenly resampled RR series of the selection through the FFT spectrum
// component, drawn as bars and/or a line, optionally smoothed, with the five bands shaded; band
// powers (absolute and n.u.), peaks, ratios and CCV in FFTResults and FFTBandArea; the results
// grid, the axis scaling, the text exports and the report. The computation lives in FFTAnCalc.h,
// the state in FFTAnState.h; this window moves data and draws.
#include <string>

#include "analysis/core/SignalAnalysis.h"
#include "analysis/frame/FFTAnCalc.h"
#include "analysis/spectral/FFTAnState.h"
#include "analysis/spectral/SpectrumFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;

namespace tavrin {

// The window's state, kept for the run (one FFT window at a time) and re-read by Opcija.
inline TFFTState FFTState;
inline int32_t FFTSampleCount = 0;
inline int32_t FFTSampleFactor = 1;
// The last computation: spacing, lines, span, extremes, divisors and the title's time texts.
inline TFFTComputeResult FFTComputed;
inline std::string FFTTimeFrom, FFTTimeTo, FFTDuration;

// Registers the window for AnalysisKind::FFT and the dialogs it uses with the start-up dialogs.
void RegisterFFTWindow();
// The window's state back to its start-of-run values (tests use it between cases).
void ResetFFTWindowState();

class TFFTAnForm : public TSpectrumForm {
    Q_OBJECT
public:
    explicit TFFTAnForm(TMainForm* owner, QWidget* parent = nullptr);

    TSpectrumPoint SpectrumPoint1;
    TFFTAnalysis FFTAnalysis1;

    QComboBox* ComboBox1 = nullptr; // window function
    QComboBox* ComboCalc = nullptr; // area source
    QSpinBox* SpinEdit1 = nullptr;  // smoothing index
    QLabel* LabelLFHF = nullptr;
    QLabel* Label18 = nullptr; // LF/(LF+HF)
    QLabel* Label17 = nullptr; // HF/(LF+HF)
    QLabel* LabelCCVLF = nullptr;
    QLabel* LabelCCVHF = nullptr;
    QFrame* Panel10 = nullptr; // CCVLF
    QCheckBox* CheckBox2 = nullptr;  // amplitude autoscale
    QCheckBox* CheckBox1 = nullptr;  // RMS autoscale
    QCheckBox* CheckYAuto = nullptr; // power autoscale
    QMenu* LogType1 = nullptr;       // FFT > "&Log. Type"
    QMenu* LogSpan1 = nullptr;       // FFT > "Log. &Span"

public slots:
    void FormCreate();
    void Opcija() override;
    void NarisiFFT();
    void GrafAxe();
    void sbAClick();
    void sbRClick();
    void sbPClick();
    void WindowClick(int index); // W0Click .. w11Click
    void ComboBox1Change();
    void sbLinClick();
    void sbLogClick();
    void sbRelClick();
    void sbAbsClick();
    void LogSpanClick(int span); // N601Click .. N1501Click
    void sbNUClick();
    void Units1Click();
    void sbBarPlotClick();
    void sbLinePlotClick();
    void Bar1Click();
    void Line1Click();
    void Both1Click();
    void None1Click();
    void sbsmootPlotClick();
    void Smooth1Click();
    void SpinEdit1Change();
    void SeyIndex1Click();
    void sbAreaPlotClick();
    void View2Click();
    void ComboCalcChange();
    void Original1Click();
    void Smoothed1Click();
    void sbResClick();
    void Results1Click();
    void CheckBox2Click();
    void CheckBox1Click();
    void CheckYAutoClick();
    void YAxisScaleClick();
    void FileSaveAsItemClick() override;

protected:
    void Recompute() override { NarisiFFT(); }
    double& NuLimit() override { return FFTState.NuLimit; }
    void FillReportResults(platform::report::Report& report) override;

private:
    void buildTools();
    void buildSide();
    void buildMenus();
    void showResultsGrid();
    bool nuInForce() const;
};

} // namespace tavrin
