#pragma once
// The print engine: the object that holds a report's prepared pages, knows the printers, and
// prints. Preview windows and printer dialogs talk only to this interface, so tests can hand them
// a fake engine that records what is printed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QRectF>
#include <QSizeF>

#include "platform/report/Report.h"

class QPainter;

namespace platform::report {

class PrintEngine : public QObject {
    Q_OBJECT
public:
    enum Status { Ready = 0, Busy = 1, Finished = 2 };

    using QObject::QObject;
    ~PrintEngine() override = default;

    virtual std::string title() const = 0;
    virtual int status() const = 0;

    // Preparing the pages runs in steps from the event loop: prepare() returns at once, then
    // pageAvailable(n) is emitted as page n (1-based) is ready and progress(percent) as the work
    // proceeds; status() is Busy meanwhile and Finished after the last page.
    virtual void prepare() = 0;
    virtual int pageCount() const = 0; // pages ready so far
    virtual QSizeF pageSizeMm(int pageIndex) const = 0;
    // Draws a ready page so that its paper fills `target` (device coordinates).
    virtual void paintPage(int pageIndex, QPainter& painter, const QRectF& target) const = 0;
    // Told when the preview showing this engine closes; pending preparation stops.
    virtual void previewClosed() = 0;

    // The printers to choose from, in the platform's order; printerIndex() indexes this list.
    virtual std::vector<std::string> printerNames() const = 0;
    // True for an entry that writes a file instead of printing on paper.
    virtual bool isFileTarget(int printerIndex) const = 0;
    virtual int printerIndex() const = 0;
    virtual void setPrinterIndex(int index) = 0;
    // Copies the chosen printer makes by itself. A printer whose driver cannot make copies keeps 1.
    virtual int copies() const = 0;
    virtual void setCopies(int copies) = 0;
    // Prints the prepared pages once on the chosen printer, asking it for the number of copies of
    // the report's printer settings. Reports failures to the user and returns false.
    virtual bool print() = 0;
    // The printer settings of the report this engine prints.
    virtual PrinterSettings& reportPrinterSettings() = 0;

signals:
    void pageAvailable(int pageNumber);
    void progress(int percent);
};

// Name of the list entry that writes the report to a PDF file; it is always the last entry, and the
// only one on a computer without printers.
extern const char* const kPdfFileTarget;

// Asked with the path chosen for the PDF file before anything is written there: false writes
// nothing (the check has told the user why). The program sets it to put its own rule of which files
// a save may replace; set, the file dialog asks nothing of its own, unset it asks before replacing.
using PdfSaveCheck = std::function<bool(const std::string& path)>;
void setPdfSaveCheck(PdfSaveCheck check);

// The engine for a report of our own: installed printers through QPrinter, and a PDF file.
class ReportPrintEngine : public PrintEngine {
    Q_OBJECT
public:
    explicit ReportPrintEngine(Report report, QObject* parent = nullptr);

    const Report& report() const { return report_; }

    std::string title() const override { return report_.title; }
    int status() const override { return status_; }
    void prepare() override;
    int pageCount() const override { return prepared_; }
    QSizeF pageSizeMm(int) const override { return report_.paperSize(); }
    void paintPage(int pageIndex, QPainter& painter, const QRectF& target) const override;
    void previewClosed() override;

    std::vector<std::string> printerNames() const override { return printers_; }
    bool isFileTarget(int index) const override;
    int printerIndex() const override { return printerIndex_; }
    void setPrinterIndex(int index) override;
    int copies() const override { return copies_; }
    void setCopies(int copies) override;
    bool print() override;
    PrinterSettings& reportPrinterSettings() override { return report_.printerSettings; }

private:
    void step(int generation);

    Report report_;
    std::vector<std::string> printers_;
    int printerIndex_ = 0;
    int copies_ = 1;
    int status_ = Ready;
    int prepared_ = 0;
    int generation_ = 0;
    QDateTime printedAt_;
};

// Installed printers in the platform's order, then the PDF entry.
std::vector<std::string> availablePrinters();

} // namespace platform::report
