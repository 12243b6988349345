#include "analysis/frame/AnalysisFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/About.h"
#include "analysis/core/ChartEditor.h"
#include "analysis/core/FileSaveAs.h"
#include "analysis/core/ReportBanner.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/FrameGuards.h"
#include "platform/chart/Chart.h"
#include "platform/report/Preview.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Named.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace rep = platform::report;
using platform::ui::fromAnsi;

// ---- Colours and the preferences hook -------------------------------------------------------------

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kOptTimeDiagramSeriesColor = 18;

PreferencesHook& preferencesHook() {
    static PreferencesHook hook;
    return hook;
}

// Face colours of the navigation buttons: the window's own analysis and the others.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

struct NavEntry {
    const char* button;
    const char* text; // the button's glyph
    const char* hint;
    const char* action;
    AnalysisKind kind;
};
// The navigation row in its order; k = position. sbTD and sbHRVres have no analysis of their own.
const NavEntry kNavRow[] = {
    {"sbTD", "TD", "Tachogram", "Tachogram1", AnalysisKind::DataEditor},
    {"SbStatistics", "Stat", "Statistics", "Statistics1", AnalysisKind::Statistics},
    {"sbEBars", "Seg", "Segmented\nStatistics", "EBars1", AnalysisKind::SegmentedStatistics},
    {"SbTrend", "Trnd", "Trend", "Trend1", AnalysisKind::Trend},
    {"sbhistogram", "Hist", "Histogram", "Histogram1", AnalysisKind::Histogram},
    {"sbScat", "Poin", "Poincare\nPlot", "Scatter1", AnalysisKind::Poincare},
    {"sbCZF", "CZF", "CZF\nAnalysis", "CZF1", AnalysisKind::CZF},
    {"sbLomb", "Lomb", "Lomb\nPeriodogram", "Lomb1", AnalysisKind::Lomb},
    {"SbAR", "AR", "Autoregressive\nSpectrum", "AR1", AnalysisKind::Autoregressive},
    {"sbFFT", "FFT", "FFT\nSpectrum", "FFT1", AnalysisKind::FFT},
    {"sbHRVres", "RES", "RESULTS", "GroupedResults1", AnalysisKind::FFTResults},
};
constexpr int kNavButtonSize = 30;
constexpr int kPanelHeight = 34;

bool isOwn(const TFrameConfig& c, const NavEntry& e) {
    const std::string b = e.button;
    return b != "sbTD" && b != "sbHRVres" && e.kind == c.kind;
}

void refuse(const Refusal& r) {
    platform::ui::beep();
    platform::ui::message(r.box == GuardBox::Warning ? platform::ui::MsgKind::Warning
                                                     : platform::ui::MsgKind::Information,
                          r.text);
}

// The report chart's copy of a window chart, kept alive by the report item that draws it.
struct ChartCopyPainter {
    std::shared_ptr<platform::chart::Chart> chart;
    void operator()(QPainter& p, const QRectF& r) const {
        if (chart) chart->render(p, r);
    }
};
} // namespace

void SetPreferencesHook(PreferencesHook hook) {
    preferencesHook() = std::move(hook);
}
bool HasPreferencesHook() {
    return static_cast<bool>(preferencesHook());
}

// ---- Construction ---------------------------------------------------------------------------------

TAnalysisForm::TAnalysisForm(TMainForm* owner, TFrameConfig config, QWidget* parent)
    : QMainWindow(parent), owner_(owner), config_(std::move(config)) {
    setWindowTitle(platform::ui::fromShown(config_.caption));
    buildMenus();
    auto* central = new QWidget(this);
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    buildPanel();
    panel_->setParent(central);
    col->addWidget(panel_);
    content_ = new QWidget(central);
    content_->setObjectName("Content");
    col->addWidget(content_, 1);
    setCentralWidget(central);
    if (config_.strip != StripStyle::None) {
        // Never shown: the strip is drawn for the report only.
        chart1_ = new platform::chart::Chart(this);
        chart1_->setObjectName("Chart1");
        chart1_->resize(0, 0);
        chart1_->hide();
        using platform::chart::SeriesKind;
        chart1_->addSeries(SeriesKind::FastLine, "Series1");
        if (config_.strip == StripStyle::RrAndHr) chart1_->addSeries(SeriesKind::FastLine, "Series2");
        chart1_->addSeries(SeriesKind::Volume, config_.strip == StripStyle::RrAndHr ? "Series3" : "Series2");
        chart1_->setLegendVisible(false);
    }
}

TAnalysisForm::~TAnalysisForm() = default;

QAction* TAnalysisForm::addAction(QMenu* m, const QString& name, const QString& caption,
                                  const QKeySequence& key) {
    auto* a = m->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    actions_[name] = a;
    return a;
}

QAction* TAnalysisForm::action(const QString& name) const { return platform::ui::findNamed(actions_, name); }
QToolButton* TAnalysisForm::button(const QString& name) const { return platform::ui::findNamed(buttons_, name); }
QMenu* TAnalysisForm::menu(const QString& name) const { return platform::ui::findNamed(menus_, name); }
bool TAnalysisForm::hasAction(const QString& name) const { return platform::ui::findNamedOrNull(actions_, name); }
bool TAnalysisForm::hasButton(const QString& name) const { return platform::ui::findNamedOrNull(buttons_, name); }
bool TAnalysisForm::hasMenu(const QString& name) const { return platform::ui::findNamedOrNull(menus_, name); }

int TAnalysisForm::ExportText(const std::vector<std::string>& filters, int filterIndex,
                              const std::function<std::string(int)>& build,
                              const std::function<bool(int)>& writes,
                              const std::function<std::string(int, const std::string&)>& pathFor) {
    platform::ui::FileRequest req;
    req.title = "Save As";
    req.filters = filters;
    req.filterIndex = filterIndex;
    req.initialDir = ResultsFolder;
    req.defaultExt = "txt";
    req.mustExist = false;
    // MaySaveFile asks about the file written, which pathFor may name otherwise than the dialog.
    req.confirmOverwrite = false;
    const auto choice = platform::ui::saveFile(req);
    if (!choice || choice->path.empty()) return 0;
    if (writes && !writes(choice->filterIndex)) return choice->filterIndex;
    const std::string path = pathFor ? pathFor(choice->filterIndex, choice->path) : choice->path;
    if (!MaySaveFile(path, "results")) return 0;
    std::optional<std::string> failure;
    {
        platform::ui::BusyCursor busy;
        failure = WriteFileAtomically(path, build(choice->filterIndex));
    }
    if (failure) platform::ui::error(*failure);
    return choice->filterIndex;
}

std::string TAnalysisForm::CrLfLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

TMainForm* TAnalysisForm::mainForm() const {
    return owner_ ? owner_ : MainForm();
}

QMenu* TAnalysisForm::addTopMenu(const QString& name, const QString& caption, QMenu* before) {
    auto* m = new QMenu(caption, this);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    if (before)
        menuBar()->insertMenu(before->menuAction(), m);
    else
        menuBar()->addMenu(m);
    menus_[name] = m;
    platform::ui::hideWhileEmpty(m);
    return m;
}

void TAnalysisForm::buildMenus() {
    menuBar()->setNativeMenuBar(false);
    auto addMenu = [this](const QString& name, const QString& caption) { return addTopMenu(name, caption); };
    const bool graph = config_.hasGraph;
    QMenu* file = addMenu("File1", "&File");
    connect(addAction(file, "Open1", "Open", QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered, this,
            &TAnalysisForm::SbOpenClick);
    connect(addAction(file, "SaveAs1", "&Save As...", QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &TAnalysisForm::FileSaveAsItemClick);
    if (graph) {
        connect(addAction(file, "SaveBMP1", "Save as BMP File"), &QAction::triggered, this,
                &TAnalysisForm::SaveAsBMP1Click);
        connect(addAction(file, "CopyClipboard1", "Copy to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C)),
                &QAction::triggered, this, &TAnalysisForm::CopytoClipboard1Click);
    }
    file->addSeparator();
    connect(addAction(file, "Print1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)), &QAction::triggered,
            this, &TAnalysisForm::sbPrintClick);
    connect(addAction(file, "PrintPreview1", "Print Pre&view"), &QAction::triggered, this,
            &TAnalysisForm::SbPreviewClick);
    if (graph)
        connect(addAction(file, "PrintSlide1", "Prin&t Slide"), &QAction::triggered, this,
                &TAnalysisForm::PrintSlide1Click);
    file->addSeparator();
    connect(addAction(file, "Close1", "Clo&se", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered,
            this, &TAnalysisForm::Timedomainplot1Click);
    connect(addAction(file, "Exit1", fromAnsi(config_.exitCaption), QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, &TAnalysisForm::FileExitItemClick);

    addMenu("Show1", "&Show");

    QMenu* an = addMenu("Analyse1", "Analyse");
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence key;
        AnalysisKind kind;
        void (TAnalysisForm::*handler)();
    };
    const Item items[] = {
        {"Statistics1", "Statistics", QKeySequence(Qt::Key_F2), AnalysisKind::Statistics,
         &TAnalysisForm::SbStatisticsClick},
        {"EBars1", "Segmented Statistics", QKeySequence(Qt::Key_F3), AnalysisKind::SegmentedStatistics,
         &TAnalysisForm::sbEBarsClick},
        {"Trend1", "Trend", QKeySequence(Qt::Key_F4), AnalysisKind::Trend, &TAnalysisForm::SbTrendClick},
        {"Histogram1", "Histogram", QKeySequence(Qt::Key_F5), AnalysisKind::Histogram,
         &TAnalysisForm::sbHistogramClick},
        {"Scatter1", "Poincare Plot", QKeySequence(Qt::Key_F6), AnalysisKind::Poincare,
         &TAnalysisForm::sbScatClick},
        {"CZF1", "CZF Analysis", QKeySequence(Qt::Key_F7), AnalysisKind::CZF, &TAnalysisForm::sbCZFClick},
        {"Lomb1", "Lomb Periodogram", QKeySequence(Qt::Key_F8), AnalysisKind::Lomb,
         &TAnalysisForm::sbLombClick},
        {"AR1", "Autoregressive Spectrum", QKeySequence(Qt::Key_F9), AnalysisKind::Autoregressive,
         &TAnalysisForm::SbARClick},
        {"FFT1", "FFT Spectrum", QKeySequence(Qt::Key_F10), AnalysisKind::FFT, &TAnalysisForm::sbFFTClick},
    };
    connect(addAction(an, "Tachogram1", "Tachogram", QKeySequence(Qt::Key_Insert)), &QAction::triggered, this,
            &TAnalysisForm::Timedomainplot1Click);
    for (const auto& it : items) {
        QAction* a = addAction(an, it.name, it.caption, it.key);
        if (it.kind == config_.kind) {
            // The window's own analysis: checked, no handler.
            a->setCheckable(true);
            a->setChecked(true);
            ownAction_ = a;
        } else {
            connect(a, &QAction::triggered, this, it.handler);
        }
    }
    QAction* grouped = addAction(an, "GroupedResults1", "Grouped Results");
    connect(grouped, &QAction::triggered, this, &TAnalysisForm::sbHRVresClick);

    QMenu* opt = addMenu("Options1", "&Options");
    for (auto [name, caption, set] : {std::tuple{"Standard1", "&Standard", 1},
                                      {"Presentation1", "&Presentation", 2},
                                      {"Custom1", "&Custom", 3}}) {
        QAction* a = addAction(opt, name, caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, s = set] { setOptionSet(s); });
    }
    opt->addSeparator();
    connect(addAction(opt, "Preferences1", "Preferences"), &QAction::triggered, this,
            &TAnalysisForm::Preferences1Click);
    if (graph)
        connect(addAction(opt, "ChartEditor1", "Chart Editor"), &QAction::triggered, this,
                &TAnalysisForm::ChartEditor2Click);

    QMenu* help = addMenu("Help1", "&Help");
    connect(addAction(help, "HelpContents1", "Help Contents", QKeySequence(Qt::Key_F1)), &QAction::triggered,
            this, &TAnalysisForm::HelpContents1Click);
    connect(addAction(help, "About1", "About"), &QAction::triggered, this, &TAnalysisForm::About1Click);
}

QToolButton* TAnalysisForm::addPanelButton(const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(panel_);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    QFont f = b->font();
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.75));
    b->setFont(f);
    b->resize(kNavButtonSize, kNavButtonSize);
    buttons_[name] = b;
    return b;
}

void TAnalysisForm::buildPanel() {
    panel_ = new QWidget(this);
    panel_->setObjectName("ToolPanel");
    panel_->setFixedHeight(kPanelHeight);
    const std::pair<const char*, const char*> tools[] = {{"SbExit", "Exit"},
                                                         {"SbOpen", "Open"},
                                                         {"SbSaveAs", "Save As"},
                                                         {"sbPrint", "Print"},
                                                         {"SbPreview", "Print Preview"}};
    const char* glyphs[] = {"Exit", "Open", "Save", "Print", "Prev"};
    int x = 4, i = 0;
    for (const auto& [name, hint] : tools) {
        QToolButton* b = addPanelButton(name, glyphs[i++], hint);
        b->move(x, 2);
        x += kNavButtonSize + 2;
    }
    connect(button("SbExit"), &QToolButton::clicked, this, &TAnalysisForm::FileExitItemClick);
    connect(button("SbOpen"), &QToolButton::clicked, this, &TAnalysisForm::SbOpenClick);
    connect(button("SbSaveAs"), &QToolButton::clicked, this, &TAnalysisForm::FileSaveAsItemClick);
    connect(button("sbPrint"), &QToolButton::clicked, this, &TAnalysisForm::sbPrintClick);
    connect(button("SbPreview"), &QToolButton::clicked, this, &TAnalysisForm::SbPreviewClick);

    const std::vector<void (TAnalysisForm::*)()> handlers = {
        &TAnalysisForm::Timedomainplot1Click, &TAnalysisForm::SbStatisticsClick, &TAnalysisForm::sbEBarsClick,
        &TAnalysisForm::SbTrendClick,         &TAnalysisForm::sbHistogramClick,  &TAnalysisForm::sbScatClick,
        &TAnalysisForm::sbCZFClick,           &TAnalysisForm::sbLombClick,       &TAnalysisForm::SbARClick,
        &TAnalysisForm::sbFFTClick,           &TAnalysisForm::sbHRVresClick};
    for (std::size_t k = 0; k < std::size(kNavRow); ++k) {
        const NavEntry& e = kNavRow[k];
        QToolButton* b = addPanelButton(e.button, e.text, e.hint);
        const bool own = isOwn(config_, e);
        b->setAutoFillBackground(true);
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px outset #808080; }")
                             .arg((own ? kSkyBlue : kMoneyGreen).name()));
        if (!own) connect(b, &QToolButton::clicked, this, handlers[k]);
        // The tachogram is always there; the results button stays hidden and disabled.
        const std::string name = e.button;
        if (!own && name != "sbTD" && name != "sbHRVres") LaunchCommands(e.kind, {e.button, e.action});
    }
}

void TAnalysisForm::LaunchCommands(AnalysisKind kind, const std::vector<QString>& names) {
    launchCommands_.emplace_back(kind, names);
}

void TAnalysisForm::GreyUnregisteredCommands() {
    for (const auto& [kind, names] : launchCommands_) {
        if (HasAnalysisWindow(kind)) continue;
        for (const QString& n : names) {
            if (hasAction(n)) action(n)->setEnabled(false);
            if (hasButton(n)) button(n)->setEnabled(false);
        }
    }
}

void TAnalysisForm::LayOutFrame() {
    // Every window sets its FFT button's width; outside the long-term edition it becomes the row's.
    button("sbFFT")->resize(kNavButtonSize, kNavButtonSize);
    if (LongTerm == 0) NavButtonWidth = button("sbFFT")->width();
    PlaceButtons();
    button("sbHRVres")->setVisible(false);
    action("GroupedResults1")->setVisible(false);
    action("GroupedResults1")->setEnabled(false);
    for (const char* n : {"Print1", "PrintPreview1", "SaveAs1"})
        action(n)->setEnabled(true);
    for (const char* n : {"sbPrint", "SbPreview", "SbSaveAs"})
        button(n)->setEnabled(true);
    GreyUnregisteredCommands();
}

void TAnalysisForm::PlaceButtons() {
    // The long-term edition never sets the width; its visible buttons must not pile up.
    const int w = NavButtonWidth > 0 ? NavButtonWidth : kNavButtonSize;
    for (std::size_t k = 0; k < std::size(kNavRow); ++k)
        button(kNavRow[k].button)->move(NavButtonsLeft + static_cast<int>(k) * w, 2);
}

void TAnalysisForm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    PlaceButtons();
}

void TAnalysisForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    PlaceButtons();
    GreyUnregisteredCommands();
}

// ---- Keyboard -------------------------------------------------------------------------------------

QAction* TAnalysisForm::shortcutAction(const QKeyEvent* e) const {
    const QKeySequence seq(e->keyCombination());
    for (const auto& entry : actions_) {
        QAction* a = entry.second;
        if (a->shortcut().isEmpty() || a->shortcut() != seq) continue;
        if (!a->isEnabled() || !a->isVisible() || a == ownAction_) continue;
        // Items of a hidden or disabled menu are out of reach, as their menu is.
        if (auto* m = qobject_cast<QMenu*>(a->parent()))
            if (!m->menuAction()->isVisible() || !m->menuAction()->isEnabled()) continue;
        return a;
    }
    return nullptr;
}

bool TAnalysisForm::event(QEvent* e) {
    // The main window carries the same shortcuts (F2..F10, Ctrl+O, ...). While the focus is in this
    // window its own commands take the key, as the window's merged menu did.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (QAction* a = shortcutAction(ke)) {
            ke->accept();
            a->trigger();
            return true;
        }
    }
    return QMainWindow::event(e);
}

void TAnalysisForm::keyPressEvent(QKeyEvent* e) {
    // Keys whose command ran on the shortcut override come here too; they are done.
    if (shortcutAction(e)) {
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// ---- Navigation -----------------------------------------------------------------------------------

void TAnalysisForm::Release() {
    if (released_) return;
    released_ = true;
    platform::ui::closeDeferred(this);
}

bool TAnalysisForm::Navigate(const std::function<bool(TMainForm&)>& launch) {
    TMainForm* m = mainForm();
    if (!m || released_) return false;
    QPointer<TAnalysisForm> self(this);
    LeavingWindow(LeaveReason::Launch);
    const bool opened = launch(*m);
    if (opened && self) Release();
    return opened;
}

bool TAnalysisForm::OpenTimeFrequency(int graph) {
    const int before = FFTSeqGraph;
    FFTSeqGraph = graph;
    // The launcher keeps the presentation instead of reading its own buttons.
    FFTSeqGraphPreset = true;
    const bool opened = Navigate([](TMainForm& m) { return m.sbFFTseqClick(); });
    if (!opened) {
        // Nothing opened: the stored presentation stays as it was.
        FFTSeqGraphPreset = false;
        FFTSeqGraph = before;
    }
    return opened;
}

void TAnalysisForm::Timedomainplot1Click() {
    TMainForm* m = mainForm();
    if (!m || released_) return;
    LeavingWindow(LeaveReason::Tachogram);
    LeavingToTachogram();
    leaving_ = true;
    m->Timedomainplot1Click();
    Release();
}

void TAnalysisForm::SbStatisticsClick() {
    Navigate([](TMainForm& m) { return m.Statistics1Click(); });
}
void TAnalysisForm::SbTrendClick() {
    Navigate([](TMainForm& m) { return m.Trend1Click(); });
}
void TAnalysisForm::sbHistogramClick() {
    Navigate([](TMainForm& m) { return m.Histogram1Click(); });
}
void TAnalysisForm::sbScatClick() {
    Navigate([](TMainForm& m) { return m.sbScatClick(); });
}

void TAnalysisForm::sbEBarsClick() {
    const int32_t count = CountTimeSegments(SegmentLength);
    if (auto r = FrameSegmentGuard(config_.statisticsSegmentTexts, count, MaxSegments)) {
        refuse(*r);
        return;
    }
    Navigate([](TMainForm& m) { return m.EBars1Click(); });
}

void TAnalysisForm::launchGuardedSpectrum(int kind) {
    const auto k = static_cast<FrameSpectrum>(kind);
    if (auto r = FrameSampleGuard(k, SelFirstSample, SelLastSample)) {
        refuse(*r);
        return;
    }
    switch (k) {
    case FrameSpectrum::AR:
        Navigate([](TMainForm& m) { return m.ARClick(); });
        break;
    case FrameSpectrum::FFT:
        Navigate([](TMainForm& m) { return m.FFT1Click(); });
        break;
    case FrameSpectrum::CZF:
        Navigate([](TMainForm& m) { return m.sbCZFClick(); });
        break;
    case FrameSpectrum::Lomb: {
        // The periodogram program runs and is waited for: no command of this window meanwhile.
        std::vector<QAction*> menus;
        for (QAction* a : menuBar()->actions())
            if (a->menu() && a->isEnabled()) menus.push_back(a);
        for (QAction* a : menus)
            a->setEnabled(false);
        QPointer<TAnalysisForm> self(this);
        const bool opened = Navigate([](TMainForm& m) { return m.sbLombClick(); });
        if (!opened && self)
            for (QAction* a : menus)
                a->setEnabled(true);
        break;
    }
    }
}

void TAnalysisForm::SbARClick() {
    launchGuardedSpectrum(int(FrameSpectrum::AR));
}
void TAnalysisForm::sbFFTClick() {
    launchGuardedSpectrum(int(FrameSpectrum::FFT));
}
void TAnalysisForm::sbCZFClick() {
    launchGuardedSpectrum(int(FrameSpectrum::CZF));
}
void TAnalysisForm::sbLombClick() {
    launchGuardedSpectrum(int(FrameSpectrum::Lomb));
}

void TAnalysisForm::sbHRVresClick() {
    // The main window's handler opens nothing, so this window stays.
    if (TMainForm* m = mainForm()) m->sbHRVresClick();
}

void TAnalysisForm::SbOpenClick() {
    TMainForm* m = mainForm();
    if (!m || released_) return;
    LeavingWindow(LeaveReason::Open);
    leaving_ = true;
    QPointer<TAnalysisForm> self(this);
    m->FileOpen();
    m->Timedomainplot1Click();
    if (self) Release();
}

void TAnalysisForm::FileExitItemClick() {
    TMainForm* m = mainForm();
    if (!m || released_) return;
    leaving_ = true;
    QPointer<TAnalysisForm> self(this);
    m->Timedomainplot1Click();
    m->FileExit();
    if (platform::chart::Chart* tachogram = m->chart()) tachogram->update();
    if (self) Release();
}

void TAnalysisForm::closeEvent(QCloseEvent* e) {
    QMainWindow::closeEvent(e);
    if (!e->isAccepted() || released_ || leaving_) return;
    // Closed by its frame button: with no analysis window left, the user gets the tachogram back
    // instead of an empty window area.
    released_ = true;
    TMainForm* m = mainForm();
    if (!m || !m->isVisible()) return;
    QWidget* mySub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QPointer<TMainForm> main(m);
    QMetaObject::invokeMethod(
        m,
        [main, mySub] {
            if (!main) return;
            for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
                if (s != mySub && s->isVisible()) return;
            main->Timedomainplot1Click();
        },
        Qt::QueuedConnection);
}

// ---- Options, preferences, help ---------------------------------------------------------------------

void TAnalysisForm::Opcija() {
    action("Standard1")->setChecked(ActiveOptionSet == osStandard);
    action("Presentation1")->setChecked(ActiveOptionSet == osPresentation);
    action("Custom1")->setChecked(ActiveOptionSet == osCustom);
    action("Preferences1")->setEnabled(ActiveOptionSet == osCustom);
}

void TAnalysisForm::setOptionSet(int set) {
    ActiveOptionSet = set;
    Opcija();
    OptionsChanged();
}

void TAnalysisForm::Standard1Click() {
    setOptionSet(osStandard);
}
void TAnalysisForm::Presentation2Click() {
    setOptionSet(osPresentation);
}
void TAnalysisForm::Custom2Click() {
    setOptionSet(osCustom);
}

void TAnalysisForm::Preferences1Click() {
    if (!HasPreferencesHook()) return;
    const int result = preferencesHook()(config_.preferencesPage);
    if (result == 2) return;
    ActiveOptionSet = osCustom;
    Opcija();
    OptionsChanged();
}

void TAnalysisForm::HelpContents1Click() {
    HelpContents();
}
void TAnalysisForm::About1Click() {
    ShowAboutBox();
}

// ---- Graph commands -------------------------------------------------------------------------------

void TAnalysisForm::SaveAsBMP1Click() {
    platform::chart::Chart* chart = MainChart();
    if (!chart) return;
    platform::ui::FileRequest req;
    req.title = "Save to Bitmap";
    req.filters = {"Bitmap Files (*.bmp)"};
    req.initialDir = ResultsFolder;
    req.defaultExt = "BMP";
    req.mustExist = false;
    req.confirmOverwrite = false; // MaySaveFile's question says more
    const auto choice = platform::ui::saveFile(req);
    if (!choice || !MaySaveFile(choice->path, "bitmap")) return;
    std::string why;
    bool ok = false;
    {
        platform::ui::BusyCursor busy;
        ok = chart->saveBmp(choice->path, &why);
    }
    if (!ok) platform::ui::error("Cannot write " + platform::sys::pathInText(choice->path) + "\n" + why);
    chart->update();
}

void TAnalysisForm::CopytoClipboard1Click() {
    if (platform::chart::Chart* chart = MainChart()) chart->copyToClipboard();
}

void TAnalysisForm::PrintSlide1Click() {
    platform::chart::Chart* chart = MainChart();
    if (!chart) return;
    rep::Report r(ReportFormat);
    r.title = "Print Preview / Data File = " + platform::sys::pathInText(DataFileName);
    const QRectF content = r.contentRect();
    auto& item = r.addPage().add(
        rep::Chart{.name = "Slide",
                   .rect = QRectF(content.left(), content.top(), content.width(), content.width() * 0.7)});
    CopyChartSeries(item, *chart);
    rep::preview(r);
    chart->update();
}

void TAnalysisForm::ChartEditor2Click() {
    platform::chart::Chart* chart = MainChart();
    if (!chart) return;
    TChartEditorForm dlg(*chart, this);
    platform::ui::execDialog(dlg);
    chart->update();
}

void TAnalysisForm::EnableCrossHair() {
    platform::chart::Chart* chart = MainChart();
    if (!chart) return;
    chart->setOverlay([this](QPainter& p, const platform::chart::OverlayContext& ctx) {
        if (!ctx.onScreen || CrossX == -1) return;
        const QColor c = OptionColor(Opt(config_.crossCursorOption) ^ Opt(config_.crossBackgroundOption));
        platform::chart::Chart::setXorPen(p, c, 1);
        const auto& m = ctx.map;
        p.drawLine(QPointF(CrossX, m.top), QPointF(CrossX, m.top + m.height));
        if (CommonOptions[95] == 1) p.drawLine(QPointF(m.left, CrossY), QPointF(m.left + m.width, CrossY));
    });
    connect(chart, &platform::chart::Chart::mouseMoved, this, [this, chart](QPoint pixel) {
        CrossX = -1;
        if (!chart->plotRect().contains(pixel)) {
            CrossReadout("0", "0");
            chart->updateOverlay();
            return;
        }
        CrossX = pixel.x();
        CrossY = pixel.y();
        const QPointF v = chart->toValue(pixel);
        CrossReadout(FixedValue(v.x()), FixedValue(v.y()));
        chart->updateOverlay();
    });
    connect(chart, &platform::chart::Chart::mouseLeft, this, [this, chart] {
        CrossX = -1;
        CrossReadout("0", "0");
        chart->updateOverlay();
    });
    // A redraw wipes the cross.
    connect(chart, &platform::chart::Chart::afterDraw, this, [this] { CrossX = -1; });
}

std::string TAnalysisForm::FixedValue(double v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(DecimalsExtended, 0, 20), v);
    return buf;
}

// ---- Small tachogram ------------------------------------------------------------------------------

void TAnalysisForm::NarisiTimeDiagram() {
    if (!chart1_) return;
    using platform::chart::GradientDirection;
    platform::chart::Chart& c = *chart1_;
    const bool both = config_.strip == StripStyle::RrAndHr;
    platform::chart::Series& line = *c.findSeries("Series1");
    platform::chart::Series* hrLine = both ? c.findSeries("Series2") : nullptr;
    platform::chart::Series& marks = *c.findSeries(both ? "Series3" : "Series2");

    // 1-2: the resampled series against axis time.
    c.bottomAxis().setDateTime(TimeAxisHMS, "h:n:ss");
    const TResampledSeries& rs = Resampled();
    const int n = std::max(0, rs.ResampledCount);
    std::vector<double> rr(n), hr(n);
    for (int i = 0; i < n; ++i) {
        rr[i] = rs.ResampledRR[i];
        hr[i] = rs.ResampledRR[i] > 0 ? 60000.0 / rs.ResampledRR[i] : 0.0;
    }
    const double x0 = AxisX(ResampleStep, RecordingStartTime, TimeAxisHMS);
    const double dx = TimeAxisHMS ? ResampleStep / 86400.0 : ResampleStep;
    const bool heartRate = RriHrMode == 2;
    if (both) {
        line.setY(std::move(rr), x0, dx);
        hrLine->setY(std::move(hr), x0, dx);
        line.setVisible(!heartRate);
        hrLine->setVisible(heartRate);
    } else {
        line.setY(heartRate ? std::move(hr) : std::move(rr), x0, dx);
    }

    // The manual scale of the value shown, before the marks take their height from it (a scale left
    // over from the other display would give them the wrong height).
    if (both) {
        ScaleMax = heartRate ? HRScaleMax : RRScaleMax;
        ScaleMin = heartRate ? HRScaleMin : RRScaleMin;
    }

    // 3: time-segment marks from the record start up to its end; the one at 0 always.
    std::vector<double> mx, my;
    const double height = AutoScale == 1 ? AutoScaleMax : ScaleMax;
    for (long long k = 0;; ++k) {
        const double t = static_cast<double>(k) * SegmentLength;
        if (k > 0 && (SegmentLength <= 0 || t > RecordEnd)) break;
        mx.push_back(AxisX(t, RecordingStartTime, TimeAxisHMS));
        my.push_back(height);
    }
    marks.setData(std::move(mx), std::move(my));
    marks.setVisible(ShowSegments);

    // 4: axis titles.
    c.leftAxis().setTitle(SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")");
    c.bottomAxis().setTitle(TimeAxisHMS ? "Time (h:m:s)" : "Time (s)");

    // 5: colours and pens of the active option set.
    line.setColor(OptionColor(Opt(kOptTachoLineColor)));
    if (hrLine) hrLine->setColor(OptionColor(Opt(kOptTachoLineColor)));
    marks.setColor(OptionColor(both ? Opt(kOptTimeDiagramSeriesColor) : TimeDiagramSeriesColor));
    if (Opt(11) == 1)
        c.setBackgroundGradient(
            OptionColor(Opt(kOptTachoGradientColor)), OptionColor(Opt(kOptTachoBackColor)),
            static_cast<GradientDirection>(std::clamp(Opt(kOptTachoGradientDirection), 0, 6)));
    else
        c.setBackgroundColor(OptionColor(Opt(kOptTachoBackColor)));
    c.setPlotBackground(OptionColor(Opt(3)), Opt(10) == 1);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        a->setGridColor(OptionColor(Opt(4)));
        a->setColor(OptionColor(Opt(5)));
    }
    c.setTitleColor(OptionColor(Opt(6)));
    TimeDiagramGrid = CommonOptions[85] == 1;
    c.leftAxis().setGridVisible(TimeDiagramGrid);
    c.bottomAxis().setGridVisible(TimeDiagramGrid);
    TimeDiagramSeriesColor = Opt(kOptTimeDiagramSeriesColor);
    MarkerPenColor = Opt(24);
    TimeDiagramPenWidth = Opt(47) == 1 ? 2 : 1;
    line.setPenWidth(TimeDiagramPenWidth);
    if (hrLine) hrLine->setPenWidth(TimeDiagramPenWidth);

    // 6: value-axis range.
    double lo = 0, hi = 0, increment = 0;
    if (both) {
        if (AutoScale == 0) {
            lo = ScaleMin, hi = ScaleMax;
            increment = (hi - lo) / 10;
        } else {
            const platform::chart::Series& shown = heartRate ? *hrLine : line;
            lo = shown.minY(), hi = shown.maxY();
            increment = std::nearbyint((hi - lo) / 10);
        }
    } else {
        lo = AutoScale == 1 ? AutoScaleMin : ScaleMin;
        hi = AutoScale == 1 ? AutoScaleMax : ScaleMax;
        increment = std::nearbyint((hi - lo) / 10);
    }
    // A flat record or unset limits would give the axis no extent.
    if (!(hi > lo)) hi = lo + 1;
    c.leftAxis().setRange(lo, hi);
    c.leftAxis().setIncrement(increment > 0 ? increment : 0);

    // 7: the range the tachogram shows.
    double v0 = ViewStart, v1 = ViewEnd;
    if (!(v1 > v0)) v0 = 0, v1 = std::max(RecordEnd, 1.0);
    c.bottomAxis().setRange(AxisX(v0, RecordingStartTime, TimeAxisHMS),
                            AxisX(v1, RecordingStartTime, TimeAxisHMS));

    // 8.
    ShowSegments = CommonOptions[1] != 0;
}

// ---- Printing -------------------------------------------------------------------------------------

rep::Report TAnalysisForm::CreateReportLayout(rep::PaperSize paper) {
    return FrameReportLayout(paper, config_.caption, 45, 50);
}

rep::Report TAnalysisForm::PrintForm1Click() {
    rep::Report r = CreateReportLayout(rep::paperForFormat(ReportFormat));
    if (auto* strip = r.tryFind<rep::Chart>("QRChart1")) {
        if (chart1_) {
            NarisiTimeDiagram();
            CopyChartSeries(*strip, *chart1_);
        } else {
            strip->visible = false;
        }
    }
    if (auto* l = r.tryFind<rep::Label>("QRprogram"))
        l->text = ProgramName + " - " + ProgramTitle + " / " + VersionText;
    if (auto* l = r.tryFind<rep::Label>("QRLogo")) l->text = "velantrix";
    if (auto* l = r.tryFind<rep::Label>("QRLabel2")) l->text = platform::sys::pathInText(DataFileName);
    if (auto* l = r.tryFind<rep::Label>("QRLabel1")) l->text = config_.reportTitle;
    FillReport(r);
    return r;
}

void TAnalysisForm::sbPrintClick() {
    rep::Report r;
    {
        platform::ui::BusyCursor busy;
        r = BuildPrintReport();
    }
    rep::print(r);
}

void TAnalysisForm::SbPreviewClick() {
    static bool fallbackFlag = false;
    const rep::PreviewGuard guard(config_.previewBusy ? *config_.previewBusy : fallbackFlag);
    if (!guard) return;
    rep::Report r;
    {
        platform::ui::BusyCursor busy;
        r = BuildPrintReport();
    }
    rep::preview(r);
}

// ---- Reports --------------------------------------------------------------------------------------

void CopyChartSeries(rep::Chart& reportChart, const platform::chart::Chart& windowChart,
                     const std::function<void(platform::chart::Chart&)>& adjust) {
    auto copy = std::make_shared<platform::chart::Chart>();
    copy->setAttribute(Qt::WA_DontShowOnScreen);
    copy->copySettingsFrom(windowChart);
    copy->copySeriesFrom(windowChart);
    if (adjust) adjust(*copy);
    reportChart.draw = ChartCopyPainter{std::move(copy)};
}

platform::chart::Chart* ReportChartCopy(const rep::Chart& reportChart) {
    const auto* p = reportChart.draw.target<ChartCopyPainter>();
    return p ? p->chart.get() : nullptr;
}

rep::Report FrameReportLayout(rep::PaperSize paper, const std::string& caption, double stripTop,
                              double stripHeight) {
    rep::Report r(paper);
    r.title = caption;
    const QSizeF size = r.paperSize();
    const double left = r.margins.left, right = size.width() - r.margins.right;
    rep::Page& page = r.addPage();
    AddReportBanner(page, ReportBannerPlaces(r));
    page.add(rep::Label{.name = "QRLabel1",
                        .rect = {left, 35, 0, 0},
                        .font = {.family = "News Gothic MT", .size = 14, .bold = true, .underline = true}});
    page.add(rep::Label{.name = "QRLabel2",
                        .rect = {right, 35, 0, 0},
                        .font = {.family = "News Gothic MT", .size = 14},
                        .align = Qt::AlignRight | Qt::AlignTop});
    if (stripHeight > 0) page.add(rep::Chart{.name = "QRChart1", .rect = {left, stripTop, 170, stripHeight}});
    page.add(rep::Shape{.name = "QRShapeBottom",
                        .rect = {left, size.height() - 24, right - left, 2},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = rep::px(4)});
    r.footer.add(rep::SysData{.name = "QRSysData1",
                              .rect = {right, size.height() - 19, 0, 0},
                              .field = rep::SysField::DateTime,
                              .font = {.family = "Arial", .size = 7},
                              .align = Qt::AlignRight | Qt::AlignTop});
    return r;
}

} // namespace tavrin
