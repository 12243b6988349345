#pragma once
// The main window of the analysis program: menus, tool bars, the tachogram page and the MDI area
// in which every analysis window opens.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QStringList>

#include "shared/FileTexts.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QWidget;
class QFrame;
class QCheckBox;
class QProgressBar;
class QPainter;
class QColor;

namespace platform::chart {
class Chart;
class Series;
struct OverlayContext;
} // namespace platform::chart

class QRectF;

namespace platform::report {
class Report;
struct Chart;
using ChartPainter = std::function<void(QPainter& painter, const QRectF& target)>;
} // namespace platform::report

namespace tavrin {

struct TLoadOutcome;
using shared::VersionFromFileVersion;

// Test hook: runs inside FormClose just before the question to save edited beats; tests raise a
// fault there.
inline std::function<void()> FormCloseHook;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate; args are the command-line arguments after the program name.
    explicit TMainForm(const std::vector<std::string>& args = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // By name; an unknown name throws platform::ui::UnknownName.
    QAction* action(const QString& name) const;
    QToolButton* button(const QString& name) const;
    QMenu* menu(const QString& name) const;
    bool hasAction(const QString& name) const;
    bool hasButton(const QString& name) const;
    bool hasMenu(const QString& name) const;
    QMdiArea* mdiArea() const { return mdi_; }
    QWidget* tachogramPage() const { return tachoPage_; }
    bool introVisible() const;
    platform::chart::Chart* chart() const { return chart1_; }
    // Text of a readout label of the panel beside the tachogram ("Tmin", "SegCount", ...).
    QString readout(const QString& name) const;

    // False until the option set was first applied; the RR/HR switch waits for it.
    bool TachogramReady = false;
    // Screen x of the two measuring markers; -1 while a marker has no line.
    int Marker1X = -1, Marker2X = -1;
    // The measuring markers: rounded sample position (-1 counts as not set), value at the marker,
    // time read back from the axis label, seconds from the record start and sample number.
    double Marker1Index = 0, Marker2Index = 0;
    double Marker1Value = 0, Marker2Value = 0;
    double Marker1AxisTime = 0, Marker2AxisTime = 0;
    double Marker1Seconds = 0, Marker2Seconds = 0;
    int Marker1Sample = 0, Marker2Sample = 0;
    // The cross-hair: pixel position last drawn (-1: none); armed by the first move after a repaint.
    int CrossX = -1, CrossY = -1;
    bool CrossArmed = false;

    // Deletes ProgramDir + name when the file exists; silent either way.
    static void ZbrisiTemp(const std::string& name);
    // Returns the version text and sets ProgramName and ProgramTitle.
    static std::string Verzija();

public slots:
    void FormCreate();
    void Velikost();
    void FileExit();
    // File > Open: the open dialog with the input formats, conversion and loading.
    void FileOpen();
    void NerediVidneUkaze();
    void NerediNeVidneUkaze();
    void About2Click();
    void HelpContents1Click();
    // File > "Export Settings" and "Export Results".
    void ExportResults1Click();
    void ExportResults2Click();

    // Launchers of the analysis windows; each returns whether its window opened.
    bool Statistics1Click();
    bool EBars1Click();
    bool Trend1Click();
    bool Histogram1Click();
    bool sbScatClick();
    bool sbCZFClick();
    bool sbLombClick();
    bool ARClick();
    bool FFT1Click();
    bool sbFFTseqClick();
    bool sbResClick();
    bool sbDataEditorClick();
    void sbHRVresClick() {}
    bool Waterfall1Click();
    bool Surface1Click();
    bool Contour1Click();
    bool Fmax1Click();
    bool Power1Click();
    bool StackedPower1Click();
    bool LFHF1Click();
    bool Group1Click();
    bool PC1Click();
    bool PC3D1Click();
    void CloseWindow1Click() {}
    // Back to the tachogram from an analysis window.
    void Timedomainplot1Click();
    // Applies the active option set to the tachogram.
    void Opcija();
    // Choose the option set every window applies.
    void Standard1Click() { chooseOptionSet(1); }
    void Presentation2Click() { chooseOptionSet(2); }
    void Custom2Click() { chooseOptionSet(3); }

    // The tachogram.
    void FileNarisi();
    void NarisiSegmente(int segmentLength);
    void Series1AfterDrawValues();
    void sbRRClick();
    void ShowRRClick();
    void ShowHRClick();
    void CheckYAutoClick();
    void Yscale1Click();
    void Seconds1Click();
    void HMS1Click();
    void Elapsed1Click();
    void Actual1Click();
    void Grid1Click();
    void ShowTimeSegments1Click();
    void SaveAsBMP1Click();
    void CopytoClipboard1Click();
    void ChartEditor2Click();
    void NapisiUvod();

    // Event markers and the patient record.
    void NarisiMarkerje();
    void sbShowMarClick();
    void SpeedButton1Click();
    void sbPatientClick();

    // Records.
    void FileNalozi();
    void HistoryListClick(const std::string& path);
    void FileSaveAs();
    void VrstaVhoda();
    // Sets the readouts of the segment length, count and overlap.
    void writeSegmentReadouts();
    void setReadout(const QString& name, const QString& text);

    // Zoom, paging and time segments.
    void Zoom1Click();
    void sbEdZoomClick();
    void Unzoom1Click();
    void Activate1Click();
    void Chart1PageChange();
    void First1Click();
    void Next1Click();
    void Previous1Click();
    void Last1Click();
    void TimeSegments1Click();
    // Left button fixes measuring marker 1, right button marker 2.
    void Chart1MouseDown(Qt::MouseButton mouseButton, const QPoint& pixel);
    void Chart1MouseMove(const QPoint& pixel);

    // Back from the data editor: redraw the edited beat series, or leave the record as it was.
    void TimedomainNewplot();
    void TimedomainOldplot();

private:
    // The tachogram after the data editor: measuring markers and zoom as they were.
    void restoreAfterEditor(int marker1X, int marker2X, bool wasZoomed, double viewStart, double viewEnd);

    // Preferences and system settings.
public slots:
    void Preferences1Click();
    void System1Click();

public:
    // Background of a readout box; the preferences dialog previews its colours with it.
    void setReadoutBackground(const QString& name, const QColor& color);

private:
    void connectPreferencesCommands();
public slots:
    // Printing the tachogram.
    void SbPrintClick();
    void sbPreviewClick();
    // Print Slide: the tachogram chart alone in the preview window.
    void PrintPreview1Click();
    // Styles the whole-record overview that the zoomed-view report prints.
    void NarisiTimeDiagram();
    // Fills the logo trace of the report banner.
    void NarisiLogo();

public:
    // The zoomed-view and the whole-record report, each a fresh instance of the layout of ReportFormat.
    platform::report::Report PrintForm1Click();
    platform::report::Report PrintForm2Click();
    // The report Print and Print Preview use: the zoomed view while paging or zoomed, else the
    // whole record.
    platform::report::Report TachogramReport();
    // Remembers the report to print or preview; an empty pointer forgets it.
    void SetReportToPrint(std::shared_ptr<platform::report::Report> report) {
        reportToPrint_ = std::move(report);
    }
    // A report chart that takes over a window chart: its settings and copies of its series, named
    // after them with "copy" appended. The copy lives as long as the report item.
    static void CopyChartSeries(platform::report::Chart& reportChart, const platform::chart::Chart& chart);
    // The copy held by a report chart made by CopyChartSeries, or nullptr.
    static platform::chart::Chart* ReportChartCopy(const platform::report::Chart& reportChart);
    // The report banner: the shaded band with the logo chart's visible traces drawn across it
    // (none when logo is nullptr), never the chart itself with its axes.
    static platform::report::ChartPainter ReportBanner(const platform::chart::Chart* logo);
    platform::chart::Chart* chart2() const { return chart2_; }
    platform::chart::Chart* chart3() const { return chart3_; }

private:
    void connectPrintCommands();
    void fillReportHeader(platform::report::Report& report);
    void fillReportFileInfo(platform::report::Report& report);
    platform::chart::Chart* chart2_ = nullptr;
    platform::chart::Chart* chart3_ = nullptr;
    platform::chart::Series* series2_ = nullptr;
    platform::chart::Series* series5_ = nullptr;
    platform::chart::Series* series3_ = nullptr;
    platform::chart::Series* series7_ = nullptr;
    platform::chart::Series* lineSeries1_ = nullptr;
    std::shared_ptr<platform::report::Report> reportToPrint_;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False when edits the user chose to save were not saved: the window then stays open.
    bool FormClose();
    bool openAnalysisWindow(int kind, bool hideMarkerBar);
    void showTachogramPage();
    bool refuse(const struct Refusal& r);
    bool pressGroup3AndLaunch(const QString& buttonName);
    void releaseGroup3(const std::vector<QString>& names);
    void setLaunchCommandsAvailability();
    void buildMenus();
    void connectCommands();
    void buildToolBars();
    void buildCentral();
    void applyEditionLayout();
public:
    void applyRriHrMode();

private:
    void writeIntroTexts();
    void restorePlacement();
    bool storePlacement(); // false when the registry file could not be written
    void buildTachogram(QWidget* page);
    void applyLoadOutcome(const TLoadOutcome& outcome);
    void nameFormatItems();
    void rebuildRecentMenu();
    void applyYAxisRule();
    void chooseOptionSet(int set);
    void writeRangeTexts();
    void setTimeAxisForm();
    void connectZoomCommands();
    // Forgets both measuring markers: no lines, positions, values and times 0, readouts "0".
    void clearMeasuringMarkers();
    // Paging items and the "On" check mark follow PagingOn.
    void applyPagingCommands();
    void finishTimeSegments();
    // The measuring-marker lines, drawn over the chart after every paint.
    void drawMeasuringMarkers(QPainter& painter, const platform::chart::OverlayContext& context) const;
    void drawEventMarkers(QPainter& painter, const platform::chart::OverlayContext& context) const;
    void showNearestEventMarker(double x);
    void clearEventMarkerBar();

    QAction* addAction(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key = {});
    QToolButton* addButton(QToolBar* bar, const QString& name, const QString& text, const QString& hint);

    std::vector<std::string> args_;
    std::map<QString, QAction*> actions_;
    std::map<QString, QToolButton*> buttons_;
    std::map<QString, QMenu*> menus_;
    QToolBar* speedBar_ = nullptr;
    QToolBar* exitBar_ = nullptr;
    QWidget* speedLT_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* tachoPage_ = nullptr;
    platform::chart::Chart* chart1_ = nullptr;
    platform::chart::Series* series1_ = nullptr;
    platform::chart::Series* series4_ = nullptr;
    platform::chart::Series* series6_ = nullptr;
    std::map<QString, QLabel*> readouts_;
    QCheckBox* checkYAuto_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::function<void()> conversionRestore_;
    std::string segmentMarksKey_;
    QFrame* panel5_ = nullptr;
    QLabel* panel16_ = nullptr;
    QFrame* uvod_ = nullptr;
    QWidget* speedBarMar_ = nullptr;
    QFrame* uvod1_ = nullptr;
    QLabel* label17_ = nullptr;
    QLabel* introName_ = nullptr;
    QLabel* introTitle_ = nullptr;
    QLabel* introVersion_ = nullptr;
    QLabel* introMemory_ = nullptr;
    QLabel* label31_ = nullptr;
    QLabel* label33_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    bool closing_ = false;
};

// The main window of the run, for the analysis windows' navigation.
TMainForm* MainForm();

} // namespace tavrin
