// The time-frequency window's report pages in A4 and Letter, written as PDF and read back with
// pdftotext: the 24 settings lines in memo order, the grouped charts in the order of their boxes.
#include <QPainter>
#include <gtest/gtest.h>

#include "analysis/timefreq/FFTSeqQR.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Render.h"
#include "support/TestFiles.h"

using namespace tavrin;
namespace rep = platform::report;

namespace {
// A 30-hour record starting at 8:00, so its length passes 24 hours and its clock times pass
// midnight. Each band begins where the one before ends, and only the last is disabled, which gives
// the page its "VHF Band Disabled" text.
TTableData thirtyHourTable() {
    TTableDataInput in;
    in.fileDate = "14.12.2026";
    in.fileTime = "08:00:00";
    in.recordEnd = 30 * 3600;
    in.timeAxisHMS = true;
    in.recordingStartTime = 8.0 / 24;
    in.selStart = 0, in.selEnd = 30 * 3600, in.analysedEnd = 30 * 3600;
    in.segmentCount = 1438;
    in.segmentLength = 300;
    in.segmentStep = 75;
    in.unit = "ms";
    in.fftPoints = 512;
    in.spectrumType = 3;
    in.window = 1;
    in.bands.Low = {0, 0.0033, 0.04, 0.15, 0.4};
    in.bands.High = {0.0033, 0.04, 0.15, 0.4, 1};
    in.bands.Enabled = {true, true, true, true, false};
    return PodatkiTabele(in);
}

// The painter keeps only the pointer and runs later, when the page is drawn, so the text must
// outlive it; string literals do. The label is drawn as text so that it can be found again in the
// PDF.
rep::ChartPainter named(const char* text) {
    return [text](QPainter& p, const QRectF& r) {
        QFont f = p.font();
        f.setPointSizeF(12);
        p.setFont(f);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, QString::fromLatin1(text));
    };
}

// Strips blanks only, not tabs or line ends. An all-blank string has no first non-blank, so it is
// answered before the length is worked out: "  ab " has a = 2, b = 3 and keeps 2 characters.
std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Runs of blanks as one blank.
std::string squeezed(const std::string& s) {
    // A blank is dropped only if the last character kept is also a blank. Line ends stay, so text
    // from two lines is never joined.
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// The first place `word` starts after a blank or a line start ("LF Range:" is not the end of
// "VLF Range:").
std::size_t findWord(const std::string& text, const std::string& word) {
    // The search resumes one character after a rejected place. In "VLF Range: LF Range:" the hit
    // at 1 follows a V and is passed over, and the one at 11 follows a blank and is returned.
    // Testing for 0 first avoids reading before the text.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n') return at;
    return std::string::npos;
}
} // namespace

TEST(FFTSeqReport, PagesForPresentationsAndTheirGuards) {
    // Indexed by presentation number: 0 to 4 go to page 1, 5 to 7 and 9 to page 2, 8 and 10 to
    // page 3.
    const int want[] = {1, 1, 1, 1, 1, 2, 2, 2, 3, 2, 3};
    for (int g = 0; g <= 10; ++g) EXPECT_EQ(FFTSeqReportPage(g), want[g]) << g;
    // Addresses are compared because the function must hand out the flag itself; comparing values
    // couldn't tell three cleared flags apart.
    EXPECT_EQ(&FFTSeqPreviewBusy(1), &PreviewBusyTrend);
    EXPECT_EQ(&FFTSeqPreviewBusy(2), &PreviewBusySegStat);
    EXPECT_EQ(&FFTSeqPreviewBusy(3), &PreviewBusyGrouped);
}

TEST(FFTSeqReport, ThreePagesInBothPapersCarryTheSettingsAndCharts) {
    testing_support::TempDir dir;
    const TTableData t = thirtyHourTable();
    // The name isn't passed to the layout or fill calls, yet it must appear on each page, so this
    // global has to be set before they run.
    DataFileName = "/data/night.rri";
    for (rep::PaperSize paper : {rep::PaperSize::A4, rep::PaperSize::Letter}) {
        const bool letter = paper == rep::PaperSize::Letter;
        for (int page = 1; page <= 3; ++page) {
            rep::Report r = FFTSeqReportLayout(page, paper);
            std::vector<rep::ChartPainter> charts;
            // The painters are matched to the page's charts by position: the strip comes second on
            // page 1 but first on page 2, and page 3 takes four.
            if (page == 1) charts = {named("Contour chart"), named("Tachogram strip")};
            if (page == 2) charts = {named("Tachogram strip"), named("Power chart")};
            if (page == 3) charts = {named("First box"), named("Second box"), named("Third box"), named("Fourth box")};
            FillFFTSeqReport(r, page, t, charts);
            const std::string pdf = dir.file("p" + std::to_string(page) + (letter ? "L" : "") + ".pdf");
            std::string why;
            ASSERT_TRUE(rep::writePdf(r, pdf, 1, &why)) << why;
            const auto info = testing_support::pdfInfo(pdf);
            ASSERT_TRUE(info);
            // Widths in points, 72 to the inch: Letter is 8.5 * 72 = 612, A4 is 210 mm / 25.4 * 72
            // = 595.3.
            EXPECT_NEAR(info->width, letter ? 612 : 595.3, 1);
            const std::string text = testing_support::pdfText(pdf, 1);
            const std::string where = std::string(letter ? "Letter" : "A4") + " page " + std::to_string(page);
            EXPECT_NE(text.find("night.rri"), std::string::npos) << where;
            // The 24 lines: each block's rows top to bottom; on pages 2 and 3 the blocks side by side.
            std::size_t pos[3][8];
            for (int b = 0; b < 3; ++b)
                for (int row = 0; row < 8; ++row) {
                    pos[b][row] = findWord(text, trimmed(t.labels[b][row]));
                    // A missing label must stop the test here: npos is the largest size_t and
                    // would pass the "greater than the row before" check.
                    ASSERT_NE(pos[b][row], std::string::npos) << where << ": " << t.labels[b][row] << "\n" << text;
                    // Blanks are squeezed on both sides because pdftotext pads text to keep
                    // columns apart. The value is looked for in the whole page, not just beside
                    // its label.
                    EXPECT_NE(squeezed(text).find(squeezed(trimmed(t.values[b][row]))), std::string::npos) << where << ": " << t.values[b][row];
                    if (row > 0) {
                        EXPECT_GT(pos[b][row], pos[b][row - 1]) << where;
                    }
                }
            for (int row = 0; row < 8; ++row) {
                if (page == 1) {
                    if (row == 0) continue;
                } else {
                    EXPECT_LT(pos[0][row], pos[1][row]) << where;
                    EXPECT_LT(pos[1][row], pos[2][row]) << where;
                    // The same next line end means that no line break lies between blocks 1 and 3,
                    // so the row is printed on one text line.
                    EXPECT_EQ(text.find('\n', pos[0][row]), text.find('\n', pos[2][row])) << where << " row " << row;
                }
            }
            if (page == 1) {
                EXPECT_LT(pos[0][7], pos[1][0]) << where; // one column: block 1, 2, 3
            }
            // The hours run on past 24 instead of wrapping to 06:00:00.
            EXPECT_NE(text.find("30:00:00 (h:m:s)"), std::string::npos) << where;
            // 75 s is a quarter of the 300 s segment.
            EXPECT_NE(text.find("25 %"), std::string::npos) << where;
            EXPECT_NE(text.find("VHF Band Disabled"), std::string::npos) << where;
            if (page == 3) {
                const std::size_t a = text.find("First box"), b = text.find("Second box"), c = text.find("Third box"),
                                  d = text.find("Fourth box");
                // Checking the last box is enough: with d found, the chain a < b < c < d can hold
                // only if the other three were found too.
                ASSERT_NE(d, std::string::npos) << text;
                EXPECT_LT(a, b);
                EXPECT_LT(b, c);
                EXPECT_LT(c, d);
                EXPECT_EQ(text.find('\n', a), text.find('\n', b)); // side by side
            }
            if (page == 1) {
                EXPECT_NE(text.find("Contour chart"), std::string::npos);
            }
            if (page == 2) {
                EXPECT_LT(text.find("Tachogram strip"), text.find("Power chart"));
            }
        }
    }
}
