#pragma once
// The main window of the file-preparation program: tool bar, event-marker bar, the RR chart and the
// chart places of the ECG, detector, PVC and HRT views, the cursor panel, the intro panels and the
// menus. It starts and ends the program, keeps the settings, shows the beat series, writes the RRI
// file and starts the analysis programs on it.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "platform/ini/IniFile.h"
#include "shared/SideFiles.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class QPainter;

namespace platform::chart {
class Chart;
class Series;
struct Mapping;
struct OverlayContext;
} // namespace platform::chart
class QColor;

namespace shared {
class TExForm;
class TMarkerDlgForm;
} // namespace shared

namespace pramo {

class TMainForm;
class TDesktopForm;
class TYscDlgForm;
class TDialgForm;
class TRepositForm;

// File > Open: the open dialog, the format handlers and the reader windows live in the recording
// import, which installs the command at start-up.
void SetOpenCommand(std::function<void(TMainForm&)> command);
// Run after the RRI file and its markers were written whole (the import deletes a converted source
// only then); told the files just written, which are never deleted as the source.
void SetAfterRriSaved(std::function<void(const std::vector<std::string>&)> hook);
void RriSaved(const std::vector<std::string>& written = {});
// What an existing file is, as the recording import knows it ("an ... recording"; "" else): a save's
// question says it. The import installs it at start-up.
void SetRecordingKindOf(std::function<std::string(const std::string&)> kindOf);
// What a save from the recording on screen may not change: its source file and the work files it is
// prepared in (named, whatever name reaches them), and what an existing file is.
shared::TSaveGuard RecordingSaveGuard();
// Writes the RRI files saved from the recording into its repository entry, when it is in one that
// is still there; "" or what could not be written.
std::string KeepSavedRrisInEntry();
// The delete-source choice of the recording converted last (0 delete, 1 keep, 2 ask) and the file it
// applies to, pending until the RRI file is saved. recordName: the question names the recording
// without its extension.
void SetPendingSourceDeletion(const std::string& path, int choice, bool recordName = false);
void ClearPendingSourceDeletion();
const std::string& PendingSourcePath();
int PendingSourceChoice();
bool PendingSourceAsksRecordName();
// The recording format (1..23) that the Default Input Format item wN (N = 0..22) sets.
int MenuItemFormat(int item);

// The 24-hour start time of the recording as a day fraction (0 when it has none or it is no time).
double StartTimeOfDay(const std::string& recordingTimeText);

// Colours and switches of one chart, from an option set or the preferences dialog.
struct TChartLook {
    int32_t panel = 0, back = 0, grid = 0, axis = 0, gradStart = 0;
    bool transparent = false, gradient = false, gridVisible = true;
    int direction = 0;
};
// The look of the RR chart (options 2, 3, 4, 5, 48, 10, 11, 12, 46) or the ECG chart (84, 83, 81,
// 82, 87, 73, 76, 74, 96) from an option row.
TChartLook RrLookOf(const std::array<int32_t, 351>& row);
TChartLook EcgLookOf(const std::array<int32_t, 351>& row);

// Arrows from foot to head (values of the left axis, clipped to the plot) at the x of each point.
void DrawArrowSeries(QPainter& painter, const platform::chart::Mapping& map, const platform::chart::Series& arrows,
                     double foot, double head, const QColor& color);
// A time-axis value as the cursor panel shows it: the axis' own label on the h:m:s axis, else one decimal.
std::string TimeReadout(const platform::chart::Chart& chart, double x);

// Outcome of writing the RRI file.
enum class TSaveResult { Saved, Declined, Failed };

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
    platform::chart::Chart* chart(int n) const;
    platform::chart::Series* series(const std::string& name) const;
    QLabel* label(const QString& name) const;
    QFrame* panel(const QString& name) const;
    platform::ini::IniFile& Ini() { return ini_; }

    TDesktopForm* DesktopForm() const { return desktop_; }
    TYscDlgForm* YscDlgForm() const { return ysc_; }
    TDialgForm* DialgForm() const { return dialg_; }
    TRepositForm* RepositForm() const { return reposit_; }
    shared::TMarkerDlgForm* MarkerDlgForm() const { return markerDlg_; }
    shared::TExForm* ExForm() const { return exForm_; }

    // The notice for a file of the wrong format: the alert sound, then the "Information" window
    // naming the format and the edition's example file.
    void ExMessage(bool Placeholder, const std::string& FormatText, const std::string& NoteText,
                   const std::string& ExampleA, const std::string& ExampleB, const std::string& ExampleF,
                   const std::string& ExampleG, const std::string& ExampleK);

    // The crosshair last drawn on the RR chart (-1: none).
    int CrosshairX = -1, CrosshairY = -1;

    // CD-ROM redirection of an output path into RriDir.
    static std::string JeCD(const std::string& Path, bool Warn);
    static std::string Verzija();
    // The x value of a beat time (s) on the RR chart's axis.
    static double XOf(double seconds);
    // Seconds from the recording start of a value of the time axis (XOf undone).
    static double SecondsOfX(double x);
    // TimeOrigin from the recording's start time, as every drawing recomputes it.
    static void ComputeTimeOrigin();

public slots:
    void FormCreate();
    void FormActivate();
    void FileExit();
    void Velikost();
    void NerediVidneUkaze();
    void Vrstavhoda();

    // Recording formats: the open command, and the detection stage the readers end in.
    void Open1Click();
    // Detection of the beats in the sample file (filled by the detector).
    void RRDClick();
    // Loads the ECG excerpt around SelectedTime into the ECG chart.
    void NaloziSource();
    // Rate from the sample file's trailer, detection, the beat series and the editor.
    void RR();
    // The beat editor beside the ECG.
    void maliEDI();
    void EDIClick();
    void NarisiCrtice();
    void Chart2MouseDown(Qt::MouseButton mouseButton, const QPoint& pixel);
    void DodajNovega(float m);
    void ZbrisiNajblizjega(float m);
    void Chart2MouseMove(const QPoint& pixel);
    void Series2AfterDrawValues();
    void DediClick();
    // ECG zoom, unzoom and paging; window lengths and grid.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void PageEcgWindow(int direction);
    void ECGWindow1Click();
    void ECGWindow2Click();
    void Grid2Click();

    // PVC and HRT views.
    bool PoisciPVC();
    void sbPVCClick();
    void sbHRTClick();
    void NarisiPVC();
    void NarisiZoomRRI();
    void FirstbtClick();
    void PrevbtClick();
    void NextbtClick();
    void LastbtClick();

    // The RR view.
    void FileNalozi();
    void FileNarisi();
    void RisiRR();
    void PripraviGrafe();
    void Series1AfterDrawValues();
    void Chart1MouseMove(const QPoint& pixel);
    void Chart1MouseDown(Qt::MouseButton mouseButton, const QPoint& pixel);
    void NarisiDelRR();
    void Unzoom1Click();
    void SbZoomClick();
    TSaveResult FileSave();
    void FileSaveAs();

    // Options.
    void Preferences1Click();
    void Opcija();
    void Standard1Click();
    void Custom2Click();

    // Starting the analysis programs and the help program.
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void HelpContents1Click();
    void About2Click();

    // RR display commands and intro panel.
    void Yscale1Click();
    void Elapsed1Click();
    void Actual1Click();
    void Seconds1Click();
    void HMS1Click();
    void Grid1Click();
    void NapisiUvod();

    // Event markers.
    void sbShowMarClick();
    void SpeedButton3Click();

    // Repository.
    void Open2Click();
    void Save1Click();
    void Clear1Click();

public:
    // Draws the event markers on the RR chart (part of its overlay).
    void NarisiMarkerje(QPainter& painter, const platform::chart::OverlayContext& context);
    // Colours of Chart1 (and Chart3, which follows it) or Chart2.
    void ApplyChartLook(int chartNumber, const TChartLook& look);
    // Colour of a small colour bar of the cursor panel ("Marker1Edit", "Cursor1Edit", "Marker2Edit").
    void SetPanelColor(const QString& name, int32_t color);
    // Puts the marker line Series7 at SelectedTime (or at the given time in s).
    void DrawMarkerLine();
    void DrawMarkerLineAt(double seconds);
    // The left axis of Chart1 and Chart3 as YAutoScale and the Y scale say.
    void ApplyYScale();
    bool introVisible() const;
    // Empties the beat series and every view of it; disables what would save, hand on, show or page it.
    void forgetBeatSeries();
    // The marker and zoom commands of the RR chart follow the beat series, the ECG panel's zoom and
    // paging the ECG window shown: off while there is nothing for them.
    void enableViewCommands();
    // True while the beat series on screen is not on disk as it stands (detected or edited since the
    // last save to an RRI file or the repository): a new recording asks before it replaces it.
    bool unsavedBeats() const;
    // Before something replaces the beat series: while it is not on disk, "Save RR Interval File?"
    // Yes saves it, No goes on without; Cancel, or a save that did not happen, gives false (nothing
    // is to be replaced).
    bool mayReplaceBeats();
    // True once a failed start-up read was reported (tests read it).
    std::vector<std::string> StartupProblems;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // False when the beat series was to be saved and was not: the window then stays open.
    bool FormClose();
    void buildMenus();
    void buildSpeedBar();
    void buildCentral();
    void buildCharts();
    void connectCommands();
    void applyEditionControls();
    void restorePlacement();
    bool storePlacement();
    void setLaunchersEnabled(bool on);
    void setTimeAxisForm();
    // Runs `change` (a switch of the time axis or format) and draws the beats on the new axis.
    void changeTimeDisplay(const std::function<void()>& change, bool allCharts);
    bool writeRri(const std::string& path, std::string& text);
    // Writes the beats as path with the recording's side files, after one question when files of
    // that name exist; complete tells that the side files were saved too.
    TSaveResult saveRecording(const std::string& path, bool& complete);
    // Save RR File, its button, Save As and Repository > Save: enabled only while there is a beat series.
    void enableRriWriters();
    void launch(const std::string& program, const std::string& notInstalled);
    void drawOverlay(QPainter& painter, const platform::chart::OverlayContext& context);
    void showNearestMarker(double x);
    void prepareRepositForm(bool openMode);
    void saveConfigFile();
    // Runs the detector over the sample file into the beat list, with the live chart; false on failure.
    bool Data2RR();
    // A failed filter, rate or detection: the wait panel goes, no beats stay, the reason is shown.
    void detectionFailed(const std::string& why);
    void refillEditedSeries();
    void drawPvcMarks(QPainter& painter, const platform::chart::OverlayContext& context);
    void clearEcgZoom();
    // The ECG and RR views' zoom, readouts and ECG buttons as a first recording finds them.
    void freshEcgPanel();
    void drawEcgOverlay(QPainter& painter, const platform::chart::OverlayContext& context);
    void buildEcgControls(QWidget* panel);
    void buildPvcPanel();
    void connectViewCommands();
    // Presses one of the four view buttons (Edit, View, PVC, HRT) and releases the others.
    void pressViewButton(const QString& name);
    // The editor's side of the right panel: its procedure text and the ECG zoom buttons, the
    // viewer's text hidden.
    void showEditorPanel();
    void setEcgZoomButtons(bool zoomed);
    // The Markers button is drawn pressed while markers are shown, never while it is disabled.
    void pressMarkersButton();
    // The ECG chart without a window: empty, its time axis over spanSeconds of the recording (no axis
    // when 0).
    void showNoEcg(double spanSeconds);
    // The one-value dialog for an ECG window length; true when a length was stored.
    bool askEcgWindow(int32_t maximum, int32_t& length, int option);

    QAction* addAction(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key = {});
    QToolButton* addButton(QWidget* bar, const QString& name, const QString& text, const QString& hint);
    QLabel* addLabel(QWidget* parent, const QString& name, const QString& text = {});

    std::vector<std::string> args_;
    platform::ini::IniFile ini_;
    std::map<QString, QAction*> actions_;
    std::map<QString, QToolButton*> buttons_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, QLabel*> labels_;
    std::map<QString, QFrame*> panels_;
    std::map<std::string, platform::chart::Series*> series_;
    std::vector<platform::chart::Chart*> charts_; // Chart1 .. Chart5 at 0 .. 4
    QWidget* central_ = nullptr;
    QFrame* speedBar_ = nullptr;
    QFrame* speedBarMar_ = nullptr;
    QFrame* panel5_ = nullptr;
    QFrame* panel7_ = nullptr;
    QLabel* panel7Caption_ = nullptr;
    QFrame* panel8_ = nullptr;
    QFrame* uvod_ = nullptr;
    QFrame* uvod1_ = nullptr;
    TDesktopForm* desktop_ = nullptr;
    TYscDlgForm* ysc_ = nullptr;
    TDialgForm* dialg_ = nullptr;
    TRepositForm* reposit_ = nullptr;
    shared::TMarkerDlgForm* markerDlg_ = nullptr;
    shared::TExForm* exForm_ = nullptr;
    bool activated_ = false;
    bool closing_ = false;
    // An autosave at exit failed: the next exit asks, so that the user can leave without saving.
    bool askRriAtExit_ = false;
    bool beatsUnsaved_ = false;
};

// The main window of the run.
TMainForm* MainForm();

// Test hook: runs inside FormClose just before the beat series is saved or offered for saving;
// tests raise a fault there.
inline std::function<void()> FormCloseHook;

} // namespace pramo
