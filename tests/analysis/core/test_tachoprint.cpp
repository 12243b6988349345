// The printed tachogram: its two layouts in A4 and Letter, the whole-record overview, the logo
// trace, Print, Print Preview and Print Slide.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QToolButton>

#include <cmath>
#include <numeric>

#include "ConstantRecord.h"
#include "MainFormFixture.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/OptionColor.h"
#include "analysis/core/TachoPrint.h"
#include "analysis/core/TimedQR.h"
#include "platform/chart/Chart.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Preview.h"
#include "platform/report/PreviewProbe.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Render.h"
#include "platform/sys/PathText.h"
#include "platform/ui/NumEdit.h"

using namespace tavrin;
namespace rep = platform::report;

// ---- Texts and positions --------------------------------------------------------------------------

TEST(TachoPrintText, LogoTraceTitlesPagesAndSegmentMarks) {
    // The trace is a list of (x, y) pairs. An index is one below its x, which is why the spot
    // checks further down read logo[499] for x = 500.
    const auto logo = LogoTrace();
    ASSERT_EQ(logo.size(), 591u);
    // By hand: x runs 1..591; the 52 listed values sit at x = 500..551 and add up to 181.
    double sum = 0;
    for (std::size_t i = 0; i < logo.size(); ++i) {
        EXPECT_EQ(logo[i].first, double(i + 1));
        if (logo[i].first < 500 || logo[i].first > 551) {
            EXPECT_EQ(logo[i].second, 0) << logo[i].first;
        }
        sum += logo[i].second;
    }
    // The sum and the four spot values complement each other: the sum catches a wrong or missing
    // value, the spot values catch a trace shifted sideways, which would leave the sum at 181.
    EXPECT_EQ(sum, 181);
    EXPECT_EQ(logo[499].second, 1);   // x = 500
    EXPECT_EQ(logo[517].second, 35);  // x = 518, the peak
    EXPECT_EQ(logo[518].second, -10); // x = 519
    EXPECT_EQ(logo[549].second, 1);   // x = 550

    // The last argument decides whether the duration is appended. With false the third text is
    // ignored, as the clock-time case shows.
    EXPECT_EQ(TachogramRangeTitle("100.0 s", "400.0 s", "300.0 s", true),
              "from 100.0 s to 400.0 s (duration= 300.0 s)");
    EXPECT_EQ(TachogramRangeTitle("9:5:7", "9:10:7", "0:5:0", false), "from 9:5:7 to 9:10:7");
    EXPECT_EQ(TachogramPageText(3, 7), "3 / 7");
    EXPECT_EQ(TachogramPageText(1, 1), "1 / 1");

    // Marks are the multiples of the length from 0 up to and including the end: for 300 and 1000
    // that is 0, 300, 600, 900, since 1200 lies beyond. A length of 0 or less would never advance
    // towards the end, so it has to be handled apart.
    struct Case {
        int length;
        double end;
        std::vector<double> marks;
    } cases[] = {
        {300, 1000, {0, 300, 600, 900}},
        {300, 900, {0, 300, 600, 900}}, // a mark on the last second is drawn
        {300, 299.5, {0}},
        {0, 1000, {0}}, // no length: only the start
        {-5, 1000, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverviewSegmentTimes(c.length, c.end), c.marks) << c.length << " " << c.end;
}

// ---- The main window --------------------------------------------------------------------------------

namespace {
// Beats alternating 800 and 1000 ms: 0.9 s each on average.
std::vector<double> alternating(int beats) {
    // Even indices get 800 ms and odd ones 1000 ms, so a pair lasts 1.8 s and 600 beats last 540
    // s.
    std::vector<double> rr;
    for (int i = 0; i < beats; ++i)
        rr.push_back(i % 2 ? 1000 : 800);
    return rr;
}

// Turns each run of white space into one blank and drops it at the start, so that phrases can be
// searched in PDF text whatever line breaks or column gaps the extraction puts between the words.
// A single blank may remain at the end.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        // std::isspace is undefined for negative values, and the bytes of non-ASCII characters can
        // be negative in a plain char, hence the cast.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

using testing_support::RecordingPreview;

// Entry 0 is a filler that keeps the indices equal to those of PatientRecord, which the test fills
// from 1 to 12. Entries from 1 on are the patient values, 9 to 11 the notes; entry 12 is stored
// but must not appear on the page.
const std::vector<std::string> kPatient = {
    "",          "Jane Roe", "ID-4711",    "02.03.1961",  "64 kg",      "170 cm",     "female",
    "Dr. Smith", "N. Nurse", "First note", "Second note", "Third note", "Line twelve"};
} // namespace

// Fixture for tests that drive the real main form and inspect the rep::Report it builds, either
// directly through its labels and charts or after writing it to a PDF. A test normally creates the
// form, calls load(), changes the global settings and then asks for the report, because the
// settings are read when the report is built.
class TachoPrintTest : public MainFormFixture {
protected:
    // The base SetUp has to come first, as the steps after it write into the program directory.
    // copy_file without options throws when the target exists, so that directory must not already
    // hold files under the short-term names.
    void SetUp() override {
        MainFormFixture::SetUp();
        // The short-term edition (with paging), with the long-term option files under its names.
        EditionLetter = 'a';
        platform::registry::writeString("\\Software\\Velantrix\\Vexa", "ProgramDir", prog.path() + "/");
        for (const auto& [from, to] : {std::pair{"adcust.cfg", "custom.cfg"},
                                       {"adstand.cfg", "standard.cfg"},
                                       {"adpres.cfg", "presenta.cfg"},
                                       {"adcomm.cfg", "common.cfg"}})
            std::filesystem::copy_file(prog.file(from), prog.file(to));
    }
    // A test registers a preview object that lives on its own stack and is gone by now. Resetting
    // the pointer keeps the next test from reaching a destroyed object.
    void TearDown() override {
        rep::setPreviewInterface(nullptr);
        MainFormFixture::TearDown();
    }
    // Loads a record of `beats` alternating beats, on a seconds axis in elapsed time, manual scale.
    void load(TMainForm& form, int beats) {
        form.Seconds1Click();
        form.Elapsed1Click();
        const std::string path = writeRecord("alt.rri", alternating(beats), "12.03.2009\t10:20:30");
        form.HistoryListClick(path);
        // ASSERT macros return from the enclosing function, so load() has to be void, and a
        // failure here ends load() but not the test that called it.
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
        form.resize(1200, 800);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The limits are set before automatic scaling is switched off. They come back as the left
        // axis 400..1500 of the overview and as the height of the selection bars.
        RRScaleMin = 400, RRScaleMax = 1500;
        // setChecked emits toggled but not clicked, so the click handler is called by hand on the
        // next line and the assertion confirms that AutoScale followed.
        form.findChild<QCheckBox*>("CheckYAuto")->setChecked(false);
        form.CheckYAutoClick();
        ASSERT_EQ(AutoScale, 0);
    }
    // Writes the report into the temporary directory and returns the path even when writing
    // failed. The failure is recorded with its reason, and the caller's own checks of the file
    // then fail as well.
    std::string pdfOf(const rep::Report& r, const std::string& name) {
        const std::string path = out.file(name);
        std::string why;
        EXPECT_TRUE(rep::writePdf(r, path, 1, &why)) << why;
        return path;
    }
    // GoogleTest builds a new fixture object for each test, so files of the same name in two tests
    // do not meet.
    testing_support::TempDir out;
};

// With no zoom and no paging the report uses the one-chart layout: the patient record takes the
// place of the overview chart, and there is no range title.
TEST_F(TachoPrintTest, WholeRecordReportCarriesThePatientRecordInA4AndLetter) {
    TMainForm form;
    load(form, 600);
    for (int i = 1; i <= 12; ++i)
        PatientRecord[i] = kPatient[i];
    struct Case {
        int reportFormat;
        double width, height; // points: A4 595.3 x 841.9, Letter 612 x 792
    } cases[] = {{0, 595.3, 841.9}, {1, 612.0, 792.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reportFormat);
        // The paper size comes from this global at the time the report is built, so it is set
        // before TachogramReport().
        ReportFormat = c.reportFormat;
        rep::Report r = form.TachogramReport();
        EXPECT_EQ(r.paper, c.reportFormat == 0 ? rep::PaperSize::A4 : rep::PaperSize::Letter);
        EXPECT_FALSE(r.has<rep::Chart>("QRChart2"));
        EXPECT_FALSE(r.has<rep::Label>("QRLabellTitle"));
        EXPECT_EQ(r.find<rep::Label>("QRPage")->text, "1 / 1");
        EXPECT_EQ(r.find<rep::Label>("QRFileSize")->text, "601"); // a header line and 600 beat lines
        EXPECT_EQ(r.find<rep::Label>("QRprogram")->text,
                  ProgramName + " - " + ProgramTitle + " / " + VersionText);
        // The two name lists start at different entries: value name 0 pairs with kPatient[1],
        // "Jane Roe", and note name 0 with kPatient[9], "First note".
        for (std::size_t i = 0; i < kPatientValueNames.size(); ++i)
            EXPECT_EQ(r.find<rep::Label>(kPatientValueNames[i])->text, kPatient[i + 1]);
        for (std::size_t i = 0; i < kPatientNoteNames.size(); ++i)
            EXPECT_EQ(r.find<rep::Label>(kPatientNoteNames[i])->text, kPatient[i + 9]);
        platform::chart::Chart* copy = TMainForm::ReportChartCopy(*r.find<rep::Chart>("QRChart1"));
        ASSERT_NE(copy, nullptr);
        // The report carries its own copy of the chart, whose series have "copy" added to their
        // names. The equal count shows that no beats were lost in copying.
        EXPECT_EQ(copy->findSeries("Series1copy")->count(), form.chart()->findSeries("Series1")->count());

        const std::string pdf = pdfOf(r, "whole" + std::to_string(c.reportFormat) + ".pdf");
        const auto info = testing_support::pdfInfo(pdf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 1);
        // Half a point absorbs rounding of the millimetre sizes yet still tells the papers apart:
        // they differ by about 17 points in width and 50 in height.
        EXPECT_NEAR(info->width, c.width, 0.5);
        EXPECT_NEAR(info->height, c.height, 0.5);
        const std::string text = squeezed(testing_support::pdfText(pdf, 1));
        for (const std::string& t :
             {std::string("velantrix"), std::string("TACHOGRAM"), std::string("alt.rri"),
              std::string("Patient Record"), std::string("Patient Name Jane Roe"),
              std::string("Date of Birth 02.03.1961"), std::string("Assistant N. Nurse"),
              std::string("Note:"), std::string("Third note"), std::string("File Info"),
              std::string("Size 601 smpl."), std::string("Created -"), std::string("Page 1"),
              std::string("RR Interval (ms)"), std::string("Time (s)"), ProgramName + " - " + ProgramTitle})
            EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
        EXPECT_EQ(text.find("Line twelve"), std::string::npos);
        EXPECT_EQ(text.find("Zoomed Data"), std::string::npos);
    }
}

TEST_F(TachoPrintTest, ZoomedViewPrintsTheSelectionOnTheWholeRecord) {
    TMainForm form;
    load(form, 1112); // 556 x 1.8 s: about 1000 s
    // The record has to end between 900 and 1200 s for 300-s segments to give exactly the four
    // marks 0, 300, 600 and 900 checked below.
    ASSERT_GE(RecordEnd, 900);
    ASSERT_LT(RecordEnd, 1200);
    SegmentLength = 300;
    ShowSegments = true;
    // Both settings are needed: the overview shows its marks by ShowSegments and afterwards sets
    // ShowSegments from CommonOptions[1]. With the option at 0, a later drawing could lose the
    // marks.
    CommonOptions[1] = 1;
    OptionTable[ActiveOptionSet][9] = 0x00FF00; // green as 0x00BBGGRR
    OptionTable[ActiveOptionSet][18] = 0x0000FF;
    // The handler must be queued before the click that opens the dialog, since it stands in for
    // the user. The cast relies on the zoom dialog being the next one to open.
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& z = static_cast<TEdZoomDlgForm&>(d);
        z.showPanel(false);
        z.FromEdit->setText("100");
        z.ToEdit->setText("400");
        z.OKBtnClick();
        return z.result();
    });
    form.sbEdZoomClick();
    ASSERT_TRUE(Zoomed);
    form.Series1AfterDrawValues();

    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        ReportFormat = format;
        rep::Report r = form.TachogramReport();
        EXPECT_EQ(r.paper, format == 0 ? rep::PaperSize::A4 : rep::PaperSize::Letter);
        EXPECT_EQ(r.find<rep::Label>("QRLabellTitle")->text, "from 100.0 s to 400.0 s (duration= 300.0 s)");
        EXPECT_EQ(r.find<rep::Label>("QRtmin")->text, "100.0 s");
        EXPECT_EQ(r.find<rep::Label>("QRDuration")->text, "300.0 s");
        EXPECT_EQ(r.find<rep::Label>("QRPage")->text, "1 / 1");

        // The zoomed part above ...
        platform::chart::Chart* zoomed = TMainForm::ReportChartCopy(*r.find<rep::Chart>("QRChart1"));
        ASSERT_NE(zoomed, nullptr);
        // The zoomed axis is checked to within 1 s only, whereas the selection bars in the
        // overview must sit at exactly 100 and 400.
        EXPECT_NEAR(zoomed->bottomAxis().minimum(), 100, 1);
        EXPECT_NEAR(zoomed->bottomAxis().maximum(), 400, 1);
        // ... the whole record below, with the selection bars and the segment marks.
        platform::chart::Chart* all = TMainForm::ReportChartCopy(*r.find<rep::Chart>("QRChart2"));
        ASSERT_NE(all, nullptr);
        // Series2copy and Series5copy are the RR and heart-rate lines, Series3copy the selection
        // bars and Series7copy the segment marks.
        ASSERT_EQ(all->seriesCount(), 4u);
        EXPECT_EQ(all->series(0).name(), "Series2copy");
        EXPECT_EQ(all->series(1).name(), "Series5copy");
        EXPECT_DOUBLE_EQ(all->bottomAxis().minimum(), 0);
        EXPECT_DOUBLE_EQ(all->bottomAxis().maximum(), RecordEnd);
        EXPECT_DOUBLE_EQ(all->leftAxis().minimum(), 400);
        EXPECT_DOUBLE_EQ(all->leftAxis().maximum(), 1500);
        const platform::chart::Series& bars = *all->findSeries("Series3copy");
        ASSERT_EQ(bars.count(), 2u);
        EXPECT_DOUBLE_EQ(bars.x(0), 100);
        EXPECT_DOUBLE_EQ(bars.x(1), 400);
        EXPECT_DOUBLE_EQ(bars.y(0), 1500); // the top of the manual scale
        EXPECT_EQ(bars.color(), QColor(0, 255, 0));
        const platform::chart::Series& marks = *all->findSeries("Series7copy");
        ASSERT_EQ(marks.count(), 4u);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_DOUBLE_EQ(marks.x(k), 300.0 * k);
        EXPECT_TRUE(marks.isVisible());
        EXPECT_EQ(marks.color(), QColor(255, 0, 0));

        const std::string pdf = pdfOf(r, "zoomed" + std::to_string(format) + ".pdf");
        EXPECT_NEAR(testing_support::pdfInfo(pdf)->height, format == 0 ? 841.9 : 792.0, 0.5);
        const std::string text = squeezed(testing_support::pdfText(pdf, 1));
        for (const std::string& t :
             {std::string("TACHOGRAM"), std::string("alt.rri"),
              std::string("from 100.0 s to 400.0 s (duration= 300.0 s)"), std::string("Zoomed Data"),
              std::string("All Data"), std::string("File Info"), std::string("Duration 300.0 s"),
              std::string("Page 1"), std::string("Zoom from 100.0 s"), std::string("to 400.0 s"),
              "Date " + FileDateText, "Time " + FileTimeText})
            EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
        EXPECT_EQ(text.find("Patient Record"), std::string::npos);
    }

    // A second print gets a fresh report with the same content; the overview keeps two bars.
    rep::Report first = form.TachogramReport();
    rep::Report second = form.TachogramReport();
    // The overview chart is reused from one report to the next. If its bars were added without
    // clearing the old ones, Series3 would hold more than two points here.
    EXPECT_EQ(form.chart2()->seriesCount(), 4u);
    EXPECT_EQ(form.chart2()->findSeries("Series3")->count(), 2u);
    // Each report owns a separate copy of the overview, so building the second leaves the first
    // one's chart alone.
    EXPECT_NE(TMainForm::ReportChartCopy(*first.find<rep::Chart>("QRChart2")),
              TMainForm::ReportChartCopy(*second.find<rep::Chart>("QRChart2")));
    for (const char* name : {"QRLabellTitle", "QRFileSize", "QRDuration", "QRPage", "QRtmin", "QRtmax"})
        EXPECT_EQ(first.find<rep::Label>(name)->text, second.find<rep::Label>(name)->text) << name;
}

// The preview scales the printed page: at any zoom it says what the PDF says (titles, both charts'
// ticks, the file information).
TEST_F(TachoPrintTest, PreviewAtAnyZoomShowsThePdfsTexts) {
    TMainForm form;
    load(form, 1112);
    form.chart()->zoomX(100, 400);
    form.Series1AfterDrawValues();
    rep::Report r = form.TachogramReport();
    // A fixed print time gives the PDF and the previews the same date and time, however long the
    // rendering takes.
    r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 7));
    const auto pdf = testing_support::pdfWords(r, out.file("preview.pdf"));
    // Without this check two empty word lists would compare equal and the test would pass on a
    // blank page.
    ASSERT_FALSE(pdf.empty());
    EXPECT_TRUE(pdf.count("TACHOGRAM"));
    for (int zoom : {30, 57, 150})
        EXPECT_EQ(testing_support::previewWords(r, zoom), pdf) << "zoom " << zoom;
}

TEST_F(TachoPrintTest, PagingPrintsThePageShownWithItsNumber) {
    TMainForm form;
    SegmentLength = 100;
    SegmentOverlapOn = false;
    MaxSegments = 1000;
    // The pages follow from the segment settings: 1400 beats of 0.5 s make 700 s, and 700 / 100 is
    // 7 pages. Two steps forward from page 1 lead to page 3, which covers 200 to 300 s.
    DrawConstantRecord(form, 1400); // 700 s: seven pages of 200 samples
    form.Activate1Click();
    form.Next1Click();
    form.Next1Click();
    form.Series1AfterDrawValues();
    ASSERT_TRUE(PagingOn);
    // Paging is not a zoom, yet it must still select the two-chart layout with the overview.
    ASSERT_FALSE(Zoomed);
    struct Case {
        bool actualTime;
        const char* title;
    } cases[] = {{false, "from 200.0 s to 300.0 s"}, {true, "from 200.0 s to 300.0 s (duration= 100.0 s)"}};
    for (const auto& c : cases) {
        ActualTime = c.actualTime;
        rep::Report r = form.TachogramReport();
        EXPECT_NE(r.find<rep::Chart>("QRChart2"), nullptr); // the zoomed-view layout
        EXPECT_EQ(r.find<rep::Label>("QRPage")->text, "3 / 7");
        EXPECT_EQ(r.find<rep::Label>("QRLabellTitle")->text, c.title);
        platform::chart::Chart* page = TMainForm::ReportChartCopy(*r.find<rep::Chart>("QRChart1"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->page(), 3);
        EXPECT_EQ(page->pageCount(), 7);
    }
}

TEST_F(TachoPrintTest, OverviewFollowsDisplayScaleAndTimeAxis) {
    TMainForm form;
    load(form, 600);
    // These limits differ from the 400..1500 set in load(), so an overview that kept the old scale
    // would be noticed.
    RRScaleMin = 500, RRScaleMax = 1300;
    HRScaleMin = 40, HRScaleMax = 120;
    CommonOptions[85] = 1;
    OptionTable[ActiveOptionSet][47] = 1;
    struct Case {
        uint8_t mode;
        int autoScale;
        bool hms;
        const char *left, *bottom;
    } cases[] = {
        {1, 0, false, "RR Interval (ms)", "Time (s)"},
        {2, 0, false, "Heart Rate (bpm)", "Time (s)"},
        {2, 1, false, "Heart Rate (bpm)", "Time (s)"},
        {1, 0, true, "RR Interval (ms)", "Time (h:m:s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.autoScale) + " " +
                     std::to_string(c.hms));
        c.hms ? form.HMS1Click() : form.Seconds1Click();
        AutoScale = c.autoScale;
        (c.mode == 1 ? form.button("sbRR") : form.button("sbHR"))->setChecked(true);
        // The same handler is called for both displays; it goes by which of the two buttons is
        // checked, so the button has to be set first.
        form.sbRRClick();
        form.NarisiTimeDiagram();
        platform::chart::Chart& all = *form.chart2();
        EXPECT_EQ(all.leftAxis().title(), c.left);
        EXPECT_EQ(all.bottomAxis().title(), c.bottom);
        EXPECT_EQ(all.bottomAxis().isDateTime(), c.hms);
        EXPECT_EQ(all.findSeries("Series2")->isVisible(), c.mode == 1);
        EXPECT_EQ(all.findSeries("Series5")->isVisible(), c.mode == 2);
        EXPECT_EQ(all.findSeries("Series2")->penWidth(), 2);
        EXPECT_TRUE(all.leftAxis().isGridVisible());
        EXPECT_TRUE(form.action("Grid1")->isChecked());
        // The whole record: from the start to the end, in seconds or as day fractions.
        EXPECT_DOUBLE_EQ(all.bottomAxis().minimum(), 0);
        // A date-time axis counts in days, so the end in seconds is divided by 86400: 540 s
        // becomes 0.00625.
        EXPECT_DOUBLE_EQ(all.bottomAxis().maximum(), c.hms ? RecordEnd / 86400 : RecordEnd);
        if (c.autoScale == 0) {
            EXPECT_DOUBLE_EQ(all.leftAxis().minimum(), c.mode == 1 ? 500 : 40);
            EXPECT_DOUBLE_EQ(all.leftAxis().maximum(), c.mode == 1 ? 1300 : 120);
        } else {
            // 60000 / 1000 = 60 and 60000 / 800 = 75 bpm; the spline between the knots may overshoot.
            EXPECT_LE(AutoScaleMin, 60.0 + 1e-3);
            EXPECT_GE(AutoScaleMax, 75.0 - 1e-3);
            // The beats themselves span 15 bpm, from 60 to 75. A limit of 30 leaves room for the
            // spline's overshoot but rejects the manual range of 80 bpm.
            EXPECT_LT(AutoScaleMax - AutoScaleMin, 30);
            // The range found before stays: the limits of the tachogram's own heart-rate line.
            EXPECT_NEAR(all.leftAxis().minimum(), AutoScaleMin, 1e-3);
        }
        // The manual limits of the display in force.
        EXPECT_EQ(ScaleMax, c.mode == 1 ? 1300 : 120);
    }
    // The segment marks follow the setting before the overview is drawn; then the common option.
    ShowSegments = false;
    // The two settings are made to disagree on purpose: the marks stay hidden in this drawing
    // because ShowSegments was false, and only then does ShowSegments take the value of the
    // option.
    CommonOptions[1] = 1;
    form.NarisiTimeDiagram();
    EXPECT_FALSE(form.chart2()->findSeries("Series7")->isVisible());
    EXPECT_TRUE(ShowSegments);
}

TEST_F(TachoPrintTest, LogoChartHoldsTheTraceAndTheBannerDrawsIt) {
    TMainForm form;
    const platform::chart::Series& logo = *form.chart3()->findSeries("LineSeries1");
    ASSERT_EQ(logo.count(), 591u);
    EXPECT_EQ(logo.color(), QColor(Qt::red));
    EXPECT_EQ(logo.penWidth(), 2);
    EXPECT_EQ(logo.y(517), 35);
    EXPECT_EQ(form.chart3()->size(), QSize(0, 0));
    // The banner is drawn into the strip: red ink only where the trace runs.
    load(form, 600);
    rep::Report r = form.TachogramReport();
    const QImage page = rep::renderPageImage(r, 0, 150);
    const rep::Chart& strip = *r.find<rep::Chart>("QRChart3");
    // The strip's rectangle is in millimetres and the image in pixels: at 150 dpi one millimetre
    // is about 5.9 pixels. The 150 must match the resolution passed to renderPageImage.
    const double perMm = 150 / 25.4;
    int red = 0;
    for (int y = int(strip.rect.top() * perMm); y < int(strip.rect.bottom() * perMm); ++y)
        for (int x = int(strip.rect.left() * perMm); x < int(strip.rect.right() * perMm); ++x) {
            // Only strong red counts. Edge pixels blended with a light background are too pale and
            // drop out, which is why the check below is a lower bound and not an exact number.
            const QColor p = page.pixelColor(x, y);
            if (p.red() > 200 && p.green() < 80 && p.blue() < 80) ++red;
        }
    EXPECT_GT(red, 100);
}

TEST_F(TachoPrintTest, CommandsWaitForARecordThenPreviewAndSlideOpenThePreview) {
    TMainForm form;
    const char* const actions[] = {"Print1", "PrintPreview1", "PrintSlide1"};
    const char* const buttons[] = {"sbPrint", "sbPreview"};
    for (const char* a : actions)
        EXPECT_FALSE(form.action(a)->isEnabled()) << a;
    for (const char* b : buttons)
        EXPECT_FALSE(form.button(b)->isEnabled()) << b;
    load(form, 600);
    for (const char* a : actions)
        EXPECT_TRUE(form.action(a)->isEnabled()) << a;
    for (const char* b : buttons)
        EXPECT_TRUE(form.button(b)->isEnabled()) << b;
    EXPECT_EQ(form.action("Print1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    RecordingPreview preview;
    rep::setPreviewInterface(&preview);
    bool busyWhileShown = false;
    // Runs while the first preview is still open, so the click inside it is a nested call. The
    // busy flag has to stop it; otherwise another preview would open from within the first.
    preview.whileShown = [&] {
        busyWhileShown = PreviewBusyTachogram;
        form.sbPreviewClick(); // a second preview while one is open is ignored
    };
    form.button("sbPreview")->click();
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_TRUE(busyWhileShown);
    // The flag and the busy depth must both be back at rest once the preview closes, or later
    // previews would be ignored.
    EXPECT_FALSE(PreviewBusyTachogram);
    EXPECT_EQ(platform::ui::busyDepth(), 0);
    EXPECT_EQ(preview.shown[0].find<rep::Label>("QRLabel1")->text, "TACHOGRAM");

    // The callback is removed so that the slide's preview is shown without a nested click. The
    // recorder keeps its earlier entry, so the slide becomes entry 1.
    preview.whileShown = {};
    form.action("PrintSlide1")->trigger();
    ASSERT_EQ(preview.shown.size(), 2u);
    rep::Report& slide = preview.shown[1];
    EXPECT_EQ(slide.title, "Print Preview / Data File = " + platform::sys::pathInText("alt.rri"));
    ASSERT_EQ(slide.pageCount(), 1);
    platform::chart::Chart* copy = TMainForm::ReportChartCopy(*slide.find<rep::Chart>("Slide"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->findSeries("Series1copy"), nullptr);
}

TEST_F(TachoPrintTest, PrintGoesToThePdfFileWhereNoPrinterIsInstalled) {
    // Where no printer is installed the list still has one entry. On other computers the test is
    // skipped, because the save dialog it answers is only expected without a printer.
    if (rep::availablePrinters().size() != 1) GTEST_SKIP() << "this computer has printers";
    TMainForm form;
    load(form, 600);
    ReportFormat = 1;
    const std::string pdf = out.file("printed.pdf");
    // The answer to the save dialog is queued before Print is triggered; the check of fileRequests
    // then shows that the user was asked exactly once.
    ui.saveChoices.push_back(platform::ui::FileChoice{pdf, 1});
    form.action("Print1")->trigger();
    EXPECT_EQ(ui.fileRequests.size(), 1u);
    const auto info = testing_support::pdfInfo(pdf);
    ASSERT_TRUE(info);
    // 792 points is the height of Letter, so ReportFormat = 1 reached the printed file as well.
    EXPECT_NEAR(info->height, 792.0, 0.5);
    EXPECT_NE(testing_support::pdfText(pdf, 1).find("TACHOGRAM"), std::string::npos);
    EXPECT_EQ(platform::ui::busyDepth(), 0);
}
