#pragma once
// Previewing and printing a report. A program registers its own preview window at start-up with
// setPreviewInterface(); every preview() then opens that window on a print engine for the report.
// Without one, a plain window of this library is used.
#include <QWidget>

#include "platform/report/PrintEngine.h"
#include "platform/report/Report.h"

namespace platform::report {

class PreviewInterface {
public:
    virtual ~PreviewInterface() = default;
    // Creates the preview window on the engine and shows it without waiting; returns the window.
    virtual QWidget* show(PrintEngine& engine) = 0;
    // Creates the preview window on the engine and returns after it has closed.
    virtual void showModal(PrintEngine& engine) = 0;
};

// nullptr restores the library's plain preview. The interface is not owned.
void setPreviewInterface(PreviewInterface* preview);
PreviewInterface& previewInterface();

// Held while a preview is built and shown, so that a second press of the same preview button is
// ignored meanwhile: takes the busy flag when it is free (true) and frees it again when destroyed.
class PreviewGuard {
public:
    explicit PreviewGuard(bool& busy) : busy_(busy), held_(!busy) { busy_ = true; }
    ~PreviewGuard() {
        if (held_) busy_ = false;
    }
    PreviewGuard(const PreviewGuard&) = delete;
    PreviewGuard& operator=(const PreviewGuard&) = delete;
    explicit operator bool() const { return held_; }

private:
    bool& busy_;
    bool held_;
};

// Shows the report in the registered preview window and returns after it has closed. The printer
// and copies chosen there are copied back into report.printerSettings.
void preview(Report& report);

// Shows the report without waiting; the window owns its copy of the report and frees it on close.
QWidget* showPreview(Report report);

// Prints the report on the printer of its printer settings (the default printer when none is set),
// with their number of copies, without asking. Where the chosen entry is the PDF file (always so on
// a computer without printers) the user is asked for the file name. False when nothing was printed.
bool print(Report& report);

} // namespace platform::report
