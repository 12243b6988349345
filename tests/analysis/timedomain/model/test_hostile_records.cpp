// Hostile beat files: values no record can hold are refused with the line named, outliers that are
// possible leave the Poincare analysis finishing with a bounded ellipse, and every accepted file
// comes back from Save As with the same beats, date and start time.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/core/RriFile.h"
#include "analysis/timedomain/ScatCalc.h"
#include "support/TestFiles.h"

using namespace tavrin;
using testing::HasSubstr;
using testing_support::fixture;

namespace {

std::size_t ellipsePoints(const TPoincareEllipse& e) {
    return e.upperFalling.size() + e.upperRising.size() + e.lowerRising.size() + e.lowerFalling.size();
}
// Each half: the two axis ends and at most kEllipseSteps steps between them.
constexpr std::size_t kEllipseBound = 2 * (kEllipseSteps + 2);

} // namespace

TEST(HostileRecords, RefusedOrAnalysedAndSavedAsTheyWereRead) {
    struct Case {
        const char* file;
        const char* refusal; // part of the message, nullptr when the file is accepted
        const char* header;  // the header line Save As writes, nullptr for none
        TPoincareError poincare = TPoincareError::None;
    } cases[] = {
        {"rr_3.4e38.RRI", "Line 4 holds the RR interval \"3.4e38\"", nullptr},
        {"rr_inf.RRI", "Line 8 holds the RR interval \"inf\"", nullptr},
        {"rr_outlier_1e18.RRI", "Line 21 holds the RR interval \"1e18\"", nullptr},
        {"rr_outlier_3.6e7.RRI", nullptr, nullptr},
        {"clock_huge_times.RRI", nullptr, nullptr},
        // Dates with blanks keep the tab they were read with; a date that passes for a time keeps
        // its place after the time.
        {"date_dots_blanks.RRI", nullptr, "16. 10. 2023\t10:25:00"},
        {"date_weekday.RRI", nullptr, "Mon 16 Oct 2023\t10:25:00"},
        {"time_first_date_like_time.RRI", nullptr, "10:25:00\t01.01.00"},
        // Found by fuzzing: a record ending in a beat of RR 0 (the reader drops only the last such
        // line) and a last RR too small for two decimals.
        {"ends_in_zero_beat.RRI", nullptr, nullptr, TPoincareError::NonPositiveRR},
        {"ends_in_tiny_rr.RRI", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TRriReadResult r = ReadRriFile(fixture(std::string("hostile/") + c.file));
        if (c.refusal) {
            EXPECT_EQ(r.Error, TRriError::BadValue);
            EXPECT_THAT(r.Message, HasSubstr(c.refusal));
            EXPECT_THAT(r.Message, HasSubstr("at most 86400000 ms"));
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.Message;
        const TRriContent& a = r.Content;

        // The Poincare analysis of the whole record finishes; its ellipse stays bounded.
        TPoincareResults results;
        const TPoincareOutcome o = ComputePoincare(a.RR, 0, a.BeatCount(), results);
        EXPECT_EQ(o.Error, c.poincare);
        EXPECT_LE(ellipsePoints(o.Ellipse), kEllipseBound);

        const std::string saved = FormatRriFile(a.RR.data(), a.Time.data(), a.BeatCount(), a.Header, TSaveRange{});
        if (c.header) {
            EXPECT_EQ(saved.substr(0, saved.find("\r\n")), c.header);
        }
        const TRriReadResult back = ParseRriText(saved);
        ASSERT_TRUE(back.ok()) << back.Message;
        const TRriContent& b = back.Content;
        EXPECT_EQ(b.Header.HasHeaderLine, a.Header.HasHeaderLine);
        EXPECT_EQ(b.Header.RecordingDate, a.Header.RecordingDate);
        EXPECT_DOUBLE_EQ(b.Header.RecordingTimeValue, a.Header.RecordingTimeValue);
        ASSERT_EQ(b.RR.size(), a.RR.size());
        for (std::size_t i = 0; i < a.RR.size(); ++i)
            EXPECT_NEAR(b.RR[i], a.RR[i], 0.005) << i;
    }
}

TEST(HostileRecords, FuzzFindingsReadBackFromSaveAs) {
    // Inputs the RRI fuzz harness found (fuzz/analysis/timedomain/fuzz_rri.cpp): each read back from
    // Save As with one beat less before the writer was mended. Those holding a line of bytes no text
    // holds are refused where it starts, those with text where an interval stands between beats at
    // that line; the others read back.
    for (const auto& e : std::filesystem::directory_iterator(fixture("hostile/fuzz_rri"))) {
        SCOPED_TRACE(e.path().filename().string());
        const TRriReadResult r = ReadRriFile(e.path().string(), 20000);
        if (r.Error == TRriError::NotText) {
            EXPECT_THAT(r.Message, testing::MatchesRegex("Line [0-9]+ holds binary data .*"));
            continue;
        }
        if (r.Error == TRriError::BadValue) {
            EXPECT_THAT(r.Message, testing::StartsWith("Line "));
            EXPECT_THAT(r.Message, testing::HasSubstr(", which is no number: each beat line ends in its RR interval"));
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.Message;
        const TRriContent& a = r.Content;
        const TRriReadResult back = ParseRriText(
            FormatRriFile(a.RR.data(), a.Time.data(), a.BeatCount(), a.Header, TSaveRange{}), 20000);
        ASSERT_TRUE(back.ok()) << back.Message;
        ASSERT_EQ(back.Content.RR.size(), a.RR.size());
        for (std::size_t i = 0; i < a.RR.size(); ++i)
            EXPECT_NEAR(back.Content.RR[i], a.RR[i], 0.005) << i;
        EXPECT_EQ(back.Content.Header.RecordingDate, a.Header.RecordingDate);
    }
}

TEST(HostileRecords, PoincareEllipseOfHugeOutliersIsBounded) {
    // Outliers the reader refuses still must not hang the drawing of a series that holds them.
    for (const float outlier : {3.6e7f, 1e18f, 3.4e38f}) {
        std::vector<float> rr(3600, 800.0f);
        rr[1800] = outlier;
        TPoincareResults results;
        const TPoincareOutcome o = ComputePoincare(rr, 0, static_cast<int32_t>(rr.size()) - 1, results);
        EXPECT_EQ(o.Error, TPoincareError::None) << outlier;
        EXPECT_LE(ellipsePoints(o.Ellipse), kEllipseBound) << outlier;
    }
    // Values that are not finite give the end points only.
    for (const double sd2 : {HUGE_VAL, std::nan("")})
        EXPECT_EQ(ellipsePoints(PoincareEllipse(800, 20, sd2)), 4u) << sd2;
}
