#pragma once
// The bundled example EDF opened through File > Open and Continue in the real EDF reader window, on
// a main window of 1280 x 800, and what the user has of the recording on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../core/PramoFixture.h"
#include "fileprep/core/Reposit.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "platform/ui/Ui.h"

namespace example_on_screen {

using namespace pramo;
namespace fs = std::filesystem;
using testing_support::readFile;

constexpr int kEdfEntry = 13; // "European Data Format - EDF/EDF+ (*.EDF)" in the open dialog's type list

// What the user has of the recording on screen.
struct Recording {
    int32_t beats = 0;
    std::vector<double> times, rr;
    std::string sampleFile, samples, beatList, workDir;
    bool saveAs = false, save = false;
    QString caption;
    std::size_t rrPoints = 0, editedPoints = 0, ecgPoints = 0;
    std::vector<double> editedX, editedY; // the red series of the edited beats as drawn
    double ecgFrom = 0, ecgTo = 0;        // the ECG window
    int32_t format = 0;
    std::string rriFile;
};

inline Recording onScreen(TMainForm& f) {
    Recording r;
    r.beats = BeatCount;
    r.times.assign(BeatTime.begin(), BeatTime.begin() + BeatCount);
    r.rr.assign(BeatRR.begin(), BeatRR.begin() + BeatCount);
    r.sampleFile = SampleFileName;
    r.samples = readFile(SampleFileName);
    r.beatList = readFile(BeatListFileName);
    r.workDir = WorkDir;
    r.saveAs = f.action("SaveRRFileAs1")->isEnabled();
    r.save = f.button("SbSaveAs")->isEnabled();
    r.caption = f.windowTitle();
    r.rrPoints = f.series("Series1")->count();
    r.editedPoints = f.series("Series3")->count();
    r.ecgPoints = f.series("FastLineSeries1")->count();
    const auto& edited = *f.series("Series3");
    for (std::size_t i = 0; i < edited.count(); ++i) {
        r.editedX.push_back(edited.x(i));
        r.editedY.push_back(edited.y(i));
    }
    r.ecgFrom = EcgViewMinX;
    r.ecgTo = EcgViewMaxX;
    r.format = RecordingFormat;
    r.rriFile = RriFileName;
    return r;
}

inline void expectSame(const Recording& a, const Recording& b) {
    EXPECT_EQ(a.beats, b.beats);
    EXPECT_EQ(a.times, b.times);
    EXPECT_EQ(a.rr, b.rr);
    EXPECT_EQ(a.sampleFile, b.sampleFile);
    EXPECT_EQ(a.samples.size(), b.samples.size());
    EXPECT_TRUE(a.samples == b.samples);
    EXPECT_TRUE(a.beatList == b.beatList);
    EXPECT_EQ(a.workDir, b.workDir);
    EXPECT_EQ(a.saveAs, b.saveAs);
    EXPECT_EQ(a.save, b.save);
    EXPECT_EQ(a.caption, b.caption);
    EXPECT_EQ(a.rrPoints, b.rrPoints);
    EXPECT_EQ(a.editedPoints, b.editedPoints);
    EXPECT_EQ(a.ecgPoints, b.ecgPoints);
    EXPECT_EQ(a.editedX, b.editedX);
    EXPECT_EQ(a.editedY, b.editedY);
    EXPECT_EQ(a.ecgFrom, b.ecgFrom);
    EXPECT_EQ(a.ecgTo, b.ecgTo);
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.rriFile, b.rriFile);
}

// The work folders Pramo has made under the temporary folder.
inline std::size_t workFolders() {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
        if (e.path().filename().string().rfind("pramo-", 0) == 0) ++n;
    return n;
}

class OpenKeeps : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        fs::create_directories(prog.file("recs"));
        fs::create_directories(prog.file("RRIsamples"));
        fs::copy_file(VX_ECG_EXAMPLE, prog.file("recs/example.edf"));
        startShown();
    }

    // The main window started (again, after a close) with the readers, shown at 1280 x 800.
    TMainForm& startShown() {
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        f.resize(1280, 800);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        return f;
    }

    // The reader window as the user meets it: shown, then `play` presses its buttons.
    std::function<int(QDialog&)> edfWindow(std::function<void(TEdfWindow&)> play) {
        return [this, play](QDialog& d) {
            auto* w = dynamic_cast<TEdfWindow*>(&d);
            if (!w) {
                ADD_FAILURE() << "not the EDF window: " << d.metaObject()->className();
                return int(QDialog::Rejected);
            }
            ++readerWindows;
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            play(*w);
            w->hide();
            return w->result();
        };
    }

    // File > Open on the example EDF (a copy of it at recording), Continue: the example as the
    // detector finds it.
    void openExample(const std::string& recording = "recs/example.edf") {
        TMainForm& f = *form;
        ui.openChoices = {platform::ui::FileChoice{prog.file(recording), kEdfEntry}};
        ui.answers.clear();
        if (f.unsavedBeats()) ui.answers = {platform::ui::No}; // a recording before it goes unsaved
        ui.dialogHandlers.push_back(edfWindow([](TEdfWindow& w) { QTest::mouseClick(w.OKBtn, Qt::LeftButton); }));
        f.action("Open1")->trigger();
        ASSERT_TRUE(ui.dialogHandlers.empty());
        ASSERT_EQ(BeatCount, 2088); // the example's beats as the detector finds them
    }

    // The example opened; then a right click at 15 s on the RR chart and a beat inserted in the ECG
    // window: a recording with an edit that is not on disk.
    void openAndEdit() {
        TMainForm& f = *form;
        openExample();
        if (HasFatalFailure()) return;
        f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(15.0), 800)).toPoint());
        ASSERT_GT(f.series("FastLineSeries1")->count(), 0u);
        const double middle = TMainForm::SecondsOfX((EcgViewMinX + EcgViewMaxX) / 2);
        const int32_t before = clickBetweenBeatsAfter(f, middle);
        ASSERT_EQ(BeatCount, before + 1);
        ASSERT_TRUE(f.unsavedBeats());
        ui.messages.clear();
        ui.answers.clear();
        readerWindows = 0;
    }

    // Repository > Open with the repository dialog played: the entry named (the first when none is),
    // then its Open button.
    void repositoryOpen(const std::string& entry = {}) {
        ui.dialogHandlers.push_back([entry](QDialog& d) {
            auto& r = dynamic_cast<TRepositForm&>(d);
            r.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&r));
            EXPECT_EQ(r.windowTitle(), "Repository");
            const auto named = r.FileListBox1->findItems(QString::fromStdString(entry), Qt::MatchExactly);
            if (entry.empty()) r.FileListBox1->setCurrentRow(0);
            else if (named.size() == 1) r.FileListBox1->setCurrentItem(named.front());
            else ADD_FAILURE() << "no entry " << entry;
            QTest::mouseClick(r.Open, Qt::LeftButton);
            r.hide();
            return r.result();
        });
        form->action("Open2")->trigger();
    }

    std::size_t questions() const {
        std::size_t n = 0;
        for (const auto& m : ui.messages) n += m.text == "Save RR Interval File?";
        return n;
    }

    int readerWindows = 0;
};

} // namespace example_on_screen
