// The converters that read text lines: a line holding a byte no text holds (a binary file's bytes,
// a control character) ends the conversion with a refusal naming the line. Letters of Windows-1252,
// tabs, form feeds and a DOS end-of-file mark as the last byte are text.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConvFixtures.h"
#include "HolterFixtures.h"
#include "analysis/interchange/HolterParsers.h"

using namespace tavrin;

namespace {
// The bytes of a binary file, a NUL first.
const std::string kBinary("\0\x13\xF4\x7FPK\x03\x04\r\n\x01\x00\xFF", 13);

std::string firstLines(const std::string& text, int n) {
    size_t end = 0;
    for (int i = 0; i < n; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

std::string binaryAt(int line, int character, int byte) {
    return "Line " + std::to_string(line) + " holds binary data (its character " + std::to_string(character) +
           " is the byte " + std::to_string(byte) + ", which no text holds); the file cannot be converted.";
}
} // namespace

// Binary bytes after the last data line of each fixture (most end there; the Nerve-Express data
// ends before "</DATA>" on line 16, the Freeze-Framer trend before "faTrendTRG" on line 6).
TEST(TextLines, EveryConverterEndsWhereBinaryDataBegins) {
    const std::map<std::string, int> dataLines = {
        {"polar.hrm", 16}, {"suunto.sdf", 10}, {"zephyr.csv", 6}, {"excel.csv", 11}, {"excel_semicolon.csv", 10},
        {"nexfin.csv", 11}, {"finometer.out", 6}, {"powerlab.txt", 796}, {"text.txt", 35}, {"nerve.hrv", 15},
        {"freeze.dat", 5}, {"mini.asc", 5}, {"cardiax.crx", 3}, {"zymed.txt", 11}, {"burdick.txb", 7},
        {"mortara.txt", 34}, {"minilogger.hr_", 8}, {"reynolds.txt", 6}, {"bea.bea", 12}, {"mib.mib", 14},
    };
    std::vector<std::pair<std::string, std::function<TConversion(std::string_view)>>> converters;
    for (const auto& c : convtest::formatCases()) converters.emplace_back(c.fixture, c.convert);
    for (const auto& c : convtest::holterCases())
        if (c.bytes.empty()) converters.emplace_back(c.fixture, c.convert);
    ASSERT_EQ(converters.size(), dataLines.size());
    for (const auto& [fixture, convert] : converters) {
        SCOPED_TRACE(fixture);
        const int lines = dataLines.at(fixture);
        const std::string text = convtest::fixtureText(fixture);
        const std::string data = firstLines(text, lines);
        const TConversion r = convert(data + kBinary + "\r\n" + text.substr(data.size()));
        EXPECT_EQ(r.Status, TConversion::Failed);
        EXPECT_EQ(r.Message, binaryAt(lines + 1, 1, 0));
        EXPECT_TRUE(r.Rri.empty() && r.Ema.empty() && r.Rec.empty());
    }
}

// A Zymed BEA list ends at a line whose time is no number: binary bytes after it (a program's trailer)
// are not read and refuse nothing, whether text lines stand between or not. The beats by hand: 800,
// 812 and 788 ms at 1000, 1800, 2612 and 3400 ms; the note counts the text lines after the end.
TEST(TextLines, BinaryBytesAfterTheEndOfABeaListRefuseNothing) {
    const std::string beats = "1000 NORMAL\r\n1800 NORMAL\r\n2612 NORMAL\r\n3400 NORMAL\r\n";
    const std::string rri = "1/1/00\t0:0:1\r\n 8.00000000000000E+0002 800\r\n 1.61200000000000E+0003 812\r\n"
                            " 2.40000000000000E+0003 788\r\n";
    const struct {
        std::string tail;
        std::vector<std::string> notes;
    } cases[] = {
        {"End of list\r\n" + kBinary + "\r\n", {}},
        {"End of list\r\nSaved by Holter\r\n" + kBinary + "\r\n",
         {"The beat list ends at line 5 (\"End of list\"), where \"End\" is no number: the 1 line after it was not "
          "read."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail.substr(0, 30));
        const TConversion r = ConvertBea(beats + c.tail, TBeaSettings{});
        ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
        EXPECT_EQ(r.Rri, rri);
        EXPECT_EQ(r.Notes, c.notes);
    }
    // Binary bytes among the beats still refuse the list.
    const TConversion among = ConvertBea(beats.substr(0, 26) + kBinary + "\r\n" + beats.substr(26), TBeaSettings{});
    EXPECT_EQ(among.Status, TConversion::Failed);
    EXPECT_EQ(among.Message, binaryAt(3, 1, 0));
}

// A MIB listing of three beats whose patient has letters beyond ASCII, with a form feed between two
// beat lines and a tab in one: the intervals by hand 812 and 790 (cumulative 1602), also where padding
// (an end-of-file mark, a line end after it, NUL bytes) follows the last line. A control character
// elsewhere, or the end-of-file mark before more text, is refused where it stands.
TEST(TextLines, WhatTextHoldsAndWhatItDoesNot) {
    const std::string head = "MIB header\r\nPatient Name=M\xFCller J\xF6rg\r\nEnd header\r\nQ 0800\r\n";
    const std::string beats = "N 0812\r\n\f\r\nN\t0790\r\n";
    for (const std::string& end : {std::string(), std::string("\x1A"), std::string("\x1A\r\n"), std::string(9, '\0')}) {
        const TConversion r = ConvertMarquetteMib(head + beats + end);
        ASSERT_EQ(r.Status, TConversion::Converted) << r.Message;
        EXPECT_EQ(r.Rri, "812.00\t812.00\r\n1602.00\t790.00\r\n");
        EXPECT_EQ(r.Rec.substr(0, r.Rec.find('\r')), "M\xFCller J\xF6rg");
    }
    const struct {
        const char* name;
        std::string text;
        int line, character, byte;
    } refused[] = {
        {"end-of-file mark before the end", head + "N 0812\x1A\r\n" + beats, 5, 7, 26},
        {"escape sequence", head + "N 0812 \x1B[1m\r\n" + beats, 5, 8, 27},
        {"vertical tab", head + beats + "N\v0790\r\n", 8, 2, 11},
        {"NUL in the header", std::string("MIB header\r\nPatient Name=\0\r\n", 28) + beats, 2, 14, 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const TConversion r = ConvertMarquetteMib(c.text);
        EXPECT_EQ(r.Status, TConversion::Failed);
        EXPECT_EQ(r.Message, binaryAt(c.line, c.character, c.byte));
    }
}
