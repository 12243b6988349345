// Files in a folder named as people name folders ("Čas ä ö"): Tavrin opens them through the real
// file dialog, from the command line and from Recent Files after a restart, names them right in its
// caption, and starts the next dialog in their folder. A file it may not read is refused with the
// reason.
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/registry/Registry.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"
#include "support/PermissionBits.h"
#include "support/RealDialogs.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing_support::settle;
namespace fs = std::filesystem;
namespace ui = platform::ui;

namespace {

// UTF-8, as the file system holds the names.
const std::string kFolder = "\xC4\x8C" "as \xC3\xA4 \xC3\xB6";   // Čas ä ö
const std::string kFile = "M\xC3\xBCller.RRI";                    // Müller.RRI
const QString kShownFile = QString::fromUtf8("M\u00fcller.RRI");

// Real file dialogs; messages and the program's own dialogs are recorded and answered Cancel.
class RealFileDialogs : public ui::Prompter {
public:
    RealFileDialogs() { ui::setPrompter(this); }
    ~RealFileDialogs() override { ui::setPrompter(nullptr); }
    std::vector<std::string> messages; // as bytes
    std::vector<QString> shown;        // as the box shows them
    int message(ui::MsgKind, const std::string&, const std::string& text, int buttons, int defaultAnswer) override {
        messages.push_back(platform::sys::plainText(text));
        shown.push_back(ui::fromShown(text));
        return (buttons & ui::BtnCancel) ? ui::Cancel : defaultAnswer;
    }
    void beep(ui::BeepKind) override {}
    std::optional<ui::FileChoice> openFile(const ui::FileRequest& r) override { return ui::defaultPrompter().openFile(r); }
    std::optional<ui::FileChoice> saveFile(const ui::FileRequest& r) override { return ui::defaultPrompter().saveFile(r); }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> inputText(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int execDialog(QDialog& dialog) override {
        messages.push_back(std::string("dialog ") + dialog.metaObject()->className());
        return QDialog::Rejected;
    }
};

class PathsBeyondAscii : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        testing_support::InstallShippedProgram(prog.path(), reg.path());
        RegisterProgramWindows();
        folder = data.path() + "/" + kFolder;
        fs::create_directories(folder);
        path = folder + "/" + kFile;
        testing_support::writeFile(path, "12.03.2009 10:25:00\r\n0.00\t812.00\r\n812.00\t790.00\r\n"
                                         "1602.00\t805.00\r\n2407.00\t843.00\r\n3250.00\t901.00\r\n");
    }
    void start(const std::vector<std::string>& args = {}) {
        main = std::make_unique<TMainForm>(args);
        CreateStartupDialogs(main.get());
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        settle();
    }
    // The program closed and started again, with `args` on its command line.
    void restart(const std::vector<std::string>& args = {}) {
        main->close();
        main.reset();
        ForgetStartupDialogs();
        ResetProgramData();
        EditionLetter = 'b';
        start(args);
    }
    void TearDown() override {
        if (main) main->close();
        main.reset();
        ForgetStartupDialogs();
        platform::registry::setRoot({});
    }
    QString caption() const { return ui::fromAnsi(ProgramTitle) + " - " + kShownFile; }
    void look(const char* name) {
        QTest::qWait(100);
        EXPECT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile(name))));
    }
    // File > Open through the real dialog with `file` typed; the next dialog is cancelled and tells
    // the folder it opened in.
    QString openThroughDialog(const std::string& file) {
        testing_support::FileDialogPlay choose, next;
        choose.entry = 1;
        choose.path = file;
        testing_support::playNextFileDialog(choose);
        main->action("Open1")->trigger();
        settle();
        EXPECT_TRUE(choose.seen);
        testing_support::playNextFileDialog(next);
        main->action("Open1")->trigger();
        settle();
        EXPECT_TRUE(next.seen);
        return next.shownFolder;
    }

    testing_support::TempDir reg, prog, data;
    RealFileDialogs dialogs;
    std::unique_ptr<TMainForm> main;
    std::string folder, path;
};

} // namespace

// File > Open: the file opens, the caption names it with its letters, the next dialog starts in its
// folder; after a restart Recent Files lists it by its letters and opens it again.
TEST_F(PathsBeyondAscii, FileOpenThroughTheDialogAndRecentFilesAfterARestart) {
    start();
    const QString nextFolder = openThroughDialog(path);
    for (const auto& m : dialogs.messages) ADD_FAILURE() << m;
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(RriFileName, path);
    EXPECT_EQ(Beats().BeatCount, 4);
    EXPECT_EQ(Beats().BeatRR[0], 812.0f);
    EXPECT_EQ(main->windowTitle(), caption());
    EXPECT_EQ(nextFolder, QString::fromUtf8(folder.c_str()));
    look("tavrin_open_beyond_ascii.png");

    restart();
    ASSERT_FALSE(AnalysisDone[adRecordLoaded]);
    QAction* entry = nullptr;
    for (QAction* a : main->menu("RecentFiles1")->actions())
        if (a->text() == QString::fromUtf8(path.c_str())) entry = a;
    ASSERT_NE(entry, nullptr) << "Recent Files: " << main->menu("RecentFiles1")->actions().size() << " entries";
    // The menu as shown, for a look at its entry.
    main->menu("RecentFiles1")->popup(main->mapToGlobal(QPoint(10, 30)));
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1280, 800)
        .save(QString::fromStdString(testing_support::lookFile("tavrin_recent_menu_beyond_ascii.png")));
    main->menu("RecentFiles1")->hide();
    entry->trigger();
    settle();
    for (const auto& m : dialogs.messages) ADD_FAILURE() << m;
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(RriFileName, path);
    EXPECT_EQ(main->windowTitle(), caption());
    look("tavrin_recent_beyond_ascii.png");
}

// The command line gives the file system's bytes: the file opens under its own name, and File > Open
// starts in its folder.
TEST_F(PathsBeyondAscii, CommandLineNamesTheFileByItsLetters) {
    start({path});
    for (const auto& m : dialogs.messages) ADD_FAILURE() << m;
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(RriFileName, path);
    EXPECT_EQ(main->windowTitle(), caption());
    look("tavrin_command_line_beyond_ascii.png");
    testing_support::FileDialogPlay next;
    testing_support::playNextFileDialog(next);
    main->action("Open1")->trigger();
    settle();
    ASSERT_TRUE(next.seen);
    EXPECT_EQ(next.shownFolder, QString::fromUtf8(folder.c_str()));
}

// A file without read permission, chosen in File > Open, on the command line and in Recent Files:
// each time the message names the file and the permission, and nothing is loaded.
TEST_F(PathsBeyondAscii, AFileWithoutReadPermissionSaysSoOnEveryRoute) {
    start();
    openThroughDialog(path); // into Recent Files
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    restart();
    dialogs.messages.clear();
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    testing_support::PermissionBitsApply bits;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        GTEST_SKIP() << "running with rights that permission bits do not limit";
    }
    const std::string denied = "The file " + path + " cannot be opened: Access denied.";

    // The refusal brings the dialog again: cancelled once the first one has gone.
    testing_support::FileDialogPlay choose, again;
    choose.entry = 1;
    choose.path = path;
    testing_support::playNextFileDialog(choose);
    testing_support::waitUntil(
        "the file dialog and the refusal to go", [&] { return choose.seen && !QApplication::activeModalWidget(); },
        [&] { testing_support::playNextFileDialog(again); });
    main->action("Open1")->trigger();
    settle();
    EXPECT_TRUE(again.seen);
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{denied});

    dialogs.messages.clear();
    main->menu("RecentFiles1")->actions().front()->trigger();
    settle();
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Access denied\n" + path);

    dialogs.messages.clear();
    restart({path});
    EXPECT_FALSE(AnalysisDone[adRecordLoaded]);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Access denied\n" + path);
}

// A name that is not UTF-8 (Latin-1 "M\xFCller.RRI", as an old archive holds it) opens from the command
// line and, after a restart, again from Recent Files: the file system's bytes are kept everywhere,
// only the caption and the menu show them decoded.
TEST_F(PathsBeyondAscii, ALatin1NameOpensFromTheCommandLineAndFromRecentFiles) {
    const std::string latin1 = folder + "/M\xFCller.RRI";
    fs::rename(path, latin1);
    const QString shownName = QString::fromUtf8("M\u00fcller.RRI");
    start({latin1});
    for (const auto& m : dialogs.messages) ADD_FAILURE() << m;
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(RriFileName, latin1);
    EXPECT_EQ(Beats().BeatCount, 4);
    EXPECT_EQ(main->windowTitle(), ui::fromAnsi(ProgramTitle) + " - " + shownName);

    restart();
    ASSERT_FALSE(AnalysisDone[adRecordLoaded]);
    QAction* entry = nullptr;
    for (QAction* a : main->menu("RecentFiles1")->actions())
        if (a->text() == QString::fromUtf8(folder.c_str()) + "/" + shownName) entry = a;
    ASSERT_NE(entry, nullptr) << "Recent Files: " << main->menu("RecentFiles1")->actions().size() << " entries";
    entry->trigger();
    settle();
    for (const auto& m : dialogs.messages) ADD_FAILURE() << m;
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    EXPECT_EQ(RriFileName, latin1);
    EXPECT_EQ(main->windowTitle(), ui::fromAnsi(ProgramTitle) + " - " + shownName);
    look("tavrin_recent_latin1.png");
}

// A message that names a file shows the program's text as Windows-1252 and the path as UTF-8, each
// its own way: the refusal of a file in the folder "Čas ä ö" that is gone.
TEST_F(PathsBeyondAscii, AMessageShowsTextAndPathEachTheirWay) {
    start();
    openThroughDialog(path); // into Recent Files
    ASSERT_TRUE(AnalysisDone[adRecordLoaded]);
    restart();
    fs::remove(path);
    dialogs.messages.clear();
    dialogs.shown.clear();
    main->menu("RecentFiles1")->actions().front()->trigger();
    settle();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "File not found\n" + path);
    EXPECT_EQ(dialogs.shown[0], QString::fromUtf8(("File not found\n" + path).c_str()));
}
