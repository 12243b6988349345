// Every command of every window the shipped program reaches from the bundled 24-hour record: each
// menu item, tool button, check box and radio button the user can click, once with every question
// answered OK and once answered Cancel or No, and again with the switches that change a path
// flipped. Nothing may crash, hang in a dialog, throw past the command or leave a half-written file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Launchers.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/DataEditor.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/AnalysisFrame.h"
#include "platform/exec/Exec.h"
#include "platform/registry/Registry.h"
#include "platform/ui/NumEdit.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

using testing_support::settle;

QString plain(QString text) {
    return text.remove('&').trimmed();
}

enum class Answer { Ok, Cancel };

int g_started = 0; // programs and documents the commands asked to start

// A user who answers every question alike: OK (Yes) or Cancel (No). File dialogs give the record
// to open or a new file in the walk's own folder; the program's dialogs are played by their own OK
// or Cancel button. With `flip` set, each dialog's check boxes are toggled before OK.
class WalkUi : public testing_support::ScriptedUi {
public:
    Answer answer = Answer::Ok;
    bool flip = false;
    std::string openPath, outDir;
    int dialogsPlayed = 0;
    std::vector<std::string> refusedDialogs; // dialogs that kept refusing their own OK

    void newCommand() {
        lastDialog_ = nullptr;
        repeats_ = 0;
    }
    int message(platform::ui::MsgKind kind, const std::string& title, const std::string& text, int buttons,
                int defaultAnswer) override {
        using namespace platform::ui;
        ScriptedUi::message(kind, title, text, buttons, defaultAnswer);
        if (answer == Answer::Ok) {
            if (buttons & BtnOk) return Ok;
            if (buttons & BtnYes) return Yes;
        } else {
            if (buttons & BtnCancel) return Cancel;
            if (buttons & BtnNo) return No;
        }
        return defaultAnswer;
    }
    std::optional<platform::ui::FileChoice> openFile(const platform::ui::FileRequest& req) override {
        fileRequests.push_back(req);
        if (answer == Answer::Cancel) return std::nullopt;
        for (size_t i = 0; i < req.filters.size(); ++i)
            if (req.filters[i].find("RRI") != std::string::npos)
                return platform::ui::FileChoice{openPath, static_cast<int>(i) + 1};
        return std::nullopt;
    }
    std::optional<platform::ui::FileChoice> saveFile(const platform::ui::FileRequest& req) override {
        fileRequests.push_back(req);
        if (answer == Answer::Cancel) return std::nullopt;
        const std::string ext = req.defaultExt.empty() ? std::string("out") : req.defaultExt;
        return platform::ui::FileChoice{outDir + "/saved" + std::to_string(++saved_) + "." + ext, req.filterIndex};
    }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override {
        if (answer == Answer::Cancel) return std::nullopt;
        return outDir;
    }
    std::optional<std::string> inputText(const std::string&, const std::string&, const std::string& initial) override {
        if (answer == Answer::Cancel) return std::nullopt;
        return initial;
    }
    int execDialog(QDialog& dialog) override {
        if (!dialogHandlers.empty()) return ScriptedUi::execDialog(dialog);
        ++dialogsPlayed;
        // A dialog that refuses its own entries asks again; a user would then cancel.
        repeats_ = lastDialog_ == &dialog ? repeats_ + 1 : 0;
        lastDialog_ = &dialog;
        if (repeats_ >= 3) {
            refusedDialogs.push_back(dialog.metaObject()->className());
            return QDialog::Rejected;
        }
        const bool ok = answer == Answer::Ok;
        if (ok && flip)
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                if (box->isVisibleTo(&dialog) && box->isEnabled()) box->click();
        dialog.setResult(QDialog::Rejected);
        if (QAbstractButton* b = buttonOf(dialog, ok ? "OK" : "Cancel")) {
            b->click();
            return ok ? dialog.result() : int(QDialog::Rejected);
        }
        return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    }

private:
    static QAbstractButton* buttonOf(QDialog& dialog, const QString& caption) {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&dialog) && b->isEnabled() && plain(b->text()).compare(caption, Qt::CaseInsensitive) == 0)
                return b;
        return nullptr;
    }
    const QDialog* lastDialog_ = nullptr;
    int repeats_ = 0;
    int saved_ = 0;
};

// The window a widget belongs to: its nearest main window.
QMainWindow* ownerWindow(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* m = qobject_cast<QMainWindow*>(p)) return m;
    return nullptr;
}

// What the user can click in a window: the items of its menu bar (menus opened first, so that
// lists filled on opening are there), its tool buttons, check boxes, radio buttons and buttons.
// Each is named by its object name, or its caption where it has none.
std::vector<std::pair<QString, QObject*>> commandsOf(QMainWindow& w) {
    std::vector<std::pair<QString, QObject*>> out;
    std::map<QString, int> seen;
    auto add = [&](const QString& kind, QObject* o, const QString& caption) {
        QString key = kind + ":" + (o->objectName().isEmpty() ? plain(caption) : o->objectName());
        if (const int n = seen[key]++) key += "#" + QString::number(n);
        out.emplace_back(key, o);
    };
    std::function<void(QMenu*)> walkMenu = [&](QMenu* m) {
        Q_EMIT m->aboutToShow();
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (a->menu())
                walkMenu(a->menu());
            else
                add("menu", a, a->text());
        }
    };
    if (QMenuBar* bar = w.menuWidget() ? qobject_cast<QMenuBar*>(w.menuWidget()) : nullptr)
        for (QAction* a : bar->actions())
            if (a->menu() && a->isVisible() && a->isEnabled()) walkMenu(a->menu());
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (ownerWindow(b) != &w || !b->isVisibleTo(&w) || !b->isEnabled()) continue;
        if (qobject_cast<QMdiSubWindow*>(b->parentWidget())) continue; // the MDI frame's own buttons
        const char* kind = qobject_cast<QCheckBox*>(b)      ? "check"
                           : qobject_cast<QRadioButton*>(b) ? "radio"
                           : qobject_cast<QToolButton*>(b)  ? "tool"
                                                            : "button";
        add(kind, b, b->text());
    }
    return out;
}

void fire(QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o))
        a->trigger();
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->click();
}

// What a user could notice of a command: questions and messages, dialogs, file choices, programs
// started, the clipboard, the windows shown, check marks and the display state of the record.
struct Trace {
    std::size_t messages, beeps, dialogs, files;
    int started;
    QString clipboard;
    QStringList windows, checks;
    std::string state;
    bool operator==(const Trace&) const = default;
};

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b'; // the shipped long-term edition
        fs::copy(VX_DATA_DIR, prog.path(), fs::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
        // Nothing outside the test is started: help, documents and the periodogram program.
        g_started = 0;
        platform::exec::setStarter([](const std::string&, const std::vector<std::string>&, bool, const std::string&) {
            ++g_started;
            return platform::exec::Result{};
        });
        platform::exec::setDocumentOpener([](const std::string&) {
            ++g_started;
            return true;
        });
        RegisterProgramWindows();
        ui.openPath = prog.path() + "/RRIsamples/RRI-L_Velantrix_example.RRI";
        ui.outDir = out.path();
        main = new TMainForm;
        CreateStartupDialogs(main); // as the program does after its main window
        main->resize(1400, 900);
        main->show();
        settle();
        // Real dialogs the program shows past the prompter would wait for ever: close and count them.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                realDialogs.push_back(m->metaObject()->className());
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->close();
            }
            if (QWidget* p = QApplication::activePopupWidget()) p->close();
        });
        watchdog.start(50);
    }
    void TearDown() override {
        watchdog.stop();
        delete main.data();
        ForgetStartupDialogs(); // they went with the main window
        platform::exec::setStarter(nullptr);
        platform::exec::setDocumentOpener(nullptr);
        platform::registry::setRoot({});
    }

    // File > Open of the bundled record, then a zoom to its first hour: the analyses of every
    // window then take little time.
    void openRecord() {
        const Answer was = ui.answer;
        ui.answer = Answer::Ok;
        main->action("Open1")->trigger();
        settle();
        ASSERT_TRUE(AnalysisDone[adRecordLoaded]) << ui.lastText();
        zoom();
        ui.answer = was;
    }
    void zoom() {
        if (Zoomed) return;
        ui.dialogHandlers.push_back([](QDialog& d) {
            auto& z = dynamic_cast<TEdZoomDlgForm&>(d);
            z.CheckBox1->setChecked(false);
            const double offset = RecordingStartTime * 86400.0;
            if (z.hmsPanel()) {
                const double from = offset + 600, to = offset + 4200;
                auto put = [](platform::ui::NumEdit* h, platform::ui::NumEdit* m, platform::ui::NumEdit* s, double t) {
                    const int whole = static_cast<int>(t) % 86400;
                    h->setValue(whole / 3600);
                    m->setValue(whole / 60 % 60);
                    s->setValue(whole % 60);
                };
                put(z.FromHour, z.FromMin, z.FromSec, from);
                put(z.ToHour, z.ToMin, z.ToSec, to);
            } else {
                z.FromEdit->setValue(offset + 600);
                z.ToEdit->setValue(offset + 4200);
            }
            z.OKBtnClick();
            return z.result();
        });
        main->sbEdZoomClick();
        settle();
        ui.dialogHandlers.clear();
    }
    // The analysis window or data editor shown in the main window, if any.
    QMainWindow* shownWindow() const {
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList()) {
            if (auto* w = qobject_cast<TAnalysisForm*>(s->widget()); w && !w->released()) return w;
            if (auto* e = qobject_cast<TDataEditorForm*>(s->widget()); e && !e->released()) return e;
        }
        return nullptr;
    }
    static AnalysisKind kindOf(QMainWindow* w) {
        if (auto* a = qobject_cast<TAnalysisForm*>(w)) return a->frameConfig().kind;
        return AnalysisKind::DataEditor;
    }
    void backToTachogram() {
        ui.dialogHandlers.clear();
        const Answer was = ui.answer;
        ui.answer = Answer::Ok; // leaving the data editor may ask to keep its changes
        main->mdiArea()->closeAllSubWindows();
        settle();
        if (!main->isVisible()) main->show();
        main->Timedomainplot1Click();
        settle();
        ui.answer = was;
        if (!AnalysisDone[adRecordLoaded]) openRecord();
        zoom();
    }
    Trace trace() const {
        Trace t{ui.messages.size(), ui.beeps.size(), static_cast<std::size_t>(ui.dialogsPlayed), ui.fileRequests.size(),
                g_started, {}, {}, {}, {}};
        if (const QMimeData* m = QGuiApplication::clipboard()->mimeData())
            t.clipboard = m->formats().join(",") + ":" + QString::number(qHash(m->text())) + ":" +
                          QString::number(QGuiApplication::clipboard()->image().cacheKey());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) t.windows << QString(w->metaObject()->className()) + ":" + w->windowTitle();
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            t.windows << QString(s->widget() ? s->widget()->metaObject()->className() : "") + ":" +
                             s->windowTitle() + (s->isVisible() ? "" : ":hidden");
        for (QAction* a : main->findChildren<QAction*>())
            if (a->isCheckable()) t.checks << a->objectName() + (a->isChecked() ? "+" : "-");
        for (QAbstractButton* b : main->findChildren<QAbstractButton*>())
            if (b->isCheckable()) t.checks << b->objectName() + (b->isChecked() ? "+" : "-");
        std::ostringstream st;
        st << int(RriHrMode) << TimeAxisHMS << ActualTime << Zoomed << PagingOn << int(ActiveOptionSet)
           << NormalizedUnits << FFTSeqGraph << ShowMarkers << ShowSegments << TimeDiagramGrid << ' ' << ViewStart
           << ' ' << ViewEnd << ' ' << SegmentLength << ' ' << Beats().BeatCount << ' ' << DataEdited;
        for (bool d : AnalysisDone) st << d;
        t.state = st.str();
        return t;
    }

    // Runs one command; what it did wrong is added to `faults`.
    void run(const QString& where, const QString& key, QObject* target) {
        ui.newCommand();
        ++runs[where];
        const Trace before = trace();
        const std::size_t dialogsBefore = realDialogs.size();
        if (std::getenv("VX_WALK_TRACE")) std::fprintf(stderr, "[walk] %s %s\n", qPrintable(where), qPrintable(key));
        try {
            fire(target);
        } catch (const std::exception& e) {
            faults.push_back(where + " " + key + " threw: " + e.what());
        } catch (...) {
            faults.push_back(where + " " + key + " threw");
        }
        settle();
        ASSERT_TRUE(main) << qPrintable(where + " " + key) << " destroyed the main window";
        if (trace() == before) unnoticed.push_back(where + " " + key);
        if (realDialogs.size() > dialogsBefore)
            faults.push_back(where + " " + key + " showed a dialog past the prompter: " +
                             QString::fromStdString(realDialogs.back()));
    }

    void walkMain() {
        const auto commands = commandsOf(*main);
        counts["TMainForm"] += static_cast<int>(commands.size());
        for (const auto& [key, obj] : commands) {
            // Commands of other windows' making may have gone with them: look each one up again.
            QObject* target = nullptr;
            for (const auto& [k, o] : commandsOf(*main))
                if (k == key) target = o;
            if (!target) continue;
            run("TMainForm", key, target);
            if (HasFatalFailure()) return;
            if (QMainWindow* w = shownWindow()) toVisit.insert(kindOf(w));
            backToTachogram();
        }
    }
    // Walks the commands of a window not walked before; `via`, a main-window menu item, opens it in
    // one of its presentations, whose panel holds commands of its own.
    void walkWindow(AnalysisKind kind, const char* via = nullptr) {
        if (!open(kind, via)) return;
        QMainWindow* first = shownWindow();
        ASSERT_NE(first, nullptr);
        const QString where = first->metaObject()->className();
        std::vector<QString> keys;
        for (const auto& c : commandsOf(*first))
            if (walked[where].insert(c.first).second) keys.push_back(c.first);
        counts[where] += static_cast<int>(keys.size());
        for (const QString& key : keys) {
            QMainWindow* w = shownWindow();
            if (!w || kindOf(w) != kind) {
                backToTachogram();
                if (!open(kind, via)) return;
                w = shownWindow();
            }
            QObject* target = nullptr;
            for (const auto& [k, o] : commandsOf(*w))
                if (k == key) target = o;
            if (!target) continue; // greyed by an earlier command of this window
            run(where, key, target);
            if (HasFatalFailure()) return;
            if (QMainWindow* next = shownWindow(); next && next != w) {
                toVisit.insert(kindOf(next));
                backToTachogram();
            }
        }
        backToTachogram();
    }
    bool open(AnalysisKind kind, const char* via = nullptr) {
        const auto& launchers = testing_support::launchers();
        const auto it = launchers.find(kind);
        if (it == launchers.end()) return false;
        const Answer was = ui.answer;
        ui.answer = Answer::Ok;
        bool opened = false;
        if (via) {
            main->action(via)->trigger();
            settle();
            opened = shownWindow() && kindOf(shownWindow()) == kind;
        } else {
            opened = it->second(*main);
            settle();
        }
        ui.answer = was;
        EXPECT_TRUE(opened && shownWindow()) << "window " << int(kind) << " did not open: " << ui.lastText();
        return opened && shownWindow();
    }

    // One walk of the main window and every window it leads to.
    void walk() {
        openRecord();
        if (HasFatalFailure()) return;
        walkMain();
        if (HasFatalFailure()) return;
        std::set<AnalysisKind> visited;
        while (!toVisit.empty()) {
            const AnalysisKind kind = *toVisit.begin();
            toVisit.erase(toVisit.begin());
            if (!visited.insert(kind).second) continue;
            walkWindow(kind);
            if (HasFatalFailure()) return;
        }
        // The time-frequency window once more in each presentation, for the controls of its panels.
        if (visited.count(AnalysisKind::FFTSequence))
            for (const char* item : {"Waterfall1", "Surface1", "Contour1", "Fmax1", "Power1", "StackedPower1",
                                     "LFHF1", "Group1", "PC1"}) {
                walkWindow(AnalysisKind::FFTSequence, item);
                if (HasFatalFailure()) return;
            }
        reached = visited;
    }

    // The display switches of the other road: heart rate, clock time of day on an h:m:s axis,
    // normalised units; the spectra's amplitude, RMS and power are switched in their windows.
    void flipSwitches() {
        for (const char* name : {"HeartRate1", "HMS1", "Actual1"})
            if (QAction* a = main->action(name); a && a->isEnabled()) a->trigger();
        NormalizedUnits = true;
        settle();
    }

    testing_support::TempDir reg, prog, out;
    WalkUi ui;
    QPointer<TMainForm> main;
    std::vector<QString> unnoticed; // commands after which nothing a user could notice changed
    QTimer watchdog;
    std::vector<std::string> realDialogs;
    std::vector<QString> faults;
    std::map<QString, int> counts, runs;
    std::map<QString, std::set<QString>> walked; // commands walked, by window
    std::set<AnalysisKind> toVisit;
    std::set<AnalysisKind> reached;
};

// Files the atomic writer leaves while it writes: none may stay.
std::vector<std::string> halfWritten(const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const auto& f : folders)
        for (const auto& e : fs::recursive_directory_iterator(f))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(e.path().string());
    return found;
}

} // namespace

class WalkEveryCommand : public WalkTest, public ::testing::WithParamInterface<std::tuple<Answer, bool>> {};

TEST_P(WalkEveryCommand, NothingCrashesHangsThrowsOrLeavesAHalfFile) {
    const auto [answer, flipped] = GetParam();
    ui.answer = answer;
    ui.flip = flipped;
    if (flipped) {
        openRecord();
        ASSERT_FALSE(HasFatalFailure());
        flipSwitches();
    }
    walk();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& f : faults) ADD_FAILURE() << f.toStdString();
    EXPECT_TRUE(halfWritten({out.path(), prog.path()}).empty());
    // The long-term edition's windows: segmented statistics, the time-frequency window and its
    // results table, the data editor.
    EXPECT_EQ(reached, (std::set<AnalysisKind>{AnalysisKind::SegmentedStatistics, AnalysisKind::FFTSequence,
                                               AnalysisKind::FFTResults, AnalysisKind::DataEditor}));
    std::printf("[walk] %s%s: %zu windows, %d dialogs played, %zu program starts held\n",
                answer == Answer::Ok ? "OK" : "Cancel", flipped ? ", switches flipped" : "", reached.size(),
                ui.dialogsPlayed, std::size_t(g_started));
    for (const auto& [w, n] : counts)
        std::printf("[walk]   %-24s %4d commands, %4d runs\n", qPrintable(w), n, runs[w]);
    const auto& tf = walked["tavrin::TFFTseqForm"];
    std::printf("[walk]   time-frequency colour buttons walked: %zu\n",
                std::size_t(std::count_if(tf.begin(), tf.end(), [](const QString& k) { return k.contains("ButtonColor"); })));
    for (const auto& u : unnoticed) std::printf("[walk]   nothing to notice: %s\n", qPrintable(u));
    std::set<std::string> said;
    for (const auto& m : ui.messages)
        if (m.kind == platform::ui::MsgKind::Error || m.kind == platform::ui::MsgKind::Warning)
            said.insert(m.text.substr(0, m.text.find_first_of("\r\n")));
    for (const auto& t : said) std::printf("[walk]   said: %s\n", t.c_str());
    for (const auto& d : ui.refusedDialogs) std::printf("[walk]   dialog kept refusing OK: %s\n", d.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shipped, WalkEveryCommand,
                         ::testing::Combine(::testing::Values(Answer::Ok, Answer::Cancel), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Answer::Ok ? "Ok" : "Cancel") +
                                    (std::get<1>(info.param) ? "Flipped" : "");
                         });
