// Another program stopped while it holds the registry's lock (a debugger, a hung file system) does
// not keep the shipped program from starting, and File > Exit ends with the message of the registry
// write that could not wait for it.
#include "ShippedProgram.h"
#include "support/StoppedRegistryWriter.h"

using namespace testing_support;

class RegistryHeld : public ShippedProgramTest {
protected:
    void SetUp() override {
        InstallShippedProgram(prog.path(), reg.path());
        tavrin::RegisterProgramWindows();
        holder = std::make_unique<StoppedRegistryWriter>(reg.path());
        ASSERT_TRUE(holder->stopped());
        start({});
    }
    void TearDown() override {
        ShippedProgramTest::TearDown();
        holder.reset();
    }
    std::unique_ptr<StoppedRegistryWriter> holder;
};

TEST_F(RegistryHeld, TheProgramStartsAndItsExitSaysTheWriteFailed) {
    ASSERT_TRUE(main->isVisible());
    ui.messages.clear();
    ui.answers = {platform::ui::Yes};
    main->action("Exit1")->trigger();
    settle();
    EXPECT_FALSE(main->isVisible());
    ASSERT_EQ(ui.texts().size(), 2u);
    EXPECT_EQ(ui.texts()[0], "Do you wish to exit?");
    EXPECT_EQ(ui.texts()[1], "The registry file could not be written: " + reg.file("registry.ini.lock") +
                                 " (another process has held this lock file for more than 3 seconds)");
}
