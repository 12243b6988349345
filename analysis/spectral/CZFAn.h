#pragma once
// The CZF window: the variogram of the selection's beats drawn against lag frequencies, its sums over
// the fixed VLF, LF and HF limits in CZFResults with shares, n.u. and ratios, the FFT/CZF ratios
// when an FFT spectrum was computed before the window opened, the two text exports, the report and
// the link to the document on the method. The numbers live in CZFCalc.h; this window moves data
// and draws.
#include <cstdint>
#include <string>

#include "analysis/spectral/CZFCalc.h"
#include "analysis/spectral/SpectrumFrame.h"

class QCheckBox;
class QFrame;
class QLabel;

namespace tavrin {

// Display state (survives the window; Opcija restores it from the common options).
struct TCZFState {
    bool ShowAreas = false, ShowResults = false, Grid = false;
    int32_t LineWidth = 1;
};
inline TCZFState CZFState;
// The last variogram, for the chart, the cursor, the exports and the report.
inline TCZFVariogram CZFComputed;
// Enough beats for the bands: the output commands follow it.
inline bool CZFPrintable = false;
inline std::string CZFTimeFrom, CZFTimeTo, CZFDuration;

void RegisterCZFWindow();
void ResetCZFWindowState();

class TCZFanForm : public TSpectrumForm {
    Q_OBJECT
public:
    explicit TCZFanForm(TMainForm* owner, QWidget* parent = nullptr);

    // Read-outs of the side panel: VLF, LF, HF, total (ms*ms); VLF, LF, HF (%); LF, HF (n.u.);
    // LF/HF; VLF/(LF+HF).
    QLabel *Label15 = nullptr, *Label17 = nullptr, *Label19 = nullptr, *Label21 = nullptr;
    QLabel *Label23 = nullptr, *Label6 = nullptr, *Label9 = nullptr;
    QLabel *Label25 = nullptr, *Label27 = nullptr, *Label29 = nullptr, *Label3 = nullptr;
    // The bottom panel: FFT/CZF ratios, or the two notes saying they cannot be given; the link.
    QFrame* Panel9 = nullptr;
    QLabel *LabelV = nullptr, *LabelL = nullptr, *LabelH = nullptr;
    QLabel *LabelVLH = nullptr, *LabelVLH2 = nullptr;
    QLabel* mxLinkLabel1 = nullptr;
    // "The number of R-R intervals is not sufficient." over the chart.
    QFrame* Panel8 = nullptr;
    QCheckBox* CheckYAuto = nullptr;

public slots:
    void FormCreate();
    void FormResize();
    void Opcija() override;
    void IzracunajCZF();
    void NarisiCZF();
    void GrafAxe();
    void YAxisScaleClick();
    void CheckYAutoClick();
    void Grid1Click();
    void sbAreaPlotClick();
    void View2Click();
    void AreaLimitsClick();
    void FileSaveAsItemClick() override;
    void mxLinkLabel2Click();
    void ChartCZFMouseMove(QPoint pixel);

protected:
    void Recompute() override { NarisiCZF(); }
    double& NuLimit() override { return nuLimit_; }
    void FillReportResults(platform::report::Report& report) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTools();
    void buildSide();
    void buildBottom();
    void buildMenus();
    void setOutputCommands(bool on);
    double nuLimit_ = 0; // no n.u. line here; the frame asks for one
};

} // namespace tavrin
