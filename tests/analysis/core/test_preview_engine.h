#pragma once
// A print engine that prints nothing: the test decides when pages are ready and which printers
// make copies themselves, and every print run is recorded.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QPainter>

#include "platform/report/PrintEngine.h"

namespace testing_support {

class FakePrintEngine : public platform::report::PrintEngine {
public:
    struct Run {
        int printer;
        int reportCopies; // copies the report's printer settings asked for
    };

    std::string titleText;
    int statusValue = Ready;
    int ready = 0;
    std::vector<std::string> names{"Laser", "Inkjet", "PDF file"};
    std::set<int> withoutCopies{1}; // printers whose driver keeps 1 copy
    std::set<int> files{2};         // entries that write a file
    int printer = 0;
    int copyCount = 1;
    platform::report::PrinterSettings settings;
    std::vector<Run> runs;
    int closed = 0;
    bool printSucceeds = true;
    std::function<void()> onSetPrinter; // runs before every printer change

    std::string title() const override { return titleText; }
    int status() const override { return statusValue; }
    void prepare() override {}
    int pageCount() const override { return ready; }
    QSizeF pageSizeMm(int) const override { return {210, 297}; }
    void paintPage(int, QPainter& p, const QRectF& t) const override {
        p.drawRect(t.adjusted(20, 20, -20, -20));
    }
    void previewClosed() override { ++closed; }
    std::vector<std::string> printerNames() const override { return names; }
    bool isFileTarget(int i) const override { return files.count(i) > 0; }
    int printerIndex() const override { return printer; }
    void setPrinterIndex(int i) override {
        if (onSetPrinter) onSetPrinter();
        printer = i;
    }
    int copies() const override { return copyCount; }
    void setCopies(int n) override { copyCount = withoutCopies.count(printer) ? 1 : n; }
    bool print() override {
        runs.push_back({printer, settings.copies});
        return printSucceeds;
    }
    platform::report::PrinterSettings& reportPrinterSettings() override { return settings; }

    // The next page is ready; `last` marks the end of the preparation.
    void pageReady(bool last = false) {
        ++ready;
        statusValue = last ? Finished : Busy;
        emit pageAvailable(ready);
    }
    void report(int percent) { emit progress(percent); }
};

} // namespace testing_support
