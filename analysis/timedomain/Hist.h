#pragma once
// The histogram window: the distribution of the selection's RR intervals or heart rates as bars, a
// line over the bar tops, a fitted normal curve and marks for mean, standard deviation, mode and
// median; the statistics panel, the class table, the cursor read-out, the class-interval dialog, the
// text export and the report. The numbers live in HistResults and the histogram state (HistMath.h).
#include <string>
#include <vector>

#include <QColor>

#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timedomain/HistMath.h"

class QCheckBox;
class QFrame;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace tavrin {

// Display flags, kept for the whole run and reloaded from the options by Opcija.
inline bool HistShowBars = true, HistShowLine = false, HistShowGauss = true, HistShowStats = true;
inline bool HistShowGrid = true, HistShowTable = false;
inline double HistBarWidthPercent = 100;
// The selection as the chart title shows it, reused by the export.
inline std::string HistFromText, HistToText, HistDurationText;
// Cross-hair colour: option 154 XOR option 147 of the active set.
inline int32_t HistCrossColor = 0;
// Re-entry guard of the histogram window's Print Preview.
inline bool PreviewBusyHistogram = false;
// False while the window's opening sets the "X AutoScale" box.
inline bool ScaleBoxReady = false;

// Registers the window with the main window's Histogram command and the class-interval dialog with
// the start-up dialogs.
void RegisterHistogramWindow();

// Display flags back to their start-of-run values (tests use it between cases).
void ResetHistogramDisplay();

// One statistics mark: its point, text and colour.
struct THistMark {
    double x = 0, y = 0;
    std::string text;
    QColor color;
};

class THistForm : public TAnalysisForm {
    Q_OBJECT
public:
    explicit THistForm(TMainForm* owner, QWidget* parent = nullptr);

    // False when the histogram could not be computed; the window is then not opened.
    bool Created() const { return created_; }

    platform::chart::Chart* ChartHist = nullptr;
    QTableWidget* SGrid1 = nullptr; // class table, inside the chart at its top left
    QFrame* Panel3 = nullptr;       // statistics panel
    QLabel* LabelMean = nullptr;
    QLabel* LabelSigma = nullptr;
    QLabel* LabelMode = nullptr;
    QLabel* LabelMedian = nullptr;
    QLabel* LabelX1 = nullptr; // dispersion
    QLabel* LabelSkew = nullptr;
    QLabel* LabelKurt = nullptr;
    QLabel* LabelIndex = nullptr;
    QLabel* LabelFreq = nullptr; // class interval
    QLabel* LabelY = nullptr;    // bar height under the mouse
    QLabel* LabelX2 = nullptr;   // class mid-value under the mouse
    QCheckBox* CheckYAuto = nullptr;
    QSpinBox* SpinEdit1 = nullptr;

    // The statistics marks last drawn (Series4's points with their texts and colours).
    const std::vector<THistMark>& marks() const { return marks_; }

public slots:
    void FormCreate();
    void FormClose() {}
    void Opcija() override;
    void IzracunajHist();
    void NarisiHist();
    void sbBarPlotClick();
    void sbLinePlotClick();
    void sbGaussPlotClick();
    void sbStatPlotClick();
    void sbTableClick();
    void Bar1Click();
    void Line1Click();
    void Both1Click();
    void None1Click();
    void GaussFit1Click();
    void ShowStatistics1Click();
    void ShowTable1Click();
    void Grid1Click();
    void SetBarWidth1Click();
    void SpinEdit1Change();
    void sbRRClick();
    void CheckYAutoClick();
    void FileSaveAsItemClick() override;
    // Options > Preferences: page 5; after OK the histogram is computed again, the display commands
    // are applied in either case.
    void Preferences1Click();
    void ChartMouseMove(QPoint pixel);
    void Series1AfterDrawValues();

protected:
    platform::report::Report CreateReportLayout(platform::report::PaperSize paper) override;
    void FillReport(platform::report::Report& report) override;
    platform::chart::Chart* MainChart() const override { return ChartHist; }
    void OptionsChanged() override;

private:
    void buildPanel();
    void buildMenu();
    void buildContent();
    // The display flags on buttons, menu items, grids and series; `store` writes them into the
    // option set and the common options as the display commands do.
    void applyDisplay(bool store);
    // Bottom axis over [HistLowerLimit, HistUpperLimit] with a tenth of the span as increment.
    void setBottomRange();
    void setBottomTitle();
    void placeTable();
    void setBarWidth();

    std::vector<THistMark> marks_;
    bool created_ = false;
    bool inPreferences_ = false;
};

} // namespace tavrin
