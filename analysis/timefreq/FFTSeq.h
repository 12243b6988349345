#pragma once
// The time-frequency window: the spectra of the selection's time segments (FFTSeqCalc.h) shown as
// band power, stacked power, spectral results (LF/HF, shares, CCV) and per-segment Poincare lines
// over time, with a small tachogram strip, one settings panel per presentation, the option table
// (FFTSeqOptions.h) and the navigation to the other views. The spectrum views (waterfall, surface,
// contour, FSDmax, 3-D Poincare) receive their data as the holders of FFTSeqViews.h and draw
// them in their frames. The window moves data and draws.
// The members are spread by seam: FFTSeq.cpp the wiring, FFTSeqControls.cpp the panels and their
// handlers, FFTSeqDraw.cpp the pipeline run and the presentations, FFTSeqSettings.cpp the options
// and colours.
#include <array>
#include <map>
#include <string>

#include <QColor>

#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timefreq/FFTSeqCalc.h"
#include "analysis/timefreq/FFTSeqSeries.h"
#include "analysis/timefreq/FFTSeqViews.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace platform::chart {
class WaterfallView;
class SurfaceView;
class ContourView;
}

namespace shared {
class TRadioGroup;
}

namespace tavrin {

class TUpDown;
class TFFTSeqControls;
class TFFTSeqOutput;

// The presentations (FFTSeqGraph).
enum TFFTSeqGraph : int {
    gtNone,
    gtWaterfall,
    gtSurface,
    gtContour,
    gtFSDmax,
    gtPower,
    gtStackedPower,
    gtSpectralResults,
    gtGrouped,
    gtPoincare,
    gtPoincare3D
};

// State of the window's unit: it outlives the window and is set anew by the next creation.
inline int FFTSeqSpectrumType = 3; // 1 amplitude, 2 RMS, 3 power
inline int FFTSeqWindow = 0;       // 0..11 in the window list
inline bool FFTSeqSmoothing = false;
inline int32_t FFTSeqSmoothIndex = 12;
inline double FFTSeqNuLowLimit = 0;
inline int32_t FFTSeqFirstSegment = 0;
inline bool FFTSeqReady = false;
inline double FFTSeqDepthMin = 0, FFTSeqDepthMax = 0;
inline bool FFTSeqShowSegments = true;
inline TFFTSeqScales FFTSeqScales;

// Registers the window for AnalysisKind::FFTSequence.
void RegisterFFTSeqWindow();
// True for the presentations the window draws.
bool FFTSeqGraphAvailable(int graph);

class TFFTseqForm : public TAnalysisForm {
    Q_OBJECT
    friend class TFFTSeqControls;
    friend class TFFTSeqOutput;

public:
    explicit TFFTseqForm(TMainForm* owner, QWidget* parent = nullptr);
    // False when the statistics of the selection were refused: the window does not open.
    bool Created() const { return created_; }

    // The charts by presentation (FFTSeqChartTable): 2-D charts, the spectrum views' frames.
    platform::chart::Chart *ChartRRI = nullptr, *ChartPower = nullptr, *ChartArea = nullptr,
                           *ChartLFHF = nullptr, *ChartPc = nullptr;
    QFrame *Chartwf = nullptr, *Chartsur = nullptr, *ChartCon1 = nullptr, *ChartCon2 = nullptr,
           *ChartPC3D = nullptr;
    QWidget* FFTSeqChartTable[11] = {};

    // What the spectrum views are given.
    TWaterfallView WaterfallView;
    TSurfaceView SurfaceView;
    TContourView ContourView;
    TFSDmaxView FSDmaxView;
    TPoincare3DView Poincare3DView;
    // The last run of the pipeline (its rows of segments without beats hold NaN) and the last
    // presentation data.
    TSegmentRun Run;
    // The segment statistics when they are of the run's segmentation, else nullptr.
    const TSegmentStats* RunStats() const;
    TFFTSeqSeriesData SeriesData;
    TFFTSeqAxes Axes;

    // Controls by their names (CheckBox25, UpDown14, ComboG1, ButtonColor23 ...).
    // Its own buttons first (SpeedLT, Panel3), then the frame's.
    QToolButton* button(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    TUpDown* upDown(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    QWidget* control(const QString& name) const;
    shared::TRadioGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QLabel* label(const QString& name) const;
    // Colour of an option-set colour key ("Series9", "ChartPower.Wall" ...), as the window shows it.
    int32_t colourOf(const std::string& key) const;
    void setColour(const std::string& key, int32_t value);

public slots:
    void FormCreate();
    void Velikost();
    void SeqFFT();
    void PripraviFFT(int32_t points, int32_t start);
    void IzracunajFFT(int32_t segment);
    void Data2Series();
    void GrafAxe();
    void Graf567Axe();
    void SerijeChartiPaneli();
    void Opcija() override;
    void ShraniNastavitve();
    // Presentations.
    void sbWFClick();
    void sbSurClick();
    void sbCon1Click();
    void sbCon2Click();
    void sbPowerClick();
    void sbAreaClick();
    void sbLFHFClick();
    void sb4grClick();
    void sbPCClick();
    void sbPC3DClick();
    void ShowGraph(int graph); // the presentation's button down, then its handler
    // Settings of Panel3 and the Poincare panel.
    void sbAClick();
    void sbPClick();
    void sbsmootPlotClick();
    void Edit14Change();
    void ComboBox1Change();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void cbprcClick();
    void ComboGChange(int box); // ComboG1Change .. ComboG4Change (box 1..4)
    // Tachogram strip.
    void sbRRClick();
    void NarisiSegmente();
    void SegmentsClick(const QString& box); // CheckBox69Click .. CheckBox72Click
    // Leaving.
    void ExitClick();
    void sbStatClick();
    void sbResClick();
    void ColourButtonClick(const QString& button);

protected:
    platform::chart::Chart* MainChart() const override;
    void OptionsChanged() override;
    void LeavingWindow(LeaveReason reason) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The control of that name as a W; controlAs throws when it is missing or of another kind,
    // controlIf answers nullptr (the option rows name controls of several kinds).
    template <class W> W* controlAs(const QString& name) const;
    template <class W> W* controlIf(const QString& name) const;
    void buildCharts(QWidget* area);
    void buildPanels(QWidget* left);
    void buildPanel3(QWidget* right);
    void buildMenus();
    QToolButton* addGraphButton(QWidget* row, const QString& name, const QString& text, const QString& hint);
    QCheckBox* addCheck(QWidget* panel, const QString& name, const QString& caption, bool checked = true);
    TUpDown* addUpDown(QWidget* panel, const QString& name, const QString& caption, int min, int max,
                       int pos);
    void addColourButton(QWidget* panel, const QString& name, const QString& caption, const std::string& key);
    void checkClicked(const QString& name);
    void colourButtonStates();
    void applyColours();
    void applyLineStyles();
    void presentationFrame(int graph, const char* caption);
    void fillStrip();
    void fillViews();
    void fillViewSettings();
    void drawViews();
    void viewFrame(int graph);
    int graphOfButton() const;

    std::map<QString, QWidget*> controls_;
    std::map<QString, std::string> colourButtons_; // button -> colour key
    std::map<std::string, int32_t> colours_;
    QWidget* chartArea_ = nullptr;
    std::map<int, QFrame*> panels_; // settings panel by presentation
    QButtonGroup* graphGroup_ = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* PanelG = nullptr;
    QFrame* Panel1 = nullptr;
    QLineEdit* Edit14 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    TSegmentAnalyser analyser_;
    bool applying_ = false;
    bool inUnits_ = false, unitsRan_ = false;
    bool created_ = false;
    QColor stripGrid_;

public:
    // The spectrum views inside Chartwf, Chartsur, ChartCon1 and ChartCon2.
    platform::chart::WaterfallView* WaterfallChart = nullptr;
    platform::chart::SurfaceView* SurfaceChart = nullptr;
    platform::chart::ContourView *ContourChart = nullptr, *FSDmaxChart = nullptr;
    // Axis Scales, Frequency Bands, the animations and the panels' redraws (FFTSeqControls.h).
    TFFTSeqControls* Controls = nullptr;
    // Save Graph, Copy, Print Slide, Printer Setup, Print and Print Preview (FFTSeqOutput.h).
    TFFTSeqOutput* Output = nullptr;
};

} // namespace tavrin
