// The PVC and HRT views of the heart-rate-turbulence edition: one premature ventricular contraction at
// a time with its turbulence onset and slope, its place on the RR chart and its ECG; and the mean
// tachogram of all of them with TO and TS of the mean.
#include <span>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "fileprep/core/Main.h"
#include "fileprep/core/Turbulence.h"
#include "fileprep/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Ui.h"
#include "shared/OptionControls.h"

namespace pramo {

namespace chart = platform::chart;

namespace {

// BeatRR is allocated longer than the loaded series, so the span stops at BeatCount. A negative
// count is raised to 0 first; cast to size_t it would become a huge length.
std::span<const double> beatRR() { return {BeatRR.data(), static_cast<std::size_t>(std::max(0, BeatCount))}; }
std::span<const double> beatTimes() { return {BeatTime.data(), static_cast<std::size_t>(std::max(0, BeatCount))}; }

// A beat's time on the PVC chart: seconds, or days on the h:m:s axis; no clock time added.
double pvcX(int32_t beat) {
    // Beat 43200 s into the recording lies at 0.5 on the h:m:s axis and at 43200 on the seconds
    // axis.
    const double t = BeatTime[std::size_t(beat)];
    return TimeAxisHMS ? t / 86400.0 : t;
}

void setLine(chart::Series* s, double x0, double y0, double x1, double y1) {
    s->setData(std::vector<double>{x0, x1}, std::vector<double>{y0, y1});
}

} // namespace

void TMainForm::buildPvcPanel() {
    auto* lay = new QVBoxLayout(panel8_);
    lay->setContentsMargins(4, 4, 4, 4);
    addLabel(panel8_, "Label5");
    for (const char* n : {"LabelTO", "LabelTS", "LabelTS1", "LabelTOA", "LabelTSa"}) addLabel(panel8_, n)->setWordWrap(true);
    auto* nav = new QFrame(panel8_);
    auto* nl = new QHBoxLayout(nav);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(1);
    addButton(nav, "Firstbt", "|<", "First");
    addButton(nav, "Prevbt", "<", "Previous");
    addButton(nav, "Nextbt", ">", "Next");
    addButton(nav, "Lastbt", ">|", "Last");
    lay->addWidget(nav);
    lay->addStretch(1);

    chart::Chart* c4 = chart(4);
    c4->leftAxis().setTitle("RR Interval (ms)");
    series("LineSeries2")->setColor(Qt::blue);
    series("LineSeries2")->setPointsVisible(true);
    series("LineSeries1")->setColor(Qt::red);
    series("Series10")->setColor(Qt::darkGreen);
    series("Series11")->setColor(Qt::darkGreen);
    series("Series12")->setColor(Qt::magenta);
    chart::Chart* c5 = chart(5);
    c5->leftAxis().setTitle("RR Interval (ms)");
    c5->bottomAxis().setTitle("Beat");
    series("Series13")->setColor(Qt::blue);
    series("Series13")->setPointsVisible(true);
    series("Series15")->setColor(Qt::darkGreen);
    series("Series16")->setColor(Qt::darkGreen);
    series("Series17")->setColor(Qt::magenta);
    series("Series9")->setColor(Qt::red);
}

void TMainForm::drawPvcMarks(QPainter& painter, const chart::OverlayContext& ctx) {
    const auto& m = ctx.map;
    // Series8 is hidden in its chart, so the line is painted here. Only its first x is used; the
    // height comes from the plot, and the clip keeps the line inside the plot when a zoom moves
    // that x out of view.
    if (LayoutMode == 2 && series("Series8")->count() > 0) {
        const chart::Series* s8 = series("Series8");
        const double px = m.xToPixel(s8->x(0));
        painter.save();
        painter.setClipRect(QRectF(m.left, m.top, m.width, m.height));
        painter.setPen(QPen(s8->color(), 2));
        painter.drawLine(QPointF(px, m.top), QPointF(px, m.top + m.height));
        painter.restore();
    }
    if (LayoutMode == 3)
        DrawArrowSeries(painter, m, *series("Series9"), m.ymin, m.ymax, series("Series9")->color());
}

// Searches afresh on each call and replaces PvcList. When nothing is found both view buttons are
// released and false is returned, so the callers leave before they touch LayoutMode.
bool TMainForm::PoisciPVC() {
    // The pramo:: prefix is needed: without it the member of the same name would be found first.
    const TPvcSearch r = pramo::PoisciPVC(beatRR());
    PvcList = r.PvcList;
    PvcCount = static_cast<int32_t>(PvcList.size());
    if (PvcCount == 0) {
        platform::ui::info(NoPvcText);
        button("sbPVC")->setChecked(false);
        button("sbHRT")->setChecked(false);
        return false;
    }
    // A truncated list is still used; the user is only told.
    if (r.Truncated) platform::ui::warning(TooManyPvcsText);
    return true;
}

void TMainForm::sbPVCClick() {
    if (!PoisciPVC()) return;
    pressViewButton("sbPVC");
    LayoutMode = 2;
    Velikost();
    // The index is set before drawing, since NarisiPVC draws nothing for one outside 1..PvcCount.
    PvcIndex = 1;
    NarisiPVC();
}

void TMainForm::FirstbtClick() {
    PvcIndex = 1;
    NarisiPVC();
}

void TMainForm::PrevbtClick() {
    if (PvcIndex >= 2) --PvcIndex;
    NarisiPVC();
}

void TMainForm::NextbtClick() {
    if (PvcIndex < PvcCount) ++PvcIndex;
    NarisiPVC();
}

void TMainForm::LastbtClick() {
    PvcIndex = PvcCount;
    NarisiPVC();
}

void TMainForm::NarisiPVC() {
    if (PvcIndex < 1 || PvcIndex > PvcCount) return;
    // PvcIndex counts from 1 and PvcList from 0, hence the minus one.
    const int32_t k = PvcList[std::size_t(PvcIndex - 1)];
    label("Label5")->setText(QString::fromStdString(PvcCountLabel(PvcIndex, PvcCount)));
    button("Firstbt")->setEnabled(PvcIndex != 1);
    button("Prevbt")->setEnabled(PvcIndex != 1);
    button("Nextbt")->setEnabled(PvcIndex != PvcCount);
    button("Lastbt")->setEnabled(PvcIndex != PvcCount);
    // Ten steps over the stretch NarisiZoomRRI draws, in the unit of the axis: a window of 15 s
    // gets a step of 1.5 s.
    chart(4)->bottomAxis().setIncrement((pvcX(k + HrtLast) - pvcX(k + HrtFirst)) / 10);
    ComputeTimeOrigin();
    chart::Series* s8 = series("Series8");
    // The RR chart includes the clock time of the start, so XOf is used here and pvcX on chart 4.
    const double x = XOf(BeatTime[std::size_t(k)]);
    setLine(s8, x, 0, x, 10000);
    s8->setColor(shared::OptionColor(Opt(7)));
    chart(1)->updateOverlay();
    // SelectedTime is in seconds from the start of the recording, without the clock offset XOf
    // adds.
    SelectedTime = BeatTime[std::size_t(k)];
    NaloziSource();
    NarisiZoomRRI();
}

void TMainForm::NarisiZoomRRI() {
    if (PvcIndex < 1 || PvcIndex > PvcCount) return;
    const int32_t k = PvcList[std::size_t(PvcIndex - 1)];
    const auto rr = [](int32_t b) { return BeatRR[std::size_t(b)]; };
    std::vector<double> x, y;
    // Beats are read without an index check: every listed beat needs its whole window from
    // HrtFirst to HrtLast inside the loaded arrays.
    for (int j = HrtFirst; j <= HrtLast; ++j) {
        x.push_back(pvcX(k + j));
        y.push_back(rr(k + j));
    }
    series("LineSeries2")->setData(std::move(x), std::move(y));
    const TPvcTurbulence t = PvcTurbulence(beatRR(), beatTimes(), k);
    setLine(series("LineSeries1"), pvcX(k), rr(k) - t.D / 2, pvcX(k), rr(k + 1) + t.D / 2);
    // Pre and Post are halved to get the level drawn: a Pre of 1600 gives a line at 800 ms.
    setLine(series("Series10"), pvcX(k - 2), t.Pre / 2, pvcX(k + 3), t.Pre / 2);
    setLine(series("Series11"), pvcX(k + 2), t.Post / 2, pvcX(k + 3), t.Post / 2);
    label("LabelTO")->setText(QString::fromStdString(PvcToLabel(PvcIndex, t.TO)));
    const int s = t.TSTime.Window;
    // The fit is over time in seconds, so it is evaluated with BeatTime and not with pvcX, which
    // may be in days. Slope 2 and intercept 700 give 800 at 50 s.
    const auto line = [&](int32_t b) { return t.TSTime.Slope * BeatTime[std::size_t(b)] + t.TSTime.Intercept; };
    // The line runs over five beats, from the window's first beat k + s to k + s + 4.
    setLine(series("Series12"), pvcX(k + s), line(k + s), pvcX(k + s + 4), line(k + s + 4));
    label("LabelTS")->setText(QString::fromStdString(PvcTsTimeLabel(PvcIndex, t.TSTime.Slope)));
    label("LabelTS1")->setText(QString::fromStdString(PvcTsBeatLabel(PvcIndex, t.TSBeat.Slope)));
    chart(4)->refresh();
}

void TMainForm::sbHRTClick() {
    if (!PoisciPVC()) return;
    pressViewButton("sbHRT");
    LayoutMode = 3;
    Velikost();
    const THrtResult h = HrtOfPvcs(beatRR(), PvcList);
    // One past the last PVC on purpose: NarisiPVC and NarisiZoomRRI return at once for it, so no
    // single PVC is drawn while the mean is shown.
    PvcIndex = PvcCount + 1;
    ComputeTimeOrigin();
    std::vector<double> ax, ay;
    // One point per PVC on the RR chart. Series9 is hidden too; drawPvcMarks paints it as arrows
    // in LayoutMode 3 and passes the plot's own y limits.
    for (int32_t k : PvcList) {
        ax.push_back(XOf(BeatTime[std::size_t(k)]));
        ay.push_back(40000);
    }
    series("Series9")->setData(std::move(ax), std::move(ay));
    std::vector<double> x, y;
    for (int j = HrtFirst; j <= HrtLast; ++j) {
        // x is the beat's number relative to the PVC, not a time, because a mean over many PVCs
        // has no single time.
        x.push_back(j);
        y.push_back(h.Mean(j));
    }
    series("Series13")->setData(std::move(x), std::move(y));
    setLine(series("Series15"), -2, h.Pre / 2, 3, h.Pre / 2);
    setLine(series("Series16"), 2, h.Post / 2, 3, h.Post / 2);
    HrtTO = h.TO;
    label("LabelTOA")->setText(QString::fromStdString(HrtToLabel(HrtTO)));
    const int s = h.TS.Window;
    // The fit here is over beat numbers, so s itself goes into the equation. Window 5, slope 4 and
    // intercept 800 draw from (5, 820) to (9, 836).
    setLine(series("Series17"), s, s * h.TS.Slope + h.TS.Intercept, s + 4, (s + 4) * h.TS.Slope + h.TS.Intercept);
    HrtTS = h.TS.Slope;
    label("LabelTSa")->setText(QString::fromStdString(HrtTsLabel(HrtTS)));
    chart(1)->refresh();
    chart(5)->refresh();
}

} // namespace pramo
