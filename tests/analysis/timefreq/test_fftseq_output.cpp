// The time-frequency window's outputs: Save Graph and Copy of a chart, a view and the grouped view,
// Print Slide, Printer Setup, Print to a PDF file in A4 and Letter (read back with pdftotext), the
// preview guards of the three page kinds, and the 3-D Poincare view that has nothing to give.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "analysis/core/SelectPrinter.h"
#include "analysis/frame/AnalysisFrame.h"
#include "analysis/timefreq/FFTSeqOutput.h"
#include "analysis/timefreq/FFTSeqWindowFixture.h"
#include "platform/chart/SpectrumViews.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Preview.h"
#include "platform/report/PreviewProbe.h"
#include "platform/report/PrintEngine.h"
#include "platform/sys/PathText.h"

using namespace tavrin;
using testing_support::RecordingPreview;
namespace rep = platform::report;

namespace {

// Width and height from a BMP file's information header (offsets 18 and 22, little-endian; a
// negative height marks a top-down picture).
QSize bmpSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[26] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 'B' || h[1] != 'M') return {};
    auto le32 = [&](int at) {
        return static_cast<int32_t>(uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 |
                                    uint32_t(h[at + 3]) << 24);
    };
    return QSize(le32(18), std::abs(le32(22)));
}

// More than one colour: something was drawn.
bool drawn(const QImage& img) {
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (img.pixel(x, y) != img.pixel(0, 0)) return true;
    return false;
}


// The line of `text` holding `label`, runs of blanks as one.
std::string lineOf(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return {};
    const std::size_t a = text.rfind('\n', at), b = text.find('\n', at);
    std::string out;
    for (char c : text.substr(a == std::string::npos ? 0 : a + 1, b == std::string::npos ? b : b - a - 1))
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

class FFTSeqOutputTest : public FFTSeqWindowTest {
protected:
    void SetUp() override {
        FFTSeqWindowTest::SetUp();
        DataFileName = "night.rri";
        ResultsFolder = reg.path();
        FFTSeqPrinter = {};
        rep::setPreviewInterface(&preview);
    }
    void TearDown() override {
        rep::setPreviewInterface(nullptr);
        FFTSeqPrinter = {};
        FFTSeqWindowTest::TearDown();
    }
    std::unique_ptr<TFFTseqForm> shown(int graph) {
        auto f = open(graph);
        f->show();
        QApplication::processEvents();
        return f;
    }
    RecordingPreview preview;
};

// ---- Save Graph and Copy ---------------------------------------------------------------------------

TEST_F(FFTSeqOutputTest, SaveGraphWritesTheShownChartOrViewAtItsSize) {
    // Power chart set to 500 x 350; the views at the size their frames give them.
    for (int g : {gtPower, gtWaterfall, gtSurface, gtContour}) {
        auto f = shown(g);
        QWidget* chart = f->FFTSeqChartTable[g];
        chart->setGeometry(0, 0, 500, 350);
        QApplication::processEvents();
        platform::chart::SpectrumView* view = TFFTSeqOutput::ViewOf(chart);
        const QSize want = view ? view->size() : QSize(500, 350);
        ASSERT_FALSE(want.isEmpty());
        const std::string path = reg.file("graph" + std::to_string(g) + ".bmp");
        ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
        f->action("SaveBMP1")->trigger();
        ASSERT_FALSE(ui.fileRequests.empty());
        EXPECT_EQ(ui.fileRequests.back().title, "Save to Bitmap");
        EXPECT_EQ(ui.fileRequests.back().initialDir, reg.path());
        EXPECT_EQ(bmpSize(path), want) << g;
        EXPECT_TRUE(drawn(QImage(QString::fromStdString(path)))) << g;
    }
    // The tool button and Ctrl+S save the graph too.
    auto f = shown(gtContour);
    EXPECT_EQ(f->action("SaveBMP1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    const std::string path = reg.file("button.bmp");
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    f->button("SbSaveAs")->click();
    EXPECT_FALSE(bmpSize(path).isEmpty());
}

TEST_F(FFTSeqOutputTest, GroupedSaveIsTwiceTheFirstChartAndCopyIs630) {
    // ComboG1..ComboG4: tachogram, Poincare, F SDmax, power (the fixture's C 200..203).
    auto f = shown(gtGrouped);
    f->ChartRRI->setGeometry(0, 0, 400, 300);
    const std::string path = reg.file("grouped.bmp");
    ui.saveChoices.push_back(platform::ui::FileChoice{path, 1});
    f->action("SaveBMP1")->trigger();
    EXPECT_EQ(bmpSize(path), QSize(800, 600));
    const QImage saved(QString::fromStdString(path));
    // Each quadrant holds a chart.
    for (QRect q : {QRect(0, 0, 400, 300), QRect(401, 0, 399, 300), QRect(0, 301, 400, 299), QRect(401, 301, 399, 299)})
        EXPECT_TRUE(drawn(saved.copy(q))) << q.x() << "," << q.y();

    f->ChartRRI->setGeometry(0, 0, 250, 170);
    f->action("CopyClipboard1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(630, 630));
    // A single chart is copied as its picture, at its size.
    f->ShowGraph(gtPoincare);
    f->ChartPc->setGeometry(0, 0, 420, 260);
    f->findChild<QToolButton*>("sbCopy")->click();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(420, 260));
}

TEST_F(FFTSeqOutputTest, Poincare3DGivesNothingButThePreviewOfTheGroupedPage) {
    auto f = shown(gtPoincare3D);
    QApplication::clipboard()->setText("kept");
    f->action("SaveBMP1")->trigger();
    f->action("CopyClipboard1")->trigger();
    f->action("PrintSlide1")->trigger();
    f->action("Print1")->trigger();
    EXPECT_TRUE(ui.fileRequests.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_TRUE(preview.shown.empty());
    f->action("PrintPreview1")->trigger();
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_NE(preview.shown[0].find<rep::Chart>("QRChart5"), nullptr);
}

// ---- Print Slide ------------------------------------------------------------------------------------

TEST_F(FFTSeqOutputTest, PrintSlideShowsTheShownChartTitledWithTheFile) {
    auto f = shown(gtPower);
    f->action("PrintSlide1")->trigger();
    f->ShowGraph(gtFSDmax);
    f->action("PrintSlide1")->trigger();
    ASSERT_EQ(preview.shown.size(), 2u);
    for (rep::Report& r : preview.shown) {
        EXPECT_EQ(r.title, "Print Preview / Data File = " + platform::sys::pathInText("night.rri"));
        ASSERT_NE(r.find<rep::Chart>("Slide"), nullptr);
        EXPECT_TRUE(r.find<rep::Chart>("Slide")->draw);
    }
    // The power chart as a copy of its series, the F SDmax view as a picture.
    platform::chart::Chart* copy = ReportChartCopy(*preview.shown[0].find<rep::Chart>("Slide"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->findSeries("Series9copy"), nullptr);
    EXPECT_EQ(ReportChartCopy(*preview.shown[1].find<rep::Chart>("Slide")), nullptr);
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        preview.shown[1].find<rep::Chart>("Slide")->draw(p, QRectF(page.rect()));
    }
    EXPECT_TRUE(drawn(page));
    // The grouped view has no slide.
    f->ShowGraph(gtGrouped);
    f->action("PrintSlide1")->trigger();
    EXPECT_EQ(preview.shown.size(), 2u);
}

// ---- Print and Printer Setup --------------------------------------------------------------------------

// Printer Setup chooses the PDF entry (always the last) and the copies; Print then writes the page of
// the presentation.
TEST_F(FFTSeqOutputTest, PrintWritesThePresentationPageInA4AndLetter) {
    struct Case {
        int reportFormat, graph, copies;
        double height; // points
        const char* chartText; // from the copied presentation chart, or nullptr for a view's picture
    };
    const Case cases[] = {{0, gtPower, 1, 841.9, "Power (ms*ms)"}, {1, gtContour, 2, 792, nullptr}};
    for (const Case& c : cases) {
        ReportFormat = c.reportFormat;
        auto f = shown(c.graph);
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& dlg = dynamic_cast<TfrmSelectPrinter&>(d);
            dlg.FormShow();
            dlg.cbPrinters->setCurrentIndex(dlg.cbPrinters->count() - 1);
            dlg.CopiesSe->setValue(c.copies);
            dlg.BitBtn1->click();
            return dlg.result();
        });
        f->action("FilePrintSetupItem")->trigger();
        const int pdfIndex = static_cast<int>(rep::availablePrinters().size()) - 1;
        EXPECT_EQ(FFTSeqPrinter.printerIndex, pdfIndex);
        EXPECT_EQ(FFTSeqPrinter.copies, c.copies);

        const std::string pdf = reg.file("printed" + std::to_string(c.graph) + ".pdf");
        ui.saveChoices.push_back(platform::ui::FileChoice{pdf, 1});
        f->button("sbPrint")->click();
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info) << c.graph;
        EXPECT_NEAR(info->height, c.height, 0.5);
        EXPECT_EQ(info->pages, c.copies);
        const std::string text = testing_support::pdfText(pdf, 1);
        EXPECT_NE(text.find("night.rri"), std::string::npos) << text;
        EXPECT_NE(lineOf(text, "No. of Segments:").find("No. of Segments: 5"), std::string::npos) << text;
        EXPECT_NE(lineOf(text, "Segment Length:").find("Segment Length: 120 s"), std::string::npos) << text;
        EXPECT_NE(lineOf(text, "FFT Data Points:").find("FFT Data Points: 256"), std::string::npos) << text;
        EXPECT_NE(text.find("0.04 Hz to 0.15 Hz"), std::string::npos) << text;
        // The tachogram strip is a copy of the window's, with its axis title.
        EXPECT_NE(text.find("RR Interval (ms)"), std::string::npos) << text;
        if (c.chartText) {
            EXPECT_NE(text.find(c.chartText), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("Power (ms*ms)"), std::string::npos);
        }
        EXPECT_EQ(platform::ui::busyDepth(), 0);
    }
    // Cancel keeps the choice.
    auto f = shown(gtPower);
    ui.dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    f->action("FilePrintSetupItem")->trigger();
    EXPECT_EQ(FFTSeqPrinter.copies, 2);
}

// ---- Print Preview ---------------------------------------------------------------------------------

TEST_F(FFTSeqOutputTest, PreviewIsGuardedPerPageKind) {
    auto f = shown(gtPower);
    struct Case {
        int graph;
        bool* busy; // set before the command, nullptr for none
        int page;   // 0: nothing shown
    };
    const Case cases[] = {{gtWaterfall, &PreviewBusyTrend, 0},   {gtWaterfall, &PreviewBusySegStat, 1},
                          {gtPower, &PreviewBusySegStat, 0},     {gtPoincare, &PreviewBusyTrend, 2},
                          {gtGrouped, &PreviewBusyGrouped, 0},   {gtGrouped, &PreviewBusySegStat, 3},
                          {gtPoincare3D, &PreviewBusyGrouped, 0}, {gtFSDmax, nullptr, 1}};
    bool* const flags[] = {&PreviewBusyTrend, &PreviewBusySegStat, &PreviewBusyGrouped};
    for (const Case& c : cases) {
        f->ShowGraph(c.graph);
        for (bool* b : flags) *b = b == c.busy;
        preview.shown.clear();
        bool flagWhileShown = false;
        preview.whileShown = [&] { flagWhileShown = c.page && *flags[c.page - 1]; };
        f->button("SbPreview")->click();
        const std::string where = "graph " + std::to_string(c.graph);
        if (!c.page) {
            EXPECT_TRUE(preview.shown.empty()) << where;
            EXPECT_TRUE(*c.busy) << where; // not cleared by the refused command
            continue;
        }
        ASSERT_EQ(preview.shown.size(), 1u) << where;
        EXPECT_TRUE(flagWhileShown) << where;
        EXPECT_FALSE(*flags[c.page - 1]) << where;
        rep::Report& r = preview.shown[0];
        EXPECT_EQ(r.has<rep::Memo>("QRMemo13"), c.page == 1) << where;
        EXPECT_EQ(r.has<rep::Chart>("QRChart5"), c.page == 3) << where;
        for (const char* n : {"QRChart1", "QRChart2"}) EXPECT_TRUE(r.find<rep::Chart>(n)->draw) << where << n;
    }
    for (bool* b : flags) *b = false;
}

// The charts of each page: 2-D charts as copies of their series, views as pictures, the grouped
// page in the order of the four boxes.
TEST_F(FFTSeqOutputTest, PagesTakeTheChartsInTheirOrder) {
    auto f = shown(gtWaterfall);
    auto seriesOf = [](rep::Report& r, const char* item) -> std::string {
        platform::chart::Chart* c = ReportChartCopy(*r.find<rep::Chart>(item));
        return c && c->seriesCount() ? c->series(0).name() : std::string("picture");
    };
    rep::Report p1 = f->Output->PrintForm(1);
    EXPECT_EQ(seriesOf(p1, "QRChart2"), "picture");
    EXPECT_EQ(seriesOf(p1, "QRChart1"), "Series18copy");
    f->ShowGraph(gtStackedPower);
    rep::Report p2 = f->Output->PrintForm(2);
    EXPECT_EQ(seriesOf(p2, "QRChart1"), "Series18copy");
    EXPECT_EQ(seriesOf(p2, "QRChart2"), "Series52copy"); // the top band first
    f->ShowGraph(gtGrouped);
    rep::Report p3 = f->Output->PrintForm(3);
    EXPECT_EQ(seriesOf(p3, "QRChart1"), "Series18copy");
    EXPECT_EQ(seriesOf(p3, "QRChart2"), "Series60copy");
    EXPECT_EQ(seriesOf(p3, "QRChart4"), "picture");
    EXPECT_EQ(seriesOf(p3, "QRChart5"), "Series47copy");
    EXPECT_TRUE(p3.find<rep::Chart>("QRChart4")->draw);
}

} // namespace
