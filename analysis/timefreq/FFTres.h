#pragma once
// The results table of the time segments: the settings of the record, the segmentation and the
// spectrum in a small grid, and one row per segment with the columns ticked in the check-box panel.
// The window computes the segment statistics and the segment spectra once, at creation; the check
// boxes and the RR/HR switch rebuild the table from them. It saves, copies and prints the table.
#include <array>
#include <map>
#include <string>

#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timefreq/FFTresTable.h"

class QCheckBox;
class QLabel;

namespace platform::ui {
class TextGrid;
}

namespace tavrin {

// State of the one results window (read from the common options by Opcija).
inline uint8_t FFTResSpectrumType = 3; // 1 amplitude, 2 RMS, 3 power
inline uint8_t FFTResWindow = 0;       // 0..11
inline bool FFTResSmoothing = false;
inline int32_t FFTResSmoothIndex = 12;
inline double FFTResNuLowLimit = 0;    // Hz
inline int32_t FFTResFirstSegment = 0; // 0-based grid number of the selection's first segment
inline bool FFTResReady = false;
inline std::array<bool, kResultsColumns + 1> FFTResColumns{}; // [1..42]

// The printed table's pages are laid out in units of the paper's width / 635 (A4) or / 653
// (Letter), from the paper's corner: millimetres per unit for the report format.
double ResultsPageUnitMm(int reportFormat);

class TFFTresForm : public TAnalysisForm {
    Q_OBJECT
public:
    explicit TFFTresForm(TMainForm* owner, QWidget* parent = nullptr);
    // False when the statistics of the selection were refused: the window does not open.
    bool Created() const { return created_; }

    QCheckBox* box(const QString& name) const;
    QLabel* bandLabel(int band) const { return bandLabels_[static_cast<std::size_t>(band)]; }
    platform::ui::TextGrid* SGrid1 = nullptr; // the table
    platform::ui::TextGrid* SGrid2 = nullptr; // the settings
    const TResultsTable& table() const { return table_; }
    // The settings grid as columns (label, value) x 3.
    TSettingsGrid settingsGrid() const;

    // Pages of the table for the paper of ReportFormat: page 1 with the settings and the tachogram,
    // further pages with the rest of the rows.
    platform::report::Report PrintPages();
    // The 13-column check; false when the user cancelled.
    bool ColumnCheck();

public slots:
    void FormCreate();
    void Opcija() override;
    void SeqFFT();
    void sbRRClick();
    void p0Click();
    void SbSaveAsClick();
    void sbCopyClick();
    void extTableTXT1Click();
    void ExcelTableCSV1Click();
    void sbPreviewClick();
    void SbPrintClick();
    void PrinterSetup1Click();
    void sb27Click();
    void sbStatClick();
    // Every presentation button: the last one down names the presentation.
    void sbSurClick();

protected:
    void FileSaveAsItemClick() override { SbSaveAsClick(); }
    void PlaceButtons() override;
    void LeavingWindow(LeaveReason reason) override;

private:
    void buildContent();
    void buildTools();
    void buildMenus();
    void fillSettings();
    void pressPresentation(const QString& name);
    void setFormatChecks();

    std::map<QString, QCheckBox*> boxes_;
    std::array<QLabel*, 5> bandLabels_{};
    QWidget* speedLT_ = nullptr;
    TResultsTable table_;
    bool created_ = false;
    // The segmentation the table was computed with: it keeps it, and its segment statistics, after a
    // new length or overlap is set (SegmentStatsFor tells whether they are still those).
    int32_t segLength_ = 0, segStep_ = 100;
    // Its segment spectra and their count: a time-frequency window computing another segmentation
    // overwrites the program-wide ones.
    TSegmentSpectra spectra_;
    int32_t segCount_ = 0;
};

void RegisterResultsWindow();

} // namespace tavrin
