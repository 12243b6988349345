// The window's view holders handed to the spectrum views: a synthetic record with 0.1 and 0.25 Hz
// waves (ridges on the lines nearest those frequencies, peak lines flat there). Pictures go to
// tests/look/fftseq_*.png in the build folder for a look.
#include <cmath>

#include <gtest/gtest.h>

#include "analysis/timefreq/FFTSeqDraw.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace chart = platform::chart;

namespace {
// 40 segments every 150 s from 8:00, lines of 1/256 Hz up to 1 Hz.
TSpectrumRows twoWaves() {
    TSpectrumRows rows;
    // Times are fractions of a day. Row 0 is stamped 150 s after 8:00, at 8:02:30, and row 39 is
    // 6000 s after it, at 9:40.
    for (int r = 0; r < 40; ++r) rows.time.push_back(8.0 / 24 + (150.0 * r + 150) / 86400);
    for (int c = 0; c <= 256; ++c) rows.raw.Frequency.push_back(c / 256.0);
    for (int r = 0; r < 40; ++r) {
        std::vector<double> row;
        // Each wave is a bell centred exactly on a line, 26/256 = 0.1016 Hz and 64/256 = 0.25 Hz.
        // The neighbouring line, 0.0039 Hz away, still has about 86 % of the peak. The added 2
        // keeps the floor above zero.
        for (double f : rows.raw.Frequency)
            row.push_back(900 * std::exp(-std::pow((f - 26 / 256.0) / 0.01, 2)) +
                          500 * std::exp(-std::pow((f - 64 / 256.0) / 0.01, 2)) + 2);
        rows.raw.Rows.push_back(row);
    }
    return rows;
}
} // namespace

TEST(FFTSeqDraw, HoldersReachTheViews) {
    const TSpectrumRows rows = twoWaves();
    const chart::SpectrumGrid g = ViewGrid(rows);
    EXPECT_EQ(g.rows, 40u);
    EXPECT_EQ(g.cols, 257u);
    EXPECT_DOUBLE_EQ(g.values[5 * 257 + 26], 902);

    TWaterfallView wh;
    wh.spectra = rows;
    wh.frequency = {"Frequency (Hz)", false, 0, 0.5, 0.1};
    wh.settings.fillColor = 0x00C08000; // $00BBGGRR
    chart::WaterfallView wf;
    ApplyWaterfall(wf, wh, true);
    EXPECT_EQ(wf.fillColor, QColor(0x00, 0x80, 0xC0));
    EXPECT_EQ(wf.range(0), std::make_pair(0.0, 0.5));
    wf.toImage(QSize(900, 600)).save(QString::fromStdString(testing_support::lookFile("fftseq_waterfall.png")));

    TFSDmaxView fh;
    fh.spectra = rows;
    fh.frequency = {"Frequency (Hz)", false, 0, 0.5, 0.1};
    // One y for each of the 40 times; the same index selects the line's flag and colour below.
    fh.peakLines[2].x = rows.time, fh.peakLines[2].y.assign(40, 26 / 256.0);
    fh.peakLines[3].x = rows.time, fh.peakLines[3].y.assign(40, 64 / 256.0);
    fh.peakActive = {false, false, true, true, false};
    // Magenta reads the same in either byte order, so the pixel count below doesn't depend on the
    // colour conversion.
    fh.settings.peakColor = {0, 0, 0x00FF00FF, 0x00A0A000, 0};
    fh.settings.thick = true;
    chart::ContourView fsd;
    ApplyFSDmax(fsd, fh, true);
    EXPECT_TRUE(fsd.transposed);
    const chart::ViewLine* lf = fsd.findLine("Series7");
    ASSERT_TRUE(lf);
    EXPECT_TRUE(lf->visible);
    EXPECT_EQ(lf->width, 2);
    EXPECT_FALSE(fsd.findLine("Series45")->visible);
    const QRectF target(0, 0, 900, 600);
    const QImage img = fsd.toImage(QSize(900, 600));
    img.save(QString::fromStdString(testing_support::lookFile("fftseq_fsdmax.png")));
    // The LF peak line runs flat on the line nearest 0.1 Hz.
    const QRectF pr = fsd.plotRect(target);
    // Frequency runs upwards from 0 at the bottom to 0.5 Hz at the top, so the line lies 0.203 of
    // the plot height above the bottom. The picture has the size of the target, so plot
    // coordinates are pixels.
    const int y = int(std::lround(pr.bottom() - (26 / 256.0) / 0.5 * pr.height()));
    int hits = 0;
    for (int x = int(pr.left()) + 5; x < int(pr.right()) - 5; ++x)
        for (int dy = -1; dy <= 1; ++dy) hits += img.pixelColor(x, y + dy) == QColor(255, 0, 255);
    // Hits are summed over three pixel rows, so one column can add up to three. The exact colour
    // match leaves out blended edge pixels.
    EXPECT_GT(hits, pr.width() * 0.8);

    TContourView ch;
    ch.spectra = rows;
    ch.frequency = {"Frequency (Hz)", false, 0, 0.5, 0.1};
    ch.bandShown = {false, true, true, true, false};
    chart::ContourView con;
    ApplyContour(con, ch, true, rows.time.front(), rows.time.back());
    EXPECT_TRUE(con.findLine("Series26")->visible);
    con.toImage(QSize(900, 600)).save(QString::fromStdString(testing_support::lookFile("fftseq_contour.png")));
}
