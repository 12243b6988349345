// Each moment of a record longer than a day has one text: a 49-hour record in the shipped program at
// 1280 x 800 names hours past 24 in its readouts, in Set Zoom (played in the real dialog) and in the
// results table, its settings and its saved text. And the 24-hour example's Segmented Statistics
// report prints every segment, on pages whose labels count what the real preview window counts.
// A stretch saved past midnight names the date and clock of its first beat, and takes its markers.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/NetScapePreview.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/timedomain/statgrph.h"
#include "analysis/timefreq/FFTres.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Render.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/TextGrid.h"
#include "support/RealDialogs.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;
using testing_support::settle;

namespace {

// 176376 beats of 990 and 1010 ms in turn, from the start time given. The first interval ends at
// the record's time 0, so the last beat lies at 176376 - 0.99 = 176375.01 s, and the resampled series
// (a sample every 0.5 s, the last one a whole step before the last beat) ends at 176374 s =
// 48 h 59 min 34 s.
std::string longRecordText(const std::string& start) {
    std::string text = "1/1/00\t" + start + "\r\n";
    text.reserve(176376 * 20);
    long long elapsed = 0;
    for (int i = 0; i < 176376; ++i) {
        const int rr = i % 2 ? 1010 : 990;
        elapsed += rr;
        text += std::to_string(elapsed) + ".00\t" + std::to_string(rr) + ".00\r\n";
    }
    return text;
}

// A start line, then a beat every second for three hours (beats 0..10800 at 0..10800 s).
std::string threeHoursText(const std::string& firstLine) {
    std::string text = firstLine + "\r\n";
    for (int i = 0; i <= 10800; ++i)
        text += std::to_string(i * 1000) + ".00\t1000.00\r\n";
    return text;
}

// What Save As says when it keeps a start date it should have moved on by a day.
std::string unordered(const std::string& date) {
    return "The start date \"" + date +
           "\" was kept as it stands: its layout does not show which number is the day, the month and the "
           "year, so it could not be moved on by 1 day to the day of the start time written beside it.";
}
std::string noSuchDay(const std::string& date) {
    return "The start date \"" + date +
           "\" was kept as it stands: that date does not exist, so it could not be moved on by 1 day to the "
           "day of the start time written beside it.";
}

class LongRecordTimes : public testing_support::ShippedProgramTest {
protected:
    void open(const std::string& path) {
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        settle();
        ASSERT_EQ(RriFileName, path) << ui.lastText();
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    }
    template <class W> W* shown() {
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(s->widget())) return w;
        return nullptr;
    }
    // Set Zoom 1:30:00-2:00:00 elapsed (5400-7200 s), then File > Save As to `path`.
    void saveStretch(const std::string& path) {
        ASSERT_FALSE(ActualTime);
        testing_support::SetZoomSeconds(*main, ui, 5400, 7200);
        ASSERT_TRUE(Zoomed) << ui.lastText();
        ASSERT_DOUBLE_EQ(ViewStart, 5400);
        ui.saveChoices = {platform::ui::FileChoice{path, 1}};
        main->action("SaveAs1")->trigger();
        settle();
    }
    std::string readouts() {
        return (main->readout("Tmin") + " | " + main->readout("Tmax") + " | " + main->readout("Tdur"))
            .toStdString();
    }
};

} // namespace

TEST_F(LongRecordTimes, HoursPast24InReadoutsSetZoomAndTheResultsTable) {
    const std::string record = prog.file("two_days.RRI");
    testing_support::writeFile(record, longRecordText("0:0:0"));
    open(record);
    main->action("HMS1")->trigger();
    settle();
    ASSERT_TRUE(TimeAxisHMS);
    ASSERT_DOUBLE_EQ(RecordEnd, 176374);
    EXPECT_EQ(readouts(), "0:0:0 | 48:59:34 | 48:59:34");

    // Graph > Set Zoom, typed into the real dialog: 25:00:00 to 30:30:00 lies on day 2.
    QImage dialogPicture;
    ui.realExec = true;
    testing_support::playNextDialog([&](QDialog& d) {
        auto& z = static_cast<TEdZoomDlgForm&>(d);
        EXPECT_TRUE(z.hmsPanel());
        EXPECT_EQ(z.ToHour->text(), QString("48")); // the shown range's end, hours past 24
        const std::pair<platform::ui::NumEdit*, const char*> entries[] = {
            {z.FromHour, "25"}, {z.FromMin, "0"}, {z.FromSec, "0"},
            {z.ToHour, "30"},   {z.ToMin, "30"},  {z.ToSec, "0"}};
        for (const auto& [box, text] : entries) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        }
        dialogPicture = d.grab().toImage();
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Hours past 23 are taken: OK closes the dialog, no entry is refused.
        EXPECT_FALSE(d.isVisible()) << ui.lastText();
        if (d.isVisible()) d.reject();
    });
    main->action("SetZoom1")->trigger();
    settle();
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    dialogPicture.save(QString::fromStdString(testing_support::lookFile("long_record_setzoom.png")));
    ASSERT_TRUE(Zoomed);
    EXPECT_DOUBLE_EQ(ViewStart, 90000); // 25 h
    EXPECT_DOUBLE_EQ(ViewEnd, 109800);  // 30.5 h
    EXPECT_EQ(readouts(), "25:0:0 | 30:30:0 | 5:30:0");

    // Two clicks on the zoomed chart name times of day 2 and their difference.
    platform::chart::Chart* chart = main->chart();
    QWidget* viewport = chart->findChild<QAbstractScrollArea*>()->viewport();
    const auto m = chart->mapping();
    const int y = int(m.top + m.height / 2);
    for (const auto& [button, x] : {std::pair{Qt::LeftButton, m.left + m.width / 4},
                                    std::pair{Qt::RightButton, m.left + 3 * m.width / 4}})
        QTest::mouseClick(viewport, button, {}, viewport->mapFrom(chart, QPoint(int(x), y)));
    for (const char* name : {"Marker1Time", "Marker2Time"}) {
        const QString t = main->readout(name);
        const int hours = t.section(':', 0, 0).toInt();
        EXPECT_TRUE(hours >= 25 && hours <= 30) << name << " " << t.toStdString();
    }
    const int dHours = main->readout("DiffTime").section(':', 0, 0).toInt();
    EXPECT_TRUE(dHours >= 2 && dHours <= 3) << main->readout("DiffTime").toStdString();
    main->grab().save(QString::fromStdString(testing_support::lookFile("long_record_day2.png")));
    // File > Print makes this page: its range and its axis name the same moments.
    const rep::Report print = main->TachogramReport();
    EXPECT_EQ(print.pages.size(), 1u);
    rep::Report copy = print;
    EXPECT_EQ(copy.find<rep::Label>("QRtmin")->text + " " + copy.find<rep::Label>("QRtmax")->text,
              "25:0:0 30:30:0");
    rep::renderPageImage(print, 0).save(
        QString::fromStdString(testing_support::lookFile("long_record_print.png")));

    // Analyse > Results on the whole record: 587 segments of 300 s (176374 / 300), each named by
    // its centre once; the centre of segment k is k * 300 + 150 s.
    main->action("Unzoom1")->trigger();
    settle();
    main->action("Results1")->trigger();
    settle();
    auto* res = shown<TFFTresForm>();
    ASSERT_NE(res, nullptr) << ui.lastText();
    auto* grid = res->findChild<platform::ui::TextGrid*>("SGrid1");
    ASSERT_EQ(grid->rowCount() - 2, 587);
    std::set<std::string> times;
    for (int r = 2; r < grid->rowCount(); ++r)
        times.insert(grid->cell(0, r));
    EXPECT_EQ(times.size(), 587u);
    const std::pair<int, const char*> rows[] = {
        {0, "0:02:30"}, {287, "23:57:30"}, {288, "24:02:30"}, {576, "48:02:30"}, {586, "48:52:30"}};
    for (const auto& [k, text] : rows)
        EXPECT_EQ(grid->cell(0, k + 2), text) << k;
    const auto* settings = res->findChild<platform::ui::TextGrid*>("SGrid2");
    std::string settingsText;
    for (int r = 0; r < settings->rowCount(); ++r)
        for (int c = 0; c < settings->colCount(); ++c)
            settingsText += settings->cell(c, r) + "|";
    EXPECT_NE(settingsText.find("0:00:00 to 48:59:34"), std::string::npos) << settingsText;
    // The rows about midnight of day 1, for a look.
    static_cast<QAbstractItemView*>(grid)->scrollTo(grid->model()->index(296, 0),
                                                    QAbstractItemView::PositionAtBottom);
    settle();
    res->grab().save(QString::fromStdString(testing_support::lookFile("long_record_results.png")));

    // Its saved text names the same moments.
    const std::string saved = prog.file("two_days_results.txt");
    ui.saveChoices = {platform::ui::FileChoice{saved, 1}};
    res->button("SbSaveAs")->click();
    settle();
    const std::string text = testing_support::readFile(saved);
    for (const char* t : {"\r\n24:02:30\t", "\r\n48:52:30\t"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
    // 0:52:30 names one row: day 3 does not start again at 0.
    const std::size_t first = text.find("\r\n0:52:30\t");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("\r\n0:52:30\t", first + 1), std::string::npos);
}

// Actual time: the clock of a record started at 22:00 runs on past midnight and past 24.
TEST_F(LongRecordTimes, ClockTimesCarryTheDay) {
    const std::string record = prog.file("two_days_night.RRI");
    testing_support::writeFile(record, longRecordText("22:00:00"));
    open(record);
    main->action("HMS1")->trigger();
    main->action("Actual1")->trigger();
    settle();
    ASSERT_TRUE(ActualTime);
    // 22:00:00 + 48:59:34 = 70:59:34.
    EXPECT_EQ(readouts(), "22:0:0 | 70:59:34 | 48:59:34");
}

// The 24-hour example's Segmented Statistics report: Print Preview opens the real preview window on
// every page, the window's page count and each page's label agree, and the pages hold every
// segment once, in order.
TEST_F(LongRecordTimes, SegmentedStatisticsReportPrintsEverySegment) {
    open(prog.file("RRIsamples/RRI-L_Velantrix_example.RRI"));
    // Segments of 600 s, set in Graph > Set Time Segments.
    testing_support::SetSegmentLength(*main, ui, "600");
    ASSERT_EQ(SegmentLength, 600) << ui.lastText();
    main->action("LTSegmented1")->trigger();
    settle();
    auto* seg = shown<TSegStatForm>();
    ASSERT_NE(seg, nullptr) << ui.lastText();
    const int n = static_cast<int>(TimeDomainStats.StatSegments[RriHrMode == 2 ? 2 : 1]);
    ASSERT_EQ(n, 143);

    std::string panel;
    std::vector<std::string> labels, numbers;
    int pages = 0;
    ui.realExec = true;
    testing_support::playNextDialog([&](QDialog& d) {
        auto& w = static_cast<TfrmNetScapePreview&>(d);
        testing_support::waitUntil(
            "the preview's pages",
            [&] { return w.Engine && w.Engine->status() == rep::PrintEngine::Finished; },
            [&] {
                settle();
                panel = w.PagePanel->text().toStdString();
                const auto& engine = static_cast<const rep::ReportPrintEngine&>(*w.Engine);
                pages = engine.pageCount();
                for (const rep::Page& p : engine.report().pages)
                    for (const auto& item : p.items) {
                        if (const auto* l = std::get_if<rep::Label>(&item); l && l->name == "QRLabelPage")
                            labels.push_back(l->text);
                        if (const auto* m = std::get_if<rep::Memo>(&item); m && m->name == "QRMemo1")
                            numbers.insert(numbers.end(), m->lines.begin() + 1, m->lines.end());
                    }
                // The pages as the preview draws them, for a look.
                for (int i = 0; i < pages; ++i) {
                    QImage page(850, 1100, QImage::Format_RGB32);
                    page.fill(Qt::white);
                    QPainter painter(&page);
                    engine.paintPage(i, painter, QRectF(0, 0, 850, 1100));
                    painter.end();
                    page.save(QString::fromStdString(
                        testing_support::lookFile("segstat_report_page" + std::to_string(i + 1) + ".png")));
                }
                w.btnClose->click();
            });
    });
    seg->button("SbPreview")->click();
    settle();

    // 20 rows on page 1 and 58 on each A4 page after it: 20 + 58 + 58 = 136, the last 7 on page 4.
    const int expectedPages = 4;
    EXPECT_EQ(pages, expectedPages);
    EXPECT_EQ(panel, "Page 1 of " + std::to_string(expectedPages));
    ASSERT_EQ(labels.size(), std::size_t(expectedPages));
    for (int p = 1; p <= expectedPages; ++p)
        EXPECT_EQ(labels[p - 1], "Page " + std::to_string(p) + "/" + std::to_string(expectedPages));
    ASSERT_EQ(numbers.size(), std::size_t(n));
    for (int j = 0; j < n; ++j)
        EXPECT_EQ(std::stoi(numbers[j]), j + 1);
}

// A record started at 23:00:00 with a beat every second for three hours; Set Zoom (seconds axis,
// elapsed) 5400-7200 s, so the stretch's first beat lies at 5400 s: 0:30:00 on the next day.
TEST_F(LongRecordTimes, StartLineNamesTheDayOfTheFirstBeat) {
    const struct {
        const char* what;
        const char* firstLine; // as the record was written
        const char* saved;     // start line of the saved stretch
        const char* date;      // RecordingDate when read back
        std::string notice;    // said after the save, or ""
    } cases[] = {
        {"dd.mm.yyyy", "15.03.2024\t23:00:00", "16.03.2024\t0:30:00", "16.03.2024", ""},
        {"month end", "31.01.2024\t23:00:00", "01.02.2024\t0:30:00", "01.02.2024", ""},
        {"year end", "31.12.2023\t23:00:00", "01.01.2024\t0:30:00", "01.01.2024", ""},
        {"leap day", "28.02.2024\t23:00:00", "29.02.2024\t0:30:00", "29.02.2024", ""},
        {"no leap day", "28.02.2023\t23:00:00", "01.03.2023\t0:30:00", "01.03.2023", ""},
        {"blank separator", "30.04.2024 23:00:00", "01.05.2024 0:30:00", "01.05.2024", ""},
        {"dd.mm.yy, time first", "23:00:00\t15.03.24", "0:30:00\t16.03.24", "16.03.24", ""},
        // Written "24.03.24" the date would read as the time 24:03:24 and the file not open.
        {"dd.mm.yy read as a time", "23:00:00\t23.03.24", "0:30:00\t24.03.2024", "24.03.2024",
         "The start date was written as \"24.03.2024\": as \"24.03.24\", in the layout it was read with, it "
         "would read back as a time of day."},
        {"dd/mm/yy (EDF through Pramo)", "31/12/99\t23:00:00", "01/01/00\t0:30:00", "01/01/00", ""},
        // "01/01/85" would read back as 1985: two-digit years name 1985-2084.
        {"dd/mm/yy past 2084", "31/12/84\t23:00:00", "31/12/84\t0:30:00", "31/12/84",
         "The start date \"31/12/84\" was kept as it stands: its two-digit year names only the years 1985 to "
         "2084, so it could not be moved on by 1 day to the day of the start time written beside it."},
        {"dd/mm/yyyy (Suunto, Marquette)", "29/02/2024\t23:00:00", "01/03/2024\t0:30:00", "01/03/2024", ""},
        {"d/m/yyyy", "30/9/2024\t23:00:00", "1/10/2024\t0:30:00", "1/10/2024", ""},
        // "/" is written day first by some and month first by others (a Mortara listing's
        // "03/05/2004" is 5 March): where no number is above 12 only the writer knows.
        {"d/m/yyyy or m/d/yyyy", "9/9/2024\t23:00:00", "9/9/2024\t0:30:00", "9/9/2024",
         unordered("9/9/2024")},
        {"mm/dd/yyyy or dd/mm/yyyy", "03/05/2004\t23:00:00", "03/05/2004\t0:30:00", "03/05/2004",
         unordered("03/05/2004")},
        {"mm/dd/yyyy", "12/31/2023\t23:00:00", "01/01/2024\t0:30:00", "01/01/2024", ""},
        // 12/31/2023 moved on by 2 days, as a month-first writer wrote it.
        {"mm/dd/yyyy moved on", "01/02/2024\t23:00:00", "01/02/2024\t0:30:00", "01/02/2024",
         unordered("01/02/2024")},
        {"no 29 February", "29.02.2023\t23:00:00", "29.02.2023\t0:30:00", "29.02.2023",
         noSuchDay("29.02.2023")},
        {"no 31 April", "31.04.2024\t23:00:00", "31.04.2024\t0:30:00", "31.04.2024", noSuchDay("31.04.2024")},
        {"no day 0", "00.01.2024\t23:00:00", "00.01.2024\t0:30:00", "00.01.2024", noSuchDay("00.01.2024")},
        {"no month 0 either way", "05/00/2024\t23:00:00", "05/00/2024\t0:30:00", "05/00/2024",
         noSuchDay("05/00/2024")},
        {"m-d-yyyy (SON, Poly5 through Pramo)", "2-29-2024\t23:00:00", "3-1-2024\t0:30:00", "3-1-2024", ""},
        {"m-d-yyyy, year end", "12-31-2024\t23:00:00", "1-1-2025\t0:30:00", "1-1-2025", ""},
        {"dd-mm-yyyy", "31-12-2004\t23:00:00", "01-01-2005\t0:30:00", "01-01-2005", ""},
        {"yyyy/mm/dd (Polar)", "2024/12/31\t23:00:00", "2025/01/01\t0:30:00", "2025/01/01", ""},
        {"placeholder", "1/1/00\t23:00:00", "1/1/00\t0:30:00", "1/1/00", ""},
        {"day or month", "05-03-2024\t23:00:00", "05-03-2024\t0:30:00", "05-03-2024",
         unordered("05-03-2024")},
        {"month name", "15-Mar-2024\t23:00:00", "15-Mar-2024\t0:30:00", "15-Mar-2024",
         unordered("15-Mar-2024")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = threeHoursText(c.firstLine);
        const std::string record = prog.file("night.RRI"), saved = prog.file("stretch.RRI");
        testing_support::writeFile(record, text);
        // A new file each time: the one of the case before would be asked about.
        std::filesystem::remove(saved);
        ui.messages.clear();
        open(record);
        saveStretch(saved);
        const std::string out = testing_support::readFile(saved);
        EXPECT_EQ(out.substr(0, out.find("\r\n")), c.saved);
        // The first beat is the one at 5400 s, written with its time in the whole record.
        EXPECT_EQ(out.substr(out.find("\r\n") + 2, 18), "5400000.00 1000.00");
        if (!c.notice.empty()) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Information);
            EXPECT_EQ(ui.messages[0].text, c.notice);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        }
        const TRriReadResult back = ReadRriFile(saved);
        ASSERT_TRUE(back.ok()) << back.Message;
        EXPECT_EQ(back.Content.Header.RecordingDate, c.date);
        EXPECT_DOUBLE_EQ(back.Content.Header.RecordingTimeValue * 86400, 1800); // 0:30:00
    }
}

// The event markers go with a saved stretch: those from its first to its last beat, timed from its
// first beat (5400 s), so that the reopened stretch shows each at the moment it marked. A stale marker
// file beside the target is replaced, after the question that names it.
TEST_F(LongRecordTimes, MarkersOfTheStretchAreTimedFromItsFirstBeat) {
    const std::string text = threeHoursText("15.03.2024\t23:00:00");
    const std::string record = prog.file("night.RRI"), saved = prog.file("stretch.RRI");
    testing_support::writeFile(record, text);
    testing_support::writeFile(prog.file("night.ema"),
                               "1000000\tbefore\r\n5400000\tTilt up\r\n6000500.5\tTilt down\r\n7300000\tafter\r\n");
    testing_support::writeFile(prog.file("stretch.ema"), "100\tstale\r\n");
    open(record);
    ASSERT_EQ(EventMarkers().Count, 4) << ui.lastText();
    ui.messages.clear();
    ui.answers = {platform::ui::Yes};
    saveStretch(saved);
    // One question named the stale file before it was replaced.
    ASSERT_EQ(ui.messages.size(), 1u) << ui.lastText();
    EXPECT_NE(ui.messages[0].text.find("stretch.ema (event markers): replaced"), std::string::npos) << ui.lastText();
    // 5400000 - 5400000 = 0 and 6000500.5 - 5400000 = 600500.5, written with two decimals.
    EXPECT_EQ(testing_support::readFile(prog.file("stretch.ema")), "0.00\tTilt up\r\n600500.50\tTilt down\r\n");

    open(saved);
    ASSERT_EQ(EventMarkers().Count, 2);
    EXPECT_DOUBLE_EQ(EventMarkers().Times[1], 0);
    EXPECT_DOUBLE_EQ(EventMarkers().Times[2], 600.5005);
    EXPECT_EQ(EventMarkers().Texts[2], "Tilt down");
}
