/*
 * Carries out the window's save, copy, slide, print and preview commands for whichever
 * presentation FFTSeqGraph selects. A lone 2-D chart goes to the base form's handler or copies
 * itself, a spectrum view works through its own picture, and the grouped presentation is composed
 * from four painters. Print and preview both go through PrintForm, which takes an empty page
 * layout, collects one painter per chart slot and has FillFFTSeqReport put them in. The printer
 * choice lives in FFTSeqPrinter: the setup dialog writes it, and it is copied into a report after
 * the page is built.
 */
#include "analysis/timefreq/FFTSeqOutput.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPainter>
#include <QToolButton>

#include "analysis/core/FileSaveAs.h"
#include "analysis/core/SelectPrinter.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTSeqQR.h"
#include "analysis/timefreq/PodatkiTabele.h"
#include "platform/chart/SpectrumViews.h"
#include "platform/report/Preview.h"
#include "platform/report/PrintEngine.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace rep = platform::report;
using platform::chart::Chart;
using platform::chart::SpectrumView;

namespace {
// FFTSeqChartTable index of each entry of the grouped lists ("Tachogr.", "Poincare", "Waterfall",
// "Surface", "Contour", "Fmax", "Power", "Stacked P.", "Results Gr.").
constexpr int kGroupedChartIndex[] = {0, 9, 1, 2, 3, 4, 5, 6, 7};
// Pictures of the views on report pages: about 100 dpi, the views' fonts keep their screen size.
constexpr double kPixelsPerMm = 4;

// Cancelling, an empty path and a refused overwrite all give nullopt, so callers have a single "do
// nothing" case.
std::optional<std::string> askBmpPath(const std::string& initialDir) {
    platform::ui::FileRequest req;
    req.title = "Save to Bitmap";
    req.filters = {"Bitmap Files (*.bmp)"};
    req.initialDir = initialDir;
    req.defaultExt = "BMP";
    req.mustExist = false;
    req.confirmOverwrite = false; // MaySaveFile's question says more
    const auto choice = platform::ui::saveFile(req);
    if (!choice || choice->path.empty() || !MaySaveFile(choice->path, "bitmap")) return std::nullopt;
    return choice->path;
}

void saveImage(const std::function<bool(const std::string&, std::string*)>& save, const std::string& path) {
    std::string why;
    bool ok = false;
    {
        // The inner block ends the busy cursor before the error box below can open and wait for
        // the user.
        platform::ui::BusyCursor busy;
        ok = save(path, &why);
    }
    if (!ok) platform::ui::error("Cannot write " + platform::sys::pathInText(path) + "\n" + why);
}
} // namespace

// Sizes are cut to whole pixels: 170 x 62.6 mm gives 680 x 250. The lower limit of 1 keeps the
// picture from being empty when a rectangle has no width or height.
rep::ChartPainter ViewPicturePainter(const SpectrumView& view, QSizeF sizeMm) {
    const QSize px(std::max(1, static_cast<int>(sizeMm.width() * kPixelsPerMm)),
                   std::max(1, static_cast<int>(sizeMm.height() * kPixelsPerMm)));
    const QImage picture = view.toImage(px);
    // The picture is captured by value, so the painter needs nothing from the view later. QImage
    // shares its pixels between copies, which keeps copying the painter cheap.
    return [picture](QPainter& p, const QRectF& target) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture);
        p.restore();
    };
}

// As a QObject child of the form, this object is deleted along with it. It has to be constructed
// after the form has made its own bindings, because only connections that already exist can be
// removed here.
TFFTSeqOutput::TFFTSeqOutput(TFFTseqForm& form) : QObject(&form), form_(form) {
    // The frame's bindings of these commands give way to the window's own.
    const std::pair<const char*, void (TFFTSeqOutput::*)()> actions[] = {
        {"SaveBMP1", &TFFTSeqOutput::SaveAsBMP1Click},
        {"CopyClipboard1", &TFFTSeqOutput::CopytoClipboard1Click},
        {"PrintSlide1", &TFFTSeqOutput::PrintSlide1Click},
        {"FilePrintSetupItem", &TFFTSeqOutput::FilePrintSetupItemClick},
        {"Print1", &TFFTSeqOutput::sbprinttClick},
        {"PrintPreview1", &TFFTSeqOutput::sbPreviewClick}};
    for (auto [name, handler] : actions) {
        QAction* a = form.action(name);
        // Drops every connection from this signal to the form, whichever slot it calls; otherwise
        // one click would run the form's handler and this one. Connections to other receivers
        // stay.
        disconnect(a, &QAction::triggered, &form, nullptr);
        connect(a, &QAction::triggered, this, handler);
    }
    const std::pair<const char*, void (TFFTSeqOutput::*)()> buttons[] = {
        {"SbSaveAs", &TFFTSeqOutput::SaveAsBMP1Click},
        {"sbPrint", &TFFTSeqOutput::sbprinttClick},
        {"SbPreview", &TFFTSeqOutput::sbPreviewClick}};
    for (auto [name, handler] : buttons) {
        QToolButton* b = form.button(name);
        disconnect(b, &QToolButton::clicked, &form, nullptr);
        connect(b, &QToolButton::clicked, this, handler);
    }
    form.button("SbSaveAs")->setToolTip("Save As ...");
    // The window saves its graph under Ctrl+S; it has no text export of its own.
    form.action("SaveAs1")->setShortcut(QKeySequence());
    form.action("SaveAs1")->setVisible(false);
    // Qt treats a shortcut held by two active actions as ambiguous and triggers neither, so
    // SaveAs1 gives up its key before this one is set.
    form.action("SaveBMP1")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Made as the tool bar's other buttons are, so it has their font and size.
    QToolButton* copy = form.addPanelButton("sbCopy", "Copy", "Copy");
    // x = 164, the sixth place in a row that starts at 4 and advances by 32.
    copy->move(4 + 5 * 32, 2);
    connect(copy, &QToolButton::clicked, this, &TFFTSeqOutput::CopytoClipboard1Click);
}

// ---- Charts ---------------------------------------------------------------------------------------

SpectrumView* TFFTSeqOutput::ViewOf(QWidget* chart) {
    // findChild searches all levels below the frame, so the view need not be a direct child.
    return chart ? chart->findChild<SpectrumView*>() : nullptr;
}

std::array<QWidget*, 4> TFFTSeqOutput::GroupedCharts() const {
    std::array<QWidget*, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const QComboBox* box = form_.combo(QString("ComboG%1").arg(i + 1));
        // A missing list, or one with nothing selected (index -1), counts as entry 0. Entry 1,
        // "Poincare", leads to table index 9, so list position and table index must not be mixed
        // up. Two lists may name the same chart.
        const int item = std::clamp(box ? box->currentIndex() : 0, 0, 8);
        out[static_cast<std::size_t>(i)] = form_.FFTSeqChartTable[kGroupedChartIndex[item]];
    }
    return out;
}

QWidget* TFFTSeqOutput::shownChart() const {
    const int g = FFTSeqGraph;
    // The range test also protects the table access below. Callers take nullptr as "no single
    // chart" and do nothing.
    if (g < 0 || g > 9 || g == gtGrouped) return nullptr;
    return form_.FFTSeqChartTable[g];
}

// A null widget, or one that is neither a Chart nor holds a spectrum view, gives an empty painter.
platform::chart::Painter TFFTSeqOutput::painterOf(QWidget* chart) const {
    if (auto* c = qobject_cast<Chart*>(chart)) return c->painter();
    if (SpectrumView* v = ViewOf(chart)) return v->painter();
    return {};
}

// ---- Save, copy, slide --------------------------------------------------------------------------------

void TFFTSeqOutput::SaveAsBMP1Click() {
    if (FFTSeqGraph == gtGrouped) {
        const auto charts = GroupedCharts();
        // The first chart's size sets the size of the whole picture, so without that widget there
        // is nothing to measure.
        if (!charts[0]) return;
        const auto path = askBmpPath({});
        if (!path) return;
        std::array<platform::chart::Painter, 4> painters;
        for (std::size_t i = 0; i < 4; ++i) painters[i] = painterOf(charts[i]);
        const int w = charts[0]->width(), h = charts[0]->height();
        // The image is composed inside the callback, so that work also runs under the busy cursor.
        // Capturing by reference is fine because saveImage calls it before returning.
        saveImage(
            [&](const std::string& p, std::string* why) {
                return platform::chart::SaveImageAsBmp(platform::chart::GroupedSaveImage(painters, w, h), p, why);
            },
            *path);
        return;
    }
    QWidget* shown = shownChart();
    if (qobject_cast<Chart*>(shown)) {
        // The qualified name calls the base form's implementation directly, even if the window
        // overrides it.
        form_.TAnalysisForm::SaveAsBMP1Click();
        return;
    }
    SpectrumView* view = ViewOf(shown);
    if (!view) return;
    const auto path = askBmpPath(ResultsFolder);
    if (!path) return;
    saveImage([view](const std::string& p, std::string* why) { return view->saveBmp(p, why); }, *path);
    view->update();
}

void TFFTSeqOutput::CopytoClipboard1Click() {
    if (FFTSeqGraph == gtGrouped) {
        std::array<platform::chart::Painter, 4> painters;
        const auto charts = GroupedCharts();
        // No null check is needed here as in saving: no widget is measured, and a missing chart
        // just yields an empty painter.
        for (std::size_t i = 0; i < 4; ++i) painters[i] = painterOf(charts[i]);
        QApplication::clipboard()->setImage(platform::chart::GroupedCopyImage(painters));
        return;
    }
    QWidget* shown = shownChart();
    if (auto* c = qobject_cast<Chart*>(shown))
        c->copyToClipboard();
    else if (SpectrumView* v = ViewOf(shown))
        v->copyToClipboard();
}

void TFFTSeqOutput::PrintSlide1Click() {
    QWidget* shown = shownChart();
    if (qobject_cast<Chart*>(shown)) {
        form_.TAnalysisForm::PrintSlide1Click();
        return;
    }
    SpectrumView* view = ViewOf(shown);
    if (!view) return;
    rep::Report r(ReportFormat);
    r.title = "Print Preview / Data File = " + platform::sys::pathInText(DataFileName);
    const QRectF content = r.contentRect();
    // The view's own proportions across the page.
    const double aspect = view->width() > 0 ? double(view->height()) / view->width() : 0.7;
    // An 800 x 400 view has aspect 0.5, so a content width of 170 mm gives a height of 85 mm. A
    // tall view is cut off at the content height, and the picture is then requested at that
    // reduced shape.
    const QRectF rect(content.left(), content.top(), content.width(),
                      std::min(content.height(), content.width() * aspect));
    r.addPage().add(rep::Chart{.name = "Slide", .rect = rect, .draw = ViewPicturePainter(*view, rect.size())});
    rep::preview(r);
    view->update();
}

void TFFTSeqOutput::FilePrintSetupItemClick() {
    // The engine gets an empty report because it serves only to list the printers. It is declared
    // before the dialog, which holds a pointer to it and so must be destroyed first.
    rep::ReportPrintEngine engine{rep::Report(ReportFormat)};
    TfrmSelectPrinter dlg(&form_);
    dlg.Engine = &engine;
    const int count = static_cast<int>(engine.printerNames().size());
    // A remembered index is used only while it fits the present list: index 3 with two printers
    // falls back to the engine's own choice.
    dlg.InitialPrinter = FFTSeqPrinter.printerIndex >= 0 && FFTSeqPrinter.printerIndex < count
                             ? FFTSeqPrinter.printerIndex
                             : engine.printerIndex();
    dlg.Copies = std::max(1, FFTSeqPrinter.copies);
    // Cancel leaves the earlier printer and copies untouched.
    if (platform::ui::execDialog(dlg) != QDialog::Accepted) return;
    const int chosen = dlg.cbPrinters->currentIndex();
    // With no printer selected the index is -1, and the previous one is kept.
    if (chosen >= 0) FFTSeqPrinter.printerIndex = chosen;
    FFTSeqPrinter.copies = std::max(1, dlg.Copies);
}

// ---- Report pages ---------------------------------------------------------------------------------

rep::Report TFFTSeqOutput::PrintForm(int page) const {
    // The segments of the pictures, also while a new segmentation waits for a recomputation.
    const TSegmentRun& run = form_.Run;
    const TTableData table = PodatkiTabele(CurrentTableDataInput(run.Count, run.Length, run.Step, FFTSeqSpectrumType,
                                                                 FFTSeqWindow, FFTSeqSmoothing, FFTSeqSmoothIndex));
    rep::Report r = FFTSeqReportLayout(page, rep::paperForFormat(ReportFormat));
    std::vector<QWidget*> charts;
    QWidget* shown = shownChart();
    // The order of charts here, the item names below and the order in FillFFTSeqReport must agree
    // slot by slot. On page 1 the shown chart comes first and goes to QRChart2, the large frame.
    if (page == 1) charts = {shown, form_.ChartRRI};
    if (page == 2) charts = {form_.ChartRRI, shown};
    if (page == 3) {
        const auto g = GroupedCharts();
        charts.assign(g.begin(), g.end());
    }
    const char* const names[3][4] = {
        {"QRChart2", "QRChart1"}, {"QRChart1", "QRChart2"}, {"QRChart1", "QRChart2", "QRChart4", "QRChart5"}};
    std::vector<rep::ChartPainter> painters;
    for (std::size_t k = 0; k < charts.size(); ++k) {
        // The layout item supplies only the size at which a view's picture is taken. `page` must
        // be 1..3, since it indexes the name table.
        const rep::Chart* item = r.find<rep::Chart>(names[page - 1][k]);
        rep::Chart copy;
        // The series are copied into a temporary item, of which only the draw function is kept.
        if (auto* c = qobject_cast<Chart*>(charts[k]))
            CopyChartSeries(copy, *c);
        else if (SpectrumView* v = ViewOf(charts[k]); v && item)
            copy.draw = ViewPicturePainter(*v, item->rect.size());
        // Pushed even when empty, so that painter k still belongs to slot k.
        painters.push_back(std::move(copy.draw));
    }
    FillFFTSeqReport(r, page, table, painters);
    return r;
}

void TFFTSeqOutput::sbprinttClick() {
    // Needed because FFTSeqReportPage would otherwise send this presentation to the grouped page,
    // as it does for the preview.
    if (FFTSeqGraph == gtPoincare3D) return;
    rep::Report r;
    {
        platform::ui::BusyCursor busy;
        r = PrintForm(FFTSeqReportPage(FFTSeqGraph));
    }
    // Set after PrintForm, whose result replaces the whole report, settings included.
    r.printerSettings = FFTSeqPrinter;
    rep::print(r);
}

void TFFTSeqOutput::sbPreviewClick() {
    // A page kind whose preview is still being built is not built again.
    const int page = FFTSeqReportPage(FFTSeqGraph);
    // The guard lasts until the function returns, so it also covers the preview call. Each page
    // kind has its own flag, so one kind does not block another.
    const rep::PreviewGuard guard(FFTSeqPreviewBusy(page));
    if (!guard) return;
    rep::Report r;
    {
        platform::ui::BusyCursor busy;
        r = PrintForm(page);
    }
    r.printerSettings = FFTSeqPrinter;
    rep::preview(r);
}

} // namespace tavrin
