/*
 * Builds the print-preview window around a PagePreview and passes the user's clicks on to that
 * preview and to the print engine. The constructor creates the widgets, connects the signals and
 * ends with FormCreate; from then on the preview's signals drive the page and zoom panels, the
 * progress bar and the Print button. Closing by closeEvent, done or the destructor leads to
 * FormClose, where closed_ lets the work run once, so the engine hears previewClosed a single
 * time. Engine is a QPointer that becomes null when the engine is destroyed, hence the tests
 * before it is used.
 */
#include "analysis/core/NetScapePreview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "analysis/core/SelectPrinter.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::report::PrintEngine;

TfrmNetScapePreview::TfrmNetScapePreview(PrintEngine& engine, QWidget* parent)
    : QDialog(parent), Engine(&engine) {
    setObjectName(QStringLiteral("frmNetScapePreview"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Print Preview"));

    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnZoomIn = new QPushButton(QStringLiteral("Zoom &In"), this);
    btnZoomOut = new QPushButton(QStringLiteral("&Zoom Out"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    // A push button in a QDialog is an auto-default button unless told otherwise, and Enter would
    // then press one of these.
    for (QPushButton* b : {btnPrint, btnZoomIn, btnZoomOut, btnClose})
        b->setAutoDefault(false);
    auto* tools = new QHBoxLayout;
    tools->addWidget(btnPrint);
    tools->addWidget(btnZoomIn);
    tools->addWidget(btnZoomOut);
    tools->addWidget(btnClose);
    tools->addStretch();

    QRPreview1 = new platform::report::PagePreview(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    QRPreview1->setEngine(&engine);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    PagePanel = new QLabel(StatusBar);
    PagePanel->setFixedWidth(100);
    ZoomPanel = new QLabel(StatusBar);
    ZoomPanel->setFixedWidth(100);
    // Only keeps 50 pixels free in the status bar; the progress bar is laid over it and is in no
    // layout itself.
    ProgressPanel = new QWidget(StatusBar);
    ProgressPanel->setFixedWidth(50);
    StatusBar->addWidget(PagePanel);
    StatusBar->addWidget(ZoomPanel);
    StatusBar->addWidget(ProgressPanel);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* toolRow = new QWidget(this);
    toolRow->setLayout(tools);
    col->addWidget(toolRow);
    col->addWidget(QRPreview1, 1);
    col->addWidget(StatusBar);

    connect(btnPrint, &QPushButton::clicked, this, &TfrmNetScapePreview::btnPrintClick);
    connect(btnZoomIn, &QPushButton::clicked, this, &TfrmNetScapePreview::btnZoomInClick);
    connect(btnZoomOut, &QPushButton::clicked, this, &TfrmNetScapePreview::btnZoomOutClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmNetScapePreview::btnCloseClick);
    connect(QRPreview1, &platform::report::PagePreview::pageAvailable, this,
            &TfrmNetScapePreview::QRPreview1PageAvailable);
    connect(QRPreview1, &platform::report::PagePreview::progress, this,
            &TfrmNetScapePreview::QRPreview1ProgressUpdate);
    connect(QRPreview1, &platform::report::PagePreview::zoomChanged, this, [this] { showPagePanels(); });
    connect(QRPreview1, &platform::report::PagePreview::pageChanged, this, [this] { showPagePanels(); });
    // The status bar's layout moves and resizes the panel, and the bar has to be told through
    // eventFilter.
    ProgressPanel->installEventFilter(this);

    if (!engine.title().empty()) setWindowTitle(platform::ui::fromShown(engine.title()));
    // Restored from maximised it still shows a whole page on this screen.
    QRPreview1->fitWindowToPage();
    setWindowState(Qt::WindowMaximized);
    FormCreate();
}

// Covers a window that is deleted without having been closed; after a normal close FormClose
// returns at once.
TfrmNetScapePreview::~TfrmNetScapePreview() {
    FormClose();
}

void TfrmNetScapePreview::FormCreate() {
    // Print stays out of sight until QRPreview1PageAvailable reports a page.
    btnPrint->hide();
    ProgressBar->setParent(StatusBar); // moved into the status bar, over the third panel
    ProgressBar->show();
    StatusBarDrawPanel();
    showPagePanels();
}

void TfrmNetScapePreview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example after minimising, and must
    // not start FormShow again.
    if (!e->spontaneous()) FormShow();
}

void TfrmNetScapePreview::FormShow() {
    FirstPage = true;
    // The caller may still show the busy cursor while the preview is up: show the normal one.
    if (!cursorPushed_ && QApplication::overrideCursor()) {
        // Override cursors form a stack, so this push needs exactly one restore; cursorPushed_
        // carries that duty to FormClose.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        cursorPushed_ = true;
    }
}

void TfrmNetScapePreview::FormClose() {
    if (closed_) return;
    // Set before the engine is told, so that a nested call ends at the test above.
    closed_ = true;
    if (cursorPushed_) {
        QApplication::restoreOverrideCursor();
        cursorPushed_ = false;
    }
    if (Engine) Engine->previewClosed();
}

void TfrmNetScapePreview::closeEvent(QCloseEvent* e) {
    FormClose();
    QDialog::closeEvent(e);
}

// Escape ends a QDialog through reject and done without a closeEvent before it, so the closing
// work is needed here too.
void TfrmNetScapePreview::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmNetScapePreview::btnCloseClick() {
    close();
}

void TfrmNetScapePreview::btnZoomInClick() {
    QApplication::processEvents();
    // The zoom is read after the pending events have run, so a zoom they set is the one that
    // grows.
    QRPreview1->setZoom(QRPreview1->zoom() + 10);
}

void TfrmNetScapePreview::btnZoomOutClick() {
    QApplication::processEvents();
    // Keeps the zoom above zero: 11 still goes down to 1, while 10 stays.
    if (QRPreview1->zoom() < 11) return;
    QRPreview1->setZoom(QRPreview1->zoom() - 10);
}

void TfrmNetScapePreview::QRPreview1PageAvailable(int) {
    if (FirstPage) btnPrint->setEnabled(true);
    btnPrint->show();
    QRPreview1->zoomToFit();
    FirstPage = false;
    if (Engine) {
        switch (Engine->status()) {
        case PrintEngine::Ready:
            Status = "Ready";
            break;
        case PrintEngine::Busy:
            Status = "Busy";
            break;
        case PrintEngine::Finished:
            Status = "Finished";
            break;
        }
    }
    showPagePanels();
}

void TfrmNetScapePreview::QRPreview1ProgressUpdate(int percent) {
    // Both ends show an empty bar, so a finished run does not leave it full; 42 is shown as 42.
    ProgressBar->setValue(percent == 0 || percent == 100 ? 0 : percent);
}

void TfrmNetScapePreview::StatusBarDrawPanel() {
    // Panel and bar are both children of StatusBar by now and share its coordinates. One pixel
    // more on each side makes a bar 52 wide over the panel of 50.
    ProgressBar->setGeometry(ProgressPanel->geometry().adjusted(-1, -1, 1, 1));
    ProgressBar->raise();
}

bool TfrmNetScapePreview::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ProgressPanel && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        StatusBarDrawPanel();
    return QDialog::eventFilter(watched, e);
}

void TfrmNetScapePreview::showPagePanels() {
    const int n = QRPreview1->pageCount();
    PagePanel->setText(n ? QStringLiteral("Page %1 of %2").arg(QRPreview1->pageNumber()).arg(n) : QString());
    ZoomPanel->setText(QStringLiteral("%1%").arg(QRPreview1->zoom()));
}

void TfrmNetScapePreview::btnPrintClick() {
    if (!Engine) return;
    TfrmSelectPrinter dlg(this);
    dlg.Engine = Engine;
    dlg.InitialPrinter = Engine->printerIndex();
    if (platform::ui::execDialog(dlg) != QDialog::Accepted) return;
    // The row in the list is used directly as the engine's printer index, so both must keep the
    // same order.
    const int chosen = dlg.cbPrinters->currentIndex();
    auto& settings = Engine->reportPrinterSettings();
    Engine->setPrinterIndex(chosen);
    settings.printerIndex = chosen;
    if (dlg.Copies >= 2) {
        // The count is read back to learn whether it was accepted: for 3 copies an answer of 1
        // leads to three print runs, other answers to a single run further down.
        Engine->setCopies(dlg.Copies);
        if (Engine->copies() == 1) {
            // The driver cannot make copies: print the pages once per copy.
            settings.copies = 1;
            for (int i = 0; i < dlg.Copies; ++i)
                if (!Engine || !Engine->print()) break;
            return;
        }
    }
    settings.copies = dlg.Copies;
    Engine->print();
}

QWidget* TQRMDIPreviewInterface::show(PrintEngine& engine) {
    auto* w = new TfrmNetScapePreview(engine);
    // Nobody else owns the modeless window: it deletes itself on closing, and the returned pointer
    // is invalid from then on.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

void TQRMDIPreviewInterface::showModal(PrintEngine& engine) {
    // The modal window lives on the stack, so its destructor runs when execDialog has returned.
    TfrmNetScapePreview w(engine);
    platform::ui::execDialog(w);
}

} // namespace tavrin
