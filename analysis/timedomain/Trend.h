#pragma once
// The trend window: the linear trends of the whole record, the selection and the time segments
// over the resampled tachogram, their coefficients in a results panel, the measurement read-out of
// single segments, the RR/HR switch, the text export and the two-page report. The trend results
// and the display flags are program-wide; the window computes at creation and at the RR/HR switch.
#include <string>
#include <vector>

#include <QPoint>

#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timedomain/TrendText.h"

class QCheckBox;
class QFrame;
class QLabel;

namespace platform::chart {
class Series;
struct OverlayContext;
} // namespace platform::chart

namespace tavrin {

class TTrendForm : public TAnalysisForm {
    Q_OBJECT
public:
    explicit TTrendForm(TMainForm* owner, QWidget* parent = nullptr);

    // False when the trends could not be computed; the window is then not opened.
    bool Created() const { return created_; }

    platform::chart::Chart* ChartTrend = nullptr;
    platform::chart::Series* Series1 = nullptr; // measurement points (never drawn)
    platform::chart::Series* Series2 = nullptr; // segment trends
    platform::chart::Series* Series3 = nullptr; // whole-record trend
    platform::chart::Series* Series4 = nullptr; // RR source line
    platform::chart::Series* Series5 = nullptr; // HR source line
    platform::chart::Series* Series6 = nullptr; // selection trend
    platform::chart::Series* Series7 = nullptr; // time-segment marks

    QFrame* Panel3 = nullptr;
    QLabel *LabelAA = nullptr, *LabelBB = nullptr, *LabelRR = nullptr, *LabelSS = nullptr;
    QLabel *LabelAZ = nullptr, *LabelBZ = nullptr, *LabelRZ = nullptr, *LabelSZ = nullptr;
    QLabel *LabelTime = nullptr, *LabelNear = nullptr;
    QLabel *LabelA = nullptr, *LabelB = nullptr, *LabelR = nullptr, *LabelS = nullptr;
    QCheckBox* CheckYAuto = nullptr;
    // Items of the Show menu and the hidden printer setup item.
    QAction *Trend1 = nullptr, *Trend2 = nullptr, *SegmentedTrend1 = nullptr, *TimeDiagram1 = nullptr;
    QAction *Segments1 = nullptr, *Grid1 = nullptr, *PrinterSetup1 = nullptr;

    // Last mouse position over the chart; the measurement point nearest to it (-1: none).
    QPoint LastMousePos;
    int NearestPointIndex = -1;

    // Captions of the selection and measurement groups.
    const std::vector<QLabel*>& selectionCaptions() const { return selectionCaptions_; }
    const std::vector<QLabel*>& measurementCaptions() const { return measurementCaptions_; }
    // Segment number of each measurement point.
    const std::vector<int32_t>& measurementSegments() const { return measureSegments_; }

    // The continuation page `page` (2, 3, ...) of the report.
    platform::report::Report PrintForm2Click(int page = 2);
    // Pages of the whole report: the first and as many continuation pages as the segment rows need.
    int ReportPageCount() const;
    // The report as printed: the first page followed by the continuation pages.
    platform::report::Report BuildPrintReport() override;

public slots:
    void FormCreate();
    void FormClose() {}
    void Opcija() override;
    void NarisiTrend();
    // Fills the source lines and segment marks and computes the trends; false on an error.
    bool DefinirajSerije();
    void sbCelClick();
    void sbZoomedClick();
    void sbSegClick();
    void sbTimeDClick();
    void sbShowSegClick();
    void sbValuesClick();
    void Chart1MouseMove(QPoint pixel);
    void sbRRClick();
    void CheckYAutoClick();
    void FileSaveAsItemClick() override;
    // Show menu.
    void Trend1Click();
    void Trend2Click();
    void SegmentedTrend1Click();
    void TimeDiagram1Click();
    void Segments1Click();
    void Grid1Click();
    void PrinterSetup1Click();
    // The frame's commands under this window's names.
    void TimeDiagramClick() { Timedomainplot1Click(); }
    void SbExitClick() { FileExitItemClick(); }
    void SbPrintClick();
    void sbPreviewClick() { SbPreviewClick(); }

protected:
    platform::report::Report CreateReportLayout(platform::report::PaperSize paper) override;
    void FillReport(platform::report::Report& report) override;
    platform::chart::Chart* MainChart() const override { return ChartTrend; }
    void OptionsChanged() override { NarisiTrend(); }
    void PlaceButtons() override;

private:
    void buildChart();
    void buildPanel();
    void buildToolButtons();
    void buildShowMenu();
    // After every redraw: the circle and the line to the measurement point nearest to the mouse.
    void Series1AfterDrawValues(QPainter& painter, const platform::chart::OverlayContext& context) const;
    void applyLeftAxis(double lo, double hi);
    // The value axis of the mode shown, from the source line or the manual scale.
    void applyModeAxis();
    void setDisplayFlag(bool& flag, const char* buttonName, QAction* item, bool value);
    void fillReadouts(QLabel* a, QLabel* b, QLabel* r, QLabel* s, const TTrendFit& fit) const;
    void fillHeader(platform::report::Report& report) const;
    std::vector<std::string> segmentRows() const;

    std::vector<QLabel*> selectionCaptions_, measurementCaptions_;
    std::vector<int32_t> measureSegments_;
    bool created_ = false;
    bool creating_ = false;
};

// Registers the trend window with the main window.
void RegisterTrendWindow();

} // namespace tavrin
