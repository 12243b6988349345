#include "analysis/timefreq/TfCommands.h"

#include <memory>

#include <QCheckBox>
#include <QLabel>

#include "analysis/core/FileSaveAs.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/XYscDlg.h"
#include "analysis/timefreq/TfAnimation.h"
#include "analysis/timefreq/YScale3d.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace ui = platform::ui;
using platform::chart::ContourView;
using platform::chart::ViewLine;

// ---- Animation ----------------------------------------------------------------------------------

TfAnimator::TfAnimator(QObject* parent) : QObject(parent) {
    for (QTimer* t : {&Timer1, &Timer2, &Timer3}) t->setInterval(kAnimationTickInterval);
    connect(&Timer1, &QTimer::timeout, this, &TfAnimator::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &TfAnimator::Timer2Timer);
    connect(&Timer3, &QTimer::timeout, this, &TfAnimator::Timer3Timer);
}

void TfAnimator::CheckBox4Click() {
    const bool on = CheckBox4 && CheckBox4->isChecked();
    if (on) {
        Timer1.setInterval(kAnimationTickInterval);
        Timer1.start();
    } else {
        Timer1.stop();
    }
    if (on && levels && setLevels && levels() > 20) setLevels(20);
}

namespace {
void animate(QTimer& t, QCheckBox* animateBox, QCheckBox* orthogonal) {
    const bool ortho = orthogonal && orthogonal->isChecked();
    if (animateBox) animateBox->setEnabled(!ortho);
    if (animateBox && animateBox->isChecked() && !ortho) {
        if (!t.isActive()) t.start();
    } else {
        t.stop();
    }
}
} // namespace

void TfAnimator::CheckBox6Click() { animate(Timer2, CheckBox6, CheckBox47); }
void TfAnimator::CheckBox8Click() { animate(Timer3, CheckBox8, CheckBox5); }
void TfAnimator::SurfaceOrthogonalChanged() { animate(Timer2, CheckBox6, CheckBox47); }
void TfAnimator::WaterfallOrthogonalChanged() { animate(Timer3, CheckBox8, CheckBox5); }

void TfAnimator::Timer1Timer() {
    Timer1.setInterval(kContourTickInterval);
    // Both contour series share the count, so the raw and the smoothed one cycle alike.
    if (levels && setLevels) setLevels(StepContourLevels(levels(), ContourLevelStep));
}

void TfAnimator::Timer2Timer() {
    if (surfaceRotation && setSurfaceRotation)
        setSurfaceRotation(StepRotation(surfaceRotation(), SurfaceRotationStep));
}

void TfAnimator::Timer3Timer() {
    if (waterfallRotation && setWaterfallRotation)
        setWaterfallRotation(StepRotation(waterfallRotation(), WaterfallRotationStep));
}

void TfAnimator::StopAll() {
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
}

// ---- Axis scales --------------------------------------------------------------------------------

namespace {
void refuseRow(const std::string& text) {
    ui::beep(ui::BeepKind::Error);
    ui::message(ui::MsgKind::Error, text, ui::BtnRetry, ui::Retry);
}

template <class D> D* dialogOr(D* startup, std::unique_ptr<D>& local, QWidget* parent) {
    if (startup) return startup;
    local = std::make_unique<D>(parent);
    return local.get();
}
} // namespace

bool RunAxisScaleCommand(int graph, const TfPairs& pairs, TOptionSet& co, QWidget* parent) {
    const TfScaleBranch b = ScaleBranch(graph);
    switch (b.dialog) {
    case TfScaleDialog::Scale3d: {
        std::unique_ptr<TYScale3dForm> local;
        TYScale3dForm* d = dialogOr(YScale3dForm(), local, parent);
        d->ApplyBranch(b);
        return EditScales(
            b, pairs, co,
            [&](std::vector<TfScaleEntry>& e) {
                d->Fill(b, e);
                if (ui::execDialog(*d) != 1) return false;
                e = d->Read(b);
                return true;
            },
            refuseRow);
    }
    case TfScaleDialog::Scale2d: {
        std::unique_ptr<TYScale2dForm> local;
        TYScale2dForm* d = dialogOr(YScale2dForm(), local, parent);
        d->ApplyBranch(b);
        return EditScales(
            b, pairs, co,
            [&](std::vector<TfScaleEntry>& e) {
                d->Fill(e);
                if (ui::execDialog(*d) != 1) return false;
                e = d->Read();
                return true;
            },
            refuseRow);
    }
    case TfScaleDialog::XY: {
        std::unique_ptr<TXYscDlgForm> local;
        TXYscDlgForm* d = dialogOr(XYscDlgForm(), local, parent);
        d->setWindowTitle(QString::fromStdString(b.caption));
        for (const auto& [name, text] : b.labels) {
            QLabel* l = name == "Label5" ? d->Label5 : name == "Label6" ? d->Label6 : name == "Label7" ? d->Label7 : d->Label11;
            l->setText(QString::fromStdString(text));
        }
        return EditScales(
            b, pairs, co,
            [&](std::vector<TfScaleEntry>& e) {
                d->CheckXAxisAuto->setChecked(e[0].automatic);
                d->XminEdit->setValue(e[0].min);
                d->XmaxEdit->setValue(e[0].max);
                d->CheckYAxisAuto->setChecked(e[1].automatic);
                d->YminEdit->setValue(e[1].min);
                d->YmaxEdit->setValue(e[1].max);
                d->FormCreate();
                if (ui::execDialog(*d) != 1) return false;
                e = {{d->CheckXAxisAuto->isChecked(), d->XminEdit->value(), d->XmaxEdit->value()},
                     {d->CheckYAxisAuto->isChecked(), d->YminEdit->value(), d->YmaxEdit->value()}};
                return true;
            },
            refuseRow);
    }
    case TfScaleDialog::None:
        break;
    }
    return false;
}

bool RunAxisScaleCommand(int graph, TFFTSeqScales& scales, TOptionSet& co, QWidget* parent) {
    TfScaleCopy work(scales);
    const bool stored = RunAxisScaleCommand(graph, work.pairs(), co, parent);
    if (stored) work.StoreInto(scales);
    return stored;
}

// ---- Save Data ----------------------------------------------------------------------------------

int SaveChartData(const std::vector<platform::chart::ExportSeries>& series, int32_t& format) {
    ui::FileRequest req;
    req.filters = {"Text files (*.TXT)", "Excel files (*.XLS)"};
    req.filterIndex = format == 2 ? 2 : 1;
    req.initialDir = ResultsFolder;
    req.defaultExt = "txt";
    req.mustExist = false;
    // MaySaveFile asks about the file written, whose extension the entry chosen sets.
    req.confirmOverwrite = false;
    const auto choice = ui::saveFile(req);
    if (!choice || choice->path.empty()) return 0;
    const int index = choice->filterIndex == 2 ? 2 : 1;
    format = index;
    const std::string path = platform::chart::WithExtension(choice->path, index == 1 ? ".txt" : ".xls");
    if (!MaySaveFile(path, "chart data")) return 0;
    std::string why;
    bool ok;
    {
        ui::BusyCursor busy;
        ok = platform::chart::SaveSeriesData(series, path, index == 2, &why);
    }
    if (!ok) ui::error(why);
    return index;
}

// ---- Band-limit lines ---------------------------------------------------------------------------

void SetBandLimitLines(ContourView& view, const TFrequencyBands& bands, bool show, const QColor& color) {
    static const char* plainLow[] = {"Series37", "Series25", "Series26", "Series27", "Series38"};
    static const char* plainHigh[] = {"Series39", "Series28", "Series29", "Series30", "Series40"};
    static const char* fsdLow[] = {"Series41", "Series31", "Series32", "Series33", "Series43"};
    static const char* fsdHigh[] = {"Series42", "Series34", "Series35", "Series36", "Series44"};
    const bool t = view.transposed;
    const auto [t0, t1] = view.range(2);
    auto& lines = view.lines;
    for (int b = 0; b < 5; ++b)
        for (int hi = 0; hi < 2; ++hi) {
            const std::string name = (t ? (hi ? fsdHigh : fsdLow) : (hi ? plainHigh : plainLow))[b];
            std::erase_if(lines, [&](const ViewLine& l) { return l.name == name; });
            const double f = hi ? bands.High[b] : bands.Low[b];
            ViewLine l;
            l.name = name;
            l.color = color;
            l.visible = show && bands.Enabled[b];
            if (t) l.across = {t0, t1}, l.up = {f, f};
            else l.across = {f, f}, l.up = {t0, t1};
            lines.insert(lines.begin(), l); // under the peak lines and the tachogram
        }
    view.refresh();
}

} // namespace tavrin
