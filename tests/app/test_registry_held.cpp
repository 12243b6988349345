// Another program stopped while it holds the registry's lock (a debugger, a hung file system) does
// not keep the shipped program from starting, and File > Exit ends with the message of the registry
// write that could not wait for it.
#include "ShippedProgram.h"
#include "support/StoppedRegistryWriter.h"

#include <random>

#include <QProcess>

using namespace testing_support;

// File > Exit, answered Yes: the messages from there on are in ui.
void exitAnsweringYes(tavrin::TMainForm& main, ScriptedUi& ui) {
    ui.messages.clear();
    ui.answers = {platform::ui::Yes};
    main.action("Exit1")->trigger();
    settle();
    EXPECT_FALSE(main.isVisible());
}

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
    exitAnsweringYes(*main, ui);
    ASSERT_EQ(ui.texts().size(), 2u);
    EXPECT_EQ(ui.texts()[0], "Do you wish to exit?");
    EXPECT_EQ(ui.texts()[1], "The registry file could not be written: " + reg.file("registry.ini.lock") +
                                 " (another process has held this lock file for more than 3 seconds)");
}

// The registry file turned unreadable while the program runs: its write at exit keeps the file aside
// and warns once, and while that warning waits for its OK another program writes the registry in
// its turn (with the lock still held it would give up after its wait). Both writes are kept.
class RegistryWarned : public ShippedProgramTest {};

TEST_F(RegistryWarned, AnotherProgramWritesWhileTheWarningWaits) {
    ASSERT_TRUE(main->isVisible());
    std::mt19937 random(98);
    std::string junk(1 << 20, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    writeFile(reg.file("registry.ini"), junk);
    int other = -2;
    ui.whileShown = [&](const ShownMessage& m) {
        if (m.text.rfind("The registry file could not be read", 0) != 0) return;
        QProcess writer;
        writer.start(VX_REGISTRY_WRITER, {QString::fromStdString(reg.path()), "Other", "1"});
        other = writer.waitForFinished(60000) && writer.exitStatus() == QProcess::NormalExit ? writer.exitCode() : -1;
    };
    exitAnsweringYes(*main, ui);
    ASSERT_EQ(ui.texts().size(), 2u);
    EXPECT_EQ(ui.texts()[1], "The registry file could not be read: " + reg.file("registry.ini") + "\nIt was kept as " +
                                 reg.file("registry.ini.unreadable") +
                                 ", and a new registry file was written in its place.");
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(readFile(reg.file("registry.ini.unreadable")) == junk);
    EXPECT_EQ(platform::registry::readString("\\Software\\Velantrix\\LT-Vexa", "Other0"), "Other-0");
}

// A registry file spoiled in any way that leaves it no settings file, though the settings library
// reads it without complaint until it writes it (random bytes of any size, lines without a section
// or "=", NUL bytes, a section heading over random bytes): File > Exit keeps it aside once, with one
// warning, and its writes go on into a new file, each keeping its value with the ones before.
TEST_F(RegistryWarned, ASpoiledFileIsKeptAsideOnceAndTheWritesGoOn) {
    const auto randomBytes = [](std::size_t size, unsigned seed) {
        std::mt19937 random(seed);
        std::string junk(size, '\0');
        for (char& c : junk) c = static_cast<char>(random());
        return junk;
    };
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"20 random bytes", randomBytes(20, 9)},
        {"100 random bytes", randomBytes(100, 7)},
        {"3000 random bytes", randomBytes(3000, 5)},
        {"1 MiB of random bytes", randomBytes(1 << 20, 98)},
        {"lines of text without a section", "hello world\r\nsome more text\r\n"},
        {"NUL bytes", std::string(4096, '\0')},
        {"a section heading over random bytes", "[Software]\r\n" + randomBytes(3000, 11)},
    };
    const std::string key = "\\Software\\Velantrix\\LT-Vexa";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(main->isVisible());
        writeFile(reg.file("registry.ini"), r.bytes);
        exitAnsweringYes(*main, ui);
        EXPECT_EQ(ui.texts(), (std::vector<std::string>{
                                  "Do you wish to exit?",
                                  "The registry file could not be read: " + reg.file("registry.ini") +
                                      "\nIt was kept as " + reg.file("registry.ini.unreadable") +
                                      ", and a new registry file was written in its place."}));
        EXPECT_TRUE(readFile(reg.file("registry.ini.unreadable")) == r.bytes);
        EXPECT_FALSE(std::filesystem::exists(reg.file("registry.ini.unreadable-2")));
        // The window's placement (maximised at the start), five writes after the first: each kept with
        // the ones before.
        for (const auto& [name, value] : {std::pair{"Width", "1280"}, {"Height", "800"}, {"State", "2"}})
            EXPECT_EQ(platform::registry::readString(key, name), value) << name;
        EXPECT_TRUE(platform::registry::readString(key, "Left").has_value());
        EXPECT_TRUE(platform::registry::readString(key, "Top").has_value());
        // The program starts again from a registry that names its folder.
        std::filesystem::remove(reg.file("registry.ini.unreadable"));
        ASSERT_TRUE(platform::registry::writeString(key, "ProgramDir", prog.path() + "/"));
        restart({});
    }
}
