/*
 * Builds the main window, starts the program up and shuts it down. The constructor creates menus,
 * tool bars and pages, filing each item by name in a map, then connects the commands by those
 * names and ends with FormCreate, which loads the settings and opens a record named on the command
 * line. NerediVidneUkaze and NerediNeVidneUkaze switch the window between having a record and not
 * having one, working from shared lists of names. Closing runs through closeEvent to FormClose,
 * which may keep the window open if edits could not be saved. Much of the state, such as the
 * edition flags, folders and export settings, lies in globals outside the class, so the order of
 * the start-up steps matters.
 */
#include "analysis/core/Notation.h"
#include "analysis/core/Timedom.h"

#include <unistd.h>
#include <filesystem>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

#include "analysis/core/About.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/FileSaveAs.h"
#include "analysis/core/HistoryList.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/SettingsShown.h"
#include "analysis/core/OptionFiles.h"
#include "analysis/core/Services.h"
#include "analysis/core/SystemConfig.h"
#include "analysis/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Command.h"
#include "platform/ui/Named.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::fromAnsi;

namespace {
// Not an owning pointer. It is null until the constructor sets it and again after the destructor,
// so code that may run outside the window's lifetime has to test MainForm() for null.
TMainForm* g_mainForm = nullptr;

// Commands that need a loaded record: on after a record is drawn, off while the periodogram runs.
const char* const kRecordActions[] = {
    "Unzoom1",        "TimeAxis1",     "TimeFormat1",    "PagingOn1",        "Statistics1",
    "Histogram1",     "Scatter1",      "FFT1",           "AR1",              "Trend1",
    "EBars1",         "CZF1",          "Lomb1",          "PatientRecord1",   "Zoom1",
    "SetZoom1",       "ShowMarkers1",  "SaveAs1",        "Print1",           "PrintPreview1",
    "PrintSlide1",    "SaveBMP1",      "CopyClipboard1", "ExportResults1",   "Standard1",
    "Presentation1",  "Custom1",       "ChartEditor1",   "YAxisScale1",      "SetTimeSegments1",
    "ShowTimeSegments1", "Grid1",      "DataEditor1",    "Preferences1",     "LTSegmented1",
    "Waterfall1",     "Surface1",      "Contour1",       "Fmax1",            "Power1",
    "StackedPower1",  "LFHF1",         "Group1",         "Results1",         "PC1",
    "Tachogram1",     "RRIntervals1",  "HeartRate1",     "Open1",            "RecentFiles1",
    "Show1"};
// Holds buttons of both the upper bar and the long-term bar. sbLomb is left out because the two
// switching methods set it separately, and sbExit because it stays usable without a record.
const char* const kRecordButtons[] = {
    "sbUnzoom",  "sbSetZoom", "sbZoom",     "sbMarkers", "sbTimeSegment", "sbSaveAs", "sbPrint",
    "sbPreview", "sbPatient", "sbRR",       "sbHR",      "sbTD",          "sbShowSegments",
    "sbYScale",  "sbDataEditor", "sbStatistics", "sbEBars", "sbhistogram", "sbScat", "sbFFT",
    "SbAR",      "SbTrend",   "sbCZF",      "sb27",      "sbStat",        "sbPC",     "sbPC3D",
    "sbWF",      "sbSur",     "sbCon1",     "sbCon2",    "sbPower",       "sbArea",   "sbLFHF",
    "sb4gr",     "sbRes",     "sbOpen"};
// These are the titles on the menu bar. Greying a title blocks the whole menu, including items
// such as Exit1 that are not in kRecordActions, which is why FormCreate enables the titles again.
const char* const kRecordMenus[] = {"File1", "Graph1", "Paging1", "Analyse1", "Analyse2", "Options1", "Help1"};

// Worked out at each call from the edition in force, so the edition must be settled before the
// placement is read or written. Reading and writing both use this key and so meet the same
// entries.
std::string registryKey() { return platform::registry::editionKey(EditionKeyNames[Edition()]); }
} // namespace

TMainForm* MainForm() { return g_mainForm; }

// ProgramName and ProgramTitle are set before the version is looked up, so they are valid even
// when none is found. FormCreate puts "Ver. " in front and cuts the result to 20 characters, so
// the fallback text then reads "Ver. No version info".
std::string TMainForm::Verzija() {
    ProgramName = EditionKeyNames[Edition()];
    ProgramTitle = EditionTitles[Edition()];
    const std::string v = platform::sys::fileVersion();
    if (v.empty()) return "No version information found";
    return VersionFromFileVersion(v);
}

// Both file calls take an error code and therefore do not throw; a file that cannot be deleted is
// simply left. The test for a regular file keeps a folder of the same name from being removed.
void TMainForm::ZbrisiTemp(const std::string& name) {
    const std::string path = InProgramDir(name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
}

// The order is fixed. The global pointer comes first so that code called during construction can
// reach the window through MainForm(). Menus, bars and pages fill the name maps that the connect
// methods search, and a lookup of an unknown name throws. FormCreate comes last because it uses
// all of these.
TMainForm::TMainForm(const std::vector<std::string>& args, QWidget* parent) : QMainWindow(parent), args_(args) {
    g_mainForm = this;
    setObjectName("MainForm");
    buildMenus();
    buildToolBars();
    buildCentral();
    connectCommands();
    connectZoomCommands();
    connectPreferencesCommands();
    connectPrintCommands();
    FormCreate();
}

TMainForm::~TMainForm() {
    // Cleared only if it still points here, so destroying an older window does not forget a newer
    // one that has taken its place.
    if (g_mainForm == this) g_mainForm = nullptr;
    SetConversionView({});
}

QAction* TMainForm::addAction(QMenu* m, const QString& name, const QString& caption, const QKeySequence& key) {
    // The helper receives actions_, the map in which action() later looks the item up. Submenus
    // and separators do not pass through here and are entered in the map by hand where they are
    // needed.
    return platform::ui::addNamedAction(actions_, m, name, caption, key);
}

QToolButton* TMainForm::addButton(QToolBar* bar, const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // The bar takes over the button and wraps it in an action of its own. To take a button off the
    // bar one hides that action, as applyEditionLayout does. The map keeps a plain pointer, and a
    // second button of the same name would replace the first there.
    bar->addWidget(b);
    buttons_[name] = b;
    return b;
}

QAction* TMainForm::action(const QString& name) const { return platform::ui::findNamed(actions_, name); }
QToolButton* TMainForm::button(const QString& name) const { return platform::ui::findNamed(buttons_, name); }
QMenu* TMainForm::menu(const QString& name) const { return platform::ui::findNamed(menus_, name); }
// These three turn the found pointer into a bool and do not throw, so loops over name lists can
// skip a name that has no item.
bool TMainForm::hasAction(const QString& name) const { return platform::ui::findNamedOrNull(actions_, name); }
bool TMainForm::hasButton(const QString& name) const { return platform::ui::findNamedOrNull(buttons_, name); }
bool TMainForm::hasMenu(const QString& name) const { return platform::ui::findNamedOrNull(menus_, name); }

// Needs the finished menus and tool bars, since each name in the table is looked up at once and an
// unknown one throws. A launcher is added by one table row with its menu items, its buttons and
// the method.
void TMainForm::connectCommands() {
    using Handler = bool (TMainForm::*)();
    // One row can join several items to one method: EBars1, LTSegmented1, sbEBars and sbStat all
    // end in EBars1Click. The ten buttons of sbFFTseqClick have no menu item in their row, because
    // the matching menu items have launchers of their own further down.
    const std::vector<std::tuple<std::vector<const char*>, std::vector<const char*>, Handler>> launchers = {
        {{"Statistics1"}, {"sbStatistics"}, &TMainForm::Statistics1Click},
        {{"EBars1", "LTSegmented1"}, {"sbEBars", "sbStat"}, &TMainForm::EBars1Click},
        {{"Trend1"}, {"SbTrend"}, &TMainForm::Trend1Click},
        {{"Histogram1"}, {"sbhistogram"}, &TMainForm::Histogram1Click},
        {{"Scatter1"}, {"sbScat"}, &TMainForm::sbScatClick},
        {{"CZF1"}, {"sbCZF"}, &TMainForm::sbCZFClick},
        {{"Lomb1"}, {"sbLomb"}, &TMainForm::sbLombClick},
        {{"AR1"}, {"SbAR"}, &TMainForm::ARClick},
        {{"FFT1"}, {"sbFFT"}, &TMainForm::FFT1Click},
        {{}, {"sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF", "sb4gr", "sbPC", "sbPC3D"},
         &TMainForm::sbFFTseqClick},
        {{"Results1"}, {"sbRes"}, &TMainForm::sbResClick},
        {{"DataEditor1"}, {"sbDataEditor"}, &TMainForm::sbDataEditorClick},
        {{"Waterfall1"}, {}, &TMainForm::Waterfall1Click},
        {{"Surface1"}, {}, &TMainForm::Surface1Click},
        {{"Contour1"}, {}, &TMainForm::Contour1Click},
        {{"Fmax1"}, {}, &TMainForm::Fmax1Click},
        {{"Power1"}, {}, &TMainForm::Power1Click},
        {{"StackedPower1"}, {}, &TMainForm::StackedPower1Click},
        {{"LFHF1"}, {}, &TMainForm::LFHF1Click},
        {{"Group1"}, {}, &TMainForm::Group1Click},
        {{"PC1"}, {}, &TMainForm::PC1Click},
    };
    for (const auto& [acts, btns, handler] : launchers) {
        // The method pointer is copied into the lambda because the table is local and gone by the
        // time a signal arrives. The lambda also drops the launcher's bool result, which a signal
        // has no use for.
        for (const char* a : acts) connect(action(a), &QAction::triggered, this, [this, h = handler] { (this->*h)(); });
        for (const char* b : btns) connect(button(b), &QToolButton::clicked, this, [this, h = handler] { (this->*h)(); });
    }
    // Kept out of the table because this method returns nothing and so does not fit the Handler
    // type. The long-term menu, the long-term bar and the upper bar each have their own way back
    // to the tachogram.
    connect(action("Tachogram1"), &QAction::triggered, this, &TMainForm::Timedomainplot1Click);
    connect(button("sb27"), &QToolButton::clicked, this, &TMainForm::Timedomainplot1Click);
    connect(button("sbTD"), &QToolButton::clicked, this, &TMainForm::Timedomainplot1Click);
}

// Creates the items of both analysis menus whatever the edition; applyEditionLayout hides one of
// the menus afterwards. Lookups by name therefore work for the hidden menu too. The object names
// are the keys the rest of the class uses, while the captions can change freely.
void TMainForm::buildMenus() {
    // A null parent puts the menu on the menu bar, otherwise it becomes a submenu. The menu and
    // its action get the same object name.
    auto addMenu = [this](QMenu* parent, const QString& name, const QString& caption) {
        QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        menus_[name] = m;
        return m;
    };
    QMenu* file = addMenu(nullptr, "File1", "&File");
    addAction(file, "Open1", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* recent = addMenu(file, "RecentFiles1", "&Recent Files");
    // A submenu is greyed through its action, so that action is also entered among the ordinary
    // items. Without this the loops over kRecordActions would skip it, and action("RecentFiles1")
    // in FormCreate would throw.
    actions_["RecentFiles1"] = recent->menuAction();
    addAction(file, "SaveAs1", "&Save As...", QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    addAction(file, "Print1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P));
    addAction(file, "PrintPreview1", "Print Pre&view");
    addAction(file, "PrintSlide1", "Prin&t Slide");
    addAction(file, "SaveBMP1", "Save as &BMP File");
    addAction(file, "CopyClipboard1", "&Copy to Clipboard");
    file->addSeparator();
    addAction(file, "PatientRecord1", "Patient Record");
    // Stored under a name so that the long-term layout can hide it together with the two export
    // items. ExportSep2 stays, which leaves a single line between Patient Record and Exit.
    actions_["ExportSep1"] = file->addSeparator();
    addAction(file, "ExportResults1", "Export Settings");
    // Not in kRecordActions, because this item follows ExportEnabled and not the presence of a
    // record; both switching methods set it from that flag.
    addAction(file, "ExportResults2", "Export Results", QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(action("ExportResults1"), &QAction::triggered, this, &TMainForm::ExportResults1Click);
    connect(action("ExportResults2"), &QAction::triggered, this, &TMainForm::ExportResults2Click);
    actions_["ExportSep2"] = file->addSeparator();
    addAction(file, "Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(action("Exit1"), &QAction::triggered, this, &TMainForm::FileExit);

    QMenu* graph = addMenu(nullptr, "Graph1", "&Graph");
    addAction(graph, "Zoom1", "&Zoom");
    addAction(graph, "SetZoom1", "Set Zoom");
    addAction(graph, "Unzoom1", "&Unzoom");
    graph->addSeparator();
    QMenu* show = addMenu(graph, "Show1", "Show ...");
    actions_["Show1"] = show->menuAction();
    // No action group ties this item to the next one. applyRriHrMode sets both check marks so that
    // exactly one is on.
    addAction(show, "RRIntervals1", "RR Intervals")->setCheckable(true);
    addAction(show, "HeartRate1", "Heart Rate")->setCheckable(true);
    QMenu* timeAxis = addMenu(graph, "TimeAxis1", "Time Axis");
    actions_["TimeAxis1"] = timeAxis->menuAction();
    addAction(timeAxis, "Seconds1", "Seconds")->setCheckable(true);
    addAction(timeAxis, "HMS1", "Hours : Minutes : Seconds")->setCheckable(true);
    QMenu* timeFormat = addMenu(graph, "TimeFormat1", "Time Format");
    actions_["TimeFormat1"] = timeFormat->menuAction();
    addAction(timeFormat, "Elapsed1", "Elapsed Time")->setCheckable(true);
    addAction(timeFormat, "Actual1", "Actual Time")->setCheckable(true);
    graph->addSeparator();
    addAction(graph, "YAxisScale1", "&Y Axis Scale");
    addAction(graph, "SetTimeSegments1", "Set Time Segments");
    addAction(graph, "ShowTimeSegments1", "Show Time Segments")->setCheckable(true);
    addAction(graph, "ShowMarkers1", "Show Event Markers")->setCheckable(true);
    addAction(graph, "Grid1", "Grid")->setCheckable(true);
    graph->addSeparator();
    addAction(graph, "DataEditor1", "Data Editor");

    QMenu* paging = addMenu(nullptr, "Paging1", "Paging");
    addAction(paging, "PagingOn1", "On")->setCheckable(true);

    // The short-term analysis menu; F2..F10 reach it.
    QMenu* an = addMenu(nullptr, "Analyse1", "A&nalyse");
    addAction(an, "Statistics1", "&Statistics", QKeySequence(Qt::Key_F2));
    addAction(an, "EBars1", "Se&gmented Statistics", QKeySequence(Qt::Key_F3));
    addAction(an, "Trend1", "&Trend", QKeySequence(Qt::Key_F4));
    addAction(an, "Histogram1", "&Histogram", QKeySequence(Qt::Key_F5));
    addAction(an, "Scatter1", "Poincare Plot", QKeySequence(Qt::Key_F6));
    addAction(an, "CZF1", "CZF Analysis", QKeySequence(Qt::Key_F7));
    addAction(an, "Lomb1", "Lomb Periodogram", QKeySequence(Qt::Key_F8));
    addAction(an, "AR1", "Auto&regressive Spectrum", QKeySequence(Qt::Key_F9));
    addAction(an, "FFT1", "&FFT Spectrum", QKeySequence(Qt::Key_F10));
    addAction(an, "GroupedResults1", "Grouped Results")->setVisible(false);

    // The long-term analysis menu.
    QMenu* an2 = addMenu(nullptr, "Analyse2", "Analyse");
    addAction(an2, "Tachogram1", "Tachogram");
    addAction(an2, "LTSegmented1", "Segmented Statistics");
    addAction(an2, "PC1", "Poincare Analysis");
    an2->addSeparator();
    addAction(an2, "Waterfall1", "Waterfall");
    addAction(an2, "Surface1", "Surface");
    addAction(an2, "Contour1", "Contour");
    addAction(an2, "Fmax1", "F SDmax.");
    addAction(an2, "Power1", "Power");
    addAction(an2, "StackedPower1", "Stacked Power");
    addAction(an2, "LFHF1", "Spectral Results Graph");
    addAction(an2, "Group1", "Grouped Graphs");
    an2->addSeparator();
    addAction(an2, "Results1", "Results");

    QMenu* opt = addMenu(nullptr, "Options1", "&Options");
    addAction(opt, "Standard1", "&Standard")->setCheckable(true);
    addAction(opt, "Presentation1", "&Presentation")->setCheckable(true);
    opt->addSeparator();
    addAction(opt, "Custom1", "&Custom")->setCheckable(true);
    addAction(opt, "Preferences1", "Preferences");
    addAction(opt, "ChartEditor1", "Chart Editor");
    opt->addSeparator();
    addAction(opt, "System1", "&System");
    connect(action("Standard1"), &QAction::triggered, this, &TMainForm::Standard1Click);
    connect(action("Presentation1"), &QAction::triggered, this, &TMainForm::Presentation2Click);
    connect(action("Custom1"), &QAction::triggered, this, &TMainForm::Custom2Click);

    QMenu* help = addMenu(nullptr, "Help1", "&Help");
    addAction(help, "HelpContents1", "Help Contents", QKeySequence(Qt::Key_F1));
    addAction(help, "About2", "About");
    connect(action("HelpContents1"), &QAction::triggered, this, &TMainForm::HelpContents1Click);
    connect(action("About2"), &QAction::triggered, this, &TMainForm::About2Click);
}

// Makes three bars: the upper one with general and short-term buttons, the long-term one on a new
// row, and one for Exit. Both editions get all of them, and applyEditionLayout hides what does not
// apply.
void TMainForm::buildToolBars() {
    speedBar_ = addToolBar(QStringLiteral("SpeedBar"));
    speedBar_->setObjectName("SpeedBar");
    speedBar_->setMovable(false);
    addButton(speedBar_, "sbOpen", "Open", "Open");
    addButton(speedBar_, "sbSaveAs", "Save", "Save As");
    addButton(speedBar_, "sbPrint", "Print", "Print");
    addButton(speedBar_, "sbPreview", "Preview", "Print Preview");
    speedBar_->addSeparator();
    addButton(speedBar_, "sbZoom", "Zoom", "Zoom");
    addButton(speedBar_, "sbSetZoom", "Set Zoom", "Set Zoom");
    addButton(speedBar_, "sbUnzoom", "Unzoom", "Unzoom");
    addButton(speedBar_, "sbMarkers", "Markers", "Show Event Markers")->setCheckable(true);
    addButton(speedBar_, "sbTimeSegment", "Segment", "Set Time Segment");
    addButton(speedBar_, "sbShowSegments", "Show Seg.", "Show Time Segments")->setCheckable(true);
    addButton(speedBar_, "sbYScale", "Y Scale", "Set Y Axis Scale");
    addButton(speedBar_, "sbDataEditor", "Edit", "Data Editor");
    addButton(speedBar_, "sbPatient", "Patient", "Patient Record");
    speedBar_->addSeparator();
    addButton(speedBar_, "sbRR", "RR", "RR Intervals")->setCheckable(true);
    addButton(speedBar_, "sbHR", "HR", "Heart Rate")->setCheckable(true);
    speedBar_->addSeparator();
    // The short-term navigation row.
    addButton(speedBar_, "sbTD", "Tacho", "Tachogram");
    addButton(speedBar_, "sbStatistics", "Stat", "Statistics");
    addButton(speedBar_, "sbEBars", "Seg", "Segmented");
    addButton(speedBar_, "SbTrend", "Trend", "Trend");
    addButton(speedBar_, "sbhistogram", "Hist", "Histogram");
    addButton(speedBar_, "sbScat", "Poinc", "Poincare");
    addButton(speedBar_, "sbCZF", "CZF", "CZF");
    addButton(speedBar_, "sbLomb", "Lomb", "Lomb");
    addButton(speedBar_, "SbAR", "AR", "Autoregressive");
    addButton(speedBar_, "sbFFT", "FFT", "FFT");
    addButton(speedBar_, "sbHRVres", "RESULTS", "RESULTS");
    // The long-term button panel (group 3: one of them is down at a time).
    addToolBarBreak();
    auto* lt = addToolBar(QStringLiteral("SpeedLT"));
    lt->setObjectName("SpeedLT");
    lt->setMovable(false);
    speedLT_ = lt;
    const std::pair<const char*, const char*> ltButtons[] = {
        {"sb27", "Tachogram"},      {"sbStat", "Segmented Statistics"}, {"sbPC", "Poincare Analysis"},
        {"sbPC3D", "3D Poincare Analysis"}, {"sbWF", "Waterfall Graph"}, {"sbSur", "Surface Graph"},
        {"sbCon1", "Contour Graph"}, {"sbCon2", "FSDmax Graph"}, {"sbPower", "Power Graph"},
        {"sbArea", "Stacked Power Graph"}, {"sbLFHF", "LF/HF Graph"}, {"sb4gr", "Grouped Graphs"},
        {"sbRes", "Results"}};
    // Runs parallel to ltButtons, 13 entries each, and is matched by position alone: k = 7 gives
    // sbCon2 the text "FSD". An entry added to one list needs its partner at the same place in the
    // other, or the captions shift or the index runs past the end.
    const char* const ltText[] = {"Tacho", "Seg", "PC", "PC3D", "WF", "Surf", "Cont",
                                  "FSD", "Pow", "Stack", "LF/HF", "4gr", "Res"};
    int k = 0;
    for (const auto& [name, hint] : ltButtons) {
        auto* b = addButton(lt, name, ltText[k++], hint);
        b->setCheckable(true);
        // Qt applies auto-exclusion among buttons with the same parent. These have the long-term
        // bar as parent, so pressing one releases its neighbours and leaves the checkable buttons
        // of the upper bar alone.
        b->setAutoExclusive(true);
        // The 3-D Poincare presentation draws nothing: its button stays in the group, unseen.
        if (b->objectName() == "sbPC3D")
            for (QAction* a : lt->actions())
                if (lt->widgetForAction(a) == b) a->setVisible(false);
    }
    // In a bar of its own, Exit stays usable while NerediNeVidneUkaze has the whole upper bar
    // disabled.
    auto* exitBar = addToolBar(QStringLiteral("ExitBar"));
    exitBar_ = exitBar;
    exitBar->setMovable(false);
    addButton(exitBar, "sbExit", "Exit", "Exit");
    connect(button("sbExit"), &QToolButton::clicked, this, &TMainForm::FileExit);
}

// Stacks two pages, the tachogram and the MDI area, of which one shows at a time. The widgets made
// here have parents in this tree, so Qt deletes them with the window.
void TMainForm::buildCentral() {
    stack_ = new QStackedWidget(this);
    setCentralWidget(stack_);

    tachoPage_ = new QWidget(stack_);
    tachoPage_->setObjectName("TachogramPage");
    auto* row = new QHBoxLayout(tachoPage_);
    row->setContentsMargins(0, 0, 0, 0);
    buildTachogram(tachoPage_);

    // The notice is a child of the chart, and chart1_ is null until buildTachogram has run, so it
    // cannot be created earlier. It belongs to no layout, hence the fixed size, and it is not seen
    // while the chart is hidden.
    panel16_ = new QLabel(QStringLiteral("Wait, processing data ..."), chart1_);
    panel16_->setObjectName("Panel16");
    panel16_->setAlignment(Qt::AlignCenter);
    panel16_->setStyleSheet(QStringLiteral("background: yellow; color: blue;"));
    panel16_->resize(249, 41);
    panel16_->hide();

    // Intro panels, in the lower right corner until a record is drawn.
    uvod_ = new QFrame(tachoPage_);
    uvod_->setObjectName("Uvod");
    uvod_->setFrameShape(QFrame::StyledPanel);
    auto* ul = new QVBoxLayout(uvod_);
    introName_ = new QLabel(uvod_);
    QFont bf = introName_->font();
    bf.setBold(true);
    bf.setPointSize(bf.pointSize() + 6);
    introName_->setFont(bf);
    introName_->setStyleSheet(QStringLiteral("color: red"));
    introTitle_ = new QLabel(uvod_);
    introVersion_ = new QLabel(uvod_);
    introMemory_ = new QLabel(uvod_);
    for (auto* l : {introName_, introTitle_, introVersion_, introMemory_}) ul->addWidget(l);
    uvod1_ = new QFrame(tachoPage_);
    uvod1_->setObjectName("Uvod1");
    uvod1_->setFrameShape(QFrame::StyledPanel);
    auto* ul1 = new QVBoxLayout(uvod1_);
    // This label and label33_ are kept as members because writeIntroTexts puts the edition's short
    // name into them. The sentence between them does not change, so no pointer to it is kept.
    label31_ = new QLabel(uvod1_);
    label31_->setObjectName("Label31");
    ul1->addWidget(label31_);
    ul1->addWidget(new QLabel(
        QStringLiteral("If your files are recordings describing the complete ECG signal, please close this module"),
        uvod1_));
    label33_ = new QLabel(uvod1_);
    label33_->setObjectName("Label33");
    ul1->addWidget(label33_);
    stack_->addWidget(tachoPage_);
    // The page gets its size from the stack, possibly after the window's own resize event.
    // Watching the page itself lets the intro panels be placed by its real size.
    tachoPage_->installEventFilter(this);

    mdi_ = new QMdiArea(stack_);
    mdi_->setObjectName("MdiArea");
    stack_->addWidget(mdi_);
    stack_->setCurrentWidget(tachoPage_);
}

// Call it once, after the edition flags are set and buildCentral has created the readouts. It is
// not repeatable: in the long-term edition each call moves NavButtonsLeft by another 30, so two
// calls would give 60.
void TMainForm::applyEditionLayout() {
    if (LongTerm == 1) {
        for (const char* n : {"sbStatistics", "sbEBars", "SbTrend", "sbhistogram", "sbScat", "sbCZF", "sbLomb",
                              "SbAR", "sbFFT", "sbHRVres", "sbTD"}) {
            // A hidden tool-bar widget needs its action hidden too.
            for (QAction* a : speedBar_->actions())
                if (hasButton(n) && speedBar_->widgetForAction(a) == button(n)) a->setVisible(false);
        }
        // Hiding a menu's own action removes its title from the menu bar, while its items stay in
        // actions_ and can still be looked up.
        menu("Paging1")->menuAction()->setVisible(false);
        menu("Analyse1")->menuAction()->setVisible(false);
        // Visibility and enabling are separate. NerediVidneUkaze later enables these items again,
        // but they stay hidden because it does not show them.
        for (const char* n : {"ExportResults1", "ExportResults2", "ExportSep1"}) action(n)->setVisible(false);
        menu("Analyse2")->menuAction()->setVisible(true);
        speedLT_->setVisible(true);
        readouts_["PageCaption"]->setText(QStringLiteral("Overlapping:"));
        // F2..F10 no longer reach the hidden menu. (Its original key code, Ctrl+0x3E, is Ctrl+> in
        // Qt, a key a keyboard does send, so the keys are cleared instead.)
        const QKeySequence none;
        for (const char* n : {"Statistics1", "EBars1", "Trend1", "Histogram1", "Scatter1", "CZF1", "Lomb1", "AR1",
                              "FFT1", "Preferences1"})
            action(n)->setShortcut(none);
        NavButtonsLeft += 30;
    } else {
        menu("Analyse2")->menuAction()->setVisible(false);
        speedLT_->setVisible(false);
        readouts_["PageCaption"]->setText(QStringLiteral("Page:"));
    }
}

// The steps build on each other. The edition flags come first because the layout, registry key,
// names and resampling step depend on them. The program folder must be known before the default
// folders, and the name and version before the intro texts. The commands are greyed near the end,
// just before a command-line record may switch them on.
void TMainForm::FormCreate() {
    // 1-3: edition flags, patient button, resampling step.
    ApplyEditionLetter(EditionLetter);
    button("sbPatient")->setVisible(SmallAnimal == 0);
    SpeedBarHeight = speedBar_->height();
    // A step of 0.1 in place of 0.5 gives five times as many points over the same stretch of a
    // record.
    ResampleStep = SmallAnimal == 1 ? 0.1 : 0.5;
    // 4: edition layout; nothing is loaded yet.
    applyEditionLayout();
    AnalysisDone[adRecordLoaded] = false;
    // 5: the recent-files menu is usable before a record is loaded.
    action("RecentFiles1")->setEnabled(true);
    // 6-9: size, placement, recent files.
    Velikost();
    EnsureWindowStateKey();
    restorePlacement();
    // FormClose saves the list under the same edition name, so what is loaded here is what that
    // edition last stored.
    HistoryList().Load(EditionKeyNames[Edition()]);
    rebuildRecentMenu();
    // 10: the program folder: the registry's, else the executable's own (never the working folder).
    {
        // The executable's folder as the file system names it (Qt would give its shown name).
        std::error_code ec;
        // On Linux this link leads to the running executable wherever the program was started
        // from. If it cannot be read, ec is set and the folder reported by Qt is used.
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        LocateProgramDir(ec ? platform::ui::toPath(QCoreApplication::applicationDirPath()) : exe.parent_path().string());
    }
    // 12: names and version.
    VersionText = ("Ver. " + Verzija()).substr(0, 20);
    // ProgramName was filled in by the Verzija call just above, so that call cannot be moved below
    // these lines.
    QApplication::setApplicationName(fromAnsi(ProgramName));
    platform::ui::setApplicationTitle(ProgramName);
    // 13-14: option sets and the system file; a failed read falls back on built-in values.
    LoadStartupSettings();
    // 15: the format items name the configured extensions.
    nameFormatItems();
    // 16-17: default input format, caption.
    VrstaVhoda();
    setWindowTitle(platform::ui::fromShown(ProgramTitle));
    // 18: the option set in force.
    Opcija();
    // 19: RR/HR selector.
    applyRriHrMode();
    // 21: default folders.
    if (DataFolder.empty()) DataFolder = ProgramDir + "/RRIsamples";
    // As with the folder above, a value already set is kept and only an empty one gets the
    // default. Both defaults are built on ProgramDir, which therefore has to be located first.
    if (ExportFileName.empty()) ExportFileName = ProgramDir + "/RRIsamples/test.CSV";
    // 22: intro panels.
    chart1_->hide();
    writeIntroTexts();
    NapisiUvod();
    uvod_->show();
    uvod1_->show();
    // 23: the RESULTS button and its menu item are never offered.
    button("sbHRVres")->setVisible(false);
    action("GroupedResults1")->setVisible(false);
    if (LongTerm == 0) NavButtonWidth = 30;
    // Before a record is loaded the record commands are greyed.
    NerediNeVidneUkaze();
    // NerediNeVidneUkaze has greyed the menu titles too. They are enabled again so that File and
    // Help can be opened, while the record commands inside them remain grey.
    for (const char* n : kRecordMenus)
        if (hasMenu(n)) menu(n)->menuAction()->setEnabled(true);
    for (const char* n : {"Open1", "RecentFiles1", "Exit1"}) action(n)->setEnabled(true);
    button("sbOpen")->setEnabled(true);
    // NerediNeVidneUkaze leaves this button enabled and relies on the disabled bar to block it.
    // The bar is enabled again on the next line so that Open can be pressed, so the button has to
    // be turned off itself.
    button("sbLomb")->setEnabled(false);
    speedBar_->setEnabled(true);
    panel5_->hide();
    // Shown a second time because NerediNeVidneUkaze, called a few lines above, hides both panels.
    uvod_->show();
    uvod1_->show();
    // 25: the command line names an RRI file, taken as File > Open's RRI entry takes it.
    if (!args_.empty() && !args_.front().empty()) applyLoadOutcome(OpenCommandLineFile(args_));
    RememberStartupSettings();
}

// Any RriHrMode other than 1 counts as heart rate. The buttons, menu marks and readout captions
// are set together so that they cannot disagree. In Qt setChecked does not emit clicked or
// triggered, so handlers of those signals do not run from here.
void TMainForm::applyRriHrMode() {
    const bool rr = RriHrMode == 1;
    button("sbRR")->setChecked(rr);
    button("sbHR")->setChecked(!rr);
    action("RRIntervals1")->setChecked(rr);
    action("HeartRate1")->setChecked(!rr);
    for (const char* n : {"CursorCaption", "Marker1Caption", "Marker2Caption"})
        readouts_[n]->setText(rr ? QStringLiteral("RR=") : QStringLiteral("HR="));
    readouts_["DiffCaption"]->setText(rr ? QStringLiteral("dRR=") : QStringLiteral("dHR="));
}

void TMainForm::writeIntroTexts() {
    const auto mem = platform::sys::memoryStatus();
    introName_->setText(fromAnsi(ProgramName));
    introTitle_->setText(fromAnsi(ProgramTitle));
    introVersion_->setText(fromAnsi(VersionText));
    introMemory_->setText(fromAnsi("Physical memory available: " + FormatPhysicalMemory(mem.totalPhysBytes, SystemThousandsSeparator()) +
                                   "\nMemory in Use: " + FormatMemoryLoad(mem.memoryLoadPercent)));
    const std::string shortName = EditionKeyNames[Edition()];
    label31_->setText(fromAnsi("This is the correct " + shortName + " module if you use lists of R-to-R intervals."));
    label33_->setText(fromAnsi("and start the " + shortName + " File Preparation (FP) module."));
    // The panels are in no layout, so they must be fitted to their new texts by hand. Velikost
    // places them by their size, and the new size counts from its next call, for example when the
    // page is shown.
    uvod_->adjustSize();
    uvod1_->adjustSize();
}

// Asks whether the panels would be visible if the window were, so the answer also holds before the
// window is first shown. It is false while the MDI page is in front, because the tachogram page is
// then hidden.
bool TMainForm::introVisible() const { return uvod_->isVisibleTo(this) && uvod1_->isVisibleTo(this); }

// Called from FormCreate, from the window's resize event and from the page's event filter. It can
// be repeated freely, since each value is worked out afresh from the current sizes.
void TMainForm::Velikost() {
    MainWidth = width() - 1;
    MainHeight = height() - 1;
    SpeedBarHeight = speedBar_->height() + 1;
    if (!uvod_ || !tachoPage_) return;
    const int w = tachoPage_->width(), h = tachoPage_->height();
    uvod_->move(w - uvod_->width(), h - uvod_->height());
    // Uses the new position of the first panel, so that one must be moved before. On a page of
    // 1000 by 700, a first panel of 300 by 150 goes to (700, 550), and a second of 400 by 100 to
    // (600, 430), 20 pixels above it.
    uvod1_->move(w - uvod1_->width(), uvod_->y() - uvod1_->height() - 20);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tachoPage_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) Velikost();
    // The event is passed on to the base class and not swallowed, so the page still handles its
    // own resize and show.
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Velikost();
}

void TMainForm::restorePlacement() {
    const std::string key = registryKey();
    platform::ui::restorePlacement(
        *this, [&](const char* name) { return platform::registry::readString(key, name); }, QSize(1280, 800));
}

bool TMainForm::storePlacement() {
    const std::string key = registryKey();
    return platform::ui::storePlacement(*this, [&](const char* name, const std::string& value) {
        return platform::registry::writeString(key, name, value);
    });
}

// Enables everything in the lists first and then corrects the items that follow other rules, so
// the order must stay. It also swaps the intro panels for the chart and its side panel.
void TMainForm::NerediVidneUkaze() {
    speedBar_->setVisible(true);
    speedBar_->setEnabled(true);
    for (const char* n : kRecordActions)
        if (hasAction(n)) action(n)->setEnabled(true);
    for (const char* n : kRecordButtons)
        if (hasButton(n)) button(n)->setEnabled(true);
    for (const char* n : kRecordMenus)
        if (hasMenu(n)) menu(n)->menuAction()->setEnabled(true);
    action("PatientRecord1")->setVisible(SmallAnimal == 0);
    action("ExportResults2")->setEnabled(ExportEnabled);
    button("sbLomb")->setEnabled(true);
    panel5_->show();
    chart1_->show();
    uvod_->hide();
    uvod1_->hide();
    // Comes last because the loops above enable launch commands without looking at the edition or
    // record, and would overwrite any that this call switches off.
    setLaunchCommandsAvailability();
}

// The counterpart of NerediVidneUkaze, which has to be called to bring the chart and commands
// back. It hides the intro panels as well, so a caller that wants them, like FormCreate, must show
// them afterwards.
void TMainForm::NerediNeVidneUkaze() {
    speedBar_->setVisible(true);
    // This alone blocks the buttons of the upper bar. The loop over kRecordButtons is still needed
    // for the long-term buttons, which sit on another bar.
    speedBar_->setEnabled(false);
    for (const char* n : kRecordActions)
        if (hasAction(n)) action(n)->setEnabled(false);
    for (const char* n : kRecordButtons)
        if (hasButton(n)) button(n)->setEnabled(false);
    for (const char* n : kRecordMenus)
        if (hasMenu(n)) menu(n)->menuAction()->setEnabled(false);
    action("PatientRecord1")->setVisible(SmallAnimal == 0);
    action("ExportResults2")->setEnabled(ExportEnabled);
    button("sbLomb")->setEnabled(true);
    panel5_->hide();
    chart1_->hide();
    uvod_->hide();
    uvod1_->hide();
}

void TMainForm::About2Click() { ShowAboutBox(); }

void TMainForm::HelpContents1Click() { HelpContents(); }

// The work files are deleted before the question, so they are gone even if the answer is No. A Yes
// does not end the program directly: close() sends a close event, and FormClose can still refuse.
void TMainForm::FileExit() {
    ZbrisiTemp(WorkLombOutput);
    ZbrisiTemp(WorkLombInput);
    if (platform::ui::message(platform::ui::MsgKind::Information, "Do you wish to exit?",
                              platform::ui::BtnYes | platform::ui::BtnNo, platform::ui::Yes) == platform::ui::Yes)
        close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        // Set before FormClose runs, because its message boxes process events and a second close
        // event may arrive meanwhile. That one is merely accepted below, so the questions and
        // saves do not run twice. If the window stays open the flag is cleared, and the next
        // attempt goes through the whole sequence again.
        closing_ = true;
        event->accept();
        // A fault inside FormClose, or a save of the edits that did not happen, keeps the window open,
        // so edited beats are not lost unsaved.
        if (!platform::ui::runCloseUnlessKept(*event, [this] { return FormClose(); })) closing_ = false;
        return;
    }
    event->accept();
}

bool TMainForm::FormClose() {
    // Repeated from FileExit because the window can also be closed by its frame, which does not
    // pass through there. A file already gone is skipped.
    ZbrisiTemp(WorkLombOutput);
    ZbrisiTemp(WorkLombInput);
    panel16_->hide();
    if (FormCloseHook) FormCloseHook();
    // Asked before the results export, so that a window kept open has not exported its row yet.
    if (DataEdited &&
        platform::ui::confirm("Save changes made by Data Editor to RRI file?") == platform::ui::Yes &&
        !RunFileSaveAs(true)) {
        // Reached only if there are edits, the user chose Yes and the save did not succeed. After
        // No the save is not tried and closing goes on. Returning here leaves settings, recent
        // files and placement unwritten until a later attempt.
        platform::ui::warning("The changes made by Data Editor were not saved, so the program stays open.\n"
                              "Choose Exit again to save them under another name, or answer No to quit "
                              "without saving them.");
        return false;
    }
    if (ExportEnabled && ExportOnExit) RunResultsExport();
    StoreSettingsInIni();
    SaveSettingsOnClose();
    const bool listSaved = HistoryList().Save(EditionKeyNames[Edition()]);
    // The list was saved on the line above and storePlacement stands first in the condition, so
    // both are tried even if one fails. One message covers either failure, and the window closes
    // all the same.
    if (!storePlacement() || !listSaved) platform::ui::error(platform::registry::writeErrorText());
    return true;
}

} // namespace tavrin
