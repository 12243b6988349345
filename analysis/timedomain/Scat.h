#pragma once
// The Poincare window: the square plot of RR(n+1) against RR(n) with the line of identity, the SD
// axes and the ellipse as overlays, the results panel with sixteen read-outs and the cursor
// position, the three text exports and the report. The results live in PoincareResults; the window
// draws and formats them.
#include <array>
#include <string>

#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timedomain/ScatCalc.h"
#include "analysis/timedomain/ScatText.h"

class QCheckBox;
class QPainter;
class QLabel;
class QSpinBox;
class QWidget;

namespace platform::chart {
struct Mapping;
}

namespace tavrin {

// The analysed range as text, built by Opcija and used by the export and the report.
inline std::string ScatFromText, ScatToText, ScatDurationText;
// Re-entry guard of the Poincare window's Print Preview.
inline bool PreviewBusyPoincare = false;

// Registers the window with the main window's launcher.
void RegisterPoincareWindow();

class TScatForm : public TAnalysisForm {
    Q_OBJECT
public:
    explicit TScatForm(TMainForm* owner, QWidget* parent = nullptr);

    // False when the analysis could not be computed; the window is then not opened.
    bool Created() const { return created_; }

    // Display flags (mirrored into common options 92..98).
    bool ShowPoints = true, ShowSlope = false, ShowGrid = false, ShowCross = false, ShowSD = false,
         ShowEllipse = false;
    int PointSize = 10;

    platform::chart::Chart* Chart3 = nullptr;
    QWidget* Panel4 = nullptr; // client panel of the plot
    QWidget* Panel3 = nullptr; // results panel
    QCheckBox* CheckSGAuto = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    // The sixteen read-outs in the order they are written (see ScatReadoutTexts).
    std::array<QLabel*, kScatReadouts> Readouts{};
    QLabel* CursorX = nullptr; // "RRn (ms)"
    QLabel* CursorY = nullptr; // "RRn+1 (ms)"

    // The cross-hair at pixel column x and row y: a vertical line, and a horizontal one when common
    // option 95 is 1, in the cursor colour XOR the back-wall colour.
    void DrawCross(QPainter& painter, const platform::chart::Mapping& map, int x, int y);

public slots:
    void FormCreate();
    void FormClose() {}
    void Velikost();
    void Opcija() override;
    void NafilajSerije();
    void NarisiGraf();
    void sbPikaPlotClick();
    void sbLinePlotClick();
    void sbSDAClick();
    void sbEllClick();
    void PikaPlotClick();
    void CrtaPlotClick();
    void SDAClick();
    void EllipseClick();
    void Grid1Click();
    void SpinEdit1Change();
    void CheckSGAutoClick();
    void FileSaveAsItemClick() override;
    // The frame's handlers under this window's names.
    void Exit1Click() { FileExitItemClick(); }
    void SbPrintClick() { sbPrintClick(); }
    void sbPreviewClick() { SbPreviewClick(); }

protected:
    platform::report::Report CreateReportLayout(platform::report::PaperSize paper) override;
    void FillReport(platform::report::Report& report) override;
    platform::chart::Chart* MainChart() const override { return Chart3; }
    void OptionsChanged() override { NarisiGraf(); }
    void CrossReadout(const std::string& x, const std::string& y) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    void buildTools();
    void buildShowMenu();
    bool withDuration() const;

    bool created_ = false;
    bool filling_ = false; // Opcija is setting the controls: no handler runs
};

} // namespace tavrin
