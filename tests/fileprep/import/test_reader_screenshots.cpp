// Reader windows with their previews drawn under the test display and saved to build/screenshots
// for a look: Data Translation RAW, Cardiax CSV, Poly5/TMS32, Custo med and the DSI Ponemah file
// information.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QApplication>
#include <QTest>

#include "ReaderTables.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/CSVFile.h"
#include "fileprep/import/CUSFile.h"
#include "fileprep/import/DSIFile.h"
#include "fileprep/import/DSIfi.h"
#include "fileprep/import/Poly5File.h"
#include "fileprep/import/RawFile.h"
#include "platform/chart/Chart.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

void save(QWidget& w, const char* name) {
    const std::string dir = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    w.resize(760, 520);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    const QPixmap p = w.grab();
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(p.save(QString::fromStdString(dir + "/" + name)));
}

// An ECG-like trace: a beat every 800 ms (Q, R, S, T) over a slow wave, in units of about 1.
double ecg(int k, int rate) {
    const double t = std::fmod(k / static_cast<double>(rate), 0.8);
    auto bump = [t](double at, double width, double height) {
        const double d = (t - at) / width;
        return height * std::exp(-d * d);
    };
    return bump(0.10, 0.008, -0.15) + bump(0.12, 0.010, 1.0) + bump(0.14, 0.008, -0.3) + bump(0.40, 0.05, 0.25) +
           0.1 * std::sin(2 * 3.14159265 * k / (4.0 * rate));
}

void putLe(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// 60,000 Custo med frames at 1000 Hz: electrode b carries the trace (lead I = b - a).
std::string custoRecording() {
    std::string s;
    for (int k = 0; k < 60000; ++k) {
        const auto b = static_cast<std::int32_t>(std::lround(1000 * ecg(k, 1000)));
        const std::int32_t v[9] = {0, b, 0, k % 7, b / 2, k % 7, k % 7, k % 7, k % 7};
        for (std::int32_t x : v) putLe(s, static_cast<std::uint32_t>(x), 4);
    }
    return s;
}

// RAW: a 16-byte header, 12,000 frames of 3 channels at 500 Hz, the trace in channel 2.
std::string rawRecording() {
    std::string s(16, '\0');
    for (int k = 0; k < 12000; ++k)
        for (int c = 0; c < 3; ++c)
            putLe(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(c == 1 ? std::lround(5000 * ecg(k, 500)) : 100 * (k % 9))), 2);
    return s;
}

// CSV: 5000 lines of 3 columns at 1000 Hz, the trace in column 2.
std::string csvRecording() {
    std::string s;
    for (int k = 0; k < 5000; ++k)
        s += std::to_string(k % 11) + ";" + std::to_string(std::lround(800 * ecg(k, 1000))) + ";" + std::to_string(-(k % 5)) + "\r\n";
    return s;
}

class ReaderShots : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramData();
        WorkDir = dir.path();
    }
    void copy(const std::string& fixture, const std::string& name) {
        SourceFileName = dir.file(name);
        testing_support::writeFile(SourceFileName, readertables::fixtureBytes(fixture));
    }
    testing_support::TempDir dir;
    testing_support::ScriptedUi ui;
};

} // namespace

TEST_F(ReaderShots, RawCsvPoly5CustoAndDsiInformation) {
    SourceFileName = dir.file("rec.RAW");
    testing_support::writeFile(SourceFileName, rawRecording());
    Raw = TFormatOptions{};
    Raw.Offset = 16;
    Raw.ChannelCount = 3;
    Raw.EcgChannel = 2;
    Raw.EcgGain = 0.5;
    TRawFileForm raw;
    raw.setEntries(Raw);
    save(raw, "pramo_reader_raw.png");
    EXPECT_EQ(raw.Chart1->findSeries("Series1")->count(), 10000u);

    SourceFileName = dir.file("rec.CSV");
    testing_support::writeFile(SourceFileName, csvRecording());
    Csv = TFormatOptions{};
    Csv.SamplingRate = 1000;
    Csv.EcgGain = 0.5;
    TCSVFileForm csv;
    csv.setChannel(2);
    save(csv, "pramo_reader_csv.png");
    EXPECT_EQ(csv.Chart1->findSeries("Series1")->count(), 2000u);

    copy("poly5_16.S00", "rec.S00");
    Poly5 = TFormatOptions{};
    TPoly5FileForm poly5;
    poly5.setChannel(2);
    save(poly5, "pramo_reader_poly5.png");

    SourceFileName = dir.file("rec.bin");
    testing_support::writeFile(SourceFileName, custoRecording());
    Custo = TFormatOptions{};
    Custo.EcgGain = 1;
    TCUSFileForm custo;
    custo.setChannel(1);
    save(custo, "pramo_reader_custo.png");

    copy("dsi_v1.bin", "rec.raw");
    Dsi = TFormatOptions{};
    TDSIFileForm dsi;
    dsi.setChannel(2);
    save(dsi, "pramo_reader_dsi.png");
    ui.dialogHandlers = {[&](QDialog& d) {
        save(d, "pramo_reader_dsi_info.png");
        d.hide();
        return int(QDialog::Accepted);
    }};
    dsi.ButtonFIClick();
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
}
