// The program's own file dialogs and message boxes, the widget-based Qt ones a user sees, driven
// through their combo box, file-name field and buttons: the entry chosen decides the format opened
// and the kind of file saved.
#include <deque>
#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "analysis/ProgramWindows.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/timedomain/AnalysisFrame.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Ui.h"
#include "support/Settle.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

using testing_support::settle;

// Plays the user of each modal window as it comes up, one handler per window in order. A window
// no handler was queued for is recorded and closed, so a test never waits on it.
class DialogPlayer {
public:
    std::deque<std::function<void(QWidget&)>> handlers;
    std::vector<std::string> unexpected;

    DialogPlayer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(20);
    }

private:
    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == handled_) return;
        handled_ = w;
        if (handlers.empty()) {
            QString what = w->metaObject()->className();
            if (auto* box = qobject_cast<QMessageBox*>(w)) what += ": " + box->text();
            unexpected.push_back(what.toStdString());
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            return;
        }
        auto h = std::move(handlers.front());
        handlers.pop_front();
        QPointer<QWidget> shown = w;
        h(*w);
        // A handler that failed leaves its window up: close it rather than wait on it.
        if (shown && shown->isVisible()) {
            ADD_FAILURE() << shown->metaObject()->className() << " stayed open";
            if (auto* d = qobject_cast<QDialog*>(shown.data())) d->reject();
        }
    }
    QTimer timer_;
    QPointer<QWidget> handled_;
};

// The user of a file dialog: picks the entry `filter` (0-based) of its type list with the keyboard,
// types `name` into the file-name field and presses the accepting button. The entry shown when the
// dialog came up is kept in `preselected`.
std::function<void(QWidget&)> chooseFile(int filter, QString name, QString* preselected = nullptr) {
    return [=](QWidget& w) {
        auto& dlg = dynamic_cast<QFileDialog&>(w);
        auto* types = dlg.findChild<QComboBox*>("fileTypeCombo");
        auto* edit = dlg.findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dlg.findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(types && edit && buttons) << "not the widget-based file dialog";
        if (preselected) *preselected = types->currentText();
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Home);
        for (int i = 0; i < filter; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        ASSERT_EQ(types->currentIndex(), filter);
        QAbstractButton* accept = buttons->button(dlg.acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                               : QDialogButtonBox::Save);
        ASSERT_NE(accept, nullptr);
        // The list follows a new type in the background; the name is typed once it shows the file.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            edit->clear();
            QTest::keyClicks(edit, name);
            return accept->isEnabled();
        })) << "the dialog does not offer " << name.toStdString();
        QTest::mouseClick(accept, Qt::LeftButton);
    };
}

std::function<void(QWidget&)> pressInBox(QMessageBox::StandardButton which, QString* text = nullptr) {
    return [=](QWidget& w) {
        auto& box = dynamic_cast<QMessageBox&>(w);
        if (text) *text = box.text();
        ASSERT_NE(box.button(which), nullptr);
        QTest::mouseClick(box.button(which), Qt::LeftButton);
    };
}

class RealDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        platform::ui::setPrompter(nullptr); // the real dialogs
        platform::registry::setRoot(reg.path());
        EditionLetter = 'b';
        fs::copy(VX_DATA_DIR, prog.path(), fs::copy_options::recursive);
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
        RegisterProgramWindows();
        main = std::make_unique<TMainForm>();
        main->resize(1200, 800);
        main->show();
        settle();
        ASSERT_TRUE(player.unexpected.empty()) << player.unexpected.front();
        samples = prog.path() + "/RRIsamples";
        DataFolder = samples;
    }
    void TearDown() override {
        main.reset();
        platform::registry::setRoot({});
    }
    // The entries of File > Open, as the dialog lists them.
    std::vector<std::string> openFilters() const {
        return OpenDialogFilters(FinometerExtension, TextFileExtension);
    }
    int entryOf(const std::string& start) const {
        const auto f = openFilters();
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i].rfind(start, 0) == 0) return static_cast<int>(i);
        ADD_FAILURE() << "no entry " << start;
        return 0;
    }

    testing_support::TempDir reg, prog;
    DialogPlayer player;
    std::unique_ptr<TMainForm> main;
    std::string samples;
};

} // namespace

// File > Open with the RRI entry and with the entries of formats whose files share an extension
// with others: the record opens through the converter of the entry chosen.
TEST_F(RealDialogsTest, FileOpenOpensTheFormatOfTheEntryChosen) {
    testing_support::writeFile(samples + "/short.RRI", "12.03.2009 10:25:00\r\n0.00\t812.00\r\n812.00\t790.00\r\n"
                                                       "1602.00\t805.00\r\n2407.00\t843.00\r\n3250.00\t901.00\r\n");
    struct Case {
        const char* entry; // start of the entry's text
        const char* file;
        TInputFormat format;
        const char* rri; // the record loaded
        int beatCount;      // index of the last beat
        float firstRR;      // ms
    } cases[] = {
        {"Velantrix", "short.RRI", 1, "short.RRI", 4, 812},
        // *.DAT is also the Del Mar Reynolds binary entry, before this one. Beats 812 and 820.5 ms.
        {"Freeze-Framer", "RRI-L_FreezeFramer_example.DAT", 8, "RRI-L_FreezeFramer_example.RRI", 1, 812},
        // *.CSV is also the entry of two other formats, after this one. Its first line only gives
        // the start time: beats 800 and 790 ms.
        {"Biopac", "RRI-L_BioHarness_example.CSV", 2, "RRI-L_BioHarness_example.RRI", 1, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        AnalysisDone[0] = false;
        RriFileName.clear();
        player.handlers.push_back(chooseFile(entryOf(c.entry), c.file));
        main->action("Open1")->trigger();
        settle();
        EXPECT_TRUE(player.handlers.empty());
        for (const auto& u : player.unexpected) ADD_FAILURE() << "unexpected " << u;
        player.unexpected.clear();
        EXPECT_TRUE(AnalysisDone[0]);
        EXPECT_EQ(InputFormat, c.format);
        EXPECT_EQ(RriFileName, samples + "/" + c.rri);
        EXPECT_EQ(Beats().BeatCount, c.beatCount);
        EXPECT_EQ(Beats().BeatRR[0], c.firstRR);
    }
}

// The dialog comes up on the configured format's entry.
TEST_F(RealDialogsTest, FileOpenPreselectsTheConfiguredFormat) {
    InputFormat = 18; // Polar
    QString preselected;
    player.handlers.push_back([&](QWidget& w) {
        auto* types = w.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        preselected = types->currentText();
        dynamic_cast<QDialog&>(w).reject();
    });
    main->action("Open1")->trigger();
    settle();
    EXPECT_TRUE(player.handlers.empty());
    EXPECT_EQ(preselected, platform::ui::fromAnsi(openFilters()[17]));
    EXPECT_FALSE(AnalysisDone[0]);
}

// Save As of the Poincare window writes the kind of the entry chosen, and the next Save As comes up
// on it; Exit asks in a message box, and No keeps the program.
TEST_F(RealDialogsTest, WindowSaveAsWritesTheEntryChosenAndExitAsks) {
    std::string rri = "0.00\t800.00\r\n";
    for (int i = 1; i <= 200; ++i)
        rri += std::to_string(800 * i) + ".00\t" + (i % 2 ? "812.00" : "790.00") + "\r\n";
    testing_support::writeFile(samples + "/pairs.RRI", rri);
    player.handlers.push_back(chooseFile(0, "pairs.RRI"));
    main->action("Open1")->trigger();
    settle();
    ASSERT_TRUE(AnalysisDone[0]) << (player.unexpected.empty() ? "" : player.unexpected.back());

    ASSERT_TRUE(main->sbScatClick());
    settle();
    TAnalysisForm* scat = nullptr;
    for (auto* w : main->findChildren<TAnalysisForm*>())
        if (w->frameConfig().kind == AnalysisKind::Poincare && !w->released()) scat = w;
    ASSERT_NE(scat, nullptr);
    ResultsFolder = prog.path();
    const std::string saved = prog.path() + "/pairs.txt";
    player.handlers.push_back(chooseFile(2, "pairs.txt")); // "Poincare Plot files - NO Header"
    scat->action("SaveAs1")->trigger();
    settle();
    EXPECT_TRUE(player.unexpected.empty()) << player.unexpected.back();
    const std::string text = testing_support::readFile(saved);
    // Pairs of successive intervals without the header lines.
    EXPECT_EQ(text.rfind("POINCARE", 0), std::string::npos) << text.substr(0, 80);
    EXPECT_NE(text.find("812.0 790.0\r\n"), std::string::npos) << text.substr(0, 80);
    EXPECT_NE(text.find("790.0 812.0\r\n"), std::string::npos) << text.substr(0, 80);
    EXPECT_EQ(CommonOptions[99], 3);

    QString preselected;
    player.handlers.push_back([&](QWidget& w) {
        preselected = w.findChild<QComboBox*>("fileTypeCombo")->currentText();
        dynamic_cast<QDialog&>(w).reject();
    });
    scat->action("SaveAs1")->trigger();
    settle();
    EXPECT_EQ(preselected, QString("Poincare Plot files - NO Header (*.txt)"));

    QString asked;
    player.handlers.push_back(pressInBox(QMessageBox::No, &asked));
    main->FileExit();
    settle();
    EXPECT_EQ(asked, QString("Do you wish to exit?"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(player.unexpected.empty()) << player.unexpected.back();
}
