// The real file dialog behind the open and save commands: the entry the user picks in its filter
// list is the entry reported, and the requested entry is the one it opens with, whether or not the
// patterns are shown.
#include <gtest/gtest.h>

#include "platform/sys/PathText.h"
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

// An entry whose extension the user typed (a marked file-name part): the list shows it with its
// letters, lists the files that end so (either case, letters beyond ASCII too) and no other, and Open
// takes one. Qt itself reads only ASCII letters, digits and a few signs as patterns; a wildcard sign
// or parenthesis typed into an extension is matched as it stands.
TEST(FileDialog, ListsAndOpensByAnExtensionAsTyped) {
    TempDir dir;
    for (const char* n : {"test.\xC3\xBC" "12345", "test.\xC3\x9C" "12345", "a.\xC4\x8D" "h1", "b.\xC4\x8C" "H1",
                          "c.ah1", "x.a*", "x.abc", "x.a(b)", "x.ab", "r.edf", "r.TXT"})
        writeFile(dir.file(n), "x\n");
    const auto marked = [](const std::string& ext) { return platform::sys::pathInText(ext); };
    struct Case {
        std::string filter;
        bool hide;
        const char* shown;                 // UTF-8
        std::vector<const char*> listed;   // UTF-8, sorted
    } cases[] = {
        {"Binary (*." + marked("\xC3\xBC" "12345") + ") (*." + marked("\xC3\xBC" "12345") + ")", true,
         "Binary (*.\xC3\xBC" "12345)", {"test.\xC3\x9C" "12345", "test.\xC3\xBC" "12345"}},
        {"Text Files (*." + marked("\xC4\x8C" "H1") + ")", false, "Text Files (*.\xC4\x8C" "H1)",
         {"a.\xC4\x8D" "h1", "b.\xC4\x8C" "H1"}},
        {"Star (*." + marked("a*") + ")", false, "Star (*.a*)", {"x.a*"}},
        {"Round (*." + marked("a(b)") + ")", true, "Round", {"x.a(b)"}},
        {"EDF (*.EDF *.edf)", true, "EDF", {"r.edf"}},
    };
    for (const auto& c : cases) {
        ui::FileRequest req;
        req.title = "Open";
        req.filters = {"All files (*)", c.filter};
        req.filterIndex = 2;
        req.hideFilterDetails = c.hide;
        req.initialDir = dir.path();
        FileDialogPlay play;
        play.list = true;
        const std::string path = dir.file(ui::toPath(QString::fromUtf8(c.listed.front())));
        play.path = path;
        playNextFileDialog(play);
        const auto choice = ui::openFile(req);
        ASSERT_TRUE(play.seen) << c.shown;
        EXPECT_EQ(play.shownFilters.value(1), QString::fromUtf8(c.shown));
        QStringList listed;
        for (const char* n : c.listed) listed << QString::fromUtf8(n);
        EXPECT_EQ(play.listed, listed) << c.shown;
        ASSERT_TRUE(choice.has_value()) << c.shown;
        EXPECT_EQ(choice->path, path);
        EXPECT_EQ(choice->filterIndex, 2);
    }
}
