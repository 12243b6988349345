// The detection stage of the main window (band-pass, rate from the trailer, the detector with its live
// chart) and the beat editor beside the ECG: the ECG window around the selected time, the beat arrows,
// insertion with a left click and deletion with a right click.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "fileprep/core/BeatEditor.h"
#include "fileprep/core/BeatFile.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/RWaveDetector.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Ui.h"
#include "shared/OptionControls.h"

namespace pramo {

namespace chart = platform::chart;

namespace {

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Seconds from the recording start of a value of the time axis.
double secondsOfX(double x) { return TimeAxisHMS ? x * 86400.0 - TimeOrigin * 86400.0 : x - TimeOrigin * 86400.0; }

} // namespace

void TMainForm::RRDClick() {
    const std::string name = fileNameOf(SourceFileName);
    const auto dot = name.rfind('.');
    RecordName = dot == std::string::npos ? name : name.substr(0, dot);
    RriFileName = JeCD(RriOutputDir + "/" + RecordName + ".rri", true);
    BeatListFileName = WorkFile(kBeatListFile);
    panel("Uvod")->hide();
    panel("Uvod1")->hide();
    ScratchStr1 = WorkFile(kFilteredFile);
    if (EcgFilterActive) {
        platform::ui::BusyCursor busy;
        LayoutMode = 0;
        Velikost();
        chart(3)->show();
        label("Panel7Caption")->setText(QStringLiteral("Wait, filtering data ..."));
        panel7_->adjustSize();
        panel7_->move(chart(3)->width() - panel7_->width(), chart(3)->height() - panel7_->height());
        panel7_->show();
        chart(3)->refresh();
        QApplication::processEvents();
        SamplesPerMs = RateFactor * 0.5;
        const auto st = FilterBeforeDetection(SampleFileName, ScratchStr1, FilterLowFreq, FilterHighFreq, AdcSamplingRate);
        panel7_->hide();
        if (st.Error) {
            platform::ui::error(*st.Error);
            return;
        }
        if (!st.Message.empty()) platform::ui::warning(st.Message);
    }
    for (int i = 1; i <= 4; ++i) ViewFlags[std::size_t(i)] = false;
    ViewFlags[2] = true;
    for (const char* n : {"SbEDI", "sbDedi", "sbPVC", "sbHRT"}) button(n)->setEnabled(false);
    for (int n : {1, 2, 4, 5}) chart(n)->hide();
    action("YScale1")->setEnabled(true);
    action("Grid1")->setEnabled(true);
    for (const char* n : {"Grid2", "ECGWindow1", "ECGWindow2"}) action(n)->setEnabled(false);
    series("Series5")->clear();
    RR();
}

void TMainForm::RR() {
    for (const char* n : {"SaveRRFile1", "SaveRRFileAs1", "Save1", "Clear1"}) action(n)->setEnabled(true);
    button("SbSaveAs")->setEnabled(true);
    ViewMode = 2;
    setWindowTitle(fromStd("R-Wave Detector - " + fileNameOf(RriFileName)));
    TSampleFileReader in;
    if (auto err = in.Open(SampleFileName)) {
        platform::ui::error(*err);
        return;
    }
    SampleWordCount = static_cast<int32_t>(std::min<int64_t>(in.WordCount(), INT32_MAX));
    const auto rf = RateFactorFor(in.Trailer().Present, in.Trailer().Rate, RecordingFormat, RateFactor, AdcSamplingRate);
    in.Close();
    if (!rf) {
        platform::ui::error("The sample file " + SampleFileName + " gives no valid sampling rate.");
        return;
    }
    RateFactor = *rf;
    SamplesPerMs = 0.5 * RateFactor;
    if (RecordingFormat != 21 && !Data2RR()) return;
    PripraviGrafe();
    FileNalozi();
    for (int i = 1; i <= 4; ++i) ViewFlags[std::size_t(i)] = false;
    ViewFlags[3] = true;
    SelectedTime = 0;
    maliEDI();
    BeatRrMin = series("Series1")->count() ? series("Series1")->minY() : 0;
    BeatRrMax = series("Series1")->count() ? series("Series1")->maxY() : 0;
    DrawMarkerLine();
    button("SbEDI")->setEnabled(true);
    const bool beats = BeatListEndTime != 0;
    for (const char* n : {"sbDedi", "sbPVC", "sbHRT", "SpeedButton1", "SpeedButton4", "SpeedButton5"})
        button(n)->setEnabled(beats);
    for (const char* n : {"Analiza1", "Analiza2", "Analiza3"}) action(n)->setEnabled(beats);
}

bool TMainForm::Data2RR() {
    platform::ui::BusyCursor busy;
    RisiRR();
    CrosshairX = 0;
    CrosshairY = 0;
    TData2RROptions o;
    o.Settings = {DetectorConstNN, DetectorConstR, DetectorConstRR, DetectorConstTime2, DetectorConstNo2, DetectorScale};
    o.RateFactor = RateFactor;
    // Only a one-channel binary copy can be a block-structured device file.
    o.StripHeaders = RecordingFormat == 2;
    if (WriteStartTimeLine && !FromRepository && StartTimeFormat) {
        const auto t = StartTime24(RecordingTimeText);
        if (!t) {
            platform::ui::error("'" + RecordingTimeText + "' is not a valid time");
            return false;
        }
        o.FirstLine = RecordingDateText + "\t" + *t;
    }
    chart::Series* s5 = series("Series5");
    chart::Chart* c3 = chart(3);
    if (ShowDetectorGraph) {
        o.OnBeat = [&](const TBeatLine& l) {
            if (l.RrMs == 0) return;
            const double x = l.TimeMs / 1000.0;
            s5->add(TimeAxisHMS ? x / 86400.0 : x, l.RrMs);
        };
    }
    // The live chart is repainted a hundred times a run at most.
    int lastShown = -1;
    o.OnBlock = [&](double done) {
        const int pct = static_cast<int>(done * 100);
        if (pct == lastShown) return;
        lastShown = pct;
        c3->refresh();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const auto r = pramo::Data2RR(SampleFileName, JeCD(BeatListFileName, false), o);
    if (r.Error) {
        platform::ui::error(*r.Error);
        return false;
    }
    return true;
}

void TMainForm::maliEDI() {
    button("SbEDI")->setChecked(true);
    action("ECGWindow1")->setEnabled(true);
    action("ECGWindow2")->setEnabled(false);
    button("sbShowMar")->setEnabled(true);
    button("SbZoom")->setEnabled(true);
    button("SbUnzoom")->setEnabled(true);
    for (const char* n : {"SaveRRFile1", "SaveRRFileAs1", "Save1", "Clear1"}) action(n)->setEnabled(true);
    button("SbSaveAs")->setEnabled(true);
    ViewMode = 3;
    setWindowTitle(fromStd("RR Interval Editor - " + fileNameOf(RriFileName)));
    FileNarisi();
    NaloziSource();
}

void TMainForm::EDIClick() {
    LayoutMode = 1;
    Velikost();
    for (int i = 1; i <= 4; ++i) ViewFlags[std::size_t(i)] = false;
    ViewFlags[3] = true;
    maliEDI();
    DrawMarkerLine();
}

void TMainForm::NaloziSource() {
    if (SampleFileName.empty() || BeatCount == 0) return;
    platform::ui::BusyCursor busy;
    const double length = ViewFlags[3] ? EcgEditorWindow : EcgViewerWindow;
    TEcgDisplayRule rule;
    if (RecordingFormat == 2 && ConversionMode == 0) rule.Gain = AdcEcgGain;
    TEcgWindow w;
    if (auto err = LoadEcgWindow(SampleFileName, SelectedTime, SamplesPerMs, length, rule, w)) {
        platform::ui::error(*err);
        return;
    }
    EcgWindowStart = w.Start;
    ComputeTimeOrigin();
    const double perSecond = 1000.0 * SamplesPerMs;
    std::vector<double> x(w.Values.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = XOf((w.Start + static_cast<double>(i)) / perSecond);
    chart::Chart* c2 = chart(2);
    chart::Series* ecg = series("FastLineSeries1");
    ecg->setData(x, w.Values);
    EcgViewMinX = x.empty() ? 0 : x.front();
    EcgViewMaxX = x.empty() ? 0 : x.back();
    c2->undoZoom();
    c2->bottomAxis().setRange(EcgViewMinX, EcgViewMaxX > EcgViewMinX ? EcgViewMaxX : EcgViewMinX + 1);
    c2->bottomAxis().setIncrement(TimeAxisHMS ? 1.0 / 86400.0 : 1.0);
    EcgAmpMin = w.AmpMin;
    EcgAmpMax = w.AmpMax;
    EcgAxisMin = EcgFixedRange ? -2048 : EcgAmpMin;
    EcgAxisMax = EcgFixedRange ? 2048 : EcgAmpMax;
    c2->leftAxis().setRange(EcgAxisMin, EcgAxisMax > EcgAxisMin ? EcgAxisMax : EcgAxisMin + 1);
    if (ViewFlags[3]) NarisiCrtice();
    else if (ViewFlags[4]) NarisiDelRR();
    chart::Series* mid = series("Series6");
    mid->clear();
    const double xm = XOf((w.Start + w.Samples / 2) / perSecond);
    mid->setPenWidth(20);
    mid->setColor(shared::OptionColor(15329769));
    mid->add(xm, -3000);
    mid->add(xm, 3000);
    LastInsertSample = -1;
    LastDeleteSample = -1;
    c2->show();
    c2->refresh();
}

void TMainForm::NarisiCrtice() {
    chart::Series* arrows = series("Series2");
    std::vector<double> x, y;
    for (int32_t i = 0; i < BeatCount; ++i) {
        const double bx = XOf(BeatTime[std::size_t(i)]);
        if (bx > EcgViewMaxX) break;
        if (bx >= EcgViewMinX) {
            x.push_back(bx);
            y.push_back(EcgAxisMax);
        }
    }
    arrows->setData(std::move(x), std::move(y));
    chart(2)->refresh();
}

void TMainForm::drawBeatArrows(QPainter& painter, const chart::OverlayContext& ctx) {
    if (!ViewFlags[3]) return;
    const chart::Series* arrows = series("Series2");
    const auto& m = ctx.map;
    painter.save();
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::red);
    const double foot = m.yToPixel(EcgAxisMin), head = m.yToPixel(EcgAxisMax);
    for (std::size_t i = 0; i < arrows->count(); ++i) {
        const double px = m.xToPixel(arrows->x(i));
        painter.drawLine(QPointF(px, foot), QPointF(px, head + 6));
        const QPointF tip[3] = {{px, head}, {px - 4, head + 8}, {px + 4, head + 8}};
        painter.drawPolygon(tip, 3);
    }
    painter.restore();
}

void TMainForm::Chart2MouseDown(Qt::MouseButton mouseButton, const QPoint& pixel) {
    if (!ViewFlags[3]) return;
    chart::Chart* c2 = chart(2);
    if (!c2->plotRect().contains(pixel)) return;
    InsertClickX = c2->toValue(pixel).x();
    const double n = std::nearbyint(InsertClickX / SamplesPerMs);
    ComputeTimeOrigin();
    const auto m = static_cast<float>(secondsOfX(InsertClickX));
    if (mouseButton == Qt::LeftButton) {
        LastInsertSample = n;
        DodajNovega(m);
    } else if (mouseButton == Qt::RightButton) {
        LastDeleteSample = n;
        DeleteClickX = InsertClickX;
        ZbrisiNajblizjega(m);
    }
}

namespace {
TBeatSeries currentBeats() {
    TBeatSeries b;
    b.Time.assign(BeatTime.begin(), BeatTime.begin() + BeatCount);
    b.RR.assign(BeatRR.begin(), BeatRR.begin() + BeatCount);
    return b;
}
void storeBeats(const TBeatSeries& b) {
    if (static_cast<int64_t>(BeatTime.size()) < b.Count()) {
        BeatTime.resize(static_cast<std::size_t>(kMaxBeats), 0.0);
        BeatRR.resize(static_cast<std::size_t>(kMaxBeats), 0.0);
    }
    std::copy(b.Time.begin(), b.Time.end(), BeatTime.begin());
    std::copy(b.RR.begin(), b.RR.end(), BeatRR.begin());
    // A deletion leaves one stale entry behind the series.
    if (b.Count() < BeatCount) {
        BeatTime[static_cast<std::size_t>(b.Count())] = 0;
        BeatRR[static_cast<std::size_t>(b.Count())] = 0;
    }
    BeatCount = static_cast<int32_t>(b.Count());
    LastBeatIndex = BeatCount - 1;
}
} // namespace

void TMainForm::refillEditedSeries() {
    std::vector<double> x(static_cast<std::size_t>(BeatCount)), y(BeatRR.begin(), BeatRR.begin() + BeatCount);
    for (int32_t i = 0; i < BeatCount; ++i) x[std::size_t(i)] = XOf(BeatTime[std::size_t(i)]);
    series("Series3")->setData(std::move(x), std::move(y));
    chart(1)->refresh();
    NarisiCrtice();
}

void TMainForm::DodajNovega(float m) {
    TBeatSeries b = currentBeats();
    switch (pramo::DodajNovega(b, m)) {
    case TEditOutcome::Refused:
        platform::ui::error(BeatListFullText);
        return;
    case TEditOutcome::Ignored:
        return;
    case TEditOutcome::Changed:
        break;
    }
    storeBeats(b);
    refillEditedSeries();
}

void TMainForm::ZbrisiNajblizjega(float m) {
    TBeatSeries b = currentBeats();
    if (pramo::ZbrisiNajblizjega(b, m, secondsOfX(EcgViewMinX), secondsOfX(EcgViewMaxX)) != TEditOutcome::Changed)
        return;
    storeBeats(b);
    refillEditedSeries();
}

} // namespace pramo
