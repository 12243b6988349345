// Look-ups by name fail loudly with the name, and the command boundary turns that into a message.
#include <map>
#include <new>
#include <stdexcept>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/Command.h"
#include "platform/ui/Named.h"
#include "support/ScriptedUi.h"

using namespace platform::ui;

TEST(Named, AnUnknownNameThrowsWithTheName) {
    int a = 1;
    const std::map<QString, int*> items = {{"Known", &a}};
    EXPECT_EQ(findNamed(items, QStringLiteral("Known")), &a);
    EXPECT_EQ(findNamedOrNull(items, QStringLiteral("Panel7Caption")), nullptr);
    try {
        findNamed(items, QStringLiteral("Panel7Caption"));
        ADD_FAILURE() << "no exception";
    } catch (const UnknownName& e) {
        EXPECT_EQ(e.name(), "Panel7Caption");
        EXPECT_STREQ(e.what(), "No item named \"Panel7Caption\".");
    }
    const std::map<std::string, int*> byStd = {{"Series1", &a}};
    EXPECT_THROW(findNamed(byStd, std::string("Series9")), UnknownName);
}

TEST(Named, TheCommandBoundaryStopsTheCommandWithAClearMessage) {
    testing_support::ScriptedUi ui;
    struct Case {
        std::function<void()> command;
        bool completes;
        const char* says;
    };
    const Case cases[] = {
        {[] {}, true, nullptr},
        {[] { throwUnknownName(std::string("Panel7Caption")); }, false,
         "Internal error: the window has no item named \"Panel7Caption\".\nThe command was stopped."},
        {[] { throw std::bad_alloc(); }, false,
         "Not enough memory to finish the command.\nThe command was stopped."},
        {[] { throw std::runtime_error("x"); }, false, "Internal error: x\nThe command was stopped."},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        EXPECT_EQ(runCommand(c.command), c.completes);
        if (c.completes) {
            EXPECT_TRUE(ui.messages.empty());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
            EXPECT_EQ(ui.messages[0].text, c.says);
        }
    }
}

namespace {

// A window whose close handler fails while `fault` is set.
class FailingClose : public QWidget {
public:
    bool fault = true;
    int closesRun = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        runClose(*event, [this] {
            ++closesRun;
            if (fault) throw std::runtime_error("x");
        });
    }
};

} // namespace

TEST(Named, AFaultWhileClosingKeepsTheWindowOpenAndSaysWhatWasNotDone) {
    const std::string kept =
        "Closing was stopped; the window stays open.\nSave what you need, then close it again.";
    EXPECT_EQ(stoppedCloseText(UnknownName("Panel7Caption")),
              "Internal error: the window has no item named \"Panel7Caption\".\n" + kept);
    EXPECT_EQ(stoppedCloseText(std::bad_alloc()), "Not enough memory to finish closing.\n" + kept);

    testing_support::ScriptedUi ui;
    FailingClose w;
    w.show();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].text, "Internal error: x\n" + kept);

    // The next close runs the handler again and goes through.
    w.fault = false;
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.closesRun, 2);
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A menu title is offered only while its menu holds a visible command; a title hidden by its window
// stays hidden.
TEST(Named, AMenuTitleIsHiddenWhileTheMenuIsEmpty) {
    QMenuBar bar;
    QMenu* menu = bar.addMenu("&Show");
    hideWhileEmpty(menu);
    QAction* title = menu->menuAction();
    EXPECT_FALSE(title->isVisible());
    menu->addSeparator();
    EXPECT_FALSE(title->isVisible());
    QAction* item = menu->addAction("Decimal Places");
    EXPECT_TRUE(title->isVisible());
    item->setVisible(false);
    EXPECT_FALSE(title->isVisible());
    item->setVisible(true);
    EXPECT_TRUE(title->isVisible());
    menu->removeAction(item);
    EXPECT_FALSE(title->isVisible());

    QMenu* other = bar.addMenu("&Options");
    other->addAction("Standard");
    hideWhileEmpty(other);
    EXPECT_TRUE(other->menuAction()->isVisible());
    other->menuAction()->setVisible(false); // the window's own choice
    other->addAction("Custom");
    EXPECT_FALSE(other->menuAction()->isVisible());
}

namespace {

// A window whose close handler keeps it (a save that did not happen), faults, or lets it go.
class KeepingClose : public QWidget {
public:
    enum class Outcome { Keep, Fault, Go } outcome = Outcome::Keep;

protected:
    void closeEvent(QCloseEvent* event) override {
        runCloseUnlessKept(*event, [this] {
            if (outcome == Outcome::Fault) throw std::runtime_error("x");
            return outcome == Outcome::Go;
        });
    }
};

} // namespace

TEST(Named, ACloseHandlerThatKeepsTheWindowLeavesItOpenWithoutAFaultMessage) {
    testing_support::ScriptedUi ui;
    KeepingClose w;
    w.show();
    struct Case {
        KeepingClose::Outcome outcome;
        bool goes;
        std::size_t messages;
    };
    for (const Case& c : {Case{KeepingClose::Outcome::Keep, false, 0}, Case{KeepingClose::Outcome::Fault, false, 1},
                          Case{KeepingClose::Outcome::Go, true, 1}}) {
        w.outcome = c.outcome;
        EXPECT_EQ(w.close(), c.goes);
        EXPECT_EQ(w.isVisible(), !c.goes);
        EXPECT_EQ(ui.messages.size(), c.messages);
    }
}
