#pragma once
// The statistics window: the time-domain statistics of the selection in three grids ("All Data",
// "Segmented Data", "File Info"), the NN threshold choice, the decimals, the text export and the
// report. The results live in the program-wide pairs; the window only formats them.
#include <string>

#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timedomain/StatText.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableWidget;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

// The analysed range as last shown, reused by the export and the report.
inline std::string StatFromText, StatToText, StatDurationText;
// False while the window's creation runs.
inline bool StatFormReady = false;
// Re-entry guard of the statistics window's Print Preview.
inline bool PreviewBusyStatistics = false;

class TStatForm : public TAnalysisForm {
    Q_OBJECT
public:
    explicit TStatForm(TMainForm* owner, QWidget* parent = nullptr);

    // False when the statistics could not be computed; the window is then not opened.
    bool Created() const { return created_; }

    QLabel* LabelTitle = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioItems[3] = {};
    platform::ui::NumEdit* NEdit1 = nullptr;
    QLabel* Panel1 = nullptr;       // "All Data"
    QLabel* Panel2 = nullptr;       // "Segmented Data"
    QLabel* Panel3 = nullptr;       // "File Info"
    QTableWidget* SGrid2 = nullptr; // All Data, 6 x 9
    QTableWidget* SGrid1 = nullptr; // Segmented Data, 3 x 5
    QTableWidget* SGrid3 = nullptr; // File Info, 2 x 5

    // The selected item of RadioGroup1, -1 when none is.
    int RadioIndex() const;
    QString cellText(QTableWidget* grid, int row, int column) const;

public slots:
    void FormCreate();
    void FormClose() {}
    void Opcija() override;
    void NarisiStat();
    void RadioGroup1Click();
    void NEdit1Change();
    void DecimalPlaces1Click();
    void FileSaveAsItemClick() override;
    // The time-frequency row and its menu.
    void sbWFClick();
    void Waterfall1Click();
    void Surface1Click();
    void Contour1Click();
    void Fmax1Click();
    void Power1Click();
    void StackedPower1Click();
    void LFHF1Click();
    void Group1Click();
    void sbResClick();

protected:
    platform::report::Report CreateReportLayout(platform::report::PaperSize paper) override;
    void FillReport(platform::report::Report& report) override;
    void LeavingToTachogram() override;
    void PlaceButtons() override;

private:
    void buildContent();
    void buildTimeFrequencyRow();
    void applyEditionRows();
    void selectRadio(int index);
    void pressAndOpen(const QString& name);
    TStatGridInput gridInput() const;

    QButtonGroup* radio_ = nullptr;
    bool created_ = false;
    // What the grids show, as bytes: the printed page takes its columns from here, since a file name
    // read back from a grid cell would lose the letters Windows-1252 lacks.
    TStatGridTexts shown_{};
};

} // namespace tavrin
