#include "analysis/timedomain/Trend.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/Notation.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Services.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/timedomain/TrendQR.h"
#include "platform/chart/Chart.h"
#include "platform/report/Preview.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace rep = platform::report;
using platform::chart::MarkerShape;
using platform::chart::SeriesKind;
using platform::ui::fromAnsi;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonTrendWhole = 48;
constexpr int kCommonTrendSegmented = 49;
constexpr int kCommonTrendSource = 50;
constexpr int kCommonTrendMarks = 51;
constexpr int kCommonTrendGrid = 52;
constexpr int kCommonTrendZoomed = 53;
constexpr int kOptTrendBackColor = 118;

TFrameConfig trendConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::Trend;
    c.caption = "Trend";
    c.reportTitle = "TREND ANALYSIS";
    c.preferencesPage = 7;
    c.hasGraph = true;
    c.previewBusy = &PreviewBusyTrend;
    return c;
}

constexpr int kButton = 30;
// Height of the segment marks: above any value axis.
constexpr double kMarkHeight = 10000;

// Buttons that measurement mode disables, besides the menus and About.
const char* const kMeasureDisabled[] = {
    "SbExit",  "SbSaveAs",  "sbPrint", "SbPreview",    "SbOpen",   "sbCel",   "sbZoomed",    "sbSeg",
    "sbTimeD", "sbShowSeg", "sbTD",    "SbStatistics", "sbEBars",  "SbTrend", "sbhistogram", "sbScat",
    "sbCZF",   "sbLomb",    "SbAR",    "sbFFT",        "sbHRVres", "sbRR",    "sbHR"};

QLabel* readout(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(104);
    l->setFixedHeight(21);
    return l;
}

QLabel* caption(QWidget* parent, const QString& text, const QColor& color) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::RichText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFont sized(QFont f, double points) {
    f.setPointSizeF(points);
    return f;
}
} // namespace

TTrendForm::TTrendForm(TMainForm* owner, QWidget* parent) : TAnalysisForm(owner, trendConfig(), parent) {
    setObjectName("TrendForm");
    buildChart();
    buildPanel();
    auto* row = new QHBoxLayout(contentArea());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(ChartTrend, 1);
    row->addWidget(Panel3);
    buildToolButtons();
    buildShowMenu();
    // Print makes the first page and the continuation pages.
    disconnect(button("sbPrint"), &QToolButton::clicked, this, nullptr);
    connect(button("sbPrint"), &QToolButton::clicked, this, &TTrendForm::SbPrintClick);
    disconnect(action("Print1"), &QAction::triggered, this, nullptr);
    connect(action("Print1"), &QAction::triggered, this, &TTrendForm::SbPrintClick);
    FormCreate();
}

void TTrendForm::buildChart() {
    ChartTrend = new platform::chart::Chart(contentArea());
    ChartTrend->setObjectName("ChartTrend");
    ChartTrend->setLegendVisible(true);
    QFont tf = ChartTrend->font();
    tf.setPixelSize(17);
    ChartTrend->setTitleFont(tf);
    // Drawing order: marks behind the source lines, trends on top.
    Series7 = &ChartTrend->addSeries(SeriesKind::Volume, "Series7");
    Series7->setShowInLegend(false);
    Series7->setColor(Qt::gray);
    Series4 = &ChartTrend->addSeries(SeriesKind::FastLine, "Series4");
    Series4->setTitle("Source                 ");
    Series4->setColor(Qt::red);
    Series5 = &ChartTrend->addSeries(SeriesKind::FastLine, "Series5");
    Series5->setTitle("Source                 ");
    Series5->setColor(Qt::red);
    Series3 = &ChartTrend->addSeries(SeriesKind::Line, "Series3");
    Series3->setTitle("All Data                ");
    Series3->setColor(Qt::yellow);
    Series3->setPointsVisible(true);
    Series3->setPointSize(3);
    Series3->setPointShape(MarkerShape::Square);
    Series6 = &ChartTrend->addSeries(SeriesKind::Line, "Series6");
    Series6->setTitle("Zoomed Data    ");
    Series6->setColor(Qt::white);
    Series6->setPointsVisible(true);
    Series6->setPointShape(MarkerShape::Circle);
    Series6->setPointSize(4);
    Series2 = &ChartTrend->addSeries(SeriesKind::Line, "Series2");
    Series2->setTitle("Segm. Data        ");
    Series2->setColor(Qt::green);
    Series2->setPointsVisible(true);
    Series2->setPointShape(MarkerShape::Square);
    Series2->setPointSize(3);
    // Holds the measurement points for the read-out; its pointer is never drawn.
    Series1 = &ChartTrend->addSeries(SeriesKind::Point, "Series1");
    Series1->setShowInLegend(false);
    Series1->setVisible(false);
    ChartTrend->setOverlay(
        [this](QPainter& p, const platform::chart::OverlayContext& ctx) { Series1AfterDrawValues(p, ctx); });
    connect(ChartTrend, &platform::chart::Chart::mouseMoved, this, &TTrendForm::Chart1MouseMove);
}

void TTrendForm::buildPanel() {
    Panel3 = new QFrame(contentArea());
    Panel3->setObjectName("Panel3");
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setFixedWidth(230);
    auto* col = new QVBoxLayout(Panel3);
    col->setContentsMargins(8, 10, 8, 10);
    col->setSpacing(4);
    const QString r2 = QStringLiteral("R<sup>2</sup>");

    auto group = [&](const QColor& color, std::vector<std::pair<QString, QLabel**>> rows,
                     std::vector<QLabel*>* captions, const char* const names[]) {
        auto* g = new QGridLayout;
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        int i = 0;
        for (auto& [text, target] : rows) {
            QLabel* c = caption(Panel3, text, color);
            if (captions) captions->push_back(c);
            *target = readout(Panel3, names[i]);
            g->addWidget(c, i, 0);
            g->addWidget(*target, i, 2);
            ++i;
        }
        col->addLayout(g);
        col->addSpacing(14);
        return g;
    };
    const char* const whole[] = {"LabelAA", "LabelBB", "LabelRR", "LabelSS"};
    group(QColor(0, 0x80, 0),
          {{"Coef. A", &LabelAA}, {"Coef. B", &LabelBB}, {r2, &LabelRR}, {"SEE", &LabelSS}}, nullptr, whole);
    const char* const zoomed[] = {"LabelAZ", "LabelBZ", "LabelRZ", "LabelSZ"};
    group(QColor(0, 0x80, 0x80),
          {{"Coef. A (zoomed)", &LabelAZ},
           {"Coef. B (zoomed)", &LabelBZ},
           {QStringLiteral("R<sup>2</sup>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;(zoomed)"), &LabelRZ},
           {"SEE (zoomed)", &LabelSZ}},
          &selectionCaptions_, zoomed);
    const char* const measure[] = {"LabelTime", "LabelA", "LabelB", "LabelR", "LabelS"};
    QGridLayout* g = group(
        QColor(0, 0, 0xFF),
        {{"Time", &LabelTime}, {"Coef. A", &LabelA}, {"Coef. B", &LabelB}, {r2, &LabelR}, {"SEE", &LabelS}},
        &measurementCaptions_, measure);
    // The segment number beside the time.
    LabelNear = new QLabel(Panel3);
    LabelNear->setObjectName("LabelNear");
    LabelNear->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = LabelNear->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    LabelNear->setPalette(p);
    QFont f = LabelNear->font();
    f.setBold(true);
    LabelNear->setFont(f);
    g->addWidget(LabelNear, 0, 1);

    CheckYAuto = new QCheckBox(QStringLiteral("Y AutoScale"), Panel3);
    CheckYAuto->setObjectName("CheckYAuto");
    CheckYAuto->setToolTip(QStringLiteral("Y Axis Autoscale"));
    connect(CheckYAuto, &QCheckBox::clicked, this, &TTrendForm::CheckYAutoClick);
    col->addWidget(CheckYAuto);
    col->addStretch(1);
}

void TTrendForm::buildToolButtons() {
    struct Own {
        const char* name;
        const char* glyph;
        const char* hint;
        void (TTrendForm::*handler)();
    };
    const Own own[] = {{"sbCel", "Whole", "Trend of Whole File", &TTrendForm::sbCelClick},
                       {"sbZoomed", "Zoom", "Trend of Zoomed File", &TTrendForm::sbZoomedClick},
                       {"sbSeg", "Segm", "Trend of Segments", &TTrendForm::sbSegClick},
                       {"sbTimeD", "Tach", "Tachogram", &TTrendForm::sbTimeDClick},
                       {"sbShowSeg", "TSeg", "Show Time Segments", &TTrendForm::sbShowSegClick},
                       {"sbValues", "Meas", "Measurement", &TTrendForm::sbValuesClick}};
    // After Exit, Open, Save As, Print and Print Preview.
    int x = 4 + 5 * (kButton + 2) + 10;
    for (const Own& o : own) {
        QToolButton* b = addPanelButton(o.name, o.glyph, o.hint);
        b->setCheckable(true);
        b->move(x, 2);
        x += kButton + 2;
        connect(b, &QToolButton::clicked, this, o.handler);
    }
    // The form places RR and HR after them; outside the long-term edition they move beside the
    // navigation row.
    x += 10;
    for (const auto& [name, text, hint] :
         {std::tuple{"sbRR", "RR", "RR Intervals"}, std::tuple{"sbHR", "HR", "Heart Rate"}}) {
        QToolButton* b = addPanelButton(name, text, hint);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->move(x, 2);
        x += kButton + 2;
        connect(b, &QToolButton::clicked, this, &TTrendForm::sbRRClick);
    }
}

void TTrendForm::buildShowMenu() {
    QMenu* show = menu("Show1");
    auto item = [&](const char* name, const char* text, void (TTrendForm::*handler)()) {
        QAction* a = show->addAction(QString::fromLatin1(text));
        a->setObjectName(name);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    Trend1 = item("Trend1", "&Trend (Whole File)", &TTrendForm::Trend1Click);
    Trend2 = item("Trend2", "T&rend (Zoomed File)", &TTrendForm::Trend2Click);
    SegmentedTrend1 = item("SegmentedTrend1", "&Segmented Trend", &TTrendForm::SegmentedTrend1Click);
    TimeDiagram1 = item("TimeDiagram1", "T&achogram", &TTrendForm::TimeDiagram1Click);
    Segments1 = item("Segments1", "Time Seg&ments", &TTrendForm::Segments1Click);
    show->addSeparator();
    Grid1 = item("Grid1", "&Grid", &TTrendForm::Grid1Click);

    PrinterSetup1 = menu("File1")->addAction(QStringLiteral("P&rinter Setup"));
    PrinterSetup1->setObjectName("PrinterSetup1");
    PrinterSetup1->setVisible(false);
    connect(PrinterSetup1, &QAction::triggered, this, &TTrendForm::PrinterSetup1Click);
}

void TTrendForm::PlaceButtons() {
    TAnalysisForm::PlaceButtons();
    QToolButton* rr = button("sbRR");
    QToolButton* hr = button("sbHR");
    if (!rr || !hr || LongTerm != 0) return;
    const int w = rr->width();
    rr->move(NavButtonsLeft - 2 * w - 5, 2);
    hr->move(NavButtonsLeft - w - 5, 2);
}

// ---- Creation -------------------------------------------------------------------------------------

void TTrendForm::FormCreate() {
    creating_ = true;
    // 1.
    TrendMeasureMode = false;
    for (QLabel* c : measurementCaptions_)
        c->setEnabled(false);
    LabelNear->setEnabled(false);
    for (QLabel* l : {LabelTime, LabelA, LabelB, LabelR, LabelS})
        l->hide();
    // 2.
    LayOutFrame();
    for (const char* n : {"SaveBMP1", "CopyClipboard1", "PrintSlide1"})
        action(n)->setEnabled(true);
    // 3.
    button("sbRR")->setChecked(RriHrMode == 1);
    button("sbHR")->setChecked(RriHrMode == 2);
    CheckYAuto->setChecked(AutoScale == 1);
    button("sbValues")->setChecked(false);
    // 4.
    created_ = DefinirajSerije();
    Opcija();
    NarisiTrend();
    creating_ = false;
}

// ---- Options --------------------------------------------------------------------------------------

void TTrendForm::applyLeftAxis(double lo, double hi) {
    const double increment = std::nearbyint((hi - lo) / 10);
    // Unset or equal limits would give the axis no extent.
    if (!(hi > lo)) hi = lo + 1;
    ChartTrend->leftAxis().setRange(lo, hi);
    ChartTrend->leftAxis().setIncrement(increment > 0 ? increment : 0);
}

void TTrendForm::Opcija() {
    // 1.
    TrendCurveKind = 1;
    TAnalysisForm::Opcija();
    platform::chart::Chart& c = *ChartTrend;
    // 2. The manual limits are those of the value shown.
    const bool heartRate = RriHrMode == 2;
    ScaleMax = heartRate ? HRScaleMax : RRScaleMax;
    ScaleMin = heartRate ? HRScaleMin : RRScaleMin;
    if (AutoScale == 1) {
        // Limits no tachogram has found yet come from the source line shown.
        if (!(AutoScaleMax > AutoScaleMin)) {
            const platform::chart::Series& source = heartRate ? *Series5 : *Series4;
            AutoScaleMin = source.minY();
            AutoScaleMax = source.maxY();
        }
        applyLeftAxis(AutoScaleMin, AutoScaleMax);
    } else {
        applyLeftAxis(ScaleMin, ScaleMax);
    }
    c.leftAxis().setTitle(SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")");
    // 3.
    double v0 = ViewStart, v1 = ViewEnd;
    if (!(v1 > v0)) v0 = 0, v1 = std::max(RecordEnd, 1.0);
    c.bottomAxis().setDateTime(TimeAxisHMS, "h:n:ss");
    c.bottomAxis().setRange(AxisX(v0, RecordingStartTime, TimeAxisHMS),
                            AxisX(v1, RecordingStartTime, TimeAxisHMS));
    c.bottomAxis().setTitle(CommonOptions[102] != 0 ? "Time (h:m:s)" : "Time (s)");
    // 4.
    const TTrendRange range = MakeTrendRange(SelStart, SelEnd, RecordingStartTime, TimeAxisHMS);
    TrendFromText = range.from;
    TrendToText = range.to;
    TrendDurationText = range.duration;
    // 5.
    const std::vector<std::string> title = MakeTrendTitleLines(range, ActualTime || Zoomed, TrendCurveKind);
    // Two lines: the chart title is rich text.
    c.setTitle(title[0] + "<br>" + title[1]);
    // 6.
    TrendShowWhole = CommonOptions[kCommonTrendWhole] == 1;
    TrendShowZoomed = CommonOptions[kCommonTrendZoomed] == 1;
    TrendShowSegmented = CommonOptions[kCommonTrendSegmented] == 1;
    TrendShowSource = CommonOptions[kCommonTrendSource] == 1;
    TrendShowMarks = CommonOptions[kCommonTrendMarks] == 1;
    TrendShowGrid = CommonOptions[kCommonTrendGrid] == 1;
    button("sbCel")->setChecked(TrendShowWhole);
    Trend1->setChecked(TrendShowWhole);
    button("sbZoomed")->setChecked(TrendShowZoomed);
    Trend2->setChecked(TrendShowZoomed);
    button("sbSeg")->setChecked(TrendShowSegmented);
    SegmentedTrend1->setChecked(TrendShowSegmented);
    button("sbTimeD")->setChecked(TrendShowSource);
    TimeDiagram1->setChecked(TrendShowSource);
    button("sbShowSeg")->setChecked(TrendShowMarks);
    Segments1->setChecked(TrendShowMarks);
    Grid1->setChecked(TrendShowGrid);
    c.leftAxis().setGridVisible(TrendShowGrid);
    c.bottomAxis().setGridVisible(TrendShowGrid);
    // 7.
    c.setPlotBackground(OptionColor(Opt(117)), Opt(129) == 1);
    if (Opt(130) == 1)
        c.setBackgroundGradient(OptionColor(Opt(119)), OptionColor(Opt(kOptTrendBackColor)),
                                static_cast<platform::chart::GradientDirection>(std::clamp(Opt(128), 0, 6)));
    else
        c.setBackgroundColor(OptionColor(Opt(kOptTrendBackColor)));
    auto paint = [](platform::chart::Series* s, int option) {
        const QColor col = OptionColor(Opt(option));
        s->setColor(col);
        s->setPointColors(col.darker(150), col);
    };
    paint(Series3, 120);
    paint(Series2, 121);
    paint(Series4, 122);
    paint(Series5, 122);
    paint(Series7, 123);
    paint(Series6, 140);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        a->setGridColor(OptionColor(Opt(125)));
        a->setColor(OptionColor(Opt(126)));
        a->setTitleFont(sized(c.font(), 10));
    }
    c.setTitleColor(OptionColor(Opt(127)));
    TrendLineWidth = Opt(131) == 1 ? 2 : 1;
    for (platform::chart::Series* s : {Series2, Series3, Series6})
        s->setPenWidth(TrendLineWidth);
    // 8.
    const bool zoomedOrPaging = Zoomed || PagingOn;
    Trend2->setEnabled(zoomedOrPaging);
    button("sbZoomed")->setEnabled(zoomedOrPaging);
    for (QLabel* l : selectionCaptions_)
        l->setEnabled(zoomedOrPaging);
    for (QLabel* l : {LabelAZ, LabelBZ, LabelRZ, LabelSZ})
        l->setVisible(zoomedOrPaging);
    button("sbSeg")->setEnabled(!PagingOn);
    button("sbValues")->setEnabled(!PagingOn);
    c.refresh();
}

// ---- Computing and drawing ------------------------------------------------------------------------

bool TTrendForm::DefinirajSerije() {
    platform::ui::BusyCursor busy;
    // 1.
    for (platform::chart::Series* s : {Series1, Series2, Series3, Series4, Series5, Series6, Series7})
        s->clear();
    // 2. Source lines: sample i at (i + 1) * ResampleStep.
    const TResampledSeries& rs = Resampled();
    const int n = std::max(0, rs.ResampledCount);
    std::vector<double> rr(n), hr(n);
    for (int i = 0; i < n; ++i) {
        rr[i] = rs.ResampledRR[i];
        hr[i] = rs.ResampledRR[i] > 0 ? 60000.0 / rs.ResampledRR[i] : 0.0;
    }
    const double x0 = AxisX(ResampleStep, RecordingStartTime, TimeAxisHMS);
    const double dx = TimeAxisHMS ? ResampleStep / 86400.0 : ResampleStep;
    Series4->setY(std::move(rr), x0, dx);
    Series5->setY(std::move(hr), x0, dx);
    // 3.-5., 7.-9.
    const TTrendError e = ComputeTrend();
    if (e != TTrendError::None) platform::ui::error(TrendErrorText(e) + NonPositiveRRPlace(0, Beats().BeatCount));
    const bool ok = e == TTrendError::None;
    // 6. Segment marks from the record start to its end.
    std::vector<double> mx, my;
    for (int64_t k = 0;; ++k) {
        const double t = static_cast<double>(k) * SegmentLength;
        if (k > 0 && (SegmentLength <= 0 || t > RecordEnd)) break;
        mx.push_back(AxisX(t, RecordingStartTime, TimeAxisHMS));
        my.push_back(kMarkHeight);
    }
    Series7->setData(std::move(mx), std::move(my));
    return ok;
}

void TTrendForm::fillReadouts(QLabel* a, QLabel* b, QLabel* r, QLabel* s, const TTrendFit& fit) const {
    a->setText(fromAnsi(TrendValueText(fit.A, DecimalsExtended)));
    b->setText(fromAnsi(TrendValueText(fit.B, DecimalsExtended)));
    r->setText(fromAnsi(TrendValueText(fit.R2, DecimalsExtended)));
    s->setText(fromAnsi(TrendValueText(fit.SEE, DecimalsExtended)));
}

void TTrendForm::NarisiTrend() {
    platform::ui::BusyCursor busy;
    platform::chart::Chart& c = *ChartTrend;
    // 1.
    c.leftAxis().setGridVisible(TrendShowGrid);
    c.bottomAxis().setGridVisible(TrendShowGrid);
    Grid1->setChecked(TrendShowGrid);
    // 2.
    CommonOptions[kCommonTrendWhole] = TrendShowWhole ? 1 : 0;
    CommonOptions[kCommonTrendZoomed] = TrendShowZoomed ? 1 : 0;
    CommonOptions[kCommonTrendSegmented] = TrendShowSegmented ? 1 : 0;
    CommonOptions[kCommonTrendSource] = TrendShowSource ? 1 : 0;
    CommonOptions[kCommonTrendMarks] = TrendShowMarks ? 1 : 0;
    const int kind = std::clamp<int>(TrendCurveKind, 1, 4);
    auto x = [](double t) { return AxisX(t, RecordingStartTime, TimeAxisHMS); };
    auto line = [](const TTrendFit& f) { return std::isfinite(f.A) && std::isfinite(f.B); };
    // 3. Whole record.
    const TTrendFit whole = TrendSlot(1, kind);
    fillReadouts(LabelAA, LabelBB, LabelRR, LabelSS, whole);
    if (line(whole))
        Series3->setData(std::vector<double>{x(0), x(RecordEnd)},
                         std::vector<double>{whole.A, whole.A + whole.B * RecordEnd});
    else
        Series3->clear();
    // 4. Selection, from its first to its last beat.
    const TTrendFit sel = TrendSlot(2, kind);
    fillReadouts(LabelAZ, LabelBZ, LabelRZ, LabelSZ, sel);
    const TBeatSeries& beats = Beats();
    const bool selBeats = SelFirstBeat >= 0 && SelLastBeat <= beats.BeatCount && SelFirstBeat <= SelLastBeat;
    if (line(sel) && selBeats) {
        const double t1 = beats.BeatTime[SelFirstBeat], t2 = beats.BeatTime[SelLastBeat];
        Series6->setData(std::vector<double>{x(t1), x(t2)},
                         std::vector<double>{sel.A + sel.B * t1, sel.A + sel.B * t2});
    } else {
        Series6->clear();
    }
    // 5. Segments: one line series, neighbours joined by a step at their common boundary.
    const double L = SegmentLength;
    std::vector<double> sx, sy, mx, my;
    measureSegments_.clear();
    for (int32_t n = TrendFirstSegment; n < TrendFirstSegment + TrendSegmentCount; ++n) {
        const TTrendFit f = TrendSlot(n + 3, kind);
        if (!line(f)) continue;
        for (const double t : {n * L, (n + 1) * L}) {
            sx.push_back(x(t));
            sy.push_back(f.A + f.B * t);
        }
        // 7. The middle of each segment on its line.
        if (TrendMeasureMode) {
            const double m = n * L + L / 2;
            mx.push_back(x(m));
            my.push_back(f.A + f.B * m);
            measureSegments_.push_back(n);
        }
    }
    Series2->setData(std::move(sx), std::move(sy));
    Series1->setData(std::move(mx), std::move(my));
    if (!TrendMeasureMode) NearestPointIndex = -1;
    // 6.
    Series2->setVisible(TrendShowSegmented && !PagingOn);
    Series3->setVisible(TrendShowWhole);
    Series6->setVisible(TrendShowZoomed && (Zoomed || PagingOn));
    Series7->setVisible(TrendShowMarks);
    Series4->setVisible(TrendShowSource && RriHrMode == 1);
    Series5->setVisible(TrendShowSource && RriHrMode == 2);
    c.refresh();
}

void TTrendForm::Series1AfterDrawValues(QPainter& p, const platform::chart::OverlayContext& ctx) const {
    if (!ctx.onScreen || NearestPointIndex < 0 ||
        static_cast<std::size_t>(NearestPointIndex) >= Series1->count())
        return;
    const double px = ctx.map.xToPixel(Series1->x(NearestPointIndex));
    const double py = ctx.map.yToPixel(Series1->y(NearestPointIndex));
    const QColor color = OptionColor(Opt(124));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 1, Qt::DotLine));
    p.drawEllipse(QRectF(px - 20, py - 20, 40, 40));
    p.setPen(QPen(color, 1, Qt::SolidLine));
    p.drawLine(QPointF(LastMousePos), QPointF(px, py));
    p.restore();
}

// ---- Display commands -----------------------------------------------------------------------------

void TTrendForm::setDisplayFlag(bool& flag, const char* buttonName, QAction* item, bool value) {
    flag = value;
    button(buttonName)->setChecked(value);
    item->setChecked(value);
    NarisiTrend();
}

void TTrendForm::sbCelClick() {
    setDisplayFlag(TrendShowWhole, "sbCel", Trend1, button("sbCel")->isChecked());
}
void TTrendForm::sbZoomedClick() {
    setDisplayFlag(TrendShowZoomed, "sbZoomed", Trend2, button("sbZoomed")->isChecked());
}
void TTrendForm::sbSegClick() {
    setDisplayFlag(TrendShowSegmented, "sbSeg", SegmentedTrend1, button("sbSeg")->isChecked());
}
void TTrendForm::sbTimeDClick() {
    setDisplayFlag(TrendShowSource, "sbTimeD", TimeDiagram1, button("sbTimeD")->isChecked());
}
void TTrendForm::sbShowSegClick() {
    setDisplayFlag(TrendShowMarks, "sbShowSeg", Segments1, button("sbShowSeg")->isChecked());
}

void TTrendForm::Trend1Click() {
    setDisplayFlag(TrendShowWhole, "sbCel", Trend1, !TrendShowWhole);
}
void TTrendForm::Trend2Click() {
    setDisplayFlag(TrendShowZoomed, "sbZoomed", Trend2, !TrendShowZoomed);
}
void TTrendForm::SegmentedTrend1Click() {
    setDisplayFlag(TrendShowSegmented, "sbSeg", SegmentedTrend1, !TrendShowSegmented);
}
void TTrendForm::TimeDiagram1Click() {
    setDisplayFlag(TrendShowSource, "sbTimeD", TimeDiagram1, !TrendShowSource);
}
void TTrendForm::Segments1Click() {
    setDisplayFlag(TrendShowMarks, "sbShowSeg", Segments1, !TrendShowMarks);
}

void TTrendForm::Grid1Click() {
    TrendShowGrid = !TrendShowGrid;
    CommonOptions[kCommonTrendGrid] = TrendShowGrid ? 1 : 0;
    NarisiTrend();
}

void TTrendForm::PrinterSetup1Click() {
    // The item stays hidden: the report preview chooses the printer.
    ChartTrend->update();
}

// ---- Measurement ----------------------------------------------------------------------------------

void TTrendForm::sbValuesClick() {
    // 1.
    TrendMeasureMode = button("sbValues")->isChecked();
    const bool on = TrendMeasureMode;
    // 2.
    for (const char* n : kMeasureDisabled)
        if (hasButton(n)) button(n)->setEnabled(!on);
    GreyUnregisteredCommands();
    for (const char* m : {"File1", "Show1", "Analyse1", "Options1"})
        menu(m)->menuAction()->setEnabled(!on);
    action("About1")->setEnabled(!on);
    for (QLabel* c : measurementCaptions_)
        c->setEnabled(on);
    LabelNear->setEnabled(on);
    for (QLabel* l : {LabelTime, LabelA, LabelB, LabelR, LabelS})
        l->setVisible(on);
    // 3.
    if (on) {
        TrendSavedShowSource = TrendShowSource;
        TrendSavedShowSegmented = TrendShowSegmented;
        TrendShowSource = false;
        TrendShowSegmented = true;
    } else {
        TrendShowSource = TrendSavedShowSource;
        TrendShowSegmented = TrendSavedShowSegmented;
        button("sbZoomed")->setEnabled(Zoomed || PagingOn);
    }
    // 4.
    NarisiTrend();
}

void TTrendForm::Chart1MouseMove(QPoint pixel) {
    // 1.
    TrendCurveKind = 1;
    LastMousePos = pixel;
    // 2.
    std::vector<TPixelPoint> points;
    points.reserve(Series1->count());
    for (std::size_t i = 0; i < Series1->count(); ++i) {
        const QPointF p = ChartTrend->toPixel(QPointF(Series1->x(i), Series1->y(i)));
        points.push_back({p.x(), p.y()});
    }
    NearestPointIndex = NearestTrendPoint(points, {double(pixel.x()), double(pixel.y())});
    // 3.
    if (NearestPointIndex >= 0 && static_cast<std::size_t>(NearestPointIndex) < measureSegments_.size()) {
        const int32_t n = measureSegments_[NearestPointIndex];
        LabelNear->setText(QString::number(n + 1));
        fillReadouts(LabelA, LabelB, LabelR, LabelS, TrendSlot(n + 3, TrendCurveKind));
        const double m = n * static_cast<double>(SegmentLength) + SegmentLength / 2.0;
        LabelTime->setText(fromAnsi(TrendMeasureTimeText(m, RecordingStartTime, TimeAxisHMS)));
    }
    // 4.
    ChartTrend->updateOverlay();
}

// ---- RR / HR and the value axis -------------------------------------------------------------------

void TTrendForm::applyModeAxis() {
    const bool heartRate = RriHrMode == 2;
    Series4->setVisible(TrendShowSource && !heartRate);
    Series5->setVisible(TrendShowSource && heartRate);
    ChartTrend->leftAxis().setTitle(SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")");
    const platform::chart::Series& source = heartRate ? *Series5 : *Series4;
    if (AutoScale == 1) {
        AutoScaleMin = source.minY();
        AutoScaleMax = source.maxY();
        applyLeftAxis(AutoScaleMin, AutoScaleMax);
    } else {
        ScaleMax = heartRate ? HRScaleMax : RRScaleMax;
        ScaleMin = heartRate ? HRScaleMin : RRScaleMin;
        applyLeftAxis(ScaleMin, ScaleMax);
    }
}

void TTrendForm::sbRRClick() {
    const uint8_t previous = RriHrMode;
    RriHrMode = button("sbRR")->isChecked() ? 1 : 2;
    if (!DefinirajSerije()) {
        // No heart rate of this record: the trends stay those of the RR intervals.
        RriHrMode = previous;
        button("sbRR")->setChecked(RriHrMode == 1);
        button("sbHR")->setChecked(RriHrMode == 2);
    }
    applyModeAxis();
    NarisiTrend();
}

void TTrendForm::CheckYAutoClick() {
    if (creating_) return;
    AutoScale = CheckYAuto->isChecked() ? 1 : 0;
    const bool heartRate = RriHrMode == 2;
    ScaleMax = heartRate ? HRScaleMax : RRScaleMax;
    ScaleMin = heartRate ? HRScaleMin : RRScaleMin;
    if (AutoScale == 1) {
        const platform::chart::Series& source = heartRate ? *Series5 : *Series4;
        AutoScaleMin = source.minY();
        AutoScaleMax = source.maxY();
        applyLeftAxis(AutoScaleMin, AutoScaleMax);
    } else {
        applyLeftAxis(ScaleMin, ScaleMax);
    }
}

// ---- Export ---------------------------------------------------------------------------------------

void TTrendForm::FileSaveAsItemClick() {
    ExportText({"Trend Analysis files (*.txt)"}, 1, [&](int) {
        ChartTrend->update();
        TTrendExportInput in;
        in.dataFileName = DataFileName;
        in.range = {TrendFromText, TrendToText, TrendDurationText};
        in.withDuration = ActualTime || Zoomed;
        in.curveKind = TrendCurveKind;
        in.table = CurrentTrendTable(14);
        return CrLfLines(MakeTrendExportLines(in));
    });
}

// ---- Report ---------------------------------------------------------------------------------------

std::vector<std::string> TTrendForm::segmentRows() const {
    return TrendSegmentRows(CurrentTrendTable(16));
}

int TTrendForm::ReportPageCount() const {
    const int rows = TrendSegmentCount;
    const int more = std::max(0, rows - kTrendFirstPageRows);
    const int perPage = std::max(1, TrendContinuationRows(rep::paperForFormat(ReportFormat)));
    return 1 + (more + perPage - 1) / perPage;
}

rep::Report TTrendForm::CreateReportLayout(rep::PaperSize paper) {
    return paper == rep::PaperSize::A4 ? TTrendQRForm::Create() : TTrendQRLForm::Create();
}

namespace {
// Reports write numbers in the user's notation.
std::vector<std::string> inNotation(std::vector<std::string> lines) {
    const char sep = SystemDecimalSeparator();
    for (std::string& l : lines) l = InNotation(l, sep);
    return lines;
}
} // namespace

void TTrendForm::FillReport(rep::Report& r) {
    // The trend chart as the window shows it.
    if (auto* chart = r.tryFind<rep::Chart>("QRChart1")) {
        chart->visible = true;
        CopyChartSeries(*chart, *ChartTrend);
    }
    TrendCurveKind = 1;
    const int pages = ReportPageCount();
    if (auto* l = r.tryFind<rep::Label>("QRLabelPage"))
        l->text = pages > 1 ? "Page 1/" + std::to_string(pages) : " ";
    if (auto* m = r.tryFind<rep::Memo>("QRMemo2")) m->lines = inNotation(TrendUpperRows(CurrentTrendTable(16)));
    if (auto* m = r.tryFind<rep::Memo>("QRMemo1")) {
        std::vector<std::string> rows = segmentRows();
        if (rows.size() > static_cast<std::size_t>(kTrendFirstPageRows)) rows.resize(kTrendFirstPageRows);
        m->lines = inNotation(std::move(rows));
    }
}

void TTrendForm::fillHeader(rep::Report& r) const {
    if (auto* l = r.tryFind<rep::Label>("QRprogram"))
        l->text = ProgramName + " - " + ProgramTitle + " / " + VersionText;
    if (auto* l = r.tryFind<rep::Label>("QRLogo")) l->text = "velantrix";
    if (auto* l = r.tryFind<rep::Label>("QRLabel2")) l->text = platform::sys::pathInText(DataFileName);
    if (auto* l = r.tryFind<rep::Label>("QRLabel1")) l->text = frameConfig().reportTitle;
}

rep::Report TTrendForm::PrintForm2Click(int page) {
    const rep::PaperSize paper = rep::paperForFormat(ReportFormat);
    rep::Report r = paper == rep::PaperSize::A4 ? TTrendQR2Form::Create() : TTrendQR2LForm::Create();
    fillHeader(r);
    const int pages = ReportPageCount();
    if (auto* l = r.tryFind<rep::Label>("QRLabelPage"))
        l->text = "Page " + std::to_string(page) + "/" + std::to_string(std::max(pages, page));
    const std::vector<std::string> rows = segmentRows();
    const std::size_t perPage = static_cast<std::size_t>(std::max(1, TrendContinuationRows(paper)));
    const std::size_t first = kTrendFirstPageRows + static_cast<std::size_t>(std::max(0, page - 2)) * perPage;
    if (auto* m = r.tryFind<rep::Memo>("QRMemo1"))
        for (std::size_t i = first; i < rows.size() && i < first + perPage; ++i)
            m->lines.push_back(InNotation(rows[i], SystemDecimalSeparator()));
    return r;
}

rep::Report TTrendForm::BuildPrintReport() {
    rep::Report r = PrintForm1Click();
    for (int page = 2; page <= ReportPageCount(); ++page) {
        rep::Report more = PrintForm2Click(page);
        for (rep::Page& p : more.pages)
            r.pages.push_back(std::move(p));
    }
    return r;
}

void TTrendForm::SbPrintClick() {
    rep::Report r;
    {
        platform::ui::BusyCursor busy;
        r = BuildPrintReport();
    }
    rep::print(r);
}

// ---- Registration ---------------------------------------------------------------------------------

void RegisterTrendWindow() {
    RegisterWindowClass<TTrendForm>(AnalysisKind::Trend);
}

} // namespace tavrin
