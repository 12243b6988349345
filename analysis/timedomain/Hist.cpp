#include "analysis/timedomain/Hist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <tuple>

#include <QAction>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/RriFile.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/timedomain/BarDlg.h"
#include "analysis/timedomain/HistQR.h"
#include "analysis/timedomain/HistText.h"
#include "analysis/timedomain/StatText.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "platform/sys/Sys.h"

namespace tavrin {

namespace rep = platform::report;
using platform::chart::Chart;
using platform::chart::Series;
using platform::chart::SeriesKind;
using platform::ui::fromAnsi;

void ResetHistogramDisplay() {
    HistShowBars = true;
    HistShowLine = false;
    HistShowGauss = HistShowStats = HistShowGrid = true;
    HistShowTable = false;
    HistBarWidthPercent = 100;
    HistFromText.clear();
    HistToText.clear();
    HistDurationText.clear();
    HistCrossColor = 0;
    PreviewBusyHistogram = false;
    ScaleBoxReady = false;
}

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonHistClassWidthHr = 3;
constexpr int kCommonHistLine = 54;
constexpr int kCommonHistGauss = 55;
constexpr int kCommonHistStats = 56;
constexpr int kCommonHistGrid = 57;
constexpr int kCommonHistCross = 58;
constexpr int kCommonHistClassWidthRr = 59;
constexpr int kCommonHistBarWidth = 60;
constexpr int kOptHistPlotColor = 147;
constexpr int kOptHistBackColor = 148;
constexpr int kOptHistMarksColor = 153;
constexpr int kOptHistBars = 170;

TFrameConfig histConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::Histogram;
    c.caption = "Histogram";
    c.reportTitle = "HISTOGRAM";
    c.preferencesPage = 5;
    c.hasGraph = true;
    c.strip = StripStyle::SingleLine;
    c.previewBusy = &PreviewBusyHistogram;
    c.crossCursorOption = 154;
    c.crossBackgroundOption = 147;
    return c;
}

int mode() {
    return RriHrMode == 2 ? 2 : 1;
}

// Colour values of the marks: black and green.
const QColor kMarkBlack = OptionColor(0);
const QColor kMarkGreen = OptionColor(32768);

constexpr int kTableRow = 18;

// In the chart's own pixels, so that a report copy scales the marks with the chart.
QFont markFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    return f;
}

// The marks of Series4: a box in the marks' colour above each thin bar, the text in the mark's colour.
void drawMarks(QPainter& p, const platform::chart::Mapping& m, const std::vector<THistMark>& marks,
               const QColor& background, const QFont& font) {
    p.setFont(font);
    const QFontMetricsF fm(font);
    for (const THistMark& mk : marks) {
        if (mk.x < m.xmin || mk.x > m.xmax) continue;
        const QString text = fromAnsi(mk.text);
        const double w = fm.horizontalAdvance(text) + 6, h = fm.height() + 2;
        const double x = m.xToPixel(mk.x), y = m.yToPixel(mk.y);
        // Above the thin bar, but inside the plot: the chart title lies right above it.
        const QRectF box(x - w / 2, std::max(y - h - 3, m.top + 1), w, h);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(background);
        p.drawRect(box);
        p.setPen(mk.color);
        p.drawText(box, Qt::AlignCenter, text);
    }
}
} // namespace

THistForm::THistForm(TMainForm* owner, QWidget* parent) : TAnalysisForm(owner, histConfig(), parent) {
    setObjectName("HistForm");
    buildPanel();
    buildMenu();
    buildContent();
    FormCreate();
}

// ---- Building ---------------------------------------------------------------------------------------

void THistForm::buildPanel() {
    // Between the frame's tools and the navigation row.
    struct Tool {
        const char* name;
        const char* text;
        const char* hint;
        void (THistForm::*handler)();
    };
    const Tool toggles[] = {{"sbBarPlot", "Bar", "Bar Plot", &THistForm::sbBarPlotClick},
                            {"sbLinePlot", "Line", "Line Plot", &THistForm::sbLinePlotClick},
                            {"sbGaussPlot", "Gaus", "Gauss Fit", &THistForm::sbGaussPlotClick},
                            {"sbStatPlot", "Stat", "Show Statistics", &THistForm::sbStatPlotClick},
                            {"sbTable", "Tab", "Show Table", &THistForm::sbTableClick}};
    int x = 172;
    for (const Tool& t : toggles) {
        QToolButton* b = addPanelButton(t.name, t.text, t.hint);
        b->setCheckable(true);
        b->move(x, 2);
        x += 32;
        connect(b, &QToolButton::clicked, this, t.handler);
    }
    QToolButton* tseg = addPanelButton("sbTseg", "W", "Set Class Interval");
    tseg->move(x + 2, 2);
    connect(tseg, &QToolButton::clicked, this, &THistForm::SetBarWidth1Click);
    x += 36;
    auto* label = new QLabel(QStringLiteral("% Bar\nWidth"), toolPanel());
    QFont f = label->font();
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.75));
    label->setFont(f);
    label->setGeometry(x, 2, 36, 30);
    x += 36;
    SpinEdit1 = new QSpinBox(toolPanel());
    SpinEdit1->setObjectName("SpinEdit1");
    SpinEdit1->setToolTip(QStringLiteral("Smooth Index"));
    SpinEdit1->setRange(25, 100);
    SpinEdit1->setSingleStep(25);
    SpinEdit1->setValue(100);
    if (auto* edit = SpinEdit1->findChild<QLineEdit*>()) edit->setReadOnly(true); // arrows only
    SpinEdit1->setGeometry(x, 4, 46, 26);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &THistForm::SpinEdit1Change);
    x += 50;
    for (auto [name, text, hint] : {std::tuple{"sbRR", "RR", "RR Intervals"}, {"sbHR", "HR", "Heart Rate"}}) {
        QToolButton* b = addPanelButton(name, text, hint);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->move(x, 2);
        x += 32;
        connect(b, &QToolButton::clicked, this, &THistForm::sbRRClick);
    }
}

void THistForm::buildMenu() {
    QMenu* graph = menu("Show1");
    graph->setTitle(QStringLiteral("&Graph"));
    QMenu* show = graph->addMenu(QStringLiteral("Show"));
    show->setObjectName("Show2");
    const std::pair<const char*, void (THistForm::*)()> shows[] = {{"&Bar", &THistForm::Bar1Click},
                                                                   {"&Line", &THistForm::Line1Click},
                                                                   {"B&oth", &THistForm::Both1Click},
                                                                   {"&None", &THistForm::None1Click}};
    const char* names[] = {"Bar1", "Line1", "Both1", "None1"};
    int i = 0;
    for (const auto& [caption, handler] : shows) {
        QAction* a = addAction(show, names[i++], caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, handler);
    }
    graph->addSeparator();
    const std::tuple<const char*, const char*, void (THistForm::*)()> items[] = {
        {"GaussFit1", "G&auss Fit", &THistForm::GaussFit1Click},
        {"ShowStatistics1", "Show Statistics", &THistForm::ShowStatistics1Click},
        {"ShowTable1", "Show Table", &THistForm::ShowTable1Click}};
    for (const auto& [name, caption, handler] : items) {
        QAction* a = addAction(graph, name, caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, handler);
    }
    graph->addSeparator();
    connect(addAction(graph, "SetBarWidth1", "Set Class Interval"), &QAction::triggered, this,
            &THistForm::SetBarWidth1Click);
    graph->addSeparator();
    QAction* grid = addAction(graph, "Grid1", "Grid");
    grid->setCheckable(true);
    connect(grid, &QAction::triggered, this, &THistForm::Grid1Click);

    // Preferences recomputes the histogram after OK.
    QAction* prefs = action("Preferences1");
    disconnect(prefs, &QAction::triggered, nullptr, nullptr);
    connect(prefs, &QAction::triggered, this, &THistForm::Preferences1Click);
}

void THistForm::buildContent() {
    QWidget* area = contentArea();
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    ChartHist = new Chart(area);
    ChartHist->setObjectName("ChartHist");
    ChartHist->setLegendVisible(false);
    ChartHist->leftAxis().setTitle("Quantity of Samples");
    Series& bars = ChartHist->addSeries(SeriesKind::Bar, "Series1");
    bars.setTitle("SeriesHist");
    bars.setColor(Qt::red);
    Series& line = ChartHist->addSeries(SeriesKind::Line, "Series5");
    line.setColor(Qt::blue);
    Series& gauss = ChartHist->addSeries(SeriesKind::Line, "Series2");
    gauss.setColor(Qt::green);
    Series& peak = ChartHist->addSeries(SeriesKind::Line, "Series3");
    peak.setColor(Qt::yellow);
    peak.setShowInLegend(false);
    Series& stats = ChartHist->addSeries(SeriesKind::Volume, "Series4");
    stats.setColor(Qt::black);
    row->addWidget(ChartHist, 1);

    SGrid1 = new QTableWidget(0, 2, ChartHist);
    SGrid1->setObjectName("SGrid1");
    SGrid1->horizontalHeader()->hide();
    SGrid1->verticalHeader()->hide();
    SGrid1->verticalHeader()->setDefaultSectionSize(kTableRow);
    SGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SGrid1->setColumnWidth(0, 84);
    SGrid1->setColumnWidth(1, 64);
    SGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrid1->setWordWrap(false);
    SGrid1->hide();

    Panel3 = new QFrame(area);
    Panel3->setObjectName("Panel3");
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Raised);
    Panel3->setFixedWidth(150);
    auto* col = new QVBoxLayout(Panel3);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(1);
    auto addValue = [&](const char* caption, const char* name) {
        auto* c = new QLabel(QString::fromLatin1(caption), Panel3);
        auto* v = new QLabel(QStringLiteral("0"), Panel3);
        v->setObjectName(name);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        v->setIndent(10);
        col->addWidget(c);
        col->addWidget(v);
        col->addSpacing(4);
        return v;
    };
    LabelMean = addValue("Mean", "LabelMean");
    LabelSigma = addValue("Std. Dev.", "LabelSigma");
    LabelMode = addValue("Mode", "LabelMode");
    LabelMedian = addValue("Median", "LabelMedian");
    LabelX1 = addValue("Dispersion", "LabelX1");
    LabelSkew = addValue("Skeweness", "LabelSkew");
    LabelKurt = addValue("Kurtosis", "LabelKurt");
    LabelIndex = addValue("Variability Index", "LabelIndex");
    LabelFreq = addValue("Class Interval", "LabelFreq");
    col->addSpacing(8);
    auto* cursor = new QLabel(QStringLiteral("Cursor Position"), Panel3);
    QFont cf = cursor->font();
    cf.setUnderline(true);
    cursor->setFont(cf);
    col->addWidget(cursor);
    LabelY = addValue("Quantity", "LabelY");
    LabelX2 = addValue("Mid-value", "LabelX2");
    col->addSpacing(8);
    CheckYAuto = new QCheckBox(QStringLiteral("X AutoScale"), Panel3);
    CheckYAuto->setObjectName("CheckYAuto");
    col->addWidget(CheckYAuto);
    col->addStretch(1);
    connect(CheckYAuto, &QCheckBox::clicked, this, &THistForm::CheckYAutoClick);
    row->addWidget(Panel3);

    // Statistics marks on the chart, and the cross-hair on screen.
    ChartHist->setOverlay([this](QPainter& p, const platform::chart::OverlayContext& ctx) {
        if (HistShowStats) drawMarks(p, ctx.map, marks_, OptionColor(Opt(kOptHistMarksColor)), markFont());
        if (!ctx.onScreen || CrossX == -1) return;
        Chart::setXorPen(p, OptionColor(HistCrossColor), 1);
        const auto& m = ctx.map;
        p.drawLine(QPointF(CrossX, m.top), QPointF(CrossX, m.top + m.height));
        if (CommonOptions[kCommonHistCross] == 1)
            p.drawLine(QPointF(m.left, CrossY), QPointF(m.left + m.width, CrossY));
    });
    connect(ChartHist, &Chart::mouseMoved, this, &THistForm::ChartMouseMove);
    connect(ChartHist, &Chart::mouseLeft, this, [this] {
        CrossX = -1;
        LabelY->setText(QStringLiteral("0"));
        LabelX2->setText(QStringLiteral("0"));
        ChartHist->updateOverlay();
    });
    connect(ChartHist, &Chart::afterDraw, this, &THistForm::Series1AfterDrawValues);
}

// ---- Opening ----------------------------------------------------------------------------------------

void THistForm::FormCreate() {
    // 1. Without statistics of this selection there is nothing true to show.
    if (!AnalysisDone[adTimeDomainStats]) {
        platform::ui::BusyCursor busy;
        ComputeTimeDomainStats(ShowsNone);
    }
    if (!AnalysisDone[adTimeDomainStats]) return;
    // 2-4.
    LayOutFrame();
    ScaleBoxReady = false;
    for (const char* n : {"PrintSlide1", "SaveBMP1", "CopyClipboard1"})
        action(n)->setEnabled(true);
    {
        // 5.
        platform::ui::BusyCursor busy;
        button("sbRR")->setChecked(RriHrMode != 2);
        button("sbHR")->setChecked(RriHrMode == 2);
        CheckYAuto->setChecked(AutoScale == 1);
        // 6. The table starts hidden.
        HistShowTable = false;
        Opcija();
        // 7.
        FindSelectionBeats();
        ScaleBoxReady = true;
        if (!ComputeMedians()) {
            platform::ui::error(StatsErrorText(TStatsError::TooFewBeats));
            return;
        }
        AnalysisDone[adHistogram] = true;
        // 8.
        NarisiTimeDiagram();
        const TResampledSeries& rs = Resampled();
        SetHistDataRange(std::span<const float>(
            rs.ResampledRR.data(),
            std::min<std::size_t>(rs.ResampledRR.size(), std::max(rs.ResampledCount, 0))));
    }
    // 9. The range of the quantity and the histogram; buttons and menu follow the flags at once.
    sbRRClick();
    applyDisplay(false);
    created_ = true;
}

// ---- Options ----------------------------------------------------------------------------------------

void THistForm::setBottomTitle() {
    ChartHist->bottomAxis().setTitle(SeriesTitles[mode()] + " (" + SeriesUnits[mode()] + ")");
}

void THistForm::setBottomRange() {
    double lo = HistLowerLimit, hi = HistUpperLimit;
    if (!(hi > lo)) hi = lo + 1; // a flat range would give the axis no extent
    ChartHist->bottomAxis().setRange(lo, hi);
    const double increment = std::nearbyint((HistUpperLimit - HistLowerLimit) / 10);
    ChartHist->bottomAxis().setIncrement(increment > 0 ? increment : 0);
}

void THistForm::Opcija() {
    TAnalysisForm::Opcija();
    // 2.
    setBottomTitle();
    // 3.
    if (AutoScale == 1) {
        HistLowerLimit = AutoScaleMin;
        HistUpperLimit = AutoScaleMax;
    } else {
        HistLowerLimit = ScaleMin;
        HistUpperLimit = ScaleMax;
    }
    setBottomRange();
    // 4.
    const THistTitleTexts t =
        MakeHistTitleTexts(SelStart, SelEnd, RecordingStartTime, TimeAxisHMS, ActualTime || Zoomed);
    HistFromText = t.from;
    HistToText = t.to;
    HistDurationText = t.duration;
    ChartHist->setTitle(t.title);
    // 5.
    HistShowBars = Opt(kOptHistBars) == 1;
    HistShowLine = CommonOptions[kCommonHistLine] == 1;
    HistShowGauss = CommonOptions[kCommonHistGauss] == 1;
    HistShowStats = CommonOptions[kCommonHistStats] == 1;
    HistShowGrid = CommonOptions[kCommonHistGrid] == 1;
    HistClassWidth[1] = CommonOptions[kCommonHistClassWidthRr] / 10000.0;
    HistClassWidth[2] = CommonOptions[kCommonHistClassWidthHr] / 10000.0;
    // 6.
    Chart& c = *ChartHist;
    c.setPlotBackground(OptionColor(Opt(kOptHistPlotColor)), Opt(159) == 1);
    if (Opt(160) == 1)
        c.setBackgroundGradient(OptionColor(Opt(149)), OptionColor(Opt(kOptHistBackColor)),
                                static_cast<platform::chart::GradientDirection>(std::clamp(Opt(158), 0, 6)));
    else
        c.setBackgroundColor(OptionColor(Opt(kOptHistBackColor)));
    c.findSeries("Series1")->setColor(OptionColor(Opt(150)));
    c.findSeries("Series5")->setColor(OptionColor(Opt(151)));
    c.findSeries("Series5")->setPenWidth(Opt(161) == 1 ? 2 : 1);
    c.findSeries("Series2")->setColor(OptionColor(Opt(152)));
    c.findSeries("Series2")->setPenWidth(Opt(164) == 1 ? 2 : 1);
    HistCrossColor = Opt(154) ^ Opt(kOptHistPlotColor);
    QFont titleFont = font();
    titleFont.setPointSize(10);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        a->setGridColor(OptionColor(Opt(155)));
        a->setColor(OptionColor(Opt(156)));
        a->setTitleFont(titleFont);
    }
    c.setTitleColor(OptionColor(Opt(157)));
    // 7.
    HistBarWidthPercent = CommonOptions[kCommonHistBarWidth];
    {
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(static_cast<int>(HistBarWidthPercent));
    }
    setBarWidth();
    c.refresh();
}

void THistForm::setBarWidth() {
    // A width outside the spin box's steps would hide the bars or pile them up.
    const int percent = std::clamp(static_cast<int>(HistBarWidthPercent), 25, 100);
    ChartHist->findSeries("Series1")->setBarWidth(HistClassWidth[mode()] * percent / 100.0);
}

void THistForm::OptionsChanged() {
    if (inPreferences_) {
        IzracunajHist();
        return;
    }
    NarisiHist();
    ChartHist->refresh();
}

void THistForm::Preferences1Click() {
    inPreferences_ = true;
    TAnalysisForm::Preferences1Click();
    inPreferences_ = false;
    NarisiHist();
}

// ---- The computation ----------------------------------------------------------------------------------

void THistForm::IzracunajHist() {
    THistRun run;
    {
        platform::ui::BusyCursor busy;
        const int m = mode();
        Chart& c = *ChartHist;
        Series& bars = *c.findSeries("Series1");
        Series& line = *c.findSeries("Series5");
        Series& gauss = *c.findSeries("Series2");
        Series& peak = *c.findSeries("Series3");
        Series& stats = *c.findSeries("Series4");
        for (Series* s : {&line, &bars, &stats, &gauss, &peak})
            s->clear();
        line.setVisible(HistShowLine);
        bars.setVisible(HistShowBars);
        stats.setVisible(HistShowStats);
        gauss.setVisible(HistShowGauss);

        run = RunHistogram();
        const THistOutcome& o = run.outcome;
        const double w = HistClassWidth[m];
        const TTimeDomainStats& s = TimeDomainStats;
        const int b = DecimalsBasic, e = DecimalsExtended;
        LabelMean->setText(fromAnsi(FixedText(s.StatMean[m], e)));
        LabelSigma->setText(fromAnsi(FixedText(s.StatSDNN[m], e)));
        LabelMedian->setText(fromAnsi(FixedText(s.StatMedian[m], b)));
        LabelX1->setText(fromAnsi(FixedText(HistResults.Dispersion[m], e)));
        LabelSkew->setText(fromAnsi(FixedText(HistResults.Skewness[m], e)));
        LabelKurt->setText(fromAnsi(FixedText(HistResults.Kurtosis[m], e)));
        const double interval = o.centre.size() > 2 ? o.centre[2] - o.centre[1] : w;
        LabelFreq->setText(fromAnsi(FixedText(interval, 4)));

        // Class table.
        const auto rows = MakeHistTableRows(o.centre, o.count, o.n, w, m, SystemDecimalSeparator());
        SGrid1->setUpdatesEnabled(false);
        SGrid1->clearContents();
        SGrid1->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int col = 0; col < 2; ++col)
                SGrid1->setItem(r, col, new QTableWidgetItem(fromAnsi(rows[r][col])));
        SGrid1->setUpdatesEnabled(true);

        // Curve, bars and line.
        gauss.setData(o.curveX, o.curveY);
        std::vector<double> bx, by, lx, ly;
        bx.reserve(o.n);
        by.reserve(o.n);
        const bool stairs = Opt(163) == 1;
        if (stairs && o.n > 0) {
            // Points at the upper class edges drawn as inverted stairs: each bar's top from its lower
            // to its upper edge, joined by the vertical steps.
            lx.push_back(o.centre[1] - w / 2);
            ly.push_back(o.height[1]);
        }
        for (int k = 1; k <= o.n; ++k) {
            bx.push_back(o.centre[k]);
            by.push_back(o.height[k]);
            if (stairs) {
                if (k > 1) {
                    lx.push_back(o.centre[k - 1] + w / 2);
                    ly.push_back(o.height[k]);
                }
                lx.push_back(o.centre[k] + w / 2);
                ly.push_back(o.height[k]);
            } else {
                lx.push_back(o.centre[k]);
                ly.push_back(o.height[k]);
            }
        }
        bars.setData(std::move(bx), std::move(by));
        line.setData(std::move(lx), std::move(ly));
        setBarWidth();

        const double ymax = o.scalePeak;
        peak.setData(std::vector<double>{0}, std::vector<double>{1.2 * ymax});
        c.leftAxis().setRange(0, ymax > 0 ? 1.2 * ymax : 1);
        LabelMode->setText(fromAnsi(FixedText(HistResults.Mode[m], b)));

        const double M = s.StatMean[m], SD = s.StatSDNN[m];
        marks_ = {{M, 1.18 * ymax, "Mean", kMarkBlack},
                  {M - SD, ymax, "-STd. Dev.", kMarkGreen},
                  {M + SD, ymax, "+STd. Dev.", kMarkGreen},
                  {HistResults.Mode[m], 1.06 * ymax, "Mode", kMarkGreen},
                  {s.StatMedian[m], 1.12 * ymax, "Median", kMarkGreen}};
        std::vector<double> mx, my;
        for (const THistMark& mk : marks_) {
            mx.push_back(mk.x);
            my.push_back(mk.y);
        }
        stats.setData(std::move(mx), std::move(my));
        LabelIndex->setText(fromAnsi(FixedText(HistResults.VariabilityIndex[m], e)));
        c.refresh();
    }
    if (run.widened) {
        platform::ui::info("The class interval is too small for the value range!\r\nIt has been widened to " +
                           platform::sys::fixedNumberText(HistClassWidth[mode()], 4) + " " + SeriesUnits[mode()] + ".");
    }
}

// ---- Display commands -------------------------------------------------------------------------------

void THistForm::applyDisplay(bool store) {
    // 1.
    SGrid1->setVisible(HistShowTable);
    button("sbTable")->setChecked(HistShowTable);
    action("ShowTable1")->setChecked(HistShowTable);
    if (HistShowTable) placeTable();
    // 2.
    for (const char* n : {"Bar1", "Line1", "Both1", "None1"})
        action(n)->setChecked(false);
    button("sbBarPlot")->setChecked(HistShowBars);
    button("sbLinePlot")->setChecked(HistShowLine);
    const char* item = HistShowBars ? (HistShowLine ? "Both1" : "Bar1") : (HistShowLine ? "Line1" : "None1");
    action(item)->setChecked(true);
    // 3.
    button("sbGaussPlot")->setChecked(HistShowGauss);
    action("GaussFit1")->setChecked(HistShowGauss);
    button("sbStatPlot")->setChecked(HistShowStats);
    action("ShowStatistics1")->setChecked(HistShowStats);
    ChartHist->leftAxis().setGridVisible(HistShowGrid);
    ChartHist->bottomAxis().setGridVisible(HistShowGrid);
    action("Grid1")->setChecked(HistShowGrid);
    if (store) {
        OptionTable[ActiveOptionSet][kOptHistBars] = HistShowBars ? 1 : 0;
        CommonOptions[kCommonHistLine] = HistShowLine ? 1 : 0;
        CommonOptions[kCommonHistGauss] = HistShowGauss ? 1 : 0;
        CommonOptions[kCommonHistStats] = HistShowStats ? 1 : 0;
        CommonOptions[kCommonHistGrid] = HistShowGrid ? 1 : 0;
        CommonOptions[kCommonHistCross] = 0;
    }
    // 4.
    ChartHist->findSeries("Series5")->setVisible(HistShowLine);
    ChartHist->findSeries("Series1")->setVisible(HistShowBars);
    ChartHist->findSeries("Series4")->setVisible(HistShowStats);
    ChartHist->findSeries("Series2")->setVisible(HistShowGauss);
    ChartHist->updateOverlay();
}

void THistForm::NarisiHist() {
    applyDisplay(true);
}

void THistForm::placeTable() {
    const QRectF plot = ChartHist->plotRect();
    const int top = static_cast<int>(plot.top()) + 4, left = static_cast<int>(plot.left()) + 4;
    const int want = SGrid1->rowCount() * kTableRow + 2 * SGrid1->frameWidth();
    const int room = std::max(kTableRow * 3, static_cast<int>(plot.height()) - 8);
    const int scroll = want > room ? SGrid1->verticalScrollBar()->sizeHint().width() : 0;
    SGrid1->setGeometry(left, top, 84 + 64 + 2 * SGrid1->frameWidth() + scroll, std::min(want, room));
}

void THistForm::sbBarPlotClick() {
    HistShowBars = button("sbBarPlot")->isChecked();
    NarisiHist();
}
void THistForm::sbLinePlotClick() {
    HistShowLine = button("sbLinePlot")->isChecked();
    NarisiHist();
}
void THistForm::sbGaussPlotClick() {
    HistShowGauss = button("sbGaussPlot")->isChecked();
    NarisiHist();
}
void THistForm::sbStatPlotClick() {
    HistShowStats = button("sbStatPlot")->isChecked();
    NarisiHist();
}
void THistForm::sbTableClick() {
    HistShowTable = button("sbTable")->isChecked();
    NarisiHist();
}
void THistForm::Bar1Click() {
    HistShowBars = !HistShowBars;
    HistShowLine = false;
    NarisiHist();
}
void THistForm::Line1Click() {
    HistShowLine = !HistShowLine;
    HistShowBars = false;
    NarisiHist();
}
void THistForm::Both1Click() {
    HistShowBars = HistShowLine = true;
    NarisiHist();
}
void THistForm::None1Click() {
    HistShowBars = HistShowLine = false;
    NarisiHist();
}
void THistForm::GaussFit1Click() {
    HistShowGauss = !HistShowGauss;
    NarisiHist();
}
void THistForm::ShowStatistics1Click() {
    HistShowStats = !HistShowStats;
    NarisiHist();
}
void THistForm::ShowTable1Click() {
    HistShowTable = !HistShowTable;
    NarisiHist();
}
void THistForm::Grid1Click() {
    HistShowGrid = !HistShowGrid;
    NarisiHist();
}

// ---- Class interval, bar width, quantity, range -----------------------------------------------------

void THistForm::SetBarWidth1Click() {
    TBarDlgForm* dlg = BarDlgForm();
    std::unique_ptr<TBarDlgForm> local;
    if (!dlg) {
        local = std::make_unique<TBarDlgForm>(this);
        dlg = local.get();
    }
    const int m = mode();
    dlg->Label1->setVisible(m == 1);
    dlg->Label3->setText(m == 1 ? QStringLiteral("Width (ms)") : QStringLiteral("Width (bpm)"));
    dlg->BarEdit->setLimits(0.1, 100);
    dlg->BarEdit->setDecimals(4);
    dlg->BarEdit->setValue(HistClassWidth[m]);
    const int result = platform::ui::execDialog(*dlg);
    if (result != 2 && dlg->BarEdit->entryValid()) {
        HistClassWidth[m] = dlg->BarEdit->value();
        CommonOptions[m == 1 ? kCommonHistClassWidthRr : kCommonHistClassWidthHr] =
            static_cast<int32_t>(std::nearbyint(dlg->BarEdit->value() * 10000));
        IzracunajHist();
        NarisiHist();
    }
    ChartHist->refresh();
}

void THistForm::SpinEdit1Change() {
    HistBarWidthPercent = SpinEdit1->value();
    CommonOptions[kCommonHistBarWidth] = static_cast<int32_t>(HistBarWidthPercent);
    setBarWidth();
}

void THistForm::sbRRClick() {
    // 1. The quantity is the program's: the tachogram and every window follow it.
    RriHrMode = button("sbRR")->isChecked() ? 1 : 2;
    // 2-3.
    setBottomTitle();
    SetHistValueRange();
    setBottomRange();
    // 4.
    IzracunajHist();
}

void THistForm::CheckYAutoClick() {
    if (!ScaleBoxReady) return;
    AutoScale = CheckYAuto->isChecked() ? 1 : 0;
    const TResampledSeries& rs = Resampled();
    SetHistDataRange(std::span<const float>(
        rs.ResampledRR.data(), std::min<std::size_t>(rs.ResampledRR.size(), std::max(rs.ResampledCount, 0))));
    SetHistValueRange();
    setBottomRange();
    IzracunajHist();
}

// ---- Cursor read-out ----------------------------------------------------------------------------------

void THistForm::ChartMouseMove(QPoint pixel) {
    CrossX = -1;
    if (!ChartHist->plotRect().contains(pixel)) {
        LabelY->setText(QStringLiteral("0"));
        LabelX2->setText(QStringLiteral("0"));
        ChartHist->updateOverlay();
        return;
    }
    CrossX = pixel.x();
    CrossY = pixel.y();
    const double x = ChartHist->toValue(pixel).x();
    const double w = HistClassWidth[mode()];
    LabelX2->setText(fromAnsi(FixedText(std::trunc((x + w / 2) / w) * w, DecimalsBasic)));
    // The bar under the cursor, counted from 0; none beyond the classes.
    const Series& bars = *ChartHist->findSeries("Series1");
    const double index = std::trunc((x - FirstClassCentre + w / 2) / w);
    const bool inside = index >= 0 && index < static_cast<double>(bars.count());
    LabelY->setText(inside ? fromAnsi(FixedText(bars.y(static_cast<std::size_t>(index)), 0))
                           : QStringLiteral("0"));
    ChartHist->updateOverlay();
}

void THistForm::Series1AfterDrawValues() {
    // A redraw wipes the cross.
    CrossX = -1;
    if (HistShowTable) placeTable();
}

// ---- Export -------------------------------------------------------------------------------------------

void THistForm::FileSaveAsItemClick() {
    ExportText({"Histogram Analysis files (*.txt)"}, 1, [&](int) {
        ChartHist->refresh();
        const int m = mode();
        THistExportInput in;
        in.mode = m;
        in.width = HistClassWidth[m];
        in.stats = &TimeDomainStats;
        in.results = &HistResults;
        in.n = HistBarCount;
        in.centre = &HistClassCentre;
        in.freq = &HistClassFreq;
        in.beats = SelBeatCount;
        in.dataFileName = DataFileName;
        in.from = HistFromText;
        in.to = HistToText;
        in.duration = HistDurationText;
        in.withDuration = ActualTime || Zoomed;
        in.decimalsBasic = DecimalsBasic;
        in.decimalsExtended = DecimalsExtended;
        in.separator = SystemDecimalSeparator();
        return CrLfLines(MakeHistExportLines(in));
    });
}

// ---- Report -------------------------------------------------------------------------------------------

rep::Report THistForm::CreateReportLayout(rep::PaperSize paper) {
    return paper == rep::PaperSize::A4 ? THistQRForm::Create() : THistQRLForm::Create();
}

void THistForm::FillReport(rep::Report& r) {
    if (auto* chart = r.tryFind<rep::Chart>("QRChart2")) {
        // The copy draws the statistics marks as the screen shows them.
        const std::vector<THistMark> marks = HistShowStats ? marks_ : std::vector<THistMark>{};
        const QColor background = OptionColor(Opt(kOptHistMarksColor));
        CopyChartSeries(*chart, *ChartHist, [marks, background](Chart& copy) {
            copy.setOverlay([marks, background](QPainter& p, const platform::chart::OverlayContext& ctx) {
                drawMarks(p, ctx.map, marks, background, markFont());
            });
        });
    }
    if (auto* l = r.tryFind<rep::Label>("QRLabellTitle")) l->text.clear();
    const int m = mode();
    for (int k : kHistUnitValues)
        if (auto* l = r.tryFind<rep::Label>("QRUnit" + std::to_string(k))) l->text = SeriesUnits[m];
    const TTimeDomainStats& s = TimeDomainStats;
    const THistogramResults& h = HistResults;
    const int b = DecimalsBasic, e = DecimalsExtended;
    const char sep = SystemDecimalSeparator();
    const std::pair<double, int> values[] = {
        {HistClassWidth[m], e}, {s.StatMean[m], e},   {s.StatSDNN[m], e}, {s.StatSE[m], e},
        {h.Mode[m], b},         {s.StatMedian[m], b}, {h.FxUpper[m], e},  {h.Uncertainty[m], e},
        {h.Dispersion[m], e},   {h.Skewness[m], e},   {h.Kurtosis[m], e}, {h.VariabilityIndex[m], e}};
    for (int k = 1; k <= 12; ++k)
        if (auto* l = r.tryFind<rep::Label>("QRValue" + std::to_string(k)))
            l->text = HistReportValue(values[k - 1].first, k <= 6 ? 10 : 14, values[k - 1].second, sep);
}

// ---- Registration -------------------------------------------------------------------------------------

void RegisterHistogramWindow() {
    RegisterWindowClass<THistForm>(AnalysisKind::Histogram);
    RegisterStartupDialog("TBarDlgForm", [](QWidget* owner) -> QDialog* { return new TBarDlgForm(owner); });
}

} // namespace tavrin
