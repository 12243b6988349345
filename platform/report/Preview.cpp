/*
 * Opens a report in a preview window, modal or free-standing, or prints it straight away, each
 * time through a ReportPrintEngine built for that call. preview() keeps the engine on the stack
 * and hands the chosen printer settings back; showPreview() puts it on the heap and gives it to
 * the window. One global pointer decides which window opens, with a built-in dialog as the
 * fallback.
 */
#include "platform/report/Preview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/report/PagePreview.h"
#include "platform/ui/Ui.h"

namespace platform::report {

namespace {

// The library's own preview: the pages, Print (on the engine's printer) and Close.
class PlainPreview final : public QDialog {
public:
    explicit PlainPreview(PrintEngine& engine) {
        setWindowTitle(engine.title().empty() ? QStringLiteral("Print Preview")
                                              : platform::ui::fromShown(engine.title()));
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        auto* pages = new PagePreview(this);
        pages->setEngine(&engine);
        auto* print = new QPushButton(QStringLiteral("&Print"), this);
        auto* close = new QPushButton(QStringLiteral("&Close"), this);
        auto* row = new QHBoxLayout;
        row->addWidget(print);
        row->addWidget(close);
        row->addStretch();
        auto* col = new QVBoxLayout(this);
        col->addLayout(row);
        col->addWidget(pages, 1);
        pages->fitWindowToPage();
        connect(print, &QPushButton::clicked, this, [&engine] { engine.print(); });
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        connect(pages, &PagePreview::pageAvailable, pages, [pages](int) { pages->zoomToFit(); });
        // finished comes for the Close button and the title bar alike, so the engine drops its
        // pending steps either way.
        connect(this, &QDialog::finished, &engine, [&engine] { engine.previewClosed(); });
    }
};

class PlainPreviewInterface final : public PreviewInterface {
public:
    QWidget* show(PrintEngine& engine) override {
        auto* w = new PlainPreview(engine);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    }
    void showModal(PrintEngine& engine) override {
        // Lives on the stack, so WA_DeleteOnClose must stay unset here, or closing would delete it
        // a second time.
        PlainPreview w(engine);
        platform::ui::execDialog(w);
    }
};

PreviewInterface* g_preview = nullptr;

} // namespace

void setPreviewInterface(PreviewInterface* preview) {
    g_preview = preview;
}

PreviewInterface& previewInterface() {
    static PlainPreviewInterface plain;
    return g_preview ? *g_preview : plain;
}

void preview(Report& report) {
    ReportPrintEngine engine(report);
    // Queues the first step on the event loop, so the window made next is connected before any
    // page is announced.
    engine.prepare();
    previewInterface().showModal(engine);
    report.printerSettings = engine.reportPrinterSettings();
}

QWidget* showPreview(Report report) {
    auto* engine = new ReportPrintEngine(std::move(report));
    engine->prepare();
    QWidget* w = previewInterface().show(*engine);
    // As a child the engine dies with its window; without a window nobody would own it, so it is
    // freed here.
    if (w)
        engine->setParent(w);
    else
        delete engine;
    return w;
}

bool print(Report& report) {
    ReportPrintEngine engine(report);
    return engine.print();
}

} // namespace platform::report
