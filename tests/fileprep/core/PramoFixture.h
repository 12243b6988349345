#pragma once
// A Pramo main window on a program folder of its own (the delivered configuration files) and a
// registry of its own, with every question answered by the scripted prompter.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QTest>

#include "fileprep/core/FormatCodes.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/registry/Registry.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

// 60 s at 500 Hz: P, QRS and T waves every 0.8 s (R peaks at sample 46 + 400 k).
inline std::vector<int16_t> generatedEcg() {
    std::vector<int16_t> s(30000);
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double t = double((n + 400 - 46) % 400) / 500.0; // s since the R peak
        const double d = t > 0.4 ? t - 0.8 : t;
        const double v = 1200 * std::exp(-std::pow(d / 0.012, 2)) + 250 * std::exp(-std::pow((d - 0.25) / 0.05, 2)) +
                         100 * std::exp(-std::pow((d + 0.16) / 0.02, 2)) - 200 * std::exp(-std::pow((d - 0.03) / 0.01, 2));
        s[n] = static_cast<int16_t>(std::nearbyint(v));
    }
    return s;
}

// The generated ECG detected into the editor with a 10-s window from 0 s (on the seconds axis unless
// `hms`), its RRI file to go into `dir`, the window shown at `size`.
inline pramo::TMainForm& detectedAtStart(pramo::TMainForm& f, const std::string& dir, QSize size = {1400, 900},
                                         bool hms = false) {
    using namespace pramo;
    f.resize(size);
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    SampleFileName = WorkFile(kSampleFile);
    EXPECT_FALSE(WriteSampleFile(SampleFileName, generatedEcg(), 500));
    SourceFileName = dir + "/record.bin";
    RriOutputDir = dir;
    RecordingFormat = rfEdf;
    ApplyDetectorSettingsFor(rfEdf);
    EcgFilterActive = false;
    EcgEditorWindow = 10;
    EcgViewerWindow = 30;
    if (!hms) f.Seconds1Click(); // time values in seconds
    f.RRDClick();
    EXPECT_EQ(ViewMode, 3);
    return f;
}

// The same and a right click at 15 s on the RR chart: a 10-s window at 10 .. 20 s.
inline pramo::TMainForm& detected(pramo::TMainForm& f, const std::string& dir, QSize size = {1400, 900},
                                  bool hms = false) {
    using namespace pramo;
    detectedAtStart(f, dir, size, hms);
    f.Chart1MouseDown(Qt::RightButton, f.chart(1)->toPixel(QPointF(TMainForm::XOf(15.0), 800)).toPoint());
    EXPECT_DOUBLE_EQ(SelectedTime, 15.0);
    return f;
}

// A left click on the ECG halfway between the first beat at or after `seconds` and the next, where
// the editor inserts a beat. Returns the beat count before the click.
inline int32_t clickBetweenBeatsAfter(pramo::TMainForm& f, double seconds) {
    using namespace pramo;
    std::size_t k = 0;
    while (BeatTime[k] < seconds) ++k;
    const double mid = (BeatTime[k] + BeatTime[k + 1]) / 2;
    const int32_t before = BeatCount;
    f.Chart2MouseDown(Qt::LeftButton, f.chart(2)->toPixel(QPointF(TMainForm::XOf(mid), 0)).toPoint());
    return before;
}

class PramoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        pramo::ResetProgramData();
        pramo::EditionLetter = 'b';
        pramo::SetEditionFlags();
        platform::registry::setRoot(reg.path());
        for (const char* f : {"RRsystem.cfg", "RRsystem.qdc", "RRstand.cfg", "RRstand.qdc", "RRcustom.cfg",
                              "RRcustom.qdc"})
            std::filesystem::copy_file(std::string(VX_DATA_DIR) + "/" + f, prog.file(f));
        platform::registry::writeString("\\Software\\Velantrix\\LT-Vexa", "ProgramDir", prog.path() + "/");
    }
    void TearDown() override {
        if (form) {
            form->close();
            form.reset();
        }
        pramo::RemoveWorkDir();
        platform::registry::setRoot({});
    }
    pramo::TMainForm& start(const std::vector<std::string>& args = {}) {
        form = std::make_unique<pramo::TMainForm>(args);
        return *form;
    }
    // Closes the window as the user would (FormClose runs).
    void closeForm() {
        form->close();
        form.reset();
    }

    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<pramo::TMainForm> form;
};
