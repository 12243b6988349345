#pragma once
// The two-sine record of the FFT tests: ResampledRR[i] = 850 + 20 sin(2 pi 26 i / 512)
// + 10 sin(2 pi 64 i / 512) ms at a 0.5 s step, so the 512 analysed samples put an exact LF line at
// 26 / 256 Hz and an exact HF line at 0.25 Hz.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <QDialog>
#include <gtest/gtest.h>

#include "analysis/core/Variable.h"

namespace fft_fixture {

inline std::vector<float> TwoSineRR(int count = 1000) {
    std::vector<float> rr(count);
    for (int i = 0; i < count; ++i)
        rr[i] = static_cast<float>(850 + 20 * std::sin(2 * std::numbers::pi * 26 * i / 512) +
                                   10 * std::sin(2 * std::numbers::pi * 64 * i / 512));
    return rr;
}

// The program's default bands, all on.
inline tavrin::TFrequencyBands DefaultBands() {
    tavrin::TFrequencyBands b;
    b.Low = {0, 0.003, 0.04, 0.15, 0.4};
    b.High = {0.003, 0.04, 0.15, 0.4, 1};
    b.Enabled = {true, true, true, true, true};
    return b;
}

} // namespace fft_fixture

#include "analysis/spectral/FFTAn.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Render.h"
#include "support/ScriptedUi.h"

namespace fft_fixture {

// The two-sine record as the program holds it: 1000 resampled samples at 0.5 s selected whole
// (n = 1000, N = 512), statistics valid with mean RR 850 ms, the default bands, the power spectrum
// with bars, areas and the results grid, automatic axes, n.u. limit 0.04 Hz.
inline void LoadWindowFixture() {
    using namespace tavrin;
    ResetProgramData();
    ResetFFTWindowState();
    TResampledSeries& rs = Resampled();
    rs.ResampledRR = TwoSineRR(1000);
    rs.ResampledCount = 1000;
    ResampleStep = 0.5;
    RecordEnd = 500;
    ViewStart = SelStart = 0;
    ViewEnd = SelEnd = 500;
    SelFirstSample = AnalysedFirst = 0;
    SelLastSample = AnalysedLast = 999;
    AnalysisDone[adRecordLoaded] = AnalysisDone[adTimeDomainStats] = true;
    TimeDomainStats.StatMean[1] = 850;
    AutoScale = 1;
    AutoScaleMin = 800;
    AutoScaleMax = 900;
    FrequencyBands = DefaultBands();
    DataFileName = "twosine.rri";
    ProgramName = "Vexa";
    ProgramTitle = "Vexa Analysis";
    VersionText = "Ver. 1.0.0";
    // Colours as 0x00BBGGRR: white chart and wall, grey grid, red bars, blue line, green smoothing,
    // light band areas.
    for (int set = 1; set <= 3; ++set) {
        TOptionSet& o = OptionTable[set];
        o[79] = o[80] = o[86] = 0xFFFFFF;
        o[81] = 0xC0C0C0;
        o[87] = 0x0000FF;
        o[78] = 0xFF0000;
        o[97] = 0x008000;
        o[15] = o[16] = 0xE0E0E0;
        o[88] = 0xFFE0E0;
        o[89] = 0xE0FFE0;
        o[90] = 0xE0E0FF;
        o[1] = 0x0000FF; // the report's tachogram strip: red on white
        o[2] = o[3] = 0xFFFFFF;
    }
    CommonOptions[14] = 3;
    CommonOptions[15] = 0;
    CommonOptions[17] = 1;
    CommonOptions[18] = 1;
    CommonOptions[20] = 1;
    CommonOptions[21] = 0;
    CommonOptions[22] = 1;
    CommonOptions[23] = 1;
    CommonOptions[24] = CommonOptions[25] = CommonOptions[26] = 1;
    CommonOptions[68] = CommonOptions[69] = CommonOptions[70] = 1;
    CommonOptions[38] = 1;
    CommonOptions[43] = 10;
    CommonOptions[46] = 1;
    CommonOptions[71] = 4000;
    CommonOptions[87] = 1;
    CommonOptions[89] = 20;
    CommonOptions[90] = 30;
}

// The text of a report's first page, written as PDF at `pdf` (kept in VX_SCREENSHOT_DIR too when
// set, for a look); with format 0 or 1 the page must be A4 or Letter. "" when nothing was written.
inline std::string ReportPageText(const platform::report::Report& r, const std::string& pdf, int format = -1) {
    std::string why;
    if (!platform::report::writePdf(r, pdf, 1, &why)) {
        ADD_FAILURE() << why;
        return {};
    }
    if (const char* d = std::getenv("VX_SCREENSHOT_DIR"))
        std::filesystem::copy_file(pdf, std::string(d) + "/" + std::filesystem::path(pdf).filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
    if (format >= 0) {
        const auto info = testing_support::pdfInfo(pdf);
        EXPECT_TRUE(info);
        if (info) {
            EXPECT_NEAR(info->height, format == 0 ? 841.9 : 792, 1);
        }
    }
    return testing_support::pdfText(pdf, 1);
}

// A preview asked for again while one is shown does nothing; the window's guard is clear after.
template <class Form>
void ExpectSecondPreviewIgnored(Form& form, const bool& busy, testing_support::ScriptedUi& ui) {
    int previews = 0;
    ui.dialogHandlers.push_back([&](QDialog&) {
        ++previews;
        EXPECT_TRUE(busy);
        form.SbPreviewClick();
        return 0;
    });
    form.SbPreviewClick();
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(busy);
}

} // namespace fft_fixture
