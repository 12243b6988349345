#include "shared/DateText.h"

#include <string>

#include <gtest/gtest.h>

using namespace shared;

// Days counted by hand; two-digit years read as 1985-2084.
TEST(DateText, MovedDatesStayWhereTheirLayoutReadsThemBack) {
    const struct {
        const char* date;
        long long days;
        TDateOrder order;
        bool fourDigitYear;
        TDateMove kind;
        const char* text;
    } cases[] = {
        {"30.12.84", 1, TDateOrder::Unknown, false, TDateMove::Moved, "31.12.84"},
        // 1 January 2085 written "01.01.85" would read back as 1985.
        {"31.12.84", 1, TDateOrder::Unknown, false, TDateMove::PastTwoDigitYears, "31.12.84"},
        {"31/12/84", 1, TDateOrder::DayFirst, false, TDateMove::PastTwoDigitYears, "31/12/84"},
        {"15.06.84", 200, TDateOrder::Unknown, false, TDateMove::PastTwoDigitYears, "15.06.84"},
        {"15.06.84", 199, TDateOrder::Unknown, false, TDateMove::Moved, "31.12.84"},
        // 31 December 1984 written "31.12.84" would read back as 2084.
        {"01.01.85", -1, TDateOrder::Unknown, false, TDateMove::PastTwoDigitYears, "01.01.85"},
        {"31.12.99", 1, TDateOrder::Unknown, false, TDateMove::Moved, "01.01.00"},
        {"01.01.00", -1, TDateOrder::Unknown, false, TDateMove::Moved, "31.12.99"},
        // Four digits name any year.
        {"31.12.84", 1, TDateOrder::Unknown, true, TDateMove::Moved, "01.01.2085"},
        {"31.12.2084", 1, TDateOrder::Unknown, false, TDateMove::Moved, "01.01.2085"},
        // The writer's known order goes before a number above 12: month 13 does not exist.
        {"13/05/2004", 1, TDateOrder::MonthFirst, false, TDateMove::NoSuchDay, "13/05/2004"},
        {"05/13/2004", 1, TDateOrder::DayFirst, false, TDateMove::NoSuchDay, "05/13/2004"},
        {"05/13/2004", 1, TDateOrder::MonthFirst, false, TDateMove::Moved, "05/14/2004"},
        {"13/05/2004", 1, TDateOrder::DayFirst, false, TDateMove::Moved, "14/05/2004"},
        {"13/05/2004", 1, TDateOrder::Unknown, false, TDateMove::Moved, "14/05/2004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + std::to_string(c.days));
        const TMovedDate m = MoveDateText(c.date, c.days, c.order, c.fourDigitYear);
        EXPECT_EQ(m.Kind, c.kind);
        EXPECT_EQ(m.Text, c.text);
        EXPECT_EQ(DateKeptUnmoved(m.Kind), c.kind != TDateMove::Moved);
    }
    EXPECT_EQ(DateKeptNotice("31.12.84", 1, TDateMove::PastTwoDigitYears),
              "The start date \"31.12.84\" was kept as it stands: its two-digit year names only the years 1985 to "
              "2084, so it could not be moved on by 1 day to the day of the start time written beside it.");
    EXPECT_EQ(DateKeptNotice("01.01.85", -2, TDateMove::PastTwoDigitYears),
              "The start date \"01.01.85\" was kept as it stands: its two-digit year names only the years 1985 to "
              "2084, so it could not be moved back by 2 days to the day of the start time written beside it.");
}

// Whether a date names a day, as the writers read it; placeholders are read as dates too.
TEST(DateText, CheckedDatesNameADayThatExists) {
    const struct {
        const char* date;
        TDateOrder order;
        TDateMove kind;
    } cases[] = {
        {"12/03/24", TDateOrder::DayFirst, TDateMove::Moved},
        {"29/02/24", TDateOrder::DayFirst, TDateMove::Moved},
        {"31/02/24", TDateOrder::DayFirst, TDateMove::NoSuchDay},
        {"29/02/23", TDateOrder::DayFirst, TDateMove::NoSuchDay},
        {"00/00/00", TDateOrder::DayFirst, TDateMove::NoSuchDay},
        {"99/99/99", TDateOrder::DayFirst, TDateMove::NoSuchDay},
        {"00/00/00", TDateOrder::Unknown, TDateMove::NoSuchDay},
        {"03/05/2004", TDateOrder::Unknown, TDateMove::Unreadable},
        {"xx/xx/xx", TDateOrder::Unknown, TDateMove::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(CheckDateText(c.date, c.order), c.kind);
    }
    EXPECT_EQ(DateKeptNotice("31/02/24", 0, TDateMove::NoSuchDay),
              "The start date \"31/02/24\" was kept as it stands: that date does not exist.");
}

// A start line's clock read whole: each part digits, in range, one separator; AM and PM as a clock
// writes them.
TEST(DateText, ClockTimeReadWhole) {
    const struct {
        const char* clock;
        const char* marker;
        const char* read; // "" where it is no time of day
    } cases[] = {
        {"9:05:33", "PM", "21:05:33"}, {"09:05:33", "", "9:05:33"}, {"12:30", "PM", "12:30:00"},
        {"12:30", "AM", "0:30:00"},    {"23:59:59", "", "23:59:59"}, {"9.05.33", "", "9:05:33"},
        {"9:05:33.250", "", "9:05:33"}, {"9:05:3x", "PM", ""},       {"9:O5:33", "PM", ""},
        {"9", "", ""},                  {"24:00", "", ""},            {"9:60", "", ""},
        {"9:05:60", "", ""},            {"9:05.33", "", ""},          {"9:05:33:00", "", ""},
        {"123:05", "", ""},             {"", "", ""},                 {"9:05:33.", "", ""},
        // No clock joins its parts with another character.
        {"1,5", "", ""},                {"0x10", "", ""},             {"9h05", "", ""},
        {"9-05-33", "", ""},            {"9 05", "", ""},             {"9,05,33", "", ""},
    };
    for (const auto& c : cases) {
        const auto t = shared::ReadClockText(c.clock, c.marker);
        EXPECT_EQ(t ? shared::ClockText(*t) : std::string(), c.read) << c.clock << " " << c.marker;
    }
}
