#include "shared/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

using namespace shared;

namespace {

struct Case {
    std::string field;
    DecimalMark mark;
    NumberFault fault;
    double value; // where fault is None
};

TEST(NumberText, ReadsTheWholeFieldOrSaysWhy) {
    const std::string digits400 = std::string(400, '9');
    const Case cases[] = {
        {"812", DecimalMark::Point, NumberFault::None, 812},
        {" 7 ", DecimalMark::Point, NumberFault::None, 7},
        {"\t-2.5e-3\r", DecimalMark::Point, NumberFault::None, -0.0025},
        {"+3.", DecimalMark::Point, NumberFault::None, 3},
        {".5", DecimalMark::Point, NumberFault::None, 0.5},
        {"1e-400", DecimalMark::Point, NumberFault::None, 0},
        {"", DecimalMark::Point, NumberFault::Empty, 0},
        {"   ", DecimalMark::Point, NumberFault::Empty, 0},
        {"12abc", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"20:00:00", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"0x10", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"0xEA60", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"1,5", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"1 5", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"d7.9e-1", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"0.79.0", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"8e", DecimalMark::Point, NumberFault::NotANumber, 0},
        {".", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"-", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"--1", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"1e999", DecimalMark::Point, NumberFault::TooLarge, 0},
        {"-1e999", DecimalMark::Point, NumberFault::TooLarge, 0},
        {digits400, DecimalMark::Point, NumberFault::TooLarge, 0},
        {"nan", DecimalMark::Point, NumberFault::NaN, 0},
        {"-NaN", DecimalMark::Point, NumberFault::NaN, 0},
        {"inf", DecimalMark::Point, NumberFault::Infinite, 0},
        {"-Infinity", DecimalMark::Point, NumberFault::Infinite, 0},
        {"1,5", DecimalMark::Comma, NumberFault::None, 1.5},
        {"1.5", DecimalMark::Comma, NumberFault::NotANumber, 0},
        {"1,5", DecimalMark::PointOrComma, NumberFault::None, 1.5},
        {"1.5", DecimalMark::PointOrComma, NumberFault::None, 1.5},
        {"1.5,0", DecimalMark::PointOrComma, NumberFault::NotANumber, 0},
        // The comma made a point in a copy: after a sign, before an exponent, beyond the range.
        {"-2,5", DecimalMark::Comma, NumberFault::None, -2.5},
        {"+1,5e3", DecimalMark::PointOrComma, NumberFault::None, 1500},
        {"-1,5e999", DecimalMark::Comma, NumberFault::TooLarge, 0},
        {"2,5e-400", DecimalMark::Comma, NumberFault::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("field \"" + c.field.substr(0, 20) + "\"");
        const FieldNumber n = ReadNumber(c.field, c.mark);
        EXPECT_EQ(n.fault, c.fault);
        if (c.fault == NumberFault::None) {
            EXPECT_DOUBLE_EQ(n.value, c.value);
        }
    }
}

// The forms a plain decimal may take near those it may not, by hand: read at once or the long way,
// each reads as its rule says.
TEST(NumberText, PlainDecimalsAndTheirNeighbours) {
    const Case cases[] = {
        {"-.5", DecimalMark::Point, NumberFault::None, -0.5},
        {"5.", DecimalMark::Point, NumberFault::None, 5},
        {"1.e5", DecimalMark::Point, NumberFault::None, 100000},
        {"1e+5", DecimalMark::Point, NumberFault::None, 100000},
        {"8E2", DecimalMark::Point, NumberFault::None, 800},
        {"00812", DecimalMark::Point, NumberFault::None, 812},
        {"812.5", DecimalMark::PointOrComma, NumberFault::None, 812.5},
        {"812,5", DecimalMark::PointOrComma, NumberFault::None, 812.5},
        {"+812", DecimalMark::Point, NumberFault::None, 812},
        {"1.5e", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"1.5e+", DecimalMark::Point, NumberFault::NotANumber, 0},
        {".e5", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"-e5", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"1.5.", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"0x1p3", DecimalMark::Point, NumberFault::NotANumber, 0},
        {"1e5000", DecimalMark::Point, NumberFault::TooLarge, 0},
        {"-1e5000", DecimalMark::Point, NumberFault::TooLarge, 0},
        {"1e-5000", DecimalMark::Point, NumberFault::None, 0},
        {"812", DecimalMark::Comma, NumberFault::None, 812},
        {"812.5", DecimalMark::Comma, NumberFault::NotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("field \"" + c.field + "\"");
        const FieldNumber n = ReadNumber(c.field, c.mark);
        EXPECT_EQ(n.fault, c.fault);
        if (c.fault == NumberFault::None) {
            EXPECT_DOUBLE_EQ(n.value, c.value);
        }
    }
}

// Short decimals are read without from_chars; they must give its very double, the nearest to the
// number written, for every count of digits and decimals up to 15 digits, and from 16 digits on the
// long way gives it as before.
TEST(NumberText, ShortDecimalsAreTheDoubleFromCharsReads) {
    uint64_t seed = 88172645463325252ull;
    const auto next = [&seed] {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(next() % 17), point = int(next() % (digits + 1));
        std::string text = next() % 4 == 0 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point && next() % 2) text += '.';
            text += char('0' + next() % 10);
        }
        double want = 0;
        const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), want);
        ASSERT_EQ(ec, std::errc()) << text;
        const FieldNumber n = ReadNumber(text);
        ASSERT_TRUE(n.ok()) << text;
        ASSERT_EQ(std::memcmp(&n.value, &want, sizeof want), 0) << text << " read as " << n.value << ", not " << want;
    }
}

TEST(NumberText, TooSmallToHoldIsTheNearestDouble) {
    // 1e-310 lies below the smallest normal double (2.2e-308) and is held as a subnormal.
    const FieldNumber n = ReadNumber("1e-310");
    ASSERT_TRUE(n.ok());
    EXPECT_GT(n.value, 0);
    EXPECT_NEAR(n.value / 1e-310, 1, 1e-6);
    const FieldNumber m = ReadNumber("-1e-400");
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(m.value == 0 && std::signbit(m.value));
}

// A number other than 0 that reads as 0 says so; where a 0 is no value the reader may guess (a beat's),
// it is TooSmall. A subnormal is held, and a 0 written with an exponent is 0.
TEST(NumberText, UnderflowToZeroIsTold) {
    const struct {
        std::string field;
        DecimalMark mark;
        bool underflow;
    } cases[] = {
        {"1e-400", DecimalMark::Point, true},       {"-1e-400", DecimalMark::Point, true},
        {"2,5e-400", DecimalMark::Comma, true},     {"1e-5000", DecimalMark::Point, true},
        {"2.4e-324", DecimalMark::Point, true},     {"1e-310", DecimalMark::Point, false},
        {"5e-324", DecimalMark::Point, false},      {"0e-400", DecimalMark::Point, false},
        {"0", DecimalMark::Point, false},           {"-0.0", DecimalMark::Point, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldNumber n = ReadNumber(c.field, c.mark);
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(n.underflow, c.underflow);
        const FieldNumber held = ReadHeldNumber(c.field, c.mark);
        EXPECT_EQ(held.fault, c.underflow ? NumberFault::TooSmall : NumberFault::None);
        EXPECT_EQ(held.value, n.value);
    }
    EXPECT_EQ(ReadHeldNumber("nan").fault, NumberFault::NaN);
    EXPECT_EQ(DescribeNumberFault("1e-400", NumberFault::TooSmall), "\"1e-400\" is too small to hold");
}

TEST(NumberText, WholeNumbers) {
    struct W {
        std::string field;
        NumberFault fault;
        double value;
    } cases[] = {
        {"10", NumberFault::None, 10},   {"10.0", NumberFault::None, 10}, {"1e2", NumberFault::None, 100},
        {"10.5", NumberFault::NotWhole, 0}, {"1e308", NumberFault::OutOfRange, 0},
        {"-1", NumberFault::OutOfRange, 0}, {"1e999", NumberFault::TooLarge, 0},
        {"12abc", NumberFault::NotANumber, 0},
        // Too small to hold: no whole 0, whatever range the caller allows.
        {"1e-400", NumberFault::TooSmall, 0}, {"-1e-400", NumberFault::TooSmall, 0},
        {"0e5", NumberFault::None, 0},
    };
    for (const W& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldNumber n = ReadWholeNumber(c.field, 0, 99999999);
        EXPECT_EQ(n.fault, c.fault);
        EXPECT_EQ(n.value, c.value);
    }
}

// Counts of formats that write them in digits: the sign and blanks around, nothing else.
TEST(NumberText, IntegersInDigits) {
    const std::string digits400(400, '9');
    struct W {
        std::string field;
        NumberFault fault;
        double value;
    } cases[] = {
        {"10", NumberFault::None, 10},           {" -1 ", NumberFault::None, -1},
        {"+7", NumberFault::None, 7},            {"10.0", NumberFault::NotWhole, 0},
        {"3.", NumberFault::NotWhole, 0},        {"1e2", NumberFault::NotWhole, 0},
        {"1e308", NumberFault::NotWhole, 0},     {"100000000", NumberFault::OutOfRange, 0},
        {"-2", NumberFault::OutOfRange, 0},      {"12abc", NumberFault::NotANumber, 0},
        {"0x10", NumberFault::NotANumber, 0},    {"1 0", NumberFault::NotANumber, 0},
        {"", NumberFault::Empty, 0},             {"inf", NumberFault::Infinite, 0},
        {"nan", NumberFault::NaN, 0},            {digits400, NumberFault::TooLarge, 0},
    };
    for (const W& c : cases) {
        SCOPED_TRACE(c.field.substr(0, 20));
        const FieldNumber n = ReadInteger(c.field, -1, 99999999);
        EXPECT_EQ(n.fault, c.fault);
        EXPECT_EQ(n.value, c.value);
    }
}

TEST(NumberText, DescriptionNamesTheText) {
    EXPECT_EQ(DescribeNumberFault(" 12abc ", NumberFault::NotANumber), "\"12abc\" is no number");
    EXPECT_EQ(DescribeNumberFault("1e999", NumberFault::TooLarge), "\"1e999\" is too large to hold");
    EXPECT_EQ(DescribeNumberFault("", NumberFault::Empty), "the field is empty");
    EXPECT_EQ(DescribeNumberFault(std::string(50, '7') + "x", NumberFault::NotANumber),
              "\"" + std::string(40, '7') + "...\" is no number");
}

// Expected texts by hand: the quotes around the text as given, cut after its 40th byte.
TEST(NumberText, AShownFieldIsQuotedAndCutAfterFortyBytes) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"12abc", "\"12abc\""},
        {"", "\"\""},
        {" 7\t", "\" 7\t\""}, // blanks are the caller's to trim
        {std::string(40, 'x'), "\"" + std::string(40, 'x') + "\""},
        {std::string(40, 'x') + "y", "\"" + std::string(40, 'x') + "...\""},
        {"a\"b", "\"a\"b\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownField(c.text), c.shown) << c.text;
}

} // namespace
