// Every reader window comes up at least as large as its layout needs, also when its activation says
// something in a real message box while the window is being shown (a recording it cannot read): each
// caption is whole behind the box and after it, and the window keeps the size it had under the box.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QTest>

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
#include "fileprep/import/Poly5Window.h"
#include "fileprep/import/RawWindow.h"
#include "fileprep/import/SepForm.h"
#include "fileprep/import/SonWindow.h"
#include "fileprep/import/TextWindow.h"
#include "fileprep/import/VagusWindow.h"
#include "fileprep/import/VitaportWindow.h"
#include "fileprep/import/WavWindow.h"
#include "support/CutCaptions.h"
#include "support/RealDialogs.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "platform/sys/PathText.h"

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
