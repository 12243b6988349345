#include "analysis/spectral/SpectrumFrame.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/OptionColor.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/frame/AreaDlg.h"
#include "analysis/frame/FFTAnCalc.h"
#include "analysis/frame/FrameText.h"
#include "analysis/spectral/FFTAnText.h"
#include "analysis/spectral/SmDlg.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::chart::Chart;
using platform::ui::fromAnsi;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonSpectrumGrid = 38;

constexpr int kGridRow = 18;
const int kGridWidths[] = {40, 80, 80, 80, 80, 80};

QLabel* readoutPanel(QWidget* parent, QVBoxLayout* col, const char* caption, const char* name, QLabel** captionOut) {
    auto* c = new QLabel(QString::fromLatin1(caption), parent);
    auto* v = new QLabel(QStringLiteral("0"), parent);
    v->setObjectName(name);
    v->setAutoFillBackground(true);
    v->setStyleSheet(QStringLiteral("background: #A6CAF0; padding: 1px;"));
    col->addWidget(c);
    col->addWidget(v);
    if (captionOut) *captionOut = c;
    return v;
}
// The foot line at the top right of the plot, in a size that follows the plot.
void drawFoot(QPainter& p, const platform::chart::Mapping& m, const std::string& foot, const QColor& colour) {
    if (foot.empty()) return;
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(8, static_cast<int>(m.height / 45)));
    p.save();
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(m.left, m.top + 2, m.width - 4, m.height), Qt::AlignRight | Qt::AlignTop, fromAnsi(foot));
    p.restore();
}
} // namespace

TReadoutTexts SpectrumReadoutAt(const TSpectrumReadout& r, double f) {
    TReadoutTexts t;
    t.frequency = FixedField(f, 0, 3);
    double value = 0;
    const double x = r.span > 0 ? (f - r.startFrequency) * r.lines / r.span : -1;
    if (f <= r.span && x >= 0 && r.spectrumShown) {
        const auto i = static_cast<int64_t>(std::trunc(x));
        if (i >= 0 && i < static_cast<int64_t>(r.values.size())) value = r.values[static_cast<std::size_t>(i)];
    }
    t.spectrum = FixedField(value, 0, 6);
    if (r.smoothShown) {
        double s = 0;
        if (f <= r.span && x >= 0) {
            const auto q = static_cast<int64_t>(std::trunc(x - r.smoothIndex));
            if (q >= 0 && q < static_cast<int64_t>(r.lines) - 2 * static_cast<int64_t>(r.smoothIndex) &&
                q < static_cast<int64_t>(r.smooth.size()))
                s = r.smooth[static_cast<std::size_t>(q)];
        }
        t.smooth = FixedField(s, 0, 6);
    }
    return t;
}

TSpectrumForm::TSpectrumForm(TMainForm* owner, TFrameConfig config, TSpectrumFrameConfig spectrum, QWidget* parent)
    : TAnalysisForm(owner, std::move(config), parent), spectrum_(std::move(spectrum)) {
    QWidget* area = contentArea();
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ChartFFT = new Chart(area);
    ChartFFT->setObjectName(QString::fromStdString(spectrum_.chartName));
    ChartFFT->setLegendVisible(false);
    ChartFFT->bottomAxis().setTitle("Frequency (Hz)");
    row->addWidget(ChartFFT, 1);

    Panel3 = new QFrame(area);
    Panel3->setObjectName("Panel3");
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Raised);
    Panel3->setFixedWidth(132);
    auto* col = new QVBoxLayout(Panel3);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(2);
    ownControls_ = new QVBoxLayout;
    ownControls_->setSpacing(2);
    col->addLayout(ownControls_);
    col->addSpacing(8);
    CursorCaption = new QLabel(QStringLiteral("Cursor Position"), Panel3);
    QFont cf = CursorCaption->font();
    cf.setBold(true);
    CursorCaption->setFont(cf);
    col->addWidget(CursorCaption);
    SpectrumLabel = readoutPanel(Panel3, col, "Spec. Density", "SpectrumLabel", &SpectrumCaption);
    SmoothLabel = readoutPanel(Panel3, col, "Smoothed", "SmoothLabel", &SmoothCaption);
    freqLabel = readoutPanel(Panel3, col, "Frequency", "freqLabel", &FreqCaption);
    col->addSpacing(8);
    bottomControls_ = new QVBoxLayout;
    col->addLayout(bottomControls_);
    col->addStretch(1);
    row->addWidget(Panel3);

    ResultsGrid = new QTableWidget(0, 6, ChartFFT);
    ResultsGrid->setObjectName(QString::fromStdString(spectrum_.gridName));
    ResultsGrid->horizontalHeader()->hide();
    ResultsGrid->verticalHeader()->hide();
    ResultsGrid->verticalHeader()->setDefaultSectionSize(kGridRow);
    ResultsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < 6; ++c) ResultsGrid->setColumnWidth(c, kGridWidths[c]);
    ResultsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultsGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ResultsGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResultsGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResultsGrid->setWordWrap(false);
    ResultsGrid->setStyleSheet(QStringLiteral("QTableWidget { background: #FFFFE1; color: navy; }"));
    QFont gridFont = ResultsGrid->font();
    gridFont.setPixelSize(10);
    ResultsGrid->setFont(gridFont);
    ResultsGrid->viewport()->installEventFilter(this);
    ResultsGrid->hide();

    // The cross-hair: a vertical line only (CO 39 = 0).
    ChartFFT->setOverlay([this](QPainter& p, const platform::chart::OverlayContext& ctx) {
        drawFoot(p, ctx.map, ChartFoot, ChartFootColor);
        if (!ctx.onScreen || CrossX == -1) return;
        Chart::setXorPen(p, OptionColor(CrossCursorColor), 1);
        const auto& m = ctx.map;
        p.drawLine(QPointF(CrossX, m.top), QPointF(CrossX, m.top + m.height));
        if (SpectrumCrossCursor) p.drawLine(QPointF(m.left, CrossY), QPointF(m.left + m.width, CrossY));
    });
    connect(ChartFFT, &Chart::mouseMoved, this, &TSpectrumForm::ChartMouseMove);
    connect(ChartFFT, &Chart::mouseLeft, this, [this] {
        CrossX = -1;
        clearReadouts();
        ChartFFT->updateOverlay();
    });
    connect(ChartFFT, &Chart::afterDraw, this, &TSpectrumForm::Series1AfterDrawValues);

    QAction* prefs = action("Preferences1");
    disconnect(prefs, &QAction::triggered, nullptr, nullptr);
    connect(prefs, &QAction::triggered, this, &TSpectrumForm::Preferences1Click);
}

void TSpectrumForm::CopySpectrumChart(platform::report::Chart& reportChart) const {
    const std::string foot = ChartFoot;
    const QColor colour = ChartFootColor;
    CopyChartSeries(reportChart, *ChartFFT, [foot, colour](Chart& copy) {
        copy.setOverlay(
            [foot, colour](QPainter& p, const platform::chart::OverlayContext& ctx) { drawFoot(p, ctx.map, foot, colour); });
    });
}

void TSpectrumForm::clearReadouts() {
    freqLabel->setText(QStringLiteral("0"));
    SpectrumLabel->setText(QStringLiteral("0"));
    if (!spectrum_.smoothKeptOutside) SmoothLabel->setText(QStringLiteral("0"));
}

bool TSpectrumForm::SelectionStatistics() {
    return AnalysisDone[adTimeDomainStats] || ComputeTimeDomainStats(ShowsNone);
}

void TSpectrumForm::SetReadout(TSpectrumReadout r) {
    readout_ = std::move(r);
}

void TSpectrumForm::ChartMouseMove(QPoint pixel) {
    CrossX = -1;
    if (!ChartFFT->plotRect().contains(pixel)) {
        clearReadouts();
        ChartFFT->updateOverlay();
        return;
    }
    CrossX = pixel.x();
    CrossY = pixel.y();
    const double f = ChartFFT->toValue(pixel).x();
    const TReadoutTexts t = SpectrumReadoutAt(readout_, f);
    freqLabel->setText(fromAnsi(t.frequency));
    SpectrumLabel->setText(fromAnsi(t.spectrum));
    if (readout_.smoothShown) SmoothLabel->setText(fromAnsi(t.smooth));
    ChartFFT->updateOverlay();
}

void TSpectrumForm::Series1AfterDrawValues() {
    // A redraw wipes the cross.
    CrossX = -1;
}

// ---- Results grid -------------------------------------------------------------------------------------

void TSpectrumForm::FillResultsGrid(const std::vector<std::array<std::string, 6>>& rows) {
    ResultsGrid->clearContents();
    ResultsGrid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(fromAnsi(rows[r][c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ResultsGrid->setItem(r, c, item);
        }
    // The designed widths, widened where our fonts need more room for a caption.
    int width = 2 * ResultsGrid->frameWidth();
    for (int c = 0; c < 6; ++c) {
        ResultsGrid->resizeColumnToContents(c);
        ResultsGrid->setColumnWidth(c, std::max(ResultsGrid->columnWidth(c), kGridWidths[c]));
        width += ResultsGrid->columnWidth(c);
    }
    const int height = static_cast<int>(rows.size()) * kGridRow + kGridRow / 2;
    ResultsGrid->resize(width, height);
}

void TSpectrumForm::PlaceResultsGrid() {
    ResultsGrid->move(CommonOptions[spectrum_.gridLeftOption], CommonOptions[spectrum_.gridTopOption]);
}

bool TSpectrumForm::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse events are QMouseEvents: the type is checked before the cast.
    const QEvent::Type t = event->type();
    if (watched == ResultsGrid->viewport() &&
        (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(event);
        switch (t) {
        case QEvent::MouseButtonPress:
            ShapeMouseDown(me->position().toPoint());
            return true;
        case QEvent::MouseMove:
            ShapeMouseMove(me->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            ShapeMouseUp(me->position().toPoint());
            return true;
        default:
            break;
        }
    }
    return TAnalysisForm::eventFilter(watched, event);
}

void TSpectrumForm::ShapeMouseDown(QPoint pos) {
    ResultsGrid->setCursor(Qt::SizeAllCursor);
    dragging_ = true;
    grab_ = pos;
    if (CrossX != -1) {
        CrossX = -1;
        ChartFFT->updateOverlay();
    }
}

void TSpectrumForm::ShapeMouseMove(QPoint pos) {
    if (!dragging_) return;
    ResultsGrid->move(ResultsGrid->x() + pos.x() - grab_.x(), ResultsGrid->y() + pos.y() - grab_.y());
}

void TSpectrumForm::ShapeMouseUp(QPoint pos) {
    if (dragging_) {
        ResultsGrid->move(ResultsGrid->x() + pos.x() - grab_.x(), ResultsGrid->y() + pos.y() - grab_.y());
        dragging_ = false;
        CommonOptions[spectrum_.gridLeftOption] = ResultsGrid->x();
        CommonOptions[spectrum_.gridTopOption] = ResultsGrid->y();
    }
    ResultsGrid->unsetCursor();
}

// ---- Commands -----------------------------------------------------------------------------------------

void TSpectrumForm::AreaLimitsClick() {
    RunBandLimits(NuLimit(), spectrum_.nuScale, spectrum_.bandMessages, this);
    Recompute();
}

void TSpectrumForm::Grid1Click() {
    SpectrumGrid = !SpectrumGrid;
    CommonOptions[kCommonSpectrumGrid] = SpectrumGrid ? 1 : 0;
    Recompute();
}

void TSpectrumForm::ApplyFrameOptions() {
    SpectrumGrid = CommonOptions[kCommonSpectrumGrid] == 1;
    CommonOptions[39] = 0;
    SpectrumCrossCursor = false;
    ChartFFT->leftAxis().setGridVisible(SpectrumGrid);
    ChartFFT->bottomAxis().setGridVisible(SpectrumGrid);
}

void TSpectrumForm::OptionsChanged() {
    if (!inPreferences_) Recompute();
}

void TSpectrumForm::Preferences1Click() {
    inPreferences_ = true;
    TAnalysisForm::Preferences1Click();
    inPreferences_ = false;
    Recompute();
}

void TSpectrumForm::NarisiTimeDiagram() {
    TAnalysisForm::NarisiTimeDiagram();
    platform::chart::Chart* strip = Chart1();
    if (!strip) return;
    // Only the analysed samples: i = AnalysedFirst .. AnalysedFirst + N at t = i * step.
    const TResampledSeries& rs = Resampled();
    const int64_t count = std::max<int64_t>(0, std::min<int64_t>(rs.ResampledCount, rs.ResampledRR.size()));
    std::vector<double> x, y;
    for (int64_t i = AnalysedFirst; i <= static_cast<int64_t>(AnalysedFirst) + stripSamples && i < count; ++i) {
        if (i < 0) continue;
        const double t = static_cast<double>(i) * ResampleStep;
        x.push_back(TimeAxisHMS ? t / 86400 + RecordingStartTime : RecordingStartTime * 86400 + t);
        const double v = rs.ResampledRR[static_cast<std::size_t>(i)];
        y.push_back(RriHrMode == 2 ? (v > 0 ? 60000 / v : 0) : v);
    }
    if (platform::chart::Series* line = strip->findSeries("Series1")) line->setData(std::move(x), std::move(y));
}

void TSpectrumForm::PlaceButtons() {
    TAnalysisForm::PlaceButtons();
    // The window's tools are wider than the common row: the navigation row moves right of them.
    const int shift = toolsEnd_ + 4 - NavButtonsLeft;
    if (shift <= 0) return;
    for (const char* n : {"sbTD", "SbStatistics", "sbEBars", "SbTrend", "sbhistogram", "sbScat", "sbCZF", "sbLomb",
                          "SbAR", "sbFFT", "sbHRVres"})
        if (hasButton(n)) {
            QToolButton* b = button(n);
            b->move(b->x() + shift, b->y());
        }
}

QToolButton* TSpectrumForm::addTool(const char* name, const char* text, const char* hint, bool checkable) {
    if (toolsEnd_ == 0) toolsEnd_ = 172;
    QToolButton* b = addPanelButton(name, text, hint);
    b->setCheckable(checkable);
    b->move(toolsEnd_, 2);
    toolsEnd_ += 32;
    return b;
}

QToolButton* TSpectrumForm::newKindButton(const char* name, const char* text, const char* hint) {
    auto* b = new QToolButton(Panel3);
    b->setObjectName(name);
    b->setText(QString::fromLatin1(text));
    if (hint) b->setToolTip(QString::fromLatin1(hint));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sidePanel()->addWidget(b);
    return b;
}

QToolButton* TSpectrumForm::onClick(QToolButton* button, std::function<void()> run) {
    connect(button, &QToolButton::clicked, this, std::move(run));
    return button;
}

void TSpectrumForm::AddAreaSeries(const char* const (&names)[5]) {
    for (int b = 0; b < 5; ++b) {
        platform::chart::Series& a = ChartFFT->addSeries(platform::chart::SeriesKind::Area, names[b]);
        a.setTitle("Area " + std::to_string(b));
        a.setDrawnBehind(true);
        a.setShowInLegend(false);
    }
}

void TSpectrumForm::ApplyChartColours(const TChartColourOptions& o) {
    Chart& c = *ChartFFT;
    auto colour = [](int n) { return OptionColor(Opt(n)); };
    if (Opt(o.gradientOn) == 1)
        c.setBackgroundGradient(colour(o.gradientStart), colour(o.back),
                                static_cast<platform::chart::GradientDirection>(std::clamp(Opt(o.direction), 0, 6)));
    else
        c.setBackgroundColor(colour(o.back));
    c.setPlotBackground(colour(o.wall), Opt(o.wallTransparent) == 1);
    QFont titleFont = font();
    titleFont.setPointSize(10);
    for (platform::chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        a->setGridColor(colour(o.grid));
        a->setColor(colour(o.axis));
        a->setTitleFont(titleFont);
    }
    c.setTitleColor(colour(o.title));
    if (o.foot >= 0) ChartFootColor = colour(o.foot);
}

void TSpectrumForm::SetSpectrumAxis(bool automatic, double min, double max, double spectrumMin, double spectrumMax) {
    platform::chart::Axis& a = ChartFFT->leftAxis();
    if (automatic) {
        a.setAutomatic(true);
        const double inc = (spectrumMax - spectrumMin) / 10;
        a.setIncrement(std::isfinite(inc) && inc > 0 ? inc : 0);
    } else {
        a.setRange(min, max);
        a.setIncrement((max - min) / 10);
    }
}

void TSpectrumForm::ShowSpectrumGrid() {
    ChartFFT->leftAxis().setGridVisible(SpectrumGrid);
    ChartFFT->bottomAxis().setGridVisible(SpectrumGrid);
    action("Grid1")->setChecked(SpectrumGrid);
}

void TSpectrumForm::ShowBandRatios(const TBandResults& results, QLabel* lfhf, QLabel* lfShare, QLabel* hfShare,
                                   QLabel* ccvLF, QLabel* ccvHF) {
    for (QLabel* l : {lfhf, lfShare, hfShare, ccvLF, ccvHF}) l->clear();
    const TBandRatios q = BandRatios(results, TimeDomainStats.StatMean[1]);
    auto f4 = [](double v) { return fromAnsi(FixedField(v, 0, 4)); };
    if (!q.lf) return;
    if (q.hf) {
        lfhf->setText(f4(q.lfhf));
        lfShare->setText(f4(q.lfShare));
        hfShare->setText(f4(q.hfShare));
        ccvHF->setText(f4(q.ccvHF));
    }
    ccvLF->setText(f4(q.ccvLF));
}

QSpinBox* TSpectrumForm::addSmoothIndexSpin(int max) {
    auto* spin = new QSpinBox(toolPanel());
    spin->setObjectName("SpinEdit1");
    spin->setToolTip(QStringLiteral("Smooth Index"));
    spin->setRange(1, max);
    spin->setValue(10);
    spin->setGeometry(toolsEnd_, 4, 60, 26);
    toolsEnd_ += 64;
    return spin;
}

QComboBox* TSpectrumForm::addAreaSourceCombo() {
    auto* combo = new QComboBox(toolPanel());
    combo->setObjectName("ComboCalc");
    combo->setToolTip(QStringLiteral("Souce for Area Calculation"));
    combo->addItems({QStringLiteral("Original"), QStringLiteral("Smoothed")});
    combo->setGeometry(toolsEnd_, 5, 80, 24);
    toolsEnd_ += 84;
    return combo;
}

QLabel* TSpectrumForm::addValueLabel(const char* caption, const char* name, QWidget* parent, QVBoxLayout* column,
                                     const char* hint) {
    auto* c = new QLabel(QString::fromLatin1(caption), parent);
    if (hint) c->setToolTip(QString::fromLatin1(hint));
    auto* v = new QLabel(parent);
    v->setObjectName(name);
    QFont f = v->font();
    f.setBold(true);
    v->setFont(f);
    column->addWidget(c);
    column->addWidget(v);
    return v;
}

QCheckBox* TSpectrumForm::addAutoScaleBox(const char* name, const char* text) {
    auto* b = new QCheckBox(QString::fromLatin1(text), Panel3);
    b->setObjectName(name);
    b->setToolTip(QStringLiteral("Y Axis Autoscale"));
    b->setStyleSheet(QStringLiteral("color: maroon; font-size: 11px;"));
    bottomControls_->addWidget(b);
    return b;
}

std::optional<int32_t> TSpectrumForm::AskSmoothIndex(int32_t current) {
    TSmDlgForm* dlg = SmDlgForm();
    std::unique_ptr<TSmDlgForm> local;
    if (!dlg) {
        local = std::make_unique<TSmDlgForm>(this);
        dlg = local.get();
    }
    dlg->setWindowTitle(QStringLiteral("Smooth Index"));
    dlg->Label3->setText(QStringLiteral("Index"));
    dlg->IndexEdit->setValue(current);
    if (platform::ui::execDialog(*dlg) == 1 && dlg->IndexEdit->entryValid()) return dlg->IndexEdit->intValue();
    return std::nullopt;
}

namespace rep = platform::report;

rep::Report TSpectrumForm::CreateReportLayout(rep::PaperSize paper) {
    if (!spectrum_.reportLayout) return TAnalysisForm::CreateReportLayout(paper);
    return spectrum_.reportLayout(paper == rep::PaperSize::A4 ? rep::PaperSize::A4 : rep::PaperSize::Letter);
}

void TSpectrumForm::FillReport(rep::Report& r) {
    if (auto* chart = r.tryFind<rep::Chart>("QRChart2")) CopySpectrumChart(*chart);
    FillReportResults(r);
}

void TSpectrumForm::FillExportHead(TSpectrumExportHead& in, const std::string& from, const std::string& to,
                                   const std::string& duration, const TBandResults& results,
                                   bool nuUndefined) const {
    in.dataFileName = DataFileName;
    in.from = from;
    in.to = to;
    in.duration = duration;
    in.withDuration = ActualTime || Zoomed;
    in.results = results;
    in.bands = FrequencyBands;
    in.meanRR = TimeDomainStats.StatMean[1];
    in.nuUndefined = nuUndefined;
}

int TSpectrumForm::ExportSpectrum(int option, const std::function<std::vector<std::string>()>& density,
                                  const std::function<std::vector<std::string>(bool header)>& areaTable,
                                  const std::function<bool(int filterIndex)>& writes) {
    const std::vector<std::string> filters = {"Spectrum Density files (*.txt)", "Spectrum Area Table (*.txt)",
                                              "Spectrum Area Table - NO Header (*.txt)"};
    const int kind = ExportText(filters, std::clamp<int>(CommonOptions[option], 1, 3), [&](int filter) {
        ChartFFT->refresh();
        return CrLfLines(filter == 1 ? density() : areaTable(filter == 2));
    }, writes);
    if (kind != 0) CommonOptions[option] = kind;
    return kind;
}

} // namespace tavrin
