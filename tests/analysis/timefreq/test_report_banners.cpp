// Every report carries the same banner: the main window's banner chart with its logo trace, across
// the margins as on the tachogram report. Reached as a user reaches them: the windows through the
// main window's menus, their pages through File > Print Preview, on A4 and on Letter.
#include <QAction>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "TfMainWindowFixture.h"
#include "analysis/timedomain/TimeDomainWindows.h"
#include "analysis/timedomain/statgrph.h"
#include "platform/report/PreviewProbe.h"

using namespace tavrin;
namespace rep = platform::report;

namespace {

class ReportBannerTest : public TfMainWindowTest {
protected:
    void SetUp() override {
        // Before the main window is made: it greys the items of windows the program lacks.
        RegisterTimeDomainWindows();
        TfMainWindowTest::SetUp();
        rep::setPreviewInterface(&preview);
    }
    void TearDown() override {
        rep::setPreviewInterface(nullptr);
        TfMainWindowTest::TearDown();
    }
    // The report the window's File > Print Preview shows.
    rep::Report previewOf(QWidget* window) {
        preview.shown.clear();
        auto* item = window->findChild<QAction*>("PrintPreview1");
        if (!item) {
            ADD_FAILURE() << "no Print Preview item";
            return rep::Report();
        }
        item->trigger();
        settle();
        if (preview.shown.size() != 1) {
            ADD_FAILURE() << "no preview: " << ui.lastText();
            return rep::Report();
        }
        return preview.shown[0];
    }
    testing_support::RecordingPreview preview;
};

// The banner drawn on its own at one size: the same picture is the same banner.
QImage bannerPicture(const rep::Report& r) {
    QImage img(800, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    const rep::Chart* strip = r.pages.empty() ? nullptr : const_cast<rep::Report&>(r).tryFind<rep::Chart>("QRChart3");
    if (!strip || !strip->draw) return {};
    QPainter p(&img);
    strip->draw(p, QRectF(0, 0, 800, 60));
    return img;
}

int redInk(const QImage& img) {
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        }
    return red;
}

} // namespace

TEST_F(ReportBannerTest, SegmentedStatisticsAndTimeFrequencyReportsDrawTheTachogramsBanner) {
    struct Window {
        const char* menuItem;
        const char* what;
    } windows[] = {{"EBars1", "segmented statistics"},
                   {"Waterfall1", "time-frequency page 1"},
                   {"Power1", "time-frequency page 2"},
                   {"Group1", "time-frequency page 3"}};
    struct Paper {
        int format;
        double width; // mm
    } papers[] = {{0, 210.0}, {1, 215.9}};
    for (const Paper& paper : papers) {
        ReportFormat = paper.format;
        const rep::Report tacho = main->TachogramReport();
        const QImage reference = bannerPicture(tacho);
        ASSERT_FALSE(reference.isNull());
        EXPECT_GT(redInk(reference), 100) << "the logo's trace";
        // Margins 20 mm left and 21.5 mm right; the banner 13 mm high from 18.5 mm.
        const QRectF within(20, 18.5, paper.width - 20 - 21.5, 13);
        for (const Window& w : windows) {
            SCOPED_TRACE(std::string(w.what) + (paper.format ? " on Letter" : " on A4"));
            QAction* item = main->findChild<QAction*>(w.menuItem);
            ASSERT_NE(item, nullptr);
            item->trigger();
            settle();
            QWidget* window = main->mdiArea()->currentSubWindow() ? main->mdiArea()->currentSubWindow()->widget() : nullptr;
            ASSERT_NE(window, nullptr) << ui.lastText();
            rep::Report r = previewOf(window);
            ASSERT_TRUE(r.has<rep::Chart>("QRChart3"));
            const QRectF strip = r.find<rep::Chart>("QRChart3")->rect;
            EXPECT_NEAR(strip.left(), within.left(), 1e-9);
            EXPECT_NEAR(strip.top(), within.top(), 1e-9);
            EXPECT_NEAR(strip.width(), within.width(), 1e-9);
            EXPECT_NEAR(strip.height(), within.height(), 1e-9);
            EXPECT_EQ(bannerPicture(r), reference);
            // The program line and the maker's name lie on the banner.
            EXPECT_TRUE(strip.contains(r.find<rep::Label>("QRLogo")->rect));
            EXPECT_EQ(r.find<rep::Label>("QRLogo")->text, "velantrix");
            EXPECT_EQ(r.find<rep::Label>("QRprogram")->text, ProgramName + " - " + ProgramTitle + " / " + VersionText);
            main->mdiArea()->closeAllSubWindows();
            settle();
        }
    }
}
