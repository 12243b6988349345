// Every reader window comes up at least as large as its layout needs, also when its activation says
// something in a real message box while the window is being shown (a recording it cannot read): each
// caption is whole behind the box and after it, and the window keeps the size it had under the box.
// Long header texts leave every control of a reader window on a screen of 1280 x 800.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "../core/PramoFixture.h"

#include "fileprep/core/Variable.h"
#include "fileprep/import/AcqWindow.h"
#include "fileprep/import/BinWindow.h"
#include "fileprep/import/CodasWindow.h"
#include "fileprep/import/CsvWindow.h"
#include "fileprep/import/CustoWindow.h"
#include "fileprep/import/DquestWindow.h"
#include "fileprep/import/DsiAsciiWindow.h"
#include "fileprep/import/DsiInfoWindow.h"
#include "fileprep/import/DsiWindow.h"
#include "fileprep/import/DynaInfoWindow.h"
#include "fileprep/import/DynaWindow.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/MedNaticWindow.h"
#include "fileprep/import/MitWindow.h"
#include "fileprep/import/MortaraWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/Poly5Window.h"
#include "fileprep/import/RawWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SepForm.h"
#include "fileprep/import/SonWindow.h"
#include "fileprep/import/TextWindow.h"
#include "fileprep/import/VagusWindow.h"
#include "fileprep/import/VitaportWindow.h"
#include "fileprep/import/WavWindow.h"
#include "platform/sys/PathText.h"
#include "support/CutCaptions.h"
#include "support/HoverTip.h"
#include "support/RealDialogs.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

// Messages come in real message boxes, each answered by Escape once it is up; the size of the window
// under test at that moment is kept.
class RealBoxes : public testing_support::ScriptedUi {
public:
    QWidget* shown = nullptr;
    std::vector<QSize> sizesAtBox;
    std::vector<std::vector<std::string>> cutAtBox;
    int message(platform::ui::MsgKind kind, const std::string& title, const std::string& text, int buttons,
                int defaultAnswer) override {
        messages.push_back({kind, platform::sys::plainText(title), platform::sys::plainText(text), buttons});
        if (shown) {
            sizesAtBox.push_back(shown->size());
            cutAtBox.push_back(testing_support::cutCaptions(*shown));
        }
        testing_support::playNextMessageBox(plays_.emplace_back());
        return platform::ui::defaultPrompter().message(kind, title, text, buttons, defaultAnswer);
    }

private:
    std::deque<testing_support::MessageBoxPlay> plays_;
};

template <class W> std::function<std::unique_ptr<QDialog>()> make() {
    return [] { return std::make_unique<W>(); };
}

} // namespace

TEST(ReaderSizes, EveryReaderWindowShowsEveryCaptionWhole) {
    testing_support::TempDir dir;
    ResetProgramData();
    WorkDir = dir.path();
    SourceFileName = dir.file("missing.rec"); // every reader's activation refuses it
    RealBoxes ui;
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> windows[] = {
        {"AcqKnowledge", make<TAcqWindow>()},
        {"one-channel binary", make<TBinWindow>()},
        {"CODAS", make<TCodasWindow>()},
        {"CSV", make<TCsvWindow>()},
        {"Custo med", make<TCustoWindow>()},
        {"Dataquest", make<TDquestWindow>()},
        {"DSI ASCII", make<TDsiAsciiWindow>()},
        {"DSI", make<TDsiWindow>()},
        {"DSI information", make<TDsiInfoWindow>()},
        {"Dynamic", make<TDynaWindow>()},
        {"Dynamic information", make<TDynaInfoWindow>()},
        {"EDF", make<TEdfWindow>()},
        {"file information", make<TInfoForm>()},
        {"med-NATIC", make<TMedNaticWindow>()},
        {"MIT", make<TMitWindow>()},
        {"Mortara", make<TMortaraWindow>()},
        {"Poly5", make<TPoly5Window>()},
        {"RAW", make<TRawWindow>()},
        {"multichannel separator settings", make<TSepSetForm>()},
        {"multichannel separator", make<TSepForm>()},
        {"Spike2", make<TSonWindow>()},
        {"text layout", make<TTextDlgWindow>()},
        {"text", make<TTextWindow>()},
        {"VAGUS", make<TVagusWindow>()},
        {"Vitaport", make<TVitaportWindow>()},
        {"heart sounds", make<TWavWindow>()},
    };
    int boxes = 0;
    for (const auto& [name, create] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QDialog> w = create();
        ui.shown = w.get();
        ui.sizesAtBox.clear();
        ui.cutAtBox.clear();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QApplication::processEvents();
        for (const auto& cut : ui.cutAtBox)
            for (const std::string& c : cut) ADD_FAILURE() << "cut behind the box: " << c;
        for (const QSize& s : ui.sizesAtBox) EXPECT_EQ(s, w->size());
        for (const std::string& c : testing_support::cutCaptions(*w)) ADD_FAILURE() << "cut: " << c;
        EXPECT_GE(w->width(), w->layout()->totalMinimumSize().width());
        EXPECT_GE(w->height(), w->layout()->totalMinimumSize().height());
        boxes += static_cast<int>(ui.sizesAtBox.size());
        ui.shown = nullptr;
        w->hide();
    }
    EXPECT_GE(boxes, 20); // the readers that refuse the file say so while they are being shown
}

namespace {

// `n` characters of words, as a long description or comment reads.
std::string words(std::size_t n, const std::string& word) {
    std::string s;
    while (s.size() < n) s += (s.empty() ? "" : " ") + word;
    return s.substr(0, n);
}

// Every text a window shows in its labels, text boxes and tables, one a line.
std::string shownTexts(QWidget& w) {
    std::string s;
    for (const QLabel* l : w.findChildren<QLabel*>()) s += l->text().toStdString() + "\n";
    for (const QPlainTextEdit* e : w.findChildren<QPlainTextEdit*>()) s += e->toPlainText().toStdString() + "\n";
    for (const QTableWidget* t : w.findChildren<QTableWidget*>())
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (const QTableWidgetItem* i = t->item(r, c)) s += i->text().toStdString() + "\n";
    return s;
}

class LongHeaderTexts : public PramoFixture {};

} // namespace

// File > Open of MIT records whose first signal's description or first comment line is long: the
// reader window fits a 1280 x 800 screen with every button and entry inside it and no caption cut;
// the long text is shown shortened, whole in its tool tip and in File Info.
TEST_F(LongHeaderTexts, TheMitReaderKeepsItsControlsOnA1280x800Screen) {
    TMainForm& f = start();
    RegisterRecordingReaders(f);
    const std::string dir = prog.file("Lange Köpfe");
    std::filesystem::create_directories(dir);
    testing_support::writeFile(dir + "/long.dat", std::string(2 * 2 * 8000, '\x01'));
    const struct {
        const char* name;
        std::size_t description, comment;
        const char* screenshot;
    } cases[] = {
        {"description of 150", 150, 10, nullptr},
        {"comment of 200", 10, 200, nullptr},
        {"description of 400", 400, 200, "pramo_mit_long_description.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string description = words(c.description, "Brustwand-Ableitung");
        const std::string comment = words(c.comment, "recorded");
        testing_support::writeFile(dir + "/long.hea", "long 2 360 8000\r\nlong.dat 16 200 16 0 0 0 0 " + description +
                                                          "\r\nlong.dat 16 200 16 0 0 0 0 Resp\r\n# " + comment + "\r\n");
        std::string info;
        ui.openChoices.push_back(platform::ui::FileChoice{dir + "/long.hea", FormatInfo(rfMit)->filterIndex});
        ui.dialogHandlers = {[&](QDialog& d) {
            auto& w = dynamic_cast<TMitWindow&>(d);
            w.show();
            QApplication::processEvents();
            EXPECT_LE(w.frameGeometry().width(), 1280);
            EXPECT_LE(w.frameGeometry().height(), 800);
            int controls = 0;
            for (QWidget* control : w.findChildren<QWidget*>()) {
                if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control)) continue;
                if (!control->isVisibleTo(&w)) continue;
                ++controls;
                const QRect at(control->mapTo(&w, QPoint(0, 0)), control->size());
                EXPECT_TRUE(w.rect().contains(at)) << control->objectName().toStdString() << " "
                                                   << at.x() << "," << at.y() << " in " << w.width();
            }
            EXPECT_EQ(controls, 13); // channel and zero-line spins, gain, invert, filter, three radios, three buttons
            for (const std::string& cut : testing_support::cutCaptions(w)) ADD_FAILURE() << "cut: " << cut;
            // The texts themselves are kept whole; a shortened one says so in its tool tip.
            EXPECT_EQ(w.LabelCN->text().toStdString(), description);
            EXPECT_EQ(w.LabelCL->text().toStdString(), comment);
            for (QLabel* l : {w.LabelCN, w.LabelCL}) {
                const bool shortened = l->text().size() > 100;
                EXPECT_EQ(testing_support::hoverTip(*l).toStdString(),
                          shortened ? l->text().toStdString() : std::string());
                EXPECT_LT(l->width(), w.width() / 2);
            }
            if (c.screenshot) {
                EXPECT_TRUE(w.grab().save(QString::fromStdString(testing_support::lookFile(c.screenshot))));
            }
            // File Info, in the window of its own.
            ui.dialogHandlers.push_back([&](QDialog& i) {
                info = shownTexts(i);
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(w.ButtonFI, Qt::LeftButton);
            w.hide();
            return int(QDialog::Rejected);
        }};
        f.Open1Click();
        EXPECT_TRUE(ui.dialogHandlers.empty());
        EXPECT_NE(info.find(description + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find(comment + "\n"), std::string::npos) << info;
        EXPECT_TRUE(ui.unexpectedDialogs.empty());
    }
}
