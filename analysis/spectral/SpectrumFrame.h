#pragma once
// The frame the spectrum windows (FFT, autoregressive, Lomb, CZF) share on top of TAnalysisForm:
// the spectrum chart filling the window, the side panel (the window's own controls first, then
// "Cursor Position" with the read-outs Spec. Density, Smoothed and Frequency, then the window's
// autoscale boxes), the cross-hair (vertical line only), the draggable results grid whose place is
// kept in two common options, Graph > Grid (CO 38), Area > Set Limits through the band-limit
// procedure with the window's message table, Preferences on the window's page with a redraw
// whatever the answer, the small tachogram over the analysed samples for the report, the report
// (layout, chart copy) and the band-spectrum export.
//
// A window derives from TSpectrumForm, passes its TSpectrumFrameConfig (with its report layout),
// adds its controls to sidePanel() (before the cursor read-outs) and its menus with
// addTopMenu(.., menu("Analyse1")), implements Recompute() (its drawing routine), NuLimit() and
// FillReportResults(), and hands the read-outs its computed spectrum with SetReadout() after every
// computation.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/BandLimits.h"
#include "analysis/frame/AnalysisFrame.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace tavrin {

// Option numbers of a spectrum chart's colours (elements of the active option set).
struct TChartColourOptions {
    int gradientOn, gradientStart, direction; // gradient when option gradientOn is 1, to the back colour
    int back, wall, wallTransparent;          // chart and plot background; plot see-through when 1
    int grid, axis, title;
    int foot = -1; // colour of the foot line; -1 keeps black
};

struct TBandResults;
struct TSpectrumExportHead;

struct TSpectrumFrameConfig {
    std::string chartName = "ChartFFT";
    std::string gridName = "FFTStringGrid";
    int gridLeftOption = 89, gridTopOption = 90; // where the results grid was dropped
    double nuScale = 100000;                     // CO 71 = Round(n.u. limit * nuScale)
    TBandMessages bandMessages = FFTBandMessages();
    bool smoothKeptOutside = false; // outside the plot "Smoothed" keeps its text
    // The window's report layout for a paper size.
    platform::report::Report (*reportLayout)(platform::report::PaperSize) = nullptr;
};

// What the read-outs show: the drawn spectrum values (lines 0..L-1) and the smoothed curve
// (lines k..L-1-k), both in the drawn units.
struct TSpectrumReadout {
    std::vector<double> values;
    std::vector<double> smooth;
    int32_t lines = 0;
    double span = 0, startFrequency = 0;
    int32_t smoothIndex = 1;
    bool spectrumShown = true; // bars or line drawn
    bool smoothShown = false;
};
// The texts of the three read-outs at frequency f ("0" outside the plot is the caller's).
struct TReadoutTexts {
    std::string frequency, spectrum, smooth;
};
TReadoutTexts SpectrumReadoutAt(const TSpectrumReadout& r, double f);

class TSpectrumForm : public TAnalysisForm {
    Q_OBJECT
public:
    TSpectrumForm(TMainForm* owner, TFrameConfig config, TSpectrumFrameConfig spectrum, QWidget* parent = nullptr);

    // False when the window could not be opened; it is then deleted unshown.
    bool Created() const { return created_; }

    platform::chart::Chart* ChartFFT = nullptr;
    QFrame* Panel3 = nullptr; // side panel
    QLabel* SpectrumLabel = nullptr;
    QLabel* SmoothLabel = nullptr;
    QLabel* freqLabel = nullptr;
    QLabel* SpectrumCaption = nullptr; // "Spec. Density"
    QLabel* SmoothCaption = nullptr;   // "Smoothed"
    QLabel* FreqCaption = nullptr;     // "Frequency"
    QLabel* CursorCaption = nullptr;   // "Cursor Position"
    QTableWidget* ResultsGrid = nullptr;

    // The window's own controls go here, above "Cursor Position"; the autoscale boxes below it.
    QVBoxLayout* sidePanel() const { return ownControls_; }
    QVBoxLayout* sidePanelBottom() const { return bottomControls_; }
    const TSpectrumReadout& readout() const { return readout_; }
    // Samples analysed (the strip shows AnalysedFirst .. AnalysedFirst + this).
    int32_t stripSamples = 0;
    // The chart's foot line, drawn under the title at the top of the plot (screen and report).
    std::string ChartFoot;
    QColor ChartFootColor{Qt::black};
    // Copies the chart into a report chart with its foot.
    void CopySpectrumChart(platform::report::Chart& reportChart) const;

public slots:
    void AreaLimitsClick();
    void Grid1Click();
    void ChartMouseMove(QPoint pixel);
    void Series1AfterDrawValues();
    void ShapeMouseDown(QPoint pos);
    void ShapeMouseMove(QPoint pos);
    void ShapeMouseUp(QPoint pos);
    void Preferences1Click();
    void NarisiTimeDiagram() override;

protected:
    // The selection's statistics (the CCV needs its mean), computed when not done yet. False, the
    // reason shown, when they are refused (an interval of 0 ms or less): a spectrum of that series
    // would show numbers of a broken record.
    static bool SelectionStatistics();
    bool created_ = false;
    // The window's drawing routine (NarisiFFT).
    virtual void Recompute() = 0;
    // The window's n.u. low-frequency limit (Hz).
    virtual double& NuLimit() = 0;
    void SetReadout(TSpectrumReadout r);
    platform::report::Report CreateReportLayout(platform::report::PaperSize paper) override;
    // The spectrum chart into the report's QRChart2, then the window's results.
    void FillReport(platform::report::Report& report) override;
    virtual void FillReportResults(platform::report::Report& report) = 0;
    // The export head of the window's last pass: the file, the analysed range, the bands and mean RR.
    void FillExportHead(TSpectrumExportHead& in, const std::string& from, const std::string& to,
                        const std::string& duration, const TBandResults& results, bool nuUndefined) const;
    // File > Save As of the band spectra: "Spectrum Density files" (density) and "Spectrum Area Table"
    // with and without its header (areaTable), the filter kept in common option `option`; `writes`
    // as ExportText takes it. The filter chosen, 0 when nothing was written.
    int ExportSpectrum(int option, const std::function<std::vector<std::string>()>& density,
                       const std::function<std::vector<std::string>(bool header)>& areaTable,
                       const std::function<bool(int filterIndex)>& writes = {});
    // Rows of six (or any) cells; the grid's height follows the rows.
    void FillResultsGrid(const std::vector<std::array<std::string, 6>>& rows);
    void PlaceResultsGrid();
    // Opcija's frame part: SpectrumGrid from CO 38, CO 39 = 0, grid pens.
    void ApplyFrameOptions();
    platform::chart::Chart* MainChart() const override { return ChartFFT; }
    void OptionsChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The navigation row moves right of the window's own tools when they reach past its start.
    void PlaceButtons() override;
    // The window's own tools, placed left to right from toolsEnd_ (which they move on).
    QToolButton* addTool(const char* name, const char* text, const char* hint, bool checkable);
    // "Smooth Index" SpinEdit1 (1..max, 10) and the area source ComboCalc ("Original", "Smoothed").
    QSpinBox* addSmoothIndexSpin(int max);
    QComboBox* addAreaSourceCombo();
    // A caption and its bold read-out (named `name`) in `column` of `parent`.
    QLabel* addValueLabel(const char* caption, const char* name, QWidget* parent, QVBoxLayout* column,
                          const char* hint = nullptr);
    // An autoscale box ("Y Axis Autoscale") below the cursor read-outs.
    QCheckBox* addAutoScaleBox(const char* name, const char* text);
    // A checkable tool that runs handler when clicked.
    template <class W>
    QToolButton* addToolCommand(const char* name, const char* text, const char* hint, bool checkable,
                                void (W::*handler)()) {
        return onClick(addTool(name, text, hint, checkable), [w = static_cast<W*>(this), handler] { (w->*handler)(); });
    }
    // A checkable menu item that runs handler.
    template <class W>
    QAction* addCheckCommand(QMenu* menu, const char* name, const char* caption, void (W::*handler)()) {
        QAction* a = addAction(menu, name, caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, static_cast<W*>(this), handler);
        return a;
    }
    // One of the side panel's mutually exclusive spectrum-kind buttons, running handler.
    template <class W>
    QToolButton* addKindButton(const char* name, const char* text, const char* hint, void (W::*handler)()) {
        return onClick(newKindButton(name, text, hint), [w = static_cast<W*>(this), handler] { (w->*handler)(); });
    }
    // The five band area series ULF .. VHF ("Area 0" .. "Area 4"), drawn behind the spectrum.
    void AddAreaSeries(const char* const (&names)[5]);
    // Background, plot background, grid, axis and title colours of the spectrum chart.
    void ApplyChartColours(const TChartColourOptions& o);
    // The left axis: automatic with a tenth of the spectrum's range as increment, or min .. max.
    void SetSpectrumAxis(bool automatic, double min, double max, double spectrumMin, double spectrumMax);
    // Both axes' grids and Graph > Grid after SpectrumGrid.
    void ShowSpectrumGrid();
    // The ratio read-outs with 4 decimals: LF/HF, the two shares and CCVHF only with HF power,
    // CCVLF with LF power; all empty without LF power.
    void ShowBandRatios(const TBandResults& results, QLabel* lfhf, QLabel* lfShare, QLabel* hfShare, QLabel* ccvLF,
                        QLabel* ccvHF);
    // The smoothing index asked in the one-number dialog ("Smooth Index", "Index"); nothing on Cancel
    // or an invalid entry.
    std::optional<int32_t> AskSmoothIndex(int32_t current);
    int toolsEnd_ = 0; // right end of the window's own tools in the tool panel

    TSpectrumFrameConfig spectrum_;

private:
    QToolButton* newKindButton(const char* name, const char* text, const char* hint);
    QToolButton* onClick(QToolButton* button, std::function<void()> run);
    void clearReadouts();
    TSpectrumReadout readout_;
    QVBoxLayout* ownControls_ = nullptr;
    QVBoxLayout* bottomControls_ = nullptr;
    bool dragging_ = false;
    QPoint grab_;
    bool inPreferences_ = false;
};

} // namespace tavrin
