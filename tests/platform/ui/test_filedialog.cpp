// The real file dialog behind the open and save commands: the entry the user picks in its filter
// list is the entry reported, and the requested entry is the one it opens with, whether or not the
// patterns are shown.
#include <gtest/gtest.h>

#include "platform/ui/Ui.h"
#include "support/RealDialogs.h"
#include "support/TestFiles.h"

using namespace testing_support;
namespace ui = platform::ui;

TEST(FileDialog, ReportsThePickedEntryAndOpensWithTheRequestedOne) {
    TempDir dir;
    writeFile(dir.file("rec.hea"), "x\n");
    const std::vector<std::string> filters = {"AcqKnowledge(TM) (ver.<4.0) (*.ACQ *.acq)",
                                              "MIT format (*.HEA/*.DAT) (*.HEA *.hea)", "EDF (*.EDF *.edf)",
                                              "All files (*.*)"};
    struct Case {
        bool hide, save;
        int requested, picked;
    } cases[] = {{true, false, 1, 2}, {true, false, 3, 4}, {true, false, 4, 1},  {false, false, 2, 3},
                 {true, true, 2, 3},  {false, true, 1, 4}, {true, false, 2, 0}};
    for (const auto& c : cases) {
        ui::FileRequest req;
        req.title = "Open";
        req.filters = filters;
        req.filterIndex = c.requested;
        req.hideFilterDetails = c.hide;
        req.initialDir = dir.path();
        FileDialogPlay play;
        play.entry = c.picked;
        const std::string path = dir.file(c.save ? "new.hea" : "rec.hea"); // a save onto a new name asks nothing
        play.path = path;
        playNextFileDialog(play);
        const auto choice = c.save ? ui::saveFile(req) : ui::openFile(req);
        const std::string at = "hide " + std::to_string(c.hide) + " requested " + std::to_string(c.requested);
        ASSERT_TRUE(play.seen) << at;
        EXPECT_EQ(play.shownEntry, c.requested) << at;
        ASSERT_TRUE(choice.has_value()) << at;
        EXPECT_EQ(choice->path, path) << at;
        EXPECT_EQ(choice->filterIndex, c.picked ? c.picked : c.requested) << at;
    }
}

TEST(FileDialog, CancelGivesNoChoice) {
    ui::FileRequest req;
    req.filters = {"RRI Files (*.rri)"};
    FileDialogPlay play; // no path: cancel
    playNextFileDialog(play);
    EXPECT_FALSE(ui::openFile(req).has_value());
    EXPECT_TRUE(play.seen);
}
