// File > Open and a question box through the real widget-based Qt dialogs: the entry the user picks
// in the dialog's type list decides the reader, and the configured entry is the one the dialog
// comes up with.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QCoreApplication>

#include "../core/PramoFixture.h"
#include "../import/RecordingFixtures.h"
#include "RealDialogs.h"
#include "fileprep/import/EDFFile.h"
#include "fileprep/import/RecordingFormat.h"

using namespace pramo;
using testing_support::DialogUser;
using testing_support::writeFile;

namespace {

// File dialogs and the first `realMessages` message boxes are the real ones; reader windows and
// everything else stay scripted.
class RealFileDialogs : public testing_support::ScriptedUi {
public:
    int realMessages = 0;
    std::optional<platform::ui::FileChoice> openFile(const platform::ui::FileRequest& req) override {
        fileRequests.push_back(req);
        return platform::ui::defaultPrompter().openFile(req);
    }
    int message(platform::ui::MsgKind kind, const std::string& title, const std::string& text, int buttons,
                int defaultAnswer) override {
        if (realMessages <= 0) return ScriptedUi::message(kind, title, text, buttons, defaultAnswer);
        --realMessages;
        messages.push_back({kind, title, text, buttons});
        return platform::ui::defaultPrompter().message(kind, title, text, buttons, defaultAnswer);
    }
};

class RealDialogs : public PramoFixture {
protected:
    void SetUp() override {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); // the widget-based dialogs on every desktop
        PramoFixture::SetUp();
        platform::ui::setPrompter(&real);
    }
    void TearDown() override {
        PramoFixture::TearDown();
        platform::ui::setPrompter(nullptr);
    }
    RealFileDialogs real;
};

} // namespace

TEST_F(RealDialogs, OpenTakesTheEntryChosenInTheDialog) {
    std::filesystem::create_directories(prog.file("recs"));
    // An MIT record: header and format-212 signal file.
    std::vector<std::vector<int>> frames;
    for (int v : fixtures::wave(360 * 20, 300, 200)) frames.push_back({1024 + v});
    writeFile(prog.file("recs/rec.hea"), "rec 1 360 7200\r\nrec.dat 212 200 11 1024 0 0 0 ECG\r\n");
    writeFile(prog.file("recs/rec.dat"), fixtures::mitSignalBytes(frames, 212));
    // An EDF file.
    fixtures::EdfFile e;
    fixtures::EdfSignal ecg;
    ecg.values = fixtures::wave(500 * 10, 400, 20000);
    e.channels = {ecg};
    writeFile(prog.file("recs/rec.edf"), e.bytes());
    // A one-channel binary file and a file for the last entry (Vitaport).
    std::string words;
    for (int v : fixtures::wave(20000, 400, 1500)) fixtures::putLe16(words, v);
    writeFile(prog.file("recs/rec.bfd"), words);
    writeFile(prog.file("recs/rec.vpd"), std::string(4000, '\x01'));

    struct Case {
        const char* name;
        int entry;
        std::string file;
        int format;
        const char* reader; // the reader window's class; none for a file the format refuses
    };
    const Case cases[] = {
        {"MIT", 16, "rec.hea", rfMit, "pramo::TMITFileForm"},
        {"EDF", 13, "rec.edf", rfEdf, "pramo::TEDFFileForm"},
        {"binary", 3, "rec.bfd", rfBinary, "pramo::TBinFileForm"},
        {"last entry", 23, "rec.vpd", rfVitaport, nullptr},
    };
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFormat = rfCva; // the configured entry: 22, whose folder holds the files
        Cva.SourceDir = prog.file("recs");
        BinaryFileExt = "BFD";
        std::vector<std::string> shown;
        real.dialogHandlers = {[&](QDialog& d) {
            shown.push_back(d.metaObject()->className());
            return int(QDialog::Rejected); // Back: the open dialog again
        }};
        DialogUser user;
        int preselected = 0, preselectedAgain = 0;
        user.steps = {DialogUser::chooseFile(c.entry, c.file, &preselected),
                      [&](QWidget& w) {
                          if (auto* combo = w.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                              preselectedAgain = combo->currentIndex() + 1;
                          DialogUser::cancelFile()(w);
                      }};
        f.Open1Click();
        EXPECT_TRUE(user.steps.empty()) << "dialogs left: " << user.steps.size();
        EXPECT_TRUE(user.unexpected.empty()) << user.unexpected.front();
        EXPECT_EQ(preselected, 22);
        EXPECT_EQ(RecordingFormat, c.format);
        EXPECT_EQ(preselectedAgain, c.entry); // the open dialog comes back on the entry just used
        if (c.reader) {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front(), c.reader);
        }
        for (const auto& m : real.messages)
            EXPECT_EQ(m.text.find("AcqKnowledge"), std::string::npos) << m.text;
        real.messages.clear();
        real.dialogHandlers.clear();
    }
}

// File > Exit asks in a real message box: No keeps the window, Yes closes it.
TEST_F(RealDialogs, ExitAsksInARealMessageBox) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    f.show();
    DialogUser user;
    std::string text;
    user.steps = {DialogUser::answer(QMessageBox::No, &text)};
    real.realMessages = 1;
    f.action("Exit1")->trigger();
    EXPECT_EQ(text, "Do you wish to exit?");
    EXPECT_TRUE(f.isVisible());
    user.steps = {DialogUser::answer(QMessageBox::Yes, nullptr)};
    real.realMessages = 1;
    f.action("Exit1")->trigger();
    EXPECT_TRUE(user.steps.empty());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(user.unexpected.empty()) << user.unexpected.front();
}
