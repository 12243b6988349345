#include "analysis/timefreq/FFTSeq.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/OptionColor.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/UpDown.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/spectral/SpectrumFrame.h"
#include "analysis/timefreq/FFTSeqControls.h"
#include "analysis/timefreq/FFTSeqDraw.h"
#include "analysis/timefreq/FFTSeqOptions.h"
#include "analysis/timefreq/FFTSeqOutput.h"
#include "analysis/timefreq/TfCommands.h"
#include "platform/chart/Chart.h"
#include "platform/chart/SpectrumViews.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Named.h"
#include "platform/ui/Ui.h"
#include "shared/OptionControls.h"

namespace tavrin {

using platform::chart::AxisSide;
using platform::chart::Chart;
using platform::chart::Series;
using platform::chart::SeriesKind;
using shared::TRadioGroup;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonSegmentSwitch = 18;
constexpr int kCommonTfPercentScale = 154;
constexpr int kCommonTfExportFormat = 256;

TFrameConfig seqConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::FFTSequence;
    c.caption = "Power graph";
    c.reportTitle = "TIME-FREQUENCY ANALYSIS";
    c.hasGraph = true;
    c.crossCursorOption = 84;
    c.crossBackgroundOption = 80;
    return c;
}

// Presentation buttons of the SpeedLT row and their menu items, by FFTSeqGraph.
struct GraphEntry {
    const char* button;
    const char* hint;
    const char* action;
    const char* menuCaption;
    const char* caption;
};
const GraphEntry kGraphs[11] = {
    {"", "", "", "", ""},
    {"sbWF", "Waterfall Graph", "Waterfall1", "Waterfall", "Waterfall graph"},
    {"sbSur", "Surface Graph", "Surface1", "Surface", "Surface graph"},
    {"sbCon1", "Contour Graph", "Contour1", "Contour", "Contour graph"},
    {"sbCon2", "FSDmax Graph", "Fmax1", "F SDmax.", "FSDmax graph"},
    {"sbPower", "Power Graph", "Power2", "Power", "Power graph"},
    {"sbArea", "Stacked Power Graph", "StackedPower1", "Stacked Power", "Stacked power graph"},
    {"sbLFHF", "LF/HF Graph", "LFHF1", "Spectral Results Graph", "Spectral results graph"},
    {"sb4gr", "Grouped Graphs", "Group1", "Grouped Graphs", "Grouped graphs"},
    {"sbPC", "Poincare Analysis", "PC1", "Poincare Analysis", "Poincare analysis graph"},
    {"sbPC3D", "3D Poincare Analysis", "", "", "3D Poincare analysis graph"},
};
// Grouped-graph list entries and the FFTSeqChartTable index of each.
const char* const kGroupItems[] = {"Tachogr.", "Poincare", "Waterfall",  "Surface",    "Contour",
                                   "Fmax",     "Power",    "Stacked P.", "Results Gr."};
const int kGroupedChartIndex[] = {0, 9, 1, 2, 3, 4, 5, 6, 7};
const char* const kWindowItems[] = {"Rectangular", "Hanning",   "Hamming",   "FlatTop",
                                    "Bartlet",     "Blackman",  "Exponent",  "Bl. Exact",
                                    "Bl. Harris",  "Chebyshev", "Cosine T.", "Kaiser"};

// Series of the bands ULF..VHF: FSDmax peak lines, power lines, percentage lines, areas.
const char* const kPeakSeries[] = {"Series45", "Series5", "Series7", "Series8", "Series46"};
const char* const kPowerSeries[] = {"Series47", "Series9", "Series10", "Series11", "Series48"};
const char* const kPercentSeries[] = {"Series49", "Series19", "Series20", "Series21", "Series50"};
const char* const kAreaSeries[] = {"Series51", "Series13", "Series14", "Series15", "Series52"};
const char* const kBandTitles[] = {"ULF", "VLF", "LF", "HF", "VHF"};
// The band check boxes and colour buttons of the FSDmax, power and stacked-power panels.
const char* const kPeakBoxes[] = {"CheckBox44", "CheckBox18", "CheckBox17", "CheckBox16", "CheckBox45"};
const char* const kPowerBoxes[] = {"CheckBox48", "CheckBox26", "CheckBox22", "CheckBox21", "CheckBox46"};
const char* const kAreaBoxes[] = {"CheckBox50", "CheckBox36", "CheckBox32", "CheckBox31", "CheckBox49"};
const char* const kPowerButtons[] = {"ButtonColor41", "ButtonColor23", "ButtonColor22", "ButtonColor21",
                                     "ButtonColor40"};
const char* const kAreaButtons[] = {"ButtonColor44", "ButtonColor31", "ButtonColor30", "ButtonColor29",
                                    "ButtonColor43"};
// Per 2-D presentation: its chart's key, "Tachogram", "Grid on/off" and "Segments" boxes.
struct StripPanel {
    int graph;
    const char* tachogram;
    const char* grid;
    const char* segments;
    const char* rri;
    int lineOption, wallOption, gridOption, gridCommon;
};
const StripPanel kStripPanels[] = {
    {5, "CheckBox25", "CheckBox20", "CheckBox70", "ButtonColor26", 263, 261, 262, 140},
    {6, "CheckBox35", "CheckBox29", "CheckBox71", "ButtonColor32", 266, 264, 265, 142},
    {7, "CheckBox38", "CheckBox34", "CheckBox72", "ButtonColor35", 272, 270, 271, 149},
    {9, "CheckBox62", "CheckBox56", "CheckBox69", "ButtonColor54", 285, 286, 287, 261}};
const StripPanel* stripPanelOf(int graph) {
    for (const StripPanel& p : kStripPanels)
        if (p.graph == graph) return &p;
    return nullptr;
}

// Marks a units handler running (no second run from the axis set-up) and that it ran.
struct UnitsGuard {
    bool& in;
    UnitsGuard(bool& inUnits, bool& ran) : in(inUnits) {
        in = true;
        ran = true;
    }
    ~UnitsGuard() { in = false; }
};

QColor colour(int32_t v) {
    return OptionColor(v);
}

void setLine(Series& s, const TLineData& d) {
    s.setData(d.x, d.y);
}

} // namespace

bool FFTSeqGraphAvailable(int graph) {
    return graph >= gtWaterfall && graph <= gtPoincare3D;
}

void RegisterFFTSeqWindow() {
    RegisterAnalysisWindow(AnalysisKind::FFTSequence,
                           [](TMainForm& owner) -> QWidget* { return new TFFTseqForm(&owner); });
}

// ---- Building -------------------------------------------------------------------------------------

TFFTseqForm::TFFTseqForm(TMainForm* owner, QWidget* parent) : TAnalysisForm(owner, seqConfig(), parent) {
    setObjectName("FFTseqForm");
    QWidget* area = contentArea();
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* speedLT = new QWidget(area);
    speedLT->setObjectName("SpeedLT");
    // The row wraps on a narrow screen, so every button stays within reach.
    auto* row = new platform::ui::FlowLayout(speedLT);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    graphGroup_ = group;
    const std::pair<const char*, const char*> nav[] = {{"sb27", "Tachogram"},
                                                       {"sbStat", "Segmented Statistics"}};
    for (auto [n, hint] : nav)
        group->addButton(addGraphButton(speedLT, n, hint, hint));
    for (int g : {9, 1, 2, 3, 4, 5, 6, 7, 8, 10})
        group->addButton(addGraphButton(speedLT, kGraphs[g].button, kGraphs[g].hint, kGraphs[g].hint));
    group->addButton(addGraphButton(speedLT, "sbRes", "Results", "Results"));
    row->addSpacing(12);
    auto* rrhr = new QButtonGroup(this);
    rrhr->setExclusive(true);
    rrhr->addButton(addGraphButton(speedLT, "sbRR", "RR", "RR Intervals"));
    rrhr->addButton(addGraphButton(speedLT, "sbHR", "HR", "Heart Rate"));
    addGraphButton(speedLT, "sbScaleAxis", "Axis", "Axis Scales")->setCheckable(false);
    addGraphButton(speedLT, "SpeedButton9", "Bands", "Frequency Bands")->setCheckable(false);
    control("sbPC3D")->setVisible(false);
    col->addWidget(speedLT);

    auto* body = new QWidget(area);
    auto* brow = new QHBoxLayout(body);
    brow->setContentsMargins(0, 0, 0, 0);
    brow->setSpacing(0);
    // The side panels scroll when the window is lower than their controls.
    auto* left = new QWidget(body);
    buildPanels(left);
    brow->addWidget(platform::ui::verticalScroller(left, body));
    chartArea_ = new QWidget(body);
    chartArea_->setObjectName("ChartArea0");
    chartArea_->installEventFilter(this);
    buildCharts(chartArea_);
    brow->addWidget(chartArea_, 1);
    Panel3 = new QFrame(body);
    buildPanel3(Panel3);
    brow->addWidget(platform::ui::verticalScroller(Panel3, body));
    col->addWidget(body, 1);
    buildMenus();
    LaunchCommands(AnalysisKind::SegmentedStatistics, {"sbStat", "Statistics2"});
    LaunchCommands(AnalysisKind::FFTResults, {"sbRes", "Results2"});

    connect(button("sb27"), &QToolButton::clicked, this, &TAnalysisForm::Timedomainplot1Click);
    connect(button("sbStat"), &QToolButton::clicked, this, &TFFTseqForm::sbStatClick);
    connect(button("sbRes"), &QToolButton::clicked, this, &TFFTseqForm::sbResClick);
    connect(button("sbRR"), &QToolButton::clicked, this, &TFFTseqForm::sbRRClick);
    connect(button("sbHR"), &QToolButton::clicked, this, &TFFTseqForm::sbRRClick);
    const std::pair<const char*, void (TFFTseqForm::*)()> handlers[] = {
        {"sbWF", &TFFTseqForm::sbWFClick},       {"sbSur", &TFFTseqForm::sbSurClick},
        {"sbCon1", &TFFTseqForm::sbCon1Click},   {"sbCon2", &TFFTseqForm::sbCon2Click},
        {"sbPower", &TFFTseqForm::sbPowerClick}, {"sbArea", &TFFTseqForm::sbAreaClick},
        {"sbLFHF", &TFFTseqForm::sbLFHFClick},   {"sb4gr", &TFFTseqForm::sb4grClick},
        {"sbPC", &TFFTseqForm::sbPCClick},       {"sbPC3D", &TFFTseqForm::sbPC3DClick}};
    for (auto [n, h] : handlers)
        connect(button(n), &QToolButton::clicked, this, h);
    // Exit stores the settings before the frame's Exit.
    for (QObject* o : {static_cast<QObject*>(button("SbExit")), static_cast<QObject*>(action("Exit1"))})
        disconnect(o, nullptr, this, nullptr);
    connect(button("SbExit"), &QToolButton::clicked, this, &TFFTseqForm::ExitClick);
    connect(action("Exit1"), &QAction::triggered, this, &TFFTseqForm::ExitClick);
    Output = new TFFTSeqOutput(*this);
    FormCreate();
    Controls = new TFFTSeqControls(*this);
}

QToolButton* TFFTseqForm::addGraphButton(QWidget* row, const QString& name, const QString& text,
                                         const QString& hint) {
    auto* b = new QToolButton(row);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    row->layout()->addWidget(b);
    controls_[name] = b;
    return b;
}

QCheckBox* TFFTseqForm::addCheck(QWidget* panel, const QString& name, const QString& caption, bool checked) {
    auto* c = new QCheckBox(caption, panel);
    c->setObjectName(name);
    c->setChecked(checked);
    panel->layout()->addWidget(c);
    controls_[name] = c;
    connect(c, &QCheckBox::clicked, this, [this, name] { checkClicked(name); });
    return c;
}

TUpDown* TFFTseqForm::addUpDown(QWidget* panel, const QString& name, const QString& caption, int min, int max,
                                int pos) {
    auto* line = new QWidget(panel);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(caption, line));
    auto* edit = new QLineEdit(line);
    const QString editName = QString(name).replace("UpDown", "Edit");
    edit->setObjectName(editName);
    edit->setReadOnly(true);
    edit->setFixedWidth(36);
    h->addWidget(edit);
    auto* ud = new TUpDown(line);
    ud->setObjectName(name);
    ud->setRange(min, max);
    ud->setPosition(pos);
    edit->setText(QString::number(ud->position()));
    h->addWidget(ud);
    panel->layout()->addWidget(line);
    controls_[name] = ud;
    controls_[editName] = edit;
    connect(ud, &TUpDown::clicked, this, [this, ud, edit, name] {
        edit->setText(QString::number(ud->position()));
        if (name == "UpDown14") Edit14Change();
    });
    return ud;
}

void TFFTseqForm::addColourButton(QWidget* panel, const QString& name, const QString& caption,
                                  const std::string& key) {
    auto* b = new QToolButton(panel);
    b->setObjectName(name);
    b->setText(caption);
    panel->layout()->addWidget(b);
    controls_[name] = b;
    colourButtons_[name] = key;
    connect(b, &QToolButton::clicked, this, [this, name] { ColourButtonClick(name); });
}

void TFFTseqForm::buildCharts(QWidget* area) {
    auto newChart = [&](const char* name) {
        auto* c = new Chart(area);
        c->setObjectName(name);
        c->setLegendVisible(true);
        c->hide();
        return c;
    };
    ChartRRI = newChart("ChartRRI");
    ChartRRI->setLegendVisible(false);
    ChartRRI->addSeries(SeriesKind::FastLine, "Series18").setTitle("RR Intervals");
    ChartRRI->addSeries(SeriesKind::FastLine, "Series56").setTitle("Heart Rate");
    Series& s55 = ChartRRI->addSeries(SeriesKind::Point, "Series55");
    s55.setAxisSide(AxisSide::Right);
    s55.setVisible(false);
    ChartRRI->addSeries(SeriesKind::Volume, "Series65");

    ChartPower = newChart("ChartPower");
    for (int b = 0; b < 5; ++b)
        ChartPower->addSeries(SeriesKind::Line, kPowerSeries[b])
            .setTitle(std::string(kBandTitles[b]) + " Power");
    ChartPower->addSeries(SeriesKind::Line, "Series12").setTitle("Total Power");
    for (int b = 0; b < 5; ++b)
        ChartPower->addSeries(SeriesKind::Line, kPercentSeries[b])
            .setTitle(std::string(kBandTitles[b]) + " Power");

    ChartArea = newChart("ChartArea");
    // Stacked: the running sums drawn back to front, the top band first.
    for (int b = 4; b >= 0; --b)
        ChartArea->addSeries(SeriesKind::Area, kAreaSeries[b])
            .setTitle(std::string(kBandTitles[b]) + " Power");

    ChartLFHF = newChart("ChartLFHF");
    for (auto [n, t] :
         {std::pair{"Series16", "LF/HF"}, {"Series58", "LF/(LF+HF)"}, {"Series59", "HF/(LF+HF)"}})
        ChartLFHF->addSeries(SeriesKind::Line, n).setTitle(t);
    for (auto [n, t] : {std::pair{"Series53", "CCVLF"}, {"Series54", "CCVHF"}}) {
        Series& s = ChartLFHF->addSeries(SeriesKind::Line, n);
        s.setTitle(t);
        s.setAxisSide(AxisSide::Right);
    }
    ChartLFHF->leftAxis().setTitle("LF/HF");
    ChartLFHF->rightAxis().setTitle("CCV (%)");

    ChartPc = newChart("ChartPc");
    for (auto [n, t] : {std::pair{"Series60", "SD1"}, {"Series61", "SD2"}})
        ChartPc->addSeries(SeriesKind::Line, n).setTitle(t);
    for (auto [n, t] : {std::pair{"Series62", "SD1/SD2"}, {"Series63", "CSI"}, {"Series64", "CVI"}}) {
        Series& s = ChartPc->addSeries(SeriesKind::Line, n);
        s.setTitle(t);
        s.setAxisSide(AxisSide::Right);
    }
    ChartPc->leftAxis().setTitle("SD (ms)");

    // The spectrum views, each filling its frame.
    auto frame = [&](const char* name, platform::chart::SpectrumView* view) {
        auto* f = new QFrame(area);
        f->setObjectName(name);
        f->setFrameShape(QFrame::Box);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        view->setParent(f);
        l->addWidget(view);
        f->hide();
        return f;
    };
    WaterfallChart = new platform::chart::WaterfallView;
    SurfaceChart = new platform::chart::SurfaceView;
    ContourChart = new platform::chart::ContourView;
    FSDmaxChart = new platform::chart::ContourView;
    FSDmaxChart->transposed = true;
    auto* pc3d = new platform::chart::WaterfallView;
    pc3d->setEmptyNote("No data");
    Chartwf = frame("Chartwf", WaterfallChart);
    Chartsur = frame("Chartsur", SurfaceChart);
    ChartCon1 = frame("ChartCon1", ContourChart);
    ChartCon2 = frame("ChartCon2", FSDmaxChart);
    ChartPC3D = frame("ChartPC3D", pc3d);
    QWidget* table[11] = {ChartRRI,  Chartwf,   Chartsur, ChartCon1, ChartCon2, ChartPower,
                          ChartArea, ChartLFHF, nullptr,  ChartPc,   ChartPC3D};
    std::copy(std::begin(table), std::end(table), FFTSeqChartTable);
    for (Chart* c : {ChartPower, ChartArea, ChartLFHF, ChartPc})
        connect(c, &Chart::mousePressed, this, [this, c](Qt::MouseButton, QPoint) {
            // In the grouped view a click on a chart shows its presentation alone.
            if (FFTSeqGraph != gtGrouped) return;
            for (int g = 0; g < 11; ++g)
                if (FFTSeqChartTable[g] == c) ShowGraph(g);
        });
}

void TFFTseqForm::buildPanels(QWidget* left) {
    auto* stack = new QVBoxLayout(left);
    stack->setContentsMargins(0, 0, 0, 0);
    auto panel = [&](int graph, const char* name) {
        auto* p = new QFrame(left);
        p->setObjectName(name);
        p->setFrameShape(QFrame::Panel);
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(3, 3, 3, 3);
        l->setSpacing(1);
        p->hide();
        stack->addWidget(p);
        panels_[graph] = p;
        controls_[name] = p;
        return p;
    };
    // Waterfall.
    QFrame* p = panel(1, "PanelWF");
    // The fill, pen and water-line switches under the captions of their colour buttons.
    auto group = [&](const char* caption) {
        auto* g = new QGroupBox(caption, p);
        auto* l = new QVBoxLayout(g);
        l->setContentsMargins(3, 1, 3, 1);
        l->setSpacing(0);
        p->layout()->addWidget(g);
        return g;
    };
    QGroupBox* fill = group("Fill");
    addCheck(fill, "CheckBox43", "Visible");
    QGroupBox* pen = group("Pen");
    addCheck(pen, "CheckBox9", "Visible");
    addCheck(pen, "CheckBox37", "Thick");
    QGroupBox* lines = group("Lines");
    addCheck(lines, "CheckBox3", "Visible");
    addCheck(lines, "CheckBox42", "Thick");
    addCheck(p, "CheckBox5", "Orthogonal", false);
    addUpDown(p, "UpDown5", "Angle:", 0, 90, 45);
    addUpDown(p, "UpDown6", "Zoom:", 10, 300, 100);
    addUpDown(p, "UpDown12", "Rotation:", 270, 345, 345);
    addUpDown(p, "UpDown7", "Elevation:", 270, 360, 345);
    addUpDown(p, "UpDown13", "Depth:", 1, 5, 1);
    addCheck(p, "CheckBox8", "Animate ", false);
    // Surface.
    p = panel(2, "PanelSur");
    addCheck(p, "CheckBox7", "Sides visible")->hide();
    auto* cb2 = new QComboBox(p);
    cb2->setObjectName("ComboBox2");
    cb2->addItems({"Single", "Range"});
    p->layout()->addWidget(cb2);
    controls_["ComboBox2"] = cb2;
    connect(cb2, &QComboBox::activated, this,
            [this] { CommonOptions[117] = combo("ComboBox2")->currentIndex(); });
    addCheck(p, "CheckBox47", "Orthogonal", false);
    addUpDown(p, "UpDown11", "Angle:", 0, 90, 45);
    addUpDown(p, "UpDown10", "Zoom:", 10, 300, 100);
    addUpDown(p, "UpDown9", "Rotation:", 270, 345, 345);
    addUpDown(p, "UpDown8", "Elevation:", 270, 360, 345);
    addUpDown(p, "UpDown3", "Depth:", 1, 5, 1);
    addCheck(p, "CheckBox6", "Animate ", false);
    // Contour.
    p = panel(3, "PanelCon1");
    addUpDown(p, "UpDown1", "Color Steps:", 1, 250, 10);
    addCheck(p, "CheckBox1", "No Steps");
    addCheck(p, "CheckBox2", "Grid on/off");
    addUpDown(p, "UpDown2", "Levels:", 1, 20, 10);
    addCheck(p, "CheckBox14", "Fit to Graph", false);
    addCheck(p, "CheckBox30", "Freq. Bands", false);
    addCheck(p, "CheckBox4", "Animate ", false);
    // FSDmax.
    p = panel(4, "PanelCon2");
    addCheck(p, "CheckBox12", "&Contour");
    addCheck(p, "CheckBox10", "Points", false);
    addCheck(p, "CheckBox11", "Marks", false);
    for (int b = 0; b < 5; ++b)
        addCheck(p, kPeakBoxes[b], QString("f max. ") + kBandTitles[b]);
    addCheck(p, "CheckBox13", "Grid on/off");
    addCheck(p, "CheckBox15", "Tachogram");
    p->layout()->addWidget(new QLabel("Scale:", p));
    ScrollBar1 = new QScrollBar(Qt::Horizontal, p);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setValue(50);
    p->layout()->addWidget(ScrollBar1);
    controls_["ScrollBar1"] = ScrollBar1;
    addUpDown(p, "UpDown4", "Levels:", 1, 20, 20);
    addCheck(p, "CheckBox28", "Thick", false);
    addCheck(p, "CheckBox33", "Freq. Bands", false);
    // Power.
    p = panel(5, "PanelPower");
    addCheck(p, "CheckBox25", "Tachogram");
    addCheck(p, "CheckBox19", "Total Power");
    for (int b = 0; b < 5; ++b)
        addCheck(p, kPowerBoxes[b], QString(kBandTitles[b]) + " Power");
    for (int b = 0; b < 5; ++b)
        addColourButton(p, kPowerButtons[b], kBandTitles[b], kPowerSeries[b]);
    addColourButton(p, "ButtonColor20", "Total", "Series12");
    addCheck(p, "CheckBox23", "Points", false);
    addCheck(p, "CheckBox24", "Marks", false);
    addCheck(p, "CheckBox27", "Thick", false);
    addCheck(p, "CheckBox20", "Grid on/off");
    addColourButton(p, "ButtonColor24", "Backgr.  ", "ChartPower.Wall");
    addColourButton(p, "ButtonColor25", "Grid   ", "ChartPower.Grid");
    addColourButton(p, "ButtonColor26", "RRI", "Strip5.Line");
    addCheck(p, "CheckBox70", "Segments");
    // Stacked power.
    p = panel(6, "PanelArea");
    addCheck(p, "CheckBox35", "Tachogram");
    for (int b = 0; b < 5; ++b)
        addCheck(p, kAreaBoxes[b], QString(kBandTitles[b]) + " Power");
    for (int b = 0; b < 5; ++b)
        addColourButton(p, kAreaButtons[b], kBandTitles[b], kAreaSeries[b]);
    addCheck(p, "CheckBox29", "Grid on/off");
    addColourButton(p, "ButtonColor27", "Backgr.  ", "ChartArea.Wall");
    addColourButton(p, "ButtonColor28", "Grid   ", "ChartArea.Grid");
    addColourButton(p, "ButtonColor32", "RRI", "Strip6.Line");
    addCheck(p, "CheckBox71", "Segments");
    // Spectral results.
    p = panel(7, "PanelLFHF");
    addCheck(p, "CheckBox38", "Tachogram");
    addCheck(p, "CheckBox51", "LF/HF");
    addCheck(p, "CheckBox52", "CCVLF", false);
    addCheck(p, "CheckBox53", "CCVHF", false);
    addCheck(p, "CheckBox54", "LF/(LF+HF)", false);
    addCheck(p, "CheckBox55", "HF/(LF+HF)", false);
    addColourButton(p, "ButtonColor36", "LF/HF", "Series16");
    addColourButton(p, "ButtonColor45", "CCVLF ", "Series53");
    addColourButton(p, "ButtonColor46", "CCVHF ", "Series54");
    addColourButton(p, "ButtonColor47", "LF/(LF+HF)", "Series58");
    addColourButton(p, "ButtonColor48", "HF/(LF+HF)", "Series59");
    addCheck(p, "CheckBox39", "Points", false);
    addCheck(p, "CheckBox40", "Marks", false);
    addCheck(p, "CheckBox41", "Thick", false);
    addCheck(p, "CheckBox34", "Grid on/off");
    addColourButton(p, "ButtonColor33", "Backgr.  ", "ChartLFHF.Wall");
    addColourButton(p, "ButtonColor34", "Grid   ", "ChartLFHF.Grid");
    addColourButton(p, "ButtonColor35", "RRI", "Strip7.Line");
    addCheck(p, "CheckBox72", "Segments");
    // Poincare.
    p = panel(9, "PanelPC");
    RadioGroup2 = new TRadioGroup("Units", {"absolute", "normalized"}, p);
    RadioGroup2->setObjectName("RadioGroup2");
    p->layout()->addWidget(RadioGroup2);
    for (int i = 0; i < 2; ++i)
        connect(RadioGroup2->item(i), &QAbstractButton::clicked, this, &TFFTseqForm::RadioGroup2Click);
    addCheck(p, "CheckBox57", "SD1");
    addCheck(p, "CheckBox65", "SD2");
    addCheck(p, "CheckBox58", "SD1/SD2", false);
    addCheck(p, "CheckBox59", "CSI", false)->setToolTip("Cardiac Sympathetic Index");
    addCheck(p, "CheckBox63", "CVI", false)->setToolTip("Cardiac Vagal Index");
    for (auto [n, t, k] : {std::tuple{"ButtonColor51", "SD1", "Series60"},
                           {"ButtonColor56", "SD2", "Series61"},
                           {"ButtonColor52", "SD1/SD2", "Series62"},
                           {"ButtonColor53", "CSI", "Series63"},
                           {"ButtonColor55", "CVI", "Series64"}})
        addColourButton(p, n, t, k);
    addCheck(p, "CheckBox60", "Points", false);
    addCheck(p, "CheckBox61", "Marks", false);
    addCheck(p, "CheckBox64", "Thick", false);
    addCheck(p, "CheckBox56", "Grid on/off");
    addCheck(p, "CheckBox62", "Tachogram");
    addCheck(p, "CheckBox69", "Segments");
    addColourButton(p, "ButtonColor49", "Backgr.  ", "ChartPc.Wall");
    addColourButton(p, "ButtonColor50", "Grid   ", "ChartPc.Grid");
    addColourButton(p, "ButtonColor54", "RRI", "Strip9.Line");
    // The Poincare means.
    Panel1 = new QFrame(p);
    Panel1->setObjectName("Panel1");
    // One grid, so the captions and both value columns line up and each gets the width it needs.
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    grid->addWidget(new QLabel("Mean Values  +/- Std. Dev.", Panel1), 0, 0, 1, 3);
    const char* rows[][3] = {
        {"SD1 (ms)", "LabelSD1m", "Label39"},     {"SD2 (ms)", "LabelSD2m", "Label40"},
        {"SD1 (n.u.)", "LabelSD1num", "Label41"}, {"SD2 (n.u.)", "LabelSD2num", "Label42"},
        {"SD1/SD2", "LabelSD1SD2m", "Label43"},   {"CSI", "Labelcsim", "Label49"},
        {"CVI", "Labelcvim", "Label50"}};
    int at = 1;
    for (auto& r : rows) {
        grid->addWidget(new QLabel(r[0], Panel1), at, 0);
        for (int i = 1; i < 3; ++i) {
            auto* l = new QLabel(Panel1);
            l->setObjectName(r[i]);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(l, at, i);
            controls_[r[i]] = l;
        }
        ++at;
    }
    p->layout()->addWidget(Panel1);
    stack->addStretch(1);
}

void TFFTseqForm::buildPanel3(QWidget* right) {
    Panel3->setObjectName("Panel3");
    Panel3->setFrameShape(QFrame::Panel);
    auto* col = new QVBoxLayout(right);
    col->setContentsMargins(3, 3, 3, 3);
    col->addWidget(new QLabel("Spectrum:", right));
    auto* kinds = new QButtonGroup(this);
    for (auto [n, t] : {std::pair{"sbA", "Amplitude"}, {"sbP", "Power"}}) {
        auto* b = new QToolButton(right);
        b->setObjectName(n);
        b->setText(t);
        b->setCheckable(true);
        kinds->addButton(b);
        col->addWidget(b);
        controls_[n] = b;
    }
    connect(button("sbA"), &QToolButton::clicked, this, &TFFTseqForm::sbAClick);
    connect(button("sbP"), &QToolButton::clicked, this, &TFFTseqForm::sbPClick);
    auto* smooth = new QToolButton(right);
    smooth->setObjectName("sbSmootPlot");
    smooth->setText("Smooth");
    smooth->setCheckable(true);
    col->addWidget(smooth);
    controls_["sbSmootPlot"] = smooth;
    connect(smooth, &QToolButton::clicked, this, &TFFTseqForm::sbsmootPlotClick);
    addUpDown(right, "UpDown14", "Index:", 1, 99, 12);
    Edit14 = qobject_cast<QLineEdit*>(control("Edit14"));
    col->addWidget(new QLabel("Window:", right));
    ComboBox1 = new QComboBox(right);
    ComboBox1->setObjectName("ComboBox1");
    for (const char* w : kWindowItems)
        ComboBox1->addItem(w);
    col->addWidget(ComboBox1);
    controls_["ComboBox1"] = ComboBox1;
    connect(ComboBox1, &QComboBox::activated, this, &TFFTseqForm::ComboBox1Change);
    RadioGroup1 = new TRadioGroup("Units", {"absolute", "normalized"}, right);
    RadioGroup1->setObjectName("RadioGroup1");
    col->addWidget(RadioGroup1);
    for (int i = 0; i < 2; ++i)
        connect(RadioGroup1->item(i), &QAbstractButton::clicked, this, &TFFTseqForm::RadioGroup1Click);
    auto* prc = new QCheckBox("% scale", right);
    prc->setObjectName("cbprc");
    col->addWidget(prc);
    controls_["cbprc"] = prc;
    connect(prc, &QCheckBox::clicked, this, &TFFTseqForm::cbprcClick);
    PanelG = new QFrame(right);
    PanelG->setObjectName("PanelG");
    auto* g = new QVBoxLayout(PanelG);
    g->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 4; ++i) {
        auto* c = new QComboBox(PanelG);
        const QString name = QString("ComboG%1").arg(i);
        c->setObjectName(name);
        for (const char* it : kGroupItems)
            c->addItem(it);
        if (i > 1) c->setItemText(8, "Results Gr");
        g->addWidget(c);
        controls_[name] = c;
        connect(c, &QComboBox::activated, this, [this, i] { ComboGChange(i); });
    }
    col->addWidget(PanelG);
    col->addStretch(1);
}

void TFFTseqForm::buildMenus() {
    QMenu* file = menu("File1");
    QAction* saveData = addAction(file, "ExportData1", "Save Data");
    QMenu* fmt = file->addMenu("Default Output File Format");
    fmt->menuAction()->setObjectName("DefaultExportFormat1");
    QAction* txt = addAction(fmt, "extFile1", "Text File (*.TXT)");
    QAction* xls = addAction(fmt, "ExcelFile1", "Excel File (*.XLS)");
    for (QAction* a : {txt, xls})
        a->setCheckable(true);
    connect(txt, &QAction::triggered, this, [this] {
        CommonOptions[kCommonTfExportFormat] = 1;
        action("ExcelFile1")->setChecked(false);
        action("extFile1")->setChecked(true);
    });
    connect(xls, &QAction::triggered, this, [this] {
        CommonOptions[kCommonTfExportFormat] = 2;
        action("extFile1")->setChecked(false);
        action("ExcelFile1")->setChecked(true);
    });
    addAction(file, "FilePrintSetupItem", "P&rinter Setup...");
    connect(saveData, &QAction::triggered, this, [this] {
        // Every series of the shown chart, in chart order.
        std::vector<platform::chart::ExportSeries> series;
        QWidget* shown = FFTSeqGraph >= 0 && FFTSeqGraph <= 10 ? FFTSeqChartTable[FFTSeqGraph] : nullptr;
        if (auto* c = qobject_cast<Chart*>(shown)) series = platform::chart::ExportSeriesOf(*c);
        else if (shown && shown != ChartPC3D)
            if (auto* v = shown->findChild<platform::chart::SpectrumView*>()) series = platform::chart::ExportSeriesOf(*v);
        if (series.empty()) return;
        int32_t format = CommonOptions[kCommonTfExportFormat];
        if (SaveChartData(series, format) != 0) CommonOptions[kCommonTfExportFormat] = format;
    });
    // The window's own Analyse menu and SpeedLT row stand in for the frame's, which stay hidden.
    QMenu* frameMenu = menu("Analyse1");
    frameMenu->menuAction()->setVisible(false);
    for (QAction* a : frameMenu->actions())
        a->setShortcut(QKeySequence());
    QMenu* an = addTopMenu("AnalyseTF1", "Analyse", menu("Options1"));
    connect(addAction(an, "Timedomainplot1", "Tachogram"), &QAction::triggered, this,
            &TAnalysisForm::Timedomainplot1Click);
    connect(addAction(an, "Statistics2", "Segmented Statistics"), &QAction::triggered, this,
            &TFFTseqForm::sbStatClick);
    for (int g : {9, 1, 2, 3, 4, 5, 6, 7, 8}) {
        QAction* a = addAction(an, kGraphs[g].action, kGraphs[g].menuCaption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, g] { ShowGraph(g); });
    }
    connect(addAction(an, "Results2", "Results"), &QAction::triggered, this, &TFFTseqForm::sbResClick);
}

// ---- Controls by name --------------------------------------------------------------------------------

QWidget* TFFTseqForm::control(const QString& name) const {
    return platform::ui::findNamed(controls_, name);
}
QToolButton* TFFTseqForm::button(const QString& name) const {
    const auto it = controls_.find(name);
    if (it != controls_.end())
        if (auto* b = qobject_cast<QToolButton*>(it->second)) return b;
    return TAnalysisForm::button(name);
}
template <class W> W* TFFTseqForm::controlAs(const QString& name) const {
    auto* w = qobject_cast<W*>(control(name));
    if (!w) platform::ui::throwUnknownName(name); // there, but not this kind of control
    return w;
}
template <class W> W* TFFTseqForm::controlIf(const QString& name) const {
    return qobject_cast<W*>(platform::ui::findNamedOrNull(controls_, name));
}
QCheckBox* TFFTseqForm::check(const QString& name) const { return controlAs<QCheckBox>(name); }
TUpDown* TFFTseqForm::upDown(const QString& name) const { return controlAs<TUpDown>(name); }
QComboBox* TFFTseqForm::combo(const QString& name) const { return controlAs<QComboBox>(name); }
QLabel* TFFTseqForm::label(const QString& name) const { return controlAs<QLabel>(name); }

int32_t TFFTseqForm::colourOf(const std::string& key) const {
    const auto it = colours_.find(key);
    return it == colours_.end() ? 0 : it->second;
}

void TFFTseqForm::setColour(const std::string& key, int32_t value) {
    colours_[key] = value;
    applyColours();
}

// ---- Creation -------------------------------------------------------------------------------------

void TFFTseqForm::FormCreate() {
    FFTSeqReady = false;
    FFTSeqDepthMin = SegmentTimeValue(ViewStart, TimeAxisHMS, RecordingStartTime);
    FFTSeqDepthMax = SegmentTimeValue(ViewEnd, TimeAxisHMS, RecordingStartTime);
    platform::ui::BusyCursor busy;
    action("extFile1")->setChecked(CommonOptions[kCommonTfExportFormat] == 1);
    action("ExcelFile1")->setChecked(CommonOptions[kCommonTfExportFormat] == 2);
    Opcija();
    fillStrip();
    Velikost();
    button(RriHrMode == 2 ? "sbHR" : "sbRR")->setChecked(true);
    sbRRClick();
    ComputeTimeDomainStats();
    FFTSeqReady = true;
    LayOutFrame();
    for (const char* n : {"sbTD", "SbStatistics", "sbEBars", "SbTrend", "sbhistogram", "sbScat", "sbCZF",
                          "sbLomb", "SbAR", "sbFFT", "sbHRVres"})
        if (QToolButton* b = TAnalysisForm::button(n)) b->setVisible(false);
    // What the window cannot draw yet stays greyed.
    for (const char* n : {"SaveAs1"})
        if (hasAction(n)) action(n)->setEnabled(false);
    for (const char* n : {"sbScaleAxis", "SpeedButton9"})
        if (hasButton(n)) button(n)->setEnabled(false);
    for (int g = 1; g <= 10; ++g) {
        if (FFTSeqGraphAvailable(g)) continue;
        button(kGraphs[g].button)->setEnabled(false);
        if (*kGraphs[g].action) action(kGraphs[g].action)->setEnabled(false);
    }
    ShowGraph(FFTSeqGraph);
}

void TFFTseqForm::fillStrip() {
    const TResampledSeries& rs = Resampled();
    const int32_t n = std::min<int32_t>(rs.ResampledCount, static_cast<int32_t>(rs.ResampledRR.size()));
    std::vector<double> x, rr, hx, hr;
    x.reserve(static_cast<std::size_t>(std::max(n, 0)));
    rr.reserve(x.capacity());
    for (int32_t i = 1; i <= n; ++i) {
        const double t = SegmentTimeValue(i * ResampleStep, TimeAxisHMS, RecordingStartTime);
        const double v = rs.ResampledRR[static_cast<std::size_t>(i - 1)];
        x.push_back(t);
        rr.push_back(v);
        if (v > 0) {
            hx.push_back(t);
            hr.push_back(60000 / v);
        }
    }
    ChartRRI->findSeries("Series18")->setData(std::move(x), std::move(rr));
    ChartRRI->findSeries("Series56")->setData(std::move(hx), std::move(hr));
    FSDmaxView.tachogram.x.clear();
    FSDmaxView.tachogram.y.clear();
}

void TFFTseqForm::Velikost() {
    if (!chartArea_) return;
    const int W = chartArea_->width(), H = chartArea_->height();
    const int H0 = H / 2;
    for (QWidget* w : FFTSeqChartTable)
        if (w) w->hide();
    const int g = FFTSeqGraph;
    if (g == gtGrouped) {
        if (!FFTSeqReady) return;
        const int w2 = W / 2;
        const QPoint corners[] = {{0, 0}, {w2, 0}, {0, H0}, {w2, H0}};
        for (int i = 0; i < 4; ++i) {
            const int item = std::clamp(combo(QString("ComboG%1").arg(i + 1))->currentIndex(), 0, 8);
            QWidget* c = FFTSeqChartTable[kGroupedChartIndex[item]];
            if (!c) continue;
            c->setGeometry(QRect(corners[i], QSize(w2, H0)));
            c->show();
        }
        return;
    }
    QWidget* chart = g >= 0 && g <= 10 ? FFTSeqChartTable[g] : nullptr;
    if (g == gtPoincare3D) chart = ChartPC3D;
    const StripPanel* sp = stripPanelOf(g);
    const bool strip = sp && check(sp->tachogram)->isChecked();
    if (strip) {
        const int hs = static_cast<int>(std::nearbyint(0.95 * H0));
        ChartRRI->setGeometry(0, 0, W, hs);
        ChartRRI->show();
        if (chart) chart->setGeometry(0, hs - 1, W, H - hs + 1);
    } else if (chart) {
        chart->setGeometry(0, 0, W, H);
    }
    if (chart) chart->show();
}

bool TFFTseqForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == chartArea_ && e->type() == QEvent::Resize) Velikost();
    return TAnalysisForm::eventFilter(watched, e);
}

// ---- Options --------------------------------------------------------------------------------------

void TFFTseqForm::Opcija() {
    TAnalysisForm::Opcija();
    applying_ = true;
    const bool custom = ActiveOptionSet == osCustom;
    for (const auto& [name, key] : colourButtons_)
        control(name)->setEnabled(custom);
    for (const TFFTSeqOptionRow& r : FFTSeqApplyRows()) {
        const QString t = r.target;
        if (r.store == TOptionStore::Set) {
            colours_[r.target] = Opt(r.option);
            continue;
        }
        const int32_t v = CommonOptions[r.option];
        if (auto* c = controlIf<QCheckBox>(t)) {
            c->setChecked(v == 1);
        } else if (auto* u = controlIf<TUpDown>(t)) {
            u->setPosition(v);
            if (auto* e = controlIf<QLineEdit>(QString(t).replace("UpDown", "Edit")))
                e->setText(QString::number(u->position()));
        } else if (auto* cb = controlIf<QComboBox>(t)) {
            cb->setCurrentIndex(std::clamp<int>(v, 0, cb->count() - 1));
        } else if (t == "ScrollBar1") {
            ScrollBar1->setValue(v);
        } else if (t == "sbSmootPlot") {
            FFTSeqSmoothing = v == 1;
            button("sbSmootPlot")->setChecked(FFTSeqSmoothing);
        } else if (t == "FFTSeqSpectrumType") {
            FFTSeqSpectrumType = std::clamp<int>(v, 1, 3);
            button("sbA")->setChecked(FFTSeqSpectrumType == 1);
            button("sbP")->setChecked(FFTSeqSpectrumType == 3);
        } else if (t == "FFTSeqNuLowLimit") {
            FFTSeqNuLowLimit = v * r.factor;
        }
    }
    FFTSeqSmoothIndex = upDown("UpDown14")->position();
    FFTSeqWindow = ComboBox1->currentIndex();
    FFTSeqScales = ReadFFTSeqScales(CommonOptions);
    SpectrumGrid = CommonOptions[38] == 1;
    CommonOptions[39] = 0;
    SpectrumCrossCursor = false;
    FFTSeqShowSegments = check("CheckBox70")->isChecked();
    Edit14->setEnabled(FFTSeqSmoothing);
    upDown("UpDown14")->setEnabled(FFTSeqSmoothing);
    applying_ = false;
    applyColours();
    applyLineStyles();
}

void TFFTseqForm::ShraniNastavitve() {
    const bool custom = ActiveOptionSet == osCustom;
    for (const TFFTSeqOptionRow& r : FFTSeqSaveRows()) {
        const QString t = r.target;
        if (r.store == TOptionStore::Set) {
            if (custom) OptionTable[osCustom][r.option] = colourOf(r.target);
            continue;
        }
        int32_t& o = CommonOptions[r.option];
        if (auto* c = controlIf<QCheckBox>(t))
            o = c->isChecked() ? 1 : 0;
        else if (auto* u = controlIf<TUpDown>(t))
            o = u->position();
        else if (auto* cb = controlIf<QComboBox>(t))
            o = cb->currentIndex();
        else if (t == "ScrollBar1")
            o = ScrollBar1->value();
        else if (t == "FFTSeqSpectrumType")
            o = FFTSeqSpectrumType;
    }
}

void TFFTseqForm::OptionsChanged() {
    Opcija();
    if (FFTSeqGraph == gtGrouped) {
        sb4grClick();
    } else {
        GrafAxe();
        SerijeChartiPaneli();
    }
}

void TFFTseqForm::applyColours() {
    auto series = [&](Chart* c, const char* name, const std::string& key) {
        if (Series* s = c->findSeries(name)) s->setColor(colour(colourOf(key)));
    };
    for (int b = 0; b < 5; ++b) {
        series(ChartPower, kPowerSeries[b], kPowerSeries[b]);
        series(ChartPower, kPercentSeries[b], kPowerSeries[b]);
        series(ChartArea, kAreaSeries[b], kAreaSeries[b]);
    }
    series(ChartPower, "Series12", "Series12");
    for (const char* n : {"Series16", "Series53", "Series54", "Series58", "Series59"})
        series(ChartLFHF, n, n);
    for (const char* n : {"Series60", "Series61", "Series62", "Series63", "Series64"})
        series(ChartPc, n, n);
    const std::pair<Chart*, const char*> walls[] = {
        {ChartPower, "ChartPower"}, {ChartArea, "ChartArea"}, {ChartLFHF, "ChartLFHF"}, {ChartPc, "ChartPc"}};
    for (auto [c, key] : walls) {
        const QColor wall = colour(colourOf(std::string(key) + ".Wall"));
        const QColor grid = colour(colourOf(std::string(key) + ".Grid"));
        c->setPlotBackground(wall);
        c->setLegendColor(wall);
        c->leftAxis().setGridColor(grid);
        c->bottomAxis().setGridColor(grid);
        c->rightAxis().setGridColor(grid);
    }
    // The strip takes the colours of the presentation shown.
    if (const StripPanel* sp = stripPanelOf(FFTSeqGraph)) {
        const int32_t line = Opt(sp->lineOption);
        const std::string key = "Strip" + std::to_string(sp->graph) + ".Line";
        const int32_t chosen = colours_.count(key) ? colourOf(key) : line;
        ChartRRI->findSeries("Series18")->setColor(colour(chosen));
        ChartRRI->findSeries("Series56")->setColor(colour(chosen));
        ChartRRI->setPlotBackground(colour(Opt(sp->wallOption)));
        const QColor grid = colour(Opt(sp->gridOption));
        ChartRRI->leftAxis().setGridColor(grid);
        ChartRRI->bottomAxis().setGridColor(grid);
        ChartRRI->findSeries("Series65")->setColor(grid);
        stripGrid_ = grid;
    }
}

void TFFTseqForm::applyLineStyles() {
    auto style = [](Chart* c, const std::vector<const char*>& names, bool points, bool marks, bool thick) {
        for (const char* n : names) {
            Series* s = c->findSeries(n);
            s->setPointsVisible(points);
            s->setMarksVisible(marks);
            s->setPenWidth(thick ? 2 : 1);
        }
    };
    style(ChartPower,
          {"Series47", "Series9", "Series10", "Series11", "Series48", "Series12", "Series49", "Series19",
           "Series20", "Series21", "Series50"},
          check("CheckBox23")->isChecked(), check("CheckBox24")->isChecked(),
          check("CheckBox27")->isChecked());
    style(ChartLFHF, {"Series16", "Series53", "Series54", "Series58", "Series59"},
          check("CheckBox39")->isChecked(), check("CheckBox40")->isChecked(),
          check("CheckBox41")->isChecked());
    style(ChartPc, {"Series60", "Series61", "Series62", "Series63", "Series64"},
          check("CheckBox60")->isChecked(), check("CheckBox61")->isChecked(),
          check("CheckBox64")->isChecked());
    // Grids of the 2-D charts and of the strip shown with them.
    const std::pair<Chart*, const char*> grids[] = {{ChartPower, "CheckBox20"},
                                                    {ChartArea, "CheckBox29"},
                                                    {ChartLFHF, "CheckBox34"},
                                                    {ChartPc, "CheckBox56"}};
    for (auto [c, box] : grids) {
        const bool on = check(box)->isChecked();
        for (auto* a : {&c->leftAxis(), &c->bottomAxis(), &c->rightAxis()})
            a->setGridVisible(on);
    }
    if (const StripPanel* sp = stripPanelOf(FFTSeqGraph)) {
        const bool on = check(sp->grid)->isChecked();
        ChartRRI->leftAxis().setGridVisible(on);
        ChartRRI->bottomAxis().setGridVisible(on);
    }
}

// ---- Pipeline and series ----------------------------------------------------------------------------

void TFFTseqForm::SeqFFT() {
    platform::ui::BusyCursor busy;
    TSegmentSpectrumSettings set;
    set.spectrumKind = FFTSeqSpectrumType;
    set.windowPosition = FFTSeqWindow;
    set.smoothing = FFTSeqSmoothing;
    set.smoothIndex = FFTSeqSmoothIndex;
    set.nuLowLimit = FFTSeqNuLowLimit;
    Run = RunSegmentSpectra(set);
    FFTSeqFirstSegment = Run.FirstSegment;
    // Every segment analysis keeps common option 18 as a switch.
    CommonOptions[kCommonSegmentSwitch] = CommonOptions[kCommonSegmentSwitch] != 0 ? 1 : 0;
    if (!Run.Error.empty()) platform::ui::error(Run.Error);
    drawViews();
    if (!SegmentedDataValid) return;
    Data2Series();
    GrafAxe();
}

void TFFTseqForm::PripraviFFT(int32_t points, int32_t start) {
    const TSegmentSource src = CurrentSegmentSource();
    analyser_.Prepare(src.rr, src.step, points, start);
}

void TFFTseqForm::IzracunajFFT(int32_t segment) {
    if (segment < 1) return;
    button("sbA")->setChecked(FFTSeqSpectrumType == 1);
    button("sbP")->setChecked(FFTSeqSpectrumType == 3);
    TSegmentBandInput in;
    try {
        in.spectrum = analyser_.Analyse(FFTSeqSpectrumType, FFTSeqWindow);
    } catch (const ESpectralError& e) {
        platform::ui::error(e.what());
        return;
    }
    in.bands = FrequencyBands;
    in.nuLowLimit = FFTSeqNuLowLimit;
    in.normalizedUnits = NormalizedUnits;
    in.smoothing = FFTSeqSmoothing;
    in.smoothIndex = FFTSeqSmoothIndex;
    const TSegmentBands r = SegmentBandResults(in);
    TSegmentSpectra& out = SegmentSpectra;
    out.EnsureSlots(segment);
    const auto s = static_cast<std::size_t>(segment);
    for (int b = 0; b < 5; ++b) {
        out.BandPower[b][s] = r.power[b];
        out.BandPowerNU[b][s] = r.powerNU[b];
        out.BandPeakFreq[b][s] = r.peak[b];
    }
    out.TotalPower[s] = r.totalPower;
    out.TotalPowerNU[s] = r.totalPowerNU;
    out.NuDefined[s] = r.nuDefined ? 1 : 0;
}

void TFFTseqForm::fillViewSettings() {
    auto on = [this](const char* n) { return check(n)->isChecked(); };
    auto pos = [this](const char* n) { return upDown(n)->position(); };
    TWaterfallSettings& w = WaterfallView.settings;
    w.orthogonal = on("CheckBox5");
    w.depth = pos("UpDown13"), w.elevation = pos("UpDown7"), w.rotation = pos("UpDown12");
    w.zoom = pos("UpDown6"), w.angle = pos("UpDown5");
    w.fillVisible = on("CheckBox43"), w.penVisible = on("CheckBox9"), w.penThick = on("CheckBox37");
    w.linesVisible = on("CheckBox3"), w.linesThick = on("CheckBox42");
    w.fillColor = colourOf("Series2.Color"), w.penColor = colourOf("Series2.Pen");
    w.linesColor = colourOf("Series2.WaterLines");
    TSurfaceSettings& u = SurfaceView.settings;
    u.orthogonal = on("CheckBox47"), u.sidesVisible = on("CheckBox7");
    u.colorMode = combo("ComboBox2")->currentIndex();
    u.depth = pos("UpDown3"), u.elevation = pos("UpDown8"), u.rotation = pos("UpDown9");
    u.zoom = pos("UpDown10"), u.angle = pos("UpDown11");
    u.singleColor = colourOf("Series1.Color"), u.midColor = colourOf("Series1.MidColor");
    u.endColor = colourOf("Series1.EndColor"), u.penColor = colourOf("Series1.Pen");
    u.paletteSteps = CommonOptions[119];
    TContourSettings& c = ContourView.settings;
    c.paletteSteps = pos("UpDown1"), c.levels = pos("UpDown2");
    c.noSteps = on("CheckBox1"), c.grid = on("CheckBox2"), c.fitToGraph = on("CheckBox14"),
    c.bands = on("CheckBox30");
    c.startColor = colourOf("Series3.StartColor"), c.midColor = colourOf("Series3.MidColor");
    c.endColor = colourOf("Series3.EndColor"), c.wallColor = colourOf("ChartCon1.Wall");
    c.gridColor = colourOf("ChartCon1.Grid");
    TFSDmaxSettings& f = FSDmaxView.settings;
    f.points = on("CheckBox10"), f.marks = on("CheckBox11"), f.contour = on("CheckBox12");
    f.tachogram = on("CheckBox15"), f.grid = on("CheckBox13"), f.thick = on("CheckBox28"),
    f.bands = on("CheckBox33");
    f.levels = pos("UpDown4"), f.tachogramScale = ScrollBar1->value();
    f.startColor = colourOf("Series4.StartColor"), f.midColor = colourOf("Series4.MidColor");
    f.endColor = colourOf("Series4.EndColor"), f.wallColor = colourOf("ChartCon2.Wall");
    f.gridColor = colourOf("ChartCon2.Grid"), f.tachogramColor = colourOf("Series17");
    for (int b = 0; b < 5; ++b) {
        f.peakShown[b] = check(kPeakBoxes[b])->isChecked();
        f.peakColor[b] = colourOf(kPeakSeries[b]);
    }
    // The FSDmax tachogram: the strip's line of the mode shown.
    const Series& line = *ChartRRI->findSeries(RriHrMode == 2 ? "Series56" : "Series18");
    FSDmaxView.tachogram = TLineData{};
    for (std::size_t i = 0; i < line.count(); ++i)
        FSDmaxView.tachogram.add(line.x(i), line.y(i));
}

void TFFTseqForm::fillViews() {
    fillViewSettings();
    TSpectrumRows rows;
    for (double c : Run.Centre)
        rows.time.push_back(SegmentTimeValue(c, TimeAxisHMS, RecordingStartTime));
    rows.raw = Run.Raw;
    rows.smooth = Run.Smooth;
    rows.smoothed = FFTSeqSmoothing;
    WaterfallView.spectra = SurfaceView.spectra = ContourView.spectra = FSDmaxView.spectra = rows;
    TDepthAxis depth;
    depth.min = FFTSeqDepthMin;
    depth.max = FFTSeqDepthMax;
    depth.title = TimeAxisHMS ? "Time (h:m:s)" : "Time (s)";
    if (TimeAxisHMS) {
        const double S = FFTSegmentCount * SegmentLength * SegmentStep / 100.0;
        depth.increment = std::nearbyint(std::nearbyint(S / 60) / 6) / 1440;
        for (int j = 1; j <= 6; ++j) {
            const double v = RecordingStartTime + j * depth.increment;
            const double secs = std::nearbyint(std::fmod(v, 1.0) * 86400);
            const auto total = static_cast<int64_t>(secs);
            depth.labelValues.push_back(v);
            depth.labelTexts.push_back(std::to_string(total / 3600) + ":" + std::to_string(total / 60 % 60) +
                                       ":" + std::to_string(total % 60));
        }
    }
    WaterfallView.depth = SurfaceView.depth = depth;
}

void TFFTseqForm::Data2Series() {
    TFFTSeqSeriesInput in;
    in.spectra = &SegmentSpectra;
    in.stats = &SegmentStats;
    in.firstSegment = FFTSeqFirstSegment;
    in.count = SegmentedDataValid ? FFTSegmentCount : 0;
    in.segmentLength = SegmentLength;
    in.segmentStep = SegmentStep;
    in.normalizedUnits = NormalizedUnits;
    in.hms = TimeAxisHMS;
    in.recordingStartTime = RecordingStartTime;
    SeriesData = FFTSeqSeriesValues(in);
    const TFFTSeqSeriesData& d = SeriesData;
    for (int b = 0; b < 5; ++b) {
        setLine(*ChartPower->findSeries(kPowerSeries[b]), d.power[b]);
        setLine(*ChartPower->findSeries(kPercentSeries[b]), d.percent[b]);
    }
    setLine(*ChartPower->findSeries("Series12"), d.total);
    setLine(*ChartLFHF->findSeries("Series16"), d.lfhf);
    setLine(*ChartLFHF->findSeries("Series58"), d.lfShare);
    setLine(*ChartLFHF->findSeries("Series59"), d.hfShare);
    setLine(*ChartLFHF->findSeries("Series53"), d.ccvLF);
    setLine(*ChartLFHF->findSeries("Series54"), d.ccvHF);
    setLine(*ChartPc->findSeries("Series60"), d.sd1);
    setLine(*ChartPc->findSeries("Series61"), d.sd2);
    setLine(*ChartPc->findSeries("Series62"), d.sdRatio);
    setLine(*ChartPc->findSeries("Series63"), d.csi);
    setLine(*ChartPc->findSeries("Series64"), d.cvi);
    FSDmaxView.peakLines = d.peak;
    // Poincare means.
    const TSegmentPoincareSummary& p = SegmentPoincareSummary;
    const std::pair<const char*, double> labels[] = {
        {"LabelSD1m", p.SD1Mean},     {"Label39", p.SD1Dev},        {"LabelSD2m", p.SD2Mean},
        {"Label40", p.SD2Dev},        {"LabelSD1num", p.SD1nuMean}, {"Label41", p.SD1nuDev},
        {"LabelSD2num", p.SD2nuMean}, {"Label42", p.SD2nuDev},      {"LabelSD1SD2m", p.RatioMean},
        {"Label43", p.RatioDev},      {"Labelcsim", p.CSIMean},     {"Label49", p.CSIDev},
        {"Labelcvim", p.CVIMean},     {"Label50", p.CVIDev}};
    for (auto [n, v] : labels)
        label(n)->setText(QString::fromStdString(FixedValue(v)));
    // Band-limit lines of the contour views.
    ContourView.bandLines = ContourBandLines(FrequencyBands);
    FSDmaxView.bandLines = FSDmaxBandLines(FrequencyBands, TimeAxisHMS, RecordingStartTime);
    const bool custom = ActiveOptionSet == osCustom;
    for (int b = 0; b < 5; ++b) {
        const bool on = FrequencyBands.Enabled[b];
        ContourView.bandShown[b] = on && check("CheckBox30")->isChecked();
        FSDmaxView.bandShown[b] = on && check("CheckBox33")->isChecked();
        for (const char* box : {kPeakBoxes[b], kPowerBoxes[b], kAreaBoxes[b]})
            check(box)->setEnabled(on);
        for (const char* btn : {kPowerButtons[b], kAreaButtons[b]})
            control(btn)->setEnabled(on && custom);
    }
    SerijeChartiPaneli();
}

// ---- Axes -----------------------------------------------------------------------------------------

void TFFTseqForm::GrafAxe() {
    const bool strip3 = FFTSeqGraph > 3;
    button("sbRR")->setVisible(strip3);
    button("sbHR")->setVisible(strip3);
    ChartRRI->findSeries("Series18")->setVisible(RriHrMode == 1);
    ChartRRI->findSeries("Series56")->setVisible(RriHrMode == 2);
    const bool ccv = check("CheckBox52")->isChecked() || check("CheckBox53")->isChecked();
    const bool ratios = check("CheckBox59")->isChecked() || check("CheckBox63")->isChecked() ||
                        check("CheckBox58")->isChecked();
    ChartRRI->findSeries("Series55")
        ->setVisible((FFTSeqGraph == gtSpectralResults && ccv) || (FFTSeqGraph == gtPoincare && ratios));
    for (Chart* c : {ChartRRI, ChartPower, ChartArea, ChartLFHF, ChartPc})
        c->bottomAxis().setDateTime(TimeAxisHMS);
    TFFTSeqAxesInput in;
    in.spectrumKind = FFTSeqSpectrumType;
    in.normalizedUnits = NormalizedUnits;
    in.percentScale = CommonOptions[kCommonTfPercentScale] == 1;
    in.hms = TimeAxisHMS;
    in.depthMin = FFTSeqDepthMin;
    in.depthMax = FFTSeqDepthMax;
    in.common = &CommonOptions;
    in.scales = FFTSeqScales;
    Axes = FFTSeqAxes(in);
    for (Chart* c : {ChartRRI, ChartPower, ChartArea, ChartLFHF, ChartPc}) {
        c->bottomAxis().setTitle(Axes.timeTitle);
        c->bottomAxis().setAutomatic(false);
        c->bottomAxis().setRange(FFTSeqDepthMin, FFTSeqDepthMax);
    }
    WaterfallView.frequency = SurfaceView.frequency = ContourView.frequency = FSDmaxView.frequency =
        Axes.frequency;
    WaterfallView.value = SurfaceView.value = Axes.spectrumValue;
    ContourView.timeTitle = FSDmaxView.timeTitle = Axes.timeTitle;
    if (AutoScale == 1) {
        FSDmaxView.timeMin = FFTSeqDepthMin;
        FSDmaxView.timeMax = FFTSeqDepthMax;
    }
    // "Units" follow NormalizedUnits; a change runs their handler.
    const int item = NormalizedUnits ? 1 : 0;
    const bool changed = RadioGroup1->itemIndex() != item;
    RadioGroup1->setItemIndex(item);
    RadioGroup2->setItemIndex(item);
    check("cbprc")->setChecked(CommonOptions[kCommonTfPercentScale] == 1);
    if (const StripPanel* sp = stripPanelOf(FFTSeqGraph)) {
        check(sp->grid)->setChecked(CommonOptions[sp->gridCommon] == 1);
        applyColours();
        applyLineStyles();
    }
    const std::string q =
        SeriesTitles[RriHrMode == 2 ? 2 : 1] + " (" + SeriesUnits[RriHrMode == 2 ? 2 : 1] + ")";
    ChartRRI->leftAxis().setTitle(q);
    FSDmaxView.tachogramTitle = q;
    if (AutoScale == 1) {
        ChartRRI->leftAxis().setAutomatic(true);
    } else {
        ChartRRI->leftAxis().setAutomatic(false);
        ChartRRI->leftAxis().setRange(ScaleMin, ScaleMax);
    }
    Graf567Axe();
    if (changed && FFTSeqReady && !applying_ && !inUnits_) {
        if (FFTSeqGraph == gtPoincare)
            RadioGroup2Click();
        else
            RadioGroup1Click();
    }
}

void TFFTseqForm::Graf567Axe() {
    auto apply = [](platform::chart::Axis& a, const TAxisSetting& s) {
        if (!s.title.empty()) a.setTitle(s.title);
        a.setAutomatic(s.automatic);
        if (!s.automatic) {
            a.setRange(s.min, s.max);
            a.setIncrement(s.increment);
        }
    };
    apply(ChartPower->leftAxis(), Axes.powerLeft);
    apply(ChartArea->leftAxis(), Axes.areaLeft);
    apply(ChartLFHF->leftAxis(), Axes.lfhfLeft);
    apply(ChartLFHF->rightAxis(), Axes.lfhfRight);
    apply(ChartPc->leftAxis(), Axes.pcLeft);
    apply(ChartPc->rightAxis(), Axes.pcRight);
    ChartPc->rightAxis().setTitle(PoincareRightTitle(check("CheckBox58")->isChecked(),
                                                     check("CheckBox59")->isChecked(),
                                                     check("CheckBox63")->isChecked()));
}

// ---- Presentations -----------------------------------------------------------------------------------

int TFFTseqForm::graphOfButton() const {
    for (int g = 1; g <= 10; ++g)
        if (button(kGraphs[g].button)->isChecked()) return g;
    return 0;
}

void TFFTseqForm::SerijeChartiPaneli() {
    const auto& on = FrequencyBands.Enabled;
    const bool power = button("sbPower")->isChecked(), area = button("sbArea")->isChecked();
    const bool lfhf = button("sbLFHF")->isChecked(), pc = button("sbPC")->isChecked();
    const bool grouped = button("sb4gr")->isChecked(), con2 = button("sbCon2")->isChecked();
    const bool prc = check("cbprc")->isChecked();
    // The grouped view shows any chart: every series by its boxes alone.
    auto shown = [&](bool down) { return down || grouped; };
    for (int b = 0; b < 5; ++b) {
        FSDmaxView.peakActive[b] = shown(con2) && check(kPeakBoxes[b])->isChecked() && on[b];
        const bool box = check(kPowerBoxes[b])->isChecked() && on[b];
        ChartPower->findSeries(kPowerSeries[b])->setVisible(shown(power) && box && !prc);
        ChartPower->findSeries(kPercentSeries[b])->setVisible(shown(power) && box && prc);
    }
    ChartPower->findSeries("Series12")->setVisible(shown(power) && check("CheckBox19")->isChecked() && !prc);
    // Stacked areas over the bands shown, in percent with "% scale".
    std::array<bool, 5> areaOn{};
    for (int b = 0; b < 5; ++b)
        areaOn[b] = check(kAreaBoxes[b])->isChecked() && on[b];
    const auto stacked = StackedAreas(SeriesData.power, areaOn, prc);
    for (int b = 0; b < 5; ++b) {
        Series& s = *ChartArea->findSeries(kAreaSeries[b]);
        setLine(s, stacked[b]);
        s.setVisible(shown(area) && areaOn[b]);
    }
    const std::pair<const char*, const char*> results[] = {{"Series16", "CheckBox51"},
                                                           {"Series53", "CheckBox52"},
                                                           {"Series54", "CheckBox53"},
                                                           {"Series58", "CheckBox54"},
                                                           {"Series59", "CheckBox55"}};
    for (auto [s, box] : results)
        ChartLFHF->findSeries(s)->setVisible(shown(lfhf) && check(box)->isChecked());
    const std::pair<const char*, const char*> pcs[] = {{"Series60", "CheckBox57"},
                                                       {"Series61", "CheckBox65"},
                                                       {"Series62", "CheckBox58"},
                                                       {"Series63", "CheckBox59"},
                                                       {"Series64", "CheckBox63"}};
    for (auto [s, box] : pcs)
        ChartPc->findSeries(s)->setVisible(shown(pc) && check(box)->isChecked());
    // A right axis (CCV, the Poincare ratios) is drawn while a line on it is; a hidden axis has no
    // title, which Qt Charts would otherwise draw in the chart's corner over the legend.
    auto anyShown = [](Chart* c, std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [c](const char* n) { return c->findSeries(n)->isVisible(); });
    };
    const bool ccv = anyShown(ChartLFHF, {"Series53", "Series54"});
    ChartLFHF->rightAxis().setVisible(ccv);
    ChartLFHF->rightAxis().setTitle(ccv ? "CCV (%)" : "");
    ChartPc->rightAxis().setVisible(anyShown(ChartPc, {"Series62", "Series63", "Series64"}));
    // Menu check marks and commands.
    for (int g = 1; g <= 9; ++g)
        if (hasAction(kGraphs[g].action)) action(kGraphs[g].action)->setChecked(button(kGraphs[g].button)->isChecked());
    RadioGroup1->setVisible(!grouped && !lfhf);
    check("cbprc")->setVisible(power || area);
    for (const char* n : {"PrintSlide1", "ChartEditor1", "ExportData1", "DefaultExportFormat1"})
        if (hasAction(n)) action(n)->setVisible(!grouped);
    button("sbScaleAxis")->setVisible(!grouped);
    button("SpeedButton9")
        ->setVisible(!grouped && !pc && !button("sbWF")->isChecked() && !button("sbSur")->isChecked());
    Panel1->setVisible(FFTSeqGraph == gtPoincare);
    Panel3->setVisible(FFTSeqGraph != gtPoincare);
    action("SaveBMP1")->setText(grouped ? "Save Graphs As ..." : "Save Graph As ...");
    action("CopyClipboard1")->setText(grouped ? "Copy Graphs to Clipboard" : "Copy Graph to Clipboard");
    // Panels: the one of the pressed button.
    for (auto& [g, p] : panels_)
        p->setVisible(button(kGraphs[g].button)->isChecked());
    PanelG->setVisible(grouped);
    Velikost();
    NarisiSegmente();
}

void TFFTseqForm::presentationFrame(int graph, const char* caption) {
    unitsRan_ = false;
    FFTSeqGraph = graph;
    platform::ui::BusyCursor busy;
    setWindowTitle(caption);
    GrafAxe();
    SerijeChartiPaneli();
}

void TFFTseqForm::ShowGraph(int graph) {
    // No presentation asked for opens the power graph.
    if (!FFTSeqGraphAvailable(graph)) graph = gtPower;
    button(kGraphs[graph].button)->setChecked(true);
    switch (graph) {
    case gtPower:
        sbPowerClick();
        break;
    case gtStackedPower:
        sbAreaClick();
        break;
    case gtSpectralResults:
        sbLFHFClick();
        break;
    case gtGrouped:
        sb4grClick();
        break;
    case gtPoincare:
        sbPCClick();
        break;
    default:
        viewFrame(graph);
        break;
    }
}

void TFFTseqForm::viewFrame(int graph) {
    presentationFrame(graph, kGraphs[graph].caption);
    if (!SegmentedDataValid || Run.Count == 0) SeqFFT();
    drawViews();
}

void TFFTseqForm::drawViews() {
    if (!WaterfallChart) return;
    fillViews();
    const bool hms = TimeAxisHMS;
    ApplyWaterfall(*WaterfallChart, WaterfallView, hms);
    ApplySurface(*SurfaceChart, SurfaceView, hms);
    ApplyContour(*ContourChart, ContourView, hms, FSDmaxView.timeMin, FSDmaxView.timeMax);
    ApplyFSDmax(*FSDmaxChart, FSDmaxView, hms);
    for (platform::chart::SpectrumView* v :
         std::initializer_list<platform::chart::SpectrumView*>{WaterfallChart, SurfaceChart, ContourChart,
                                                              FSDmaxChart})
        v->refresh();
}

void TFFTseqForm::sbWFClick() {
    ShowGraph(gtWaterfall);
}
void TFFTseqForm::sbSurClick() {
    ShowGraph(gtSurface);
}
void TFFTseqForm::sbCon1Click() {
    ShowGraph(gtContour);
}
void TFFTseqForm::sbCon2Click() {
    ShowGraph(gtFSDmax);
}
void TFFTseqForm::sbPC3DClick() {
    ShowGraph(gtPoincare3D);
}

void TFFTseqForm::sbPowerClick() {
    button("sbPower")->setChecked(true);
    presentationFrame(gtPower, "Power graph");
    if (!unitsRan_) RadioGroup1Click();
}

void TFFTseqForm::sbAreaClick() {
    button("sbArea")->setChecked(true);
    presentationFrame(gtStackedPower, "Stacked power graph");
    if (!unitsRan_) RadioGroup1Click();
}

void TFFTseqForm::sbLFHFClick() {
    button("sbLFHF")->setChecked(true);
    presentationFrame(gtSpectralResults, "Spectral results graph");
    if (!unitsRan_) RadioGroup1Click();
}

void TFFTseqForm::sbPCClick() {
    button("sbPC")->setChecked(true);
    presentationFrame(gtPoincare, "Poincare analysis graph");
    if (!unitsRan_) RadioGroup2Click();
}

void TFFTseqForm::sb4grClick() {
    button("sb4gr")->setChecked(true);
    FFTSeqGraph = gtGrouped;
    platform::ui::BusyCursor busy;
    setWindowTitle("Grouped graphs");
    GrafAxe();
    if (!SegmentedDataValid || Run.Count == 0) SeqFFT();
    SerijeChartiPaneli();
    drawViews();
    for (int i = 0; i < 4; ++i)
        CommonOptions[200 + i] = combo(QString("ComboG%1").arg(i + 1))->currentIndex();
}

// ---- Panel3 and the Poincare units --------------------------------------------------------------------

void TFFTseqForm::RadioGroup1Click() {
    if (inUnits_) return;
    const UnitsGuard guard(inUnits_, unitsRan_);
    NormalizedUnits = RadioGroup1->itemIndex() == 1;
    check("CheckBox19")->setEnabled(!check("cbprc")->isChecked());
    GrafAxe();
    SeqFFT();
    if (check("cbprc")->isChecked()) check("CheckBox19")->setEnabled(false);
    SerijeChartiPaneli();
}

void TFFTseqForm::RadioGroup2Click() {
    if (inUnits_) return;
    const UnitsGuard guard(inUnits_, unitsRan_);
    NormalizedUnits = RadioGroup2->itemIndex() == 1;
    GrafAxe();
    SeqFFT();
    SerijeChartiPaneli();
}

void TFFTseqForm::cbprcClick() {
    const bool on = check("cbprc")->isChecked();
    CommonOptions[kCommonTfPercentScale] = on ? 1 : 0;
    RadioGroup1->setEnabled(!on);
    check("CheckBox19")->setEnabled(!on);
    control("ButtonColor20")->setEnabled(!on && ActiveOptionSet == osCustom);
    if (on) {
        GrafAxe();
        SerijeChartiPaneli();
    } else {
        RadioGroup1Click();
    }
}

void TFFTseqForm::sbAClick() {
    FFTSeqSpectrumType = 1;
    SeqFFT();
    SerijeChartiPaneli();
}

void TFFTseqForm::sbPClick() {
    FFTSeqSpectrumType = 3;
    SeqFFT();
    SerijeChartiPaneli();
}

void TFFTseqForm::sbsmootPlotClick() {
    FFTSeqSmoothing = button("sbSmootPlot")->isChecked();
    CommonOptions[168] = FFTSeqSmoothing ? 1 : 0;
    upDown("UpDown14")->setEnabled(FFTSeqSmoothing);
    Edit14->setEnabled(FFTSeqSmoothing);
    SeqFFT();
    SerijeChartiPaneli();
}

void TFFTseqForm::Edit14Change() {
    if (!FFTSeqReady) return;
    FFTSeqSmoothIndex = upDown("UpDown14")->position();
    CommonOptions[169] = FFTSeqSmoothIndex;
    SeqFFT();
    SerijeChartiPaneli();
}

void TFFTseqForm::ComboBox1Change() {
    FFTSeqWindow = ComboBox1->currentIndex();
    SeqFFT();
    SerijeChartiPaneli();
}

void TFFTseqForm::ComboGChange(int box) {
    QComboBox* changed = combo(QString("ComboG%1").arg(box));
    for (int i = 1; i <= 4; ++i) {
        if (i == box) continue;
        if (combo(QString("ComboG%1").arg(i))->currentIndex() != changed->currentIndex()) continue;
        platform::ui::warning("The " + changed->currentText().toStdString() +
                              " graph is already presented in the Grouped graphs!");
        changed->setCurrentIndex(std::clamp<int>(CommonOptions[199 + box], 0, changed->count() - 1));
        return;
    }
    sb4grClick();
}

// ---- Check boxes --------------------------------------------------------------------------------------

void TFFTseqForm::checkClicked(const QString& name) {
    if (name == "CheckBox69" || name == "CheckBox70" || name == "CheckBox71" || name == "CheckBox72") {
        SegmentsClick(name);
        return;
    }
    for (const StripPanel& p : kStripPanels) {
        if (name == p.tachogram) {
            const bool on = check(name)->isChecked();
            button("sbRR")->setVisible(on);
            button("sbHR")->setVisible(on);
            check(p.segments)->setEnabled(on);
            control(p.rri)->setEnabled(on && ActiveOptionSet == osCustom);
        }
        if (name == p.grid) CommonOptions[p.gridCommon] = check(name)->isChecked() ? 1 : 0;
    }
    const std::pair<const char*, int> atClick[] = {{"CheckBox2", 112},
                                                   {"CheckBox13", 130},
                                                   {"CheckBox14", 131},
                                                   {"CheckBox30", 147},
                                                   {"CheckBox33", 148}};
    for (auto [n, o] : atClick)
        if (name == n) CommonOptions[o] = check(name)->isChecked() ? 1 : 0;
    if (name == "CheckBox58" || name == "CheckBox59" || name == "CheckBox63" || name == "CheckBox52" ||
        name == "CheckBox53")
        GrafAxe();
    applyLineStyles();
    SerijeChartiPaneli();
    for (int b = 0; b < 5; ++b) {
        ContourView.bandShown[b] = FrequencyBands.Enabled[b] && check("CheckBox30")->isChecked();
        FSDmaxView.bandShown[b] = FrequencyBands.Enabled[b] && check("CheckBox33")->isChecked();
    }
}

// ---- Tachogram strip --------------------------------------------------------------------------------

void TFFTseqForm::sbRRClick() {
    RriHrMode = button("sbRR")->isChecked() ? 1 : 2;
    Series& rr = *ChartRRI->findSeries("Series18");
    Series& hr = *ChartRRI->findSeries("Series56");
    rr.setVisible(RriHrMode == 1);
    hr.setVisible(RriHrMode == 2);
    const std::string q = SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")";
    ChartRRI->leftAxis().setTitle(q);
    FSDmaxView.tachogramTitle = q;
    ScaleMax = RriHrMode == 1 ? RRScaleMax : HRScaleMax;
    ScaleMin = RriHrMode == 1 ? RRScaleMin : HRScaleMin;
    const Series& shown = RriHrMode == 1 ? rr : hr;
    platform::chart::Axis& axis = ChartRRI->leftAxis();
    if (AutoScale == 1) {
        AutoScaleMin = shown.count() ? shown.minY() : 0;
        AutoScaleMax = shown.count() ? shown.maxY() : 0;
        axis.setAutomatic(true);
        axis.setIncrement(std::nearbyint((AutoScaleMax - AutoScaleMin) / 10));
    } else {
        axis.setAutomatic(false);
        axis.setRange(ScaleMin, ScaleMax);
        axis.setIncrement(std::nearbyint((ScaleMax - ScaleMin) / 10));
    }
    ChartRRI->update();
}

void TFFTseqForm::NarisiSegmente() {
    Series& marks = *ChartRRI->findSeries("Series65");
    // Drawn afresh, so no mark is doubled.
    marks.clear();
    marks.setVisible(FFTSeqShowSegments);
    if (!FFTSeqShowSegments) return;
    marks.setColor(stripGrid_);
    std::vector<double> x =
        SegmentMarkTimes(SelStart, RecordEnd, SegmentLength, SegmentStep, TimeAxisHMS, RecordingStartTime);
    std::vector<double> y(x.size(), 10000);
    marks.setData(std::move(x), std::move(y));
}

void TFFTseqForm::SegmentsClick(const QString& box) {
    FFTSeqShowSegments = check(box)->isChecked();
    NarisiSegmente();
}

// ---- Colours --------------------------------------------------------------------------------------

void TFFTseqForm::ColourButtonClick(const QString& name) {
    const auto it = colourButtons_.find(name);
    if (it == colourButtons_.end()) return;
    const std::string key = it->second;
    QColorDialog dialog(colour(colourOf(key)), this);
    dialog.setObjectName("ColorDialog1");
    if (platform::ui::execDialog(dialog) != QDialog::Accepted) return;
    const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    const int32_t v = shared::ColorToOptionValue(chosen);
    setColour(key, v);
    // Backgrounds, grids and the strip line are stored at the click, in the Custom set only.
    if (ActiveOptionSet != osCustom) return;
    for (const TFFTSeqOptionRow& r : FFTSeqApplyRows()) {
        const std::string t = r.target;
        if (r.store == TOptionStore::Set && t == key &&
            (t.find(".Wall") != std::string::npos || t.find(".Grid") != std::string::npos ||
             t.rfind("Strip", 0) == 0))
            OptionTable[osCustom][r.option] = v;
    }
}

// ---- Leaving --------------------------------------------------------------------------------------

Chart* TFFTseqForm::MainChart() const {
    if (FFTSeqGraph < 0 || FFTSeqGraph > 10) return nullptr;
    return qobject_cast<Chart*>(FFTSeqChartTable[FFTSeqGraph]);
}

void TFFTseqForm::LeavingWindow(LeaveReason reason) {
    // A launch that is refused keeps the window and its presentation (sbStatClick, sbResClick).
    if (reason != LeaveReason::Launch) FFTSeqGraph = 0;
    if (reason == LeaveReason::Tachogram) {
        graphGroup_->setExclusive(false);
        for (const char* n :
             {"sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF", "sb4gr", "sbRes"})
            button(n)->setChecked(false);
        graphGroup_->setExclusive(true);
    }
    ShraniNastavitve();
}

void TFFTseqForm::ExitClick() {
    ShraniNastavitve();
    TAnalysisForm::FileExitItemClick();
}

void TFFTseqForm::sbStatClick() {
    const int before = FFTSeqGraph;
    FFTSeqGraph = 0;
    sbEBarsClick();
    if (!released()) FFTSeqGraph = before;
}

void TFFTseqForm::sbResClick() {
    const int before = FFTSeqGraph;
    FFTSeqGraph = 0;
    Navigate([](TMainForm& m) { return m.sbResClick(); });
    if (!released()) FFTSeqGraph = before;
}

} // namespace tavrin
