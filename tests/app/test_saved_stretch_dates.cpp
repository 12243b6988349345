// File > Save As of a stretch that starts on a later day than the record: the start line names the
// day of its first beat beside that beat's clock, in the layout the date was read with, and reads
// back as that moment. A date whose layout cannot be read is kept and the save says so.
#include <memory>
#include <string>

#include <QAction>
#include <gtest/gtest.h>

#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::settle;

namespace {

class SavedStretchDates : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::InstallShippedProgram(prog.path(), reg.path());
        RegisterProgramWindows();
        main = std::make_unique<TMainForm>();
        CreateStartupDialogs(main.get());
        main->resize(1280, 800);
        main->show();
        settle();
    }
    void TearDown() override {
        main.reset();
        ForgetStartupDialogs();
        platform::registry::setRoot({});
    }
    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
};

} // namespace

// A record started at 23:00:00 with a beat every second for three hours; Set Zoom (seconds axis,
// elapsed) 5400-7200 s, so the stretch's first beat lies at 5400 s: 0:30:00 on the next day.
TEST_F(SavedStretchDates, StartLineNamesTheDayOfTheFirstBeat) {
    const struct {
        const char* what;
        const char* firstLine; // as the record was written
        const char* saved;     // start line of the saved stretch
        const char* date;      // RecordingDate when read back
        const char* notice;    // said after the save, or ""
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
        {"dd/mm/yyyy (Suunto, Marquette)", "29/02/2024\t23:00:00", "01/03/2024\t0:30:00", "01/03/2024", ""},
        {"d/m/yyyy", "9/9/2024\t23:00:00", "10/9/2024\t0:30:00", "10/9/2024", ""},
        {"m-d-yyyy (SON, Poly5 through Pramo)", "2-29-2024\t23:00:00", "3-1-2024\t0:30:00", "3-1-2024", ""},
        {"dd-mm-yyyy", "31-12-2004\t23:00:00", "01-01-2005\t0:30:00", "01-01-2005", ""},
        {"yyyy/mm/dd (Polar)", "2024/12/31\t23:00:00", "2025/01/01\t0:30:00", "2025/01/01", ""},
        {"placeholder", "1/1/00\t23:00:00", "1/1/00\t0:30:00", "1/1/00", ""},
        {"day or month", "05-03-2024\t23:00:00", "05-03-2024\t0:30:00", "05-03-2024",
         "The start date \"05-03-2024\" was kept as it stands: its layout does not show which number is the "
         "day, the month and the year, so it could not be moved on by 1 day to the day of the start time "
         "written beside it."},
        {"month name", "15-Mar-2024\t23:00:00", "15-Mar-2024\t0:30:00", "15-Mar-2024",
         "The start date \"15-Mar-2024\" was kept as it stands: its layout does not show which number is the "
         "day, the month and the year, so it could not be moved on by 1 day to the day of the start time "
         "written beside it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = std::string(c.firstLine) + "\r\n";
        for (int i = 0; i <= 10800; ++i)
            text += std::to_string(i * 1000) + ".00\t1000.00\r\n";
        const std::string record = prog.file("night.RRI"), saved = prog.file("stretch.RRI");
        testing_support::writeFile(record, text);
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{record, 1}};
        main->action("Open1")->trigger();
        settle();
        ASSERT_EQ(RriFileName, record) << ui.lastText();
        ui.dialogHandlers.push_back([](QDialog& d) {
            auto& z = static_cast<TEdZoomDlgForm&>(d);
            z.FromEdit->setValue(5400);
            z.ToEdit->setValue(7200);
            z.OKBtnClick();
            return z.result();
        });
        main->action("SetZoom1")->trigger();
        settle();
        ASSERT_TRUE(Zoomed) << ui.lastText();
        ui.saveChoices = {platform::ui::FileChoice{saved, 1}};
        main->action("SaveAs1")->trigger();
        settle();
        const std::string out = testing_support::readFile(saved);
        EXPECT_EQ(out.substr(0, out.find("\r\n")), c.saved);
        // The first beat is the one at 5400 s, written with its time in the whole record.
        EXPECT_EQ(out.substr(out.find("\r\n") + 2, 18), "5400000.00 1000.00");
        if (*c.notice) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Info);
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
// file beside the target is replaced.
TEST_F(SavedStretchDates, MarkersOfTheStretchAreTimedFromItsFirstBeat) {
    std::string text = "15.03.2024\t23:00:00\r\n";
    for (int i = 0; i <= 10800; ++i)
        text += std::to_string(i * 1000) + ".00\t1000.00\r\n";
    const std::string record = prog.file("night.RRI"), saved = prog.file("stretch.RRI");
    testing_support::writeFile(record, text);
    testing_support::writeFile(prog.file("night.ema"),
                               "1000000\tbefore\r\n5400000\tTilt up\r\n6000500.5\tTilt down\r\n7300000\tafter\r\n");
    testing_support::writeFile(prog.file("stretch.ema"), "100\tstale\r\n");
    ui.openChoices = {platform::ui::FileChoice{record, 1}};
    main->action("Open1")->trigger();
    settle();
    ASSERT_EQ(EventMarkers().Count, 4) << ui.lastText();
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& z = static_cast<TEdZoomDlgForm&>(d);
        z.FromEdit->setValue(5400);
        z.ToEdit->setValue(7200);
        z.OKBtnClick();
        return z.result();
    });
    main->action("SetZoom1")->trigger();
    settle();
    ui.saveChoices = {platform::ui::FileChoice{saved, 1}};
    main->action("SaveAs1")->trigger();
    settle();
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    // 5400000 - 5400000 = 0 and 6000500.5 - 5400000 = 600500.5, written with two decimals.
    EXPECT_EQ(testing_support::readFile(prog.file("stretch.ema")), "0.00\tTilt up\r\n600500.50\tTilt down\r\n");

    ui.openChoices = {platform::ui::FileChoice{saved, 1}};
    main->action("Open1")->trigger();
    settle();
    ASSERT_EQ(RriFileName, saved);
    ASSERT_EQ(EventMarkers().Count, 2);
    EXPECT_DOUBLE_EQ(EventMarkers().Times[1], 0);
    EXPECT_DOUBLE_EQ(EventMarkers().Times[2], 600.5005);
    EXPECT_EQ(EventMarkers().Texts[2], "Tilt down");
}
