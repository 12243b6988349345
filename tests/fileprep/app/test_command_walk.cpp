// Every command of the shipped file-preparation program, with its own window registrations and
// edition: the bundled EDF example and an MIT record written here are opened through File > Open,
// every visible and enabled button and box of the reader window is pressed, then every reachable
// menu command, tool button and check box of the main window, once answering every question with
// OK / Yes and once with Cancel / No, with the filter and the time switches flipped between the
// two recordings. Nothing may throw past the command boundary, open a dialog outside the prompter,
// hang or leave a half-written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "../import/RecordingFixtures.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/chart/Chart.h"
#include "platform/exec/Exec.h"
#include "platform/registry/Registry.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Command.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace pramo;
using testing_support::writeFile;

namespace {

using testing_support::settle;

// A real modal dialog or popup menu that bypasses the prompter would wait for a user: it is closed
// and noted.
class DialogWatch : public QObject {
public:
    std::vector<std::string> unexpected;
    DialogWatch() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* p = QApplication::activePopupWidget()) {
                unexpected.push_back(std::string("popup ") + p->metaObject()->className());
                p->close();
            }
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
                unexpected.push_back(d->metaObject()->className());
                d->reject();
            }
        });
        timer_.start(50);
    }

private:
    QTimer timer_;
};

platform::exec::Result fakeStart(const std::string&, const std::vector<std::string>&, bool, const std::string&) {
    return {true, 0};
}
bool fakeOpen(const std::string&) { return true; }

// Answers every question one way: OK and Yes, or Cancel and No.
class WalkUi : public testing_support::ScriptedUi {
public:
    bool yes = true;
    std::string outDir;
    std::map<std::string, int> dialogsReached;
    int saved = 0;

    int message(platform::ui::MsgKind kind, const std::string& title, const std::string& text, int buttons,
                int defaultAnswer) override {
        messages.push_back({kind, platform::sys::plainText(title), platform::sys::plainText(text), buttons});
        using namespace platform::ui;
        if (yes) return buttons & BtnYes ? Yes : Ok;
        return buttons & BtnNo ? No : buttons & BtnCancel ? Cancel : Ok;
    }
    std::optional<platform::ui::FileChoice> openFile(const platform::ui::FileRequest& req) override {
        fileRequests.push_back(req);
        if (!openChoices.empty()) return ScriptedUi::openFile(req);
        return std::nullopt; // another recording is not opened in the middle of the walk
    }
    std::optional<platform::ui::FileChoice> saveFile(const platform::ui::FileRequest& req) override {
        fileRequests.push_back(req);
        if (!yes) return std::nullopt;
        const std::string ext = req.defaultExt.empty() ? "txt" : req.defaultExt;
        return platform::ui::FileChoice{outDir + "/walk" + std::to_string(++saved) + "." + ext, req.filterIndex};
    }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override {
        return yes ? std::optional<std::string>(outDir) : std::nullopt;
    }
    std::optional<std::string> inputText(const std::string&, const std::string&, const std::string& initial) override {
        return yes ? std::optional<std::string>(initial) : std::nullopt;
    }
    std::map<const QDialog*, int> shownInCommand; // a dialog the command shows again after OK is then cancelled
    int execDialog(QDialog& d) override {
        if (!dialogHandlers.empty()) return ScriptedUi::execDialog(d);
        ++dialogsReached[d.metaObject()->className()];
        if (!yes || ++shownInCommand[&d] > 2) return QDialog::Rejected;
        // OK: the dialog's default or OK button, as the user presses it.
        d.show();
        settle();
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled() &&
                (b->objectName().contains("OK", Qt::CaseInsensitive) || b->text().remove('&') == "OK")) {
                d.setResult(-1);
                b->click();
                settle();
                const int r = d.result() == -1 ? int(QDialog::Rejected) : d.result(); // still open: Cancel
                d.hide();
                return r;
            }
        d.hide();
        return QDialog::Accepted;
    }
};

// In the window's own menu bar, through visible and enabled menus.
bool inMenuBar(const QAction* a, const QMenuBar* bar) {
    if (!a->isVisible() || !a->isEnabled()) return false;
    for (QObject* o : a->associatedObjects()) {
        if (o == bar) return true;
        if (auto* m = qobject_cast<QMenu*>(o); m && inMenuBar(m->menuAction(), bar)) return true;
    }
    return false;
}
bool reachable(const QAction* a, const QMenuBar* bar) {
    return bar && !a->isSeparator() && !a->menu() && inMenuBar(a, bar);
}

struct Command {
    QString name;
    std::function<void()> run;
};

// The commands a user can reach in a window: menu commands, tool and push buttons, check boxes
// and radio buttons, visible and enabled. `leave` names the ones that close the window.
std::vector<Command> commandsOf(QWidget& w, const std::set<QString>& leave) {
    std::vector<Command> out;
    auto* window = qobject_cast<QMainWindow*>(&w);
    const QMenuBar* bar = window ? window->menuBar() : nullptr;
    for (QAction* a : w.findChildren<QAction*>())
        if (!a->objectName().isEmpty() && !leave.count(a->objectName()) && reachable(a, bar))
            out.push_back({"menu " + a->objectName(), [a] { a->trigger(); }});
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
        if (name.isEmpty() || leave.count(name) || !b->isVisibleTo(&w) || !b->isEnabled()) continue;
        if (qobject_cast<QToolButton*>(b) && qobject_cast<QMenuBar*>(b->parentWidget())) continue;
        out.push_back({"button " + name, [b] { b->click(); }});
    }
    return out;
}

struct Walk {
    std::map<std::string, int> counts;     // commands run per window
    std::vector<std::string> findings;     // what went wrong, where
};

class CommandWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        EditionLetter = 'b'; // the shipped edition
        SetEditionFlags();
        platform::registry::setRoot(reg.path());
        std::filesystem::copy(VX_DATA_DIR, prog.path(), std::filesystem::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
        std::filesystem::create_directories(prog.file("out"));
        std::filesystem::create_directories(prog.file("recs"));
        ui.outDir = prog.file("out");
        platform::exec::setStarter(&fakeStart);
        platform::exec::setDocumentOpener(&fakeOpen);
        main = std::make_unique<TMainForm>();
        RegisterRecordingReaders(*main); // as the program's main does
        main->resize(1400, 900);
        main->show();
        settle();
    }
    void TearDown() override {
        if (main) {
            ui.yes = false; // closing asks; nothing more is saved
            main->close();
            main.reset();
        }
        platform::exec::setStarter(nullptr);
        platform::exec::setDocumentOpener(nullptr);
        RemoveWorkDir();
        platform::registry::setRoot({});
    }

    // One command through the command boundary; what went wrong is noted under `where`.
    void run(Walk& walk, const std::string& where, const Command& c) {
        const std::size_t before = ui.messages.size();
        if (std::getenv("VX_WALK_TRACE")) std::cerr << "[walk] " << where << " / " << c.name.toStdString() << std::endl;
        ++walk.counts[where];
        ui.shownInCommand.clear();
        const bool ok = platform::ui::runCommand(c.run);
        settle();
        const std::string what = where + " / " + c.name.toStdString() + (ui.yes ? " (OK)" : " (Cancel)");
        if (!ok) walk.findings.push_back(what + ": stopped: " + ui.messages.back().text);
        for (std::size_t i = before; i < ui.messages.size(); ++i)
            if (ui.messages[i].text.find("Internal error") != std::string::npos && ok)
                walk.findings.push_back(what + ": " + ui.messages[i].text);
        for (const std::string& d : user.unexpected) walk.findings.push_back(what + ": real dialog " + d);
        user.unexpected.clear();
        if (!main || !main->isVisible()) walk.findings.push_back(what + ": the main window closed");
    }

    // Opens a recording through File > Open; in its reader window every command is pressed with
    // both answers, then the filter is set and Continue pressed.
    void open(Walk& walk, const std::string& path, int entry, bool filter) {
        ui.openChoices.push_back(platform::ui::FileChoice{path, entry});
        bool continued = false;
        ui.dialogHandlers = {[&](QDialog& d) {
            const std::string where = std::string("reader ") + d.metaObject()->className();
            d.show();
            settle();
            for (bool yes : {true, false}) {
                ui.yes = yes;
                for (const Command& c : commandsOf(d, {"OKBtn", "CancelBtn"})) {
                    if (!d.isVisible()) break;
                    run(walk, where, c);
                }
            }
            ui.yes = true;
            auto* box = d.findChild<QCheckBox*>(QStringLiteral("filtbox"));
            EXPECT_NE(box, nullptr) << where;
            if (box && box->isChecked() != filter) box->click();
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("OKBtn"));
            EXPECT_NE(ok, nullptr) << where;
            if (ok) ok->click();
            continued = d.result() == QDialog::Accepted;
            d.hide();
            return d.result();
        }};
        main->Open1Click();
        settle();
        ui.dialogHandlers.clear();
        ui.openChoices.clear();
        ASSERT_TRUE(continued) << path;
        EXPECT_EQ(EcgFilterActive, filter);
        EXPECT_GT(main->series("Series1")->count(), 10u) << path;
    }

    // Every command of the main window with both answers, in rounds until a round reaches nothing new
    // (views enable their own buttons).
    void walkMain(Walk& walk) {
        const std::set<QString> leave = {"Exit1", "SbExit"};
        for (bool yes : {true, false}) {
            ui.yes = yes;
            std::set<QString> done;
            for (int round = 0; round < 3; ++round) {
                bool fresh = false;
                for (const Command& c : commandsOf(*main, leave)) {
                    if (done.count(c.name)) continue;
                    done.insert(c.name);
                    fresh = true;
                    run(walk, "main window", c);
                }
                if (!fresh) break;
            }
        }
        // Leaving: File > Exit answered No keeps the program.
        ui.yes = false;
        run(walk, "main window", {"menu Exit1", [this] { main->action("Exit1")->trigger(); }});
        ui.yes = true;
    }

    testing_support::TempDir reg, prog;
    WalkUi ui;
    DialogWatch user;
    std::unique_ptr<TMainForm> main;
};

std::vector<std::string> halfWritten(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path().string());
    return out;
}

} // namespace

TEST_F(CommandWalk, EveryCommandOfEveryWindowWithBothAnswers) {
    Walk walk;
    // An MIT record, unfiltered, seconds and elapsed time.
    std::vector<std::vector<int>> frames;
    for (int v : fixtures::wave(360 * 120, 300, 400)) frames.push_back({1024 + v});
    writeFile(prog.file("recs/walk.hea"), "walk 1 360 43200\r\nwalk.dat 212 200 11 1024 0 0 0 ECG\r\n");
    writeFile(prog.file("recs/walk.dat"), fixtures::mitSignalBytes(frames, 212));
    open(walk, prog.file("recs/walk.hea"), 16, false);
    walkMain(walk);

    // The bundled EDF example, filtered, with h:m:s and actual time.
    std::filesystem::copy_file(VX_ECG_EXAMPLE, prog.file("recs/example.edf"));
    open(walk, prog.file("recs/example.edf"), 13, true);
    for (const char* n : {"HMS1", "Actual1"}) run(walk, "main window", {n, [this, n] { main->action(n)->trigger(); }});
    EXPECT_TRUE(TimeAxisHMS);
    EXPECT_TRUE(ActualTime);
    walkMain(walk);

    for (const auto& [window, n] : walk.counts) std::cout << "[walk] " << window << ": " << n << " commands\n";
    for (const auto& [dialog, n] : ui.dialogsReached) std::cout << "[walk] dialog " << dialog << ": " << n << "\n";
    for (const std::string& f : walk.findings) ADD_FAILURE() << f;
    EXPECT_TRUE(halfWritten(prog.path()).empty());
}
