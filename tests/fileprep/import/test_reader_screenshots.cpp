// Reader windows with their previews drawn under the test display and saved to build/screenshots
// for a look: Data Translation RAW, Cardiax CSV, Poly5/TMS32, Custo med and the DSI Ponemah file
// information, VAGUS with its information and the Vitaport conversion dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ReaderTables.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/CsvWindow.h"
#include "fileprep/import/CustoWindow.h"
#include "fileprep/import/VagusWindow.h"
#include "fileprep/import/DsiWindow.h"
#include "fileprep/import/DsiInfoWindow.h"
#include "fileprep/import/Poly5Window.h"
#include "fileprep/import/RawWindow.h"
#include "fileprep/import/VitaportWindow.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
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
    TRawWindow raw;
    raw.setEntries(Raw);
    save(raw, "pramo_reader_raw.png");
    EXPECT_EQ(raw.Chart1->findSeries("Series1")->count(), 10000u);

    SourceFileName = dir.file("rec.CSV");
    testing_support::writeFile(SourceFileName, csvRecording());
    Csv = TFormatOptions{};
    Csv.SamplingRate = 1000;
    Csv.EcgGain = 0.5;
    TCsvWindow csv;
    csv.setChannel(2);
    save(csv, "pramo_reader_csv.png");
    EXPECT_EQ(csv.Chart1->findSeries("Series1")->count(), 2000u);

    copy("poly5_16.S00", "rec.S00");
    Poly5 = TFormatOptions{};
    TPoly5Window poly5;
    poly5.setChannel(2);
    save(poly5, "pramo_reader_poly5.png");

    SourceFileName = dir.file("rec.bin");
    testing_support::writeFile(SourceFileName, custoRecording());
    Custo = TFormatOptions{};
    Custo.EcgGain = 1;
    TCustoWindow custo;
    custo.setChannel(1);
    save(custo, "pramo_reader_custo.png");

    copy("dsi_v1.bin", "rec.raw");
    Dsi = TFormatOptions{};
    TDsiWindow dsi;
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

namespace {

// VAGUS: two channels at 256 Hz, the trace in channel 1, a battery of two tests.
std::string vagusRecording() {
    std::string s(629, '\0');
    s.replace(1, 8, "VAGMS210");
    s.replace(18, 8, "Doe|Jane");
    s[114] = 2;
    s.replace(123, 16, "Standard battery");
    s[173] = 2;
    s[177] = 100;
    s[181] = 110;
    const std::uint32_t lengths[] = {300 * 2 * 256, 420 * 2 * 256};
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t b = 0; b < 4; ++b) s[241 + 4 * i + b] = static_cast<char>(lengths[i] >> (8 * b) & 0xFF);
    s.replace(320, 3, "ECG");
    s.replace(359, 4, "Resp");
    for (int k = 0; k < 6000; ++k) {
        putLe(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(1500 * ecg(k, 256)))), 2);
        putLe(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(300 * std::sin(k / 200.0)))), 2);
    }
    return s;
}

// Vitaport, 12-bit layout at 512 Hz: the trace around the zero level 2048.
std::string vitaportRecording() {
    std::string s;
    for (int k = 0; k < 8000; ++k) {
        const auto u = static_cast<std::uint16_t>(2048 + std::lround(1200 * ecg(k, 512)));
        s += static_cast<char>(u >> 8);
        s += static_cast<char>(u & 0xFF);
    }
    return s;
}

} // namespace

TEST_F(ReaderShots, VagusWithItsInformationAndTheVitaportConversionDialog) {
    SourceFileName = dir.file("rec.CVA");
    testing_support::writeFile(SourceFileName, vagusRecording());
    Cva = TFormatOptions{};
    TVagusWindow cva;
    cva.setChannel(1);
    save(cva, "pramo_reader_vagus.png");
    EXPECT_EQ(cva.Chart1->findSeries("Series1")->count(), 2000u);
    ui.dialogHandlers = {[&](QDialog& d) {
        save(d, "pramo_reader_vagus_info.png");
        d.hide();
        return int(QDialog::Accepted);
    }};
    cva.ButtonFIClick();

    SourceFileName = dir.file("rec.VPD");
    testing_support::writeFile(SourceFileName, vitaportRecording());
    ConversionMode = 1;
    Vitaport = TFormatOptions{};
    Vitaport.SamplingRate = 512;
    TVitaportWindow vp;
    vp.OffsetEdit->setValue(0);
    vp.FnpNumericEdit1->setValue(1);
    vp.setRateItem(1);
    save(vp, "pramo_reader_vitaport.png");
    EXPECT_EQ(vp.Chart1->findSeries("Series1")->count(), 5000u);
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText();
}

TEST_F(ReaderShots, ZeroLineOffsetShowsEveryValueWhole) {
    SourceFileName = dir.file("zero.CSV");
    testing_support::writeFile(SourceFileName, csvRecording());
    Csv = TFormatOptions{};
    Csv.SamplingRate = 1000;
    Csv.EcgGain = 0.5;
    TCsvWindow csv;
    csv.setChannel(2);
    save(csv, "pramo_reader_zero_line.png");
    QLabel* zero = csv.FnpNumericEdit2;
    const int width = zero->width();
    // Down to -100 % and up to +100 % through the "-" and "+" buttons.
    for (auto [button, end] : {std::pair{csv.SpinButton2Down, "-100"}, std::pair{csv.SpinButton2Up, "100"}}) {
        for (int i = 0; i < 200; ++i) button->click();
        QApplication::processEvents();
        EXPECT_EQ(zero->text(), end);
        EXPECT_GE(zero->width(), QFontMetrics(zero->font()).horizontalAdvance(zero->text())) << end;
        EXPECT_EQ(zero->width(), width) << "the row does not move";
    }
    save(csv, "pramo_reader_zero_line_100.png");
}
