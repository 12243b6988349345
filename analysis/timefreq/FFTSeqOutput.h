#pragma once
// The time-frequency window's outputs of the shown presentation: Save Graph (a BMP of the chart or
// view; the grouped view as one 2W x 2H picture of its four charts), Copy (the picture; grouped
// 630 x 630), Print Slide, Printer Setup, and Print and Print Preview of the presentation's report
// page (FFTSeqQR.h). 2-D charts go onto report pages as copies of their series, the spectrum views
// as pictures taken when the page is built. The 3-D Poincare view has nothing to save, copy, print
// or show as a slide; its preview is the grouped page.
#include <array>
#include <vector>

#include <QObject>
#include <QSizeF>

#include "platform/chart/Chart.h"
#include "platform/report/Report.h"

class QWidget;

namespace platform::chart {
class SpectrumView;
}

namespace tavrin {

class TFFTseqForm;

// The printer and copies chosen by Printer Setup; Print uses them.
inline platform::report::PrinterSettings FFTSeqPrinter;

// A painter that draws a picture of the view taken now, `sizeMm` at 4 pixels per millimetre, stretched
// into the target. The view may change or go before the page is drawn.
platform::report::ChartPainter ViewPicturePainter(const platform::chart::SpectrumView& view, QSizeF sizeMm);

class TFFTSeqOutput : public QObject {
    Q_OBJECT
public:
    // Binds the window's File commands and tool buttons to this object's handlers.
    explicit TFFTSeqOutput(TFFTseqForm& form);

    // The chart or view frame chosen in ComboG1..ComboG4.
    std::array<QWidget*, 4> GroupedCharts() const;
    // The spectrum view inside a frame of FFTSeqChartTable, or nullptr.
    static platform::chart::SpectrumView* ViewOf(QWidget* chart);
    // Builds report page 1, 2 or 3 of the report format (PrintForm1Click .. PrintForm3Click): the
    // table texts, the charts in the page's order, the header.
    platform::report::Report PrintForm(int page) const;

public slots:
    void SaveAsBMP1Click();
    void CopytoClipboard1Click();
    void PrintSlide1Click();
    void FilePrintSetupItemClick();
    void sbprinttClick();
    void sbPreviewClick();

private:
    // The chart shown alone (presentations 0..7 and 9), else nullptr.
    QWidget* shownChart() const;
    platform::chart::Painter painterOf(QWidget* chart) const;

    TFFTseqForm& form_;
};

} // namespace tavrin
