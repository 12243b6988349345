#pragma once
// The autoregressive spectrum window: Burg's model of the largest power-of-two run of the resampled
// selection, its PSD on the grid of ARPointsPerHz, the band areas, ARResults with ratios and the
// results grid. The numbers live in ARCalc.h; this window moves data and draws.
#include <cstdint>
#include <string>

#include "analysis/spectral/ARCalc.h"
#include "analysis/spectral/SpectrumFrame.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace tavrin {

// Display state (survives the window; Opcija restores it from the common options).
struct TARState {
    bool ShowAreas = false, ShowResults = false;
    int32_t ModelOrder = 10;
    double NuLimit = 0.04;
};
inline TARState ARState;
// The last model, grid and pass, for the exports and reports.
inline TARModel ARModel;
inline TARGrid ARGridComputed;
inline TARPass ARComputed;
inline int32_t ARSampleCount = 0;
inline double ARSampleMean = 0;
inline std::string ARTimeFrom, ARTimeTo, ARDuration;

void RegisterARWindow();
void ResetARWindowState();

class TARAnForm : public TSpectrumForm {
    Q_OBJECT
public:
    explicit TARAnForm(TMainForm* owner, QWidget* parent = nullptr);

    QSpinBox* SpinEdit1 = nullptr;
    QLabel* LabelLFHF = nullptr;
    QLabel* LabelLFLFHF = nullptr;
    QLabel* LabelHFLFHF = nullptr;
    QLabel* LabelCCVLF = nullptr;
    QLabel* LabelCCVHF = nullptr;
    QCheckBox* CheckYAuto = nullptr;

public slots:
    void FormCreate();
    void Opcija() override;
    void NarisiFFT();
    void GrafAxe();
    void SpinEdit1Change();
    void SeyIndex1Click();
    void sbNUClick();
    void Units1Click();
    void sbAreaPlotClick();
    void View2Click();
    void sbResultsClick();
    void Results1Click();
    void CheckYAutoClick();
    void YAxisScaleClick();
    void FileSaveAsItemClick() override;

protected:
    void Recompute() override { NarisiFFT(); }
    void FillReportResults(platform::report::Report& report) override;
    double& NuLimit() override { return ARState.NuLimit; }

private:
    void buildTools();
    void buildSide();
    void buildMenus();
    bool nu() const;
};

} // namespace tavrin
