/*
 * Runs the window that plots each RR interval against the next one, with slope lines, SD axes and
 * an ellipse over the point cloud. The constructor builds tools, chart, read-outs and menu, then
 * FormCreate loads the options, has NafilajSerije compute and fill the series, and lets NarisiGraf
 * make them visible. The Show flags are the shared state: buttons and menu items change a flag and
 * call NarisiGraf, which writes it to the options and brings both controls in line. Export and
 * report reuse PoincareResults and the range texts stored by Opcija.
 */
#include "analysis/timedomain/Scat.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/Notation.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Services.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/timedomain/ScatQR.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace rep = platform::report;
using platform::chart::Series;
using platform::chart::SeriesKind;
using platform::ui::fromAnsi;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonScatPointSize = 91;
constexpr int kCommonScatGrid = 94;
constexpr int kCommonScatCross = 95;
constexpr int kCommonScatExportType = 99;
constexpr int kOptScatPlotColor = 51;
constexpr int kOptScatPointColor = 54;

TFrameConfig scatConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::Poincare;
    c.caption = "Poincare Plot";
    c.reportTitle = "POINCARE ANALYSIS";
    c.preferencesPage = 9;
    c.hasGraph = true;
    c.strip = StripStyle::SingleLine;
    c.previewBusy = &PreviewBusyPoincare;
    c.exitCaption = "Exit";
    // DrawCross reads options 56 and 51 as well, so these two numbers have to change together with
    // it.
    c.crossCursorOption = 56;
    c.crossBackgroundOption = 51;
    return c;
}

constexpr int kResultsPanelWidth = 192;

// The chart's series in drawing order; Series6 does not exist.
const std::pair<const char*, SeriesKind> kSeries[] = {
    {"Series1", SeriesKind::Point}, {"Series2", SeriesKind::Line}, {"Series3", SeriesKind::Line},
    {"Series4", SeriesKind::Line},  {"Series5", SeriesKind::Line}, {"Series7", SeriesKind::Line},
    {"Series8", SeriesKind::Line},  {"Series9", SeriesKind::Line}, {"Series10", SeriesKind::Line}};
// The ellipse consists of four separate arcs, one series each; colour, width and visibility are
// set for them together through this list.
const char* const kEllipseSeries[] = {"Series5", "Series7", "Series8", "Series9"};

// Read-out captions of the results panel, two columns: (index into the read-outs, caption, hint).
struct ReadoutCell {
    // Position in Readouts and kReadoutNames. It must also match the order of ScatReadoutTexts,
    // because NafilajSerije copies text k into read-out k.
    int index;
    const char* caption;
    const char* hint;
};
// The indices 0 to 15 each appear once. buildContent creates the read-out boxes from this table
// alone, so a dropped or doubled index would leave an element of Readouts without its label.
const ReadoutCell kPanelRows[8][2] = {
    {{2, "SD1 (ms)", ""}, {11, "dRRt (ms)", ""}},
    {{3, "SD2 (ms)", ""}, {12, "dRRr (ms)", ""}},
    {{4, "SD1 (n.u.)", ""}, {13, "dRRt (n.u.)", ""}},
    {{5, "SD2 (n.u.)", ""}, {14, "dRRr (n.u.)", ""}},
    {{6, "SD1/SD2", ""}, {15, "dRRt/dRRr", ""}},
    {{7, "CSI", "Cardiac Sympathetic Index"}, {10, "Centroid", ""}},
    {{8, "CVI", "Cardiac Vagal Index"}, {9, "Ellipse Area", ""}},
    {{0, "R<sup>2</sup>", ""}, {1, "SEE", ""}},
};
const char* const kReadoutNames[kScatReadouts] = {
    "LabelR2",    "LabelSEE",    "LabelSD1",    "LabelSD2",     "LabelSD1nu",    "LabelSD2nu",
    "LabelRatio", "LabelCSI",    "LabelCVI",    "LabelArea",    "LabelCentroid", "LabelDRRt",
    "LabelDRRr",  "LabelDRRtnu", "LabelDRRrnu", "LabelDRRRatio"};

QLabel* readoutBox(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    // The style sheet keeps the boxes white with black text whatever panel colour Opcija puts into
    // the palette of Panel3.
    l->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));
    l->setMinimumHeight(20);
    return l;
}

QLabel* captionLabel(QWidget* parent, const QString& text, const QString& hint = {}) {
    auto* l = new QLabel(text, parent);
    // Rich text is needed for the superscript in the R<sup>2</sup> caption.
    l->setTextFormat(Qt::RichText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    if (!hint.isEmpty()) l->setToolTip(hint);
    return l;
}

std::span<const float> beatRR() {
    // Beats are indexed 0..BeatCount, hence the extra element. The clamp keeps a negative or too
    // large count from producing a bad span, which refers to the beat store itself and holds no
    // copy.
    const int32_t n = std::clamp(Beats().BeatCount, 0, kMaxBeatIndex) + 1;
    return {Beats().BeatRR.data(), static_cast<std::size_t>(n)};
}

void setPoints(Series& s, const TPoincarePoints& p) {
    s.setData(p.x, p.y);
}

// The chart draws a large cloud above its line series; the overlays must stay visible on it, so the
// shown line series are drawn again after the chart, in their order, colours and widths.
void drawLinesOnTop(QPainter& p, const platform::chart::Chart& c, const platform::chart::Mapping& m) {
    p.save();
    // Without the clip, lines reaching past the axis range, as they can with manual limits, would
    // be painted over titles and margins.
    p.setClipRect(QRectF(m.left, m.top, m.width, m.height));
    p.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < c.seriesCount(); ++i) {
        const Series& s = c.series(i);
        // A polyline needs two points, so shorter series are passed over together with hidden ones
        // and the point cloud.
        if (s.kind() != SeriesKind::Line || !s.isVisible() || s.count() < 2) continue;
        p.setPen(QPen(s.color(), s.penWidth()));
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(s.count()));
        for (std::size_t k = 0; k < s.count(); ++k)
            line.append(QPointF(m.xToPixel(s.x(k)), m.yToPixel(s.y(k))));
        p.drawPolyline(line);
    }
    p.restore();
}
} // namespace

void RegisterPoincareWindow() {
    RegisterWindowClass<TScatForm>(AnalysisKind::Poincare);
}

// The order matters. FormCreate comes last because it needs the chart, the buttons and the menu
// actions, and the overlay is set after EnableCrossHair so that it replaces the frame's own
// drawing.
TScatForm::TScatForm(TMainForm* owner, QWidget* parent) : TAnalysisForm(owner, scatConfig(), parent) {
    setObjectName("ScatForm");
    buildTools();
    buildContent();
    buildShowMenu();
    EnableCrossHair();
    // Replaces the frame's cross-hair drawing: the overlay lines first, the cross over them.
    Chart3->setOverlay([this](QPainter& p, const platform::chart::OverlayContext& ctx) {
        drawLinesOnTop(p, *Chart3, ctx.map);
        // CrossX is -1 while there is no cross to show. The onScreen test keeps the cross out of
        // drawings made for other targets.
        if (ctx.onScreen && CrossX != -1) DrawCross(p, ctx.map, CrossX, CrossY);
    });
    FormCreate();
}

void TScatForm::DrawCross(QPainter& p, const platform::chart::Mapping& m, int x, int y) {
    // The pen holds cursor colour XOR plot colour, so drawing it in XOR mode over the plot
    // background gives back the cursor colour: 0xFF0000 ^ 0xFFFFFF = 0x00FFFF, and 0x00FFFF ^
    // 0xFFFFFF = 0xFF0000. Over points or lines other colours result.
    platform::chart::Chart::setXorPen(p, OptionColor(Opt(56) ^ Opt(kOptScatPlotColor)), 1);
    p.drawLine(QPointF(x, m.top), QPointF(x, m.top + m.height));
    // The vertical line is drawn in every case, the horizontal one just when the cross option is
    // 1.
    if (CommonOptions[kCommonScatCross] == 1) p.drawLine(QPointF(m.left, y), QPointF(m.left + m.width, y));
}

// ---- Building -------------------------------------------------------------------------------------

void TScatForm::buildTools() {
    // After the five file buttons, before the navigation row.
    const std::tuple<const char*, const char*, const char*, void (TScatForm::*)()> toggles[] = {
        {"sbPikaPlot", "Pts", "Show Points", &TScatForm::sbPikaPlotClick},
        {"sbLinePlot", "Slope", "Show Slope", &TScatForm::sbLinePlotClick},
        {"sbSDA", "SD", "Show SD", &TScatForm::sbSDAClick},
        {"sbEll", "Ell", "Show Ellipse", &TScatForm::sbEllClick}};
    // Five buttons of 32 pixels plus margins put the first toggle at 172; the others follow at
    // 204, 236 and 268, and the label starts at 306.
    int x = 4 + 5 * 32 + 8;
    for (const auto& [name, glyph, hint, handler] : toggles) {
        QToolButton* b = addPanelButton(name, glyph, hint);
        b->setCheckable(true);
        b->move(x, 2);
        x += 32;
        // clicked is emitted for user clicks and not by setChecked, so NarisiGraf can set the
        // button state without calling this handler again.
        connect(b, &QToolButton::clicked, this, handler);
    }
    auto* label = new QLabel(QStringLiteral("Points Size:"), toolPanel());
    label->setObjectName("LabelPointsSize");
    label->adjustSize();
    label->move(x + 6, 17 - label->height() / 2);
    SpinEdit1 = new QSpinBox(toolPanel());
    SpinEdit1->setObjectName("SpinEdit1");
    SpinEdit1->setToolTip(QStringLiteral("Points Size"));
    SpinEdit1->setRange(1, 100);
    SpinEdit1->setValue(10);
    // The arrows only: no typing.
    if (auto* edit = SpinEdit1->findChild<QLineEdit*>()) edit->setReadOnly(true);
    SpinEdit1->setFixedWidth(52);
    SpinEdit1->move(label->x() + label->width() + 6, 17 - SpinEdit1->sizeHint().height() / 2);
    // Connected after the initial setValue. At this point Chart3 has not been built, and
    // SpinEdit1Change uses it.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TScatForm::SpinEdit1Change);
}

void TScatForm::buildShowMenu() {
    QMenu* show = menu("Show1");
    const std::tuple<const char*, const char*, void (TScatForm::*)()> items[] = {
        {"PikaPlot1", "Points", &TScatForm::PikaPlotClick},
        {"CrtaPlot1", "Slope", &TScatForm::CrtaPlotClick},
        {"SDA1", "SD", &TScatForm::SDAClick},
        {"Ellipse1", "Ellipse", &TScatForm::EllipseClick}};
    // The action names must match those in the flags table of NarisiGraf, which looks them up to
    // set the check marks. As with the buttons, triggered is not emitted by setChecked.
    for (const auto& [name, caption, handler] : items) {
        QAction* a = addAction(show, name, caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, handler);
    }
    show->addSeparator();
    QAction* grid = addAction(show, "Grid1", "Grid");
    grid->setCheckable(true);
    connect(grid, &QAction::triggered, this, &TScatForm::Grid1Click);
}

void TScatForm::buildContent() {
    QWidget* area = contentArea();
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    Panel4 = new QWidget(area);
    Panel4->setObjectName("Panel4");
    // Chart3 sits in no layout; the filter catches each resize of Panel4 so that Velikost can
    // place the chart by hand.
    Panel4->installEventFilter(this);
    // The stretch factor gives Panel4 the width left beside the results panel, whose width is
    // fixed.
    row->addWidget(Panel4, 1);
    Chart3 = new platform::chart::Chart(Panel4);
    Chart3->setObjectName("Chart3");
    Chart3->setLegendVisible(false);
    Chart3->setBackgroundColor(Qt::white);
    for (const auto& [name, kind] : kSeries)
        Chart3->addSeries(kind, name);
    // NafilajSerije and NarisiGraf find series by name and use the result unchecked, so the names
    // in kSeries have to stay in step with theirs.
    Chart3->findSeries("Series1")->setPointsVisible(true);

    Panel3 = new QFrame(area);
    Panel3->setObjectName("Panel3");
    static_cast<QFrame*>(Panel3)->setFrameShape(QFrame::Panel);
    static_cast<QFrame*>(Panel3)->setFrameShadow(QFrame::Raised);
    Panel3->setFixedWidth(kResultsPanelWidth);
    // Needed for the palette colour set in Opcija to be painted at all.
    Panel3->setAutoFillBackground(true);
    row->addWidget(Panel3);
    auto* col = new QVBoxLayout(Panel3);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(2);
    CheckSGAuto = new QCheckBox(QStringLiteral("Auto Scale"), Panel3);
    CheckSGAuto->setObjectName("CheckSGAuto");
    connect(CheckSGAuto, &QCheckBox::clicked, this, &TScatForm::CheckSGAutoClick);
    col->addWidget(CheckSGAuto);
    col->addSpacing(6);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 2; ++c) {
            const ReadoutCell& cell = kPanelRows[r][c];
            // Each table row takes two grid rows, caption above box: row 7 uses grid rows 14 and
            // 15.
            grid->addWidget(
                captionLabel(Panel3, QString::fromLatin1(cell.caption), QString::fromLatin1(cell.hint)),
                2 * r, c);
            Readouts[cell.index] = readoutBox(Panel3, kReadoutNames[cell.index]);
            grid->addWidget(Readouts[cell.index], 2 * r + 1, c);
        }
    col->addLayout(grid);
    col->addSpacing(12);
    auto* cursorTitle = new QLabel(QStringLiteral("Cursor Position"), Panel3);
    cursorTitle->setAlignment(Qt::AlignCenter);
    QFont f = cursorTitle->font();
    f.setBold(true);
    cursorTitle->setFont(f);
    col->addWidget(cursorTitle);
    auto* cursor = new QGridLayout;
    cursor->setHorizontalSpacing(6);
    cursor->setVerticalSpacing(0);
    cursor->addWidget(captionLabel(Panel3, QStringLiteral("RRn+1 (ms)")), 0, 0);
    cursor->addWidget(captionLabel(Panel3, QStringLiteral("RRn (ms)")), 0, 1);
    CursorY = readoutBox(Panel3, "LabelCursorY");
    CursorX = readoutBox(Panel3, "LabelCursorX");
    CursorY->setText(QStringLiteral("0"));
    CursorX->setText(QStringLiteral("0"));
    // The vertical coordinate RRn+1 stands in the left column and the horizontal one in the right,
    // so CursorY comes first.
    cursor->addWidget(CursorY, 1, 0);
    cursor->addWidget(CursorX, 1, 1);
    col->addLayout(cursor);
    col->addStretch(1);
}

bool TScatForm::eventFilter(QObject* watched, QEvent* event) {
    // The event is still handed to the base class afterwards, so the frame's own filtering goes on
    // working.
    if (watched == Panel4 && event->type() == QEvent::Resize) Velikost();
    return TAnalysisForm::eventFilter(watched, event);
}

// ---- Creation -------------------------------------------------------------------------------------

void TScatForm::FormCreate() {
    // 1.
    if (!AnalysisDone[adTimeDomainStats]) {
        platform::ui::BusyCursor busy;
        // Without statistics of the selection (too few beats, non-positive intervals) the
        // plot has nothing true to show either; the reason has been shown.
        if (!ComputeTimeDomainStats(ShowsNone)) {
            // Returning here skips the layout, the options and the series; created_ is not set.
            AnalysisDone[adPoincare] = false;
            return;
        }
    }
    // 2.
    LayOutFrame();
    Velikost();
    // 3.
    Opcija();
    // Everything starts hidden and NarisiGraf alone turns series on, so an analysis that fails
    // leaves an empty plot.
    for (std::size_t i = 0; i < Chart3->seriesCount(); ++i)
        Chart3->series(i).setVisible(false);
    // Has to precede NafilajSerije, which passes SelFirstBeat and SelLastBeat to the computation.
    FindSelectionBeats();
    NafilajSerije();
    if (!created_) return;
    NarisiGraf();
}

void TScatForm::Velikost() {
    // The plot stays square and as large as the client panel allows, centred in it.
    if (!Chart3) return;
    const int w = Panel4->width(), h = Panel4->height();
    // A panel of 700 by 500 gives a side of 492, placed at x = (700 - 492) / 2 = 104 and y = 4.
    // Below 68 pixels the side stays at 60 and the chart is cut off by the panel.
    const int side = std::max(60, std::min(w, h) - 8);
    Chart3->setGeometry(std::max(0, (w - side) / 2), 4, side, side);
}

// ---- Options --------------------------------------------------------------------------------------

bool TScatForm::withDuration() const {
    return ActualTime || Zoomed;
}

void TScatForm::Opcija() {
    // 1.
    TAnalysisForm::Opcija();
    // 2.
    platform::chart::Chart& c = *Chart3;
    c.leftAxis().setTitle("RRn+1 (ms)");
    c.bottomAxis().setTitle("RRn (ms)");
    c.setTitle("");
    // 3.
    const TScatRange range = MakeScatRange(SelStart, AnalysedEnd, RecordingStartTime, TimeAxisHMS);
    // Kept in members so that the export and the report title name the same range.
    ScatFromText = range.from;
    ScatToText = range.to;
    ScatDurationText = range.duration;
    // 4.
    ShowPoints = CommonOptions[92] == 1;
    // Options are turned into flags here; NarisiGraf writes them back the other way. A flag
    // changed without a following NarisiGraf would be lost at the next call of Opcija.
    ShowSlope = CommonOptions[93] == 1;
    ShowGrid = CommonOptions[kCommonScatGrid] == 1;
    ShowCross = CommonOptions[kCommonScatCross] == 1;
    ShowSD = CommonOptions[97] == 1;
    ShowEllipse = CommonOptions[98] == 1;
    action("Grid1")->setChecked(ShowGrid);
    // 5.
    Series& points = *c.findSeries("Series1");
    points.setPointColors(OptionColor(Opt(64)), OptionColor(Opt(kOptScatPointColor)));
    points.setColor(OptionColor(Opt(kOptScatPointColor)));
    for (const char* n : {"Series2", "Series10"})
        c.findSeries(n)->setColor(OptionColor(Opt(55)));
    c.findSeries("Series3")->setColor(OptionColor(Opt(65)));
    c.findSeries("Series4")->setColor(OptionColor(Opt(66)));
    for (const char* n : kEllipseSeries)
        c.findSeries(n)->setColor(OptionColor(Opt(68)));
    const QColor panel = OptionColor(Opt(52));
    // The current palette is copied and just its window colour replaced, which leaves the other
    // roles of the panel as they were.
    QPalette pal = Panel3->palette();
    pal.setColor(QPalette::Window, panel);
    Panel3->setPalette(pal);
    if (Opt(61) == 1)
        c.setBackgroundGradient(OptionColor(Opt(53)), panel,
                                static_cast<platform::chart::GradientDirection>(std::clamp(Opt(59), 0, 6)));
    else
        c.setBackgroundColor(panel);
    c.setPlotBackground(OptionColor(Opt(kOptScatPlotColor)), Opt(60) == 1);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        a->setGridColor(OptionColor(Opt(57)));
        a->setColor(OptionColor(Opt(58)));
        QFont tf;
        tf.setPointSize(10);
        a->setTitleFont(tf);
    }
    c.setTitleColor(OptionColor(Opt(63)));
    // 6.
    {
        // Sets the box from the option without its signals reaching anyone.
        const QSignalBlocker block(CheckSGAuto);
        CheckSGAuto->setChecked(AutoScale == 1);
    }
    // 7.
    const int slope = Opt(62) == 1 ? 2 : 1, sd = Opt(67) == 1 ? 2 : 1, ellipse = Opt(69) == 1 ? 2 : 1;
    // An option value of 1 selects a line width of 2, any other value a width of 1; the same holds
    // for the SD axes and the ellipse below.
    for (const char* n : {"Series2", "Series10"})
        c.findSeries(n)->setPenWidth(slope);
    for (const char* n : {"Series3", "Series4"})
        c.findSeries(n)->setPenWidth(sd);
    for (const char* n : kEllipseSeries)
        c.findSeries(n)->setPenWidth(ellipse);
    // 8.
    PointSize = std::clamp(CommonOptions[kCommonScatPointSize], 1, 100);
    {
        // setValue emits valueChanged when the number differs. Unblocked, it would run
        // SpinEdit1Change and with it NarisiGraf in the middle of loading the options.
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(PointSize);
    }
    // Set directly because the blocked signal does not pass the size on to the chart.
    points.setPointSize(PointSize);
}

// ---- The analysis ---------------------------------------------------------------------------------

void TScatForm::NafilajSerije() {
    TPoincareOutcome o;
    {
        // The inner scope ends the busy cursor before an error box can open.
        platform::ui::BusyCursor busy;
        o = ComputePoincare(beatRR(), SelFirstBeat, SelLastBeat, PoincareResults);
    }
    if (o.Error != TPoincareError::None) {
        // On failure no series or read-out is touched. FormCreate sees created_ as false and
        // returns without drawing, and the cleared AnalysisDone entry marks the results as not
        // available.
        created_ = false;
        AnalysisDone[adPoincare] = false;
        platform::ui::error(PoincareErrorText(o.Error) +
                            (o.Error == TPoincareError::NonPositiveRR ? NonPositiveRRPlace(SelFirstBeat, SelLastBeat) : std::string()));
        return;
    }
    platform::chart::Chart& c = *Chart3;
    // Series names and contents are tied together here alone: 1 is the cloud, 2 and 10 the slope
    // pair, 3 and 4 the SD axes, and 5, 7, 8 and 9 the arcs. The groups used for colours and
    // visibility rely on this assignment.
    setPoints(*c.findSeries("Series1"), o.Cloud);
    setPoints(*c.findSeries("Series2"), o.Lines.identity);
    setPoints(*c.findSeries("Series3"), o.Lines.sd1Axis);
    setPoints(*c.findSeries("Series4"), o.Lines.sd2Axis);
    setPoints(*c.findSeries("Series10"), o.Lines.minorAxis);
    setPoints(*c.findSeries("Series8"), o.Ellipse.upperFalling);
    setPoints(*c.findSeries("Series5"), o.Ellipse.upperRising);
    setPoints(*c.findSeries("Series7"), o.Ellipse.lowerRising);
    setPoints(*c.findSeries("Series9"), o.Ellipse.lowerFalling);
    const auto texts = ScatReadoutTexts(PoincareResults, o.Readouts, DecimalsExtended);
    for (int k = 0; k < kScatReadouts; ++k)
        Readouts[k]->setText(fromAnsi(texts[k]));
    // Set at the very end, once series and read-outs are complete.
    created_ = true;
    AnalysisDone[adPoincare] = true;
}

// ---- Drawing state --------------------------------------------------------------------------------

void TScatForm::NarisiGraf() {
    // 1.
    const std::tuple<bool, int, const char*, const char*> flags[] = {
        {ShowPoints, 92, "sbPikaPlot", "PikaPlot1"},
        {ShowSlope, 93, "sbLinePlot", "CrtaPlot1"},
        {ShowSD, 97, "sbSDA", "SDA1"},
        {ShowEllipse, 98, "sbEll", "Ellipse1"}};
    // Each flag goes to its option, its button and its menu item in one pass, so the three agree
    // whichever control was used.
    for (const auto& [on, option, buttonName, actionName] : flags) {
        CommonOptions[option] = on ? 1 : 0;
        button(buttonName)->setChecked(on);
        action(actionName)->setChecked(on);
    }
    platform::chart::Chart& c = *Chart3;
    CommonOptions[kCommonScatGrid] = ShowGrid ? 1 : 0;
    c.leftAxis().setGridVisible(ShowGrid);
    c.bottomAxis().setGridVisible(ShowGrid);
    action("Grid1")->setChecked(ShowGrid);
    CommonOptions[kCommonScatCross] = ShowCross ? 1 : 0;

    // 2. The same range on both axes.
    double lo = 0, hi = 0;
    if (AutoScale == 1) {
        const Series& points = *c.findSeries("Series1");
        // The margin is a twentieth on each side, the upper one measured from the already lowered
        // bottom: values from 600 to 1000 give lo = 600 - 20 = 580 and hi = 1000 + 420 / 20 =
        // 1021.
        const double mn = points.minY(), mx = points.maxY();
        lo = mn - (mx - mn) / 20;
        hi = mx + (mx - lo) / 20;
    } else {
        lo = RRScaleMin;
        hi = RRScaleMax;
    }
    // A single drawn value or unset manual limits would give the axes no extent.
    if (!(hi > lo)) hi = lo + 1;
    // A tenth of the range in whole milliseconds: 580 to 1021 gives 44.1 and so 44. A range of 5
    // or less rounds to 0.
    const double increment = std::nearbyint((hi - lo) / 10);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        // Both axes get identical limits and the chart is square, so the identity line runs at 45
        // degrees.
        a->setRange(lo, hi);
        a->setIncrement(increment > 0 ? increment : 0);
    }

    // 3.
    c.findSeries("Series1")->setVisible(ShowPoints);
    for (const char* n : {"Series2", "Series10"})
        c.findSeries(n)->setVisible(ShowSlope);
    for (const char* n : {"Series3", "Series4"})
        c.findSeries(n)->setVisible(ShowSD);
    for (const char* n : kEllipseSeries)
        c.findSeries(n)->setVisible(ShowEllipse);
}

// ---- Display commands -----------------------------------------------------------------------------

void TScatForm::sbPikaPlotClick() {
    // The click has already switched the checkable button, so its state is the new value of the
    // flag.
    ShowPoints = button("sbPikaPlot")->isChecked();
    NarisiGraf();
}
void TScatForm::sbLinePlotClick() {
    ShowSlope = button("sbLinePlot")->isChecked();
    NarisiGraf();
}
void TScatForm::sbSDAClick() {
    ShowSD = button("sbSDA")->isChecked();
    action("SDA1")->setChecked(ShowSD);
    NarisiGraf();
}
void TScatForm::sbEllClick() {
    ShowEllipse = button("sbEll")->isChecked();
    action("Ellipse1")->setChecked(ShowEllipse);
    NarisiGraf();
}

void TScatForm::PikaPlotClick() {
    // The menu handler flips the flag instead of reading the action; NarisiGraf then sets the
    // check mark from the flag, so the two cannot drift apart.
    ShowPoints = !ShowPoints;
    NarisiGraf();
}
void TScatForm::CrtaPlotClick() {
    ShowSlope = !ShowSlope;
    NarisiGraf();
}
void TScatForm::SDAClick() {
    ShowSD = !ShowSD;
    NarisiGraf();
}
void TScatForm::EllipseClick() {
    ShowEllipse = !ShowEllipse;
    NarisiGraf();
}
void TScatForm::Grid1Click() {
    ShowGrid = !ShowGrid;
    CommonOptions[kCommonScatGrid] = ShowGrid ? 1 : 0;
    action("Grid1")->setChecked(ShowGrid);
    NarisiGraf();
}

void TScatForm::SpinEdit1Change() {
    PointSize = SpinEdit1->value();
    // Stored at once, so the next Opcija reads the size the user chose.
    CommonOptions[kCommonScatPointSize] = PointSize;
    Chart3->findSeries("Series1")->setPointSize(PointSize);
    NarisiGraf();
}

void TScatForm::CheckSGAutoClick() {
    // NarisiGraf is enough here: changing the scaling moves the axes, while the series and results
    // stay valid.
    AutoScale = CheckSGAuto->isChecked() ? 1 : 0;
    NarisiGraf();
}

void TScatForm::CrossReadout(const std::string& x, const std::string& y) {
    CursorX->setText(fromAnsi(x));
    CursorY->setText(fromAnsi(y));
}

// ---- Export ---------------------------------------------------------------------------------------

void TScatForm::FileSaveAsItemClick() {
    // The stored type is clamped to the three filters before it preselects one, and the filter
    // actually chosen is stored for the next export.
    ExportText(ScatExportFilters(), std::clamp(CommonOptions[kCommonScatExportType], 1, 3),
               [&](int filterIndex) {
                   Chart3->update();
                   const int type = std::clamp(filterIndex, 1, 3);
                   CommonOptions[kCommonScatExportType] = type;
                   TScatExportInput in;
                   in.results = &PoincareResults;
                   in.dataFileName = DataFileName;
                   in.range = {ScatFromText, ScatToText, ScatDurationText};
                   in.withDuration = withDuration();
                   in.decimals = DecimalsExtended;
                   // A view of the beat store, so the export text has to be built before the beats
                   // change; that happens in this same call.
                   in.rr = beatRR();
                   in.first = SelFirstBeat;
                   in.end = SelLastBeat;
                   return MakeScatExport(type, in);
               });
}

// ---- Report ---------------------------------------------------------------------------------------

rep::Report TScatForm::CreateReportLayout(rep::PaperSize paper) {
    // Any paper other than A4 gets the Letter form.
    return paper == rep::PaperSize::A4 ? TScatQRForm::Create() : TScatQRLForm::Create();
}

void TScatForm::FillReport(rep::Report& r) {
    // Each item is looked up by name and passed over when the layout does not have it.
    if (auto* plot = r.tryFind<rep::Chart>("QRChart2"))
        CopyChartSeries(*plot, *Chart3, [](platform::chart::Chart& copy) {
            // The overlay uses the copy and not Chart3, so the lines follow the report chart's own
            // series and mapping. It holds a reference, so the copy must stay at its address for
            // as long as the overlay is used.
            copy.setOverlay([&copy](QPainter& p, const platform::chart::OverlayContext& ctx) {
                drawLinesOnTop(p, copy, ctx.map);
            });
        });
    if (auto* l = r.tryFind<rep::Label>("QRLabelTitle"))
        l->text = ScatRangeText({ScatFromText, ScatToText, ScatDurationText}, withDuration());
    const auto columns = ScatReportColumns(PoincareResults, DecimalsExtended);
    const char sep = SystemDecimalSeparator(); // reports write numbers in the user's notation
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        if (auto* m = r.tryFind<rep::Memo>("QRMemoCap" + n)) m->lines = columns[k].captions;
        if (auto* m = r.tryFind<rep::Memo>("QRMemoVal" + n)) {
            m->lines = columns[k].values;
            // The values are converted one by one, and the captions are left alone because they
            // carry no numbers in need of a separator.
            for (std::string& v : m->lines) v = InNotation(v, sep);
        }
    }
}

} // namespace tavrin
