/*
 * Shows the statistics of equal time segments as a chart with read-outs, a two-group t-test, a
 * text export and a printed report. The constructor builds the widgets, then FormCreate loads the
 * options, computes the tables and ends in sbRRClick. From there IzracunajGraf fills the series
 * from the tables and NarisiGraf decides what is visible and how the axes run; a change of data
 * needs both in that order, a change of display just the second. The display flags and test
 * results are program-wide, so they outlive the window.
 */
#include "analysis/timedomain/statgrph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/Notation.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Services.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/timedomain/StatgrQR.h"
#include "platform/chart/Chart.h"
#include "platform/report/Preview.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Named.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace rep = platform::report;
using platform::chart::Series;
using platform::chart::SeriesKind;
using platform::ui::fromAnsi;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonSegStatDecimals = 7;
constexpr int kOptSegStatGrid = 38;

// One display flag with its button, Show menu item and the option it is kept in.
struct Display {
    // Points at the program-wide flag. The button and the menu item are two views of it, and each
    // handler sets the other one to match.
    bool* flag;
    const char* button;
    const char* glyph;
    const char* hint;
    const char* item;
    const char* caption;
    bool common; // stored in the common options, else in the active set
    int option;
};

TFrameConfig segStatConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::SegmentedStatistics;
    c.caption = "Segmented Statistics";
    c.reportTitle = "Segmented Statistics";
    c.preferencesPage = 3;
    c.hasGraph = true;
    c.strip = StripStyle::None;
    c.previewBusy = &PreviewBusySegStat;
    return c;
}

// The display flags in the order of the Show menu; the grid has a menu item only.
const Display kDisplays[] = {
    {&SegStatShowTachogram, "sbTimeDiagram", "TD", "Tachogram", "Tachogram2", "&Tachogram", false, 36},
    {&SegStatShowSegments, "sbShowSeg", "Seg", "Show Time Segments", "TimeSegments1", "Time &Segments", false,
     37},
    {&SegStatShowMean, "sbLine", "M", "Mean", "Mean1", "Me&an", false, 35},
    {&SegStatShowMeanSD, "sbError", "M\xb1", "Mean +/- SD", "MeanSD1", "&Mean +/- SD", true, 9},
    {&SegStatShowMeanPlusSD, "sbErrorBar", "M+", "Mean + SD", "MeanPlusSD1", "M&ean + SD", false, 34},
    {&SegStatShowSD, "sbSTD", "SD", "SD", "SD1", "Standard &Deviation (SD)", true, 45},
    {&SegStatShowRMSSD, "sbRMS", "RMS", "RMSSD", "RMSSD1", "RMSSD", true, 4},
    {&SegStatShowPNN, "sbPNN", "pNN", "pNN50", "PNN1", "pNN50", true, 5},
};
// The loops for buttons, menu items, placement, options and locking run over the table, so a new
// row gets all of these. Its series still needs a setVisible line in NarisiGraf.
constexpr int kDisplayCount = static_cast<int>(std::size(kDisplays));

// The navigation row of the frame (hidden in the long-term edition).
const char* const kNavRow[] = {"sbTD",  "SbStatistics", "sbEBars", "SbTrend", "sbhistogram", "sbScat",
                               "sbCZF", "sbLomb",       "SbAR",    "sbFFT",   "sbHRVres"};
// The time-frequency links of the long-term edition.
using Link = TimeFreqLink;
const auto& kLinks = kTimeFreqLinks;
constexpr int kLinkWidth = kTimeFreqLinkWidth;

// Caption and value fields of the right-hand panel: the summary block, then the read-out block.
struct FieldDef {
    // The stem of two keys in fields_: "SD" leads to "SDCaption" and "SDValue". Renaming a stem
    // breaks the lookups that spell the full key.
    const char* name;
    const char* caption;
};
const FieldDef kSummaryFields[] = {{"Segments", "No. of Segments"},
                                   {"SDANN", "SDANN"},
                                   {"SDNNIndex", "SDNN Index"},
                                   {"SDASD", "SDASD"},
                                   {"TValue", "T Value"}};
const FieldDef kReadoutFields[] = {{"Nearest", "Nearest Point"}, {"Time", "Time"},
                                   {"Mean", "Mean of NN"},       {"MeanDNN", "Mean of dNN"},
                                   {"Conf95", "95 % Conf. I."},  {"Conf99", "99 % Conf. I."},
                                   {"SD", "Std. Dev. (SD)"},     {"SE", "Std. Err. (SE)"},
                                   {"RMSSD", "RMSSD"},           {"PNN", "pNN50"}};

// Writes just 1 or 0, and optionOn takes nothing but 1 as on. Opcija reads the flags through
// optionOn, and NarisiGraf writes them back here on each redraw.
void setOption(bool common, int n, bool value) {
    (common ? CommonOptions[n] : OptionTable[ActiveOptionSet][n]) = value ? 1 : 0;
}
bool optionOn(bool common, int n) {
    return (common ? CommonOptions[n] : Opt(n)) == 1;
}

// The parent widget owns the label, so the pointers kept in fields_ need no deletion and are valid
// as long as the panel lives.
QLabel* valueLabel(QWidget* parent, const QColor& background = QColor(0xFF, 0xFF, 0xE1)) {
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    QFont f("Arial");
    f.setPixelSize(12);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; }").arg(background.name()));
    return l;
}

QLabel* captionLabel(QWidget* parent, const QString& text, const QColor& color) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(11);
    f.setBold(true);
    l->setFont(f);
    // The style sheet sets the text colour itself, so the disabled state needs its own rule.
    // Without it a caption switched off by setModeFields would keep its full colour.
    l->setStyleSheet(
        QStringLiteral("QLabel { color: %1; } QLabel:disabled { color: #a0a0a0; }").arg(color.name()));
    return l;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------------

TSegStatForm::TSegStatForm(TMainForm* owner, QWidget* parent)
    : TAnalysisForm(owner, segStatConfig(), parent) {
    setObjectName("SegStatForm");
    // The order matters: buildPanels fills the stack that buildChart creates, and FormCreate comes
    // last because it uses the chart, the panels, the buttons and the menus.
    buildChart();
    buildPanels();
    buildToolButtons();
    buildTimeFrequencyLinks();
    buildMenus();
    FormCreate();
}

void TSegStatForm::buildChart() {
    auto* row = new QHBoxLayout(contentArea());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ChartEBars = new platform::chart::Chart(contentArea());
    ChartEBars->setObjectName("ChartEBars");
    row->addWidget(ChartEBars, 1);
    rightStack_ = new QStackedWidget(contentArea());
    rightStack_->setFixedWidth(108);
    row->addWidget(rightStack_);

    platform::chart::Chart& c = *ChartEBars;
    // Drawing order: the tachogram at the back, the marks and the searched points in front.
    Series2 = &c.addSeries(SeriesKind::FastLine, "Series2");
    Series2->setTitle("Source");
    Series7 = &c.addSeries(SeriesKind::Volume, "Series7");
    Series7->setShowInLegend(false);
    Series7->setDrawnBehind(true); // the marks mark time; the values stay in front
    Series3 = &c.addSeries(SeriesKind::ErrorBar, "Series3");
    Series3->setTitle("Mean + SD");
    Series4 = &c.addSeries(SeriesKind::Error, "Series4");
    Series4->setTitle("Mean +/- SD");
    Series5 = &c.addSeries(SeriesKind::Line, "Series5");
    Series5->setTitle("Mean");
    Series6 = &c.addSeries(SeriesKind::Line, "Series6");
    Series6->setTitle("SD");
    Series9 = &c.addSeries(SeriesKind::Line, "Series9");
    Series9->setTitle("RMSSD");
    Series10 = &c.addSeries(SeriesKind::Line, "Series10");
    Series10->setTitle("pNN50");
    for (Series* s : {Series5, Series6, Series9, Series10})
        s->setPointsVisible(true);
    // These three are scaled apart from the means: NarisiGraf derives the right axis from them and
    // the left axis from the tachogram and the mean series.
    for (Series* s : {Series6, Series9, Series10})
        s->setAxisSide(platform::chart::AxisSide::Right);
    // Holds the segment means while the values or t-test mode is on and is empty otherwise. The
    // mouse search and the overlay work on its points.
    Series1 = &c.addSeries(SeriesKind::Point, "Series1");
    Series1->setShowInLegend(false);
    Series1->setVisible(false); // searched, never drawn
    // Carries the two marks "Group 1" and "Group 2" of the t-test; drawGroupMarks fills it.
    Series8 = &c.addSeries(SeriesKind::Point, "Series8");
    Series8->setShowInLegend(false);
    Series8->setMarksVisible(true);
    Series8->setColor(Qt::black);
    Series8->setPointSize(7);
    c.setLegendVisible(true);

    // The threshold choice sits in the chart's top left corner.
    RadioGroup2 = new QGroupBox(ChartEBars);
    RadioGroup2->setObjectName("RadioGroup2");
    RadioGroup2->setAutoFillBackground(true);
    auto* rg = new QHBoxLayout(RadioGroup2);
    rg->setContentsMargins(6, 2, 6, 2);
    radio_ = new QButtonGroup(this);
    const char* texts[] = {"pNN50", "pNN27", "pNN"};
    for (int i = 0; i < 3; ++i) {
        RadioItems[i] = new QRadioButton(QString::fromLatin1(texts[i]), RadioGroup2);
        // The id is the threshold index: 0 and 1 are the fixed choices and 2 is the typed one.
        // RadioIndex returns it and NNThresholdIndex stores it.
        radio_->addButton(RadioItems[i], i);
        rg->addWidget(RadioItems[i]);
        // The signal is clicked, which setChecked does not raise, so FormCreate can restore the
        // choice without starting a computation.
        connect(RadioItems[i], &QRadioButton::clicked, this, &TSegStatForm::RadioGroup2Click);
    }
    NEdit1 = new platform::ui::NumEdit(RadioGroup2);
    NEdit1->setObjectName("NEdit1");
    // Three characters; a minus sign is taken as the absolute value.
    NEdit1->setLimits(-99, 999);
    NEdit1->setDecimals(0);
    NEdit1->setMaxLength(3);
    NEdit1->setFixedWidth(40);
    rg->addWidget(NEdit1);
    connect(NEdit1, &QLineEdit::textChanged, this, &TSegStatForm::NEdit1Change);
    RadioGroup2->move(6, 2);
    RadioGroup2->adjustSize();

    connect(ChartEBars, &platform::chart::Chart::mouseMoved, this, &TSegStatForm::Chart1MouseMove);
    connect(ChartEBars, &platform::chart::Chart::mousePressed, this, &TSegStatForm::Chart1MouseDown);
    connect(ChartEBars, &platform::chart::Chart::afterDraw, this, &TSegStatForm::Series1AfterDrawValues);
    // NearestPoint can be older than the data in Series1, because NarisiGraf replaces that series
    // between mouse moves. The index is therefore checked against the current count before it is
    // used.
    ChartEBars->setOverlay([this](QPainter& p, const platform::chart::OverlayContext& ctx) {
        // The nearest point's square and the line to it, on the screen only.
        if (!ctx.onScreen || NearestPoint < 0 || std::size_t(NearestPoint) >= Series1->count()) return;
        const QPointF at(ctx.map.xToPixel(Series1->x(NearestPoint)),
                         ctx.map.yToPixel(Series1->y(NearestPoint)));
        QPen pen(OptionColor(Opt(111)), 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The square reaches 20 pixels to each side, so a point at (100, 60) is framed from (80,
        // 40) to (120, 80).
        p.drawRect(QRectF(at.x() - 20, at.y() - 20, 40, 40));
        pen.setStyle(Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(QPointF(LastMouseX, LastMouseY), at);
    });
}

void TSegStatForm::buildPanels() {
    // The summary and read-out panel.
    Panel3 = new QWidget(rightStack_);
    Panel3->setObjectName("Panel3");
    auto* col = new QVBoxLayout(Panel3);
    col->setContentsMargins(3, 4, 3, 4);
    col->setSpacing(1);
    // Adds a caption with its value below it and enters both in fields_, which is how field()
    // finds them later.
    auto addField = [&](QVBoxLayout* into, QWidget* parent, const QString& name, const QString& caption,
                        const QColor& color) {
        QLabel* c = captionLabel(parent, caption, color);
        QLabel* v = valueLabel(parent);
        v->setObjectName(name + "Value");
        c->setObjectName(name + "Caption");
        fields_[name + "Caption"] = c;
        fields_[name + "Value"] = v;
        into->addWidget(c);
        into->addWidget(v);
    };
    for (const FieldDef& f : kSummaryFields)
        addField(col, Panel3, f.name, f.caption, QColor(0x00, 0x80, 0x00));
    col->addSpacing(6);
    auto* line = new QFrame(Panel3);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    col->addWidget(line);
    col->addSpacing(4);
    for (const FieldDef& f : kReadoutFields)
        addField(col, Panel3, f.name, f.caption, QColor(0x00, 0x00, 0xC0));
    col->addStretch(1);
    CheckSGAuto = new QCheckBox("Y AutoScale", Panel3);
    CheckSGAuto->setObjectName("CheckSGAuto");
    CheckSGAuto->setToolTip("Y Axis Autoscale");
    col->addWidget(CheckSGAuto);
    connect(CheckSGAuto, &QCheckBox::clicked, this, &TSegStatForm::CheckSGAutoClick);
    rightStack_->addWidget(Panel3);

    // The t-test panel, over the other one while the mode is on.
    Panel13 = new QWidget(rightStack_);
    Panel13->setObjectName("Panel13");
    auto* t = new QVBoxLayout(Panel13);
    t->setContentsMargins(3, 4, 3, 4);
    t->setSpacing(1);
    QLabel* title = captionLabel(Panel13, "t-test", Qt::red);
    QFont tf = title->font();
    tf.setPixelSize(16);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    t->addWidget(title);
    auto* howTo =
        new QLabel(QStringLiteral("Select the group \nto test by \nclicking the \nnearest point \nwith the "
                                  "left (1) \nand then with  \nthe right (2) \nmouse button!"),
                   Panel13);
    howTo->setObjectName("TTestHowTo");
    QFont hf = howTo->font();
    hf.setPixelSize(10);
    howTo->setFont(hf);
    howTo->setFrameShape(QFrame::Panel);
    howTo->setFrameShadow(QFrame::Sunken);
    t->addWidget(howTo);
    // Shows the number of the segment nearest to the mouse, large enough to read while picking.
    // fillReadout writes it together with the main panel's number.
    QLabel* number = valueLabel(Panel13, QColor(0xF0, 0xF0, 0xF0));
    number->setObjectName("TTestNumber");
    QFont nf = number->font();
    nf.setPixelSize(28);
    nf.setBold(true);
    number->setFont(nf);
    number->setAlignment(Qt::AlignCenter);
    fields_["TTestNumber"] = number;
    t->addWidget(number);
    const struct {
        const char* group;
        QColor color;
        const char* point;
        const char* time;
    } groups[] = {{"GROUP 1", Qt::blue, "NearestPoint1", "Time1"},
                  {"GROUP 2", QColor(0, 0x80, 0), "NearestPoint2", "Time2"}};
    // The point and time names end in 1 or 2, and pickGroup builds them from that digit.
    for (const auto& g : groups) {
        t->addSpacing(4);
        t->addWidget(captionLabel(Panel13, g.group, g.color));
        t->addWidget(captionLabel(Panel13, "Nearest Point", Qt::black));
        QLabel* p = valueLabel(Panel13);
        p->setObjectName(g.point);
        fields_[g.point] = p;
        t->addWidget(p);
        t->addWidget(captionLabel(Panel13, "Time", Qt::black));
        QLabel* tm = valueLabel(Panel13);
        tm->setObjectName(g.time);
        fields_[g.time] = tm;
        t->addWidget(tm);
    }
    t->addSpacing(6);
    QLabel* tCaption = captionLabel(Panel13, "T value", Qt::red);
    fields_["TTestValueCaption"] = tCaption;
    t->addWidget(tCaption);
    QLabel* tValue = valueLabel(Panel13, QColor(0xA6, 0xCA, 0xF0));
    tValue->setObjectName("TTestValue");
    fields_["TTestValue"] = tValue;
    t->addWidget(tValue);
    t->addStretch(1);
    rightStack_->addWidget(Panel13);
    rightStack_->setCurrentWidget(Panel3);
}

void TSegStatForm::buildToolButtons() {
    for (int i = 0; i < kDisplayCount; ++i) {
        const Display& d = kDisplays[i];
        // The glyph is read as Latin-1, so the byte \xb1 in the table becomes a plus-minus sign.
        QToolButton* b = addPanelButton(d.button, QString::fromLatin1(d.glyph), d.hint);
        b->setCheckable(true);
        // The index is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(b, &QToolButton::clicked, this, [this, i] { displayButtonClick(i); });
    }
    QToolButton* values = addPanelButton("sbValues", "Val", "Measurement ON/OFF");
    values->setCheckable(true);
    connect(values, &QToolButton::clicked, this, &TSegStatForm::sbValuesClick);
    QToolButton* tTest = addPanelButton("sbtTest", "t", "t-test ON/OFF");
    tTest->setCheckable(true);
    connect(tTest, &QToolButton::clicked, this, &TSegStatForm::sbtTestClick);
    QToolButton* rr = addPanelButton("sbRR", "RR", "RR Intervals");
    QToolButton* hr = addPanelButton("sbHR", "HR", "Heart Rate");
    // The group keeps exactly one of RR and HR down once one is chosen, so sbRRClick needs to look
    // at sbRR alone.
    auto* mode = new QButtonGroup(this);
    for (QToolButton* b : {rr, hr}) {
        b->setCheckable(true);
        mode->addButton(b);
        connect(b, &QToolButton::clicked, this, &TSegStatForm::sbRRClick);
    }
    // Print runs every page of this window's report.
    disconnect(button("sbPrint"), &QToolButton::clicked, this, nullptr);
    // The disconnect above drops the slots of this object already tied to the click, so one press
    // runs SbPrintClick and nothing else of the window.
    connect(button("sbPrint"), &QToolButton::clicked, this, &TSegStatForm::SbPrintClick);
}

void TSegStatForm::buildTimeFrequencyLinks() {
    speedLT_ = new QWidget(toolPanel());
    speedLT_->setObjectName("SpeedLT");
    speedLT_->resize(int(std::size(kLinks)) * kLinkWidth, 32);
    int x = 0;
    for (const Link& l : kLinks) {
        QToolButton* b = addPanelButton(l.name, QString::fromLatin1(l.glyph), l.hint);
        // Under speedLT_ the links can be hidden and moved as one row. The new parent comes before
        // the move, because changing the parent puts a widget at (0, 0).
        b->setParent(speedLT_);
        b->move(x, 1);
        x += kLinkWidth;
        b->setCheckable(true);
        const QString name = l.name;
        if (name == "sb27")
            connect(b, &QToolButton::clicked, this, &TSegStatForm::sb27Click);
        else if (name == "sbRes")
            connect(b, &QToolButton::clicked, this, &TSegStatForm::sbResClick);
        else if (name == "sbStat")
            connect(b, &QToolButton::clicked, this, [b] { b->setChecked(true); }); // the window itself
        else
            connect(b, &QToolButton::clicked, this, [this, b] {
                // One group that allows all up: pressing a button raises the others.
                for (const Link& o : kLinks)
                    if (button(o.name) != b) button(o.name)->setChecked(false);
                // sbWFClick reads which link is down, so the others have to be up by now. Pressing
                // the same link a second time leaves none down.
                sbWFClick();
            });
    }
    button("sbStat")->setChecked(true);
    // The 3-D Poincare presentation has a button that is never shown.
    QToolButton* pc3d = addPanelButton("sbPC3D", "PC3D", "3D Poincare Analysis");
    pc3d->setCheckable(true);
    // Hidden, but not without effect: sbWFClick still reads its checked state and gives it
    // precedence over the links.
    pc3d->setVisible(false);
}

void TSegStatForm::buildMenus() {
    // File: this window's captions, no Close, a hidden printer set-up.
    action("SaveBMP1")->setText("Save as &BMP File");
    action("CopyClipboard1")->setText("&Copy to Clipboard");
    action("Close1")->setVisible(false);
    QAction* setup = new QAction("P&rinter Setup...", this);
    setup->setObjectName("PrinterSetup1");
    setup->setVisible(false);
    menu("File1")->insertAction(action("Exit1"), setup);
    disconnect(action("Print1"), &QAction::triggered, this, nullptr);
    // As with the print button, the earlier connections to this window are removed first, so the
    // menu item and the button take the same path.
    connect(action("Print1"), &QAction::triggered, this, &TSegStatForm::SbPrintClick);

    QMenu* show = menu("Show1");
    for (int i = 0; i < kDisplayCount; ++i) {
        QAction* a = addAction(show, kDisplays[i].item, kDisplays[i].caption);
        a->setCheckable(true);
        // triggered is not raised by setChecked, so the handlers can update the menu item without
        // calling themselves again.
        connect(a, &QAction::triggered, this, [this, i] { showMenuClick(i); });
    }
    show->addSeparator();
    QAction* grid = addAction(show, "Grid1", "&Grid");
    grid->setCheckable(true);
    connect(grid, &QAction::triggered, this, &TSegStatForm::Grid1Click);

    // The first Analyse menu: the time-frequency links.
    QMenu* tf = addTopMenu("AnalyseTF1", "Analyse", menu("Analyse1"));
    connect(addAction(tf, "TFTachogram1", "Tachogram"), &QAction::triggered, this, &TSegStatForm::sb27Click);
    QAction* own = addAction(tf, "TFSegStat1", "Segmented Statistics");
    own->setCheckable(true);
    own->setChecked(true);
    connect(addAction(tf, "TFPoincare1", "Poincare Analysis"), &QAction::triggered, this,
            [this] { pressLink("sbPC"); });
    tf->addSeparator();
    const std::pair<const char*, const char*> items[] = {{"Waterfall1", "Waterfall"},
                                                         {"TFTachogram2", "Tachogram"},
                                                         {"Surface1", "Surface"},
                                                         {"Contour1", "Contour"},
                                                         {"Fmax1", "F SDmax."},
                                                         {"Power1", "Power"},
                                                         {"StackedPower1", "Stacked Power"},
                                                         {"LFHF1", "Spectral Results Graph"}};
    // Runs parallel to items: entry i is the link that item i presses. The null entry belongs to
    // the tachogram item, which has no link graph and goes to sb27Click instead. An item added to
    // one array needs an entry at the same place in the other.
    const char* presses[] = {"sbWF", nullptr, "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF"};
    for (std::size_t i = 0; i < std::size(items); ++i) {
        QAction* a = addAction(tf, items[i].first, items[i].second);
        if (presses[i])
            connect(a, &QAction::triggered, this, [this, n = QString(presses[i])] { pressLink(n); });
        else
            connect(a, &QAction::triggered, this, &TSegStatForm::sb27Click);
    }
    tf->addSeparator();
    connect(addAction(tf, "Group1", "Grouped Graphs"), &QAction::triggered, this,
            [this] { pressLink("sb4gr"); });
    connect(addAction(tf, "Results1", "Results"), &QAction::triggered, this, &TSegStatForm::sbResClick);
    LaunchCommands(AnalysisKind::FFTSequence,
                   {"sbPC", "sbPC3D", "sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF", "sb4gr",
                    "TFPoincare1", "Waterfall1", "Surface1", "Contour1", "Fmax1", "Power1", "StackedPower1",
                    "LFHF1", "Group1"});
    LaunchCommands(AnalysisKind::FFTResults, {"sbRes", "Results1"});
}

void TSegStatForm::applyEditionLayout() {
    // The two kinds of navigation exclude each other: the long-term edition shows the link row and
    // its own Analyse menu, and any other edition shows the frame's row and menu.
    const bool lt = LongTerm == 1;
    for (const char* n : kNavRow)
        button(n)->setVisible(!lt);
    menu("Analyse1")->menuAction()->setVisible(!lt);
    speedLT_->setVisible(lt);
    menu("AnalyseTF1")->menuAction()->setVisible(lt);
    if (lt) {
        // The hidden menu's keys are given up, so they cannot reach it.
        for (const char* n : {"Statistics1", "EBars1", "Trend1", "Histogram1", "Scatter1", "AR1", "FFT1",
                              "GroupedResults1", "Preferences1"})
            action(n)->setShortcut(QKeySequence());
    }
}

void TSegStatForm::PlaceButtons() {
    TAnalysisForm::PlaceButtons();
    // Until the link row exists, just the frame's own part of the layout is done.
    if (!speedLT_) return;
    const bool lt = LongTerm == 1;
    const int w = button("sbRR")->width();
    // The extra 92 pixels make room for the links. With NavButtonsLeft = 700 and w = 30, RR starts
    // at 543 and HR ends at 603, which is exactly NavButtonsLeft - 97, where the link row begins.
    const int rrLeft = lt ? NavButtonsLeft - 2 * w - 92 - 5 : NavButtonsLeft - 2 * w - 5;
    button("sbRR")->move(rrLeft, 2);
    button("sbHR")->move(rrLeft + w, 2);
    speedLT_->move(NavButtonsLeft - 97, 1);
    // The display and mode buttons share the room between the frame's buttons and RR.
    const int first = 4 + 5 * 32 + 4;
    const int count = kDisplayCount + 2;
    // The ten buttons share the room evenly, within 18 to 30 pixels each. With rrLeft = 400 the
    // step is (400 - 4 - 168) / 10 = 22; with 543 it would be 37 and is cut to 30. Each button is
    // one pixel narrower than the step, which leaves a gap.
    const int step = std::clamp((rrLeft - 4 - first) / count, 18, 30);
    int x = first;
    for (int i = 0; i < kDisplayCount; ++i, x += step)
        button(kDisplays[i].button)->setGeometry(x, 2, step - 1, 30);
    for (const char* n : {"sbValues", "sbtTest"}) {
        button(n)->setGeometry(x, 2, step - 1, 30);
        x += step;
    }
}

// ---- Creation -------------------------------------------------------------------------------------

void TSegStatForm::FormCreate() {
    // 1-3.
    SegStatReady = false;
    // SegStatReady is off from here to step 10, so a redraw asked for by the set-up returns at
    // once instead of drawing from tables not yet computed.
    applyEditionLayout();
    LayOutFrame();
    rightStack_->setCurrentWidget(Panel3);
    // 4.
    NEdit1->setValue(NNThresholds[2]);
    // The choice is restored after the typed value is set, because a change of the text unchecks
    // all three items. An index outside 0 to 2 leaves none checked.
    if (NNThresholdIndex >= 0 && NNThresholdIndex <= 2) RadioItems[NNThresholdIndex]->setChecked(true);
    NEdit1->setEnabled(NNThresholdIndex == 2);
    // 5: the frame checks the own analysis; the graph commands are on.
    for (const char* n : {"SaveBMP1", "CopyClipboard1", "PrintSlide1"})
        action(n)->setEnabled(true);
    platform::ui::BusyCursor busy;
    // 6.
    Opcija();
    // 7.
    SegStatValuesMode = SegStatTTestMode = false;
    button("sbValues")->setChecked(false);
    button("sbtTest")->setChecked(false);
    // Needs the mode flags cleared above, since it picks the right-hand panel by SegStatTTestMode.
    setModeFields(false);
    // 8.
    setPnnCaptions();
    // 9.
    button(RriHrMode == 2 ? "sbHR" : "sbRR")->setChecked(true);
    // 10.
    SegStatReady = true;
    // 11: always, so the tables belong to this selection, segment grid and threshold.
    const bool computed = ComputeTimeDomainStats(ShowsNone);
    // The window counts as created when the computation succeeded, the segment tables are valid
    // and there are at least two segments.
    created_ = computed && SegmentStatsValid && segments() >= 2;
    // The graphs and their tests need every segment: a pause leaves one without values.
    if (created_ && SegmentStatsEmpty > 0) {
        platform::ui::error(StatsErrorText(TStatsError::SegmentTooShort));
        created_ = false;
    }
    // Leaves before step 12, so no series is filled from tables that were refused.
    if (!created_) return;
    // A result kept from an earlier window names segments this selection may not have.
    if (TTestShown && (TTestResultGroup1 < 0 || TTestResultGroup2 < 0 || TTestResultGroup1 >= segments() ||
                       TTestResultGroup2 >= segments()))
        TTestShown = false;
    // 12.
    sbRRClick();
}

int TSegStatForm::segments() const {
    // The count is stored as a real number, so it is rounded rather than cut off. The clamp keeps
    // the index at 1 (RR) or 2 (HR), the two rows the tables have here.
    return static_cast<int>(std::nearbyint(TimeDomainStats.StatSegments[std::clamp<int>(RriHrMode, 1, 2)]));
}

// The x values of the series and the range of the bottom axis pass through here, so they share one
// unit on both kinds of time axis.
double TSegStatForm::axisTime(double t) const {
    return AxisX(t, RecordingStartTime, TimeAxisHMS);
}

TSegStatRows TSegStatForm::rows() const {
    TSegStatRows r;
    // A pointer to the program-wide tables, not a copy: the rows are good until the next
    // computation changes them.
    r.seg = &SegmentStats;
    r.mode = std::clamp<int>(RriHrMode, 1, 2);
    r.count = segments();
    // Set by IzracunajGraf, so the rows have the right times once the graph has been filled.
    r.firstIndex = SegStatFirstIndex;
    // The segmentation the tables were computed with: a length set since is not theirs.
    r.length = SegmentStatsLength;
    r.step = SegmentStatsStep;
    r.recordingStartTime = RecordingStartTime;
    r.timeAxisHMS = TimeAxisHMS;
    r.decimals = DecimalsExtended;
    return r;
}

QLabel* TSegStatForm::field(const QString& name) const { return platform::ui::findNamed(fields_, name); }

QString TSegStatForm::fieldText(const QString& name) const { return field(name)->text(); }

// ---- Options --------------------------------------------------------------------------------------

void TSegStatForm::Opcija() {
    // 1.
    TAnalysisForm::Opcija();
    platform::chart::Chart& c = *ChartEBars;
    // 2.
    if (AutoScale == 1) {
        c.leftAxis().setAutomatic(true);
        CheckSGAuto->setChecked(true);
    } else {
        CheckSGAuto->setChecked(false);
        c.leftAxis().setRange(ScaleMin, ScaleMax);
        // Aims at ten steps rounded to a whole number: a scale from 400 to 1200 gets an increment
        // of 80.
        c.leftAxis().setIncrement(std::nearbyint((ScaleMax - ScaleMin) / 10));
    }
    // 3: the title names the time format in force.
    double v0 = ViewStart, v1 = ViewEnd;
    // Without a valid view the whole record is shown, and at least 1 s of it, so the axis range is
    // never empty.
    if (!(v1 > v0)) v0 = 0, v1 = std::max(RecordEnd, 1.0);
    c.bottomAxis().setDateTime(TimeAxisHMS, "h:n:ss");
    c.bottomAxis().setRange(axisTime(v0), axisTime(v1));
    c.bottomAxis().setTitle(TimeAxisHMS ? "Time (h:m:s)" : "Time (s)");
    // 4.
    const int m = std::clamp<int>(RriHrMode, 1, 2);
    c.leftAxis().setTitle(SeriesTitles[m] + " (" + SeriesUnits[m] + ")");
    // 5.
    const TStatRange sel = MakeSegStatSelection(SelStart, SelEnd, RecordingStartTime, TimeAxisHMS);
    // Kept beyond this call because the text export prints the same three strings.
    SegStatFromText = sel.from;
    SegStatToText = sel.to;
    SegStatDurationText = sel.duration;
    // 6.
    c.setTitle(SegStatChartTitle(LongTerm == 1, ActualTime || Zoomed, sel, SegmentLength, SegmentStep));
    // 7.
    for (int i = 0; i < kDisplayCount; ++i) {
        // Options go into the flags here and flags go back into the options in NarisiGraf. Opcija
        // therefore has to run before the first redraw, or old flags would overwrite the stored
        // choice.
        const Display& d = kDisplays[i];
        *d.flag = optionOn(d.common, d.option);
        button(d.button)->setChecked(*d.flag);
        action(d.item)->setChecked(*d.flag);
    }
    SegStatShowGrid = Opt(kOptSegStatGrid) == 1;
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis(), &c.rightAxis()})
        a->setGridVisible(SegStatShowGrid);
    action("Grid1")->setChecked(SegStatShowGrid);
    // 8.
    Series2->setColor(OptionColor(Opt(109)));
    Series3->setColor(OptionColor(Opt(107)));
    Series4->setColor(OptionColor(Opt(108)));
    Series5->setColor(OptionColor(Opt(106)));
    Series6->setColor(OptionColor(Opt(116)));
    Series7->setColor(OptionColor(Opt(110)));
    Series9->setColor(OptionColor(Opt(100)));
    Series10->setColor(OptionColor(Opt(101)));
    const QColor panel = OptionColor(Opt(103));
    // The direction is a stored number, so it is limited to 0 to 6 before the cast to the enum.
    if (Opt(41) == 1)
        c.setBackgroundGradient(OptionColor(Opt(104)), panel,
                                static_cast<platform::chart::GradientDirection>(std::clamp(Opt(105), 0, 6)));
    else
        c.setBackgroundColor(panel);
    // The threshold box lies on top of the chart and takes the panel colour so that it blends in.
    RadioGroup2->setStyleSheet(QStringLiteral("QGroupBox { background: %1; }").arg(panel.name()));
    c.setPlotBackground(OptionColor(Opt(102)), Opt(40) == 1);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis(), &c.rightAxis()}) {
        a->setGridColor(OptionColor(Opt(112)));
        a->setColor(OptionColor(Opt(113)));
    }
    c.setTitleColor(OptionColor(Opt(114)));
    // One width for the lines, the bars and the whiskers; step 9 hands it to their series.
    SegStatPenWidth = Opt(39) == 1 ? 2 : 1;
    const int size = Opt(99) == 1 ? 9 : 5; // marks of half-size 4 or 2 around their point
    for (Series* s : {Series5, Series6, Series9, Series10})
        s->setPointSize(size);
    // 9.
    for (Series* s : {Series5, Series6, Series9, Series10, Series3, Series4})
        s->setPenWidth(SegStatPenWidth);
}

// ---- Series ---------------------------------------------------------------------------------------

void TSegStatForm::IzracunajGraf() {
    // Fills the summary and the series from the computed tables for the current mode. Visibility
    // and the left and right scales are left to NarisiGraf, so a call to this is followed by one
    // to that.
    const int m = std::clamp<int>(RriHrMode, 1, 2);
    // 1.
    Summary = MakeSegStatSummary(TimeDomainStats, m, CommonOptions[kCommonSegStatDecimals]);
    field("SegmentsValue")->setText(fromAnsi(Summary.segments));
    field("SDANNValue")->setText(fromAnsi(Summary.sdann));
    field("SDNNIndexValue")->setText(fromAnsi(Summary.sdnnIndex));
    field("SDASDValue")->setText(fromAnsi(Summary.sdasd));
    // 2: the grid index of the first segment, as the segment computation lays it.
    SegStatFirstIndex = CountTimeSegments(SelStart, SelEnd, SegmentStatsLength, SegmentStatsStep).FirstIndex;
    // 3.
    for (Series* s : {Series2, Series3, Series4, Series5, Series6, Series7, Series8, Series9, Series10})
        s->clear();
    // Segment j of the window is entry j + 1 of the tables, whose values start at 1. The limit
    // keeps that index within the slots.
    const int n = std::min(segments(), int(kMaxSegmentSlots));
    const TSegmentStats& seg = SegmentStats;
    // The limit at 0 matters because a negative count would turn into a huge vector size.
    std::vector<double> x(std::max(n, 0));
    for (int j = 0; j < n; ++j)
        x[j] = axisTime(SegmentMidTime(SegStatFirstIndex, j, SegmentStatsLength, SegmentStatsStep));
    // Bars a fifth and whiskers a quarter of the distance between segment middles.
    const double spacing = (TimeAxisHMS ? 1.0 / 86400 : 1.0) * SegmentStatsLength * SegmentStatsStep / 100.0;
    // The step is a percentage of the length. With 300 s and a step of 50 the middles lie 150 s
    // apart, so the bars are 30 s and the whiskers 37.5 s wide; on a clock axis both are divided
    // by 86400, as the axis counts days.
    Series3->setBarWidth(0.2 * spacing);
    Series4->setErrorWidth(0.25 * spacing);
    // 4.
    for (int j = 0; j < n; ++j)
        Series3->add(x[j], seg.SegMean[m][j + 1], seg.SegSD[m][j + 1]);
    // 5: the whole record.
    const TResampledSeries& rs = Resampled();
    // A negative count is taken as an empty series.
    const int count = std::max(0, rs.ResampledCount);
    std::vector<double> y(count);
    for (int i = 0; i < count; ++i) {
        const double rr = rs.ResampledRR[i];
        // An RR of 750 ms gives 80 bpm. Values of 0 or less give 0 instead of a division by zero
        // or a negative rate.
        y[i] = m == 1 ? rr : (rr > 0 ? 60000.0 / rr : 0.0);
    }
    // The first resampled value lies one step after the record start, not at 0. The spacing below
    // is the difference of two axis times, so the offset of the recording start cancels out.
    const double x0 = axisTime(ResampleStep);
    Series2->setY(std::move(y), x0, axisTime(2 * ResampleStep) - x0);
    // 6.
    auto column = [&](const TSegmentSeries& a) {
        // Takes the row of the current mode out of a table and shifts it from base 1 to base 0, so
        // that value j stands over x[j].
        std::vector<double> v(std::max(n, 0));
        for (int j = 0; j < n; ++j)
            v[j] = a[m][j + 1];
        return v;
    };
    Series5->setData(x, column(seg.SegMean));
    for (int j = 0; j < n; ++j)
        Series4->add(x[j], seg.SegMean[m][j + 1], seg.SegSD[m][j + 1]);
    Series6->setData(x, column(seg.SegSD));
    Series9->setData(x, column(seg.SegRMSSD));
    Series10->setData(x, column(seg.SegPNN));
}

void TSegStatForm::NarisiGraf() {
    // Redraws without touching the tables. Until FormCreate sets the ready flag the series may not
    // match the selection, so nothing is drawn.
    if (!SegStatReady) return;
    platform::chart::Chart& c = *ChartEBars;
    const int m = std::clamp<int>(RriHrMode, 1, 2);
    // 1.
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()})
        a->setGridVisible(SegStatShowGrid);
    action("Grid1")->setChecked(SegStatShowGrid);
    platform::ui::BusyCursor busy;
    // 2.
    for (const Display& d : kDisplays)
        setOption(d.common, d.option, *d.flag);
    // 3.
    if (SegStatValuesMode || SegStatTTestMode) {
        // One point per segment, in order, so the index of a point is the segment's index counted
        // from 0. NearestPoint and both t-test groups rely on this.
        const int n = segments();
        std::vector<double> x(n), y(n);
        for (int j = 0; j < n; ++j) {
            x[j] = axisTime(SegmentMidTime(SegStatFirstIndex, j, SegmentStatsLength, SegmentStatsStep));
            y[j] = SegmentStats.SegMean[m][j + 1];
        }
        Series1->setData(std::move(x), std::move(y));
    } else {
        Series1->clear();
        // With no points to search, the old index must go too, or the overlay would keep a point
        // that is no longer offered.
        NearestPoint = -1;
    }
    // 4.
    Series3->setVisible(SegStatShowMeanPlusSD);
    Series2->setVisible(SegStatShowTachogram);
    Series5->setVisible(SegStatShowMean);
    Series4->setVisible(SegStatShowMeanSD);
    Series6->setVisible(SegStatShowSD);
    Series7->setVisible(SegStatShowSegments);
    Series9->setVisible(SegStatShowRMSSD);
    Series10->setVisible(SegStatShowPNN);
    // 5.
    const int threshold = static_cast<int>(NNThreshold());
    // The title depends on which of the three curves are on, so it is set anew on each redraw.
    c.rightAxis().setTitle(
        SegStatRightAxisTitle(SegStatShowSD, SegStatShowRMSSD, SegStatShowPNN, SeriesUnits[m], threshold));
    // 6.
    setPnnCaptions();
    // The threshold choice affects pNN alone and is offered just while that curve is shown.
    RadioGroup2->setVisible(SegStatShowPNN);
    // 7.
    double rightMax = -100000;
    // Shown and filled are tracked apart: a visible series without points still asks for the axis
    // but adds nothing to its maximum.
    bool anyRight = false;
    for (Series* s : {Series6, Series9, Series10})
        if (s->isVisible()) {
            anyRight = true;
            if (s->count() > 0) rightMax = std::max(rightMax, s->maxY());
        }
    const TSegStatAxis right = SegStatRightAxis(anyRight, rightMax);
    c.rightAxis().setVisible(right.visible);
    if (right.visible) {
        c.rightAxis().setRange(right.min, right.max);
        c.rightAxis().setIncrement(right.increment);
    }
    // 8.
    double mx = -100000, mn = 100000;
    // The limits start crossed, so if no shown series has a point, mx stays below mn and the test
    // before setRange leaves the axis range alone.
    bool anyLeft = false;
    for (Series* s : {Series2, Series3, Series4, Series5})
        if (s->isVisible()) {
            anyLeft = true;
            if (s->count() == 0) continue;
            mx = std::max(mx, s->maxY());
            // Bars stand on 0.
            mn = std::min(mn, s == Series3 ? std::min(0.0, s->minY()) : s->minY());
        }
    // A fixed scale replaces whatever the series gave, so the values kept for the marks below
    // agree with the axis.
    if (AutoScale != 1) mx = ScaleMax, mn = ScaleMin;
    c.leftAxis().setVisible(anyLeft);
    if (anyLeft) {
        // The automatic scale covers the shown value series, not the segment marks below them.
        if (AutoScale == 1 && mx > mn) c.leftAxis().setRange(mn, mx);
        // Also ten steps: 650 to 950 gives an increment of 30.
        c.leftAxis().setIncrement(std::nearbyint((mx - mn) / 10));
    }
    // Kept because the segment marks and the group marks are placed by these limits. With no left
    // series shown, the axis's present limits serve instead.
    leftMax_ = anyLeft ? mx : c.leftAxis().maximum();
    leftMin_ = anyLeft ? mn : c.leftAxis().minimum();
    // 9.
    std::vector<double> mx7, my7;
    // The marks rise to leftMax_, so they can be built just after the scale is settled in step 8.
    for (double t : SegmentMarkTimes(SegmentStatsStep, SegmentStatsLength, RecordEnd)) {
        mx7.push_back(axisTime(t));
        my7.push_back(leftMax_);
    }
    Series7->setData(std::move(mx7), std::move(my7));
    Series7->setVisible(SegStatShowSegments);
    // 10.
    if (TTestShown) drawGroupMarks(leftMax_, leftMin_);
    c.refresh();
    // Called directly as well, so the "T Value" field is right without waiting for the next paint.
    Series1AfterDrawValues();
}

void TSegStatForm::drawGroupMarks(double top, double bottom) {
    Series8->clear();
    Series8->setVisible(true);
    // A twentieth of the height below the top: from 600 to 1000 the marks stand at 980, inside the
    // plot.
    const double y = top - (top - bottom) / 20;
    // Uses the groups of the last completed test, not the picks in progress. Both are segment
    // indices counted from 0 and must be valid; the callers see to that before they set
    // TTestShown.
    const int groups[] = {TTestResultGroup1, TTestResultGroup2};
    const char* labels[] = {"Group 1", "Group 2"};
    for (int g = 0; g < 2; ++g)
        Series8->add(axisTime(SegmentMidTime(SegStatFirstIndex, groups[g], SegmentStatsLength, SegmentStatsStep)), y,
                     std::string(labels[g]));
}

void TSegStatForm::setPnnCaptions() {
    // A threshold of 50 gives "pNN50". Caption, menu item, legend and hint are set together so
    // that they name the same threshold.
    const std::string pnn = "pNN" + std::to_string(static_cast<int>(NNThreshold()));
    field("PNNCaption")->setText(fromAnsi(pnn));
    action("PNN1")->setText(fromAnsi(pnn));
    Series10->setTitle(pnn);
    button("sbPNN")->setToolTip(fromAnsi(pnn));
}

// ---- RR/HR and threshold --------------------------------------------------------------------------

void TSegStatForm::sbRRClick() {
    // 1.
    RriHrMode = button("sbRR")->isChecked() ? 1 : 2;
    // The mode is stored first, because the titles, the fixed limits and the table rows used below
    // depend on it.
    const int m = RriHrMode;
    platform::chart::Chart& c = *ChartEBars;
    // 2.
    c.leftAxis().setTitle(SeriesTitles[m] + " (" + SeriesUnits[m] + ")");
    // 3.
    if (AutoScale != 0) {
        c.leftAxis().setAutomatic(true);
        c.leftAxis().setIncrement(std::nearbyint((AutoScaleMax - AutoScaleMin) / 10));
    } else {
        // Each mode has its own fixed limits. They are copied into ScaleMax and ScaleMin, where
        // NarisiGraf reads them when the scale is not automatic.
        ScaleMax = m == 1 ? RRScaleMax : HRScaleMax;
        ScaleMin = m == 1 ? RRScaleMin : HRScaleMin;
        c.leftAxis().setRange(ScaleMin, ScaleMax);
        c.leftAxis().setIncrement(std::nearbyint((ScaleMax - ScaleMin) / 10));
    }
    // 4.
    IzracunajGraf();
    // Must follow IzracunajGraf, since the axis limits are taken from the values now in the
    // series.
    NarisiGraf();
    c.update();
}

int TSegStatForm::RadioIndex() const {
    // Gives -1 when no item is checked, the state NEdit1Change leaves behind; RadioGroup2Click
    // then does nothing.
    return radio_->checkedId();
}

void TSegStatForm::RadioGroup2Click() {
    const int index = RadioIndex();
    if (index < 0) return;
    // The custom threshold must be a whole number; one that is not is refused and nothing recomputed.
    if (index == 2 && !NEdit1->checkEntry()) return;
    // The index, like the typed value below, is stored before the computation, so that the tables
    // are counted with the new threshold.
    NNThresholdIndex = index;
    NEdit1->setEnabled(index == 2);
    // An entry of -35 is stored as 35. The upper limit keeps the value at three digits, well
    // inside 16 bits.
    if (NEdit1->entryValid()) NNThresholds[2] = static_cast<uint16_t>(std::min(999, std::abs(NEdit1->intValue())));
    {
        // The block ends the busy cursor before the redraw. If the computation fails, the method
        // returns and the old graph stays.
        platform::ui::BusyCursor busy;
        if (!ComputeTimeDomainStats(ShowsNone)) return;
    }
    // The pNN column has changed, so the series have to be filled again before they are drawn.
    IzracunajGraf();
    NarisiGraf();
}

void TSegStatForm::NEdit1Change() {
    // Deselecting raises no click: the new value counts once an item is chosen.
    radio_->setExclusive(false);
    // An exclusive group does not let its checked button go up, so exclusivity is lifted around
    // this loop and restored after it.
    for (QRadioButton* b : RadioItems)
        if (b) b->setChecked(false);
    radio_->setExclusive(true);
}

// ---- Display commands -----------------------------------------------------------------------------

void TSegStatForm::displayButtonClick(int index) {
    // The click has already turned the button over, so the flag copies the button's state.
    // NarisiGraf then saves the flag in its option.
    const Display& d = kDisplays[index];
    *d.flag = button(d.button)->isChecked();
    action(d.item)->setChecked(*d.flag);
    NarisiGraf();
}

// Here the flag is turned over and both the button and the menu item are set from it, so the three
// agree whatever state the menu item had.
void TSegStatForm::showMenuClick(int index) {
    const Display& d = kDisplays[index];
    *d.flag = !*d.flag;
    button(d.button)->setChecked(*d.flag);
    action(d.item)->setChecked(*d.flag);
    NarisiGraf();
}

void TSegStatForm::Grid1Click() {
    SegStatShowGrid = !SegStatShowGrid;
    // The grid has no row in kDisplays, so NarisiGraf does not store it and it is written to the
    // active set here.
    OptionTable[ActiveOptionSet][kOptSegStatGrid] = SegStatShowGrid ? 1 : 0;
    NarisiGraf();
}

void TSegStatForm::CheckSGAutoClick() {
    AutoScale = CheckSGAuto->isChecked() ? 1 : 0;
    // The fixed limits are loaded in either case; NarisiGraf uses them as soon as the automatic
    // scale is off.
    const bool rr = RriHrMode != 2;
    ScaleMax = rr ? RRScaleMax : HRScaleMax;
    ScaleMin = rr ? RRScaleMin : HRScaleMin;
    if (AutoScale == 0) {
        ChartEBars->leftAxis().setRange(ScaleMin, ScaleMax);
        ChartEBars->leftAxis().setIncrement(std::nearbyint((ScaleMax - ScaleMin) / 10));
    } else {
        ChartEBars->leftAxis().setAutomatic(true);
    }
    NarisiGraf();
}

// ---- Values and t-test modes ----------------------------------------------------------------------

void TSegStatForm::setModeLock(bool locked, QToolButton* modeButton) {
    // modeButton is the button of the other mode, so the two modes cannot be on together. The
    // button of the running mode is in none of the lists below and stays usable, as it is the way
    // out of the mode.
    const bool on = !locked;
    if (modeButton) modeButton->setEnabled(on);
    for (const char* n : {"SbExit", "SbSaveAs", "sbPrint", "SbPreview", "SbOpen", "sbRR", "sbHR", "sbHRVres"})
        button(n)->setEnabled(on);
    for (const Display& d : kDisplays)
        button(d.button)->setEnabled(on);
    for (const char* n : kNavRow)
        button(n)->setEnabled(on);
    for (const Link& l : kLinks)
        button(l.name)->setEnabled(on);
    RadioGroup2->setEnabled(on);
    for (const char* n : {"File1", "Show1", "Options1", "AnalyseTF1", "Analyse1"})
        menu(n)->menuAction()->setEnabled(on);
    action("About1")->setEnabled(on);
    // Has to come last: the loops above enable commands without asking whether they are
    // registered.
    GreyUnregisteredCommands();
}

void TSegStatForm::setModeFields(bool on) {
    // The read-out captions work only while a mode is on; their values are hidden otherwise.
    for (const FieldDef& f : kReadoutFields) {
        field(QString(f.name) + "Caption")->setEnabled(on);
        field(QString(f.name) + "Value")->setVisible(on);
    }
    // The panel follows SegStatTTestMode, so callers set that flag before they come here.
    rightStack_->setCurrentWidget(SegStatTTestMode ? Panel13 : Panel3);
}

void TSegStatForm::putTachogramAside(bool on) {
    if (on) {
        // Saving and restoring have to come in pairs. A second call with on would save the flag
        // already switched off and lose the user's choice. While the mode lasts, NarisiGraf stores
        // the option as off; the redraw after leaving writes the saved state back.
        SegStatSavedTachogram = SegStatShowTachogram;
        SegStatShowTachogram = false;
    } else {
        SegStatShowTachogram = SegStatSavedTachogram;
    }
    button("sbTimeDiagram")->setChecked(SegStatShowTachogram);
    action("Tachogram2")->setChecked(SegStatShowTachogram);
}

void TSegStatForm::sbValuesClick() {
    SegStatValuesMode = button("sbValues")->isChecked();
    // Locks the window before the redraw, so the mode's points are shown with just the commands
    // that fit it.
    setModeLock(SegStatValuesMode, button("sbtTest"));
    setModeFields(SegStatValuesMode);
    putTachogramAside(SegStatValuesMode);
    NarisiGraf();
}

void TSegStatForm::sbtTestClick() {
    // 1-2.
    SegStatTTestMode = button("sbtTest")->isChecked();
    // These are the picks of the running mode, with -1 for none. The groups of the last completed
    // test are held apart in TTestResultGroup1 and TTestResultGroup2 and survive this reset.
    TTestGroup1 = TTestGroup2 = -1;
    // 3.
    Series8->clear();
    Series8->setVisible(!SegStatTTestMode);
    // 4: switching off shows the last completed test, if one was completed in this run.
    const int n = segments();
    TTestShown = !SegStatTTestMode && TTestResultGroup1 >= 0 && TTestResultGroup2 >= 0 &&
                 TTestResultGroup1 < n && TTestResultGroup2 < n;
    // 5.
    field("TTestValueCaption")->setEnabled(false);
    field("TTestValue")->setEnabled(false);
    for (const char* f : {"NearestPoint1", "Time1", "NearestPoint2", "Time2", "TTestValue", "TTestNumber"})
        field(f)->setText("0");
    // 6-7.
    setModeLock(SegStatTTestMode, button("sbValues"));
    // Needs the new SegStatTTestMode, which decides whether the t-test panel or the main panel is
    // on top.
    setModeFields(SegStatTTestMode);
    // 8.
    putTachogramAside(SegStatTTestMode);
    // 9.
    NarisiGraf();
}

void TSegStatForm::fillReadout(int j) {
    const int m = std::clamp<int>(RriHrMode, 1, 2);
    // j counts from 0 and the tables from 1, so the first point reads entry 1 and is shown as
    // number 1.
    const int k = j + 1;
    const std::string number = std::to_string(j + 1);
    field("NearestValue")->setText(fromAnsi(number));
    // Both panels are filled, whichever of them is on top, so one routine serves both modes.
    field("TTestNumber")->setText(fromAnsi(number));
    field("TimeValue")
        ->setText(
            fromAnsi(SegStatReadoutTime(SegmentMidTime(SegStatFirstIndex, j, SegmentStatsLength, SegmentStatsStep),
                                        RecordingStartTime, TimeAxisHMS)));
    const TSegmentStats& s = SegmentStats;
    const std::pair<const char*, double> values[] = {
        {"MeanValue", s.SegMean[m][k]},     {"MeanDNNValue", s.SegMeanDNN[m][k]},
        {"SDValue", s.SegSD[m][k]},         {"SEValue", s.SegStdErr[m][k]},
        {"Conf95Value", s.SegConf95[m][k]}, {"Conf99Value", s.SegConf99[m][k]},
        {"RMSSDValue", s.SegRMSSD[m][k]},   {"PNNValue", s.SegPNN[m][k]}};
    for (const auto& [name, v] : values)
        field(name)->setText(fromAnsi(FixedText(v, DecimalsExtended)));
}

void TSegStatForm::Chart1MouseMove(QPoint pixel) {
    // 1-2.
    LastMouseX = pixel.x();
    LastMouseY = pixel.y();
    // The points are turned into pixels first, because time and value have different units and a
    // distance between them would mean nothing on the screen.
    std::vector<std::pair<double, double>> points(Series1->count());
    const platform::chart::Mapping map = ChartEBars->mapping();
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {map.xToPixel(Series1->x(i)), map.yToPixel(Series1->y(i))};
    // Outside the two modes Series1 is empty and the search has no points to choose from.
    NearestPoint = FindNearestPoint(points, pixel.x(), pixel.y());
    // 3.
    if (NearestPoint >= 0) fillReadout(NearestPoint);
    // 4.
    if (SegStatValuesMode || SegStatTTestMode) ChartEBars->updateOverlay();
}

void TSegStatForm::pickGroup(bool first) {
    int32_t& group = first ? TTestGroup1 : TTestGroup2;
    // NearestPoint may be -1, so a press away from the points clears this group's pick.
    group = NearestPoint;
    const QString n = first ? "1" : "2";
    // Shown counted from 1: index 4 reads 5, and a cleared pick reads 0.
    field("NearestPoint" + n)->setText(QString::number(group + 1 > 0 ? group + 1 : 0));
    field("Time" + n)
        ->setText(group < 0 ? QStringLiteral("0")
                            : fromAnsi(SegStatReadoutTime(
                                  SegmentMidTime(SegStatFirstIndex, group, SegmentStatsLength, SegmentStatsStep),
                                  RecordingStartTime, TimeAxisHMS)));
}

void TSegStatForm::Chart1MouseDown(Qt::MouseButton mouseButton, QPoint pixel) {
    if (!SegStatTTestMode) return;
    if (mouseButton != Qt::LeftButton && mouseButton != Qt::RightButton) return;
    // The segment under the press (a move normally found it already).
    Chart1MouseMove(pixel);
    // 1-2.
    pickGroup(mouseButton == Qt::LeftButton);
    // 3.
    const bool both = TTestGroup1 >= 0 && TTestGroup2 >= 0;
    field("TTestValueCaption")->setEnabled(both);
    field("TTestValue")->setEnabled(both);
    if (!both) {
        // 7.
        TTestShown = false;
        // With one pick missing there is no pair, so an earlier t value is no longer shown either.
        return;
    }
    // 4.
    const int m = std::clamp<int>(RriHrMode, 1, 2);
    // From the index counted from 0 to the table entry counted from 1.
    const int a = TTestGroup1 + 1, b = TTestGroup2 + 1;
    const TSegmentStats& s = SegmentStats;
    // The test needs no beats, just the mean, the SD and the beat count of the two segments in the
    // current mode. An empty result is handled below.
    const std::optional<double> t = TwoGroupT(s.SegMean[m][a], s.SegSD[m][a], s.SegBeatCount[m][a],
                                              s.SegMean[m][b], s.SegSD[m][b], s.SegBeatCount[m][b]);
    if (!t) {
        // Both segments without any spread: no t value exists.
        field("TTestValue")->setText("undefined");
        TTestShown = false;
        // The marks of an earlier pair are removed, since they would stand beside a test without a
        // value.
        Series8->clear();
        return;
    }
    // 5.
    TTestValue = *t;
    // Six decimals, as on the main panel and in the report, whatever number of decimals the other
    // values use.
    field("TTestValue")->setText(fromAnsi(FixedText(TTestValue, 6)));
    TTestShown = true;
    // Copied from the picks because sbtTestClick resets those when the mode ends, and the finished
    // test is still to be drawn and printed then.
    TTestResultGroup1 = TTestGroup1;
    TTestResultGroup2 = TTestGroup2;
    // 6: near the top of the left axis as it stands.
    drawGroupMarks(ChartEBars->leftAxis().maximum(), ChartEBars->leftAxis().minimum());
}

void TSegStatForm::Series1AfterDrawValues() {
    // 1 is the overlay; 2: the main panel's "T Value".
    field("TValueCaption")->setEnabled(TTestShown);
    // This runs after each drawing of the chart, so it changes labels alone. Asking the chart to
    // update from here would start the next drawing each time.
    field("TValueValue")->setVisible(TTestShown);
    field("TValueValue")->setText(TTestShown ? fromAnsi(FixedText(TTestValue, 6)) : QString());
}

// ---- Export ---------------------------------------------------------------------------------------

void TSegStatForm::FileSaveAsItemClick() {
    ExportText({"Segmented Statistics files (*.txt)"}, 1, [&](int) {
        ChartEBars->update();
        // Takes the range texts from Opcija, the summary from IzracunajGraf and the rows from the
        // tables, so the file matches what the window shows.
        TSegStatExportInput in;
        in.dataFileName = DataFileName;
        in.selection = {SegStatFromText, SegStatToText, SegStatDurationText};
        in.summary = Summary;
        in.tTest = {TTestShown, TTestValue, TTestResultGroup1, TTestResultGroup2};
        in.threshold = static_cast<int>(NNThreshold());
        in.rows = rows();
        return CrLfLines(MakeSegStatExportLines(in));
    });
}

// ---- Report ---------------------------------------------------------------------------------------

rep::Report TSegStatForm::CreateReportLayout(rep::PaperSize paper) {
    return paper == rep::PaperSize::A4 ? TStatgrQRForm::Create() : TStatgrQRLForm::Create();
}

void TSegStatForm::fillHeader(rep::Report& r) const {
    // A label that the layout does not have is passed over, so one routine can fill layouts with
    // different labels.
    if (auto* l = r.tryFind<rep::Label>("QRprogram"))
        l->text = ProgramName + " - " + ProgramTitle + " / " + VersionText;
    if (auto* l = r.tryFind<rep::Label>("QRLogo")) l->text = "velantrix";
    if (auto* l = r.tryFind<rep::Label>("QRLabel2")) l->text = platform::sys::pathInText(DataFileName);
    if (auto* l = r.tryFind<rep::Label>("QRLabel1")) l->text = "Segmented Statistics";
}

void TSegStatForm::fillTable(rep::Report& r, int first, int last) const {
    // The table is stored by column: QRMemo1 to QRMemo10 each hold one heading and then one line
    // per segment from first to last, both included. The lines stay side by side because each memo
    // gets the same number of them.
    const TSegStatRows table = rows();
    const auto headings = SegStatReportHeadings(static_cast<int>(NNThreshold()));
    for (int k = 0; k < 10; ++k) {
        auto* memo = r.find<rep::Memo>("QRMemo" + std::to_string(k + 1));
        if (!memo) continue;
        // The assignment replaces whatever the memo held, so filling a page twice does not double
        // its rows.
        memo->lines = {headings[k]};
        // Reports write numbers in the user's notation.
        for (int j = first; j <= last; ++j)
            memo->lines.push_back(InNotation(SegStatReportRow(table, j)[k], SystemDecimalSeparator()));
    }
}

void TSegStatForm::FillReport(rep::Report& r) {
    const bool letter = r.paper == rep::PaperSize::Letter;
    // The number of rows on a page depends on the paper, so the format is settled before the pages
    // are laid out.
    const auto pages = SegStatReportPages(segments(), letter);
    const int m = std::clamp<int>(RriHrMode, 1, 2);
    // The window's chart, drawn as vectors into the report.
    if (auto* image = r.tryFind<rep::Chart>("QRImage1")) CopyChartSeries(*image, *ChartEBars);
    if (auto* l = r.tryFind<rep::Label>("QRLabelPage"))
        l->text = pages.size() > 1 ? "Page 1/" + std::to_string(pages.size()) : std::string();
    const TTimeDomainStats& s = TimeDomainStats;
    // The same option as for the summary on the right-hand panel, so the paper and the window show
    // equal decimals.
    const int d = CommonOptions[kCommonSegStatDecimals];
    const std::pair<const char*, std::string> values[] = {
        {"QRSl", std::to_string(SegmentStatsLength)},
        {"QRSNo", FixedText(s.StatSegments[m], 0)},
        {"QRSDANN", FixedText(s.StatSDANN[m], d)},
        {"QRSDNNIND", FixedText(s.StatSDNNIndex[m], d)},
        {"QRSDASD", FixedText(s.StatSDASD[m], d)},
        {"QRT", TTestShown ? FixedText(TTestValue, 6) : std::string("t-test was not performed")},
        {"QRGR1", TTestShown ? std::to_string(TTestResultGroup1 + 1) : std::string()},
        {"QRGR2", TTestShown ? std::to_string(TTestResultGroup2 + 1) : std::string()}};
    // The texts above are built first and converted to the user's decimal separator in one place.
    const char sep = SystemDecimalSeparator();
    for (const auto& [name, text] : values)
        if (auto* l = r.tryFind<rep::Label>(name)) l->text = InNotation(text, sep);
    // Just the rows of the first page; PrintForm2Click writes those of the later pages.
    fillTable(r, pages.front().firstRow, pages.front().lastRow);
}

rep::Report TSegStatForm::PrintForm2Click(int first) {
    const rep::PaperSize paper = rep::paperForFormat(ReportFormat);
    rep::Report r = paper == rep::PaperSize::A4 ? TStatgrQR2Form::Create() : TStatgrQR2LForm::Create();
    fillHeader(r);
    const auto pages = SegStatReportPages(segments(), paper == rep::PaperSize::Letter);
    // The page is found by its first row, and number 1 is excluded because it has a layout of its
    // own. If no page starts at that row, the report comes back with its header and no rows.
    for (const TSegStatPage& p : pages)
        if (p.firstRow == first && p.number > 1) {
            if (auto* l = r.tryFind<rep::Label>("QRLabelPage"))
                l->text = "Page " + std::to_string(p.number) + "/" + std::to_string(pages.size());
            fillTable(r, p.firstRow, p.lastRow);
        }
    return r;
}

rep::Report TSegStatForm::BuildPrintReport() {
    rep::Report r = PrintForm1Click();
    const auto pages = SegStatReportPages(segments(), r.paper == rep::PaperSize::Letter);
    // Begins at 1, as the first page is already in r. The later pages are moved into the same
    // report, so that everything goes to the printer in one run.
    for (std::size_t i = 1; i < pages.size(); ++i) {
        rep::Report next = PrintForm2Click(pages[i].firstRow);
        for (rep::Page& p : next.pages)
            r.pages.push_back(std::move(p));
    }
    return r;
}

void TSegStatForm::SbPrintClick() {
    rep::Report r;
    {
        // The block ends the busy cursor once the pages are built, before printing starts.
        platform::ui::BusyCursor busy;
        r = BuildPrintReport();
    }
    rep::print(r);
}

// ---- Navigation -----------------------------------------------------------------------------------

void TSegStatForm::LeavingWindow(LeaveReason reason) {
    if (reason == LeaveReason::Open) FFTSeqGraph = 0;
    // The shown result goes with the window; a launcher that refuses leaves both where they were.
    const bool shown = TTestShown;
    // Cleared at once, so that the window opened next does not find a test that belongs to this
    // one.
    TTestShown = false;
    // The queued call runs when control is back in the event loop, after the launch has gone
    // through or been refused. If this window is still in use, the result is put back. With this
    // as the context object, Qt drops the call if the window has been deleted by then.
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
            if (!released()) TTestShown = shown;
        },
        Qt::QueuedConnection);
}

void TSegStatForm::pressLink(const QString& name) {
    // The menu items go through the link buttons: exactly the named link is put down, and
    // sbWFClick then reads the buttons as after a click.
    for (const Link& l : kLinks)
        button(l.name)->setChecked(name == l.name);
    sbWFClick();
}

void TSegStatForm::sbWFClick() {
    // 0 stands for no graph chosen. Links whose graph number is 0 or less are left out of the
    // search.
    int graph = 0;
    for (const Link& l : kLinks)
        if (l.graph > 0 && button(l.name)->isChecked()) graph = l.graph;
    if (button("sbPC3D")->isChecked()) graph = 10;
    // With a graph chosen the time-frequency window is opened on it; without one the command goes
    // to the main form's sbFFTseqClick.
    const bool opened =
        graph > 0 ? OpenTimeFrequency(graph) : Navigate([](TMainForm& m) { return m.sbFFTseqClick(); });
    if (opened) return;
    // Refused: the window's own button is the one down again.
    for (const Link& l : kLinks)
        button(l.name)->setChecked(std::string(l.name) == "sbStat");
    button("sbPC3D")->setChecked(false);
}

void TSegStatForm::sbResClick() {
    // FFTSeqGraph is set to 0 before the launch, so the window being opened already finds the new
    // value. The old one is kept for the case that nothing opens.
    const int before = FFTSeqGraph;
    FFTSeqGraph = 0;
    for (const char* n :
         {"sb27", "sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF", "sb4gr", "sbRes"})
        button(n)->setChecked(false);
    if (!Navigate([](TMainForm& m) { return m.sbResClick(); })) {
        FFTSeqGraph = before; // nothing opened: nothing changes
        button("sbStat")->setChecked(true);
    }
}

void TSegStatForm::sb27Click() {
    // Leaving for the tachogram also drops the graph choice, so that no earlier one is carried
    // along.
    FFTSeqGraph = 0;
    Timedomainplot1Click();
}

// ---- Registration ---------------------------------------------------------------------------------

void RegisterSegmentedStatisticsWindow() {
    // The kind has to be the one in segStatConfig, so that the class registered here and the frame
    // it sets up stand for the same analysis.
    RegisterWindowClass<TSegStatForm>(AnalysisKind::SegmentedStatistics);
}

} // namespace tavrin
