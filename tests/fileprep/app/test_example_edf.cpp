// The bundled example EDF through File > Open and Continue, as a user opens it: the zero line moved
// with the filter on, the channel buttons beside its annotation signal, and the advice when no beat
// is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../core/PramoFixture.h"
#include "../core/ReferenceBandPass.h"
#include "fileprep/core/IIRFILDelf.h"
#include "fileprep/core/RWaveDetector.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/OpenCommand.h"
#include "platform/ui/NumEdit.h"

using namespace pramo;

namespace {

constexpr int kEdfEntry = 13; // "European Data Format" in the open dialog's type list

QPushButton* buttonText(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The beat lines of a beat list (a first line of date and time left out).
std::vector<std::string> beatLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);)
        if (!line.empty() && line.find('\t') != std::string::npos && std::isdigit(static_cast<unsigned char>(line[0])))
            out.push_back(line);
    return out;
}

double lineTime(const std::string& line) { return std::stod(line.substr(0, line.find('\t'))); }

// Beats of `ref` that have a beat of `got` within 20 ms, each beat of `got` taken once.
std::size_t matched(const std::vector<std::string>& ref, const std::vector<std::string>& got) {
    std::size_t n = 0, j = 0;
    for (const std::string& r : ref) {
        const double t = lineTime(r);
        while (j < got.size() && lineTime(got[j]) < t - 20) ++j;
        if (j < got.size() && std::abs(lineTime(got[j]) - t) <= 20) {
            ++n;
            ++j;
        }
    }
    return n;
}

struct Choice {
    bool filter = true;
    int zeroLine = 0;
    double gain = 0; // 0: as stored
    int channelUps = 0;
};

class ExampleEdf : public PramoFixture {
protected:
    void SetUp() override {
        PramoFixture::SetUp();
        std::filesystem::create_directories(prog.file("recs"));
        std::filesystem::create_directories(prog.file("RRIsamples"));
        std::filesystem::copy_file(VX_ECG_EXAMPLE, prog.file("recs/example.edf"));
        TMainForm& f = start();
        RegisterRecordingReaders(f);
        f.resize(1400, 900);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }

    // File > Open on the example; in the reader window the filter box, the zero line, the gain and
    // the channel are set with its own controls, then Continue. `seen` gets the channel labels shown.
    void open(const Choice& c, std::vector<QString>* seen = nullptr) {
        ui.openChoices.push_back(platform::ui::FileChoice{prog.file("recs/example.edf"), kEdfEntry});
        bool shown = false;
        ui.dialogHandlers = {[&](QDialog& d) {
            auto* r = dynamic_cast<TEdfWindow*>(&d);
            if (!r) return int(QDialog::Rejected);
            shown = true;
            r->show();
            if (seen) seen->push_back(r->LabelCN->text());
            if (r->filtbox->isChecked() != c.filter) QTest::mouseClick(r->filtbox, Qt::LeftButton);
            QPushButton* up = buttonText(r, "Zero +");
            QPushButton* down = buttonText(r, "Zero -");
            for (int i = 0; i < 250 && r->FnpNumericEdit2->text().toInt() != c.zeroLine; ++i)
                QTest::mouseClick(r->FnpNumericEdit2->text().toInt() < c.zeroLine ? up : down, Qt::LeftButton);
            EXPECT_EQ(r->FnpNumericEdit2->text().toInt(), c.zeroLine);
            if (c.gain > 0) {
                r->EDFgainEdit->selectAll();
                QTest::keyClicks(r->EDFgainEdit, QString::number(c.gain));
            }
            for (int i = 0; i < c.channelUps; ++i) {
                QTest::mouseClick(buttonText(r, "Channel +"), Qt::LeftButton);
                if (seen) seen->push_back(r->LabelCN->text());
            }
            QTest::mouseClick(r->OKBtn, Qt::LeftButton);
            r->hide();
            return r->result();
        }};
        // "Save RR Interval File?" before the recording before is replaced: on without saving. The
        // question is not what these tests look at.
        const std::size_t before = ui.messages.size();
        const bool asked = form->unsavedBeats();
        if (asked) ui.answers = {platform::ui::No};
        form->Open1Click();
        if (asked) {
            ASSERT_GT(ui.messages.size(), before);
            EXPECT_EQ(ui.messages[before].text, "Save RR Interval File?");
            ui.messages.erase(ui.messages.begin() + static_cast<std::ptrdiff_t>(before));
        }
        ui.dialogHandlers.clear();
        ASSERT_TRUE(shown);
        EXPECT_EQ(EcgFilterActive, c.filter);
    }

    // The beat list the unchanged program gives: the unfiltered sample file band-passed from zeroed
    // delay lines, then detected with the settings in force.
    std::vector<std::string> zeroStartBeats(const std::vector<int16_t>& raw, int rate) {
        const auto filtered = testing_support::referenceBandPass(
            raw, DesignButterworthBandPass(IirSections, 1.0 / rate, FilterLowFreq, FilterHighFreq), 0.0);
        const std::string sample = prog.file("reference.tmp"), list = prog.file("reference_beats.tmp");
        EXPECT_FALSE(WriteSampleFile(sample, filtered, rate));
        TData2RROptions o;
        o.Settings = {DetectorConstNN, DetectorConstR, DetectorConstRR, DetectorConstTime2, DetectorConstNo2, DetectorScale};
        o.RateFactor = rate / 500.0;
        const auto r = Data2RR(sample, list, o);
        EXPECT_FALSE(r.Error);
        return beatLines(list);
    }
};

} // namespace

// The zero line adds a constant to every sample; the band-pass removes it from the first sample on,
// so the beats stay where they are at the zero line 0.
TEST_F(ExampleEdf, WithTheFilterTheZeroLineKeepsTheBeats) {
    open({false, 0});
    std::vector<int16_t> raw;
    TSampleTrailer trailer;
    ASSERT_FALSE(ReadSampleFile(WorkFile(kSampleFile), raw, trailer));
    ASSERT_TRUE(trailer.Present);
    const std::vector<std::string> before = zeroStartBeats(raw, trailer.Rate);

    open({true, 0});
    const std::vector<std::string> atZero = beatLines(BeatListFileName);
    EXPECT_GT(atZero.size(), 2000u);
    EXPECT_EQ(atZero, before); // a recording that starts near its zero line keeps every beat

    for (int zero : {-50, 50}) {
        SCOPED_TRACE(zero);
        const std::size_t messages = ui.messages.size();
        open({true, zero});
        const std::vector<std::string> moved = beatLines(BeatListFileName);
        const std::size_t same = matched(atZero, moved);
        std::cout << "[example] zero line " << zero << ": " << moved.size() << " beats, " << same << " of the "
                  << atZero.size() << " at 0\n";
        EXPECT_GE(double(same), 0.98 * double(atZero.size()));
        EXPECT_LE(double(moved.size()), 1.02 * double(atZero.size()));
        for (std::size_t i = messages; i < ui.messages.size(); ++i) ADD_FAILURE() << "message: " << ui.messages[i].text;
    }
}

// The example's third signal is its EDF+ annotation signal: the channel buttons pass it over, and a
// stored channel naming it is refused with a message and the first signal shown instead.
TEST_F(ExampleEdf, TheAnnotationSignalIsNoEcgChannel) {
    std::vector<QString> seen;
    open({true, 0, 0, 4}, &seen);
    ASSERT_EQ(seen.size(), 5u);
    for (const QString& label : seen) EXPECT_NE(label, "EDF Annotations");
    EXPECT_EQ(seen[0], seen[2]); // two signals to cycle through
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(Edf.EcgChannel, 1);

    Edf.EcgChannel = 3; // as a configuration file can hold it
    const std::size_t messages = ui.messages.size();
    seen.clear();
    open({true, 0}, &seen);
    ASSERT_GT(ui.messages.size(), messages);
    EXPECT_NE(ui.messages[messages].text.find("EDF Annotations"), std::string::npos) << ui.messages[messages].text;
    EXPECT_EQ(seen.at(0), "ECG");
    EXPECT_EQ(Edf.EcgChannel, 1);
    EXPECT_GT(beatLines(BeatListFileName).size(), 2000u);
}

// The advice after a run without beats names what the user can still change in the reader window.
TEST_F(ExampleEdf, TheNoBeatsAdviceFitsTheSettings) {
    struct Case {
        Choice choice;
        bool filterAdvised, zeroLineNamed, gainNamed;
    };
    const Case cases[] = {
        {{true, 0, 0.0001}, false, false, true},
        {{true, 30, 0.0001}, false, true, false},
        {{false, 0, 0.0001}, true, false, true},
        {{false, -30, 0.0001}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.choice.filter) + " " + std::to_string(c.choice.zeroLine));
        const std::size_t messages = ui.messages.size();
        open(c.choice);
        EXPECT_TRUE(beatLines(BeatListFileName).empty());
        ASSERT_EQ(ui.messages.size(), messages + 1);
        const std::string text = ui.messages.back().text;
        EXPECT_NE(text.find("No beats were found"), std::string::npos) << text;
        EXPECT_EQ(text.find("\"Filter*\"") != std::string::npos, c.filterAdvised) << text;
        EXPECT_EQ(text.find("\"Zero Line Offset (%):\"") != std::string::npos, c.zeroLineNamed) << text;
        EXPECT_EQ(text.find("\"Rescale:\"") != std::string::npos, c.gainNamed) << text;
    }
}
