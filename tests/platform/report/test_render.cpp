#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>

#include "platform/report/Fonts.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "support/TestFiles.h"
#include "support/TextCapture.h"

using namespace platform::report;
using testing_support::pdfFonts;
using testing_support::pdfInfo;
using testing_support::pdfText;
using testing_support::TempDir;

namespace {

bool contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}

// Two pages with a header, a footer with the print time and page field, a memo and a chart.
Report twoPageReport(int reportFormat) {
    Report r(reportFormat);
    r.title = "Test Report";
    r.printedAt = QDateTime(QDate(2023, 12, 24), QTime(13, 5, 0));
    r.header.add(Label{.rect = {20, 18, 0, 0}, .text = "HEADER LINE", .font = {.size = 12, .bold = true}});
    r.footer.add(SysData{.rect = {188.5, 270, 0, 0},
                         .field = SysField::DateTime,
                         .format = "dd.MM.yyyy hh:mm",
                         .font = {.size = 7},
                         .align = Qt::AlignRight});
    r.footer.add(SysData{.rect = {105, 270, 0, 0},
                         .field = SysField::PageOfPages,
                         .prefix = "Page ",
                         .align = Qt::AlignHCenter});
    auto& p1 = r.addPage();
    p1.add(Label{.name = "QRLabel1",
                 .rect = {20, 35, 0, 0},
                 .text = "TACHOGRAM",
                 .font = {.family = "News Gothic MT", .size = 14, .bold = true, .underline = true}});
    p1.add(
        Label{.rect = {188.5, 35, 0, 0}, .text = "Unit \xB5s", .align = Qt::AlignRight}); // 0xB5: micro sign
    p1.add(Memo{.rect = {20, 60, 100, 30},
                .lines = {"  1    812.5", "  2    790.0"},
                .font = {.family = "Courier New", .size = 9}});
    p1.add(Chart{.rect = {20, 100, 160, 80}, .draw = [](QPainter& p, const QRectF& t) {
                     p.drawLine(t.topLeft(), t.bottomRight());
                     p.drawText(t, Qt::AlignCenter, QStringLiteral("CHARTVECTOR"));
                 }});
    p1.add(Shape{.rect = {20, 190, 168.5, 2}, .kind = ShapeKind::HorLine, .pen = Qt::red, .penWidth = px(4)});
    auto& p2 = r.addPage();
    p2.add(Label{.rect = {20, 35, 0, 0}, .text = "SECOND PAGE", .font = {.family = "Times New Roman"}});
    return r;
}

} // namespace

// Page sizes in points: A4 210 x 297 mm and Letter 8.5 x 11 in, times 72 / 25.4 pt per mm. The PDF
// writer rounds its media box to whole points, hence the half-point tolerance.
TEST(ReportPdf, PaperSizeAndTextsReadBack) {
    struct Case {
        int format;
        double w, h;
    } cases[] = {{0, 595.276, 841.89}, {1, 612.0, 792.0}, {7, 612.0, 792.0}};
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string path = dir.file("r" + std::to_string(c.format) + ".pdf");
        std::string error;
        ASSERT_TRUE(writePdf(twoPageReport(c.format), path, 1, &error)) << error;
        const auto info = pdfInfo(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pages, 2);
        EXPECT_NEAR(info->width, c.w, 0.5);
        EXPECT_NEAR(info->height, c.h, 0.5);

        const std::string page1 = pdfText(path, 1), page2 = pdfText(path, 2);
        for (const char* t : {"HEADER LINE", "TACHOGRAM", "Unit \u00b5s", "812.5", "790.0", "CHARTVECTOR",
                              "Page 1/2", "24.12.2023 13:05"})
            EXPECT_TRUE(contains(page1, t)) << t << " missing in\n" << page1;
        for (const char* t : {"HEADER LINE", "SECOND PAGE", "Page 2/2", "24.12.2023 13:05"})
            EXPECT_TRUE(contains(page2, t)) << t << " missing in\n" << page2;
        EXPECT_FALSE(contains(page2, "TACHOGRAM"));
    }
}

// The Windows faces the layouts name come out as their metric-compatible Liberation faces.
TEST(ReportPdf, NamedFontsAreEmbeddedAsTheirStandIns) {
    TempDir dir;
    const std::string path = dir.file("fonts.pdf");
    ASSERT_TRUE(writePdf(twoPageReport(0), path));
    const std::string fonts = pdfFonts(path);
    for (const char* f : {"LiberationSans", "LiberationMono", "LiberationSerif"})
        EXPECT_TRUE(contains(fonts, f)) << f << " missing in\n" << fonts;
}

TEST(ReportPdf, CopiesRepeatThePages) {
    TempDir dir;
    const std::string path = dir.file("copies.pdf");
    ASSERT_TRUE(writePdf(twoPageReport(0), path, 3));
    const auto info = pdfInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 6);
    EXPECT_TRUE(contains(pdfText(path, 3), "TACHOGRAM"));
}

TEST(ReportPdf, FailureLeavesNoFileAndSaysWhy) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(writePdf(twoPageReport(0), dir.file("missing/folder/r.pdf"), 1, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));

    error.clear();
    EXPECT_FALSE(writePdf(Report(0), dir.file("empty.pdf"), 1, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.pdf")));
}

TEST(ReportPdf, RewritingReplacesTheFileWithoutLeftovers) {
    TempDir dir;
    const std::string path = dir.file("r.pdf");
    ASSERT_TRUE(writePdf(twoPageReport(0), path));
    Report other = twoPageReport(0);
    other.find<Label>("QRLabel1")->text = "STATISTICS";
    ASSERT_TRUE(writePdf(other, path));
    EXPECT_TRUE(contains(pdfText(path, 1), "STATISTICS"));
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// At 254 dpi one millimetre is exactly 10 pixels, so item positions can be checked by hand.
TEST(ReportImage, ItemsSitAtTheirMillimetres) {
    struct Case {
        int format;
        int w, h; // 210 x 297 mm and 215.9 x 279.4 mm at 10 px/mm
    } cases[] = {{0, 2100, 2970}, {1, 2159, 2794}};
    for (const auto& c : cases) {
        Report r(c.format);
        auto& p = r.addPage();
        p.add(Shape{.rect = {50, 100, 20, 10}, .pen = Qt::red, .penWidth = 0.1, .brush = Qt::red});
        p.add(Image{.rect = {100, 150, 30, 10}, .image = [] {
                        QImage i(3, 1, QImage::Format_RGB32);
                        i.fill(Qt::blue);
                        return i;
                    }()});
        const QImage img = renderPageImage(r, 0, 254);
        ASSERT_EQ(img.size(), QSize(c.w, c.h));
        EXPECT_EQ(img.pixelColor(600, 1050), QColor(Qt::red));   // inside 50..70 x 100..110 mm
        EXPECT_EQ(img.pixelColor(490, 1050), QColor(Qt::white)); // 1 mm left of it
        EXPECT_EQ(img.pixelColor(710, 1050), QColor(Qt::white)); // 1 mm right of it
        EXPECT_EQ(img.pixelColor(600, 1120), QColor(Qt::white)); // 1 mm below it
        EXPECT_EQ(img.pixelColor(1150, 1550), QColor(Qt::blue)); // image stretched over 100..130 x 150..160
        EXPECT_EQ(img.pixelColor(1310, 1550), QColor(Qt::white));
    }
}

// A chart rectangle (20, 50) 100 x 60 mm at 96 dpi: x 20 / 25.4 * 96 = 75.591, y 188.976,
// width 377.953, height 226.772 device pixels.
TEST(ReportImage, ChartCallbackGetsItsRectangleInDevicePixels) {
    Report r(0);
    QRectF got;
    int calls = 0;
    r.addPage().add(Chart{.rect = {20, 50, 100, 60}, .draw = [&](QPainter&, const QRectF& t) {
                              got = t;
                              ++calls;
                          }});
    renderPageImage(r, 0, 96);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(got.x(), 75.591, 1e-3);
    EXPECT_NEAR(got.y(), 188.976, 1e-3);
    EXPECT_NEAR(got.width(), 377.953, 1e-3);
    EXPECT_NEAR(got.height(), 226.772, 1e-3);
}

// Header on every page but maybe the first, footer on every page but maybe the last.
TEST(ReportImage, HeaderAndFooterPages) {
    struct Case {
        bool headerOnFirst, footerOnLast;
        bool header[3], footer[3];
    } cases[] = {
        {true, true, {true, true, true}, {true, true, true}},
        {false, true, {false, true, true}, {true, true, true}},
        {true, false, {true, true, true}, {true, true, false}},
        {false, false, {false, true, true}, {true, true, false}},
    };
    for (const auto& c : cases) {
        Report r(0);
        r.headerOnFirstPage = c.headerOnFirst;
        r.footerOnLastPage = c.footerOnLast;
        r.header.add(Shape{.rect = {20, 20, 20, 20}, .pen = Qt::black, .brush = Qt::black});
        r.footer.add(Shape{.rect = {20, 250, 20, 20}, .pen = Qt::black, .brush = Qt::black});
        for (int i = 0; i < 3; ++i)
            r.addPage();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << c.headerOnFirst << c.footerOnLast << " page " << i);
            const QImage img = renderPageImage(r, i, 25.4); // 1 px per mm
            EXPECT_EQ(img.pixelColor(30, 30) == QColor(Qt::black), c.header[i]);
            EXPECT_EQ(img.pixelColor(30, 260) == QColor(Qt::black), c.footer[i]);
        }
    }
}

// Liberation Mono lines are 2320/2048 em high (hhea ascender 1705, descender 615), 3.996 mm at
// 10 pt: a 10 mm memo holds two whole lines, the third is not printed.
TEST(ReportPdf, MemoPrintsOnlyTheLinesThatFit) {
    Report r(0);
    r.addPage().add(Memo{.rect = {20, 40, 120, 10},
                         .lines = {"LINE-ONE", "LINE-TWO", "LINE-THREE"},
                         .font = {.family = "Courier New", .size = 10},
                         .align = Qt::AlignRight});
    TempDir dir;
    const std::string path = dir.file("memo.pdf");
    ASSERT_TRUE(writePdf(r, path));
    const std::string text = pdfText(path, 1);
    EXPECT_TRUE(contains(text, "LINE-ONE"));
    EXPECT_TRUE(contains(text, "LINE-TWO"));
    EXPECT_FALSE(contains(text, "LINE-THREE"));
}

// A memo filled to its foot at the printed size shows every line at any resolution, though screens
// round line heights up to whole pixels. Courier New 10 pt lines are 1.1333 em high (ascent 0.8333,
// descent 0.3): 3.998 mm, so forty take 159.9 mm.
TEST(ReportImage, FullMemoKeepsItsLastLineAtEveryResolution) {
    Report r(0);
    Memo m{.rect = {20, 40, 120, 160.5}, .font = {.family = "Courier New", .size = 10}};
    for (int i = 1; i <= 40; ++i) m.lines.push_back("LINE-" + std::to_string(i));
    r.addPage().add(m);
    for (const int dpi : {72, 96, 150, 300}) {
        const QSizeF mm = r.paperSize();
        testing_support::TextCapture capture(QSize(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi)), dpi);
        {
            QPainter p(&capture);
            renderPage(r, 0, p, QRectF(QPointF(0, 0), QSizeF(capture.width(), capture.height())));
        }
        bool last = false;
        for (const QString& t : capture.texts()) last = last || t == QStringLiteral("LINE-40");
        EXPECT_TRUE(last) << dpi << " dpi";
    }
}

// A memo line too wide for its rectangle shrinks so that a blank of the font stays free at the
// left and every character is kept; a line that fits keeps its size; without the option the line
// runs to the edge. Courier New 10 pt: every character is 6 pt (2.117 mm) wide.
TEST(ReportImage, MemoShrinksALineThatWouldFillIt) {
    const double charMm = 6.0 / 72 * 25.4;
    Report r(0);
    auto memo = [](double top, std::string line, bool shrink) {
        return Memo{.rect = {20, top, 20, 8},
                    .lines = {std::move(line)},
                    .font = {.family = "Courier New", .size = 10},
                    .align = Qt::AlignRight,
                    .shrinkToFit = shrink};
    };
    r.addPage().add(memo(40, "1234567890123", true)); // 27.5 mm at full size
    r.pages[0].add(memo(60, "12", true));
    r.pages[0].add(memo(80, "1234567890123", false));
    const QImage img = renderPageImage(r, 0, 254); // 10 px per mm
    auto inkSpan = [&](double top) {
        int left = img.width(), right = -1;
        for (int y = int(top * 10); y < int((top + 8) * 10); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).lightness() < 160) left = std::min(left, x), right = std::max(right, x);
        return std::pair(left / 10.0, (right + 1) / 10.0);
    };
    const auto [shrunkLeft, shrunkRight] = inkSpan(40);
    EXPECT_GE(shrunkLeft, 20 + charMm - 0.1);
    EXPECT_LE(shrunkRight, 40.05);
    EXPECT_GT(shrunkRight - shrunkLeft, 15); // all 13 characters, at about 0.6 of the size
    const auto [shortLeft, shortRight] = inkSpan(60);
    EXPECT_NEAR(shortRight - shortLeft, 2 * charMm, 0.8); // unchanged size
    EXPECT_LT(inkSpan(80).first, 20.2);

    TempDir dir;
    const std::string path = dir.file("shrunk.pdf");
    ASSERT_TRUE(writePdf(r, path));
    EXPECT_TRUE(contains(pdfText(path, 1), "1234567890123"));
}

// A label without a width starts at, ends at or is centred on its x.
TEST(ReportImage, SelfSizedLabelAlignsOnItsX) {
    struct Case {
        Qt::Alignment align;
        bool inkLeft, inkRight; // ink left / right of x = 100 mm
    } cases[] = {{Qt::AlignLeft, false, true}, {Qt::AlignRight, true, false}, {Qt::AlignHCenter, true, true}};
    for (const auto& c : cases) {
        Report r(0);
        r.addPage().add(
            Label{.rect = {100, 50, 0, 0}, .text = "MMMMMMMM", .font = {.size = 20}, .align = c.align});
        const QImage img = renderPageImage(r, 0, 254);
        bool left = false, right = false;
        for (int y = 500; y < 600; ++y)
            for (int x = 700; x < 1300; ++x)
                if (qGray(img.pixel(x, y)) < 128) (x < 1000 ? left : right) = true;
        EXPECT_EQ(left, c.inkLeft) << int(c.align);
        EXPECT_EQ(right, c.inkRight) << int(c.align);
    }
}

TEST(ReportFonts, WindowsFacesMapToInstalledStandIns) {
    struct Case {
        const char* asked;
        const char* expected;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"News Gothic MT", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"Liberation Serif", "Liberation Serif"},
        {"No Such Face", "Liberation Sans"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveFontFamily(c.asked).toStdString(), c.expected) << c.asked;

    installFontSubstitutes();
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family().toStdString(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Courier New"))).family().toStdString(), "Liberation Mono");
}

TEST(ReportModel, FindsItemsByNameAndKind) {
    Report r(1);
    r.header.add(Label{.name = "QRprogram"});
    r.addPage().add(Memo{.name = "QRMemo1"});
    r.footer.add(SysData{.name = "QRSysData1"});
    ASSERT_NE(r.find<Label>("QRprogram"), nullptr);
    ASSERT_NE(r.find<Memo>("QRMemo1"), nullptr);
    ASSERT_NE(r.find<SysData>("QRSysData1"), nullptr);
    // Another kind of item of that name, or no item at all: the look-up says which name it missed.
    EXPECT_FALSE(r.has<Label>("QRMemo1"));
    EXPECT_TRUE(r.has<Memo>("QRMemo1"));
    for (const char* missing : {"QRMemo1", "nothing"}) {
        try {
            r.find<Label>(missing);
            ADD_FAILURE() << missing << " was found";
        } catch (const platform::ui::UnknownName& e) {
            EXPECT_EQ(e.name(), missing);
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
        }
    }
    EXPECT_EQ(r.paper, PaperSize::Letter);
    // Letter paper inside the margins 20 / 18 / 21.5 / 15 mm: 215.9 - 41.5 = 174.4 by 279.4 - 33 = 246.4.
    EXPECT_NEAR(r.contentRect().width(), 174.4, 1e-9);
    EXPECT_NEAR(r.contentRect().height(), 246.4, 1e-9);
    EXPECT_NEAR(px(641), 169.598, 1e-3); // 641 report pixels at 96 dpi
}
