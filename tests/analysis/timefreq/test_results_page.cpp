// The results window on the bundled 24-hour record, opened through the Analyse menu: the table shows
// every cell whole at the segment lengths that give long tables and keeps its headings in view as it
// scrolls, and its printed pages carry the program's banner, every row, and headings and cells that
// stand apart, each at its place on the paper. Pictures of the preview go to build/screenshots.
#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "analysis/core/MainFormFixture.h"
#include "support/Settle.h"
#include "analysis/core/NetScapePreview.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Variable.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTres.h"
#include "platform/report/Fonts.h"
#include "platform/report/PagePreview.h"
#include "platform/report/Preview.h"
#include "platform/report/PreviewProbe.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Render.h"
#include "platform/ui/TextGrid.h"
#include "platform/ui/Ui.h"

using namespace tavrin;
namespace rep = platform::report;

namespace {

using testing_support::screenshotPath;
using testing_support::settle;

// The program's own preview window: keeps the report it was given, a picture of the window at the
// zoom that fits the page, at a zoom that shows the banner and the table's headings, at the fitting
// zoom scrolled to the last page (with the status bar's page panel at the top and there), and of the
// last page's table at the larger zoom.
struct PictureOfPreview : rep::PreviewInterface {
    std::vector<rep::Report> shown;
    std::vector<QImage> pictures;
    std::vector<std::string> pagePanels;
    QWidget* show(rep::PrintEngine&) override { return nullptr; }
    void showModal(rep::PrintEngine& engine) override {
        shown.push_back(static_cast<rep::ReportPrintEngine&>(engine).report());
        TfrmNetScapePreview w(engine);
        w.resize(1500, 950);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        settle();
        for (int zoom : {w.QRPreview1->fitZoom(), 180}) {
            w.QRPreview1->setZoom(zoom);
            settle();
            pictures.push_back(w.grab().toImage());
        }
        w.QRPreview1->setZoom(w.QRPreview1->fitZoom());
        settle();
        pagePanels.push_back(w.PagePanel->text().toStdString());
        w.QRPreview1->verticalScrollBar()->setValue(w.QRPreview1->verticalScrollBar()->maximum());
        settle();
        pictures.push_back(w.grab().toImage());
        pagePanels.push_back(w.PagePanel->text().toStdString());
        // The last page's table, near enough to read its cells.
        w.QRPreview1->setZoom(180);
        settle();
        QScrollBar* bar = w.QRPreview1->verticalScrollBar();
        bar->setValue(bar->maximum() - w.QRPreview1->pageSizePx().height() * 3 / 5);
        settle();
        pictures.push_back(w.grab().toImage());
        w.close();
    }
};

class ResultsPageTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        RegisterFFTSeqWindow();
        RegisterResultsWindow();
        platform::report::installFontSubstitutes();
        main = std::make_unique<TMainForm>(
            std::vector<std::string>{prog.file("RRIsamples/RRI-L_Velantrix_example.RRI")});
        main->resize(1280, 800);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_GT(RecordEnd, 23 * 3600.0) << "the 24-hour record";
        ui.messages.clear();
    }
    void TearDown() override {
        rep::setPreviewInterface(nullptr);
        main.reset();
        MainFormFixture::TearDown();
    }
    void segments(int length) {
        SegmentLength = length;
        SegmentStep = 100;
        MaxSegments = 10000;
        FftPoints = length >= 256 ? 512 : 256;
        SegmentCount = CountTimeSegments(SegmentLength);
    }
    // The results window through the Analyse menu, with the given boxes ticked and all others not.
    TFFTresForm* results(const std::vector<std::string>& ticked) {
        main->action("Results1")->trigger();
        settle();
        TFFTresForm* w = nullptr;
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* f = qobject_cast<TFFTresForm*>(s->widget())) w = f;
        if (!w) return nullptr;
        for (const TResultsBox& box : ResultsBoxes()) {
            auto* b = w->findChild<QCheckBox*>(box.name);
            const bool want =
                ticked.empty() || std::find(ticked.begin(), ticked.end(), std::string(box.name)) != ticked.end();
            if (b && b->isEnabled() && b->isChecked() != want) b->click();
        }
        settle();
        return w;
    }
    std::unique_ptr<TMainForm> main;
};

} // namespace

TEST_F(ResultsPageTest, EveryCellOfTheTableShowsWholeAtFiveAndTwoMinuteSegments) {
    for (int length : {300, 120}) {
        SCOPED_TRACE(length);
        segments(length);
        TFFTresForm* w = results({});
        ASSERT_NE(w, nullptr) << ui.lastText();
        auto* grid = w->findChild<platform::ui::TextGrid*>("SGrid1");
        ASSERT_NE(grid, nullptr);
        EXPECT_GT(grid->rowCount(), 23 * 3600 / length);
        EXPECT_GT(grid->colCount(), 30);
        // The room the view's cells leave their text, as the item delegate lays it out.
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        const QFontMetrics fm(grid->font());
        int checked = 0;
        for (int c = 0; c < grid->colCount(); ++c)
            for (int r = 0; r < grid->rowCount(); ++r) {
                const QString text = platform::ui::fromAnsi(grid->cell(c, r));
                const int room = grid->columnWidth(c) - margin;
                ++checked;
                EXPECT_EQ(fm.elidedText(text, Qt::ElideRight, room), text)
                    << "column " << c << " row " << r << ": " << text.toStdString() << " in " << room;
                if (fm.horizontalAdvance(text) > room) break; // one report per column
            }
        EXPECT_EQ(checked, grid->colCount() * grid->rowCount());
        main->mdiArea()->closeAllSubWindows();
        settle();
    }
}

TEST_F(ResultsPageTest, PrintedPagesHaveTheBannerEveryRowAndCellsThatStandApart) {
    segments(300);
    // Twelve result columns with the widest headings the table has.
    TFFTresForm* w = results({"t1", "t3", "t5", "t7", "t9", "t18", "t22", "t29", "t31", "t32", "t33", "t34"});
    ASSERT_NE(w, nullptr) << ui.lastText();
    ASSERT_EQ(w->table().cols, 13);
    PictureOfPreview preview;
    rep::setPreviewInterface(&preview);
    w->action("PrintPreview1")->trigger(); // File > Print Preview
    ASSERT_EQ(preview.shown.size(), 1u) << ui.lastText();
    ASSERT_EQ(preview.pictures.size(), 4u);
    preview.pictures[0].save(QString::fromStdString(screenshotPath("results_page_preview.png")));
    preview.pictures[1].save(QString::fromStdString(screenshotPath("results_page_preview_top.png")));
    preview.pictures[2].save(QString::fromStdString(screenshotPath("results_page_preview_last.png")));
    preview.pictures[3].save(QString::fromStdString(screenshotPath("results_page_preview_last_cells.png")));
    rep::Report& page = preview.shown[0];
    // The preview holds every page the print holds, and its status bar counts them.
    const int pages = page.pageCount();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(page.find<rep::Label>("QRLabelPage")->text, "Page 1/" + std::to_string(pages));
    ASSERT_EQ(preview.pagePanels.size(), 2u);
    EXPECT_EQ(preview.pagePanels[0], "Page 1 of " + std::to_string(pages));
    EXPECT_EQ(preview.pagePanels[1], "Page " + std::to_string(pages) + " of " + std::to_string(pages));

    // The banner is the one the tachogram report draws: the shaded band and the logo trace, no
    // chart with axes. Pictures of the two banners agree pixel for pixel at the same size.
    const rep::Chart& strip = *page.find<rep::Chart>("QRChart3");
    ASSERT_TRUE(strip.draw);
    rep::Report tacho = main->TachogramReport();
    const rep::Chart& tachoStrip = *tacho.find<rep::Chart>("QRChart3");
    auto picture = [](const rep::Chart& c) {
        QImage img(600, 45, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        c.draw(p, QRectF(0, 0, 600, 45));
        return img;
    };
    EXPECT_EQ(picture(strip), picture(tachoStrip));
    // No axes: with the banner's own texts left out, the strip shows no dark ink; the trace is red.
    rep::Report bare = page;
    bare.find<rep::Label>("QRprogram")->visible = false;
    bare.find<rep::Label>("QRLogo")->visible = false;
    const QImage onPage = rep::renderPageImage(bare, 0, 150);
    const double perMm = 150 / 25.4;
    int dark = 0, red = 0;
    for (int y = int(strip.rect.top() * perMm) + 2; y < int(strip.rect.bottom() * perMm) - 2; ++y)
        for (int x = int(strip.rect.left() * perMm) + 2; x < int(strip.rect.right() * perMm) - 2; ++x) {
            const QColor px = onPage.pixelColor(x, y);
            if (px.red() > 200 && px.green() < 80 && px.blue() < 80) ++red;
            else if (px.lightness() < 90) ++dark;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(dark, 0);
    EXPECT_EQ(page.find<rep::Label>("QRprogram")->font.color, QColor(Qt::black));

    // Headings: each of the two header lines of a column lies inside its memo with a blank's room
    // to the left, so no two meet; the table's own rows keep their texts.
    QImage probe(8, 8, QImage::Format_RGB32);
    probe.setDotsPerMeterX(static_cast<int>(1200 / 0.0254));
    probe.setDotsPerMeterY(static_cast<int>(1200 / 0.0254));
    std::vector<const rep::Memo*> memos;
    for (const auto& item : page.pages[0].items)
        if (auto* m = std::get_if<rep::Memo>(&item); m && m->name != "QRMemo13" && m->name != "QRMemo14")
            memos.push_back(m);
    ASSERT_EQ(memos.size(), 13u);
    QFont f(rep::resolveFontFamily(memos[0]->font.family));
    f.setPointSizeF(memos[0]->font.size);
    const QFontMetricsF fm(f, &probe);
    auto widthMm = [&](const std::string& t) { return fm.horizontalAdvance(platform::ui::fromAnsi(t)) / 1200 * 25.4; };
    for (int line = 0; line < 2; ++line) {
        for (std::size_t c = 0; c < memos.size(); ++c) {
            const std::string& text = memos[c]->lines[static_cast<std::size_t>(line)];
            const double left = memos[c]->rect.right() - widthMm(text);
            EXPECT_GE(left - memos[c]->rect.left(), widthMm(" ") - 1e-9) << text;
            if (c > 0) {
                const std::string& before = memos[c - 1]->lines[static_cast<std::size_t>(line)];
                EXPECT_GT(left, memos[c - 1]->rect.right()) << before << " | " << text;
            }
            EXPECT_FALSE(text.empty() && !w->table().at(int(c), line).empty()) << c;
        }
    }

    // Every row of the table prints once, in order, on the pages that follow one another, with its
    // texts unchanged.
    std::vector<std::vector<std::string>> printed(memos.size());
    for (int p = 0; p < pages; ++p) {
        std::size_t c = 0;
        for (const auto& item : page.pages[static_cast<std::size_t>(p)].items)
            if (auto* m = std::get_if<rep::Memo>(&item); m && m->name != "QRMemo13" && m->name != "QRMemo14") {
                ASSERT_LT(c, printed.size());
                ASSERT_GE(m->lines.size(), 2u);
                printed[c].insert(printed[c].end(), m->lines.begin() + 2, m->lines.end());
                ++c;
            }
    }
    for (std::size_t c = 0; c < memos.size(); ++c) {
        ASSERT_EQ(printed[c].size(), std::size_t(w->table().rows - 2)) << c;
        for (std::size_t r = 0; r < printed[c].size(); ++r)
            EXPECT_EQ(printed[c][r], w->table().at(int(c), int(r) + 2)) << c << " " << r;
    }

    // Data cells stand apart on every page as drawn: in a strip one blank of the table font wide
    // at the left of each column's memo, no ink from the first line to the last.
    const double blankMm = widthMm(" ");
    const double lineMm = fm.height() / 1200 * 25.4;
    // The example has values of four digits and three decimals, which fill a column at full size.
    bool wide = false;
    for (const auto& c : printed)
        for (const auto& t : c) wide = wide || (t.size() >= 8 && t.find('.') == t.size() - 4 && t.find('.') >= 4);
    EXPECT_TRUE(wide);
    // At the resolutions of the preview's zooms and of a printer: type sizes round differently.
    for (const double dpi : {72.0, 96.0, 150.0, 600.0})
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(dpi);
        const double dotsPerMm = dpi / 25.4;
        const QImage img = rep::renderPageImage(page, p, dpi);
        if (p == pages - 1 && dpi == 600) img.save(QString::fromStdString(screenshotPath("results_page_last_600dpi.png")));
        double rule = 1e9; // the closing rule crosses the memos' foot
        for (const auto& item : page.pages[static_cast<std::size_t>(p)].items)
            if (auto* s = std::get_if<rep::Shape>(&item); s && s->name == "QRShape1") rule = s->rect.top();
        for (const auto& item : page.pages[static_cast<std::size_t>(p)].items) {
            auto* m = std::get_if<rep::Memo>(&item);
            if (!m || m->name == "QRMemo13" || m->name == "QRMemo14") continue;
            const double bottom = std::min(m->rect.top() + lineMm * 1.05 * double(m->lines.size()), rule);
            int ink = 0, firstY = -1;
            for (int y = int(m->rect.top() * dotsPerMm); y < int(bottom * dotsPerMm); ++y)
                for (int x = int(std::ceil(m->rect.left() * dotsPerMm)); x < int((m->rect.left() + blankMm) * dotsPerMm); ++x)
                    if (img.pixelColor(x, y).lightness() < 150) {
                        if (firstY < 0) firstY = y;
                        ++ink;
                    }
            EXPECT_EQ(ink, 0) << "page " << p + 1 << " " << m->name << " at "
                              << (firstY / dotsPerMm - m->rect.top()) << " mm below its top";
        }
    }
}

// File > Print Preview on A4 and on Letter: the page is the paper itself, 635 or 653 units wide, so
// every element lies at its layout place times the paper's width over that count, from the paper's
// corner. Page 1 of five-minute segments is saved for a look.
TEST_F(ResultsPageTest, PrintedPageHoldsEveryElementAtItsPlaceScaledToThePaper) {
    segments(300);
    struct Case {
        int format;
        double paperWidth, units; // mm, layout units across
        double rule1, rule2;      // the closing rule's top on page 1 and on the following pages
        const char* look;
    };
    const Case cases[] = {{0, 210.0, 635, 828, 828, "results_page1_a4.png"},
                          {1, 215.9, 653, 772, 776, "results_page1_letter.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ReportFormat = c.format;
        const double u = c.paperWidth / c.units; // millimetres per unit
        TFFTresForm* w = results({"t1", "t3", "t5", "t7", "t9", "t18", "t22", "t29", "t31", "t32", "t33", "t34"});
        ASSERT_NE(w, nullptr) << ui.lastText();
        ASSERT_EQ(w->table().cols, 13);
        testing_support::RecordingPreview preview;
        rep::setPreviewInterface(&preview);
        w->action("PrintPreview1")->trigger(); // File > Print Preview
        rep::setPreviewInterface(nullptr);
        ASSERT_EQ(preview.shown.size(), 1u) << ui.lastText();
        const rep::Report& r = preview.shown[0];
        ASSERT_GE(r.pageCount(), 2);
        EXPECT_NEAR(r.paperSize().width(), c.paperWidth, 1e-9);

        auto expectAt = [&](const QRectF& got, double x, double y, double width, double height, const char* what) {
            EXPECT_NEAR(got.left(), x * u, 0.01) << what;
            EXPECT_NEAR(got.top(), y * u, 0.01) << what;
            if (width >= 0) {
                EXPECT_NEAR(got.width(), width * u, 0.01) << what;
            }
            if (height >= 0) {
                EXPECT_NEAR(got.height(), height * u, 0.01) << what;
            }
        };
        auto itemRect = [](const rep::Page& page, const std::string& name) -> QRectF {
            for (const auto& item : page.items) {
                QRectF rect;
                bool found = false;
                std::visit([&](const auto& i) { if (i.name == name) rect = i.rect, found = true; }, item);
                if (found) return rect;
            }
            ADD_FAILURE() << name << " missing";
            return {};
        };
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p + 1);
            const rep::Page& page = r.pages[static_cast<std::size_t>(p)];
            // The banner with the program line and the maker's name on it.
            expectAt(itemRect(page, "QRChart3"), 64, 56, 513, 38, "banner");
            EXPECT_NEAR(itemRect(page, "QRprogram").left(), 86 * u, 0.01);
            expectAt(itemRect(page, "QRLogo"), 433, 59, 132, 30, "logo");
            // The file name ends where the layout's label ends.
            const QRectF file = itemRect(page, "QRLabel2");
            EXPECT_NEAR(file.right(), (p == 0 ? 264 + 315 : 320 + 259) * u, 0.01);
            EXPECT_NEAR(file.top(), (p == 0 ? 96 : 106) * u, 0.01);
            // The table: the silver bar and thirteen columns 40 units wide side by side, on page 2
            // as on page 1 (only higher up).
            const double memoLeft = 60, memoTop = p == 0 ? 344 : 132, memoWidth = 40;
            expectAt(itemRect(page, "QRLa"), 62, p == 0 ? 343 : 131, memoWidth * 13 + 4, 22, "QRLa");
            const char* const memos[] = {"QRMemo1", "QRMemo2",  "QRMemo3",  "QRMemo4",  "QRMemo5", "QRMemo6", "QRMemo7",
                                         "QRMemo8", "QRMemo9", "QRMemo10", "QRMemo11", "QRMemo12", "QRMemo19"};
            for (int k = 0; k < 13; ++k) expectAt(itemRect(page, memos[k]), memoLeft + k * memoWidth, memoTop, memoWidth, -1, memos[k]);
            const double rule = p == 0 ? c.rule1 : c.rule2;
            expectAt(itemRect(page, "QRShape1"), 64, rule, 513, 4, "rule");
            // The date and time of printing under the rule, ending where it ends.
            const QRectF footer = itemRect(page, "QRSysData1");
            EXPECT_NEAR(footer.left(), 577 * u, 0.01);
            EXPECT_NEAR(footer.top(), (rule + 12) * u, 0.01);
        }
        const rep::Page& first = r.pages[0];
        // The settings and the tachogram on page 1.
        expectAt(itemRect(first, "QRMemo13"), 74, 106, 96, 227, "settings labels");
        expectAt(itemRect(first, "QRMemo14"), 74 + 96, 106, 120, 227, "settings values");
        expectAt(itemRect(first, "QRChart1"), 264, 134, 313, 195, "tachogram");
        // The page 2 label at the left under the banner.
        EXPECT_NEAR(itemRect(r.pages[1], "QRLabelPage").left(), 67 * u, 0.01);

        // On A4 the banner spans about the tachogram report's banner, which fills the margins.
        if (c.format == 0) {
            const rep::Report tacho = main->TachogramReport();
            EXPECT_NEAR(itemRect(first, "QRChart3").width(), itemRect(tacho.pages[0], "QRChart3").width(), 1.5);
        }

        // As drawn: the banner's band and outline from its left to its right end; the page label
        // from about its place to no further than the banner's end, below it.
        const double dpi = 300, perMm = dpi / 25.4;
        const QImage img = rep::renderPageImage(r, 0, dpi);
        img.save(QString::fromStdString(testing_support::lookFile(c.look)));
        const int bandY = int((56 + 19) * u * perMm);
        int bandLeft = -1, bandRight = -1;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, bandY) != QColor(Qt::white)) {
                if (bandLeft < 0) bandLeft = x;
                bandRight = x;
            }
        EXPECT_NEAR(bandLeft / perMm, 64 * u, 0.3);
        EXPECT_NEAR(bandRight / perMm, 577 * u, 0.3);
        int labelLeft = img.width(), labelRight = -1;
        for (int y = int(118 * u * perMm); y < int(133 * u * perMm); ++y)
            for (int x = int(400 * u * perMm); x < img.width(); ++x)
                if (img.pixelColor(x, y).lightness() < 128) labelLeft = std::min(labelLeft, x), labelRight = std::max(labelRight, x);
        ASSERT_GE(labelRight, 0) << "no page label drawn";
        EXPECT_LE(labelRight / perMm, 577 * u);
        EXPECT_GE(labelLeft / perMm, 520 * u);
        EXPECT_LE(labelLeft / perMm, 527 * u + 0.5);

        // No heading is shortened or broken where it fits its 40 units with a blank's room, on
        // page 1 and on page 2 alike ("HF/(LF+HF)" among them).
        QImage probe(8, 8, QImage::Format_RGB32);
        probe.setDotsPerMeterX(static_cast<int>(1200 / 0.0254));
        probe.setDotsPerMeterY(static_cast<int>(1200 / 0.0254));
        QFont f(rep::resolveFontFamily("Arial Narrow"));
        f.setPointSizeF(8);
        const QFontMetricsF fm(f, &probe);
        auto widthMm = [&](const std::string& t) { return fm.horizontalAdvance(platform::ui::fromAnsi(t)) / 1200 * 25.4; };
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p + 1);
            int whole = 0;
            bool hfShare = false;
            for (int k = 0; k < 13; ++k) {
                const char* const memos[] = {"QRMemo1", "QRMemo2",  "QRMemo3",  "QRMemo4",  "QRMemo5", "QRMemo6", "QRMemo7",
                                             "QRMemo8", "QRMemo9", "QRMemo10", "QRMemo11", "QRMemo12", "QRMemo19"};
                const rep::Memo* m = nullptr;
                for (const auto& item : r.pages[static_cast<std::size_t>(p)].items)
                    if (auto* mm = std::get_if<rep::Memo>(&item); mm && mm->name == memos[k]) m = mm;
                ASSERT_NE(m, nullptr);
                const std::string heading = w->table().at(k, 0), unit = w->table().at(k, 1);
                if (widthMm(heading) + widthMm(" ") > 40 * u) continue;
                ++whole;
                hfShare = hfShare || heading == "HF/(LF+HF)";
                EXPECT_EQ(m->lines[0], heading);
                EXPECT_EQ(m->lines[1], unit);
            }
            // Most headings of these columns fit: "Mean RR", "Std. Dev.", "LF/(LF+HF)", ...
            EXPECT_GE(whole, 9);
            EXPECT_TRUE(hfShare);
        }
        main->mdiArea()->closeAllSubWindows();
        settle();
    }
}

// Analyse > Results with every column, moved through with the keys a person presses: the two
// heading rows and the Time column stay where they are while the rows and columns scroll.
TEST_F(ResultsPageTest, TheTableKeepsItsHeadingsAndTimesInViewAsItScrolls) {
    segments(300);
    TFFTresForm* w = results({});
    ASSERT_NE(w, nullptr) << ui.lastText();
    auto* grid = w->findChild<platform::ui::TextGrid*>("SGrid1");
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->colCount(), 30);
    const int rows = grid->rowCount(), cols = grid->colCount();
    grid->setFocus();
    settle();
    auto shownAt = [&](QPoint inViewport) -> QModelIndex {
        const QPoint inGrid = grid->viewport()->mapTo(grid, inViewport);
        for (QWidget* p = grid->childAt(inGrid); p; p = p->parentWidget())
            if (auto* view = qobject_cast<QTableView*>(p)) return view->indexAt(view->viewport()->mapFrom(grid, inGrid));
        return {};
    };
    const int headH = grid->rowHeight(0) + grid->rowHeight(1), timeW = grid->columnWidth(0);
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int times;
    } steps[] = {{"Down", Qt::Key_Down, Qt::NoModifier, 1},
                 {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 1},
                 {"Right", Qt::Key_Right, Qt::NoModifier, 12},
                 {"End", Qt::Key_End, Qt::NoModifier, 1},
                 {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        for (int i = 0; i < s.times; ++i) QTest::keyClick(grid, s.key, s.mods);
        settle();
        EXPECT_EQ(grid->model()->data(shownAt({2, 2})).toString(), "Time");
        EXPECT_EQ(shownAt({2, headH - 2}), grid->model()->index(1, 0)); // its unit
        const QModelIndex body = grid->indexAt({timeW + 3, headH + 3});
        EXPECT_EQ(shownAt({timeW + 3, 2}), grid->model()->index(0, body.column()));
        EXPECT_EQ(shownAt({timeW + 3, headH - 2}), grid->model()->index(1, body.column()));
        EXPECT_EQ(shownAt({2, headH + 3}), grid->model()->index(body.row(), 0));
    }
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(rows - 1, cols - 1));
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    // The last row and the last column show beside the fixed ones.
    const QRect last = grid->visualRect(grid->currentIndex());
    EXPECT_EQ(shownAt(last.center()), grid->currentIndex());
    EXPECT_EQ(shownAt({2, last.center().y()}), grid->model()->index(rows - 1, 0));
    EXPECT_EQ(shownAt({last.center().x(), 2}), grid->model()->index(0, cols - 1));
    // Scrolled to its end the rows are still whole: the first beneath the headings starts right
    // under them, not half beneath them.
    EXPECT_EQ(grid->visualRect(grid->indexAt({timeW + 3, headH + 1})).top(), headH);
    main->grab().save(QString::fromStdString(testing_support::lookFile("results_grid_scrolled_to_end.png")));
    // The Time column stays level with the rows after the window has been laid out again.
    settle();
    const QModelIndex top = grid->indexAt({timeW + 3, headH + 1});
    EXPECT_EQ(grid->visualRect(top).top(), headH);
    EXPECT_EQ(shownAt({2, headH + 1}), grid->model()->index(top.row(), 0));
}
