// Printing the tachogram: the zoomed-view and whole-record reports, the whole-record overview they
// print, the logo trace of their banner, and Print Slide.
#include <QAction>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "analysis/core/OptionColor.h"
#include "analysis/core/TachoPrint.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/TimedQR.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace chart = platform::chart;
namespace rep = platform::report;

namespace {

// fillReportHeader turns this to lower case before it goes into QRLogo, so the capital letter does
// not reach the paper.
const char* const kMakerName = "Velantrix";

// The report chart's copy of a window chart, kept alive by the report item that draws it.
struct ChartCopyPainter {
    // The painter sits in the report item's draw callable, which may be copied. A shared pointer
    // lets such copies use one chart, and the chart is freed with the last of them.
    std::shared_ptr<chart::Chart> chart;
    void operator()(QPainter& p, const QRectF& r) const {
        if (chart) chart->render(p, r);
    }
};

// The banner of the report: a band shading from blue to white with the logo chart's traces drawn
// across it. The logo chart shows no axes, so its series are drawn here rather than through a chart.
struct LogoStripPainter {
    // One line of the logo. The points stay in the logo chart's own axis values and the pen width
    // in screen pixels; both are converted to device units only when the band is drawn.
    struct Trace {
        std::vector<QPointF> points;
        QColor color;
        int penWidth = 1;
    };
    std::vector<Trace> traces;

    // Works in two passes: the first finds the bounds over all traces together, the second draws
    // them. One common scale keeps the traces in their places relative to each other.
    void operator()(QPainter& p, const QRectF& r) const {
        // The pen and brush set below would otherwise stay in force for whatever the report paints
        // next.
        p.save();
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, QColor(0x9C, 0xC3, 0xE6));
        g.setColorAt(1, Qt::white);
        // The outline grows with the band: a height of 300 device units gives a pen of 5, and
        // anything under 60 stays at 1.
        p.setPen(QPen(QColor(0x5A, 0x7F, 0xA8), std::max(1.0, r.height() / 60)));
        p.setBrush(g);
        p.drawRect(r);
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        bool any = false;
        for (const auto& t : traces)
            for (const QPointF& q : t.points) {
                // The first point seeds all four bounds. Starting from the zeros instead would
                // pull the origin into the range and squash a trace that lies far from it.
                if (!any) x0 = x1 = q.x(), y0 = y1 = q.y(), any = true;
                x0 = std::min(x0, q.x()), x1 = std::max(x1, q.x());
                y0 = std::min(y0, q.y()), y1 = std::max(y1, q.y());
            }
        // Both extents are divisors below. With no points, a single point, or a purely level or
        // upright trace, just the band is painted.
        if (any && x1 > x0 && y1 > y0) {
            // Device units per millimetre: the painter has no world transform (report charts).
            const double perMm = (p.device() ? p.device()->logicalDpiY() : 96) / 25.4;
            // Leaves 2 mm free at the sides and 1 mm above and below. At 254 dots per inch perMm
            // is 10, so the margins are 20 and 10 units.
            const QRectF area = r.adjusted(2 * perMm, 1 * perMm, -2 * perMm, -1 * perMm);
            p.setBrush(Qt::NoBrush);
            for (const auto& t : traces) {
                // A width in pixels of 1/96 inch becomes millimetres and then device units, so the
                // line looks equally thick at any resolution. Width 2 is about 0.53 mm, or 5.3
                // units at 254 dots per inch.
                QPen pen(t.color, t.penWidth * 25.4 / 96 * perMm);
                pen.setJoinStyle(Qt::RoundJoin);
                p.setPen(pen);
                QPolygonF line;
                line.reserve(static_cast<int>(t.points.size()));
                // Painter y grows downwards, so the height is subtracted from the bottom edge: y0
                // lands on the lower edge of the area and y1 on the upper one.
                for (const QPointF& q : t.points)
                    line << QPointF(area.left() + (q.x() - x0) / (x1 - x0) * area.width(),
                                    area.bottom() - (q.y() - y0) / (y1 - y0) * area.height());
                p.drawPolyline(line);
            }
        }
        p.restore();
    }
};

template <class T> T* item(rep::Report& r, const char* name) {
    return r.find<T>(name);
}

// Sets a label only where the layout has one of that name, so the fill methods can serve several
// report forms; a missing label is passed over.
void setText(rep::Report& r, const char* name, const std::string& text) {
    if (auto* l = r.tryFind<rep::Label>(name)) l->text = text;
}

} // namespace

// Has to run before the first report: NarisiTimeDiagram, PrintForm1Click and fillReportHeader use
// the charts and series made here and do not create them.
void TMainForm::connectPrintCommands() {
    // The overview of the whole record and the logo: printed only, never shown.
    chart2_ = new chart::Chart(this);
    chart2_->setObjectName("Chart2");
    chart2_->setAttribute(Qt::WA_DontShowOnScreen);
    chart2_->setLegendVisible(false);
    // Series2 receives the RR intervals and Series5 the heart rate; Series3 takes the two
    // selection bars and Series7 the segment marks.
    series2_ = &chart2_->addSeries(chart::SeriesKind::FastLine, "Series2");
    series5_ = &chart2_->addSeries(chart::SeriesKind::FastLine, "Series5");
    series3_ = &chart2_->addSeries(chart::SeriesKind::Bar, "Series3");
    series7_ = &chart2_->addSeries(chart::SeriesKind::Volume, "Series7");
    chart2_->hide();
    chart3_ = new chart::Chart(this);
    chart3_->setObjectName("Chart3");
    chart3_->setAttribute(Qt::WA_DontShowOnScreen);
    chart3_->setLegendVisible(false);
    lineSeries1_ = &chart3_->addSeries(chart::SeriesKind::Line, "LineSeries1");
    chart3_->hide();
    // The trace is laid down at this point, and fillReportHeader then reads the finished series
    // for each report's banner.
    NarisiLogo();

    connect(action("Print1"), &QAction::triggered, this, &TMainForm::SbPrintClick);
    connect(action("PrintPreview1"), &QAction::triggered, this, &TMainForm::sbPreviewClick);
    // The names cross here: the slide command runs PrintPreview1Click, while the action called
    // PrintPreview1 runs sbPreviewClick.
    connect(action("PrintSlide1"), &QAction::triggered, this, &TMainForm::PrintPreview1Click);
    connect(button("sbPrint"), &QToolButton::clicked, this, &TMainForm::SbPrintClick);
    connect(button("sbPreview"), &QToolButton::clicked, this, &TMainForm::sbPreviewClick);
}

void TMainForm::NarisiLogo() {
    chart3_->resize(0, 0);
    std::vector<double> xs, ys;
    for (const auto& [x, y] : LogoTrace()) {
        xs.push_back(x);
        ys.push_back(y);
    }
    lineSeries1_->setData(std::move(xs), std::move(ys));
    // ReportBanner reads the colour and pen width back from the series, so these two settings
    // decide how the logo looks on paper.
    lineSeries1_->setColor(Qt::red);
    lineSeries1_->setPenWidth(2);
}

// The new chart has no parent widget; the painter's shared pointer is its owner. Whatever draw
// callable the report item had before is replaced.
void TMainForm::CopyChartSeries(rep::Chart& reportChart, const chart::Chart& source) {
    auto copy = std::make_shared<chart::Chart>();
    copy->setAttribute(Qt::WA_DontShowOnScreen);
    copy->copySettingsFrom(source);
    copy->copySeriesFrom(source);
    reportChart.draw = ChartCopyPainter{std::move(copy)};
}

// Gives null when the item draws with something else, such as the banner painter. The pointer is
// borrowed and holds only while the item keeps that painter.
platform::chart::Chart* TMainForm::ReportChartCopy(const rep::Chart& reportChart) {
    const auto* p = reportChart.draw.target<ChartCopyPainter>();
    return p ? p->chart.get() : nullptr;
}

// Rebuilds the overview from the resampled record and the current options. It also writes state
// shared with the window, among it the scale limits, the grid flag with its menu check, the line
// width and ShowSegments, so a call does more than prepare a print.
void TMainForm::NarisiTimeDiagram() {
    chart::Chart& c = *chart2_;
    // The two lines hold the whole resampled record, as the tachogram's own lines do.
    const auto& rs = Resampled();
    // A negative count is treated as an empty record. ResampledRR must hold at least n values,
    // since the copy below takes that many from its start.
    const int n = std::max(0, rs.ResampledCount);
    std::vector<float> rr(rs.ResampledRR.begin(), rs.ResampledRR.begin() + n), hr(static_cast<size_t>(n));
    // Milliseconds per beat become beats per minute: an RR of 800 gives 75. A zero or negative
    // interval gives 0 instead of a division by zero or a negative rate.
    for (int i = 0; i < n; ++i)
        hr[i] = rr[i] > 0 ? 60000.0f / rr[i] : 0.0f;
    const double x0 = AxisX(ResampleStep, RecordingStartTime, TimeAxisHMS);
    // The first sample stands at one step, not at zero. Taking the spacing as the difference of
    // two converted positions drops the recording's start time and suits both the seconds axis and
    // the clock axis.
    const double dx = AxisX(2 * ResampleStep, RecordingStartTime, TimeAxisHMS) - x0;
    series2_->setY(rr, x0, dx);
    series5_->setY(hr, x0, dx);
    // Mode 1 shows the RR line and mode 2 the heart rate; any other value hides both.
    series2_->setVisible(RriHrMode == 1);
    series5_->setVisible(RriHrMode == 2);
    series2_->setColor(OptionColor(Opt(kOptTachoLineColor)));
    series5_->setColor(OptionColor(Opt(kOptTachoLineColor)));

    // 1-3: size, axis colours and titles.
    c.resize(0, 0);
    for (chart::Axis* a : {&c.leftAxis(), &c.bottomAxis()}) {
        a->setGridColor(OptionColor(Opt(4)));
        a->setColor(OptionColor(Opt(5)));
    }
    c.setTitleColor(OptionColor(Opt(6)));
    // RriHrMode indexes both tables directly, so it must be a valid index in each.
    c.leftAxis().setTitle(SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")");
    c.bottomAxis().setTitle(TimeAxisHMS ? "Time (h:m:s)" : "Time (s)");
    c.bottomAxis().setDateTime(TimeAxisHMS, "h:n:ss");

    // 4: background and back wall.
    if (Opt(11) == 1)
        c.setBackgroundGradient(
            OptionColor(Opt(kOptTachoGradientColor)), OptionColor(Opt(kOptTachoBackColor)),
            static_cast<chart::GradientDirection>(std::clamp(Opt(kOptTachoGradientDirection), 0, 6)));
    else
        c.setBackgroundColor(OptionColor(Opt(kOptTachoBackColor)));
    c.setPlotBackground(OptionColor(Opt(3)), Opt(10) == 1);

    // 5: grid.
    TimeDiagramGrid = CommonOptions[85] == 1;
    c.leftAxis().setGridVisible(TimeDiagramGrid);
    c.bottomAxis().setGridVisible(TimeDiagramGrid);
    // The flag has just been taken anew from the options, so the menu check is set with it to keep
    // the two in step.
    action("Grid1")->setChecked(TimeDiagramGrid);

    // 6: value axis. With auto scale the range found before stays and the limits are taken anew
    // from the line of the display in force.
    double lo = AutoScale == 1 ? AutoScaleMin : ScaleMin;
    double hi = AutoScale == 1 ? AutoScaleMax : ScaleMax;
    ScaleMax = RriHrMode == 1 ? RRScaleMax : HRScaleMax;
    ScaleMin = RriHrMode == 1 ? RRScaleMin : HRScaleMin;
    double increment = 0;
    if (AutoScale == 0) {
        lo = ScaleMin;
        hi = ScaleMax;
        // A tenth of the range, rounded to a whole number: limits of 300 and 1300 give 100. A very
        // small range rounds to 0.
        increment = std::nearbyint((ScaleMax - ScaleMin) / 10);
    } else {
        // The limits come from the line on display, so heart-rate values do not set the scale of
        // an RR chart or the other way round.
        const chart::Series& shown = RriHrMode == 1 ? *series2_ : *series5_;
        AutoScaleMin = shown.minY();
        AutoScaleMax = shown.maxY();
        increment = std::nearbyint((AutoScaleMax - AutoScaleMin) / 10);
    }
    // A flat record or unset limits would leave the axis without extent.
    if (!(hi > lo)) hi = lo + 1;
    c.leftAxis().setRange(lo, hi);
    c.leftAxis().setIncrement(increment > 0 ? increment : 0);

    // 7: the whole record.
    const double xStart = AxisX(0, RecordingStartTime, TimeAxisHMS);
    const double xEnd = AxisX(RecordEnd, RecordingStartTime, TimeAxisHMS);
    // A record of no length would give equal ends. The axis then gets one second of extent, which
    // is 1/86400 on the clock axis, where a day is 1.
    c.bottomAxis().setRange(xStart, xEnd > xStart ? xEnd : xStart + (TimeAxisHMS ? 1.0 / 86400 : 1.0));

    // 8: line width.
    TimeDiagramPenWidth = Opt(47) == 1 ? 2 : 1;
    series2_->setPenWidth(TimeDiagramPenWidth);
    series5_->setPenWidth(TimeDiagramPenWidth);

    // 9: time-segment marks.
    const double height = AutoScale == 1 ? AutoScaleMax : ScaleMax;
    std::vector<double> mx, my;
    // The marks share one height, the top of the scale, and differ only in their time.
    for (double t : OverviewSegmentTimes(SegmentLength, RecordEnd)) {
        mx.push_back(AxisX(t, RecordingStartTime, TimeAxisHMS));
        my.push_back(height);
    }
    series7_->setData(std::move(mx), std::move(my));
    series7_->setVisible(ShowSegments);
    series7_->setColor(OptionColor(Opt(18)));
    ShowSegments = CommonOptions[1] != 0;

    // 10.
    c.update();
}

// Copies the points, colours and widths of the visible series into the painter, so the banner no
// longer needs the logo chart once this returns. A null logo gives the plain band.
rep::ChartPainter TMainForm::ReportBanner(const chart::Chart* logo) {
    LogoStripPainter banner;
    for (std::size_t k = 0; logo && k < logo->seriesCount(); ++k) {
        const chart::Series& s = logo->series(k);
        if (!s.isVisible()) continue;
        LogoStripPainter::Trace t{{}, s.color(), s.penWidth()};
        for (std::size_t i = 0; i < s.count(); ++i) t.points.emplace_back(s.x(i), s.y(i));
        banner.traces.push_back(std::move(t));
    }
    return banner;
}

void TMainForm::fillReportHeader(rep::Report& r) {
    if (auto* strip = item<rep::Chart>(r, "QRChart3")) strip->draw = ReportBanner(chart3_);
    setText(r, "QRprogram", ProgramName + " - " + ProgramTitle + " / " + VersionText);
    std::string maker = kMakerName;
    // The parameter is an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(maker.begin(), maker.end(), maker.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    setText(r, "QRLogo", maker);
    setText(r, "QRLabel2", platform::sys::pathInText(DataFileName));
    setText(r, "QRLabel1", "TACHOGRAM");
}

// The range strings are the members that the zoom commands keep up to date, so the paper shows the
// same limits as the window.
void TMainForm::fillReportFileInfo(rep::Report& r) {
    setText(r, "QRFileSize", FileLineCountText);
    setText(r, "QRFileDate", FileDateText);
    setText(r, "QRFileTime", FileTimeText);
    setText(r, "QRDuration", RangeDurationText);
    // Without paging, or with no points per page set, the report says page 1 of 1 and the chart's
    // own numbers are not asked for.
    const bool paged = PagingOn && chart1_->pointsPerPage() > 0;
    setText(r, "QRPage", TachogramPageText(paged ? chart1_->page() : 1, paged ? chart1_->pageCount() : 1));
    setText(r, "QRtmin", RangeFromText);
    setText(r, "QRtmax", RangeToText);
}

// Report for a part of the record: QRChart2 gets the whole-record overview with the selection
// marked, QRChart1 the view in the window. The bars and NarisiTimeDiagram must come before the
// copies, or the overview would be printed with its earlier content.
rep::Report TMainForm::PrintForm1Click() {
    // 1: the selection on the overview, as bars up to the top of the scale.
    const double height = AutoScale == 1 ? AutoScaleMax : ScaleMax;
    series3_->clear();
    series3_->setData(std::vector<double>{AxisX(SelStart, RecordingStartTime, TimeAxisHMS),
                                          AxisX(SelEnd, RecordingStartTime, TimeAxisHMS)},
                      std::vector<double>{height, height});
    // Narrow bars: a two-hundredth of the record.
    const double span =
        AxisX(RecordEnd, RecordingStartTime, TimeAxisHMS) - AxisX(0, RecordingStartTime, TimeAxisHMS);
    // An axis span of 3600 gives bars 18 wide; an empty record gives width 0.
    series3_->setBarWidth(span > 0 ? span / 200 : 0);
    series3_->setColor(OptionColor(Opt(9)));
    // 2-3.
    NarisiTimeDiagram();
    rep::Report r = ReportFormat == 0 ? TTimedQRForm() : TTimedQRLForm();
    // 4-6.
    fillReportHeader(r);
    // 7.
    if (auto* c = item<rep::Chart>(r, "QRChart2")) CopyChartSeries(*c, *chart2_);
    if (auto* c = item<rep::Chart>(r, "QRChart1")) CopyChartSeries(*c, *chart1_);
    // 8.
    setText(r, "QRLabellTitle",
            TachogramRangeTitle(RangeFromText, RangeToText, RangeDurationText, ActualTime || Zoomed));
    // 9-11.
    fillReportFileInfo(r);
    return r;
}

// Report for the whole record. The window's chart already shows all of it, so there is no
// overview, and patient data is filled in instead.
rep::Report TMainForm::PrintForm2Click() {
    rep::Report r = ReportFormat == 0 ? TTimedQR2Form() : TTimedQR2LForm();
    fillReportHeader(r);
    if (auto* c = item<rep::Chart>(r, "QRChart1")) CopyChartSeries(*c, *chart1_);
    // Values start at entry 1 of PatientRecord, so name 0 takes entry 1.
    for (std::size_t i = 0; i < kPatientValueNames.size(); ++i)
        setText(r, kPatientValueNames[i], PatientRecord[i + 1]);
    // Notes start at entry 9, so the record must reach an index of at least the number of note
    // names plus 8.
    for (std::size_t i = 0; i < kPatientNoteNames.size(); ++i)
        setText(r, kPatientNoteNames[i], PatientRecord[i + 9]);
    fillReportFileInfo(r);
    return r;
}

// Paging counts as a partial view even without a zoom, because the window then shows one page of
// the record.
rep::Report TMainForm::TachogramReport() {
    return PagingOn || Zoomed ? PrintForm1Click() : PrintForm2Click();
}

// The inner block ends the busy cursor before printing starts. During printing the local pointer
// is a second owner, so the report survives even if the member is replaced meanwhile.
void TMainForm::SbPrintClick() {
    {
        platform::ui::BusyCursor busy;
        SetReportToPrint(std::make_shared<rep::Report>(TachogramReport()));
    }
    if (auto r = reportToPrint_) rep::print(*r);
    SetReportToPrint(nullptr);
}

void TMainForm::sbPreviewClick() {
    // A refused guard returns before a report is built or the clean-up object exists, so the
    // report already being previewed is left alone.
    const rep::PreviewGuard guard(PreviewBusyTachogram);
    if (!guard) return;
    // Its destructor drops the report on every way out, an exception included. Being declared
    // after the guard, it runs before the guard is released.
    struct Clear {
        TMainForm* form;
        ~Clear() { form->SetReportToPrint(nullptr); }
    } clear{this};
    {
        platform::ui::BusyCursor busy;
        SetReportToPrint(std::make_shared<rep::Report>(TachogramReport()));
    }
    if (auto r = reportToPrint_) rep::preview(*r);
}

// The slide report is a local object and does not pass through reportToPrint_, so it lives only
// until rep::preview returns.
void TMainForm::PrintPreview1Click() {
    rep::Report r(ReportFormat);
    r.title = "Print Preview / Data File = " + platform::sys::pathInText(DataFileName);
    const QRectF content = r.contentRect();
    // The chart in the proportions it has on screen, as wide as the paper allows.
    double aspect = chart1_->width() > 0 ? double(chart1_->height()) / chart1_->width() : 0.6;
    // Keeps very flat or very tall windows printable: a chart of 1000 by 300 has 0.3 and is
    // printed at 0.4. A chart without width has already been given 0.6.
    aspect = std::clamp(aspect, 0.4, 1.2);
    // At the full paper width a tall chart could run off the page, so the height stops at the
    // content area.
    const double h = std::min(content.width() * aspect, content.height());
    auto& slide = r.addPage().add(
        rep::Chart{.name = "Slide", .rect = {content.left(), content.top(), content.width(), h}});
    CopyChartSeries(slide, *chart1_);
    rep::preview(r);
    chart1_->update();
}

} // namespace tavrin
