// Every number the segment windows show belongs to the record open: a 95-minute record whose minutes
// 30-45 are equal beats, opened as a new user opens it (File > Open, Analyse > Results, Segmented
// Statistics, Poincare Analysis), shows the same values whether it is the first record or follows
// the bundled 24-hour example, in the results grid, its page and its export.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ShippedProgram.h"
#include "analysis/ProgramWindows.h"
#include "analysis/core/EdZoomDlg.h"
#include "analysis/core/Services.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/UpDown.h"
#include "analysis/core/tSegDlg.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/timedomain/Stat.h"
#include "analysis/timedomain/statgrph.h"
#include "analysis/timefreq/FFTSeq.h"
#include "analysis/timefreq/FFTres.h"
#include "analysis/timefreq/tSegFFTDlg.h"
#include "platform/chart/Chart.h"
#include "platform/chart/SpectrumViews.h"
#include "platform/registry/Registry.h"
#include "platform/report/Preview.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Report.h"
#include "platform/sys/PathText.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/TextGrid.h"
#include "shared/OptionControls.h"
#include "support/RealDialogs.h"
#include "support/ScriptedUi.h"
#include "support/Settle.h"
#include "support/LongIntervalReference.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace fs = std::filesystem;
namespace rep = platform::report;

namespace {

using testing_support::settle;
using Row = std::vector<std::string>;

// The record: beat 0 and then varied beats 760 + 9 (37 i mod 23) + 5 (i^2 mod 7) ms while the next
// one stays before 1800 s, 1000-ms beats until the time reaches 2702 s, varied beats again until
// 5710 s. Beat times add up in 32-bit floats, as the program loads them.
std::vector<int> recordIntervals() {
    auto varied = [](int i) { return 760 + (i * 37 % 23) * 9 + (i * i % 7) * 5; };
    std::vector<int> rr{varied(0)};
    float t = 0;
    auto add = [&](int v) {
        t = static_cast<float>(static_cast<double>(t) + v / 1000.0);
        rr.push_back(v);
    };
    int i = 1;
    while (static_cast<double>(t) + varied(i) / 1000.0 < 1800) add(varied(i++));
    while (t < 2702) add(1000);
    while (t < 5710) add(varied(i++));
    return rr;
}

// A record as the program writes an RRI file: the date and start time, then the running time and
// the interval of each beat in ms.
std::string recordText(const std::vector<int>& intervals) {
    std::string text = "1/1/00\t0:0:0\r\n";
    double elapsed = 0;
    char line[64];
    for (int rr : intervals) {
        elapsed += rr;
        std::snprintf(line, sizeof line, "%.2f\t%.2f\r\n", elapsed, double(rr));
        text += line;
    }
    return text;
}

std::string recordText() { return recordText(recordIntervals()); }

// Expected per segment (300 s, no overlap; 19 segments of the 95 minutes), from an independent
// numpy calculation of the same record (beat times accumulated in float32): a segment (s, s + 300]
// holds the beats after s up to the first at or after its end; mean and SD (n - 1) of their
// intervals; SD1 and SD2 the SD (n - 1) of (b - a)/sqrt 2 and (b + a)/sqrt 2 over the pairs of
// successive intervals from the segment's first beat up to the beat after its last; CSI = SD2/SD1,
// CVI = log10(16 SD1 SD2); not defined ("---") where SD1 or SD2 is 0. Columns: time (segment
// centre), Mean RRI, Std. Dev., SD1, SD2, CSI, CVI.
const std::vector<Row> kExpected = {
    {"0:02:30", "869.092", "60.002", "71.697", "45.465", "0.634", "4.717"},
    {"0:07:30", "869.107", "60.147", "71.881", "45.568", "0.634", "4.719"},
    {"0:12:30", "869.064", "60.089", "71.771", "45.568", "0.635", "4.719"},
    {"0:17:30", "869.064", "60.172", "71.898", "45.602", "0.634", "4.720"},
    {"0:22:30", "868.980", "60.156", "71.954", "45.489", "0.632", "4.719"},
    {"0:27:30", "869.393", "60.474", "71.820", "46.900", "0.653", "4.732"},
    {"0:32:30", "1000.000", "0.000", "0.000", "0.000", "---", "---"},
    {"0:37:30", "1000.000", "0.000", "0.000", "0.000", "---", "---"},
    {"0:42:30", "1000.000", "0.000", "0.000", "0.000", "---", "---"},
    {"0:47:30", "870.414", "61.241", "72.073", "47.530", "0.659", "4.739"},
    {"0:52:30", "869.101", "60.134", "71.732", "45.762", "0.638", "4.720"},
    {"0:57:30", "868.962", "60.082", "71.781", "45.759", "0.637", "4.721"},
    {"1:02:30", "868.977", "60.066", "71.818", "45.698", "0.636", "4.720"},
    {"1:07:30", "868.934", "60.140", "71.855", "45.844", "0.638", "4.722"},
    {"1:12:30", "868.648", "60.370", "72.037", "45.821", "0.636", "4.723"},
    {"1:17:30", "868.743", "60.304", "71.912", "45.552", "0.633", "4.719"},
    {"1:22:30", "868.699", "60.437", "72.032", "45.773", "0.635", "4.722"},
    {"1:27:30", "868.699", "60.270", "71.804", "45.574", "0.635", "4.719"},
    {"1:32:30", "868.850", "60.250", "71.912", "45.563", "0.634", "4.720"},
};
// The same calculation's summaries: SDANN (SD of the segment means), SDNN index (mean of the SDs)
// and SDASD (SD of the SDs); the means of SD1, SD2 over all 19 segments, of SD1/SD2 over the 16
// with SD2 above 0, and of CSI and CVI over the 16 segments that define them.
constexpr double kSDANN = 49.0615, kSDNNIndex = 50.7545, kSDASD = 22.5811;
constexpr double kSD1Mean = 60.5251, kSD2Mean = 38.6036, kRatioMean = 1.5681, kCSIMean = 0.6378,
                 kCVIMean = 4.7219;

// A 96-minute record whose beats stop for 12 minutes after minute 30 (a lead off): one interval of
// 720 s. The 300-s segments (1800, 2100] and (2100, 2400] each hold only the beat that ends it.
std::vector<int> gapIntervals() {
    std::vector<int> intervals;
    for (double elapsed = 0; elapsed < 96 * 60000.0;) {
        const int i = static_cast<int>(intervals.size());
        const int rr = elapsed >= 30 * 60000.0 && elapsed < 31 * 60000.0 ? 720000 : 800 + (i * 37 % 23) * 9;
        elapsed += rr;
        intervals.push_back(rr);
    }
    return intervals;
}

// Fields of a line split at `separator`; the trailing separator gives no field.
std::vector<std::string> fieldsOf(const std::string& line, char separator) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(separator, from)) != std::string::npos; from = at + 1)
        out.push_back(line.substr(from, at - from));
    if (from < line.size()) out.push_back(line.substr(from));
    return out;
}

// A record of `count` equal 800-ms beats as an RRI file (a paced record).
std::string equalBeatsText(int count) {
    std::string text = "1/1/00\t0:0:0\r\n";
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i * 800) + ".00\t800.00\r\n";
    return text;
}
// The export items of every analysis but the file information and the statistics.
const std::vector<std::string> kOnlyStatistics = {"hist", "scat", "czf", "lo", "ar", "fft"};
// The system file's line `key` set to value.
void setSystemValue(std::string& cfg, const std::string& key, const std::string& value) {
    const std::size_t at = cfg.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    const std::size_t end = cfg.find('\n', at + 1);
    cfg.replace(at + 1, end - at - 1, key + "=" + value);
}

// 7000 beats of 800 + 9 (37 i mod 23) ms, but beat 498 (line 500) is "0.00", 700 is 0, 2600 is -400,
// 4100 is "-0" and 6000 is -812.
std::string brokenRecordText() {
    const std::pair<int, const char*> bad[] = {{498, "0.00"}, {700, "0"}, {2600, "-400"}, {4100, "-0"}, {6000, "-812"}};
    std::string text = "1/1/00\t0:0:0\r\n";
    for (int i = 0; i < 7000; ++i) {
        std::string rr = std::to_string(800 + (i * 37 % 23) * 9);
        for (const auto& [beat, value] : bad)
            if (i == beat) rr = value;
        text += std::to_string(i) + "\t" + rr + "\r\n";
    }
    return text;
}
const std::string kBrokenRecordNotice =
    "Line 500 holds the RR interval \"0.00\", which is no positive number of milliseconds: it was read as 0 ms. "
    "4 more lines hold such an interval.\nStatistics and spectra of a selection that holds one are refused.";
// Beat 498 lies where beats 1..497 end: 446.848 s summed in 32-bit floats as the reader sums them
// (a short python script), 0:07:26 as the results grid writes h:m:s.
const std::string kBrokenRecordRefusal =
    "An RR interval of 0 ms or less lies in the selection: no statistics can be computed.\nThe first lies at 0:07:26.";

const std::string kEqualIntervalsNotice =
    "The RR intervals of the selection are all equal: CSI and CVI are not defined (shown as ---).";

// The columns shown: Mean RRI, Std. Dev., SD1, SD2, CSI, CVI.
const std::vector<std::string> kColumns = {"t1", "t5", "p1", "p2", "p6", "p7"};
// For the record with a pause: Mean RRI, Std. Dev., RMSSD, LF Power (ms*ms), LF/HF.
const std::vector<std::string> kPauseColumns = {"t1", "t5", "t7", "t18", "t31"};
const std::string kNone = "---";
// Per 300-s segment of gapIntervals(), from an independent numpy calculation (beat times summed in
// float32; a segment (s, s + 300] holds the beats after s up to the first at or after its end; SD
// with n - 1; RMSSD over the differences of its beats to their predecessors, divided by n - 1):
// time, Mean RRI, Std. Dev., RMSSD. The segments holding one beat have no values.
const std::vector<Row> kPauseExpected = {
    {"0:02:30", "898.838", "59.638", "101.218"},        {"0:07:30", "899.134", "59.811", "101.164"},
    {"0:12:30", "899.107", "59.752", "101.302"},        {"0:17:30", "899.243", "59.868", "101.218"},
    {"0:22:30", "899.107", "59.752", "101.302"},        {"0:27:30", "3045.812", "39288.717", "39346.109"},
    {"0:32:30", kNone, kNone, kNone},                   {"0:37:30", kNone, kNone, kNone},
    {"0:42:30", "4459.619", "50595.755", "71726.129"}, {"0:47:30", "898.758", "59.762", "101.164"},
    {"0:52:30", "899.539", "59.807", "101.218"},        {"0:57:30", "898.758", "59.762", "101.164"},
    {"1:02:30", "899.349", "59.818", "101.164"},        {"1:07:30", "898.704", "59.843", "101.218"},
    {"1:12:30", "899.349", "59.818", "101.164"},        {"1:17:30", "898.704", "59.753", "101.164"},
    {"1:22:30", "899.108", "59.744", "101.080"},        {"1:27:30", "898.704", "59.753", "101.164"},
    {"1:32:30", "899.296", "59.753", "101.164"},
};
const std::string kPauseNotice =
    "The time segment at 0:32:30 and 1 more hold fewer than 2 beats (a pause in the recording): their values are "
    "not defined (shown as ---), nor are SDANN, SDNN Index and SDASD, which need every segment.";

// The first number in a text ("   49.062 ms" -> 49.062); NaN when there is none.
double numberIn(const std::string& text) {
    const std::size_t at = text.find_first_of("-0123456789");
    if (at == std::string::npos) return std::nan("");
    char* end = nullptr;
    const double v = std::strtod(text.c_str() + at, &end);
    return end == text.c_str() + at ? std::nan("") : v;
}

// A value as a window shows it, with the decimals it chose, against the expected value (given to
// four decimals): they agree to half a unit of the last decimal shown.
void expectShown(const std::string& text, double expected, const std::string& what) {
    const std::size_t dot = text.find('.');
    std::size_t decimals = 0;
    if (dot != std::string::npos)
        while (dot + 1 + decimals < text.size() && std::isdigit(static_cast<unsigned char>(text[dot + 1 + decimals])))
            ++decimals;
    EXPECT_NEAR(numberIn(text), expected, 0.5 * std::pow(10.0, -double(decimals)) + 5e-5 + 1e-9) << what << ": " << text;
}

// Each named label of `w` shows its value.
void expectLabels(const QWidget* w, std::span<const std::pair<const char*, double>> values) {
    for (const auto& [name, value] : values) {
        const auto* l = w->findChild<QLabel*>(name);
        ASSERT_NE(l, nullptr) << name;
        expectShown(l->text().toStdString(), value, name);
    }
}
void expectLabels(const QWidget* w, std::initializer_list<std::pair<const char*, double>> values) {
    expectLabels(w, std::span(values.begin(), values.size()));
}

// The preview window as far as this test needs it: the report it was given.
struct KeepReport : rep::PreviewInterface {
    std::vector<rep::Report> shown;
    QWidget* show(rep::PrintEngine&) override { return nullptr; }
    void showModal(rep::PrintEngine& engine) override {
        shown.push_back(static_cast<rep::ReportPrintEngine&>(engine).report());
    }
};

// What the results window showed of a record.
struct Shown {
    std::vector<Row> grid, page, exported;
    std::vector<std::string> settings; // the settings grid's third and fourth columns
    std::vector<testing_support::ShownMessage> messages;
};

class RecordValues : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::InstallShippedProgram(prog.path(), reg.path());
        RegisterProgramWindows();
        main = std::make_unique<TMainForm>();
        CreateStartupDialogs(main.get());
        main->resize(1280, 800);
        main->show();
        settle();
        testing_support::writeFile(record, recordText());
    }
    void TearDown() override {
        rep::setPreviewInterface(nullptr);
        main.reset();
        ForgetStartupDialogs();
        platform::registry::setRoot({});
    }
    // The program started anew in `edition` (its option files under that edition's names), after
    // `edit` changed the shipped system file.
    void restart(char edition, const std::function<void(std::string&)>& edit) {
        main.reset();
        ForgetStartupDialogs();
        ResetProgramData();
        const std::string cfg = prog.file("ZIVUdezar.cfg");
        std::string text = testing_support::readFile(cfg);
        edit(text);
        testing_support::writeFile(cfg, text);
        EditionLetter = edition;
        if (edition == 'a') {
            platform::registry::writeString("\\Software\\Velantrix\\Vexa", "ProgramDir", prog.path() + "/");
            for (const auto& [from, to] : {std::pair{"adcust.cfg", "custom.cfg"},
                                           {"adstand.cfg", "standard.cfg"},
                                           {"adpres.cfg", "presenta.cfg"},
                                           {"adcomm.cfg", "common.cfg"}})
                if (!fs::exists(prog.file(to))) fs::copy_file(prog.file(from), prog.file(to));
        }
        main = std::make_unique<TMainForm>();
        CreateStartupDialogs(main.get());
        main->resize(1280, 800);
        main->show();
        settle();
    }
    // The long-term edition started anew with the results export at exit on, into `results`, with
    // 300-s segments without overlap (whatever an earlier run stored) and the items of the analyses
    // `unselected` cleared.
    void restartExportingAtExit(const std::string& results, const std::vector<std::string>& unselected = {}) {
        restart('b', [&](std::string& cfg) {
            setSystemValue(cfg, "tsegment", "300");
            setSystemValue(cfg, "ol", "50");
            setSystemValue(cfg, "overlap", "0");
            setSystemValue(cfg, "where", results);
            setSystemValue(cfg, "export", "1");
            setSystemValue(cfg, "onexit", "1");
            for (const std::string& key : unselected) setSystemValue(cfg, key, std::string(30, '0'));
        });
        ASSERT_TRUE(ExportEnabled && ExportOnExit);
    }
    // File > Exit, "Do you wish to exit?" and the question before a new results file answered Yes:
    // the row written, as the value under a label.
    std::function<std::string(const std::string&)> exitAndReadRow(const std::string& file) {
        ui.messages.clear();
        ui.answers = {platform::ui::Yes, platform::ui::Yes};
        main->action("Exit1")->trigger();
        settle();
        // A recomputation may tell of values not defined in between.
        EXPECT_GE(ui.texts().size(), 2u);
        if (!ui.texts().empty()) {
            EXPECT_EQ(ui.texts().back(), "Do you want to save the results to a NEW file:\r\n\r\n" + file);
        }
        const std::string text = testing_support::readFile(file);
        const std::size_t end = text.find("\r\n");
        const char separator = CsvSeparator.empty() ? ',' : CsvSeparator[0];
        const std::vector<std::string> labels = fieldsOf(text.substr(0, end), separator);
        const std::vector<std::string> data =
            end == std::string::npos ? std::vector<std::string>() : fieldsOf(text.substr(end + 2), separator);
        EXPECT_EQ(labels.size(), data.size()) << text;
        return [=](const std::string& label) {
            for (std::size_t i = 0; i < labels.size() && i < data.size(); ++i)
                if (labels[i] == label) return data[i];
            ADD_FAILURE() << "no column " << label << " in " << text;
            return std::string();
        };
    }
    // `command` alone in the main window: the windows before closed, no message left from them.
    void runAlone(const char* command) {
        main->mdiArea()->closeAllSubWindows();
        settle();
        ui.messages.clear();
        main->action(command)->trigger();
        settle();
    }
    // File > Open of path; the load shows `notices` and no other message.
    void open(const std::string& path, const std::vector<std::string>& notices = {}) {
        main->mdiArea()->closeAllSubWindows();
        settle();
        ui.messages.clear();
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        settle();
        ASSERT_EQ(RriFileName, path) << (ui.messages.empty() ? std::string() : ui.lastText());
        EXPECT_EQ(ui.texts(), notices);
        ui.messages.clear();
    }
    // File > Open of a record of these intervals written as `name`.RRI: the tachogram's drawn series,
    // or null (with a failure) when the record was not loaded whole.
    const platform::chart::Series* openDrawn(const std::string& name, const std::vector<int>& rr) {
        const std::string path = prog.file(name + ".RRI");
        testing_support::writeFile(path, recordText(rr));
        open(path);
        if (RriFileName != path || Beats().BeatCount != static_cast<int32_t>(rr.size()) - 1) {
            ADD_FAILURE() << Beats().BeatCount << " beats loaded";
            return nullptr;
        }
        return main->chart()->findSeries("Series1");
    }
    template <class W> W* shown() {
        for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(s->widget())) return w;
        return nullptr;
    }
    // Analyse > Results with the columns ticked, then its page (File > Print Preview) and its export
    // (Save As, text).
    Shown results(const std::string& exportName, const std::vector<std::string>& columns = kColumns) {
        Shown out;
        main->action("Results1")->trigger();
        settle();
        out.messages = ui.messages;
        auto* w = shown<TFFTresForm>();
        if (!w) {
            ADD_FAILURE() << "no results window";
            return out;
        }
        for (const TResultsBox& box : ResultsBoxes()) {
            auto* b = w->findChild<QCheckBox*>(box.name);
            const bool want = std::find(columns.begin(), columns.end(), std::string(box.name)) != columns.end();
            if (b && b->isEnabled() && b->isChecked() != want) b->click();
        }
        settle();
        const auto* grid = w->findChild<platform::ui::TextGrid*>("SGrid1");
        const auto* settings = w->findChild<platform::ui::TextGrid*>("SGrid2");
        for (int r = 2; r < grid->rowCount(); ++r) {
            Row row;
            for (int c = 0; c < grid->colCount(); ++c) row.push_back(grid->cell(c, r));
            out.grid.push_back(row);
        }
        for (int r = 0; r < 8; ++r) out.settings.push_back(settings->cell(3, r));

        KeepReport preview;
        rep::setPreviewInterface(&preview);
        w->action("PrintPreview1")->trigger();
        rep::setPreviewInterface(nullptr);
        if (preview.shown.size() == 1) {
            rep::Report& page = preview.shown[0];
            for (const rep::Page& p : page.pages) {
                std::vector<const rep::Memo*> memos;
                for (std::size_t c = 1; c <= columns.size() + 1; ++c)
                    for (const auto& item : p.items)
                        if (const auto* m = std::get_if<rep::Memo>(&item); m && m->name == "QRMemo" + std::to_string(c))
                            memos.push_back(m);
                if (memos.size() != columns.size() + 1) continue;
                for (std::size_t r = 2; r < memos[0]->lines.size(); ++r) {
                    Row row;
                    for (const rep::Memo* m : memos) row.push_back(r < m->lines.size() ? m->lines[r] : "");
                    out.page.push_back(row);
                }
            }
        } else {
            ADD_FAILURE() << "no page previewed";
        }

        const std::string file = prog.file(exportName);
        ui.saveChoices = {platform::ui::FileChoice{file, 1}};
        w->button("SbSaveAs")->click();
        settle();
        const std::string text = testing_support::readFile(file);
        for (std::size_t at = 0, next; at < text.size(); at = next + 2) {
            next = text.find("\r\n", at);
            if (next == std::string::npos) break;
            Row row;
            const std::string line = text.substr(at, next - at);
            for (std::size_t f = 0, tab; (tab = line.find('\t', f)) != std::string::npos; f = tab + 1)
                row.push_back(line.substr(f, tab - f));
            out.exported.push_back(row);
        }
        return out;
    }

    // Graph > Set Time Segments through the real long-term dialog, played with the keyboard and the
    // mouse: the length typed, overlapping ticked or not with its control at `position` (100 - the
    // step in %), OK.
    void setTimeSegments(const char* length, bool overlap, int position) {
        bool played = false;
        ui.dialogHandlers.push_back([&](QDialog& d) {
            testing_support::playNextDialog([&](QDialog& shownDialog) {
                auto& t = static_cast<TtSegFFTDlgForm&>(shownDialog);
                t.tSegEdit->selectAll();
                QTest::keyClicks(t.tSegEdit, length);
                if (t.CheckOL->isChecked() != overlap) QTest::mouseClick(t.CheckOL, Qt::LeftButton);
                if (overlap) t.UpDown2->setPosition(position);
                QTest::mouseClick(t.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
                played = true;
            });
            return d.exec();
        });
        main->action("SetTimeSegments1")->trigger();
        settle();
        EXPECT_TRUE(played);
    }

    testing_support::TempDir reg, prog;
    testing_support::ScriptedUi ui;
    std::unique_ptr<TMainForm> main;
    const std::string record = prog.file("flat_stretch.RRI");
};

void expectRecordValues(const Shown& s, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(s.grid, kExpected);
    EXPECT_EQ(s.page, kExpected);
    ASSERT_GE(s.exported.size(), 2u);
    EXPECT_EQ(std::vector<Row>(s.exported.begin() + 2, s.exported.end()), kExpected);
    // One notice, naming the first segment whose CSI and CVI are not defined.
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_NE(s.messages[0].text.find("segment at 0:32:30 and in 2 more"), std::string::npos) << s.messages[0].text;
    EXPECT_NE(s.messages[0].text.find("CSI and CVI are not defined"), std::string::npos) << s.messages[0].text;
    // SDANN, SDNN index, SDASD, SD1 mean, SD2 mean, SD1/SD2 mean, CSI mean, CVI mean.
    const double summary[8] = {kSDANN, kSDNNIndex, kSDASD, kSD1Mean, kSD2Mean, kRatioMean, kCSIMean, kCVIMean};
    ASSERT_EQ(s.settings.size(), 8u);
    for (int r = 0; r < 8; ++r) expectShown(s.settings[r], summary[r], "settings row " + std::to_string(r));
}

} // namespace

TEST_F(RecordValues, SegmentValuesBelongToTheOpenRecordWhateverWasOpenBefore) {
    open(record);
    ASSERT_EQ(LongTerm, 1);
    ASSERT_EQ(SegmentLength, 300);
    ASSERT_EQ(SegmentStep, 100);
    ASSERT_TRUE(TimeAxisHMS);
    const Shown first = results("first.txt");
    expectRecordValues(first, "opened first");

    // The 24-hour example, then the record again.
    open(prog.file("RRIsamples/RRI-L_Velantrix_example.RRI"));
    const Shown example = results("example.txt");
    ASSERT_GT(example.grid.size(), 250u);
    ui.messages.clear();
    open(record);
    const Shown after = results("after.txt");
    expectRecordValues(after, "opened after the example");
    EXPECT_EQ(after.settings, first.settings);

    // Segmented Statistics: the summaries of this record.
    runAlone("LTSegmented1");
    ASSERT_FALSE(main->mdiArea()->subWindowList().isEmpty());
    QWidget* seg = main->mdiArea()->subWindowList().back()->widget();
    const std::pair<const char*, double> fields[] = {
        {"SegmentsValue", 19}, {"SDANNValue", kSDANN}, {"SDNNIndexValue", kSDNNIndex}, {"SDASDValue", kSDASD}};
    expectLabels(seg, fields);

    // Poincare Analysis: the means over the segments, CSI and CVI over those that define them, and
    // the CSI and CVI lines without the three equal segments.
    runAlone("PC1");
    auto* pc = shown<TFFTseqForm>();
    ASSERT_NE(pc, nullptr) << (ui.messages.empty() ? std::string() : ui.lastText());
    const std::pair<const char*, double> labels[] = {{"LabelSD1m", kSD1Mean},     {"LabelSD2m", kSD2Mean},
                                                     {"LabelSD1SD2m", kRatioMean}, {"Labelcsim", kCSIMean},
                                                     {"Labelcvim", kCVIMean}};
    expectLabels(pc, labels);
    EXPECT_EQ(pc->ChartPc->findSeries("Series60")->count(), 19u);
    EXPECT_EQ(pc->ChartPc->findSeries("Series63")->count(), 16u);
    EXPECT_EQ(pc->ChartPc->findSeries("Series64")->count(), 16u);
}

// The notice of CSI and CVI not defined comes once for a record and selection, and only from the
// windows that show CSI and CVI: Segmented Statistics, with its NN thresholds chosen one after the
// other, says nothing of them; the results window says it once, and not again when opened again.
TEST_F(RecordValues, UndefinedIndicesNoticeComesOnceAndWhereTheyAreShown) {
    open(record);
    runAlone("LTSegmented1");
    ASSERT_FALSE(main->mdiArea()->subWindowList().isEmpty());
    auto* seg = qobject_cast<TSegStatForm*>(main->mdiArea()->subWindowList().back()->widget());
    ASSERT_NE(seg, nullptr);
    for (int i : {1, 0, 1}) {
        seg->RadioItems[i]->click();
        settle();
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();

    runAlone("Results1");
    ASSERT_NE(shown<TFFTresForm>(), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("CSI and CVI are not defined"), std::string::npos) << ui.messages[0].text;
    runAlone("Results1");
    ASSERT_NE(shown<TFFTresForm>(), nullptr);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
    // The Poincare view shows them too, for the same selection: nothing new to tell.
    runAlone("PC1");
    ASSERT_NE(shown<TFFTseqForm>(), nullptr);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
}

// A record of equal beats only (a paced record): its variance is 0, so lnHRV, and in every segment
// CSI and CVI, are not defined; everything else is computed, and nothing of the record before is
// left. By hand: 4510 beats of 800 ms end at 3608 s (an hour and a few beats, so the end of the
// twelfth segment does not fall on the last beat, whose time the program sums in 32-bit floats), so
// the 300-s segments without overlap are the twelve whole ones of the first hour (centres 0:02:30 ..
// 0:57:30); each holds only 800-ms beats:
// mean 800, SD 0, and Poincare points that all lie on (800, 800): SD1 = SD2 = 0, so CSI = SD2/SD1 and
// CVI = log10(16 SD1 SD2) are not defined, and so are the means of SD1/SD2, CSI and CVI; SDANN,
// SDNN index and SDASD are deviations and means of equal values: 0.
TEST_F(RecordValues, RecordOfEqualBeatsHasItsOwnStatisticsInEverySegment) {
    const std::string path = prog.file("paced.RRI");
    testing_support::writeFile(path, equalBeatsText(4510));
    std::vector<Row> expected;
    for (int k = 0; k < 12; ++k) {
        char centre[16];
        std::snprintf(centre, sizeof centre, "0:%02d:30", 5 * k + 2);
        expected.push_back({centre, "800.000", "0.000", "0.000", "0.000", "---", "---"});
    }
    for (const bool afterExample : {false, true}) {
        SCOPED_TRACE(afterExample ? "opened after the example" : "opened first");
        if (afterExample) {
            open(prog.file("RRIsamples/RRI-L_Velantrix_example.RRI"));
            ASSERT_GT(results("example.txt").grid.size(), 250u);
        }
        open(path);
        const Shown s = results(afterExample ? "after.txt" : "first.txt");
        EXPECT_EQ(s.grid, expected);
        EXPECT_EQ(s.page, expected);
        ASSERT_GE(s.exported.size(), 2u);
        EXPECT_EQ(std::vector<Row>(s.exported.begin() + 2, s.exported.end()), expected);
        // One notice in place of a refusal.
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_EQ(s.messages[0].kind, platform::ui::MsgKind::Information);
        EXPECT_EQ(s.messages[0].text, kEqualIntervalsNotice);
        // SDANN, SDNN index, SDASD, SD1 and SD2 means 0; SD1/SD2, CSI and CVI means not defined.
        ASSERT_EQ(s.settings.size(), 8u);
        for (int r = 0; r < 5; ++r)
            expectShown(s.settings[r], 0, "settings row " + std::to_string(r));
        for (int r = 5; r < 8; ++r)
            EXPECT_EQ(s.settings[r], "   ---") << "settings row " << r;
    }

    // Segmented Statistics: twelve segments, their deviations 0.
    runAlone("LTSegmented1");
    ASSERT_FALSE(main->mdiArea()->subWindowList().isEmpty());
    QWidget* seg = main->mdiArea()->subWindowList().back()->widget();
    const std::pair<const char*, double> fields[] = {
        {"SegmentsValue", 12}, {"SDANNValue", 0}, {"SDNNIndexValue", 0}, {"SDASDValue", 0}};
    expectLabels(seg, fields);

    // Poincare Analysis: SD1 and SD2 at 0 in every segment, no CSI or CVI point, their means not defined.
    runAlone("PC1");
    auto* pc = shown<TFFTseqForm>();
    ASSERT_NE(pc, nullptr) << (ui.messages.empty() ? std::string() : ui.lastText());
    expectLabels(pc, {{"LabelSD1m", 0}, {"LabelSD2m", 0}});
    for (const char* name : {"LabelSD1SD2m", "Labelcsim", "Labelcvim"})
        EXPECT_EQ(pc->findChild<QLabel*>(name)->text().toStdString(), "---") << name;
    EXPECT_EQ(pc->ChartPc->findSeries("Series60")->count(), 12u);
    EXPECT_EQ(pc->ChartPc->findSeries("Series63")->count(), 0u);
    EXPECT_EQ(pc->ChartPc->findSeries("Series64")->count(), 0u);
}

// Every command of the long-term Analyse menu on the paced record: each opens, draws and shows no
// error and no number that is not one ("nan", "inf") in its labels, grids or 3-D axis labels.
TEST_F(RecordValues, EveryLongTermCommandShowsARecordOfEqualBeatsWithoutGarbage) {
    const std::string path = prog.file("paced.RRI");
    testing_support::writeFile(path, equalBeatsText(4510));
    open(path);
    // A number that is not one, as printf or std::to_chars writes it: "nan" or "inf" as a word of
    // its own, in any case.
    auto garbage = [](std::string t) {
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        const auto letter = [&](std::size_t i) { return i < t.size() && std::isalpha(static_cast<unsigned char>(t[i])); };
        for (const char* w : {"nan", "inf"})
            for (std::size_t p = t.find(w); p != std::string::npos; p = t.find(w, p + 1))
                if ((p == 0 || !letter(p - 1)) && !letter(p + 3)) return true;
        return false;
    };
    for (const char* command : {"Tachogram1", "LTSegmented1", "PC1", "Waterfall1", "Surface1", "Contour1",
                                "Fmax1", "Power1", "StackedPower1", "LFHF1", "Group1", "Results1"}) {
        SCOPED_TRACE(command);
        runAlone(command);
        for (const auto& m : ui.messages) {
            EXPECT_NE(m.kind, platform::ui::MsgKind::Error) << m.text;
            if (m.kind == platform::ui::MsgKind::Information) {
                EXPECT_EQ(m.text, kEqualIntervalsNotice);
            }
        }
        // Every view draws; the pictures go to build/tests/look.
        main->grab().save(
            QString::fromStdString(testing_support::lookFile(std::string("paced_") + command + ".png")));
        QWidget* const root = main.get(); // the tachogram page and the windows over it
        for (const QLabel* l : root->findChildren<QLabel*>()) {
            if (!l->isVisible()) continue;
            EXPECT_FALSE(garbage(l->text().toStdString()))
                << l->objectName().toStdString() << ": " << l->text().toStdString();
        }
        for (const auto* g : root->findChildren<platform::ui::TextGrid*>())
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->colCount(); ++c)
                    EXPECT_FALSE(garbage(g->cell(c, r)))
                        << g->objectName().toStdString() << " " << c << "," << r << ": " << g->cell(c, r);
        // Charts: finite axis ranges and values at every visible point.
        for (const auto* c : root->findChildren<platform::chart::Chart*>()) {
            if (!c->isVisible()) continue;
            for (const platform::chart::Axis* a : {&c->leftAxis(), &c->bottomAxis(), &c->rightAxis()}) {
                EXPECT_TRUE(std::isfinite(a->minimum()) && std::isfinite(a->maximum()))
                    << c->objectName().toStdString() << ": " << a->minimum() << " .. " << a->maximum();
                EXPECT_FALSE(garbage(a->labelText(a->minimum()) + a->labelText(a->maximum())));
            }
            for (std::size_t k = 0; k < c->seriesCount(); ++k) {
                const platform::chart::Series& s = c->series(k);
                if (!s.isVisible()) continue;
                for (std::size_t i = 0; i < s.count(); ++i)
                    if (!std::isfinite(s.y(i))) {
                        ADD_FAILURE() << c->objectName().toStdString() << " " << s.name() << " point " << i
                                      << ": " << s.y(i);
                        break;
                    }
            }
        }
        // The 3-D views' axis labels as drawn.
        for (auto* v : root->findChildren<platform::chart::SpectrumView*>()) {
            if (!v->isVisible()) continue;
            const QRectF target(QPointF(0, 0), QSizeF(v->size()));
            std::vector<platform::chart::ViewLabel> labels;
            if (auto* w = qobject_cast<platform::chart::WaterfallView*>(v)) labels = w->layout(target).labels;
            if (auto* f = qobject_cast<platform::chart::SurfaceView*>(v)) labels = f->layout(target).labels;
            for (const auto& l : labels)
                EXPECT_FALSE(garbage(l.text)) << l.text;
        }
    }
}

// A record of 800 +- 3 ms: the value axis of the waterfall and the surface spans a few thousandths,
// and its labels must tell the ticks apart (three decimals read 0, 0, 0.001, ..). Pictures of both
// views go to build/tests/look.
TEST_F(RecordValues, ThreeDValueAxisLabelsStayDistinctOnASmallSpread) {
    std::string text = "1/1/00\t0:0:0\r\n";
    double elapsed = 0;
    for (int i = 0; i < 3000; ++i) {
        const int rr = 797 + (i * 5 + i * i) % 7; // 797 .. 803
        elapsed += rr;
        text += std::to_string(static_cast<long long>(elapsed)) + ".00\t" + std::to_string(rr) + ".00\r\n";
    }
    const std::string path = prog.file("small_spread.RRI");
    testing_support::writeFile(path, text);
    open(path);
    for (const char* command : {"Waterfall1", "Surface1"}) {
        SCOPED_TRACE(command);
        runAlone(command);
        auto* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << (ui.messages.empty() ? std::string() : ui.lastText());
        f->parentWidget()->showMaximized();
        settle();
        const bool waterfall = std::string(command) == "Waterfall1";
        platform::chart::SpectrumView* view = waterfall ? static_cast<platform::chart::SpectrumView*>(f->WaterfallChart)
                                                        : f->SurfaceChart;
        ASSERT_TRUE(view->isVisible());
        const QRectF target(QPointF(0, 0), QSizeF(view->size()));
        const platform::chart::ViewLayout layout =
            waterfall ? f->WaterfallChart->layout(target) : f->SurfaceChart->layout(target);
        std::vector<std::string> values;
        for (const auto& l : layout.labels)
            if (l.axis == 1 && !l.title) values.push_back(l.text);
        const auto [lo, hi] = view->range(1);
        EXPECT_LT(hi - lo, 0.05) << "the spread this test is about";
        ASSERT_GE(values.size(), 3u);
        std::string all;
        for (const std::string& v : values) all += v + " ";
        std::vector<std::string> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << all;
        // Each label reads its tick: a step of the labels is a step of the values.
        for (std::size_t k = 1; k < values.size(); ++k)
            EXPECT_NE(numberIn(values[k]), numberIn(values[k - 1])) << all;
        main->grab().save(QString::fromStdString(
            testing_support::lookFile(waterfall ? "value_axis_waterfall.png" : "value_axis_surface.png")));
    }
}

// A record of equal 800-ms beats (75 bpm), opened first and after the 24-hour example: the
// tachogram's value axis is a range around the trace in RR and in HR, not the range of the record
// before nor the default one.
TEST_F(RecordValues, TachogramAxisOfAFlatRecordHoldsItsTrace) {
    const std::string path = prog.file("flat800.RRI");
    testing_support::writeFile(path, equalBeatsText(1500));
    for (const bool afterExample : {false, true}) {
        SCOPED_TRACE(afterExample ? "after the example" : "opened first");
        if (afterExample) open(prog.file("RRIsamples/RRI-L_Velantrix_example.RRI"));
        open(path);
        for (const std::string b : {"sbHR", "sbRR"}) {
            SCOPED_TRACE(b);
            main->button(QString::fromStdString(b))->click();
            settle();
            const double value = b == "sbHR" ? 75 : 800;
            const platform::chart::Axis& axis = main->chart()->leftAxis();
            EXPECT_LT(axis.minimum(), value);
            EXPECT_GT(axis.maximum(), value);
            EXPECT_LE(axis.maximum() - axis.minimum(), value / 2) << axis.minimum() << " .. " << axis.maximum();
        }
    }
}

// A 100-minute record holding intervals that are no positive number (text, a hex number, 0 and
// negative ones), which the reader keeps as beats. The load tells of them once, naming the first
// line; the statistics of the selection are then refused, naming the time of the first, and no
// window shows numbers made of that broken series: Results, the time-frequency presentations,
// Segmented Statistics and the spectra each give the refusal once and open nothing.
TEST_F(RecordValues, ARefusedSelectionOpensNoWindowOfNumbers) {
    const std::string path = prog.file("Zdeněk Holub 100 min.RRI");
    testing_support::writeFile(path, brokenRecordText());
    open(path, {kBrokenRecordNotice});
    ASSERT_EQ(Beats().BeatRR[498], 0.0f);
    ASSERT_EQ(Beats().BeatRR[2600], -400.0f);
    // The spectra of the short-term editions (FFT, autoregressive, CZF, Lomb) refuse as well.
    for (const char* command : {"Results1", "Waterfall1", "Power1", "LFHF1", "Group1", "PC1", "LTSegmented1", "FFT1",
                                "AR1", "CZF1", "Lomb1"}) {
        SCOPED_TRACE(command);
        runAlone(command);
        EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
        EXPECT_EQ(ui.messages[0].text, kBrokenRecordRefusal);
        EXPECT_TRUE(main->chart()->isVisible()) << "the tachogram stays";
    }
}

// The same record with the results export at exit on (the shipped selection: every item of every
// analysis): File > Exit gives the refusal with its time, and the question before the row names
// the statistics alone, the only analysis of that row this edition runs; No writes nothing.
TEST_F(RecordValues, ExportAtExitOfARefusedSelection) {
    const std::string results = prog.file("results.csv");
    restartExportingAtExit(results);
    const std::string path = prog.file("broken.RRI");
    testing_support::writeFile(path, brokenRecordText());
    open(path, {kBrokenRecordNotice});
    ui.answers = {platform::ui::Yes, platform::ui::Ok, platform::ui::No};
    main->action("Exit1")->trigger();
    settle();
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{
                              "Do you wish to exit?", kBrokenRecordRefusal,
                              "Statistics Analysis not performed.\r\n\r\nDo you wish to save incomplete results?"}));
    EXPECT_FALSE(fs::exists(results));
}

// The record whose beats stop for 12 minutes, Analyse > Results at 300 s: the two segments holding
// one beat show "---" in every column, spectra included (they would be made of the interpolation
// alone); every other segment shows its values, in the grid, the page and the saved text. The
// summaries that need every segment are not defined, and one notice says why.
TEST_F(RecordValues, APauseLeavesOnlyItsOwnSegmentsWithoutNumbers) {
    const std::string path = prog.file("gap.RRI");
    testing_support::writeFile(path, recordText(gapIntervals()));
    open(path);
    const Shown s = results("gap.txt", kPauseColumns);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].kind, platform::ui::MsgKind::Information);
    EXPECT_EQ(s.messages[0].text, kPauseNotice);
    ASSERT_EQ(s.exported.size(), 21u);
    const std::vector<Row> saved(s.exported.begin() + 2, s.exported.end());
    for (const auto* rows : {&s.grid, &s.page, &saved}) {
        ASSERT_EQ(rows->size(), kPauseExpected.size());
        for (std::size_t k = 0; k < rows->size(); ++k) {
            const Row& r = (*rows)[k];
            const Row& want = kPauseExpected[k];
            ASSERT_EQ(r.size(), 6u);
            EXPECT_EQ(Row(r.begin(), r.begin() + 4), want);
            // The spectra: a number where the segment has beats, none where it has not.
            for (std::size_t c = 4; c < 6; ++c)
                EXPECT_EQ(r[c] == kNone, want[1] == kNone) << want[0] << " column " << c << ": " << r[c];
        }
    }
    for (int r = 0; r < 8; ++r) EXPECT_EQ(s.settings[static_cast<std::size_t>(r)], "   ---") << "settings row " << r;
    auto* w = shown<TFFTresForm>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_pause_results.png"))));

    // The time-frequency window's Poincare view: no means over the segments, and points only for the
    // 17 segments that have values.
    runAlone("PC1");
    auto* pc = shown<TFFTseqForm>();
    ASSERT_NE(pc, nullptr) << (ui.messages.empty() ? std::string() : ui.lastText());
    for (const char* name : {"LabelSD1m", "LabelSD2m", "LabelSD1SD2m", "Labelcsim", "Labelcvim"})
        EXPECT_EQ(pc->findChild<QLabel*>(name)->text().toStdString(), "---") << name;
    for (const char* series : {"Series60", "Series61", "Series63", "Series64"})
        EXPECT_EQ(pc->ChartPc->findSeries(series)->count(), 17u) << series;
    settle();
    EXPECT_TRUE(pc->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_pause_poincare.png"))));

    // The Segmented Statistics graphs and their tests need every segment: refused, with the reason.
    runAlone("LTSegmented1");
    EXPECT_EQ(shown<TSegStatForm>(), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("A time segment holds fewer than 2 beats", 0), 0u) << ui.lastText();
}

// The time-frequency presentations of the record with a pause: the 17 segments with beats keep a
// point each, the two holding fewer than 2 beats (0:32:30 and 0:37:30, positions 7 and 8 of 19)
// have none, so each line steps over them (three segment spacings between its 6th and 7th point);
// the spectrum views keep 19 rows at their times, those two without a spectrum (no value in them).
TEST_F(RecordValues, TimeFrequencyPresentationsLeaveOutSegmentsWithoutBeats) {
    const std::string path = prog.file("gap.RRI");
    testing_support::writeFile(path, recordText(gapIntervals()));
    open(path);
    // The lines of each presentation, where its segment values are drawn.
    struct Case {
        const char* command;
        platform::chart::Chart* TFFTseqForm::*chart;
        std::vector<std::string> series;
    };
    const Case cases[] = {
        {"Power1", &TFFTseqForm::ChartPower,
         {"Series47", "Series9", "Series10", "Series11", "Series48", "Series12", "Series49", "Series19", "Series20",
          "Series21", "Series50"}},
        {"StackedPower1", &TFFTseqForm::ChartArea, {"Series13", "Series14", "Series15"}},
        {"LFHF1", &TFFTseqForm::ChartLFHF, {"Series16", "Series58", "Series59", "Series53", "Series54"}},
        {"Group1", &TFFTseqForm::ChartPower, {"Series9", "Series10", "Series11"}},
        {"Fmax1", nullptr, {"Series45", "Series5", "Series7", "Series8", "Series46"}},
    };
    auto expectSteppedOver = [](const std::vector<double>& x, const std::string& what) {
        ASSERT_EQ(x.size(), 17u) << what;
        const double d = x[1] - x[0];
        EXPECT_GT(d, 0) << what;
        for (std::size_t i = 1; i < x.size(); ++i)
            EXPECT_NEAR(x[i] - x[i - 1], i == 6 ? 3 * d : d, 1e-6 * d) << what << " point " << i;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        runAlone(c.command);
        auto* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << (ui.messages.empty() ? std::string() : ui.lastText());
        // The notice of the segments without beats, as the results window gives it, once for the record.
        const bool first = &c == &cases[0];
        ASSERT_EQ(ui.messages.size(), first ? 1u : 0u) << (ui.messages.empty() ? std::string() : ui.lastText());
        if (first) {
            EXPECT_EQ(ui.messages[0].text, kPauseNotice);
        }
        for (const std::string& name : c.series) {
            std::vector<double> x;
            if (c.chart) {
                const auto* line = (f->*c.chart)->findSeries(name);
                ASSERT_NE(line, nullptr) << name;
                for (std::size_t i = 0; i < line->count(); ++i) x.push_back(line->x(i));
            } else {
                const auto& lines = f->FSDmaxChart->lines;
                const auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.name == name; });
                ASSERT_NE(it, lines.end()) << name;
                x = it->across;
            }
            expectSteppedOver(x, name);
        }
        if (std::string(c.command) == "Power1") {
            f->parentWidget()->showMaximized();
            settle();
            EXPECT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_pause_power.png"))));
            // Save Data of the chart: a row per segment with values, each series' time beside its value.
            const std::string file = prog.file("pause power.txt");
            ui.saveChoices = {platform::ui::FileChoice{file, 1}};
            f->action("ExportData1")->trigger();
            settle();
            const std::string text = testing_support::readFile(file);
            std::vector<double> times;
            for (std::size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
                times.push_back(std::strtod(fieldsOf(text.substr(from, end - from), '\t').at(0).c_str(), nullptr));
            expectSteppedOver(times, "saved");
        }
    }
    for (const char* command : {"Waterfall1", "Surface1", "Contour1", "Fmax1"}) {
        SCOPED_TRACE(command);
        runAlone(command);
        auto* f = shown<TFFTseqForm>();
        ASSERT_NE(f, nullptr) << (ui.messages.empty() ? std::string() : ui.lastText());
        const std::string name(command);
        const platform::chart::SpectrumView* view = name == "Waterfall1" ? static_cast<platform::chart::SpectrumView*>(f->WaterfallChart)
                                                    : name == "Surface1" ? f->SurfaceChart
                                                    : name == "Contour1" ? static_cast<platform::chart::SpectrumView*>(f->ContourChart)
                                                                         : f->FSDmaxChart;
        if (name == "Waterfall1") {
            f->parentWidget()->showMaximized();
            settle();
            EXPECT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_pause_waterfall.png"))));
        }
        const platform::chart::SpectrumGrid& g = view->grid();
        ASSERT_EQ(g.rows, 19u);
        for (std::size_t r = 0; r < g.rows; ++r) {
            const auto row = std::span(g.values).subspan(r * g.cols, g.cols);
            const bool none = std::all_of(row.begin(), row.end(), [](double v) { return std::isnan(v); });
            const bool all = std::none_of(row.begin(), row.end(), [](double v) { return std::isnan(v); });
            EXPECT_TRUE(r != 6 && r != 7 ? all : none) << "row " << r;
            if (r > 0) {
                EXPECT_NEAR(g.y[r] - g.y[r - 1], g.y[1] - g.y[0], 1e-9) << "row " << r;
            }
        }
    }
}

// The record with a pause in an open time-frequency window: Set Time Segments (the real dialog) to
// a new length or overlap, then a command that computes the spectra again. They are computed for
// the segmentation now set, and so are the statistics that tell which segments hold fewer than 2
// beats: those get no point (the lines step over them) and no spectrum (a row without values,
// which Save Data writes as ---), and the notice names them once. An option set computes nothing:
// the window keeps the segments it shows, with theirs left out. Segments without beats, from a
// python script over the beat times summed in float32 (a segment (s, s + L] holds the beats after
// s up to the first at or after s + L): at 600 s the 4th of 9 (0:35:00); at 300 s with 50 %
// overlap the 13th to 15th of 37 (0:32:30 .. 0:37:30); at 300 s the 7th and 8th of 19.
TEST_F(RecordValues, AnOpenTimeFrequencyWindowRecomputesTheNewSegmentationWithoutItsEmptySegments) {
    const std::string path = prog.file("gap.RRI");
    testing_support::writeFile(path, recordText(gapIntervals()));
    const auto notice = [](const char* first, int more) {
        return "The time segment at " + std::string(first) +
               (more == 0 ? " holds fewer than 2 beats (a pause in the recording): its values are "
                          : " and " + std::to_string(more) +
                                " more hold fewer than 2 beats (a pause in the recording): their values are ") +
               "not defined (shown as ---), nor are SDANN, SDNN Index and SDASD, which need every segment.";
    };
    const auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    const auto units = [click](shared::TRadioGroup* g) {
        click(g->item(1)); // "normalized"
        settle();
        click(g->item(0)); // "absolute"
    };
    using Form = TFFTseqForm;
    struct Case {
        const char* name;
        const char* presentation;
        const char* series; // the line looked at; none for a spectrum view
        const char* length;
        bool overlap;
        std::function<void(Form&)> command;
        // What the window shows afterwards: segments, the first without beats (0-based), how many.
        std::size_t segments, firstEmpty, empty;
        std::string notice; // "" when nothing is computed again
    };
    const Case cases[] = {
        {"power, 600 s, units", "Power1", "Series10", "600", false, [&](Form& f) { units(f.RadioGroup1); }, 9, 3, 1,
         notice("0:35:00", 0)},
        {"power, 300 s at 50 %, smoothing", "Power1", "Series12", "300", true,
         [&](Form& f) { click(f.button("sbSmootPlot")); }, 37, 12, 3, notice("0:32:30", 2)},
        {"power, 600 s, band limits cancelled", "Power1", "Series9", "600", false,
         [&](Form& f) {
             ui.dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
             click(f.button("SpeedButton9"));
         },
         9, 3, 1, notice("0:35:00", 0)},
        {"spectral results, 600 s, window", "LFHF1", "Series53", "600", false,
         [](Form& f) { QTest::keyClick(f.combo("ComboBox1"), Qt::Key_Down); }, 9, 3, 1, notice("0:35:00", 0)},
        {"Poincare, 600 s, units", "PC1", "Series60", "600", false, [&](Form& f) { units(f.RadioGroup2); }, 9, 3, 1,
         notice("0:35:00", 0)},
        {"waterfall, 600 s, units", "Waterfall1", nullptr, "600", false, [&](Form& f) { units(f.RadioGroup1); }, 9, 3,
         1, notice("0:35:00", 0)},
        {"waterfall, 600 s, option set", "Waterfall1", nullptr, "600", false,
         [](Form& f) { f.action("Standard1")->trigger(); }, 19, 6, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->mdiArea()->closeAllSubWindows();
        settle();
        SegmentLength = 300, SegmentStep = 100, SegmentOverlapOn = false;
        open(path);
        runAlone(c.presentation);
        auto* f = shown<Form>();
        ASSERT_NE(f, nullptr) << ui.lastText();
        EXPECT_EQ(ui.texts(), std::vector<std::string>{kPauseNotice});
        ui.messages.clear();
        setTimeSegments(c.length, c.overlap, 50);
        ASSERT_EQ(SegmentLength, std::stoi(c.length));
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        c.command(*f);
        settle();
        EXPECT_EQ(ui.texts(), c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});

        if (c.series) {
            // One point per segment with beats; the line steps over the others.
            platform::chart::Chart* chart = c.presentation == std::string("Power1") ? f->ChartPower
                                                  : c.presentation == std::string("LFHF1") ? f->ChartLFHF
                                                                                           : f->ChartPc;
            const platform::chart::Series* line = chart->findSeries(c.series);
            ASSERT_NE(line, nullptr);
            ASSERT_EQ(line->count(), c.segments - c.empty);
            const double d = line->x(1) - line->x(0);
            for (std::size_t i = 1; i < line->count(); ++i)
                EXPECT_NEAR(line->x(i) - line->x(i - 1), i == c.firstEmpty ? double(c.empty + 1) * d : d, 1e-6 * d)
                    << "point " << i;
            continue;
        }
        // A row per segment; those without beats hold no value, and Save Data writes --- for them.
        const platform::chart::SpectrumGrid& g = f->WaterfallChart->grid();
        ASSERT_EQ(g.rows, c.segments);
        std::vector<double> emptyTimes;
        for (std::size_t r = 0; r < g.rows; ++r) {
            const bool empty = r >= c.firstEmpty && r < c.firstEmpty + c.empty;
            const auto row = std::span(g.values).subspan(r * g.cols, g.cols);
            EXPECT_EQ(std::count_if(row.begin(), row.end(), [](double v) { return std::isnan(v); }),
                      empty ? std::ptrdiff_t(g.cols) : 0)
                << "row " << r;
            if (empty) emptyTimes.push_back(g.y[r]);
        }
        const std::string file = prog.file(std::string(c.name) + ".txt");
        ui.saveChoices = {platform::ui::FileChoice{file, 1}};
        f->action("ExportData1")->trigger();
        settle();
        const std::string text = testing_support::readFile(file);
        std::size_t lines = 0, notDefined = 0;
        for (std::size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2, ++lines) {
            const std::vector<std::string> fields = fieldsOf(text.substr(from, end - from), '\t');
            ASSERT_EQ(fields.size(), 3u) << "line " << lines; // frequency, value, time
            const bool inEmpty = std::count(emptyTimes.begin(), emptyTimes.end(), std::strtod(fields[2].c_str(), nullptr));
            EXPECT_EQ(fields[1] == kNone, inEmpty) << "line " << lines << ": " << fields[1];
            notDefined += fields[1] == kNone;
        }
        EXPECT_EQ(lines, g.rows * g.cols);
        EXPECT_EQ(notDefined, c.empty * g.cols);
        // The printed page names the segments drawn: those of the last computation (300 s when
        // nothing was computed again), not merely those set.
        KeepReport preview;
        rep::setPreviewInterface(&preview);
        f->action("PrintPreview1")->trigger();
        rep::setPreviewInterface(nullptr);
        ASSERT_EQ(preview.shown.size(), 1u);
        const auto* values = preview.shown[0].find<rep::Memo>("QRMemo14");
        ASSERT_NE(values, nullptr);
        ASSERT_GE(values->lines.size(), 6u);
        EXPECT_EQ(values->lines[4], "   " + std::to_string(c.segments)); // No. of Segments
        EXPECT_EQ(values->lines[5], std::string("   ") + (c.notice.empty() ? "300" : c.length) + " s");
    }
}

// Analyse > Results at 300 s, Set Time Segments 600 s, then the Power presentation opened beside it
// (which computes the 600-s spectra and statistics): a column ticked in the results window afterwards
// still shows its own 19 segments with their LF power, not the Power window's 9, and their mean RR,
// whose 300-s values are no longer in memory, as not defined.
TEST_F(RecordValues, TheResultsWindowKeepsItsSpectraWhenAWindowBesideItComputesANewSegmentation) {
    open(record);
    const Shown before = results("before.txt", {"t1", "t18"});
    ASSERT_EQ(before.grid.size(), 19u);
    auto* w = shown<TFFTresForm>();
    ASSERT_NE(w, nullptr);
    setTimeSegments("600", false, 0);
    main->action("Power1")->trigger();
    settle();
    ASSERT_NE(shown<TFFTseqForm>(), nullptr) << ui.lastText();
    ASSERT_EQ(shown<TFFTresForm>(), w);
    for (int i = 0; i < 2 || !w->box("t1")->isChecked(); ++i) w->box("t1")->click();
    settle();
    std::vector<Row> after, want;
    for (int r = 2; r < w->SGrid1->rowCount(); ++r)
        after.push_back({w->SGrid1->cell(0, r), w->SGrid1->cell(1, r), w->SGrid1->cell(2, r)});
    for (const Row& r : before.grid) want.push_back({r.at(0), kNone, r.at(2)});
    EXPECT_EQ(after, want);
}

// The short-term edition: Statistics at 300 s, Set Time Segments 600 s, Statistics again: the
// Segmented Data grid shows the 600-s values (numpy, as above), not the 300-s ones beside "600 s".
TEST_F(RecordValues, StatisticsAfterANewSegmentLengthShowThatLength) {
    restart('a', [](std::string&) {});
    ASSERT_EQ(LongTerm, 0);
    open(record);
    const std::pair<const char*, std::vector<double>> runs[] = {{"300", {19, kSDANN, kSDNNIndex, kSDASD}},
                                                                {"600", {9, 45.8772, 55.5312, 21.7046}}};
    for (const auto& [length, values] : runs) {
        SCOPED_TRACE(length);
        ui.dialogHandlers.push_back([&](QDialog& d) {
            auto& t = static_cast<TtSegDlgForm&>(d);
            t.tsegEdit->setText(length);
            t.OKBtnClick();
            return t.result();
        });
        main->action("SetTimeSegments1")->trigger();
        settle();
        runAlone("Statistics1");
        auto* w = shown<TStatForm>();
        ASSERT_NE(w, nullptr) << ui.lastText();
        EXPECT_EQ(w->SGrid1->item(0, 1)->text().toStdString(), std::string("   ") + length + "  s");
        for (int r = 1; r <= 4; ++r)
            expectShown(w->SGrid1->item(r, 1)->text().toStdString(), values[static_cast<std::size_t>(r - 1)],
                        "row " + std::to_string(r));
    }
}

// Segmented Statistics and Poincare Analysis left open at 300 s, then Graph > Set Time Segments 600 s:
// each window's tables stay those of the 300-s segments, and what it shows of them keeps to that
// segmentation. The Segmented Statistics text and report give the 300-s length and each segment's
// centre (0:02:30 .. 1:32:30, as the results grid of kExpected); the Poincare window, asked for the
// power spectra of the 600-s segments, shows the Poincare values of those segments, not of the 300-s ones.
TEST_F(RecordValues, WindowsLeftOpenAfterANewSegmentationKeepToTheirTables) {
    open(record);
    ASSERT_EQ(SegmentLength, 300);
    main->action("LTSegmented1")->trigger();
    settle();
    main->action("PC1")->trigger();
    settle();
    auto* seg = shown<TSegStatForm>();
    auto* pc = shown<TFFTseqForm>();
    ASSERT_TRUE(seg && pc) << (ui.messages.empty() ? std::string() : ui.lastText());
    expectLabels(pc, {{"LabelSD1m", kSD1Mean}});
    setTimeSegments("600", false, 0);
    ASSERT_EQ(SegmentLength, 600) << ui.lastText();
    ui.messages.clear();

    const std::string file = prog.file("segmented.txt");
    ui.saveChoices = {platform::ui::FileChoice{file, 1}};
    seg->button("SbSaveAs")->click();
    settle();
    const std::string text = testing_support::readFile(file);
    EXPECT_NE(text.find("\r\n  Segment Length  = 300 s\r\n"), std::string::npos) << text;
    KeepReport preview;
    rep::setPreviewInterface(&preview);
    seg->action("PrintPreview1")->trigger();
    rep::setPreviewInterface(nullptr);
    ASSERT_EQ(preview.shown.size(), 1u);
    rep::Report& report = preview.shown[0];
    EXPECT_EQ(report.find<rep::Label>("QRSl")->text, "300");
    // The time column of the saved rows (below the headings), of the printed ones and of kExpected.
    std::vector<std::string> saved, printed, centres;
    std::istringstream rows(text.substr(std::min(text.find("\r\n No.    Time"), text.size())));
    for (std::string line, number, time; std::getline(rows, line);)
        if (std::istringstream(line) >> number >> time && std::isdigit(static_cast<unsigned char>(number[0])))
            saved.push_back(time);
    for (const std::string& cell : report.find<rep::Memo>("QRMemo2")->lines)
        printed.push_back(cell.substr(std::min(cell.find_first_not_of(' '), cell.size())));
    for (const Row& r : kExpected) centres.push_back(r[0]);
    EXPECT_EQ(saved, centres);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(std::vector<std::string>(printed.begin() + 1, printed.end()), centres); // the heading first

    pc->button("sbP")->click();
    settle();
    // The window computes the spectra of the 600-s segments, and with them the statistics of those
    // segments: the means of the 9 (numpy, as kSD1Mean; SD1/SD2, CSI and CVI over the 8 with SD1 and
    // SD2 above 0), SD1/SD2, CSI and CVI left out at the flat segment, which the notice names.
    expectLabels(pc, {{"LabelSD1m", 61.7016}, {"LabelSD2m", 46.4302}, {"LabelSD1SD2m", 1.4422},
                      {"Labelcsim", 0.7894}, {"Labelcvim", 4.7448}});
    for (const auto& [series, points] : {std::pair{"Series60", 9u}, {"Series61", 9u}, {"Series62", 8u},
                                         {"Series63", 8u}, {"Series64", 8u}})
        EXPECT_EQ(pc->ChartPc->findSeries(series)->count(), points) << series;
    EXPECT_NE(ui.lastText().find("time segment at 0:35:00"), std::string::npos) << ui.lastText();
}

// The Poincare window drawn at 300 s, Set Time Segments 600 s, then the Segmented Statistics window,
// which computes the statistics of the 600-s segments: the Poincare window redrawn by an option set
// (nothing computed again) still shows its 300-s spectra and beside them the Poincare values of the
// same 300-s segments (numpy, kSD1Mean...; 16 of the 19 segments define SD1/SD2, CSI and CVI), none
// of the 600-s statistics.
TEST_F(RecordValues, APoincareWindowRedrawnAfterANewSegmentationKeepsToItsSegments) {
    open(record);
    main->action("PC1")->trigger();
    settle();
    auto* pc = shown<TFFTseqForm>();
    ASSERT_NE(pc, nullptr) << ui.lastText();
    expectLabels(pc, {{"LabelSD1m", kSD1Mean}});
    setTimeSegments("600", false, 0);
    main->action("LTSegmented1")->trigger();
    settle();
    ASSERT_NE(shown<TSegStatForm>(), nullptr) << ui.lastText();
    ASSERT_TRUE(SegmentStatsCurrent());
    pc->action("Standard1")->trigger();
    settle();
    expectLabels(pc, {{"LabelSD1m", kSD1Mean}, {"LabelSD2m", kSD2Mean}, {"LabelSD1SD2m", kRatioMean},
                      {"Labelcsim", kCSIMean}, {"Labelcvim", kCVIMean}});
    for (const auto& [series, points] : {std::pair{"Series60", 19u}, {"Series61", 19u}, {"Series62", 16u},
                                         {"Series63", 16u}, {"Series64", 16u}})
        EXPECT_EQ(pc->ChartPc->findSeries(series)->count(), points) << series;
}

// The Power window drawn at 300 s with its strip's "Segments" ticked, Set Time Segments 600 s, then
// "Segments" ticked off and on, which computes nothing again: the strip above the power lines still
// marks the 300-s segments its spectra were cut at, every 300 s up to the record's end at 5710 s
// (19 marks). Switching the units computes the 600-s spectra, and the strip then marks every 600 s (9).
TEST_F(RecordValues, TheTimeFrequencyStripMarksTheSegmentsOfTheSpectraShown) {
    open(record);
    main->action("Power1")->trigger();
    settle();
    auto* f = shown<TFFTseqForm>();
    ASSERT_NE(f, nullptr) << ui.lastText();
    const platform::chart::Series& marks = *f->ChartRRI->findSeries("Series65");
    QCheckBox* segments = f->check("CheckBox70");
    const auto tick = [&] {
        QTest::mouseClick(segments, Qt::LeftButton);
        settle();
    };
    if (!segments->isChecked()) tick();
    EXPECT_EQ(marks.count(), 19u);
    setTimeSegments("600", false, 0);
    tick();
    tick();
    ASSERT_TRUE(segments->isChecked());
    EXPECT_EQ(marks.count(), 19u);
    QTest::mouseClick(f->RadioGroup1->item(1), Qt::LeftButton); // normalized units
    settle();
    EXPECT_EQ(marks.count(), 9u);
}

// File > Open of a record one of whose beat lines has no tab, as the others have: a line of its
// interval alone, or of a blank typed for the tab, reads that interval; where the interval is written
// as text that begins as a number, the file is refused naming the line, and the record shown stays.
TEST_F(RecordValues, LoadNoticeNamesTheTextOfALineWithoutASeparator) {
    const std::string noNumber = "\", which is no number: each beat line ends in its RR interval in ms.\n";
    const std::string kept = prog.file("kept.RRI");
    testing_support::writeFile(kept, equalBeatsText(50));
    for (const char* line : {"800.00", "4800.00 800.00", "4800.00\t800abc", "4800.00\t00:00:00.800"}) {
        SCOPED_TRACE(line);
        std::string text = equalBeatsText(100);
        const std::string seventh = "\r\n4800.00\t800.00\r\n"; // line 7, beat 6
        text.replace(text.find(seventh) + 2, seventh.size() - 4, line);
        const std::string path = prog.file("no tab.RRI");
        testing_support::writeFile(path, text);
        if (std::string(line).find_first_of("abc:") == std::string::npos) {
            open(path);
            EXPECT_EQ(Beats().BeatCount + 1, 100);
            EXPECT_EQ(Beats().BeatRR[6], 800.0f);
            continue;
        }
        open(kept);
        ui.openChoices = {platform::ui::FileChoice{path, 1}};
        main->action("Open1")->trigger();
        settle();
        const std::string field = std::string(line).substr(std::string(line).find_last_of(" \t") + 1);
        EXPECT_EQ(ui.texts(), std::vector<std::string>{"Line 7 holds the RR interval \"" + field + noNumber + path});
        EXPECT_EQ(RriFileName, kept);
        EXPECT_EQ(Beats().BeatCount + 1, 50);
        ui.messages.clear();
    }
}

// The gap record's spectra computed (Analyse > Results) and its segment statistics refused: Analyse >
// Segmented Statistics says why, as it does before any spectra, and opens no window; the segment
// spectra do not stand in for segment statistics that were not computed.
TEST_F(RecordValues, SegmentedStatisticsOfTheGapRecordOpenNoWindowAfterItsSpectra) {
    const std::string path = prog.file("gap.RRI");
    testing_support::writeFile(path, recordText(gapIntervals()));
    open(path);
    runAlone("Results1");
    ASSERT_NE(shown<TFFTresForm>(), nullptr);
    runAlone("LTSegmented1");
    EXPECT_EQ(shown<TSegStatForm>(), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::ui::MsgKind::Error);
    EXPECT_EQ(ui.messages[0].text.rfind("A time segment holds fewer than 2 beats", 0), 0u) << ui.messages[0].text;
}

// Spectra of the whole record (the Power presentation), then back on the tachogram Graph > Set Zoom to
// 0:10:00 - 0:18:20, 500 s, less than two 300-s segments: once the tachogram is drawn for that view
// the segment spectra of the whole record no longer count as computed (a window that reads them
// computes them anew), and Power asked for again is refused for the view's too few segments.
TEST_F(RecordValues, ATachogramViewShorterThanTwoSegmentsLeavesNoSegmentSpectra) {
    open(record);
    runAlone("Power1");
    auto* power = shown<TFFTseqForm>();
    ASSERT_NE(power, nullptr) << ui.lastText();
    ASSERT_TRUE(SegmentSpectraValid);
    QMetaObject::invokeMethod(power, "Timedomainplot1Click");
    settle();
    ui.dialogHandlers.push_back([](QDialog& d) {
        auto& z = static_cast<TEdZoomDlgForm&>(d);
        z.FromHour->setValue(0), z.FromMin->setValue(10), z.FromSec->setValue(0);
        z.ToHour->setValue(0), z.ToMin->setValue(18), z.ToSec->setValue(20);
        z.OKBtnClick();
        return z.result();
    });
    main->action("SetZoom1")->trigger();
    settle();
    ASSERT_EQ(SelEnd - SelStart, 500.0);
    // The tachogram as the screen shows it (drawn here, whether or not the screen has drawn it yet).
    (void)main->chart()->grab();
    EXPECT_FALSE(SegmentSpectraValid);
    runAlone("Power1");
    EXPECT_EQ(shown<TFFTseqForm>(), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Time segment is too large for the selected record!", 0), 0u)
        << ui.messages[0].text;
}

// The record with a pause, and the row the results export appends at exit: the summaries that need
// every segment are written as "---", never as 0.000; the segment length, a setting, stays a number.
TEST_F(RecordValues, ExportAtExitWritesSummariesOfAPauseAsNotDefined) {
    const std::string results = prog.file("Ergebnisse Jürgen.csv");
    restartExportingAtExit(results, kOnlyStatistics);
    const std::string path = prog.file("gap.RRI");
    testing_support::writeFile(path, recordText(gapIntervals()));
    open(path);
    runAlone("Results1");
    ASSERT_NE(shown<TFFTresForm>(), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kPauseNotice);

    const auto value = exitAndReadRow(results);
    EXPECT_EQ(value("File"), "gap.RRI");
    EXPECT_EQ(value("Seg. Len."), "300");
    for (const char* label : {"Seg. No.", "SDANN", "SDNN Ind.", "SDASD"}) EXPECT_EQ(value(label), "---") << label;
    // The statistics of the whole selection were computed and are written.
    EXPECT_NE(value("Mean"), "---");
    EXPECT_NE(value("Mean"), "0.00");
}

// Analyse > Results at 300 s, then Set Time Segments (the long-term dialog: a new length, or the same
// length with overlap), then File > Exit with the export on: the row's segment columns are those of
// the segmentation now set, as a fresh run gives them, never the 300-s values beside the new length.
// Expected: the numpy calculation of kExpected over the same record, SD and SDANN with n - 1.
TEST_F(RecordValues, ExportAfterANewSegmentationWritesThatSegmentation) {
    struct Case {
        const char* name;
        const char* length;
        bool overlap;
        int position; // of the overlap control: 100 - the step in %
        std::string segments;
        double sdann, sdnnIndex, sdasd;
    };
    const Case cases[] = {
        {"600 s", "600", false, 0, "9", 45.8772, 55.5312, 21.7046},
        // Starts every 150 s: 0 .. 5400 s.
        {"300 s with 50 % overlap", "300", true, 50, "37", 46.2347, 53.1079, 21.7013},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string results = prog.file(std::string(c.name) + ".csv");
        restartExportingAtExit(results, kOnlyStatistics);
        open(record);
        runAlone("Results1");
        ASSERT_NE(shown<TFFTresForm>(), nullptr);
        ui.messages.clear();
        setTimeSegments(c.length, c.overlap, c.position);
        EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
        // The results window still open keeps the 300-s segments it was made with, also when a
        // column is ticked afterwards.
        auto* w = shown<TFFTresForm>();
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 2 || !w->box("t1")->isChecked(); ++i) w->box("t1")->click();
        settle();
        ASSERT_EQ(w->SGrid1->rowCount(), 21);
        EXPECT_EQ(w->SGrid1->cell(0, 2), "0:02:30");
        EXPECT_EQ(w->SGrid1->cell(1, 2), kExpected[0][1]);

        const auto value = exitAndReadRow(results);
        EXPECT_EQ(value("Seg. Len."), c.length);
        EXPECT_EQ(value("Seg. No."), c.segments);
        expectShown(value("SDANN"), c.sdann, "SDANN");
        expectShown(value("SDNN Ind."), c.sdnnIndex, "SDNN index");
        expectShown(value("SDASD"), c.sdasd, "SDASD");
    }
}

// The short-term edition's Statistics window on the gap record: its Segmented Data grid, the page
// printed from it and its text export show or write no number for the segment summaries that are
// not defined ("---" in the grid, on the page and in the export's segmented lines).
TEST_F(RecordValues, StatisticsWindowShowsSegmentStatisticsNotComputedAsNotDefined) {
    restart('a', [](std::string&) {});
    ASSERT_EQ(LongTerm, 0);
    ASSERT_EQ(SegmentLength, 300);
    // A name with a letter Windows-1252 lacks: the page must print it as the file system names it.
    const std::string path = prog.file("Lücke Čas.RRI");
    testing_support::writeFile(path, recordText(gapIntervals()));
    open(path);
    runAlone("Statistics1");
    auto* w = shown<TStatForm>();
    ASSERT_NE(w, nullptr) << ui.lastText();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kPauseNotice);
    EXPECT_EQ(w->SGrid1->item(0, 1)->text().toStdString(), "   300  s");
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(w->SGrid1->item(r, c)->text().toStdString(), "   ---") << r << "," << c;
    // The whole selection's statistics are there.
    EXPECT_NE(w->SGrid2->item(4, 1)->text().toStdString().find("ms"), std::string::npos);

    KeepReport preview;
    rep::setPreviewInterface(&preview);
    w->action("PrintPreview1")->trigger();
    rep::setPreviewInterface(nullptr);
    ASSERT_EQ(preview.shown.size(), 1u);
    int memos = 0;
    for (const rep::Page& p : preview.shown[0].pages)
        for (const auto& item : p.items)
            if (const auto* m = std::get_if<rep::Memo>(&item); m && (m->name == "QRMemo8" || m->name == "QRMemo9")) {
                ++memos;
                ASSERT_EQ(m->lines.size(), 5u) << m->name;
                for (std::size_t r = 1; r <= 4; ++r) EXPECT_EQ(m->lines[r], "   ---") << m->name << " line " << r;
            } else if (m && m->name == "QRMemo11") { // the File Info grid's values
                ++memos;
                ASSERT_FALSE(m->lines.empty());
                EXPECT_EQ(platform::sys::plainText(m->lines[0]), "   Lücke Čas.RRI");
            }
    EXPECT_EQ(memos, 3);

    const std::string file = prog.file("Statistik Jürgen.txt");
    ui.saveChoices = {platform::ui::FileChoice{file, 1}};
    w->FileSaveAsItemClick();
    settle();
    // The segmented lines are written, their summaries as not defined (right-aligned in the 12 and
    // 15 characters of the numbers' fields), so the file does not end as for a selection too short
    // to be cut into segments.
    const std::string text = testing_support::readFile(file);
    const std::size_t pnn = text.find("  pNN");
    ASSERT_NE(pnn, std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find("\r\n", pnn) + 2),
              "  Segment Length   =          300 s\r\n"
              "  No. of Segments  =          ---\r\n"
              "  SDANN            =          ---            ---\r\n"
              "  SDNN Index       =          ---            ---\r\n"
              "  SDASD            =          ---            ---\r\n");
}

// A record with a long interval near its end, opened with File > Open: an hour of 1000-ms beats, one
// interval of 7,200,000 ms (2 h, which the reader takes) and 10 more beats, the last at 10810 s
// (3:00:10). By hand: the window that reaches the beat at 10800 s runs from 10780 to 10810 s and
// holds the 10 beats after it, so it is the last one and the samples run from 1.0 s to its last grid
// point, 10805.0 s: 21609 samples, so the tachogram ends at 21609 x 0.5 = 10804.5 s (3:00:04.5; it
// once ended at 1:03:44). Results covers the whole record: the 300-s segments without overlap that
// lie in 0 .. 10804.5 s are 36, centred at 0:02:30 .. 2:57:30.
TEST_F(RecordValues, ARecordIsShownToItsLastBeatAfterALongInterval) {
    std::vector<int> intervals(3601, 1000);
    intervals.push_back(7200000);
    intervals.insert(intervals.end(), 10, 1000);
    const std::string path = prog.file("Pause 2 h.RRI");
    testing_support::writeFile(path, recordText(intervals)); // beat 0 at 0 s, beat 1 at 1 s
    open(path);
    ASSERT_EQ(Beats().BeatCount, 3611);
    EXPECT_EQ(Beats().BeatTime[3611], 10810.0f);
    EXPECT_EQ(Resampled().ResampledCount, 21609);
    EXPECT_DOUBLE_EQ(RecordEnd, 10804.5);
    EXPECT_GE(main->chart()->bottomAxis().maximum(), AxisX(10804.5, RecordingStartTime, TimeAxisHMS) - 1e-9);
    settle();
    EXPECT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_pause_to_last_beat.png"))));

    const Shown s = results("pause.txt");
    EXPECT_EQ(s.grid.size(), 36u);
    if (!s.grid.empty()) {
        EXPECT_EQ(s.grid.front()[0], "0:02:30");
        EXPECT_EQ(s.grid.back()[0], "2:57:30");
    }
    EXPECT_EQ(s.exported.size(), 38u); // two heading lines
    if (!s.exported.empty()) {
        EXPECT_EQ(s.exported.back()[0], "2:57:30");
    }

    // 50 beats of an hour each are no heart's record (it once showed as 49 hours): File > Open
    // refuses it with its notice, and the record shown stays.
    const std::string hours = prog.file("50 h.RRI");
    testing_support::writeFile(hours, recordText(std::vector<int>(50, 3600000)));
    int notices = 0;
    ui.dialogHandlers = {[&](QDialog&) { return ++notices, int(QDialog::Accepted); }};
    ui.openChoices = {platform::ui::FileChoice{hours, 1}};
    main->action("Open1")->trigger();
    settle();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(RriFileName, path);
    EXPECT_EQ(Beats().BeatCount, 3611);
}

// The beats after a long interval stand at their own times in the tachogram, which draws the
// resampled series. File > Open of an hour of 1000-ms beats, one interval of 7,200,000 ms (beat at
// 3:00:00), then 120 beats swinging 800 .. 1200 ms (12 values repeated, 12 s each, the last at
// 3:02:00), alone or followed by an hour of 1000-ms beats. Sample i lies 1.0 + 0.5 i s into the
// record. scipy's natural spline through the 120 beats at the 237 grid points 10801.5 .. 10919.5 s
// is lowest 802.2, highest 1200.0, SD 140.75 ms (they were drawn flat at 882.4 ms, SD 0). Inside
// the interval (3610 .. 10799.5 s) nothing lies below 1022 ms, where the spline through the hour
// and the interval's end begins its rise: the 120 beats were drawn there, one every 20 s from 1:00 to 1:40.
TEST_F(RecordValues, BeatsAfterALongIntervalAreDrawnAtTheirTimes) {
    const int swing[] = {1100, 1173, 1200, 1173, 1100, 1000, 900, 827, 800, 827, 900, 1000};
    for (const int after : {0, 3600}) {
        SCOPED_TRACE(after == 0 ? "pause, 120 beats" : "pause, 120 beats, an hour");
        std::vector<int> intervals(3601, 1000);
        intervals.push_back(7200000);
        for (int i = 0; i < 120; ++i)
            intervals.push_back(swing[i % 12]);
        intervals.insert(intervals.end(), static_cast<size_t>(after), 1000);
        const std::string path = prog.file(after == 0 ? "Pause then swing.RRI" : "Pause in the middle.RRI");
        testing_support::writeFile(path, recordText(intervals));
        open(path);
        ASSERT_EQ(Beats().BeatCount, 3721 + after);
        const platform::chart::Series* drawn = main->chart()->findSeries("Series1");
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->count(), static_cast<size_t>(Resampled().ResampledCount));
        auto sampleAt = [](double t) { return static_cast<size_t>((t - 1.0) / 0.5); };
        ASSERT_GT(drawn->count(), sampleAt(10919.5));

        double lowest = 1e9, highest = 0, sum = 0, squares = 0;
        const size_t first = sampleAt(10801.5), last = sampleAt(10919.5);
        for (size_t i = first; i <= last; ++i) {
            const double y = drawn->y(i);
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            sum += y;
            squares += y * y;
        }
        const double n = static_cast<double>(last - first + 1), mean = sum / n;
        EXPECT_NEAR(lowest, 802.2, 3.0);
        EXPECT_NEAR(highest, 1200.0, 3.0);
        EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 140.75, 1.0);

        double inPause = 1e9;
        for (size_t i = sampleAt(3610.0); i <= sampleAt(10799.5); ++i)
            inPause = std::min(inPause, drawn->y(i));
        EXPECT_GE(inPause, 1021.0);

        if (after == 0) {
            // For the eye: 2:59:50 .. 3:02:10, 700 .. 1300 ms.
            main->chart()->bottomAxis().setRange(AxisX(10790, RecordingStartTime, TimeAxisHMS),
                                                 AxisX(10930, RecordingStartTime, TimeAxisHMS));
            main->chart()->leftAxis().setRange(700, 1300);
            settle();
            EXPECT_TRUE(
                main->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_beats_after_pause.png"))));
        }
    }
}

// One interval longer than a window gives one tachogram wherever it falls, and the beats after it
// stand at their own times however long the first interval is. File > Open of records of 800 +- 50 ms
// beats (fixed pseudo-random values): 300 .. 332 beats, a 31-s interval (its beat at every place in
// the windows), 100 beats; and a first interval of 2 h, then 100 beats. The drawn series is compared
// with scipy's natural spline through the beats up to the interval and through those after it
// (tests/analysis/core/long_interval_reference.py): within 5 ms + 1e-4 of the value. At some places
// the 31-s interval was drawn flat at 31000 ms, or rang to -1615 ms after it; the record after 2 h
// was drawn 25 s early. The cursor half a second after the interval's beat reads the drawn value.
TEST_F(RecordValues, ALongIntervalIsDrawnAlikeWhereverItFalls) {
    uint32_t seed = 2024;
    auto beat = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return 750 + static_cast<int>((seed >> 8) % 101);
    };
    struct Case {
        std::string name;
        std::vector<int> rr;
        int longBeat;
    };
    std::vector<Case> cases;
    for (int before = 300; before <= 332; before += 4) {
        Case c{std::to_string(before) + " beats, 31 s, 100 beats", {800}, before + 1};
        for (int i = 1; i <= before; ++i) c.rr.push_back(beat());
        c.rr.push_back(31000);
        for (int i = 0; i < 100; ++i) c.rr.push_back(beat());
        cases.push_back(c);
    }
    cases.push_back({"2 h, 100 beats", {800, 7200000}, 1});
    for (int i = 0; i < 100; ++i) cases.back().rr.push_back(beat());

    testing_support::TempDir dir;
    std::vector<testing_support::LongIntervalRecord> records;
    for (const auto& c : cases) records.push_back({c.longBeat, std::vector<double>(c.rr.begin(), c.rr.end())});
    const auto reference = testing_support::LongIntervalReference(records, dir.path());
    ASSERT_EQ(reference.size(), cases.size());

    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        const double first = reference[n].first;
        const std::vector<double>& want = reference[n].values;

        const platform::chart::Series* drawn = openDrawn(c.name, c.rr);
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->count(), static_cast<size_t>(Resampled().ResampledCount));
        // Sample i lies at (i + 1) x 0.5 s; the reference's first point is the first sample's.
        ASSERT_EQ(first, c.longBeat == 1 ? 0.5 : 1.0);
        ASSERT_LE(drawn->count(), want.size());
        ASSERT_GE(drawn->count() + 10, want.size()); // the last window's last 5 s, as in every record
        size_t off = 0, worst = 0;
        for (size_t i = 0; i < drawn->count(); ++i)
            if (std::fabs(drawn->y(i) - want[i]) > 5.0 + 1e-4 * std::fabs(want[i]) && off++ == 0) worst = i;
        EXPECT_EQ(off, 0u) << "first at " << first + 0.5 * static_cast<double>(worst) << " s: " << drawn->y(worst)
                           << " ms, scipy " << want[worst] << " ms";

        // The cursor half a second after the interval's beat (in the 2-h record, 10 s after it) reads
        // sample Trunc(t / 0.5) of the time t of the pixel it lands on: scipy's value there.
        const double t = Beats().BeatTime[c.longBeat] + (c.longBeat == 1 ? 10.0 : 0.5);
        const QPoint at = main->chart()->toPixel({AxisX(t, RecordingStartTime, TimeAxisHMS), 800}).toPoint();
        main->Chart1MouseMove(at);
        main->Chart1MouseMove(at);
        const double read = main->readout("CursorValue").toDouble();
        const double x = main->chart()->toValue(at).x();
        const double landed = (TimeAxisHMS ? x * 86400 : x) - RecordingStartTime * 86400;
        const size_t k = static_cast<size_t>(landed / 0.5);
        double nearest = 1e300;
        for (size_t j = k - 1; j <= k + 1; ++j)
            nearest = std::min(nearest, std::fabs(read - want[j]));
        EXPECT_LT(nearest, 5.0) << "RR=" << main->readout("CursorValue").toStdString() << " at " << t << " s";

        if (c.longBeat == 317) {
            // For the eye: the interval and the beats after it, 240 .. 320 s, 0 .. 32000 ms.
            main->chart()->bottomAxis().setRange(AxisX(240, RecordingStartTime, TimeAxisHMS),
                                                 AxisX(320, RecordingStartTime, TimeAxisHMS));
            main->chart()->leftAxis().setRange(0, 32000);
            settle();
            EXPECT_TRUE(main->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_31s_interval.png"))));
        }
    }
}

// The beat that ends a pause shorter than a window is drawn at its time. File > Open of the record
// of the report (beats of 800 ms up to 80 s, one interval of 28,000 ms ending at 108 s, 60 beats of 1000 ms,
// drawn at 1000 ms from 105.5 s on) and of pauses of 17, 22, 26 and 29.5 s starting 40, 44 .. 56 s
// into the record (beat 1 at 1.6 s, beats of 800 ms, the pause, 40 beats of 1000 ms). No drawn
// sample inside the pause is the 1000 ms of the beats after it, and the drawn series is
// scipy's natural spline through the beats of each window (resample_reference.py), the spline's rise
// inside the pause included: within a few 32-bit roundings of the record's largest value.
TEST_F(RecordValues, TheBeatThatEndsAPauseIsDrawnAtItsTime) {
    struct Case {
        std::string name;
        std::vector<int> rr;
        int pauseBeat;
    };
    std::vector<Case> cases;
    {
        std::vector<int> rr(101, 800);
        rr.push_back(28000);
        rr.insert(rr.end(), 60, 1000);
        cases.push_back({"80 s, 28 s, 60 s", rr, 101});
    }
    for (int pause : {17000, 22000, 26000, 29500})
        for (int start = 40; start < 60; start += 4) {
            std::vector<int> rr{800, 1600};
            rr.insert(rr.end(), static_cast<size_t>(48 + (start - 40) * 5 / 4), 800);
            rr.push_back(pause);
            cases.push_back({std::to_string(start) + " s, " + std::to_string(pause) + " ms", rr,
                             static_cast<int>(rr.size()) - 1});
            cases.back().rr.insert(cases.back().rr.end(), 40, 1000);
        }

    testing_support::TempDir dir;
    std::vector<std::vector<double>> records;
    for (const auto& c : cases)
        records.emplace_back(c.rr.begin(), c.rr.end());
    const auto reference = testing_support::WindowedSplineReference(records, dir.path());
    ASSERT_EQ(reference.size(), cases.size());

    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        const std::vector<double>& want = reference[n];
        const platform::chart::Series* drawn = openDrawn(c.name, c.rr);
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->count(), want.size());
        double largest = 0;
        for (double v : want)
            largest = std::max(largest, std::fabs(v));
        const double start = Beats().BeatTime[c.pauseBeat - 1], beat = Beats().BeatTime[c.pauseBeat];
        const double first = std::ceil(Beats().BeatTime[1] / 0.5) * 0.5; // the first sample's time
        size_t early = 0, off = 0, shown = want.size();
        for (size_t i = 0; i < drawn->count(); ++i) {
            const double t = first + 0.5 * static_cast<double>(i);
            const bool later = t > start && t < beat && drawn->y(i) == 1000.0;
            const bool apart = std::fabs(drawn->y(i) - want[i]) > 1e-4 + 1e-6 * largest;
            early += later;
            off += apart;
            if ((later || apart) && shown == want.size()) shown = i;
        }
        EXPECT_EQ(early, 0u) << "samples inside the pause (" << start << " .. " << beat
                             << " s) drawn at 1000 ms";
        EXPECT_EQ(off, 0u) << "samples off scipy";
        if (shown < want.size())
            ADD_FAILURE() << "first at " << first + 0.5 * static_cast<double>(shown)
                          << " s: " << drawn->y(shown) << " ms, scipy " << want[shown] << " ms";

        if (n == 0) {
            // For the eye: 75 .. 115 s, 0 .. 200,000 ms.
            main->chart()->bottomAxis().setRange(AxisX(75, RecordingStartTime, TimeAxisHMS),
                                                 AxisX(115, RecordingStartTime, TimeAxisHMS));
            main->chart()->leftAxis().setRange(0, 200000);
            settle();
            EXPECT_TRUE(
                main->grab().save(QString::fromStdString(testing_support::lookFile("tavrin_28s_pause.png"))));
        }
    }
}
