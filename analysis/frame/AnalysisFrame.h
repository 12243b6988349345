#pragma once
// The frame every analysis window shares: its own menu bar (File, Show, Analyse, Options, Help),
// the tool panel with Exit, Open, Save As, Print and Print Preview and the navigation row that leads
// to the other analyses, the option-set commands and Preferences, Help and About, printing through
// an A4 or Letter report layout, the small tachogram strip of the report and, for windows with a
// graph, Save as BMP, Copy to Clipboard, Print Slide, the chart editor and the cross-hair.
//
// A window derives from TAnalysisForm, passes its TFrameConfig, builds its content into
// contentArea() and runs its creation (FormCreate) from its constructor: LayOutFrame(), its analysis,
// Opcija(). It overrides Opcija() (calling the frame's first), FileSaveAsItemClick(),
// CreateReportLayout() and FillReport(); a window with a graph also MainChart(), OptionsChanged(),
// CrossReadout() and calls EnableCrossHair(). Navigation goes through the main window's launchers;
// a window is released only after the launcher it called has opened its window.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include "analysis/core/OptionColor.h"
#include "analysis/core/Services.h"
#include "platform/report/Report.h"

class QAction;
class QMenu;
class QToolButton;

namespace platform::chart {
class Chart;
}

namespace tavrin {

class TMainForm;


// The preferences dialog: shows its page `page` filled from the active option set and copies the
// page back on OK. Returns the modal result (2 = Cancel). Until one is registered, Preferences
// does nothing.
using PreferencesHook = std::function<int(int page)>;
void SetPreferencesHook(PreferencesHook hook);
bool HasPreferencesHook();

// How the window's small tachogram strip holds its data: the statistics window keeps an RR and a
// heart-rate line and shows one; the other windows keep one line of the value shown.
enum class StripStyle { None, RrAndHr, SingleLine };

struct TFrameConfig {
    AnalysisKind kind = AnalysisKind::Statistics; // the window's own analysis
    std::string caption;                          // window caption ("Statistics")
    std::string reportTitle;                      // the report's title label ("STATISTICS")
    int preferencesPage = 0;                      // page of the preferences dialog
    bool hasGraph = false;                        // Save as BMP, Copy to Clipboard, Print Slide, Chart Editor
    bool statisticsSegmentTexts = false;          // wording of the segmented-statistics refusals
    StripStyle strip = StripStyle::None;
    bool* previewBusy = nullptr; // the window kind's re-entry flag of Print Preview
    std::string exitCaption = "E&xit";
    // Cross-hair colour: option `crossCursorOption` XOR option `crossBackgroundOption`.
    int crossCursorOption = 0, crossBackgroundOption = 0;
};

class TAnalysisForm : public QMainWindow {
    Q_OBJECT
public:
    TAnalysisForm(TMainForm* owner, TFrameConfig config, QWidget* parent = nullptr);
    ~TAnalysisForm() override;

    const TFrameConfig& frameConfig() const { return config_; }
    // By name; an unknown name throws platform::ui::UnknownName.
    QAction* action(const QString& name) const;
    QToolButton* button(const QString& name) const;
    QMenu* menu(const QString& name) const;
    bool hasAction(const QString& name) const;
    bool hasButton(const QString& name) const;
    bool hasMenu(const QString& name) const;
    // Where the window puts its own controls, below the tool panel.
    QWidget* contentArea() const { return content_; }
    QWidget* toolPanel() const { return panel_; }
    // The small tachogram chart (zero-sized or hidden; its contents go into the report).
    platform::chart::Chart* Chart1() const { return chart1_; }
    // The window has been handed over to another one and is about to go.
    bool released() const { return released_; }

    // Builds the report the window prints: the layout chosen by ReportFormat, the header and strip
    // of the frame, then the window's own values.
    platform::report::Report PrintForm1Click();
    // The whole report as Print prints it and Print Preview shows it, so that the preview counts
    // the pages the page labels name. One page unless a window has continuation pages.
    virtual platform::report::Report BuildPrintReport() { return PrintForm1Click(); }

    // Cross-hair position last drawn; CrossX = -1 when none is drawn.
    int CrossX = -1, CrossY = -1;

public slots:
    // Handler families. Names follow the statistics window; graph members the Poincare window.
    void Timedomainplot1Click();
    void SbStatisticsClick();
    void sbEBarsClick();
    void SbTrendClick();
    void sbHistogramClick();
    void sbScatClick();
    void SbARClick();
    void sbFFTClick();
    void sbCZFClick();
    void sbLombClick();
    void sbHRVresClick();
    void SbOpenClick();
    void FileExitItemClick();
    void Standard1Click();
    void Presentation2Click();
    void Custom2Click();
    void Preferences1Click();
    void HelpContents1Click();
    void About1Click();
    void SaveAsBMP1Click();
    void CopytoClipboard1Click();
    void PrintSlide1Click();
    void ChartEditor2Click();
    void sbPrintClick();
    void SbPreviewClick();
    // Applies the option set: check marks of the three sets, Preferences only for Custom.
    virtual void Opcija();
    // The window's text export (File > Save As, the Save As button).
    virtual void FileSaveAsItemClick() {}
    // Draws the small tachogram strip into Chart1.
    virtual void NarisiTimeDiagram();

protected:
    // The text export every window offers: the save dialog with the window's filters (filterIndex
    // preselected, starting in the results folder), then the bytes `build` returns for the chosen
    // filter written through a temporary file under the busy cursor; a failure is reported.
    // Returns the chosen filter index, 0 when the user cancelled. When `writes` says no for the
    // chosen filter, no file is created.
    // `pathFor` may give the path to write for the chosen one (an extension of the kind).
    int ExportText(const std::vector<std::string>& filters, int filterIndex,
                   const std::function<std::string(int filterIndex)>& build,
                   const std::function<bool(int filterIndex)>& writes = {},
                   const std::function<std::string(int filterIndex, const std::string& path)>& pathFor = {});
    // Lines ended by CR LF, as the exports are written.
    static std::string CrLfLines(const std::vector<std::string>& lines);

    // Lays out the tool panel's rows and sets the commands' initial state; call at the end of the
    // window's creation.
    void LayOutFrame();
    // Hands over to the window a launcher opened: deferred, so the current event completes first.
    void Release();
    // Calls a launcher of the main window and releases this window when it opened one.
    bool Navigate(const std::function<bool(TMainForm&)>& launch);
    // Opens the time-frequency window on presentation `graph` (1..8) and releases this window.
    bool OpenTimeFrequency(int graph);
    TMainForm* mainForm() const;

    // The window's report layout for the paper (its A4 or Letter layout class).
    virtual platform::report::Report CreateReportLayout(platform::report::PaperSize paper);
    // Fills the window's own values into the report built by PrintForm1Click.
    virtual void FillReport(platform::report::Report& report) {}
    // The window's graph for Save as BMP, clipboard, Print Slide, chart editor and cross-hair.
    virtual platform::chart::Chart* MainChart() const { return nullptr; }
    // After an option-set change or Preferences: windows with a graph redraw it.
    virtual void OptionsChanged() {}
    // Before the Tachogram command hands back to the main window.
    virtual void LeavingToTachogram() {}
    // Why a navigation command leaves the window for the main window.
    enum class LeaveReason { Launch, Open, Tachogram };
    // Before a navigation command (a launcher of another window, Open, Tachogram) calls the main
    // window; Exit does not count. A launcher may still refuse, and the window then stays.
    virtual void LeavingWindow(LeaveReason reason) {}
    // The two cursor read-outs of the cross-hair ("0" outside the plot).
    virtual void CrossReadout(const std::string& x, const std::string& y) {}
    // Switches the cross-hair on for the window's graph.
    void EnableCrossHair();
    // A cursor value with DecimalsExtended decimals, fixed notation, no field width.
    static std::string FixedValue(double v);

    QAction* addAction(QMenu* menu, const QString& name, const QString& caption,
                       const QKeySequence& key = {});
    // A top menu placed before `before` (nullptr: last), known to menu() by its name.
    QMenu* addTopMenu(const QString& name, const QString& caption, QMenu* before = nullptr);
    QToolButton* addPanelButton(const QString& name, const QString& text, const QString& hint);

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    // Left positions of the navigation row and the right-aligned rows; the window may add rows.
    virtual void PlaceButtons();

    // Commands (actions or buttons by name) that open the window of `kind`. They stay greyed while
    // this program holds no such window, so a click never does nothing; they come alive as the
    // window registers. The frame lists its own navigation commands.
    void LaunchCommands(AnalysisKind kind, const std::vector<QString>& names);
    // Greys the commands of windows not registered; call again after enabling commands wholesale.
    void GreyUnregisteredCommands();

private:
    void buildMenus();
    void buildPanel();
    void launchGuardedSpectrum(int kind);
    QAction* shortcutAction(const QKeyEvent* e) const;
    void setOptionSet(int set);

    TMainForm* owner_ = nullptr;
    TFrameConfig config_;
    std::map<QString, QAction*> actions_;
    std::map<QString, QToolButton*> buttons_;
    std::map<QString, QMenu*> menus_;
    QWidget* panel_ = nullptr;
    QWidget* content_ = nullptr;
    platform::chart::Chart* chart1_ = nullptr;
    QAction* ownAction_ = nullptr;
    bool released_ = false;
    bool leaving_ = false;
    std::vector<std::pair<AnalysisKind, std::vector<QString>>> launchCommands_;
};

// Registers window class W for its analysis. A W that tells of a failed creation (Created() false)
// is deleted and nothing opens.
template <class W>
void RegisterWindowClass(AnalysisKind kind) {
    RegisterAnalysisWindow(kind, [](TMainForm& owner) -> QWidget* {
        auto* form = new W(&owner);
        if constexpr (requires { form->Created(); }) {
            if (!form->Created()) {
                delete form;
                return nullptr;
            }
        }
        return form;
    });
}

// Grid of the spectrum charts (CO 38) and the cross-hair's horizontal line (never drawn: CO 39 = 0).
inline bool SpectrumGrid = false;
inline bool SpectrumCrossCursor = false;

// The time-frequency links of the long-term edition's tool panel, left to right, with the
// presentation each opens (0: none).
struct TimeFreqLink {
    const char* name;
    const char* glyph;
    const char* hint;
    int graph;
};
inline constexpr TimeFreqLink kTimeFreqLinks[] = {{"sb27", "TD", "Tachogram", 0},
                                                  {"sbStat", "Seg", "Segmented Statistics", 0},
                                                  {"sbPC", "PC", "Poincare Analysis", 9},
                                                  {"sbWF", "WF", "Waterfall Graph", 1},
                                                  {"sbSur", "Surf", "Surface Graph", 2},
                                                  {"sbCon1", "Cont", "Contour Graph", 3},
                                                  {"sbCon2", "FSD", "FSDmax Graph", 4},
                                                  {"sbPower", "Pow", "Power Graph", 5},
                                                  {"sbArea", "Stck", "Stacked Power Graph", 6},
                                                  {"sbLFHF", "LF/HF", "LF/HF Graph", 7},
                                                  {"sb4gr", "Grp", "Grouped Graphs", 8},
                                                  {"sbRes", "Res", "Results", 0}};
constexpr int kTimeFreqLinkWidth = 30;

// ---- Reports --------------------------------------------------------------------------------------

// A report chart that takes over a window chart: a copy with the window chart's settings and copies
// of its series ("copy" appended to their names). The copy belongs to the report item and is freed
// with the last copy of the report. `adjust` may change the copy before it is drawn.
void CopyChartSeries(platform::report::Chart& reportChart, const platform::chart::Chart& windowChart,
                     const std::function<void(platform::chart::Chart&)>& adjust = {});
// The copy held by a report chart made by CopyChartSeries, or nullptr.
platform::chart::Chart* ReportChartCopy(const platform::report::Chart& reportChart);

// The frame's part of every report layout: the banner with the program line and the maker's name,
// the title and the data-file name, the strip chart at stripTop (height stripHeight, 0 for none),
// the bottom rule and the printing date-time. Items are named as the layouts name them (QRChart3,
// QRprogram, QRLogo, QRLabel1, QRLabel2, QRChart1, QRSysData1).
platform::report::Report FrameReportLayout(platform::report::PaperSize paper, const std::string& caption,
                                           double stripTop, double stripHeight);

} // namespace tavrin
