// Start-up, command line and close of the file-preparation program.
#include <filesystem>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "PramoFixture.h"
#include "platform/ini/IniFile.h"

using namespace pramo;
using testing_support::readFile;
using testing_support::writeFile;

class Startup : public PramoFixture {};

TEST_F(Startup, DeliveredFilesStartWithoutQuestionsAndShowTheIntro) {
    TMainForm& f = start();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(f.windowTitle(), "LT-Vexa File Preparation");
    EXPECT_EQ(ProgramDir, prog.path());
    EXPECT_TRUE(f.introVisible());
    EXPECT_EQ(f.label("Label31")->text(),
              "This is the correct LT-Vexa module if you use files describing the complete ECG signal.");
    EXPECT_EQ(f.label("Label33")->text(), "and start the LT-Vexa Analysis (LT-VexaA) module.");
    EXPECT_EQ(f.label("LabelPrgName")->text(), "LT-Vexa");
    EXPECT_TRUE(f.label("PhysMem")->text().endsWith(" kB"));
    EXPECT_EQ(ActiveOptionSet, 1);
    EXPECT_TRUE(f.action("Standard1")->isChecked());
    EXPECT_TRUE(f.action("w3")->isChecked()); // EDF, the delivered default format
    EXPECT_EQ(f.button("SpeedButton4")->text(), "LT-Vexa");
    EXPECT_FALSE(f.button("SpeedButton4")->isEnabled());
    EXPECT_FALSE(f.action("Save1")->isEnabled());
    EXPECT_FALSE(f.action("ECGWindow1")->isEnabled());
    EXPECT_EQ(DetectorConstRR, 500);
    EXPECT_EQ(RrDir, prog.path() + "/RRIsamples");
    EXPECT_TRUE(std::filesystem::is_directory(WorkDir));
    EXPECT_EQ(WorkFile(kSampleFile), WorkDir + "/Temp1.tmp");
    const std::string work = WorkDir;
    closeForm();
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(Startup, MissingOrMalformedFilesGiveOneMessageAndNothingIsWrittenFromThem) {
    std::filesystem::remove(prog.file("RRcustom.cfg"));
    writeFile(prog.file("RRstand.cfg"), "1\r\n2\r\nthree\r\n");
    start();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.lastText().find("RRcustom.cfg: it cannot be read"), std::string::npos);
    EXPECT_NE(ui.lastText().find("RRstand.cfg: line 3 is not a whole number"), std::string::npos);
    EXPECT_EQ(CfgOptionTable[1], BuiltInOptionSet(1));
    EXPECT_TRUE(form->introVisible());
    SaveSettingsMode = 0;
    closeForm();
    EXPECT_FALSE(std::filesystem::exists(prog.file("RRcustom.cfg")));
    EXPECT_EQ(readFile(prog.file("RRstand.cfg")), "1\r\n2\r\nthree\r\n");
}

TEST_F(Startup, MissingSystemFileIsNotWrittenAtExit) {
    std::filesystem::remove(prog.file("RRsystem.cfg"));
    start();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.lastText().find("RRsystem.cfg: it cannot be read"), std::string::npos);
    closeForm();
    EXPECT_FALSE(std::filesystem::exists(prog.file("RRsystem.cfg")));
}

TEST_F(Startup, CommandLineOpensOnlyAReadableEdfFile) {
    std::filesystem::create_directories(prog.file("my  recs"));
    const std::string edf = prog.file("my  recs/rec 1.EdF");
    writeFile(edf, "0       ");
    writeFile(prog.file("rec.txt"), "x");
    struct Case {
        std::vector<std::string> args;
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {{edf}, edf, true},
        {{prog.file("my  recs/rec"), "1.EdF"}, edf, true},
        {{prog.file("rec.txt")}, prog.file("rec.txt"), false},
        {{prog.file("missing.edf")}, prog.file("missing.edf"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ResetProgramData();
        start(c.args);
        EXPECT_EQ(ScratchStr1, c.path);
        EXPECT_EQ(OpenFromCommandLine, c.opens);
        if (c.opens) {
            EXPECT_EQ(RecordingFormat, 4);
            // Until the EDF reader is part of the program, the intro stays and says so.
            form->FormActivate();
            EXPECT_EQ(ui.lastText(),
                      "This version cannot open recordings of the format \"European Data Format - EDF, EDF+\" yet.");
            EXPECT_FALSE(OpenFromCommandLine);
            EXPECT_TRUE(form->introVisible());
        }
        closeForm();
    }
}

TEST_F(Startup, CloseWithoutSavingKeepsEveryLineButTheSecond) {
    const std::string sys = readFile(prog.file("RRsystem.cfg"));
    const std::string stand = readFile(prog.file("RRstand.cfg"));
    TMainForm& f = start();
    f.Custom2Click();
    SetOpt(1, 12345);
    SaveSettingsMode = 1;
    closeForm();
    std::string expected = sys;
    expected.replace(expected.find("savesett.=0"), 11, "savesett.=1");
    EXPECT_EQ(readFile(prog.file("RRsystem.cfg")), expected);
    EXPECT_EQ(readFile(prog.file("RRstand.cfg")), stand);
}

TEST_F(Startup, CloseWithSavingWritesTheSetsAndTheKeys) {
    writeFile(prog.file("RRsystem.cfg"), "; my notes\r\n" + readFile(prog.file("RRsystem.cfg")));
    TMainForm& f = start();
    f.Custom2Click();
    SetOpt(1, 12345);
    ui.answers = {platform::ui::Yes};
    SaveSettingsMode = 2;
    closeForm();
    EXPECT_EQ(ui.lastText(), "Save Setting Changes?");
    platform::ini::IniFile ini;
    ASSERT_TRUE(ini.load(prog.file("RRsystem.cfg")));
    EXPECT_EQ(ini.value("General", "screen"), "3");
    EXPECT_EQ(ini.lineText(0), "; my notes");
    EXPECT_EQ(platform::ini::splitLines(readFile(prog.file("RRcustom.cfg")))[0], "12345");
}
