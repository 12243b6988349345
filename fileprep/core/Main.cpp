#include "fileprep/core/Main.h"

#include <cerrno>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "fileprep/core/BeatFile.h"
#include "fileprep/core/Desktop.h"
#include "fileprep/core/Dialogs.h"
#include "fileprep/core/Layout.h"
#include "fileprep/core/ProgramRegistry.h"
#include "fileprep/core/Reposit.h"
#include "fileprep/core/Repository.h"
#include "fileprep/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Command.h"
#include "platform/ui/Named.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Ui.h"
#include "shared/Exampel.h"
#include "shared/FileTexts.h"
#include "shared/MarkerDlg.h"
#include "shared/StrCon.h"

namespace pramo {

using platform::ui::fromAnsi;
namespace chart = platform::chart;

namespace {
TMainForm* g_mainForm = nullptr;

std::function<void(TMainForm&)>& openCommand() {
    static std::function<void(TMainForm&)> c;
    return c;
}

std::function<void(const std::vector<std::string>&)>& afterRriSaved() {
    static std::function<void(const std::vector<std::string>&)> h;
    return h;
}

std::function<std::string(const std::string&)>& recordingKindOf() {
    static std::function<std::string(const std::string&)> k;
    return k;
}

struct TPendingSource {
    std::string path;
    int choice = 1;
    bool recordName = false;
};
TPendingSource& pendingSource() {
    static TPendingSource p;
    return p;
}

std::string placementKey() { return platform::registry::editionKey(WindowProductKey()) + "\\RRposition"; }
} // namespace

void SetOpenCommand(std::function<void(TMainForm&)> command) { openCommand() = std::move(command); }
void SetAfterRriSaved(std::function<void(const std::vector<std::string>&)> hook) {
    afterRriSaved() = std::move(hook);
}
void RriSaved(const std::vector<std::string>& written) {
    if (afterRriSaved()) afterRriSaved()(written);
}

void SetRecordingKindOf(std::function<std::string(const std::string&)> kindOf) {
    recordingKindOf() = std::move(kindOf);
}

shared::TSaveGuard RecordingSaveGuard() {
    namespace fs = std::filesystem;
    shared::TSaveGuard guard;
    // A recording from the Repository has no source: the one opened before it is not on screen.
    if (!FromRepository && !SourceFileName.empty()) guard.Kept.push_back({SourceFileName, "the recording on screen"});
    std::error_code ec;
    if (!WorkDir.empty())
        for (fs::directory_iterator it(WorkDir, ec), end; !ec && it != end; it.increment(ec))
            guard.Kept.push_back({it->path().string(), "a work file of the recording on screen"});
    // The entry of the recording on screen is what a Repository > Open restores it from.
    if (!RepositoryEntry.empty())
        for (const char* ext : kRepositoryExts) {
            const std::string p = fs::path(RepositoryEntry).replace_extension(ext).string();
            guard.Kept.push_back({p, "the " + RepositoryPartOf(p) + " of the Repository entry of the recording on screen"});
        }
    // A file of another entry is called what it is before what its name may suggest.
    guard.KindOf = [kind = recordingKindOf(), folder = RepositoryDir()](const std::string& path) {
        if (std::string entry = RepositoryFileKind(folder, path); !entry.empty()) return entry;
        return kind ? kind(path) : std::string();
    };
    return guard;
}

void SetPendingSourceDeletion(const std::string& path, int choice, bool recordName) {
    pendingSource() = {path, choice, recordName};
}
void ClearPendingSourceDeletion() { pendingSource() = {}; }
const std::string& PendingSourcePath() { return pendingSource().path; }
int PendingSourceChoice() { return pendingSource().choice; }
bool PendingSourceAsksRecordName() { return pendingSource().recordName; }

int MenuItemFormat(int item) {
    // The items follow the open dialog's alphabetical order, not the codes.
    static constexpr int codes[23] = {8, 1, 2, 7, 6, 4, 5, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    return item >= 0 && item < 23 ? codes[item] : 0;
}

TMainForm* MainForm() { return g_mainForm; }

TMainForm::TMainForm(const std::vector<std::string>& args, QWidget* parent) : QMainWindow(parent), args_(args) {
    g_mainForm = this;
    setObjectName("MainForm");
    buildMenus();
    buildCentral();
    connectCommands();
    desktop_ = new TDesktopForm(this);
    ysc_ = new TYscDlgForm(this);
    dialg_ = new TDialgForm(this);
    reposit_ = new TRepositForm(this);
    markerDlg_ = new shared::TMarkerDlgForm(this);
    exForm_ = new shared::TExForm(this, true);
    FormCreate();
}

TMainForm::~TMainForm() {
    if (g_mainForm == this) g_mainForm = nullptr;
}

QAction* TMainForm::addAction(QMenu* m, const QString& name, const QString& caption, const QKeySequence& key) {
    return platform::ui::addNamedAction(actions_, m, name, caption, key);
}

QToolButton* TMainForm::addButton(QWidget* bar, const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    if (bar->layout()) bar->layout()->addWidget(b);
    buttons_[name] = b;
    return b;
}

QLabel* TMainForm::addLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    labels_[name] = l;
    if (parent->layout()) parent->layout()->addWidget(l);
    return l;
}

QAction* TMainForm::action(const QString& name) const { return platform::ui::findNamed(actions_, name); }
QToolButton* TMainForm::button(const QString& name) const { return platform::ui::findNamed(buttons_, name); }
QMenu* TMainForm::menu(const QString& name) const { return platform::ui::findNamed(menus_, name); }
bool TMainForm::hasAction(const QString& name) const { return platform::ui::findNamedOrNull(actions_, name); }
bool TMainForm::hasButton(const QString& name) const { return platform::ui::findNamedOrNull(buttons_, name); }
bool TMainForm::hasMenu(const QString& name) const { return platform::ui::findNamedOrNull(menus_, name); }
QLabel* TMainForm::label(const QString& name) const { return platform::ui::findNamed(labels_, name); }
QFrame* TMainForm::panel(const QString& name) const { return platform::ui::findNamed(panels_, name); }
chart::Chart* TMainForm::chart(int n) const {
    if (n < 1 || n > static_cast<int>(charts_.size())) platform::ui::throwUnknownName("Chart" + std::to_string(n));
    return charts_[std::size_t(n - 1)];
}
chart::Series* TMainForm::series(const std::string& name) const { return platform::ui::findNamed(series_, name); }

void TMainForm::buildMenus() {
    auto addMenu = [this](QMenu* parent, const QString& name, const QString& caption) {
        QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        menus_[name] = m;
        actions_[name] = m->menuAction();
        return m;
    };
    QMenu* file = addMenu(nullptr, "File1", "&File");
    addAction(file, "Open1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O));
    addAction(file, "SaveRRFile1", "&Save RR File", QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(file, "SaveRRFileAs1", "Save RR File &As...");
    addAction(file, "SaveECGAsTXT1", "Save ECG As TXT File");
    QMenu* formats = addMenu(file, "DefaultInputFormat1", "Default Input Format");
    for (int i = 0; i < 23; ++i) {
        QAction* a = addAction(formats, QStringLiteral("w%1").arg(i), QString());
        a->setCheckable(true);
    }
    file->addSeparator();
    addAction(file, "Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* rep = addMenu(nullptr, "Repository1", "&Repository");
    addAction(rep, "Open2", "Open");
    addAction(rep, "Save1", "Save");
    addAction(rep, "Clear1", "Clear");

    QMenu* rr = addMenu(nullptr, "RRIGraph1", "RRI Graph");
    addAction(rr, "YScale1", "Y Axis Scale");
    addAction(rr, "ShowMarkers1", "Show Event Markers")->setCheckable(true);
    QMenu* tf = addMenu(rr, "ime1", "Time Format");
    addAction(tf, "Elapsed1", "Elapsed")->setCheckable(true);
    addAction(tf, "Actual1", "Actual")->setCheckable(true);
    QMenu* ta = addMenu(rr, "TimeAxis1", "Time Axis");
    addAction(ta, "Seconds1", "Seconds")->setCheckable(true);
    addAction(ta, "HMS1", "Hours : Minutes : Seconds")->setCheckable(true);
    addAction(rr, "Grid1", "Grid")->setCheckable(true);

    QMenu* ecg = addMenu(nullptr, "ECGGraph1", "ECG Graph");
    addAction(ecg, "Grid2", "Grid")->setCheckable(true);
    addAction(ecg, "ECGWindow1", "ECG Window (Editor)");
    addAction(ecg, "ECGWindow2", "ECG Window (Viewer)");

    QMenu* hrt = addMenu(nullptr, "HRT1", "HRT");
    addAction(hrt, "HRTCompute1", "Heart Rate Turbulence");

    QMenu* opt = addMenu(nullptr, "Options1", "&Options");
    addAction(opt, "Standard1", "Standard")->setCheckable(true);
    addAction(opt, "Custom2", "&Custom")->setCheckable(true);
    opt->addSeparator();
    addAction(opt, "Preferences1", "&Preferences", QKeySequence(Qt::Key_F9));

    QMenu* an = addMenu(nullptr, "Analysis1", "&Analysis");
    addAction(an, "Analiza1", "Vexa Analysis");
    addAction(an, "Analiza2", "Long-Term HRV Anaysis");
    addAction(an, "Analiza3", "Somnexa");

    QMenu* help = addMenu(nullptr, "Help1", "&Help");
    addAction(help, "HelpContents1", "Help Contents", QKeySequence(Qt::Key_F1));
    addAction(help, "About2", "About");

    // The ECG and HRT commands wait for a beat series.
    for (const char* n : {"Grid2", "ECGWindow1", "ECGWindow2", "HRTCompute1"})
        action(n)->setEnabled(false);
}

void TMainForm::buildCentral() {
    central_ = new QWidget(this);
    central_->setObjectName("ClientArea");
    setCentralWidget(central_);

    speedBar_ = new QFrame(central_);
    speedBar_->setObjectName("SpeedBar");
    speedBar_->setFrameShape(QFrame::StyledPanel);
    panels_["SpeedBar"] = speedBar_;
    auto* sb = new QHBoxLayout(speedBar_);
    sb->setContentsMargins(2, 2, 2, 2);
    sb->setSpacing(2);
    addButton(speedBar_, "SpeedButton2", "Open", "Open Source File");
    addButton(speedBar_, "SbSaveAs", "Save", "Save RRI File");
    addButton(speedBar_, "SbEDI", "Edit", "Edit")->setCheckable(true);
    addButton(speedBar_, "sbDedi", "View", "View")->setCheckable(true);
    addButton(speedBar_, "SpeedButton1", "Vexa", "Vexa Analysis");
    addButton(speedBar_, "SpeedButton4", "LT-Vexa", "LT-Vexa Analysis");
    addButton(speedBar_, "SpeedButton5", " Noxa", "Somnexa");
    addButton(speedBar_, "sbShowMar", "Markers", "Show Event Markers")->setCheckable(true);
    addButton(speedBar_, "sbPVC", "PVC", "PVC");
    addButton(speedBar_, "sbHRT", "HRT", "HRT");
    addButton(speedBar_, "SbPrint", "Print", "Print");
    addButton(speedBar_, "sbPreview", "Preview", "Print Preview");
    addButton(speedBar_, "SbZoom", "Zoom", "Zoom");
    addButton(speedBar_, "SbUnzoom", "Unzoom", "Unzoom");
    sb->addStretch(1);
    addButton(speedBar_, "SbExit", "Exit", "Exit");

    speedBarMar_ = new QFrame(central_);
    speedBarMar_->setObjectName("SpeedBarMar");
    speedBarMar_->setFrameShape(QFrame::StyledPanel);
    panels_["SpeedBarMar"] = speedBarMar_;
    auto* mb = new QHBoxLayout(speedBarMar_);
    mb->setContentsMargins(4, 0, 4, 0);
    addLabel(speedBarMar_, "Label21", "Event Marker:");
    addLabel(speedBarMar_, "Label22");
    addLabel(speedBarMar_, "Label23", "Time: ");
    addLabel(speedBarMar_, "Label24");
    addLabel(speedBarMar_, "Label25", "Text: ");
    addLabel(speedBarMar_, "Label26");
    mb->addStretch(1);
    addButton(speedBarMar_, "SpeedButton3", "List", "List of Event Markers");

    buildCharts();

    panel5_ = new QFrame(central_);
    panel5_->setObjectName("Panel5");
    panel5_->setFrameShape(QFrame::StyledPanel);
    panel5_->setFixedWidth(130);
    panels_["Panel5"] = panel5_;
    auto* p5 = new QVBoxLayout(panel5_);
    addLabel(panel5_, "CursorCaption", "Cursor:");
    addLabel(panel5_, "tempT", "0");
    addLabel(panel5_, "Marker1Caption", "Marker 1:");
    addLabel(panel5_, "Marker1Time", "0");
    addLabel(panel5_, "Marker2Caption", "Marker 2:");
    addLabel(panel5_, "Marker2Time", "0");
    for (const char* n : {"Marker1Edit", "Cursor1Edit", "Marker2Edit"}) {
        auto* f = new QFrame(panel5_);
        f->setObjectName(n);
        f->setFixedHeight(6);
        f->setAutoFillBackground(true);
        panels_[n] = f;
        p5->addWidget(f);
    }
    buildEcgControls(panel5_);
    p5->addStretch(1);

    panel8_ = new QFrame(central_);
    panel8_->setObjectName("Panel8");
    panel8_->setFrameShape(QFrame::StyledPanel);
    panels_["Panel8"] = panel8_;
    panel8_->setFixedWidth(130);
    buildPvcPanel();

    uvod_ = new QFrame(central_);
    uvod_->setObjectName("Uvod");
    uvod_->setFrameShape(QFrame::Panel);
    uvod_->setFrameShadow(QFrame::Raised);
    panels_["Uvod"] = uvod_;
    auto* u = new QVBoxLayout(uvod_);
    QLabel* name = addLabel(uvod_, "LabelPrgName");
    QFont nf = name->font();
    nf.setPointSize(16);
    nf.setBold(true);
    name->setFont(nf);
    name->setStyleSheet(QStringLiteral("color: red"));
    name->setAlignment(Qt::AlignCenter);
    QLabel* prg = addLabel(uvod_, "LabelPrg");
    QFont pf = prg->font();
    pf.setPointSize(15);
    pf.setBold(true);
    prg->setFont(pf);
    prg->setAlignment(Qt::AlignCenter);
    addLabel(uvod_, "LabelVer")->setAlignment(Qt::AlignCenter);
    auto* mem = new QHBoxLayout;
    u->addLayout(mem);
    auto* memL = new QLabel(QStringLiteral("Physical memory available: "), uvod_);
    mem->addWidget(memL);
    auto* phys = new QLabel(uvod_);
    phys->setObjectName("PhysMem");
    labels_["PhysMem"] = phys;
    mem->addWidget(phys);
    auto* use = new QHBoxLayout;
    u->addLayout(use);
    use->addWidget(new QLabel(QStringLiteral("Memory in Use:"), uvod_));
    auto* free = new QLabel(uvod_);
    free->setObjectName("FreeRes");
    labels_["FreeRes"] = free;
    use->addWidget(free);
    uvod_->adjustSize();

    uvod1_ = new QFrame(central_);
    uvod1_->setObjectName("Uvod1");
    uvod1_->setFrameShape(QFrame::Panel);
    uvod1_->setFrameShadow(QFrame::Raised);
    panels_["Uvod1"] = uvod1_;
    new QVBoxLayout(uvod1_);
    addLabel(uvod1_, "Label31");
    addLabel(uvod1_, "Label32", "If your files are lists of R-to-R intervals, please close this module");
    addLabel(uvod1_, "Label33");
}

void TMainForm::connectCommands() {
    auto onAction = [this](const char* name, auto slot) { connect(action(name), &QAction::triggered, this, slot); };
    auto onButton = [this](const char* name, auto slot) { connect(button(name), &QToolButton::clicked, this, slot); };
    onAction("Open1", &TMainForm::Open1Click);
    onButton("SbEDI", &TMainForm::EDIClick);
    onButton("SpeedButton2", &TMainForm::Open1Click);
    connect(action("SaveRRFile1"), &QAction::triggered, this, [this] { FileSave(); });
    connect(button("SbSaveAs"), &QToolButton::clicked, this, [this] { FileSave(); });
    onAction("SaveRRFileAs1", &TMainForm::FileSaveAs);
    onAction("Exit1", &TMainForm::FileExit);
    onButton("SbExit", &TMainForm::FileExit);
    for (int i = 0; i < 23; ++i)
        connect(action(QStringLiteral("w%1").arg(i)), &QAction::triggered, this, [this, i] {
            RecordingFormat = MenuItemFormat(i);
            Vrstavhoda();
            Open1Click();
        });
    onAction("Open2", &TMainForm::Open2Click);
    onAction("Save1", &TMainForm::Save1Click);
    onAction("Clear1", &TMainForm::Clear1Click);
    onAction("YScale1", &TMainForm::Yscale1Click);
    onAction("ShowMarkers1", &TMainForm::sbShowMarClick);
    onButton("sbShowMar", &TMainForm::sbShowMarClick);
    onButton("SpeedButton3", &TMainForm::SpeedButton3Click);
    onAction("Elapsed1", &TMainForm::Elapsed1Click);
    onAction("Actual1", &TMainForm::Actual1Click);
    onAction("Seconds1", &TMainForm::Seconds1Click);
    onAction("HMS1", &TMainForm::HMS1Click);
    onAction("Grid1", &TMainForm::Grid1Click);
    onAction("Standard1", &TMainForm::Standard1Click);
    onAction("Custom2", &TMainForm::Custom2Click);
    onAction("Preferences1", &TMainForm::Preferences1Click);
    onAction("Analiza1", &TMainForm::SpeedButton1Click);
    onButton("SpeedButton1", &TMainForm::SpeedButton1Click);
    onAction("Analiza2", &TMainForm::SpeedButton4Click);
    onButton("SpeedButton4", &TMainForm::SpeedButton4Click);
    onAction("Analiza3", &TMainForm::SpeedButton5Click);
    onButton("SpeedButton5", &TMainForm::SpeedButton5Click);
    onAction("HelpContents1", &TMainForm::HelpContents1Click);
    onAction("About2", &TMainForm::About2Click);
    onButton("SbZoom", &TMainForm::SbZoomClick);
    onButton("SbUnzoom", &TMainForm::Unzoom1Click);
    connectViewCommands();
}

// ---- Start-up ---------------------------------------------------------------------------------

std::string TMainForm::Verzija() {
    const std::string v = platform::sys::fileVersion();
    return shared::VersionFromFileVersion(v.empty() ? std::string("No version information found") : v);
}

void TMainForm::FormCreate() {
    SetEditionFlags();
    EnsurePositionStateKey();
    restorePlacement();
    VersionText = ("Ver. " + Verzija()).substr(0, 20);
    {
        // The executable's folder as the file system names it (Qt would give its shown name).
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        LocateFolders(ec ? platform::ui::toPath(QCoreApplication::applicationDirPath()) : exe.parent_path().string());
    }
    RemoveAbandonedWorkFolders();
    if (!MakeWorkDir()) StartupProblems.push_back("no work folder could be made in the temporary folder");
    // Every box, those of the start-up (a command line naming a folder) included, is captioned with
    // the program's title, not the edition's short one.
    platform::ui::setApplicationTitle(ApplicationTitle);
    QApplication::setApplicationName(fromAnsi(ApplicationTitle));

    // Option sets, then the system configuration file; what cannot be read keeps built-in values.
    std::string problem;
    if (!LoadCfgOptionSet(CustomCfgNames[SmallAnimal], 3, &problem)) StartupProblems.push_back(problem);
    if (!LoadCfgOptionSet(StandardCfgNames[SmallAnimal], 1, &problem)) StartupProblems.push_back(problem);
    setWindowTitle(platform::ui::fromShown(MainCaption()));
    const std::string sysPath = ProgramDir + "/" + SystemCfgNames[SmallAnimal];
    // Values of the file that were refused: the warning says how to mend them.
    bool refusedValues = false;
    if (const auto bytes = platform::sys::readWholeFile(sysPath)) {
        SystemCfgLines = platform::ini::splitLines(*bytes, &SystemCfgLineEnds);
        SystemCfgLineCount = static_cast<int32_t>(SystemCfgLines.size());
        ini_.loadFromText(*bytes);
        ini_.setPath(sysPath);
        const std::size_t named = StartupProblems.size();
        ReadSystemCfg(ini_, &StartupProblems);
        refusedValues = StartupProblems.size() > named;
        SystemCfgLoaded = true;
    } else {
        ini_.setPath(sysPath);
        StartupProblems.push_back(SystemCfgNames[SmallAnimal] + ": it cannot be read");
    }
    ApplyDetectorSettingsFor(RecordingFormat);
    Vrstavhoda();
    const auto set = platform::ini::parseInteger(ScreenSetText);
    if (set && (*set == 1 || *set == 3)) {
        ActiveOptionSet = static_cast<uint8_t>(*set);
    } else {
        if (SystemCfgLoaded) {
            StartupProblems.push_back(SystemCfgNames[SmallAnimal] + ": [General] \"screen\" is not 1 or 3");
            refusedValues = true;
        }
        ActiveOptionSet = 1;
        ScreenSetText = "1";
    }
    applyEditionControls();
    Opcija();
    CrosshairX = -1;
    action("Help1")->setEnabled(true);
    NapisiUvod();
    uvod_->show();
    label("Label31")->setText(fromAnsi("This is the correct " + ProductWord() +
                                       " module if you use files describing the complete ECG signal."));
    label("Label33")->setText(fromAnsi("and start the " + ProductWord() + " Analysis (" + ProductWord() + "A) module."));
    uvod1_->adjustSize();
    uvod1_->show();
    LayoutMode = 0;
    setTimeAxisForm();
    for (int n : {1, 2, 3}) chart(n)->bottomAxis().setAutomatic(true);
    chart(1)->leftAxis().setTitle("RR Interval (ms)");
    chart(3)->leftAxis().setTitle("RR Interval (ms)");
    for (const char* n : {"SbEDI", "sbDedi", "sbPVC", "sbHRT"}) button(n)->setEnabled(false);
    setLaunchersEnabled(false);
    // Until a recording is loaded there is nothing to store, export, scale or switch; the markers, zoom
    // and paging follow the beats and the ECG window, of which there are none yet.
    for (const char* n : {"Save1", "Clear1", "SaveRRFile1", "SaveRRFileAs1", "SaveECGAsTXT1", "YScale1", "Grid1",
                          "Standard1", "Custom2"})
        action(n)->setEnabled(false);
    button("SbSaveAs")->setEnabled(false);
    enableViewCommands();
    speedBar_->show();
    Velikost();

    // Command line: one argument is the path as given; several are joined with single blanks.
    OpenFromCommandLine = false;
    if (!args_.empty()) {
        std::string path = args_[0];
        for (std::size_t i = 1; i < args_.size(); ++i) path += " " + args_[i];
        CommandLinePath = path;
        // A file that cannot be opened is named with the system's reason (a FIFO or device is
        // refused at once: an open would wait or never end). The open command takes the others and
        // opens an EDF recording; it tells what it does with the rest.
        if (const int err = platform::sys::regularFileError(path); err != 0)
            platform::ui::error(platform::sys::cannotOpenText(path, err));
        else
            OpenFromCommandLine = true;
    }
    if (!StartupProblems.empty()) {
        std::string text = "Some settings could not be read; the program uses its built-in values for them:";
        for (const auto& p : StartupProblems) text += "\n" + p;
        // The program never writes its own value over one it could not read (the user may have chosen
        // not to save settings, and a gain or scale has no entry in the program): the user mends it.
        if (refusedValues)
            text += "\nTo mend a value, correct it in " + platform::sys::pathInText(sysPath) +
                    " while the program is not running, or delete its line for the built-in value: the program "
                    "rewrites the file as it closes, keeping such a value as it stands unless the setting is changed "
                    "in the program.";
        platform::ui::warning(text);
    }
}

void TMainForm::applyEditionControls() {
    for (const char* n : {"sbPVC", "sbHRT", "SbPrint", "sbPreview"}) button(n)->setVisible(HrtEdition);
    action("HRT1")->setVisible(HrtEdition);
    for (const char* n : {"SpeedButton1", "SpeedButton4", "SpeedButton5"}) button(n)->setVisible(!HrtEdition);
    auto captions = [this](const char* a1, const char* a2, const char* b1, const char* b4) {
        action("Analiza1")->setText(a1);
        action("Analiza2")->setText(a2);
        action("Analiza3")->setVisible(false);
        button("SpeedButton1")->setText(b1);
        button("SpeedButton1")->setToolTip(a1);
        button("SpeedButton4")->setText(b4);
        button("SpeedButton4")->setToolTip(a2);
        button("SpeedButton5")->setVisible(false);
    };
    if (EditionLetter == 'f' || EditionLetter == 'g')
        captions("SA-Vexa Analysis", "SA-LTVexa Analysis", "SA-Vexa", "SA-LTVexa");
    else if (EditionLetter == 'a' || EditionLetter == 'b')
        captions("Vexa Analysis", "LT-Vexa Analysis", "Vexa", "LT-Vexa");
    else if (EditionLetter == 'k' || EditionLetter == 'l') {
        button("SpeedButton4")->setText("SA-LTVexa");
        button("SpeedButton4")->setToolTip("Veda-Vida VIR Avazidur");
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TMainForm::FormActivate);
    }
}

void TMainForm::FormActivate() {
    if (OpenFromCommandLine) Open1Click();
}

void TMainForm::Vrstavhoda() {
    for (int i = 0; i < 23; ++i) action(QStringLiteral("w%1").arg(i))->setChecked(MenuItemFormat(i) == RecordingFormat);
    ini_.writeInteger("General", "default format", RecordingFormat);
}

void TMainForm::restorePlacement() {
    const std::string key = placementKey();
    platform::ui::restorePlacement(
        *this, [&](const char* name) { return platform::registry::readString(key, name); }, QSize(1280, 860));
}

bool TMainForm::storePlacement() {
    if (!platform::registry::keyExists(platform::registry::makerKey())) return true;
    const std::string key = placementKey();
    return platform::ui::storePlacement(*this, [&](const char* name, const std::string& value) {
        return platform::registry::writeString(key, name, value);
    });
}

// ---- End --------------------------------------------------------------------------------------

void TMainForm::FileExit() {
    if (platform::ui::message(platform::ui::MsgKind::Information, "Do you wish to exit?",
                              platform::ui::BtnYes | platform::ui::BtnNo, platform::ui::Yes) == platform::ui::Yes)
        close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        event->accept();
        // A fault inside FormClose, or a save at exit that did not happen, keeps the window open, so the
        // recording is not lost unsaved.
        if (!platform::ui::runCloseUnlessKept(*event, [this] { return FormClose(); })) closing_ = false;
        return;
    }
    event->accept();
}

void TMainForm::saveConfigFile() {
    std::string failed;
    if (!SaveCfgOptionSets(&failed)) platform::ui::error("The option file " + platform::sys::pathInText(failed) + " could not be written.");
    if (SystemCfgLoaded && !ini_.save())
        platform::ui::error("The configuration file " + platform::sys::pathInText(ini_.path()) + " could not be written.");
}

bool TMainForm::FormClose() {
    if (SystemCfgLoaded) StoreExitKeys(ini_);
    int mode = SaveSettingsMode;
    if (mode == 2)
        mode = platform::ui::confirm("Save Setting Changes?") == platform::ui::Yes ? 0 : 1;
    if (mode == 0) {
        saveConfigFile();
    } else if (SystemCfgLoaded && !RewriteSaveSettingsLine()) {
        platform::ui::error("The configuration file " + platform::sys::pathInText(ini_.path()) + " could not be written.");
    }
    if (FormCloseHook) FormCloseHook();
    // Without a beat series there is nothing to save (a detection that found no beats).
    if (!RriFileName.empty() && HasBeatSeries(BeatRR.data(), BeatCount)) {
        const int rriMode = AutosaveRri == 0 && askRriAtExit_ ? 2 : AutosaveRri;
        const bool wanted =
            rriMode == 0 || (rriMode == 2 && platform::ui::confirm("Save RR Interval File?") == platform::ui::Yes);
        // Beats the user meant to keep and that are not on disk keep the work folder and the window.
        if (wanted && FileSave() != TSaveResult::Saved && HasBeatSeries(BeatRR.data(), BeatCount)) {
            askRriAtExit_ = true;
            platform::ui::warning("The RR interval file was not saved, so the program stays open.\n"
                                  "Save the beats with Save RR File As, or choose Exit again and answer No "
                                  "to quit without saving them.");
            return false;
        }
    }
    if (!RemoveWorkDir().empty()) platform::ui::error("File I/O error.");
    if (!storePlacement()) platform::ui::error(platform::registry::writeErrorText());
    return true;
}

// ---- Layout -----------------------------------------------------------------------------------

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Velikost();
}

void TMainForm::Velikost() {
    if (!central_) return;
    const int W = central_->width(), H = height();
    speedBar_->setGeometry(0, 0, W, speedBar_->sizeHint().height());
    TLayoutInput in;
    in.mode = LayoutMode;
    in.W = W;
    in.H = H;
    in.speedBarHeight = speedBar_->isVisible() ? speedBar_->height() : 0;
    in.markerBar = ShowMarkers && MarkersPresent;
    in.panel5Width = panel5_->width();
    in.panel8Width = panel8_->width();
    const TLayout l = ComputeLayout(in);
    auto place = [](QWidget* w, const TRect& r) {
        w->setVisible(r.visible);
        if (r.visible) w->setGeometry(r.left, r.top, r.width, r.height);
    };
    place(speedBarMar_, l.marBar);
    if (!l.marBar.visible) speedBarMar_->resize(0, 0);
    place(chart(1), l.chart1);
    place(chart(2), l.chart2);
    place(chart(4), l.chart4);
    place(chart(5), l.chart5);
    place(panel8_, l.panel8);
    const int B = in.speedBarHeight + 1;
    if (LayoutMode == 0) {
        chart(3)->setGeometry(0, B, W, central_->height() - B);
    } else {
        chart(3)->hide();
    }
    panel5_->setVisible(l.panel5);
    panel5_->setGeometry(W - panel5_->width(), B, panel5_->width(), std::max(0, central_->height() - B));
    const bool nav = button("sbPVC")->isChecked();
    for (const char* n : {"Firstbt", "Prevbt", "Nextbt", "Lastbt"}) button(n)->setEnabled(nav);
    uvod_->adjustSize();
    uvod_->move(W - uvod_->width(), central_->height() - uvod_->height());
    uvod1_->adjustSize();
    uvod1_->move(W - uvod1_->width(), uvod_->y() - 20 - uvod1_->height());
    uvod_->raise();
    uvod1_->raise();
}

bool TMainForm::introVisible() const { return !uvod_->isHidden(); }

void TMainForm::NerediVidneUkaze() {
    speedBar_->show();
    for (const char* n : {"Standard1", "Custom2", "YScale1", "Grid1", "Grid2"}) action(n)->setEnabled(true);
    LayoutMode = 1;
    Velikost();
    uvod_->hide();
    uvod1_->hide();
    action("Help1")->setEnabled(true);
}

std::string TMainForm::JeCD(const std::string& Path, bool Warn) {
    if (!platform::sys::isCdRom(Path)) return Path;
    if (Warn)
        platform::ui::info("A data file from the CD-ROM drive was selected!\nThe RRI file will be written on " +
                           platform::sys::pathInText(RriDir) + "\n(The Results File Path can be modified in the Options/System/Results menu)");
    return RriDir + "/" + std::filesystem::path(Path).filename().string();
}

// ---- Recording formats ------------------------------------------------------------------------

void TMainForm::Open1Click() {
    if (openCommand()) openCommand()(*this);
}

void TMainForm::ExMessage(bool Placeholder, const std::string& FormatText, const std::string& NoteText,
                          const std::string& ExampleA, const std::string& ExampleB, const std::string& ExampleF,
                          const std::string& ExampleG, const std::string& ExampleK) {
    platform::ui::beep(platform::ui::BeepKind::Warning);
    const std::string name = ExampleNameFor(EditionLetter, ExampleA, ExampleB, ExampleF, ExampleG, ExampleK);
    const std::string path = ProgramDir + "/ECGsamples/" + name;
    exForm_->apply(shared::BuildExLabels(Placeholder, FormatText, NoteText, name, path,
                                         !name.empty() && FileReadable(path)));
    // The export hint for newer AcqKnowledge files, unless the refusal names another reason.
    const bool acqNote = (!Placeholder || !name.empty()) && NoteText.empty() &&
                         FormatText == "an AcqKnowledge\x99 (ver.<4.0) format";
    exForm_->Memo1->setVisible(acqNote);
    exForm_->adjustSize();
    platform::ui::execDialog(*exForm_);
}

} // namespace pramo
