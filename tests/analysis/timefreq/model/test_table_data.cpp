/*
 * Checks the settings summary that PodatkiTabele builds as three blocks of eight label and value
 * pairs: the record and its segments, the statistics, and the spectrum with its bands. Each test
 * starts from one shared input, changes the fields it is about and compares the finished strings.
 * Labels and values share their block and row numbers, so a row that moves in one must move in the
 * other.
 */
#include <gtest/gtest.h>

#include "analysis/timefreq/PodatkiTabele.h"

using namespace tavrin;

namespace {
// Describes a one-hour record cut into twelve 300 s segments end to end, with the five bands
// enabled and adjoining. Tests rely on these numbers, so a change here alters expected strings
// further down.
TTableDataInput baseInput() {
    TTableDataInput in;
    in.fileDate = "14.12.2026";
    in.fileTime = "10:11:12";
    in.recordEnd = 3600;
    in.selStart = 0;
    in.selEnd = 3600;
    in.analysedEnd = 3600;
    in.segmentCount = 12;
    in.segmentLength = 300;
    in.segmentStep = 100;
    in.sdann = 12.5;
    in.sdnnIndex = 40.25;
    in.sdasd = 3;
    in.unit = "ms";
    in.fftPoints = 512;
    in.spectrumType = 3;
    in.window = 1;
    for (int b = 0; b < 5; ++b) in.bands.Enabled[b] = true;
    in.bands.Low = {0, 0.0033, 0.04, 0.15, 0.4};
    in.bands.High = {0.0033, 0.04, 0.15, 0.4, 1};
    return in;
}
} // namespace

TEST(TableData, LabelsAreTwentyOneCharactersInTheirOrder) {
    const TTableData t = PodatkiTabele(baseInput());
    // The fixed width keeps the values aligned when label and value are joined. "FFT Data Points:"
    // fills all 21 characters, so only the value's three leading blanks separate the two.
    for (const auto& block : t.labels)
        for (const auto& l : block) EXPECT_EQ(l.size(), 21u) << l;
    EXPECT_EQ(t.labels[0][0], "     Created:        ");
    EXPECT_EQ(t.labels[1][0], "     SDANN:          ");
    EXPECT_EQ(t.labels[2][0], "     FFT Data Points:");
    EXPECT_EQ(t.labels[2][7], "     VHF Range:      ");
    for (const auto& block : t.values)
        for (const auto& v : block) EXPECT_EQ(v.substr(0, 3), "   ") << v;
}

TEST(TableData, RecordAndSegmentRows) {
    TTableDataInput in = baseInput();
    const TTableData t = PodatkiTabele(in);
    EXPECT_EQ(t.values[0][0], "   14.12.2026  10:11:12");
    EXPECT_EQ(t.values[0][1], "   3600.0 s");
    EXPECT_EQ(t.values[0][2], "   0.0 to 3600.0 s");
    EXPECT_EQ(t.values[0][4], "   12");
    EXPECT_EQ(t.values[0][5], "   300 s");
    EXPECT_EQ(t.values[0][6], "   None");
    EXPECT_EQ(t.values[0][7], "   None");

    // Row 6 shows what is left of 100 after the step: 100 - 75 = 25 %, and a step of 100 gives
    // "None".
    in.segmentStep = 75;
    in.smoothing = true;
    in.smoothIndex = 12;
    const TTableData o = PodatkiTabele(in);
    EXPECT_EQ(o.values[0][6], "   25 %");
    EXPECT_EQ(o.values[0][7], "   Yes (Index = 12)");
}

TEST(TableData, ZoomAddsTheStartTimeOfDay) {
    TTableDataInput in = baseInput();
    in.recordingStartTime = 10.0 / 24.0; // 10:00:00
    // The range ends at analysedEnd, not at selEnd, which stays 3600: 36000 + 1800 = 37800.
    in.analysedEnd = 1800;
    EXPECT_EQ(PodatkiTabele(in).values[0][2], "   36000.0 to 37800.0 s");
    in.timeAxisHMS = true;
    // 36000 + 65 s is 10:01:05, and 37800 s is 10:30:00.
    in.selStart = 65;
    EXPECT_EQ(PodatkiTabele(in).values[0][2], "   10:01:05 to 10:30:00");
}

TEST(TableData, DurationsCountWholeHours) {
    // Hand-worked: 90,000 s = 25 h; 180,000 s = 50 h; 86,400 s = 24 h; 3,725 s = 1:02:05.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{90000, "   25:00:00 (h:m:s)"},
                 {180000, "   50:00:00 (h:m:s)"},
                 {86400, "   24:00:00 (h:m:s)"},
                 {3725, "   1:02:05 (h:m:s)"}};
    for (const auto& c : cases) {
        TTableDataInput in = baseInput();
        in.timeAxisHMS = true;
        // Both ends get the same value because rows 1 and 3 are expected to show the same
        // duration. Hours must not wrap at 24 as a time of day would.
        in.recordEnd = c.seconds;
        in.selEnd = c.seconds;
        const TTableData t = PodatkiTabele(in);
        EXPECT_EQ(t.values[0][1], c.text);
        EXPECT_EQ(t.values[0][3], c.text);
    }
}

TEST(TableData, StatisticsAndSpectrumRows) {
    TTableDataInput in = baseInput();
    in.poincare.SD1Mean = 20;
    in.poincare.SD2Mean = 50.5;
    in.poincare.RatioMean = 0.4;
    in.poincare.CSIMean = 2.5;
    in.poincare.CVIMean = 4.2;
    TTableData t = PodatkiTabele(in);
    EXPECT_EQ(t.values[1][0], "   12.5000 ms");
    EXPECT_EQ(t.values[1][1], "   40.2500 ms");
    EXPECT_EQ(t.values[1][3], "   20.0000 ms");
    EXPECT_EQ(t.values[1][5], "   0.4000");
    EXPECT_EQ(t.values[1][7], "   4.2000");
    EXPECT_EQ(t.values[2][0], "   512");
    EXPECT_EQ(t.values[2][1], "   Power");
    EXPECT_EQ(t.values[2][2], "   Hanning");
    EXPECT_EQ(t.values[2][5], "   0.04 Hz to 0.15 Hz");

    in.unit = "bpm";
    // Unit and decimals apply to SDANN but not to the Poincare rows: SD1 keeps ms and four
    // decimals.
    in.statDecimals = 3;
    in.bands.Enabled[1] = false;
    t = PodatkiTabele(in);
    EXPECT_EQ(t.values[1][0], "   12.500 bpm");
    EXPECT_EQ(t.values[1][3], "   20.0000 ms");
    // Band b stands in row 3 + b of the last block, so band 1 is row 4. BandCaption takes the band
    // number itself.
    EXPECT_EQ(t.values[2][4], "   VLF Band Disabled");
    EXPECT_EQ(BandCaption(in.bands, 1), "VLF Band Disabled");
    EXPECT_EQ(BandCaption(in.bands, 2), "LF (0.04 Hz to 0.15 Hz)");
}

TEST(TableData, AllBandsDisabled) {
    TTableDataInput in = baseInput();
    // Clears the five flags but leaves the limits set, so the text must follow the flag and not
    // the range.
    in.bands.Enabled = {};
    const TTableData t = PodatkiTabele(in);
    EXPECT_EQ(t.values[2][3], "   ULF Band Disabled");
    EXPECT_EQ(t.values[2][6], "   HF Band Disabled");
    EXPECT_EQ(t.values[2][7], "   VHF Band Disabled");
}
