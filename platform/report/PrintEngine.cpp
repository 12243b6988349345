/*
 * Prepares a report page by page for a preview, keeps the printer choice, and sends the report to
 * paper or a PDF. prepare() starts a chain of zero-delay timers in which step() announces one page
 * and queues the next, so the event loop keeps running in between. A chain carries the generation
 * number it started with; a new prepare() or previewClosed() raises the number, and the old chain
 * stops at its next step. print() does not depend on that chain and draws from the report itself.
 */
#include "platform/report/PrintEngine.h"

#include <algorithm>

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include "platform/report/Render.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"

namespace platform::report {

const char* const kPdfFileTarget = "PDF file";

std::vector<std::string> availablePrinters() {
    std::vector<std::string> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        names.push_back(platform::ui::toAnsi(n));
    names.push_back(kPdfFileTarget);
    return names;
}

namespace {

QPrinterInfo printerInfo(const std::string& name) {
    return QPrinterInfo::printerInfo(platform::ui::fromAnsi(name));
}

PdfSaveCheck& pdfSaveCheck() {
    static PdfSaveCheck check;
    return check;
}

} // namespace

void setPdfSaveCheck(PdfSaveCheck check) {
    pdfSaveCheck() = std::move(check);
}

ReportPrintEngine::ReportPrintEngine(Report report, QObject* parent)
    : PrintEngine(parent), report_(std::move(report)), printers_(availablePrinters()) {
    const int n = static_cast<int>(printers_.size());
    const int wanted = report_.printerSettings.printerIndex;
    if (wanted >= 0 && wanted < n) {
        printerIndex_ = wanted;
    } else {
        // Falls back on the PDF entry, then looks for the system's default printer among the
        // entries before it. With two printers n is 3, so i runs over 0 and 1, and 2 stays the
        // choice when neither matches.
        printerIndex_ = n - 1; // the PDF entry
        const QString def = QPrinterInfo::defaultPrinterName();
        for (int i = 0; i + 1 < n; ++i)
            if (platform::ui::fromAnsi(printers_[static_cast<size_t>(i)]) == def) printerIndex_ = i;
    }
}

void ReportPrintEngine::prepare() {
    const int g = ++generation_;
    prepared_ = 0;
    // Set once and kept, so the pages previewed and a later print carry the same time.
    if (!report_.printedAt.isValid()) report_.printedAt = QDateTime::currentDateTime();
    status_ = report_.pageCount() > 0 ? Busy : Finished;
    QTimer::singleShot(0, this, [this, g] { step(g); });
}

void ReportPrintEngine::step(int generation) {
    if (generation != generation_) return;
    const int total = report_.pageCount();
    if (total == 0) {
        emit progress(100);
        return;
    }
    // Count and status change before the signals, so a slot that asks the engine finds the
    // announced page ready. Of three pages progress gives 33, 66 and 100.
    ++prepared_;
    if (prepared_ == total) status_ = Finished;
    emit progress(prepared_ * 100 / total);
    emit pageAvailable(prepared_);
    if (prepared_ < total) QTimer::singleShot(0, this, [this, generation] { step(generation); });
}

void ReportPrintEngine::paintPage(int pageIndex, QPainter& painter, const QRectF& target) const {
    renderPage(report_, pageIndex, painter, target);
}

void ReportPrintEngine::previewClosed() {
    ++generation_;
    if (status_ == Busy) status_ = Ready;
}

bool ReportPrintEngine::isFileTarget(int index) const {
    return index >= 0 && index < static_cast<int>(printers_.size()) &&
           printers_[static_cast<size_t>(index)] == kPdfFileTarget;
}

void ReportPrintEngine::setPrinterIndex(int index) {
    printerIndex_ = index;
}

// Judges the count by the printer chosen at this moment, so setPrinterIndex() has to come first.
// Zero or less counts as 1.
void ReportPrintEngine::setCopies(int copies) {
    copies = std::max(1, copies);
    if (printerIndex_ < 0 || printerIndex_ >= static_cast<int>(printers_.size())) {
        copies_ = 1;
    } else if (isFileTarget(printerIndex_)) {
        copies_ = copies; // the file simply holds the pages that many times
    } else {
        QPrinter printer(printerInfo(printers_[static_cast<size_t>(printerIndex_)]));
        copies_ = printer.supportsMultipleCopies() ? copies : 1;
    }
}

bool ReportPrintEngine::print() {
    namespace ui = platform::ui;
    if (printerIndex_ < 0 || printerIndex_ >= static_cast<int>(printers_.size())) {
        ui::error("No printer is chosen; nothing was printed.");
        return false;
    }
    if (!report_.printedAt.isValid()) report_.printedAt = QDateTime::currentDateTime();
    const int copies = std::max(1, report_.printerSettings.copies);
    const std::string& name = printers_[static_cast<size_t>(printerIndex_)];
    if (isFileTarget(printerIndex_)) {
        ui::FileRequest req;
        req.title = "Print to PDF file";
        req.filters = {"PDF Files (*.pdf)"};
        req.defaultExt = "pdf";
        req.mustExist = false;
        req.confirmOverwrite = !pdfSaveCheck();
        const auto choice = ui::saveFile(req);
        // A cancelled dialog ends here without a message, as nothing failed.
        if (!choice) return false;
        if (pdfSaveCheck() && !pdfSaveCheck()(choice->path)) return false;
        ui::BusyCursor busy;
        std::string why;
        if (!writePdf(report_, choice->path, copies, &why)) {
            ui::error("The report could not be written to " + platform::sys::pathInText(choice->path) + ".\r\n" + why);
            return false;
        }
        return true;
    }
    ui::BusyCursor busy;
    QPrinter printer(printerInfo(name), QPrinter::HighResolution);
    // Makes the paint area the whole paper, which paintReport() takes as its target; with margins
    // the page would be squeezed into the printable part.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(report_.paper == PaperSize::A4 ? QPageSize::A4 : QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The printer repeats the pages, so paintReport() is given 1; passing copies to both would
    // turn 3 into 9.
    printer.setCopyCount(copies);
    printer.setDocName(ui::fromShown(report_.title));
    if (!printer.isValid() || !paintReport(report_, printer, 1)) {
        ui::error("The report could not be printed on " + name + ".");
        return false;
    }
    return true;
}

} // namespace platform::report
