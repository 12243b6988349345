#pragma once
// The segmented statistics window: how the time-domain statistics change from one time segment to
// the next. Per-segment means, deviations, RMSSD and pNN over the tachogram on one chart, the summary
// values over all segments, a read-out of the segment under the mouse, the two-group t-test between
// two segments, the text export and the A4/Letter report. The per-segment values are those of the
// program-wide segment tables; the window draws, reads out and prints them.
#include <cstdint>
#include <map>
#include <string>

#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timedomain/statgrphText.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

namespace platform::chart {
class Series;
}
namespace platform::ui {
class NumEdit;
}

namespace tavrin {

// Display flags (kept in the option sets, see Opcija and NarisiGraf).
inline bool SegStatShowTachogram = false, SegStatShowSegments = false, SegStatShowMean = false;
inline bool SegStatShowMeanSD = false, SegStatShowMeanPlusSD = false, SegStatShowSD = false;
inline bool SegStatShowRMSSD = false, SegStatShowPNN = false, SegStatShowGrid = false;
// The read-out ("Measurement ON/OFF") and t-test modes, and the tachogram flag they put aside.
inline bool SegStatValuesMode = false, SegStatTTestMode = false, SegStatSavedTachogram = false;
inline uint8_t SegStatPenWidth = 1;
// The selection as text (built by Opcija).
inline std::string SegStatFromText, SegStatToText, SegStatDurationText;
// Grid index of the selection's first segment.
inline int32_t SegStatFirstIndex = 0;
// False while the window is being created: drawing waits for it.
inline bool SegStatReady = false;

class TSegStatForm : public TAnalysisForm {
    Q_OBJECT
public:
    explicit TSegStatForm(TMainForm* owner, QWidget* parent = nullptr);

    // False when the segment statistics could not be computed; the window is then not opened.
    bool Created() const { return created_; }

    platform::chart::Chart* ChartEBars = nullptr;
    platform::chart::Series* Series1 = nullptr;  // mean points the read-out searches
    platform::chart::Series* Series2 = nullptr;  // tachogram ("Source")
    platform::chart::Series* Series3 = nullptr;  // "Mean + SD"
    platform::chart::Series* Series4 = nullptr;  // "Mean +/- SD"
    platform::chart::Series* Series5 = nullptr;  // "Mean"
    platform::chart::Series* Series6 = nullptr;  // "SD"
    platform::chart::Series* Series7 = nullptr;  // time-segment marks
    platform::chart::Series* Series8 = nullptr;  // t-test group marks
    platform::chart::Series* Series9 = nullptr;  // "RMSSD"
    platform::chart::Series* Series10 = nullptr; // "pNN" + threshold
    QGroupBox* RadioGroup2 = nullptr;
    QRadioButton* RadioItems[3] = {};
    platform::ui::NumEdit* NEdit1 = nullptr;
    QCheckBox* CheckSGAuto = nullptr;
    QWidget* Panel3 = nullptr;  // summary and read-out
    QWidget* Panel13 = nullptr; // t-test

    // The summary texts of the last IzracunajGraf.
    TSegStatSummary Summary;
    int LastMouseX = 0, LastMouseY = 0;
    int NearestPoint = -1;

    // A caption or value field of the right-hand or t-test panel by name ("SDANNValue", "Time1", ...).
    QLabel* field(const QString& name) const;
    QString fieldText(const QString& name) const;
    // The selected item of RadioGroup2, -1 when none is.
    int RadioIndex() const;

    // Report pages: the continuation page starting at 0-based row `first`, and every page of the
    // report, as many as the segments need.
    platform::report::Report PrintForm2Click(int first);
    platform::report::Report BuildPrintReport() override;

public slots:
    void FormCreate();
    void FormClose() {}
    void Opcija() override;
    void IzracunajGraf();
    void NarisiGraf();
    void sbRRClick();
    void RadioGroup2Click();
    void NEdit1Change();
    void Grid1Click();
    void sbValuesClick();
    void sbtTestClick();
    void CheckSGAutoClick();
    void Chart1MouseMove(QPoint pixel);
    void Chart1MouseDown(Qt::MouseButton mouseButton, QPoint pixel);
    void Series1AfterDrawValues();
    void FileSaveAsItemClick() override;
    void SbPrintClick();
    // Time-frequency links.
    void sbWFClick();
    void sbResClick();
    void sb27Click();

protected:
    platform::chart::Chart* MainChart() const override { return ChartEBars; }
    void OptionsChanged() override { NarisiGraf(); }
    void LeavingWindow(LeaveReason reason) override;
    platform::report::Report CreateReportLayout(platform::report::PaperSize paper) override;
    void FillReport(platform::report::Report& report) override;
    void PlaceButtons() override;

private:
    void buildChart();
    void buildPanels();
    void buildToolButtons();
    void buildMenus();
    void buildTimeFrequencyLinks();
    void applyEditionLayout();
    void displayButtonClick(int index);
    void showMenuClick(int index);
    void setModeLock(bool locked, QToolButton* modeButton);
    void setModeFields(bool on);
    void putTachogramAside(bool on);
    void setPnnCaptions();
    void fillReadout(int j);
    void pickGroup(bool first);
    void drawGroupMarks(double top, double bottom);
    void fillHeader(platform::report::Report& report) const;
    void fillTable(platform::report::Report& report, int first, int last) const;
    void pressLink(const QString& name);
    TSegStatRows rows() const;
    int segments() const;
    double axisTime(double t) const;
    double leftMax_ = 0, leftMin_ = 0;
    bool created_ = false;
    QButtonGroup* radio_ = nullptr;
    QWidget* speedLT_ = nullptr;
    QStackedWidget* rightStack_ = nullptr;
    std::map<QString, QLabel*> fields_;
};

// Registers the window with the main window.
void RegisterSegmentedStatisticsWindow();

} // namespace tavrin
